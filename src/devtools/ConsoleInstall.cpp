/*
 * Makes the developer console available to the running player and gives it everything it may
 * touch. Installing adds wrappers around the player's start and stop hooks. When services start, a
 * table of callbacks into the game control is built and moved into a new console, which is then
 * published through the control's services. From then on the control's hooks drive it: one draws
 * the console through a painter built for that call, one draws the debug overlays, and one passes
 * key events on. The stop hook destroys the console, so the draw and key hooks test for it on each
 * call.
 */
#include <memory>

#include "audio/manager/SoundBase.h"
#include "base/StandardPaths.h"
#include "devtools/overlays/DebugOverlays.h"
#include "devtools/overlays/FrameStatistics.h"
#include "data/game/GameNames.h"
#include "devtools/Console.h"
#include "game/actions/RunningActions.h"
#include "game/control/SceneControl.h"
#include "game/scene/AnimationOfObject.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/Scene.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/GameControl.h"
#include "game/control/Player.h"
#include "game/scene/Character.h"
#include "lua/LuaHost.h"
#include "graphicslib/Matrix.h"
#include "render/Renderer.h"
#include "render/fonts/GameFont.h"

namespace {
// Sole owner of the console. The control's services hold only a raw pointer to it, so its lifetime
// runs from the start hook to the reset in the stop hook.
std::unique_ptr<TConsole> gConsole;

// The console over the finished frame, in window pixels, with the game's
// fonts.
class TRendererPainter : public IConsolePainter {
public:
    TRendererPainter(TRenderer& renderer, TFontManager* fonts) : fRenderer(renderer), fFonts(fonts) {
        // Text is drawn through a matrix; identity keeps the given positions as plain window
        // pixels.
        fIdentity.SetIdentity();
    }
    int32_t WindowWidth() override { return fRenderer.GetWindowSize().x; }
    int32_t WindowHeight() override { return fRenderer.GetWindowSize().y; }
    int32_t SelectFont(int32_t index) override {
        // A missing font manager or an index out of range gives height 0 and leaves the current
        // selection alone. With three fonts, indices 0 to 2 are accepted and 3 returns 0.
        if (!fFonts || index < 0 || index >= fFonts->GetFontCount()) return 0;
        fFonts->SelectFontByIndex(index);
        return fFonts->GetLineHeight();
    }
    int32_t TextWidth(const std::wstring& text) override {
        int32_t width = 0, height = 0;
        if (fFonts && !text.empty()) fFonts->MeasureText(text, width, height);
        return width;
    }
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float alpha) override {
        fRenderer.FillRect(TRect(x, y, width, height), colour, alpha);
    }
    void DrawText(const std::wstring& text, int32_t x, int32_t y, float alpha) override {
        if (fFonts && !text.empty()) fFonts->DrawText(fIdentity, text, 0, TPoint(x, y), alpha, true);
    }
    void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float alpha) override {
        fRenderer.DrawRect(TRect(x, y, width, height), colour, alpha);
    }
    int32_t AtlasPageCount() override { return fRenderer.GetAtlasPageCount(); }
    bool DrawAtlasPage(int32_t index, int32_t x, int32_t y, uint32_t background, float alpha, float zoom,
                       std::wstring& fillLine) override {
        // Besides the page range, this refuses a zoom of zero or less, which protects the division
        // below. On refusal fillLine stays as the caller passed it.
        if (index < 0 || index >= fRenderer.GetAtlasPageCount() || zoom <= 0.0f) return false;
        // The renderer takes the inverse of the zoom: a zoom of 2 is passed as 0.5, and 0.5 as 2.
        return fRenderer.DrawAtlasPageDebug(index, TPoint(x, y), background, alpha, fillLine, 1.0f / zoom, fMouse);
    }
    void DrawAnimationPreview(size_t position, int32_t x, int32_t y, uint32_t background, float alpha,
                              std::vector<std::wstring>& lines) override {
        ::DrawAnimationPreview(position, TRect(x, y, 256, 256), background, alpha, lines, false);
    }
    void DrawStatistics(bool shown) override {
        // The frame ring times whole frames from one console draw to the next.
        static bool timing = false;
        // The flag is static because a new painter is built for every draw, so a member would
        // start out false each time. The first call has no running timer to stop and only starts
        // one. Timing goes on while the statistics are hidden, so the ring already holds frames
        // when they are shown.
        if (timing) FrameTimerStop(kFrameSlot);
        FrameTimerStart(kFrameSlot);
        timing = true;
        if (shown && fControl) DrawFrameStatistics(*fControl);
    }
    void SetControl(TGameControl* control) { fControl = control; }
    void SetMouse(TPoint mouse) { fMouse = mouse; }

