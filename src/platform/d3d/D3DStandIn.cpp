/*
 * Answers a handful of Win32 calls from one shared configuration, so library loading, entry point
 * lookup, message boxes and screen queries give chosen results. Installing sets the configuration;
 * LoadLibraryW then gives a module handle, and GetProcAddress turns that handle into a creation
 * function. Message boxes are printed and stored instead of shown.
 */
#include "platform/d3d/D3DStandIn.h"

#include <SDL.h>

#include <cstdio>
#include <cwchar>
#include <mutex>

#include "base/Utf8.h"
#include "platform/d3d/D3D11.h"
#include "platform/d3d/D3D9.h"

namespace {

struct TStandIns {
    bool installed = false;
    TD3DStandInConfig config;
    std::vector<TD3DMessageBoxRecord> boxes;
};

TStandIns& StandIns() {
    // Built on first use, so it is ready even when called while other globals are being
    // initialised.
    static TStandIns standIns;
    return standIns;
}

// Distinct non-null handles for the two stand-in libraries.
char gD3D11Module;
// Only the address matters, as the module handle; the content is never read.
char gD3D9Module;

bool SameName(const wchar_t* name, const wchar_t* wanted) {
    if (!name) return false;
    for (; *name && *wanted; ++name, ++wanted) {
        wchar_t a = *name, b = *wanted;
        // Only the caller's letters are lowered, so wanted must be given in lower case: "D3D9.DLL"
        // matches "d3d9.dll".
        if (a >= L'A' && a <= L'Z') a = wchar_t(a - L'A' + L'a');
        if (a != b) return false;
    }
    // Both must end together: "d3d9" fails against "d3d9.dll", and so does a name with a folder in
    // front.
    return *name == 0 && *wanted == 0;
}

}  // namespace

HMODULE LoadLibraryW(const wchar_t* name) {
    const TStandIns& s = StandIns();
    if (!s.installed) return nullptr;
    if (SameName(name, L"d3d11.dll") && s.config.d3d11Library) return &gD3D11Module;
    if (SameName(name, L"d3d9.dll") && s.config.d3d9Library) return &gD3D9Module;
    return nullptr;
}

void* GetProcAddress(HMODULE module, const char* name) {
    const TStandIns& s = StandIns();
    if (!s.installed || !name) return nullptr;
    // The library and its entry point have separate switches, so a load can succeed while this
    // lookup fails.
    if (module == &gD3D11Module && s.config.d3d11EntryPoint && std::string(name) == "D3D11CreateDeviceAndSwapChain")
        return reinterpret_cast<void*>(&D3D11CreateDeviceAndSwapChain);
    if (module == &gD3D9Module && s.config.d3d9EntryPoint && std::string(name) == "Direct3DCreate9")
        return reinterpret_cast<void*>(&Direct3DCreate9);
    return nullptr;
}

// Nothing is unloaded or counted; the handle keeps working afterwards.
BOOL FreeLibrary(HMODULE module) { return module == &gD3D11Module || module == &gD3D9Module; }

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    // The converted strings are temporaries that last until the call returns, and MessageBoxA
    // copies the text before that.
    return MessageBoxA(owner, text ? ToUTF8(std::wstring(text)).c_str() : "",
                       caption ? ToUTF8(std::wstring(caption)).c_str() : "", type);
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    TD3DMessageBoxRecord box{text ? text : "", caption ? caption : ""};
    std::fprintf(stderr, "Message box [%s]: %s\n", box.caption.c_str(), box.text.c_str());
    std::fflush(stderr);
    StandIns().boxes.push_back(std::move(box));
    return 1;  // IDOK
}

// Does not ask whether anything is installed; after removal the default configuration answers.
int GetSystemMetrics(int index) {
    const TD3DStandInConfig& c = StandIns().config;
    if (index == SM_CXSCREEN) return c.screenWidth;
    if (index == SM_CYSCREEN) return c.screenHeight;
    return 0;
}

HMONITOR MonitorFromWindow(HWND, DWORD) { return StandIns().config.windowMonitor; }

void InstallD3DStandIns(const TD3DStandInConfig& config) {
    TStandIns& s = StandIns();
    s.installed = true;
    s.config = config;
    s.boxes.clear();
}

void RemoveD3DStandIns() {
    TStandIns& s = StandIns();
    s.installed = false;
    s.config = TD3DStandInConfig();
    s.boxes.clear();
}

bool D3DStandInsInstalled() { return StandIns().installed; }

// A reference to the live configuration: changes act on the next call, and a later install or
// removal overwrites them in place.
TD3DStandInConfig& D3DStandInConfig() { return StandIns().config; }

std::vector<TD3DMessageBoxRecord>& D3DMessageBoxes() { return StandIns().boxes; }

HRESULT D3DInjectedResult(const char* call) {
    // Looks up the call by name; a name without an entry succeeds with S_OK.
    const auto& failing = StandIns().config.failingCalls;
    auto found = failing.find(call);
    return found == failing.end() ? S_OK : found->second;
}
