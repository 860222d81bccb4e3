/*
 * Connects the game to the Steam client through a library opened at run time. Construction runs in
 * three stages, each needing the one before: load the library, look up its functions, then start
 * the client and fetch its interface pointers. A filled fUserStats marks the wrapper as on, so a
 * failed start has to leave it null. Afterwards the operations go straight to the fetched
 * interfaces, and a change to achievements or statistics is followed by a store request.
 */
#include "store/SteamSDK.h"

#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "store/StoreLibrary.h"

using namespace steamapi;

namespace {

const TStoreLibraryNames kSteamLibrary = {"steam_api64", "libsteam_api.so", "libsteam_api.dylib",
                                          L"Loaded steam library."};

// The library fills the client's context once through this record; the
// function it calls back reaches the library's interface factory through
// the second process-wide word.
FnCreateInterface gCreateInterface = nullptr;

// The context is used as an array of pointers, and word 0 receives the client that Init reads back
// as context[0]. The version string must match the ISteamClient declaration, since it selects the
// virtual-table layout.
void InitSteamClientContext(void* context) {
    void** words = static_cast<void**>(context);
    words[0] = gCreateInterface ? gCreateInterface("SteamClient020") : nullptr;
}

ContextInitData gContextInitData = {InitSteamClientContext, 0, {nullptr}};

// On failure target is left null and the missing name is logged. The name becomes part of the
// format string, so it must hold no percent sign.
template <typename Fn> bool Resolve(HMODULE library, const std::wstring& path, const wchar_t* name, Fn& target) {
    target = reinterpret_cast<Fn>(GetLibrarySymbol(library, name));
    if (target) return true;
    if (LogLevel >= 0) {
        const std::wstring line = std::wstring(name) + L" not found in: %s";
        LogMessage(0, line.c_str(), path.c_str());
    }
    return false;
}

}  // namespace

TSteamSDK::TSteamSDK() {
    if (!LoadStoreLibrary(kSteamLibrary, fLibrary, fLibraryPath)) return;
    if (!ResolveEntryPoints()) return;
    // Init may fail after fUserStats is already set, for example when the friends interface comes
    // back null. Without this reset IsLoaded would answer true for a half-started client.
    if (!Init()) {
        fClient = nullptr;
        fUser = nullptr;
        fUserStats = nullptr;
        fRemoteStorage = nullptr;
        fFriends = nullptr;
        fRemotePlay = nullptr;
    }
}

TSteamSDK::~TSteamSDK() {
    if (IsLoaded() && fSteamAPI_Shutdown) fSteamAPI_Shutdown();
    // The library stays mapped until the process ends: the client may still
    // run threads inside it.
    fLibrary = nullptr;
}

bool TSteamSDK::ResolveEntryPoints() {
    bool required = Resolve(fLibrary, fLibraryPath, L"SteamAPI_Init", fSteamAPI_Init);
    // The lookup stands left of && so that it runs even after an earlier miss. With two functions
    // absent, both are logged before the result is false.
    required = Resolve(fLibrary, fLibraryPath, L"SteamAPI_Shutdown", fSteamAPI_Shutdown) && required;
    required = Resolve(fLibrary, fLibraryPath, L"SteamInternal_ContextInit", fSteamInternal_ContextInit) && required;
    required =
        Resolve(fLibrary, fLibraryPath, L"SteamInternal_CreateInterface", fSteamInternal_CreateInterface) && required;
    required = Resolve(fLibrary, fLibraryPath, L"SteamAPI_GetHSteamPipe", fSteamAPI_GetHSteamPipe) && required;
    required = Resolve(fLibrary, fLibraryPath, L"SteamAPI_GetHSteamUser", fSteamAPI_GetHSteamUser) && required;
    // These two are looked up and reported, but the wrapper works without them.
    Resolve(fLibrary, fLibraryPath, L"SteamAPI_RunCallbacks", fSteamAPI_RunCallbacks);
    Resolve(fLibrary, fLibraryPath, L"SteamAPI_RegisterCallback", fSteamAPI_RegisterCallback);
    return required;
}

