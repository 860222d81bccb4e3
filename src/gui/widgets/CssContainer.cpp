/*
 * Draws the skin face behind the children and hands the style's padding to the sizer before
 * measuring.
 */
#include "gui/widgets/CssContainer.h"

#include "gui/Sizer.h"

void CssContainer::Draw() {
    DrawFace(GuiDrawOrigin.x, GuiDrawOrigin.y, width, height, true, false, false, false);
    Container::Draw();
}

void CssContainer::UpdateMinSize() {
    CssSkinnedObject::ApplyStyle();
    if (Sizer* own = GetSizer()) own->SetBorder(paddingLeft, paddingTop, paddingRight, paddingBottom);
    Container::UpdateMinSize();
    // -1 stands for no fixed width; other values replace the measured minimum, even a larger one.
    if (fixedMinWidth != -1) minWidth = float(fixedMinWidth);
}

void CssContainer::SetMinWidth(float w) { fixedMinWidth = int32_t(w * GetGuiScale()); }
