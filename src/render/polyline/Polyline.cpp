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
TPointD operator*(TPointD a, double s) { return {a.x * s, a.y * s}; }
double Dot(TPointD a, TPointD b) { return a.x * b.x + a.y * b.y; }
double Cross(TPointD a, TPointD b) { return a.x * b.y - a.y * b.x; }
double Length(TPointD a) { return std::sqrt(a.x * a.x + a.y * a.y); }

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

struct TEnd {
    TPointD p;
    TColourF c;
    double w = 0;
};

TEnd Mid(const TEnd& a, const TEnd& b) { return {(a.p + b.p) * 0.5, Mean(a.c, b.c), (a.w + b.w) / 2}; }

struct TBand {
    double t = 0;  // core half-width
    double r = 0;  // fade width
    TColourF c;
};

TBand BandOf(const TEnd& e, const TPolylineOptions& o) {
    TBand band;
    LineCoreAndFade(e.w, band.t, band.r);
    if (o.feather && !o.noFeatherAtCore && o.feathering != 1.0) band.r *= o.feathering;
    band.c = e.c;
    // Sub-pixel weights are drawn as one-pixel lines made fainter.
    if (e.w < 1) band.c.a *= float(e.w);
    return band;
}

void Triangle(TVertexHolder& h, TPointD a, const TColourF& ca, bool ta, TPointD b, const TColourF& cb, bool tb,
              TPointD c, const TColourF& cc, bool tc) {
    h.Push(a, ca, ta);
    h.Push(b, cb, tb);
    h.Push(c, cc, tc);
}

// A quad a0 a1 b1 b0 as two triangles.
void Quad(TVertexHolder& h, TPointD a0, TPointD a1, TPointD b1, TPointD b0, const TColourF& ca, const TColourF& cb,
          bool fadeOuter) {
    // a0, b0 on the inner side (opaque); a1, b1 outer (transparent when fading).
    Triangle(h, a0, ca, false, a1, ca, fadeOuter, b1, cb, fadeOuter);
    Triangle(h, a0, ca, false, b1, cb, fadeOuter, b0, cb, false);
}

// The band of one straight piece from a to b with normal n.
void Band(TVertexHolder& h, TPointD a, const TBand& ba, TPointD b, const TBand& bb, TPointD n) {
    Quad(h, a - n * ba.t, a + n * ba.t, b + n * bb.t, b - n * bb.t, ba.c, bb.c, false);
    Quad(h, a + n * ba.t, a + n * (ba.t + ba.r), b + n * (bb.t + bb.r), b + n * bb.t, ba.c, bb.c, true);
    Quad(h, a - n * ba.t, a - n * (ba.t + ba.r), b - n * (bb.t + bb.r), b - n * bb.t, ba.c, bb.c, true);
}

// A fan around centre starting at direction u0 (unit) and turning by sweep
// radians: core out to t, fade out to t + r.
void Fan(TVertexHolder& h, TPointD centre, TPointD u0, double sweep, const TBand& band) {
    const double a0 = std::atan2(u0.y, u0.x);
    const double radius = band.t + band.r;
    const int steps = std::clamp(int(std::ceil(std::fabs(sweep) * std::sqrt(std::max(radius, 1.0)) * 2.0)), 1, 64);
    for (int i = 0; i < steps; ++i) {
        const double s0 = a0 + sweep * i / steps, s1 = a0 + sweep * (i + 1) / steps;
        const TPointD d0{std::cos(s0), std::sin(s0)}, d1{std::cos(s1), std::sin(s1)};
        Triangle(h, centre, band.c, false, centre + d0 * band.t, band.c, false, centre + d1 * band.t, band.c, false);
        Quad(h, centre + d0 * band.t, centre + d0 * radius, centre + d1 * radius, centre + d1 * band.t, band.c, band.c,
             true);
    }
}

// The half turn from u0 to its opposite that passes through through.
double HalfTurnThrough(TPointD u0, TPointD through) { return Cross(u0, through) >= 0 ? kPi : -kPi; }

// The cap at end e of a segment whose direction points out of the line (d).
void Cap(TVertexHolder& h, const TEnd& e, const TBand& band, TPointD d, int8_t kind, const TPolylineOptions& o) {
    const TPointD n = Normal(d);
    double extension = band.r;
    if (o.feather && !o.noFeatherAtCap && o.feathering != 1.0) extension *= o.feathering;
    if (kind == CapRound) {
        Fan(h, e.p, n, HalfTurnThrough(n, d), band);
        return;
    }
    const double reach = kind == CapButt ? 0.0 : band.t;
    const TPointD tip = e.p + d * reach;
    if (reach > 0) Band(h, e.p, band, tip, band, n);
    // The fade across the end.
    const TPointD out = tip + d * extension;
    Quad(h, tip - n * band.t, out - n * band.t, out + n * band.t, tip + n * band.t, band.c, band.c, true);
    Quad(h, tip + n * band.t, out + n * band.t, out + n * (band.t + band.r), tip + n * (band.t + band.r), band.c,
         band.c, true);
    Quad(h, tip - n * band.t, out - n * band.t, out - n * (band.t + band.r), tip - n * (band.t + band.r), band.c,
         band.c, true);
}

void Segment(TVertexHolder& h, const TEnd& a, const TEnd& b, bool capFirst, bool capLast,
             const TPolylineOptions& o) {
    const TPointD d = Direction(a.p, b.p);
    const TBand ba = BandOf(a, o), bb = BandOf(b, o);
    if (Length(d) <= kTiny) {
        // No direction: only round caps have a shape.
        if ((capFirst || capLast) && o.cap == CapRound) Fan(h, a.p, {1, 0}, 2 * kPi, ba);
        return;
    }
    Band(h, a.p, ba, b.p, bb, Normal(d));
    if (capFirst) Cap(h, a, ba, d * -1.0, o.cap, o);
    if (capLast) Cap(h, b, bb, d, o.cap, o);
}

