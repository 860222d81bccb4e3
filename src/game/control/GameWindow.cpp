/*
 * Picks a graphics device and brings up the game window on it, going down a fallback chain until
 * one device initialises. Create calls TryDevice for one candidate after another; a try builds its
 * window, context and back end from nothing, and a failed one is torn down through Release so that
 * the next starts empty. Back ends come from a factory table shared by the whole process, so
 * another back end counts only if it is registered before Create reaches its device.
 */
#include "game/control/GameWindow.h"

#include <SDL.h>

#include <map>

#include "base/EngineGlobals.h"
#include "base/Log.h"
#include "base/Process.h"
#include "base/Utf8.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/SubSystemGL.h"

namespace {

TGraphicsSubSystem* MakeOpenGLDevice() { return new TGraphicsSubSystemGL(); }

// The table is built on the first call, so a registration that runs during static initialisation
// of another source file still finds it with OpenGL in place.
std::map<EGraphicsDevice, TGraphicsDeviceFactory>& Factories() {
    static std::map<EGraphicsDevice, TGraphicsDeviceFactory> factories = {
        {EGraphicsDevice::kGL, &MakeOpenGLDevice},
    };
    return factories;
}

bool ProbeDirect3D11Library() {
    HMODULE library = LoadLibraryWithDllDir(L"d3d11.dll", 0);
    if (!library) return false;
    FreeDynamicLibrary(library);
    return true;
}

std::function<bool()>& Direct3D11Probe() {
    static std::function<bool()> probe = &ProbeDirect3D11Library;
    return probe;
}

}  // namespace

void SetGraphicsDeviceFactory(EGraphicsDevice kind, TGraphicsDeviceFactory factory) {
    // Only OpenGL has a built-in factory to return to. Any other kind loses its entry, and
    // TryDevice then reports that device as failed, which moves the chain on.
    if (factory)
        Factories()[kind] = std::move(factory);
    else if (kind == EGraphicsDevice::kGL)
        Factories()[kind] = &MakeOpenGLDevice;
    else
        Factories().erase(kind);
}

void SetDirect3D11Probe(std::function<bool()> probe) {
    // The stored probe is never empty: ChooseGraphicsDevice calls it unchecked, and calling an
    // empty std::function throws.
    Direct3D11Probe() = probe ? std::move(probe) : std::function<bool()>(&ProbeDirect3D11Library);
}

EGraphicsDevice ChooseGraphicsDevice(bool textureCompression, EGraphicsDevice named) {
    // Compression outranks the named device: with compression on and kDX11 named, the answer is
    // still kGL.
    if (textureCompression) return EGraphicsDevice::kGL;
    if (named != EGraphicsDevice::kDefault) return named;
    return Direct3D11Probe()() ? EGraphicsDevice::kDX11 : EGraphicsDevice::kGL;
}

bool TGameWindow::Create(EGraphicsDevice first, const TGameWindowRequest& request) {
    Destroy();
    EGraphicsDevice device = first == EGraphicsDevice::kDefault ? EGraphicsDevice::kGL : first;
    // The chain only moves downwards and ends at OpenGL: starting at kDX9 tries DX9 and then GL,
    // starting at kGL gives a single try.
    for (;;) {
        if (TryDevice(device, request)) return true;
        if (device == EGraphicsDevice::kDX11) {
            if (LogLevel > 0) LogMessage(1, L"DX11 failed to initialize, trying DX9");
            device = EGraphicsDevice::kDX9;
        } else if (device == EGraphicsDevice::kDX9) {
            if (LogLevel > 0) LogMessage(1, L"DX9 failed to initialize, trying GL");
            device = EGraphicsDevice::kGL;
        } else {
            if (LogLevel >= 0) LogMessage(0, L"TGameWindow::Create: no graphics device could be initialized");
            return false;
        }
    }
}

