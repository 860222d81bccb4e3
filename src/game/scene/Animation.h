#pragma once
// One animation's playback. The definition (a row of Animations) says what is
// played; the active object (a row of ActiveAnimations) holds the run state so
// that scripts, actions and savegames see it as ordinary data fields.
//
// Only picture animations are played here: 3D model and skeletal animations
// stay behind their caches, which do not exist in this runtime yet, so such a
// definition is played from its sprites (usually none).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"

class TSkeletonInstance;
class TModel3DHandle;
class TPictureIO;
class TSceneCanvas;
class TShader;
class TSoundMessages;
struct TMatrix3;

// What playback asks of the rest of the game. The defaults play nothing,
// start actions on the running game's action runner and call Lua handlers
// through the game control's script host. Tests install their own.
class TAnimationServices {
public:
    virtual ~TAnimationServices() = default;
    virtual void PlayFrameSound(const std::wstring& file, int32_t volume, int32_t balance, TQuillmoranObject* owner);
    virtual void StartAction(const TQulObjRef& action);
    // hook: the engine hook name shown while the handler runs.
    virtual void CallHandler(const char* hook, const std::string& function, const TQulObjRef& activeObject);

    // Frame sounds go to this sound manager when set.
    TSoundMessages* sound = nullptr;
};

// Null restores the defaults. Not owned.
void SetAnimationServices(TAnimationServices* services);
TAnimationServices& AnimationServices();

// The Lua functions registered for "animationStarted" and "animationStopped";
// empty when none.
void SetAnimationHandlerName(bool started, const std::string& function);
const std::string& GetAnimationHandlerName(bool started);

// The definition and the active object.
class TSAnimation {
public:
    TSAnimation(const TQulObjRef& active, const TQulObjRef& definition) : fActive(active), fDefinition(definition) {}

protected:
    TQulObjRef fActive;
    TQulObjRef fDefinition;
};

// Frame and clip logic.
class TCAnimation : public TSAnimation {
public:
    TCAnimation(const TQulObjRef& active, const TQulObjRef& definition);
    virtual ~TCAnimation();
    TCAnimation(const TCAnimation&) = delete;
    TCAnimation& operator=(const TCAnimation&) = delete;

    virtual void Start(bool reverse, float size);
    virtual bool FreesShownFrames() const { return false; }
    virtual void FrameReached() {}
    virtual int32_t GetLoops() const;
    virtual bool MayWaitRandomly() const { return true; }

protected:
    // A 3D model animation of the outfit, or a skeletal animation: true
    // when the model stands in for the sprites.
    bool LoadModel(const TQulObjRef& parent);
    bool LoadSkeleton(const TQulObjRef& parent);

    std::vector<std::unique_ptr<TPictureIO>> fFrames;
    TPictureIO* fCurrentPicture = nullptr;
    TPictureIO* fModelPicture = nullptr;
    TModel3DHandle* fModel = nullptr;
    TSkeletonInstance* fSkeleton = nullptr;
    int32_t fTrack = -1;
    std::wstring fModelFile;
    int32_t fModelFrame = 0;
    bool fOutfit = false;
    int32_t fElapsed = 0;
    bool fPaused = false;
    bool fHeld = true;
};

class TGAnimation : public TCAnimation {
public:
    TGAnimation(const TQulObjRef& active, const TQulObjRef& definition);
    ~TGAnimation() override;

    // Starts a pass, then calls the "animationStarted" handler.
    void StartAndNotify(bool reverse, float size);
    void Start(bool reverse, float size) override { StartAndNotify(reverse, size); }
    bool FreesShownFrames() const override;
    void FrameReached() override;

    // One tick's playback; the caller added the tick's milliseconds first.
    void Update(bool force);
    void Rewind();
    void StepFrame();
    void SetFrame(int32_t index);
    int32_t GetFramePause() const;
    int32_t GetFrameCount() const;
    int32_t GetCurrentFrame() const;
    bool HasValidFrame() const;
    bool IsModel() const { return fModel != nullptr; }
    // While the model's picture shows: the part of rect (the picture where it
    // is drawn) that the model covers; otherwise rect.
    TRect GetModelScreenRect(const TRect& rect) const;
    // Whether a click at the point (picture pixels) passes through the model
    // shown in rect; false without a model.
    bool ModelPassesClick(TPoint point, const TRect& rect) const;
    bool IsSkeletal() const { return fSkeleton != nullptr; }
    TSkeletonInstance* GetSkeleton() const { return fSkeleton; }
    int32_t GetTrack() const { return fTrack; }
    // The skeleton's time (seconds) this frame shows, after the replay mode,
    // the playing direction and the definition's pauses.
    float GetSkeletalSeconds() const;
    bool HasContent() const { return fSkeleton || fModel || fCurrentPicture; }
    // The model frame; 0 outside the model's frames.
    void SetModelFrame(int32_t frame);
    TPictureIO* GetPicture() const { return fCurrentPicture; }
    TPictureIO* GetFramePicture(int32_t index) const;
    TQulObjRef GetDataObject() const { return fDefinition; }
    const TQulObjRef& GetActiveObject() const { return fActive; }
    const TQulObjRef& GetOwner() const { return fOwner; }

