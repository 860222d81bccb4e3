// The generator: each function of the form becomes one asmjit compiler
// function (System V), placed in the JIT runtime's executable memory.
#include "platform/mir/MirInternal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace mir {

using namespace asmjit;

// Does not return, whatever signature the caller expected: abort ends the process without
// unwinding, so no frame of generated code has to be walked on the way out.
void NotGenerated() {
    // Calling a linked function whose code was never generated: there is no
    // caller to report to, and returning would run on with garbage.
    std::fputs("mir: a function was called before its code was generated\n", stderr);
    std::abort();
}

namespace {

// Collects asmjit's errors instead of throwing them. Emission carries on after an error, so code
// that uses this handler has to test fText before it finalizes or adds the code; an empty text
// means that no error has been reported.
class TErrors : public ErrorHandler {
public:
    void handleError(Error err, const char* message, BaseEmitter* origin) override {
        // The first message is kept, since later ones may just follow from it. Without a message
        // the text asmjit has for the error code is taken, so that an error leaves fText
        // non-empty.
        if (fText.empty()) fText = message ? message : DebugUtils::errorAsString(err);
    }
    std::string fText;
};

// Virtual registers named by one fixed text: a register without a name
// gets one formatted by snprintf, which cost more than the rest of making
// it. Names serve only asmjit's logging.
template <typename Reg> Reg NewReg(x86::Compiler& cc, TypeId type) {
    Reg reg(Globals::NoInit);
    cc._newReg(&reg, type, "v");
    return reg;
}
// An integer register is 64 bits wide whatever type the form gives it; an instruction that needs
// less works on its r8, r16 or r32 view.
x86::Gp NewGpq(x86::Compiler& cc) { return NewReg<x86::Gp>(cc, TypeId::kUInt64); }
x86::Xmm NewXmmSs(x86::Compiler& cc) { return NewReg<x86::Xmm>(cc, TypeId::kFloat32x1); }
x86::Xmm NewXmmSd(x86::Compiler& cc) { return NewReg<x86::Xmm>(cc, TypeId::kFloat64x1); }

TypeId TypeIdOf(TType type) {
    switch (type) {
    case TType::I8: return TypeId::kInt8;
    case TType::I16: return TypeId::kInt16;
    case TType::I32: return TypeId::kInt32;
    case TType::I64: return TypeId::kInt64;
    case TType::P: return TypeId::kUIntPtr;
    case TType::F: return TypeId::kFloat32;
    case TType::D: return TypeId::kFloat64;
    default: return TypeId::kVoid;
    }
}

// The type each argument is declared with. Arguments past the registers go
// on the stack in 8-byte slots, but this asmjit packs narrow stack arguments
// into 4-byte slots: declaring them 64 bits wide puts each in its own slot
// with the value in its low bytes, which is what the callee reads.
std::vector<TypeId> ArgTypeIds(const std::vector<TVar>& args) {
    std::vector<TypeId> ids;
    size_t gp = 0, vec = 0;
    for (const TVar& arg : args) {
        const bool real = arg.fType == TType::F || arg.fType == TType::D;
        // The System V convention passes the first six integer arguments and the first eight real
        // ones in registers, counted separately. With seven I32 arguments and then one F, the
        // first six I32 stay kInt32, the seventh becomes kInt64 for the stack, and the F stays
        // kFloat32 because it is the first real one.
        const bool onStack = real ? vec++ >= 8 : gp++ >= 6;
        if (onStack)
            ids.push_back(real ? TypeId::kFloat64 : TypeId::kInt64);
        else
            ids.push_back(TypeIdOf(arg.fType));
    }
    return ids;
}

// Run, Call and the foreign thunk all build their signatures here, so both sides of a call agree
// on where each argument lies. A change to the argument types must be made in ArgTypeIds, or
// caller and callee would look in different places.
FuncSignatureBuilder SignatureOf(const std::vector<TType>& results, const std::vector<TVar>& args) {
    FuncSignatureBuilder sig(CallConvId::kHost);
    // A signature holds one return value: no result becomes void, and results after the first are
    // not looked at.
    sig.setRet(results.empty() ? TypeId::kVoid : TypeIdOf(results[0]));
    for (TypeId id : ArgTypeIds(args)) sig.addArg(id);
    return sig;
}

// A float argument declared as a double (see ArgTypeIds) travels in a double
// register, so that nothing converts it.
x86::Xmm AsDeclared(x86::Compiler& cc, const x86::Xmm& value, TType type, TypeId declared) {
    if (type != TType::F || declared != TypeId::kFloat64) return value;
    x86::Xmm wide = NewXmmSd(cc);
    cc.movaps(wide, value);
    return wide;
}

uint32_t MemSize(TType type) {
    switch (type) {
    case TType::I8: return 1;
    case TType::I16: return 2;
    case TType::I32:
    case TType::F: return 4;
    default: return 8;
    }
}

// Most x86-64 instructions take an immediate or a displacement of at most 32 bits, which the
// processor sign-extends to 64. So -1 and 2147483647 can be encoded in place, while 2147483648
// needs a register.
bool FitsInt32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// The view of a 64-bit register that a narrower integer type travels in.
x86::Gp Narrow(const x86::Gp& reg, TType type) {
    switch (type) {
    case TType::I8: return reg.r8();
    case TType::I16: return reg.r16();
    case TType::I32: return reg.r32();
    default: return reg;
    }
}

// Lowers one function into the shared compiler; an instance serves for a single Run. Run makes the
// virtual registers, receives the arguments, creates all labels and then lowers the instructions
// in list order. The operand helpers below turn a TOp into a register, memory operand or
// immediate, emitting loads on the way, so the order in which they are called is the order of the
// emitted code.
class TLowering {
public:
    TLowering(x86::Compiler& cc, const TItem& item) : cc(cc), fItem(item), fFunc(*item.fFunc) {}

    // Where each source line's code begins, in order.
    std::vector<std::pair<Label, int32_t>> fLineStarts;

