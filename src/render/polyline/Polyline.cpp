#include "render/polyline/Polyline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/Renderer.h"

namespace {

constexpr double kTiny = 1e-11;
constexpr double kPi = 3.14159265358979323846;

TPointD operator+(TPointD a, TPointD b) { return {a.x + b.x, a.y + b.y}; }
TPointD operator-(TPointD a, TPointD b) { return {a.x - b.x, a.y - b.y}; }
TPointD operator-(TPointD a) { return {-a.x, -a.y}; }
TPointD operator*(TPointD a, double s) { return {a.x * s, a.y * s}; }
double Dot(TPointD a, TPointD b) { return a.x * b.x + a.y * b.y; }
double Length(TPointD a) { return std::sqrt(a.x * a.x + a.y * a.y); }
bool Negligible(double v) { return v > -kTiny && v < kTiny; }
bool IsZero(TPointD v) { return v.x == 0 && v.y == 0; }

// Normalised only when long enough: a zero-length segment keeps a zero
// direction, and everything built from it stays finite.
TPointD Direction(TPointD from, TPointD to) {
    TPointD d = to - from;
    const double length = Length(d);
    if (length > kTiny) d = d * (1.0 / length);
    return d;
}

TPointD Normal(TPointD d) { return {-d.y, d.x}; }

TColourF Mean(const TColourF& a, const TColourF& b) {
    return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, (a.a + b.a) / 2};
}

TColourF Clear(TColourF c) {
    c.a = 0;
    return c;
}

TColourF Mix(const TColourF& a, const TColourF& b, float w) {
    return {a.r * (1 - w) + b.r * w, a.g * (1 - w) + b.g * w, a.b * (1 - w) + b.b * w, a.a * (1 - w) + b.a * w};
}

TColourF Unpack(uint32_t word) {
    return {float(word & 0xFF) / 255.0f, float((word >> 8) & 0xFF) / 255.0f, float((word >> 16) & 0xFF) / 255.0f,
            float(word >> 24) / 255.0f};
}

// Each component of v takes the sign of u's (greater than zero or not).
void Follow(TPointD& v, TPointD u) {
    if ((v.x > 0) != (u.x > 0)) v.x = -v.x;
    if ((v.y > 0) != (u.y > 0)) v.y = -v.y;
}

// v turns to point away from q as seen from x.
void AwayFrom(TPointD& v, TPointD x, TPointD q) {
    if (Dot(v, x - q) <= 0) v = -v;
}

// Negates v unless a + v and a + ref lie on the same side of the line a b.
void SameSideOfLine(TPointD& v, TPointD ref, TPointD a, TPointD b) {
    auto side = [&](TPointD q) { return (b.y - q.y) * (a.x - q.x) - (b.x - q.x) * (a.y - q.y) >= 0; };
    if (side(a + v) != side(a + ref)) v = -v;
}

// Which side of the line k1 k2 a point lies on.
bool LeftOf(TPointD k1, TPointD k2, TPointD q) {
    return (k2.x - k1.x) * (q.y - k1.y) - (k2.y - k1.y) * (q.x - k1.x) > 0;
}

struct TEnd {
    TPointD p;
    TColourF c;
    double w = 0;
};

TEnd Mid(const TEnd& a, const TEnd& b) { return {(a.p + b.p) * 0.5, Mean(a.c, b.c), (a.w + b.w) / 2}; }

void Triangle(TVertexHolder& h, TPointD a, const TColourF& ca, TPointD b, const TColourF& cb, TPointD c,
              const TColourF& cc) {
    h.Push(a, ca);
    h.Push(b, cb);
    h.Push(c, cc);
}

// The core half-width and the fade width of a weight, the fade feathered as
// the options ask.
void CoreAndFade(double weight, const TPolylineOptions& o, double& t, double& r) {
    t = 1;
    r = 0;
    LineCoreAndFade(weight, t, r);
    if (o.feather && !o.noFeatherAtCore && o.feathering != 1.0) r *= o.feathering;
}

double CapScale(const TPolylineOptions& o) { return o.feather && !o.noFeatherAtCap ? o.feathering : 1.0; }

bool PulledIn(int8_t kind) { return kind == CapButt || kind == CapSquare; }

// The round cap at o: an opaque half-disc fanned from the apparent centre
// o + T, joined by degenerate triangles to its fade ring.
void RoundCap(TVertexHolder& strip, TPointD o, const TAnchorPointInfo& info, TPointD cap, const TColourF& colour) {
    TPointD bR = info.bR;
    Follow(bR, cap);
    const float step = RoundStepAngle(info.t, info.r);
    const TPointD apparent = o + info.T;
    ArcBetween(strip, o, colour, colour, info.T + bR, -info.T + bR, step, info.t, 0, false, &apparent);
    const double outer = info.t != 0 ? (info.t + info.r) / info.t : 0;
    strip.Push(o - info.T, colour);
    strip.Push(o + info.T, colour);
    strip.RepeatLast();
    strip.repeatNext = true;
    strip.Push(o + info.T, colour);
    strip.Push(o + info.T * outer, colour, true);
    ArcBetween(strip, o, colour, Clear(colour), info.T + bR, -info.T + bR, step, info.t, info.t + info.r, false,
               nullptr);
    strip.Push(o - info.T, colour);
    strip.Push(o - info.T * outer, colour, true);
}

