#include "store/GalaxySDK.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "store/StoreLibrary.h"

using namespace galaxy::api;

namespace {

const TStoreLibraryNames kGalaxyLibrary = {"Galaxy64", "libGalaxy.so", "libGalaxy.dylib", L"Loaded galaxy library."};

enum EEntry { kInit, kShutdown, kProcessData, kListenerRegistrar, kUser, kStats, kUtils, kApps, kGetError };

// The message of the last error CheckError reported: the same error again is
// not reported twice in a row.
std::string gLastError;

template <typename Fn> Fn ResolveFirst(HMODULE library, const std::vector<const char*>& names) {
    for (const char* name : names) {
        if (void* address = GetLibrarySymbol(library, UTF8ToWide(name))) return reinterpret_cast<Fn>(address);
    }
    return nullptr;
}

}  // namespace

const std::vector<std::vector<const char*>>& TGalaxySDK::EntryNames() {
#ifdef _WIN32
    static const std::vector<std::vector<const char*>> names = {
        {"?Init@api@galaxy@@YAXABUInitOptions@12@@Z", "?Init@api@galaxy@@YAXAEBUInitOptions@12@@Z"},
        {"?Shutdown@api@galaxy@@YAXXZ"},
        {"?ProcessData@api@galaxy@@YAXXZ"},
        {"?ListenerRegistrar@api@galaxy@@YAPEAVIListenerRegistrar@12@XZ",
         "?ListenerRegistrar@api@galaxy@@YAPAVIListenerRegistrar@12@XZ"},
        {"?User@api@galaxy@@YAPEAVIUser@12@XZ", "?User@api@galaxy@@YAPAVIUser@12@XZ"},
        {"?Stats@api@galaxy@@YAPEAVIStats@12@XZ", "?Stats@api@galaxy@@YAPAVIStats@12@XZ"},
        {"?Utils@api@galaxy@@YAPEAVIUtils@12@XZ", "?Utils@api@galaxy@@YAPAVIUtils@12@XZ"},
        {"?Apps@api@galaxy@@YAPEAVIApps@12@XZ", "?Apps@api@galaxy@@YAPAVIApps@12@XZ"},
        {"?GetError@api@galaxy@@YAPEBVIError@12@XZ", "?GetError@api@galaxy@@YAPBVIError@12@XZ"},
    };
#else
    // The same functions as this platform's C++ compilers export them.
    static const std::vector<std::vector<const char*>> names = {
        {"_ZN6galaxy3api4InitERKNS0_11InitOptionsE"},
        {"_ZN6galaxy3api8ShutdownEv"},
        {"_ZN6galaxy3api11ProcessDataEv"},
        {"_ZN6galaxy3api17ListenerRegistrarEv"},
        {"_ZN6galaxy3api4UserEv"},
        {"_ZN6galaxy3api5StatsEv"},
        {"_ZN6galaxy3api5UtilsEv"},
        {"_ZN6galaxy3api4AppsEv"},
        {"_ZN6galaxy3api8GetErrorEv"},
    };
#endif
    return names;
}

void TGalaxySDKUserStatsAndAchievementsRetrieveListener::OnUserStatsAndAchievementsRetrieveSuccess(GalaxyID) {
    if (LogLevel > 1) LogWString(2, L"Galaxy client: Achievements and Stats retrieved");
    retrieved = true;
}

void TGalaxySDKUserStatsAndAchievementsRetrieveListener::OnUserStatsAndAchievementsRetrieveFailure(GalaxyID, int32_t) {
    if (LogLevel > 0) LogWString(1, L"Galaxy client: Achievements and Stats not retrieved");
    retrieved = false;
}

void TGalaxySDKAuthListener::OnAuthSuccess() {
    if (LogLevel > 1) LogWString(2, L"Galaxy client: Auth successfully");
    // No listener of its own: the answer reaches the registered one.
    if (fStats && fUser) fStats->RequestUserStatsAndAchievements(fUser->GetGalaxyID(), nullptr);
}

void TGalaxySDKAuthListener::OnAuthFailure(int32_t reason) {
    static const wchar_t* const kReasons[] = {
        L"Galaxy Client: Auth (Undefined error)",
        L"Galaxy Client: Auth (Galaxy Service is not installed properly or fails to start)",
        L"Galaxy Client: Auth (Galaxy Service is not signed in properly)",
        L"Galaxy Client: Auth (Unable to communicate with backend services)",
        nullptr,
        L"Galaxy Client: Auth (Username or password is invalid)",
    };
    if (reason < 0 || reason > 5 || !kReasons[reason]) return;
    if (LogLevel > 0) LogWString(1, kReasons[reason]);
}

void TGalaxySDKAuthListener::OnAuthLost() {
    if (LogLevel > 0) LogWString(1, L"Galaxy Client: Auth (Lost)");
}

void TGalaxySDKOverlayInitListener::OnOverlayStateChanged(int32_t state) {
    if (LogLevel > 1) LogMessage(2, L"GalaxyOverlay state: %d", state);
}

