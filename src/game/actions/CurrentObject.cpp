/*
 * Turns movements of the cursor, clicks and arrivals into interaction requests for
 * RunObjectCommand. Two entities, the current and the saved one, are held here and mirrored as
 * links on the game object, where scripts and action parts can read them. A command is either run
 * at once from the game's active fields, or copied to the destination fields and run when the
 * character arrives. While the game object is watched, a change of its saved link flows back into
 * the saved entity.
 */
#include "game/actions/CurrentObject.h"

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/Quillmoran.h"
#include "game/control/CursorControl.h"
#include "game/control/GameControl.h"
#include "game/scene/Character.h"
#include "game/scene/Interface.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/MouseNotifications.h"
#include "game/scene/Scene.h"
#include "game/scene/SceneObject.h"

TQulObjRef EntityDataObject(TEntity entity) {
    if (entity == kNoEntity) return TQulObjRef();
    return TQulObjRef(GetEntityDataObject(entity));
}

TQulObjRef TCurrentObjectInfo::Game() const {
    TQuillmoranGame* game = fControl.GetGame();
    return game ? game->GetGameObject() : TQulObjRef();
}

TQulObjRef TCurrentObjectInfo::GetCurrentObject() const {
    TQulObjRef object = EntityDataObject(fCurrent);
    // Without a usable object under the cursor, callers get the data set's null object; the
    // reference is empty only when there is no game.
    if (object.HasObject()) return object;
    TQuillmoranGame* game = fControl.GetGame();
    return game ? game->GetNullObject() : TQulObjRef();
}

TQulObjRef TCurrentObjectInfo::GetActiveCommand() const { return Game().GetLink(NameId::GameActiveCommand); }

TGCharacter* TCurrentObjectInfo::GetActiveCharacterInScene() const {
    TGCharacter* character = fControl.GetActiveCharacter();
    if (!character) return nullptr;
    const TQulObjRef scene = character->GetLink(NameId::CharacterScene);
    // A character that belongs to no scene doesn't count as present, even if the game has no
    // current scene.
    if (scene.IsEmpty() || !scene.Equals(Game().GetLink(NameId::GameCurrentScene))) return nullptr;
    return character;
}

bool TCurrentObjectInfo::HasInteractiveCurrentObject() const {
    if (fCurrent == kNoEntity) return false;
    const TQulObjRef object = EntityDataObject(fCurrent);
    if (!object.HasObject()) return false;
    if (object->GetTableId() == eButtons && object.GetInt(NameId::ButtonType) == 0) return false;
    return true;
}

// Not the opposite of HasInteractiveCurrentObject: over a button of type 0 both return false, as
// there is an object but it doesn't react.
bool TCurrentObjectInfo::HasNoCurrentObject() const {
    return fCurrent == kNoEntity || EntityDataObject(fCurrent).IsEmpty();
}

bool TCurrentObjectInfo::IsWalkableObjectClick() const {
    const TQulObjRef object = EntityDataObject(fCurrent);
    if (object.IsEmpty() || object->GetTableId() != eObjects) return false;
    if (!object.GetBool(NameId::ObjectIsWalkable) || object.GetBool(NameId::ObjectIsItem)) return false;
    TQulObjRef game = Game();
    if (game.GetBool(NameId::GameUsedItemPicked)) return false;
    const TQulObjRef command = game.GetLink(NameId::GameActiveCommand);
    // The standard command is taken from the interface that owns the active command, so characters
    // with different interfaces are each compared with their own.
    const TQulObjRef standard = command.GetParent().GetLink(NameId::InterfaceStandardCommand);
    return command.Equals(standard);
}

// The leading :: reaches the free function; without it the method would call itself without end.
void TCurrentObjectInfo::GetCommandTargetKinds(TCommandTargetKinds& out) const { ::GetCommandTargetKinds(out); }

// ---------------------------------------------------------------- current and saved object

void TCurrentObjectInfo::RunMouseKind(TEntity entity, int32_t kind) {
    TInteractionRequest request;
    request.kind = kind;
    request.character = GetActiveCharacterInScene();
    RunObjectCommand(*this, entity, request);
}

