// The action parts that show and end texts, play and control sounds, music
// and buses, play videos, load, save and delete savegames and change
// game-wide settings or end the game.
#include <algorithm>
#include <iterator>
#include <cwchar>

#include "audio/manager/SoundBase.h"
#include "base/Easing.h"
#include "base/Log.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/ActionExecutor.h"
#include "game/actions/DialogState.h"
#include "game/control/GameControl.h"
#include "game/control/Tweens.h"
#include "game/scene/Character.h"
#include "game/scene/SavegameSlots.h"
#include "game/scene/Scene.h"
#include "game/texts/TextRuntime.h"

namespace {

// Gives null when there is no game control and also when its sound object is of another class than
// TSoundBase, so callers test a single pointer. SetVolumeCommand and FadeBusCommand use the
// TSoundInterface directly and don't need the cast.
TSoundBase* Sound() {
    TGameControl* control = GetGameControl();
    return control ? dynamic_cast<TSoundBase*>(control->GetSound()) : nullptr;
}

// The three integers have no fixed meaning; each command reads them its own way. In
// PlaySoundCommand Int is the volume and AltInt the balance, in LoadSaveBookmarkCommand Int
// chooses between load and save and AltInt is the slot.
int32_t Int(const TActionContext& c) { return c.Part().GetInt(NameId::ActionPartInt); }
int32_t AltInt(const TActionContext& c) { return c.Part().GetInt(NameId::ActionPartAltInt); }
int32_t AltInt2(const TActionContext& c) { return c.Part().GetInt(NameId::ActionPartAltInt2); }
TQulObjRef Link(const TActionContext& c) { return c.Part().GetLink(NameId::ActionPartLink); }
TQulObjRef AltLink(const TActionContext& c) { return c.Part().GetLink(NameId::ActionPartAltLink); }
std::wstring PartPath(const TActionContext& c) { return c.Part().GetPath(NameId::ActionPartPath); }

TQulObjRef CurrentScene(const TActionContext& c) { return c.game.GetLink(NameId::GameCurrentScene); }

// An empty file never counts as the music. Without that test a part with no path would match a
// scene that has no music.
bool IsCurrentMusic(const TActionContext& c, const std::wstring& file) {
    const TQulObjRef scene = CurrentScene(c);
    return !scene.IsEmpty() && !file.empty() && scene.GetPath(NameId::SceneBackgroundMusic) == file;
}

// The part waits for a text it shows until the text has ended or was
// skipped; a text that nobody waits for lets the action go on at once.
void ShowWaitedText(TActionContext& c, const TQulObjRef& text, TGCharacter* speaker, int32_t alignment,
                    const TQulObjRef& font, TPoint position) {
    TGameControl* control = GetGameControl();
    if (!control) return;
    TTextRuntime& texts = control->Texts();
    // The command runs again on later passes while it waits. The started flag makes the first pass
    // show the text and the later ones only ask whether it is still active.
    if (!c.IsStarted()) {
        texts.ShowCurrentText(text, speaker, alignment, font, position);
        c.SetStarted(true);
    }
    // This is asked in the same pass that shows the text, so a text that doesn't become active
    // holds nothing up.
    if (texts.IsTextActiveFor(text)) {
        c.wait = true;
        return;
    }
    // Cleared so that the part shows its text again when the action runs another time.
    c.SetStarted(false);
}

// ---------------------------------------------------------------- texts

void ShowTextXyCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    if (!control) return;
    const TQulObjRef text = Link(c);
    // Zero means wait here, while PlaySoundCommand waits on 1.
    const bool waits = AltInt2(c) == 0;
    // A skip shows no new text. It stops one only if this part is in the middle of waiting for it,
    // and then clears the flag so that the part counts as done.
    if (c.skip) {
        if (waits && c.IsStarted()) {
            control->Texts().StopSpeech(text);
            c.SetStarted(false);
        }
        return;
    }
    const int32_t alignment = c.game.GetInt(NameId::GameSpeakerTextAlignment);
    const TPoint at{Int(c), AltInt(c)};
    if (!waits) {
        control->Texts().ShowCharacterText(text, nullptr, alignment, AltLink(c), at);
        return;
    }
    ShowWaitedText(c, text, nullptr, alignment, AltLink(c), at);
}

