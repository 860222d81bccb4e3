#pragma once
// The base of every widget and container: rectangle in the parent's
// coordinates, minimum and preferred size (10000 = unset), event handlers,
// flags, pointer cursor and CSS name. Focus, hover and capture are states of
// the parent (Container.h); a component only asks for them.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/Event.h"

class Container;
class BaseContainer;
class ScrollPane;
class TPictureIO;

// The marker of an unset size.
inline constexpr float kUnsetSize = 10000.0f;

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GuiRect&) const = default;
};

struct CursorPicture {
    TPictureIO* picture = nullptr;
    int32_t hotspotX = 0, hotspotY = 0;
};

using EventHandlerFunction = std::function<bool(Event&)>;

class Component : public EventHandler {
public:
    explicit Component(const char* name);
    ~Component() override;

    // ---- overridable operations
    bool DispatchEvent(Event& event) override;
    virtual void Draw() {}
    virtual void Resize(int32_t width, int32_t height) {}
    virtual void ApplyStyle();
    virtual void ReloadStyle();
    virtual void LocalToGlobal(int32_t& x, int32_t& y);
    virtual void SetFocus() { Focus(); }
    // The entry point for sending an event to a component.
    virtual bool OnEvent(Event& event) { return DispatchEvent(event); }
    virtual void UpdateMinSize() {}
    virtual void ForgetChild(Component* child) {}
    virtual void CollectPath(std::vector<std::string>& path);
    virtual int32_t GetCursor(CursorPicture*& picture);
    virtual void PushClipRect(GuiRect rect);
    virtual void SetEnabled(bool enabled) { this->enabled = enabled; }
    virtual Component* ComponentAt(float x, float y) { return this; }
    virtual Component* GetFocused() { return this; }
    virtual BaseContainer* GetRoot();
    virtual void Invalidate();
    virtual void DrawLayoutDebug();
    // The class name the layout view prints.
    virtual const char* GetClassName() const { return "Component"; }
    // A left press on this hovered component leaves the focus where it is
    // (containers with children, switchable components).
    virtual bool PassesFocusOnPress() const { return false; }
    // Tooltips belong to their holders, not to the root that shows them.
    virtual bool IsTooltip() const { return false; }

    // ---- identity
    void SetName(const std::string& text) { name = text; }
    const std::string& GetName() const { return name; }
    void SetStyleClass(const std::string& text) { styleClass = text; }
    const std::string& GetStyleClass() const { return styleClass; }
    Container* GetParent() const { return parent; }
    void SetParent(Container* container) { parent = container; }
    ScrollPane* GetScroller() const { return scroller; }

    // ---- geometry
    void SetRect(const GuiRect& rect) {
        x = rect.x;
        y = rect.y;
        width = rect.width;
        height = rect.height;
    }
    GuiRect GetRect() const { return {x, y, width, height}; }
    void SetPosition(int32_t px, int32_t py) {
        x = float(px);
        y = float(py);
    }
    std::pair<float, float> GetSize() const { return {width, height}; }
    // Fixes the minimum size; values other than 10000 are multiplied by the
    // GUI scale.
    void SetMinSize(float w, float h);
    std::pair<float, float> GetMinSize() const { return {minWidth, minHeight}; }
    void SetPreferredSize(float w, float h);
    bool Contains(float px, float py) const { return x <= px && px <= x + width && y <= py && py <= y + height; }

    // ---- flags
    void SetVisible(bool on) { visible = on; }
    void Hide() { visible = false; }
    bool IsVisible() const { return visible; }
    void Disable() { enabled = false; }
    bool IsEnabled() const;
    void SetFocusable() { focusable = true; }
    bool IsFocusable() const { return focusable; }
    bool IsDirty() const { return dirty; }
    bool IsFocused() const;
    bool IsHovered() const;
    bool IsCaptured() const;

    // ---- pointer cursor
    void SetCursor(int32_t kind) { cursorKind = kind; }
    void SetCustomCursor(CursorPicture* picture) {
        cursorPicture = picture;
        cursorKind = kCursorPicture;
    }

    // ---- events
    void AddHandler(int32_t kind, const EventHandlerFunction& handler) { handlers.push_back({kind, handler, false}); }
    void AddHandlerMove(int32_t kind, EventHandlerFunction& handler) {
        handlers.push_back({kind, std::move(handler), false});
        handler = nullptr;
    }
    void Focus();
    void CaptureMouse();
    void ReleaseMouse();

    // ---- clipping: the matching pop is BaseContainer::PopClipRect.
    void ClipToSelf();

    float x = 0, y = 0, width = 0, height = 0;
    float preferredWidth = 0, preferredHeight = 0;
    float minWidth = kUnsetSize, minHeight = kUnsetSize;

    struct HandlerEntry {
        int32_t kind;
        EventHandlerFunction handler;
        bool reported = false;
    };
    std::vector<HandlerEntry> handlers;
    Container* parent = nullptr;
    int32_t scrollX = 0, scrollY = 0;
    ScrollPane* scroller = nullptr;
    int32_t cursorKind = 0;
    CursorPicture* cursorPicture = nullptr;
    bool visible = true;
    bool enabled = true;
    bool dirty = false;
    bool minSizeFixed = false;
    bool focusable = false;
    std::string name;
    std::string styleClass;

protected:
    // Runs the entries of the event's kind (or of every kind) in
    // registration order until one returns true.
    bool RunHandlers(Event& event);
};

// The window position of the top-left corner of the component being drawn.
struct GuiPoint {
    float x = 0, y = 0;
};
extern GuiPoint GuiDrawOrigin;

// The current skin's scale, 1 without a skin.
float GetGuiScale();
// The root container constructed last (null before and after it).
BaseContainer* GetGuiRoot();
void SetGuiRoot(BaseContainer* root);
