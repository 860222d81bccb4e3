/*
 * Shows one content container through a window that may be smaller than it, adding a bar on an
 * axis only while the content needs more room there. Layout measures the content, shows or hides
 * the bars and gives them their page and total. The bar positions are the source of the scroll
 * state, and SyncScrollOffsets copies them, negated, into the content. Drawing checks the measured
 * size again and repeats the layout when it is out of date.
 */
#include "gui/widgets/ScrollPane.h"

#include <algorithm>

#include "gui/widgets/ListBox.h"
#include "gui/widgets/ScrollBar.h"

namespace {
bool IsSet(float size) { return size != kUnsetSize; }

// Whether the content scrolls itself (list boxes keep their own offsets).
bool ScrollsItself(Container* content) { return dynamic_cast<ListBox*>(content) != nullptr; }
}  // namespace

ScrollPane::ScrollPane(Container* content) : Container("scrollpane") {
    if (content) SetContent(content);
}

ScrollPane::ScrollPane() : Container("scrollpane") {}

ScrollPane::~ScrollPane() {
    // Shown bars are children and go with them.
    if (!verticalShown) delete verticalBar;
    if (!horizontalShown) delete horizontalBar;
}

// The content must not be null here; the constructor checks before calling. Both bars get this
// pane as parent but stay out of the children until ShowBar adds them.
void ScrollPane::SetContent(Container* newContent) {
    children.clear();
    content = newContent;
    content->scroller = this;
    minWidth = content->minWidth;
    minHeight = content->minHeight;
    preferredWidth = content->preferredWidth;
    preferredHeight = content->preferredHeight;
    verticalBar = new ScrollBar(0);
    horizontalBar = new ScrollBar(1);
    verticalBar->changeHandlers.push_back([this] { SyncScrollOffsets(); });
    horizontalBar->changeHandlers.push_back([this] { SyncScrollOffsets(); });
    verticalBar->SetParent(this);
    horizontalBar->SetParent(this);
    content->SetParent(this);
    children.push_back(content);
}

// Bar position 120 becomes a scrollY of -120, so the content moves up as the bar moves down.
void ScrollPane::SyncScrollOffsets() {
    if (!content) return;
    content->scrollX = -horizontalBar->position;
    content->scrollY = -verticalBar->position;
}

std::pair<int32_t, int32_t> ScrollPane::GetScrollOffset() const {
    return content ? std::make_pair(content->scrollX, content->scrollY) : std::make_pair(0, 0);
}

// Goes through DispatchEvent, so with content it ends in Layout and without content in the base
// container.
void ScrollPane::SendLayout() {
    Event layout(kEventResized, nullptr);
    DispatchEvent(layout);
}

void ScrollPane::ShowBar(ScrollBar* bar, bool& shown) {
    if (!shown) children.insert(children.begin(), bar);
    shown = true;
}

// The bar leaves the children but is kept for later use, so routing must drop its references to
// it. Setting the position to 0 and syncing brings the content back to its start on that axis;
// otherwise it would stay shifted with no bar to move it.
void ScrollPane::HideBar(ScrollBar* bar, bool& shown) {
    if (!shown) return;
    children.erase(std::remove(children.begin(), children.end(), static_cast<Component*>(bar)), children.end());
    ClearRoutingFor(bar);
    bar->position = 0;
    bar->Clamp();
    SyncScrollOffsets();
    shown = false;
}

void ScrollPane::Layout() {
    if (!content) return;
    // The content is measured at the full size of the pane, before the bars take their strips.
    content->SetRect(GetRect());
    Event layout(kEventResized, nullptr);
    content->DispatchEvent(layout);
    content->UpdateMinSize();
    if (auto* skinned = dynamic_cast<CssSkinnedObject*>(content)) {
        marginLeft = skinned->marginLeft;
        marginTop = skinned->marginTop;
        marginRight = skinned->marginRight;
        marginBottom = skinned->marginBottom;
    }
    // A pane 300 high with content of 900 gets page 300 and total 900, so the position can reach
    // 600. Both axes are compared with the full pane size, so one bar appearing does not call up
    // the other.
    if (IsSet(content->minHeight) && content->minHeight > height) {
        ShowBar(verticalBar, verticalShown);
        verticalBar->SetRect(GetRect());
        verticalBar->x = x + width - verticalBar->minWidth;
        verticalBar->width = verticalBar->minWidth;
        verticalBar->page = int32_t(height);
        verticalBar->total = int32_t(content->minHeight);
    } else {
        HideBar(verticalBar, verticalShown);
    }
    // A preferred width larger than the pane takes precedence over the minimum width as the total.
    const bool widePreferred = IsSet(content->preferredWidth) && content->preferredWidth > width;
    if (widePreferred || (IsSet(content->minWidth) && content->minWidth > width)) {
        ShowBar(horizontalBar, horizontalShown);
        horizontalBar->SetRect(GetRect());
        horizontalBar->y = y + height - horizontalBar->minHeight;
        horizontalBar->height = horizontalBar->minHeight;
        horizontalBar->page = int32_t(width);
        horizontalBar->total = int32_t(widePreferred ? content->preferredWidth : content->minWidth);
    } else {
        HideBar(horizontalBar, horizontalShown);
    }
    // The content shrinks only after both bars are settled, since the tests above rely on the pane
    // size.
    if (verticalShown) content->width -= verticalBar->width;
    if (horizontalShown) content->height -= horizontalBar->height;
}

