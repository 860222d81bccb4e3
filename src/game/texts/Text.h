#pragma once
// One text being shown: a character's speech line, the text the game waits
// for, or a text at an object. It mirrors one ActiveText object (which it
// fills and deletes when it goes) and shows the language-dependent string and
// speech of a Texts object. The string is split into parts at pause tags;
// each part stays until its time has passed, its speech has ended or the
// player skips it; after the last part the text ends. While it is shown the
// owner character talks, its mouth following the speech's lip-sync keys.
//
// TSText splits the parts and runs the speech, TGText adds the owner, the
// layout, the hooks and the entity, and THText (the class that is made)
// follows changes of its ActiveText object. Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"

class FXTag;
class TGCharacter;
class TSoundMessages;

// Entries {time in seconds, mouth shape} of a speech's lip-sync file.
using TLipSyncList = std::vector<std::pair<float, int32_t>>;

// The game's text output modes (GameTextOutput, GameObjectTextOutput).
enum ETextOutput : int32_t {
    eTextAndSpeechOutput = 0,
    eOnlySpeechOutput = 1,
    eOnlyTextOutput = 2,
};

// Milliseconds a character of a part is shown at the normal text speed.
inline constexpr double kTextMsPerCharacter = 130.0;

// Appends the entries of a lip-sync text (UTF-8 lines "time<TAB>shape";
// lines without a tab are skipped): shapes 'A' to 'H' give 0 to 7, 'X' 8,
// digits 0 to 9.
void ParseLipSync(const std::string& text, TLipSyncList& out);
// The lip-sync text appended to a speech file in a container: the bytes
// between the last zero byte before the final byte and that final byte.
// False when there is no such zero byte.
bool ExtractAppendedLipSync(const std::string& bytes, std::string& text);

class TSText {
public:
    TSText(const TQulObjRef& activeText, const TQulObjRef& textObject, bool autoTime);
    virtual ~TSText() = default;
    TSText(const TSText&) = delete;
    TSText& operator=(const TSText&) = delete;

    // Shows another text object in the game's output mode.
    virtual void SetText(const TQulObjRef& textObject);
    // Starts the text afresh: its string and speech in the current
    // languages, the value tags replaced, the first part split off, the
    // lip-sync keys read and the speech started with the balance.
    virtual void ShowText(int32_t outputMode, int32_t balance, const TQulObjRef& speechOwner);
    // Stops the speech and empties the parts; the text is no longer active.
    virtual void End();
    virtual void Update(int32_t stepMs);
    // Splits off the next part (also what skipping does); ends the text
    // after the last one.
    virtual void NextPart();

    // TextActive of the ActiveText object.
    bool IsActive() const;

    TQulObjRef ActiveText;
    std::wstring SpeechPath;
    bool NoSpeech = false;
    bool AutoTime;
    int32_t Elapsed = 0;
    bool Suspended = false;
    TQulObjRef TextObject;
    TLipSyncList LipSync;
    int32_t SpeechSoundId = -1;
    TSoundMessages* Sound = nullptr;

protected:
    bool SpeechFileExists() const;
    // Sends a message; true when the answer came with the same code.
    bool AskSound(int32_t code, const std::wstring& file, int32_t& value) const;
    void LoadLipSync();
    void PlaySpeech(int32_t balance, const TQulObjRef& speechOwner);
    // The "<pa>" fallback's warning about the missing speech.
    void WarnMissingSpeech() const;
};

class TGText : public TSText {
public:
    TGText(const TQulObjRef& activeText, const TQulObjRef& textObject, bool autoTime, bool scaleWithTransform);
    ~TGText() override;

    void End() override;
    void Update(int32_t stepMs) override;
    void NextPart() override;

    // Starts the text for its speaker (or at a position in a font without
    // one): output mode, speech balance, the textStarted event, talking.
    void Start(TGCharacter* character, const TQulObjRef& owner, int32_t alignment, const TQulObjRef& font,
               TPoint position, bool background);
    // The tags, lines, widths and line starts of the current part.
    void Layout();
    // After a savegame load: the elapsed time, the owner and the layout
    // (the speech is not restarted).
    void Restore();
    void SaveElapsed();
    // Moves every transition of the part to its end; false when none moved.
    bool CompleteTransitions();
    // The scene entity whose render component shows the text.
    void SetEntity(TEntity entity);
    void DetachEntity();

    bool PositionChanged = false;
    std::vector<std::wstring> Lines;
    std::vector<int32_t> LineWidths;
    bool Positioned = false;
    bool ScaleWithTransform;
    TGCharacter* Owner = nullptr;
    TEntity EntityId = kNoEntity;
    std::vector<FXTag*> Tags;
    std::vector<int32_t> LineStarts;

private:
    // Owner back to the character's standing; the owner links cleared.
    void ReleaseOwner();
};

class THText : public TGText, public TEventHandlerInterface {
public:
    // A new text, started at once and listed among the running texts.
    // activeText: a new ActiveText object made for textObject.
    THText(const TQulObjRef& activeText, const TQulObjRef& textObject, TGCharacter* character, const TQulObjRef& owner,
           int32_t alignment, const TQulObjRef& font, TPoint position, bool background, bool autoTime,
           bool scaleWithTransform);
    // A text rebuilt from a savegame; the caller then calls Restore.
    THText(const TQulObjRef& activeText, const TQulObjRef& textObject);
    ~THText() override;

    void OnDataChanged(int32_t fieldId, TQuillmoranObject* previous) override;
};

// Every text made with the full constructor, in order of creation.
const std::vector<TGText*>& RunningTexts();

void ClearTextReference(TGText& text, TEntity entity);
TGCharacter* GetTextOwnerCharacter(const TGText& text);
TQulObjRef GetTextObject(const TGText& text);
// Over the running texts, when scenes are entered and left.
void SuspendAllTexts();
void ResumeAllTexts();
void ResumeTalkingInScene(const TQulObjRef& scene);
// The balance -100 (left edge of the view) to 100 (right edge) of a
// speaker, scaled by the game's SpeakerSoundPanFactor; 0 without one.
int32_t ComputeSpeakerPan(const TGCharacter* character);
