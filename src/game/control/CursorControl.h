#pragma once
// The mouse cursor of the game: a cursor data object drawn at the mouse with
// its active animation while something lies under the mouse and its inactive
// one otherwise (played by the animations' tick, its centre on the mouse), or an item while one is dragged. It can be
// hidden and locked (a locked cursor keeps its cursor object until unlocked).
#include <cstdint>
#include <memory>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"

class TGameControl;
class TPictureIO;
class TSceneCanvas;

class TCursorControl {
public:
    explicit TCursorControl(TGameControl& control);
    ~TCursorControl();
    TCursorControl(const TCursorControl&) = delete;
    TCursorControl& operator=(const TCursorControl&) = delete;

    // Makes the cursor object (or, for a command, its ButtonCursor) the
    // cursor; nothing for an empty one or while locked.
    void UpdateCursor(const TQulObjRef& cursorOrCommand);
    // The cursor of a command (SceneCursor of a menu scene, ButtonCursor of
    // the command in use); the kind is kept for the scripts.
    void SetCursor(int32_t kind, const TQulObjRef& cursorOrCommand);
    // The cursor shows the item while it is dragged.
    void SetItemCursor(const TQulObjRef& item);
    // Drops the dragged item; the cursor object shows again.
    void ClearDragged();
    const TQulObjRef& GetDraggedItem() const { return fItem; }

    const TQulObjRef& GetCurrentCursor() const { return fCursor; }
    int32_t GetKind() const { return fKind; }
    void SetHidden(bool hidden) { fHidden = hidden; }
    bool IsHidden() const { return fHidden; }
    void SetLocked(bool locked) { fLocked = locked; }
    bool IsLocked() const { return fLocked; }
    // Something lies under the mouse: a scene entity from the last mouse
    // move, or the game's current object.
    bool IsActiveVariant() const;
    // The picture the cursor shows now (null: none), and where its top-left
    // goes for the mouse position.
    TPictureIO* CurrentPicture();
    TPoint DrawPosition(TPoint mouse) const;

    void Draw(TSceneCanvas& canvas, TPoint mouse);

private:
    TQulObjRef ShownAnimation() const;
    TPictureIO* PictureOf(const TQulObjRef& owner, int32_t field, std::unique_ptr<TPictureIO>& slot,
                          TQulObjRef& loadedFrom);

    TGameControl& fControl;
    TQulObjRef fCursor;
    TQulObjRef fItem;
    int32_t fKind = 0;
    bool fHidden = false;
    bool fLocked = false;
    std::unique_ptr<TPictureIO> fActive, fInactive, fItemPicture;
    TQulObjRef fActiveFrom, fInactiveFrom, fItemFrom;
};