// The order matters to code run from here: during the leave and enter interactions and their
// notifications, fCurrent isn't yet set to the new entity. An enter action that asks for the
// current entity therefore doesn't see the one being entered.
void TCurrentObjectInfo::SetCurrentObject(TEntity entity) {
    if (entity == fCurrent) return;
    const TPoint mouse = fControl.GetMousePosition();
    if (fCurrent != kNoEntity) {
        const TQulObjRef old = EntityDataObject(fCurrent);
        // An object without a data set gets no leave interaction or notifications, but the change
        // of the current entity still goes ahead.
        if (old.HasObject() && old.GetDataSet()) {
            // The leave interaction may clear fCurrent, for instance when it destroys the object;
            // the copy keeps the notifications on the entity being left.
            const TEntity leaving = fCurrent;
            RunMouseKind(leaving, kInteractLeave);
            NotifyObjectMouseEvent(1, leaving, mouse);
            NotifyButtonMouseEvent(1, leaving, mouse);
            NotifyCharacterMouseEvent(1, leaving, mouse);
        }
    }
    if (entity == kNoEntity) {
        fCurrent = kNoEntity;
        Game().ClearLink(NameId::GameCurrentObject, true);
        return;
    }
    RunMouseKind(entity, kInteractEnter);
    NotifyObjectMouseEvent(0, entity, mouse);
    NotifyButtonMouseEvent(0, entity, mouse);
    NotifyCharacterMouseEvent(0, entity, mouse);
    fCurrent = entity;
    const TQulObjRef object = EntityDataObject(entity);
    if (object.IsEmpty())
        Game().ClearLink(NameId::GameCurrentObject, true);
    else
        Game().SetLink(NameId::GameCurrentObject, object, true);
}

// Runs no leave interaction, since the entity may be in the middle of its destruction. A link is
// cleared only where an entity was held.
void TCurrentObjectInfo::ClearCurrentCommandObject() {
    if (fSaved != kNoEntity) {
        fSaved = kNoEntity;
        Game().ClearLink(NameId::GameSavedObject, true);
    }
    if (fCurrent != kNoEntity) {
        fCurrent = kNoEntity;
        Game().ClearLink(NameId::GameCurrentObject, true);
    }
}

// Forgets the current entity without a leave interaction and keeps the saved one. The link is
// cleared even if no entity was current.
void TCurrentObjectInfo::ResetCurrentObject() {
    fCurrent = kNoEntity;
    Game().ClearLink(NameId::GameCurrentObject, true);
}

// Saving with nothing under the cursor clears the saved object. The link is stored beside the
// entity because RestoreSavedObject finds the entity again from it.
void TCurrentObjectInfo::SaveCurrentObject() {
    fSaved = fCurrent;
    const TQulObjRef object = EntityDataObject(fSaved);
    if (object.IsEmpty())
        Game().ClearLink(NameId::GameSavedObject, false);
    else
        Game().SetLink(NameId::GameSavedObject, object, false);
}

// The entity that stands for a data object in the running game: an object
// of the current scene, a character, or a button or item of an interface in
// use; -1 for anything else.
void TCurrentObjectInfo::RestoreSavedObject() { fSaved = fControl.FindEntity(Game().GetLink(NameId::GameSavedObject)); }

void TCurrentObjectInfo::WatchGame(const TQulObjRef& game) {
    // Watching the same object twice must not add a second handler. On a change, the handler is
    // taken off the old object before the reference to it is replaced.
    if (fWatchedGame.Equals(game)) return;
    if (!fWatchedGame.IsEmpty()) fWatchedGame.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
    fWatchedGame = game;
    if (!fWatchedGame.IsEmpty()) fWatchedGame.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
}

// Takes the handler off the game object, which would otherwise go on notifying a destroyed
// listener.
TCurrentObjectInfo::~TCurrentObjectInfo() { WatchGame(TQulObjRef()); }

void TCurrentObjectInfo::OnDataChanged(int32_t fieldId, TQuillmoranObject*) {
    // Scripts and action parts may set or clear the saved object; the entity
    // must follow, or a later ExecSavedobject would hit a stale one.
    if (fieldId == NameId::GameSavedObject) RestoreSavedObject();
}

// ---------------------------------------------------------------- running commands

void TCurrentObjectInfo::ExecuteCommandOnCurrentObject(int32_t kind) {
    // The request copies the game's fields before the command runs, so an action that changes the
    // active command or the used item doesn't alter the request under way.
    TQulObjRef game = Game();
    TInteractionRequest request;
    request.item = game.GetLink(NameId::GameUsedItem);
    request.itemPicked = game.GetBool(NameId::GameUsedItemPicked);
    request.kind = kind;
    request.command = game.GetLink(NameId::GameActiveCommand);
    request.character = GetActiveCharacterInScene();
    if (fCurrent != kNoEntity) RunObjectCommand(*this, fCurrent, request);
}

// Makes the saved entity current and left-clicks it. With 3 current and 7 saved, 3 gets its leave
// interaction, 7 becomes current without an enter interaction, and the click goes to 7. With
// nothing saved, 3 is still left but no command runs. The saved entity itself isn't cleared here.
void TCurrentObjectInfo::ExecuteCommandOnSavedObject() {
    // Entity 0 is an ordinary entity here: only -1 means none.
    if (fCurrent != kNoEntity && (fCurrent != fSaved || fSaved == kNoEntity)) RunMouseKind(fCurrent, kInteractLeave);
    fCurrent = fSaved;
    const TQulObjRef object = EntityDataObject(fCurrent);
    if (object.IsEmpty())
        Game().ClearLink(NameId::GameCurrentObject, true);
    else
        Game().SetLink(NameId::GameCurrentObject, object, true);
    ExecuteCommandOnCurrentObject(kInteractLeftClick);
}

