/*
 * Routes events, drawing, layout and hit tests down a tree of owned components; the root adds
 * popups, clipping, delayed deletion and the pointer cursor. A container remembers one hovered,
 * one focused and one capturing child, and events find their target by following these pointers
 * down from the root. Button and move events are shifted into child coordinates on the way. Focus
 * and capture requests travel the other way, from child to parent, and set the pointers as they
 * climb. Hover is set by mouse moves, so a button or wheel event relies on an earlier move. The
 * root offers most events to its popups, topmost first, before its own children.
 */
#include "gui/Container.h"

#include <algorithm>

#include "gui/GuiPainter.h"
#include "gui/Sizer.h"
#include "gui/skin/CssSkin.h"
#include "gui/skin/SkinnedObject.h"
#include "render/fonts/FreetypeFont.h"
#include "render/pictures/Picture.h"

namespace {

std::vector<Component*>& DeferredDeletions() {
    static std::vector<Component*> list;
    return list;
}

// Set by the root's destructor and reset when a new root is built. While it is set,
// ForgetComponent returns at once, so components being destroyed do not edit the lists the root is
// emptying.
bool gTearingDown = false;

// Moves the event into the child's coordinates (and back with sign -1).
void Translate(Event& event, const Component* child, float sign) {
    // With the child at x = 30, an event at x = 100 becomes 70 with sign 1, and 70 becomes 100
    // again with sign -1.
    event.x = int32_t(float(event.x) - sign * child->x);
    event.y = int32_t(float(event.y) - sign * child->y);
}

bool SendKind(Component* target, int32_t kind) {
    Event event(kind, nullptr);
    return target->DispatchEvent(event);
}

}  // namespace

bool IsGuiTearingDown() { return gTearingDown; }

// Only queues the component, which stays alive until the root next runs its deletions. A handler
// can therefore ask for the deletion of the component it is running in.
void DeleteComponentLater(Component* component) {
    // A component handed over twice is still deleted once.
    std::vector<Component*>& deferred = DeferredDeletions();
    if (std::find(deferred.begin(), deferred.end(), component) == deferred.end()) deferred.push_back(component);
}

namespace {

// The root's own deletion list may name what the GUI-wide one already
// deletes.
void DropAlreadyDeferred(std::vector<Component*>& pending, const std::vector<Component*>& deferred) {
    // Compares pointers only, so it has to run before either list is deleted; a component named in
    // both would otherwise be deleted twice.
    std::erase_if(pending, [&](Component* component) {
        return std::find(deferred.begin(), deferred.end(), component) != deferred.end();
    });
}

}  // namespace

void IntersectRects(GuiRect& a, const GuiRect& b) {
    // The new corner goes into locals because the old a.x and a.y are still needed for the right
    // and bottom edges. For a = (0, 0, 100, 50) and b = (80, 10, 40, 100) the result is (80, 10,
    // 20, 40).
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    a.width = std::min(a.x + a.width, b.x + b.width) - x;
    a.height = std::min(a.y + a.height, b.y + b.height) - y;
    a.x = x;
    a.y = y;
    // Rectangles that merely touch count as empty too. Both sizes become 0, so no negative size is
    // passed on.
    if (a.width <= 0 || a.height <= 0) a.width = a.height = 0;
}

void SetSystemCursor(int32_t kind) { GetGuiPainter().SetSystemCursor(kind); }

// ---- Container -----------------------------------------------------------

Container::Container(const char* name) : Component(name) {}

Container::~Container() {
    // The children's destructors only clear routing pointers; the vector
    // stays as it is until all are gone.
    for (size_t i = 0; i < children.size(); ++i) delete children[i];
    children.clear();
    delete sizer;
    sizer = nullptr;
}

void Container::SetSizer(Sizer* newSizer) {
    sizer = newSizer;
    if (sizer) sizer->container = this;
}

void Container::AddChild(Component* child) {
    // The destructor deletes each entry of the vector, so a child must be added to one container
    // and only once.
    children.push_back(child);
    child->SetParent(this);
}

