#pragma once
// The part of the GOG Galaxy library the store wrapper calls: functions of
// namespace galaxy::api, looked up by their exported (decorated) names, and
// the interfaces and listeners they hand out. Only the methods the wrapper
// uses are declared; their order is the virtual-table layout a library must
// export.
#include <cstdint>

namespace galaxy::api {

using GalaxyID = uint64_t;
using ProductID = uint64_t;

enum ListenerType : int32_t {
    kListenerAuth = 7,
    kListenerUserStatsAndAchievementsRetrieve = 11,
    kListenerOverlayInitializationStateChange = 38,
};

// The overlay state that allows showing a page.
inline constexpr int32_t kOverlayStateInitialized = 4;

struct InitOptions {
    const char* clientID;
    const char* clientSecret;
    const char* configFilePath;
    void* galaxyAllocator;
    const char* storagePath;
    const char* host;
    uint16_t port;
    void* galaxyThreadFactory;
};

class IError {
public:
    virtual ~IError() = default;
    virtual const char* GetName() const = 0;
    virtual const char* GetMsg() const = 0;
};

class IGalaxyListener {
public:
    virtual ~IGalaxyListener() = default;
};

template <ListenerType type> class GalaxyTypeAwareListener : public IGalaxyListener {
public:
    static ListenerType GetListenerType() { return type; }
};

class IAuthListener : public GalaxyTypeAwareListener<kListenerAuth> {
public:
    virtual void OnAuthSuccess() = 0;
    virtual void OnAuthFailure(int32_t reason) = 0;
    virtual void OnAuthLost() = 0;
};

class IOverlayInitializationStateChangeListener
    : public GalaxyTypeAwareListener<kListenerOverlayInitializationStateChange> {
public:
    virtual void OnOverlayStateChanged(int32_t state) = 0;
};

class IUserStatsAndAchievementsRetrieveListener
    : public GalaxyTypeAwareListener<kListenerUserStatsAndAchievementsRetrieve> {
public:
    virtual void OnUserStatsAndAchievementsRetrieveSuccess(GalaxyID userID) = 0;
    virtual void OnUserStatsAndAchievementsRetrieveFailure(GalaxyID userID, int32_t reason) = 0;
};

class IListenerRegistrar {
public:
    virtual ~IListenerRegistrar() = default;
    virtual void Register(ListenerType type, IGalaxyListener* listener) = 0;
    virtual void Unregister(ListenerType type, IGalaxyListener* listener) = 0;
};

class IUser {
public:
    virtual ~IUser() = default;
    virtual bool SignedIn() = 0;
    virtual GalaxyID GetGalaxyID() = 0;
    virtual void SignInGalaxy(bool requireOnline, IAuthListener* listener) = 0;
};

class IStats {
public:
    virtual ~IStats() = default;
    virtual void RequestUserStatsAndAchievements(GalaxyID userID,
                                                 IUserStatsAndAchievementsRetrieveListener* listener) = 0;
    virtual int32_t GetStatInt(const char* name, GalaxyID userID) = 0;
    virtual void SetStatInt(const char* name, int32_t value) = 0;
    virtual void GetAchievement(const char* name, bool& unlocked, uint32_t& unlockTime, GalaxyID userID) = 0;
    virtual void SetAchievement(const char* name) = 0;
    virtual void ClearAchievement(const char* name) = 0;
    virtual void StoreStatsAndAchievements(IGalaxyListener* listener) = 0;
    virtual void ResetStatsAndAchievements(IGalaxyListener* listener) = 0;
};

class IUtils {
public:
    virtual ~IUtils() = default;
    virtual int32_t GetOverlayState() = 0;
    virtual void ShowOverlayWithWebPage(const char* url) = 0;
};

class IApps {
public:
    virtual ~IApps() = default;
    virtual const char* GetCurrentGameLanguage(ProductID productID) = 0;
};

// The library's functions (a library defines them; the wrapper only looks
// them up by name).
void Init(const InitOptions& options);
void Shutdown();
void ProcessData();
IListenerRegistrar* ListenerRegistrar();
IUser* User();
IStats* Stats();
IUtils* Utils();
IApps* Apps();
const IError* GetError();

using FnInit = void (*)(const InitOptions&);
using FnVoid = void (*)();
using FnListenerRegistrar = IListenerRegistrar* (*)();
using FnUser = IUser* (*)();
using FnStats = IStats* (*)();
using FnUtils = IUtils* (*)();
using FnApps = IApps* (*)();
using FnGetError = const IError* (*)();

}  // namespace galaxy::api