// "(table,id)" names an object of the action's data set.
TQulObjRef ParseObjectPair(const TActionContext& c, const std::wstring& text) {
    int32_t table = -1, id = -1;
    wchar_t close = 0;
    // For "(12,34)" this reads table 12, id 34 and the closing bracket, three values. "(12,34"
    // yields only two and gives an empty reference, as does an empty string. Blanks around the
    // numbers are accepted, and whatever follows the bracket is ignored.
    if (std::swscanf(text.c_str(), L" (%d ,%d %lc", &table, &id, &close) != 3 || close != L')') return TQulObjRef();
    TQuillmoran* data = c.action.data.GetDataSet();
    if (!data) return TQulObjRef();
    // The key takes the id first and the table second, the reverse of the text: "(12,34)" looks
    // for TLinkKey(34, 12).
    TQuillmoranObject* object = data->FindObject(TLinkKey(id, table));
    return object ? TQulObjRef(object) : TQulObjRef();
}

// The format must take the path first and the data id second, as both callers' texts do. The level
// is tested first so that no path is built when nothing is logged.
void WarnAboutObjectText(const TActionContext& c, const wchar_t* format) {
    if (LogLevel <= 0) return;
    const std::wstring path = c.action.data.GetPathName(3);
    LogMessage(1, format, path.c_str(), c.action.GetDataId());
}

void ShowObjectTextCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    if (!control) return;
    // A font named in the part's string wins; an unreadable or unknown pair falls back to the
    // game's object font.
    TQulObjRef font = ParseObjectPair(c, c.Part().GetString(NameId::ActionPartString));
    if (font.IsEmpty()) font = c.game.GetLink(NameId::GameObjectFont);
    int32_t alignment = 0;
    // The part's values 1 and 2 are swapped on the way to the text runtime: 1 becomes 2 and 2
    // becomes 1. An unknown value is logged and keeps alignment 0.
    switch (AltInt2(c)) {
    case 0: alignment = 0; break;
    case 1: alignment = 2; break;
    case 2: alignment = 1; break;
    default:
        WarnAboutObjectText(c, L"Invalid alignment for text in 'Display object text' action part of action '%s' "
                               L"(data id: %d).");
        break;
    }
    // A missing font only causes a warning; the text is still handed to the text runtime below.
    if (font.IsEmpty())
        WarnAboutObjectText(c, L"No object font set. The text in 'Display object text' action part of action '%s' "
                               L"(data id: %d) will not be visible.");
    control->Texts().DisplayObjectText(Link(c), AltLink(c), alignment, font, TPoint{Int(c), AltInt(c)}, false);
}

void HideObjectTextCommand(TActionContext& c) {
    // The link is the owner whose texts end, so one part can end several of them.
    if (TGameControl* control = GetGameControl()) control->Texts().StopTextsOfOwner(Link(c));
}

void WaitonCharacterTextCommand(TActionContext& c) {
    if (c.skip) return;
    TGameControl* control = GetGameControl();
    if (!control) return;
    TQulObjRef speaker = Link(c);
    // The link is replaced by the data object of the character found for it, because speech is
    // looked up by that object. If no character is found, the link itself is asked about.
    if (TGCharacter* character = control->FindCharacterOrActive(speaker)) speaker = character->GetDataObject();
    // No started flag is needed: the part starts nothing and simply asks again on each pass.
    if (control->Texts().IsSpeaking(speaker)) c.wait = true;
}

void SkipCurrentTextCommand(TActionContext& c) {
    (void)c;
    if (TGameControl* control = GetGameControl()) control->Texts().SkipText(false);
}

void SetTextOutputCommand(TActionContext& c) {
    const int32_t output = Int(c);
    // A value outside 0 to 2 leaves the present setting as it is.
    if (output >= 0 && output <= 2) c.game.SetInt(NameId::GameTextOutput, output);
}

void SetTextSpeedCommand(TActionContext& c) {
    const TQulObjRef value = Link(c);
    // A linked value object takes precedence over the number in the part, so the speed can come
    // from a variable.
    c.game.SetInt(NameId::GameTextSpeed, value.IsEmpty() ? Int(c) : value.GetInt(NameId::ValueInt));
}

// ---------------------------------------------------------------- sounds