// Freezes the command, item and kind for a character still on its way. The player may choose
// another command meanwhile; ExecuteDestinationCommand reads these copies, not the active fields.
void TCurrentObjectInfo::StoreDestinationCommand(int32_t kind) {
    TQulObjRef game = Game();
    if (game.IsEmpty()) return;
    game.SetLink(NameId::GameDestinationCommand, game.GetLink(NameId::GameActiveCommand), true);
    game.SetLink(NameId::GameDestinationItem, game.GetLink(NameId::GameUsedItem), true);
    game.SetBool(NameId::GameDestinationItemPicked, game.GetBool(NameId::GameUsedItemPicked));
    game.SetInt(NameId::GameDestinationEvent, kind);
}

void TCurrentObjectInfo::ExecuteDestinationCommand(TEntity entity) {
    if (entity == kNoEntity) return;
    TQulObjRef game = Game();
    TInteractionRequest request;
    request.item = game.GetLink(NameId::GameDestinationItem);
    request.itemPicked = game.GetBool(NameId::GameDestinationItemPicked);
    request.kind = game.GetInt(NameId::GameDestinationEvent);
    request.command = game.GetLink(NameId::GameDestinationCommand);
    // The acting character isn't part of the stored command; it is looked up when the command
    // runs. The destination fields keep their values afterwards.
    request.character = GetActiveCharacterInScene();
    RunObjectCommand(*this, entity, request);
}

void TCurrentObjectInfo::ExecuteDestinationCommandOnArrival(TGCharacter& character, const TQulObjRef& object) {
    // Arrivals of other characters, or of the active one outside the current scene, must not set
    // off the player's pending command.
    if (GetActiveCharacterInScene() != &character) return;
    THScene* scene = fControl.GetCurrentScene();
    if (!scene || object.IsEmpty()) return;
    const TEntity entity = scene->FindObjectEntity(object);
    if (entity != kNoEntity) ExecuteDestinationCommand(entity);
}

// ---------------------------------------------------------------- the item in use

void TCurrentObjectInfo::DropDraggedCursor() const {
    if (TCursorControl* cursor = fControl.GetCursorControl()) cursor->ClearDragged();
}

void TCurrentObjectInfo::SetUsedItem(const TQulObjRef& item, bool picked) {
    TQulObjRef game = Game();
    if (item.IsEmpty())
        game.ClearLink(NameId::GameUsedItem, true);
    else
        game.SetLink(NameId::GameUsedItem, item, true);
    TCursorControl* cursor = fControl.GetCursorControl();
    // The picked flag is set only together with an item, so an empty item ends with the flag false
    // even when picked was passed as true.
    if (picked && !item.IsEmpty()) {
        game.SetBool(NameId::GameUsedItemPicked, true);
        if (cursor) cursor->SetItemCursor(item);
        return;
    }
    game.SetBool(NameId::GameUsedItemPicked, false);
    if (!cursor) return;
    // Here picked can be true only with an empty item, because the case with an item has returned
    // above.
    if (picked)
        cursor->SetItemCursor(item);
    else
        cursor->ClearDragged();
}

void TCurrentObjectInfo::ReleaseUsedItem(const TQulObjRef& item) {
    TQulObjRef game = Game();
    // Releasing an item that isn't in use changes nothing, so callers may pass whichever item is
    // going away.
    if (item.IsEmpty() || !game.GetLink(NameId::GameUsedItem).Equals(item)) return;
    game.ClearLink(NameId::GameUsedItem, true);
    if (game.GetBool(NameId::GameUsedItemPicked)) {
        DropDraggedCursor();
        game.SetBool(NameId::GameUsedItemPicked, false);
    }
}

void TCurrentObjectInfo::DropUsedItem(bool onlyWhenPicked) {
    TQulObjRef game = Game();
    const bool picked = game.GetBool(NameId::GameUsedItemPicked);
    // With onlyWhenPicked, an item in use that doesn't hang at the cursor stays in use. Without
    // it, the link is cleared in both cases, but the cursor is touched only if the item was
    // picked.
    if (!onlyWhenPicked || picked) game.ClearLink(NameId::GameUsedItem, true);
    if (picked) {
        DropDraggedCursor();
        game.SetBool(NameId::GameUsedItemPicked, false);
    }
}

// Unlike DropUsedItem, this clears the dragged cursor whatever the picked flag says.
void TCurrentObjectInfo::ClearUsedItem() {
    TQulObjRef game = Game();
    game.ClearLink(NameId::GameUsedItem, true);
    DropDraggedCursor();
    game.SetBool(NameId::GameUsedItemPicked, false);
}

void ForgetInteractionEntities() {
    TGameControl* control = GetGameControl();
    // Does nothing when no game is running or it has no interaction state yet, so destruction
    // during start-up or shutdown can call it too.
    if (TCurrentObjectInfo* state = control ? control->GetCurrentObjectInfo() : nullptr)
        state->ClearCurrentCommandObject();
}
