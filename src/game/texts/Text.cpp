/*
 * Takes a game text from its stored string to its end, part by part. ShowText fetches the text and
 * its speech, NextPart cuts off the piece before the next pause tag and sets how long it stays,
 * and Update calls NextPart again when the time has run out or the speech has stopped. The
 * progress is kept in the fields of the ActiveText data object, with an empty remainder leading to
 * End. TGText adds layout, script hooks and the talking character on top, and the list of running
 * texts lets all of them be suspended and resumed together.
 */
#include "game/texts/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Format.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "game/control/GameControl.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/services/FontService.h"
#include "game/services/SoundMessages.h"
#include "game/texts/TextHooks.h"
#include "game/texts/TextLanguages.h"
#include "game/texts/TextMarkup.h"
#include "game/texts/TextServices.h"
#include "render/fonts/TextTags.h"

namespace {

// Pointers that own nothing: a started THText adds itself, and the TGText destructor takes the
// entry out again.
std::vector<TGText*> gRunning;

// The speech's kind for the sound manager.
constexpr int32_t kSpeechKind = 2;

TQulObjRef GameObjectOf(const TQulObjRef& object) {
    TQuillmoran* dataSet = object.GetDataSet();
    return dataSet ? dataSet->GetGameObject() : TQulObjRef();
}

// Casting a double outside the int32_t range is undefined, so the ends are clamped first. NaN
// fails the first comparison and gives the minimum; 2.9 gives 2 and 3e9 gives 2147483647.
int32_t Truncate(double value) {
    if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

// The number of a pause tag, R[from, to): digits only. Seconds unless
// milliseconds; false when it is no number.
bool ReadPauseNumber(const std::wstring& r, size_t from, size_t to, bool milliseconds, int32_t& wait) {
    // Capping after each digit keeps the 64-bit product from overflowing, however long the number
    // is. An empty range passes as 0.
    int64_t number = 0;
    for (size_t k = from; k < to; ++k) {
        if (r[k] < L'0' || r[k] > L'9') return false;
        number = std::min<int64_t>(number * 10 + (r[k] - L'0'), std::numeric_limits<int32_t>::max());
    }
    if (!milliseconds) number = std::min<int64_t>(number * 1000, std::numeric_limits<int32_t>::max());
    wait = int32_t(number);
    return true;
}

// A '<' that closes at j after "<p" (or "<pa") at from: the unit and where
// its number ends.
void PauseUnit(const std::wstring& r, size_t from, size_t j, size_t& numberEnd, bool& milliseconds) {
    // In "<p500ms>" the number ends before the 'm' and counts milliseconds; "<p2s>" and "<p2>"
    // both mean two seconds. The comparisons with from keep the look back inside the tag's number.
    numberEnd = j;
    milliseconds = false;
    if (j > from && r[j - 1] == L's') {
        numberEnd = j - 1;
        if (j - 1 > from && r[j - 2] == L'm') {
            numberEnd = j - 2;
            milliseconds = true;
        }
    }
}

// Runs when an RText component is destroyed, so that the text forgets an entity that no longer
// carries it.
void RemoveTextComponentHook(TEntity entity) {
    RText* record = GetRegistry().Get<RText>(entity);
    if (record && record->text) ClearTextReference(*record->text, entity);
}

}  // namespace

// ---------------------------------------------------------------- lip sync

bool ExtractAppendedLipSync(const std::string& bytes, std::string& text) {
    if (bytes.size() < 2) return false;
    // The text sits between the last zero byte before the final byte and
    // that final byte.
    size_t zero = bytes.size() - 2;
    while (zero > 0 && bytes[zero] != '\0') --zero;
    // The scan stops at index 0 without testing that byte, so this tells a real zero byte from
    // having run out of input.
    if (bytes[zero] != '\0') return false;
    text = bytes.substr(zero + 1, bytes.size() - 1 - (zero + 1));
    return true;
}

// Appends one key per line of the form time, tab, shape character; lines without a tab are
// skipped. 'B' gives 1, the digit '5' (code 53) gives 53 - 48 = 5, and 'X' gives 23, which is
// mapped to 8. Nothing after the tab gives shape 0.
void ParseLipSync(const std::string& text, TLipSyncList& out) {
    std::wstring wide;
    FromUTF8(wide, text.c_str());
    wide.erase(std::remove(wide.begin(), wide.end(), L'\r'), wide.end());
    size_t from = 0;
    while (from <= wide.size()) {
        size_t end = wide.find(L'\n', from);
        if (end == std::wstring::npos) end = wide.size();
        const std::wstring line = wide.substr(from, end - from);
        // For the last line end is the size, so this steps past it and ends the loop.
        from = end + 1;
        const size_t tab = line.find(L'\t');
        if (tab == std::wstring::npos) continue;
        const float time = ParseFloat(line.c_str());
        const int32_t c = tab + 1 < line.size() ? int32_t(line[tab + 1]) : 0;
        int32_t shape = c >= L'A' ? c - L'A' : c;
        if (shape >= 48) shape -= 48;
        if (shape == 23) shape = 8;
        out.emplace_back(time, shape);
    }
}

// ---------------------------------------------------------------- TSText

TSText::TSText(const TQulObjRef& activeText, const TQulObjRef& textObject, bool autoTime)
    : ActiveText(activeText),
      AutoTime(autoTime),
      TextObject(textObject),
      Sound(TextServices().Sound()) {}

bool TSText::IsActive() const { return ActiveText.GetBool(NameId::TextActive); }

bool TSText::SpeechFileExists() const { return !SpeechPath.empty() && TextServices().FileExists(SpeechPath); }

// True only when the reply carries the code that was asked. A missing sound manager or another
// reply code counts as no answer, which callers must not confuse with a value of 0.
bool TSText::AskSound(int32_t code, const std::wstring& file, int32_t& value) const {
    value = 0;
    if (!Sound) return false;
    TSoundMessage message;
    message.code = code;
    message.file = file;
    TSoundReply reply;
    Sound->HandleSoundMessage(message, reply);
    value = reply.value;
    return reply.code == code;
}

void TSText::SetText(const TQulObjRef& textObject) {
    TextObject = textObject;
    ShowText(GameObjectOf(ActiveText).GetInt(NameId::GameTextOutput), 0, TQulObjRef());
}

void TSText::ShowText(int32_t outputMode, int32_t balance, const TQulObjRef& speechOwner) {
    // Has to come before SpeechPath is overwritten below, because End stops the old speech by that
    // path.
    End();
    if (ActiveText.IsEmpty()) return;
    ActiveText.SetBool(NameId::TextActive, true);
    std::wstring text;
    GetTextAndSpeech(TextObject, text, SpeechPath);
    int32_t value = 0;
    const bool disabled = AskSound(kSoundIsDisabled, std::wstring(), value) && value != 0;
    if (outputMode == eOnlySpeechOutput && !disabled) {
        ActiveText.SetString(NameId::TextRemainingText, std::wstring());
        ActiveText.SetString(NameId::TextCurrentText, std::wstring());
        ActiveText.SetBool(NameId::TextWaitForAudio, true);
        // A wait of -1 switches off the timed change in Update. With both texts empty, the next
        // NextPart call after the speech has stopped finds nothing left and ends the text.
        ActiveText.SetInt(NameId::TextTimeToWait, -1);
    } else {
        // With sound off, even a speech-only text is shown in writing. The cleared path makes
        // SpeechFileExists false, so nothing waits for audio, and NoSpeech keeps the missing-file
        // warning quiet.
        if (outputMode == eOnlyTextOutput || disabled) {
            SpeechPath.clear();
            NoSpeech = true;
        }
        if (!SubstituteValueTags(text, ActiveText.GetDataSet())) LogInvalidTag(text);
        ActiveText.SetString(NameId::TextRemainingText, text);
        NextPart();
    }
    // A new speech brings its own keys.
    LipSync.clear();
    // NextPart may already have ended an empty text and cleared the path; then neither keys nor
    // sound are started.
    if (!SpeechPath.empty()) LoadLipSync();
    PlaySpeech(balance, speechOwner);
}

// With containers enabled the keys are read from the end of the speech file itself, otherwise from
// a ".tsv" file beside it. When neither can be read, LipSync simply stays empty.
void TSText::LoadLipSync() {
    TTextServices& services = TextServices();
    std::string lipText;
    if (AreContainersEnabled()) {
        if (!services.HasAppendedLipSync(SpeechPath)) return;
        std::string bytes;
        if (!services.ReadFile(SpeechPath, bytes) || !ExtractAppendedLipSync(bytes, lipText)) return;
    } else {
        std::wstring path = MakeNativePath(SpeechPath + L".tsv");
        NormalizePath(path);
        if (!services.FileExists(path) || !services.ReadFile(path, lipText)) return;
    }
    ParseLipSync(lipText, LipSync);
}

void TSText::PlaySpeech(int32_t balance, const TQulObjRef& speechOwner) {
    if (!Sound || !SpeechFileExists()) return;
    TSoundMessage message;
    message.code = kSoundPlay;
    message.file = SpeechPath;
    message.a = 100;
    message.b = balance;
    message.c = 0;
    message.d = kSpeechKind;
    message.object = speechOwner.Get();
    TSoundReply reply;
    Sound->HandleSoundMessage(message, reply);
    // Both reply codes bring the id of the started sound; -1 stands for a speech that didn't
    // start.
    SpeechSoundId = reply.code == kSoundIsPlaying || reply.code == kSoundPlay ? reply.value : -1;
}

void TSText::WarnMissingSpeech() const {
    if (NoSpeech || LogLevel <= 0) return;
    const std::wstring owner = TextObject.GetParent().GetPathName(3);
    const int32_t id = TextObject.GetObjectKey().id;
    if (GetName(SpeechPath).empty()) {
        LogMessage(1, L"text of '%s' (id: %d) has a <pa> pause tag but no speech file.", owner.c_str(), id);
    } else {
        LogMessage(1, L"Speech file '%s' for text of '%s' (id: %d) does not exist.", SpeechPath.c_str(), owner.c_str(),
                   id);
    }
}

// Moves the text up to the next pause tag into the current text and keeps what follows the tag for
// the next call. "<p>" sets no time limit, "<pt>" waits by the length of the part, "<pa>" waits
// for the speech to stop, and "<p500ms>" waits the time given. "Hello<p2s>World" first shows
// "Hello" for 2000 ms at normal text speed, then "World" as the last part.
void TSText::NextPart() {
    std::wstring r = ActiveText.GetString(NameId::TextRemainingText);
    std::wstring c;
    int32_t w = ActiveText.GetInt(NameId::TextTimeToWait);
    bool scale = false;
    bool waitForAudio = false;
    const size_t i = r.size() >= 2 ? r.find(L"<p") : std::wstring::npos;
    // Searching from i + 2 means that a closing bracket found there proves r[i + 2] exists, which
    // is read below.
    const size_t close = i == std::wstring::npos ? std::wstring::npos : r.find(L'>', i + 2);
    if (i != std::wstring::npos && close == std::wstring::npos) {
        // A "<p" that never closes: the rest is shown as plain text, so the
        // text can still end.
        LogInvalidTag(r);
    }
    if (i == std::wstring::npos || close == std::wstring::npos) {
        c = r;
        r.clear();
        w = -1;
        // The last part has no tag to time it. With automatic timing it lasts as long as the
        // speech if that can be heard, else by its length; without it the part stays until
        // something else ends it.
        if (AutoTime) {
            int32_t open = 0;
            if (SpeechFileExists() && AskSound(kSoundIsDeviceOpen, std::wstring(), open) && open != 0) {
                waitForAudio = !c.empty();
            } else {
                w = Truncate(double(c.size()) * kTextMsPerCharacter);
                scale = true;
            }
        }
    } else {
        c = r.substr(0, i);
        const size_t j = close;
        const wchar_t third = r[i + 2];
        if (third == L't' && j == i + 3) {
            // i is also the number of characters in this part, with any markup in it counted, as
            // that is only taken out in Layout.
            w = Truncate(double(i) * kTextMsPerCharacter);
            scale = true;
        } else if (j == i + 2) {
            w = -1;
        } else if (third == L'a') {
            w = -1;
            // While the speech file exists, a number in the tag has no effect. It is the fallback
            // for a missing file: "<pa2s>" then waits 2000 ms, and a plain "<pa>" waits by the
            // length of the part.
            if (SpeechFileExists()) {
                waitForAudio = true;
            } else {
                WarnMissingSpeech();
                if (j == i + 3) {
                    w = Truncate(double(i) * kTextMsPerCharacter);
                } else {
                    size_t end;
                    bool ms;
                    PauseUnit(r, i + 3, j, end, ms);
                    int32_t wait = 0;
                    if (ReadPauseNumber(r, i + 3, end, ms, wait)) {
                        w = wait;
                    } else {
                        LogInvalidTag(r);
                    }
                }
            }
        } else {
            size_t end;
            bool ms;
            PauseUnit(r, i + 2, j, end, ms);
            int32_t wait = 0;
            if (ReadPauseNumber(r, i + 2, end, ms, wait)) {
                w = wait;
                scale = true;
            } else {
                // w keeps the wait read from the data object at the top, so the part lasts as long
                // as the one before it.
                LogInvalidTag(r);
            }
        }
        r = r.substr(j + 1);
    }
    // Each part is timed from zero; time by which the last one overran is not carried over.
    Elapsed = 0;
    if (scale) {
        const int32_t speed = GameObjectOf(ActiveText).GetInt(NameId::GameTextSpeed);
        // The speed is a percentage: at 200 a wait of 3000 ms becomes 1500. Zero and negative
        // speeds leave the wait unchanged, and the -1 cases never set scale.
        if (speed != 100 && speed > 0) w = Truncate((100.0 / speed) * w);
    }
    ActiveText.SetBool(NameId::TextWaitForAudio, waitForAudio);
    ActiveText.SetString(NameId::TextRemainingText, r);
    ActiveText.SetString(NameId::TextCurrentText, c);
    ActiveText.SetInt(NameId::TextTimeToWait, w);
    // An empty part with text still to come goes on, so "<p500ms>Hello" shows nothing for half a
    // second first.
    if (c.empty() && r.empty() && !waitForAudio) End();
}

void TSText::Update(int32_t stepMs) {
    // Suspending stops only the clock; the speech is still polled below.
    if (!Suspended) Elapsed += stepMs;
    const int32_t wait = ActiveText.GetInt(NameId::TextTimeToWait);
    // At most one part is passed in a call, even when the step was longer than several waits.
    if (wait >= 0 && Elapsed >= wait) {
        NextPart();
        return;
    }
    int32_t playing = 1;
    // Only a clear answer that the file isn't playing moves the text on; a failed query leaves the
    // part standing.
    if (ActiveText.GetBool(NameId::TextWaitForAudio) && Sound && AskSound(kSoundIsPlaying, SpeechPath, playing) &&
        playing == 0)
        NextPart();
}

void TSText::End() {
    if (SpeechFileExists()) {
        if (Sound) {
            TSoundMessage message;
            message.code = kSoundStop;
            message.file = SpeechPath;
            TSoundReply reply;
            Sound->HandleSoundMessage(message, reply);
        }
        SpeechPath.clear();
    }
    NoSpeech = false;
    ActiveText.SetString(NameId::TextRemainingText, std::wstring());
    ActiveText.SetString(NameId::TextCurrentText, std::wstring());
    ActiveText.SetInt(NameId::TextTimeToWait, 0);
    ActiveText.SetBool(NameId::TextWaitForAudio, false);
    ActiveText.SetBool(NameId::TextActive, false);
}

// ---------------------------------------------------------------- TGText

TGText::TGText(const TQulObjRef& activeText, const TQulObjRef& textObject, bool autoTime, bool scaleWithTransform)
    : TSText(activeText, textObject, autoTime),
      ScaleWithTransform(scaleWithTransform) {}

// The entry leaves gRunning before the handler runs, so script code that suspends or resumes all
// texts no longer reaches this one. The handler comes before TSText::End because it needs the data
// object with its text still in place. The object is deleted last, since the steps before it still
// write to it.
TGText::~TGText() {
    DeleteTags(Tags);
    gRunning.erase(std::remove(gRunning.begin(), gRunning.end(), this), gRunning.end());
    DetachEntity();
    if (IsActive() && !GetTextHookName(kTextStoppedHandler).empty()) CallTextEventHandler(false, ActiveText);
    TSText::End();
    ReleaseOwner();
    DetachEntity();
    if (!ActiveText.IsEmpty()) ActiveText.Delete();
}

void TGText::ReleaseOwner() {
    // Owner is set for characters only, so the link to any other kind of owner is left alone here.
    if (!Owner) return;
    // Only a talking owner goes back to standing: one that kept walking
    // during a background text walks on.
    if (Owner->GetWalkState() == kWalkTalking) Owner->StopAfterText();
    Owner = nullptr;
    ActiveText.ClearLink(NameId::TextOwner, false);
}

void TGText::End() {
    // TSText::End clears the active flag and the texts, so the handler is called first. A second
    // End finds the text inactive and doesn't call it again.
    if (IsActive() && !GetTextHookName(kTextStoppedHandler).empty()) CallTextEventHandler(false, ActiveText);
    TSText::End();
    ReleaseOwner();
    DetachEntity();
}

void TGText::Update(int32_t stepMs) {
    // Tags advance before the base update, because that may lay out a new part and delete them;
    // the new tags then start at zero.
    for (FXTag* tag : Tags) tag->Advance(float(stepMs) / 1000.0f);
    TSText::Update(stepMs);
}

void TGText::NextPart() {
    // The base call has already set the wait from the original part, so a replacement from the
    // hook changes what is shown but not how long.
    TSText::NextPart();
    Positioned = false;
    std::wstring replaced;
    if (CallTextTextHooks(ActiveText, replaced)) ActiveText.SetString(NameId::TextCurrentText, replaced);
    if (!ActiveText.GetString(NameId::TextCurrentText).empty()) Layout();
}

void TGText::Start(TGCharacter* character, const TQulObjRef& owner, int32_t alignment, const TQulObjRef& font,
                   TPoint position, bool background) {
    int32_t balance = 0;
    // The font link has to be set before ShowText, whose first part is laid out with it.
    if (character) {
        ActiveText.SetLink(NameId::TextFont, character->GetLink(NameId::CharacterFont), false);
        balance = ComputeSpeakerPan(character);
    } else {
        ActiveText.SetLink(NameId::TextFont, font, false);
        ActiveText.SetPoint(NameId::TextPosition, position, kSetSilentIfChanged);
    }
    const TQulObjRef game = GameObjectOf(ActiveText);
    int32_t mode = game.GetInt(NameId::GameTextOutput);
    // Owners that aren't characters follow their own output setting.
    if (!owner.IsEmpty() && owner.GetObjectKey().tableId != eCharacters)
        mode = game.GetInt(NameId::GameObjectTextOutput);
    ShowText(mode, balance, character ? character->GetDataObject() : TQulObjRef());
    Suspended = false;
    ActiveText.SetBool(NameId::TextBackground, background);
    ActiveText.SetInt(NameId::TextAlignment, alignment);
    // Set only after ShowText, which begins with End and would release the owner again.
    Owner = character;
    if (character)
        ActiveText.SetLink(NameId::TextOwner, character->GetDataObject(), false);
    else if (!owner.IsEmpty())
        ActiveText.SetLink(NameId::TextOwner, owner, false);
    else
        ActiveText.ClearLink(NameId::TextOwner, false);
    // A text with nothing to show has already ended inside ShowText; it gets no start event and no
    // talking animation.
    if (!IsActive()) return;
    if (!GetTextHookName(kTextStartedHandler).empty()) CallTextEventHandler(true, ActiveText);
    // Looked at after the handler, since a handler that ends the text also clears Owner.
    if (!Owner) return;
    const bool ownAnimation = Owner->IsPlayingActionAnimation();
    // A background text lets a walking character walk on. An action's own animation isn't stopped
    // either, though talking is still started with it.
    if (Owner->IsMoving() && !ownAnimation && background) return;
    if (!ownAnimation) Owner->StopWalking();
    Owner->StartTalking(LipSync, SpeechSoundId);
}

void TGText::Layout() {
    Lines.clear();
    LineWidths.clear();
    LineStarts.clear();
    DeleteTags(Tags);
    TFontService* fonts = TextServices().Fonts();
    // Wrapping and measuring use whichever font is current, so the text's own font is selected
    // first.
    if (fonts) fonts->SelectFont(ActiveText.GetLink(NameId::TextFont), true);
    std::wstring text = ActiveText.GetString(NameId::TextCurrentText);
    std::vector<std::wstring> scratch;
    ParseMarkup(Tags, LineStarts, text, scratch, -1, fonts);
    // ParseMarkup works on the text in place, and the drawn text has to match the tags and line
    // starts it produced.
    ActiveText.SetString(NameId::TextCurrentText, text);
    if (!fonts) return;
    fonts->WrapText(text, Lines, 0);
    for (const std::wstring& line : Lines) {
        int32_t width = 0, height = 0;
        fonts->MeasureText(line, width, height);
        // Keeps LineWidths parallel to Lines, one width for each line.
        LineWidths.push_back(width);
    }
}

// Rebuilds the runtime state from the data object. With 1200 ms saved by SaveElapsed and a wait of
// 3000, the part stays for another 1800 ms. Owner stays null when the linked owner is no character
// or there is no game control.
void TGText::Restore() {
    Positioned = false;
    Suspended = false;
    Elapsed = ActiveText.GetInt(NameId::TextTimeElapsed);
    Owner = nullptr;
    const TQulObjRef owner = ActiveText.GetLink(NameId::TextOwner);
    if (!owner.IsEmpty() && owner.GetObjectKey().tableId == eCharacters)
        if (TGameControl* control = GetGameControl()) Owner = control->FindCharacter(owner);
    Layout();
}

void TGText::SaveElapsed() { ActiveText.SetInt(NameId::TextTimeElapsed, Elapsed); }

// Jumps unfinished transitions to their end and tells whether any had to be moved. A second call
// straight after returns false, which lets a caller tell finishing the effect from moving on.
bool TGText::CompleteTransitions() {
    bool moved = false;
    for (FXTag* tag : Tags) {
        auto* transition = dynamic_cast<TransitionTag*>(tag);
        if (!transition || !transition->isTransition) continue;
        const float end = transition->EndTime();
        if (transition->clock < end) {
            transition->clock = end;
            moved = true;
        }
    }
    return moved;
}

void TGText::SetEntity(TEntity entity) {
    static bool hooked = false;
    // The hook serves the RText components of all texts, so it is installed once.
    if (!hooked) {
        GetRegistry().SetDestroyHook<RText>(RemoveTextComponentHook);
        hooked = true;
    }
    EntityId = entity;
}

void TGText::DetachEntity() {
    if (EntityId != kNoEntity) {
        TEntityRegistry& registry = GetRegistry();
        // Removing the component runs the destroy hook, which resets EntityId through
        // ClearTextReference, so the id is copied first.
        const TEntity entity = EntityId;
        RText* record = registry.IsAlive(entity) ? registry.Get<RText>(entity) : nullptr;
        // The entity may carry another text by now, and that component must stay.
        if (record && record->text == this) registry.Remove<RText>(entity);
    }
    EntityId = kNoEntity;
}

// ---------------------------------------------------------------- THText

THText::THText(const TQulObjRef& activeText, const TQulObjRef& textObject, TGCharacter* character,
               const TQulObjRef& owner, int32_t alignment, const TQulObjRef& font, TPoint position, bool background,
               bool autoTime, bool scaleWithTransform)
    : TGText(activeText, textObject, autoTime, scaleWithTransform) {
    ActiveText.SetName(textObject.GetName());
    Start(character, owner, alignment, font, position, background);
    gRunning.push_back(this);
    // Registered after Start, so that the position Start writes doesn't count as a change from
    // outside.
    ActiveText.AddChangeHandler(this);
}

THText::THText(const TQulObjRef& activeText, const TQulObjRef& textObject)
    : TGText(activeText, textObject, true, false) {
    ActiveText.AddChangeHandler(this);
}

// Must happen here: the base destructor still writes to ActiveText, and those changes must not
// reach a THText that is already gone.
THText::~THText() { ActiveText.RemoveChangeHandler(this); }

void THText::OnDataChanged(int32_t fieldId, TQuillmoranObject*) {
    if (fieldId == NameId::TextPosition) PositionChanged = true;
}

// ---------------------------------------------------------------- the running texts

const std::vector<TGText*>& RunningTexts() { return gRunning; }

void ClearTextReference(TGText& text, TEntity entity) {
    // The comparison protects a newer entity from a late notice about an old one.
    if (text.EntityId == entity) text.EntityId = kNoEntity;
}

TGCharacter* GetTextOwnerCharacter(const TGText& text) { return text.Owner; }
TQulObjRef GetTextObject(const TGText& text) { return text.TextObject; }

void SuspendAllTexts() {
    for (TGText* text : gRunning) text->Suspended = true;
}

void ResumeAllTexts() {
    // Walks a copy, so the loop isn't disturbed if gRunning changes while a character starts
    // talking.
    const std::vector<TGText*> texts = gRunning;
    for (TGText* text : texts) {
        // Texts that weren't suspended are skipped, so their talking animation doesn't start over.
        if (!text->Suspended) continue;
        if (text->Owner && !text->Owner->IsMoving()) text->Owner->StartTalking(text->LipSync, text->SpeechSoundId);
        text->Suspended = false;
    }
}

void ResumeTalkingInScene(const TQulObjRef& scene) {
    const std::vector<TGText*> texts = gRunning;
    for (TGText* text : texts) {
        TGCharacter* owner = text->Owner;
        // Unlike ResumeAllTexts, this ignores the Suspended flag and leaves it as it is.
        if (owner && !owner->IsMoving() && owner->GetLink(NameId::CharacterScene).Equals(scene))
            owner->StartTalking(text->LipSync, text->SpeechSoundId);
    }
}

// Gives the speech balance from the speaker's place in the view, -100 at the left edge and 100 at
// the right, scaled by the pan factor in percent. With x 600, scroll 100 and a view 800 wide, d is
// 500 and p is 500 / 4 - 100 = 25; a factor of 50 makes it 12.
int32_t ComputeSpeakerPan(const TGCharacter* character) {
    if (!character) return 0;
    const int32_t factor = GameObjectOf(character->GetDataObject()).GetInt(NameId::SpeakerSoundPanFactor);
    RSceneScroll scroll;
    // Without scroll data the width of the game resolution serves as the view.
    if (!TextServices().GetSceneScroll(scroll)) {
        int32_t height = 0;
        if (TGameControl* control = GetGameControl()) control->GetGameResolution(scroll.viewWidth, height);
    }
    // A view without width puts every speaker in the middle.
    if (scroll.viewWidth <= 0) return 0;
    // Speakers outside the view count as standing at its edge. std::clamp needs a width that isn't
    // negative, which the check above ensures.
    const int32_t d = std::clamp(character->GetPosition().x - int32_t(scroll.scrollX), 0, scroll.viewWidth);
    const int32_t p = int32_t(double(d) / (double(scroll.viewWidth) / 200.0) - 100.0);
    return int32_t(double(p) * (double(factor) / 100.0));
}