void TriangulateSegment(const TPointD P[2], const TColourF C[2], const TAnchorPointInfo ends[2], TVertexHolder& holder,
                        TPointD capStart, TPointD capEnd) {
    holder.mode = TVertexHolder::kTriangles;
    // A butt or square end is pulled in by its cap vector, so that the cap's
    // fade covers the last unit of the line.
    const TPointD Pa = PulledIn(ends[0].kind) ? P[0] - capStart : P[0];
    const TPointD Pb = PulledIn(ends[1].kind) ? P[1] - capEnd : P[1];
    const TPointD &T0 = ends[0].T, &R0 = ends[0].R, &T1 = ends[1].T, &R1 = ends[1].R;
    const TPointD a = Pa + T0, ar = a + R0, a_ = Pa - T0, a_r = a_ - R0;
    const TPointD b = Pb + T1, br = b + R1, b_ = Pb - T1, b_r = b_ - R1;
    const TColourF &C0 = C[0], &C1 = C[1];
    const TColourF C0t = Clear(C0), C1t = Clear(C1);
    Triangle(holder, a, C0, a_, C0, b, C1);
    Triangle(holder, a_, C0, b, C1, b_, C1);
    Triangle(holder, a, C0, ar, C0t, b, C1);
    Triangle(holder, ar, C0t, b, C1, br, C1t);
    Triangle(holder, a_, C0, a_r, C0t, b_, C1);
    Triangle(holder, a_r, C0t, b_, C1, b_r, C1t);
    for (int j = 0; j < 2; ++j) {
        const TPointD cap = j == 0 ? capStart : capEnd;
        if (IsZero(cap)) continue;
        const TAnchorPointInfo& e = ends[j];
        TVertexHolder strip;
        strip.mode = TVertexHolder::kStrip;
        if (e.kind == CapRound) {
            RoundCap(strip, P[j], e, cap, C[j]);
        } else {
            const TPointD X = j == 0 ? Pa : Pb;
            strip.Push(X - e.T - e.R, C[j], true);
            strip.Push(X - e.T - e.R + cap, C[j], true);
            strip.Push(X - e.T, C[j]);
            strip.Push(X + e.T + e.R + cap, C[j], true);
            strip.Push(X + e.T, C[j]);
            strip.Push(X + e.T + e.R, C[j], true);
        }
        holder.Append(strip);
    }
}

void TriangulateAnchorCaps(TPolylineAnchor& an, TPointD capStart, TPointD capEnd) {
    const TAnchorPointInfo& corner = an.info[1];
    for (int index : {0, 2}) {
        const TPointD cap = index == 0 ? capStart : capEnd;
        if (IsZero(cap)) continue;
        const TAnchorPointInfo& info = an.info[index];
        const TPointD P = an.P[index];
        const TColourF& colour = an.C[index];
        const bool cut = corner.degenR && corner.fadeCutFull && (index == 0 ? !corner.preFull : corner.preFull);
        const TPointD kOut = P - info.T * 2.0 - info.R + cap;
        TVertexHolder capHolder;
        if (info.kind == CapRound) {
            TVertexHolder strip;
            strip.mode = TVertexHolder::kStrip;
            RoundCap(strip, P, info, cap, colour);
            capHolder.Append(strip);
            if (cut)
                KnifeCut(capHolder, corner.PT, corner.preFull ? an.P[0] - an.info[0].T : an.P[2] - an.info[2].T, kOut);
        } else {
            const TPointD X = PulledIn(info.kind) ? P - cap : P;
            const TPointD &T = info.T, &R = info.R;
            const TColourF ct = Clear(colour);
            Triangle(capHolder, X + T + R, ct, X + T + R + cap, ct, X + T, colour);
            Triangle(capHolder, X + T + R + cap, ct, X + T, colour, X - T - R + cap, ct);
            Triangle(capHolder, X + T, colour, X - T - R + cap, ct, X - T, colour);
            Triangle(capHolder, X - T - R + cap, ct, X - T, colour, X - T - R, ct);
            if (cut) KnifeCut(capHolder, corner.PT, corner.PR, X - T - R + cap);
        }
        an.holder->Append(capHolder);
    }
}

