#pragma once
// The natives of the numeric value types (vec2, vec3, vec4, mat3, mat4,
// point, Color, rect, range) and of the static type Math. Struct parameters
// come by address; struct and text results go into the caller's storage,
// passed first.
#include <cstdint>

#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

struct BuiltinTypeDescriptor;

// Fills the members, properties, data members and value routines of the
// descriptors whose natives live here and in the other value-type files;
// others are left alone.
void AttachValueNatives(BuiltinTypeDescriptor& descriptor);

// ---- Vectors (the same routines serve vec2, vec3 and vec4) -----------------
template <typename V> V* VecInit(V* out);
OrvekVec2* Vec2Init(OrvekVec2* out, float x, float y);
OrvekVec3* Vec3Init(OrvekVec3* out, float x, float y, float z);
OrvekVec4* Vec4Init(OrvekVec4* out, float x, float y, float z, float w);
template <typename V> V* VecClone(V* out, const V* value);
template <typename V> void VecAssign(V* target, const V* value);
// Component i; any other i raises the range-check failure.
template <typename V> float VecIndex(const V* value, int32_t i);
template <typename V> void VecNewindex(V* value, int32_t i, float component);
template <typename V> void VecNormalize(V* value);
template <typename V> float VecDot(const V* a, const V* b);
OrvekVec3* Vec3Cross(OrvekVec3* out, const OrvekVec3* a, const OrvekVec3* b);
template <typename V> V* VecReflect(V* out, const V* a, const V* b);
template <typename V> float VecDistance(const V* a, const V* b);
OrvekVec2* Vec2FromAngle(OrvekVec2* out, float angle, float magnitude);
OrvekPoint* Vec2Point(OrvekPoint* out, const OrvekVec2* value);
// Op: 0 Mul, 1 Add, 2 Sub, 3 Div.
template <typename V, int Op> V* VecScalar(V* out, const V* a, float b);
template <typename V, int Op> void VecScalarAssign(V* a, float b);
template <typename V, int Op> V* VecVector(V* out, const V* a, const V* b);
template <typename V, int Op> void VecVectorAssign(V* a, const V* b);
template <typename V> bool VecEq(const V* a, const V* b);
template <typename V> bool VecNeq(const V* a, const V* b);
template <typename V> OrvekString* VecToString(OrvekString* out, const V* value);
template <typename V> float VecLen(const V* value);
template <typename V> V* VecNormalized(V* out, const V* value);

// ---- Matrices ------------------------------------------------------------------
OrvekMat3* Mat3Init(OrvekMat3* out);
OrvekMat3* Mat3Scale(OrvekMat3* out, float x, float y);
OrvekVec3* Mat3MulVec(OrvekVec3* out, const OrvekMat3* m, const OrvekVec3* v);
OrvekMat4* Mat4Init(OrvekMat4* out);
OrvekMat4* Mat4InitValues(OrvekMat4* out, float a0, float a1, float a2, float a3, float b0, float b1, float b2,
                          float b3, float c0, float c1, float c2, float c3, float d0, float d1, float d2, float d3);
OrvekMat4* Mat4Scale(OrvekMat4* out, float x, float y, float z);
OrvekMat4* Mat4Translate(OrvekMat4* out, float x, float y, float z);
OrvekMat4* Mat4Rotate(OrvekMat4* out, float angle, float x, float y, float z);
OrvekMat4* Mat4Perspective(OrvekMat4* out, float fovy, float aspect, float zNear, float zFar);
OrvekMat4* Mat4Ortho(OrvekMat4* out, float x, float y, float w, float h);
OrvekMat4* Mat4LookAt(OrvekMat4* out, const OrvekVec3* eye, const OrvekVec3* center, const OrvekVec3* up);
// Column i; a column outside 0 to 3 raises the range-check failure.
OrvekVec4* Mat4Index(OrvekVec4* out, const OrvekMat4* m, int32_t i);
void Mat4Newindex(OrvekMat4* m, int32_t i, const OrvekVec4* column);
OrvekVec4* Mat4MulVec(OrvekVec4* out, const OrvekMat4* m, const OrvekVec4* v);
OrvekMat4* Mat4Mul(OrvekMat4* out, const OrvekMat4* a, const OrvekMat4* b);
OrvekMat4* Mat4Add(OrvekMat4* out, const OrvekMat4* a, const OrvekMat4* b);
OrvekMat4* Mat4Sub(OrvekMat4* out, const OrvekMat4* a, const OrvekMat4* b);
// a times the inverse of b.
OrvekMat4* Mat4Div(OrvekMat4* out, const OrvekMat4* a, const OrvekMat4* b);
void Mat4MulAssign(OrvekMat4* a, const OrvekMat4* b);
void Mat4AddAssign(OrvekMat4* a, const OrvekMat4* b);
void Mat4SubAssign(OrvekMat4* a, const OrvekMat4* b);
void Mat4DivAssign(OrvekMat4* a, const OrvekMat4* b);