void PlaySoundCommand(TActionContext& c) {
    if (c.skip) return;
    TSoundBase* sound = Sound();
    const std::wstring file = PartPath(c);
    const bool waits = AltInt2(c) == 1;
    // A later pass of a waiting part. The sound is looked for by file name, so another playing
    // instance of the same file keeps the part waiting too.
    if (waits && c.IsStarted()) {
        if (sound && sound->IsPlayingByName(file)) {
            c.wait = true;
            return;
        }
        // Returning here matters: falling through would play the sound a second time once it has
        // ended.
        c.SetStarted(false);
        return;
    }
    // The id is -1 without a sound manager or when nothing was started. The part then doesn't
    // wait, so a failed sound can't block the action.
    const int32_t id = sound ? sound->PlaySound(file, Link(c), Int(c), AltInt(c), false, kSoundKindSound, 0, 0) : -1;
    if (id != -1 && waits) {
        c.Active().SetInt(NameId::ActionSavedValue, id);
        c.SetStarted(true);
        c.wait = true;
    }
}

void PlayLoopedSoundCommand(TActionContext& c) {
    if (c.skip) return;
    // There is no waiting variant for loops; the action goes on at once.
    if (TSoundBase* sound = Sound())
        sound->PlaySound(PartPath(c), Link(c), Int(c), AltInt(c), true, kSoundKindSound, 0, 0);
}

void StopSoundCommand(TActionContext& c) {
    // Unlike the play commands this also works during a skip, so a sound that started before the
    // skip is still stopped.
    if (TSoundBase* sound = Sound()) sound->StopSoundByName(PartPath(c));
}

void WaitonSoundCommand(TActionContext& c) {
    if (c.skip) return;
    TSoundBase* sound = Sound();
    if (sound && sound->IsPlayingByName(PartPath(c))) c.wait = true;
}

void ChangeSoundSettingsCommand(TActionContext& c) {
    TSoundBase* sound = Sound();
    if (!sound) return;
    const std::wstring file = PartPath(c);
    // The scene's music is always set as looping. Any other sound keeps the loop state it has now,
    // and a file without a sound id is passed as not looping.
    if (IsCurrentMusic(c, file)) {
        sound->SetSoundPropertiesByName(file, Int(c), AltInt(c), true, 0);
        return;
    }
    const int32_t id = sound->GetSoundId(file);
    const bool looping = id != -1 && sound->IsLooping(id);
    sound->SetSoundPropertiesByName(file, Int(c), AltInt(c), looping, 0);
}

void SetMusicCommand(TActionContext& c) {
    // Without a linked scene the part changes the current one. Volume and balance are stored in
    // the scene before the skip test, so they take effect on the scene's data in both cases.
    TQulObjRef scene = Link(c);
    if (scene.IsEmpty()) scene = CurrentScene(c);
    if (scene.IsEmpty()) return;
    scene.SetInt(NameId::SceneMusicVolume, Int(c), kSetSilentIfChanged);
    scene.SetInt(NameId::SceneMusicBalance, AltInt(c), kSetSilentIfChanged);
    const std::wstring file = PartPath(c);
    if (c.skip) {
        // Only stored: the skip's end starts the music of the scene it shows.
        if (file != scene.GetPath(NameId::SceneBackgroundMusic) && c.skipState) {
            // A scene is listed once however often its music changes during the skip; the last
            // file stored is the one that counts. A part that names the file already set adds
            // nothing to the list.
            TObjectList& scenes = c.skipState->musicScenes;
            if (std::none_of(scenes.begin(), scenes.end(), [&](const TQulObjRef& s) { return s.Equals(scene); }))
                scenes.push_back(scene);
            scene.SetPath(NameId::SceneBackgroundMusic, file, kSetSilentIfChanged);
        }
        return;
    }
    scene.SetPath(NameId::SceneBackgroundMusic, file, kSetSilentIfChanged);
    // For a scene that isn't shown the music is only stored. Playing it now would replace what is
    // heard in the current scene.
    if (!scene.Equals(CurrentScene(c))) return;
    if (TSoundBase* sound = Sound())
        sound->PlaySound(scene.GetPath(NameId::SceneBackgroundMusic), TQulObjRef(),
                         scene.GetInt(NameId::SceneMusicVolume), scene.GetInt(NameId::SceneMusicBalance), false,
                         kSoundKindMusic, AltInt2(c), 0);
}

void FadeSoundCommand(TActionContext& c) {
    TSoundBase* sound = Sound();
    if (!sound) return;
    const std::wstring file = PartPath(c);
    const int32_t id = sound->GetSoundId(file);
    if (id == -1) return;
    // A skip jumps straight to the fade's target volume, Int, and keeps the balance; AltInt is not
    // used. With Int at 30 the sound is at 30 at once instead of gliding there.
    if (c.skip) {
        const bool music = IsCurrentMusic(c, file);
        sound->SetSoundProperties(id, Int(c), sound->GetBalance(id), music, 0);
        return;
    }
    sound->FadeSound(id, AltInt(c), Int(c), true);
}

void SetVolumeCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    TSoundInterface* sound = control ? control->GetSound() : nullptr;
    if (!sound) return;
    // The part numbers the kinds sound, music, speech, movie, global; the
    // sound manager keeps music first.
    static constexpr ESoundVolume kPartKinds[] = {kSoundVolumeSound, kSoundVolumeMusic, kSoundVolumeSpeech,
                                                  kSoundVolumeMovie, kSoundVolumeGlobal};
    const int32_t part = Int(c);
    // The value indexes the table, so anything outside 0 to 4 has to be turned away first.
    if (part < 0 || part >= int32_t(std::size(kPartKinds))) return;
    const ESoundVolume kind = kPartKinds[part];
    const int32_t present = sound->GetVolume(kind);
    int32_t value = present;
    // AltInt picks set, add or subtract. With a present volume of 80, AltInt 1 and AltInt2 30 the
    // sum is 110, which the clamp below cuts to 100. Another AltInt keeps the present volume.
    switch (AltInt(c)) {
    case 0: value = AltInt2(c); break;
    case 1: value = present + AltInt2(c); break;
    case 2: value = present - AltInt2(c); break;
    default: break;
    }
    value = std::clamp(value, 0, 100);
    // The array is indexed by ESoundVolume, and -1 marks the kinds this part doesn't change. The
    // list spells out five entries: a further kind would start at 0 instead of -1 unless the list
    // grew with it.
    int32_t levels[kSoundVolumeCount] = {-1, -1, -1, -1, -1};
    levels[kind] = value;
    sound->SetVolumes(levels[kSoundVolumeMusic], levels[kSoundVolumeSound], levels[kSoundVolumeSpeech],
                      levels[kSoundVolumeMovie], levels[kSoundVolumeGlobal]);
}

void SetOutputBusCommand(TActionContext& c) {
    const TQulObjRef bus = Link(c);
    // An empty bus changes nothing, so this command can't take a bus away from a character.
    if (bus.IsEmpty()) return;
    TQulObjRef character = AltLink(c);
    // Without a linked character the bus goes to the current one.
    if (character.IsEmpty()) character = c.game.GetLink(NameId::GameCurrentCharacter);
    if (!character.IsEmpty()) character.SetLink(NameId::CharacterAudioBus, bus, true);
}

void FadeBusCommand(TActionContext& c) {
    const TQulObjRef bus = Link(c);
    TGameControl* control = GetGameControl();
    TSoundInterface* sound = control ? control->GetSound() : nullptr;
    if (bus.IsEmpty() || !sound) return;
    // Int 0 plays the bus, any other value fades it; both calls take AltInt2 before AltInt.
    if (Int(c) == 0)
        sound->PlayBus(bus, AltInt2(c), AltInt(c));
    else
        sound->FadeBus(bus, AltInt2(c), AltInt(c));
}

// ---------------------------------------------------------------- videos

// A movie before a change of scene or character plays in mode 3.
int32_t VideoMode(const TActionContext& c) {
    // A mode given in the part wins. Only for 0 is the following part looked at, and just that
    // one: a video directly before ChangeScene gets mode 3, but with another part in between, or
    // as the last part, it gets 1.
    if (AltInt(c) != 0) return AltInt(c);
    if (c.position + 1 >= c.parts.size()) return 1;
    switch (c.parts[c.position + 1].GetInt(NameId::ActionPartCommand)) {
    case ChangeScene:
    case ChangeCharacter:
    case ShowScene:
    case ShowCharacter: return 3;
    default: return 1;
    }
}

// The action waits while the movie plays; a movie that plays already is let
// finish before this one starts.
void PlayVideoCommand(TActionContext& c) {
    if (c.skip) return;
    TGameControl* control = GetGameControl();
    if (!control) return;
    // The flag tells this part's own movie from an earlier one. Once the own movie has ended, the
    // flag is cleared and the action goes on without starting it again.
    if (c.IsStarted()) {
        if (control->IsMoviePlaying()) {
            c.wait = true;
            return;
        }
        c.SetStarted(false);
        return;
    }
    // Waits without setting the flag, so that the next pass comes back here and starts this movie
    // as soon as the other has ended.
    if (control->IsMoviePlaying()) {
        c.wait = true;
        return;
    }
    control->PlayMovie(PartPath(c), Int(c) != 0, VideoMode(c));
    c.SetStarted(true);
    c.wait = true;
}