bool Container::HasChild(const Component* component) const {
    return std::find(children.begin(), children.end(), component) != children.end();
}

void Container::ClearRoutingFor(Component* child) {
    // Sends no leave or focus-lost event: the child may be in the middle of its destruction and
    // must not be called.
    if (capturedChild == child) capturedChild = nullptr;
    if (hoveredChild == child) hoveredChild = nullptr;
    if (focusedChild == child) focusedChild = nullptr;
}

void Container::RemoveChild(Component* component) {
    // The removed component keeps its parent pointer. RunDeferredDeletions reads it later to clear
    // what the former owner still holds.
    for (auto it = children.begin(); it != children.end();) {
        if (*it == component) {
            it = children.erase(it);
            ClearRoutingFor(component);
        } else {
            ++it;
        }
    }
}

void Container::ForgetChild(Component* child) { ClearRoutingFor(child); }

bool Container::DispatchEvent(Event& event) {
    const bool scrolled = scroller != nullptr;
    // The offsets are copied because a handler may scroll during the dispatch; the same amount
    // must be taken off and put back. With scrollY = -40 an event at y = 10 reaches the children
    // as y = 50.
    const int32_t sx = scrollX, sy = scrollY;
    if (scrolled) {
        event.x -= sx;
        event.y -= sy;
    }
    // The container's own handlers run before the children see the event. Their result is not
    // used: a handler returning true ends the handler list but does not stop the routing.
    RunHandlers(event);
    const bool result = Route(event);
    if (scrolled) {
        event.x += sx;
        event.y += sy;
    }
    return result;
}

bool Container::RouteCaptured(Event& event) {
    // No hit test is made, so the capturing child also gets positions outside its rectangle,
    // negative ones included. The pointer is read again after the dispatch because the child may
    // have released the capture in it.
    Component* captured = capturedChild;
    Translate(event, captured, 1);
    captured->DispatchEvent(event);
    if (capturedChild) Translate(event, capturedChild, -1);
    return true;
}

