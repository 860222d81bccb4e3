#pragma once
// Containers own their children and their sizer and route events to them:
// pointer events to the child under the pointer (or the capturing one), keys
// along the focus path. BaseContainer is the root: it holds the popups, the
// deferred deletions, the clip stack that becomes the device's scissor, the
// pointer cursor and the overlay and after-draw callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "gui/Component.h"

class Sizer;

class Container : public Component {
public:
    explicit Container(const char* name);
    ~Container() override;

    bool DispatchEvent(Event& event) override;
    void Draw() override;
    void Resize(int32_t width, int32_t height) override;
    void ApplyStyle() override;
    void ReloadStyle() override;
    void UpdateMinSize() override;
    void ForgetChild(Component* child) override;
    int32_t GetCursor(CursorPicture*& picture) override;
    Component* ComponentAt(float px, float py) override;
    Component* GetFocused() override;
    void DrawLayoutDebug() override;
    const char* GetClassName() const override { return "Container"; }
    bool PassesFocusOnPress() const override { return !children.empty(); }

    // Stores the sizer (a sizer set before is not deleted) and makes this
    // container its owner.
    void SetSizer(Sizer* sizer);
    Sizer* GetSizer() const { return sizer; }
    Component* GetHoveredChild() const { return hoveredChild; }
    Component* GetFocusedChild() const { return focusedChild; }
    Component* GetCapturedChild() const { return capturedChild; }
    std::vector<Component*>& GetChildren() { return children; }
    bool HasChild(const Component* component) const;
    // Takes every occurrence out of the child vector without deleting it.
    void RemoveChild(Component* component);
    void ClearChildren() { children.clear(); }
    // Appends to the child vector and becomes the child's parent.
    void AddChild(Component* child);

protected:
    // The routing below the container's own handlers.
    bool Route(Event& event);
    bool RouteCaptured(Event& event);
    void DrawChildren();
    void ClearRoutingFor(Component* child);

public:
    Sizer* sizer = nullptr;
    std::vector<Component*> children;
    Component* hoveredChild = nullptr;
    Component* focusedChild = nullptr;
    Component* capturedChild = nullptr;
};

struct OverlayCallback {
    Component* owner = nullptr;
    std::function<void()> call;
};

class BaseContainer : public Container {
public:
    BaseContainer();
    ~BaseContainer() override;

    bool DispatchEvent(Event& event) override;
    bool OnEvent(Event& event) override { return DispatchEvent(event); }
    void Draw() override;
    void Resize(int32_t width, int32_t height) override;
    void ApplyStyle() override;
    void LocalToGlobal(int32_t& px, int32_t& py) override {}
    void ForgetChild(Component* child) override;
    void PushClipRect(GuiRect rect) override;
    Component* ComponentAt(float px, float py) override;
    BaseContainer* GetRoot() override { return this; }
    void Invalidate() override { dirty = true; }
    void DrawLayoutDebug() override;
    const char* GetClassName() const override { return "BaseContainer"; }

    void AddPopup(Component* popup);
    void AddModalPopup(Component* popup);
    // Drops every pointer of the root to the component and hides it when it
    // is a popup; it is not deleted. Nothing while the root is torn down.
    void ForgetComponent(Component* component);
    bool IsPopup(const Component* component) const;
    bool HasModalPopup() const;
    void DeleteLater(Component* component);

    void PopClipRect();
    void ApplyClip();
    // The top entry in scissor form (y counted from the bottom).
    TRect GetClipRect() const;
    const std::vector<GuiRect>& GetClipStack() const { return clipStack; }

    void SetOverlayCallback(Component* owner, std::function<void()> call);
    void RemoveOverlayCallbacks(Component* owner);
    void CallAfterDraw(std::function<void()> call);

    std::vector<Component*> popups;
    std::vector<Component*> pendingDeletions;
    std::vector<bool> modalFlags;
    bool popupsChanged = false;
    CursorPicture* shownCursorPicture = nullptr;
    int32_t shownCursorKind = 0;
    float pointerX = 0, pointerY = 0;
    std::vector<OverlayCallback> overlayCallbacks;
    std::vector<GuiRect> clipStack;
    std::vector<std::function<void()>> afterDrawCalls;

private:
    void RunDeferredDeletions();
    bool DispatchToPopups(Event& event);
    void HoverUnderPointer(Component* popup, bool applyStyle);
    void ScissorFrom(const GuiRect& entry);
    void UpdateCursor();
};

// Queues a component, already taken out of its parent's child vector, for
// deletion at the start of the root's next dispatch (kinds other than 0, 1
// and 18).
void DeleteComponentLater(Component* component);
// a becomes the intersection of a and b; an empty one is (x, y, 0, 0).
void IntersectRects(GuiRect& a, const GuiRect& b);
// Sets the window's pointer to the standard shape of a kind 0 to 12.
void SetSystemCursor(int32_t kind);
// True from the start of the root's destructor on.
bool IsGuiTearingDown();
