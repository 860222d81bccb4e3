#pragma once
// The runtime form of one row of Characters for the whole run of a game. It
// keeps what the data does not store (the running animation, the walk state
// and path, timers, the lists built from the current outfit and comment set),
// owns the character's entity and follows changes of the character's fields.
//
// Walking: a walk request picks a straight walk, a way-point search or a
// direction step; each tick moves the character along the path and the walk
// state machine (none, standing, walking, talking, turning) picks the
// animation for the direction.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/WaySystem.h"

class TGAnimation;
class TGInterface;
class TGCharacter;
class TSceneActionArea;
class TScriptBehaviour;
class TSoundMessages;

// Walk states, mirrored into CharacterState.
enum ECharacterWalkState : int32_t {
    kWalkNone = 0,
    kWalkStanding = 2,
    kWalkWalking = 3,
    kWalkTalking = 4,
    kWalkTurning = 5,
};

// Animation kinds, the value of CharacterAnimState.
enum ECharacterAnimKind : int32_t {
    kAnimNone = 0,
    kAnimWalking = 1,
    kAnimTalking = 2,
    kAnimStanding = 3,
    kAnimAction = 4,
    kAnimRandom = 5,
    kAnimTurning = 6,
};

// The walking-sound kind of the sound manager.
inline constexpr int32_t kWalkingSoundKind = 3;

// What characters ask of the rest of the game: the sound manager, the scene
// control, the interaction (the pending command), the texts and the scripts.
// The defaults play through the animation services' sound messages, start
// actions on the running game's runner, tell the game control about action
// areas, ask its texts who speaks and show comments there, and answer the
// rest as if nothing were there. The program and tests
// install their own.
class TCharacterServices {
public:
    virtual ~TCharacterServices() = default;

    // ---- sound (volume in decibels, balance -100 .. 100)
    virtual int32_t PlaySound(const std::wstring& file, int32_t volumeDb, int32_t balance, bool loop, int32_t kind);
    virtual void StopSoundByName(const std::wstring& file);
    virtual void SetSoundPropertiesByName(const std::wstring& file, int32_t volumeDb, int32_t balance);
    // The playing position of a sound in milliseconds; -1 when unknown.
    virtual int32_t GetOffsetMs(int32_t soundId) { return -1; }

    // ---- scenes
    // The horizontal scroll of the shown scene.
    virtual int32_t GetSceneScrollX();
    virtual void GetGameResolution(int32_t& width, int32_t& height);
    // CharacterScene was set by a script or an action: move the character
    // (the scene control for the current character, the runtime scene else).
    virtual void MoveCharacterToScene(TGCharacter& character, const TQulObjRef& scene, TPoint position,
                                      int32_t direction);
    // True while the scene control changes into this scene.
    virtual bool IsChangingScenesInto(const TQulObjRef& scene);
    // The character's position changed by a script: the scroll follows.
    virtual void UpdateScrollCharacter(TGCharacter& character) {}

    // ---- the pending command of an interaction
    // The defaults reach the game control's interaction state.
    virtual void ExecuteDestinationCommandOnArrival(TGCharacter& character, const TQulObjRef& object);
    virtual void ExecuteDestinationCommand(TGCharacter& character, TEntity target);
    virtual void StoreDestinationCommand(TGCharacter& character, int32_t clickKind);
    virtual void StartAction(const TQulObjRef& action);
    virtual void ActionAreaEvent(bool entered, const TQulObjRef& area, const TQulObjRef& character);

    // ---- texts and dialogs (the game control's texts)
    virtual bool IsSpeaking(const TGCharacter& character);
    virtual bool NoCurrentTextOrDialog();
    virtual void ShowCurrentText(TGCharacter& character, const TQulObjRef& text);
    // A text still shown (current or speech) and the end of one.
    virtual bool IsTextRunning(const TQulObjRef& text);
    virtual void StopText(const TQulObjRef& text);
    virtual bool IsLoadingSavegame() { return false; }