bool ScrollPane::DispatchEvent(Event& event) {
    if (!content) return Container::DispatchEvent(event);
    switch (event.kind) {
    case kEventKeyDown:
    case kEventKeyDown2:
    case kEventKeyUp:
    // Keys skip routing and go straight to the content, and count as handled whatever it answers.
    case kEventText: content->DispatchEvent(event); return true;
    case kEventLeftDown:
    case kEventLeftUp:
    case kEventMiddleDown:
    case kEventMiddleUp:
    case kEventRightDown:
    case kEventRightUp:
    case kEventDoubleClick:
    case kEventMouseMove:
    case kEventMouseEnter:
    case kEventMouseLeave: {
        // Children stand in the parent's coordinates.
        const int32_t dx = int32_t(x), dy = int32_t(y);
        // A pane at x 40 turns a local 10 into 50 for routing. The same whole-number shift is
        // taken off afterwards, so the caller gets its event back unchanged.
        event.x += dx;
        event.y += dy;
        Route(event);
        event.x -= dx;
        event.y -= dy;
        return true;
    }
    case kEventWheelUp:
    case kEventWheelDown: {
        // A child that handles the wheel itself comes first, and the pane scrolls only if none
        // did. Alt picks the horizontal bar when it is shown; otherwise the vertical one moves.
        if (Route(event)) return true;
        ScrollBar* bar = nullptr;
        if (event.alt && horizontalShown)
            bar = horizontalBar;
        else if (verticalShown)
            bar = verticalBar;
        if (bar) {
            bar->position -= wheelStep * event.wheel;
            bar->Clamp();
        }
        // The change handlers run only from the bar's own events, so a position set directly has
        // to be synced here.
        SyncScrollOffsets();
        return true;
    }
    case kEventResized: Layout(); return true;
    default: return Route(event);
    }
}

void ScrollPane::Draw() {
    if (!content) return;
    // The size is noted before it is measured again, so that content that has changed is laid out
    // before it is drawn. The last test also catches content that is too tall while its bar is
    // still hidden.
    const int32_t notedWidth = int32_t(content->minWidth), notedHeight = int32_t(content->minHeight);
    UpdateMinSize();
    if (content->minHeight != float(notedHeight) || content->minWidth != float(notedWidth) ||
        (IsSet(content->minHeight) && content->minHeight > height && !verticalShown))
        SendLayout();
    PushClipRect(GetRect());
    content->Draw();
    // The clip ends before the bars are drawn, so it applies to the content alone.
    if (BaseContainer* root = GetRoot()) root->PopClipRect();
    for (auto [bar, shown] : {std::pair{verticalBar, verticalShown}, std::pair{horizontalBar, horizontalShown}}) {
        if (!shown) continue;
        // The bars are placed in the parent's coordinates, so the draw origin moves by their
        // distance from the pane and is restored after each one.
        const float dx = bar->x - x, dy = bar->y - y;
        GuiDrawOrigin.x += dx;
        GuiDrawOrigin.y += dy;
        bar->Draw();
        GuiDrawOrigin.x -= dx;
        GuiDrawOrigin.y -= dy;
    }
}

void ScrollPane::ApplyStyle() {
    SendLayout();
    CssSkinnedObject::ApplyStyle();
    if (!content) return;
    horizontalBar->ApplyStyle();
    verticalBar->ApplyStyle();
    content->ApplyStyle();
}

void ScrollPane::LocalToGlobal(int32_t& px, int32_t& py) {
    // A content point at y 500 with scrollY -450 becomes 50 before the parent adds its part. List
    // boxes are left out because they keep their own offsets.
    if (content && !ScrollsItself(content)) {
        px += content->scrollX;
        py += content->scrollY;
    }
    if (parent) parent->LocalToGlobal(px, py);
}

void ScrollPane::UpdateMinSize() {
    if (!content) return;
    // The qualified call styles the bar alone and skips the thumb styling done in
    // ScrollBar::ApplyStyle.
    verticalBar->CssSkinnedObject::ApplyStyle();
    horizontalBar->CssSkinnedObject::ApplyStyle();
    content->UpdateMinSize();
}

void ScrollPane::PushClipRect(GuiRect rect) {
    if (!parent || !content) return;
    // The rectangle follows the scroll offset, but its corner stops at the content's top left: y
    // 120 with scrollY -50 gives 70, raised to 100 for content at 100.
    rect.x = std::max(rect.x + float(content->scrollX), content->x);
    rect.y = std::max(rect.y + float(content->scrollY), content->y);
    parent->PushClipRect(rect);
}

Component* ScrollPane::ComponentAt(float px, float py) { return content ? content->ComponentAt(px, py) : this; }

void ScrollPane::DrawLayoutDebug() {
    if (content) content->DrawLayoutDebug();
}

// A coordinate of -1 leaves that axis alone. Page and total are refreshed first because Clamp
// depends on them: height 300, content 900 and a request for 1000 give position 600. The layout
// sent afterwards returns the position to 0 if it hides a bar that was shown.
void ScrollPane::ScrollTo(int32_t px, int32_t py) {
    if (!content) return;
    if (px != -1) {
        content->UpdateMinSize();
        horizontalBar->page = int32_t(width);
        horizontalBar->total = int32_t(content->minWidth);
        horizontalBar->position = px;
        horizontalBar->Clamp();
        content->scrollX = -horizontalBar->position;
        SendLayout();
    }
    if (py != -1) {
        content->UpdateMinSize();
        verticalBar->page = int32_t(height);
        verticalBar->total = int32_t(content->minHeight);
        verticalBar->position = py;
        verticalBar->Clamp();
        content->scrollY = -verticalBar->position;
        SendLayout();
    }
}
