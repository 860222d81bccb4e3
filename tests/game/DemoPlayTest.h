#pragma once
// The demo game played headless as the program plays it, with the clicks
// and keys a player gives and read-backs of the frames it draws.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "DemoGame.h"
#include "PlayerTestSupport.h"
#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/GameInterfaces.h"
#include "game/control/ProjectGameLoader.h"
#include "game/scene/Button.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/Interface.h"
#include "game/scene/Scene.h"
#include "game/texts/TextLanguages.h"
#include "game/texts/TextRuntime.h"
#include "lua/LuaGameHost.h"
#include "lua/LuaHost.h"
#include "lua/commands/ScriptCommands.h"
#include "render/Renderer.h"
#include "graphicslib/GraphicsSubSystem.h"

// RGBA pixels of a rectangle of the last frame, rows from the bottom (the
// offscreen window keeps what was presented; it is 360 pixels high).
inline std::vector<uint8_t> FramePixels(int x, int y, int width, int height) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    if (!GetRenderer()) return {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // What the device holds, its put-off write included.
    if (TGraphicsSubSystem* device = GetGraphicsSubSystem()) device->RunDeferredWrite();
    glReadPixels(x, 360 - (y + height), width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// One step of a played scenario: it waits until ready() holds, then acts.
struct TDemoStep {
    const char* name;
    std::function<bool()> ready;
    std::function<void()> act;
};

// The demo played as the program plays it: its loader, Lua, the texts,
// characters and interfaces.
class DemoPlayTest : public PlayerTest {
public:
    TProjectGameLoader projectLoader;

    void SetUp() override {
        PlayerTest::SetUp();
        SetGameLoader(&projectLoader);
        InstallScriptCommands();
        InstallLuaScripting();
        InstallTextRuntime();
        InstallCharacterRuntime();
        InstallInterfaceRuntime();
        ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    }
    void TearDown() override {
        GameStartHooks() = TGameStartHooks();
        SceneRuntimeHooks() = TSceneRuntimeHooks();
        InterfaceRuntimeHooks() = TInterfaceRuntimeHooks();
        ButtonRuntimeHooks() = TButtonRuntimeHooks();
        SetSavegameFolder(std::wstring());
        SetSavegameThumbnailWriter(nullptr);
        ResetTextLanguages();
        PlayerTest::TearDown();
    }

    static TQulObjRef Find(const wchar_t* name, int32_t table) {
        TQulObjRef found;
        GameControl->GetGame()->FindObjectByName(name, table, found);
        return found;
    }
    static int32_t Visits() { return Find(L"Visits", eValues).GetInt(NameId::ValueInt); }
    static TQulObjRef KeyLies() { return Find(L"Key on the lawn", eConditions); }
    // A left click at a point of the 640 x 360 window, over two frames: the
    // mouse goes there and presses (first), then lets go (second).
    static void ClickDown(int x, int y) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = x;
        move.motion.y = y;
        SDL_PushEvent(&move);
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = x;
        down.button.y = y;
        SDL_PushEvent(&down);
    }
    static void ClickUp(int x, int y) {
        SDL_Event up{};
        up.type = SDL_MOUSEBUTTONUP;
        up.button.button = SDL_BUTTON_LEFT;
        up.button.x = x;
        up.button.y = y;
        SDL_PushEvent(&up);
    }
    static void Press(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
    // The last frame drawn, around the key on the lawn (180..220, 298..338).
    static std::vector<uint8_t> KeyPixels() { return FramePixels(180, 298, 40, 40); }
    static std::string LuaGlobal(const char* name) {
        lua_State* L = TLuaHost::GetState();
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : "";
        lua_pop(L, 1);
        return value;
    }
    static void MoveTo(TPoint at) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = at.x;
        move.motion.y = at.y;
        SDL_PushEvent(&move);
    }
    // Plays with the arguments: from the tenth frame on, each step waits
    // until it is ready (900 frames at most, else the run ends with stuck
    // naming it), then acts; the run ends after the last step.
    int RunSteps(const std::vector<std::string>& args, const std::vector<TDemoStep>& steps, std::string& stuck) {
        size_t next = 0;
        uint32_t waited = 0;
        stuck.clear();
        return Run(args, 0, [&](uint32_t n) {
            KeepLoadedLibraries();
            if (n < 10) return true;
            if (!steps[next].ready()) {
                if (++waited < 900) return true;
                stuck = steps[next].name;
                return false;
            }
            waited = 0;
            steps[next].act();
            return ++next < steps.size();
        });
    }
    std::string Log() const { return ReadBytes(temp.OS("data/Quillmoran/Demo/messages.log")); }
    std::wstring QuickSlot() const { return temp.Engine("data/Quillmoran/Demo/Savegames/bookmark100.dat"); }
};