    // The function's entry label.
    Label Run() {
        FuncNode* node = cc.addFunc(SignatureOf(fFunc.fResults, fFunc.fArgs));
        // Registers of the form are numbered from 1, and in a memory operand 0 means no base or no
        // index. Slot 0 of both tables therefore stays unused, and register n is described by
        // fRegs[n - 1]. Each number is filled in just one table, integer or real, by its type.
        fGp.resize(fFunc.fRegs.size() + 1);
        fXmm.resize(fFunc.fRegs.size() + 1);
        for (size_t i = 0; i < fFunc.fRegs.size(); ++i) {
            const TType type = fFunc.fRegs[i].fType;
            if (type == TType::F)
                fXmm[i + 1] = NewXmmSs(cc);
            else if (type == TType::D)
                fXmm[i + 1] = NewXmmSd(cc);
            else
                fGp[i + 1] = NewGpq(cc);
        }
        // The arguments are the first registers of the form: argument i is received in register i
        // + 1.
        const std::vector<TypeId> declared = ArgTypeIds(fFunc.fArgs);
        for (size_t i = 0; i < fFunc.fArgs.size(); ++i) {
            const TType type = fFunc.fArgs[i].fType;
            // A float that came on the stack is received as a double and copied bit for bit.
            // Receiving it straight into the float register would contradict the declared type and
            // invite a conversion of the value.
            if (type == TType::F && declared[i] == TypeId::kFloat64) {
                x86::Xmm wide = NewXmmSd(cc);
                node->setArg(i, wide);
                cc.movaps(fXmm[i + 1], wide);
                continue;
            }
            if (type == TType::F || type == TType::D) {
                node->setArg(i, fXmm[i + 1]);
                continue;
            }
            const x86::Gp reg = fGp[i + 1];
            node->setArg(i, reg);
            // Narrow arguments arrive with undefined upper bits.
            if (type == TType::I8 || type == TType::I16)
                cc.movsx(reg, Narrow(reg, type));
            else if (type == TType::I32)
                cc.movsxd(reg, reg.r32());
        }
        // All labels exist before any instruction is lowered, because a jump may name a label
        // further on. The id in fMark belongs to the current compiler; when a function is lowered
        // again in another one, this loop overwrites the old ids.
        for (const TInsn* insn = fFunc.fFirst; insn; insn = insn->fNext)
            if (insn->fCode == TCode::Label) insn->fMark = cc.newLabel().id();
        int32_t line = 0;
        for (const TInsn* insn = fFunc.fFirst; insn; insn = insn->fNext) {
            if (insn->fLine > 0 && insn->fLine != line && insn->fCode != TCode::Label) {
                line = insn->fLine;
                const Label start = cc.newLabel();
                cc.bind(start);
                fLineStarts.emplace_back(start, line);
            }
            Lower(*insn);
        }
        cc.endFunc();
        // The label can be returned now, but its offset is known only once the compiler has been
        // finalized.
        return node->label();
    }

private:
    // --- operands ---------------------------------------------------------

    x86::Mem Mem(const TOp& op) {
        const uint32_t size = MemSize(op.fMemType);
        if (!op.fBase && !op.fIndex) return x86::ptr(uint64_t(op.fInt), size);
        if (!FitsInt32(op.fInt)) {
            // Fold a far displacement into a temporary base.
            x86::Gp base = NewGpq(cc);
            cc.mov(base, op.fInt);
            // With the base register folded in, the displacement left over is 0 and the index can
            // still use its scaled slot. A base of 0x1000 with displacement 0x100000000 becomes a
            // temporary holding 0x100001000.
            if (op.fBase) cc.add(base, fGp[op.fBase]);
            if (op.fIndex) return x86::ptr(base, fGp[op.fIndex], Shift(op.fScale), 0, size);
            return x86::ptr(base, 0, size);
        }
        if (op.fBase && op.fIndex)
            return x86::ptr(fGp[op.fBase], fGp[op.fIndex], Shift(op.fScale), int32_t(op.fInt), size);
        if (op.fBase) return x86::ptr(fGp[op.fBase], int32_t(op.fInt), size);
        // An index without a base gets a zeroed register as its base. Clearing the 32-bit view
        // clears all 64 bits. The xor changes the processor flags, as does the add above, so Mem
        // must not be called between a compare and the instruction that reads its flags.
        x86::Gp zero = NewGpq(cc);
        cc.xor_(zero.r32(), zero.r32());
        return x86::ptr(zero, fGp[op.fIndex], Shift(op.fScale), int32_t(op.fInt), size);
    }

    // The address encoding wants the power of two: scale 8 gives 3, 4 gives 2, 2 gives 1, and
    // anything else means unscaled.
    static uint32_t Shift(uint8_t scale) { return scale == 8 ? 3 : scale == 4 ? 2 : scale == 2 ? 1 : 0; }

    // Brings an integer operand into dst at full width. Narrow memory is sign-extended: an I8 byte
    // 0xFF loads as -1. The form's unsigned values come about by a UExt instruction after the
    // load.
    void LoadInt(const x86::Gp& dst, const TOp& op) {
        switch (op.fKind) {
        case TOpKind::Reg:
            if (dst.id() != fGp[op.fReg].id()) cc.mov(dst, fGp[op.fReg]);
            break;
        case TOpKind::Int: cc.mov(dst, op.fInt); break;
        case TOpKind::Mem: {
            x86::Mem mem = Mem(op);
            switch (op.fMemType) {
            case TType::I8:
            case TType::I16: cc.movsx(dst, mem); break;
            case TType::I32: cc.movsxd(dst, mem); break;
            default: cc.mov(dst, mem); break;
            }
            break;
        }
        case TOpKind::Ref: Address(dst, op.fItem); break;
        default: break;
        }
    }

    // For a function this emits two loads: the address of its cell, then the entry stored there
    // when the code runs. For other items the address is fixed into the code at generation time,
    // so it has to be bound already, which Generatable checks.
    void Address(const x86::Gp& dst, const TItem* item) {
        const TTarget target = Resolve(item);
        if (target.fFunc) {
            // Through the cell, so a function may be generated after its users.
            cc.mov(dst, uint64_t(target.fFunc->fCell));
            cc.mov(dst, x86::ptr(dst));
        } else {
            cc.mov(dst, uint64_t(target.fAddress));
        }
    }

    // A register holding the integer operand (the register itself when it is one).
    x86::Gp Int(const TOp& op) {
        // This is the live register, not a copy, so the caller may read it but must not write to
        // it. Code that modifies a value loads it into a Target or a fresh register first.
        if (op.fKind == TOpKind::Reg) return fGp[op.fReg];
        x86::Gp tmp = NewGpq(cc);
        LoadInt(tmp, op);
        return tmp;
    }

    // An immediate when the operand is a small constant, else a register.
    Operand IntOrImm(const TOp& op) {
        if (op.fKind == TOpKind::Int && FitsInt32(op.fInt)) return Imm(op.fInt);
        return Int(op);
    }

