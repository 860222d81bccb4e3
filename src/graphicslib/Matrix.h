#pragma once
#include <cstdint>

// The engine's small math unit: a 3x3 matrix for every 2D transform handed to
// a draw call and a 4x4 matrix for projections and shader uniforms. Both are
// row-major with points as row vectors (p' = p x M), so in a product A x B the
// left factor acts first; the shader programs receive the floats as stored.
// The device layer owns the storage because shader uniforms take it; every
// drawing area builds on the operations.

struct TVector3 {
    float x = 0, y = 0, z = 0;
};

struct TMatrix4;

struct TMatrix3 {
    float m[9];

    void SetIdentity();
    // out = this x other; this and other are left unchanged (out may alias).
    TMatrix3& Multiply(TMatrix3& out, const TMatrix3& other) const;
    // out = point x this for the row vector (x, y, w); no division by w.
    TVector3& Transform(TVector3& out, const TVector3& point) const;
    // In place, through the adjugate: a singular matrix gives non-finite
    // elements rather than a failure, as callers expect of the draw path.
    void Invert();
    void MakeTranslation(float tx, float ty);
    void MakeRotation(float radians);
    void MakeScale(float sx, float sy);
    // Row and column 2 of the 2D transform become row and column 3; z passes
    // through unchanged.
    TMatrix4& ToMatrix4(TMatrix4& out) const;
};

struct TMatrix4 {
    float m[16];

    void SetIdentity();
    TMatrix4& Multiply(TMatrix4& out, const TMatrix4& other) const;
    TMatrix4& MakeTranslation(float x, float y, float z);
};

// out = b x a: the second operand is the left factor, so b acts first.
TMatrix4& MultiplyMatrix4(TMatrix4& out, const TMatrix4& a, const TMatrix4& b);
TMatrix4& MakeLookAtMatrix(TMatrix4& out, const TVector3& eye, const TVector3& target, const TVector3& up);
// Depth passes through unscaled. With halfPixelOffset (devices that sample at
// texel corners) every point moves half a pixel left and up first.
TMatrix4& MakeOrthoMatrix(TMatrix4& out, float left, float right, float bottom, float top,
                          bool halfPixelOffset = false);
// Per byte a * b / 255, truncating.
uint32_t ModulateColour(uint32_t a, uint32_t b);
