/*
 * Declares types only; nothing here loads the library, so each function pointer type must match by
 * hand the entry point it stands for. A caller goes from pipe and user handles to the client
 * interface, and ISteamClient then hands out the other interfaces for those handles and a version
 * string. Structs returned by value and buffers passed as bare pointers belong to the same binary
 * contract as the virtual tables: a changed field or signature still compiles but misreads the
 * library's data.
 */
#pragma once
// The part of the Steam client library the store wrapper calls: its flat
// entry points (looked up by name) and the versioned interfaces it obtains.
// The interfaces are reached only through these virtual tables, so the
// order of the methods is the layout a library must export.
#include <cstdint>

namespace steamapi {

using HSteamPipe = int32_t;
using HSteamUser = int32_t;
using InputHandle = uint64_t;
using ActionSetHandle = uint64_t;
using DigitalActionHandle = uint64_t;
using AnalogActionHandle = uint64_t;

// GetConnectedControllers is given no array length, so the array passed to it needs room for this
// many handles: 16 of 8 bytes, 128 bytes.
inline constexpr int kMaxControllers = 16;
// Likewise the room the two origin queries need in their origins array, 8 entries of 4 bytes;
// their return value says how many were filled.
inline constexpr int kMaxOrigins = 8;

// x and y mean something only while active is true; an inactive action is not available in the
// current action set.
struct AnalogActionData {
    int32_t mode;
    float x;
    float y;
    bool active;
};

struct DigitalActionData {
    bool state;
    bool active;
};

struct MotionData {
    float rotQuatX, rotQuatY, rotQuatZ, rotQuatW;
    float posAccelX, posAccelY, posAccelZ;
    float rotVelX, rotVelY, rotVelZ;
};

class ISteamUserStats {
public:
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool ClearAchievement(const char* name) = 0;
    virtual bool GetStat(const char* name, int32_t* value) = 0;
    virtual bool SetStat(const char* name, int32_t value) = 0;
    // The Set calls change values the client holds in memory; this call sends them to Steam's
    // servers, so several changes can share one StoreStats.
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool includeAchievements) = 0;

protected:
    // Protected and not virtual: callers cannot delete an object the library owns, and no
    // destructor entry is added to the virtual table. The other interfaces do the same.
    ~ISteamUserStats() = default;
};

class ISteamRemoteStorage {
public:
    virtual bool FileDelete(const char* file) = 0;

protected:
    ~ISteamRemoteStorage() = default;
};

class ISteamFriends {
public:
    virtual void ActivateGameOverlayToWebPage(const char* url, int32_t mode) = 0;

protected:
    ~ISteamFriends() = default;
};

class ISteamUser {
public:
    virtual bool BLoggedOn() = 0;
    virtual uint64_t GetSteamID() = 0;

protected:
    ~ISteamUser() = default;
};

class ISteamRemotePlay {
public:
    virtual uint32_t GetSessionCount() = 0;
    // index runs from 0 to GetSessionCount() - 1, so 0 and 1 for two sessions. The id returned,
    // not the index, goes to GetSessionClientFormFactor.
    virtual uint32_t GetSessionID(int32_t index) = 0;
    virtual int32_t GetSessionClientFormFactor(uint32_t sessionId) = 0;

protected:
    ~ISteamRemotePlay() = default;
};

class ISteamInput {
public:
    // With true, the caller must call RunFrame itself to refresh the input state; with false,
    // running the callbacks does it.
    virtual bool Init(bool explicitlyCallRunFrame) = 0;
    virtual void RunFrame(bool reservedValue) = 0;
    virtual int32_t GetConnectedControllers(InputHandle* handles) = 0;
    virtual const char* GetStringForActionOrigin(int32_t origin) = 0;
    virtual const char* GetGlyphForActionOrigin_Legacy(int32_t origin) = 0;
    virtual int32_t GetDigitalActionOrigins(InputHandle controller, ActionSetHandle set, DigitalActionHandle action,
                                            int32_t* origins) = 0;
    virtual int32_t GetAnalogActionOrigins(InputHandle controller, ActionSetHandle set, AnalogActionHandle action,
                                           int32_t* origins) = 0;
    virtual ActionSetHandle GetCurrentActionSet(InputHandle controller) = 0;
    virtual DigitalActionHandle GetDigitalActionHandle(const char* name) = 0;
    virtual AnalogActionHandle GetAnalogActionHandle(const char* name) = 0;
    virtual ActionSetHandle GetActionSetHandle(const char* name) = 0;
    virtual void ActivateActionSet(InputHandle controller, ActionSetHandle set) = 0;
    virtual int32_t GetGamepadIndexForController(InputHandle controller) = 0;
    virtual InputHandle GetControllerForGamepadIndex(int32_t index) = 0;
    virtual AnalogActionData GetAnalogActionData(InputHandle controller, AnalogActionHandle action) = 0;
    virtual DigitalActionData GetDigitalActionData(InputHandle controller, DigitalActionHandle action) = 0;
    virtual MotionData GetMotionData(InputHandle controller) = 0;
    virtual bool ShowBindingPanel(InputHandle controller) = 0;

protected:
    ~ISteamInput() = default;
};

class ISteamUtils {
public:
    virtual bool IsSteamRunningOnSteamDeck() = 0;

protected:
    ~ISteamUtils() = default;
};

class ISteamApps {
public:
    virtual const char* GetCurrentGameLanguage() = 0;

protected:
    ~ISteamApps() = default;
};

class ISteamClient {
public:
    virtual ISteamUserStats* GetISteamUserStats(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamRemoteStorage* GetISteamRemoteStorage(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamFriends* GetISteamFriends(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamUser* GetISteamUser(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamRemotePlay* GetISteamRemotePlay(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamInput* GetISteamInput(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    // Takes only the pipe, unlike the other getters, which also need the user.
    virtual ISteamUtils* GetISteamUtils(HSteamPipe pipe, const char* version) = 0;
    virtual ISteamApps* GetISteamApps(HSteamUser user, HSteamPipe pipe, const char* version) = 0;

protected:
    ~ISteamClient() = default;
};

// The record the context entry point fills once: the function that fills the
// context, a counter the library keeps, and the context itself (one word: the
// client interface).
struct ContextInitData {
    // The library finds these fields by position, so init stays first and the counter second.
    void (*init)(void* context);
    uintptr_t counter;
    void* context[1];
};

using FnInit = bool (*)();
using FnShutdown = void (*)();
using FnRunCallbacks = void (*)();
using FnRegisterCallback = void (*)(void* callback, int32_t id);
using FnGetHSteamPipe = HSteamPipe (*)();
using FnGetHSteamUser = HSteamUser (*)();
using FnContextInit = void* (*)(ContextInitData* data);
using FnCreateInterface = void* (*)(const char* version);

}  // namespace steamapi
