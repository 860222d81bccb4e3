#include "base/Easing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kBackOvershoot = 1.70158;

// The In curve of each family; Out and InOut are derived from it.
double BackIn(double x) { return ((kBackOvershoot + 1.0) * x - kBackOvershoot) * x * x; }

double BounceOutCore(double a) {
    constexpr double k = 7.5625;
    if (a < 0.36363636363636365) return k * a * a;
    if (a < 0.7272727272727273) {
        a -= 0.5454545454545454;
        return k * a * a + 0.75;
    }
    if (a < 0.9090909090909091) {
        a -= 0.8181818181818182;
        return k * a * a + 0.9375;
    }
    a -= 0.9545454545454546;
    return k * a * a + 0.984375;
}
double BounceIn(double x) { return 1.0 - BounceOutCore(1.0 - x); }
double CircIn(double x) { return 1.0 - std::sqrt(1.0 - x * x); }
double CubicIn(double x) { return x * x * x; }
double ElasticIn(double x) {
    const double t = x - 1.0;
    return -std::pow(2.0, 10.0 * t) * std::sin((t - 0.075) * 2.0 * kPi / 0.3);
}
double LinearIn(double x) { return x; }
double QuadIn(double x) { return x * x; }
double QuartIn(double x) { return x * x * x * x; }
double QuintIn(double x) { return x * x * x * x * x; }
double SineIn(double x) { return 1.0 - std::cos(x * kPi / 2.0); }

template <double (*F)(double)> double Out(double x) { return 1.0 - F(1.0 - x); }

template <double (*F)(double)> double InOut(double x) {
    if (x < 0.5) return F(2.0 * x) * 0.5;
    return (1.0 - F(2.0 - 2.0 * x)) * 0.5 + 0.5;
}

double NoneCurve(double x) { return x == 1.0 ? 1.0 : 0.0; }

struct TEaseEntry {
    const char* name;
    TEaseFunction function;
};

const TEaseEntry kEases[kEaseCodeCount] = {
    {"BackIn", EaseInBack},       {"BackOut", EaseOutBack},       {"BackInOut", EaseInOutBack},
    {"BounceIn", EaseInBounce},   {"BounceOut", EaseOutBounce},   {"BounceInOut", EaseInOutBounce},
    {"CircIn", EaseInCirc},       {"CircOut", EaseOutCirc},       {"CircInOut", EaseInOutCirc},
    {"CubicIn", EaseInCubic},     {"CubicOut", EaseOutCubic},     {"CubicInOut", EaseInOutCubic},
    {"ElasticIn", EaseInElastic}, {"ElasticOut", EaseOutElastic}, {"ElasticInOut", EaseInOutElastic},
    {"LinearIn", EaseInLinear},   {"LinearOut", EaseOutLinear},   {"LinearInOut", EaseInOutLinear},
    {"NoneIn", EaseInNone},       {"NoneOut", EaseOutNone},       {"NoneInOut", EaseInOutNone},
    {"QuadIn", EaseInQuad},       {"QuadOut", EaseOutQuad},       {"QuadInOut", EaseInOutQuad},
    {"QuartIn", EaseInQuart},     {"QuartOut", EaseOutQuart},     {"QuartInOut", EaseInOutQuart},
    {"QuintIn", EaseInQuint},     {"QuintOut", EaseOutQuint},     {"QuintInOut", EaseInOutQuint},
    {"SineIn", EaseInSine},       {"SineOut", EaseOutSine},       {"SineInOut", EaseInOutSine},
};

}  // namespace

double EaseInBack(double x) { return BackIn(x); }
double EaseOutBack(double x) { return Out<BackIn>(x); }
double EaseInOutBack(double x) { return InOut<BackIn>(x); }
double EaseInBounce(double x) { return BounceIn(x); }
double EaseOutBounce(double x) { return Out<BounceIn>(x); }
double EaseInOutBounce(double x) { return InOut<BounceIn>(x); }
double EaseInCirc(double x) { return CircIn(x); }
double EaseOutCirc(double x) { return Out<CircIn>(x); }
double EaseInOutCirc(double x) { return InOut<CircIn>(x); }
double EaseInCubic(double x) { return CubicIn(x); }
double EaseOutCubic(double x) { return Out<CubicIn>(x); }
double EaseInOutCubic(double x) { return InOut<CubicIn>(x); }
double EaseInElastic(double x) { return ElasticIn(x); }
double EaseOutElastic(double x) { return Out<ElasticIn>(x); }
double EaseInOutElastic(double x) { return InOut<ElasticIn>(x); }
double EaseInLinear(double x) { return LinearIn(x); }
double EaseOutLinear(double x) { return Out<LinearIn>(x); }
double EaseInOutLinear(double x) { return InOut<LinearIn>(x); }
double EaseInNone(double x) { return NoneCurve(x); }
double EaseOutNone(double x) { return NoneCurve(x); }
double EaseInOutNone(double x) { return NoneCurve(x); }
double EaseInQuad(double x) { return QuadIn(x); }
double EaseOutQuad(double x) { return Out<QuadIn>(x); }
double EaseInOutQuad(double x) { return InOut<QuadIn>(x); }
double EaseInQuart(double x) { return QuartIn(x); }
double EaseOutQuart(double x) { return Out<QuartIn>(x); }
double EaseInOutQuart(double x) { return InOut<QuartIn>(x); }
double EaseInQuint(double x) { return QuintIn(x); }
double EaseOutQuint(double x) { return Out<QuintIn>(x); }
double EaseInOutQuint(double x) { return InOut<QuintIn>(x); }
double EaseInSine(double x) { return SineIn(x); }
double EaseOutSine(double x) { return Out<SineIn>(x); }
double EaseInOutSine(double x) { return InOut<SineIn>(x); }

TEaseFunction GetEaseFunction(int code) {
    if (code < 0 || code >= kEaseCodeCount) code = kDefaultEaseCode;
    return kEases[code].function;
}

const char* GetEaseName(int code) {
    if (code < 0 || code >= kEaseCodeCount) return nullptr;
    return kEases[code].name;
}

void TTween::Init(double from_, double to_, double duration_, TEaseFunction ease_, bool loop_, bool pingPong_) {
    elapsed = 0;
    from = from_;
    to = to_;
    duration = duration_ > 0 ? duration_ : 1.0;  // also catches NaN
    ease = ease_ ? ease_ : GetEaseFunction(kDefaultEaseCode);
    loop = loop_;
    pingPong = pingPong_;
}

void TTween::Advance(float delta) {
    const double remaining = duration - elapsed;
    elapsed += std::min(static_cast<double>(delta), remaining);
    value = from + (to - from) * ease(elapsed / duration);
    if (elapsed >= duration && loop) {
        if (pingPong) std::swap(from, to);
        elapsed = 0;
    }
}
