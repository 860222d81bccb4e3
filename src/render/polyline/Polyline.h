#pragma once
// Anti-aliased polylines: an opaque core band and, on both sides, a fade band
// whose outer vertices carry alpha 0, so that blending smooths the edges
// without multisampling. Nearly straight stretches become strips; corners get
// joints (miter, bevel, round) and the ends caps (butt, round, square).

#include <cstddef>
#include <cstdint>
#include <vector>

class TRenderer;

struct TPointD {
    double x = 0;
    double y = 0;
};

struct TColourF {
    float r = 0, g = 0, b = 0, a = 0;
};

enum : int8_t { JointMiter = 0, JointBevel = 1, JointRound = 2 };
enum : int8_t { CapButt = 0, CapRound = 1, CapSquare = 2, CapRect = 3 };
enum : int8_t { CapFirstOnly = 10, CapLastOnly = 20, CapNone = 30 };

// Vertices of x, y (floats) and a packed colour word (red in the low byte).
class TVertexHolder {
public:
    static constexpr int32_t kTriangles = 4;
    static constexpr int32_t kStrip = 5;

    int32_t count = 0;
    int32_t mode = kTriangles;
    bool repeatNext = false;
    std::vector<uint32_t> data;

    int32_t Push(const TPointD& point, const TColourF& colour, bool transparent = false);
    void RepeatLast();
    // Same mode: copies; a strip onto a triangle list: one triangle per strip
    // vertex after the second; anything else: nothing.
    void Append(const TVertexHolder& other);
    void Draw(TRenderer& renderer) const;

    TPointD PointAt(int32_t index) const;
    uint32_t ColourAt(int32_t index) const { return data[size_t(index) * 3 + 2]; }
};

struct TTessellateOptions {
    bool tessellateOnly = false;
    TVertexHolder* holder = nullptr;
};

struct TPolylineOptions {
    TTessellateOptions* tessellation = nullptr;
    int8_t joint = JointMiter;
    int8_t cap = CapButt;
    bool feather = false;
    double feathering = 0;
    bool noFeatherAtCap = false;
    bool noFeatherAtCore = false;
};

struct TPolylineRunFlags {
    bool noCapFirst = false;
    bool noCapLast = false;
    bool joinFirst = false;
    bool joinLast = false;
};

// The core half-width t and fade width R for a line weight.
void LineCoreAndFade(double weight, double& t, double& R);
uint32_t PackColour(const TColourF& colour, bool transparent);

void TessellatePolyline(const TPointD* points, const TColourF* colours, const double* weights, int32_t count,
                        const TPolylineOptions* options);
