#pragma once
// The value-setting widgets: the scroll bar beside scrolled content, a
// numeric spinner (a one-line text box with step arrows), a handle that
// changes a neighbour's width by dragging, and a slider that only holds a
// value and its range.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "gui/Component.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/widgets/ItemStyle.h"
#include "gui/widgets/TextBox.h"

class ScrollBar : public CssSkinnedObject, public Component {
public:
    // 0 vertical, 1 horizontal.
    explicit ScrollBar(int32_t orientation);

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    // The thumb is styled under the bar's parent, not under the bar.
    void ApplyStyle() override;
    const char* GetClassName() const override { return "ScrollBar"; }

    // Keeps 0 <= position <= total - page.
    void Clamp() { position = std::max(0, std::min(position, total - page)); }
    // Thumb start and active length along the bar.
    void ThumbGeometry(int32_t& start, int32_t& length) const;

    std::vector<std::function<void()>> changeHandlers;
    ItemStyle thumbStyle{"scrollbarglyph"};
    int32_t total = 1;
    int32_t position = 0;
    int32_t page = 1;
    int32_t orientation = 0;
    int32_t dragOffset = 0;
    bool hovered = false;
    bool dragging = false;
};

class Slider : public Component {
public:
    Slider(int32_t value, int32_t minimum, int32_t maximum);
    bool DispatchEvent(Event&) override { return false; }
    const char* GetClassName() const override { return "Slider"; }

    void SetRange(int32_t low, int32_t high) {
        minimum = low;
        maximum = high;
    }
    void SetValue(int32_t v) { value = v; }
    int32_t GetValue() const { return value; }

    int32_t maximum, minimum, value;
};

class Spinner : public TextBox {
public:
    // The larger bound is the maximum, whichever comes first.
    Spinner(int32_t bound1, int32_t bound2, int32_t value);
    Spinner();

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    // The inner parts never receive the pointer directly.
    Component* ComponentAt(float, float) override { return this; }
    const char* GetClassName() const override { return "Spinner"; }

    // No clamping: the owner sets what it means.
    void SetValue(int32_t v);
    int32_t GetValue() const { return value; }
    void SetRange(int32_t low, int32_t high) {
        minimum = low;
        maximum = high;
    }
    void SetDecimals(int32_t count);
    // A focused spinner keeps what the user typed unless forced.
    void UpdateText(bool force);
    // Takes the typed text when it reads as one number; anything else leaves
    // the value as it was.
    void ParseText();

    std::vector<std::function<void(int32_t)>> changeHandlers;
    int32_t decimals = 0;
    int32_t maximum = 100, minimum = 0, value = 0;
    float dragStartX = 0, dragStartY = 0;
    bool dragging = false;
    bool dragged = false;

private:
    int32_t Clamp(int64_t v) const;
    void Notify();
    bool InArrowArea(int32_t px) const;
    // The text as a stored value; false when it is not one number.
    bool ReadText(int32_t& out) const;
    void CommonSetup();
};

class ResizerHandle : public Component, public CssSkinnedObject {
public:
    // orientation -1 none, 0 a vertical strip, 1 a horizontal strip.
    ResizerHandle(Component* target, int32_t orientation, bool reversed);

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    const char* GetClassName() const override { return "ResizerHandle"; }

    void SetOrientation(int32_t value);

    std::vector<std::function<void(int32_t)>> resizeHandlers;
    int32_t orientation = -1;
    int32_t dragDistance = 0;
    int32_t direction = 1;
    bool dragging = false;
    Component* target;

private:
    void ApplyDistance();
};
