#include "data/model/Curves.h"

#include <cmath>
#include <limits>

#include "base/FastMath.h"
#include "base/HashMap.h"
#include "data/game/GameNames.h"
#include "data/model/QulObjRef.h"

namespace {

// Segment k for a value v of a shape with c segments and the local
// parameter: v = 1 is the end of the last segment, values beyond extrapolate
// it; values below 0 extrapolate the first.
void ChooseSegment(float v, int32_t c, int32_t& k, float& t) {
    if (v >= 1.0f) {
        k = c - 1;
    } else {
        float whole = std::trunc(static_cast<float>(c) * v);
        k = whole >= 0.0f ? static_cast<int32_t>(whole) : 0;  // also for NaN
    }
    t = static_cast<float>(c) * v - static_cast<float>(k);
}

TFloatPair Add(TFloatPair sum, const TFloatPair& p, float weight) {
    sum.x += weight * p.x;
    sum.y += weight * p.y;
    return sum;
}

// Control point i and its neighbours i - 1, i + 1 and i + 2 (taken around
// the point list) with their weights; a neighbour that an open spline lacks
// is left out.
TFloatPair Blend(const std::vector<TFloatPair>& points, bool closed, int32_t i, float weight, float before, float after,
                 float afterNext) {
    const int32_t n = static_cast<int32_t>(points.size());
    TFloatPair sum;
    if (n == 0) return sum;
    auto at = [&](int32_t index) -> const TFloatPair& { return points[static_cast<size_t>(((index % n) + n) % n)]; };
    sum = Add(sum, at(i), weight);
    if (closed || i >= 1) sum = Add(sum, at(i - 1 + n), before);
    if (closed || i < n - 1) sum = Add(sum, at(i + 1), after);
    if (closed || i < n - 2) sum = Add(sum, at(i + 2), afterNext);
    return sum;
}

}  // namespace

// ---------------------------------------------------------------- TSpline

TSpline::TSpline(std::vector<TFloatPair> points, bool closed) : fPoints(std::move(points)), fClosed(closed) {
    int32_t n = static_cast<int32_t>(fPoints.size());
    fSegments = closed ? n : n - 3;
}

TFloatPair TSpline::Evaluate(int32_t i, float t) const {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return Blend(fPoints, fClosed, i, 1.5f * t3 - 2.5f * t2 + 1.0f, t2 - 0.5f * t3 - 0.5f * t,
                 2.0f * t2 - 1.5f * t3 + 0.5f * t, 0.5f * t3 - 0.5f * t2);
}

TFloatPair TSpline::Derivative(int32_t i, float t) const {
    const float t2 = t * t;
    return Blend(fPoints, fClosed, i, 4.5f * t2 - 5.0f * t, 2.0f * t - 0.5f - 1.5f * t2, 4.0f * t + 0.5f - 4.5f * t2,
                 1.5f * t2 - t);
}

bool TSpline::IsResting() const {
    // A closed spline of one point is that point: its weights add up to 1
    // only up to float rounding, which truncation would turn into an error
    // of a whole unit.
    return fPoints.empty() || (!fClosed && fPoints.size() < 3) || (fClosed && fPoints.size() == 1);
}

TFloatPair TSpline::RestingPoint() const {
    if (fPoints.empty()) return TFloatPair();
    return fPoints[fPoints.size() > 1 ? 1 : 0];
}

void TSpline::Locate(float v, int32_t& index, float& t) const {
    int32_t k = 0;
    ChooseSegment(v, fSegments, k, t);
    // Segment k of an open spline runs from point k + 1 to point k + 2.
    index = fClosed ? k : k + 1;
}

TFloatPair TSpline::PointAtValue(float v) const {
    if (IsResting()) return RestingPoint();
    int32_t index = 0;
    float t = 0.0f;
    Locate(v, index, t);
    return Evaluate(index, t);
}

TFloatPair TSpline::DerivativeAtValue(float v) const {
    if (IsResting()) return TFloatPair();
    int32_t index = 0;
    float t = 0.0f;
    Locate(v, index, t);
    return Derivative(index, t);
}

// ---------------------------------------------------------------- TSplinePath

TSplinePath::TSplinePath(std::vector<TFloatPair> points) : fPoints(std::move(points)) {
    const int32_t n = static_cast<int32_t>(fPoints.size());
    fCount = n >= 1 ? (n - 1) / 3 : 0;
    auto pushed = [](const TFloatPair& handle, const TFloatPair& from) {
        // The handle pushed far out, beyond itself, away from its point.
        return TFloatPair{handle.x - 10.0f * (from.x - handle.x), handle.y - 10.0f * (from.y - handle.y)};
    };
    for (int32_t k = 0; k < fCount; ++k) {
        const TFloatPair& h = k == 0 ? fPoints[0] : fPoints[static_cast<size_t>(3 * k + 1)];
        const TFloatPair& s = k == 0 ? fPoints[1] : fPoints[static_cast<size_t>(3 * k - 1)];
        const TFloatPair& e = fPoints[static_cast<size_t>(3 * k + 2)];
        const TFloatPair& x = fPoints[static_cast<size_t>(3 * k + 3)];
        fParts.emplace_back(std::vector<TFloatPair>{pushed(h, s), s, e, pushed(x, e)}, false);
    }
}

