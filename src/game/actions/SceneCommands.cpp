// The action parts that change scenes and the current character, scroll and
// light the scene, move, place, turn and configure characters and move items
// between characters. Most of them write a field of a data object; the
// runtime scene and characters react to the write in their handlers.
#include "base/Geometry.h"
#include "base/Log.h"
#include "base/TraceFlags.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/ActionExecutor.h"
#include "game/actions/CurrentObject.h"
#include "game/control/GameControl.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/Scene.h"
#include "game/texts/TextRuntime.h"
#include "game/actions/PartFields.h"

namespace {

// ---------------------------------------------------------------- part fields

TGameControl* Control() { return GetGameControl(); }

// Looked up in the game's data on each use and not kept, so a part sees a character or scene that
// an earlier part has just changed.
TQulObjRef CurrentCharacter(const TActionContext& c) { return c.game.GetLink(NameId::GameCurrentCharacter); }
TQulObjRef CurrentSceneData(const TActionContext& c) { return c.game.GetLink(NameId::GameCurrentScene); }

// The object, or the current character's data object when it is empty.
TQulObjRef OrCurrentCharacter(const TActionContext& c, const TQulObjRef& object) {
    return object.IsEmpty() ? CurrentCharacter(c) : object;
}
// The result can still be empty when the game has no current scene, so code that writes to it
// tests it again.
TQulObjRef OrCurrentScene(const TActionContext& c, const TQulObjRef& object) {
    return object.IsEmpty() ? CurrentSceneData(c) : object;
}

// The runtime character of the object, or the current one; null without a
// game control or characters.
TGCharacter* CharacterOf(const TQulObjRef& object) {
    TGameControl* control = Control();
    return control ? control->FindCharacterOrActive(object) : nullptr;
}

// The run-time scene on show, in contrast to CurrentSceneData, which is the data object the game
// links to. Null without a game control or a shown scene, so callers test it.
TGScene* ShownScene() {
    TGameControl* control = Control();
    return control ? control->SceneControl().GetCurrentScene() : nullptr;
}

// Without a game control no change counts as running, so a part that waits on this ends instead of
// waiting forever.
bool SceneChangeInProgress() {
    TGameControl* control = Control();
    return control && control->SceneControl().IsSceneActive();
}

TPoint Plus(TPoint a, TPoint b) { return TPoint(a.x + b.x, a.y + b.y); }

// ---------------------------------------------------------------- scene changes

// What ChangeScene and ShowScene do after their request: the action waits
// while the change runs and is not frozen by it when the change leads into a
// menu scene.
void WaitForSceneChange(TActionContext& c) {
    // The first call comes right after the request. If a change is running, the part marks itself
    // started and asks to be called again; otherwise it does not wait. Later calls take the branch
    // below until the change is over.
    if (!c.IsStarted()) {
        if (SceneChangeInProgress()) {
            c.SetStarted(true);
            c.wait = true;
        }
        c.action.changingScene = true;
        c.action.suspended = false;
        return;
    }
    if (SceneChangeInProgress()) {
        c.wait = true;
        return;
    }
    // Cleared so that the part makes a new request when the action runs it another time.
    c.SetStarted(false);
    c.action.changingScene = false;
}

// The link is the object to arrive at and the second link the character that goes there. The
// request is made only while the part is not started; the repeated calls during the change go
// straight to the waiting.
void ChangeSceneCommand(TActionContext& c) {
    const TQulObjRef object = Link(c);
    if (!c.IsStarted()) {
        if (c.skip) {
            // The target scene is not given by the part itself: it is the parent of the object.
            if (c.skipState) c.skipState->scene = object.GetParent();
            BeamCharacter(ShownScene(), AltLink(c), object, AltInt(c));
        }
        if (TGameControl* control = Control())
            control->SceneControl().ChangeSceneToObject(AltLink(c), object, Int(c) != 0, AltInt(c));
    }
    WaitForSceneChange(c);
}

void ShowSceneCommand(TActionContext& c) {
    if (!c.IsStarted()) {
        // While skipping, no change is requested and the scene is only noted in skipState, where a
        // later skipped part may overwrite it.
        if (c.skip) {
            if (c.skipState) c.skipState->scene = Link(c);
        } else if (TGameControl* control = Control()) {
            control->SceneControl().RequestSceneChange(Link(c), Int(c) != 0);
        }
    }
    WaitForSceneChange(c);
}

// Does its own waiting and, unlike ShowSceneCommand, leaves the action's changingScene and
// suspended flags as they are.
void ShowCharacterCommand(TActionContext& c) {
    if (c.IsStarted()) {
        if (SceneChangeInProgress())
            c.wait = true;
        else
            c.SetStarted(false);
        return;
    }
    TGCharacter* character = CharacterOf(Link(c));
    // The part names a character, and the scene shown is the one that character is in; it is empty
    // when there is no such character.
    const TQulObjRef scene = character ? character->GetLink(NameId::CharacterScene) : TQulObjRef();
    if (c.skip) {
        if (c.skipState) c.skipState->scene = scene;
        return;
    }
    if (TGameControl* control = Control()) control->SceneControl().RequestSceneChange(scene, Int(c) != 0);
    // A request that sets off no change lets the part end in this same call, without ever being
    // marked as started.
    if (SceneChangeInProgress()) {
        c.SetStarted(true);
        c.wait = true;
    }
}

void ChangeCharacterCommand(TActionContext& c) {
    TGameControl* control = Control();
    if (!control) return;
    // Skipping notes the character together with the scene it is in, since changing to a character
    // can also mean another scene. Nothing is switched here.
    if (c.skip) {
        if (c.skipState) {
            c.skipState->character = Link(c);
            TGCharacter* character = control->FindCharacterOrActive(Link(c));
            c.skipState->scene = character ? character->GetLink(NameId::CharacterScene) : TQulObjRef();
        }
        return;
    }
    // A character is not changed under a running text or dialog.
    if (!control->Texts().NoCurrentTextOrDialog()) return;
    // Not reached while a text or dialog runs. No wait is set in that case either, so the change
    // is dropped and not made up for later.
    control->SetActiveCharacter(Link(c), Int(c) != 0, TQulObjRef());
}

// ---------------------------------------------------------------- scrolling and scene look

void ScrollSceneCommand(TActionContext& c) {
    TPoint target = Link(c).GetPoint(NameId::ObjectPosition);
    if (TGScene* scene = ShownScene()) {
        if (const RSceneScroll* scroll = GetRegistry().Get<RSceneScroll>(scene->GetEntity())) {
            // Half the view is taken off so that the object ends up in the middle: an object at
            // (1000, 400) in a view of 800 x 600 gives (600, 100). Near the scene's left or top
            // edge the result can be negative, as nothing is clamped here. Without a scroll
            // component the object's position is used as it is.
            target.x -= scroll->viewWidth >> 1;
            target.y -= scroll->viewHeight >> 1;
        }
    }
    c.game.SetPoint(NameId::GameScrollToPoint, target, kSetAndNotify);
}

void ScrollSceneXyCommand(TActionContext& c) {
    // The numbers go in unchanged; half the view is not taken off as in ScrollSceneCommand.
    c.game.SetPoint(NameId::GameScrollToPoint, TPoint(Int(c), AltInt(c)), kSetAndNotify);
}

void SetScrollCharacterCommand(TActionContext& c) {
    // The part's number works the other way round: 0 switches the centring on, anything else
    // switches it off.
    c.game.SetBool(NameId::GameScrollCenterCharacter, Int(c) == 0);
    c.game.SetLink(NameId::GameScrollCharacter, OrCurrentCharacter(c, Link(c)), true);
}

// The scene's scrollable area along one axis, from the first number to the
// second inclusive.
template <auto Start, auto Size> void SetScrollableRange(TActionContext& c) {
    // The member pointers let one body serve both axes. The whole rectangle is read, changed along
    // one axis and written back, so the other axis keeps its range.
    TQulObjRef scene = OrCurrentScene(c, Link(c));
    if (scene.IsEmpty()) return;
    TRect area = scene.GetRect(NameId::SceneScrollableArea);
    area.*Start = Int(c);
    // Both ends belong to the range, hence the 1: from 100 to 899 gives a start of 100 and a size
    // of 800.
    area.*Size = AltInt(c) - Int(c) + 1;
    scene.SetRect(NameId::SceneScrollableArea, area);
}

void SetHorizontalScrollableAreaCommand(TActionContext& c) { SetScrollableRange<&TRect::x, &TRect::width>(c); }

void SetVerticalScrollableAreaCommand(TActionContext& c) { SetScrollableRange<&TRect::y, &TRect::height>(c); }

void SetLightmapCommand(TActionContext& c) {
    const TQulObjRef link = Link(c);
    // An empty link means the current scene and so counts as the shown one. The fade is set before
    // the path is written further down, so that it is in place when the scene reacts to that
    // write.
    TGScene* shown = ShownScene();
    // Only the shown scene fades from its old light map to the new one.
    if (shown && (link.IsEmpty() || link.Equals(shown->GetDataObject()))) shown->SetLightMapFade(Int(c));
    TQulObjRef scene = OrCurrentScene(c, link);
    if (!scene.IsEmpty()) scene.SetPath(NameId::SceneLightMap, Path(c));
}

void SetBrightnessCommand(TActionContext& c) {
    TQulObjRef scene = OrCurrentScene(c, Link(c));
    if (!scene.IsEmpty()) scene.SetInt(NameId::SceneBrightness, Int(c));
}

void ChangeWaysystemCommand(TActionContext& c) {
    const TQulObjRef waySystem = Link(c);
    // The scene follows from the way system's parent, so the part can change a scene that is not
    // on show.
    TQulObjRef scene = waySystem.GetParent();
    if (scene.IsEmpty()) return;
    scene.SetLink(NameId::SceneCurrentWaySystem, waySystem, true);
    // Characters in that scene are handed the new way system one by one, besides the scene's own
    // link; those in other scenes keep theirs.
    if (TGameControl* control = Control())
        for (const auto& character : control->GetCharacters())
            if (character->GetLink(NameId::CharacterScene).Equals(scene)) character->SetWaySystem(waySystem, true);
}

// ---------------------------------------------------------------- moving and placing

// Walks the character to the target (places it there while skipping);
// waits for the walk to end when asked. The first call always waits once,
// so that a walk that never started is noticed in the next call.
void GotoTarget(TActionContext& c, TGCharacter* character, TPoint target, bool wait) {
    if (!character) return;
    if (c.skip) {
        character->SetPoint(NameId::CharacterPosition, target);
        // Skipping may begin while an earlier call is still waiting for the walk, so the flag is
        // cleared here as well.
        c.SetStarted(false);
        return;
    }
    // Without waiting, the destination is set and the part is done at once. With waiting, it is
    // written in the first call only, and the later ones just watch whether the character still
    // moves.
    if (!wait || !c.IsStarted()) {
        character->SetPoint(NameId::CharacterDestination, target, kSetAndNotify);
        if (!wait) return;
        c.SetStarted(true);
        c.wait = true;
        return;
    }
    if (character->IsMoving()) {
        c.wait = true;
        return;
    }
    c.SetStarted(false);
}

void CharacterGotoCommand(TActionContext& c) {
    const TQulObjRef object = AltLink(c);
    // An object's offset is added to its position to get the spot to walk to: (300, 200) with an
    // offset of (20, -10) gives (320, 190). AlignCharacterCommand aims at the same spot.
    const TPoint target = Plus(object.GetPoint(NameId::ObjectPosition), object.GetPoint(NameId::ObjectOffset));
    GotoTarget(c, CharacterOf(Link(c)), target, Int(c) != 0);
}

void CharacterGotoXyCommand(TActionContext& c) {
    GotoTarget(c, CharacterOf(Link(c)), TPoint(Int(c), AltInt(c)), AltInt2(c) != 0);
}

void WaitonCharacterCommand(TActionContext& c) {
    if (c.skip) return;
    TGCharacter* character = CharacterOf(Link(c));
    // No started flag is needed: the part sets nothing in motion, and each call simply asks anew
    // whether the character moves.
    if (character && character->IsMoving()) c.wait = true;
}

void SetCharacterToObjectCommand(TActionContext& c) {
    const TQulObjRef object = AltLink(c);
    // A number of -1 stands for the direction stored in the object; any other number is passed on
    // as the direction itself.
    const int32_t direction = Int(c) == -1 ? object.GetInt(NameId::ObjectDirection) : Int(c);
    BeamCharacter(ShownScene(), OrCurrentCharacter(c, Link(c)), object, direction);
}

void SetCharacterToPositionCommand(TActionContext& c) {
    // Both links may be empty: the current character and the current scene take their place. The
    // first two numbers are the position and the third is handed on last.
    MoveCharacterToScene(ShownScene(), OrCurrentCharacter(c, Link(c)), OrCurrentScene(c, AltLink(c)),
                         TPoint(Int(c), AltInt(c)), AltInt2(c));
}

// Turns a standing or talking character towards an object or a direction and
// waits for a turn animation to end.
void AlignCharacterCommand(TActionContext& c) {
    TGCharacter* character = CharacterOf(Link(c));
    if (!character) return;
    if (!c.IsStarted()) {
        const int32_t state = character->GetInt(NameId::CharacterState);
        // A character in any other state, such as walking, is not turned, and the part ends
        // without waiting for it to stand still.
        if (state != kWalkStanding && state != kWalkTalking) return;
        const TQulObjRef object = AltLink(c);
        int32_t direction = Int(c);
        // An object takes precedence over the number. The direction is then the angle of the
        // vector from the character to the object's spot: from (100, 100) to (160, 20) that is the
        // vector (60, -80).
        if (!object.IsEmpty()) {
            const TPoint from = character->GetPoint(NameId::CharacterPosition);
            const TPoint to = Plus(object.GetPoint(NameId::ObjectPosition), object.GetPoint(NameId::ObjectOffset));
            direction = VectorAngle(float(to.x - from.x), float(to.y - from.y));
        }
        character->SetInt(NameId::CharacterDirection, direction);
        // Writing the direction may have set off a turn animation, and only then is there
        // something to wait for. If not, control falls through to the end and the part finishes in
        // this call.
        if (character->GetWalkState() == kWalkTurning && !c.skip) {
            c.SetStarted(true);
            c.wait = true;
            return;
        }
    }
    if (!c.skip && character->GetWalkState() == kWalkTurning) {
        c.wait = true;
        return;
    }
    c.SetStarted(false);
}

void FollowCharacterCommand(TActionContext& c) {
    const TQulObjRef other = OrCurrentCharacter(c, Link(c));
    const TQulObjRef current = CurrentCharacter(c);
    // Int 1: the current character follows the other; otherwise the other
    // follows the current character.
    TQulObjRef follower = Int(c) == 1 ? current : other;
    const TQulObjRef followed = Int(c) == 1 ? other : current;
    if (follower.IsEmpty()) return;
    // Distance and action are written before the character link, so that they are already in place
    // when the follower reacts to having someone to follow.
    follower.SetInt(NameId::CharacterFollowReachDistance, AltInt(c));
    follower.SetLink(NameId::CharacterFollowAction, AltLink(c), true);
    follower.SetLink(NameId::CharacterFollowCharacter, followed, true);
}

void StopFollowCommand(TActionContext& c) {
    // Only the link to the followed character is cleared here; this call does not touch the reach
    // distance and the follow action, which the next FollowCharacterCommand overwrites.
    if (TGCharacter* character = CharacterOf(Link(c))) character->ClearLink(NameId::CharacterFollowCharacter, true);
}

void StopCharacterCommand(TActionContext& c) {
    if (TGCharacter* character = CharacterOf(Link(c))) character->StopWalking();
}

// ---------------------------------------------------------------- character settings

void HideCharacterCommand(TActionContext& c) {
    TQulObjRef character = OrCurrentCharacter(c, Link(c));
    // Only 1 hides the character; every other number makes it active.
    if (!character.IsEmpty()) character.SetBool(NameId::CharacterActive, Int(c) != 1);
}

void SetCharacterSpeedCommand(TActionContext& c) {
    // The speed is kept in the outfit and not in the character, so it holds for the outfit worn
    // now, and a change of outfit brings the speed of the other one.
    TQulObjRef outfit = OrCurrentCharacter(c, Link(c)).GetLink(NameId::CharacterCurrentOutfit);
    if (!outfit.IsEmpty()) outfit.SetInt(NameId::OutfitCharacterSpeed, Int(c));
}

void ChangeWalkingSoundCommand(TActionContext& c) {
    TQulObjRef character = OrCurrentCharacter(c, Link(c));
    if (!character.IsEmpty()) character.SetPath(NameId::CharacterWalkingSound, Path(c));
}

void ChangeFontCommand(TActionContext& c) {
    // The links are the other way round from most character parts: the first is the font, the
    // second the character. ChangeCommentSetCommand has the same order.
    TQulObjRef character = OrCurrentCharacter(c, AltLink(c));
    if (!character.IsEmpty()) character.SetLink(NameId::CharacterFont, Link(c), true);
}

void ChangeOutfitCommand(TActionContext& c) {
    const TQulObjRef outfit = Link(c);
    // The outfit goes to the character it belongs to, its parent, whoever the current character
    // is.
    TQulObjRef owner = outfit.GetParent();
    if (!owner.IsEmpty()) owner.SetLink(NameId::CharacterCurrentOutfit, outfit, true);
}

void ChangeCommentSetCommand(TActionContext& c) {
    const TQulObjRef set = Link(c);
    // An empty set leaves the character's present one in place, whereas ChangeFontCommand passes
    // its link on without such a test.
    if (set.IsEmpty()) return;
    TQulObjRef character = OrCurrentCharacter(c, AltLink(c));
    if (!character.IsEmpty()) character.SetLink(NameId::CharacterCurrentCommentSet, set, true);
}

void SetCharacterAnimIndexCommand(TActionContext& c) {
    TQulObjRef character = OrCurrentCharacter(c, Link(c));
    if (!character.IsEmpty()) character.SetInt(NameId::CharacterAnimIndex, Int(c));
}

std::wstring NameOf(const TQulObjRef& object) { return object.GetName().ToWide(); }

// Characters are never loaded or unloaded apart from their scene; the part
// only tells the developer when it was asked for one in view.
void PreloadUnloadCharacterCommand(TActionContext& c) {
    TGCharacter* character = CharacterOf(Link(c));
    if (!character || !character->IsInCurrentScene()) return;
    if (!IsTraceOn(kTraceAction) || LogLevel <= 1) return;
    const TQulObjRef& action = c.action.GetData();
    // The strings made by NameOf are temporaries that live until the end of this full call, which
    // is what keeps their c_str() pointers valid for it.
    LogMessage(2,
               L"'Preload/Unload character' action part of action '%s' (data id: %d) was not executed because "
               L"character '%s' (id: %d) is on current scene.",
               NameOf(action).c_str(), action.GetObjectKey().id, NameOf(*character).c_str(),
               character->GetObjectKey().id);
}

// ---------------------------------------------------------------- items

TCurrentObjectInfo* Interaction() {
    TGameControl* control = Control();
    return control ? control->GetCurrentObjectInfo() : nullptr;
}

void RemoveAllItemsFromCharacterCommand(TActionContext& c) {
    TQulObjRef character = OrCurrentCharacter(c, Link(c));
    // Done before the list is emptied, so that the interaction does not go on holding an item the
    // character no longer has. It happens whichever character the part names.
    if (TCurrentObjectInfo* state = Interaction()) state->DropUsedItem(false);
    if (!character.IsEmpty()) character.SetLinkList(NameId::CharacterItems, TObjectList(), true);
}

void GiveAllItemsToCharacterCommand(TActionContext& c) {
    TGCharacter* from = CharacterOf(Link(c));
    TGCharacter* to = CharacterOf(AltLink(c));
    // Both sides have to exist as run-time characters; if either is missing, no item moves.
    if (from && to) from->GiveAllItems(to->GetDataObject());
}

void AddRemoveItemCommand(TActionContext& c) {
    const TQulObjRef item = Link(c);
    const TQulObjRef character = OrCurrentCharacter(c, AltLink(c));
    // 0 adds the item and any other number removes it. The second number is looked at only when
    // adding.
    if (Int(c) == 0) {
        if (!character.IsEmpty()) CharacterAddItem(character, item, AltInt(c) != 0);
        return;
    }
    // As with removing all items, the interaction lets go of the item first, and only then is it
    // taken from the character.
    if (TCurrentObjectInfo* state = Interaction()) state->ReleaseUsedItem(item);
    if (!character.IsEmpty()) CharacterRemoveItem(character, item);
}

void SetPickupItemCommand(TActionContext& c) {
    if (TCurrentObjectInfo* state = Interaction()) state->SetUsedItem(Link(c), Int(c) == 1);
}

}  // namespace

