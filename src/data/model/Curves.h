#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Geometry.h"

class TQulObjRef;

// A point or vector of the curve code, in float.
struct TFloatPair {
    float x = 0.0f;
    float y = 0.0f;
};

// One uniform Catmull-Rom spline. An open spline runs from its second point
// to its second-to-last (the outer points only shape the ends), in n - 3
// segments; a closed one runs through every point and back to the first, in
// n segments.
class TSpline {
public:
    TSpline(std::vector<TFloatPair> points, bool closed);

    const std::vector<TFloatPair>& GetPoints() const { return fPoints; }
    bool IsClosed() const { return fClosed; }
    int32_t GetSegmentCount() const { return fSegments; }

    // The cubic of control index i at local t, and its derivative with
    // respect to t. A neighbour that an open spline lacks is left out.
    TFloatPair Evaluate(int32_t index, float t) const;
    TFloatPair Derivative(int32_t index, float t) const;
    // At a value of the whole spline: 0 is its start, 1 its end; values
    // outside extrapolate the first or last segment.
    TFloatPair PointAtValue(float v) const;
    TFloatPair DerivativeAtValue(float v) const;

private:
    // Too few points for any segment: the curve rests on one point.
    bool IsResting() const;
    TFloatPair RestingPoint() const;
    void Locate(float v, int32_t& index, float& t) const;

    std::vector<TFloatPair> fPoints;
    bool fClosed;
    int32_t fSegments;
};

// A path of cubic segments, each given by a start, an end and two handles:
// the first point, then groups of three (end, its handle, the next start
// handle...). n points give (n - 1) / 3 segments; the rest is ignored.
class TSplinePath {
public:
    explicit TSplinePath(std::vector<TFloatPair> points);

    const std::vector<TFloatPair>& GetPoints() const { return fPoints; }
    int32_t GetCount() const { return fCount; }
    const std::vector<TSpline>& GetParts() const { return fParts; }

    TFloatPair PointAtValue(float v) const;
    TFloatPair DerivativeAtValue(float v) const;

private:
    void Locate(float v, int32_t& part, float& w) const;

    std::vector<TFloatPair> fPoints;
    int32_t fCount;
    std::vector<TSpline> fParts;
};

// A curve object made evaluable: its shape and a table that makes the
// parameter u (0 to 1) run along it at an even speed, in steps of about 10
// units of arc length.
class TCurve {
public:
    // Curve types 0 (open spline) and 1 (closed spline); any other type is a
    // handle path.
    TCurve(const std::vector<TPoint>& points, int32_t curveType);

    // Each coordinate truncated toward zero.
    TPoint PointAt(float u) const;
    // The derivative of the segment's cubic with respect to its own local
    // parameter.
    TFloatPair DerivativeAt(float u) const;
    // FastAtan2 of the derivative, in radians.
    float DirectionAt(float u) const;

    float GetLength() const { return fLength; }
    const std::vector<float>& GetTable() const { return fTable; }
    bool IsPath() const { return fIsPath; }
    // The shape's value for u, through the table.
    float ValueAt(float u) const;

    // The table ends here at the latest (a curve of 10 million units);
    // longer curves run unevenly over their last stretch.
    static constexpr size_t kMaxTableEntries = 1u << 20;

private:
    TFloatPair ShapePoint(float v) const;
    TFloatPair ShapeDerivative(float v) const;
    int32_t ShapeSegments() const;

    float fLength = 0.0f;
    std::vector<float> fTable;
    std::unique_ptr<TSpline> fSpline;
    std::unique_ptr<TSplinePath> fPath;
    bool fIsPath = false;
};

// The curve of a curve object ("CurvePoints", "CurveType"), built on the
// first request for its object id and kept: later changes of the object are
// not seen. Main thread only.
const TCurve& GetCurve(const TQulObjRef& object);
// Forgets every cached curve (a new game; tests).
void ResetCurveCache();
