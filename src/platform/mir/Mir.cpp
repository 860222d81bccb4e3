// Building, checking, loading and linking the intermediate form.
#include "platform/mir/Mir.h"

#include "platform/mir/MirInternal.h"

#include <string_view>

namespace mir {

char TypeLetter(TType type) {
    switch (type) {
    case TType::I8: return 'b';
    case TType::I16: return 's';
    case TType::I32: return 'i';
    case TType::I64: return 'l';
    case TType::F: return 'f';
    case TType::D: return 'd';
    case TType::P: return 'p';
    default: return '_';
    }
}

bool IsIntType(TType type) {
    return type == TType::I8 || type == TType::I16 || type == TType::I32 || type == TType::I64 || type == TType::P;
}

TOp IntOp(int64_t value) {
    TOp op;
    op.fKind = TOpKind::Int;
    op.fInt = value;
    return op;
}

TOp FloatOp(float value) {
    TOp op;
    op.fKind = TOpKind::Float;
    op.fFloat = value;
    return op;
}

TOp DoubleOp(double value) {
    TOp op;
    op.fKind = TOpKind::Double;
    op.fDouble = value;
    return op;
}

TOp RegOp(uint32_t reg) {
    TOp op;
    op.fKind = TOpKind::Reg;
    op.fReg = reg;
    return op;
}

TOp MemOp(TType type, int64_t disp, uint32_t base, uint32_t index, uint8_t scale) {
    TOp op;
    op.fKind = TOpKind::Mem;
    op.fMemType = type;
    op.fInt = disp;
    op.fBase = base;
    op.fIndex = index;
    op.fScale = scale;
    return op;
}

TOp RefOp(TItem* item) {
    TOp op;
    op.fKind = TOpKind::Ref;
    op.fItem = item;
    return op;
}

TOp LabelOp(TInsn* label) {
    TOp op;
    op.fKind = TOpKind::Label;
    op.fLabel = label;
    return op;
}

namespace {

const char* const kCodeNames[] = {
    "mov",   "fmov", "dmov", "ext8", "ext16", "ext32",  "uext8",     "uext16", "uext32", "i2f",  "i2d",  "f2i",  "d2i",
    "f2d",   "d2f",  "neg",  "negs", "fneg",  "dneg",   "add",       "adds",   "sub",    "subs", "mul",  "muls", "div",
    "divs",  "mod",  "mods", "udiv", "umod",  "and",    "or",        "xor",    "lsh",    "lshs", "rsh",  "rshs", "ursh",
    "urshs", "fadd", "fsub", "fmul", "fdiv",  "dadd",   "dsub",      "dmul",   "ddiv",   "eq",   "eqs",  "ne",   "nes",
    "lt",    "lts",  "le",   "les",  "gt",    "gts",    "ge",        "ges",    "ult",    "ule",  "ugt",  "uge",  "feq",
    "fne",   "flt",  "fle",  "fgt",  "fge",   "deq",    "dne",       "dlt",    "dle",    "dgt",  "dge",  "jmp",  "bt",
    "bf",    "beq",  "beqs", "bne",  "bnes",  "blt",    "blts",      "ble",    "bles",   "bgt",  "bgts", "bge",  "bges",
    "ublt",  "uble", "ubgt", "ubge", "fbeq",  "fbne",   "fblt",      "fble",   "fbgt",   "fbge", "dbeq", "dbne", "dblt",
    "dble",  "dbgt", "dbge", "call", "ret",   "alloca", "stackaddr", "label"};
static_assert(sizeof(kCodeNames) / sizeof(kCodeNames[0]) == size_t(TCode::Count_));

}  // namespace

const char* CodeName(TCode code) { return size_t(code) < size_t(TCode::Count_) ? kCodeNames[size_t(code)] : "?"; }

// The operand pattern of each fixed-form instruction.
const char* Pattern(TCode code) {
    if (code == TCode::Mov) return "ds";
    if (code == TCode::FMov) return "fF";
    if (code == TCode::DMov) return "gG";
    if (code >= TCode::Ext8 && code <= TCode::UExt32) return "ds";
    switch (code) {
    case TCode::I2F: return "fs";
    case TCode::I2D: return "gs";
    case TCode::F2I: return "dF";
    case TCode::D2I: return "dG";
    case TCode::F2D: return "gF";
    case TCode::D2F: return "fG";
    case TCode::Neg:
    case TCode::NegS: return "ds";
    case TCode::FNeg: return "fF";
    case TCode::DNeg: return "gG";
    case TCode::Jmp: return "L";
    case TCode::BT:
    case TCode::BF: return "Ls";
    case TCode::Alloca: return "ds";
    case TCode::StackAddr: return "d";
    case TCode::Label: return "";
    default: break;
    }
    if (code >= TCode::Add && code <= TCode::URShS) return "dss";
    if (code >= TCode::FAdd && code <= TCode::FDiv) return "fFF";
    if (code >= TCode::DAdd && code <= TCode::DDiv) return "gGG";
    if (code >= TCode::Eq && code <= TCode::UGe) return "dss";
    if (code >= TCode::FEq && code <= TCode::FGe) return "dFF";
    if (code >= TCode::DEq && code <= TCode::DGe) return "dGG";
    if (code >= TCode::BEq && code <= TCode::UBGe) return "Lss";
    if (code >= TCode::FBEq && code <= TCode::FBGe) return "LFF";
    if (code >= TCode::DBEq && code <= TCode::DBGe) return "LGG";
    return "?";
}

TFunc::~TFunc() {
    for (TInsn* insn = fFirst; insn;) {
        TInsn* next = insn->fNext;
        delete insn;
        insn = next;
    }
}

TContext::TContext() : fImpl(std::make_unique<TImpl>()) {}
TContext::~TContext() = default;

bool TContext::Fail(const std::string& text) {
    fError = text;
    return false;
}

TModule* TContext::NewModule(const std::string& name) {
    fModules.push_back(std::make_unique<TModule>());
    fCurrentModule = fModules.back().get();
    fCurrentModule->fName = name;
    fCurrentFunc = nullptr;
    return fCurrentModule;
}

static TItem* AddItem(TModule* module, TItemKind kind, const std::string& name) {
    auto item = std::make_unique<TItem>();
    item->fKind = kind;
    item->fName = name;
    item->fModule = module;
    module->fItems.push_back(std::move(item));
    return module->fItems.back().get();
}

// Registers keep integers in 64 bits: narrower integer and pointer arguments
// get I64 registers.
static TType RegTypeOf(TType type) { return type == TType::F || type == TType::D ? type : TType::I64; }

TItem* TContext::NewFunc(const std::string& name, const std::vector<TType>& results, const std::vector<TVar>& args) {
    TItem* item = AddItem(fCurrentModule, TItemKind::Func, name);
    item->fFunc = std::make_unique<TFunc>();
    item->fFunc->fResults = results;
    item->fFunc->fArgs = args;
    for (const TVar& arg : args) item->fFunc->fRegs.push_back({RegTypeOf(arg.fType), arg.fName});
    fCurrentFunc = item;
    return item;
}

uint32_t TContext::NewReg(TItem* func, TType type, const std::string& name) {
    func->fFunc->fRegs.push_back({RegTypeOf(type), name});
    return uint32_t(func->fFunc->fRegs.size());
}

TItem* TContext::NewProto(const std::string& name, const std::vector<TType>& results, const std::vector<TVar>& args) {
    TItem* item = AddItem(fCurrentModule, TItemKind::Proto, name);
    item->fProto = std::make_unique<TProto>();
    item->fProto->fResults = results;
    item->fProto->fArgs = args;
    return item;
}

TItem* TContext::NewImport(const std::string& name) { return AddItem(fCurrentModule, TItemKind::Import, name); }

TItem* TContext::NewForward(const std::string& name) { return AddItem(fCurrentModule, TItemKind::Forward, name); }

TItem* TContext::NewBss(const std::string& name, size_t size) {
    TItem* item = AddItem(fCurrentModule, TItemKind::Bss, name);
    item->fBssSize = size;
    // Zeroed and 16-byte aligned by the allocator; at least one byte so every
    // storage item has its own address.
    item->fBss.reset(new uint8_t[size ? size : 1]());
    return item;
}

TInsn* TContext::NewInsn(TCode code, std::vector<TOp> ops) {
    TInsn* insn = new TInsn;
    insn->fCode = code;
    insn->fOps = std::move(ops);
    return insn;
}

void TContext::Append(TItem* func, TInsn* insn) {
    TFunc& f = *func->fFunc;
    insn->fOwner = func;
    insn->fPrev = f.fLast;
    insn->fNext = nullptr;
    if (f.fLast)
        f.fLast->fNext = insn;
    else
        f.fFirst = insn;
    f.fLast = insn;
    ++f.fInsnCount;
}

void TContext::InsertBefore(TItem* func, TInsn* before, TInsn* insn) {
    TFunc& f = *func->fFunc;
    insn->fOwner = func;
    if (!before) {
        Append(func, insn);
        return;
    }
    insn->fNext = before;
    insn->fPrev = before->fPrev;
    if (before->fPrev)
        before->fPrev->fNext = insn;
    else
        f.fFirst = insn;
    before->fPrev = insn;
    ++f.fInsnCount;
}

namespace {

// Checks one function's code; the first fault found, or empty.
class TChecker {
public:
    TChecker(const TItem& func) : fItem(func), fFunc(*func.fFunc) {}

