/*
 * Builds the two tables that describe the built-in types to the script front end: a list of types
 * numbered by code, and a list of descriptors with their methods and properties. The static rows
 * name parameter and result types by code, and NativeTypeCode turns a code into a bpType, building
 * its list on first use. MakeDescriptors joins the rows to type names, sizes and bases, then
 * passes each descriptor through the Attach routines in a fixed order. The 64-bit code of a method
 * row holds a MIR opcode, an intrinsic code or the address of a routine.
 */
#include "orvek/runtime/BindingTables.h"

#include <cstring>
#include <memory>

#include "orvek/runtime/EngineNatives.h"
#include "orvek/runtime/StringArrayNatives.h"
#include "orvek/runtime/LibraryBindings.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/runtime/RuntimeNatives.h"
#include "orvek/runtime/StringNatives.h"
#include "orvek/runtime/TextForms.h"
#include "orvek/runtime/ValueNatives.h"
#include "orvek/runtime/WideStrings.h"
#include "orvek/semantic/FrontEndSupport.h"
#include "orvek/semantic/Types.h"
#include "platform/mir/Mir.h"

namespace orvekrt {

// Ties the enumeration to the numbered pushes in BuildNativeTypeCodes: a code added or dropped in
// the middle of the enumeration moves this last one off 120 and stops the build. Two codes swapped
// below it would still pass, so the order has to be kept by hand.
static_assert(kCodeAPConfigLinkS == 120, "the shared type codes run from 0 to 120");

// Has no parameters, result or effect. Its address goes into kNotWritten and so into the rows made
// by QM_TEXT.
void NativeNotWritten() {}

namespace {

// Null until BuildNativeTypeCodes has finished a whole list, which is what NativeTypeCode tests
// for. The default constructor of unique_ptr is constexpr, so the null is in place before any
// static initialiser runs.
std::unique_ptr<std::vector<bpType>> gTypeCodes;

// Widens an opcode to the 64-bit code field of a row, the same field that Native fills with an
// address.
constexpr uint64_t Mir(mir::TCode code) { return static_cast<uint64_t>(code); }

// ---- Natives of the primitive kinds -------------------------------------

int32_t CharInit() { return 0; }
// A script char travels as a 32-bit integer, so the conversion changes nothing and no value is
// refused or cut to 16 bits.
int32_t CharFromInt(int32_t i) { return i; }
// The sum is made unsigned because signed overflow is undefined in C++, while unsigned arithmetic
// wraps: 2147483647 + 1 gives -2147483648. The result keeps its 32 bits, so 65535 + 1 is 65536 and
// not 0.
int32_t CharAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// Wraps the same way as CharAdd. Taking 66 from 65 gives -1, which is returned as it stands.
int32_t CharSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Compares the full 32 bits, so two values that agree in their low 16 bits but differ above them
// are unequal.
bool CharEq(int32_t a, int32_t b) { return a == b; }
bool CharNeq(int32_t a, int32_t b) { return a != b; }
int32_t CharInt(int32_t a) { return a; }
// The character taken as one UTF-16 unit.
OrvekString* CharToString(OrvekString* out, int32_t a) {
    // Treats out as raw storage for the result: a string already held there would be overwritten
    // without being released. The zeroed state is what OrvekStringSet then starts from.
    std::memset(out, 0, sizeof(*out));
    // One UTF-16 unit needs at most three bytes of UTF-8, so five are enough. The unit 0x20AC
    // becomes E2 82 AC, and the returned length of 3 tells OrvekStringSet how much of the buffer
    // to take.
    char buffer[5];
    // A lone surrogate has no UTF-8 form and gives the empty text.
    OrvekStringSet(out, buffer, static_cast<uint64_t>(UnitToUtf8(a, buffer)));
    return out;
}
int32_t IntMaxValue() { return 2147483647; }
// Written through an unsigned hex value because -2147483648 would be parsed as a minus applied to
// 2147483648, which does not fit in an int.
int32_t IntMinValue() { return static_cast<int32_t>(0x80000000u); }
int64_t LongMaxValue() { return 9223372036854775807LL; }
// The hex form is needed here even more than for int: 9223372036854775808 without its sign fits no
// signed 64-bit type.
int64_t LongMinValue() { return static_cast<int64_t>(0x8000000000000000ull); }
// Returns the bit pattern and not a converted number: 1.0f gives 1065353216 (0x3F800000), and
// -0.0f gives -2147483648 although it compares equal to 0.0f. The copy through memcpy avoids
// reading a float through an int pointer, which the aliasing rules forbid.
int32_t FloatBits(float a) {
    int32_t bits;
    std::memcpy(&bits, &a, sizeof(bits));
    return bits;
}

// Gives the address of a routine as the 64-bit code of a method row. The cast drops the signature,
// so the compiler cannot check the routine against the parameter list and result code beside it;
// those have to be matched by hand.
template <typename F> uint64_t Native(F* routine) {
    return reinterpret_cast<uint64_t>(reinterpret_cast<void*>(routine));
}
// The same address in pointer form, for property rows, whose routine fields are pointers and not
// 64-bit codes.
template <typename F> void* Routine(F* routine) { return reinterpret_cast<void*>(routine); }

// One shared value for each row without a routine of its own. It is defined above the tables
// because objects of one source file that need initialising at run time are initialised in the
// order of their definitions.
const uint64_t kNotWritten = reinterpret_cast<uint64_t>(&NativeNotWritten);

// ---- Parameter lists --------------------------------------------------------

#define QM_PARAMS2(N, T1, T2)                                                                                          \
    constexpr NativeParam N[] = {{"a", T1}, {"b", T2}, {}};                                                            \
    constexpr const char* N##Names[] = {"a", "b"};
// The empty entry ends the type list, and the names array runs parallel to it without an end mark.
// The array's name must be the list's name with Names added, since QM_ROW finds it by pasting.
#define QM_PARAMS1(N, T1)                                                                                              \
    constexpr NativeParam N[] = {{"a", T1}, {}};                                                                       \
    constexpr const char* N##Names[] = {"a"};

// In a Ref list just the left operand is by reference: kRefIntAB is a reference to int and then a
// plain int. The assigning operators, Inc and Dec use these lists because they change their left
// operand, while the plain operators use the by-value lists.
QM_PARAMS2(kIntAB, kCodeInt, kCodeInt)
QM_PARAMS2(kRefIntAB, kCodeRefInt, kCodeInt)
QM_PARAMS1(kIntA, kCodeInt)
QM_PARAMS1(kRefIntA, kCodeRefInt)
QM_PARAMS2(kLongAB, kCodeLong, kCodeLong)
QM_PARAMS2(kRefLongAB, kCodeRefLong, kCodeLong)
QM_PARAMS1(kLongA, kCodeLong)
QM_PARAMS1(kRefLongA, kCodeRefLong)
QM_PARAMS2(kFloatAB, kCodeFloat, kCodeFloat)
QM_PARAMS2(kRefFloatAB, kCodeRefFloat, kCodeFloat)
QM_PARAMS1(kFloatA, kCodeFloat)
QM_PARAMS2(kDoubleAB, kCodeDouble, kCodeDouble)
QM_PARAMS2(kRefDoubleAB, kCodeRefDouble, kCodeDouble)
QM_PARAMS1(kDoubleA, kCodeDouble)
QM_PARAMS2(kBoolAB, kCodeBool, kCodeBool)
QM_PARAMS1(kBoolA, kCodeBool)
QM_PARAMS2(kCharAB, kCodeChar, kCodeChar)
QM_PARAMS1(kCharA, kCodeChar)
QM_PARAMS1(kByteA, kCodeByte)
QM_PARAMS1(kStringA, kCodeString)
QM_PARAMS2(kIntFormat, kCodeInt, kCodeString)
QM_PARAMS2(kLongFormat, kCodeLong, kCodeString)
QM_PARAMS2(kFloatFormat, kCodeFloat, kCodeString)
constexpr NativeParam kCharI[] = {{"i", kCodeInt}, {}};
constexpr const char* kCharINames[] = {"i"};

// P has to be the bare name of a parameter list, because the macro also pastes it: kIntAB brings
// in kIntABNames. An expression or a cast in its place would not compile.
#define QM_ROW(NAME, CODE, RESULT, P)                                                                                  \
    { NAME, 1, CODE, RESULT, P, 0, P##Names, 0 }
// Differs from QM_ROW in the last field, which is 1 for members reached through the type itself.
// Parse under int, for example, takes a string as its argument and has no int to work on.
#define QM_TYPE_ROW(NAME, CODE, RESULT, P)                                                                             \
    { NAME, 1, CODE, RESULT, P, 0, P##Names, 1 }
// A null name where a real row has its text. Each method table needs this row last, since the
// descriptor receives a bare pointer to the table and no length.
#define QM_END                                                                                                         \
    { nullptr, 0, 0, 0, nullptr, 0, nullptr, 0 }

// The operator rows of int and long share their shape; W picks the widths.
#define QM_INTEGER_ROWS(T, AB, REFAB, A, REFA, ADD, SUB, MUL, DIV, MOD, AND, OR, XOR, SHL, SHR, GT, LT, GE, LE, EQ,    \
                        NE, NEG, NOT, INC, DEC, FORMAT, TOSTRING, TOSTRINGF, PARSE)                                    \
    QM_ROW("AddAssign", ADD, kCodeVoid, REFAB), QM_ROW("SubAssign", SUB, kCodeVoid, REFAB),                            \
        QM_ROW("MulAssign", MUL, kCodeVoid, REFAB), QM_ROW("DivAssign", DIV, kCodeVoid, REFAB),                        \
        QM_ROW("BorAssign", OR, kCodeVoid, REFAB), QM_ROW("BandAssign", AND, kCodeVoid, REFAB),                        \
        QM_ROW("ShlAssign", SHL, kCodeVoid, REFAB), QM_ROW("ShrAssign", SHR, kCodeVoid, REFAB),                        \
        QM_ROW("XorAssign", XOR, kCodeVoid, REFAB), QM_ROW("ModAssign", MOD, kCodeVoid, REFAB),                        \
        QM_ROW("Add", ADD, T, AB), QM_ROW("Sub", SUB, T, AB), QM_ROW("Mul", MUL, T, AB), QM_ROW("Div", DIV, T, AB),    \
        QM_ROW("Mod", MOD, T, AB), QM_ROW("Ge", GT, kCodeBool, AB), QM_ROW("Le", LT, kCodeBool, AB),                   \
        QM_ROW("Geq", GE, kCodeBool, AB), QM_ROW("Leq", LE, kCodeBool, AB), QM_ROW("Eq", EQ, kCodeBool, AB),           \
        QM_ROW("Neq", NE, kCodeBool, AB), QM_ROW("Bor", OR, T, AB), QM_ROW("Band", AND, T, AB),                        \
        QM_ROW("Bnot", NOT, T, A), QM_ROW("Neg", NEG, T, A), QM_ROW("Shl", SHL, T, AB), QM_ROW("Shr", SHR, T, AB),     \
        QM_ROW("Xor", XOR, T, AB), QM_ROW("Inc", INC, kCodeVoid, REFA), QM_ROW("Dec", DEC, kCodeVoid, REFA),           \
        QM_ROW("ToString", Native(TOSTRING), kCodeString, A),                                                          \
        QM_ROW("ToString", Native(TOSTRINGF), kCodeString, FORMAT), QM_TYPE_ROW("Parse", Native(PARSE), T, kStringA)

// Here and in the integer rows, Ge is the strict "greater" and Le the strict "less"; the forms
// that accept equality are Geq and Leq. For 2 and 2, Ge is therefore false and Geq true. The
// assigning rows carry the same operation as the plain ones and differ in the reference parameter
// and the void result. Unlike the integer rows, there are none for bits, shifts, Inc or Dec.
#define QM_REAL_ROWS(T, AB, REFAB, A, ADD, SUB, MUL, DIV, MOD, GT, LT, GE, LE, EQ, NE, NEG)                            \
    QM_ROW("AddAssign", ADD, kCodeVoid, REFAB), QM_ROW("SubAssign", SUB, kCodeVoid, REFAB),                            \
        QM_ROW("MulAssign", MUL, kCodeVoid, REFAB), QM_ROW("DivAssign", DIV, kCodeVoid, REFAB),                        \
        QM_ROW("ModAssign", MOD, kCodeVoid, REFAB), QM_ROW("Add", ADD, T, AB), QM_ROW("Sub", SUB, T, AB),              \
        QM_ROW("Mul", MUL, T, AB), QM_ROW("Div", DIV, T, AB), QM_ROW("Mod", MOD, T, AB),                               \
        QM_ROW("Ge", GT, kCodeBool, AB), QM_ROW("Le", LT, kCodeBool, AB), QM_ROW("Geq", GE, kCodeBool, AB),            \
        QM_ROW("Leq", LE, kCodeBool, AB), QM_ROW("Eq", EQ, kCodeBool, AB), QM_ROW("Neq", NE, kCodeBool, AB),           \
        QM_ROW("Neg", NEG, T, A)

using C = mir::TCode;

// Arithmetic, shifts and comparisons use the S opcodes of MIR, which work on the low 32 bits of a
// register. And, Or and Xor can take the 64-bit forms, since each low bit of the result depends on
// the same bit of the operands alone: -1 and 5 give 5 at either width. Bnot, Inc and Dec have
// intrinsic codes because MIR has no single instruction for them. The Init rows are told apart by
// the type of their parameter.
const NativeFunctionRecord kIntMethods[] = {
    QM_ROW("Init", Mir(C::F2I), kCodeInt, kFloatA),
    QM_ROW("Init", Mir(C::D2I), kCodeInt, kDoubleA),
    QM_ROW("Init", kIntrinsicIntFromLong, kCodeInt, kLongA),
    QM_INTEGER_ROWS(kCodeInt, kIntAB, kRefIntAB, kIntA, kRefIntA, Mir(C::AddS), Mir(C::SubS), Mir(C::MulS),
                    Mir(C::DivS), Mir(C::ModS), Mir(C::And), Mir(C::Or), Mir(C::Xor), Mir(C::LShS), Mir(C::RShS),
                    Mir(C::GtS), Mir(C::LtS), Mir(C::GeS), Mir(C::LeS), Mir(C::EqS), Mir(C::NeS), Mir(C::NegS),
                    kIntrinsicIntComplement, kIntrinsicIntIncrement, kIntrinsicIntDecrement, kIntFormat, &IntToString,
                    &IntToStringFormat, &IntParse),
    QM_END,
};

// Uses the 64-bit opcodes throughout, where an S form would lose the upper half: 4294967296 + 1
// would keep a low word of just 1. Shl and Shr share the two-long list, so the shift count is
// typed as a long too.
const NativeFunctionRecord kLongMethods[] = {
    QM_ROW("Init", Mir(C::F2I), kCodeLong, kFloatA),
    // In place of the two-parameter rows: a long from an int (sign extension,
    // which the register already holds) and from a double (truncation).
    QM_ROW("Init", kIntrinsicLongFromInt, kCodeLong, kIntA),
    QM_ROW("Init", Mir(C::D2I), kCodeLong, kDoubleA),
    QM_INTEGER_ROWS(kCodeLong, kLongAB, kRefLongAB, kLongA, kRefLongA, Mir(C::Add), Mir(C::Sub), Mir(C::Mul),
                    Mir(C::Div), Mir(C::Mod), Mir(C::And), Mir(C::Or), Mir(C::Xor), Mir(C::LSh), Mir(C::RSh),
                    Mir(C::Gt), Mir(C::Lt), Mir(C::Ge), Mir(C::Le), Mir(C::Eq), Mir(C::Ne), Mir(C::Neg),
                    kIntrinsicLongComplement, kIntrinsicLongIncrement, kIntrinsicLongDecrement, kLongFormat,
                    &LongToString, &LongToStringFormat, &LongParse),
    QM_END,
};

// I2F converts a 64-bit integer register, so one opcode serves byte, int and long sources. The
// conversion from long is listed as Init2, so a search for Init finds byte, int and double. Large
// integers are rounded: 16777217 becomes 16777216, because a float holds 24 significant bits. Mod
// needs an intrinsic code, as MIR has no remainder instruction for floating point.
const NativeFunctionRecord kFloatMethods[] = {
    QM_ROW("Init", Mir(C::I2F), kCodeFloat, kByteA),
    QM_ROW("Init", Mir(C::I2F), kCodeFloat, kIntA),
    QM_ROW("Init", Mir(C::D2F), kCodeFloat, kDoubleA),
    QM_ROW("Init2", Mir(C::I2F), kCodeFloat, kLongA),
    QM_REAL_ROWS(kCodeFloat, kFloatAB, kRefFloatAB, kFloatA, Mir(C::FAdd), Mir(C::FSub), Mir(C::FMul), Mir(C::FDiv),
                 kIntrinsicFloatRemainder, Mir(C::FGt), Mir(C::FLt), Mir(C::FGe), Mir(C::FLe), Mir(C::FEq), Mir(C::FNe),
                 Mir(C::FNeg)),
    QM_ROW("ToString", Native(&FloatToString), kCodeString, kFloatA),
    QM_ROW("ToString", Native(&FloatToStringFormat), kCodeString, kFloatFormat),
    QM_TYPE_ROW("Parse", Native(&FloatParse), kCodeFloat, kStringA),
    QM_END,
};

// An int converts exactly, but a long beyond 53 bits is rounded: 9007199254740993 becomes
// 9007199254740992. ToString has one form here, without a format, and there is no Parse row, so
// these are narrower than the float rows.
const NativeFunctionRecord kDoubleMethods[] = {
    QM_ROW("Init", Mir(C::I2D), kCodeDouble, kIntA),
    QM_ROW("Init", Mir(C::F2D), kCodeDouble, kFloatA),
    QM_ROW("Init2", Mir(C::I2D), kCodeDouble, kLongA),
    QM_REAL_ROWS(kCodeDouble, kDoubleAB, kRefDoubleAB, kDoubleA, Mir(C::DAdd), Mir(C::DSub), Mir(C::DMul), Mir(C::DDiv),
                 kIntrinsicDoubleRemainder, Mir(C::DGt), Mir(C::DLt), Mir(C::DGe), Mir(C::DLe), Mir(C::DEq),
                 Mir(C::DNe), Mir(C::DNeg)),
    QM_ROW("ToString", Native(&DoubleToString), kCodeString, kDoubleA),
    QM_END,
};

// Xor, Eq and Neq work on the whole register, so they rely on a bool being exactly 0 or 1. With 1
// and 1, Xor gives 0; a "true" held as 2 would give 3 against 1 and would also compare as unequal
// to it.
const NativeFunctionRecord kBoolMethods[] = {
    QM_ROW("And", kIntrinsicBoolAnd, kCodeBool, kBoolAB),
    QM_ROW("Or", kIntrinsicBoolOr, kCodeBool, kBoolAB),
    QM_ROW("Not", kIntrinsicBoolNot, kCodeBool, kBoolA),
    QM_ROW("Xor", Mir(C::Xor), kCodeBool, kBoolAB),
    QM_ROW("Eq", Mir(C::Eq), kCodeBool, kBoolAB),
    QM_ROW("Neq", Mir(C::Ne), kCodeBool, kBoolAB),
    QM_ROW("ToString", Native(&BoolToString), kCodeString, kBoolA),
    QM_END,
};

// A list that holds just the end mark stands for "no parameters", so a reader of the list needs no
// special case for null.
constexpr NativeParam kNoParams[] = {{}};
// A null pointer in place of an empty array, which C++ does not allow. It must exist under this
// name because QM_ROW pastes Names onto kNoParams.
constexpr const char* const* kNoParamsNames = nullptr;

// These rows call the small C++ functions above and not MIR opcodes. Two Init rows share a name
// and differ in their parameters: none gives the character 0, and an int is taken over unchanged.
// Add and Sub are typed char with char, so an int operand has to become a char through Init first.
const NativeFunctionRecord kCharMethods[] = {
    QM_ROW("Init", Native(&CharInit), kCodeChar, kNoParams),
    {"Init", 1, Native(&CharFromInt), kCodeChar, kCharI, 0, kCharINames, 0},
    QM_ROW("Add", Native(&CharAdd), kCodeChar, kCharAB),
    QM_ROW("Sub", Native(&CharSub), kCodeChar, kCharAB),
    QM_ROW("Eq", Native(&CharEq), kCodeBool, kCharAB),
    QM_ROW("Neq", Native(&CharNeq), kCodeBool, kCharAB),
    QM_ROW("ToString", Native(&CharToString), kCodeString, kCharA),
    QM_END,
};

// Six fields, as in a property row. It cannot be exchanged with QM_END, which fills the eight
// fields of a method row.
#define QM_PROPERTY_END                                                                                                \
    { nullptr, 0, 0, nullptr, nullptr, 0 }
// The first number is 1 for these because their getters take no argument: the value belongs to the
// type int and not to one of its values. Properties such as Bits or Len have 0 there, and their
// getters receive the value they are read from. The pointer after the getter is null in each
// property row of these tables.
const NativePropertyRecord kIntProperties[] = {
    {"MaxValue", 1, 0, Routine(&IntMaxValue), nullptr, kCodeInt},
    {"MinValue", 1, 0, Routine(&IntMinValue), nullptr, kCodeInt},
    QM_PROPERTY_END,
};
const NativePropertyRecord kLongProperties[] = {
    {"MaxValue", 1, 0, Routine(&LongMaxValue), nullptr, kCodeLong},
    {"MinValue", 1, 0, Routine(&LongMinValue), nullptr, kCodeLong},
    QM_PROPERTY_END,
};
// The result code is int although the property belongs to float: Bits exposes the pattern that
// FloatBits copies out, not a rounded value.
const NativePropertyRecord kFloatProperties[] = {
    {"Bits", 0, 0, Routine(&FloatBits), nullptr, kCodeInt},
    QM_PROPERTY_END,
};
// Reading Int returns the code unchanged, so a character with code 65 gives 65; together with Init
// from an int it makes the round trip between the two types.
const NativePropertyRecord kCharProperties[] = {
    {"Int", 0, 0, Routine(&CharInt), nullptr, kCodeInt},
    QM_PROPERTY_END,
};

// ---- string: the members checking needs; their natives come with the text
// library ---------------------------------------------------------------------

QM_PARAMS2(kStringAB, kCodeString, kCodeString)
QM_PARAMS2(kRefStringAB, kCodeRefString, kCodeString)
QM_PARAMS2(kStringChar, kCodeString, kCodeChar)
QM_PARAMS2(kStringInt, kCodeString, kCodeInt)
QM_PARAMS2(kStringRange, kCodeString, kCodeRange)
constexpr NativeParam kStringIntChar[] = {{"s", kCodeRefString}, {"i", kCodeInt}, {"c", kCodeChar}, {}};
constexpr const char* kStringIntCharNames[] = {"s", "i", "c"};
// Like kStringIntChar above, this list takes s by reference, because Newindex assigns into the
// string. The Index rows that read a character or a slice take it by value.
constexpr NativeParam kStringRangeString[] = {{"s", kCodeRefString}, {"r", kCodeRange}, {"t", kCodeString}, {}};
constexpr const char* kStringRangeStringNames[] = {"s", "r", "t"};
constexpr NativeParam kStringIntInt[] = {{"s", kCodeString}, {"i", kCodeInt}, {"n", kCodeInt}, {}};
constexpr const char* kStringIntIntNames[] = {"s", "i", "n"};
// Text first, then position, as the three-parameter IndexOf and LastIndexOf take them.
// kStringIntString below holds the same three types with the position in the middle, for Insert.
// Exchanging the two lists would still compile and would hand the routine an integer where it
// expects a string.
constexpr NativeParam kStringStringInt[] = {{"s", kCodeString}, {"t", kCodeString}, {"i", kCodeInt}, {}};
constexpr const char* kStringStringIntNames[] = {"s", "t", "i"};
constexpr NativeParam kStringIntString[] = {{"s", kCodeString}, {"i", kCodeInt}, {"t", kCodeString}, {}};
constexpr const char* kStringIntStringNames[] = {"s", "i", "t"};
constexpr NativeParam kStringStringString[] = {{"s", kCodeString}, {"a", kCodeString}, {"b", kCodeString}, {}};
constexpr const char* kStringStringStringNames[] = {"s", "a", "b"};
// Differs from kJoinChars in the element type of parts alone; that code is what separates the two
// Join rows.
constexpr NativeParam kJoin[] = {{"separator", kCodeString}, {"parts", kCodeStringArray}, {}};
constexpr const char* kJoinNames[] = {"separator", "parts"};
constexpr NativeParam kJoinChars[] = {{"separator", kCodeString}, {"parts", kCodeCharArray}, {}};
constexpr const char* kJoinCharsNames[] = {"separator", "parts"};
constexpr NativeParam kCharArrayA[] = {{"charArray", kCodeCharArray}, {}};
constexpr const char* kCharArrayANames[] = {"charArray"};
constexpr NativeParam kIntPtrA[] = {{"ptr", kCodeIntPtr}, {}};
constexpr const char* kIntPtrANames[] = {"ptr"};

// Gives a row its name, parameters and result but the shared placeholder as its code, so the
// signature is present for checking even where the table names no routine.
#define QM_TEXT(NAME, RESULT, P) QM_ROW(NAME, kNotWritten, RESULT, P)
// Several names occur more than once, and the parameter codes tell the rows apart: Index with an
// int gives a char, while Index with a range gives a string, and Newindex follows the same split.
// IndexOf and LastIndexOf differ by an extra int. Init has three forms, from nothing, from a char
// array and from a pointer, the last two at the end of the table. Le and Ge are again the strict
// comparisons, bound to StringLess and StringGreater.
const NativeFunctionRecord kStringMethods[] = {
    QM_TEXT("Init", kCodeString, kNoParams),
    QM_ROW("ToCharArray", Native(&StringToCharArray), kCodeCharArray, kStringA),
    QM_ROW("CleanUp", Native(&OrvekStringCleanUp), kCodeVoid, kStringA),
    QM_TEXT("Clone", kCodeString, kStringA),
    QM_TEXT("Assign", kCodeVoid, kRefStringAB),
    QM_TEXT("AddAssign", kCodeVoid, kRefStringAB),
    QM_TEXT("AddAssign", kCodeVoid, kStringChar),
    QM_TEXT("Add", kCodeString, kStringAB),
    QM_TEXT("Add", kCodeString, kStringChar),
    QM_TEXT("Eq", kCodeBool, kStringAB),
    QM_TEXT("Neq", kCodeBool, kStringAB),
    QM_ROW("Index", Native(&StringIndex), kCodeChar, kStringInt),
    QM_ROW("Newindex", Native(&StringNewindex), kCodeVoid, kStringIntChar),
    QM_ROW("Index", Native(&StringSlice), kCodeString, kStringRange),
    QM_ROW("Newindex", Native(&StringNewindexSlice), kCodeVoid, kStringRangeString),
    QM_ROW("Reverse", Native(&StringReverse), kCodeString, kStringA),
    QM_ROW("Substring", Native(&StringSubstring), kCodeString, kStringIntInt),
    QM_ROW("Contains", Native(&StringContains), kCodeBool, kStringAB),
    QM_ROW("IndexOf", Native(&StringIndexOf), kCodeInt, kStringAB),
    QM_ROW("IndexOf", Native(&StringIndexOfFrom), kCodeInt, kStringStringInt),
    QM_ROW("LastIndexOf", Native(&StringLastIndexOf), kCodeInt, kStringAB),
    QM_ROW("LastIndexOf", Native(&StringLastIndexOfFrom), kCodeInt, kStringStringInt),
    QM_ROW("StartsWith", Native(&StringStartsWith), kCodeBool, kStringAB),
    QM_ROW("EndsWith", Native(&StringEndsWith), kCodeBool, kStringAB),
    QM_ROW("Insert", Native(&StringInsert), kCodeVoid, kStringIntString),
    QM_ROW("Remove", Native(&StringRemove), kCodeVoid, kStringIntInt),
    QM_ROW("Replace", Native(&StringReplace), kCodeString, kStringStringString),
    QM_ROW("Trim", Native(&StringTrim), kCodeVoid, kStringA),
    QM_ROW("Split", Native(&StringSplit), kCodeStringArray, kStringAB),
    QM_ROW("Le", Native(&StringLess), kCodeBool, kStringAB),
    QM_ROW("Leq", Native(&StringLessOrEqual), kCodeBool, kStringAB),
    QM_ROW("Ge", Native(&StringGreater), kCodeBool, kStringAB),
    QM_ROW("Geq", Native(&StringGreaterOrEqual), kCodeBool, kStringAB),
    QM_ROW("Resize", Native(&StringResize), kCodeVoid, kStringInt),
    QM_ROW("ToString", Native(&StringToString), kCodeString, kStringA),
    QM_ROW("ToString", Native(&StringToStringFormat), kCodeString, kStringAB),
    QM_TYPE_ROW("FromHexString", Native(&StringFromHexString), kCodeString, kStringA),
    QM_TYPE_ROW("FromBase64", Native(&StringFromBase64), kCodeString, kStringA),
    QM_TYPE_ROW("Join", Native(&StringJoin), kCodeString, kJoin),
    QM_TYPE_ROW("Join", Native(&StringJoinChars), kCodeString, kJoinChars),
    QM_ROW("Init", Native(&StringFromCharArray), kCodeString, kCharArrayA),
    QM_ROW("Init", Native(&StringFromPointer), kCodeString, kIntPtrA),
    QM_END,
};
// Each getter is read from a string value, so the first number is 0 throughout. Some members look
// alike but differ in kind: the property Trimmed has a string as its result, while the method Trim
// is declared void. The same holds for hex text, where HexString is a property here and its
// inverse FromHexString a type method.
const NativePropertyRecord kStringProperties[] = {
    {"Len", 0, 0, Routine(&StringLen), nullptr, kCodeInt},
    {"Range", 0, 0, Routine(&StringRange), nullptr, kCodeRange},
    {"Sha1", 0, 0, Routine(&StringSha1), nullptr, kCodeString},
    {"MD5", 0, 0, Routine(&StringMD5), nullptr, kCodeString},
    {"Base64", 0, 0, Routine(&StringBase64), nullptr, kCodeString},
    {"Uppercased", 0, 0, Routine(&StringUppercased), nullptr, kCodeString},
    {"Lowercased", 0, 0, Routine(&StringLowercased), nullptr, kCodeString},
    {"HexString", 0, 0, Routine(&StringHexString), nullptr, kCodeString},
    {"Trimmed", 0, 0, Routine(&StringTrimmed), nullptr, kCodeString},
    {"IntPtr", 0, 0, Routine(&StringIntPtr), nullptr, kCodeIntPtr},
    QM_PROPERTY_END,
};

// A single Init without parameters, with the placeholder as its code. The Range property of string
// gives a value of this type as well.
const NativeFunctionRecord kRangeMethods[] = {
    QM_TEXT("Init", kCodeRange, kNoParams),
    QM_END,
};

// A plain descriptor: no storage, no members, no base.
BuiltinTypeDescriptor Plain(const char* name) {
    // The values are positional, so they must follow the field order of BuiltinTypeDescriptor.
    // Value, Based, Handle and CallbackInterface start from this result and then set fields by
    // name, which leaves this line as the one to change when the structure's fields move.
    return {name, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
}
// The size is in bytes and must agree with the layout the natives use for the type. The three
// flags stand in the order destroy, copy, assign: text has all of them, point lacks destroy, and
// vec2 has assign alone. A false flag leaves the pointer null; a true one puts in the placeholder
// from NotWritten, so the need for a routine is recorded before the Attach calls run.
BuiltinTypeDescriptor Value(const char* name, int32_t size, bool destroy, bool copy, bool assign) {
    BuiltinTypeDescriptor d = Plain(name);
    d.valueSize = size;
    d.destroy = destroy ? NotWritten() : nullptr;
    d.copy = copy ? NotWritten() : nullptr;
    d.assign = assign ? NotWritten() : nullptr;
    return d;
}
// The base is recorded by name and not looked up here, so a type may stand before its base in the
// list. The pointer is kept as given, which is fine for string literals because they live as long
// as the program.
BuiltinTypeDescriptor Based(const char* name, const char* base) {
    BuiltinTypeDescriptor d = Plain(name);
    d.base = base;
    return d;
}
// Leaves valueSize at 0 and sets the handle mark instead. The handle types that also have a type
// code, such as b2Body at 59, are entered there with the kind kTypeIntPtr.
BuiltinTypeDescriptor Handle(const char* name) {
    BuiltinTypeDescriptor d = Plain(name);
    d.handle = 1;
    return d;
}
// Marks a type by callbackInterface alone, with no size, base or handle mark. The three types made
// this way have class codes, 89 to 91, and not pointer codes as the handles do.
BuiltinTypeDescriptor CallbackInterface(const char* name) {
    BuiltinTypeDescriptor d = Plain(name);
    d.callbackInterface = 1;
    return d;
}
// Works on its own copy of the descriptor and returns it, so it can wrap Plain or another maker
// inside the list. The tables are stored as pointers and have to outlive the descriptor, as the
// static ones above do. Null properties mean that the type has none, as for double, bool and
// range.
BuiltinTypeDescriptor Members(BuiltinTypeDescriptor d, const NativeFunctionRecord* methods,
                              const NativePropertyRecord* properties) {
    d.methods = methods;
    d.properties = properties;
    return d;
}

// The list is put together in two steps: the makers set what can be stated in one line, and the
// loop at the end lets the native libraries complete it. A type named here needs no type code, and
// a code needs no descriptor: Math has no entry among the codes, and the enum Ease has a code but
// no row here.
std::vector<BuiltinTypeDescriptor> MakeDescriptors() {
    // The behaviours' default bodies and the value routines of the library
    // types come with their natives; rows of types whose natives are not
    // written yet carry no members.
    std::vector<BuiltinTypeDescriptor> descriptors{
        Members(Plain("string"), kStringMethods, kStringProperties),
        Value("wstring", 32, true, true, true),
        Members(Plain("char"), kCharMethods, kCharProperties),
        Members(Plain("int"), kIntMethods, kIntProperties),
        Members(Plain("long"), kLongMethods, kLongProperties),
        Members(Plain("float"), kFloatMethods, kFloatProperties),
        Members(Plain("double"), kDoubleMethods, nullptr),
        Members(Plain("bool"), kBoolMethods, nullptr),
        Plain("Math"),
        Value("mat3", 36, false, false, false),
        Value("mat4", 64, false, false, false),
        Value("vec2", 8, false, false, true),
        Value("vec3", 12, false, false, true),
        Value("vec4", 16, false, false, true),
        Value("path", 32, true, true, true),
        Value("point", 8, false, true, true),
        Value("Color", 16, false, true, true),
        Members(Plain("range"), kRangeMethods, nullptr),
        Value("sprite", 64, true, true, true),
        Value("rect", 16, false, true, true),
        Value("text", 40, true, true, true),
        Based("Regex", "object"),
        Value("DateTime", 48, false, false, false),
        Plain("Directory"),
        Based("File", "object"),
        Plain("Shader"),
        Based("Framebuffer", "object"),
        Based("Buffer", "object"),
        Plain("Tween"),
        Plain("H_QulObj"),
        Plain("Action"),
        Plain("Animation"),
        Plain("ActiveAnimation"),
        Plain("Character"),
        Plain("Font"),
        Plain("Object"),
        Plain("Scene"),
        Plain("Curve"),
        Plain("Dialog"),
        Plain("Qul"),
        Based("Movie", "object"),
        Plain("System"),
        Based("Picture", "object"),
        Plain("Graphics"),
        Based("JsonDocument", "object"),
        Based("JsonObject", "object"),
        Plain("Json"),
        Plain("Network"),
        Based("DynLib", "object"),
        Value("b2Transform", 16, false, false, false),
        Value("b2FixtureDef", 40, false, false, false),
        Handle("b2Body"),
        Handle("b2JointEdge"),
        Value("b2BodyDef", 64, false, false, false),
        Value("b2Filter", 6, false, false, false),
        Value("userdata", 8, false, false, false),
        Value("b2AABB", 16, false, false, false),
        Handle("b2Joint"),
        Value("b2JointDef", 40, false, false, false),
        Value("b2MouseJointDef", 64, false, false, false),
        Handle("b2MouseJoint"),
        Handle("b2World"),
        Handle("b2Fixture"),
        Handle("b2ContactEdge"),
        Handle("b2Contact"),
        CallbackInterface("b2ContactFilter"),
        CallbackInterface("b2QueryCallback"),
        CallbackInterface("b2RayCastCallback"),
        Plain("TextRenderHook"),
        Plain("TextTextHook"),
        Value("MouseEvent", 16, false, false, false),
        Value("ControllerEvent", 20, false, false, false),
        Value("KeyEvent", 48, false, false, false),
        Plain("QuillmoranListener"),
        Based("GameBehaviour", "Game"),
        Based("ObjectBehaviour", "Object"),
        Based("CharacterBehaviour", "Character"),
        Based("SceneBehaviour", "Scene"),
        Based("ButtonBehaviour", "Button"),
        Based("InterfaceBehaviour", "Interface"),
        Based("AudioSource", "AudioSource"),
        Based("EditorPlugin", "object"),
        Plain("Editor"),
        Plain("Player"),
        Value("APConfigLink", 40, true, false, true),
        Value("APConfigIntegers", 48, true, false, true),
        Value("APConfigInteger", 56, true, false, true),
        Value("APConfigLinkP", 40, true, false, true),
        Value("APConfigLinkS", 48, true, false, true),
        Based("ActionPartConfig", "object"),
    };
    // The reference matters: with a copy, whatever the Attach routines write would be lost. Each
    // type passes through the five calls before the next one starts, and each call sees what the
    // earlier ones left in the descriptor, so a change to their order can change which value
    // remains.
    for (BuiltinTypeDescriptor& d : descriptors) {
        AttachValueNatives(d);
        AttachRuntimeNatives(d);
        AttachWideNatives(d);
        AttachLibraryNatives(d);
        AttachEngineCallbacks(d);
    }
    return descriptors;
}

}  // namespace

// Fills the list so that the position of a type is its code: the first push is code 0, the next
// code 1. The numbers beside the pushes are that position and have to agree with the kCode
// constants. Work is done on a local list, so gTypeCodes keeps its former content until the new
// list is complete.
void BuildNativeTypeCodes() {
    auto codes = std::make_unique<std::vector<bpType>>();
    // Makes room in advance, which spares the moves of a growing vector. It does not create
    // entries: until its push has run, a code has no element to read.
    codes->reserve(kNativeTypeCodeCount);
    auto kind = [&](uint8_t k, bool ref = false) { codes->push_back(bpType(k, ref)); };
    auto named = [&](uint8_t k, const char* name, bool ref = false) { codes->push_back(bpType(k, name, ref)); };
    // The element type is wrapped by value into a new bpType before the push, so it may itself be
    // read from the list, as code 12 does with the entry at 10.
    auto array = [&](const bpType& element) { codes->push_back(bpType(kTypeArray, element)); };
    // Stores the parameters first and the result last in args, so the number of parameters is one
    // less than the size. Code 64 has no parameters and holds just void, while code 43 holds Regex
    // and then string.
    auto closure = [&](std::initializer_list<int32_t> parameters, int32_t result) {
        bpType type(kTypeClosure, false);
        // Reads finished types out of the same list by an unchecked index. Each parameter and
        // result code must therefore be pushed before the closure that uses it, as Regex at 41
        // comes before the closures at 42 and 43.
        for (int32_t p : parameters) type.args.push_back((*codes)[static_cast<size_t>(p)]);
        type.args.push_back((*codes)[static_cast<size_t>(result)]);
        codes->push_back(type);
    };
    auto cls = [&](const char* name) { named(kTypeClass, name); };
    auto strct = [&](const char* name, bool ref = false) { named(kTypeStruct, name, ref); };
    auto enm = [&](const char* name) { named(kTypeEnum, name); };
    // Gives a pointer kind that carries a type name, so b2Body and b2World stay distinct from each
    // other and from the unnamed pointer at code 2.
    auto ptr = [&](const char* name) { named(kTypeIntPtr, name); };

    // From here the order of the statements is the numbering. A push put in or taken out shifts
    // each code after it, and the static rows would then name other types without any compile
    // error. A further code belongs after the last push, together with its constant and the count.
    kind(kTypeString);                                                              // 0
    array(bpType(kTypeChar, false));                                                // 1
    kind(kTypeIntPtr);                                                              // 2
    kind(kTypeVoid);                                                                // 3
    kind(kTypeString, true);                                                        // 4
    kind(kTypeChar);                                                                // 5
    kind(kTypeBool);                                                                // 6
    kind(kTypeInt);                                                                 // 7
    kind(kTypeRange);                                                               // 8
    array(bpType(kTypeString, false));                                              // 9
    strct("wstring");                                                               // 10
    strct("wstring", true);                                                         // 11
    array((*codes)[kCodeWString]);                                                  // 12
    kind(kTypeFloat);                                                               // 13
    kind(kTypeDouble);                                                              // 14
    kind(kTypeLong);                                                                // 15
    kind(kTypeInt, true);                                                           // 16
    kind(kTypeByte);                                                                // 17
    kind(kTypeFloat, true);                                                         // 18
    // The loop pushes in the order of the braces, so vec2 is 19, vec3 is 20, vec4 is 21, mat3 is
    // 22 and mat4 is 23. Sorting the names would renumber them.
    for (const char* name : {"vec2", "vec3", "vec4", "mat3", "mat4"}) strct(name);  // 19-23
    // A reference form has its own code, with no fixed distance from the plain one: mat4 is 23 and
    // its reference 24, but vec2 is 19 and its reference 25. Use the named constants and do not
    // compute one from the other.
    strct("mat4", true);                                                            // 24
    strct("vec2", true);                                                            // 25
    strct("point");                                                                 // 26
    strct("vec3", true);                                                            // 27
    strct("vec4", true);                                                            // 28
    strct("path");                                                                  // 29
    strct("path", true);                                                            // 30
    strct("point", true);                                                           // 31
    strct("Color");                                                                 // 32
    strct("Color", true);                                                           // 33
    array(bpType(kTypeInt, false));                                                 // 34
    strct("sprite");                                                                // 35
    strct("sprite", true);                                                          // 36
    strct("rect");                                                                  // 37
    strct("rect", true);                                                            // 38
    strct("text");                                                                  // 39
    strct("text", true);                                                            // 40
    cls("Regex");                                                                   // 41
    closure({kCodeRegex}, kCodeVoid);                                               // 42
    closure({kCodeRegex}, kCodeString);                                             // 43
    strct("DateTime");                 // 44: a value of its own 48 bytes, built and copied whole
    strct("DateTime", true);           // 45
    cls("File");                       // 46
    cls("Shader");                     // 47
    cls("Framebuffer");                // 48
    array(bpType(kTypeByte, false));   // 49
    cls("Buffer");                     // 50
    array(bpType(kTypeFloat, false));  // 51
    enm("Ease");                       // 52
    for (const char* name : {"Action", "ActiveAction", "Animation", "ActiveAnimation", "Font", "Object"})
        cls(name);                                                                                   // 53-58
    ptr("b2Body");                                                                                   // 59
    for (const char* name : {"Movie", "QulObjList", "Curve", "Dialog"}) cls(name);                   // 60-63
    closure({}, kCodeVoid);                                                                          // 64
    enm("ActionCommand");                                                                            // 65
    cls("ActionPart");                                                                               // 66
    // Takes ActionPart from 66, the entry pushed just before, and bool from 6.
    closure({kCodeActionPart}, kCodeBool);                                                           // 67
    for (const char* name : {"Picture", "JsonDocument", "JsonObject", "object"}) cls(name);          // 68-71
    closure({kCodeString}, kCodeVoid);                                                               // 72
    cls("DynLib");                                                                                   // 73
    strct("b2Transform");                                                                            // 74
    strct("b2FixtureDef");                                                                           // 75
    ptr("b2Fixture");                                                                                // 76
    enm("b2BodyType");                                                                               // 77
    ptr("b2JointEdge");                                                                              // 78
    ptr("b2ContactEdge");                                                                            // 79
    ptr("b2World");                                                                                  // 80
    ptr("b2Joint");                                                                                  // 81
    for (const char* name : {"b2BodyDef", "b2Filter", "userdata", "b2AABB"}) strct(name);            // 82-85
    enm("b2JointType");                                                                              // 86
    strct("b2JointDef");                                                                             // 87
    strct("b2MouseJointDef");                                                                        // 88
    for (const char* name : {"b2ContactFilter", "b2QueryCallback", "b2RayCastCallback"}) cls(name);  // 89-91
    ptr("b2Contact");                                                                                // 92
    enm("b2ShapeType");                                                                              // 93
    cls("TextRenderHook");                                                                           // 94
    cls("ActiveText");                                                                               // 95
    enm("TextAlignment");                                                                            // 96
    cls("TextTextHook");                                                                             // 97
    enm("EventType");                                                                                // 98
    strct("MouseEvent");                                                                             // 99
    cls("QuillmoranListener");                                                                       // 100
    enm("QulField");                                                                                 // 101
    strct("QulObjPtr");                                                                              // 102
    cls("GameBehaviour");                                                                            // 103
    strct("KeyEvent");                                                                               // 104
    strct("ControllerEvent");                                                                        // 105
    cls("ObjectBehaviour");                                                                          // 106
    // Needs ObjectBehaviour at 106, so it stands directly after that class and splits the run of
    // behaviour classes in two.
    closure({kCodeObjectBehaviour}, kCodeVoid);                                                      // 107
    for (const char* name : {"CharacterBehaviour", "SceneBehaviour", "ButtonBehaviour", "InterfaceBehaviour",
                             "AudioSource", "EditorPlugin", "ActionPartConfig"})
        cls(name);                                             // 108-114
    // A closure with two parameters: args becomes ActiveAction from 54, ActionPart from 66 and,
    // last, the result bool from 6.
    closure({kCodeActiveAction, kCodeActionPart}, kCodeBool);  // 115
    for (const char* name : {"APConfigLink", "APConfigIntegers", "APConfigInteger", "APConfigLinkP", "APConfigLinkS"})
        strct(name);          // 116-120
    // The references to long and double lie past the 120 that the assertion at the top checks, so
    // that assertion says nothing about these two. Their constants, kCodeRefLong and
    // kCodeRefDouble, have to match 121 and 122.
    kind(kTypeLong, true);    // 121
    kind(kTypeDouble, true);  // 122
    // Swaps in the finished list and frees an earlier one, if there was any. References obtained
    // from NativeTypeCode before a second call then point to freed memory, so the list should be
    // rebuilt only when none are held.
    gTypeCodes = std::move(codes);
}

// Builds the list on the first request, so callers need not call BuildNativeTypeCodes themselves.
// The lookup is checked: a code past the end throws std::out_of_range, and so does a negative one,
// because the cast turns -1 into a huge index. The reference stays valid for as long as the list
// is not rebuilt.
const bpType& NativeTypeCode(int32_t code) {
    if (!gTypeCodes) BuildNativeTypeCodes();
    return gTypeCodes->at(static_cast<size_t>(code));
}

// The list is made on the first call and kept until the program ends. C++ guarantees that a local
// static is initialised once even if several threads arrive together. Callers get a const
// reference, so pointers to the descriptors stay valid between calls.
const std::vector<BuiltinTypeDescriptor>& BuiltinTypeDescriptors() {
    static const std::vector<BuiltinTypeDescriptor> descriptors = MakeDescriptors();
    return descriptors;
}

}  // namespace orvekrt
