#pragma once
// The interaction state of the running game: the entity under the cursor, the
// entity saved as the target of a pending or script-driven command, and the
// item in use. Its operations keep the game object's interaction fields
// (GameCurrentObject, GameSavedObject, GameUsedItem, GameUsedItemPicked and
// the pending command GameDestination*) in step, run the enter and leave
// interactions when the object under the cursor changes, and turn clicks and
// arrivals into commands on objects (RunObjectCommand).
#include <cstdint>
#include <string>

#include "base/Geometry.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"

class TGameControl;
class TGCharacter;

// Interaction kinds a command on an object is run with.
enum EInteractionKind : int32_t {
    kInteractNone = 0,
    kInteractLeftClick = 1,
    kInteractRightClick = 2,
    kInteractDoubleClick = 3,
    kInteractHold = 4,
    kInteractEnter = 5,
    kInteractLeave = 6,
    kInteractMiddleClick = 7,
    kInteractWheelUp = 8,
    kInteractWheelDown = 9,
};

// One interaction applied to one entity.
struct TInteractionRequest {
    TQulObjRef item;          // the item in use (Objects), empty: none
    bool itemPicked = false;  // the item hangs at the cursor
    int32_t kind = kInteractNone;
    TQulObjRef command;                // the command in use (Buttons), empty: none
    TGCharacter* character = nullptr;  // the acting character, in the current scene
};

struct TCommandTargetKinds;

class TCurrentObjectInfo : public TEventHandlerInterface {
public:
    explicit TCurrentObjectInfo(TGameControl& control) : fControl(control) {}
    ~TCurrentObjectInfo();
    TCurrentObjectInfo(const TCurrentObjectInfo&) = delete;
    TCurrentObjectInfo& operator=(const TCurrentObjectInfo&) = delete;

    TGameControl& Control() const { return fControl; }

    // ---- queries
    TEntity GetCurrentEntity() const { return fCurrent; }
    TEntity GetSavedEntity() const { return fSaved; }
    TQulObjRef GetCurrentObject() const;
    TQulObjRef GetActiveCommand() const;
    // The active character when it stands in the current scene, else null.
    TGCharacter* GetActiveCharacterInScene() const;
    // Something under the cursor that reacts (an item-slot placeholder does not).
    bool HasInteractiveCurrentObject() const;
    bool HasNoCurrentObject() const;
    // A click on a walkable object with the standard command and no dragged
    // item walks to the clicked point instead of interacting.
    bool IsWalkableObjectClick() const;
    // What the command in use may be applied to (the scene's hit test).
    void GetCommandTargetKinds(TCommandTargetKinds& out) const;

    // ---- the current and the saved object
    // Leave on the old entity, enter on the new one, then the mouse
    // notifications; nothing when the entity is already current.
    void SetCurrentObject(TEntity entity);
    // Both entities go (a button, item or object is being destroyed).
    void ClearCurrentCommandObject();
    void ResetCurrentObject();
    void SaveCurrentObject();
    // The saved entity again from GameSavedObject (after a load, and
    // whenever the field changes while the game object is watched).
    void RestoreSavedObject();
    // Follows GameSavedObject of this game object; empty stops watching.
    // The game object must outlive the watch.
    void WatchGame(const TQulObjRef& game);
    void OnDataChanged(int32_t fieldId, TQuillmoranObject* previous) override;

    // ---- running commands
    void ExecuteCommandOnCurrentObject(int32_t kind);
    void ExecuteCommandOnSavedObject();
    void StoreDestinationCommand(int32_t kind);
    void ExecuteDestinationCommand(TEntity entity);
    void ExecuteDestinationCommandOnArrival(TGCharacter& character, const TQulObjRef& object);

    // ---- the item in use
    void SetUsedItem(const TQulObjRef& item, bool picked);
    void ReleaseUsedItem(const TQulObjRef& item);
    void DropUsedItem(bool onlyWhenPicked);
    void ClearUsedItem();

    // ---- the action-text hook (a script function name; empty: none)
    void RegisterGetActionTextHook(const std::wstring& name) { fActionTextHook = name; }
    const std::wstring& GetActionTextHookName() const { return fActionTextHook; }

private:
    TQulObjRef Game() const;
    // Runs kind on the entity with no command and no item (enter, leave).
    void RunMouseKind(TEntity entity, int32_t kind);
    void DropDraggedCursor() const;

    TGameControl& fControl;
    TEntity fCurrent = kNoEntity;
    TEntity fSaved = kNoEntity;
    std::wstring fActionTextHook;
    TQulObjRef fWatchedGame;
};

// Applies one interaction to one entity: finds the matching action in the
// target's action list and starts it, or sends the acting character walking
// there with the interaction pending; then the fall-backs (a double click or
// hold as a left click, the item's own actions, picking up an item, walking,
// following, handing over, the comment) and the standard command.
void RunObjectCommand(TCurrentObjectInfo& state, TEntity entity, const TInteractionRequest& request);

// The entity's data object; empty for none.
TQulObjRef EntityDataObject(TEntity entity);

// The line telling what a click would do: the command's name, the item in
// use with the command's conjunction, and the name of the saved object or of
// the one under the cursor ("Use key with door"); empty in menu scenes. A
// registered "getActionText" script function may replace it.
void GetActionTextHook(TCurrentObjectInfo& state, std::wstring& text);

// A button, item or object is being destroyed: the running game's current
// and saved entities go, so that a reused entity id never stands for them.
void ForgetInteractionEntities();
