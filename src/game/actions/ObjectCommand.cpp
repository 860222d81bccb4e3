// A command on an object: the request codes an interaction asks for, the scan
// of the target's actions, the fall-backs and the standard command.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/Quillmoran.h"
#include "game/actions/CurrentObject.h"
#include "game/actions/RunningActions.h"
#include "game/control/CursorControl.h"
#include "game/control/GameControl.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/Interface.h"
#include "game/scene/Scene.h"

namespace {

// Execution types of actions that carry a command (and maybe an item).
constexpr int32_t kTypeActionCommand = 6;
// Codes 18 and 19 look for this type, codes 10 and 11 for the one above. As type and code differ,
// CodeFits needs a case of its own for each of the four.
constexpr int32_t kTypeActionCommandIm = 17;

// Codes whose actions start without walking, and those that turn the
// character to the target first when the game asks for it.
constexpr uint64_t Bits(std::initializer_list<int> codes) {
    // Each code sets the bit of its own number, so {1, 2} gives binary 110, which is 6. The
    // shifted one must be 64 bits wide because the codes go up to 36.
    uint64_t bits = 0;
    for (int code : codes) bits |= uint64_t{1} << code;
    return bits;
}
// A code in this set makes ScanObjectActions start the action wherever the character stands, and
// also makes it clear sendCharacter.
constexpr uint64_t kImmediateCodes = Bits({1, 2, 7, 13, 15, 16, 18, 19, 20, 22, 24, 26, 28, 34, 35, 36});
// Each of these is in the immediate set too, so turning the character never decides whether an
// action starts.
constexpr uint64_t kAligningCodes = Bits({13, 15, 16, 18, 19, 20, 34});

// The range is tested before the shift, since shifting by a negative number is undefined; -1
// simply gives false. A code above 36 needs this limit raised as well.
bool HasCode(uint64_t set, int32_t code) { return code >= 0 && code <= 36 && (set >> code) & 1u; }

// BuildExecutionRequests sets atTarget, comment and sendCharacter anew on each call but only ever
// raises dropped. The scan may take sendCharacter back afterwards.
struct TRequestFlags {
    bool atTarget = false;
    bool comment = false;
    bool dropped = false;
    bool sendCharacter = false;
};

// started means an action was passed to StartAction, found that one fits but the character has to
// walk first. A single scan sets at most one of the two, as it returns right after either.
struct TScanResult {
    bool started = false;
    bool found = false;
    bool anyItemMatch = false;
};

TGCharacter* RuntimeCharacterOf(TEntity entity) {
    TGCharacter** character = GetRegistry().Get<TGCharacter*>(entity);
    return character ? *character : nullptr;
}

bool IsMenuScene(TGameControl& control) {
    THScene* scene = control.GetCurrentScene();
    return scene && scene->IsMenu();
}

// Another character is reached within a distance, while anything else needs the exact walk point:
// with a walk point of (120, 300) a character at (120, 301) is not there yet. A target without a
// walk point counts as reached.
bool IsCharacterAtTarget(TEntity entity, const TQulObjRef& target, TGCharacter& character) {
    if (target->GetTableId() == eCharacters) {
        TGCharacter* other = RuntimeCharacterOf(entity);
        return other && other->IsWithinDistance(character.GetDataObject(), false);
    }
    const EWalkPosition* walk = GetRegistry().Get<EWalkPosition>(entity);
    if (!walk) return true;
    return character.GetPoint(NameId::CharacterPosition) == TPoint{walk->x, walk->y};
}

void TurnCharacterTowards(const TQulObjRef& target, TGCharacter& character) {
    if (target->GetTableId() == eCharacters) {
        // The vector to oneself would be (0, 0) and give no direction.
        if (target.Equals(character.GetDataObject())) return;
        const TPoint theirs = target.GetPoint(NameId::CharacterPosition);
        const TPoint mine = character.GetPoint(NameId::CharacterPosition);
        character.SetInt(NameId::CharacterDirection,
                         VectorAngle(static_cast<float>(theirs.x - mine.x), static_cast<float>(theirs.y - mine.y)));
    } else if (target->GetTableId() == eObjects) {
        const int32_t direction = target.GetInt(NameId::ObjectDirection);
        // With -1 the object asks for no direction and the character keeps its own.
        if (direction != -1) character.SetInt(NameId::CharacterDirection, direction);
    }
}

TObjectList CollectTargetActions(const TQulObjRef& target) {
    TObjectList actions;
    switch (target->GetTableId()) {
    case eButtons: target.GetLinkList(NameId::ButtonActions, 0, actions); break;
    case eCharacters: target.GetLinkList(NameId::CharacterActions, 0, actions); break;
    case eObjects: target.GetLinkList(NameId::ObjectActions, 0, actions); break;
    default: break;
    }
    return actions;
}

// Zero means that the character is not sent to the target. Enter, leave and the wheel end in the
// default and so never send it; a double click shares the setting of the left click.
int32_t ClickBehaviour(const TQulObjRef& game, int32_t kind) {
    switch (kind) {
    case kInteractLeftClick:
    case kInteractDoubleClick: return game.GetInt(NameId::GameLeftClickBehaviour);
    case kInteractHold: return game.GetInt(NameId::GameLeftHoldBehaviour);
    case kInteractRightClick: return game.GetInt(NameId::GameRightClickBehaviour);
    case kInteractMiddleClick: return game.GetInt(NameId::GameMiddleClickBehaviour);
    default: return 0;
    }
}

bool IsStandardCommand(const TQulObjRef& command) {
    return !command.IsEmpty() && command.Equals(command.GetParent().GetLink(NameId::InterfaceStandardCommand));
}

// Turns the kind of interaction into the codes the scan will try, in order. The list is cleared
// first, so the caller can use it again for a second request.
void BuildExecutionRequests(TGameControl& control, TEntity entity, const TQulObjRef& target,
                            const TInteractionRequest& request, std::vector<int32_t>& codes, TRequestFlags& flags,
                            bool forceAtTarget) {
    const bool menu = IsMenuScene(control);
    const bool hasItem = !request.item.IsEmpty();
    codes.clear();
    switch (request.kind) {
    case kInteractDoubleClick:
        // The click kinds other than the left one ask for a pair: a code that waits until the
        // character is at the target, here 12, then one that starts at once, here 13. In a menu
        // scene only the second is left.
        if (!menu) codes.push_back(12);
        codes.push_back(13);
        break;
    case kInteractHold:
        if (!menu) codes.push_back(14);
        codes.push_back(15);
        break;
    case kInteractRightClick:
        if (!menu) codes.push_back(0);
        codes.push_back(16);
        break;
    case kInteractEnter: codes.push_back(1); break;
    case kInteractLeave: codes.push_back(2); break;
    case kInteractMiddleClick:
        if (!menu) codes.push_back(33);
        codes.push_back(34);
        break;
    case kInteractWheelUp: codes.push_back(35); break;
    case kInteractWheelDown: codes.push_back(36); break;
    case kInteractLeftClick:
        // Outside a menu a left click gives {7, 10, 18} without an item, {7, 11, 21, 19, 22} with
        // one in use and {7, 3, 25, 20, 26} with a picked one.
        codes.push_back(7);
        if (menu) break;
        if (!hasItem) {
            codes.insert(codes.end(), {10, 18});
        } else if (!request.itemPicked) {
            codes.insert(codes.end(), {11, 21, 19, 22});
        } else {
            codes.insert(codes.end(), {3, 25, 20, 26});
            flags.dropped = true;
        }
        break;
    default: break;
    }
    // Without a character the target counts as reached only when the caller forces it.
    flags.atTarget =
        forceAtTarget || (request.character != nullptr && IsCharacterAtTarget(entity, target, *request.character));
    const TQulObjRef game = control.GetGame() ? control.GetGame()->GetGameObject() : TQulObjRef();
    flags.comment = request.kind == kInteractLeftClick && !menu && flags.atTarget;
    // The standard command without an item brings no comment unless the game asks for it. Clearing
    // the flag also keeps the command reset at the end of RunObjectCommand from running for such a
    // click.
    if (flags.comment && !game.GetBool(NameId::GameCommentWithStandardCommand) && IsStandardCommand(request.command) &&
        !hasItem)
        flags.comment = false;
    flags.sendCharacter = !menu && ClickBehaviour(game, request.kind) != 0;
}

// A button of type 3 or 6 fits by being the command itself; failing that, and for other types, the
// command must be in the button's group. If the group lists A and B, a request with B fits.
bool CommandFits(const TQulObjRef& actionCommand, const TQulObjRef& command) {
    if (actionCommand.IsEmpty() || command.IsEmpty()) return false;
    const int32_t type = actionCommand.GetInt(NameId::ButtonType);
    if ((type == 3 || type == 6) && actionCommand.Equals(command)) return true;
    TObjectList group;
    actionCommand.GetLinkList(NameId::ButtonGroup, 0, group);
    return std::any_of(group.begin(), group.end(), [&](const TQulObjRef& c) { return c.Equals(command); });
}

// Does the action of this type, fixture and command answer the code? standalone
// tells whether the fit came through a fixture standing for any item.
bool CodeFits(int32_t code, int32_t type, const TQulObjRef& fixture, const TQulObjRef& actionCommand,
              const TInteractionRequest& request, bool& standalone) {
    const bool fixtureStandalone = fixture.HasObject() && fixture.IsStandalone();
    const bool noFixture = fixture.IsEmpty() && !fixtureStandalone;
    // A fixture naming an item other than the one in use makes both noFixture and fixtureFits
    // false, so none of the codes that look at the fixture can fit.
    const bool fixtureFits =
        fixtureStandalone || (!fixture.IsEmpty() && !request.item.IsEmpty() && fixture.Equals(request.item));
    standalone = false;
    bool fits = false;
    switch (code) {
    case 3:
    case 20:
    case 25:
    case 26:
    case 27:
    case 28: fits = type == code && fixtureFits; break;
    case 21:
    case 22:
    case 23:
    case 24: fits = type == code && CommandFits(actionCommand, request.command) && fixtureFits; break;
    // Codes 10 and 11 look for the same type and are told apart by the fixture: 10 wants none, 11
    // wants a fitting one. 18 and 19 divide the other type in the same way.
    case 10: fits = type == kTypeActionCommand && CommandFits(actionCommand, request.command) && noFixture; break;
    case 11: fits = type == kTypeActionCommand && CommandFits(actionCommand, request.command) && fixtureFits; break;
    case 18: fits = type == kTypeActionCommandIm && CommandFits(actionCommand, request.command) && noFixture; break;
    case 19: fits = type == kTypeActionCommandIm && CommandFits(actionCommand, request.command) && fixtureFits; break;
    // For the remaining codes the type alone decides; command and fixture are not looked at.
    default: fits = type == code; break;
    }
    // These are the codes whose fit depends on fixtureFits. For a code such as 7 the fixture
    // played no part, so standalone stays false.
    if (fits && fixtureStandalone &&
        (code == 3 || code == 11 || code == 19 || code == 20 || (code >= 21 && code <= 28)))
        standalone = true;
    return fits;
}

void AlignCharacter(TGCharacter& character, TEntity entity) {
    character.StopWalking();
    const EWalkPosition* walk = GetRegistry().Get<EWalkPosition>(entity);
    const TPoint to = walk ? TPoint{walk->x, walk->y} : TPoint{0, 0};
    const TPoint from = character.GetPoint(NameId::CharacterPosition);
    // The direction follows from the vector to the walk point: from (100, 200) to (160, 200) it is
    // (60, 0).
    character.SetInt(NameId::CharacterDirection,
                     VectorAngle(static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y)));
}