void TriangulateAnchor(TPolylineAnchor& an, TPointD capStart, TPointD capEnd) {
    TVertexHolder& h = *an.holder;
    const TAnchorPointInfo &i0 = an.info[0], &i1 = an.info[1], &i2 = an.info[2];
    const TPointD P1 = an.P[1];
    const TPointD Pl = PulledIn(i0.kind) ? an.P[0] - capStart : an.P[0];
    const TPointD Pn = PulledIn(i2.kind) ? an.P[2] - capEnd : an.P[2];
    const TColourF &C0 = an.C[0], &C1 = an.C[1], &C2 = an.C[2];
    const TColourF C0t = Clear(C0), C1t = Clear(C1), C2t = Clear(C2);

    const TPointD Jo = P1 + i1.vP, Jor = Jo + i1.vR;
    TPointD Ji = P1 - i1.vP, Jir = Ji - i1.vR;
    const TPointD A = P1 + i1.T1, Ar = A + i1.R1 + i0.bR;
    const TPointD S = Pl + i0.T, Sr = S + i0.R, S_ = Pl - i0.T, S_r = S_ - i0.R;
    const TPointD B = P1 + i1.T, Br = B + i1.R - i1.bR;
    const TPointD E = Pn + i2.T, Er = E + i2.R, E_ = Pn - i2.T, E_r = E_ - i2.R;

    TColourF Cpt = C1;
    if (i1.degenT || i1.degenR) {
        const float p = std::sqrt(i1.pt);
        Cpt = i1.preFull ? Mix(C0, C1, std::clamp(p, 0.0f, 1.0f)) : Mix(C1, C2, std::clamp(1.0f - p, 0.0f, 1.0f));
    }
    const TPointD PT = i1.PT, PR = i1.PR;

    // The core of the two half-segments.
    if (i1.degenT) {
        Ji = PT;
        if (i1.degenR) Jir = PR;
        Triangle(h, S, C0, A, C1, Ji, C1);
        Triangle(h, Ji, C1, B, C1, E, C2);
        if (i1.preFull)
            Triangle(h, Ji, C1, S, C0, S_, C0);
        else
            Triangle(h, Ji, C1, E, C2, E_, C2);
    } else if (i1.degenR && i1.pt > 0.0001f && i1.preFull) {
        Triangle(h, Ji, C1, B, C1, E, C2);
        Triangle(h, Ji, C1, E, C2, E_, C2);
        Triangle(h, S, C0, A, C1, Ji, C1);
        Triangle(h, S, C0, PT, Cpt, Ji, C1);
        Triangle(h, S, C0, PT, Cpt, S_, C0);
    } else if (i1.degenR && i1.pt > 0.0001f) {
        Triangle(h, S, C0, A, C1, Ji, C1);
        Triangle(h, Ji, C1, S, C0, S_, C0);
        Triangle(h, B, C1, Ji, C1, E, C2);
        Triangle(h, Ji, C1, E, C2, PT, Cpt);
        Triangle(h, E_, C2, PT, Cpt, E, C2);
    } else {
        Triangle(h, S, C0, A, C1, Ji, C1);
        Triangle(h, Ji, C1, S, C0, S_, C0);
        Triangle(h, Ji, C1, B, C1, E, C2);
        Triangle(h, Ji, C1, E, C2, E_, C2);
    }

    // The core of the joint.
    if (i1.kind == JointMiter) {
        Triangle(h, A, C1, B, C1, Jo, C1);
        Triangle(h, A, C1, B, C1, Ji, C1);
    } else if (i1.kind == JointBevel) {
        Triangle(h, A, C1, B, C1, Ji, C1);
    } else if (i1.kind == JointRound) {
        TVertexHolder strip;
        strip.mode = TVertexHolder::kStrip;
        ArcBetween(strip, P1, C1, C1, i1.T1, i1.T, RoundStepAngle(i1.t, i1.r), i1.t, 0, false, &Ji);
        h.Append(strip);
    }

    // The inner fade at the corner.
    if (i1.degenR) {
        const TColourF D = i1.degenT ? C1 : Cpt;
        TPointD M;
        if (i1.preFull) {
            Triangle(h, PT, D, S_, C0, PR, C1t);
            Triangle(h, S_, C0, PR, C1t, S_r, C0t);
            M = (PT + E_) * 0.5;
        } else {
            Triangle(h, PT, D, E_, C2, PR, C1t);
            Triangle(h, E_, C2, PR, C1t, E_r, C2t);
            M = (PT + S_) * 0.5;
        }
        if (!i1.degenT) {
            Triangle(h, Ji, C1, PT, Cpt, M, C1t);
            if (i1.preFull)
                Triangle(h, Ji, C1, E_, C2, M, C1t);
            else
                Triangle(h, Ji, C1, S_, C0, M, C1t);
        }
    } else {
        Triangle(h, Ji, C1, S_, C0, Jir, C1t);
        Triangle(h, S_, C0, Jir, C1t, S_r, C0t);
        Triangle(h, Ji, C1, E_, C2, Jir, C1t);
        Triangle(h, E_, C2, Jir, C1t, E_r, C2t);
    }

    // The outer fades of the half-segments.
    Triangle(h, A, C1, S, C0, Ar, C1t);
    Triangle(h, S, C0, Ar, C1t, Sr, C0t);
    Triangle(h, B, C1, E, C2, Br, C1t);
    Triangle(h, E, C2, Br, C1t, Er, C2t);

    // The fade of the joint.
    if (i1.kind == JointMiter) {
        Triangle(h, Jo, C1, B, C1, Jor, C1t);
        Triangle(h, B, C1, Jor, C1t, Br, C1t);
        Triangle(h, Jo, C1, A, C1, Jor, C1t);
        Triangle(h, A, C1, Jor, C1t, Ar, C1t);
    } else if (i1.kind == JointBevel) {
        Triangle(h, A, C1, B, C1, Ar, C1t);
        Triangle(h, B, C1, Ar, C1t, Br, C1t);
    } else if (i1.kind == JointRound) {
        TVertexHolder strip;
        strip.mode = TVertexHolder::kStrip;
        ArcBetween(strip, P1, C1, C1t, i1.T1, i1.T, RoundStepAngle(i1.t, i1.r), i1.t, i1.t + i1.r, false, nullptr);
        h.Append(strip);
    }
}

void TessellateSmoothRun(TVertexHolder& out, const TEnd* e, int32_t m, const TPolylineRunFlags& flags,
                         const TPolylineOptions& o) {
    TVertexHolder core, outer, inner, first, last;
    core.mode = outer.mode = inner.mode = TVertexHolder::kStrip;
    auto six = [&](const TEnd& at, TPointD n) {
        double t = 0, r = 0;
        CoreAndFade(at.w, o, t, r);
        core.Push(at.p + n * t, at.c);
        core.Push(at.p - n * t, at.c);
        outer.Push(at.p + n * t, at.c);
        outer.Push(at.p + n * (t + r), at.c, true);
        inner.Push(at.p - n * t, at.c);
        inner.Push(at.p - n * (t + r), at.c, true);
    };
    for (int32_t i = 1; i <= m - 2; ++i) six(e[i], Normal(Direction(e[i - 1].p, e[i].p)));
    const TEnd E = Mid(e[m - 2], e[m - 1]);
    six(E, Normal(Direction(e[m - 2].p, e[m - 1].p)));
    auto segment = [&](TVertexHolder& holder, const TEnd& a, const TEnd& b, bool capFirst, bool capLast) {
        TPolylineAnchor anchor;
        anchor.P[0] = a.p;
        anchor.P[1] = b.p;
        anchor.C[0] = a.c;
        anchor.C[1] = b.c;
        anchor.W[0] = a.w;
        anchor.W[1] = b.w;
        anchor.holder = &holder;
        TessellateSegment(anchor, o, capFirst, capLast, -1);
    };
    segment(first, flags.joinFirst ? Mid(e[0], e[1]) : e[0], e[1], !flags.noCapFirst, false);
    if (!flags.joinLast) segment(last, E, e[m - 1], false, !flags.noCapLast);
    out.Append(core);
    out.Append(outer);
    out.Append(inner);
    out.Append(first);
    out.Append(last);
}

