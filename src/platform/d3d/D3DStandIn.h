#pragma once
// What the Direct3D back ends need of Windows, in memory: result codes,
// reference-counted objects, the loading of "d3d11.dll" and "d3d9.dll", and
// message boxes. Nothing here draws: resources keep real bytes, draws are
// recorded, and faults are injected by name.
//
// The stand-ins are off until a test (or a tool) installs them; then the two
// libraries "load" and their entry points answer. Off, LoadLibraryW finds
// nothing, so both Direct3D back ends fail their Init and the player falls
// back to OpenGL.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/Process.h"

using HRESULT = int32_t;
using HWND = void*;  // the SDL_Window* of the window
using HMONITOR = void*;
using UINT = uint32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using BOOL = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);
inline constexpr HRESULT DXGI_ERROR_DEVICE_REMOVED = static_cast<HRESULT>(0x887A0005u);
inline constexpr HRESULT DXGI_ERROR_DEVICE_HUNG = static_cast<HRESULT>(0x887A0006u);
inline constexpr HRESULT DXGI_ERROR_DEVICE_RESET = static_cast<HRESULT>(0x887A0007u);
inline constexpr HRESULT DXGI_ERROR_DRIVER_INTERNAL_ERROR = static_cast<HRESULT>(0x887A0020u);
inline constexpr HRESULT DXGI_ERROR_UNSUPPORTED = static_cast<HRESULT>(0x887A0004u);
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);

inline bool FAILED(HRESULT hr) { return hr < 0; }
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

// Every stand-in object: made with one reference, deleted by the last Release.
class IUnknown {
public:
    virtual ~IUnknown() = default;
    ULONG AddRef() { return ++fReferences; }
    ULONG Release() {
        const ULONG left = --fReferences;
        if (left == 0) delete this;
        return left;
    }
    ULONG References() const { return fReferences; }

private:
    std::atomic<ULONG> fReferences{1};
};

// Releases and nulls a pointer when it is set.
template <class T> void SafeRelease(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Makes a slot hold a reference on value (and let go of the one it held),
// as a device does for the objects bound to it.
template <class T> void HoldReference(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->AddRef();
    SafeRelease(slot);
    slot = value;
}

// Library loading: only the stand-in libraries exist, and only while the
// stand-ins are installed.
HMODULE LoadLibraryW(const wchar_t* name);
void* GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

// Message boxes: recorded for tests and written to standard error (the
// stand-ins run headless, where no one could press a button).
inline constexpr UINT MB_OK = 0;
int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// Screen and monitor queries of the Direct3D 9 back end.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
int GetSystemMetrics(int index);
HMONITOR MonitorFromWindow(HWND window, DWORD flags);

// One graphics adapter of the stand-in machine.
struct TD3DStandInAdapter {
    std::string description = "Quillmoran in-memory adapter";  // UTF-8
    uint64_t dedicatedVideoMemory = 256ull << 20;
    HMONITOR monitor = reinterpret_cast<HMONITOR>(uintptr_t(1));
};

// The machine the stand-ins pretend to be, and the faults to inject.
struct TD3DStandInConfig {
    bool d3d11Library = true;  // "d3d11.dll" loads
    bool d3d9Library = true;   // "d3d9.dll" loads
    bool d3d11EntryPoint = true;
    bool d3d9EntryPoint = true;
    bool direct3DCreate9Fails = false;    // Direct3DCreate9 answers null
    HRESULT createDevice11Result = S_OK;  // D3D11CreateDeviceAndSwapChain
    HRESULT createDevice9Result = S_OK;   // IDirect3D9::CreateDevice
    bool hardwareTransform = true;        // D3DDEVCAPS_HWTRANSFORMANDLIGHT
    std::vector<TD3DStandInAdapter> adapters{TD3DStandInAdapter()};
    HMONITOR windowMonitor = reinterpret_cast<HMONITOR>(uintptr_t(1));
    int32_t screenWidth = 1280;
    int32_t screenHeight = 720;
    // What IDXGISwapChain::Present answers, and the device's removed reason
    // once it has answered a lost device.
    HRESULT presentResult = S_OK;
    HRESULT removedReason = DXGI_ERROR_DEVICE_REMOVED;
    // Calls by their method name ("CreateBuffer", "Map", "CreateInputLayout",
    // ...) that answer this result instead of doing their work.
    std::map<std::string, HRESULT> failingCalls;
};

struct TD3DMessageBoxRecord {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
};

// Installs the stand-ins with this machine (replacing an earlier one) and
// clears the message-box records; Remove takes them away again.
void InstallD3DStandIns(const TD3DStandInConfig& config = TD3DStandInConfig());
void RemoveD3DStandIns();
bool D3DStandInsInstalled();
// The installed machine; tests may change it between calls.
TD3DStandInConfig& D3DStandInConfig();
std::vector<TD3DMessageBoxRecord>& D3DMessageBoxes();

// The injected result of a call, or S_OK.
HRESULT D3DInjectedResult(const char* call);
