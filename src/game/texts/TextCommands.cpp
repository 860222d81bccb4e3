// The action part that shows a text spoken by a character and, unless told
// otherwise, waits until the text has ended.
#include "data/game/GameNames.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/ActionExecutor.h"
#include "game/control/GameControl.h"
#include "game/texts/TextRuntime.h"

namespace {

void ShowTextCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    if (!control) return;
    TTextRuntime& texts = control->Texts();
    const TQulObjRef& part = c.Part();
    const TQulObjRef text = part.GetLink(NameId::ActionPartLink);
    const bool waits = part.GetInt(NameId::ActionPartInt) == 0;
    // A skipped pass shows nothing. It only cuts short a text that this part started and is still
    // waiting for, and clears the started flag so that the part can start afresh; texts of parts
    // that do not wait run on.
    if (c.skip) {
        if (waits && c.IsStarted()) {
            texts.StopSpeech(text);
            c.SetStarted(false);
        }
        return;
    }
    TGCharacter* speaker = control->FindCharacterOrActive(part.GetLink(NameId::ActionPartAltLink));
    const int32_t alignment = c.game.GetInt(NameId::GameTextAlignment);
    if (!waits) {
        texts.ShowCharacterText(text, speaker, alignment, TQulObjRef(), TPoint{0, 0});
        return;
    }
    // The started flag spans the passes of one wait: the first pass shows the text, later ones
    // only ask whether it is still active.
    if (!c.IsStarted()) {
        texts.ShowCurrentText(text, speaker, alignment, TQulObjRef(), TPoint{0, 0});
        c.SetStarted(true);
    }
    // Asked in the starting pass too, so a text that is not active after being shown holds nothing
    // up.
    if (texts.IsTextActiveFor(text)) {
        c.wait = true;
        return;
    }
    c.SetStarted(false);
}

}  // namespace

void RegisterTextCommands(TActionRunner& runner) { runner.RegisterCommand(ShowText, ShowTextCommand); }