    std::string Run() {
        if (fFunc.fResults.size() > 1) return Where(nullptr, 0) + "more than one result";
        if (fFunc.fArgs.size() > kMaxArgs) return Where(nullptr, 0) + "more than 16 arguments";
        size_t index = 0;
        for (const TInsn* insn = fFunc.fFirst; insn; insn = insn->fNext, ++index) {
            std::string fault = Check(*insn);
            if (!fault.empty()) return Where(insn, index) + fault;
        }
        return {};
    }

private:
    std::string Where(const TInsn* insn, size_t index) const {
        std::string text = "function '" + fItem.fName + "'";
        if (insn) text += ", instruction " + std::to_string(index) + " (" + CodeName(insn->fCode) + ")";
        return text + ": ";
    }

    std::string Reg(uint32_t reg, TType want, const char* role) const {
        if (reg == 0 || reg > fFunc.fRegs.size()) return "undefined register " + std::to_string(reg);
        if (fFunc.fRegs[reg - 1].fType != want)
            return std::string(role) + " register " + std::to_string(reg) + " has the wrong type";
        return {};
    }

    std::string Mem(const TOp& op) const {
        if (op.fBase) {
            std::string fault = Reg(op.fBase, TType::I64, "base");
            if (!fault.empty()) return fault;
        }
        if (op.fIndex) {
            std::string fault = Reg(op.fIndex, TType::I64, "index");
            if (!fault.empty()) return fault;
        }
        if (op.fScale != 1 && op.fScale != 2 && op.fScale != 4 && op.fScale != 8) return "bad memory scale";
        return {};
    }