bool Container::Route(Event& event) {
    switch (event.kind) {
    case kEventFocusGained: {
        Component* source = event.source;
        if (source == this) return true;
        Component* previous = focusedChild;
        // The new focus is stored before the old one is told, so code reacting to the loss already
        // finds the new state. If the old child is a container, the loss runs on down its own
        // focus path.
        focusedChild = source;
        if (previous && previous != source) {
            Event lost(kEventFocusLost, nullptr);
            previous->OnEvent(lost);
        }
        // Climbs one level with this container as the source. Once it reaches the root, the
        // focusedChild pointers form an unbroken path to the focused component; the climb ends
        // early where the parent already points here.
        if (parent && parent->GetFocusedChild() != this) {
            Event up(kEventFocusGained, this);
            parent->OnEvent(up);
        }
        return false;
    }
    case kEventFocusLost:
        if (focusedChild) focusedChild->DispatchEvent(event);
        focusedChild = nullptr;
        return false;
    case kEventKeyDown:
    case kEventKeyDown2:
    case kEventKeyUp:
    case kEventText:
        // The child's result is dropped, so the caller sees false for keys even when a component
        // used them.
        if (focusedChild) focusedChild->DispatchEvent(event);
        return false;
    case kEventLeftDown:
    case kEventLeftUp:
    case kEventMiddleDown:
    case kEventMiddleUp:
    case kEventRightDown:
    case kEventRightUp:
    case kEventDoubleClick: {
        if (capturedChild) return RouteCaptured(event);
        Component* hovered = hoveredChild;
        // A press hits whatever the last move left hovered; the position is not tested again. A
        // left press over no child gives the focus to the container itself.
        if (!hovered) {
            if (event.kind == kEventLeftDown) Focus();
            return false;
        }
        // Focus moves before the press is delivered, so the press handler runs with the focus in
        // place. A container with children is passed over, because the press is routed on inside
        // it and a deeper component can take the focus.
        if (event.kind == kEventLeftDown && !hovered->PassesFocusOnPress()) hovered->Focus();
        Translate(event, hovered, 1);
        const bool result = hovered->DispatchEvent(event);
        // A handler may have removed the hovered child, which clears this pointer. The press then
        // counts as handled, and the old child's position is no longer read.
        if (!hoveredChild) return true;
        Translate(event, hoveredChild, -1);
        return result;
    }
    case kEventMouseMove: {
        if (capturedChild) return RouteCaptured(event);
        // Kept in this container's coordinates, since the check for leaving below runs after the
        // child has handled the event.
        const float px = float(event.x), py = float(event.y);
        Component* found = nullptr;
        // The first match in vector order wins. Contains includes both edges, so of two neighbours
        // covering 0 to 20 and 20 to 40 the earlier one takes x = 20.
        for (Component* child : children)
            if (child->IsVisible() && child->Contains(px, py)) {
                found = child;
                break;
            }
        bool result = false;
        if (found) {
            if (found != hoveredChild) {
                // The old child hears that the pointer left before the new one hears that it
                // entered, and hoveredChild already names the new child when the second event
                // arrives.
                if (hoveredChild) SendKind(hoveredChild, kEventMouseLeave);
                hoveredChild = found;
                SendKind(found, kEventMouseEnter);
            }
            Translate(event, found, 1);
            result = found->DispatchEvent(event);
            Translate(event, found, -1);
        }
        // Covers a move onto empty space, where no new child was found to replace the hovered one.
        if (hoveredChild && !hoveredChild->Contains(px, py)) {
            Component* left = hoveredChild;
            SendKind(left, kEventMouseLeave);
            hoveredChild = nullptr;
        }
        return result;
    }
    case kEventMouseLeave:
        if (hoveredChild) {
            hoveredChild->DispatchEvent(event);
            hoveredChild = nullptr;
        }
        return false;
    case kEventWheelUp:
    case kEventWheelDown: return hoveredChild ? hoveredChild->DispatchEvent(event) : false;
    case kEventResized:
        for (size_t i = 0; i < children.size(); ++i) children[i]->DispatchEvent(event);
        return false;
    case kEventCapture:
        // Each ancestor stores its own direct child on the path, so later pointer events go
        // straight down to the capturing component without hit tests.
        capturedChild = event.source;
        if (parent) {
            Event up(kEventCapture, this);
            parent->OnEvent(up);
        }
        return false;
    case kEventRelease:
        capturedChild = nullptr;
        if (parent) {
            Event up(kEventRelease, this);
            parent->OnEvent(up);
        }
        return false;
    case kEventHovered25:
    case kEventHovered26:
    case kEventFileDrop:
        if (hoveredChild) hoveredChild->DispatchEvent(event);
        return false;
    default: return false;
    }
}

void Container::DrawChildren() {
    // The vector is read again at every step: drawing may change it.
    for (size_t i = 0; i < children.size(); ++i) {
        Component* child = children[i];
        if (!child->IsVisible()) continue;
        // Saved because the child may move itself while drawing; the origin must come back by
        // exactly the amount that was added.
        const float cx = child->x, cy = child->y;
        GuiDrawOrigin.x += cx;
        GuiDrawOrigin.y += cy;
        child->Draw();
        GuiDrawOrigin.x -= cx;
        GuiDrawOrigin.y -= cy;
    }
}

void Container::Draw() {
    const bool scrolled = scroller != nullptr;
    const float sx = float(scrollX), sy = float(scrollY);
    if (scrolled) {
        // The clip uses the container's own rectangle and is pushed before the scroll offset is
        // added, so the visible window stays in place while the content moves under it.
        if (parent) parent->PushClipRect(GetRect());
        GuiDrawOrigin.x += sx;
        GuiDrawOrigin.y += sy;
    }
    DrawChildren();
    if (scrolled) {
        if (BaseContainer* root = GetRoot()) root->PopClipRect();
        GuiDrawOrigin.x -= sx;
        GuiDrawOrigin.y -= sy;
    }
}

void Container::Resize(int32_t w, int32_t h) {
    // The size has to be stored first: ApplyStyle lets the sizer lay the children out within it.
    width = float(w);
    height = float(h);
    ApplyStyle();
}