void TessellateExactRun(TVertexHolder& out, const TEnd* e, int32_t m, const TPolylineRunFlags& flags,
                        const TPolylineOptions& o) {
    TVertexHolder list;
    const bool capFirst = !flags.noCapFirst, capLast = !flags.noCapLast;
    if (m == 2) {
        TPolylineAnchor anchor;
        anchor.P[0] = e[0].p;
        anchor.P[1] = e[1].p;
        anchor.C[0] = e[0].c;
        anchor.C[1] = e[1].c;
        anchor.W[0] = e[0].w;
        anchor.W[1] = e[1].w;
        anchor.holder = &list;
        TessellateSegment(anchor, o, capFirst, capLast, -1);
    } else if (m >= 3) {
        TEnd L = flags.joinFirst ? Mid(e[0], e[1]) : e[0];
        for (int32_t i = 1; i <= m - 2; ++i) {
            const TEnd N = (i == m - 2 && !flags.joinLast) ? e[i + 1] : Mid(e[i], e[i + 1]);
            TPolylineAnchor anchor;
            const TEnd* three[3] = {&L, &e[i], &N};
            for (int k = 0; k < 3; ++k) {
                anchor.P[k] = three[k]->p;
                anchor.C[k] = three[k]->c;
                anchor.W[k] = three[k]->w;
            }
            anchor.holder = &list;
            TessellateAnchor(anchor, &o, i == 1 && capFirst, i == m - 2 && capLast);
            L = N;
        }
    }
    out.Append(list);
}

}  // namespace

float RoundStepAngle(float t, float r) {
    const float s = t + r;
    if (s <= 2.52f) return 0.6f / s;
    if (s <= 4.33f) return 2.8f / s;
    return 4.2f / s;
}

void ArcBetween(TVertexHolder& holder, TPointD centre, const TColourF& colour, const TColourF& innerColour, TPointD A,
                TPointD B, float step, double radius, double innerRadius, bool skipEnds,
                const TPointD* apparentCentre) {
    if (radius != 0) {
        A = A * (1.0 / radius);
        B = B * (1.0 / radius);
    }
    constexpr double kLimit = 0.99999999999;
    A.x = std::clamp(A.x, -kLimit, kLimit);
    B.x = std::clamp(B.x, -kLimit, kLimit);
    constexpr float kTwoPi = 2.0f * 3.1415927f;
    float angleFrom = float(std::acos(A.x)), angleTo = float(std::acos(B.x));
    if (A.y > 0) angleFrom = kTwoPi - angleFrom;
    if (B.y > 0) angleTo = kTwoPi - angleTo;
    ArcFan(holder, centre, colour, innerColour, step, angleFrom, angleTo, radius, innerRadius, skipEnds,
           apparentCentre);
}

void ArcFan(TVertexHolder& holder, TPointD centre, const TColourF& colour, const TColourF& innerColour, float step,
            float angleFrom, float angleTo, double radius, double innerRadius, bool skipEnds,
            const TPointD* apparentCentre) {
    constexpr float kPiF = 3.1415927f;
    constexpr int kMaxPairs = 102;
    if (angleTo <= angleFrom && angleFrom - angleTo > kPiF) angleFrom -= 2 * kPiF;
    if (angleTo > angleFrom && angleTo - angleFrom > kPiF) angleTo -= 2 * kPiF;
    auto pair = [&](float a) {
        const TPointD u{std::cos(a), -std::sin(a)};
        holder.Push(centre + u * radius, colour);
        holder.Push(apparentCentre ? *apparentCentre : centre + u * innerRadius, innerColour);
    };
    // A step that is not a positive number cannot advance: one pair stands
    // for the whole arc.
    const bool advances = step > 0;
    int pairs = 0;
    if (angleFrom <= angleTo) {
        if (!skipEnds) {
            for (float a = angleFrom;; a += step) {
                a = std::min(a, angleTo);
                pair(a);
                if (a >= angleTo || ++pairs >= kMaxPairs || !advances) break;
            }
        } else if (advances) {
            for (float a = angleFrom + step; a < angleTo && pairs < kMaxPairs; a += step, ++pairs) pair(a);
        }
    } else {
        if (!skipEnds) {
            for (float a = angleFrom;; a -= step) {
                a = std::max(a, angleTo);
                pair(a);
                if (a <= angleTo || ++pairs >= kMaxPairs || !advances) break;
            }
        } else if (advances) {
            for (float a = angleFrom - step; a > angleTo && pairs < kMaxPairs; a -= step, ++pairs) pair(a);
        }
    }
}

