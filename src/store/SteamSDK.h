#pragma once
// The Steam client library, loaded from beside the program when it is there.
// Without it, or when the client does not start, every operation gives its
// default answer.
#include <cstdint>
#include <string>

#include "base/Process.h"
#include "store/sdk/SteamApi.h"

class TSteamSDK {
public:
    TSteamSDK();
    virtual ~TSteamSDK();
    TSteamSDK(const TSteamSDK&) = delete;
    TSteamSDK& operator=(const TSteamSDK&) = delete;

    bool IsLoaded() const { return fUserStats != nullptr; }

    bool GetAchievement(const std::wstring& name);
    bool SetAchievement(const std::wstring& name);
    bool ClearAchievement(const std::wstring& name);
    int32_t GetStat(const std::wstring& name);
    bool SetStat(const std::wstring& name, int32_t value);
    bool ResetAllStats(bool includeAchievements);
    bool OpenOverlayWebPage(const std::wstring& url);
    // A savegame slot's file is also removed from the cloud, by its
    // normalised full path.
    void DeleteCloudFile(const std::wstring& path);
    void Tick();

    // For the script tables.
    steamapi::ISteamUtils* GetUtils() const { return fUtils; }
    steamapi::ISteamRemotePlay* GetRemotePlay() const { return fRemotePlay; }
    steamapi::ISteamInput* GetInput() const { return fInput; }
    steamapi::ISteamApps* GetApps() const { return fApps; }
    steamapi::ISteamUser* GetUser() const { return fUser; }

private:
    bool ResolveEntryPoints();
    bool Init();
    bool StoreAfter(bool changed);

    HMODULE fLibrary = nullptr;
    std::wstring fLibraryPath;
    steamapi::FnInit fSteamAPI_Init = nullptr;
    steamapi::FnShutdown fSteamAPI_Shutdown = nullptr;
    steamapi::FnRunCallbacks fSteamAPI_RunCallbacks = nullptr;
    steamapi::FnRegisterCallback fSteamAPI_RegisterCallback = nullptr;
    steamapi::FnGetHSteamPipe fSteamAPI_GetHSteamPipe = nullptr;
    steamapi::FnGetHSteamUser fSteamAPI_GetHSteamUser = nullptr;
    steamapi::FnContextInit fSteamInternal_ContextInit = nullptr;
    steamapi::FnCreateInterface fSteamInternal_CreateInterface = nullptr;
    steamapi::ISteamUtils* fUtils = nullptr;
    steamapi::ISteamRemotePlay* fRemotePlay = nullptr;
    steamapi::ISteamInput* fInput = nullptr;
    steamapi::ISteamApps* fApps = nullptr;
    steamapi::ISteamClient* fClient = nullptr;
    steamapi::ISteamUser* fUser = nullptr;
    steamapi::ISteamUserStats* fUserStats = nullptr;
    steamapi::ISteamRemoteStorage* fRemoteStorage = nullptr;
    steamapi::ISteamFriends* fFriends = nullptr;
    steamapi::HSteamPipe fPipe = -1;
    steamapi::HSteamUser fUserHandle = -1;
};
