// The action parts that act on the interaction state, the command in use,
// the cursor and interfaces switches and the fading of objects and
// characters. They behave the same while a cutscene is skipped.
#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/ActionExecutor.h"
#include "game/actions/CurrentObject.h"
#include "game/control/GameControl.h"
#include "game/scene/Character.h"
#include "game/scene/Interface.h"
#include "base/Log.h"

namespace {

// Gives null when there is no game control. The callers test the result in their condition, so the
// part then does nothing.
TCurrentObjectInfo* State() {
    TGameControl* control = GetGameControl();
    return control ? control->GetCurrentObjectInfo() : nullptr;
}

void SaveObjectCommand(TActionContext&) {
    if (TCurrentObjectInfo* state = State()) state->SaveCurrentObject();
}

void ExecSavedObjectCommand(TActionContext&) {
    if (TCurrentObjectInfo* state = State()) state->ExecuteCommandOnSavedObject();
}

// Works on the game object itself and does not go through State(), so it needs no game control.
void ClearSavedObjectCommand(TActionContext& c) { c.game.ClearLink(NameId::GameSavedObject, true); }

// The part's number picks the mode: 0 makes the linked command the active one, 1 returns to the
// interface's standard command and 2 hands the interface to CycleActiveCommand. Other numbers
// change nothing.
void SetCommandCommand(TActionContext& c) {
    const TQulObjRef& part = c.Part();
    switch (part.GetInt(NameId::ActionPartInt)) {
    case 0: c.game.SetLink(NameId::GameActiveCommand, part.GetLink(NameId::ActionPartLink), true); break;
    case 1: {
        // The interface to reset is found as the parent of the command now in use. Unlike mode 0,
        // the write goes to that interface's own active command, not to the game's link.
        TQulObjRef owner = c.game.GetLink(NameId::GameActiveCommand).GetParent();
        if (!owner.IsEmpty())
            owner.SetLink(NameId::InterfaceActiveCommand, owner.GetLink(NameId::InterfaceStandardCommand), true);
        break;
    }
    case 2: {
        const TQulObjRef owner = c.game.GetLink(NameId::GameActiveCommand).GetParent();
        if (!owner.IsEmpty()) CycleActiveCommand(owner);
        break;
    }
    default: break;
    }
}

void ShowHideCursorCommand(TActionContext& c) {
    // Only 1 hides. Any other number, 0 included, shows the cursor again.
    c.game.SetBool(NameId::GameHideCursor, c.Part().GetInt(NameId::ActionPartInt) == 1);
}

void ShowHideInterfacesCommand(TActionContext& c) {
    // One switch on the game object, with 1 for hide. The visible flags of the single interfaces,
    // which ShowHideInterfaceCommand changes, stay as they are.
    c.game.SetBool(NameId::GameHideInterfaces, c.Part().GetInt(NameId::ActionPartInt) == 1);
}

// A linked value wins over the number in the part: with 40 in the part and a link to a value
// holding 75 the result is 75, without the link it is 40. The value is read once, when the part
// runs.
int32_t FadeValue(const TQulObjRef& part) {
    const TQulObjRef value = part.GetLink(NameId::ActionPartAltLink);
    return value.IsEmpty() ? part.GetInt(NameId::ActionPartInt) : value.GetInt(NameId::ValueInt);
}

void FadeObjectCommand(TActionContext& c) {
    const TQulObjRef& part = c.Part();
    TQulObjRef object = part.GetLink(NameId::ActionPartLink);
    if (object.IsEmpty()) return;
    // The time goes in first, with the silent flag, so that it is already in place when the plain
    // write of the destination follows.
    object.SetInt(NameId::ObjectTimeToDestVisibility, part.GetInt(NameId::ActionPartAltInt), kSetSilentIfChanged);
    object.SetInt(NameId::ObjectDestVisibility, FadeValue(part));
}

void FadeCharacterCommand(TActionContext& c) {
    const TQulObjRef& part = c.Part();
    TGameControl* control = GetGameControl();
    // An empty link is not turned away here, as FadeObjectCommand does: the lookup decides which
    // character is meant, and only a null result ends the command.
    TGCharacter* character = control ? control->FindCharacterOrActive(part.GetLink(NameId::ActionPartLink)) : nullptr;
    if (!character) return;
    character->SetInt(NameId::CharacterTimeToDestVisibility, part.GetInt(NameId::ActionPartAltInt),
                      kSetSilentIfChanged);
    character->SetInt(NameId::CharacterDestVisibility, FadeValue(part));
}

// Stands in for the name in log messages, so that an empty reference is never asked for one.
std::wstring NameOf(const TQulObjRef& object) {
    return object.IsEmpty() ? std::wstring(L"Empty") : object.GetName().ToWide();
}

void ShowHideInterfaceCommand(TActionContext& c) {
    const TQulObjRef& part = c.Part();
    const TQulObjRef interfaceClass = part.GetLink(NameId::ActionPartLink);
    const int32_t how = part.GetInt(NameId::ActionPartInt);
    TGameControl* control = GetGameControl();
    TGCharacter* character = control ? control->GetActiveCharacter() : nullptr;
    bool found = false;
    if (character) {
        // There is no break, so each interface of the class that the active character has is
        // changed, not just the first.
        for (TGInterface* shown : character->GetInterfaces()) {
            if (!shown->HasInterfaceClass(interfaceClass)) continue;
            TQulObjRef data = shown->GetDataObject();
            // Set before the mode is looked at: 0 shows, 1 hides and 2 toggles, while another
            // number changes nothing but still counts as found and logs nothing.
            found = true;
            if (how == 0)
                data.SetBool(NameId::InterfaceVisible, true);
            else if (how == 1)
                data.SetBool(NameId::InterfaceVisible, false);
            else if (how == 2)
                data.SetBool(NameId::InterfaceVisible, !data.GetBool(NameId::InterfaceVisible));
        }
    }
    // Leaving here at level 2 or below also saves building the names for a message that would not
    // be wanted.
    if (found || LogLevel <= 2) return;
    const TQulObjRef& action = c.action.GetData();
    // Stays empty without an active character; the message then gives the name as 'Empty' and the
    // id as -1.
    const TQulObjRef who = character ? character->GetDataObject() : TQulObjRef();
    LogMessage(3,
               L"Could not find interface with class '%s' for action part SHOW_HIDE_INTERFACE in action '%s' "
               L"(data id: %d). Current character is '%s' (id: %d).",
               NameOf(interfaceClass).c_str(), NameOf(action).c_str(), action.GetObjectKey().id, NameOf(who).c_str(),
               who.IsEmpty() ? -1 : who.GetObjectKey().id);
}

void FadeInterfaceCommand(TActionContext& c) {
    const TQulObjRef& part = c.Part();
    const TQulObjRef interfaceClass = part.GetLink(NameId::ActionPartLink);
    TGameControl* control = GetGameControl();
    bool found = false;
    if (control) {
        // Goes through the game control's active interfaces, where ShowHideInterfaceCommand takes
        // those of the active character.
        for (TGInterface* shown : control->GetActiveInterfaces()) {
            if (!shown->HasInterfaceClass(interfaceClass)) continue;
            TQulObjRef data = shown->GetDataObject();
            found = true;
            data.SetInt(NameId::InterfaceTimeToDestVisibility, part.GetInt(NameId::ActionPartAltInt),
                        kSetSilentIfChanged);
            // The target visibility comes straight from the part's number; a linked value, as
            // FadeValue reads it, is not consulted here.
            data.SetInt(NameId::InterfaceDestVisibility, part.GetInt(NameId::ActionPartInt));
        }
    }
    if (found || LogLevel <= 2) return;
    const TQulObjRef& action = c.action.GetData();
    LogMessage(3,
               L"Could not find interface with class '%s' for action part FADE_INTERFACE in action '%s' "
               L"(data id: %d). ",
               NameOf(interfaceClass).c_str(), NameOf(action).c_str(), action.GetObjectKey().id);
}

}  // namespace

// The command functions are local to this source file, so this is how the runner gets to them. A
// new command needs its own line here.
void RegisterInteractionCommands(TActionRunner& runner) {
    runner.RegisterCommand(SaveObject, SaveObjectCommand);
    runner.RegisterCommand(ExecSavedobject, ExecSavedObjectCommand);
    runner.RegisterCommand(ClearSavedobject, ClearSavedObjectCommand);
    runner.RegisterCommand(SetCommand, SetCommandCommand);
    runner.RegisterCommand(ShowHideCursor, ShowHideCursorCommand);
    runner.RegisterCommand(ShowHideInterfaces, ShowHideInterfacesCommand);
    runner.RegisterCommand(FadeObject, FadeObjectCommand);
    runner.RegisterCommand(FadeCharacter, FadeCharacterCommand);
    runner.RegisterCommand(ShowHideInterface, ShowHideInterfaceCommand);
    runner.RegisterCommand(FadeInterface, FadeInterfaceCommand);
}
