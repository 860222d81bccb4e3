/*
 * Keeps the running texts in three holders (current, speech, object) and mirrors them in links of
 * the game object. Showing a text makes an ActiveTexts object for it, puts the text in its holder
 * and calls SyncGameLinks, so the links keep up with the holders. Stopping takes two steps: End is
 * called on a text, then RemoveEnded deletes those no longer active and syncs again. A load goes
 * the other way, from stored ActiveTexts objects back to texts.
 */
#include "game/texts/TextRuntime.h"
#include "game/scene/Scene.h"

#include <algorithm>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/Quillmoran.h"
#include "game/control/GameControl.h"
#include "game/control/ProjectGameLoader.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/texts/Text.h"
#include "game/texts/TextDrawing.h"
#include "game/texts/TextLanguages.h"

namespace {

// A linear search in which index i of the pool's values belongs to index i of its entities.
// kNoEntity also answers for an empty reference and for a registry without such a pool.
TEntity FindEntityOf(const TQulObjRef& object) {
    if (object.IsEmpty()) return kNoEntity;
    TEntityRegistry& registry = GetRegistry();
    TComponentPool<TQuillmoranObject*>* pool = registry.FindPool<TQuillmoranObject*>();
    if (!pool) return kNoEntity;
    for (size_t i = 0; i < pool->Size(); ++i)
        if (object.EqualsObject(pool->ValueAt(i))) return pool->Entities()[i];
    return kNoEntity;
}

bool Shows(const TGText& text, const TQulObjRef& object) {
    return text.TextObject.Equals(object) || text.ActiveText.GetLink(NameId::TextOwner).Equals(object);
}

}  // namespace

TTextRuntime::TTextRuntime() = default;

// Clear comes first because it still needs the game object to empty its links; AttachGame(nullptr)
// then takes off the change handler, which would otherwise stay registered for a destroyed
// runtime.
TTextRuntime::~TTextRuntime() {
    Clear();
    AttachGame(nullptr);
}

// Both languages are read here because the handler reports later changes only. An empty link
// leaves the language as it was.
void TTextRuntime::AttachGame(TQuillmoranGame* game) {
    if (!fGameObject.IsEmpty()) fGameObject.RemoveChangeHandler(this);
    fGameObject.Reset();
    if (!game) return;
    fGameObject = game->GetGameObject();
    SetCurrentLanguage(fGameObject.GetLink(NameId::GameStandardLanguage));
    SetSpeechLanguage(fGameObject.GetLink(NameId::GameSpeechLanguage));
    fGameObject.AddChangeHandler(this);
}

void TTextRuntime::OnDataChanged(int32_t fieldId, TQuillmoranObject*) {
    if (fieldId == NameId::GameStandardLanguage) SetCurrentLanguage(fGameObject.GetLink(fieldId));
    if (fieldId == NameId::GameSpeechLanguage) SetSpeechLanguage(fGameObject.GetLink(fieldId));
}

// Asks the data set for an ActiveTexts object to hold the running state. Callers must expect null:
// for an empty text, a text without a data set, or when no active object came about.
std::unique_ptr<THText> TTextRuntime::MakeText(const TQulObjRef& text, TGCharacter* character, const TQulObjRef& owner,
                                               int32_t alignment, const TQulObjRef& font, TPoint position,
                                               bool background, bool autoTime, bool scaleWithTransform) {
    TQuillmoran* dataSet = text.GetDataSet();
    if (text.IsEmpty() || !dataSet) return nullptr;
    TQulObjRef active;
    dataSet->CreateActiveObject(active, eActiveTexts, text.GetObjectKey());
    if (active.IsEmpty()) return nullptr;
    return std::make_unique<THText>(active, text, character, owner, alignment, font, position, background, autoTime,
                                    scaleWithTransform);
}

// Other characters' speech goes on; only the new speaker's is ended. The old current text is gone
// before the new one is made, so when MakeText yields null the game is left without a current text
// and the link is cleared.
TGText* TTextRuntime::ShowCurrentText(const TQulObjRef& text, TGCharacter* character, int32_t alignment,
                                      const TQulObjRef& font, TPoint position) {
    if (character) {
        for (auto& speech : fSpeech)
            if (speech->Owner == character) speech->End();
        RemoveEnded();
    }
    fCurrent.reset();
    fCurrent = MakeText(text, character, TQulObjRef(), alignment, font, position, false, true, false);
    SyncGameLinks();
    return fCurrent.get();
}

