#pragma once
// The small building blocks of layouts: bars, a picture widget, spacers and
// separators, a titled frame, a component showing one of several children,
// one whose behaviour is given by callbacks, a paint box, and the point and
// rectangle routines that containers and widgets share.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "gui/Container.h"
#include "gui/Sizer.h"
#include "gui/skin/SkinnedObject.h"
#include "gui/widgets/Tooltip.h"
#include "gui/widgets/WidgetParts.h"

class TPictureIO;

// ---- points and rectangles (edges included)
bool RectContains(const GuiRect& rect, float px, float py);
// Moves the top-left corner out to the point and grows the size to reach it;
// moving the corner does not lengthen the other side.
void ExtendRect(GuiRect& rect, float px, float py);
void InflateRect(GuiRect& rect, float n);
void DeflateRect(GuiRect& rect, float n);
GuiPoint AddPoints(GuiPoint a, GuiPoint b);
GuiPoint SubtractPoints(GuiPoint a, GuiPoint b);
// By x, then by y; equal points tie.
bool PointPrecedes(const TPoint& a, const TPoint& b);

// A row or column of components laid out by an AlignSizer.
class Bar : public Container {
public:
    explicit Bar(int32_t orientation);
    const char* GetClassName() const override { return "Bar"; }
    void Add(Component* component, int32_t flags);
    void AddWidget(Component* widget);

    AlignSizer* sizer;
};

// Draws its face where it stands, not moved by the drawing origin.
class SimpleBar : public Container, public CssSkinnedObject {
public:
    explicit SimpleBar(const char* name) : Container(name) {}
    using Container::ApplyStyle;
    using Container::ReloadStyle;
    void Draw() override;
    const char* GetClassName() const override { return "SimpleBar"; }
};

// A frame whose title sits just above it.
class StaticBox : public Container, public CssSkinnedObject {
public:
    explicit StaticBox(const std::string& title) : Container("staticbox"), title(title) {}
    using Container::ApplyStyle;
    using Container::ReloadStyle;
    void Draw() override;
    void UpdateMinSize() override;
    const char* GetClassName() const override { return "StaticBox"; }

    std::string title;
};

class Bitmap : public CssSkinnedObject, public Component, public TooltipHolder {
public:
    Bitmap(const std::string& imagePath, const std::string& disabledPath);
    Bitmap();
    ~Bitmap() override;

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void UpdateMinSize() override;
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    const char* GetClassName() const override { return "Bitmap"; }

    // A picture that cannot be loaded is logged and leaves only the face.
    void Load(const std::string& imagePath, const std::string& disabledPath);
    void SetPressed(bool on) { pressed = on; }
    int32_t GetWidth() const { return int32_t(imageWidth); }
    int32_t GetHeight() const { return int32_t(imageHeight); }

    ClickText click;
    std::string imagePath;
    float sourceX = 0, sourceY = 0;
    float imageWidth = 0, imageHeight = 0;
    std::unique_ptr<TPictureIO> picture, disabledPicture;
    bool hovered = false;
    bool pressed = false;
};

// Space in a layout; the tools treat the pointer over it as over no GUI.
class EmptySpace : public Component {
public:
    EmptySpace(float w, float h);
    const char* GetClassName() const override { return "EmptySpace"; }
};

class StaticLine : public Component {
public:
    StaticLine();
    bool DispatchEvent(Event&) override { return false; }
    const char* GetClassName() const override { return "StaticLine"; }
};

// Shows one child at a time in its own place.
class SwitchableComponent : public Component {
public:
    SwitchableComponent(Component* child, bool ownsChild);
    ~SwitchableComponent() override;

    // The old child, when owned, is deleted later, never during the call.
    void SwitchTo(Component* child);

    bool DispatchEvent(Event& event) override { return current->DispatchEvent(event); }
    bool OnEvent(Event& event) override { return current->OnEvent(event); }
    // Clipped to its own rectangle: a child wider than the place it was
    // given (a long report line) draws nothing outside it.
    void Draw() override;
    void Resize(int32_t w, int32_t h) override;
    void ApplyStyle() override;
    void ReloadStyle() override { current->ReloadStyle(); }
    int32_t GetCursor(CursorPicture*& picture) override { return current->GetCursor(picture); }
    Component* ComponentAt(float px, float py) override { return current->ComponentAt(px, py); }
    void DrawLayoutDebug() override { current->DrawLayoutDebug(); }
    bool PassesFocusOnPress() const override { return true; }
    const char* GetClassName() const override { return "SwitchableComponent"; }

    Component* current;
    bool ownsChild;

private:
    void Place();
};

// Behaviour given by its owner's callbacks.
class OverrideableComponent : public Component, public CssSkinnedObject {
public:
    OverrideableComponent() : Component("") {}
    ~OverrideableComponent() override;
    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    const char* GetClassName() const override { return "OverrideableComponent"; }

    std::function<void(Event&)> onEvent;
    std::function<void()> onDraw;
    std::function<void()> onDestroy;
};

// Draws its face, then calls its paint function.
class Viewport : public Component, public CssSkinnedObject {
public:
    using PaintFunction = void (*)(Viewport*);
    Viewport() : Component("paintbox") {}
    void Draw() override;
    void ApplyStyle() override { CssSkinnedObject::ApplyStyle(); }
    const char* GetClassName() const override { return "Viewport"; }
    void SetPaintFunction(PaintFunction function) { paint = function; }

    PaintFunction paint = nullptr;
};