int IntersectLines(TPointD p1, TPointD p2, TPointD p3, TPointD p4, TPointD* point, double* ua, double* ub) {
    const double d = (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
    const double na = (p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x);
    const double nb = (p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x);
    if (Negligible(na) && Negligible(nb) && Negligible(d)) {
        if (point) *point = (p1 + p2) * 0.5;
        return 2;
    }
    if (Negligible(d)) {
        if (point) *point = {0, 0};
        return 0;
    }
    const double a = na / d, b = nb / d;
    if (ua) *ua = a;
    if (ub) *ub = b;
    if (point) *point = p1 + (p2 - p1) * a;
    const bool outA = a < 0 || a > 1, outB = b < 0 || b > 1;
    if (outA && outB) return 5;
    if (outA) return 3;
    if (outB) return 4;
    return 1;
}

void KnifeCut(TVertexHolder& holder, TPointD k1, TPointD k2, TPointD kOut) {
    const bool outSide = LeftOf(k1, k2, kOut);
    auto setVertex = [&](int32_t index, TPointD p, const TColourF& c) {
        const float x = float(p.x), y = float(p.y);
        std::memcpy(&holder.data[size_t(index) * 3], &x, 4);
        std::memcpy(&holder.data[size_t(index) * 3 + 1], &y, 4);
        holder.data[size_t(index) * 3 + 2] = PackColour(c, false);
    };
    for (int32_t k = 0; k + 2 < holder.count; k += 3) {
        TPointD p[3];
        TColourF c[3];
        bool out[3];
        int n = 0;
        for (int v = 0; v < 3; ++v) {
            p[v] = holder.PointAt(k + v);
            c[v] = Unpack(holder.ColourAt(k + v));
            out[v] = LeftOf(k1, k2, p[v]) == outSide;
            n += out[v] ? 1 : 0;
        }
        if (n == 0) continue;
        if (n == 3) {
            setVertex(k + 1, p[0], c[0]);
            setVertex(k + 2, p[0], c[0]);
            continue;
        }
        // The lone vertex and the other two in their order.
        int lone = 0;
        for (int v = 0; v < 3; ++v)
            if (out[v] == (n == 1)) lone = v;
        const int ia = lone == 0 ? 1 : 0, ib = lone == 2 ? 1 : 2;
        auto cross = [&](int from, TPointD& at, TColourF& colour) {
            double u = 0;
            IntersectLines(p[from], p[lone], k1, k2, &at, &u);
            colour = Mix(c[from], c[lone], float(std::clamp(u, 0.0, 1.0)));
        };
        TPointD Ia, Ib;
        TColourF Ca, Cb;
        cross(ia, Ia, Ca);
        cross(ib, Ib, Cb);
        if (n == 1) {
            const TPointD pb = p[ib];
            const TColourF cb = c[ib];
            setVertex(k, p[ia], c[ia]);
            setVertex(k + 1, pb, cb);
            setVertex(k + 2, Ia, Ca);
            Triangle(holder, pb, cb, Ia, Ca, Ib, Cb);
        } else {
            setVertex(k, p[lone], c[lone]);
            setVertex(k + 1, Ia, Ca);
            setVertex(k + 2, Ib, Cb);
        }
    }
}

void TessellateSegment(TPolylineAnchor& an, const TPolylineOptions& o, bool capFirst, bool capLast, int lastCapKind) {
    TPointD P[2] = {an.P[0], an.P[1]};
    TColourF C[2] = {an.C[0], an.C[1]};
    const double W[2] = {an.W[0], an.W[1]};
    for (int j = 0; j < 2; ++j)
        if (W[j] >= 0 && W[j] < 1) C[j].a *= float(W[j]);
    // Thin axis-aligned lines on whole pixel coordinates are moved onto the
    // pixel centres and drawn crisp, one pixel wide.
    auto coreAndFade = [&](double w, double& t, double& r) {
        t = 1;
        r = 0;
        LineCoreAndFade(w, t, r);
        if (o.feather && !o.noFeatherAtCore && o.feathering != 1.0) {
            r *= o.feathering;
        } else if (Negligible(P[1].x - P[0].x) && P[0].x == std::floor(P[0].x)) {
            if (w > 0 && w <= 1) {
                P[0].x = P[1].x = P[0].x + 0.5;
                t = 0.5;
                r = 0;
            }
        } else if (Negligible(P[1].y - P[0].y) && P[0].y == std::floor(P[0].y) && w > 0 && w <= 1) {
            P[0].y = P[1].y = P[0].y + 0.5;
            t = 0.5;
            r = 0;
        }
    };
    TAnchorPointInfo ends[2];
    double t = 0, r = 0;
    coreAndFade(W[0], t, r);
    TPointD d = Direction(P[0], P[1]);
    TPointD T0 = Normal(d) * t, R0 = Normal(d) * r;
    TPointD capStart, capEnd;
    if (capFirst) {
        if (o.cap == CapSquare) P[0] = P[0] - d * (t + r);
        capStart = -d * CapScale(o);
    }
    ends[0].kind = o.cap;
    ends[0].t = float(t);
    ends[0].r = float(r);
    ends[0].T = T0;
    ends[0].R = R0;
    ends[0].bR = d * 0.01;
    double t1 = t, r1 = r;
    TPointD T1 = T0, R1 = R0;
    if (W[0] != W[1]) {
        coreAndFade(W[1], t1, r1);
        d = Direction(P[0], P[1]);
        T1 = Normal(d) * t1;
        R1 = Normal(d) * r1;
    }
    ends[1].kind = int8_t(lastCapKind == -1 ? o.cap : lastCapKind);
    if (capLast) {
        if (ends[1].kind == CapSquare) P[1] = P[1] + d * (t1 + r1);
        capEnd = d * CapScale(o);
    }
    ends[1].t = float(t1);
    ends[1].r = float(r1);
    ends[1].T = T1;
    ends[1].R = R1;
    ends[1].bR = d * 0.01;
    TriangulateSegment(P, C, ends, *an.holder, capStart, capEnd);
}

void TessellateAnchor(TPolylineAnchor& an, const TPolylineOptions* options, bool capFirst, bool capLast) {
    TPolylineOptions o = options ? *options : TPolylineOptions();
    auto tr = [&](double w, double& t, double& r) { CoreAndFade(w, o, t, r); };
    TPointD* P = an.P;
    TColourF* C = an.C;
    double* W = an.W;
    TAnchorPointInfo &i0 = an.info[0], &i1 = an.info[1], &i2 = an.info[2];

    i0 = i1 = i2 = TAnchorPointInfo();
    an.holder->mode = TVertexHolder::kTriangles;
    an.capStart = an.capEnd = {0, 0};
    const bool varying = W[0] != W[1] || W[1] != W[2];
    const int8_t foldCap = o.joint == JointRound ? CapRound : CapButt;
    auto shiftDown = [&] {
        P[0] = P[1];
        P[1] = P[2];
        C[0] = C[1];
        C[1] = C[2];
        W[0] = W[1];
        W[1] = W[2];
    };

    // A thin corner needs no joint: two plain segments.
    if (W[1] + (o.feather ? o.feathering : 0) < 1.6) {
        TessellateSegment(an, o, capFirst, false, foldCap);
        shiftDown();
        const int8_t entryCap = o.cap;
        o.cap = foldCap;
        TessellateSegment(an, o, false, capLast, entryCap);
        return;
    }
    for (int k = 0; k < 3; ++k)
        if (W[k] >= 0 && W[k] < 1) C[k].a *= float(W[k]);

    // The first point.
    const double capScale = CapScale(o);
    {
        double t = 0, r = 0;
        tr(W[0], t, r);
        const TPointD d = Direction(P[0], P[1]);
        TPointD T = Normal(d) * t, R = Normal(d) * r;
        TPointD T31 = T, R31 = R;
        if (varying) {
            double t1 = 0, r1 = 0;
            tr(W[1], t1, r1);
            T31 = Normal(d) * t1;
            R31 = Normal(d) * r1;
        }
        AwayFrom(R, P[1], P[2]);
        Follow(T, R);
        i0.bR = d;
        if (capFirst) {
            if (o.cap == CapSquare) P[0] = P[0] - d * (r + t);
            an.capStart = -d * capScale;
        }
        i0.kind = o.cap;
        i0.T = T;
        i0.R = R;
        i0.t = float(t);
        i0.r = float(r);
        i1.T1 = T31;
        i1.R1 = R31;
    }
    // The last cap.
    if (capLast) {
        double t = 0, r = 0;
        tr(W[2], t, r);
        const TPointD d = Direction(P[1], P[2]);
        if (o.cap == CapSquare) P[2] = P[2] + d * (r + t);
        i2.bR = d;
        an.capEnd = d * capScale;
    }

    // The corner.
    const TPointD Pc = P[1];
    TPointD Pl = P[0], Pn = P[2];
    if (PulledIn(o.cap)) {
        Pl = P[0] - an.capStart;
        Pn = P[2] - an.capEnd;
    }
    double t0 = 0, r0 = 0, t1 = 0, r1 = 0, t2 = 0, r2 = 0;
    tr(W[0], t0, r0);
    tr(W[1], t1, r1);
    tr(W[2], t2, r2);
    const TPointD nIn = Normal(Direction(Pl, Pc));
    TPointD T1 = nIn * t0, R1 = nIn * r0;
    TPointD T21 = varying ? nIn * t1 : T1, R21 = varying ? nIn * r1 : R1;
    i1.bR = Direction(Pc, Pn);
    i1.t = float(t1);
    i1.r = float(r1);
    const TPointD nOut = Normal(i1.bR);
    TPointD T2 = nOut * double(i1.t), R2 = nOut * double(i1.r);
    TPointD T31 = varying ? nOut * t2 : T2, R31 = varying ? nOut * r2 : R2;
    i1.T = T2;
    i1.R = R2;
    i2.T1 = T31;
    i2.R1 = R31;

    const TPointD ln1 = Direction(Pl, Pc), ln2 = Direction(Pc, Pn);
    const double cosTheta = -Dot(ln1, ln2);
    const bool fold = Negligible(cosTheta - 1);
    const bool straight = cosTheta < -0.9999;
    if ((cosTheta < 0 && o.joint == JointBevel) || (o.joint != JointBevel && o.cap == CapRound) ||
        o.joint == JointRound) {
        i0.bR = i0.bR * 0.01;
        i1.bR = i1.bR * 0.01;
        i2.bR = i2.bR * 0.01;
    }
    AwayFrom(T1, Pc, Pn);
    Follow(R1, T1);
    AwayFrom(T21, Pc, Pn);
    Follow(R21, T21);
    Follow(i1.T1, T21);
    Follow(i1.R1, T21);
    AwayFrom(T2, Pc, Pl);
    Follow(R2, T2);
    Follow(i1.T, T2);
    Follow(i1.R, T2);
    AwayFrom(T31, Pc, Pl);
    Follow(R31, T31);

    TPointD joint;
    const int jointResult = IntersectLines(Pl + T1, Pc + T21, Pn + T31, Pc + T2, &joint);
    if (jointResult != 0) {
        i1.vP = joint - Pc;
        i1.vR = i1.vP * (i1.t != 0 ? double(i1.r) / double(i1.t) : 0.0);
    } else {
        i1.vP = i1.T;
        i1.vR = i1.R;
    }
    for (TPointD* v : {&T1, &R1, &T21, &R21, &T2, &R2, &T31, &R31}) *v = -*v;

    TPointD PR1, PR2, PT1, PT2;
    double pt1 = 0, pt2 = 0;
    const int fade1 = IntersectLines(Pn - T31 - R31, Pn + T31 + R31, Pl + T1 + R1, Pc + T21 + R21, &PR1);
    const int fade2 = IntersectLines(Pl - T1 - R1, Pl + T1 + R1, Pn + T31 + R31, Pc + T2 + R2, &PR2);
    const int core1 = IntersectLines(Pn - T31, Pn + T31, Pl + T1, Pc + T21, &PT1, nullptr, &pt1);
    const int core2 = IntersectLines(Pl - T1, Pl + T1, Pn + T31, Pc + T2, &PT2, nullptr, &pt2);

    // The line folds back onto itself: one of the two segments covers the
    // other, so only that one is drawn, with a cap at the fold.
    if (fold) {
        o.noFeatherAtCap = true;
        // Which segment covers the other follows from their lengths: the
        // crossing test of the core edges is decided by rounding when the
        // edges of a fold meet exactly at their ends.
        if (core1 == 1 || Length(P[2] - P[1]) <= Length(P[1] - P[0])) {
            TessellateSegment(an, o, capFirst, true, foldCap);
        } else {
            shiftDown();
            const int8_t entryCap = o.cap;
            o.cap = foldCap;
            TessellateSegment(an, o, true, capLast, entryCap);
        }
        return;
    }

    if ((fade1 == 1 || fade2 == 1) &&
        LeftOf(Pl + T1 + R1, Pc + T21 + R21, Pn + T31 + R31) == LeftOf(Pl + T1 + R1, Pc + T21 + R21, Pc + T2 + R2)) {
        i1.degenR = true;
        const bool first = fade1 == 1;
        i1.PT = first ? PT1 : PT2;
        i1.PR = first ? PR1 : PR2;
        i1.pt = float(first ? pt1 : pt2);
        if (i1.pt < 0) i1.pt = 0.0001f;
        i1.preFull = first;
        i1.fadeCutFull = false;
        TPointD P2 = P[2], P0 = P[0];
        if (o.cap == CapRound || o.cap == CapRect) {
            P2 = P2 + an.capEnd;
            P0 = P0 + an.capStart;
        }
        TPointD cut;
        const int full = first ? IntersectLines(P2 - T31 - R31, P2 + T31, P0 + T1 + R1, Pc + T21 + R21, &cut)
                               : IntersectLines(P0 - T1 - R1, P0 + T1, P2 + T31 + R31, Pc + T2 + R2, &cut);
        if (full == 1) {
            i1.fadeCutFull = true;
            i1.PR = cut;
        }
    }
    if (core1 == 1 || core2 == 1) {
        i1.preFull = core1 == 1;
        i1.degenT = true;
        i1.PT = core1 == 1 ? PT1 : PT2;
        i1.pt = float(core1 == 1 ? pt1 : pt2);
    }
    i1.kind = o.joint;
    // Shallow miters look like bevels and are cheaper.
    if (i1.kind == JointMiter && cosTheta >= 0.979386) i1.kind = JointBevel;
    if (jointResult == 0 || straight) {
        SameSideOfLine(i1.R, i0.R, Pc, Pl);
        Follow(i1.T, i1.R);
        i1.vP = i1.T;
        Follow(i1.T1, i1.T);
        Follow(i1.R1, i1.T);
        i1.vR = i1.R;
        i1.kind = JointMiter;
    }

    // The last point.
    {
        double t = 0, r = 0;
        tr(W[2], t, r);
        const TPointD d = Direction(P[1], P[2]);
        TPointD R = Normal(d) * r, T = Normal(d) * t;
        SameSideOfLine(R, i1.R, P[1], P[2]);
        Follow(T, R);
        i2.kind = o.cap;
        i2.T = T;
        i2.R = R;
        i2.t = float(t);
        i2.r = float(r);
        i2.degenT = i2.degenR = false;
    }
    if (capFirst || capLast) TriangulateAnchorCaps(an, an.capStart, an.capEnd);
    TriangulateAnchor(an, an.capStart, an.capEnd);
}

void LineCoreAndFade(double w, double& t, double& R) {
    const double f = w - std::trunc(w);
    if (w < 1) {
        t = 0.05;
        R = 0.768;
    } else if (w < 2) {
        t = 0.05 + 0.33 * f;
        R = 0.768 + 0.312 * f;
    } else if (w < 3) {
        t = 0.38 + 0.58 * f;
        R = 1.08;
    } else if (w < 4) {
        t = 0.96 + 0.48 * f;
        R = 1.08;
    } else if (w < 5) {
        t = 1.44 + 0.46 * f;
        R = 1.08;
    } else if (w < 6) {
        t = 1.9 + 0.6 * f;
        R = 1.08;
    } else {
        t = 2.5 + 0.5 * (w - 6);
        R = 1.08;
    }
}

uint32_t PackColour(const TColourF& c, bool transparent) {
    auto byte = [](float v) { return uint32_t(int64_t(v * 255.0f)) & 0xFF; };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | ((transparent ? 0u : byte(c.a)) << 24);
}

int32_t TVertexHolder::Push(const TPointD& p, const TColourF& colour, bool transparent) {
    const float x = float(p.x), y = float(p.y);
    uint32_t words[3];
    std::memcpy(&words[0], &x, 4);
    std::memcpy(&words[1], &y, 4);
    words[2] = PackColour(colour, transparent);
    data.insert(data.end(), words, words + 3);
    const int32_t index = count++;
    if (repeatNext) {
        repeatNext = false;
        RepeatLast();
    }
    return index;
}

void TVertexHolder::RepeatLast() {
    if (count < 1) return;
    const size_t at = size_t(count - 1) * 3;
    data.insert(data.end(), {data[at], data[at + 1], data[at + 2]});
    ++count;
}

TPointD TVertexHolder::PointAt(int32_t index) const {
    float x, y;
    std::memcpy(&x, &data[size_t(index) * 3], 4);
    std::memcpy(&y, &data[size_t(index) * 3 + 1], 4);
    return {x, y};
}

void TVertexHolder::Append(const TVertexHolder& other) {
    if (mode == other.mode) {
        count += other.count;
        data.insert(data.end(), other.data.begin(), other.data.end());
    } else if (mode == kTriangles && other.mode == kStrip && other.count > 2) {
        for (int32_t i = 2; i < other.count; ++i) {
            for (int32_t k = i - 2; k <= i; ++k)
                data.insert(data.end(), other.data.begin() + k * 3, other.data.begin() + k * 3 + 3);
            count += 3;
        }
    }
}

void TVertexHolder::Draw(TRenderer& renderer) const {
    if (count < 1) return;
    TGraphicsSubSystem* device = renderer.GetDevice();
    TShader* program = renderer.color2Program;
    if (!device || !program) return;
    // Alpha adds up as coverage (one, one minus source alpha): with the colour
    // factors it would square, and a stroke drawn into a transparent target
    // would come out narrower and fainter than it is when that target is shown.
    device->SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOne, kBlendInvSrcAlpha);
    program->Use();
    device->UnbindTexture(0);
    const int32_t vertices = int32_t(data.size() / 3);
    if (mode == kStrip) renderer.EnsureStripIndices(vertices - 2);
    TBuffer* buffer = renderer.NextVertexBuffer();
    if (mode == kTriangles) {
        // The fade triangles go first and the core last: a fade drawn over
        // another part's core (at a joint, where a closed outline meets its
        // start) would blend the core's alpha down to a visible seam.
        std::vector<uint32_t> ordered;
        ordered.reserve(data.size());
        const size_t total = std::min(size_t(count) * 3, data.size()), words = total / 9 * 9;
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < words; i += 9) {
                const bool fade = (data[i + 2] >> 24) == 0 || (data[i + 5] >> 24) == 0 || (data[i + 8] >> 24) == 0;
                if (fade == (pass == 0)) ordered.insert(ordered.end(), &data[i], &data[i] + 9);
            }
        ordered.insert(ordered.end(), data.begin() + ptrdiff_t(words), data.begin() + ptrdiff_t(total));
        buffer->UploadStream(count * 12, ordered.data());
    } else {
        buffer->UploadStream(count * 12, data.data());
    }
    const VertexAttributeRecord position{program->GetAttribLocation("position"), 0, 12, 2, 4};
    const VertexAttributeRecord colour{program->GetAttribLocation("color"), 8, 12, 4, 1};
    device->SetVertexAttributes2(&position, &colour);
    if (mode == kStrip)
        device->DrawIndexedTriangles(0, (vertices - 2) * 3);
    else
        device->DrawTriangles(0, vertices);
}