void Container::ApplyStyle() {
    // The qualified name calls the skin's own version directly; an ordinary virtual call could
    // lead back into this override. For the children it likewise applies the skin part alone, not
    // their full ApplyStyle.
    if (auto* skinned = dynamic_cast<CssSkinnedObject*>(this)) skinned->CssSkinnedObject::ApplyStyle();
    for (size_t i = 0; i < children.size(); ++i)
        if (auto* skinned = dynamic_cast<CssSkinnedObject*>(children[i])) skinned->CssSkinnedObject::ApplyStyle();
    if (sizer) {
        // Scrolled content may outgrow its window. At width 200, a preferred width of 500 gives
        // 500; with a preferred width of 150 and a minimum of 300 the result is 300. Height grows
        // only to the minimum.
        if (scroller) {
            UpdateMinSize();
            if (preferredWidth != kUnsetSize && preferredWidth > width)
                width = preferredWidth;
            else if (minWidth != kUnsetSize)
                width = std::max(width, minWidth);
            if (minHeight != kUnsetSize) height = std::max(height, minHeight);
        }
        sizer->Layout();
    }
    // Sent after the layout, so the children find their new rectangles when they react.
    Event resized(kEventResized, nullptr);
    OnEvent(resized);
}

void Container::ReloadStyle() {
    if (auto* skinned = dynamic_cast<CssSkinnedObject*>(this)) skinned->ReloadStyle();
    for (size_t i = 0; i < children.size(); ++i) children[i]->ReloadStyle();
}

void Container::UpdateMinSize() {
    // A minimum fixed by the caller wins over the sizer's, and without a sizer the present values
    // stay.
    if (!sizer || minSizeFixed) return;
    // Styles are applied before measuring, so the sizer works with styled components.
    if (auto* skinned = dynamic_cast<CssSkinnedObject*>(this)) skinned->CssSkinnedObject::ApplyStyle();
    for (Component* child : children)
        if (auto* skinned = dynamic_cast<CssSkinnedObject*>(child)) skinned->CssSkinnedObject::ApplyStyle();
    sizer->CalcMinSize();
    minWidth = sizer->minWidth;
    minHeight = sizer->minHeight;
}

int32_t Container::GetCursor(CursorPicture*& picture) {
    // The deepest hovered component is asked first. Kind 0 means it has no wish, and the question
    // falls back level by level to the containers around it.
    if (hoveredChild) {
        CursorPicture* childPicture = nullptr;
        const int32_t kind = hoveredChild->GetCursor(childPicture);
        if (kind != 0) {
            picture = childPicture;
            return kind;
        }
    }
    return Component::GetCursor(picture);
}

Component* Container::ComponentAt(float px, float py) {
    // Runs from the last child to the first, since later children are drawn on top. With a child
    // at (20, 10), the point (25, 15) is passed on as (5, 5). When nothing matches, the container
    // itself is the answer, so the result is not null.
    for (size_t i = children.size(); i-- > 0;) {
        Component* child = children[i];
        if (child->IsVisible() && child->Contains(px, py)) return child->ComponentAt(px - child->x, py - child->y);
    }
    return this;
}

Component* Container::GetFocused() { return focusedChild ? focusedChild->GetFocused() : this; }

void Container::DrawLayoutDebug() {
    if (sizer) {
        sizer->DrawDebug();
        return;
    }
    GuiPainter& painter = GetGuiPainter();
    painter.DrawRect(TRect(int32_t(GuiDrawOrigin.x), int32_t(GuiDrawOrigin.y), int32_t(width - 2), int32_t(height - 2)),
                     0x00FFFF, 0.7f);
    painter.DrawText(GetDefaultGuiFont(), GuiDrawOrigin.x + 5, GuiDrawOrigin.y + 5, "Empty", 1.0f);
    for (size_t i = 0; i < children.size(); ++i) {
        Component* child = children[i];
        const float cx = child->x, cy = child->y;
        GuiDrawOrigin.x += cx;
        GuiDrawOrigin.y += cy;
        child->DrawLayoutDebug();
        GuiDrawOrigin.x -= cx;
        GuiDrawOrigin.y -= cy;
    }
}

