#pragma once
// The GOG Galaxy library, loaded from beside the program when it is there.
// The SDK starts and signs in only when a script asks (InitAndSignIn);
// achievements and statistics work once the user's data was retrieved.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Process.h"
#include "store/sdk/GalaxyApi.h"

class TGalaxySDKUserStatsAndAchievementsRetrieveListener
    : public galaxy::api::IUserStatsAndAchievementsRetrieveListener {
public:
    void OnUserStatsAndAchievementsRetrieveSuccess(galaxy::api::GalaxyID userID) override;
    void OnUserStatsAndAchievementsRetrieveFailure(galaxy::api::GalaxyID userID, int32_t reason) override;
    bool retrieved = false;
};

class TGalaxySDKAuthListener : public galaxy::api::IAuthListener {
public:
    TGalaxySDKAuthListener(galaxy::api::IStats* stats, galaxy::api::IUser* user) : fStats(stats), fUser(user) {}
    void OnAuthSuccess() override;
    void OnAuthFailure(int32_t reason) override;
    void OnAuthLost() override;

private:
    galaxy::api::IStats* fStats;
    galaxy::api::IUser* fUser;
};

class TGalaxySDKOverlayInitListener : public galaxy::api::IOverlayInitializationStateChangeListener {
public:
    void OnOverlayStateChanged(int32_t state) override;
};

class TGalaxySDK {
public:
    TGalaxySDK();
    virtual ~TGalaxySDK();
    TGalaxySDK(const TGalaxySDK&) = delete;
    TGalaxySDK& operator=(const TGalaxySDK&) = delete;

    bool IsLoaded() const { return fInit != nullptr; }
    bool IsAvailable(bool requireSignedIn) const;
    bool InitAndSignIn(const std::wstring& clientID, const std::wstring& clientSecret);

    bool GetAchievement(const std::wstring& name);
    bool SetAchievement(const std::wstring& name);
    bool ClearAchievement(const std::wstring& name);
    int32_t GetStat(const std::wstring& name);
    bool SetStat(const std::wstring& name, int32_t value);
    bool ResetStats();
    bool OpenOverlayWebPage(const std::wstring& url);
    void ProcessData();

    galaxy::api::IApps* Apps() const { return fApps ? fApps() : nullptr; }

    // True when the SDK reports an error not reported just before (logged once).
    bool CheckError();

    // The exported names tried for each entry point on this platform, in
    // the order they are tried.
    static const std::vector<std::vector<const char*>>& EntryNames();

private:
    bool Ready() const;
    bool StoreAfterChange();

    HMODULE fLibrary = nullptr;
    std::wstring fLibraryPath;
    galaxy::api::IUser* fUser = nullptr;
    galaxy::api::IStats* fStats = nullptr;
    galaxy::api::IUtils* fUtils = nullptr;
    galaxy::api::FnInit fInit = nullptr;
    galaxy::api::FnVoid fShutdown = nullptr;
    galaxy::api::FnVoid fProcessData = nullptr;
    galaxy::api::FnListenerRegistrar fListenerRegistrar = nullptr;
    galaxy::api::FnUser fUserFn = nullptr;
    galaxy::api::FnStats fStatsFn = nullptr;
    galaxy::api::FnUtils fUtilsFn = nullptr;
    galaxy::api::FnApps fApps = nullptr;
    galaxy::api::FnGetError fGetError = nullptr;
    galaxy::api::IListenerRegistrar* fRegistrar = nullptr;
    TGalaxySDKUserStatsAndAchievementsRetrieveListener* fRetrieveListener = nullptr;
    TGalaxySDKAuthListener* fAuthListener = nullptr;
    TGalaxySDKOverlayInitListener* fOverlayListener = nullptr;
};
