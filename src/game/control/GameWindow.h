#pragma once
// The graphics device choice and the one game window.
//
// The device is OpenGL whenever texture compression is on; otherwise the one
// the settings name, else Direct3D 11 when its library loads, else OpenGL.
// Creating the window falls back from Direct3D 11 to Direct3D 9 to OpenGL
// ("DX11 failed to initialize, trying DX9", "DX9 failed to initialize, trying
// GL"). On Linux the Direct3D libraries never load and no Direct3D back end
// is registered by default, so the player ends up on OpenGL.
#include <cstdint>
#include <functional>
#include <string>

#include "game/control/PlayerOptions.h"

struct SDL_Window;
class TGraphicsSubSystem;

// Makes a back end; null when it cannot be had. OpenGL is registered from the
// start; other back ends (the Direct3D stand-ins) register themselves. A null
// factory removes a back end (for OpenGL: puts the built-in one back).
using TGraphicsDeviceFactory = std::function<TGraphicsSubSystem*()>;
void SetGraphicsDeviceFactory(EGraphicsDevice kind, TGraphicsDeviceFactory factory);

// Whether Direct3D 11's library loads. The default tries "d3d11.dll".
void SetDirect3D11Probe(std::function<bool()> probe);

// The device to try first for these settings.
EGraphicsDevice ChooseGraphicsDevice(bool textureCompression, EGraphicsDevice named);

struct TGameWindowRequest {
    std::wstring title;
    int32_t width = 640;
    int32_t height = 480;
    bool fullscreen = false;
    bool resizeable = false;
    // Runs for each device the fallback chain tries, once the device is the
    // graphics subsystem (the renderer sets up on it); false counts as a
    // failed device and the chain goes on.
    std::function<bool(TGraphicsSubSystem* device, int32_t width, int32_t height)> initGraphics;
};

// The window and its device. Creating it makes it MainWindow and its device
// the graphics subsystem; destroying it undoes both.
class TGameWindow {
public:
    TGameWindow() = default;
    ~TGameWindow() { Destroy(); }
    TGameWindow(const TGameWindow&) = delete;
    TGameWindow& operator=(const TGameWindow&) = delete;

    // Tries first, then the fallbacks after it. False when no device could
    // be brought up (each failure is logged).
    bool Create(EGraphicsDevice first, const TGameWindowRequest& request);
    void Destroy();

    bool IsOpen() const { return fWindow != nullptr; }
    EGraphicsDevice GetDevice() const { return fDevice; }
    SDL_Window* GetWindow() const { return fWindow; }
    TGraphicsSubSystem* GetGraphics() const { return fGraphics; }

    // Clears the back buffer and shows it: the frame while nothing draws.
    void PresentEmptyFrame();

private:
    bool TryDevice(EGraphicsDevice device, const TGameWindowRequest& request);
    void Release();

    SDL_Window* fWindow = nullptr;
    void* fContext = nullptr;  // SDL_GLContext
    TGraphicsSubSystem* fGraphics = nullptr;
    EGraphicsDevice fDevice = EGraphicsDevice::kDefault;
};