    // A register destination receives all 64 bits, so the value must be extended before it comes
    // here. A memory destination takes just the low bytes that its type covers.
    void StoreInt(const TOp& dst, const x86::Gp& value) {
        if (dst.fKind == TOpKind::Reg) {
            if (fGp[dst.fReg].id() != value.id()) cc.mov(fGp[dst.fReg], value);
            return;
        }
        cc.mov(Mem(dst), Narrow(value, dst.fMemType));
    }

    // Where an integer result is computed: the destination register itself
    // unless an operand read later is that register.
    x86::Gp Target(const TOp& dst, const TOp* later = nullptr) {
        // For r1 = r2 - r1 the first step copies r2 into the target. If that were r1, the second
        // operand would be lost before the subtraction, so a temporary is used and StoreInt copies
        // it back afterwards.
        if (dst.fKind == TOpKind::Reg && !(later && Reads(*later, dst.fReg))) return fGp[dst.fReg];
        return NewGpq(cc);
    }

    // Whether the operand reads the register, itself or as an address part.
    static bool Reads(const TOp& op, uint32_t reg) {
        if (op.fKind == TOpKind::Reg) return op.fReg == reg;
        if (op.fKind == TOpKind::Mem) return op.fBase == reg || op.fIndex == reg;
        return false;
    }

    bool IsDouble(const TOp& op, bool fallback) {
        if (op.fKind == TOpKind::Reg) return fFunc.fRegs[op.fReg - 1].fType == TType::D;
        if (op.fKind == TOpKind::Mem) return op.fMemType == TType::D;
        if (op.fKind == TOpKind::Double) return true;
        if (op.fKind == TOpKind::Float) return false;
        return fallback;
    }

    // As with Int, a register operand comes back as the live register and must not be modified;
    // other operands are loaded into a temporary.
    x86::Xmm Real(const TOp& op, bool dbl) {
        if (op.fKind == TOpKind::Reg) return fXmm[op.fReg];
        x86::Xmm tmp = dbl ? NewXmmSd(cc) : NewXmmSs(cc);
        LoadReal(tmp, op, dbl);
        return tmp;
    }

    void LoadReal(const x86::Xmm& dst, const TOp& op, bool dbl) {
        if (op.fKind == TOpKind::Reg) {
            if (dst.id() != fXmm[op.fReg].id()) cc.movaps(dst, fXmm[op.fReg]);
        } else if (op.fKind == TOpKind::Mem) {
            if (dbl)
                cc.movsd(dst, Mem(op));
            else
                cc.movss(dst, Mem(op));
        } else {
            // A real constant travels as its bit pattern through an integer register, so no
            // constant has to be placed in memory. For 1.0 the pattern is 0x3FF0000000000000 as a
            // double and 0x3F800000 as a float. The operand must have been made in the precision
            // that dbl names, since each precision reads its own field.
            x86::Gp bits = NewGpq(cc);
            if (dbl) {
                uint64_t raw;
                std::memcpy(&raw, &op.fDouble, 8);
                cc.mov(bits, raw);
                cc.movq(dst, bits);
            } else {
                uint32_t raw;
                std::memcpy(&raw, &op.fFloat, 4);
                cc.mov(bits.r32(), raw);
                cc.movd(dst, bits.r32());
            }
        }
    }

    void StoreReal(const TOp& dst, const x86::Xmm& value, bool dbl) {
        if (dst.fKind == TOpKind::Reg) {
            if (fXmm[dst.fReg].id() != value.id()) cc.movaps(fXmm[dst.fReg], value);
        } else if (dbl) {
            cc.movsd(Mem(dst), value);
        } else {
            cc.movss(Mem(dst), value);
        }
    }

    x86::Xmm RealTarget(const TOp& dst, bool dbl, const TOp* later = nullptr) {
        // Unlike Target, this need not look into memory operands: base and index are integer
        // registers, so writing a vector register cannot disturb an address.
        if (dst.fKind == TOpKind::Reg && !(later && later->fKind == TOpKind::Reg && later->fReg == dst.fReg))
            return fXmm[dst.fReg];
        return dbl ? NewXmmSd(cc) : NewXmmSs(cc);
    }

    // Rebuilds the label from the id that Run stored, so it is valid only after Run's label loop.
    static Label LabelOf(const TOp& op) { return Label(op.fLabel->fMark); }

    // --- instructions -----------------------------------------------------

