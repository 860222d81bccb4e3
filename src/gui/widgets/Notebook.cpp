/*
 * Draws and drives tabs: single buttons, a bar that lays them out, and a notebook that shows one
 * of several pages under such a bar. A press on a button runs a list of callbacks, and through
 * that list the bar and the notebook learn of a selection. Tab and page are linked by index alone,
 * so both lists must grow in step. Events go to the bar first and then to the selected page,
 * shifted by the bar's height.
 */
#include "gui/widgets/Notebook.h"

#include <algorithm>

#include "gui/GuiPainter.h"
#include "gui/Sizer.h"
#include "gui/skin/CssSkin.h"
#include "render/fonts/FreetypeFont.h"

namespace {
// Both are distances from the tab's right edge. Hit testing and drawing share them, so an icon
// stays under the area that reacts to it.
constexpr float kIconSlot = 13, kPinSlot = 24;

// The loop walks the live vector, so a handler must neither add to that list nor destroy the
// button that owns it.
void CallEach(std::vector<std::function<void()>>& handlers) {
    for (auto& handler : handlers) handler();
}

void DrawIcon(float px, float py, const char* name, bool hovered) {
    if (CssSkin* skin = GetCurrentSkin()) skin->DrawImage(px, py, name, hovered ? 0x999999 : 0x555555);
}
}  // namespace

// ---- TabButton

TabButton::TabButton(const std::string& text, const char* cssName, std::function<void()> click, int32_t extraWidth)
    : Component(cssName),
      text(text),
      extraWidth(extraWidth) {
    if (click) clickHandlers.push_back(std::move(click));
}

// A press is judged by the hover flags that the last mouse move left, not by its own position. Pin
// and close come before the click handlers, so pressing a shown icon does not select the tab.
bool TabButton::DispatchEvent(Event& event) {
    switch (event.kind) {
    case kEventMouseEnter: Invalidate(); break;
    case kEventMouseLeave:
        Invalidate();
        pinHovered = false;
        closeHovered = false;
        break;
    case kEventLeftDown:
        if (showPin && pinHovered)
            CallEach(pinHandlers);
        else if (showClose && closeHovered)
            CallEach(closeHandlers);
        else
            CallEach(clickHandlers);
        break;
    case kEventMouseMove:
        // With a width of 100, x above 87 is the close icon and x between 76 and 87 the pin; 87
        // itself counts as neither.
        closeHovered = float(event.x) > width - kIconSlot;
        pinHovered = width - kPinSlot < float(event.x) && float(event.x) < width - kIconSlot;
        break;
    // The wheel is for the bar around the buttons (a side bar that scrolls).
    case kEventWheelUp:
    case kEventWheelDown: return false;
    default: break;
    }
    return true;
}

void TabButton::UpdateMinSize() {
    const float textWidth = font ? float(font->GetRangeWidth(text.c_str(), text.c_str() + text.size())) : 0;
    minWidth = preferredWidth = textWidth + paddingLeft + paddingRight;
    minHeight = preferredHeight = float(font ? font->lineHeight : 0) + paddingTop + paddingBottom;
    if (!extraWidthApplied && extraWidth > 0) {
        // Adding to the margin is cumulative and this method can run many times, hence the flag.
        // An extra width of 10 at a GUI scale of 1.5 adds 15 once.
        marginLeft += float(extraWidth) * GetGuiScale();
        extraWidthApplied = true;
    }
}

void TabButton::Draw() {
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    DrawFace(ox, oy, width, height, true, IsHovered(), selected, IsFocused());
    if (font) {
        if (effectiveBackgroundColour == kUnsetColour)
            if (auto* skinned = dynamic_cast<CssSkinnedObject*>(GetParent()))
                font->lcdBackground = skinned->effectiveBackgroundColour & 0xFFFFFF;
        font->colour = uint32_t(GetTextColor());
        GetGuiPainter().DrawText(*font, ox + paddingLeft, oy + paddingTop, text.c_str(), 1.0f);
    }
    if (showClose) DrawIcon(ox + width - kIconSlot, oy + 5, "close_small.png", closeHovered);
    if (showPin) DrawIcon(ox + width - kPinSlot, oy + 5, "pin_small.png", pinHovered);
}

// ---- TabBar

TabBar::TabBar(int32_t orientation, const char* cssName, const char* buttonCssName)
    : Container(cssName),
      buttonCssName(buttonCssName) {
    SetSizer(new AlignSizer(orientation));
    if (orientation == 1)
        preferredWidth = minWidth = 23;
    else
        preferredHeight = minHeight = 23;
}

// The cast is unchecked and relies on the sizer that the constructor installed; another kind of
// sizer must not replace it.
AlignSizer* TabBar::GetAlignSizer() const { return static_cast<AlignSizer*>(sizer); }

void TabBar::AddTabButton(TabButton* button) {
    const int32_t index = int32_t(children.size());
    // The position is captured now, so removing or reordering buttons later would leave handlers
    // with stale numbers.
    button->clickHandlers.push_back([this, index] { selectedIndex = index; });
    GetAlignSizer()->Add(button, index, 0);
    sizer->Layout();
}