// ---- BaseContainer -------------------------------------------------------

BaseContainer::BaseContainer() : Container("basecontainer") {
    dirty = true;
    // Clears the mark left by the destructor of an earlier root, so that ForgetComponent works
    // again.
    gTearingDown = false;
    SetGuiRoot(this);
}

BaseContainer::~BaseContainer() {
    if (!gTearingDown) {
        gTearingDown = true;
        std::vector<Component*> deferred;
        // Swapping empties the shared queue first, so a destructor that queues another component
        // does not change the list being walked.
        deferred.swap(DeferredDeletions());
        DropAlreadyDeferred(pendingDeletions, deferred);
        for (Component* component : deferred) delete component;
    }
    while (!popups.empty()) {
        Component* popup = popups.front();
        // The entry leaves both lists before the popup is deleted, because its destructor may come
        // back to edit them.
        popups.erase(popups.begin());
        modalFlags.erase(modalFlags.begin());
        if (popup->IsTooltip())
            popup->SetParent(nullptr);  // its holder deletes it after the root is gone
        else
            delete popup;
    }
    std::vector<Component*> pending;
    pending.swap(pendingDeletions);
    for (Component* component : pending) delete component;
    clipStack.clear();
    overlayCallbacks.clear();
    afterDrawCalls.clear();
    // A newer root may have registered itself in the meantime and must stay registered.
    if (GetGuiRoot() == this) SetGuiRoot(nullptr);
}

void BaseContainer::RunDeferredDeletions() {
    std::vector<Component*> deferred;
    deferred.swap(DeferredDeletions());
    for (Component* component : deferred) {
        // Routing pointers are cleared for the whole list before the first delete. An owner may be
        // in the same list, and reading it after its deletion would touch freed memory.
        if (Container* owner = component->GetParent()) {
            if (owner->capturedChild == component) owner->capturedChild = nullptr;
            if (owner->hoveredChild == component) owner->hoveredChild = nullptr;
            if (owner->focusedChild == component) owner->focusedChild = nullptr;
        }
        ClearRoutingFor(component);
    }
    std::vector<Component*> pending;
    pending.swap(pendingDeletions);
    DropAlreadyDeferred(pending, deferred);
    for (Component* component : deferred) delete component;
    for (Component* component : pending) {
        ClearRoutingFor(component);
        delete component;
    }
    // From here on the flag tells whether the popup list changed during the current dispatch.
    popupsChanged = false;
}

bool BaseContainer::DispatchEvent(Event& event) {
    // These kinds are raised in the middle of other work, such as Focus during a press or
    // ApplyStyle during a resize. They skip the deletions, which could destroy a component still
    // in use there, and they skip the popups.
    if (event.kind == kEventFocusGained || event.kind == kEventFocusLost || event.kind == kEventResized)
        return Container::DispatchEvent(event);
    RunDeferredDeletions();
    if (event.kind == kEventMouseMove) {
        // Remembered in root coordinates for popups that open under a resting pointer and for
        // drawing a picture cursor.
        pointerX = float(event.x);
        pointerY = float(event.y);
    }
    return DispatchToPopups(event);
}