    void Lower(const TInsn& insn) {
        const TCode code = insn.fCode;
        const std::vector<TOp>& o = insn.fOps;
        switch (code) {
        case TCode::Label: cc.bind(Label(insn.fMark)); return;
        case TCode::Mov: Move(o[0], o[1]); return;
        case TCode::FMov:
        case TCode::DMov: RealMove(o[0], o[1], code == TCode::DMov); return;
        case TCode::Ext8:
        case TCode::Ext16:
        case TCode::Ext32:
        case TCode::UExt8:
        case TCode::UExt16:
        case TCode::UExt32: Extend(code, o[0], o[1]); return;
        case TCode::I2F:
        case TCode::I2D: {
            const bool dbl = code == TCode::I2D;
            // The source is a 64-bit register, so the whole signed 64-bit value is converted, not
            // just its low half.
            x86::Xmm t = RealTarget(o[0], dbl);
            if (dbl)
                cc.cvtsi2sd(t, Int(o[1]));
            else
                cc.cvtsi2ss(t, Int(o[1]));
            StoreReal(o[0], t, dbl);
            return;
        }
        case TCode::F2I:
        case TCode::D2I: {
            // The conversion truncates towards zero: 2.7 gives 2 and -2.7 gives -2. The target is
            // 64 bits wide; for NaN or a value out of range the processor delivers
            // 0x8000000000000000.
            x86::Gp t = Target(o[0]);
            if (code == TCode::D2I)
                cc.cvttsd2si(t, Real(o[1], true));
            else
                cc.cvttss2si(t, Real(o[1], false));
            StoreInt(o[0], t);
            return;
        }
        case TCode::F2D: {
            x86::Xmm t = RealTarget(o[0], true);
            cc.cvtss2sd(t, Real(o[1], false));
            StoreReal(o[0], t, true);
            return;
        }
        case TCode::D2F: {
            x86::Xmm t = RealTarget(o[0], false);
            cc.cvtsd2ss(t, Real(o[1], true));
            StoreReal(o[0], t, false);
            return;
        }
        case TCode::Neg:
        case TCode::NegS: {
            x86::Gp t = Target(o[0]);
            LoadInt(t, o[1]);
            cc.neg(t);
            // Negating the 64-bit value and then extending its low half gives 32-bit wrap-around:
            // -2147483648 becomes 2147483648, whose low half read as signed is -2147483648 again.
            if (code == TCode::NegS) cc.movsxd(t, t.r32());
            StoreInt(o[0], t);
            return;
        }
        case TCode::FNeg:
        case TCode::DNeg: {
            const bool dbl = code == TCode::DNeg;
            // Negation flips the sign bit with a mask. Subtracting from zero would turn 0.0 into
            // 0.0 rather than -0.0. The mask is built in an integer register and moved over, and
            // it is kept apart from t, which receives the operand.
            x86::Gp bits = NewGpq(cc);
            x86::Xmm mask = dbl ? NewXmmSd(cc) : NewXmmSs(cc);
            if (dbl) {
                cc.mov(bits, uint64_t(1) << 63);
                cc.movq(mask, bits);
            } else {
                cc.mov(bits.r32(), uint32_t(1) << 31);
                cc.movd(mask, bits.r32());
            }
            x86::Xmm t = RealTarget(o[0], dbl);
            LoadReal(t, o[1], dbl);
            cc.xorps(t, mask);
            StoreReal(o[0], t, dbl);
            return;
        }
        case TCode::Jmp: cc.jmp(LabelOf(o[0])); return;
        case TCode::BT:
        case TCode::BF: {
            // All 64 bits are tested, so a value whose low half is zero still counts as true when
            // its upper half is not.
            x86::Gp v = Int(o[1]);
            cc.test(v, v);
            if (code == TCode::BT)
                cc.jnz(LabelOf(o[0]));
            else
                cc.jz(LabelOf(o[0]));
            return;
        }
        case TCode::Call: Call(insn); return;
        case TCode::Ret: Return(o); return;
        case TCode::StackAddr: {
            x86::Gp t = Target(o[0]);
            cc.mov(t, x86::rsp);
            StoreInt(o[0], t);
            return;
        }
        case TCode::Alloca: {
            // The slot is a fixed part of the function's frame, so its size is taken from the
            // operand's constant at generation time. It is at least 8 bytes, rounded up to a
            // multiple of 16: a request for 0 gives 16, and one for 20 gives 32.
            const int64_t size = o[1].fInt < 8 ? 8 : o[1].fInt;
            x86::Mem slot = cc.newStack(uint32_t((size + 15) & ~int64_t(15)), 16);
            x86::Gp t = Target(o[0]);
            cc.lea(t, slot);
            StoreInt(o[0], t);
            return;
        }
        default: break;
        }
        // The rest is dispatched by ranges, so the order of the TCode enumerators matters: a new
        // code has to stand inside the range of the handler meant to lower it. RealBinary,
        // RealCompare, RealBranch and RealKind further rely on the order within their ranges.
        if (code >= TCode::Add && code <= TCode::URShS) return IntBinary(code, o);
        if (code >= TCode::FAdd && code <= TCode::DDiv) return RealBinary(code, o);
        if (code >= TCode::Eq && code <= TCode::UGe) return IntCompare(code, o);
        if (code >= TCode::FEq && code <= TCode::DGe) return RealCompare(code, o);
        if (code >= TCode::BEq && code <= TCode::UBGe) return IntBranch(code, o);
        if (code >= TCode::FBEq && code <= TCode::DBGe) return RealBranch(code, o);
    }

    void Move(const TOp& dst, const TOp& src) {
        if (dst.fKind == TOpKind::Reg) {
            LoadInt(fGp[dst.fReg], src);
            return;
        }
        x86::Mem mem = Mem(dst);
        // A store to memory can carry an immediate of at most 32 bits, sign-extended for an 8-byte
        // destination. A larger constant, like a value from memory, goes through a register.
        if (src.fKind == TOpKind::Int && FitsInt32(src.fInt)) {
            cc.mov(mem, Imm(src.fInt));
            return;
        }
        cc.mov(mem, Narrow(Int(src), dst.fMemType));
    }

    void RealMove(const TOp& dst, const TOp& src, bool dbl) {
        if (dst.fKind == TOpKind::Reg) {
            LoadReal(fXmm[dst.fReg], src, dbl);
            return;
        }
        // The processor has no scalar move from memory to memory, so such a source passes through
        // a temporary that Real makes.
        StoreReal(dst, Real(src, dbl), dbl);
    }

    // The source is read through its narrow view, so whatever its upper bits hold does not matter.
    // A low byte of 0xFF becomes -1 with Ext8 and 255 with UExt8.
    void Extend(TCode code, const TOp& dst, const TOp& src) {
        x86::Gp s = Int(src);
        x86::Gp t = Target(dst);
        switch (code) {
        case TCode::Ext8: cc.movsx(t, s.r8()); break;
        case TCode::Ext16: cc.movsx(t, s.r16()); break;
        case TCode::Ext32: cc.movsxd(t, s.r32()); break;
        // The unsigned cases write the 32-bit view, because that clears the upper half of the
        // 64-bit register. It is also why the plain 32-bit move in the default case is a complete
        // zero extension.
        case TCode::UExt8: cc.movzx(t.r32(), s.r8()); break;
        case TCode::UExt16: cc.movzx(t.r32(), s.r16()); break;
        default: cc.mov(t.r32(), s.r32()); break;
        }
        StoreInt(dst, t);
    }

    // The codes that work on the low 32 bits of their operands. A new 32-bit code must be listed
    // here, or its handler would compute on 64 bits. NegS is missing because Lower handles it on
    // its own.
    static bool Is32(TCode code) {
        switch (code) {
        case TCode::AddS:
        case TCode::SubS:
        case TCode::MulS:
        case TCode::DivS:
        case TCode::ModS:
        case TCode::LShS:
        case TCode::RShS:
        case TCode::URShS:
        case TCode::EqS:
        case TCode::NeS:
        case TCode::LtS:
        case TCode::LeS:
        case TCode::GtS:
        case TCode::GeS:
        case TCode::BEqS:
        case TCode::BNeS:
        case TCode::BLtS:
        case TCode::BLeS:
        case TCode::BGtS:
        case TCode::BGeS: return true;
        default: return false;
        }
    }

