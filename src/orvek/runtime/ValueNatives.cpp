/*
 * Implements value-type operations for vectors, matrices, points, colors, rectangles, ranges and
 * scalar math as free functions that take pointers. Functions with a larger result write it
 * through out, and most of them return that pointer so a call can be used as an expression. The
 * compound-assignment forms call the plain operation with the same object as out and left operand,
 * so an operation must finish reading its inputs before it writes out. Vector code is written once
 * as templates over the component count, and the explicit instantiations at the end decide which
 * types can be linked from elsewhere.
 */
#include "orvek/runtime/ValueNatives.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "base/Format.h"
#include "base/Random.h"
#include "base/Utf8.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/TextForms.h"

namespace orvekrt {

namespace {

// The component count comes from the size of the type, so V must consist of nothing but floats
// without padding. Adding any other field to a vector type would change every loop bound and index
// check below.
template <typename V> constexpr int kComponents = sizeof(V) / sizeof(float);
template <typename V> float* Components(V* v) { return reinterpret_cast<float*>(v); }
template <typename V> const float* Components(const V* v) { return reinterpret_cast<const float*>(v); }

// Op picks the operation at compile time: 0 multiplies, 1 adds, 2 subtracts, and whatever is left
// divides. The same numbers appear in the instantiation list at the end, so the two must stay in
// step.
template <int Op> float Apply(float a, float b) {
    if constexpr (Op == 0) return a * b;
    if constexpr (Op == 1) return a + b;
    if constexpr (Op == 2) return a - b;
    return a / b;
}

OrvekString* Printed(OrvekString* out, const char* format, const float* values, int count) {
    // At six significant digits %g writes at most 12 characters for a finite float, such as
    // -1.17549e-38. Four of them with commas and brackets take 53, well within the buffer.
    char buffer[128];
    switch (count) {
    case 2: std::snprintf(buffer, sizeof(buffer), format, double(values[0]), double(values[1])); break;
    case 3:
        std::snprintf(buffer, sizeof(buffer), format, double(values[0]), double(values[1]), double(values[2]));
        break;
    // Any count other than 2 or 3 reads four values, so the caller must supply at least that many,
    // along with a format that has as many fields.
    default:
        std::snprintf(buffer, sizeof(buffer), format, double(values[0]), double(values[1]), double(values[2]),
                      double(values[3]));
        break;
    }
    return MakeString(out, buffer, std::strlen(buffer));
}

}  // namespace

// ---- Vectors -----------------------------------------------------------------------

template <typename V> V* VecInit(V* out) {
    std::memset(out, 0, sizeof(V));
    return out;
}
OrvekVec2* Vec2Init(OrvekVec2* out, float x, float y) {
    *out = {x, y};
    return out;
}
OrvekVec3* Vec3Init(OrvekVec3* out, float x, float y, float z) {
    *out = {x, y, z};
    return out;
}
OrvekVec4* Vec4Init(OrvekVec4* out, float x, float y, float z, float w) {
    *out = {x, y, z, w};
    return out;
}
template <typename V> V* VecClone(V* out, const V* value) {
    // memmove rather than memcpy, so cloning or assigning a value onto itself is well defined.
    std::memmove(out, value, sizeof(V));
    return out;
}
template <typename V> void VecAssign(V* target, const V* value) { std::memmove(target, value, sizeof(V)); }
template <typename V> float VecIndex(const V* value, int32_t i) {
    // Indices start at 0 and the limit depends on the type: 2 is valid for OrvekVec3 but fails for
    // OrvekVec2.
    if (i < 0 || i >= kComponents<V>) RaiseRangeCheckFail();
    return Components(value)[i];
}
template <typename V> void VecNewindex(V* value, int32_t i, float component) {
    if (i < 0 || i >= kComponents<V>) RaiseRangeCheckFail();
    Components(value)[i] = component;
}
template <typename V> void VecNormalize(V* value) {
    float* c = Components(value);
    float sum = 0;
    for (int i = 0; i < kComponents<V>; ++i) sum += c[i] * c[i];
    // One reciprocal serves all components: (3,4) has sum 25 and scale 0.2, giving about
    // (0.6,0.8). A zero vector has an infinite scale, and 0 times infinity turns its components
    // into NaN.
    const float scale = 1.0f / std::sqrt(sum);
    for (int i = 0; i < kComponents<V>; ++i) c[i] *= scale;
}
template <typename V> float VecDot(const V* a, const V* b) {
    float sum = 0;
    for (int i = 0; i < kComponents<V>; ++i) sum += Components(a)[i] * Components(b)[i];
    return sum;
}
OrvekVec3* Vec3Cross(OrvekVec3* out, const OrvekVec3* a, const OrvekVec3* b) {
    // The result is built in r because out may be a or b; writing x early would spoil the later
    // terms. The order is right-handed: (1,0,0) cross (0,1,0) gives (0,0,1).
    const OrvekVec3 r{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *out = r;
    return out;
}
template <typename V> V* VecReflect(V* out, const V* a, const V* b) {
    // Computes a - 2(a·b)b, which is a mirror image only when b has unit length, since b is not
    // normalized here. For a = (1,-1) and b = (0,1) the dot product is -1, twice is -2, and the
    // result is (1,1).
    const float twice = 2 * VecDot(a, b);
    V r;
    for (int i = 0; i < kComponents<V>; ++i) Components(&r)[i] = Components(a)[i] - twice * Components(b)[i];
    *out = r;
    return out;
}
template <typename V> float VecDistance(const V* a, const V* b) {
    float sum = 0;
    for (int i = 0; i < kComponents<V>; ++i) {
        const float d = Components(b)[i] - Components(a)[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}
// The angle is in radians, measured from the x axis toward the y axis. A negative magnitude points
// the opposite way.
OrvekVec2* Vec2FromAngle(OrvekVec2* out, float angle, float magnitude) {
    *out = {std::cos(angle) * magnitude, std::sin(angle) * magnitude};
    return out;
}
OrvekPoint* Vec2Point(OrvekPoint* out, const OrvekVec2* value) {
    *out = {TruncateToInt(value->x), TruncateToInt(value->y)};
    return out;
}
// The scalar is the right operand throughout, so Op 2 gives a - b and Op 3 gives a / b for each
// component. The local r lets VecScalarAssign pass the same vector as out and a.
template <typename V, int Op> V* VecScalar(V* out, const V* a, float b) {
    V r;
    for (int i = 0; i < kComponents<V>; ++i) Components(&r)[i] = Apply<Op>(Components(a)[i], b);
    *out = r;
    return out;
}
template <typename V, int Op> void VecScalarAssign(V* a, float b) { VecScalar<V, Op>(a, a, b); }
template <typename V, int Op> V* VecVector(V* out, const V* a, const V* b) {
    V r;
    for (int i = 0; i < kComponents<V>; ++i) Components(&r)[i] = Apply<Op>(Components(a)[i], Components(b)[i]);
    *out = r;
    return out;
}
// Here a is both source and destination, and b may be the same vector too, because VecVector
// writes only after its loop has ended.
template <typename V, int Op> void VecVectorAssign(V* a, const V* b) { VecVector<V, Op>(a, a, b); }
// Component by component, as floats compare (so 0 equals -0 and NaN nothing).
template <typename V> bool VecEq(const V* a, const V* b) {
    for (int i = 0; i < kComponents<V>; ++i)
        if (!(Components(a)[i] == Components(b)[i])) return false;
    return true;
}
// As the negation of VecEq, this is true when a vector holding a NaN is compared with itself.
template <typename V> bool VecNeq(const V* a, const V* b) { return !VecEq(a, b); }
template <typename V> OrvekString* VecToString(OrvekString* out, const V* value) {
    constexpr int n = kComponents<V>;
    const char* format = n == 2 ? "(%g,%g)" : n == 3 ? "(%g,%g,%g)" : "(%g,%g,%g,%g)";
    return Printed(out, format, Components(value), n);
}
// Returns the number of components, not the geometric length: an OrvekVec3 gives 3 whatever it
// holds, which is why the argument is unnamed.
template <typename V> float VecLen(const V*) { return float(kComponents<V>); }
template <typename V> V* VecNormalized(V* out, const V* value) {
    // VecNormalize works in place, so it gets a copy and the caller's value stays as it was,
    // unless out points to it.
    V copy = *value;
    VecNormalize(&copy);
    *out = copy;
    return out;
}

// ---- Matrices -----------------------------------------------------------------------

namespace {

// Matrices are stored column by column: row r of column c is m[4 * c + r]. The translation in
// column 3 therefore sits in m[12], m[13] and m[14].
float& At(OrvekMat4& m, int r, int c) { return m.m[4 * c + r]; }
float At(const OrvekMat4& m, int r, int c) { return m.m[4 * c + r]; }

OrvekMat4 Identity() {
    OrvekMat4 m{};
    for (int i = 0; i < 4; ++i) At(m, i, i) = 1;
    return m;
}

// Ordinary row-by-column product. With Mat4MulVec treating vectors as columns, transforming by
// Product(a, b) applies b first and then a. Returning a new matrix lets Mat4Mul store over either
// operand.
OrvekMat4 Product(const OrvekMat4& a, const OrvekMat4& b) {
    OrvekMat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += At(a, row, k) * At(b, k, c);
            At(r, row, c) = sum;
        }
    return r;
}

// The general inverse by cofactors; a singular matrix gives non-finite
// elements.
OrvekMat4 Inverse(const OrvekMat4& matrix) {
    const float* m = matrix.m;
    // Each entry is a signed 3x3 cofactor already placed in transposed position, so only a
    // division by the determinant remains. The formulas suit row or column storage alike, as the
    // inverse of a transpose is the transpose of the inverse.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    // Expands along m[0] to m[3], reusing four cofactors computed above. For a diagonal matrix of
    // 2s, inv[0] is 8 and the determinant 16, so each diagonal element becomes 0.5.
    const float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    const float scale = 1.0f / determinant;
    OrvekMat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * scale;
    return r;
}

// Takes its argument by value so that VecNormalize can change the copy; a zero vector comes out as
// NaN here as well.
OrvekVec3 Normalised(OrvekVec3 v) {
    VecNormalize(&v);
    return v;
}
OrvekVec3 Cross(const OrvekVec3& a, const OrvekVec3& b) {
    OrvekVec3 r;
    Vec3Cross(&r, &a, &b);
    return r;
}

}  // namespace

// Starts as all zeros, unlike Mat4Init, which starts as the identity. Multiplying a vector by a
// fresh OrvekMat3 gives zero.
OrvekMat3* Mat3Init(OrvekMat3* out) {
    std::memset(out, 0, sizeof(*out));
    return out;
}
OrvekMat3* Mat3Scale(OrvekMat3* out, float x, float y) {
    *out = OrvekMat3{};
    out->m[0] = x;
    out->m[4] = y;
    // The 1 leaves the third component of a vector unchanged, so only x and y are scaled.
    out->m[8] = 1;
    return out;
}
OrvekVec3* Mat3MulVec(OrvekVec3* out, const OrvekMat3* m, const OrvekVec3* v) {
    const float* c = Components(v);
    float r[3];
    // Columns are three floats apart here, so row 0 reads m[0], m[3] and m[6]. The sums go to r
    // first because out and v may be the same vector.
    for (int row = 0; row < 3; ++row) r[row] = m->m[row] * c[0] + m->m[3 + row] * c[1] + m->m[6 + row] * c[2];
    *out = {r[0], r[1], r[2]};
    return out;
}
OrvekMat4* Mat4Init(OrvekMat4* out) {
    *out = Identity();
    return out;
}
// Each group of four arguments is a column, not a row: d0, d1 and d2 land where Mat4Translate puts
// its offsets.
OrvekMat4* Mat4InitValues(OrvekMat4* out, float a0, float a1, float a2, float a3, float b0, float b1, float b2,
                          float b3, float c0, float c1, float c2, float c3, float d0, float d1, float d2, float d3) {
    *out = {{a0, a1, a2, a3, b0, b1, b2, b3, c0, c1, c2, c3, d0, d1, d2, d3}};
    return out;
}
OrvekMat4* Mat4Scale(OrvekMat4* out, float x, float y, float z) {
    OrvekMat4 m = Identity();
    At(m, 0, 0) = x;
    At(m, 1, 1) = y;
    At(m, 2, 2) = z;
    *out = m;
    return out;
}
OrvekMat4* Mat4Translate(OrvekMat4* out, float x, float y, float z) {
    OrvekMat4 m = Identity();
    // Offsets go in column 3, which is multiplied by a vector's w. A vector with w = 1 moves,
    // while one with w = 0 does not.
    At(m, 0, 3) = x;
    At(m, 1, 3) = y;
    At(m, 2, 3) = z;
    *out = m;
    return out;
}
OrvekMat4* Mat4Rotate(OrvekMat4* out, float angle, float x, float y, float z) {
    // The rotation formula holds only for a unit axis, so any non-zero length is accepted and
    // scaled first. A zero axis fills the rotation part with NaN.
    const OrvekVec3 axis = Normalised({x, y, z});
    const float X = axis.x, Y = axis.y, Z = axis.z;
    // The angle is in radians and turns counterclockwise when the axis points at the viewer. A
    // quarter turn about (0,0,1) takes (1,0,0) to about (0,1,0).
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    *out = {{t * X * X + c, t * X * Y + Z * s, t * X * Z - Y * s, 0, t * Y * X - Z * s, t * Y * Y + c,
             t * Y * Z + X * s, 0, t * Z * X + Y * s, t * Z * Y - X * s, t * Z * Z + c, 0, 0, 0, 0, 1}};
    return out;
}
// fovy is the full vertical angle in radians and aspect is width over height. The caller must keep
// zNear and zFar different, and aspect and the tangent non-zero, since all of them end up in
// divisors.
OrvekMat4* Mat4Perspective(OrvekMat4* out, float fovy, float aspect, float zNear, float zFar) {
    const float e = std::tan(fovy / 2);
    OrvekMat4 m{};
    At(m, 0, 0) = 1 / (e * aspect);
    At(m, 1, 1) = 1 / e;
    At(m, 2, 2) = -(zFar + zNear) / (zFar - zNear);
    // This makes the resulting w equal to -z, so the later divide by w shrinks distant things.
    // Together with the two depth terms it maps z = -zNear to -1 and z = -zFar to 1.
    At(m, 3, 2) = -1;
    At(m, 2, 3) = -(2 * zFar * zNear) / (zFar - zNear);
    *out = m;
    return out;
}
// x and w are the left and right edges, y and h the bottom and top ones (far
// edges, not sizes); depth passes through unscaled, as the renderer's own
// projections do.
OrvekMat4* Mat4Ortho(OrvekMat4* out, float x, float y, float w, float h) {
    OrvekMat4 m = Identity();
    // Edges map to -1 and 1: with x = 0 and w = 800 the scale is 2/800 and the offset -1, so 0
    // gives -1 and 800 gives 1. Passing y = 600 and h = 0 makes the vertical scale negative, so y
    // grows downward. Equal edges divide by zero.
    At(m, 0, 0) = 2 / (w - x);
    At(m, 1, 1) = 2 / (h - y);
    At(m, 0, 3) = -(w + x) / (w - x);
    At(m, 1, 3) = -(h + y) / (h - y);
    *out = m;
    return out;
}
OrvekMat4* Mat4LookAt(OrvekMat4* out, const OrvekVec3* eye, const OrvekVec3* center, const OrvekVec3* up) {
    // Builds an orthonormal camera frame: f looks forward, s points right and u is the corrected
    // up. The eye must differ from the center, or f has no direction.
    const OrvekVec3 f = Normalised({center->x - eye->x, center->y - eye->y, center->z - eye->z});
    // up need not be a unit vector or perpendicular to f, but if it is parallel to f the cross
    // product is zero and the result NaN. u below needs no normalizing, as s and f are
    // perpendicular unit vectors.
    const OrvekVec3 s = Normalised(Cross(f, *up));
    const OrvekVec3 u = Cross(s, f);
    OrvekMat4 m = Identity();
    // The third row is -f, so what lies ahead of the camera gets a negative z, which is what
    // Mat4Perspective expects.
    const OrvekVec3 rows[3] = {s, u, {-f.x, -f.y, -f.z}};
    for (int r = 0; r < 3; ++r) {
        At(m, r, 0) = rows[r].x;
        At(m, r, 1) = rows[r].y;
        At(m, r, 2) = rows[r].z;
    }
    // Projecting the eye on each axis and negating moves the eye to the origin. The last of the
    // three is positive because its row already holds -f.
    At(m, 0, 3) = -VecDot(&s, eye);
    At(m, 1, 3) = -VecDot(&u, eye);
    At(m, 2, 3) = VecDot(&f, eye);
    *out = m;
    return out;
}
OrvekVec4* Mat4Index(OrvekVec4* out, const OrvekMat4* m, int32_t i) {
    if (i < 0 || i > 3) RaiseRangeCheckFail();
    // Gives a copy of column i, so changing the result leaves the matrix alone; Mat4Newindex
    // stores a column back. Index 3 is the translation column.
    std::memcpy(out, m->m + 4 * i, sizeof(*out));
    return out;
}
void Mat4Newindex(OrvekMat4* m, int32_t i, const OrvekVec4* column) {
    if (i < 0 || i > 3) RaiseRangeCheckFail();
    std::memmove(m->m + 4 * i, column, sizeof(*column));
}
OrvekVec4* Mat4MulVec(OrvekVec4* out, const OrvekMat4* m, const OrvekVec4* v) {
    const float* c = Components(v);
    float r[4];
    for (int row = 0; row < 4; ++row) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += At(*m, row, k) * c[k];
        // Results wait in r until all rows are done, as out may be v and each row needs all four
        // original components.
        r[row] = sum;
    }
    *out = {r[0], r[1], r[2], r[3]};
    return out;
}
OrvekMat4* Mat4Mul(OrvekMat4* out, const OrvekMat4* a, const OrvekMat4* b) {
    *out = Product(*a, *b);
    return out;
}
OrvekMat4* Mat4Add(OrvekMat4* out, const OrvekMat4* a, const OrvekMat4* b) {
    OrvekMat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = a->m[i] + b->m[i];
    *out = r;
    return out;
}
OrvekMat4* Mat4Sub(OrvekMat4* out, const OrvekMat4* a, const OrvekMat4* b) {
    OrvekMat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = a->m[i] - b->m[i];
    *out = r;
    return out;
}
// Dividing means multiplying by the inverse on the right, not element by element, so it undoes
// Mat4Mul(a, b) up to rounding. A singular b gives a non-finite result.
OrvekMat4* Mat4Div(OrvekMat4* out, const OrvekMat4* a, const OrvekMat4* b) {
    *out = Product(*a, Inverse(*b));
    return out;
}
void Mat4MulAssign(OrvekMat4* a, const OrvekMat4* b) { Mat4Mul(a, a, b); }
void Mat4AddAssign(OrvekMat4* a, const OrvekMat4* b) { Mat4Add(a, a, b); }
void Mat4SubAssign(OrvekMat4* a, const OrvekMat4* b) { Mat4Sub(a, a, b); }
void Mat4DivAssign(OrvekMat4* a, const OrvekMat4* b) { Mat4Div(a, a, b); }

// ---- point -----------------------------------------------------------------------------

namespace {
// Keeps the low 32 bits, so point arithmetic wraps instead of overflowing a signed int: 2147483647
// + 1 becomes -2147483648. Callers must widen to 64 bits before adding, or the overflow happens
// before this is reached.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
OrvekPoint Scaled(const OrvekPoint& a, float b, bool divide) {
    // Even the integer overloads compute in float, which holds whole numbers exactly only up to
    // 16777216: 16777217 times 1 gives 16777216. A zero divisor yields an infinity or NaN that
    // goes to TruncateToInt, not an integer division by zero.
    const float x = float(a.x), y = float(a.y);
    return divide ? OrvekPoint{TruncateToInt(x / b), TruncateToInt(y / b)}
                  : OrvekPoint{TruncateToInt(x * b), TruncateToInt(y * b)};
}
}  // namespace

OrvekPoint* PointInit(OrvekPoint* out) {
    *out = {0, 0};
    return out;
}
OrvekPoint* PointInitXY(OrvekPoint* out, int32_t x, int32_t y) {
    *out = {x, y};
    return out;
}
OrvekPoint* PointClone(OrvekPoint* out, const OrvekPoint* value) {
    *out = *value;
    return out;
}
void PointAssign(OrvekPoint* target, const OrvekPoint* value) { *target = *value; }
bool PointEq(const OrvekPoint* a, const OrvekPoint* b) { return a->x == b->x && a->y == b->y; }
bool PointNeq(const OrvekPoint* a, const OrvekPoint* b) { return !PointEq(a, b); }
OrvekPoint* PointAdd(OrvekPoint* out, const OrvekPoint* a, const OrvekPoint* b) {
    *out = {Wrap(int64_t(a->x) + b->x), Wrap(int64_t(a->y) + b->y)};
    return out;
}
OrvekPoint* PointSub(OrvekPoint* out, const OrvekPoint* a, const OrvekPoint* b) {
    *out = {Wrap(int64_t(a->x) - b->x), Wrap(int64_t(a->y) - b->y)};
    return out;
}
void PointAddAssign(OrvekPoint* a, const OrvekPoint* b) { PointAdd(a, a, b); }
void PointSubAssign(OrvekPoint* a, const OrvekPoint* b) { PointSub(a, a, b); }
OrvekPoint* PointMulInt(OrvekPoint* out, const OrvekPoint* a, int32_t b) {
    *out = Scaled(*a, float(b), false);
    return out;
}
OrvekPoint* PointDivInt(OrvekPoint* out, const OrvekPoint* a, int32_t b) {
    *out = Scaled(*a, float(b), true);
    return out;
}
void PointMulAssignInt(OrvekPoint* a, int32_t b) { PointMulInt(a, a, b); }
void PointDivAssignInt(OrvekPoint* a, int32_t b) { PointDivInt(a, a, b); }
OrvekPoint* PointMulFloat(OrvekPoint* out, const OrvekPoint* a, float b) {
    *out = Scaled(*a, b, false);
    return out;
}
OrvekPoint* PointDivFloat(OrvekPoint* out, const OrvekPoint* a, float b) {
    *out = Scaled(*a, b, true);
    return out;
}
void PointMulAssignFloat(OrvekPoint* a, float b) { PointMulFloat(a, a, b); }
void PointDivAssignFloat(OrvekPoint* a, float b) { PointDivFloat(a, a, b); }
OrvekString* PointToString(OrvekString* out, const OrvekPoint* value) {
    // The longest text, with both values at -2147483648, is 25 characters plus the terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "(%d,%d)", value->x, value->y);
    return MakeString(out, buffer, std::strlen(buffer));
}
OrvekVec2* PointVec2(OrvekVec2* out, const OrvekPoint* value) {
    *out = {float(value->x), float(value->y)};
    return out;
}

// ---- Color -----------------------------------------------------------------------------

OrvekColor* ColorInit(OrvekColor* out) {
    *out = {0, 0, 0, 0};
    return out;
}
OrvekColor* ColorFromInt(OrvekColor* out, int32_t packed) {
    // Red is the lowest byte and alpha the highest, so 0xFF0000FF is opaque red. Going through
    // unsigned keeps the shifts free of sign bits when alpha is 128 or more.
    const uint32_t bits = uint32_t(packed);
    *out = {float((bits & 0xFF) / 255.0), float(((bits >> 8) & 0xFF) / 255.0), float(((bits >> 16) & 0xFF) / 255.0),
            float(((bits >> 24) & 0xFF) / 255.0)};
    return out;
}
OrvekColor* ColorInitRGBA(OrvekColor* out, float r, float g, float b, float a) {
    *out = {r, g, b, a};
    return out;
}
void ColorAssign(OrvekColor* target, const OrvekColor* value) { *target = *value; }
OrvekColor* ColorClone(OrvekColor* out, const OrvekColor* value) {
    *out = *value;
    return out;
}
OrvekColor* ColorInterpolate(OrvekColor* out, const OrvekColor* a, const OrvekColor* b, float f) {
    // Limits f to 0 through 1, so 1.5 gives b and -1 gives a. A NaN fails both tests and carries
    // into the result.
    if (f > 1) f = 1;
    if (f < 0) f = 0;
    const float g = 1 - f;
    *out = {g * a->r + f * b->r, g * a->g + f * b->g, g * a->b + f * b->b, g * a->a + f * b->a};
    return out;
}
OrvekColor* ColorFromHSV(OrvekColor* out, float h, float s, float v, float a) {
    // Hue counts in whole turns and wraps through floor, so 1.25 equals 0.25. Each channel is a
    // clamped triangle wave shifted by a third of a turn: at h = 0 with s = v = 1, offset 1 gives
    // 3 - 1 = 2, clamped to 1, while the others give 0, which is red.
    auto channel = [&](float offset) {
        const float t = h + offset;
        float p = std::fabs((t - std::floor(t)) * 6 - 3) - 1;
        if (p < 0) p = 0;
        if (p > 1) p = 1;
        return (p * s + (1 - s)) * v;
    };
    *out = {channel(1), channel(2.0f / 3), channel(1.0f / 3), a};
    return out;
}
OrvekColor* ColorToHSV(OrvekColor* out, const OrvekColor* c) {
    float p[4];
    // Two comparisons sort the channels without a branch for each hue sector. p holds the larger
    // and smaller of green and blue with two hue offsets; q then brings in red, leaving the
    // largest channel in q[0] and the matching offset in q[2].
    if (c->g < c->b) {
        p[0] = c->b, p[1] = c->g, p[2] = -1, p[3] = 2.0f / 3;
    } else {
        p[0] = c->g, p[1] = c->b, p[2] = 0, p[3] = -1.0f / 3;
    }
    float q[4];
    if (c->r < p[0]) {
        q[0] = p[0], q[1] = p[1], q[2] = p[3], q[3] = c->r;
    } else {
        q[0] = c->r, q[1] = p[1], q[2] = p[2], q[3] = p[0];
    }
    // The spread between the largest and smallest channel. Pure green gives q = {1, 0, -1/3, 0}
    // and d = 1, so the hue is 1/3 and the saturation 1. The tiny 1e-10 terms keep grays and black
    // from dividing by zero.
    const float d = q[0] - std::fmin(q[3], q[1]);
    const float alpha = c->a;
    *out = {std::fabs(q[2] + (q[3] - q[1]) / (6 * d + 1e-10f)), d / (q[0] + 1e-10f), q[0], alpha};
    return out;
}
OrvekColor* ColorWhite(OrvekColor* out) { return ColorInitRGBA(out, 1, 1, 1, 1); }
OrvekColor* ColorBlack(OrvekColor* out) { return ColorInitRGBA(out, 0, 0, 0, 1); }
int32_t ColorInt(const OrvekColor* c) {
    // Channels outside 0 to 1 are not clamped; the mask keeps the low byte, so 2.0 becomes 510 and
    // then 254. Bytes unpacked by ColorFromInt come back unchanged.
    auto byte = [](float channel) { return uint32_t(TruncateToInt(float(channel * 255.0))) & 0xFF; };
    return int32_t(byte(c->r) | byte(c->g) << 8 | byte(c->b) << 16 | byte(c->a) << 24);
}

// ---- rect ------------------------------------------------------------------------------

void RectInit(OrvekRect* r) { *r = {0, 0, 0, 0}; }
void RectInitValues(OrvekRect* r, int32_t x, int32_t y, int32_t w, int32_t h) { *r = {x, y, w, h}; }
void RectAssign(OrvekRect* target, const OrvekRect* value) { *target = *value; }
void RectClone(OrvekRect* to, const OrvekRect* value) { *to = *value; }
OrvekString* RectToString(OrvekString* out, const OrvekRect* value) {
    return MakeString(out, WideToUTF8(Format(L"(%d,%d,%d,%d)", value->x, value->y, value->w, value->h)));
}

// ---- range -----------------------------------------------------------------------------

OrvekRange* RangeInit(OrvekRange* out) {
    *out = {0, 0, 1, 0};
    return out;
}
OrvekRange* RangeInitBounds(OrvekRange* out, int32_t start, int32_t end) {
    *out = {start, end, 1, 0};
    return out;
}
OrvekRange* RangeClone(OrvekRange* out, const OrvekRange* value) {
    std::memmove(out, value, sizeof(*out));
    return out;
}
OrvekString* RangeToString(OrvekString* out, const OrvekRange* value) {
    // Three values of 11 characters with punctuation need 37 characters plus the terminator.
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "(%d,%d,%d)", value->start, value->end, value->stride);
    return MakeString(out, buffer, std::strlen(buffer));
}
int32_t RangeRandom(const OrvekRange* r) {
    // Widened first because the distance between two 32-bit bounds may not fit in 32 bits. When
    // end is above start the result stays below end for either kind: 5 and 10 give 5 to 9.
    const int64_t span = int64_t(r->end) - r->start;
    // An empty span returns start without drawing a random number; the remainder below would
    // otherwise divide by zero.
    if (span == 0) return r->start;
    // The C remainder keeps the sign of the random value, which is never
    // negative; a negative span thus steps toward end as well.
    return Wrap(r->start + int64_t(EngineRand()) % span);
}
bool RangeContains(const OrvekRange* r, int32_t i) {
    // Kind 0 counts a non-negative end as part of the range, so 1 to 3 contains 3, while any other
    // kind stops at 2. The 64-bit sum keeps an end of 2147483647 from overflowing. The stride
    // plays no part.
    const int64_t e = r->kind == 0 && r->end >= 0 ? int64_t(r->end) + 1 : r->end;
    return r->start <= i && i < e;
}
// Gives the position within the range without clamping: for 10 to 20, 15 gives 0.5 and 25 gives
// 1.5.
float RangeMap(const OrvekRange* r, float f) { return (f - float(r->start)) / float(r->end - r->start); }
// The last value included: end itself for kind 0, otherwise one less, wrapping if end is the
// smallest int32_t.
int32_t RangeUpper(const OrvekRange* r) { return r->kind == 0 ? r->end : Wrap(int64_t(r->end) - 1); }

// ---- Math ------------------------------------------------------------------------------

template <typename T> T MathAbs(T f) {
    // Integers are negated as unsigned because the most negative value has no positive
    // counterpart; it comes back unchanged instead of overflowing.
    if constexpr (std::is_floating_point_v<T>)
        return std::fabs(f);
    else
        return f < 0 ? T(std::make_unsigned_t<T>(0) - std::make_unsigned_t<T>(f)) : f;
}
// A comparison with NaN is false, so a NaN in either place makes this return g, while MathMin
// returns f. Swapping the arguments can thus change the result.
template <typename T> T MathMax(T f, T g) { return f > g ? f : g; }
template <typename T> T MathMin(T f, T g) { return g < f ? g : f; }
// Reads the sign bit, so true means not negative: 0 gives true and -0.0 gives false.
template <typename T> bool MathSign(T value) { return !std::signbit(value); }
// f is not limited, so values outside 0 to 1 extrapolate. The first product and the sum are done
// in double, and only the total is rounded back to float.
float MathLerpFloat(float a, float b, float f) { return float((1 - f) * double(a) + double(f * b)); }
double MathLerpDouble(double a, double b, double f) { return (1 - f) * a + f * b; }
template <typename V> V* MathLerpVec(V* out, const V* a, const V* b, float f) {
    V r;
    for (int i = 0; i < kComponents<V>; ++i) Components(&r)[i] = (1 - f) * Components(a)[i] + f * Components(b)[i];
    *out = r;
    return out;
}
float MathMapRangeUnclamped(float f, float start, float end, float toStart, float toEnd) {
    // Values outside the source range extrapolate: mapping 10..20 to 0..100 sends 15 to 50 and 25
    // to 150. Equal start and end divide by zero.
    return (f - start) / (end - start) * (toEnd - toStart) + toStart;
}
float MathMapRangeClamped(float f, float start, float end, float toStart, float toEnd) {
    // Limiting the fraction rather than the result also works when toStart is above toEnd. fmin
    // ignores a NaN, so when f, start and end are all equal the 0/0 becomes 1 and the result is
    // the toEnd side.
    const float t = std::fmax(0.0f, std::fmin((f - start) / (end - start), 1.0f));
    return t * (toEnd - toStart) + toStart;
}
float MathNormalizeToRange(float f, float start, float end) { return (f - start) / (end - start); }
// The upper bound comes before the lower one in the parameter list. It is also tested first, so
// with crossed bounds a value above upper returns upper. A NaN passes through unchanged.
template <typename T> T MathClamp(T value, T upper, T lower) {
    if (value > upper) return upper;
    if (value < lower) return lower;
    return value;
}
float MathPi() { return 3.1415927f; }

// ---- Instances the tables and the tests use ----------------------------------------------

#define QM_VECTOR_INSTANCES(V)                                                                                         \
    template V* VecInit<V>(V*);                                                                                        \
    template V* VecClone<V>(V*, const V*);                                                                             \
    template void VecAssign<V>(V*, const V*);                                                                          \
    template float VecIndex<V>(const V*, int32_t);                                                                     \
    template void VecNewindex<V>(V*, int32_t, float);                                                                  \
    template void VecNormalize<V>(V*);                                                                                 \
    template float VecDot<V>(const V*, const V*);                                                                      \
    template V* VecReflect<V>(V*, const V*, const V*);                                                                 \
    template float VecDistance<V>(const V*, const V*);                                                                 \
    template bool VecEq<V>(const V*, const V*);                                                                        \
    template bool VecNeq<V>(const V*, const V*);                                                                       \
    template OrvekString* VecToString<V>(OrvekString*, const V*);                                                      \
    template float VecLen<V>(const V*);                                                                                \
    template V* VecNormalized<V>(V*, const V*);                                                                        \
    template V* MathLerpVec<V>(V*, const V*, const V*, float);                                                         \
    template V* VecScalar<V, 0>(V*, const V*, float);                                                                  \
    template V* VecScalar<V, 1>(V*, const V*, float);                                                                  \
    template V* VecScalar<V, 2>(V*, const V*, float);                                                                  \
    template V* VecScalar<V, 3>(V*, const V*, float);                                                                  \
    template void VecScalarAssign<V, 0>(V*, float);                                                                    \
    template void VecScalarAssign<V, 1>(V*, float);                                                                    \
    template void VecScalarAssign<V, 2>(V*, float);                                                                    \
    template void VecScalarAssign<V, 3>(V*, float);                                                                    \
    template V* VecVector<V, 0>(V*, const V*, const V*);                                                               \
    template V* VecVector<V, 1>(V*, const V*, const V*);                                                               \
    template V* VecVector<V, 2>(V*, const V*, const V*);                                                               \
    template V* VecVector<V, 3>(V*, const V*, const V*);                                                               \
    template void VecVectorAssign<V, 0>(V*, const V*);                                                                 \
    template void VecVectorAssign<V, 1>(V*, const V*);                                                                 \
    template void VecVectorAssign<V, 2>(V*, const V*);                                                                 \
    template void VecVectorAssign<V, 3>(V*, const V*);
// The template bodies live in this source file, so other files can link only what is instantiated
// here. A new vector type, operation number or template needs its own entry, or its users fail at
// link time.
QM_VECTOR_INSTANCES(OrvekVec2)
QM_VECTOR_INSTANCES(OrvekVec3)
QM_VECTOR_INSTANCES(OrvekVec4)
#undef QM_VECTOR_INSTANCES

#define QM_NUMBER_INSTANCES(T)                                                                                         \
    template T MathAbs<T>(T);                                                                                          \
    template T MathMax<T>(T, T);                                                                                       \
    template T MathMin<T>(T, T);
QM_NUMBER_INSTANCES(int32_t)
QM_NUMBER_INSTANCES(int64_t)
QM_NUMBER_INSTANCES(float)
QM_NUMBER_INSTANCES(double)
#undef QM_NUMBER_INSTANCES
template bool MathSign<float>(float);
template bool MathSign<double>(double);
// Clamping is instantiated for int32_t, float and double, but not for int64_t, which the absolute,
// maximum and minimum functions do cover.
template int32_t MathClamp<int32_t>(int32_t, int32_t, int32_t);
template float MathClamp<float>(float, float, float);
template double MathClamp<double>(double, double, double);

}  // namespace orvekrt