void TabBar::UpdateMinSize() {
    // A size its owner fixed stands (the tools' side bar is 300 wide).
    if (children.empty() || minSizeFixed) return;
    auto* first = dynamic_cast<CssSkinnedObject*>(children.front());
    if (GetAlignSizer()->orientation == 1) {
        minHeight = kUnsetSize;
        float widest = 0;
        for (Component* child : children) widest = std::max(widest, child->minWidth);
        // Only the first button's margins are counted: a widest button of 120 with margins of 4
        // and 4 gives 128.
        minWidth = widest + (first ? first->marginLeft + first->marginRight : 0);
    } else {
        minWidth = kUnsetSize;
        minHeight = children.front()->minHeight + (first ? first->marginTop + first->marginBottom : 0);
    }
}

void TabBar::Draw() {
    DrawFace(GuiDrawOrigin.x, GuiDrawOrigin.y, width, height, true, false, false, false);
    // The buttons inherit the background through the bar.
    if (effectiveBackgroundColour == kUnsetColour)
        if (auto* skinned = dynamic_cast<CssSkinnedObject*>(GetParent()))
            effectiveBackgroundColour = skinned->effectiveBackgroundColour;
    Container::Draw();
}

// ---- Notebook

Notebook::Notebook() : Container("notebook") {
    // Neither the bar nor the pages are children, but they are styled and
    // focused under the notebook.
    tabBar.SetParent(this);
}

// Owned pages go first. The second loop compares addresses before it calls GetParent, so a page
// deleted here is not touched again. A page that has since moved to another parent keeps that
// parent.
Notebook::~Notebook() {
    for (Container* page : ownedPages) delete page;
    // The caller's pages outlive the notebook and must not reach back to it.
    for (Container* page : pages)
        if (std::find(ownedPages.begin(), ownedPages.end(), page) == ownedPages.end() && page->GetParent() == this)
            page->SetParent(nullptr);
}

Container* Notebook::GetPage(int32_t index) const {
    return index >= 0 && index < int32_t(pages.size()) ? pages[size_t(index)] : nullptr;
}

void Notebook::AddTab(const std::string& title, Container* page, bool owned) {
    const int32_t index = int32_t(pages.size());
    auto* button = new TabButton(
        title, "notebookButton", [this, index] { SetSelection(index); }, 0);
    // The notebook owns its bar, so it marks the selected tab itself.
    button->clickHandlers.push_back([this, index] {
        tabBar.selectedIndex = index;
        for (size_t i = 0; i < tabBar.children.size(); ++i)
            if (auto* tab = dynamic_cast<TabButton*>(tabBar.children[i])) tab->selected = int32_t(i) == index;
    });
    button->selected = index == selectedPage;
    tabBar.GetAlignSizer()->Add(button, int32_t(tabBar.children.size()), 0);
    tabBar.sizer->Layout();
    page->SetParent(this);
    // Placed below the bar, so that positions inside it reach the window.
    page->SetPosition(0, kNotebookTabHeight);
    page->Resize(int32_t(width), int32_t(height) - kNotebookTabHeight);
    pages.push_back(page);
    if (owned) ownedPages.push_back(page);
}

void Notebook::ApplyStyle() {
    // The tabs take their sizes from their styled texts.
    tabBar.CssSkinnedObject::ApplyStyle();
    for (Component* tab : tabBar.children) {
        if (auto* skinned = dynamic_cast<CssSkinnedObject*>(tab)) skinned->ApplyStyle();
        tab->UpdateMinSize();
    }
    tabBar.Resize(int32_t(width), kNotebookTabHeight);
    for (Container* page : pages) {
        page->SetPosition(0, kNotebookTabHeight);
        page->Resize(int32_t(width), int32_t(height) - kNotebookTabHeight);
    }
}

void Notebook::ReloadStyle() {
    tabBar.ReloadStyle();
    for (Container* page : pages) page->ReloadStyle();
}

bool Notebook::DispatchEvent(Event& event) {
    // Focus and capture follow the container rules: the bar or the page that
    // took them is the focused or capturing child.
    if (event.kind == kEventFocusGained || event.kind == kEventFocusLost || event.kind == kEventCapture ||
        event.kind == kEventRelease)
        return Container::DispatchEvent(event);
    // The bar's result is ignored and the event goes on to the page. A press on a tab changes
    // selectedPage here, so the page looked up below is already the new one.
    tabBar.DispatchEvent(event);
    if (!HasSelectedPage()) return false;
    // The page is drawn below the bar; pointer positions follow it there.
    const bool pointer = event.IsMouse();
    if (pointer) event.y -= kNotebookTabHeight;
    const bool result = pages[size_t(selectedPage)]->DispatchEvent(event);
    // The event belongs to the caller, so the shift is undone: y 40 reaches the page as 15 and
    // leaves here as 40.
    if (pointer) event.y += kNotebookTabHeight;
    return result;
}

void Notebook::Draw() {
    tabBar.Draw();
    if (!HasSelectedPage()) return;
    // The draw origin is shared between widgets, so the shift needs its matching undo or later
    // drawing would slide down.
    GuiDrawOrigin.y += kNotebookTabHeight;
    pages[size_t(selectedPage)]->Draw();
    GuiDrawOrigin.y -= kNotebookTabHeight;
}