// Earlier speech texts of the same character are not ended here, so several can run side by side.
// The background flag is what RestoreTexts falls back on to tell these from the current text.
TGText* TTextRuntime::ShowCharacterText(const TQulObjRef& text, TGCharacter* character, int32_t alignment,
                                        const TQulObjRef& font, TPoint position) {
    std::unique_ptr<THText> made =
        MakeText(text, character, TQulObjRef(), alignment, font, position, true, true, false);
    TGText* shown = made.get();
    if (made) fSpeech.push_back(std::move(made));
    SyncGameLinks();
    return shown;
}

// The owner's old text goes before the new one is made, even when the new one turns out null.
TGText* TTextRuntime::DisplayObjectText(const TQulObjRef& text, const TQulObjRef& owner, int32_t alignment,
                                        const TQulObjRef& font, TPoint offset, bool scaleWithTransform) {
    fObjects.erase(std::remove_if(fObjects.begin(), fObjects.end(),
                                  [&](const std::unique_ptr<THText>& t) {
                                      return t->ActiveText.GetLink(NameId::TextOwner).Equals(owner);
                                  }),
                   fObjects.end());
    std::unique_ptr<THText> made =
        MakeText(text, nullptr, owner, alignment, font, offset, true, false, scaleWithTransform);
    TGText* shown = made.get();
    if (made) {
        AttachToEntity(*made, owner);
        fObjects.push_back(std::move(made));
    }
    SyncGameLinks();
    return shown;
}

// The entity's component gets a bare pointer while fObjects keeps ownership; moving the unique_ptr
// into the list leaves the address unchanged. Without an entity the text keeps kNoEntity, and Draw
// takes care of it.
void TTextRuntime::AttachToEntity(TGText& text, const TQulObjRef& owner) {
    const TEntity entity = FindEntityOf(owner);
    if (entity == kNoEntity) return;
    GetRegistry().Emplace<RText>(entity, RText{&text});
    text.SetEntity(entity);
}

void TTextRuntime::AttachObjectTexts() {
    for (auto& text : fObjects)
        if (text->EntityId == kNoEntity) AttachToEntity(*text, text->ActiveText.GetLink(NameId::TextOwner));
}

void TTextRuntime::Update(int32_t stepMs) {
    // Raw pointers: a hook run by a text may show or stop texts meanwhile,
    // and nothing is deleted before the pass ends.
    std::vector<TGText*> texts;
    if (fCurrent) texts.push_back(fCurrent.get());
    for (auto& t : fSpeech) texts.push_back(t.get());
    for (auto& t : fObjects) texts.push_back(t.get());
    // Texts shown by a hook during this pass are missing from the copied list and get their first
    // tick in the next one.
    for (TGText* text : texts) text->Update(stepMs);
    RemoveEnded();
}

void TTextRuntime::RemoveEnded() {
    bool changed = false;
    if (fCurrent && !fCurrent->IsActive()) {
        fCurrent.reset();
        changed = true;
    }
    for (auto* list : {&fSpeech, &fObjects}) {
        const size_t before = list->size();
        list->erase(
            std::remove_if(list->begin(), list->end(), [](const std::unique_ptr<THText>& t) { return !t->IsActive(); }),
            list->end());
        changed = changed || list->size() != before;
    }
    if (changed) SyncGameLinks();
}

void TTextRuntime::Draw() {
    TMatrix3 identity;
    identity.SetIdentity();
    std::vector<TGText*> texts;
    if (fCurrent) texts.push_back(fCurrent.get());
    for (auto& t : fSpeech) texts.push_back(t.get());
    for (auto& t : fObjects)
        if (t->EntityId == kNoEntity) texts.push_back(t.get());
    for (TGText* text : texts) TextRenderHook(*text, identity, 1.0f, false, TPoint{-1, -1}, -1);
}

bool TTextRuntime::SkipText(bool forced) {
    if (!fCurrent || (!forced && !IsCurrentTextShown())) return false;
    TGameControl* control = GetGameControl();
    const uint32_t now = control ? control->GetClock().Now() : 0;
    if (!forced) {
        // A cutscene plays at its author's pace: the player skips it whole
        // (Escape), its lines only when the game says so.
        if (!fGameObject.GetLink(NameId::GameCutsceneAction).IsEmpty() &&
            !fGameObject.GetBool(NameId::GameAlwaysAllowSkipText))
            return false;
        // A hasty double click must not take two lines at once.
        const int32_t minDelay = fGameObject.GetInt(NameId::GameMinDelayBetweenTextSkips);
        // With a delay of 300 and the last skip at 1000, a try at 1200 is refused (200 < 300) and
        // one at 1300 passes. The unsigned difference stays right when the clock wraps round.
        // fSkippedBefore keeps the first skip from being measured against the initial 0.
        if (minDelay > 0 && fSkippedBefore && now - fLastSkipMs < static_cast<uint32_t>(minDelay)) return false;
    }
    // Refused tries have returned above and so do not prolong the wait. Forced skips and completed
    // transitions do count as the last skip.
    fSkippedBefore = true;
    fLastSkipMs = now;
    if (!forced && fGameObject.GetBool(NameId::GameSkipTextTransitionFirst) && fCurrent->CompleteTransitions()) {
        if (control) control->QueueEngineEvent(L"TextTransitionSkipped", L"");
        return true;
    }
    fCurrent->NextPart();
    return true;
}

