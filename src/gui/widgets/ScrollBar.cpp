/*
 * Lets the user change whole numbers with the pointer, the wheel and the keyboard. A new number is
 * stored in the widget before the registered handlers run, so a handler that reads the widget back
 * finds the new state. The scroll bar keeps position, page and total in one unit and converts them
 * to thumb pixels with the same function for drawing and for hit testing. The spinner holds an
 * integer and treats its text as a view of it, scaled by a power of ten when decimals are in use.
 * The resizer writes straight into the minimum width of its target.
 */
#include "gui/widgets/ScrollBar.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/Log.h"
#include "gui/Container.h"

namespace {

// The pointer coordinate along the bar.
int32_t Along(const Event& event, int32_t orientation) { return orientation == 0 ? event.y : event.x; }

// Handlers run in place while the live list is being walked, so a handler must not add to or
// remove from the list that is calling it.
template <typename List, typename... Args> void CallAll(List& list, Args... args) {
    for (auto& handler : list) handler(args...);
}

// Converts without overflow: out-of-range values stop at the 32-bit ends.
int32_t SaturateToInt(double v) {
    // NaN fails both comparisons below and would reach the cast, where the result is undefined.
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Two decimals give 100; from ten decimals on the result stops at 2147483647.
int32_t PowerOfTen(int32_t decimals) { return SaturateToInt(std::pow(10.0, decimals)); }

}  // namespace

// ---- ScrollBar

ScrollBar::ScrollBar(int32_t orientation) : Component("scrollbar"), orientation(orientation) {
    const float side = 10 * GetGuiScale();
    if (orientation == 1) {
        preferredHeight = side;
        minHeight = side;
    } else {
        preferredWidth = side;
        minWidth = side;
    }
}

void ScrollBar::ApplyStyle() {
    CssSkinnedObject::ApplyStyle();
    thumbStyle.ApplyUnder(GetParent());
}

// With a height of 200, a page of 100 and a total of 1000 the ratio is 20, so the vertical thumb
// is raised to 50. Position 900 would then start at 180, and the cap of 200 - 50 puts it at 150 to
// keep the thumb inside the bar.
void ScrollBar::ThumbGeometry(int32_t& start, int32_t& length) const {
    const double extent = orientation == 0 ? height : width;
    const double ratio = double(page) / double(total) * extent;
    length = orientation == 0 ? SaturateToInt(std::max(50.0, ratio)) : SaturateToInt(ratio);
    const double s = std::min(extent - length, double(position) / double(total) * extent);
    // A total of 0 gives no finite start; the thumb then sits at the top.
    start = s > 0 ? SaturateToInt(s) : 0;
}

bool ScrollBar::DispatchEvent(Event& event) {
    int32_t start = 0, length = 0;
    ThumbGeometry(start, length);
    const int32_t c = Along(event, orientation);
    bool changed = false;
    int32_t next = position;
    switch (event.kind) {
    case kEventLeftDown:
        if (orientation != 0 && orientation != 1) break;
        if (start <= c && c <= start + length) {
            CaptureMouse();
            dragging = true;
            // Remembering where the thumb was grabbed keeps it from jumping to the pointer on the
            // first move.
            dragOffset = c - start;
        } else if (c > start + length) {
            // A press beyond the thumb moves one page. With total 300, page 100 and position 150
            // the target 250 is cut to 200; the outer max gives 0 when the page is larger than the
            // total.
            next = std::max(0, std::min(position + page, total - page));
            changed = true;
        } else {
            next = std::max(0, std::min(position - page, total - page));
            changed = true;
        }
        break;
    case kEventMouseMove:
        if (!dragging) break;
        Invalidate();
        {
            const double extent = orientation == 0 ? height : width;
            // The inverse of the start computed in ThumbGeometry: on a bar 200 long with total
            // 1000, pointer 60 and grab offset 10 give 0.25, hence position 250.
            const double f = double(c - dragOffset) / extent;
            next = SaturateToInt(std::min(double(total - page), std::max(0.0, f * total)));
            changed = true;
        }
        break;
    case kEventLeftUp:
    case kEventDoubleClick:  // stands in for the release of a second click
        if (dragging || event.kind == kEventLeftUp) ReleaseMouse();
        dragging = false;
        break;
    case kEventMouseEnter:
        hovered = true;
        Invalidate();
        break;
    case kEventMouseLeave:
        hovered = false;
        Invalidate();
        break;
    default: break;
    }
    if (changed) {
        // The handlers take no arguments and have to read the position from the bar, so it must be
        // stored first. They also run when the position comes out unchanged.
        position = next;
        CallAll(changeHandlers);
    }
    return true;
}

void ScrollBar::Draw() {
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    DrawFace(ox, oy, width, height, true, false, false, false);
    int32_t start = 0, length = 0;
    ThumbGeometry(start, length);
    const float side = 10 * GetGuiScale();
    // A horizontal thumb is drawn at least 100 long whatever its active length.
    if (orientation == 0)
        thumbStyle.DrawFace(ox, oy + float(start), side, float(std::max(length, 50)), true, hovered, false, false);
    else
        thumbStyle.DrawFace(ox + float(start), oy, float(std::max(length, 100)), side, true, hovered, false, false);
}

// ---- Slider

Slider::Slider(int32_t value, int32_t minimum, int32_t maximum)
    : Component("slider"),
      maximum(maximum),
      minimum(minimum),
      value(value) {}

// ---- Spinner

Spinner::Spinner(int32_t bound1, int32_t bound2, int32_t initial) {
    // Only the bounds are put in order; the initial value is taken as given, even outside them.
    maximum = std::max(bound1, bound2);
    minimum = std::min(bound1, bound2);
    value = initial;
    SetWidthHint(80);
    CommonSetup();
}

Spinner::Spinner() { CommonSetup(); }

void Spinner::CommonSetup() {
    SetName("textbox");
    SetSingleLine();
    // The first text is written before the callback is added, so this write cannot come back
    // through ParseText.
    UpdateText(false);
    textChangedCallbacks.push_back([this] { ParseText(); });
    preferredWidth = 100;
    minWidth = 100;
}

void Spinner::SetValue(int32_t v) {
    value = v;
    UpdateText(false);
}

void Spinner::SetDecimals(int32_t count) {
    decimals = count;
    UpdateText(false);
}

// With two decimals the value 150 is shown as 1.5, since %g drops trailing zeros.
void Spinner::UpdateText(bool force) {
    if (IsFocused() && !force) return;
    char buffer[64];
    if (decimals <= 0)
        std::snprintf(buffer, sizeof buffer, "%d", value);
    else
        std::snprintf(buffer, sizeof buffer, "%g", double(value) / double(PowerOfTen(decimals)));
    SetText(buffer);
}

// With two decimals the text 1.25 is read as 125. Only the start of the text has to be a number,
// so 12px reads as 12, while text with no leading number is refused. In decimal mode a trailing
// dot is refused too, because the number is still being typed.
bool Spinner::ReadText(int32_t& out) const {
    const char* begin = text.c_str();
    char* end = nullptr;
    if (decimals > 0) {
        errno = 0;
        const float f = std::strtof(begin, &end);
        if (end == begin || (!text.empty() && text.back() == '.')) return false;
        // Huge texts read as infinity and stop at the ends of the range.
        out = SaturateToInt(double(float(PowerOfTen(decimals)) * f));
        return true;
    }
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    if (end == begin) return false;
    out = int32_t(std::max<long long>(std::numeric_limits<int32_t>::min(),
                                      std::min<long long>(std::numeric_limits<int32_t>::max(), v)));
    return true;
}

// Stores the clamped value but leaves the text alone, so typing is not disturbed: with a maximum
// of 100, typing 250 stores 100 while the box still shows 250.
void Spinner::ParseText() {
    int32_t read = 0;
    if (!ReadText(read)) return;
    value = Clamp(read);
    CallAll(changeHandlers, value);
}

// Takes 64 bits so that callers can add a step to a value at either 32-bit end without overflow.
int32_t Spinner::Clamp(int64_t v) const { return int32_t(std::max<int64_t>(minimum, std::min<int64_t>(maximum, v))); }

// Stepping and dragging must show at once even in a focused spinner, hence the forced text update.
void Spinner::Notify() {
    UpdateText(true);
    CallAll(changeHandlers, value);
}

bool Spinner::InArrowArea(int32_t px) const { return float(px) > width - 30 * GetGuiScale(); }

bool Spinner::DispatchEvent(Event& event) {
    if (!IsEnabled()) return TextBox::DispatchEvent(event);
    if (event.kind == kEventMouseMove && !dragging) SetCursor(InArrowArea(event.x) ? kCursorHand : kCursorText);
    // A press on the arrows that is released without a move counts as one step, up in the top 15
    // pixels and down below them. A move in between sets dragged, and the release then only ends
    // the drag.
    if ((event.kind == kEventLeftUp && dragging) || event.kind == kEventDoubleClick) {
        if (!dragged) {
            value = Clamp(int64_t(value) + (event.y <= 15 ? 1 : -1));
            Notify();
        }
        dragging = false;
        ReleaseMouse();
        return true;
    }
    if (event.kind == kEventMouseMove && dragging && IsCaptured()) {
        dragged = true;
        // Moving up raises the value by one per pixel: from 40 to 37 with value 10 gives 13. The
        // start point then moves to 37, so the next event adds only the new distance.
        value = Clamp(int64_t(dragStartY - float(event.y) + float(value)));
        dragStartX = float(event.x);
        dragStartY = float(event.y);
        Notify();
        return true;
    }
    if (event.kind == kEventLeftDown && InArrowArea(event.x)) {
        dragged = false;
        dragging = true;
        dragStartX = float(event.x);
        dragStartY = float(event.y);
        CaptureMouse();
        return true;
    }
    const bool up =
        (event.kind == kEventWheelUp && IsHovered()) || (event.kind == kEventKeyDown && event.key == kKeyArrowUp);
    const bool down =
        (event.kind == kEventWheelDown && IsHovered()) || (event.kind == kEventKeyDown && event.key == kKeyArrowDown);
    if (up || down) {
        // One step is one stored unit, so with two decimals it changes the shown number by 0.01.
        value = Clamp(int64_t(value) + (up ? 1 : -1));
        Notify();
        return true;
    }
    // Leaving the field puts the clamped value back into the text. Text that cannot be read keeps
    // the old value, and the event still goes on to the text box.
    if (event.kind == kEventFocusLost) {
        int32_t read = 0;
        if (ReadText(read)) {
            value = Clamp(read);
            UpdateText(false);
            CallAll(changeHandlers, value);
        }
    }
    return TextBox::DispatchEvent(event);
}

void Spinner::Draw() {
    TextBox::Draw();
    DrawCheckedGlyph(GuiDrawOrigin.x, GuiDrawOrigin.y, width, height, false);
}

// ---- ResizerHandle

ResizerHandle::ResizerHandle(Component* target, int32_t orientation, bool reversed)
    : Component("resizer"),
      direction(reversed ? -1 : 1),
      target(target) {
    if (orientation != -1) SetOrientation(orientation);
}

void ResizerHandle::SetOrientation(int32_t value) {
    // Returning early also leaves a drag in progress untouched; a real change ends it.
    if (value == orientation) return;
    orientation = value;
    dragging = false;
    preferredWidth = kUnsetSize;
    preferredHeight = kUnsetSize;
    const float side = 3 * GetGuiScale();
    if (orientation == 1) {
        preferredHeight = side;
        minHeight = side;
        SetCursor(kCursorSizeNS);
    } else if (orientation == 0) {
        preferredWidth = side;
        minWidth = side;
        SetCursor(kCursorSizeWE);
    }
}

// The preferred width acts as the floor: a minimum of 200 with direction -1 and distance 5 becomes
// 195, or 198 if that is the preferred width. The parent is restyled so that the new width takes
// effect.
void ResizerHandle::ApplyDistance() {
    if (!target) return;
    target->minWidth += float(direction * dragDistance);
    target->minWidth = std::max(target->preferredWidth, target->minWidth);
    if (Container* parent = target->GetParent()) parent->ApplyStyle();
}

bool ResizerHandle::DispatchEvent(Event& event) {
    switch (event.kind) {
    case kEventLeftDown:
        CaptureMouse();
        dragging = true;
        // Cleared so that a release without any move adds no distance left from an earlier drag.
        dragDistance = 0;
        break;
    case kEventMouseMove:
        if (!dragging) break;
        dragDistance = event.x;
        Invalidate();
        ApplyDistance();
        if (LogLevel >= 2) LogMessage(2, L"%d", event.x);
        break;
    case kEventLeftUp:
        // The last move's distance counts once more on release.
        ApplyDistance();
        if (target) CallAll(resizeHandlers, int32_t(target->minWidth));
        ReleaseMouse();
        dragging = false;
        dragDistance = 0;
        break;
    default: break;
    }
    return true;
}

void ResizerHandle::Draw() {
    DrawFace(GuiDrawOrigin.x, GuiDrawOrigin.y, width, height, IsEnabled(), IsHovered(), false, false);
}