// The order of the actions counts before the order of the codes. With codes {7, 10, 18} and a
// fitting action of type 17 ahead of one of type 7, the first starts through code 18 and the
// second is never looked at.
TScanResult ScanObjectActions(TEntity entity, const TObjectList& actions, const std::vector<int32_t>& codes,
                              const TInteractionRequest& request, TRequestFlags& flags, bool noTurning,
                              const TQulObjRef& game) {
    TScanResult result;
    for (const TQulObjRef& action : actions) {
        if (action.IsEmpty()) continue;
        const int32_t type = action.GetInt(NameId::ActionExecutionType);
        const TQulObjRef fixture = action.GetLink(NameId::ActionFixture);
        const TQulObjRef actionCommand = action.GetLink(NameId::ActionCommand);
        for (int32_t code : codes) {
            bool standalone = false;
            if (!CodeFits(code, type, fixture, actionCommand, request, standalone)) continue;
            // Noted before it is known whether the action can start, so it holds even when the
            // scan moves on to the next action.
            if (standalone && code >= 21 && code <= 28) result.anyItemMatch = true;
            bool start = flags.atTarget;
            if (HasCode(kImmediateCodes, code)) {
                start = true;
                // An action that starts at once needs no walk. RunObjectCommand also reads this
                // flag after a start, so clearing it keeps the active command and the used item as
                // they are.
                flags.sendCharacter = false;
            }
            if (!start) {
                // The character must walk there first; a fit that stands for
                // any item leaves room for an action naming this item.
                if (standalone) break;
                // A fit that has to wait ends the scan too. It keeps RunObjectCommand from trying
                // the left click or the item's own actions in its place.
                result.found = true;
                return result;
            }
            if (game.GetBool(NameId::GameAlignCharacterOnImExecution) && request.character && !noTurning &&
                HasCode(kAligningCodes, code))
                AlignCharacter(*request.character, entity);
            // A disabled or running action is refused by the runner; the scan
            // counts it as started all the same.
            StartAction(action);
            result.started = true;
            return result;
        }
    }
    return result;
}

