/*
 * Decides which picture follows the mouse and where it is drawn. The setters store a cursor object
 * or a dragged item, and each Draw picks the picture anew from that state and from what lies under
 * the mouse. A dragged item takes precedence over the cursor object. Pictures made from first
 * frames are cached together with the object they came from.
 */
#include "game/control/CursorControl.h"

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/Sprite.h"
#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/RunningAnimations.h"
#include "render/pictures/Picture.h"

namespace {

// A command (a button) names its cursor; a cursor object is its own.
TQulObjRef CursorOf(const TQulObjRef& cursorOrCommand) {
    if (cursorOrCommand.IsEmpty()) return TQulObjRef();
    if (cursorOrCommand.GetObjectKey().tableId == eCursors) return cursorOrCommand;
    return cursorOrCommand.GetLink(NameId::ButtonCursor);
}

}  // namespace

TCursorControl::TCursorControl(TGameControl& control) : fControl(control) {}

TCursorControl::~TCursorControl() = default;

void TCursorControl::UpdateCursor(const TQulObjRef& cursorOrCommand) {
    if (fLocked) return;
    const TQulObjRef cursor = CursorOf(cursorOrCommand);
    // A command without a cursor of its own leaves the previous cursor in place.
    if (cursor.IsEmpty()) return;
    fCursor = cursor;
}

void TCursorControl::SetCursor(int32_t kind, const TQulObjRef& cursorOrCommand) {
    if (fLocked) return;
    const TQulObjRef cursor = CursorOf(cursorOrCommand);
    if (cursor.IsEmpty()) return;
    fKind = kind;
    fCursor = cursor;
}

void TCursorControl::SetItemCursor(const TQulObjRef& item) { fItem = item; }

void TCursorControl::ClearDragged() { fItem = TQulObjRef(); }

bool TCursorControl::IsActiveVariant() const {
    // All bits set stands for no entity; the game's current object is asked only then.
    if (fControl.GetEntityUnderMouse() != 0xFFFFFFFFu) return true;
    TQuillmoranGame* game = fControl.GetGame();
    return game && !game->GetGameObject().GetLink(NameId::GameCurrentObject).IsEmpty();
}

// The first frame of the variant's animation; its centre is the hot spot.
TPictureIO* TCursorControl::PictureOf(const TQulObjRef& owner, int32_t field, std::unique_ptr<TPictureIO>& slot,
                                      TQulObjRef& loadedFrom) {
    if (owner.IsEmpty()) return nullptr;
    // The slot is rebuilt only when the owner changes, so drawing the same cursor each frame
    // creates no new picture.
    if (!slot || !loadedFrom.Equals(owner)) {
        TSprite sprite;
        if (field == NameId::SpriteSprite) {
            sprite = owner.GetLink(NameId::ObjectSprite).GetSprite(NameId::SpriteSprite);
        } else {
            TSpriteList sprites;
            owner.GetLink(field).GetSpriteList(NameId::AnimationSprites, sprites);
            if (!sprites.empty()) sprite = sprites.front();
        }
        // An empty sprite is cached too; the path check below then gives null without looking the
        // sprite up again.
        slot = std::make_unique<TPictureIO>(sprite, false);
        loadedFrom = owner;
    }
    return slot->IsPathEmpty() ? nullptr : slot.get();
}

TQulObjRef TCursorControl::ShownAnimation() const {
    if (fCursor.IsEmpty()) return TQulObjRef();
    // A cursor without an active animation keeps its inactive one over entities as well.
    if (IsActiveVariant() && !fCursor.GetLink(NameId::CursorActiveAnimation).IsEmpty())
        return fCursor.GetLink(NameId::CursorActiveAnimation);
    return fCursor.GetLink(NameId::CursorInactiveAnimation);
}

TPictureIO* TCursorControl::CurrentPicture() {
    if (!fItem.IsEmpty()) return PictureOf(fItem, NameId::SpriteSprite, fItemPicture, fItemFrom);
    // With no cursor set yet, the game's default is stored in fCursor itself. This happens even
    // while locked, and fKind stays as it was.
    if (fCursor.IsEmpty()) {
        if (TQuillmoranGame* game = fControl.GetGame()) fCursor = game->GetGameObject().GetLink(NameId::GameCursor);
    }
    // The shown variant plays as a running animation, so the animations'
    // tick advances its frames; until it has a frame, its first one shows.
    if (TGAnimation* running = ShowAnimation(ShownAnimation(), kNoEntity)) {
        if (TPictureIO* frame = running->GetPicture(); frame && !frame->IsPathEmpty()) return frame;
    }
    if (IsActiveVariant()) {
        // Null when the cursor has no active animation or its first frame has no path; the
        // inactive picture then stands in.
        if (TPictureIO* active = PictureOf(fCursor, NameId::CursorActiveAnimation, fActive, fActiveFrom)) return active;
    }
    return PictureOf(fCursor, NameId::CursorInactiveAnimation, fInactive, fInactiveFrom);
}

TPoint TCursorControl::DrawPosition(TPoint mouse) const {
    // An item has no hot spot: its top-left corner sits at the mouse.
    if (!fItem.IsEmpty()) return mouse;
    const TQulObjRef animation = ShownAnimation();
    // With the mouse at (100, 80) and a centre of (5, 3), the picture's top-left goes to (95, 77).
    const TPoint hotspot = animation.IsEmpty() ? TPoint() : animation.GetPoint(NameId::AnimationCenter);
    return TPoint(mouse.x - hotspot.x, mouse.y - hotspot.y);
}

void TCursorControl::Draw(TSceneCanvas& canvas, TPoint mouse) {
    if (fHidden) return;
    // Must run before DrawPosition: it may fill fCursor with the game's default, whose hot spot
    // DrawPosition then reads.
    TPictureIO* picture = CurrentPicture();
    if (!picture) return;
    const TPoint at = DrawPosition(mouse);
    TMatrix3 identity;
    identity.SetIdentity();
    DrawPictureOnCanvas(canvas, *picture, identity, float(at.x), float(at.y), 1.0f, 1.0f, 0xFFFFFF, nullptr);
}