bool TSteamSDK::Init() {
    if (!fSteamAPI_Init()) {
        if (LogLevel > 0) LogWString(1, L"Failed to initialize Steam API.");
        return false;
    }
    // Must be set before the context call below, which can run InitSteamClientContext at once; a
    // null here would yield a null client.
    gCreateInterface = fSteamInternal_CreateInterface;
    void** context = static_cast<void**>(fSteamInternal_ContextInit(&gContextInitData));
    fClient = context ? static_cast<ISteamClient*>(context[0]) : nullptr;
    if (!fClient) {
        if (LogLevel > 1) LogWString(2, L"Steam client not active.");
        return false;
    }
    fPipe = fSteamAPI_GetHSteamPipe();
    fUserHandle = fSteamAPI_GetHSteamUser();
    if (fPipe == -1 || fUserHandle == -1) {
        if (LogLevel > 1) LogWString(2, L"Steam: No connection possible");
        return false;
    }
    fUserStats = fClient->GetISteamUserStats(fUserHandle, fPipe, "STEAMUSERSTATS_INTERFACE_VERSION012");
    if (!fUserStats) return false;
    fRemoteStorage = fClient->GetISteamRemoteStorage(fUserHandle, fPipe, "STEAMREMOTESTORAGE_INTERFACE_VERSION016");
    if (!fRemoteStorage) return false;
    fFriends = fClient->GetISteamFriends(fUserHandle, fPipe, "SteamFriends017");
    if (!fFriends) return false;
    fUser = fClient->GetISteamUser(fUserHandle, fPipe, "SteamUser021");
    if (!fUser) return false;
    fRemotePlay = fClient->GetISteamRemotePlay(fUserHandle, fPipe, "STEAMREMOTEPLAY_INTERFACE_VERSION001");
    if (!fRemotePlay) return false;
    fInput = fClient->GetISteamInput(fUserHandle, fPipe, "SteamInput006");
    if (!fInput) return false;
    // Neither fUtils nor fApps is checked: a null leaves the wrapper loaded, and GetUtils or
    // GetApps then returns null.
    fUtils = fClient->GetISteamUtils(fPipe, "SteamUtils010");
    fInput->Init(false);
    fInput->RunFrame(true);
    fApps = fClient->GetISteamApps(fUserHandle, fPipe, "STEAMAPPS_INTERFACE_VERSION008");
    // The statistics request is sent only for a signed-in user; both a missing sign-in and a
    // refused request end in the same log line.
    if (!(fUser->BLoggedOn() && fUserStats->RequestCurrentStats())) {
        // Still loaded: the operations reach the client, which may sign in later.
        if (LogLevel >= 0) LogWString(0, L"Steam: RequestCurrentStats failed");
    }
    return true;
}

// Sends the change to Steam only if the client accepted it: a refused SetStat gives false without
// a StoreStats call. Callers check fUserStats first.
bool TSteamSDK::StoreAfter(bool changed) { return changed && fUserStats->StoreStats(); }

bool TSteamSDK::GetAchievement(const std::wstring& name) {
    if (!fUserStats) return false;
    bool achieved = false;
    if (!fUserStats->GetAchievement(ToUTF8(name).c_str(), &achieved)) return false;
    return achieved;
}

bool TSteamSDK::SetAchievement(const std::wstring& name) {
    if (!fUserStats) return false;
    return StoreAfter(fUserStats->SetAchievement(ToUTF8(name).c_str()));
}

bool TSteamSDK::ClearAchievement(const std::wstring& name) {
    if (!fUserStats) return false;
    return StoreAfter(fUserStats->ClearAchievement(ToUTF8(name).c_str()));
}

// The answer -1 stands for no client or a failed read, but a statistic whose value is -1 looks the
// same.
int32_t TSteamSDK::GetStat(const std::wstring& name) {
    if (!fUserStats) return -1;
    int32_t value = 0;
    if (!fUserStats->GetStat(ToUTF8(name).c_str(), &value)) return -1;
    return value;
}

bool TSteamSDK::SetStat(const std::wstring& name, int32_t value) {
    if (!fUserStats) return false;
    return StoreAfter(fUserStats->SetStat(ToUTF8(name).c_str(), value));
}

bool TSteamSDK::ResetAllStats(bool includeAchievements) {
    if (!fUserStats) return false;
    return StoreAfter(fUserStats->ResetAllStats(includeAchievements));
}

// True means the request was handed to the overlay, not that a page appeared.
bool TSteamSDK::OpenOverlayWebPage(const std::wstring& url) {
    if (!fFriends) return false;
    fFriends->ActivateGameOverlayToWebPage(ToUTF8(url).c_str(), 0);
    return true;
}

void TSteamSDK::DeleteCloudFile(const std::wstring& path) {
    if (!fRemoteStorage) return;
    // The deletion stands before the log-level test so that it happens at every log level.
    if (!fRemoteStorage->FileDelete(ToUTF8(NormalizedPath(path)).c_str()) && LogLevel > 0)
        LogWString(1, L"Delete savegame from steam cloud failed");
}

// fInput is filled only after every interface that can fail Init before it, so a failed start
// leaves it null and this does nothing.
void TSteamSDK::Tick() {
    if (fInput) fInput->RunFrame(true);
}
