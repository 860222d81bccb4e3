/*
 * Runs a dialog made of a title bar, a close button and a content container. A press picks a drag
 * mode, mouse moves apply it and restyle the dialog, and the release ends it; events not used here
 * go on to the container. The pointer position saved by the last move decides whether the close
 * button is lit or clicked. Closing reports the result through the callback given to ShowModal,
 * then leaves deletion to the root.
 */
#include "gui/widgets/Dialog.h"

#include <algorithm>

#include "base/Geometry.h"
#include "gui/GuiPainter.h"
#include "gui/Sizer.h"
#include "gui/widgets/CssContainer.h"
#include "render/fonts/FreetypeFont.h"

namespace {
constexpr float kEdgeGrip = 4;
constexpr float kMinimumEdgeWidth = 100, kMinimumEdgeHeight = 300, kMinimumSize = 300;

// Uses the dialog's current size, so it must run after anything that changes it. A 600 wide dialog
// in a 1000 wide root gets x = 200.
void Centre(BaseContainer* root, Component* dialog) {
    dialog->x = root->width * 0.5f - dialog->width * 0.5f;
    dialog->y = root->height * 0.5f - dialog->height * 0.5f;
}
}  // namespace

void AddCentered(BaseContainer* root, Component* dialog) {
    root->AddPopup(dialog);
    Centre(root, dialog);
}

Dialog::Dialog() : Container("dialog") {
    content = new CssContainer("content");
    AddChild(content);
    const float side = 600 * GetGuiScale();
    SetRect({0, 0, side, side});
}

Dialog::~Dialog() = default;

// Without a sizer, ApplyStyle lays the content out only when fitToContent is set.
void Dialog::SetContentSizer(Sizer* sizer) { content->SetSizer(sizer); }

void Dialog::SetScaledRect(float px, float py, float w, float h) {
    const float s = GetGuiScale();
    SetRect({px * s, py * s, w * s, h * s});
}

void Dialog::ShowModal(BaseContainer* root, std::function<void(bool)> onClose) {
    closeCallback = std::move(onClose);
    root->AddModalPopup(this);
    ApplyStyle();
    // Comes last because ApplyStyle can change the height of a dialog that fits its content.
    Centre(root, this);
}

void Dialog::Close(bool result) {
    // Escape and a click on the close button can both arrive before the
    // root gets round to deleting the dialog.
    if (closed) return;
    // Set before the callback runs, so a callback that closes the dialog again returns at once.
    closed = true;
    BaseContainer* root = GetRoot();
    if (closeCallback) closeCallback(result);
    if (!root) return;
    root->ForgetComponent(this);
    // Deletion is put off because Close is called from the dialog's own DispatchEvent, which still
    // has to return. Without a root the dialog is neither removed nor deleted here.
    root->DeleteLater(this);
}

// The rectangle is in the dialog's own coordinates, as are the pointer positions compared with it.
GuiRect Dialog::CloseButtonRect() {
    GuiRect r;
    closeStyle.componentFace.PlaceRect(0, 0, width, height, r.x, r.y, r.width, r.height);
    return r;
}

bool Dialog::PointerOnCloseButton() {
    const GuiRect r = CloseButtonRect();
    return lastPointerX >= r.x && lastPointerX <= r.x + r.width && lastPointerY >= r.y &&
           lastPointerY <= r.y + r.height;
}

// In a 600 by 600 dialog with a title of 30 and paddings of 10, the content starts at (10, 40) and
// measures 580 by 550.
void Dialog::LayoutContent() {
    content->SetRect({paddingLeft, paddingTop + float(titleHeight), width - paddingRight - paddingLeft,
                      height - float(titleHeight) - paddingBottom - paddingTop});
    content->ApplyStyle();
}

void Dialog::ApplyStyle() {
    CssSkinnedObject::ApplyStyle();
    titleBar.ApplyUnder(this);
    closeStyle.ApplyUnder(this);
    // A skin without a title height leaves the previous value in force.
    if (titleBar.componentFace.height > 0) titleHeight = titleBar.componentFace.height;
    if (content->GetSizer()) {
        content->CssSkinnedObject::ApplyStyle();
        content->UpdateMinSize();
        LayoutContent();
    }
    if (fitToContent) {
        content->UpdateMinSize();
        content->ApplyStyle();
        // Styling the content can change its measurements, so the height below is taken from this
        // second pass.
        content->UpdateMinSize();
        // Content without a sizer has no minimum height of its own.
        const float contentHeight = content->minHeight == kUnsetSize ? 0.0f : content->minHeight;
        // Only the height follows the content; the width stays. Fractions are dropped, so 250.7
        // becomes 250.
        height = float(int32_t(float(titleHeight) + contentHeight + paddingBottom + paddingTop));
        LayoutContent();
    }
}

