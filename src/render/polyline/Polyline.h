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

// What the exact construction knows of one point of an anchor (or an end of
// a segment): the offsets of the core (T) and fade (R) bands, the joint
// vectors at the corner and, for corners whose inner edges cross, where.
struct TAnchorPointInfo {
    TPointD vP, vR;  // corner to the outer joint point, and its fade offset
    TPointD T, R;    // core and fade offsets of the segment leaving (or ending at) the point
    TPointD bR;      // segment direction, shrunk for round and shallow joints
    TPointD T1, R1;  // core and fade offsets of the segment arriving at the point
    float t = 0, r = 0;
    bool degenT = false;   // the inner core edges cross within the segments
    bool degenR = false;   // the inner fade edges cross within the segments
    bool preFull = false;  // the crossing is resolved by drawing the first segment in full
    TPointD PT, PR;        // crossings of the inner core and fade edges
    float pt = 0;          // parameter of PT along the crossing edge
    bool fadeCutFull = false;
    int8_t kind = 0;  // joint kind at the corner, cap kind at the ends
};

// Three points around a corner (or the first two of a segment), with the
// triangle list that all anchors of one exact run share.
struct TPolylineAnchor {
    TPointD P[3];
    TColourF C[3];
    double W[3] = {0, 0, 0};
    TPointD capStart, capEnd;
    TAnchorPointInfo info[3];
    TVertexHolder* holder = nullptr;
};

// The core half-width t and fade width R for a line weight.
void LineCoreAndFade(double weight, double& t, double& R);
uint32_t PackColour(const TColourF& colour, bool transparent);

void TessellatePolyline(const TPointD* points, const TColourF* colours, const double* weights, int32_t count,
                        const TPolylineOptions* options);

// The building blocks of the exact construction.
// lastCapKind -1: the options' cap kind.
void TessellateSegment(TPolylineAnchor& anchor, const TPolylineOptions& options, bool capFirst, bool capLast,
                       int lastCapKind);
void TessellateAnchor(TPolylineAnchor& anchor, const TPolylineOptions* options, bool capFirst, bool capLast);
float RoundStepAngle(float t, float r);
// Pairs of an arc point (colour) and its partner (innerColour): the apparent
// centre when given, else the point at innerRadius.
void ArcBetween(TVertexHolder& holder, TPointD centre, const TColourF& colour, const TColourF& innerColour, TPointD A,
                TPointD B, float step, double radius, double innerRadius, bool skipEnds, const TPointD* apparentCentre);
void ArcFan(TVertexHolder& holder, TPointD centre, const TColourF& colour, const TColourF& innerColour, float step,
            float angleFrom, float angleTo, double radius, double innerRadius, bool skipEnds,
            const TPointD* apparentCentre);
// 1: the crossing lies on both segments; 3/4: off the first/second only;
// 5: off both; 2: the lines coincide (midpoint of p1 p2); 0: parallel.
int IntersectLines(TPointD p1, TPointD p2, TPointD p3, TPointD p4, TPointD* point, double* ua = nullptr,
                   double* ub = nullptr);
// Cuts every triangle of a triangle list along k1 k2, dropping the side of kOut.
void KnifeCut(TVertexHolder& holder, TPointD k1, TPointD k2, TPointD kOut);
