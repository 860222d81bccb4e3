// Commands that read and change the game window and the mouse cursor.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "base/EngineGlobals.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "game/control/GameControl.h"
#include "lua/LuaHost.h"
#include "lua/commands/CommandSet.h"
#include "render/Renderer.h"

namespace {

// Gives scripts access to the mouse cursor and to the window's brightness, mode, size and title.
// Commands with an argument store it in a member before Execute runs; the others go straight to
// Execute. MainWindow and the renderer are looked up at each run and tested for null, so the
// commands can be called while there is no window. The reading commands push a result to the
// script, and the changing ones only return whether they succeeded. Cursor positions set by
// scripts are in game coordinates and pass through GameToWindowPoint on their way to SDL.
TPoint PointOr(const TScriptValue* value) { return value ? value->GetPoint() : TPoint{}; }

// The game's own resolution, which the view rectangle scales into the window.
TPoint GameResolution() {
    TQuillmoran* data = TLuaHost::GetDataSet();
    // Without a loaded data set the caller gets a default point instead of a read through null.
    if (!data) return {};
    return data->GetGameObject().GetPoint(NameId::GameWindowResolution);
}

}  // namespace

// Scales a point by view size over game resolution, then shifts it by the view's corner. With
// resolution 640x480 and a 1280x960 view at (100,0), both factors are 2, and game point (10,20)
// becomes (120,40).
TPoint GameToWindowPoint(TPoint game, TPoint resolution, const TRect& view) {
    // A game without a resolution has nothing to scale: its points are the
    // view's own.
    const double sx = resolution.x > 0 ? double(view.width) / resolution.x : 1.0;
    // Each axis has its own factor and its own zero test, which also keeps the division from
    // running with a zero or negative resolution.
    const double sy = resolution.y > 0 ? double(view.height) / resolution.y : 1.0;
    // The fraction is cut toward zero before the view's corner is added: with a factor of 0.5, 5
    // gives 2 and -5 gives -2.
    return TPoint(view.x + static_cast<int32_t>(std::trunc(game.x * sx)),
                  view.y + static_cast<int32_t>(std::trunc(game.y * sy)));
}

namespace {

class CmdGetCursorPos : public TCommand {
public:
    static constexpr const char* kName = "getCursorPos";
    bool TakeArguments() override { return Execute(); }
    bool Execute() override {
        TGameControl* control = GetGameControl();
        // Without a game control the script still receives a point, so its reads of pos.x and
        // pos.y have something to work on.
        CommandResult.SetPoint(control ? control->GetMousePosition() : TPoint{});
        return PushResult();
    }
};

// Moves the system cursor and also queues a matching motion event.
class CmdSetCursorPos : public TCommand {
public:
    static constexpr const char* kName = "setCursorPos";
    bool TakeArguments() override {
        position = PointOr(Argument(0));
        return Execute();
    }
    bool Execute() override {
        TRenderer* renderer = GetRenderer();
        const TRect view = renderer ? renderer->GetViewport() : TRect{};
        const TPoint at = GameToWindowPoint(position, GameResolution(), view);
        // Warping needs a window, but the event below is queued either way. SDL expects
        // coordinates relative to the window, hence the conversion before.
        if (MainWindow) SDL_WarpMouseInWindow(MainWindow, at.x, at.y);
        // The engine's own mouse handling sees the move in the next frame.
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = at.x;
        event.motion.y = at.y;
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&event);
        return true;
    }
    TPoint position;
};

class CmdGetWindowBrightness : public TCommand {
public:
    static constexpr const char* kName = "getWindowBrightness";
    bool TakeArguments() override { return Execute(); }
    bool Execute() override {
        // SDL's scale has 1.0 as normal brightness; without a window that value is assumed and the
        // script reads 100.
        const float brightness = MainWindow ? SDL_GetWindowBrightness(MainWindow) : 1.0f;
        // The cast drops the fraction and doesn't round: 0.755 is reported as 75.
        last = static_cast<int32_t>(brightness * 100.0f);
        CommandResult.SetInt(last);
        return PushResult();
    }
    int32_t last = 0;
};

