#pragma once
// The one record that carries input and notifications through the component
// tree, the base of everything that receives it, and the queue through which
// any thread hands an event to a handler for delivery on the GUI thread.
#include <cstdint>
#include <utility>

class Component;

// Event kinds.
enum : int32_t {
    kEventFocusGained = 0,
    kEventFocusLost = 1,
    kEventKeyDown = 2,
    kEventKeyDown2 = 3,
    kEventKeyUp = 4,
    kEventLeftDown = 5,
    kEventLeftUp = 6,
    kEventMiddleDown = 7,
    kEventMiddleUp = 8,
    kEventRightDown = 9,
    kEventRightUp = 10,
    kEventDoubleClick = 12,
    kEventMouseMove = 13,
    kEventMouseEnter = 14,
    kEventMouseLeave = 15,
    kEventWheelUp = 16,
    kEventWheelDown = 17,
    kEventResized = 18,
    kEventText = 22,
    kEventCapture = 23,
    kEventRelease = 24,
    kEventHovered25 = 25,
    kEventHovered26 = 26,
    kEventFileDrop = 28,
    kEventOtherButton = 29,
    kEventLoadSaveProgress = 38,
};

// Key codes of the key field (kinds 2, 3 and 4).
enum : int32_t {
    kKeyA = 0,
    kKey0 = 26,
    kKeyEscape = 36,
    kKeyLeftControl = 37,
    kKeyLeftShift = 38,
    kKeyLeftAlt = 39,
    kKeyRightControl = 41,
    kKeyRightShift = 42,
    kKeyRightAlt = 43,
    kKeyMenu = 45,
    kKeySpace = 57,
    kKeyReturn = 58,
    kKeyBackspace = 59,
    kKeyTab = 60,
    kKeyPageUp = 61,
    kKeyPageDown = 62,
    kKeyEnd = 63,
    kKeyHome = 64,
    kKeyInsert = 65,
    kKeyDelete = 66,
    kKeyLeft = 71,
    kKeyRight = 72,
    kKeyArrowUp = 73,
    kKeyArrowDown = 74,
    kKeyF1 = 85,
    kKeyPause = 100,
    kKeyPadEnter = 103,
    kKeyOther = 255,
};

// Pointer shapes: 0 to 12 the window system's, 13 a picture the root draws.
enum : int32_t {
    kCursorDefault = 0,
    kCursorArrow = 1,
    kCursorText = 2,
    kCursorWait = 3,
    kCursorCrosshair = 4,
    kCursorArrowWait = 5,
    kCursorSizeNWSE = 6,
    kCursorSizeNESW = 7,
    kCursorSizeWE = 8,
    kCursorSizeNS = 9,
    kCursorSizeAll = 10,
    kCursorNo = 11,
    kCursorHand = 12,
    kCursorPicture = 13,
};

class Event {
public:
    Event() = default;
    Event(int32_t kind, Component* source) : kind(kind), source(source) {}
    virtual ~Event() = default;
    // A heap copy of the same dynamic type; subclasses with fields override it.
    virtual Event* Clone() const { return new Event(*this); }

    bool IsKey() const { return kind == 2 || kind == 3 || kind == 4 || kind == 22; }
    bool IsMouseButton() const { return kind >= 5 && kind <= 12; }
    bool IsMouse() const { return kind >= 5 && kind <= 17; }
    bool IsKeyPressed() const { return kind == 2; }
    bool IsLeftDown() const { return kind == 5; }
    bool IsLeftUp() const { return kind == 6; }
    bool IsDoubleClick() const { return kind == 12; }
    bool IsMouseMove() const { return kind == 13; }
    bool IsMouseEnter() const { return kind == 14; }
    bool IsMouseLeave() const { return kind == 15; }
    std::pair<float, float> GetPosition() const { return {float(x), float(y)}; }
    int32_t GetWheel() const { return wheel; }

    int32_t kind = 0;
    bool control = false, shift = false, alt = false, meta = false;
    int32_t x = 0, y = 0;
    int32_t wheel = 0;
    bool left = false, middle = false, right = false, button4 = false, button5 = false;
    int32_t key = 0;
    Component* source = nullptr;
    // Valid only while the event is dispatched (kind 28).
    const wchar_t* text = nullptr;
};

class EventHandler {
public:
    EventHandler() = default;
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;
    // Drops every queued event addressed to this handler.
    virtual ~EventHandler();
    virtual bool DispatchEvent(Event& event) = 0;
};

// Any thread: queues a copy of event for handler (null is accepted and
// skipped at delivery). The caller keeps its own event.
void QueueGuiCall(EventHandler* handler, const Event& event);
// GUI thread: delivers the queued copies in posting order. Posts made by the
// handlers meanwhile wait for the next delivery.
void RunQueuedGuiCalls();
// How many entries wait (for tests).
int32_t QueuedGuiCallCount();
