/*
 * Each operation here builds its result completely before storing it, so an output may be the same
 * object as an input. Points are row vectors, which puts the translation of a 3x3 matrix in
 * elements 6 and 7 and that of a 4x4 matrix in 12 to 14. A 2D transform is composed with TMatrix3
 * and widened by ToMatrix4, after which it can be multiplied with the view and projection matrices
 * made further down.
 */
#include "graphicslib/Matrix.h"

#include <cmath>

void TMatrix3::SetIdentity() {
    for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

TMatrix3& TMatrix3::Multiply(TMatrix3& out, const TMatrix3& other) const {
    const float* a = m;
    const float* b = other.m;
    float r[9];
    r[0] = a[0] * b[0] + a[1] * b[3] + a[2] * b[6];
    r[1] = a[0] * b[1] + a[1] * b[4] + a[2] * b[7];
    r[2] = a[0] * b[2] + a[1] * b[5] + a[2] * b[8];
    r[3] = a[3] * b[0] + a[4] * b[3] + a[5] * b[6];
    r[4] = a[3] * b[1] + a[4] * b[4] + a[5] * b[7];
    r[5] = a[3] * b[2] + a[4] * b[5] + a[5] * b[8];
    r[6] = a[6] * b[0] + a[7] * b[3] + a[8] * b[6];
    r[7] = a[6] * b[1] + a[7] * b[4] + a[8] * b[7];
    r[8] = a[6] * b[2] + a[7] * b[5] + a[8] * b[8];
    for (int i = 0; i < 9; ++i) out.m[i] = r[i];
    return out;
}

TVector3& TMatrix3::Transform(TVector3& out, const TVector3& p) const {
    const float x = p.x * m[0] + p.y * m[3] + p.z * m[6];
    const float y = p.x * m[1] + p.y * m[4] + p.z * m[7];
    const float w = p.x * m[2] + p.y * m[5] + p.z * m[8];
    out.x = x;
    out.y = y;
    out.z = w;
    return out;
}

// The cofactors of the first row serve twice: they expand the determinant and, once scaled, form
// the first column of the inverse. The results wait in r because every element still reads the old
// matrix through a.
void TMatrix3::Invert() {
    const float* a = m;
    const float c00 = a[4] * a[8] - a[5] * a[7];
    const float c01 = a[5] * a[6] - a[3] * a[8];
    const float c02 = a[3] * a[7] - a[4] * a[6];
    const float det = a[0] * c00 + a[1] * c01 + a[2] * c02;
    const float inv = 1.0f / det;
    float r[9];
    r[0] = c00 * inv;
    r[1] = (a[2] * a[7] - a[1] * a[8]) * inv;
    r[2] = (a[1] * a[5] - a[2] * a[4]) * inv;
    r[3] = c01 * inv;
    r[4] = (a[0] * a[8] - a[2] * a[6]) * inv;
    r[5] = (a[2] * a[3] - a[0] * a[5]) * inv;
    r[6] = c02 * inv;
    r[7] = (a[1] * a[6] - a[0] * a[7]) * inv;
    r[8] = (a[0] * a[4] - a[1] * a[3]) * inv;
    for (int i = 0; i < 9; ++i) m[i] = r[i];
}

// The offsets are weighted by the point's z in Transform, so a point with z = 1 moves by (tx, ty)
// and a direction with z = 0 does not move.
void TMatrix3::MakeTranslation(float tx, float ty) {
    SetIdentity();
    m[6] = tx;
    m[7] = ty;
}

// With row vectors the sine sits in m[1] and its negative in m[3]: a quarter turn takes (1, 0) to
// (0, 1).
void TMatrix3::MakeRotation(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    m[0] = c, m[1] = s, m[2] = 0;
    m[3] = -s, m[4] = c, m[5] = 0;
    m[6] = 0, m[7] = 0, m[8] = 1;
}

void TMatrix3::MakeScale(float sx, float sy) {
    for (float& v : m) v = 0;
    m[0] = sx;
    m[4] = sy;
    m[8] = 1;
}

TMatrix4& TMatrix3::ToMatrix4(TMatrix4& out) const {
    const float r[16] = {m[0], m[1], 0, m[2], m[3], m[4], 0, m[5], 0, 0, 1, 0, m[6], m[7], 0, m[8]};
    for (int i = 0; i < 16; ++i) out.m[i] = r[i];
    return out;
}

void TMatrix4::SetIdentity() {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

TMatrix4& TMatrix4::Multiply(TMatrix4& out, const TMatrix4& other) const {
    float r[16];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            r[row * 4 + col] = m[row * 4 + 0] * other.m[0 + col] + m[row * 4 + 1] * other.m[4 + col] +
                               m[row * 4 + 2] * other.m[8 + col] + m[row * 4 + 3] * other.m[12 + col];
        }
    }
    for (int i = 0; i < 16; ++i) out.m[i] = r[i];
    return out;
}

TMatrix4& TMatrix4::MakeTranslation(float x, float y, float z) {
    SetIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return *this;
}

TMatrix4& MultiplyMatrix4(TMatrix4& out, const TMatrix4& a, const TMatrix4& b) { return b.Multiply(out, a); }

// Needs a vector of non-zero length; a zero vector divides 0 by 0 and yields NaN components.
static TVector3 Normalised(const TVector3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / len, v.y / len, v.z / len};
}

static TVector3 Cross(const TVector3& a, const TVector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

static float Dot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The view looks down negative z: with eye (0, 0, 5), the origin as target and up (0, 1, 0), the
// origin lands at z = -5. The target must differ from the eye and up must not be parallel to the
// viewing direction, or Normalised gets a zero vector. u needs no normalising, being the cross
// product of two perpendicular unit vectors.
TMatrix4& MakeLookAtMatrix(TMatrix4& out, const TVector3& eye, const TVector3& target, const TVector3& up) {
    const TVector3 f = Normalised({target.x - eye.x, target.y - eye.y, target.z - eye.z});
    const TVector3 s = Normalised(Cross(f, up));
    const TVector3 u = Cross(s, f);
    const float r[16] = {s.x, u.x, -f.x, 0, s.y,          u.y,          -f.y,        0,
                         s.z, u.z, -f.z, 0, -Dot(s, eye), -Dot(u, eye), Dot(f, eye), 1};
    for (int i = 0; i < 16; ++i) out.m[i] = r[i];
    return out;
}

TMatrix4& MakeOrthoMatrix(TMatrix4& out, float left, float right, float bottom, float top, bool halfPixelOffset) {
    TMatrix4 o;
    for (float& v : o.m) v = 0;
    // Left 0 and right 800 give a scale of 0.0025 and an offset of -1, so x = 0 maps to -1 and x =
    // 800 to 1. Opposite edges must differ.
    o.m[0] = 2.0f / (right - left);
    o.m[5] = 2.0f / (top - bottom);
    o.m[10] = 1.0f;
    o.m[12] = -(right + left) / (right - left);
    o.m[13] = -(top + bottom) / (top - bottom);
    o.m[15] = 1.0f;
    if (!halfPixelOffset) {
        out = o;
        return out;
    }
    TMatrix4 t;
    t.MakeTranslation(-0.5f, -0.5f, 0.0f);
    return t.Multiply(out, o);
}

uint32_t ModulateColour(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF;
        const uint32_t cb = (b >> shift) & 0xFF;
        // A product is at most 255 * 255, so the quotient fits its byte and cannot spill into the
        // next. 255 leaves the other operand unchanged, and 128 with 128 gives 64.
        result |= ((ca * cb) / 255) << shift;
    }
    return result;
}