void TessellatePolyline(const TPointD* points, const TColourF* colours, const double* weights, int32_t count,
                        const TPolylineOptions* options) {
    TPolylineOptions o = options ? *options : TPolylineOptions();
    TPolylineRunFlags base;
    if (o.cap >= 10) {
        const int decade = (o.cap / 10) * 10;
        if (decade == 10 || decade == 30) base.noCapLast = true;
        if (decade == 20 || decade == 30) base.noCapFirst = true;
        o.cap = int8_t(o.cap - decade);
    }
    if (count < 2 || !o.tessellation || !o.tessellation->holder) return;
    TVertexHolder& out = *o.tessellation->holder;
    std::vector<TEnd> ends(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) ends[size_t(i)] = {points[i], colours[i], weights[i]};
    const int32_t last = count - 1;
    auto emit = [&](int32_t from, int32_t to, bool smooth) {
        const int32_t start = from > 0 ? from - 1 : 0;
        TPolylineRunFlags flags = base;
        flags.joinFirst = start != 0;
        flags.joinLast = to != last;
        flags.noCapFirst = base.noCapFirst || flags.joinFirst;
        flags.noCapLast = base.noCapLast || flags.joinLast;
        const int32_t m = to - start + 1;
        if (smooth && m >= 2)
            TessellateSmoothRun(out, &ends[size_t(start)], m, flags, o);
        else
            TessellateExactRun(out, &ends[size_t(start)], m, flags, o);
    };
    int32_t A = 0, B = 0;
    bool inSmooth = false;
    const double cos15 = std::cos(15.0 * kPi / 180), cos10 = std::cos(10.0 * kPi / 180),
                 cos25 = std::cos(25.0 * kPi / 180);
    for (int32_t i = 1; i <= count - 2; ++i) {
        const TPointD d1 = Direction(points[i - 1], points[i]), d2 = Direction(points[i], points[i + 1]);
        const double halfLength = Length(points[i] - points[i - 1]) / 2 + Length(points[i + 1] - points[i]) / 2;
        const double c = Dot(d1, d2);
        const bool smooth = (weights[i] < 7 && c > cos15) || c > cos10 || (halfLength < weights[i] && c > cos25);
        if (smooth && !inSmooth) {
            A = i == 1 ? 0 : i;
            inSmooth = true;
            if (A > 1) emit(B, A, false);
        } else if (!smooth && inSmooth) {
            B = i;
            inSmooth = false;
            emit(A, B, true);
        }
    }
    if (inSmooth && B < last)
        emit(A, last, true);
    else if (!inSmooth && A < last)
        emit(B, last, false);
}

// ---------------------------------------------------------------- renderer

void TRenderer::DrawPolyline(const std::vector<TPoint>& points) {
    if (points.empty()) return;
    const size_t n = points.size();
    std::vector<TPointD> positions(n + 1);
    std::vector<TColourF> colours(n + 1, TColourF{0.7f, 0.7f, 0.7f, 1.0f});
    std::vector<double> weights(n + 1, 5.0);
    for (size_t i = 0; i < n; ++i) positions[i] = {double(points[i].x), double(points[i].y)};
    positions[n] = positions[0];
    TVertexHolder holder;
    TTessellateOptions tessellation{true, &holder};
    TPolylineOptions options;
    options.tessellation = &tessellation;
    options.joint = JointBevel;
    options.cap = CapRound;
    TessellatePolyline(positions.data(), colours.data(), weights.data(), int32_t(n + 1), &options);
    holder.Draw(*this);
}