    static Operand Narrow32(const Operand& op, bool narrow) {
        // An immediate has no width of its own; the register beside it decides the operation's
        // size.
        if (!narrow || !op.isReg()) return op;
        return op.as<x86::Gp>().r32();
    }

    void IntBinary(TCode code, const std::vector<TOp>& o) {
        const bool s32 = Is32(code);
        if (code == TCode::Div || code == TCode::DivS || code == TCode::Mod || code == TCode::ModS ||
            code == TCode::UDiv || code == TCode::UMod)
            return Divide(code, o, s32);
        x86::Gp t = Target(o[0], &o[2]);
        LoadInt(t, o[1]);
        // A view of the same register as t, not a second one: the operation works on tv, and the
        // final extension and store use t.
        const x86::Gp tv = s32 ? t.r32() : t;
        if (code == TCode::LSh || code == TCode::LShS || code == TCode::RSh || code == TCode::RShS ||
            code == TCode::URSh || code == TCode::URShS) {
            const bool left = code == TCode::LSh || code == TCode::LShS;
            const bool arith = code == TCode::RSh || code == TCode::RShS;
            if (o[2].fKind == TOpKind::Int) {
                // The count is reduced as the processor does for a count in a register, so both
                // forms agree: a constant count of 33 shifts a 32-bit value by 1 and a 64-bit one
                // by 33.
                Imm count(o[2].fInt & (s32 ? 31 : 63));
                if (left)
                    cc.shl(tv, count);
                else if (arith)
                    cc.sar(tv, count);
                else
                    cc.shr(tv, count);
            } else {
                // A variable count has to be in cl. The compiler's register allocator arranges
                // that, so the low byte of any virtual register can be named here.
                x86::Gp count = Int(o[2]);
                if (left)
                    cc.shl(tv, count.r8());
                else if (arith)
                    cc.sar(tv, count.r8());
                else
                    cc.shr(tv, count.r8());
            }
        } else {
            Operand b = Narrow32(IntOrImm(o[2]), s32);
            if (code == TCode::Mul || code == TCode::MulS) {
                // Multiplying by a constant uses the three-operand form, with tv as both
                // destination and source. These operations differ in operand shape from the ones
                // below, which share one emit call.
                if (b.isImm())
                    cc.imul(tv, tv, b.as<Imm>());
                else
                    cc.imul(tv, b.as<x86::Gp>());
            } else {
                InstId id = x86::Inst::kIdAdd;
                if (code == TCode::Sub || code == TCode::SubS)
                    id = x86::Inst::kIdSub;
                else if (code == TCode::And)
                    id = x86::Inst::kIdAnd;
                else if (code == TCode::Or)
                    id = x86::Inst::kIdOr;
                else if (code == TCode::Xor)
                    id = x86::Inst::kIdXor;
                cc.emit(id, tv, b);
            }
        }
        // A 32-bit operation clears the upper half of the register, while the form expects a
        // signed 64-bit value. AddS of 2147483647 and 1 leaves 0x80000000, which this turns into
        // -2147483648.
        if (s32) cc.movsxd(t, t.r32());
        StoreInt(o[0], t);
    }

    // The divide instructions take the dividend from a pair of registers and overwrite both, the
    // quotient going to the low one and the remainder to the high one. That is why the dividend is
    // copied into fresh registers: neither operand is changed, and the destination may be one of
    // them. A zero divisor, or the lowest value divided by -1 in a signed division, raises the
    // processor's divide error.
    void Divide(TCode code, const std::vector<TOp>& o, bool s32) {
        const bool isUnsigned = code == TCode::UDiv || code == TCode::UMod;
        const bool remainder = code == TCode::Mod || code == TCode::ModS || code == TCode::UMod;
        x86::Gp lo = NewGpq(cc);
        x86::Gp hi = NewGpq(cc);
        LoadInt(lo, o[1]);
        x86::Gp divisor = Int(o[2]);
        if (isUnsigned) {
            // The high half is part of the dividend and must be set first: zero for unsigned,
            // copies of the sign bit for signed (cdq and cqo). With a stale high half the quotient
            // would be wrong or overflow. Signed division truncates: -7 by 2 gives quotient -3 and
            // remainder -1.
            cc.xor_(hi.r32(), hi.r32());
            cc.div(hi, lo, divisor);
        } else if (s32) {
            cc.cdq(hi.r32(), lo.r32());
            cc.idiv(hi.r32(), lo.r32(), divisor.r32());
        } else {
            cc.cqo(hi, lo);
            cc.idiv(hi, lo, divisor);
        }
        x86::Gp result = remainder ? hi : lo;
        if (s32) cc.movsxd(result, result.r32());
        StoreInt(o[0], result);
    }

    void RealBinary(TCode code, const std::vector<TOp>& o) {
        // Tells the precision by position: the four float codes stand before DAdd in the
        // enumeration.
        const bool dbl = code >= TCode::DAdd;
        x86::Xmm t = RealTarget(o[0], dbl, &o[2]);
        LoadReal(t, o[1], dbl);
        x86::Xmm b = Real(o[2], dbl);
        switch (code) {
        case TCode::FAdd: cc.addss(t, b); break;
        case TCode::FSub: cc.subss(t, b); break;
        case TCode::FMul: cc.mulss(t, b); break;
        case TCode::FDiv: cc.divss(t, b); break;
        case TCode::DAdd: cc.addsd(t, b); break;
        case TCode::DSub: cc.subsd(t, b); break;
        case TCode::DMul: cc.mulsd(t, b); break;
        default: cc.divsd(t, b); break;
        }
        StoreReal(o[0], t, dbl);
    }

    // The condition of an integer compare: 0 eq, 1 ne, 2 lt, 3 le, 4 gt,
    // 5 ge, 6 ult, 7 ule, 8 ugt, 9 uge.
    static x86::CondCode IntCond(int kind) {
        static const x86::CondCode conds[] = {
            x86::CondCode::kE,  x86::CondCode::kNE, x86::CondCode::kL,  x86::CondCode::kLE, x86::CondCode::kG,
            x86::CondCode::kGE, x86::CondCode::kB,  x86::CondCode::kBE, x86::CondCode::kA,  x86::CondCode::kAE};
        return conds[kind];
    }

