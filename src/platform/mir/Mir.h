#pragma once
// The intermediate form that Orvek code is generated through, and its
// generator to x86-64 machine code (System V) on asmjit's compiler.
//
// A context owns modules; a module owns items: functions, prototypes,
// imports, forwards and zeroed storage. A function is a list of instructions
// over numbered registers (the arguments are registers 1..n, each further
// register takes the next number) of three kinds: 64-bit integers (I64, which
// also hold I8, I32 and P values, kept sign-extended), floats (F) and doubles
// (D). A module is finished, loaded and linked (imports resolved by name
// through a resolver, then against the loaded modules); then each function is
// generated into machine code with a known start and length, so that stack
// traces can map return addresses back to functions.
//
// Malformed code is never generated: an undefined label or register, an
// operand of the wrong kind or count, or a forward never defined is refused
// with a message naming the function and the instruction (Error()).
//
// A small interpreter of the same form (Interpret) serves tests as an oracle;
// the player only runs machine code.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mir {

enum class TType : uint8_t { I8 = 0, I16 = 2, I32 = 4, I64 = 6, F = 8, D = 9, P = 11, Undef = 18 };

// The letter of a type in prototype names: b s i l f d p, '_' for the rest.
char TypeLetter(TType type);
bool IsIntType(TType type);

class TItem;
class TInsn;
class TModule;

enum class TOpKind : uint8_t { None, Int, Float, Double, Reg, Mem, Ref, Label };

// An operand. Mem reads or writes fMemType at fDisp + base + index * scale
// (register 0 means none); integer memory loads sign-extend.
struct TOp {
    TOpKind fKind = TOpKind::None;
    int64_t fInt = 0;
    float fFloat = 0;
    double fDouble = 0;
    uint32_t fReg = 0;
    TType fMemType = TType::I64;
    uint32_t fBase = 0;
    uint32_t fIndex = 0;
    uint8_t fScale = 1;
    TItem* fItem = nullptr;
    TInsn* fLabel = nullptr;
};

TOp IntOp(int64_t value);
TOp FloatOp(float value);
TOp DoubleOp(double value);
TOp RegOp(uint32_t reg);
TOp MemOp(TType type, int64_t disp, uint32_t base, uint32_t index = 0, uint8_t scale = 1);
TOp RefOp(TItem* item);
TOp LabelOp(TInsn* label);

// The instruction set. Integer operations work on 64 bits; the "S" forms work
// on the low 32 bits and sign-extend their result. Compares give 0 or 1.
// Conditional branches take the label first.
enum class TCode : uint8_t {
    Mov,
    FMov,
    DMov,
    Ext8,
    Ext16,
    Ext32,
    UExt8,
    UExt16,
    UExt32,
    I2F,
    I2D,
    F2I,
    D2I,
    F2D,
    D2F,
    Neg,
    NegS,
    FNeg,
    DNeg,
    Add,
    AddS,
    Sub,
    SubS,
    Mul,
    MulS,
    Div,
    DivS,
    Mod,
    ModS,
    UDiv,
    UMod,
    And,
    Or,
    Xor,
    LSh,
    LShS,
    RSh,
    RShS,
    URSh,
    URShS,
    FAdd,
    FSub,
    FMul,
    FDiv,
    DAdd,
    DSub,
    DMul,
    DDiv,
    Eq,
    EqS,
    Ne,
    NeS,
    Lt,
    LtS,
    Le,
    LeS,
    Gt,
    GtS,
    Ge,
    GeS,
    ULt,
    ULe,
    UGt,
    UGe,
    FEq,
    FNe,
    FLt,
    FLe,
    FGt,
    FGe,
    DEq,
    DNe,
    DLt,
    DLe,
    DGt,
    DGe,
    Jmp,
    BT,
    BF,
    BEq,
    BEqS,
    BNe,
    BNeS,
    BLt,
    BLtS,
    BLe,
    BLeS,
    BGt,
    BGtS,
    BGe,
    BGeS,
    UBLt,
    UBLe,
    UBGt,
    UBGe,
    FBEq,
    FBNe,
    FBLt,
    FBLe,
    FBGt,
    FBGe,
    DBEq,
    DBNe,
    DBLt,
    DBLe,
    DBGt,
    DBGe,
    // call proto, callee, [result], args...: the callee is a reference to a
    // function, import or forward, or a register holding an address.
    Call,
    // ret [value]
    Ret,
    // alloca dst, size: dst gets the address of size bytes of the function's
    // frame (a constant size, which may be rewritten until generation).
    Alloca,
    // stackaddr dst: dst gets the machine stack pointer of the function's
    // body (for a guard against running out of stack).
    StackAddr,
    Label,
    Count_
};

const char* CodeName(TCode code);

// Instructions belong to the function they are appended to; one never
// appended is the caller's to delete.
class TInsn {
public:
    TCode fCode = TCode::Label;
    std::vector<TOp> fOps;
    TInsn* fPrev = nullptr;
    TInsn* fNext = nullptr;
    // The function it was appended to (a label elsewhere is undefined there).
    const TItem* fOwner = nullptr;
    // The generator's scratch word (a label's id while it is lowered).
    mutable uint32_t fMark = 0;
    // The source line it was made for; 0 for none.
    int32_t fLine = 0;
};

struct TVar {
    TType fType;
    std::string fName;
};