bool BaseContainer::DispatchToPopups(Event& event) {
    for (size_t i = popups.size(); i-- > 0;) {
        // A handler may have shortened the list since the last step, so the index is checked
        // again.
        if (i >= popups.size()) continue;
        Component* popup = popups[i];
        if (!popup->IsVisible()) continue;
        const bool modal = modalFlags[i];
        switch (event.kind) {
        case kEventKeyDown:
        case kEventKeyDown2:
        case kEventKeyUp:
        case kEventText:
            // While a popup is visible, keys go straight to the focused child and the root's own
            // handlers are not run. Without a focused child the search goes on below, unless the
            // popup is modal.
            if (focusedChild) {
                focusedChild->DispatchEvent(event);
                return true;
            }
            break;
        case kEventLeftDown:
        case kEventLeftUp:
        case kEventMiddleDown:
        case kEventMiddleUp:
        case kEventRightDown:
        case kEventRightUp:
        case kEventDoubleClick:
        case kEventMouseMove:
            if (capturedChild) return RouteCaptured(event);
            if (popup->Contains(float(event.x), float(event.y))) {
                if (popup != hoveredChild) {
                    if (hoveredChild) SendKind(hoveredChild, kEventMouseLeave);
                    hoveredChild = popup;
                    SendKind(popup, kEventMouseEnter);
                }
                // The position is copied because the popup may move or vanish during its dispatch,
                // and the event must be restored by the same amount.
                const float px = popup->x, py = popup->y;
                event.x = int32_t(float(event.x) - px);
                event.y = int32_t(float(event.y) - py);
                const bool result = popup->DispatchEvent(event);
                event.x = int32_t(float(event.x) + px);
                event.y = int32_t(float(event.y) + py);
                // Falls through only if the popup lost its hover during the dispatch and did not
                // handle the event; lower popups may then get it.
                if (hoveredChild == popup || result) return true;
            } else if (modal && popup == hoveredChild) {
                // A modal popup ends the routing below, so its leave event must be sent here. For
                // other popups the container's own move routing sends it.
                SendKind(popup, kEventMouseLeave);
                hoveredChild = nullptr;
            }
            break;
        // Stored here as well because a modal popup returns before the container's routing could
        // record it.
        case kEventCapture: capturedChild = event.source; break;
        case kEventRelease: capturedChild = nullptr; break;
        default:
            // Wheel events and other kinds not listed above are offered to the popup wherever the
            // pointer is.
            if (popup->DispatchEvent(event)) return true;
            break;
        }
        // The indices no longer match after a change, so the walk ends and the root's children get
        // the event.
        if (popupsChanged) return Container::DispatchEvent(event);
        if (modal) return true;
    }
    return Container::DispatchEvent(event);
}

void BaseContainer::HoverUnderPointer(Component* popup, bool applyStyle) {
    if (hoveredChild && hoveredChild != popup) SendKind(hoveredChild, kEventMouseLeave);
    hoveredChild = popup;
    if (applyStyle) popup->ApplyStyle();
    // A made-up move lets the popup find its hovered child without waiting for the mouse. With the
    // pointer at (300, 200) and the popup at (280, 150), it gets (20, 50).
    Event move(kEventMouseMove, nullptr);
    move.x = int32_t(pointerX - popup->x);
    move.y = int32_t(pointerY - popup->y);
    popup->OnEvent(move);
}

void BaseContainer::AddPopup(Component* popup) {
    if (IsPopup(popup)) return;
    // Pulls the popup back inside the right and bottom edges: in a root 800 wide, x = 700 with
    // width 200 becomes 600. A popup larger than the root ends up at a negative position. The size
    // must be set before the call.
    if (popup->x + popup->width > width) popup->x = width - popup->width;
    if (popup->y + popup->height > height) popup->y = height - popup->height;
    popups.push_back(popup);
    // Both lists share their indices, so an entry is added to or removed from them together.
    modalFlags.push_back(false);
    popup->SetParent(this);
    popupsChanged = true;
    popup->ApplyStyle();
    if (popup->Contains(pointerX, pointerY)) HoverUnderPointer(popup, false);
}

void BaseContainer::AddModalPopup(Component* popup) {
    // The parent comes first because the focus request below travels through it. The given
    // position is kept, without the correction AddPopup makes.
    popup->SetParent(this);
    popups.push_back(popup);
    modalFlags.push_back(true);
    popup->Focus();
    if (popup->Contains(pointerX, pointerY)) HoverUnderPointer(popup, true);
}

void BaseContainer::ForgetComponent(Component* component) {
    if (gTearingDown) return;
    ClearRoutingFor(component);
    auto it = std::find(popups.begin(), popups.end(), component);
    if (it == popups.end()) return;
    popupsChanged = true;
    // The flag goes first: its index is computed from the iterator, which erasing from popups
    // makes invalid.
    modalFlags.erase(modalFlags.begin() + (it - popups.begin()));
    popups.erase(it);
    component->SetParent(nullptr);
}