    void SetPaused(bool paused) { fPaused = paused; }
    bool IsPaused() const { return fPaused; }
    void SetHeld(bool held) { fHeld = held; }
    bool IsHeld() const { return fHeld; }
    void SetTime(double seconds) { fElapsed = static_cast<int32_t>(seconds * 1000.0); }
    int32_t GetElapsed() const { return fElapsed; }
    void SetElapsed(int32_t ms) { fElapsed = ms; }
    void AddElapsed(int32_t ms) { fElapsed += ms; }
    void SetPosition(TPoint position, float size);
    bool IsActive() const;
    bool IsPreloaded() const;
    // Progress of the current frame, 0 … 1.
    float GetFrameProgress() const;
    // The frame offset from the animation's position, scaled by its size.
    TPoint GetFrameOffset();
    // Makes the current picture the frame at the index, or none.
    void ShowFrame(int32_t index);
    int64_t GetGraphicsMemory() const;

    // ---- drawing
    // Makes the current picture drawable without waiting for the preloader.
    void PrepareCurrentPicture();
    // Hands every frame picture to the renderer's preload queue, in frame
    // order or, for low priority, after everything else; nothing without
    // preloader threads.
    void QueuePictures(bool lowPriority);
    // Draws the current frame at its frame offset, scaled by the animation's
    // size, through the entity's transform. colour: 0x00RRGGBB tint.
    // direction: the entity's direction for 3D models, -1 for none.
    void Draw(TSceneCanvas& canvas, const TMatrix3& transform, float alpha, uint32_t colour, int32_t direction,
              TShader* shader);
    // Writes AnimationStartedByUser without notification: an animation an
    // action or script started goes into savegames.
    void SetStartedByUser(bool on);

    // ---- owner entities
    const std::vector<TEntity>& GetOwnerEntities() const { return fOwnerEntities; }
    void AddOwnerEntity(TEntity entity);
    bool HasOwnerEntity(TEntity entity) const;
    // Removes the first occurrence; false when absent.
    bool TakeOwnerEntity(TEntity entity);
    // Without any event (destructors of buttons and objects).
    void RemoveEntity(TEntity entity) { TakeOwnerEntity(entity); }
    void NotifyOwnersStopped();
    // Removes the entity as an owner; the last owner finishes the animation.
    void RemoveOwner(TEntity entity);

    // The active object outlives the animation (a loaded savegame kept the
    // row and a new animation takes it over).
    void KeepActiveObject() { fKeepActive = true; }

    void SetInstance(bool on) { fInstance = on; }
    bool IsInstance() const { return fInstance; }

protected:
    void EndPass(int32_t loops);
    void DrawSkeletal(TSceneCanvas& canvas, const TMatrix3& transform, float alpha, uint32_t colour);
    bool FrameEntryApplies(int32_t entryIndex) const;
    void StartRandomWait();
    int32_t RangeLow() const;
    int32_t RangeHigh() const;

    std::vector<TEntity> fOwnerEntities;
    TObjectList fFrameEntries;
    TQulObjRef fOwner;
    bool fInstance = false;
    bool fKeepActive = false;
};

// A running animation that follows changes of its active object.
class THAnimation : public TGAnimation, public TEventHandlerInterface {
public:
    THAnimation(const TQulObjRef& active, const TQulObjRef& definition);
    ~THAnimation() override;
    void OnDataChanged(int32_t fieldId, TQuillmoranObject* object) override;
};

// Whether the definition is played by a 3D model or a skeleton (with the
// matching system available) instead of its sprites.
bool DefinitionHasModel(const TQulObjRef& definition);

// The frame an animation shows: its top-left relative to the animation's
// position and its picture's size, both scaled by the animation's size when
// asked; zeros without a frame picture.
TRect AnimationFrameRect(TGAnimation* animation, bool scaled);
// Lets the entity transforms ask the animations about their frames.
void InstallAnimationRuntime();

// Draws a picture with its top-left at (x, y) in the transform's space,
// scaled, mirrored when the picture is; colour 0x00RRGGBB. False when the
// picture cannot be made drawable.
bool DrawPictureOnCanvas(TSceneCanvas& canvas, TPictureIO& picture, const TMatrix3& transform, float x, float y,
                         float scale, float alpha, uint32_t colour, TShader* shader);

// The picture part of one entity's drawing: its default animation (RAnimation)
// when that has something to show, else its still picture (RSprite); then its
// further animations (RAnimations) with no model direction.
void DrawEntityAnimations(TSceneCanvas& canvas, TEntity entity, const TMatrix3& transform, float alpha, uint32_t colour,
                          int32_t direction, TShader* shader);

// rand() of the runtime.
int32_t AnimationRandomWait();