// ---------------------------------------------------------------- savegames

void DeleteSavegameCommand(TActionContext& c) {
    // Int 0 passes -1, the slot value LoadSaveGameCommand also uses, instead of a slot number from
    // the part.
    if (TGameControl* control = GetGameControl()) control->DeleteSavegameSlot(Int(c) == 0 ? -1 : AltInt(c));
}

// The action is saved as finished (it ends here) or, when told to, as
// running from the next part; either way it goes on now as the part says.
void SaveGoingOn(TActionContext& c, int32_t slot, bool resumeAfter, bool endsHere) {
    TGameControl* control = GetGameControl();
    if (!control) return;
    if (!resumeAfter) {
        // The flag is set before the save so that the savegame holds the action as finished, and
        // gets its real value right afterwards. This relies on the state being read during the
        // save call; a save put off until later would record the restored values.
        c.action.finished = true;
        control->SaveSavegameSlot(slot);
        c.action.finished = endsHere;
        // An action that ends with its save runs no further part.
        if (endsHere) c.wait = true;
        return;
    }
    // The index points to the next part only while saving, then goes back so that the running
    // action carries on from here. With five parts, saving at index 2 stores 3; at index 4 it
    // stores 5, past the end, so the action is saved as finished.
    const int32_t index = c.index;
    c.SetIndex(index + 1);
    if (size_t(index + 1) >= c.parts.size()) c.action.finished = true;
    control->SaveSavegameSlot(slot);
    c.SetIndex(index);
    c.action.finished = false;
}

void LoadSaveBookmarkCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    const int32_t slot = AltInt(c);
    const bool inRange = slot >= 0 && slot <= 99;
    // Int 0 loads. The action ends here before the load is asked for, even if the slot is out of
    // range and nothing is loaded. A save to such a slot is ignored and the action goes on.
    if (Int(c) == 0) {
        c.wait = true;
        c.action.finished = true;
        if (inRange && control) control->LoadSavegameSlot(slot);
        return;
    }
    if (!inRange) return;
    // The last argument lets the action continue after a bookmark, unlike LoadSaveGameCommand,
    // which passes true.
    SaveGoingOn(c, slot, AltInt2(c) != 0, false);
}

void LoadSaveGameCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    if (Int(c) == 0) {
        c.wait = true;
        c.action.finished = true;
        if (control) control->LoadSavegameSlot(-1);
        return;
    }
    // The resume flag sits in AltInt here, since there is no slot number to hold. Ending with the
    // save applies only when that flag is 0; otherwise the action runs on after saving.
    SaveGoingOn(c, -1, AltInt(c) != 0, true);
}

void ScrollSavegamesCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    THScene* scene = control ? control->GetCurrentScene() : nullptr;
    // Scrolling affects only a menu scene; in any other scene the part does nothing.
    if (scene && scene->IsMenu()) scene->GetSavegameSlots().ScrollSavegames(Int(c) != 0);
}

// ---------------------------------------------------------------- dialogs

void StartDialogCommand(TActionContext& c) {
    // The flag belongs to the action that holds this part and is set by StopDialogCommand,
    // possibly from a different action.
    if (!c.action.dialogStopped) ShowDialogOptions(Link(c));
}

// The dialog action that is running now has shown its last options: a
// StartDialog part after this one shows nothing.
void StopDialogCommand(TActionContext& c) {
    EndDialog();
    TGameControl* control = GetGameControl();
    if (!control) return;
    // The action to mark is the one the game names as its dialog action, not necessarily the one
    // with this part. If it isn't running there is nothing to mark.
    if (TGAction* running = control->Actions().FindRunningAction(c.game.GetLink(NameId::GameDialogAction)))
        running->dialogStopped = true;
}

// ---------------------------------------------------------------- the game

void QuitGameCommand(TActionContext& c) {
    if (TGameControl* control = GetGameControl()) control->RequestQuit();
    // Quitting is only requested, so the action has to be held here to keep its following parts
    // from running.
    c.wait = true;
}

void ChangeLanguageCommand(TActionContext& c) { c.game.SetLink(NameId::GameStandardLanguage, Link(c), true); }