bool TTextRuntime::IsCurrentTextShown() const {
    if (!fCurrent || !fCurrent->IsActive() || fCurrent->Suspended) return false;
    // A speaker's line is seen only in the speaker's scene (not over a menu).
    return !fCurrent->Owner || fCurrent->Owner->IsInCurrentScene();
}

TGText* TTextRuntime::GetCurrentText() const { return fCurrent.get(); }

bool TTextRuntime::NoCurrentTextOrDialog() const {
    const bool text = fCurrent && fCurrent->IsActive();
    return !text && fGameObject.GetLink(NameId::GameDialog).IsEmpty();
}

bool TTextRuntime::IsTextActiveFor(const TQulObjRef& textObject) const {
    return fCurrent && fCurrent->TextObject.Equals(textObject) && fCurrent->IsActive();
}

bool TTextRuntime::IsSpeaking(const TQulObjRef& owner) const {
    if (owner.IsEmpty()) return false;
    if (fCurrent && fCurrent->IsActive() && fCurrent->ActiveText.GetLink(NameId::TextOwner).Equals(owner)) return true;
    for (const auto& t : fSpeech)
        if (t->IsActive() && t->ActiveText.GetLink(NameId::TextOwner).Equals(owner)) return true;
    return false;
}

bool TTextRuntime::HasOwnerlessText() const {
    for (const auto& t : fSpeech)
        if (t->IsActive() && !t->Owner) return true;
    return false;
}

bool TTextRuntime::DrawTextObject(const TQulObjRef& textObject, TPoint position, int32_t alignment) {
    TGText* text = FindText(textObject);
    if (!text) return false;
    TMatrix3 identity;
    identity.SetIdentity();
    TextRenderHook(*text, identity, 1.0f, true, position, alignment);
    return true;
}

// Object texts are not searched, so DrawTextObject finds none of them. There is no IsActive test:
// a text that has ended but is not yet removed can still be returned.
TGText* TTextRuntime::FindText(const TQulObjRef& textObject) const {
    for (const auto& t : fSpeech)
        if (t->TextObject.Equals(textObject)) return t.get();
    if (fCurrent && fCurrent->TextObject.Equals(textObject)) return fCurrent.get();
    return nullptr;
}

// Erasing waits for RemoveEnded after the loop, since it would invalidate the iteration over
// fSpeech.
void TTextRuntime::StopSpeech(const TQulObjRef& object) {
    if (object.IsEmpty()) return;
    if (fCurrent && Shows(*fCurrent, object)) fCurrent->End();
    for (auto& t : fSpeech)
        if (Shows(*t, object)) t->End();
    RemoveEnded();
}

void TTextRuntime::StopTextsOfOwner(const TQulObjRef& owner) {
    if (owner.IsEmpty()) return;
    for (auto& t : fObjects)
        if (t->ActiveText.GetLink(NameId::TextOwner).Equals(owner)) t->End();
    RemoveEnded();
}

// Passed over are texts whose owner has no parent, a parent that is no scene, a scene that is no
// menu, or the shown menu. With texts in menus A and B and A shown, those in B end.
void TTextRuntime::StopMenuObjectTexts(const TQulObjRef& shown) {
    bool any = false;
    for (auto& t : fObjects) {
        const TQulObjRef owner = t->ActiveText.GetLink(NameId::TextOwner);
        const TQulObjRef scene = owner.IsEmpty() ? TQulObjRef() : owner.GetParent();
        if (scene.IsEmpty() || scene.GetObjectKey().tableId != eScenes || !scene.GetBool(NameId::SceneIsMenu) ||
            scene.Equals(shown))
            continue;
        t->End();
        any = true;
    }
    if (any) RemoveEnded();
}

void TTextRuntime::SaveElapsed() {
    if (fCurrent) fCurrent->SaveElapsed();
    for (auto* list : {&fSpeech, &fObjects})
        for (auto& t : *list) t->SaveElapsed();
}