void BaseContainer::ForgetChild(Component* child) {
    // Walking backwards keeps the indices still to be visited valid after an erase.
    for (size_t i = popups.size(); i-- > 0;)
        if (popups[i] == child) {
            popups.erase(popups.begin() + i);
            modalFlags.erase(modalFlags.begin() + i);
        }
    Container::ForgetChild(child);
}

bool BaseContainer::IsPopup(const Component* component) const {
    return std::find(popups.begin(), popups.end(), component) != popups.end();
}

bool BaseContainer::HasModalPopup() const {
    // Hidden modal popups do not count, just as the dispatch skips them.
    for (size_t i = 0; i < popups.size(); ++i)
        if (modalFlags[i] && popups[i]->IsVisible()) return true;
    return false;
}

void BaseContainer::DeleteLater(Component* component) {
    if (std::find(pendingDeletions.begin(), pendingDeletions.end(), component) == pendingDeletions.end())
        pendingDeletions.push_back(component);
}

void BaseContainer::Resize(int32_t w, int32_t h) {
    dirty = true;
    Container::Resize(w, h);
}

void BaseContainer::ApplyStyle() {
    dirty = true;
    Container::ApplyStyle();
}

Component* BaseContainer::ComponentAt(float px, float py) {
    for (size_t i = popups.size(); i-- > 0;) {
        Component* popup = popups[i];
        if (popup->IsVisible() && popup->Contains(px, py)) return popup->ComponentAt(px - popup->x, py - popup->y);
    }
    return Container::ComponentAt(px, py);
}

// ---- clip stack

void BaseContainer::ScissorFrom(const GuiRect& e) {
    // The interface counts y from the top and the scissor from the bottom. In a root 600 high, a
    // rectangle at y = 100 with height 50 starts at 450.
    GetGuiPainter().EnableScissor(int32_t(e.x), int32_t(height - e.height - e.y), int32_t(e.width), int32_t(e.height));
}

void BaseContainer::PushClipRect(GuiRect r) {
    GuiRect e;
    if (clipStack.empty()) {
        // One unit more on the left, the top and the bottom.
        e = {r.x - 1, r.y - 1, r.width + 1, r.height + 2};
    } else {
        // A nested clip can only shrink the one around it. An empty result is pushed too, so
        // pushes and pops stay paired.
        e = r;
        IntersectRects(e, clipStack.back());
    }
    ScissorFrom(e);
    clipStack.push_back(e);
}

void BaseContainer::PopClipRect() {
    if (!clipStack.empty()) clipStack.pop_back();
    if (clipStack.empty())
        GetGuiPainter().DisableScissor();
    else
        ScissorFrom(clipStack.back());
}

void BaseContainer::ApplyClip() {
    // Sets the scissor again from the top entry without changing the stack; with an empty stack
    // the device is left as it is.
    if (!clipStack.empty()) ScissorFrom(clipStack.back());
}

TRect BaseContainer::GetClipRect() const {
    if (clipStack.empty()) return TRect(0, 0, int32_t(width), int32_t(height));
    const GuiRect& e = clipStack.back();
    return TRect(int32_t(e.x), int32_t(height - e.y - e.height), int32_t(e.width), int32_t(e.height));
}

// ---- callbacks

void BaseContainer::SetOverlayCallback(Component* owner, std::function<void()> call) {
    // An owner has at most one overlay. A replacement goes to the end of the list and so runs
    // after the others.
    RemoveOverlayCallbacks(owner);
    overlayCallbacks.push_back({owner, std::move(call)});
}

void BaseContainer::RemoveOverlayCallbacks(Component* owner) {
    std::erase_if(overlayCallbacks, [owner](const OverlayCallback& entry) { return entry.owner == owner; });
}

void BaseContainer::CallAfterDraw(std::function<void()> call) { afterDrawCalls.push_back(std::move(call)); }

// ---- drawing