    // ---- scripts
    // The "getCharacterAnimationIndex" hook: true with the index when a
    // function is registered and its call succeeded.
    virtual bool CallAnimationIndexHook(const TQulObjRef& character, int32_t kind, int32_t direction, int32_t& index);

    // Sound messages for the default sound calls; null: silent.
    TSoundMessages* sound = nullptr;
};

// The Lua function registered for "getCharacterAnimationIndex"; empty: none.
void SetCharacterAnimationIndexHook(const std::wstring& function);
const std::string& GetCharacterAnimationIndexHook();

// Null restores the defaults. Not owned.
void SetCharacterServices(TCharacterServices* services);
TCharacterServices& CharacterServices();

// The size keys of a way system, sorted by y.
void BuildScaleKeys(std::vector<TGWaySystem::TScaleKey>& keys, const std::vector<TQulObjRef>& wayPoints);
// The size in percent at the height y: interpolated between the keys and
// extrapolated along the first or last segment; 100 without keys.
float ScaleKeyValueAt(const std::vector<TGWaySystem::TScaleKey>& keys, int32_t y);
// Every character that follows its position with its size gets the size of
// its walk position (CharacterSize, silently).
void ApplyCharacterScaling();

// The direction on the other side of the circle.
int32_t OppositeDirection(int32_t direction);
// The circular difference of two directions in degrees.
int32_t DirectionDifference(int32_t a, int32_t b);
// Index into a direction list (ascending, runs of equal values for the same
// direction) nearest to the direction, taking the n-th of the run; -1 for an
// empty list.
int32_t ChooseFromDirections(const std::vector<int32_t>& directions, int32_t direction, int32_t n);

// The target of the last walk request that ended at once because no route
// led there; (-1, -1) until one did. The developer overlays mark it.
extern TPoint LastWalkFailPoint;

class TGCharacter : public EComponent, public TQulObjRef {
public:
    TGCharacter(const TQulObjRef& data, const TQulObjRef& scene);
    ~TGCharacter() override;
    TGCharacter(const TGCharacter&) = delete;
    TGCharacter& operator=(const TGCharacter&) = delete;

    const TQulObjRef& GetDataObject() const { return *this; }

