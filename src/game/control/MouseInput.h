#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "base/Geometry.h"

// Mouse event numbers as scripts and the click road know them.
enum EMouseEvent : int32_t {
    kMouseNone = 0,
    kMouseMove = 1,
    kMouseLeftDoubleClick = 2,
    kMouseLeftDown = 3,
    kMouseLeftUp = 4,  // a left click
    kMouseLeftHoldReleased = 5,
    kMouseLeftHolding = 6,  // the long press has begun
    kMouseRightDoubleClick = 7,
    kMouseRightDown = 8,
    kMouseRightUp = 9,
    kMouseMiddleDown = 10,
    kMouseMiddleUp = 11,
    kMouseWheelUp = 12,
    kMouseWheelDown = 13,
};

// Mouse buttons as SDL numbers them.
enum EMouseButton : int32_t { kButtonLeft = 1, kButtonMiddle = 2, kButtonRight = 3 };

struct TPendingClick {
    int32_t kind = kMouseNone;
    TPoint position;
};

// Turns button and wheel input into click kinds. The kinds wait in a small
// queue and the frame pump hands on one per frame, so a press and its release
// that arrive in the same frame are both seen, in order.
//
// A left release is a click (4). When it comes at most kDoubleClickMs after
// the previous click's release it is a double click (2) instead, and the
// release after a double click starts afresh. Holding the left button for the
// long-press time gives 6 once; its release then gives 5 and counts as no click.
class TClickTracker {
public:
    static constexpr uint32_t kDoubleClickMs = 450;
    static constexpr int32_t kDefaultLongPressMs = 1000;
    // Further clicks are dropped while this many wait: a flood of wheel steps
    // must not keep the game busy for seconds after it ends.
    static constexpr size_t kMaxPending = 16;

    // 0 or less turns the long press off.
    void SetLongPressTime(int32_t ms) { fLongPressMs = ms; }
    int32_t GetLongPressTime() const { return fLongPressMs; }

    void ButtonDown(int32_t button, TPoint position, uint32_t now);
    void ButtonUp(int32_t button, TPoint position, uint32_t now);
    // wheelY > 0 is away from the user (up).
    void Wheel(int32_t wheelY, TPoint position);
    // Fires the long press once it is due.
    void Update(TPoint position, uint32_t now);

    // The oldest waiting click; kind kMouseNone when none waits.
    TPendingClick TakePending();
    size_t PendingCount() const { return fPending.size(); }
    bool IsLeftDown() const { return fLeftDown; }

    // Forgets buttons, the last click and waiting clicks (focus loss, loading).
    void Reset();

private:
    void Push(int32_t kind, TPoint position);

    std::deque<TPendingClick> fPending;
    int32_t fLongPressMs = kDefaultLongPressMs;
    bool fLeftDown = false;
    bool fLongPressFired = false;
    uint32_t fLeftDownTime = 0;
    bool fHaveLastClick = false;
    uint32_t fLastClickTime = 0;
};

// The letterboxed rectangle of the window in which the game's resolution is
// shown: the largest centred rectangle of the game's aspect ratio. A window or
// game size of 0 (a minimised window) gives the whole window.
TRect ComputeLetterbox(int32_t windowWidth, int32_t windowHeight, int32_t gameWidth, int32_t gameHeight);

// A window position in game coordinates through the viewport. A viewport
// without area leaves the position relative to its corner, unscaled.
TPoint WindowToGame(TPoint window, const TRect& viewport, int32_t gameWidth, int32_t gameHeight);