// ---- point -----------------------------------------------------------------------
OrvekPoint* PointInit(OrvekPoint* out);
OrvekPoint* PointInitXY(OrvekPoint* out, int32_t x, int32_t y);
OrvekPoint* PointClone(OrvekPoint* out, const OrvekPoint* value);
void PointAssign(OrvekPoint* target, const OrvekPoint* value);
bool PointEq(const OrvekPoint* a, const OrvekPoint* b);
bool PointNeq(const OrvekPoint* a, const OrvekPoint* b);
OrvekPoint* PointAdd(OrvekPoint* out, const OrvekPoint* a, const OrvekPoint* b);
OrvekPoint* PointSub(OrvekPoint* out, const OrvekPoint* a, const OrvekPoint* b);
void PointAddAssign(OrvekPoint* a, const OrvekPoint* b);
void PointSubAssign(OrvekPoint* a, const OrvekPoint* b);
// Each component in single precision, truncated toward zero.
OrvekPoint* PointMulInt(OrvekPoint* out, const OrvekPoint* a, int32_t b);
OrvekPoint* PointDivInt(OrvekPoint* out, const OrvekPoint* a, int32_t b);
void PointMulAssignInt(OrvekPoint* a, int32_t b);
void PointDivAssignInt(OrvekPoint* a, int32_t b);
OrvekPoint* PointMulFloat(OrvekPoint* out, const OrvekPoint* a, float b);
OrvekPoint* PointDivFloat(OrvekPoint* out, const OrvekPoint* a, float b);
void PointMulAssignFloat(OrvekPoint* a, float b);
void PointDivAssignFloat(OrvekPoint* a, float b);
OrvekString* PointToString(OrvekString* out, const OrvekPoint* value);
OrvekVec2* PointVec2(OrvekVec2* out, const OrvekPoint* value);

// ---- Color -----------------------------------------------------------------------
OrvekColor* ColorInit(OrvekColor* out);
// R from bits 0-7, G 8-15, B 16-23, A 24-31.
OrvekColor* ColorFromInt(OrvekColor* out, int32_t packed);
OrvekColor* ColorInitRGBA(OrvekColor* out, float r, float g, float b, float a);
void ColorAssign(OrvekColor* target, const OrvekColor* value);
OrvekColor* ColorClone(OrvekColor* out, const OrvekColor* value);
OrvekColor* ColorInterpolate(OrvekColor* out, const OrvekColor* a, const OrvekColor* b, float f);
OrvekColor* ColorFromHSV(OrvekColor* out, float h, float s, float v, float a);
OrvekColor* ColorToHSV(OrvekColor* out, const OrvekColor* c);
OrvekColor* ColorWhite(OrvekColor* out);
OrvekColor* ColorBlack(OrvekColor* out);
int32_t ColorInt(const OrvekColor* c);

// ---- rect (constructors fill the storage passed first) ----------------------------
void RectInit(OrvekRect* r);
void RectInitValues(OrvekRect* r, int32_t x, int32_t y, int32_t w, int32_t h);
void RectAssign(OrvekRect* target, const OrvekRect* value);
void RectClone(OrvekRect* to, const OrvekRect* value);
OrvekString* RectToString(OrvekString* out, const OrvekRect* value);

// ---- range -----------------------------------------------------------------------
OrvekRange* RangeInit(OrvekRange* out);
OrvekRange* RangeInitBounds(OrvekRange* out, int32_t start, int32_t end);
OrvekRange* RangeClone(OrvekRange* out, const OrvekRange* value);
OrvekString* RangeToString(OrvekString* out, const OrvekRange* value);
// start + (random mod (end - start)); start when the range is empty.
int32_t RangeRandom(const OrvekRange* r);
bool RangeContains(const OrvekRange* r, int32_t i);
float RangeMap(const OrvekRange* r, float f);
int32_t RangeUpper(const OrvekRange* r);

// ---- Math ----------------------------------------------------------------------------
template <typename T> T MathAbs(T f);
template <typename T> T MathMax(T f, T g);
template <typename T> T MathMin(T f, T g);
template <typename T> bool MathSign(T value);
float MathLerpFloat(float a, float b, float f);
double MathLerpDouble(double a, double b, double f);
template <typename V> V* MathLerpVec(V* out, const V* a, const V* b, float f);
float MathMapRangeUnclamped(float f, float start, float end, float toStart, float toEnd);
float MathMapRangeClamped(float f, float start, float end, float toStart, float toEnd);
float MathNormalizeToRange(float f, float start, float end);
template <typename T> T MathClamp(T value, T upper, T lower);
float MathPi();

}  // namespace orvekrt
