/*
 * Shows a wrapped text box as a popup once the pointer has rested on a widget. The holder counts
 * Update calls while the pointer is inside, then adds the tooltip to the widget's root, gives it
 * text and position, and has Layout size it. Layout measures the line spans that SetText cut, and
 * Draw paints the same spans.
 */
#include "gui/widgets/Tooltip.h"

#include <algorithm>
#include <cmath>

#include "gui/Container.h"
#include "gui/GuiPainter.h"
#include "render/fonts/FreetypeFont.h"

Tooltip::Tooltip() : Component("tooltip") { component = this; }

Tooltip::~Tooltip() {
    if (BaseContainer* root = GetRoot()) root->ForgetComponent(this);
}

void Tooltip::SetText(const std::string& value) {
    text = value;
    WrapLines();
}

void Tooltip::WrapLines() {
    const int32_t available = int32_t(float(kTooltipWrapWidth) - paddingLeft - paddingRight);
    WrapTextLines(font, text, available, true, lines);
}

void Tooltip::Layout() {
    ApplyStyle();
    if (!GetParent()) return;
    // lineHeight is added to the font's own height, and Draw must use the same step. With 14 and
    // 2, three lines take 48 pixels plus padding.
    const float lineStep = float((font ? font->lineHeight : 0) + lineHeight);
    const float minHeight = float(std::max<size_t>(lines.size(), 1)) * lineStep + paddingTop + paddingBottom;
    float minWidth = 0;
    if (lines.size() <= 1) {
        minWidth = float(font ? font->GetTextWidth(text.c_str()) : 0) + paddingLeft + paddingRight;
    } else {
        for (const TextSpan& line : lines) {
            const char* begin = text.c_str() + line.offset;
            const float width = float(font ? font->GetRangeWidth(begin, begin + line.length) : 0);
            minWidth = std::max(minWidth, width + paddingLeft + paddingRight);
        }
    }
    boxWidth = int32_t(minWidth);
    boxHeight = int32_t(minHeight);
    if (BaseContainer* root = GetRoot()) {
        // In a root 800 wide, a box 100 wide at x 750 moves to 700.
        if (x + float(boxWidth) >= root->width) x = root->width - float(boxWidth);
        if (y + float(boxHeight) >= root->height) y = root->height - float(boxHeight);
    }
}

void Tooltip::Draw() {
    DrawFace(GuiDrawOrigin.x, GuiDrawOrigin.y, float(boxWidth), float(boxHeight), true, false, false, false);
    if (!font) return;
    // The colour is set on the font object itself, so the old one is put back after the last line.
    const uint32_t previous = font->colour;
    font->colour = uint32_t(GetTextColor());
    EnsureTextCaches(caches, lines.size());
    const float lineStep = float(font->lineHeight + lineHeight);
    for (size_t i = 0; i < lines.size(); ++i) {
        const char* begin = text.c_str() + lines[i].offset;
        GetGuiPainter().DrawTextRun(*font, GuiDrawOrigin.x + paddingLeft,
                                    GuiDrawOrigin.y + paddingTop + float(i) * lineStep, begin, begin + lines[i].length,
                                    1.0f, caches[i]->Prepare());
    }
    font->colour = previous;
}

TooltipHolder::~TooltipHolder() {
    // Through the tooltip's parent, not the remembered root: a root that went
    // first has already let go of it.
    if (shown && tooltip.GetParent())
        if (BaseContainer* current = tooltip.GetParent()->GetRoot()) current->ForgetComponent(&tooltip);
}

void TooltipHolder::SetTooltip(const std::string& text) {
    tooltipText = text;
    tooltip.SetText(text);
}

void TooltipHolder::OnEvent(const Event& event) {
    switch (event.kind) {
    case kEventMouseMove:
        // The reference point stays put during small moves, so slow drift adds up: from 100, a
        // move to 104 keeps the count and 105 restarts it.
        if (std::fabs(float(event.x) - lastX) > 4 || std::fabs(float(event.y) - lastY) > 4) {
            restCount = 0;
            lastX = float(event.x);
            lastY = float(event.y);
        }
        break;
    case kEventMouseLeave:
        Hide();
        inside = false;
        break;
    case kEventMouseEnter: inside = true; break;
    default: break;
    }
}

void TooltipHolder::Update() {
    if (!inside || tooltipText.empty()) return;
    ++restCount;
    // When Show finds no root, shown stays false and the next Update tries again.
    if (restCount > kTooltipRestFrames && !shown) Show();
}

void TooltipHolder::ShowNow() {
    if (shown || !owner) return;
    Show();
}

void TooltipHolder::Show() {
    root = owner->GetRoot();
    if (!root) return;
    // The order matters: Layout gives up without a parent, and it shifts the position that SetRect
    // has stored.
    root->AddPopup(&tooltip);
    int32_t px = int32_t(lastX), py = int32_t(lastY);
    owner->LocalToGlobal(px, py);
    tooltip.SetText(tooltipText);
    tooltip.SetRect({float(px), float(py), 0, 0});
    tooltip.Layout();
    shown = true;
}

void TooltipHolder::Hide() {
    if (shown) {
        // Asks the owner for its present root; the one remembered by Show serves only when there
        // is no owner.
        if (BaseContainer* current = owner ? owner->GetRoot() : root) current->ForgetComponent(&tooltip);
    }
    shown = false;
    restCount = 0;
}
