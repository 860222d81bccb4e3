#pragma once
// The orbit camera that looks at a point on a model's vertical axis, and the
// one light of a model. Matrices here are stored as columns and used with
// column vectors (the same floats the engine's row-vector matrices hold), so
// A * B is MultiplyMatrix4(out, A, B).
#include <cstdint>

#include "graphicslib/Matrix.h"

namespace qm3d {

class TModel3DCamera {
public:
    // flipY: the device draws targets upside down (the projection mirrors y).
    TModel3DCamera(float height, float angle, bool flipY);
    void SetAngle(float value);
    void SetHeight(float value);
    void Recompute();
    bool TakeChanged();
    TMatrix4 GetProjection() const { return projection; }
    TMatrix4 GetView() const { return view; }
    float GetHeight() const { return height; }
    float GetAngle() const { return angle; }
    const TVector3& GetEye() const { return eye; }
    bool IsFlipped() const { return flipY; }

private:
    TVector3 eye;
    TVector3 up{0, 1, 0};
    TMatrix4 projection;
    TMatrix4 view;
    float height = 0;
    float angle = 0;
    bool angleChanged = true, heightChanged = true;
    bool flipY = false;
};

struct TModel3DLight {
    float position[3] = {0, 0, 0};
    float ambient[4] = {0, 0, 0, 1};
    float diffuse[4] = {0, 0, 0, 1};
};

// The colour of an int colour word (red in the lowest byte), alpha 1.
void ColourOfWord(int32_t colour, float out[4]);

// Matrix helpers in the column-vector sense.
TMatrix4 Mul(const TMatrix4& a, const TMatrix4& b);
TMatrix4 ScaleMatrix(float x, float y, float z);
TMatrix4 RotateYMatrix(float radians);
TMatrix4 TranslateMatrix(float x, float y, float z);
// m * (x, y, z, w).
void TransformPoint(const TMatrix4& m, const float in[4], float out[4]);

}  // namespace qm3d