void SetFadeEffectCommand(TActionContext& c) {
    // Both values are only stored in the game object; no fade starts here.
    c.game.SetInt(NameId::GameFadeEffect, Int(c));
    c.game.SetInt(NameId::GameFadeDelay, AltInt(c));
}

void FadeToColorCommand(TActionContext& c) {
    TGameControl* control = GetGameControl();
    if (control) {
        // The tween starts from the visibility the overlay has now, so a fade that follows another
        // doesn't jump. AltInt is the target and Int the duration; the second value stays at 0
        // throughout.
        TObjectTween tween;
        tween.target = c.game;
        tween.fieldId = NameId::GameOverlayVisibility;
        tween.first.Init(c.game.GetInt(NameId::GameOverlayVisibility), AltInt(c), Int(c), EaseInOutLinear, false,
                         false);
        tween.second.Init(0, 0, Int(c), EaseInOutLinear, false, false);
        control->AddObjectTween(tween);
    }
    // The colour is set outside the test, so it is stored even when there is no control to run the
    // tween, and it changes at once rather than gradually.
    c.game.SetInt(NameId::GameOverlayColor, AltInt2(c));
}

void StartStopEarthquakeCommand(TActionContext& c) {
    // Any Int but 0 stops the quake, and its force and speed stay stored.
    if (Int(c) != 0) {
        c.game.SetBool(NameId::GameQuake, false, kSetAndNotify);
        return;
    }
    // A force below 1 starts nothing and leaves a quake that is already running unchanged.
    if (AltInt(c) < 1) return;
    // Force and speed come before the switch because each set notifies: whoever reacts to
    // GameQuake turning true already finds the new values.
    c.game.SetInt(NameId::GameQuakeForce, AltInt(c), kSetAndNotify);
    c.game.SetInt(NameId::GameQuakeSpeed, AltInt2(c), kSetAndNotify);
    c.game.SetBool(NameId::GameQuake, true, kSetAndNotify);
}

}  // namespace

// The handlers are hidden in the unnamed namespace, so this table is their only way out: a new
// command has no effect until it is registered here under its command id.
void RegisterGameCommands(TActionRunner& runner) {
    runner.RegisterCommand(ShowTextXy, ShowTextXyCommand);
    runner.RegisterCommand(ShowObjectText, ShowObjectTextCommand);
    runner.RegisterCommand(HideObjectText, HideObjectTextCommand);
    runner.RegisterCommand(WaitonCharacterText, WaitonCharacterTextCommand);
    runner.RegisterCommand(SkipCurrentText, SkipCurrentTextCommand);
    runner.RegisterCommand(SetTextOutput, SetTextOutputCommand);
    runner.RegisterCommand(SetTextSpeed, SetTextSpeedCommand);
    runner.RegisterCommand(PlaySound, PlaySoundCommand);
    runner.RegisterCommand(PlayLoopedSound, PlayLoopedSoundCommand);
    runner.RegisterCommand(StopSound, StopSoundCommand);
    runner.RegisterCommand(WaitonSound, WaitonSoundCommand);
    runner.RegisterCommand(ChangeSoundSettings, ChangeSoundSettingsCommand);
    runner.RegisterCommand(SetMusic, SetMusicCommand);
    runner.RegisterCommand(FadeSound, FadeSoundCommand);
    runner.RegisterCommand(SetVolume, SetVolumeCommand);
    runner.RegisterCommand(SetOutputBus, SetOutputBusCommand);
    runner.RegisterCommand(FadeBus, FadeBusCommand);
    runner.RegisterCommand(PlayVideo, PlayVideoCommand);
    runner.RegisterCommand(StartDialog, StartDialogCommand);
    runner.RegisterCommand(StopDialog, StopDialogCommand);
    runner.RegisterCommand(DeleteSavegame, DeleteSavegameCommand);
    runner.RegisterCommand(LoadSaveBookmark, LoadSaveBookmarkCommand);
    runner.RegisterCommand(LoadSaveGame, LoadSaveGameCommand);
    runner.RegisterCommand(ScrollSavegames, ScrollSavegamesCommand);
    runner.RegisterCommand(QuitGame, QuitGameCommand);
    runner.RegisterCommand(ChangeLanguage, ChangeLanguageCommand);
    runner.RegisterCommand(SetFadeEffect, SetFadeEffectCommand);
    runner.RegisterCommand(FadeToColor, FadeToColorCommand);
    runner.RegisterCommand(StartStopEarthquake, StartStopEarthquakeCommand);
}