bool TGameWindow::TryDevice(EGraphicsDevice device, const TGameWindowRequest& request) {
    auto factory = Factories().find(device);
    if (factory == Factories().end() || !factory->second) {
        if (LogLevel > 1) LogMessage(2, L"TGameWindow::Create: no %s device in this build", GraphicsDeviceName(device));
        return false;
    }
    const bool gl = device == EGraphicsDevice::kGL;
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (gl) flags |= SDL_WINDOW_OPENGL;
    if (request.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (request.resizeable) flags |= SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = request.width, height = request.height;
    SDL_Rect display;
    if (request.fullscreen && SDL_GetDisplayBounds(0, &display) == 0) {
        // Without a window manager nobody carries out the full-screen state:
        // a window made at the requested size stays that size where it was
        // put, while SDL reports the display's size, and the frame drawn for
        // the display comes out shifted and cropped. Made at the display's
        // bounds, the window covers the display either way.
        x = display.x;
        y = display.y;
        width = display.w;
        height = display.h;
    }
    fWindow = SDL_CreateWindow(ToUTF8(request.title).c_str(), x, y, width, height, flags);
    if (!fWindow) {
        if (LogLevel >= 0)
            LogMessageUTF8Arg(0, L"TGameWindow::Create: the window cannot be created: %s", SDL_GetError());
        return false;
    }
    if (gl) {
        // The context goes into the member before it is made current, so Release also deletes one
        // that was created but could not be made current.
        fContext = SDL_GL_CreateContext(fWindow);
        if (!fContext || SDL_GL_MakeCurrent(fWindow, static_cast<SDL_GLContext>(fContext)) != 0) {
            if (LogLevel >= 0) LogMessageUTF8Arg(0, L"TGameWindow::Create: no OpenGL context: %s", SDL_GetError());
            Release();
            return false;
        }
    }
    MainWindow = fWindow;
    fGraphics = factory->second();
    // The window may have come out at another size than requested, so the real size is read back;
    // the back end, its surface and initGraphics all get this one.
    SDL_GetWindowSize(fWindow, &width, &height);
    if (!fGraphics || !fGraphics->Init(width, height)) {
        Release();
        return false;
    }
    fGraphics->SetSurfaceSize(width, height, request.fullscreen);
    // Must precede initGraphics, which may rely on the global subsystem. If the callback answers
    // false, Release withdraws it again.
    SetGraphicsSubSystem(fGraphics);
    if (request.initGraphics && !request.initGraphics(fGraphics, width, height)) {
        Release();
        return false;
    }
    // Set only once everything has succeeded; after a failed Create the device stays kDefault, as
    // Destroy left it.
    fDevice = device;
    if (LogLevel > 1) {
        std::wstring description;
        FromUTF8(description, fGraphics->GetDeviceDescription().c_str());
        LogMessage(2, L"Graphics device: %s (%s)", GraphicsDeviceName(device), description.c_str());
    }
    return true;
}

void TGameWindow::PresentEmptyFrame() {
    if (!fGraphics) return;
    fGraphics->BindBackBuffer();
    fGraphics->SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    fGraphics->Clear(false);
    fGraphics->Present();
}

void TGameWindow::Release() {
    // Takes apart whatever a full or partial set-up left, in reverse order: the back end goes
    // while its context and window still exist, then the context, then the window. Null members
    // are skipped, so repeated calls do nothing. The globals are cleared only if they still point
    // at this object's own back end and window.
    if (fGraphics && GetGraphicsSubSystem() == fGraphics) SetGraphicsSubSystem(nullptr);
    delete fGraphics;
    fGraphics = nullptr;
    if (fContext) {
        SDL_GL_MakeCurrent(fWindow, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(fContext));
        fContext = nullptr;
    }
    if (fWindow) {
        if (MainWindow == fWindow) MainWindow = nullptr;
        SDL_DestroyWindow(fWindow);
        fWindow = nullptr;
    }
}

void TGameWindow::Destroy() {
    Release();
    fDevice = EGraphicsDevice::kDefault;
}
