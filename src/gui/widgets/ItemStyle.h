#pragma once
// A style without a widget of its own: a part of a widget (a title bar, a
// close button, a selection) styled under the widget's path by its own CSS
// name. Its owner makes itself the parent, then reads the resolved face.
#include "gui/Component.h"
#include "gui/skin/SkinnedObject.h"

class ItemStyle : public Component, public CssSkinnedObject {
public:
    explicit ItemStyle(const char* name) : Component(name) {}
    using Component::ApplyStyle;
    using Component::ReloadStyle;
    // Resolves the style under owner.
    void ApplyUnder(Container* owner) {
        SetParent(owner);
        CssSkinnedObject::ApplyStyle();
    }
};