void TSplinePath::Locate(float v, int32_t& part, float& w) const { ChooseSegment(v, fCount, part, w); }

TFloatPair TSplinePath::PointAtValue(float v) const {
    if (fCount == 0) return fPoints.empty() ? TFloatPair() : fPoints[fPoints.size() > 1 ? 1 : 0];
    int32_t part = 0;
    float w = 0.0f;
    Locate(v, part, w);
    return fParts[static_cast<size_t>(part)].Evaluate(1, w);
}

TFloatPair TSplinePath::DerivativeAtValue(float v) const {
    if (fCount == 0) return TFloatPair();
    int32_t part = 0;
    float w = 0.0f;
    Locate(v, part, w);
    return fParts[static_cast<size_t>(part)].Derivative(1, w);
}

// ---------------------------------------------------------------- TCurve

TCurve::TCurve(const std::vector<TPoint>& points, int32_t curveType) {
    std::vector<TFloatPair> shape;
    shape.reserve(points.size());
    for (const TPoint& p : points) shape.push_back(TFloatPair{static_cast<float>(p.x), static_cast<float>(p.y)});
    // Types 0 and 1 are splines; every other type, negative ones included,
    // is a handle path, both for building and for evaluating.
    fIsPath = static_cast<uint32_t>(curveType) >= 2u;
    if (fIsPath)
        fPath = std::make_unique<TSplinePath>(std::move(shape));
    else
        fSpline = std::make_unique<TSpline>(std::move(shape), curveType == 1);

    // Each step advances about 10 units of arc length. A derivative of 0 (a
    // curve resting on one point) makes an infinite step that ends the table
    // at once.
    const float segments = static_cast<float>(ShapeSegments());
    float m = 0.0f;
    fTable.push_back(m);
    while (m < 1.0f) {
        if (fTable.size() + 1 >= kMaxTableEntries) {
            fTable.push_back(1.0f);
            break;
        }
        TFloatPair d = ShapeDerivative(m);
        float speed = std::sqrt(d.x * d.x + d.y * d.y);
        float step = (10.0f / segments) / speed;
        if (!(step > 0.0f)) step = std::numeric_limits<float>::infinity();
        float next = m + step;
        // Too small to move m any more: the rest goes in one step.
        if (!(next > m)) next = 1.0f;
        m = next > 1.0f ? 1.0f : next;
        fTable.push_back(m);
    }
    fLength = 10.0f * static_cast<float>(fTable.size() - 1);
}

int32_t TCurve::ShapeSegments() const { return fIsPath ? fPath->GetCount() : fSpline->GetSegmentCount(); }

TFloatPair TCurve::ShapePoint(float v) const { return fIsPath ? fPath->PointAtValue(v) : fSpline->PointAtValue(v); }

TFloatPair TCurve::ShapeDerivative(float v) const {
    return fIsPath ? fPath->DerivativeAtValue(v) : fSpline->DerivativeAtValue(v);
}

float TCurve::ValueAt(float u) const {
    const size_t entries = fTable.size();
    const float p = u * fLength / 10.0f;
    size_t b = entries - 2;
    if (p > -1.0f && p < static_cast<float>(entries - 1)) b = static_cast<size_t>(static_cast<int32_t>(p));
    const float f = (u - static_cast<float>(b) * 10.0f / fLength) / 10.0f * fLength;
    return (1.0f - f) * fTable[b] + f * fTable[b + 1];
}

TPoint TCurve::PointAt(float u) const {
    TFloatPair p = ShapePoint(ValueAt(u));
    return TPoint(SaturateToInt32(p.x), SaturateToInt32(p.y));
}

TFloatPair TCurve::DerivativeAt(float u) const { return ShapeDerivative(ValueAt(u)); }

float TCurve::DirectionAt(float u) const {
    TFloatPair d = DerivativeAt(u);
    return FastAtan2(d.y, d.x);
}

// ---------------------------------------------------------------- cache

namespace {

struct TCurveCache {
    TIntHashMap index{128};
    std::vector<std::unique_ptr<TCurve>> curves;
};

TCurveCache& Cache() {
    static TCurveCache cache;
    return cache;
}

}  // namespace

const TCurve& GetCurve(const TQulObjRef& object) {
    TCurveCache& cache = Cache();
    const uint32_t id = static_cast<uint32_t>(object.GetObjectKey().id);
    auto found = cache.index.Find(id);
    if (found != cache.index.end()) return *cache.curves[static_cast<size_t>(found.GetValue())];
    TPointList points;
    object.GetPointList(NameId::CurvePoints, points);
    int32_t type = object.GetInt(NameId::CurveType);
    cache.curves.push_back(std::make_unique<TCurve>(points, type));
    cache.index.Get(id) = static_cast<int32_t>(cache.curves.size() - 1);
    return *cache.curves.back();
}

void ResetCurveCache() {
    TCurveCache& cache = Cache();
    cache.index.Clear();
    cache.curves.clear();
}
