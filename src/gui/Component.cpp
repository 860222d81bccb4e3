/*
 * Gives GUI components their shared behaviour: running event handlers, converting coordinates,
 * clipping, sizes and mouse or focus requests. Most of it works by climbing the parent chain, each
 * level adding its own offset or condition before asking the next. Focus, hover and capture are
 * read back from the parent, so a component without one reports none of them.
 */
#include "gui/Component.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "gui/Container.h"
#include "gui/GuiPainter.h"
#include "gui/skin/CssSkin.h"
#include "gui/skin/SkinnedObject.h"
#include "render/fonts/FreetypeFont.h"

GuiPoint GuiDrawOrigin;

namespace {
BaseContainer* gGuiRoot = nullptr;
}

BaseContainer* GetGuiRoot() { return gGuiRoot; }
void SetGuiRoot(BaseContainer* root) { gGuiRoot = root; }

float GetGuiScale() {
    CssSkin* skin = GetCurrentSkin();
    return skin ? skin->GetScale() : 1.0f;
}

Component::Component(const char* text) : name(text ? text : "") {}

Component::~Component() {
    if (parent) parent->ForgetChild(this);
}

// Runs matching handlers in index order until one returns true, which ends the pass; a kind of -1
// matches every event.
bool Component::RunHandlers(Event& event) {
    // By index: a handler may register another one.
    for (size_t i = 0; i < handlers.size(); ++i) {
        HandlerEntry& entry = handlers[i];
        if (entry.kind != event.kind && entry.kind != -1) continue;
        // An empty handler would throw out of the frame's event handling; it
        // is skipped and reported once instead.
        if (!entry.handler) {
            if (!entry.reported)
                LogMessage(0, L"GUI: the empty event handler %d of \"%s\" is skipped", int32_t(i),
                           UTF8ToWide(name.c_str()).c_str());
            entry.reported = true;
            continue;
        }
        if (entry.handler(event)) return true;
    }
    return false;
}

bool Component::DispatchEvent(Event& event) { return RunHandlers(event); }

void Component::ApplyStyle() {
    if (auto* skinned = dynamic_cast<CssSkinnedObject*>(this)) skinned->ApplyStyle();
}

void Component::ReloadStyle() {
    if (auto* skinned = dynamic_cast<CssSkinnedObject*>(this)) skinned->ReloadStyle();
}

void Component::LocalToGlobal(int32_t& px, int32_t& py) {
    px = int32_t(float(px) + x);
    py = int32_t(float(py) + y);
    if (parent) parent->LocalToGlobal(px, py);
}

// The parent goes first, so the path runs from the outermost ancestor down to this component.
void Component::CollectPath(std::vector<std::string>& path) {
    if (parent) parent->CollectPath(path);
    path.push_back(name);
}

int32_t Component::GetCursor(CursorPicture*& picture) {
    picture = cursorPicture;
    return cursorKind;
}

// Shifts the rectangle into the parent's coordinates before handing it on; without a parent
// nothing is clipped.
void Component::PushClipRect(GuiRect rect) {
    if (!parent) return;
    rect.x += x;
    rect.y += y;
    parent->PushClipRect(rect);
}

// A component without a parent falls back to the global root, which may be null, so callers must
// check.
BaseContainer* Component::GetRoot() { return parent ? parent->GetRoot() : GetGuiRoot(); }

void Component::Invalidate() {
    dirty = true;
    if (BaseContainer* root = GetRoot()) root->Invalidate();
}

void Component::DrawLayoutDebug() {
    GuiPainter& painter = GetGuiPainter();
    painter.DrawRect(TRect(int32_t(GuiDrawOrigin.x), int32_t(GuiDrawOrigin.y), int32_t(width - 2), int32_t(height - 2)),
                     0x00FFFF, 0.7f);
    painter.DrawText(GetDefaultGuiFont(), GuiDrawOrigin.x + 5, GuiDrawOrigin.y + 5, GetClassName(), 1.0f);
}

// kUnsetSize is a marker and must stay unscaled to be recognised later. Other values are scaled
// once, at the call: 100 at scale 1.5 is stored as 150.
void Component::SetMinSize(float w, float h) {
    minSizeFixed = true;
    const float scale = GetGuiScale();
    minWidth = w == kUnsetSize ? w : w * scale;
    minHeight = h == kUnsetSize ? h : h * scale;
}

void Component::SetPreferredSize(float w, float h) {
    const float scale = GetGuiScale();
    preferredWidth = w == kUnsetSize ? w : w * scale;
    preferredHeight = h == kUnsetSize ? h : h * scale;
}

bool Component::IsEnabled() const { return enabled && (!parent || parent->IsEnabled()); }
bool Component::IsFocused() const { return parent && parent->GetFocusedChild() == this; }
bool Component::IsHovered() const { return parent && parent->GetHoveredChild() == this; }
bool Component::IsCaptured() const { return parent && parent->GetCapturedChild() == this; }

// The parent hears first, and only if its focused child is another one; the component's own event
// is sent in either case. Each gets a separate Event, so changes the parent makes to its copy do
// not reach the second.
void Component::Focus() {
    Event event(kEventFocusGained, this);
    if (parent && parent->GetFocusedChild() != this) {
        Event up(kEventFocusGained, this);
        parent->OnEvent(up);
    }
    OnEvent(event);
}

void Component::CaptureMouse() {
    if (!parent) return;
    Event event(kEventCapture, this);
    parent->OnEvent(event);
}

void Component::ReleaseMouse() {
    if (!parent) return;
    Event event(kEventRelease, this);
    parent->OnEvent(event);
}

// Goes straight to the parent, because this component's own PushClipRect would add x and y to the
// rectangle.
void Component::ClipToSelf() {
    if (parent) parent->PushClipRect(GetRect());
}
