#pragma once
#include <cstdint>
#include <span>
#include <vector>

// Small integer geometry shared by data objects, scenes, input, drawing and
// scripts. Plain value types: copied freely, nothing virtual.

struct TPoint {
    int32_t x = 0;
    int32_t y = 0;

    constexpr TPoint() = default;
    constexpr TPoint(int32_t px, int32_t py) : x(px), y(py) {}

    bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const TPoint& o) const { return !(*this == o); }
    TPoint operator+(const TPoint& o) const { return {x + o.x, y + o.y}; }
    TPoint operator-(const TPoint& o) const { return {x - o.x, y - o.y}; }
    TPoint& operator+=(const TPoint& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    TPoint& operator-=(const TPoint& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    TPoint Negate() const { return {-x, -y}; }

    // Float factors work on the coordinate as float and truncate toward zero.
    TPoint& operator*=(float f);
    TPoint& operator/=(float f);
    TPoint Scaled(float f) const {
        TPoint p = *this;
        p *= f;
        return p;
    }
    TPoint Divided(float f) const {
        TPoint p = *this;
        p /= f;
        return p;
    }

    void Set(int32_t px, int32_t py) {
        x = px;
        y = py;
    }
    void Assign(int32_t px, int32_t py) {
        x = px;
        y = py;
    }
    int32_t GetX() const { return x; }
    int32_t GetY() const { return y; }
    // The same pair serves as a size.
    int32_t GetWidth() const { return x; }
    int32_t GetHeight() const { return y; }
};

using TSize = TPoint;

struct TRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    constexpr TRect() = default;
    constexpr TRect(int32_t px, int32_t py, int32_t w, int32_t h) : x(px), y(py), width(w), height(h) {}

    bool operator==(const TRect& o) const = default;

    int32_t GetX() const { return x; }
    int32_t GetY() const { return y; }
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    int32_t GetRight() const { return x + width - 1; }
    int32_t GetBottom() const { return y + height - 1; }
    void SetX(int32_t v) { x = v; }
    void SetY(int32_t v) { y = v; }
    void SetWidth(int32_t v) { width = v; }
    void SetHeight(int32_t v) { height = v; }
    void SetRight(int32_t r) { width = r - x + 1; }
    void SetBottom(int32_t b) { height = b - y + 1; }

    TPoint GetPosition() const { return {x, y}; }
    TPoint GetPositionCopy() const { return {x, y}; }
    void SetPosition(const TPoint& p) {
        x = p.x;
        y = p.y;
    }
    TPoint GetCentre() const { return {x + width / 2, y + height / 2}; }
    void Offset(const TPoint& d) {
        x += d.x;
        y += d.y;
    }
    void OffsetXY(int32_t dx, int32_t dy) {
        x += dx;
        y += dy;
    }

    // Both far edges count as inside: the column x + width and the row
    // y + height are one beyond GetRight/GetBottom and still accepted.
    bool Contains(const TPoint& p) const { return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height; }
    // Half-open extents: rectangles that only touch do not intersect.
    bool Intersects(const TRect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    void Intersect(const TRect& o);
    // Only the all-zero rectangle is empty; a zero size elsewhere is not.
    bool IsEmpty() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    void Normalize();
};

struct TColour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    bool operator==(const TColour& o) const = default;
    // Each argument's low byte is kept.
    void Set(int pr, int pg, int pb, int pa) {
        r = static_cast<uint8_t>(pr);
        g = static_cast<uint8_t>(pg);
        b = static_cast<uint8_t>(pb);
        a = static_cast<uint8_t>(pa);
    }
};

// The edge from the last point back to the first is implied.
using TPolygon = std::vector<TPoint>;
using TPolygonList = std::vector<TPolygon>;

// Separator between the polygons of a flat point list (a point-list field).
inline constexpr TPoint kPolygonSeparator{-10000, -10000};

// Splits a flat point list at the separator points. Empty polygons are never
// made. Returns false when any polygon has only 1 or 2 points (all polygons are
// kept either way).
bool SplitPolygons(std::span<const TPoint> flat, TPolygonList& out);

// Bounding rectangle whose right and bottom are the extreme points; (0,0,0,0)
// when there are no points.
TRect PolygonsBoundingRect(const TPolygonList& polygons);

// Even-odd test counted over all polygons, so a polygon inside another cuts a
// hole. Polygons of fewer than 3 points are skipped; a point on an edge of any
// polygon (an outline's or a hole's) is outside. Exact for every int32 point.
bool PointInPolygons(const TPoint& p, const TPolygonList& polygons);
bool PointInPolygon(const TPoint& p, const TPolygon& polygon);

// Whether segment a-b meets segment c-d. Shared end points and an end point on
// the other segment count; collinear segments never intersect.
bool SegmentsIntersect(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d);
// Whether segment a-b meets any edge of any polygon.
bool SegmentCrossesPolygons(const TPoint& a, const TPoint& b, const TPolygonList& polygons);

// Direction in whole degrees 0..359 in screen coordinates (y down): 0 along +x,
// 90 up, 180 left, 270 down; the zero vector gives 270.
int VectorAngle(float dx, float dy);

// A vertex of the way system's triangles.
struct TTriangleVertex {
    double x = 0;
    double y = 0;
};

// The way system's triangle as far as the containment test needs it. The
// vertices are owned by the way system; the area is cached on first use.
struct TTriangle {
    const TTriangleVertex* a = nullptr;
    const TTriangleVertex* b = nullptr;
    const TTriangleVertex* c = nullptr;
    bool areaKnown = false;
    double area = 0;

    // Barycentric test; points on the edges are inside, a triangle whose
    // (truncated) doubled area is 0 contains nothing.
    bool Contains(const TPoint& p);
};