void BaseContainer::Draw() {
    GuiDrawOrigin = {0, 0};
    // Cleared before drawing, so an Invalidate made while drawing survives for the next frame.
    dirty = false;
    DrawChildren();
    // Popups are drawn after the children and in list order, so the last one lies on top, matching
    // the backward walk of the event routing.
    for (size_t i = 0; i < popups.size(); ++i) {
        Component* popup = popups[i];
        if (!popup->IsVisible()) continue;
        GuiDrawOrigin.x += popup->x;
        GuiDrawOrigin.y += popup->y;
        popup->Draw();
        // The popup list may have changed while drawing.
        if (i < popups.size()) {
            GuiDrawOrigin.x -= popups[i]->x;
            GuiDrawOrigin.y -= popups[i]->y;
        }
    }
    // Empty callables are skipped: they would throw out of the frame.
    for (size_t i = 0; i < overlayCallbacks.size(); ++i)
        if (overlayCallbacks[i].call) overlayCallbacks[i].call();
    // The newest call runs first and each runs once. It is taken out before it runs, so it may
    // queue another, which still runs in this loop; a call that kept queuing itself would never
    // let the loop end.
    while (!afterDrawCalls.empty()) {
        std::function<void()> call = std::move(afterDrawCalls.back());
        afterDrawCalls.pop_back();
        if (call) call();
    }
    // Comes last so that a picture cursor lies above everything else.
    UpdateCursor();
}

void BaseContainer::UpdateCursor() {
    GuiPainter& painter = GetGuiPainter();
    CursorPicture* picture = nullptr;
    const int32_t kind = GetCursor(picture);
    // The window's pointer is touched only on a change: hidden on switching to a picture, shown
    // again on leaving it. Kinds outside 0 to 12 that are not the picture kind leave the standard
    // shape as it was.
    if (kind != shownCursorKind || picture != shownCursorPicture) {
        if (kind == kCursorPicture) {
            if (shownCursorKind != kCursorPicture) painter.ShowSystemCursor(false);
        } else {
            if (shownCursorKind == kCursorPicture) painter.ShowSystemCursor(true);
            if (kind >= 0 && kind <= 12) painter.SetSystemCursor(kind);
        }
        shownCursorKind = kind;
        shownCursorPicture = picture;
    }
    if (shownCursorKind == kCursorPicture && shownCursorPicture && shownCursorPicture->picture) {
        TPictureIO& cursor = *shownCursorPicture->picture;
        if (!cursor.Prepare(0)) return;
        const float scale = GetGuiScale();
        const int32_t w = int32_t(cursor.GetWidth()), h = int32_t(cursor.GetHeight());
        // Places the hotspot, not the corner, on the pointer: at pointer x = 200, hotspot 8 and
        // scale 1.5 the picture starts at 188.
        const int32_t cx = int32_t(pointerX - float(shownCursorPicture->hotspotX) * scale);
        const int32_t cy = int32_t(pointerY - float(shownCursorPicture->hotspotY) * scale);
        painter.DrawSprite(cursor, TRect(0, 0, w, h), float(cx), float(cy), float(w), float(h), 1.0f, 0xFFFFFF, nullptr,
                           false);
    }
}

void BaseContainer::DrawLayoutDebug() {
    GetDefaultGuiFont().colour = 0xFFFFFF;
    Container::DrawLayoutDebug();
    for (size_t i = 0; i < popups.size(); ++i) {
        Component* popup = popups[i];
        if (!popup->IsVisible()) continue;
        GuiDrawOrigin.x += popup->x;
        GuiDrawOrigin.y += popup->y;
        // Covers the popup's area first, so the outlines of the components beneath do not mix with
        // its own.
        GetGuiPainter().FillRect(
            TRect(int32_t(GuiDrawOrigin.x), int32_t(GuiDrawOrigin.y), int32_t(popup->width), int32_t(popup->height)), 0,
            1.0f);
        popup->DrawLayoutDebug();
        GuiDrawOrigin.x -= popup->x;
        GuiDrawOrigin.y -= popup->y;
    }
}