    // Maps the set and the branch form of a condition, in 64 and 32 bits, to one index into the
    // table of IntCond. The two must be changed together. The default stands for the unsigned
    // greater-or-equal codes, UGe and UBGe.
    static int IntKind(TCode code) {
        switch (code) {
        case TCode::Eq:
        case TCode::EqS:
        case TCode::BEq:
        case TCode::BEqS: return 0;
        case TCode::Ne:
        case TCode::NeS:
        case TCode::BNe:
        case TCode::BNeS: return 1;
        case TCode::Lt:
        case TCode::LtS:
        case TCode::BLt:
        case TCode::BLtS: return 2;
        case TCode::Le:
        case TCode::LeS:
        case TCode::BLe:
        case TCode::BLeS: return 3;
        case TCode::Gt:
        case TCode::GtS:
        case TCode::BGt:
        case TCode::BGtS: return 4;
        case TCode::Ge:
        case TCode::GeS:
        case TCode::BGe:
        case TCode::BGeS: return 5;
        case TCode::ULt:
        case TCode::UBLt: return 6;
        case TCode::ULe:
        case TCode::UBLe: return 7;
        case TCode::UGt:
        case TCode::UBGt: return 8;
        default: return 9;
        }
    }

    // Leaves the result in the processor flags for the set or jump that follows. Both operands are
    // loaded before cmp is emitted, since forming an address may emit an add or xor that changes
    // the flags. For the same reason a caller must read the flags before it emits anything else
    // that alters them.
    void Compare(TCode code, const TOp& a, const TOp& b) {
        const bool s32 = Is32(code);
        x86::Gp ra = Int(a);
        Operand rb = Narrow32(IntOrImm(b), s32);
        cc.emit(x86::Inst::kIdCmp, s32 ? ra.r32() : ra, rb);
    }

    void IntCompare(TCode code, const std::vector<TOp>& o) {
        Compare(code, o[1], o[2]);
        x86::Gp t = NewGpq(cc);
        // The set instruction writes a single byte; the zero extension clears the rest, so the
        // result is exactly 0 or 1 in 64 bits.
        cc.set(IntCond(IntKind(code)), t.r8());
        cc.movzx(t.r32(), t.r8());
        StoreInt(o[0], t);
    }

    void IntBranch(TCode code, const std::vector<TOp>& o) {
        Compare(code, o[1], o[2]);
        cc.j(IntCond(IntKind(code)), LabelOf(o[0]));
    }

    // Real compares: 0 eq, 1 ne, 2 lt, 3 le, 4 gt, 5 ge. Unordered operands
    // (NaN) make every one but ne false. Lt and le compare the swapped pair
    // so that "above" conditions, false when unordered, serve.
    void RealFlags(int kind, bool dbl, const TOp& a, const TOp& b) {
        // Both operands are in registers before the compare is emitted, so that no address
        // arithmetic can follow it and spoil the flags.
        x86::Xmm ra = Real(a, dbl);
        x86::Xmm rb = Real(b, dbl);
        const bool swap = kind == 2 || kind == 3;
        if (dbl)
            cc.ucomisd(swap ? rb : ra, swap ? ra : rb);
        else
            cc.ucomiss(swap ? rb : ra, swap ? ra : rb);
    }

    static int RealKind(TCode code) {
        // The codes must come in groups of six, float before double, each in the order eq, ne, lt,
        // le, gt, ge, with the set codes before the branch codes. The double less-than then lies 6
        // + 2 = 8 places after the start of its range, and 8 % 6 gives kind 2.
        const int base = code >= TCode::FBEq ? int(code) - int(TCode::FBEq) : int(code) - int(TCode::FEq);
        return base % 6;
    }

    void RealCompare(TCode code, const std::vector<TOp>& o) {
        const int kind = RealKind(code);
        RealFlags(kind, code >= TCode::DEq, o[1], o[2]);
        x86::Gp t = NewGpq(cc);
        x86::Gp p = NewGpq(cc);
        switch (kind) {
        // An unordered compare sets the zero flag as well as the parity flag, so the zero flag
        // alone would call NaN equal. Equality therefore also asks for a clear parity flag, and
        // inequality accepts a set one. Both set instructions come before the and or or, which
        // overwrites the flags.
        case 0:
            cc.sete(t.r8());
            cc.setnp(p.r8());
            cc.and_(t.r8(), p.r8());
            break;
        case 1:
            cc.setne(t.r8());
            cc.setp(p.r8());
            cc.or_(t.r8(), p.r8());
            break;
        case 2:
        case 4: cc.seta(t.r8()); break;
        default: cc.setae(t.r8()); break;
        }
        cc.movzx(t.r32(), t.r8());
        StoreInt(o[0], t);
    }

    void RealBranch(TCode code, const std::vector<TOp>& o) {
        const int kind = RealKind(code);
        RealFlags(kind, code >= TCode::DBEq, o[1], o[2]);
        Label target = LabelOf(o[0]);
        switch (kind) {
        case 0: {
            // Parity is tested first, to jump past the equality test when an operand is NaN.
            // Conditional jumps leave the flags alone, so one compare serves both.
            Label skip = cc.newLabel();
            cc.jp(skip);
            cc.je(target);
            cc.bind(skip);
            break;
        }
        case 1:
            cc.jp(target);
            cc.jne(target);
            break;
        case 2:
        case 4: cc.ja(target); break;
        default: cc.jae(target); break;
        }
    }

