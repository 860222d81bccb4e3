#include "game/control/FrameDrawing.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/CursorControl.h"
#include "game/control/GameControl.h"
#include "game/control/GameFontService.h"
#include "game/control/ScriptHost.h"
#include "game/control/SceneControl.h"
#include "game/scene/RendererCanvas.h"
#include "render/Renderer.h"
#include "render/fonts/GameFont.h"

namespace {

// The loading screen's pace while the game has not set its frame rate.
constexpr int32_t kLoadingScreenFrameRate = 60;

// The loading screen until pictures draw it: the game's status bar rectangle
// framed and filled as far as the load has come.
void PaintLoadingScreen(TGameControl& control, TRenderer& renderer, const TSignalMessage& message) {
    int32_t width = 0, height = 0;
    control.GetGameResolution(width, height);
    TRect bar(width / 8, height * 5 / 8, width * 3 / 4, std::max(4, height / 30));
    if (TQuillmoranGame* game = control.GetGame()) {
        TQulObjRef loading = game->GetGameObject().GetLink(NameId::GameLoading);
        if (!loading.IsEmpty() && loading.GetRect(NameId::LoadingStatusBar).width > 0)
            bar = loading.GetRect(NameId::LoadingStatusBar);
    }
    const float done = message.arg2 > 0 ? std::clamp(float(message.arg1) / float(message.arg2), 0.0f, 1.0f) : 0.0f;
    renderer.BeginScene(true, 0);
    renderer.DrawRect(TRect(bar.x - 2, bar.y - 2, bar.width + 4, bar.height + 4), 0x00F0E6E6, 1.0f);
    renderer.FillRect(TRect(bar.x, bar.y, int32_t(float(bar.width) * done), bar.height), 0x005AD2FA, 1.0f);
    renderer.EndScene(true, true);
}

// The fades from and to black of a scene transition, over the scene layer;
// the other kinds are drawn by the compose from the transition layers.
void DrawSceneFade(TGameControl& control, TSceneCanvas& canvas) {
    const TFadeStep step = control.SceneControl().GetFadeStep();
    if (step.kind != 1 && step.kind != 2) return;
    int32_t width = 0, height = 0;
    control.GetGameResolution(width, height);
    const float alpha = step.kind == 1 ? std::max(0.0f, 1.0f - step.progress) : std::min(1.0f, step.progress);
    canvas.FillRect(TRect(0, 0, width, height), 0xFF000000, alpha);
}

// The tunnel's centres and blur width come from the game.
void SetTunnelParameters(TGameControl& control, TRenderer& renderer) {
    TQuillmoranGame* game = control.GetGame();
    if (!game) return;
    const TQulObjRef root = game->GetGameObject();
    renderer.transitionCenter = root.GetPoint(NameId::GameFadeCenter);
    renderer.transitionCenterIn = root.GetPoint(NameId::GameFadeInCenter);
    renderer.transitionBlurWidth = root.GetInt(NameId::GameFadeRadius);
}

void RunScriptDrawing(TGameControl& control, int32_t position) {
    // The game's behaviours draw with the scene, before the draw lists there.
    if (position == 0) control.RenderGameBehaviours();
    if (TScriptObjectHost* scripts = control.Actions().GetScriptObjectHost()) scripts->RunDrawFunctions(position);
    if (TLuaScriptHost* lua = control.GetLuaHost()) lua->RunDrawFunctions(position);
}

}  // namespace

void TFrameDrawing::DrawFrame() {
    TRendererCanvas canvas(fRenderer);
    fRenderer.BeginScene(true, 0);
    fRenderer.sceneMatrix = true;
    RunScriptDrawing(fControl, -1);
    TSceneControl& scenes = fControl.SceneControl();
    const TFadeStep step = scenes.GetFadeStep();
    const bool layered = scenes.IsTransitionRunning() && UsesTransitionLayers(step.kind);
    if (layered) {
        // The scene being left and the new one go into the transition
        // sources; the fade composes them onto the screen.
        fRenderer.BeginScene(false, 1);
        scenes.DrawLeaving(canvas);
        fRenderer.BeginScene(false, 2);
        scenes.DrawCurrent(canvas);
        fRenderer.BeginScene(false, 0);
        if (step.kind == 11 || step.kind == 12) SetTunnelParameters(fControl, fRenderer);
        fRenderer.DrawFade(step.kind, step.progress);
        fRenderer.BeginScene(false, 0);
        RunScriptDrawing(fControl, 0);
    } else {
        scenes.Draw(canvas);
        DrawSceneFade(fControl, canvas);
        RunScriptDrawing(fControl, 0);
        // The scene layer is composed here; interfaces and texts follow it.
        fRenderer.EndScene(false, true);
        fRenderer.BeginScene(false, 0);
    }
    fControl.DrawWindowedMovie();
    // Interfaces draw through the scene canvas; while the player has
    // installed none, the frame's own stands in.
    const bool ownCanvas = !GetSceneCanvas();
    if (ownCanvas) SetSceneCanvas(&canvas);
    fControl.DrawInterfaces();
    if (ownCanvas) SetSceneCanvas(nullptr);
    DrawTextPanes();
    fControl.DrawTexts();
    // The dialog's panel and arrows are pictures: they go through the canvas.
    if (ownCanvas) SetSceneCanvas(&canvas);
    fControl.DrawDialogOptions();
    if (ownCanvas) SetSceneCanvas(nullptr);
    RunScriptDrawing(fControl, 1);
    fRenderer.sceneMatrix = false;
    // The cursor lies over everything the game draws.
    fControl.CursorControl().Draw(canvas, fControl.GetMousePosition());
    if (fControl.Hooks().drawDebugOverlays) {
        fControl.Hooks().drawDebugOverlays();
        fRenderer.SetViewOffset(0, 0);
    }
    fRenderer.EndScene(false, !fRenderer.composedThisFrame);
    fRenderer.ResetProjection();
    // Texts of a multiresolution game, sharp at the window's scale.
    DrawQueuedTexts();
    if (fControl.Hooks().drawDeveloperTools) fControl.Hooks().drawDeveloperTools();
    fRenderer.Present();
}

void TFrameDrawing::Resize(int32_t width, int32_t height, TRect& viewport) {
    if (width <= 0 || height <= 0 || !fRenderer.GetDevice()) return;
    fRenderer.GetDevice()->SetSurfaceSize(width, height, fRenderer.IsFullscreen());
    TPoint window(width, height), render;
    fControl.GetGameResolution(render.x, render.y);
    fRenderer.Resize(&window, &render, &viewport);
}

void TFrameDrawing::ToggleFullscreen() { fRenderer.ToggleFullscreen(); }

// The loader reports every table it has read, hundreds in a short moment; a
// frame for each would cost far more than the load itself. The screen is
// painted at most once per frame interval, the first time one interval after
// the first report: a load quicker than a frame (the usual project) shows no
// loading frame at all, and the first frame the player shows is the game's.
void TFrameDrawing::LoadingProgress(const TSignalMessage& message) {
    if (!fRenderer.IsInitialised()) return;
    const uint32_t now = fControl.GetClock().Now();
    if (!fLoadingStarted) {
        fLoadingStarted = true;
        fLastLoadingPaint = now;
        return;
    }
    const int32_t rate = fControl.GetFrameRate() > 0 ? fControl.GetFrameRate() : kLoadingScreenFrameRate;
    if (int32_t(now - fLastLoadingPaint) < 1000 / rate) return;
    fLastLoadingPaint = now;
    PaintLoadingScreen(fControl, fRenderer, message);
}