class CmdSetWindowBrightness : public TCommand {
public:
    static constexpr const char* kName = "setWindowBrightness";
    bool TakeArguments() override {
        percent = IntOr(Argument(0), 100);
        // Both ends are allowed, so 0 and 200 pass while -1 and 201 are refused before the window
        // is touched. A missing argument has already become 100.
        if (percent > 200 || percent < 0) {
            if (LogLevel > 0) LogMessage(1, L"Window brightness is out of range.");
            return false;
        }
        return Execute();
    }
    bool Execute() override {
        // Percent to SDL's scale: 150 becomes 1.5.
        const float brightness = static_cast<float>(percent) / 100.0f;
        // Nothing is sent to SDL when the window already has exactly this value, and that counts
        // as success.
        if (MainWindow && SDL_GetWindowBrightness(MainWindow) == brightness) return true;
        // SDL returns 0 on success and a negative number on failure, for instance where the
        // display doesn't support it.
        if (MainWindow && SDL_SetWindowBrightness(MainWindow, brightness) == 0) return true;
        // Reached when SDL refused the value or there is no window. SDL_GetError is asked only in
        // the first case, since with no window SDL wasn't called and its text could belong to some
        // earlier failure.
        if (LogLevel >= 0)
            LogMessage(0, L"Unable to set brightness: %s",
                       UTF8ToWide(MainWindow ? SDL_GetError() : "no window").c_str());
        return false;
    }
    int32_t percent = 100;
};

class CmdGetWindowMode : public TCommand {
public:
    static constexpr const char* kName = "getWindowMode";
    bool TakeArguments() override { return Execute(); }
    bool Execute() override {
        TRenderer* renderer = GetRenderer();
        // False means windowed, but also that there is no renderer yet.
        CommandResult.SetBool(renderer && renderer->IsFullscreen());
        return PushResult();
    }
};

class CmdToggleWindowMode : public TCommand {
public:
    static constexpr const char* kName = "toggleWindowMode";
    bool TakeArguments() override { return Execute(); }
    bool Execute() override {
        // Flips whatever mode is current, so a script that wants a particular mode should ask
        // getWindowMode first.
        if (TRenderer* renderer = GetRenderer()) renderer->ToggleFullscreen();
        return true;
    }
};

// Resizes the window within limits: each side is at least 1 and at most the size of the display
// the window is on.
class CmdSetWindowSize : public TCommand {
public:
    static constexpr const char* kName = "setWindowSize";
    bool TakeArguments() override {
        size = PointOr(Argument(0));
        return Execute();
    }
    bool Execute() override {
        TRenderer* renderer = GetRenderer();
        if (!renderer) return true;
        // A window larger than its display only costs memory and frames.
        int32_t width = std::max(size.x, 1), height = std::max(size.y, 1);
        // SDL reports a negative index on failure; the max turns that into display 0, the same one
        // used when there is no window.
        const int display = MainWindow ? std::max(SDL_GetWindowDisplayIndex(MainWindow), 0) : 0;
        SDL_Rect bounds{};
        // If the bounds can't be read, or come back empty, the upper limit is skipped and just the
        // minimum of 1 applies.
        if (SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
            // Each side is limited separately, so proportions may change: 3000x500 on a 1920x1080
            // display becomes 1920x500.
            width = std::min(width, bounds.w);
            height = std::min(height, bounds.h);
        }
        renderer->SetWindowSize(width, height);
        return true;
    }
    TPoint size;
};

class CmdSetWindowTitle : public TCommand {
public:
    static constexpr const char* kName = "setWindowTitle";
    bool TakeArguments() override {
        title = StringOr(Argument(0));
        return Execute();
    }
    bool Execute() override {
        // An empty title leaves the present one in place. SDL takes UTF-8, and the converted
        // temporary lives until the end of the statement, so the pointer is valid for the whole
        // call.
        if (!title.empty() && MainWindow) SDL_SetWindowTitle(MainWindow, WideToUTF8(title).c_str());
        return true;
    }
    std::wstring title;
};

void BuildGetCursorPos(TArgSyntax& s) {
    s.SetVersion(L"3.3");
    s.SetDescription(L"Returns the current absolute cursor position.");
    s.SetReturnDoc(L"pos", L"Table with x and y values containing cursor position.");
    s.AddExample(L"", L"local pos = getCursorPos()\nif pos.x > 200 and pos.y > 400 then\n  -- do something\nend");
}

