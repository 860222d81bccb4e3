/*
 * Queues mouse presses, releases, wheel steps and long presses as click kinds, and maps window
 * positions to game coordinates. Input calls and Update append to one queue, and TakePending
 * removes from its front. The left-button flags and times carry over between calls, so the times
 * passed in must come from one millisecond clock. ComputeLetterbox yields a viewport that
 * WindowToGame can take.
 */
#include "game/control/MouseInput.h"

#include <algorithm>
#include <cmath>

void TClickTracker::Push(int32_t kind, TPoint position) {
    // The caller's button state changes even when the event is dropped here.
    if (fPending.size() >= kMaxPending) return;
    fPending.push_back({kind, position});
}

void TClickTracker::ButtonDown(int32_t button, TPoint position, uint32_t now) {
    switch (button) {
    case kButtonLeft:
        fLeftDown = true;
        fLongPressFired = false;
        fLeftDownTime = now;
        Push(kMouseLeftDown, position);
        break;
    case kButtonRight: Push(kMouseRightDown, position); break;
    case kButtonMiddle: Push(kMouseMiddleDown, position); break;
    default: break;
    }
}

void TClickTracker::ButtonUp(int32_t button, TPoint position, uint32_t now) {
    switch (button) {
    case kButtonLeft:
        // A release without a press (the press went to the developer tools, or
        // a script created only the release) still counts as a click.
        Update(position, now);
        // Cleared only after Update, which ignores a button that is not down: with the default
        // time, a press at 0 released at 1200 with no Update between still queues 6, then 5.
        fLeftDown = false;
        if (fLongPressFired) {
            fLongPressFired = false;
            fHaveLastClick = false;
            Push(kMouseLeftHoldReleased, position);
        } else if (fHaveLastClick && now - fLastClickTime <= kDoubleClickMs) {
            fHaveLastClick = false;
            Push(kMouseLeftDoubleClick, position);
        } else {
            fHaveLastClick = true;
            fLastClickTime = now;
            Push(kMouseLeftUp, position);
        }
        break;
    case kButtonRight: Push(kMouseRightUp, position); break;
    case kButtonMiddle: Push(kMouseMiddleUp, position); break;
    default: break;
    }
}

void TClickTracker::Wheel(int32_t wheelY, TPoint position) {
    if (wheelY > 0)
        Push(kMouseWheelUp, position);
    else if (wheelY < 0)
        Push(kMouseWheelDown, position);
}

void TClickTracker::Update(TPoint position, uint32_t now) {
    // A negative time must stop here, as the cast below would make it a huge wait.
    if (!fLeftDown || fLongPressFired || fLongPressMs <= 0) return;
    if (now - fLeftDownTime >= static_cast<uint32_t>(fLongPressMs)) {
        fLongPressFired = true;
        Push(kMouseLeftHolding, position);
    }
}

TPendingClick TClickTracker::TakePending() {
    if (fPending.empty()) return {};
    TPendingClick click = fPending.front();
    fPending.pop_front();
    return click;
}

void TClickTracker::Reset() {
    // The long-press time is a setting and stays.
    fPending.clear();
    fLeftDown = false;
    fLongPressFired = false;
    fHaveLastClick = false;
}

TRect ComputeLetterbox(int32_t windowWidth, int32_t windowHeight, int32_t gameWidth, int32_t gameHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || gameWidth <= 0 || gameHeight <= 0) {
        return {0, 0, std::max(windowWidth, 0), std::max(windowHeight, 0)};
    }
    // The smaller ratio fits both sides: 1280x720 in a 1920x1200 window gives 1.5, so 1920x1080 at
    // (0, 60).
    double scale =
        std::min(static_cast<double>(windowWidth) / gameWidth, static_cast<double>(windowHeight) / gameHeight);
    int32_t width = std::min(windowWidth, static_cast<int32_t>(std::lround(gameWidth * scale)));
    int32_t height = std::min(windowHeight, static_cast<int32_t>(std::lround(gameHeight * scale)));
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

TPoint WindowToGame(TPoint window, const TRect& viewport, int32_t gameWidth, int32_t gameHeight) {
    int64_t dx = static_cast<int64_t>(window.x) - viewport.x;
    int64_t dy = static_cast<int64_t>(window.y) - viewport.y;
    if (viewport.width <= 0 || viewport.height <= 0 || gameWidth <= 0 || gameHeight <= 0) {
        return {static_cast<int32_t>(dx), static_cast<int32_t>(dy)};
    }
    // Positions outside the viewport are not clamped. Division truncates toward zero: at 1280 game
    // to 1920 viewport pixels, dx -3 gives -2 but -1 gives 0.
    return {static_cast<int32_t>(dx * gameWidth / viewport.width),
            static_cast<int32_t>(dy * gameHeight / viewport.height)};
}