    // The operands are laid out as prototype, callee, one destination for each result, then the
    // arguments. With one result the destination is o[2] and the first argument o[3]; without a
    // result the arguments start at o[2].
    void Call(const TInsn& insn) {
        const std::vector<TOp>& o = insn.fOps;
        const TProto& proto = *o[0].fItem->fProto;
        x86::Gp callee = NewGpq(cc);
        if (o[1].fKind == TOpKind::Reg)
            callee = fGp[o[1].fReg];
        else
            Address(callee, o[1].fItem);
        // Arguments are loaded before the invoke node, which places its own
        // moves into the argument registers.
        std::vector<Operand> values;
        const std::vector<TypeId> declared = ArgTypeIds(proto.fArgs);
        size_t position = 2 + proto.fResults.size();
        for (size_t i = 0; i < proto.fArgs.size(); ++i, ++position) {
            const TType type = proto.fArgs[i].fType;
            const TOp& arg = o[position];
            if (type == TType::F || type == TType::D)
                values.push_back(AsDeclared(cc, Real(arg, type == TType::D), type, declared[i]));
            else if (arg.fKind == TOpKind::Int && FitsInt32(arg.fInt))
                values.push_back(Imm(arg.fInt));
            else
                values.push_back(declared[i] == TypeId::kInt64 ? Int(arg) : Narrow(Int(arg), type));
        }
        InvokeNode* node = nullptr;
        cc.invoke(&node, callee, SignatureOf(proto.fResults, proto.fArgs));
        // Immediates and registers are set through different overloads, so the generic operand has
        // to be cast back to what it holds. The indexes follow the prototype's order, as in the
        // signature.
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i].isImm())
                node->setArg(i, values[i].as<Imm>());
            else
                node->setArg(i, values[i].as<BaseReg>());
        }
        if (proto.fResults.empty()) return;
        const TType type = proto.fResults[0];
        const TOp& dst = o[2];
        if (type == TType::F || type == TType::D) {
            x86::Xmm t = RealTarget(dst, type == TType::D);
            node->setRet(0, t);
            StoreReal(dst, t, type == TType::D);
            return;
        }
        // The result arrives in the view of its own type with undefined bits above it, just as
        // narrow arguments do, so it is extended before the store can put it into a register of
        // the form.
        x86::Gp t = NewGpq(cc);
        node->setRet(0, Narrow(t, type));
        if (type == TType::I8 || type == TType::I16)
            cc.movsx(t, Narrow(t, type));
        else if (type == TType::I32)
            cc.movsxd(t, t.r32());
        StoreInt(dst, t);
    }

    void Return(const std::vector<TOp>& o) {
        if (o.empty()) {
            cc.ret();
            return;
        }
        // The function's declared result type, not the operand, decides which register file and
        // width the value returns in. Run declared the same type in the signature.
        const TType type = fFunc.fResults[0];
        if (type == TType::F || type == TType::D)
            cc.ret(Real(o[0], type == TType::D));
        else
            cc.ret(Narrow(Int(o[0]), type));
    }

    x86::Compiler& cc;
    const TItem& fItem;
    const TFunc& fFunc;
    std::vector<x86::Gp> fGp;
    std::vector<x86::Xmm> fXmm;
};

}  // namespace

// Checks what lowering takes for granted, before any code is emitted. Prototype references are
// passed over, since they describe a call and have no address. A referenced function need not be
// generated yet, because calls to it go through its cell.
bool TContext::Generatable(TItem* item) {
    if (!item || item->fKind != TItemKind::Func) return Fail("only functions are generated");
    const TFunc& func = *item->fFunc;
    if (!item->fModule->fLinked || !item->fCell)
        return Fail("function '" + item->fName + "' is generated before its module is linked");
    // Imports of other modules are bound only by Link: a reference still
    // unbound here would be generated as a null address.
    for (const TInsn* insn = func.fFirst; insn; insn = insn->fNext)
        for (const TOp& op : insn->fOps)
            if (op.fKind == TOpKind::Ref && op.fItem->fKind != TItemKind::Proto) {
                const TTarget target = Resolve(op.fItem);
                if (!target.fFunc && !target.fAddress)
                    return Fail("function '" + item->fName + "': '" + op.fItem->fName + "' is not linked");
            }
    return true;
}

// Returns the entry at once when the function has been generated already, so repeated calls are
// cheap and the entry stays the same. On failure the result is null.
void* TContext::Generate(TItem* item) {
    if (item && item->fKind == TItemKind::Func && item->fFunc->fEntry) return item->fFunc->fEntry;
    if (!Generate(std::vector<TItem*>{item})) return nullptr;
    return item->fFunc->fEntry;
}

// Generates those of the given functions that have no entry yet. An item that cannot be generated
// makes the call fail before anything is emitted for the others.
bool TContext::Generate(const std::vector<TItem*>& items) {
    std::vector<TItem*> todo;
    for (TItem* item : items) {
        if (item && item->fKind == TItemKind::Func && item->fFunc->fEntry) continue;
        if (!Generatable(item)) return false;
        todo.push_back(item);
    }
    if (todo.empty()) return true;
    // The functions share one compiler and one block of executable memory:
    // set-up, register allocator and allocation are paid once, not per
    // function.
    CodeHolder code;
    code.init(fImpl->fRuntime.environment());
    TErrors errors;
    // The handler is attached before the compiler is created on the holder, so the compiler's
    // errors reach it too.
    code.setErrorHandler(&errors);
    x86::Compiler cc(&code);
    std::vector<std::pair<Label, Label>> ranges;
    std::vector<std::vector<std::pair<Label, int32_t>>> lineStarts;
    ranges.reserve(todo.size());
    lineStarts.reserve(todo.size());
    for (TItem* item : todo) {
        TLowering lowering(cc, *item);
        const Label start = lowering.Run();
        // Bound after the function has ended, this label marks where its code stops, which gives
        // the length of each function within the shared block.
        const Label end = cc.newLabel();
        cc.bind(end);
        ranges.emplace_back(start, end);
        lineStarts.push_back(std::move(lowering.fLineStarts));
        // Lowering more functions would be wasted, since the whole block is given up on an error.
        if (!errors.fText.empty()) break;
    }
    // Register allocation and encoding happen here, so errors can still appear that lowering did
    // not show. The text is tested again before the code is added to the runtime.
    if (errors.fText.empty()) cc.finalize();
    void* block = nullptr;
    if (errors.fText.empty() && fImpl->fRuntime.add(&block, &code) != kErrorOk) errors.fText = "no executable memory";
    if (!errors.fText.empty()) {
        // Named by the function that fails alone.
        if (todo.size() > 1) {
            // A shared compiler cannot tell which function failed, so each is tried alone. The
            // recursion ends there, because a list of one reaches the Fail below. Functions that
            // succeed before the failing one keep their code, and if all succeed alone the call
            // succeeds.
            for (TItem* item : todo)
                if (!Generate(item)) return false;
            return true;
        }
        return Fail("function '" + todo[0]->fName + "': " + errors.fText);
    }
    // Entries are published only once the whole block is in executable memory. Storing the entry
    // into the cell is what lets code generated earlier reach the function, since it loads the
    // cell at each call.
    for (size_t i = 0; i < todo.size(); ++i) {
        TFunc& func = *todo[i]->fFunc;
        // Offsets count from the start of the shared block, so the function's own offset is
        // subtracted from those of its end and its lines. A function from 64 to 160 has length 96.
        const uint64_t start = code.labelOffsetFromBase(ranges[i].first);
        void* entry = static_cast<uint8_t*>(block) + start;
        func.fEntry = entry;
        func.fCodeStart = entry;
        func.fCodeLength = size_t(code.labelOffsetFromBase(ranges[i].second) - start);
        // The table is filled anew in code order. Each position is one more than the offset of the
        // line's first byte within the function: a line that starts 32 bytes in is stored as 33.
        func.fLines.clear();
        for (const auto& [label, line] : lineStarts[i])
            func.fLines.emplace_back(uint32_t(code.labelOffsetFromBase(label) - start + 1), line);
        *todo[i]->fCell = entry;
    }
    return true;
}

