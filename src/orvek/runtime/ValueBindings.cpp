// The binding rows of the value types whose natives live in this folder's
// value, text and date files.
#include <cmath>
#include <cstring>

#include "orvek/runtime/StringArrayNatives.h"
#include "orvek/runtime/BindingRows.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/DateNatives.h"
#include "orvek/runtime/ValueNatives.h"

namespace orvekrt {

namespace {

// A member called on a value; a member called on the type's name.
#define QM_M(NAME, CODE, RESULT, P)                                                                                    \
    { NAME, 1, N(CODE), RESULT, P, 0, P##Names, 0 }
// Both row macros paste Names onto P, so P has to be a single identifier with a matching names
// variable: kXY needs kXYNames. CODE must arrive as one argument, which is why natives with two
// template arguments, such as (&VecScalar<T, 0>), stand in parentheses; a bare comma there would
// begin the next argument. The closing 1 is all that sets this row apart from a QM_M row.
#define QM_T(NAME, CODE, RESULT, P)                                                                                    \
    { NAME, 1, N(CODE), RESULT, P, 0, P##Names, 1 }
// STATIC is 1 for a property read on the type's name, such as Pi or Now, and 0 for one read on a
// value, such as Len. R gives a pointer without the getter's signature, so TYPE has to be kept
// equal to the getter's result by hand; the compiler does not compare them.
#define QM_GET(NAME, STATIC, GETTER, TYPE)                                                                             \
    { NAME, STATIC, 0, R(GETTER), nullptr, TYPE }

// An empty parameter list is the lone end entry: kSixteen and kYMDHMS also finish with {}, so a
// reader stops at once here.
const NativeParam kNone[] = {{}};
// Null, as there are no names to list; the rows that use kNone would not compile without it.
const char* const* const kNoneNames = nullptr;

// ---- Vectors ----------------------------------------------------------------------

QM_P2(kXY, "x", kCodeFloat, "y", kCodeFloat)
QM_P3(kXYZ, "x", kCodeFloat, "y", kCodeFloat, "z", kCodeFloat)
QM_P4(kXYZW, "x", kCodeFloat, "y", kCodeFloat, "z", kCodeFloat, "w", kCodeFloat)
QM_P2(kAngle, "ang", kCodeFloat, "magn", kCodeFloat)

#define QM_VECTOR_PARAMS(S, V, REF)                                                                                    \
    QM_P1(k##S##I, "i", V)                                                                                             \
    QM_P2(k##S##Assign, "a", REF, "b", V)                                                                              \
    QM_P2(k##S##Index, "m", V, "i", kCodeInt)                                                                          \
    QM_P3(k##S##Newindex, "m", REF, "i", kCodeInt, "v", kCodeFloat)                                                    \
    QM_P1(k##S##V, "v", V)                                                                                             \
    QM_P2(k##S##AB, "a", V, "b", V)                                                                                    \
    QM_P2(k##S##Scalar, "a", V, "b", kCodeFloat)                                                                       \
    QM_P2(k##S##RefScalar, "a", REF, "b", kCodeFloat)                                                                  \
    QM_P2(k##S##RefAB, "a", REF, "b", V)                                                                               \
    QM_P3(k##S##Lerp, "a", V, "b", V, "f", kCodeFloat)
QM_VECTOR_PARAMS(Vec2, kCodeVec2, kCodeRefVec2)
QM_VECTOR_PARAMS(Vec3, kCodeVec3, kCodeRefVec3)
QM_VECTOR_PARAMS(Vec4, kCodeVec4, kCodeRefVec4)
QM_P1(kVec2A, "a", kCodeVec2)

#define QM_VECTOR_HEAD(S, V, T, INIT, PARAMS)                                                                          \
    QM_M("Init", &VecInit<T>, V, kNone), QM_M("Init", &INIT, V, PARAMS), QM_M("Clone", &VecClone<T>, V, k##S##I),      \
        QM_M("Assign", &VecAssign<T>, kCodeVoid, k##S##Assign), QM_M("Index", &VecIndex<T>, kCodeFloat, k##S##Index),  \
        QM_M("Newindex", &VecNewindex<T>, kCodeVoid, k##S##Newindex),                                                  \
        QM_M("Normalize", &VecNormalize<T>, kCodeVoid, k##S##V), QM_M("Dot", &VecDot<T>, kCodeFloat, k##S##AB)
#define QM_VECTOR_MIDDLE(S, V, T)                                                                                      \
    QM_M("Reflect", &VecReflect<T>, V, k##S##AB), QM_M("Distance", &VecDistance<T>, kCodeFloat, k##S##AB)
#define QM_VECTOR_TAIL(S, V, T)                                                                                        \
    QM_M("Mul", (&VecScalar<T, 0>), V, k##S##Scalar), QM_M("Add", (&VecScalar<T, 1>), V, k##S##Scalar),                \
        QM_M("Sub", (&VecScalar<T, 2>), V, k##S##Scalar), QM_M("Div", (&VecScalar<T, 3>), V, k##S##Scalar),            \
        QM_M("MulAssign", (&VecScalarAssign<T, 0>), kCodeVoid, k##S##RefScalar),                                       \
        QM_M("AddAssign", (&VecScalarAssign<T, 1>), kCodeVoid, k##S##RefScalar),                                       \
        QM_M("SubAssign", (&VecScalarAssign<T, 2>), kCodeVoid, k##S##RefScalar),                                       \
        QM_M("DivAssign", (&VecScalarAssign<T, 3>), kCodeVoid, k##S##RefScalar),                                       \
        QM_M("Mul", (&VecVector<T, 0>), V, k##S##AB), QM_M("Add", (&VecVector<T, 1>), V, k##S##AB),                    \
        QM_M("Sub", (&VecVector<T, 2>), V, k##S##AB), QM_M("Div", (&VecVector<T, 3>), V, k##S##AB),                    \
        QM_M("MulAssign", (&VecVectorAssign<T, 0>), kCodeVoid, k##S##RefAB),                                           \
        QM_M("AddAssign", (&VecVectorAssign<T, 1>), kCodeVoid, k##S##RefAB),                                           \
        QM_M("SubAssign", (&VecVectorAssign<T, 2>), kCodeVoid, k##S##RefAB),                                           \
        QM_M("DivAssign", (&VecVectorAssign<T, 3>), kCodeVoid, k##S##RefAB),                                           \
        QM_M("ToString", &VecToString<T>, kCodeString, k##S##V), QM_M("Eq", &VecEq<T>, kCodeBool, k##S##AB),           \
        QM_M("Neq", &VecNeq<T>, kCodeBool, k##S##AB)

const NativeFunctionRecord kVec2Methods[] = {
    QM_VECTOR_HEAD(Vec2, kCodeVec2, OrvekVec2, Vec2Init, kXY),
    QM_VECTOR_MIDDLE(Vec2, kCodeVec2, OrvekVec2),
    QM_M("Mul", (&VecVector<OrvekVec2, 0>), kCodeVec2, kVec2AB),
    QM_M("Add", (&VecVector<OrvekVec2, 1>), kCodeVec2, kVec2AB),
    QM_M("Sub", (&VecVector<OrvekVec2, 2>), kCodeVec2, kVec2AB),
    QM_T("FromAngle", &Vec2FromAngle, kCodeVec2, kAngle),
    QM_M("Point", &Vec2Point, kCodePoint, kVec2A),
    QM_VECTOR_TAIL(Vec2, kCodeVec2, OrvekVec2),
    QM_END,
};
// The shared rows come in three macros, which lets rows of one type stand between them; here Cross
// goes between Dot and Reflect. Rows of the same name differ in their parameters: one Mul takes a
// vec3 and a float, another two vec3. The number in VecScalar and VecVector must agree with the
// row's name: 0 Mul, 1 Add, 2 Sub, 3 Div.
const NativeFunctionRecord kVec3Methods[] = {
    QM_VECTOR_HEAD(Vec3, kCodeVec3, OrvekVec3, Vec3Init, kXYZ),
    QM_M("Cross", &Vec3Cross, kCodeVec3, kVec3AB),
    QM_VECTOR_MIDDLE(Vec3, kCodeVec3, OrvekVec3),
    QM_VECTOR_TAIL(Vec3, kCodeVec3, OrvekVec3),
    QM_END,
};
// No rows of its own: 8 from the head, 2 from the middle and 19 from the tail make 29, with QM_END
// after them. The tables are handed on as bare pointers without a count, so the end row tells a
// reader where to stop and has to stay last. A row added to one of the three macros appears in the
// vec2, vec3 and vec4 tables alike.
const NativeFunctionRecord kVec4Methods[] = {
    QM_VECTOR_HEAD(Vec4, kCodeVec4, OrvekVec4, Vec4Init, kXYZW),
    QM_VECTOR_MIDDLE(Vec4, kCodeVec4, OrvekVec4),
    QM_VECTOR_TAIL(Vec4, kCodeVec4, OrvekVec4),
    QM_END,
};
// The table's name is pasted from S, so Vec2 yields kVec2Properties, the name kValueTables uses.
// Len answers a float for each vector type and Normalized a vector of type V, whereas the method
// Normalize in the head macro returns void. The semicolon belongs to the macro, so its uses have
// none.
#define QM_VECTOR_PROPERTIES(S, V, T)                                                                                  \
    const NativePropertyRecord k##S##Properties[] = {                                                                  \
        QM_GET("Len", 0, &VecLen<T>, kCodeFloat),                                                                      \
        QM_GET("Normalized", 0, &VecNormalized<T>, V),                                                                 \
        QM_PROPERTY_END,                                                                                               \
    };
QM_VECTOR_PROPERTIES(Vec2, kCodeVec2, OrvekVec2)
QM_VECTOR_PROPERTIES(Vec3, kCodeVec3, OrvekVec3)
QM_VECTOR_PROPERTIES(Vec4, kCodeVec4, OrvekVec4)

const NativeFieldRecord kVec2Fields[] = {{"x", kCodeFloat, 0}, {"y", kCodeFloat, 4}, QM_FIELD_END};
// The third value is the byte offset of the field: floats of 4 bytes put y at 4 and z at 8. The
// offsets are written out and not taken from the struct, so a change to the members of OrvekVec3
// has to be repeated here.
const NativeFieldRecord kVec3Fields[] = {
    {"x", kCodeFloat, 0}, {"y", kCodeFloat, 4}, {"z", kCodeFloat, 8}, QM_FIELD_END};
const NativeFieldRecord kVec4Fields[] = {
    {"x", kCodeFloat, 0}, {"y", kCodeFloat, 4}, {"z", kCodeFloat, 8}, {"w", kCodeFloat, 12}, QM_FIELD_END};

// ---- Matrices -----------------------------------------------------------------------

QM_P2(kMat3Vec, "m", kCodeMat3, "v", kCodeVec3)
const NativeFunctionRecord kMat3Methods[] = {
    QM_M("Init", &Mat3Init, kCodeMat3, kNone),
    QM_T("Scale", &Mat3Scale, kCodeMat3, kXY),
    QM_M("Mul", &Mat3MulVec, kCodeVec3, kMat3Vec),
    QM_END,
};

// Written out in full, as the QM_P macros used here go up to five parameters. It needs both parts
// that such a macro supplies: this list with its {} at the end and the separate kSixteenNames. The
// entries form four groups of four, so b2 is at index 4 + 2 = 6.
const NativeParam kSixteen[] = {{"a0", kCodeFloat},
                                {"a1", kCodeFloat},
                                {"a2", kCodeFloat},
                                {"a3", kCodeFloat},
                                {"b0", kCodeFloat},
                                {"b1", kCodeFloat},
                                {"b2", kCodeFloat},
                                {"b3", kCodeFloat},
                                {"c0", kCodeFloat},
                                {"c1", kCodeFloat},
                                {"c2", kCodeFloat},
                                {"c3", kCodeFloat},
                                {"d0", kCodeFloat},
                                {"d1", kCodeFloat},
                                {"d2", kCodeFloat},
                                {"d3", kCodeFloat},
                                {}};
// Reached through the name QM_M pastes from kSixteen. It has 16 entries against 17 there, since
// this array carries no end entry, and each name has to stand at the same index in both.
const char* const kSixteenNames[] = {"a0", "a1", "a2", "a3", "b0", "b1", "b2", "b3",
                                     "c0", "c1", "c2", "c3", "d0", "d1", "d2", "d3"};
// The lists up to kOrtho serve the mat4 rows, which also borrow kXYZ from the vectors for Scale
// and Translate. kCodeRefMat4 as first parameter goes with Newindex and the four Assign forms,
// which return void and change the matrix they are given. kMat4Vec and kMat4AB keep the two Mul
// rows apart: a vec4 gives a vec4, another mat4 gives a mat4.
QM_P4(kRotate, "angle", kCodeFloat, "x", kCodeFloat, "y", kCodeFloat, "z", kCodeFloat)
QM_P4(kPerspective, "fovy", kCodeFloat, "aspect", kCodeFloat, "znear", kCodeFloat, "zfar", kCodeFloat)
QM_P3(kLookAt, "eye", kCodeVec3, "center", kCodeVec3, "up", kCodeVec3)
QM_P2(kMat4Index, "m", kCodeMat4, "i", kCodeInt)
QM_P3(kMat4Newindex, "m", kCodeRefMat4, "i", kCodeInt, "val", kCodeVec4)
QM_P2(kMat4Vec, "m", kCodeMat4, "v", kCodeVec4)
QM_P2(kMat4AB, "a", kCodeMat4, "b", kCodeMat4)
QM_P2(kMat4RefAB, "a", kCodeRefMat4, "b", kCodeMat4)
QM_P4(kOrtho, "x", kCodeFloat, "y", kCodeFloat, "w", kCodeFloat, "h", kCodeFloat)

const NativeFunctionRecord kMat4Methods[] = {
    QM_M("Init", &Mat4Init, kCodeMat4, kNone),
    QM_M("Init", &Mat4InitValues, kCodeMat4, kSixteen),
    QM_T("Scale", &Mat4Scale, kCodeMat4, kXYZ),
    QM_T("Translate", &Mat4Translate, kCodeMat4, kXYZ),
    QM_T("Rotate", &Mat4Rotate, kCodeMat4, kRotate),
    QM_T("Perspective", &Mat4Perspective, kCodeMat4, kPerspective),
    QM_T("LookAt", &Mat4LookAt, kCodeMat4, kLookAt),
    QM_M("Index", &Mat4Index, kCodeVec4, kMat4Index),
    QM_M("Newindex", &Mat4Newindex, kCodeVoid, kMat4Newindex),
    QM_M("Mul", &Mat4MulVec, kCodeVec4, kMat4Vec),
    QM_M("Mul", &Mat4Mul, kCodeMat4, kMat4AB),
    QM_M("Add", &Mat4Add, kCodeMat4, kMat4AB),
    QM_M("Sub", &Mat4Sub, kCodeMat4, kMat4AB),
    QM_M("Div", &Mat4Div, kCodeMat4, kMat4AB),
    QM_M("MulAssign", &Mat4MulAssign, kCodeVoid, kMat4RefAB),
    QM_M("AddAssign", &Mat4AddAssign, kCodeVoid, kMat4RefAB),
    QM_M("SubAssign", &Mat4SubAssign, kCodeVoid, kMat4RefAB),
    QM_M("DivAssign", &Mat4DivAssign, kCodeVoid, kMat4RefAB),
    QM_T("Ortho", &Mat4Ortho, kCodeMat4, kOrtho),
    QM_END,
};

// ---- point ---------------------------------------------------------------------------

QM_P2(kIntXY, "x", kCodeInt, "y", kCodeInt)
QM_P1(kPointI, "i", kCodePoint)
QM_P1(kPointV, "v", kCodePoint)
QM_P1(kPointP, "p", kCodePoint)
QM_P2(kPointAssign, "a", kCodeRefPoint, "b", kCodePoint)
QM_P2(kPointAB, "a", kCodePoint, "b", kCodePoint)
QM_P2(kPointInt, "a", kCodePoint, "b", kCodeInt)
QM_P2(kPointRefInt, "a", kCodeRefPoint, "b", kCodeInt)
QM_P2(kPointFloat, "a", kCodePoint, "b", kCodeFloat)
QM_P2(kPointRefFloat, "a", kCodeRefPoint, "b", kCodeFloat)

const NativeFunctionRecord kPointMethods[] = {
    QM_M("Init", &PointInit, kCodePoint, kNone),
    QM_M("Init", &PointInitXY, kCodePoint, kIntXY),
    QM_M("Clone", &PointClone, kCodePoint, kPointI),
    QM_M("Assign", &PointAssign, kCodeVoid, kPointAssign),
    QM_M("Eq", &PointEq, kCodeBool, kPointAB),
    QM_M("Neq", &PointNeq, kCodeBool, kPointAB),
    QM_M("Add", &PointAdd, kCodePoint, kPointAB),
    QM_M("Sub", &PointSub, kCodePoint, kPointAB),
    QM_M("AddAssign", &PointAddAssign, kCodeVoid, kPointAssign),
    QM_M("SubAssign", &PointSubAssign, kCodeVoid, kPointAssign),
    QM_M("Mul", &PointMulInt, kCodePoint, kPointInt),
    QM_M("Div", &PointDivInt, kCodePoint, kPointInt),
    QM_M("MulAssign", &PointMulAssignInt, kCodeVoid, kPointRefInt),
    QM_M("DivAssign", &PointDivAssignInt, kCodeVoid, kPointRefInt),
    QM_M("Mul", &PointMulFloat, kCodePoint, kPointFloat),
    QM_M("Div", &PointDivFloat, kCodePoint, kPointFloat),
    QM_M("MulAssign", &PointMulAssignFloat, kCodeVoid, kPointRefFloat),
    QM_M("DivAssign", &PointDivAssignFloat, kCodeVoid, kPointRefFloat),
    QM_M("ToString", &PointToString, kCodeString, kPointV),
    QM_M("Vec2", &PointVec2, kCodeVec2, kPointP),
    QM_END,
};
// The offsets match those of vec2, but the code is kCodeInt, so the same 8 bytes hold whole
// numbers.
const NativeFieldRecord kPointFields[] = {{"x", kCodeInt, 0}, {"y", kCodeInt, 4}, QM_FIELD_END};

// ---- Color -----------------------------------------------------------------------------

QM_P1(kColorInt, "color", kCodeInt)
QM_P4(kRGBA, "r", kCodeFloat, "g", kCodeFloat, "b", kCodeFloat, "a", kCodeFloat)
QM_P2(kColorAssign, "to", kCodeRefColor, "i", kCodeColor)
QM_P1(kColorI, "i", kCodeColor)
QM_P3(kColorLerp, "a", kCodeColor, "b", kCodeColor, "f", kCodeFloat)
QM_P4(kHSV, "h", kCodeFloat, "s", kCodeFloat, "v", kCodeFloat, "a", kCodeFloat)
QM_P1(kColorR, "r", kCodeColor)

const NativeFunctionRecord kColorMethods[] = {
    QM_M("Init", &ColorInit, kCodeColor, kNone),
    QM_M("Init", &ColorFromInt, kCodeColor, kColorInt),
    QM_M("Init", &ColorInitRGBA, kCodeColor, kRGBA),
    QM_M("Assign", &ColorAssign, kCodeVoid, kColorAssign),
    QM_M("Clone", &ColorClone, kCodeColor, kColorI),
    QM_M("Interpolate", &ColorInterpolate, kCodeColor, kColorLerp),
    QM_T("FromHSV", &ColorFromHSV, kCodeColor, kHSV),
    QM_M("ToHSV", &ColorToHSV, kCodeColor, kColorR),
    QM_END,
};
// White and Black are read on the type's name, without a Color at hand; Int works on a value. Int
// answers one kCodeInt for the whole color, the opposite direction of the Init row that takes
// kColorInt.
const NativePropertyRecord kColorProperties[] = {
    QM_GET("White", 1, &ColorWhite, kCodeColor),
    QM_GET("Black", 1, &ColorBlack, kCodeColor),
    QM_GET("Int", 0, &ColorInt, kCodeInt),
    QM_PROPERTY_END,
};
// The names are in capitals, unlike the parameters r, g, b and a in kRGBA, though the order is the
// same.
const NativeFieldRecord kColorFields[] = {
    {"R", kCodeFloat, 0}, {"G", kCodeFloat, 4}, {"B", kCodeFloat, 8}, {"A", kCodeFloat, 12}, QM_FIELD_END};

// ---- rect --------------------------------------------------------------------------------

QM_P1(kRectR, "r", kCodeRect)
QM_P5(kRectValues, "r", kCodeRect, "x", kCodeInt, "y", kCodeInt, "w", kCodeInt, "h", kCodeInt)
QM_P2(kRectAssign, "a", kCodeRefRect, "b", kCodeRect)
QM_P2(kRectClone, "to", kCodeRect, "i", kCodeRect)
QM_P1(kRectI, "i", kCodeRect)
const NativeFunctionRecord kRectMethods[] = {
    QM_M("Init", &RectInit, kCodeVoid, kRectR),           QM_M("Init", &RectInitValues, kCodeVoid, kRectValues),
    QM_M("Assign", &RectAssign, kCodeVoid, kRectAssign),  QM_M("Clone", &RectClone, kCodeVoid, kRectClone),
    QM_M("ToString", &RectToString, kCodeString, kRectI), QM_END,
};
const NativeFieldRecord kRectFields[] = {
    {"x", kCodeInt, 0}, {"y", kCodeInt, 4}, {"w", kCodeInt, 8}, {"h", kCodeInt, 12}, QM_FIELD_END};

// ---- range --------------------------------------------------------------------------------

QM_P2(kStartEnd, "start", kCodeInt, "end", kCodeInt)
QM_P1(kRangeI, "i", kCodeRange)
QM_P1(kRangeV, "v", kCodeRange)
QM_P1(kRangeR, "r", kCodeRange)
QM_P2(kRangeContains, "_r", kCodeRange, "i", kCodeInt)
QM_P2(kRangeMap, "r", kCodeRange, "f", kCodeFloat)
const NativeFunctionRecord kRangeMethods[] = {
    QM_M("Init", &RangeInit, kCodeRange, kNone),
    QM_M("Init", &RangeInitBounds, kCodeRange, kStartEnd),
    QM_M("Clone", &RangeClone, kCodeRange, kRangeI),
    QM_M("ToString", &RangeToString, kCodeString, kRangeV),
    QM_M("ToArray", &RangeToArray, kCodeIntArray, kRangeR),
    QM_M("Shuffled", &RangeShuffled, kCodeIntArray, kRangeR),
    QM_M("Random", &RangeRandom, kCodeInt, kRangeR),
    QM_M("Contains", &RangeContains, kCodeBool, kRangeContains),
    QM_M("Map", &RangeMap, kCodeFloat, kRangeMap),
    QM_END,
};
const NativePropertyRecord kRangeProperties[] = {
    QM_GET("Upper", 0, &RangeUpper, kCodeInt),
    QM_PROPERTY_END,
};
// Neither Init row has a parameter for stride, so this field is where it appears in these tables.
// The kind that SliceOf reads from OrvekRange has no row here.
const NativeFieldRecord kRangeFields[] = {
    {"start", kCodeInt, 0}, {"end", kCodeInt, 4}, {"stride", kCodeInt, 8}, QM_FIELD_END};

// ---- Math ----------------------------------------------------------------------------------

QM_P1(kMathInt, "f", kCodeInt)
QM_P1(kMathLong, "f", kCodeLong)
QM_P1(kMathFloat, "f", kCodeFloat)
QM_P1(kMathDouble, "f", kCodeDouble)
QM_P2(kMathInt2, "f", kCodeInt, "g", kCodeInt)
QM_P2(kMathLong2, "f", kCodeLong, "g", kCodeLong)
QM_P2(kMathFloat2, "f", kCodeFloat, "g", kCodeFloat)
QM_P2(kMathDouble2, "f", kCodeDouble, "g", kCodeDouble)
QM_P1(kMathD, "d", kCodeDouble)
QM_P2(kMathDE, "d", kCodeDouble, "e", kCodeDouble)
QM_P1(kMathFD, "d", kCodeFloat)
QM_P2(kMathFDE, "d", kCodeFloat, "e", kCodeFloat)
QM_P1(kSignFloat, "val", kCodeFloat)
QM_P1(kSignDouble, "val", kCodeDouble)
QM_P3(kLerpFloat, "a", kCodeFloat, "b", kCodeFloat, "f", kCodeFloat)
QM_P3(kLerpDouble, "a", kCodeDouble, "b", kCodeDouble, "f", kCodeDouble)
QM_P5(kMapRange, "f", kCodeFloat, "start", kCodeFloat, "end", kCodeFloat, "toStart", kCodeFloat, "toEnd", kCodeFloat)
QM_P3(kToRange, "f", kCodeFloat, "start", kCodeFloat, "end", kCodeFloat)
QM_P3(kClampInt, "value", kCodeInt, "upper", kCodeInt, "lower", kCodeInt)
QM_P3(kClampFloat, "value", kCodeFloat, "upper", kCodeFloat, "lower", kCodeFloat)
QM_P3(kClampDouble, "value", kCodeDouble, "upper", kCodeDouble, "lower", kCodeDouble)

// The C library's functions by precision.
double DRound(double d) { return std::round(d); }
// These wrappers give each function a single address with a fixed signature: std::floor is
// overloaded, so its bare name does not say which version is meant. QM_MATH_LIBRARY builds their
// names from the prefix D or F and the function, so renaming one breaks that macro. Floor goes
// towards minus infinity, -2.5 to -3.
double DFloor(double d) { return std::floor(d); }
double DCeil(double d) { return std::ceil(d); }
// A negative argument gives NaN and no exception, and the value is passed on unchecked; the same
// holds for Log and Log10 below zero and for Asin and Acos outside -1 to 1.
double DSqrt(double d) { return std::sqrt(d); }
// Angles are in radians here and in the five functions that follow.
double DSin(double d) { return std::sin(d); }
double DCos(double d) { return std::cos(d); }
double DTan(double d) { return std::tan(d); }
double DAsin(double d) { return std::asin(d); }
double DAcos(double d) { return std::acos(d); }
double DAtan(double d) { return std::atan(d); }
double DPow(double d, double e) { return std::pow(d, e); }
double DLog(double d) { return std::log(d); }
double DLog10(double d) { return std::log10(d); }
// Not the same as fmod: the quotient is rounded to the nearest whole number, halves to even, so
// two positive arguments can give a negative result. 5 by 3 is about 1.67, rounded to 2, and 5 - 2
// * 3 gives -1 where fmod gives 2.
double DRemainder(double d, double e) { return std::remainder(d, e); }
// Towards zero, so -2.5 gives -2 where DFloor gives -3. It is bound under the name Truncate.
double DTrunc(double d) { return std::trunc(d); }
double DExp(double d) { return std::exp(d); }
double DExp2(double d) { return std::exp2(d); }
// The float set calls the f variants, so the work stays in single precision. Halves go away from
// zero, as in DRound: 2.5 gives 3 and -2.5 gives -3.
float FRound(float d) { return roundf(d); }
float FFloor(float d) { return floorf(d); }
float FCeil(float d) { return ceilf(d); }
float FSqrt(float d) { return sqrtf(d); }
float FSin(float d) { return sinf(d); }
float FCos(float d) { return cosf(d); }
float FTan(float d) { return tanf(d); }
float FAsin(float d) { return asinf(d); }
float FAcos(float d) { return acosf(d); }
float FAtan(float d) { return atanf(d); }
float FPow(float d, float e) { return powf(d, e); }
float FLog(float d) { return logf(d); }
float FLog10(float d) { return log10f(d); }
float FRemainder(float d, float e) { return remainderf(d, e); }
float FTrunc(float d) { return truncf(d); }
float FExp(float d) { return expf(d); }
float FExp2(float d) { return exp2f(d); }

// P picks the wrapper set by pasting, T is the result code, and ONE and TWO are the lists for one
// and two arguments; only Pow and Remainder use TWO. One use adds 17 rows, so a new function needs
// a D wrapper, an F wrapper and a row here. The last row has no comma after it, since the place of
// use supplies it.
#define QM_MATH_LIBRARY(P, T, ONE, TWO)                                                                                \
    QM_T("Round", &P##Round, T, ONE), QM_T("Floor", &P##Floor, T, ONE), QM_T("Ceil", &P##Ceil, T, ONE),                \
        QM_T("Sqrt", &P##Sqrt, T, ONE), QM_T("Sin", &P##Sin, T, ONE), QM_T("Cos", &P##Cos, T, ONE),                    \
        QM_T("Tan", &P##Tan, T, ONE), QM_T("Asin", &P##Asin, T, ONE), QM_T("Acos", &P##Acos, T, ONE),                  \
        QM_T("Atan", &P##Atan, T, ONE), QM_T("Pow", &P##Pow, T, TWO), QM_T("Log", &P##Log, T, ONE),                    \
        QM_T("Log10", &P##Log10, T, ONE), QM_T("Remainder", &P##Remainder, T, TWO),                                    \
        QM_T("Truncate", &P##Trunc, T, ONE), QM_T("Exp", &P##Exp, T, ONE), QM_T("Exp2", &P##Exp2, T, ONE)

// Each native here is a QM_T row, called on the name Math. Abs, Max and Min have int, long, float
// and double rows, while Clamp has no long row. The Clamp lists put upper before lower, so keeping
// 12 within 0 to 10 reads Clamp(12, 10, 0). Sign answers a bool. The vector Lerp rows use lists
// such as kVec2Lerp, which QM_VECTOR_PARAMS made.
const NativeFunctionRecord kMathMethods[] = {
    QM_T("Abs", &MathAbs<int32_t>, kCodeInt, kMathInt),
    QM_T("Abs", &MathAbs<int64_t>, kCodeLong, kMathLong),
    QM_T("Abs", &MathAbs<float>, kCodeFloat, kMathFloat),
    QM_T("Abs", &MathAbs<double>, kCodeDouble, kMathDouble),
    QM_T("Max", &MathMax<int32_t>, kCodeInt, kMathInt2),
    QM_T("Max", &MathMax<int64_t>, kCodeLong, kMathLong2),
    QM_T("Max", &MathMax<float>, kCodeFloat, kMathFloat2),
    QM_T("Max", &MathMax<double>, kCodeDouble, kMathDouble2),
    QM_T("Min", &MathMin<int32_t>, kCodeInt, kMathInt2),
    QM_T("Min", &MathMin<int64_t>, kCodeLong, kMathLong2),
    QM_T("Min", &MathMin<float>, kCodeFloat, kMathFloat2),
    QM_T("Min", &MathMin<double>, kCodeDouble, kMathDouble2),
    QM_MATH_LIBRARY(D, kCodeDouble, kMathD, kMathDE),
    QM_MATH_LIBRARY(F, kCodeFloat, kMathFD, kMathFDE),
    QM_T("Sign", &MathSign<float>, kCodeBool, kSignFloat),
    QM_T("Sign", &MathSign<double>, kCodeBool, kSignDouble),
    QM_T("Lerp", &MathLerpFloat, kCodeFloat, kLerpFloat),
    QM_T("Lerp", &MathLerpDouble, kCodeDouble, kLerpDouble),
    QM_T("Lerp", &MathLerpVec<OrvekVec2>, kCodeVec2, kVec2Lerp),
    QM_T("Lerp", &MathLerpVec<OrvekVec3>, kCodeVec3, kVec3Lerp),
    QM_T("Lerp", &MathLerpVec<OrvekVec4>, kCodeVec4, kVec4Lerp),
    QM_T("MapRangeUmclamped", &MathMapRangeUnclamped, kCodeFloat, kMapRange),
    QM_T("MapRangeClamped", &MathMapRangeClamped, kCodeFloat, kMapRange),
    QM_T("NormalizeToRange", &MathNormalizeToRange, kCodeFloat, kToRange),
    QM_T("Clamp", &MathClamp<int32_t>, kCodeInt, kClampInt),
    QM_T("Clamp", &MathClamp<float>, kCodeFloat, kClampFloat),
    QM_T("Clamp", &MathClamp<double>, kCodeDouble, kClampDouble),
    QM_END,
};
const NativePropertyRecord kMathProperties[] = {
    QM_GET("Pi", 1, &MathPi, kCodeFloat),
    QM_PROPERTY_END,
};

// ---- DateTime and Tween ----------------------------------------------------------------------

QM_P3(kYMD, "y", kCodeInt, "mm", kCodeInt, "d", kCodeInt)
const NativeParam kYMDHMS[] = {
    {"y", kCodeInt}, {"mm", kCodeInt}, {"d", kCodeInt}, {"h", kCodeInt}, {"m", kCodeInt}, {"s", kCodeInt}, {}};
// Six names for the seven entries of kYMDHMS, whose last is the end entry. mm and m are different
// parameters, at index 1 and 4, so both arrays have to keep the same order.
const char* const kYMDHMSNames[] = {"y", "mm", "d", "h", "m", "s"};
// The lists through kDiff serve the DateTime rows. The six Add rows take their DateTime by the
// plain type code and return one, so the result of AddDays has to be used. kTryParse is the one
// list here with a reference: the native answers a bool, and ref_dateTime is there to receive the
// date.
QM_P1(kYear, "year", kCodeInt)
QM_P2(kYearMonth, "year", kCodeInt, "month", kCodeInt)
QM_P2(kAddYears, "tt", kCodeDateTime, "years", kCodeInt)
QM_P2(kAddMonths, "tt", kCodeDateTime, "months", kCodeInt)
QM_P2(kAddDays, "tt", kCodeDateTime, "days", kCodeInt)
QM_P2(kAddHours, "tt", kCodeDateTime, "hours", kCodeInt)
QM_P2(kAddMinutes, "tt", kCodeDateTime, "min", kCodeInt)
QM_P2(kAddSeconds, "tt", kCodeDateTime, "sec", kCodeInt)
QM_P1(kDateT, "t", kCodeDateTime)
QM_P2(kDateFormat, "t", kCodeDateTime, "format", kCodeString)
QM_P1(kParse, "date", kCodeString)
QM_P2(kParseFormat, "date", kCodeString, "format", kCodeString)
QM_P3(kTryParse, "date", kCodeString, "format", kCodeString, "ref_dateTime", kCodeRefDateTime)
QM_P2(kDiff, "a", kCodeDateTime, "b", kCodeDateTime)

const NativeFunctionRecord kDateTimeMethods[] = {
    QM_M("Init", &DateTimeInit, kCodeDateTime, kNone),
    QM_M("Init", &DateTimeInitDate, kCodeDateTime, kYMD),
    QM_M("Init", &DateTimeInitFull, kCodeDateTime, kYMDHMS),
    QM_T("IsLeapYear", &DateTimeIsLeapYear, kCodeBool, kYear),
    QM_T("DaysInMonth", &DateTimeDaysInMonth, kCodeInt, kYearMonth),
    QM_M("AddYears", &DateTimeAddYears, kCodeDateTime, kAddYears),
    QM_M("AddMonths", &DateTimeAddMonths, kCodeDateTime, kAddMonths),
    QM_M("AddDays", &DateTimeAddDays, kCodeDateTime, kAddDays),
    QM_M("AddHours", &DateTimeAddHours, kCodeDateTime, kAddHours),
    QM_M("AddMinutes", &DateTimeAddMinutes, kCodeDateTime, kAddMinutes),
    QM_M("AddSeconds", &DateTimeAddSeconds, kCodeDateTime, kAddSeconds),
    QM_M("ToString", &DateTimeToString, kCodeString, kDateT),
    QM_M("ToString", &DateTimeToStringFormat, kCodeString, kDateFormat),
    QM_T("Parse", &DateTimeParse, kCodeDateTime, kParse),
    QM_T("Parse", &DateTimeParseFormat, kCodeDateTime, kParseFormat),
    QM_T("TryParse", &DateTimeTryParse, kCodeBool, kTryParse),
    QM_M("Diff", &DateTimeDiff, kCodeDouble, kDiff),
    QM_END,
};
// DateTime has no field table in kValueTables, so its parts are read through these getters. Now
// and CurrentMilliseconds need no value, while the rest work on a DateTime.
const NativePropertyRecord kDateTimeProperties[] = {
    QM_GET("Now", 1, &DateTimeNow, kCodeDateTime),
    QM_GET("Seconds", 0, &DateTimeSeconds, kCodeInt),
    QM_GET("Minutes", 0, &DateTimeMinutes, kCodeInt),
    QM_GET("Hours", 0, &DateTimeHours, kCodeInt),
    QM_GET("Day", 0, &DateTimeDay, kCodeInt),
    QM_GET("WeekDay", 0, &DateTimeWeekDay, kCodeInt),
    QM_GET("YearDay", 0, &DateTimeYearDay, kCodeInt),
    QM_GET("Month", 0, &DateTimeMonth, kCodeInt),
    QM_GET("Year", 0, &DateTimeYear, kCodeInt),
    QM_GET("CurrentMilliseconds", 1, &DateTimeCurrentMilliseconds, kCodeInt),
    QM_PROPERTY_END,
};

// ease has a type code of its own, kCodeEase, while min, max and t are floats.
QM_P4(kTween, "min", kCodeFloat, "max", kCodeFloat, "t", kCodeFloat, "ease", kCodeEase)
const NativeFunctionRecord kTweenMethods[] = {
    QM_T("Eval", &TweenEval, kCodeFloat, kTween),
    QM_END,
};

// Ties one type name to what AttachValueNatives puts in its descriptor. The pointers refer to
// constant tables that last as long as the program, so a descriptor can keep them without owning
// anything.
struct TValueTable {
    const char* name;
    const NativeFunctionRecord* methods;
    const NativePropertyRecord* properties;
    // Null where no member is exposed by offset: Math, mat3, mat4, DateTime and Tween.
    const NativeFieldRecord* fields;
    // Null keeps the copy the descriptor already has. The natives set here differ in shape: the
    // Clone rows of point and Color take one value and return another, while that of rect takes to
    // and i and returns void.
    void* copy;
    // Set for the vectors too, which have no copy. The Assign rows of these natives have a
    // reference type first and the value to store second.
    void* assign;
};

// The names are distinct, so the order of the rows has no effect on the lookup. The last two
// columns are void*, so swapping copy and assign would still compile. A new value type needs a row
// here besides its tables, or AttachValueNatives leaves its descriptor as it was.
const TValueTable kValueTables[] = {
    {"Math", kMathMethods, kMathProperties, nullptr, nullptr, nullptr},
    {"mat3", kMat3Methods, nullptr, nullptr, nullptr, nullptr},
    {"mat4", kMat4Methods, nullptr, nullptr, nullptr, nullptr},
    {"vec2", kVec2Methods, kVec2Properties, kVec2Fields, nullptr, R(&VecAssign<OrvekVec2>)},
    {"vec3", kVec3Methods, kVec3Properties, kVec3Fields, nullptr, R(&VecAssign<OrvekVec3>)},
    {"vec4", kVec4Methods, kVec4Properties, kVec4Fields, nullptr, R(&VecAssign<OrvekVec4>)},
    {"point", kPointMethods, nullptr, kPointFields, R(&PointClone), R(&PointAssign)},
    {"Color", kColorMethods, kColorProperties, kColorFields, R(&ColorClone), R(&ColorAssign)},
    {"rect", kRectMethods, nullptr, kRectFields, R(&RectClone), R(&RectAssign)},
    {"range", kRangeMethods, kRangeProperties, kRangeFields, nullptr, nullptr},
    {"DateTime", kDateTimeMethods, kDateTimeProperties, nullptr, nullptr, nullptr},
    {"Tween", kTweenMethods, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

// Fills the descriptor if its name has a row in kValueTables and otherwise leaves it untouched,
// without an error. The scan runs on after a match, which changes nothing because the names
// differ.
void AttachValueNatives(BuiltinTypeDescriptor& d) {
    for (const TValueTable& table : kValueTables) {
        // An exact comparison by case, so Color does not match color; d.name has to point to a
        // string.
        if (std::strcmp(table.name, d.name) != 0) continue;
        // These three are overwritten even by null: for mat3, properties and fields set earlier in
        // the descriptor are gone afterwards.
        d.methods = table.methods;
        d.properties = table.properties;
        d.fields = table.fields;
        // Unlike the three above, a null leaves the descriptor's own function in place: vec2 gets
        // a new assign and keeps its copy.
        if (table.copy) d.copy = table.copy;
        if (table.assign) d.assign = table.assign;
    }
}

}  // namespace orvekrt