// The order matters: old texts give up the objects the load kept, Clear deletes those texts,
// AttachGame moves to the loaded game, and new texts are built around the stored objects. Clearing
// before the hand-over would delete state that is needed further down.
void TTextRuntime::RestoreTexts(TQuillmoranGame& game) {
    TObjectList stored;
    game.GetTableObjects(eActiveTexts, stored, false);
    // Runtime texts whose objects the load kept hand them over instead of
    // deleting them.
    for (auto* list : {&fSpeech, &fObjects})
        for (auto& t : *list)
            for (const TQulObjRef& object : stored)
                if (t->ActiveText.Equals(object)) t->ActiveText.Reset();
    if (fCurrent)
        for (const TQulObjRef& object : stored)
            if (fCurrent->ActiveText.Equals(object)) fCurrent->ActiveText.Reset();
    Clear();
    AttachGame(&game);
    // Clear has emptied the links of the game object attached before. If the load kept that same
    // object, this link reads empty and the background flag decides below.
    const TQulObjRef current = game.GetGameObject().GetLink(NameId::GameCurrentText);
    for (const TQulObjRef& object : stored) {
        const TQulObjRef text = object.GetLink(NameId::TextSavedObject);
        if (object.IsEmpty() || text.IsEmpty() || text.GetObjectKey().tableId != eTexts) continue;
        auto restored = std::make_unique<THText>(object, text);
        restored->Restore();
        const TQulObjRef owner = object.GetLink(NameId::TextOwner);
        // The current text is the one text that is no background text.
        const bool isCurrent = current.IsEmpty() ? !object.GetBool(NameId::TextBackground) : object.Equals(current);
        // A further candidate is not lost: with the place taken, its owner decides as for the
        // rest. An owner outside the characters table makes an object text; a character or no
        // owner makes a speech text.
        if (isCurrent && !fCurrent) {
            fCurrent = std::move(restored);
        } else if (!owner.IsEmpty() && owner.GetObjectKey().tableId != eCharacters) {
            AttachToEntity(*restored, owner);
            fObjects.push_back(std::move(restored));
        } else {
            fSpeech.push_back(std::move(restored));
        }
    }
    SyncGameLinks();
}

// With no game object held, SyncGameLinks would attach to the control's game by itself, which
// emptying the holders must not cause.
void TTextRuntime::Clear() {
    fCurrent.reset();
    fSpeech.clear();
    fObjects.clear();
    if (!fGameObject.IsEmpty()) SyncGameLinks();
}

// Attaches on first use when no game object is held, without reading the languages. The background
// list is rebuilt whole, speech texts first.
void TTextRuntime::SyncGameLinks() {
    if (fGameObject.IsEmpty()) {
        TGameControl* control = GetGameControl();
        if (!control || !control->GetGame()) return;
        fGameObject = control->GetGame()->GetGameObject();
        fGameObject.AddChangeHandler(this);
    }
    if (fCurrent)
        fGameObject.SetLink(NameId::GameCurrentText, fCurrent->ActiveText, false);
    else
        fGameObject.ClearLink(NameId::GameCurrentText, false);
    TObjectList background;
    for (auto* list : {&fSpeech, &fObjects})
        for (auto& t : *list)
            if (!t->ActiveText.IsEmpty()) background.push_back(t->ActiveText);
    fGameObject.SetLinkList(NameId::GameBackgroundTexts, background, false);
}

// The earlier hooks are captured by value and called first. A failed earlier set-up returns false
// before the texts attach, and RestoreTexts has to follow the earlier restore hook to see the
// tables as that hook leaves them. A second call would wrap the hooks once more, so this belongs
// in the start once.
void InstallTextRuntime() {
    // A menu scene holds the running texts; the way back lets them go on.
    SceneRuntimeHooks().menuTexts = [](bool toMenu) {
        if (toMenu) {
            SuspendAllTexts();
        } else {
            ResumeAllTexts();
        }
    };
    TGameStartHooks& start = GameStartHooks();
    auto setUpBefore = start.setUpGame;
    start.setUpGame = [setUpBefore](TQuillmoranGame& game) {
        if (setUpBefore && !setUpBefore(game)) return false;
        if (TGameControl* control = GetGameControl()) control->Texts().AttachGame(&game);
        return true;
    };
    auto restoreBefore = start.restoreSavegame;
    start.restoreSavegame = [restoreBefore](TQuillmoranGame& game) {
        if (restoreBefore) restoreBefore(game);
        if (TGameControl* control = GetGameControl()) control->Texts().RestoreTexts(game);
    };
}
