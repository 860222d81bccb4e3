#pragma once
// The texts the game control keeps: the current text (the one the game
// waits for), the characters' speech texts nobody waits for, and the texts
// shown at objects. It owns them, ticks them before the actions run, draws
// them after the interfaces, removes them when they have ended, and keeps
// them across savegames. It also follows the game's text and speech
// languages.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"

class TGCharacter;
class TGText;
class THText;
class TQuillmoranGame;

class TTextRuntime : public TEventHandlerInterface {
public:
    TTextRuntime();
    virtual ~TTextRuntime();
    TTextRuntime(const TTextRuntime&) = delete;
    TTextRuntime& operator=(const TTextRuntime&) = delete;

    // Takes the game's text and speech languages and follows their changes;
    // null lets go of the game.
    void AttachGame(TQuillmoranGame* game);
    void OnDataChanged(int32_t fieldId, TQuillmoranObject* previous) override;

    // The text the game waits for, replacing the one before (the speaker's
    // speech texts stop first). Null when the text object is empty.
    TGText* ShowCurrentText(const TQulObjRef& text, TGCharacter* character, int32_t alignment, const TQulObjRef& font,
                            TPoint position);
    // A speech text nobody waits for.
    TGText* ShowCharacterText(const TQulObjRef& text, TGCharacter* character, int32_t alignment, const TQulObjRef& font,
                              TPoint position);
    // A text at an object (replacing that object's running one), carried by
    // the object's entity when it has one.
    TGText* DisplayObjectText(const TQulObjRef& text, const TQulObjRef& owner, int32_t alignment,
                              const TQulObjRef& font, TPoint offset, bool scaleWithTransform);

    // One tick of every text; ended texts go.
    void Update(int32_t stepMs);
    // The current and speech texts, and object texts no entity carries.
    void Draw();
    // Skips the current text's part. Unforced, the game's skip rules hold:
    // while a cutscene runs only when the game always allows text skips, at
    // most one skip per GameMinDelayBetweenTextSkips milliseconds, and, when
    // the game asks for it, running transitions are completed first (the
    // engine event "TextTransitionSkipped" is queued then instead of the
    // skip). Forced, the part ends whatever the rules. True when the text
    // was skipped or its transitions completed.
    bool SkipText(bool forced);
    // The text the game waits for is on: active, not suspended, and its
    // speaker (when it has one) in the shown scene.
    bool IsCurrentTextShown() const;

    TGText* GetCurrentText() const;
    size_t GetSpeechTextCount() const { return fSpeech.size(); }
    size_t GetObjectTextCount() const { return fObjects.size(); }
    bool NoCurrentTextOrDialog() const;
    // The current text shows the object and is active.
    bool IsTextActiveFor(const TQulObjRef& textObject) const;
    // The object owns the current text or a running speech text.
    bool IsSpeaking(const TQulObjRef& owner) const;
    // A running speech text has no owning character.
    bool HasOwnerlessText() const;
    // The running text of a text object: speech texts first, then the
    // current one; null when none.
    TGText* FindText(const TQulObjRef& textObject) const;
    // Draws the running text of a text object as scripts ask: untransformed,
    // fully opaque, without the Lua render hook, at position (x -1: its own)
    // and alignment (-1: its own). False when the object has no running text.
    bool DrawTextObject(const TQulObjRef& textObject, TPoint position, int32_t alignment);
    // Ends the current and speech texts of a text object or owner.
    void StopSpeech(const TQulObjRef& object);
    // Ends the object texts the object owns.
    void StopTextsOfOwner(const TQulObjRef& owner);
    // Ends the texts of objects of menu scenes other than the shown one (a
    // savegame written in a menu holds the menu's own labels).
    void StopMenuObjectTexts(const TQulObjRef& shown);
    // Gives running object texts to the entities of a new scene.
    void AttachObjectTexts();

    // Before a save: each text's elapsed time into its ActiveText object.
    void SaveElapsed();
    // After a load: the texts of the state's ActiveText objects (the speech
    // is not restarted); the texts before go.
    void RestoreTexts(TQuillmoranGame& game);
    // Deletes every text.
    void Clear();

private:
    std::unique_ptr<THText> MakeText(const TQulObjRef& text, TGCharacter* character, const TQulObjRef& owner,
                                     int32_t alignment, const TQulObjRef& font, TPoint position, bool background,
                                     bool autoTime, bool scaleWithTransform);
    void AttachToEntity(TGText& text, const TQulObjRef& owner);
    void RemoveEnded();
    // The game object's links to the current and the background texts.
    void SyncGameLinks();

    std::unique_ptr<THText> fCurrent;
    std::vector<std::unique_ptr<THText>> fSpeech;
    std::vector<std::unique_ptr<THText>> fObjects;
    TQulObjRef fGameObject;
    // When the last skip happened, on the game control's clock.
    bool fSkippedBefore = false;
    uint32_t fLastSkipMs = 0;
};

// The program's start: the texts follow the game set up and are rebuilt
// after a savegame's state was read.
void InstallTextRuntime();
