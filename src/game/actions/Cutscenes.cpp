// Cutscenes: the part that begins and ends one, skipping the running one
// (its action runs on in skip mode up to the part that ends it), and the
// clean-up that ends what the cutscene's earlier parts left running.
#include "game/actions/Cutscenes.h"

#include <algorithm>

#include "audio/manager/SoundBase.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/ActionExecutor.h"
#include "game/actions/CurrentObject.h"
#include "game/control/GameControl.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/RunningAnimations.h"
#include "game/texts/TextRuntime.h"

namespace {

void BeginEndCutsceneCommand(TActionContext& c) {
    if (c.Part().GetInt(NameId::ActionPartInt) == 0) {
        c.game.SetBool(NameId::GameHideCursor, true);
        c.game.SetBool(NameId::GameHideInterfaces, true);
        c.game.SetLink(NameId::GameCutsceneAction, c.Active(), false);
        return;
    }
    c.game.SetBool(NameId::GameHideCursor, false);
    c.game.SetBool(NameId::GameHideInterfaces, false);
    c.game.ClearLink(NameId::GameCutsceneAction, false);
    if (!c.skip) return;
    // The skip run ends with the cutscene: what follows runs normally from
    // the next call.
    c.Advance();
    c.keepPosition = true;
    if (!c.AtEnd()) c.wait = true;
}

// Ends what the parts already run in this cutscene started and would
// outlive the skip: shown animations, speech that nobody waits for, sounds
// still playing, and the actions the cutscene called (skipped as well).
void SkipCleanup(TActionContext& c) {
    const TObjectList& parts = c.parts;
    const size_t current = c.index < 0 ? 0 : std::min(parts.size(), static_cast<size_t>(c.index));
    size_t from = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].GetInt(NameId::ActionPartCommand) == BeginEndCutscene &&
            parts[i].GetInt(NameId::ActionPartInt) == 0) {
            from = i;
            break;
        }
    }
    TGameControl* control = GetGameControl();
    for (size_t i = from; i < current; ++i) {
        const TQulObjRef& part = parts[i];
        const TQulObjRef link = part.GetLink(NameId::ActionPartLink);
        switch (part.GetInt(NameId::ActionPartCommand)) {
        case ShowHideAnimation:
            if (part.GetInt(NameId::ActionPartInt) == 0) HideAnimation(link);
            break;
        case ShowText:
            if (part.GetInt(NameId::ActionPartInt) == 1 && control) control->Texts().StopSpeech(link);
            break;
        case ShowTextXy:
            if (part.GetInt(NameId::ActionPartAltInt2) == 1 && control) control->Texts().StopSpeech(link);
            break;
        case PlaySound:
            if (auto* sound = control ? dynamic_cast<TSoundBase*>(control->GetSound()) : nullptr) {
                const std::wstring file = part.GetPath(NameId::ActionPartPath);
                if (sound->IsPlayingByName(file)) sound->StopSoundByName(file);
            }
            break;
        case CallExitAction:
            if (part.GetInt(NameId::ActionPartInt) != 0) break;
            for (TGAction* called : c.runner.GetRunningActionList()) {
                if (!called->data.Equals(link) || called == &c.action) continue;
                c.runner.ActionHook(*called, c.milliseconds, true, c.skipState);
                break;
            }
            break;
        default: break;
        }
    }
}

}  // namespace

void RegisterCutsceneCommands(TActionRunner& runner) {
    runner.RegisterCommand(BeginEndCutscene, BeginEndCutsceneCommand);
    runner.SetSkipCleanup(SkipCleanup);
}

void SkipCutscene(TGameControl& control) {
    TQuillmoranGame* data = control.GetGame();
    if (!data) return;
    TQulObjRef game = data->GetGameObject();
    TSkipState state;
    if (TGCharacter* active = control.GetActiveCharacter()) state.character = active->GetDataObject();
    state.scene = game.GetLink(NameId::GameCurrentScene);

    const TQulObjRef cutscene = game.GetLink(NameId::GameCutsceneAction);
    TGAction* action = cutscene.IsEmpty() ? nullptr : control.Actions().FindByActiveObject(cutscene);
    if (action) {
        control.Actions().ActionHook(*action, 0, true, &state);
        // Walks begun in the skipped parts end where they lead, and the
        // positions set meanwhile take effect at once.
        for (const auto& character : control.GetCharacters()) character->FinishWalk();
        control.UpdateCharacters(0);
        control.SceneControl().UpdateScrollPosition();
        for (const TQulObjRef& scene : state.musicScenes) {
            if (!scene.Equals(state.scene)) continue;
            TQulObjRef shown = scene;
            const std::wstring music = shown.GetPath(NameId::SceneBackgroundMusic);
            shown.SetPath(NameId::SceneBackgroundMusic, std::wstring(), kSetSilentIfChanged);
            shown.SetPath(NameId::SceneBackgroundMusic, music, kSetNotifyIfChanged);
            break;
        }
        control.CurrentObject().ClearCurrentCommandObject();
        control.SetActiveCharacter(state.character, false, state.scene);
        action->suspended = false;
        control.SceneControl().SetPendingSavegame(-1);
    }
    game.ClearLink(NameId::GameCutsceneAction, false);
}