    // One operand against its class: d s (integer destination, source),
    // f F (float), g G (double), L (label).
    std::string Operand(const TOp& op, char kind, size_t position) const {
        auto at = [position](const std::string& fault) {
            return fault.empty() ? fault : "operand " + std::to_string(position) + ": " + fault;
        };
        std::string fault;
        if (kind == 'L') {
            if (op.fKind != TOpKind::Label) return at("a label is expected");
            if (!op.fLabel || op.fLabel->fCode != TCode::Label || op.fLabel->fOwner != &fItem)
                return at("undefined label");
            return {};
        }
        const bool source = kind == 's' || kind == 'F' || kind == 'G';
        const char lower = char(kind | 0x20);
        const TType regType = lower == 'f' ? TType::F : lower == 'g' ? TType::D : TType::I64;
        switch (op.fKind) {
        case TOpKind::Reg: fault = Reg(op.fReg, regType, "the"); break;
        case TOpKind::Mem:
            fault = Mem(op);
            if (fault.empty() && (regType == TType::I64 ? !IsIntType(op.fMemType) : op.fMemType != regType))
                fault = "memory of the wrong type";
            break;
        case TOpKind::Int:
            if (!source || regType != TType::I64) fault = "an integer is not allowed here";
            break;
        case TOpKind::Float:
            if (kind != 'F') fault = "a float is not allowed here";
            break;
        case TOpKind::Double:
            if (kind != 'G') fault = "a double is not allowed here";
            break;
        case TOpKind::Ref:
            if (kind != 's')
                fault = "a reference is not allowed here";
            else
                fault = Value(op.fItem);
            break;
        default: fault = "a label or empty operand is not allowed here"; break;
        }
        return at(fault);
    }

