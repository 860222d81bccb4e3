#pragma once
// The scene control: it owns the current runtime scene and, during a
// transition, the scene being left; it carries out scene changes at the
// start of the tick after they were asked for, keeps the scroll offsets
// across menu scenes and draws the scenes each frame.
#include <cstdint>
#include <memory>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"

class TGameControl;
class TGAnimation;
class TGScene;
class THScene;
class TPictureIO;
class TSceneCanvas;
struct RSceneScroll;

// What the transition step hands the renderer's fade: the kind (-1: no call)
// and the progress 0..1.
struct TFadeStep {
    int32_t kind = -1;
    float progress = 0;
};

// The game's fade effect as the renderer's fade kind in the first and the
// second phase of a transition (-1: no fade call in that phase).
int32_t FadeKindFirstPhase(int32_t effect);
int32_t FadeKindSecondPhase(int32_t effect);
// Fade kinds drawn by the renderer's compose from the two scenes drawn apart
// (crossfade, the shifts, the script transition, the tunnel); the fades from
// and to black are painted over the scene layer instead.
bool UsesTransitionLayers(int32_t kind);

class TSceneControl {
public:
    explicit TSceneControl(TGameControl& control);
    ~TSceneControl();
    TSceneControl(const TSceneControl&) = delete;
    TSceneControl& operator=(const TSceneControl&) = delete;

    // The change is made at the start of the next tick (a request during a
    // transition waits for its end); an empty scene does nothing.
    void RequestSceneChange(const TQulObjRef& scene, bool fade);
    // Changes to the object's scene with the character (the current one for
    // an empty reference) at the object's position; direction -1 faces away
    // from the object's direction. Nothing for an object without a scene.
    void ChangeSceneToObject(const TQulObjRef& character, const TQulObjRef& object, bool fade, int32_t direction);
    // Moves the character to the scene at the position, queueing the change.
    void UpdateCharacterScene(const TQulObjRef& character, const TQulObjRef& scene, bool fade, TPoint position,
                              int32_t direction);
    // A change waits or a transition runs.
    bool IsSceneActive() const { return fPending || fTransition; }
    bool IsChangingInto(const TQulObjRef& scene) const;

    // Called by the game control's tick before anything else: the transition
    // advances (and ends), then a waiting change is carried out.
    void Tick(int32_t stepMs);
    void ProcessSceneChange();

    void SetPendingSavegame(int32_t value) { fPendingSavegame = value; }
    int32_t GetPendingSavegame() const { return fPendingSavegame; }
    void SetPendingScroll(TPoint scroll) { fPendingScroll = scroll; }
    TPoint GetPendingScroll() const { return fPendingScroll; }
    TPoint GetLastGameSceneScroll() const { return fLastGameSceneScroll; }
    const TQulObjRef& GetLastGameScene() const { return fLastGameScene; }

    THScene* GetCurrentScene() const { return fCurrent.get(); }
    THScene* GetLeavingScene() const { return fLeaving.get(); }
    bool IsTransitionRunning() const { return fTransition; }
    // The copy of the moving character in the scene being left (none:
    // 0xFFFFFFFF).
    uint32_t GetMovingCopy() const { return fMovingCopy; }
    // The fade call of this frame (kind -1 when none).
    TFadeStep GetFadeStep() const;

    // The menu switching and scrolling part of preparing a scene.
    void PrepareScene(TGScene& scene, RSceneScroll& scroll);
    // Recomputes the current scene's scroll to keep the active character in
    // view, within the scrollable area.
    void UpdateScrollPosition();
    float GetScrollX() const;

    // The scene being left, then the current one with its snoop animations.
    void Draw(TSceneCanvas& canvas);
    // The two halves of Draw, for the transition layers: the scene being
    // left (nothing outside a transition), the current scene.
    void DrawLeaving(TSceneCanvas& canvas);
    void DrawCurrent(TSceneCanvas& canvas);
    // Leaves and deletes both scenes (shutdown).
    void DeleteScenes();

private:
    struct TRequest {
        TQulObjRef scene;
        bool fade = false;
        bool withCharacter = false;
        TQulObjRef character;
        TPoint position{-1, -1};
        int32_t direction = -1;
    };
    void Carry(const TRequest& request);
    void EndTransition();
    // During a transition a still of the moving character keeps standing in
    // the scene being left, until the transition ends.
    void CopyMovingCharacter(const TQulObjRef& character);
    // The running dialog's options leave the screen for a menu scene (kept
    // in GameHiddenDialog) and come back after it.
    void HideDialogForMenu();
    void ShowDialogHiddenForMenu();
    void DestroyMovingCopy();
    void LeaveAndDelete(std::unique_ptr<THScene>& scene);

    TGameControl& fControl;
    std::unique_ptr<THScene> fCurrent;
    std::unique_ptr<THScene> fLeaving;
    bool fPending = false;
    TRequest fRequest;
    bool fTransition = false;
    int32_t fTransitionElapsed = 0;
    int32_t fTransitionDuration = 0;
    int32_t fFadeEffect = 0;
    bool fPreviousWasMenu = false;
    bool fHasPrevious = false;
    TPoint fPreviousScroll{0, 0};
    TPoint fLastGameSceneScroll{0, 0};
    TPoint fPendingScroll{-1, -1};
    TQulObjRef fLastGameScene;
    int32_t fPendingSavegame = -1;
    uint32_t fMovingCopy = 0xFFFFFFFFu;
    TGAnimation* fMovingCopyAnimation = nullptr;
};