void Dialog::Draw() {
    // Restyling on each draw lets the height follow content that has changed since the last one.
    if (fitToContent) ApplyStyle();
    const float ox = GuiDrawOrigin.x, oy = GuiDrawOrigin.y;
    DrawFace(ox, oy, width, height, true, false, false, false);
    titleBar.DrawFace(ox + paddingLeft, oy + paddingTop, width - paddingLeft - paddingRight, float(titleHeight), true,
                      false, false, false);
    if (TFreetypeFont* titleFont = titleBar.font) {
        titleFont->colour = uint32_t(titleBar.GetTextColor());
        GetGuiPainter().DrawText(*titleFont, ox + 10 + paddingLeft + titleBar.paddingLeft,
                                 oy + 5 + paddingTop + titleBar.paddingTop, title.c_str(), 1.0f);
    }
    // Takes the whole dialog's size, as CloseButtonRect does, because the face places itself
    // within it.
    if (closable) closeStyle.DrawFace(ox, oy, width, height, true, PointerOnCloseButton(), false, false);
    Container::Draw();
}

void Dialog::DrawLayoutDebug() {
    GetGuiPainter().FillRect(TRect(int32_t(x), int32_t(y), int32_t(width), int32_t(height)), 0x000000, 0.9f);
    Container::DrawLayoutDebug();
}

bool Dialog::DispatchEvent(Event& event) {
    const float ex = float(event.x), ey = float(event.y);
    switch (event.kind) {
    case kEventKeyUp:
        if (event.key == kKeyEscape && closable) {
            Close(false);
            return true;
        }
        break;
    case kEventLeftDown:
        if (!fitToContent && !fixedSize) {
            // The sides are tested before top and bottom, so a corner resizes the width. With no
            // margins, a 600 wide dialog is gripped at x below 4 or above 596.
            if (ex - marginLeft < kEdgeGrip)
                dragMode = kDragLeft;
            else if (ex > width - marginRight - kEdgeGrip)
                dragMode = kDragRight;
            else if (ey - marginTop < kEdgeGrip)
                dragMode = kDragTop;
            else if (ey > height - marginBottom - kEdgeGrip)
                dragMode = kDragBottom;
            if (dragMode != kDragNone) {
                CaptureMouse();
                return true;
            }
        }
        // The press is only consumed, which keeps it from starting a title bar move; the release
        // does the closing.
        if (closable && PointerOnCloseButton()) {
            dragMode = kDragNone;
            return true;
        }
        if (ey < float(titleHeight) + paddingTop) {
            CaptureMouse();
            dragMode = kDragMove;
            anchorX = ex;
            anchorY = ey;
            return true;
        }
        break;
    case kEventMouseLeave: SetCursor(kCursorArrow); break;
    case kEventMouseMove:
        lastPointerX = ex;
        lastPointerY = ey;
        if (dragMode != kDragNone) {
            switch (dragMode) {
            case kDragLeft: {
                // Moving x and width by opposite amounts keeps the right edge in place: dx = -10
                // shifts x left by 10 and widens the dialog by 10.
                const float dx = ex - marginLeft;
                x += dx;
                width -= dx;
                if (width < kMinimumEdgeWidth) {
                    x -= kMinimumEdgeWidth - width;
                    width = kMinimumEdgeWidth;
                }
                break;
            }
            case kDragRight: width = ex + marginRight; break;
            case kDragTop: {
                const float dy = ey - marginTop;
                y += dy;
                height -= dy;
                if (height < kMinimumEdgeHeight) {
                    y -= kMinimumEdgeHeight - height;
                    height = kMinimumEdgeHeight;
                }
                break;
            }
            case kDragBottom: height = ey + marginBottom; break;
            default:
                // Event positions are relative to the dialog, so once it has moved the pointer is
                // back over the anchor, which needs no update. Gripped at 50 with the pointer now
                // at 57, the dialog moves 7.
                x += ex - anchorX;
                y += ey - anchorY;
                break;
            }
            if (!fitToContent) {
                width = std::max(width, kMinimumSize);
                height = std::max(height, kMinimumSize);
            }
            // Lays the title and content out again for the new size.
            ApplyStyle();
            return true;
        }
        if (!fitToContent && !fixedSize) {
            // Uses the same bands as the press, so the cursor shows which direction a drag would
            // resize.
            if (ex - marginLeft < kEdgeGrip || ex > width - marginRight - kEdgeGrip)
                SetCursor(kCursorSizeWE);
            else if (ey - marginTop < kEdgeGrip || ey > height - marginBottom - kEdgeGrip)
                SetCursor(kCursorSizeNS);
            else
                SetCursor(kCursorArrow);
        }
        break;
    case kEventLeftUp:
    case kEventDoubleClick:  // stands in for the release of a second click
        // The test for no drag keeps a release that ends a move or resize over the button from
        // closing the dialog. A double click can end a drag but does not close.
        if (event.kind == kEventLeftUp && dragMode == kDragNone && closable && PointerOnCloseButton()) {
            Close(false);
            return true;
        }
        if (dragMode != kDragNone) {
            dragMode = kDragNone;
            ReleaseMouse();
            SetCursor(kCursorArrow);
            return true;
        }
        break;
    default: break;
    }
    return Container::DispatchEvent(event);
}