    std::string Value(const TItem* item) const {
        if (!item) return "a null reference";
        if (item->fKind == TItemKind::Proto) return "the prototype '" + item->fName + "' is not a value";
        return {};
    }

    static char ClassOf(TType type, bool destination) {
        if (type == TType::F) return destination ? 'f' : 'F';
        if (type == TType::D) return destination ? 'g' : 'G';
        return destination ? 'd' : 's';
    }

    std::string Check(const TInsn& insn) const {
        if (insn.fCode == TCode::Call) return CheckCall(insn);
        if (insn.fCode == TCode::Ret) {
            if (insn.fOps.size() != fFunc.fResults.size())
                return "returns " + std::to_string(insn.fOps.size()) + " values, the function has " +
                       std::to_string(fFunc.fResults.size());
            return insn.fOps.empty() ? std::string() : Operand(insn.fOps[0], ClassOf(fFunc.fResults[0], false), 0);
        }
        if (insn.fCode >= TCode::Count_) return "unknown instruction";
        const std::string_view pattern = Pattern(insn.fCode);
        if (insn.fOps.size() != pattern.size())
            return std::to_string(insn.fOps.size()) + " operands where " + std::to_string(pattern.size()) +
                   " are expected";
        for (size_t i = 0; i < pattern.size(); ++i) {
            std::string fault = Operand(insn.fOps[i], pattern[i], i);
            if (!fault.empty()) return fault;
        }
        if (insn.fCode == TCode::Alloca && insn.fOps[1].fKind != TOpKind::Int) return "the size must be a constant";
        return {};
    }

    std::string CheckCall(const TInsn& insn) const {
        if (insn.fOps.size() < 2) return "a prototype and a callee are expected";
        const TOp& proto = insn.fOps[0];
        if (proto.fKind != TOpKind::Ref || !proto.fItem || proto.fItem->fKind != TItemKind::Proto)
            return "operand 0: a prototype is expected";
        const TProto& p = *proto.fItem->fProto;
        const TOp& callee = insn.fOps[1];
        if (callee.fKind == TOpKind::Ref) {
            std::string fault = Value(callee.fItem);
            if (!fault.empty()) return "operand 1: " + fault;
            if (callee.fItem->fKind == TItemKind::Bss) return "operand 1: storage is not callable";
        } else if (callee.fKind == TOpKind::Reg) {
            std::string fault = Reg(callee.fReg, TType::I64, "the callee");
            if (!fault.empty()) return "operand 1: " + fault;
        } else {
            return "operand 1: a function reference or register is expected";
        }
        if (p.fArgs.size() > kMaxArgs) return "more than 16 arguments";
        const size_t expected = 2 + p.fResults.size() + p.fArgs.size();
        if (insn.fOps.size() != expected)
            return std::to_string(insn.fOps.size()) + " operands where the prototype '" + proto.fItem->fName +
                   "' needs " + std::to_string(expected);
        size_t position = 2;
        for (TType result : p.fResults) {
            std::string fault = Operand(insn.fOps[position], ClassOf(result, true), position);
            if (!fault.empty()) return fault;
            ++position;
        }
        for (const TVar& arg : p.fArgs) {
            std::string fault = Operand(insn.fOps[position], ClassOf(arg.fType, false), position);
            if (!fault.empty()) return fault;
            ++position;
        }
        return {};
    }