// Two segments L->P and P->N and the joint at P.
void Anchor(TVertexHolder& h, const TEnd& L, const TEnd& P, const TEnd& N, bool capFirst, bool capLast,
            const TPolylineOptions& o) {
    Segment(h, L, P, capFirst, false, o);
    Segment(h, P, N, false, capLast, o);
    const TPointD d1 = Direction(L.p, P.p), d2 = Direction(P.p, N.p);
    if (Length(d1) <= kTiny || Length(d2) <= kTiny) return;
    const double turn = Cross(d1, d2);
    const TBand band = BandOf(P, o);
    if (std::fabs(turn) <= kTiny && Dot(d1, d2) > 0) return;  // straight on
    // The outer side is opposite the turn.
    const double side = turn > 0 ? -1.0 : 1.0;
    const TPointD n1 = Normal(d1) * side, n2 = Normal(d2) * side;
    if (Dot(d1, d2) < -1 + 1e-9) {
        // A full reversal: a round or square end closes the turn.
        Fan(h, P.p, n1, HalfTurnThrough(n1, d1), band);
        return;
    }
    if (o.joint == JointRound) {
        Fan(h, P.p, n1, std::atan2(Cross(n1, n2), Dot(n1, n2)), band);
        return;
    }
    const double radius = band.t + band.r;
    if (o.joint == JointMiter) {
        const TPointD bisector = Direction({0, 0}, n1 + n2);
        const double cosHalf = Dot(bisector, n1);
        // Long spikes of sharp turns fall back to a bevel.
        if (cosHalf > 0.25) {
            const TPointD core = P.p + bisector * (band.t / cosHalf);
            const TPointD fade = P.p + bisector * (radius / cosHalf);
            Triangle(h, P.p, band.c, false, P.p + n1 * band.t, band.c, false, core, band.c, false);
            Triangle(h, P.p, band.c, false, core, band.c, false, P.p + n2 * band.t, band.c, false);
            Quad(h, P.p + n1 * band.t, P.p + n1 * radius, fade, core, band.c, band.c, true);
            Quad(h, core, fade, P.p + n2 * radius, P.p + n2 * band.t, band.c, band.c, true);
            return;
        }
    }
    // Bevel: the core closes with a triangle, the fade runs along the cut.
    const TPointD a = P.p + n1 * band.t, b = P.p + n2 * band.t;
    Triangle(h, P.p, band.c, false, a, band.c, false, b, band.c, false);
    const TPointD cut = Direction({0, 0}, n1 + n2);
    Quad(h, a, a + cut * band.r, b + cut * band.r, b, band.c, band.c, true);
    Quad(h, a, a + n1 * band.r, a + cut * band.r, a, band.c, band.c, true);
    Quad(h, b, b + cut * band.r, b + n2 * band.r, b, band.c, band.c, true);
}

void SmoothRun(TVertexHolder& out, const TEnd* e, int32_t m, const TPolylineRunFlags& flags,
               const TPolylineOptions& o) {
    TVertexHolder core, outer, inner, ends;
    core.mode = outer.mode = inner.mode = TVertexHolder::kStrip;
    auto six = [&](const TEnd& at, TPointD n) {
        const TBand band = BandOf(at, o);
        core.Push(at.p + n * band.t, band.c);
        core.Push(at.p - n * band.t, band.c);
        outer.Push(at.p + n * band.t, band.c);
        outer.Push(at.p + n * (band.t + band.r), band.c, true);
        inner.Push(at.p - n * band.t, band.c);
        inner.Push(at.p - n * (band.t + band.r), band.c, true);
    };
    for (int32_t i = 1; i <= m - 2; ++i) six(e[i], Normal(Direction(e[i - 1].p, e[i].p)));
    const TEnd E = Mid(e[m - 2], e[m - 1]);
    six(E, Normal(Direction(e[m - 2].p, e[m - 1].p)));
    const TEnd S = flags.joinFirst ? Mid(e[0], e[1]) : e[0];
    Segment(ends, S, e[1], !flags.noCapFirst, false, o);
    if (!flags.joinLast) Segment(ends, E, e[m - 1], false, !flags.noCapLast, o);
    out.Append(core);
    out.Append(outer);
    out.Append(inner);
    out.Append(ends);
}

void ExactRun(TVertexHolder& out, const TEnd* e, int32_t m, const TPolylineRunFlags& flags,
              const TPolylineOptions& o) {
    TVertexHolder list;
    if (m == 2) {
        Segment(list, e[0], e[1], !flags.noCapFirst, !flags.noCapLast, o);
    } else if (m >= 3) {
        TEnd L = flags.joinFirst ? Mid(e[0], e[1]) : e[0];
        for (int32_t i = 1; i <= m - 2; ++i) {
            const TEnd N = (i == m - 2 && !flags.joinLast) ? e[i + 1] : Mid(e[i], e[i + 1]);
            Anchor(list, L, e[i], N, i == 1 && !flags.noCapFirst, i == m - 2 && !flags.noCapLast, o);
            L = N;
        }
    }
    out.Append(list);
}

}  // namespace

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
    device->SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha, 0, 0);
    program->Use();
    device->UnbindTexture(0);
    const int32_t vertices = int32_t(data.size() / 3);
    if (mode == kStrip) renderer.EnsureStripIndices(vertices - 2);
    TBuffer* buffer = renderer.NextVertexBuffer();
    buffer->UploadStream(count * 12, data.data());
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
            SmoothRun(out, &ends[size_t(start)], m, flags, o);
        else
            ExactRun(out, &ends[size_t(start)], m, flags, o);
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
