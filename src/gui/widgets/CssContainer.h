#pragma once
// A container with a skin face: it draws its face for the enabled state over
// its rectangle, then its children. Its creator gives it the CSS name and a
// sizer, whose border the style's padding fills.
#include <cstdint>

#include "gui/Container.h"
#include "gui/skin/SkinnedObject.h"

class CssContainer : public Container, public CssSkinnedObject {
public:
    explicit CssContainer(const char* name) : Container(name) {}
    // The container's styling, which also styles the skin part.
    using Container::ApplyStyle;
    using Container::ReloadStyle;
    void Draw() override;
    void UpdateMinSize() override;
    const char* GetClassName() const override { return "CssContainer"; }
    // Stores width x GUI scale as the fixed minimum width.
    void SetMinWidth(float width);

    int32_t fixedMinWidth = -1;
};