    const TItem& fItem;
    const TFunc& fFunc;
};

}  // namespace

bool TContext::FinishFunc() {
    if (!fCurrentFunc) return Fail("no function to finish");
    TItem* func = fCurrentFunc;
    fCurrentFunc = nullptr;
    std::string fault = TChecker(*func).Run();
    if (!fault.empty()) return Fail(fault);
    func->fFunc->fFinished = true;
    return true;
}

bool TContext::FinishModule() {
    TModule* module = fCurrentModule;
    if (!module) return Fail("no module to finish");
    if (fCurrentFunc && !FinishFunc()) return false;
    std::unordered_map<std::string, TItem*> defined;
    for (auto& item : module->fItems) {
        if (item->fKind == TItemKind::Func && !item->fFunc->fFinished)
            return Fail("module '" + module->fName + "': function '" + item->fName + "' is not finished");
        if (item->fKind == TItemKind::Func || item->fKind == TItemKind::Bss) defined.emplace(item->fName, item.get());
    }
    for (auto& item : module->fItems) {
        if (item->fKind != TItemKind::Forward) continue;
        auto found = defined.find(item->fName);
        if (found != defined.end()) {
            item->fTarget = found->second;
            continue;
        }
        // Name the first instruction that uses it, so the fault can be found.
        for (auto& user : module->fItems) {
            if (user->fKind != TItemKind::Func) continue;
            size_t index = 0;
            for (const TInsn* insn = user->fFunc->fFirst; insn; insn = insn->fNext, ++index)
                for (const TOp& op : insn->fOps)
                    if (op.fKind == TOpKind::Ref && op.fItem == item.get())
                        return Fail("function '" + user->fName + "', instruction " + std::to_string(index) + " (" +
                                    CodeName(insn->fCode) + "): forward '" + item->fName + "' is never defined");
        }
        return Fail("module '" + module->fName + "': forward '" + item->fName + "' is never defined");
    }
    module->fFinished = true;
    fCurrentModule = nullptr;
    return true;
}

bool TContext::LoadModule(TModule* module) {
    if (!module->fFinished) return Fail("module '" + module->fName + "' is loaded before it is finished");
    if (module->fLoaded) return true;
    for (auto& item : module->fItems) {
        if (item->fKind == TItemKind::Func) {
            item->fCell = fImpl->NewCell();
            fImpl->fExported.emplace(item->fName, item.get());
        } else if (item->fKind == TItemKind::Bss) {
            fImpl->fExported.emplace(item->fName, item.get());
        }
    }
    module->fLoaded = true;
    fImpl->fLoaded.push_back(module);
    return true;
}

bool TContext::Link(const TImportResolver& resolver) {
    for (TModule* module : fImpl->fLoaded) {
        if (module->fLinked) continue;
        for (auto& item : module->fItems) {
            if (item->fKind != TItemKind::Import || item->fTarget || item->fAddress) continue;
            // The resolver speaks for the names it knows (natives registered
            // by name, the last registration winning); other names bind to
            // a loaded module's function or storage.
            if (void* address = resolver ? resolver(item->fName.c_str()) : nullptr) {
                item->fAddress = address;
                continue;
            }
            auto found = fImpl->fExported.find(item->fName);
            if (found == fImpl->fExported.end())
                return Fail("module '" + module->fName + "': import '" + item->fName + "' cannot be resolved");
            item->fTarget = found->second;
        }
        module->fLinked = true;
    }
    return true;
}

// What an item stands for once linked: a function (through its cell), a
// storage item, or a native address.
TTarget Resolve(const TItem* item) {
    for (int hops = 0; item && hops < 64; ++hops) {
        switch (item->fKind) {
        case TItemKind::Func: return {item, nullptr};
        case TItemKind::Bss: return {nullptr, item->fBss.get()};
        case TItemKind::Import:
        case TItemKind::Forward:
            if (item->fTarget) {
                item = item->fTarget;
                continue;
            }
            return {nullptr, item->fAddress};
        default: return {};
        }
    }
    return {};
}

}  // namespace mir