void BuildSetCursorPos(TArgSyntax& s) {
    s.SetVersion(L"3.3");
    s.SetDescription(L"Sets the absolute cursor position.");
    // The position is a single point argument, a table with x and y, and not two numbers.
    s.AddArgument(kScriptPoint, true);
    s.AddArgumentDoc(L"pos", L"The position where the cursor will be set to.");
    s.AddExample(L"", L"setCursorPos({x=240,y=480})");
    s.AddExample(L"", L"local pos = {x=240,y=480}\nsetCursorPos(pos)");
}

void BuildGetWindowBrightness(TArgSyntax& s) {
    s.SetVersion(L"4.0");
    s.SetDescription(
        L"Returns the brightness (gamma) for the window.\n\nNote: 0 is completely dark and 100 is normal brightness.");
}

void BuildSetWindowBrightness(TArgSyntax& s) {
    s.SetVersion(L"4.0");
    s.SetDescription(L"Sets the brightness (gamma) for the window.");
    // The syntax only asks for an integer; the limits of 0 and 200 are checked in TakeArguments.
    s.AddArgument(kScriptInt, true);
    s.AddArgumentDoc(L"Brightness", L"The brightness (gamma) value. 0 is completely dark and 100 is normal "
                                    L"brightness.\n\nReturns false if not supported otherwise true.");
    s.AddExample(L"basic set brightness command", L"setWindowBrightness(100)");
}

void BuildGetWindowMode(TArgSyntax& s) {
    s.SetVersion(L"4.1");
    s.SetDescription(
        L"Returns the window mode (fullscreen or not).\n\nNote: true is fullscreen and false is windowed.");
}

void BuildToggleWindowMode(TArgSyntax& s) {
    s.SetVersion(L"4.1");
    s.SetDescription(L"Toggle the window mode to fullscreen or windowed.");
    s.AddExample(L"basic toggle window mode command", L"toggleWindowMode()");
}

void BuildSetWindowSize(TArgSyntax& s) {
    s.SetVersion(L"4.1");
    s.SetDescription(L"Sets the size of the window.");
    // Passed as a table whose x is the width and y the height.
    s.AddArgument(kScriptPoint, true);
    s.AddArgumentDoc(L"size", L"The size of the window (available in windowed mode).");
    s.AddExample(L"", L"setWindowSize({x=640,y=480})");
}

void BuildSetWindowTitle(TArgSyntax& s) {
    s.SetVersion(L"4.0");
    s.SetDescription(L"Sets the window title.");
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"WindowTitle", L"Title bar name of display window.");
    s.AddExample(L"basic set window title command", L"setWindowTitle(\"my new game title\")");
    s.AddExample(L"set window title based on current users system language",
                 L"if getProperty(\"system_language\") == \"German\" then\n  setWindowTitle(\"mein Spieltitel\")\n"
                 L"else\n  setWindowTitle(\"my game title\")\nend");
}

}  // namespace

// Each line joins a command class with the builder of its description. A new command needs both,
// plus a line here.
const TCommandDefinition kGetCursorPosCommand = DefineCommand<CmdGetCursorPos>(BuildGetCursorPos);
const TCommandDefinition kSetCursorPosCommand = DefineCommand<CmdSetCursorPos>(BuildSetCursorPos);
const TCommandDefinition kGetWindowBrightnessCommand = DefineCommand<CmdGetWindowBrightness>(BuildGetWindowBrightness);
const TCommandDefinition kSetWindowBrightnessCommand = DefineCommand<CmdSetWindowBrightness>(BuildSetWindowBrightness);
const TCommandDefinition kGetWindowModeCommand = DefineCommand<CmdGetWindowMode>(BuildGetWindowMode);
const TCommandDefinition kToggleWindowModeCommand = DefineCommand<CmdToggleWindowMode>(BuildToggleWindowMode);
const TCommandDefinition kSetWindowSizeCommand = DefineCommand<CmdSetWindowSize>(BuildSetWindowSize);
const TCommandDefinition kSetWindowTitleCommand = DefineCommand<CmdSetWindowTitle>(BuildSetWindowTitle);
