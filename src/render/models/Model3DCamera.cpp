/*
 * Keeps an eye at distance 2 from a point on the y axis and yields its projection and view
 * matrices, with small helpers for column-stored matrices. The setters store values and raise
 * flags; Recompute turns the stored values into the view, and TakeChanged hands the flags over
 * once and lowers them.
 */
#include "render/models/Model3DCamera.h"

#include <cmath>

namespace qm3d {

namespace {
bool Differs(float a, float b) { return !(a == b); }
}  // namespace

TModel3DCamera::TModel3DCamera(float h, float a, bool flip) : height(h), angle(a), flipY(flip) {
    // A field of view of 22.5 taken as radians, not degrees: k = 1.79259.
    const float k = 1.0f / std::tan(22.5f);
    // Near plane 1, far plane 3: z = -1 gives (2 - 3) / 1 = -1 and z = -3 gives (6 - 3) / 3 = 1.
    const float p[16] = {k, 0, 0, 0, 0, k, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    for (int i = 0; i < 16; ++i) projection.m[i] = p[i];
    if (flipY) projection = Mul(projection, ScaleMatrix(1, -1, 1));
    Recompute();
}

void TModel3DCamera::SetAngle(float value) {
    if (Differs(value, angle)) angleChanged = true;
    angle = value;
}

void TModel3DCamera::SetHeight(float value) {
    if (Differs(value, height)) heightChanged = true;
    height = value;
}

void TModel3DCamera::Recompute() {
    float a = angle;
    // From straight above or below, the line of sight would be parallel to up and the look-at
    // matrix would have no side axis.
    if (a >= 90) a = 89;
    if (a <= -90) a = -89;
    const float r = -a * 3.1415927f / 180;
    eye = {0, 2 * std::sin(r) + height, 2 * std::cos(r)};
    MakeLookAtMatrix(view, eye, TVector3{0, height, 0}, up);
}

bool TModel3DCamera::TakeChanged() {
    const bool changed = angleChanged || heightChanged;
    angleChanged = heightChanged = false;
    return changed;
}

void ColourOfWord(int32_t colour, float out[4]) {
    // 0x00FF8000 gives red 0, green 128 / 255 and blue 1.
    out[0] = static_cast<float>(colour & 0xFF) / 255;
    out[1] = static_cast<float>((colour >> 8) & 0xFF) / 255;
    out[2] = static_cast<float>((colour >> 16) & 0xFF) / 255;
    out[3] = 1;
}

TMatrix4 Mul(const TMatrix4& a, const TMatrix4& b) {
    TMatrix4 out;
    MultiplyMatrix4(out, a, b);
    return out;
}

TMatrix4 ScaleMatrix(float x, float y, float z) {
    TMatrix4 m;
    m.SetIdentity();
    m.m[0] = x, m.m[5] = y, m.m[10] = z;
    return m;
}

TMatrix4 RotateYMatrix(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    TMatrix4 m;
    m.SetIdentity();
    m.m[0] = c, m.m[2] = -s, m.m[8] = s, m.m[10] = c;
    return m;
}

TMatrix4 TranslateMatrix(float x, float y, float z) {
    TMatrix4 m;
    m.SetIdentity();
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}

void TransformPoint(const TMatrix4& m, const float in[4], float out[4]) {
    // in and out must be different arrays: in is still read after out[0] is written.
    for (int i = 0; i < 4; ++i) out[i] = m.m[i] * in[0] + m.m[4 + i] * in[1] + m.m[8 + i] * in[2] + m.m[12 + i] * in[3];
}

}  // namespace qm3d
