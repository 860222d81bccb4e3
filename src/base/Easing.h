#pragma once

// Easing curves and tweens. An easing curve maps a progress 0..1 to a shaped
// progress (it may overshoot, as Back and Elastic do); a tween animates a value
// from a start to an end over a duration through one of them.

using TEaseFunction = double (*)(double);

// The easing codes scripts, actions and game data pass around. The order is
// fixed: scripts see "ease" + the name as globals with these values.
enum TEaseCode : int {
    kEaseBackIn,
    kEaseBackOut,
    kEaseBackInOut,
    kEaseBounceIn,
    kEaseBounceOut,
    kEaseBounceInOut,
    kEaseCircIn,
    kEaseCircOut,
    kEaseCircInOut,
    kEaseCubicIn,
    kEaseCubicOut,
    kEaseCubicInOut,
    kEaseElasticIn,
    kEaseElasticOut,
    kEaseElasticInOut,
    kEaseLinearIn,
    kEaseLinearOut,
    kEaseLinearInOut,
    kEaseNoneIn,
    kEaseNoneOut,
    kEaseNoneInOut,
    kEaseQuadIn,
    kEaseQuadOut,
    kEaseQuadInOut,
    kEaseQuartIn,
    kEaseQuartOut,
    kEaseQuartInOut,
    kEaseQuintIn,
    kEaseQuintOut,
    kEaseQuintInOut,
    kEaseSineIn,
    kEaseSineOut,
    kEaseSineInOut,
    kEaseCodeCount
};

// Easing used when none is given or the code is unknown.
inline constexpr int kDefaultEaseCode = kEaseLinearInOut;

// The curve of an easing code; any code outside 0..32 gives LinearInOut.
TEaseFunction GetEaseFunction(int code);
// The name of an easing code ("BackIn" ... "SineInOut"); null outside 0..32.
const char* GetEaseName(int code);

double EaseInBack(double x);
double EaseOutBack(double x);
double EaseInOutBack(double x);
double EaseInBounce(double x);
double EaseOutBounce(double x);
double EaseInOutBounce(double x);
double EaseInCirc(double x);
double EaseOutCirc(double x);
double EaseInOutCirc(double x);
double EaseInCubic(double x);
double EaseOutCubic(double x);
double EaseInOutCubic(double x);
double EaseInElastic(double x);
double EaseOutElastic(double x);
double EaseInOutElastic(double x);
double EaseInLinear(double x);
double EaseOutLinear(double x);
double EaseInOutLinear(double x);
// The None curves hold 0 and jump to 1 only at exactly x = 1.
double EaseInNone(double x);
double EaseOutNone(double x);
double EaseInOutNone(double x);
double EaseInQuad(double x);
double EaseOutQuad(double x);
double EaseInOutQuad(double x);
double EaseInQuart(double x);
double EaseOutQuart(double x);
double EaseInOutQuart(double x);
double EaseInQuint(double x);
double EaseOutQuint(double x);
double EaseInOutQuint(double x);
double EaseInSine(double x);
double EaseOutSine(double x);
double EaseInOutSine(double x);

// A value animated over a duration (milliseconds by convention; only elapsed,
// duration and the step need to share a unit). A plain record, copied by value.
struct TTween {
    double elapsed = 0;
    double duration = 1;
    double from = 0;
    double to = 0;
    double value = 0;
    bool loop = false;
    bool pingPong = false;
    TEaseFunction ease = EaseInOutLinear;

    // A duration of 0 or less becomes 1; value is left alone. A null ease
    // falls back to LinearInOut.
    void Init(double from, double to, double duration, TEaseFunction ease, bool loop, bool pingPong);
    // One step: elapsed never passes the duration (the rest of the step is
    // dropped); a looping tween restarts, swapping ends when ping-ponging, and
    // keeps showing the end value until its next step.
    void Advance(float delta);
    bool IsFinished() const { return elapsed >= duration; }
};