// A thunk per prototype shape: thunk(fn, args, result) loads each 8-byte
// argument slot by its type, calls fn and stores the result.
bool TContext::ForeignCall(const TItem* protoItem, void* fn, const uint64_t* args, uint64_t* result) {
    // A null item or one that is no prototype is refused here, since the overload below takes the
    // types as they are given.
    if (!protoItem || protoItem->fKind != TItemKind::Proto) return Fail("foreign call: not a prototype");
    return ForeignCall(protoItem->fProto->fResults, protoItem->fProto->fArgs, fn, args, result);
}

bool TContext::ForeignCall(const std::vector<TType>& results, const std::vector<TVar>& argTypes, void* fn,
                           const uint64_t* args, uint64_t* result) {
    // Everything made here goes before the call: a callee may leave by a
    // jump past this frame (a script's runtime error), skipping destructors.
    void* entry = nullptr;
    {
        const TProto proto{results, argTypes};
        if (proto.fArgs.size() > kMaxArgs) return Fail("foreign call: more than 16 arguments");
        if (proto.fResults.size() > 1) return Fail("foreign call: more than one result");
        // The key is the result's letter, or an underscore for none, followed by one letter for
        // each argument. The function's address is not part of it: it is passed to the thunk at
        // run time, so functions of the same shape share one thunk.
        std::string key(1, proto.fResults.empty() ? '_' : TypeLetter(proto.fResults[0]));
        for (const TVar& arg : proto.fArgs) key += TypeLetter(arg.fType);
        // A new key creates a null entry, and the reference lets the runtime write the thunk's
        // address straight into the table. On failure it is null again, so the next call with this
        // shape tries anew.
        void*& thunk = fImpl->fThunks[key];
        if (!thunk) {
            CodeHolder code;
            code.init(fImpl->fRuntime.environment());
            TErrors errors;
            code.setErrorHandler(&errors);
            x86::Compiler cc(&code);
            FuncNode* node = cc.addFunc(FuncSignatureT<void, void*, const uint64_t*, uint64_t*>(CallConvId::kHost));
            // The result pointer is used after the call, and the register allocator keeps it
            // across the invoke.
            x86::Gp target = NewGpq(cc), in = NewGpq(cc), out = NewGpq(cc);
            node->setArg(0, target);
            node->setArg(1, in);
            node->setArg(2, out);
            // Every argument is loaded before the invoke node.
            std::vector<Operand> values;
            const std::vector<TypeId> declared = ArgTypeIds(proto.fArgs);
            for (size_t i = 0; i < proto.fArgs.size(); ++i) {
                const TType type = proto.fArgs[i].fType;
                // Slots are 8 bytes apart whatever the type, so argument 2 is at offset 16. Only
                // the bytes of its own type are read, the low ones on this little-endian platform.
                x86::Mem slot = x86::ptr(in, int32_t(i * 8), MemSize(type));
                if (type == TType::F) {
                    // For a stack argument the register is a double one, but the load still moves
                    // 4 bytes: the float's bits end up in the low half of the slot, where the
                    // callee reads them.
                    x86::Xmm v = declared[i] == TypeId::kFloat64 ? NewXmmSd(cc) : NewXmmSs(cc);
                    cc.movss(v, slot);
                    values.push_back(v);
                } else if (type == TType::D) {
                    x86::Xmm v = NewXmmSd(cc);
                    cc.movsd(v, slot);
                    values.push_back(v);
                } else {
                    // Sign-extended, as registers of the form hold them: some
                    // callees read narrow arguments as 32 bits.
                    x86::Gp v = NewGpq(cc);
                    if (type == TType::I8 || type == TType::I16)
                        cc.movsx(v, slot);
                    else if (type == TType::I32)
                        cc.movsxd(v, slot);
                    else
                        cc.mov(v, slot);
                    values.push_back(declared[i] == TypeId::kInt64 ? v : Narrow(v, type));
                }
            }
            InvokeNode* call = nullptr;
            cc.invoke(&call, target, SignatureOf(proto.fResults, proto.fArgs));
            for (size_t i = 0; i < values.size(); ++i) call->setArg(i, values[i].as<BaseReg>());
            if (!proto.fResults.empty()) {
                // An integer result is extended and fills all 8 bytes at the result pointer. A
                // float result writes just the low 4 bytes and leaves the rest of the slot as the
                // caller had it.
                const TType type = proto.fResults[0];
                if (type == TType::F || type == TType::D) {
                    x86::Xmm v = type == TType::D ? NewXmmSd(cc) : NewXmmSs(cc);
                    call->setRet(0, v);
                    if (type == TType::D)
                        cc.movsd(x86::ptr(out), v);
                    else
                        cc.movss(x86::ptr(out), v);
                } else {
                    x86::Gp v = NewGpq(cc);
                    call->setRet(0, Narrow(v, type));
                    if (type == TType::I8 || type == TType::I16)
                        cc.movsx(v, Narrow(v, type));
                    else if (type == TType::I32)
                        cc.movsxd(v, v.r32());
                    cc.mov(x86::ptr(out), v);
                }
            }
            cc.endFunc();
            if (errors.fText.empty()) cc.finalize();
            if (errors.fText.empty() && fImpl->fRuntime.add(&thunk, &code) != kErrorOk) errors.fText = "no memory";
            if (!errors.fText.empty()) {
                thunk = nullptr;
                return Fail("foreign call thunk " + key + ": " + errors.fText);
            }
        }
        // The address is copied out so that the call needs nothing from the block, whose strings
        // and copied type lists are destroyed before the call begins.
        entry = thunk;
    }
    // The thunk stores a result without testing the pointer, so a caller who passes null gets this
    // local slot instead.
    uint64_t ignored = 0;
    reinterpret_cast<void (*)(void*, const uint64_t*, uint64_t*)>(entry)(fn, args, result ? result : &ignored);
    return true;
}

}  // namespace mir