    // ---- set-up, outfits, comments, items
    void ApplyDataFields();
    void ChangeOutfit(const TQulObjRef& outfit);
    void ClearOutfit();
    void SetCommentSet(const TQulObjRef& commentSet);
    void SpeakComment(const TQulObjRef& command);
    // Ends the comments still shown that were spoken for another command (a
    // script showing its own comment silences the engine's); an empty
    // command ends them all.
    void StopCommentsExcept(const TQulObjRef& command);
    size_t RunningCommentCount() const { return fRunningComments.size(); }
    void GiveAllItems(const TQulObjRef& other);
    bool HandItemTo(const TQulObjRef& target, const TQulObjRef& item);
    void SetActive(bool active);
    void AddBehaviour(std::unique_ptr<TScriptBehaviour> behaviour);
    // Takes the picked behaviours off, each after its OnDestroy.
    void RemoveBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked);
    const std::vector<std::unique_ptr<TScriptBehaviour>>& GetBehaviours() const { return fBehaviours; }

    // ---- the walking sound
    void SetWalkingSound(const std::wstring& path);
    void UpdateWalkingSound();
    void AdjustWalkingSound();
    void StopWalkingSound();
    bool IsWalkingSoundPlaying() const { return fWalkingSoundPlaying; }
    // Volume in decibels and balance of the walking sound now.
    void WalkingSoundLevels(int32_t& volumeDb, int32_t& balance) const;

    // ---- scenes and savegames
    void PlaceInScene(const TQulObjRef& scene, TPoint position, int32_t direction);
    void RestoreState();
    void SetPositionField();
    void SetWaySystem(const TQulObjRef& waySystem, bool rebuildScaleKeys);
    void RebuildScaleKeys();
    void ReleaseAnimations();
    void UpdateAnimationPositionInCurrentScene();

    // ---- queries
    TPoint GetPosition() const { return fPosition; }
    int32_t GetWalkState() const { return fWalkState; }
    bool IsMoving() const { return fWalkState != kWalkNone && fWalkState != kWalkStanding; }
    bool HasSkeletonAnimation() const;
    bool IsPlayingActionAnimation() const;
    TQulObjRef GetCurrentAnimationObject() const;
    TGAnimation* GetCurrentAnimation() const { return fCurrentAnimation; }
    const std::vector<TGAnimation*>& GetOverlays() const { return fOverlays; }
    std::vector<TGInterface*> GetInterfaces() const { return fInterfaces; }
    std::vector<TGInterface*>& Interfaces() { return fInterfaces; }
    // The runtime interfaces of CharacterInterfaces, in stored order, picked
    // from the given list (the game control's); objects without a runtime
    // interface are left out.
    void UpdateCharacterInterfaces(const std::vector<TGInterface*>& all);
    TRect GetAnimationRect() const;
    int32_t GetDrawDirection() const;
    int32_t GetDirectionIndex() const { return fDirectionIndex; }
    TGWaySystem& GetWaySystem() { return fWaySystem; }
    bool IsWaySystemValid() const { return fWaySystemValid; }
    bool IsInCurrentScene() const;
    bool IsTurningToExecute() const { return fTurningToExecute; }
    // A command waits for the turn to end (the interaction sets it).
    void SetTurningToExecute(bool on) { fTurningToExecute = on; }
    void SetDirectControl(bool on) { fDirectControl = on; }
    int32_t GetTurnCurrentDirection() const { return fTurnCurrentDirection; }
    int32_t GetTurnTargetFrame() const { return fTurnTargetFrame; }
    int32_t GetRandomAnimationDueTime() const { return fRandomDueTime; }
    const std::vector<const TSceneActionArea*>& GetEnteredActionAreas() const { return fEnteredAreas; }
    // The last target no walk could reach, for the developer overlay.
    TPoint GetLastUnreachableTarget() const { return fLastUnreachable; }

    // The game object and its current scene.
    TQulObjRef GameObject() const;
    TQulObjRef CurrentScene() const;
    // Position, exact position and the entity follow (not CharacterPosition).
    void MoveTo(TPoint position) { SetPositionAll(position, false); }
    void ResetFollowTimer() { fFollowTimer = 0; }
    int32_t GetAppliedDirection() const { return fAppliedDirection; }

    // ---- walking
    void WalkTo(TPoint target, bool keepDestinationObject, bool noWayPoints, bool directionMode);
    void StopWalking();
    void StartTalking(const std::vector<std::pair<float, int32_t>>& lipSync, int32_t speechSoundId);
    void StopAfterText();
    void FollowCharacter(TGCharacter& target, int32_t clickKind);
    bool IsWithinDistance(const TQulObjRef& other, bool followReach) const;
    void SnapIntoWalkArea();
    void FinishWalk();
    void Update(int32_t stepMs);
    void ApplyWalkState();
    void WalkStep();
    void UpdateActionAreas();

    // ---- animations
    int32_t ChooseDirectionIndex(int32_t direction, int32_t kind);
    TGAnimation* SetAnimation(const TQulObjRef& animation, int32_t kind, bool backwards, int32_t startFrame);
    void StopAnimationOfKind(int32_t kind);
    void PlayRandomAnimation();
    void ResetRandomAnimationTimer();
    void TurnTo(int32_t direction, bool walking);
    void UpdateAnimationPosition();

    // ---- entity events
    void OnAnimationStarted(TGAnimation* animation);
    void OnAnimationStopped(TGAnimation* animation);

    // The outfit lists (read by tests and the developer views).
    const std::vector<TQulObjRef>& WalkAnimations() const { return fWalkAnimations; }
    const std::vector<TQulObjRef>& TurnAnimations() const { return fTurnAnimations; }
    const TQulObjRef& CircularTurnAnimation() const { return fCircularTurn; }
    size_t CommentEntryCount() const { return fComments.size(); }

