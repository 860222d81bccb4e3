/*
 * Declares the text widgets and a group for radio buttons. The single widgets are Components that
 * also carry a CSS style and a tooltip. Owners set text and state directly and hear of user input
 * through handler lists: ClickText for labels and buttons, changeHandlers for check boxes and
 * radio buttons, selectionHandlers for a group. SetChecked and SetSelectionSilently change the
 * state without calling any handler. A style pass has to come before measuring, since
 * UpdateMinSize uses the style's font and padding.
 */
#pragma once
// The basic widgets of the tools' windows: labels, push buttons, check boxes,
// radio buttons and the container that groups radio buttons.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/Container.h"
#include "gui/Sizer.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/widgets/Tooltip.h"
#include "gui/widgets/WidgetParts.h"

// Wraps its text to its width. Each span in lines points into text, so text is to be changed
// through SetText, which keeps the two in step.
class Label : public Component, public CssSkinnedObject, public TooltipHolder {
public:
    explicit Label(const std::string& text);
    Label(const std::string& text, const std::string& tooltip, const char* cssName);

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    // Only re-wraps: the width may have changed.
    void ApplyStyle() override {
        CssSkinnedObject::ApplyStyle();
        WrapLines();
    }
    void UpdateMinSize() override;
    const char* GetClassName() const override { return "Label"; }

    void SetText(const std::string& text);
    const std::string& GetText() const { return text; }
    void SetFixedWidth(int32_t width);
    void EnableWordWrap() { wordWrap = true; }
    // A label of width 0 keeps its lines.
    void WrapLines();

    ClickText click;
    std::vector<TextSpan> lines;
    std::vector<std::unique_ptr<TextCache>> caches;
    std::string text;
    // At -1 the text itself is measured; any other value is a width in scaled pixels, without the
    // padding.
    int32_t fixedWidth = -1;
    bool wordWrap = false;
};

// A label with a second text kept to its right edge.
class LabelWithRightText : public Component, public CssSkinnedObject, public TooltipHolder {
public:
    LabelWithRightText(const std::string& left, const std::string& right);

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    void UpdateMinSize() override;
    const char* GetClassName() const override { return "LabelWithRightText"; }

    ClickText click;
    // One for each text, as a cache holds the geometry of a single run.
    TextCache leftCache, rightCache;
    std::string leftText, rightText;
};

// The hot key mark is removed when the text is set, so GetText can differ from what SetText was
// given.
class Button : public Component, public CssSkinnedObject, public TooltipHolder {
public:
    explicit Button(const std::string& text);

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    void UpdateMinSize() override;
    const char* GetClassName() const override { return "Button"; }

    void SetText(const std::string& text);
    const std::string& GetText() const { return text; }

    ClickText click;
    std::string text;
    // Its valid flag must be cleared whenever text changes, as SetText does.
    TextCache cache;
};

class CheckBox : public Component, public CssSkinnedObject, public TooltipHolder {
public:
    explicit CheckBox(const std::string& text);
    // Without text, for rows of check-list boxes.
    CheckBox();

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    void UpdateMinSize() override;
    const char* GetClassName() const override { return "CheckBox"; }

    void SetChecked(bool on) { checked = on; }
    bool IsChecked() const { return checked; }
    void SetText(const std::string& value) { text = value; }

    std::vector<std::function<void(int32_t)>> changeHandlers;
    int32_t lastPointerX = 0;
    // Affects only how the face is drawn; the toggle on release does not depend on it.
    bool pressed = false;
    bool checked = false;
    std::string text;

private:
    // The box reacts to the pointer only over its glyph and text.
    bool OverText(int32_t px);
    void Toggle();
};

// Knows nothing of its group: a click checks it, and whoever listens to changeHandlers does the
// rest.
class RadioButton : public Component, public CssSkinnedObject, public TooltipHolder {
public:
    explicit RadioButton(const std::string& text);

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    void UpdateMinSize() override;
    const char* GetClassName() const override { return "RadioButton"; }

    void SetChecked(bool on) { checked = on; }
    bool IsChecked() const { return checked; }
    void SetText(const std::string& text);

    std::vector<std::function<void(int32_t)>> changeHandlers;
    bool checked = false;
    std::string text;
    TextCache cache;
};

// Keeps at most one of its buttons checked. A selection may be set before there are any buttons;
// SetOptions applies it to those it creates.
class RadioButtonCollector : public Container, public CssSkinnedObject {
public:
    explicit RadioButtonCollector(int32_t columns);

    // Both bases offer an ApplyStyle, so one has to be named; the group takes the container's.
    void ApplyStyle() override { Container::ApplyStyle(); }
    const char* GetClassName() const override { return "RadioButtonCollector"; }

    // Replaces the buttons; the selected index is kept.
    void SetOptions(const std::string& title, const std::vector<std::wstring>& options);
    void SetSelection(int32_t index);
    void SetSelectionSilently(int32_t index);
    int32_t GetSelection() const { return selected; }
    int32_t GetCount() const { return int32_t(buttons.size()); }

    std::vector<std::function<void(int32_t)>> selectionHandlers;
    int32_t columns;
    // An index into buttons, or -1 when nothing is chosen.
    int32_t selected = -1;
    Label* title;
    // The collector deletes these itself when the options are replaced.
    std::vector<RadioButton*> buttons;
    GridSizer* grid;
};
