#pragma once
// The tooltip a widget shows once the pointer has rested on it for 31
// frames: a popup of the root that hit tests never find (its component size
// stays 0 by 0) and that belongs to its holder.
#include <memory>
#include <string>
#include <vector>

#include "gui/Component.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/widgets/WidgetParts.h"

class Tooltip : public Component, public CssSkinnedObject {
public:
    Tooltip();
    ~Tooltip() override;

    bool DispatchEvent(Event&) override { return false; }
    void Draw() override;
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    bool IsTooltip() const override { return true; }
    const char* GetClassName() const override { return "Tooltip"; }

    void SetText(const std::string& text);
    void WrapLines();
    // Sizes the box and keeps it inside the root (right and bottom edges).
    void Layout();

    std::string text;
    int32_t boxWidth = 0, boxHeight = 0;
    std::vector<TextSpan> lines;
    std::vector<std::unique_ptr<TextCache>> caches;
};

// Wrapping width of a tooltip before its padding.
inline constexpr int32_t kTooltipWrapWidth = 500;
// Frames the pointer rests before the tooltip shows.
inline constexpr int32_t kTooltipRestFrames = 30;

class TooltipHolder {
public:
    explicit TooltipHolder(Component* owner) : owner(owner) {}
    virtual ~TooltipHolder();
    TooltipHolder(const TooltipHolder&) = delete;
    TooltipHolder& operator=(const TooltipHolder&) = delete;

    void SetTooltip(const std::string& text);
    void OnEvent(const Event& event);
    // Once per draw of the widget.
    void Update();
    void ShowNow();
    void Hide();

    std::string tooltipText;
    Tooltip tooltip;
    float lastX = 0, lastY = 0;
    int32_t restCount = 0;
    bool shown = false;
    bool inside = false;
    BaseContainer* root = nullptr;

private:
    void Show();
    Component* owner;
};