// The codes of the item's own actions for the reverse scan.
std::vector<int32_t> ReverseCodes(const std::vector<int32_t>& codes) {
    // Only the codes that take a fixture have counterparts: {7, 3, 25, 20, 26} becomes {27, 25,
    // 28, 26}, and {7, 10, 18} becomes an empty list, with which the scan finds nothing.
    std::vector<int32_t> out;
    for (int32_t code : codes) {
        switch (code) {
        case 3: out.insert(out.end(), {27, 25}); break;
        case 20: out.insert(out.end(), {28, 26}); break;
        case 11: out.insert(out.end(), {23, 21}); break;
        case 19: out.insert(out.end(), {24, 22}); break;
        default: break;
        }
    }
    return out;
}

}  // namespace

// Runs in a fixed order: the target's own reaction as a button or item, the turn, the scan with
// its fall-backs, picking up an item, walking or commenting, and last the return to the standard
// command. Several steps return early and so hold back the ones after them.
void RunObjectCommand(TCurrentObjectInfo& state, TEntity entity, const TInteractionRequest& request) {
    if (entity == kNoEntity) return;
    const TQulObjRef target = EntityDataObject(entity);
    if (target.IsEmpty()) return;
    TGameControl& control = state.Control();
    TQuillmoranGame* data = control.GetGame();
    if (!data) return;
    TQulObjRef game = data->GetGameObject();
    const int32_t table = target->GetTableId();
    const bool clickLike =
        request.kind == kInteractLeftClick || request.kind == kInteractDoubleClick || request.kind == kInteractHold;

    bool forceAtTarget = false;
    bool noTurning = false;
    bool isScroll = false;
    bool noAfter = false;
    bool noReverse = false;
    if (table == eButtons) {
        const int32_t type = target.GetInt(NameId::ButtonType);
        TQulObjRef parent = target.GetParent();
        if (type == 1 || type == 2) {
            isScroll = true;
            if (clickLike && !parent.IsEmpty()) {
                const int32_t step = parent.GetInt(NameId::InterfaceScrollStepSize);
                const int32_t at = parent.GetInt(NameId::InterfaceItemsScrollPosition);
                // With a step of 3 and the list at 6, type 2 moves it to 9 and type 1 to 3.
                parent.SetInt(NameId::InterfaceItemsScrollPosition, type == 2 ? at + step : at - step);
            }
        } else if (type == 3) {
            // Choosing a command does not end the call; the button's own actions are still scanned
            // below.
            if (clickLike && !parent.IsEmpty()) parent.SetLink(NameId::InterfaceActiveCommand, target, true);
        } else if (type == 4 || type == 0) {
            // Buttons of these types run their own actions and nothing more: no walk to them, no
            // reverse scan and no later steps.
            forceAtTarget = true;
            noAfter = true;
            noReverse = true;
        }
    } else if (table == eObjects && target.GetBool(NameId::ObjectIsItem)) {
        // An item shown in an interface: its slot button reacts first.
        for (TGInterface* shown : control.GetActiveInterfaces()) {
            const TEntity slot = shown ? shown->GetSlotOfItem(entity) : kNoEntity;
            if (slot == kNoEntity) continue;
            // The slot runs through the whole function with the same request, and the item itself
            // is still handled afterwards. Only the first interface that holds the item is asked.
            RunObjectCommand(state, slot, request);
            break;
        }
        // Set for an item whether or not a slot was found: the character neither walks to it nor
        // turns for it.
        forceAtTarget = true;
        noTurning = true;
    }

    std::vector<int32_t> codes;
    TRequestFlags flags;
    BuildExecutionRequests(control, entity, target, request, codes, flags, forceAtTarget);

    TGCharacter* character = request.character;
    // Enter and leave are left out, so that moving the cursor over things does not turn the
    // character.
    if (request.kind != kInteractEnter && request.kind != kInteractLeave && !forceAtTarget && character &&
        flags.atTarget) {
        TurnCharacterTowards(target, *character);
        // Setting the direction may have begun a turn. The function then returns before the scan,
        // with the target and the kind of interaction kept on the character and the state.
        if (character->GetWalkState() == kWalkTurning) {
            // The command runs when the turn ends.
            character->SetTurningToExecute(true);
            if (table == eCharacters) {
                character->SetLink(NameId::CharacterActionCharacter, target, false);
                TGCharacter* other = RuntimeCharacterOf(entity);
                if (other && !other->IsWithinDistance(character->GetDataObject(), false)) {
                    TPoint destination = target.GetPoint(NameId::CharacterActionDestPosition);
                    // (-1, -1) stands for no action position; the other character's own position
                    // is used instead.
                    if (destination == TPoint{-1, -1}) destination = target.GetPoint(NameId::CharacterPosition);
                    character->SetPoint(NameId::CharacterDestination, destination, kSetSilentIfChanged);
                }
            } else {
                character->SetLink(NameId::CharacterDestinationObject, target, false);
            }
            state.StoreDestinationCommand(request.kind);
            return;
        }
    }

    // Taken before the scan because an action may choose another command. The comparison near the
    // end then leaves that choice alone.
    const TQulObjRef commandBefore = game.GetLink(NameId::GameActiveCommand);
    const TObjectList actions = CollectTargetActions(target);
    TScanResult scan = ScanObjectActions(entity, actions, codes, request, flags, noTurning, game);

    if (!scan.started && !scan.found) {
        if (request.kind == kInteractDoubleClick || request.kind == kInteractHold) {
            // A double click or hold that nothing answers is tried again as a left click, so {12,
            // 13} becomes {7, 10, 18}. Codes and flags are rebuilt in place, and the steps below
            // then follow the left click's flags while request.kind keeps the original kind.
            TInteractionRequest left = request;
            left.kind = kInteractLeftClick;
            BuildExecutionRequests(control, entity, target, left, codes, flags, forceAtTarget);
            scan = ScanObjectActions(entity, actions, codes, left, flags, noTurning, game);
        }
        // Target and item change roles: if a key is used on a door and the door has no fitting
        // action, the key's actions are scanned for one that has the door as its fixture.
        if (!scan.started && !scan.found && !request.item.IsEmpty() && !isScroll && !noReverse) {
            TInteractionRequest reverse = request;
            reverse.item = target;
            TObjectList itemActions;
            request.item.GetLinkList(NameId::ObjectActions, 0, itemActions);
            // The entity is still that of the target, so a character that is aligned turns to the
            // target and not to the item.
            const TScanResult back =
                ScanObjectActions(entity, itemActions, ReverseCodes(codes), reverse, flags, noTurning, game);
            // Both were false on the way in, so they can be overwritten; anyItemMatch may already
            // be set and has to be kept.
            scan.started = back.started;
            scan.found = back.found;
            scan.anyItemMatch = scan.anyItemMatch || back.anyItemMatch;
        }
    }

    if (noAfter || isScroll || IsMenuScene(control)) return;

    // Picking up an item.
    if (table == eObjects && target.GetBool(NameId::ObjectIsItem) && !scan.started && request.item.IsEmpty() &&
        clickLike) {
        // Dragging needs both the game's switch and the command's. Command types 1 and 2 take the
        // item without it. The return below skips the comment and the command reset, so the
        // command stays active with its new item.
        const bool draggable =
            game.GetBool(NameId::GameDraggableItems) && request.command.GetBool(NameId::ButtonDraggable);
        const int32_t commandType = request.command.GetInt(NameId::ButtonCommandType);
        if (commandType == 1 || commandType == 2 || draggable) {
            state.SetUsedItem(target, draggable);
            return;
        }
    }

    if (table != eButtons) {
        if (!scan.started && character) {
            // scan.found is not asked: the character walks to the target even when no action fits.
            // An immediate action never gets here, since it counts as started.
            if (!flags.comment && flags.sendCharacter && !flags.atTarget) {
                if (table == eCharacters) {
                    if (TGCharacter* other = RuntimeCharacterOf(entity))
                        character->FollowCharacter(*other, request.kind);
                } else {
                    // The kind is stored first, so it is in place by the time the destination is
                    // written.
                    state.StoreDestinationCommand(request.kind);
                    character->SetLink(NameId::CharacterDestinationObject, target, true);
                }
            } else if (flags.comment) {
                // An item goes over to another character that has an
                // inventory to take it; handing it to oneself would change
                // nothing.
                bool handed = false;
                if ((request.command.GetInt(NameId::ButtonCommandType) == 2 || flags.dropped) &&
                    !request.item.IsEmpty() && table == eCharacters && !target.Equals(character->GetDataObject()) &&
                    target.GetListCount(NameId::CharacterInterfaces) > 0)
                    handed = character->HandItemTo(target, request.item);
                // When the item does not change hands, for want of an inventory or because
                // HandItemTo declines, the character comments instead.
                if (!handed) character->SpeakComment(request.command);
            }
        }

        // The standard command.
        const bool commandKept = game.GetLink(NameId::GameActiveCommand).Equals(commandBefore);
        // Reached after an action that was not immediate, or after a comment. While the character
        // still has to walk, neither holds, and command and item are kept for the arrival.
        if (commandKept && ((scan.started && flags.sendCharacter) || (!scan.started && flags.comment))) {
            // Only an item that was not picked is let go here, whatever the behaviour setting; a
            // picked one is released further down.
            if (!request.item.IsEmpty() && !request.itemPicked) game.ClearLink(NameId::GameUsedItem, true);
            if (!scan.started && scan.anyItemMatch) return;
            int32_t behaviour = game.GetInt(NameId::GameCommandBehaviour);
            // So 0 returns to the standard command after an action and after a comment, 2 only
            // after an action, and other values keep the command.
            if (scan.started && behaviour == 2) behaviour = 0;
            if (behaviour == 0) {
                TQulObjRef owner = request.command.GetParent();
                if (!owner.IsEmpty())
                    owner.SetLink(NameId::InterfaceActiveCommand, owner.GetLink(NameId::InterfaceStandardCommand),
                                  true);
                // The link, the dragged item at the cursor and the picked flag describe one state
                // and are cleared together.
                if (request.itemPicked && game.GetBool(NameId::GameUsedItemPicked)) {
                    game.ClearLink(NameId::GameUsedItem, true);
                    if (TCursorControl* cursor = control.GetCursorControl()) cursor->ClearDragged();
                    game.SetBool(NameId::GameUsedItemPicked, false);
                }
            }
        }
    }
}
