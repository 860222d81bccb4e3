// The interpreter of the form: a plain reading of each instruction, kept
// apart from the generator so that tests can hold one against the other.
#include "platform/mir/MirInternal.h"

#include <cstring>
#include <memory>

namespace mir {

namespace {

// Registers hold 64 bits: integers sign-extended, a float in its low 32 bits,
// a double as its bits.
struct TFrame {
    std::vector<uint64_t> fRegs;
    std::vector<std::unique_ptr<uint8_t[]>> fAllocas;
};

float AsFloat(uint64_t bits) {
    float value;
    uint32_t low = uint32_t(bits);
    std::memcpy(&value, &low, 4);
    return value;
}

double AsDouble(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

uint64_t FromFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

uint64_t FromDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

class TInterp {
public:
    TInterp(TContext& context) : fContext(context) {}

    bool Run(const TItem& item, const uint64_t* args, uint64_t* result, int depth) {
        if (depth > 10000) return false;
        const TFunc& func = *item.fFunc;
        TFrame frame;
        frame.fRegs.assign(func.fRegs.size() + 1, 0);
        for (size_t i = 0; i < func.fArgs.size(); ++i) frame.fRegs[i + 1] = Narrowed(args[i], func.fArgs[i].fType);
        fFrame = &frame;
        for (const TInsn* insn = func.fFirst; insn;) {
            const TInsn* next = insn->fNext;
            const std::vector<TOp>& o = insn->fOps;
            const TCode code = insn->fCode;
            switch (code) {
            case TCode::Label: break;
            case TCode::Ret:
                if (!o.empty() && result) *result = Read(o[0], func.fResults[0]);
                return true;
            case TCode::Jmp: next = o[0].fLabel; break;
            case TCode::BT:
            case TCode::BF:
                if ((Read(o[1], TType::I64) != 0) == (code == TCode::BT)) next = o[0].fLabel;
                break;
            case TCode::Call:
                if (!Call(*insn, depth)) return false;
                fFrame = &frame;
                break;
            case TCode::StackAddr: {
                // The interpreter's own frame stands for the function's.
                volatile uint8_t here = 0;
                Write(o[0], uint64_t(uintptr_t(&here)), TType::I64);
                break;
            }
            case TCode::Alloca: {
                const int64_t size = o[1].fInt < 8 ? 8 : o[1].fInt;
                frame.fAllocas.emplace_back(new uint8_t[size]());
                Write(o[0], uint64_t(uintptr_t(frame.fAllocas.back().get())), TType::I64);
                break;
            }
            default:
                if (code >= TCode::BEq && code <= TCode::DBGe) {
                    if (Branch(code, o)) next = o[0].fLabel;
                } else {
                    Compute(code, o);
                }
                break;
            }
            insn = next;
        }
        // Falling off the end returns nothing.
        return true;
    }

private:
    static uint64_t Narrowed(uint64_t value, TType type) {
        switch (type) {
        case TType::I8: return uint64_t(int64_t(int8_t(value)));
        case TType::I16: return uint64_t(int64_t(int16_t(value)));
        case TType::I32: return uint64_t(int64_t(int32_t(value)));
        case TType::F: return uint32_t(value);
        default: return value;
        }
    }

    uint8_t* Address(const TOp& op) const {
        uint64_t address = uint64_t(op.fInt);
        if (op.fBase) address += fFrame->fRegs[op.fBase];
        if (op.fIndex) address += fFrame->fRegs[op.fIndex] * op.fScale;
        return reinterpret_cast<uint8_t*>(uintptr_t(address));
    }

    uint64_t ItemValue(const TItem* item) const {
        const TTarget target = Resolve(item);
        if (target.fFunc) return uint64_t(uintptr_t(*target.fFunc->fCell));
        return uint64_t(uintptr_t(target.fAddress));
    }

    // An operand's value as a register would hold it; `type` says how to
    // read memory and immediates of the real kinds.
    uint64_t Read(const TOp& op, TType type) const {
        switch (op.fKind) {
        case TOpKind::Reg: return fFrame->fRegs[op.fReg];
        case TOpKind::Int: return uint64_t(op.fInt);
        case TOpKind::Float: return FromFloat(op.fFloat);
        case TOpKind::Double: return FromDouble(op.fDouble);
        case TOpKind::Ref: return ItemValue(op.fItem);
        case TOpKind::Mem: {
            const uint8_t* at = Address(op);
            switch (op.fMemType) {
            case TType::I8: return uint64_t(int64_t(int8_t(*at)));
            case TType::I16: {
                int16_t v;
                std::memcpy(&v, at, 2);
                return uint64_t(int64_t(v));
            }
            case TType::I32: {
                int32_t v;
                std::memcpy(&v, at, 4);
                return uint64_t(int64_t(v));
            }
            case TType::F: {
                uint32_t v;
                std::memcpy(&v, at, 4);
                return v;
            }
            default: {
                uint64_t v;
                std::memcpy(&v, at, 8);
                return v;
            }
            }
        }
        default: return 0;
        }
    }

    void Write(const TOp& op, uint64_t value, TType type) {
        if (op.fKind == TOpKind::Reg) {
            fFrame->fRegs[op.fReg] = type == TType::F ? uint32_t(value) : value;
            return;
        }
        uint8_t* at = Address(op);
        std::memcpy(at, &value, MemBytes(op.fMemType));
    }

    static size_t MemBytes(TType type) {
        switch (type) {
        case TType::I8: return 1;
        case TType::I16: return 2;
        case TType::I32:
        case TType::F: return 4;
        default: return 8;
        }
    }

    void Compute(TCode code, const std::vector<TOp>& o) {
        auto i = [&](size_t n) { return int64_t(Read(o[n], TType::I64)); };
        auto f = [&](size_t n) { return AsFloat(Read(o[n], TType::F)); };
        auto d = [&](size_t n) { return AsDouble(Read(o[n], TType::D)); };
        auto s32 = [](int64_t v) { return uint64_t(int64_t(int32_t(uint32_t(v)))); };
        auto u = [&](size_t n) { return uint64_t(i(n)); };
        auto i32 = [&](size_t n) { return int32_t(uint32_t(i(n))); };
        uint64_t r = 0;
        TType out = TType::I64;
        switch (code) {
        case TCode::Mov: r = u(1); break;
        case TCode::FMov: r = FromFloat(f(1)), out = TType::F; break;
        case TCode::DMov: r = FromDouble(d(1)), out = TType::D; break;
        case TCode::Ext8: r = uint64_t(int64_t(int8_t(i(1)))); break;
        case TCode::Ext16: r = uint64_t(int64_t(int16_t(i(1)))); break;
        case TCode::Ext32: r = s32(i(1)); break;
        case TCode::UExt8: r = uint8_t(i(1)); break;
        case TCode::UExt16: r = uint16_t(i(1)); break;
        case TCode::UExt32: r = uint32_t(i(1)); break;
        case TCode::I2F: r = FromFloat(float(i(1))), out = TType::F; break;
        case TCode::I2D: r = FromDouble(double(i(1))), out = TType::D; break;
        case TCode::F2I: r = uint64_t(int64_t(f(1))); break;
        case TCode::D2I: r = uint64_t(int64_t(d(1))); break;
        case TCode::F2D: r = FromDouble(double(f(1))), out = TType::D; break;
        case TCode::D2F: r = FromFloat(float(d(1))), out = TType::F; break;
        case TCode::Neg: r = 0 - u(1); break;
        case TCode::NegS: r = s32(0 - u(1)); break;
        case TCode::FNeg: r = FromFloat(-f(1)), out = TType::F; break;
        case TCode::DNeg: r = FromDouble(-d(1)), out = TType::D; break;
        case TCode::Add: r = u(1) + u(2); break;
        case TCode::AddS: r = s32(u(1) + u(2)); break;
        case TCode::Sub: r = u(1) - u(2); break;
        case TCode::SubS: r = s32(u(1) - u(2)); break;
        case TCode::Mul: r = u(1) * u(2); break;
        case TCode::MulS: r = s32(u(1) * u(2)); break;
        case TCode::Div: r = uint64_t(i(1) / i(2)); break;
        case TCode::DivS: r = s32(i32(1) / i32(2)); break;
        case TCode::Mod: r = uint64_t(i(1) % i(2)); break;
        case TCode::ModS: r = s32(i32(1) % i32(2)); break;
        case TCode::UDiv: r = u(1) / u(2); break;
        case TCode::UMod: r = u(1) % u(2); break;
        case TCode::And: r = u(1) & u(2); break;
        case TCode::Or: r = u(1) | u(2); break;
        case TCode::Xor: r = u(1) ^ u(2); break;
        case TCode::LSh: r = u(1) << (u(2) & 63); break;
        case TCode::LShS: r = s32(uint32_t(u(1)) << (u(2) & 31)); break;
        case TCode::RSh: r = uint64_t(i(1) >> (u(2) & 63)); break;
        case TCode::RShS: r = s32(i32(1) >> (u(2) & 31)); break;
        case TCode::URSh: r = u(1) >> (u(2) & 63); break;
        case TCode::URShS: r = s32(uint32_t(u(1)) >> (u(2) & 31)); break;
        case TCode::FAdd: r = FromFloat(f(1) + f(2)), out = TType::F; break;
        case TCode::FSub: r = FromFloat(f(1) - f(2)), out = TType::F; break;
        case TCode::FMul: r = FromFloat(f(1) * f(2)), out = TType::F; break;
        case TCode::FDiv: r = FromFloat(f(1) / f(2)), out = TType::F; break;
        case TCode::DAdd: r = FromDouble(d(1) + d(2)), out = TType::D; break;
        case TCode::DSub: r = FromDouble(d(1) - d(2)), out = TType::D; break;
        case TCode::DMul: r = FromDouble(d(1) * d(2)), out = TType::D; break;
        case TCode::DDiv: r = FromDouble(d(1) / d(2)), out = TType::D; break;
        default:
            if (code >= TCode::Eq && code <= TCode::UGe)
                r = IntTest(code, o[1], o[2]);
            else if (code >= TCode::FEq && code <= TCode::DGe)
                r = RealTest(code, o[1], o[2]);
            break;
        }
        Write(o[0], r, out);
    }

    bool IntTest(TCode code, const TOp& a, const TOp& b) const {
        const int64_t x = int64_t(Read(a, TType::I64)), y = int64_t(Read(b, TType::I64));
        const int32_t x32 = int32_t(uint32_t(x)), y32 = int32_t(uint32_t(y));
        const uint64_t ux = uint64_t(x), uy = uint64_t(y);
        switch (code) {
        case TCode::Eq:
        case TCode::BEq: return x == y;
        case TCode::EqS:
        case TCode::BEqS: return x32 == y32;
        case TCode::Ne:
        case TCode::BNe: return x != y;
        case TCode::NeS:
        case TCode::BNeS: return x32 != y32;
        case TCode::Lt:
        case TCode::BLt: return x < y;
        case TCode::LtS:
        case TCode::BLtS: return x32 < y32;
        case TCode::Le:
        case TCode::BLe: return x <= y;
        case TCode::LeS:
        case TCode::BLeS: return x32 <= y32;
        case TCode::Gt:
        case TCode::BGt: return x > y;
        case TCode::GtS:
        case TCode::BGtS: return x32 > y32;
        case TCode::Ge:
        case TCode::BGe: return x >= y;
        case TCode::GeS:
        case TCode::BGeS: return x32 >= y32;
        case TCode::ULt:
        case TCode::UBLt: return ux < uy;
        case TCode::ULe:
        case TCode::UBLe: return ux <= uy;
        case TCode::UGt:
        case TCode::UBGt: return ux > uy;
        default: return ux >= uy;
        }
    }

    bool RealTest(TCode code, const TOp& a, const TOp& b) const {
        const bool branch = code >= TCode::FBEq;
        const int index = branch ? int(code) - int(TCode::FBEq) : int(code) - int(TCode::FEq);
        const bool dbl = index >= 6;
        const double x = dbl ? AsDouble(Read(a, TType::D)) : AsFloat(Read(a, TType::F));
        const double y = dbl ? AsDouble(Read(b, TType::D)) : AsFloat(Read(b, TType::F));
        switch (index % 6) {
        case 0: return x == y;
        case 1: return x != y;
        case 2: return x < y;
        case 3: return x <= y;
        case 4: return x > y;
        default: return x >= y;
        }
    }

    bool Branch(TCode code, const std::vector<TOp>& o) const {
        if (code >= TCode::FBEq) return RealTest(code, o[1], o[2]);
        return IntTest(code, o[1], o[2]);
    }

    bool Call(const TInsn& insn, int depth) {
        const std::vector<TOp>& o = insn.fOps;
        const TItem* protoItem = o[0].fItem;
        const TProto& proto = *protoItem->fProto;
        std::vector<uint64_t> args;
        size_t position = 2 + proto.fResults.size();
        for (const TVar& arg : proto.fArgs) args.push_back(Read(o[position++], arg.fType));
        uint64_t result = 0;
        TFrame* frame = fFrame;
        const TItem* callee = o[1].fKind == TOpKind::Ref ? Resolve(o[1].fItem).fFunc : nullptr;
        bool ok;
        if (callee) {
            ok = Run(*callee, args.data(), &result, depth + 1);
        } else {
            const uint64_t address = Read(o[1], TType::I64);
            ok = fContext.ForeignCall(protoItem, reinterpret_cast<void*>(uintptr_t(address)), args.data(), &result);
        }
        fFrame = frame;
        if (ok && !proto.fResults.empty()) Write(o[2], Narrowed(result, proto.fResults[0]), proto.fResults[0]);
        return ok;
    }

    TContext& fContext;
    TFrame* fFrame = nullptr;
};

}  // namespace

bool TContext::Interpret(TItem* func, const uint64_t* args, uint64_t* result) {
    if (!func || func->fKind != TItemKind::Func || !func->fModule->fLinked)
        return Fail("only linked functions are interpreted");
    if (!TInterp(*this).Run(*func, args, result, 0))
        return Fail("function '" + func->fName + "': the interpreted call failed");
    return true;
}

}  // namespace mir