// The handlers above are local to their namespace, so these registrations are the only way the
// runner reaches them: a new command needs its line here as well as its function.
void RegisterSceneCommands(TActionRunner& runner) {
    runner.RegisterCommand(ChangeScene, ChangeSceneCommand);
    runner.RegisterCommand(ShowScene, ShowSceneCommand);
    runner.RegisterCommand(ShowCharacter, ShowCharacterCommand);
    runner.RegisterCommand(ChangeCharacter, ChangeCharacterCommand);

    runner.RegisterCommand(ScrollScene, ScrollSceneCommand);
    runner.RegisterCommand(ScrollSceneXy, ScrollSceneXyCommand);
    runner.RegisterCommand(SetScrollcharacter, SetScrollCharacterCommand);
    runner.RegisterCommand(SetHorizontalScrollableArea, SetHorizontalScrollableAreaCommand);
    runner.RegisterCommand(SetVerticalScrollableArea, SetVerticalScrollableAreaCommand);
    runner.RegisterCommand(SetLightmap, SetLightmapCommand);
    runner.RegisterCommand(SetBrightness, SetBrightnessCommand);
    runner.RegisterCommand(ChangeWaysystem, ChangeWaysystemCommand);

    runner.RegisterCommand(CharacterGoto, CharacterGotoCommand);
    // The two goto variants can share a handler because it takes the choice to wait from the
    // part's own number and not from the command; the same goes for the pair with coordinates
    // below.
    runner.RegisterCommand(CharacterGotoP, CharacterGotoCommand);
    runner.RegisterCommand(CharacterGotoXy, CharacterGotoXyCommand);
    runner.RegisterCommand(CharacterGotoXyp, CharacterGotoXyCommand);
    runner.RegisterCommand(WaitonCharacter, WaitonCharacterCommand);
    runner.RegisterCommand(SetCharacterToObject, SetCharacterToObjectCommand);
    runner.RegisterCommand(SetCharacterToPosition, SetCharacterToPositionCommand);
    runner.RegisterCommand(AlignCharacter, AlignCharacterCommand);
    runner.RegisterCommand(FollowCharacter, FollowCharacterCommand);
    runner.RegisterCommand(StopFollow, StopFollowCommand);
    runner.RegisterCommand(StopCharacter, StopCharacterCommand);

    runner.RegisterCommand(HideCharacter, HideCharacterCommand);
    runner.RegisterCommand(SetCharacterspeed, SetCharacterSpeedCommand);
    runner.RegisterCommand(ChangeWalkingsound, ChangeWalkingSoundCommand);
    runner.RegisterCommand(ChangeFont, ChangeFontCommand);
    runner.RegisterCommand(ChangeOutfit, ChangeOutfitCommand);
    runner.RegisterCommand(ChangeCommentset, ChangeCommentSetCommand);
    runner.RegisterCommand(SetCharacteranimIndex, SetCharacterAnimIndexCommand);
    runner.RegisterCommand(PreloadUnloadCharacter, PreloadUnloadCharacterCommand);

    runner.RegisterCommand(RemoveAllItemsFromCharacter, RemoveAllItemsFromCharacterCommand);
    runner.RegisterCommand(GiveAllItemsToCharacter, GiveAllItemsToCharacterCommand);
    runner.RegisterCommand(AddRemoveItem, AddRemoveItemCommand);
    runner.RegisterCommand(SetPickupItem, SetPickupItemCommand);
}