struct TFunc {
    ~TFunc();
    std::vector<TType> fResults;  // none or one
    std::vector<TVar> fArgs;
    std::vector<TVar> fRegs;  // every register, arguments first (register n is fRegs[n - 1])
    TInsn* fFirst = nullptr;
    TInsn* fLast = nullptr;
    size_t fInsnCount = 0;
    bool fFinished = false;
    // Generated code.
    void* fEntry = nullptr;
    void* fCodeStart = nullptr;
    size_t fCodeLength = 0;
    // Where the code of each source line begins, ascending: {offset from the
    // code start plus one, line}. The one byte past the start lets a return
    // address that lies where the next line's code begins (a call that ends
    // its line) be told the line of its call.
    std::vector<std::pair<uint32_t, int32_t>> fLines;
};

struct TProto {
    std::vector<TType> fResults;
    std::vector<TVar> fArgs;
};

enum class TItemKind : uint8_t { Func, Proto, Import, Forward, Bss };

class TItem {
public:
    TItemKind fKind;
    std::string fName;
    TModule* fModule = nullptr;
    std::unique_ptr<TFunc> fFunc;
    std::unique_ptr<TProto> fProto;
    size_t fBssSize = 0;
    std::unique_ptr<uint8_t[]> fBss;
    // Link results: an import or forward names an item or a native address.
    TItem* fTarget = nullptr;
    void* fAddress = nullptr;
    // Every function has a cell through which calls and address loads go, so
    // that functions may be generated in any order once linked.
    void** fCell = nullptr;
};

class TModule {
public:
    std::string fName;
    std::vector<std::unique_ptr<TItem>> fItems;
    bool fFinished = false;
    bool fLoaded = false;
    bool fLinked = false;
};

using TImportResolver = std::function<void*(const char* name)>;

class TContext {
public:
    TContext();
    ~TContext();
    TContext(const TContext&) = delete;
    TContext& operator=(const TContext&) = delete;

    // The version of this interface: 0.1.
    static double ApiVersion() { return 0.1; }

    TModule* NewModule(const std::string& name);
    TModule* CurrentModule() const { return fCurrentModule; }
    // Closes the current module; false (with Error()) when a forward of it
    // names nothing the module defines, or a function is not finished.
    bool FinishModule();

    TItem* NewFunc(const std::string& name, const std::vector<TType>& results, const std::vector<TVar>& args);
    TItem* CurrentFunc() const { return fCurrentFunc; }
    uint32_t NewReg(TItem* func, TType type, const std::string& name);
    // Checks the current function's code and closes it; false with Error()
    // naming the function and instruction when malformed.
    bool FinishFunc();

    TItem* NewProto(const std::string& name, const std::vector<TType>& results, const std::vector<TVar>& args);
    TItem* NewImport(const std::string& name);
    TItem* NewForward(const std::string& name);
    TItem* NewBss(const std::string& name, size_t size);

    TInsn* NewInsn(TCode code, std::vector<TOp> ops);
    TInsn* NewLabel() { return NewInsn(TCode::Label, {}); }
    TInsn* NewRet(std::vector<TOp> ops = {}) { return NewInsn(TCode::Ret, std::move(ops)); }
    void Append(TItem* func, TInsn* insn);
    void InsertBefore(TItem* func, TInsn* before, TInsn* insn);

    bool LoadModule(TModule* module);
    // Binds every import of the loaded modules not bound yet: to the
    // resolver's address for the name, else to a function or storage of that
    // name in a loaded module. False with Error() for a name neither knows.
    bool Link(const TImportResolver& resolver);
    // Machine code for one linked function: its entry; the function's
    // fCodeStart and fCodeLength give the range. Null with Error() on failure.
    void* Generate(TItem* func);
    // Machine code for several linked functions at once, in one block of
    // executable memory; each function's fEntry, fCodeStart and fCodeLength
    // as Generate gives them. False with Error() naming a failing function.
    bool Generate(const std::vector<TItem*>& funcs);

    const std::string& Error() const { return fError; }
    // Every module made so far, in order (for statistics over what was
    // generated).
    const std::deque<std::unique_ptr<TModule>>& Modules() const { return fModules; }

    // Calls the native fn with the prototype's argument types, each argument
    // in an 8-byte slot (integers in the low bits, a float in the low 32
    // bits, a double as its bits); the result (if any) goes into result[0]
    // the same way. False with Error() for a prototype it cannot call.
    bool ForeignCall(const TItem* proto, void* fn, const uint64_t* args, uint64_t* result);
    // The same with the result and argument types given directly (a
    // function's own, say).
    bool ForeignCall(const std::vector<TType>& results, const std::vector<TVar>& argTypes, void* fn,
                     const uint64_t* args, uint64_t* result);

    // Runs a linked function through the interpreter, arguments and result as
    // for ForeignCall. Imports bound to native addresses are called natively;
    // calls of functions of the form are interpreted.
    bool Interpret(TItem* func, const uint64_t* args, uint64_t* result);

    struct TImpl;

private:
    bool Fail(const std::string& text);
    // False with Error() for an item Generate cannot make code for.
    bool Generatable(TItem* item);
    friend struct TImpl;
    std::unique_ptr<TImpl> fImpl;
    std::deque<std::unique_ptr<TModule>> fModules;
    TModule* fCurrentModule = nullptr;
    TItem* fCurrentFunc = nullptr;
    std::string fError;
};

}  // namespace mir