TGalaxySDK::TGalaxySDK() {
    gLastError.clear();
    if (!LoadStoreLibrary(kGalaxyLibrary, fLibrary, fLibraryPath)) return;
    const auto& names = EntryNames();
    fInit = ResolveFirst<FnInit>(fLibrary, names[kInit]);
    if (!fInit) {
        if (LogLevel >= 0) LogMessage(0, L"GalaxyClient not found in: %s", fLibraryPath.c_str());
        return;
    }
    fShutdown = ResolveFirst<FnVoid>(fLibrary, names[kShutdown]);
    fProcessData = ResolveFirst<FnVoid>(fLibrary, names[kProcessData]);
    fListenerRegistrar = ResolveFirst<FnListenerRegistrar>(fLibrary, names[kListenerRegistrar]);
    fUserFn = ResolveFirst<FnUser>(fLibrary, names[kUser]);
    fStatsFn = ResolveFirst<FnStats>(fLibrary, names[kStats]);
    fUtilsFn = ResolveFirst<FnUtils>(fLibrary, names[kUtils]);
    fApps = ResolveFirst<FnApps>(fLibrary, names[kApps]);
    fGetError = ResolveFirst<FnGetError>(fLibrary, names[kGetError]);
}

TGalaxySDK::~TGalaxySDK() {
    if (fRegistrar) {
        fRegistrar->Unregister(kListenerUserStatsAndAchievementsRetrieve, fRetrieveListener);
        fRegistrar->Unregister(kListenerAuth, fAuthListener);
    }
    if (fShutdown) fShutdown();
    delete fRetrieveListener;
    delete fAuthListener;
    // The overlay listener stays registered with the SDK until its shutdown;
    // it goes with the wrapper.
    delete fOverlayListener;
    fLibrary = nullptr;
}

bool TGalaxySDK::IsAvailable(bool requireSignedIn) const {
    if (!fInit) return false;
    if (requireSignedIn && fRetrieveListener) return fRetrieveListener->retrieved;
    return true;
}

bool TGalaxySDK::CheckError() {
    const IError* error = fGetError ? fGetError() : nullptr;
    if (!error) return false;
    const char* message = error->GetMsg();
    const std::string text = message ? message : "";
    if (text == gLastError) return false;
    gLastError = text;
    const char* name = error->GetName();
    if (LogLevel >= 0) LogMessageTwoUTF8Args(0, L"Galaxy client: (%s) %s", name ? name : "", text.c_str());
    return true;
}

bool TGalaxySDK::InitAndSignIn(const std::wstring& clientID, const std::wstring& clientSecret) {
    if (!fInit || fUser || fStats) return false;
    const std::string id = ToUTF8(clientID), secret = ToUTF8(clientSecret);
    InitOptions options{};
    options.clientID = id.c_str();
    options.clientSecret = secret.c_str();
    options.configFilePath = ".";
    fInit(options);
    if (CheckError()) return false;
    fUser = fUserFn ? fUserFn() : nullptr;
    fStats = fStatsFn ? fStatsFn() : nullptr;
    fUtils = fUtilsFn ? fUtilsFn() : nullptr;
    if (!fUser || !fStats || !fUtils) return false;
    fRetrieveListener = new TGalaxySDKUserStatsAndAchievementsRetrieveListener();
    fAuthListener = new TGalaxySDKAuthListener(fStats, fUser);
    fOverlayListener = new TGalaxySDKOverlayInitListener();
    fRegistrar = fListenerRegistrar ? fListenerRegistrar() : nullptr;
    if (fRegistrar) {
        fRegistrar->Register(kListenerUserStatsAndAchievementsRetrieve, fRetrieveListener);
        fRegistrar->Register(kListenerAuth, fAuthListener);
        fRegistrar->Register(kListenerOverlayInitializationStateChange, fOverlayListener);
    }
    if (!fUser->SignedIn()) fUser->SignInGalaxy(false, fAuthListener);
    return true;
}

bool TGalaxySDK::Ready() const { return fStats && fRetrieveListener && fRetrieveListener->retrieved; }

bool TGalaxySDK::StoreAfterChange() {
    if (CheckError()) return false;
    fStats->StoreStatsAndAchievements(nullptr);
    return !CheckError();
}

bool TGalaxySDK::GetAchievement(const std::wstring& name) {
    if (!Ready()) return false;
    bool unlocked = false;
    uint32_t unlockTime = 0;
    fStats->GetAchievement(ToUTF8(name).c_str(), unlocked, unlockTime, fUser->GetGalaxyID());
    return !CheckError() && unlocked;
}

bool TGalaxySDK::SetAchievement(const std::wstring& name) {
    if (!Ready()) return false;
    fStats->SetAchievement(ToUTF8(name).c_str());
    return StoreAfterChange();
}

bool TGalaxySDK::ClearAchievement(const std::wstring& name) {
    if (!Ready()) return false;
    fStats->ClearAchievement(ToUTF8(name).c_str());
    return StoreAfterChange();
}

int32_t TGalaxySDK::GetStat(const std::wstring& name) {
    if (!Ready()) return -1;
    const int32_t value = fStats->GetStatInt(ToUTF8(name).c_str(), fUser->GetGalaxyID());
    return CheckError() ? -1 : value;
}

bool TGalaxySDK::SetStat(const std::wstring& name, int32_t value) {
    if (!Ready()) return false;
    fStats->SetStatInt(ToUTF8(name).c_str(), value);
    return StoreAfterChange();
}

bool TGalaxySDK::ResetStats() {
    if (!Ready()) return false;
    fStats->ResetStatsAndAchievements(nullptr);
    return StoreAfterChange();
}

bool TGalaxySDK::OpenOverlayWebPage(const std::wstring& url) {
    if (!fUtils || fUtils->GetOverlayState() != kOverlayStateInitialized) return false;
    fUtils->ShowOverlayWithWebPage(ToUTF8(url).c_str());
    return true;
}

void TGalaxySDK::ProcessData() {
    if (!fInit) return;
    CheckError();
    if (fProcessData) fProcessData();
}