private:
    TRenderer& fRenderer;
    TFontManager* fFonts;
    TMatrix3 fIdentity;
    TPoint fMouse;
    // Stays null until SetControl is called; DrawStatistics then skips the display but still times
    // the frame.
    TGameControl* fControl = nullptr;
};
}  // namespace

void InstallDeveloperConsole() {
    TPlayerHooks& player = PlayerHooks();
    // The earlier hook is copied before the member is overwritten. Reading the member from inside
    // the new function instead would make it call itself without end.
    auto startBefore = player.startServices;
    player.startServices = [startBefore](TGameControl& control, const TPlayerSettings& settings) {
        if (startBefore) startBefore(control, settings);
        // The callbacks below keep this pointer after the start hook has returned, so the control
        // must outlive both the console and the hooks set here.
        TGameControl* owner = &control;
        TConsoleContext context;
        context.game = [owner] { return owner->GetGame(); };
        context.lua = [] { return TLuaHost::GetState(); };
        // With no active character the console gets an empty reference, so it never has to handle
        // the character pointer itself.
        context.activeCharacter = [owner] {
            TGCharacter* active = owner->GetActiveCharacter();
            return active ? TQulObjRef(active->GetDataObject()) : TQulObjRef();
        };
        context.loadBookmark = [owner](int32_t slot) { owner->LoadSavegameSlot(slot); };
        context.saveBookmark = [owner](int32_t slot) { owner->SaveSavegameSlot(slot); };
        context.loadSavegame = [owner](int32_t slot) { owner->RequestLoadSavegame(SavegameFilePath(false, slot)); };
        context.fontCount = [owner] {
            TFontManager* fonts = owner->Services().fontManager;
            return fonts ? fonts->GetFontCount() : 0;
        };
        context.containersEnabled = [] { return AreContainersEnabled(); };
        context.currentScene = [owner] {
            THScene* scene = owner->GetCurrentScene();
            return scene ? scene->GetDataObject() : TQulObjRef();
        };
        context.setActiveCharacter = [owner](const TQulObjRef& character) {
            owner->SetActiveCharacter(character, false, TQulObjRef());
        };
        context.changeSceneToObject = [owner](const TQulObjRef& object) {
            // The active character may be missing here: the scene change is still requested, with
            // an empty reference in its place. Without a scene control nothing happens.
            TGCharacter* active = owner->GetActiveCharacter();
            if (owner->GetSceneControl())
                owner->GetSceneControl()->ChangeSceneToObject(active ? active->GetDataObject() : TQulObjRef(), object,
                                                              false, -1);
        };
        context.beamCharacter = [owner](const TQulObjRef& character, const TQulObjRef& object) {
            BeamCharacter(owner->GetCurrentScene(), character, object, -1);
        };
        context.requestSceneChange = [owner](const TQulObjRef& scene) {
            if (owner->GetSceneControl()) owner->GetSceneControl()->RequestSceneChange(scene, false);
        };
        context.characterScene = [owner](const TQulObjRef& character) {
            TGCharacter* found = owner->FindCharacterOrActive(character);
            return found ? found->GetDataObject().GetLink(NameId::CharacterScene) : TQulObjRef();
        };
        context.startAnimation = [](const TQulObjRef& animation) { StartAnimationOfObject(animation, false); };
        context.runningActions = [owner](TObjectList& actions) {
            // Entries are appended to the caller's list, which is not cleared first, and null
            // entries in the running list are passed over.
            for (const TGAction* action : owner->Actions().GetRunningActionList())
                if (action) actions.push_back(action->GetData());
        };
        context.stopAction = [owner](const TQulObjRef& action) { owner->Actions().StopAction(action, true); };
        context.dumpActions = [owner](std::vector<std::wstring>& lines) { owner->Actions().DumpRunningActions(lines); };
        context.dumpSounds = [owner](std::vector<std::wstring>& lines) {
            // The dump belongs to TSoundBase, not to the type GetSound returns. If there is no
            // sound object, or it is of another class, the cast gives null and no lines are added.
            if (auto* sound = dynamic_cast<TSoundBase*>(owner->GetSound())) sound->DumpLoadedSounds(lines);
        };
        context.dumpSpriteCache = [](std::vector<std::wstring>& lines) {
            // The renderer is looked up at each call instead of being captured, so the callback
            // holds no pointer that could go stale; without a renderer the report stays as it was.
            if (TRenderer* renderer = GetRenderer()) renderer->GetSpriteCacheReport(lines);
        };
        context.dumpTextures = [](std::vector<std::wstring>& lines) {
            if (TRenderer* renderer = GetRenderer()) renderer->GetAtlasStatistics(lines);
        };
        context.logPath = [] { return GetPlayer() ? GetPlayer()->GetLogPath() : std::wstring(); };
        context.lineHeight = [owner](int32_t index) {
            TFontManager* fonts = owner->GetFontManager();
            if (!fonts || index < 0 || index >= fonts->GetFontCount()) return 0;
            // Height is read from the selected font, so the selection has to come first. It is not
            // restored afterwards: code that draws text later must select its own font.
            fonts->SelectFontByIndex(index);
            return fonts->GetLineHeight();
        };
        context.wrapLines = [owner](std::vector<std::wstring>& lines, int32_t index, int32_t width) {
            TFontManager* fonts = owner->GetFontManager();
            // With no font manager or a bad index the lines go back to the caller unwrapped.
            if (!fonts || index < 0 || index >= fonts->GetFontCount()) return;
            fonts->SelectFontByIndex(index);
            fonts->WrapLines(lines, width);
        };
        // The context is moved away here, so every callback must be set above this line. A console
        // left from an earlier start is destroyed by the assignment.
        gConsole = std::make_unique<TConsole>(std::move(context));
        control.Services().console = gConsole.get();
        // The laidOut flag lives inside the closure, which is why the lambda is mutable. It lasts
        // from frame to frame and starts again at false whenever the services are started anew.
        control.Hooks().drawDeveloperTools = [owner, laidOut = false]() mutable {
            TRenderer* renderer = GetRenderer();
            if (!gConsole || !renderer) return;
            // The margins follow the game's resolution, known once its data
            // has loaded.
            TQuillmoranGame* game = owner->GetGame();
            // A width of 0 means the resolution is not there yet, so the test is repeated each
            // frame. Once the width is, say, 1024, the layout is applied a single time; until then
            // the console is drawn with the margins it has.
            if (!laidOut && game && game->GetGameObject().GetPoint(NameId::GameWindowResolution).x > 0) {
                gConsole->ApplyScreenSize();
                laidOut = true;
            }
            // The painter keeps a reference to the renderer, so it lives for this one draw and is
            // not stored.
            TRendererPainter painter(*renderer, owner->Services().fontManager);
            painter.SetMouse(owner->GetMousePosition());
            painter.SetControl(owner);
            gConsole->Draw(painter);
        };
        // The overlays do not depend on the console, so only the renderer is tested here.
        control.Hooks().drawDebugOverlays = [owner] {
            TRenderer* renderer = GetRenderer();
            if (!renderer) return;
            TRendererOverlayPainter painter(*renderer, owner->GetFontManager());
            DrawDebugOverlays(*owner, painter);
        };
        control.Hooks().console = [](int32_t kind, const std::wstring& text, int32_t key, int32_t modifiers) {
            // Gives false when the console is gone, otherwise the console's own answer.
            return gConsole && gConsole->HandleKeyEvent(kind, text, key, modifiers);
        };
    };
    auto stopBefore = player.stopServices;
    player.stopServices = [stopBefore] {
        // Earlier stop hooks run while the console still exists, because services they shut down
        // may still refer to it.
        if (stopBefore) stopBefore();
        gConsole.reset();
    };
}