private:
    struct TCommentEntry {
        TQulObjRef command;
        std::vector<TQulObjRef> texts;
    };

    void SetPositionAll(TPoint position, bool withField);
    void SyncEntityPosition();
    void SetCurrent(TGAnimation* animation);
    void DropCurrent();
    bool TurnProgress();
    void EndTurn();
    void ChooseIndexFor(int32_t direction);
    void ReplayOnObjectArrival();
    // The pending command on the action character when it has been reached.
    bool ReplayIfReached(const TQulObjRef& actionCharacter);
    // Walking becomes standing (mirrored silently); true when it was walking.
    bool StandIfWalking();

    bool fDirectControl = false;
    std::vector<std::unique_ptr<TScriptBehaviour>> fBehaviours;
    TPoint fPosition{0, 0};
    TGAnimation* fCurrentAnimation = nullptr;
    std::vector<TGAnimation*> fOverlays;
    std::vector<TGInterface*> fInterfaces;
    int32_t fAppliedDirection = -1;
    float fExactX = 0, fExactY = 0;
    int32_t fWalkState = kWalkStanding;
    int32_t fLastAppliedState = kWalkNone;
    int32_t fDirectionIndex = -1;
    std::vector<std::pair<int32_t, int32_t>> fTurnDirections;
    TQulObjRef fCircularTurn;
    int32_t fTurnTargetFrame = -1;
    // The turn runs as a 3D model's eased rotation.
    bool fModelTurn = false;
    std::vector<int32_t> fWalkDirections;
    std::wstring fWalkingSound;
    bool fHasWalkingSound = false;
    bool fWalkingSoundPlaying = false;
    TGWaySystem fWaySystem;
    TQulObjRef fOutfitShown;
    int32_t fWalkFrame = 0;
    std::vector<TQulObjRef> fWalkAnimations;
    std::vector<TQulObjRef> fTalkAnimations;
    std::vector<int32_t> fTalkDirections;
    std::vector<TQulObjRef> fStandingAnimations;
    std::vector<int32_t> fStandingDirections;
    std::vector<TQulObjRef> fTurnAnimations;
    int32_t fTurnCurrentDirection = 0;
    int32_t fTurnStartDirection = 0;
    int32_t fRandomDueTime = 0;
    int32_t fFollowTimer = 0;
    int32_t fWalkStepTimer = 0;
    int32_t fRandomIdleTimer = 0;
    int32_t fTurnTimer = 0;
    std::vector<int32_t> fKinds{kAnimNone};
    std::vector<TCommentEntry> fComments;
    // The comments spoken and maybe still shown: the command asked for and
    // the text.
    std::vector<std::pair<TQulObjRef, TQulObjRef>> fRunningComments;
    bool fWaySystemValid = false;
    int32_t fPreviousWalkIndex = 0;
    int32_t fLastWalkIndex = 0;
    std::vector<const TSceneActionArea*> fEnteredAreas;
    bool fTurningToExecute = false;
    std::vector<std::pair<float, int32_t>> fLipSync;
    int32_t fSpeechSoundId = -1;
    int32_t fKeyIndex = 0;
    TPoint fLastUnreachable{-1, -1};
};

// The class that is made: it follows the data of the character and of its
// current outfit.
class THCharacter : public TGCharacter, public TEventHandlerInterface {
public:
    THCharacter(const TQulObjRef& data, const TQulObjRef& scene);
    ~THCharacter() override;
    void HandleDataEvent(int32_t fieldId, TQuillmoranObject* previous);
    void OnDataChanged(int32_t fieldId, TQuillmoranObject* previous) override { HandleDataEvent(fieldId, previous); }

private:
    TQulObjRef fWatchedOutfit;
};

// The runtime character of a data object (through the entity registry);
// null when it has none.
TGCharacter* FindRuntimeCharacter(const TQulObjRef& data);
