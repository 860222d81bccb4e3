// A stand-in for the Steam client library: the entry points and interfaces
// the store wrapper uses, keeping achievements and statistics in memory and
// logging every call in order.
#include <map>
#include <string>

#include "StandInLog.h"
#include "store/sdk/SteamApi.h"

// C linkage keeps the plain function names as symbols, and default visibility exports them even
// when the library is built with hidden symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

using namespace steamapi;
using standin::Call;
using standin::Option;

namespace {

// A name is known only once it has an entry here, which SetAchievement or ClearAchievement makes.
std::map<std::string, bool> gAchievements;
std::map<std::string, int32_t> gStats;

struct UserStats final : ISteamUserStats {
    // The result is the whole answer: no callback follows, and the maps can be read whether or not
    // this was called.
    bool RequestCurrentStats() override {
        Call("RequestCurrentStats");
        return !Option("request_fails");
    }
    // An unknown name returns false and leaves the caller's variable untouched, so the result must
    // be checked before the value is used.
    bool GetAchievement(const char* name, bool* achieved) override {
        Call(std::string("GetAchievement ") + name);
        auto it = gAchievements.find(name);
        if (it == gAchievements.end()) return false;
        *achieved = it->second;
        return true;
    }
    bool SetAchievement(const char* name) override {
        Call(std::string("SetAchievement ") + name);
        gAchievements[name] = true;
        return true;
    }
    bool ClearAchievement(const char* name) override {
        Call(std::string("ClearAchievement ") + name);
        // Stores false rather than erasing the entry, so a later GetAchievement succeeds and
        // reports it as locked.
        gAchievements[name] = false;
        return true;
    }
    // Fails for an unknown name in the same way as GetAchievement. After a reset only "kills" is
    // known, with 42.
    bool GetStat(const char* name, int32_t* value) override {
        Call(std::string("GetStat ") + name);
        auto it = gStats.find(name);
        if (it == gStats.end()) return false;
        *value = it->second;
        return true;
    }
    bool SetStat(const char* name, int32_t value) override {
        Call(std::string("SetStat ") + name + " " + std::to_string(value));
        // Tested after logging and before storing: under set_fails the attempt shows in the log
        // while the old value stays.
        if (Option("set_fails")) return false;
        gStats[name] = value;
        return true;
    }
    bool StoreStats() override {
        Call("StoreStats");
        return true;
    }
    // Statistics always go, including the preset "kills", so GetStat fails for it afterwards;
    // achievements go only when asked for.
    bool ResetAllStats(bool includeAchievements) override {
        Call(std::string("ResetAllStats ") + (includeAchievements ? "1" : "0"));
        gStats.clear();
        if (includeAchievements) gAchievements.clear();
        return true;
    }
} gUserStats;

struct RemoteStorage final : ISteamRemoteStorage {
    bool FileDelete(const char* file) override {
        Call(std::string("FileDelete ") + file);
        return !Option("delete_fails");
    }
} gRemoteStorage;

struct Friends final : ISteamFriends {
    void ActivateGameOverlayToWebPage(const char* url, int32_t mode) override {
        Call(std::string("ActivateGameOverlayToWebPage ") + url + " " + std::to_string(mode));
    }
} gFriends;

struct User final : ISteamUser {
    bool BLoggedOn() override {
        Call("BLoggedOn");
        return !Option("offline");
    }
    uint64_t GetSteamID() override { return 76561197960287930ULL; }
} gUser;

// The values follow from one another: with the option remote_play there is one session, index 0
// gives id 40, and id 40 gives form factor 3.
struct RemotePlay final : ISteamRemotePlay {
    uint32_t GetSessionCount() override { return Option("remote_play") ? 1 : 0; }
    uint32_t GetSessionID(int32_t index) override { return 40 + static_cast<uint32_t>(index); }
    int32_t GetSessionClientFormFactor(uint32_t sessionId) override { return static_cast<int32_t>(sessionId) - 37; }
} gRemotePlay;

struct Input final : ISteamInput {
    bool Init(bool explicitly) override {
        Call(std::string("Input Init ") + (explicitly ? "1" : "0"));
        return true;
    }
    void RunFrame(bool reserved) override { Call(std::string("RunFrame ") + (reserved ? "1" : "0")); }
    // Writes two handles without knowing the array's size, so the caller must provide at least two
    // places. The first is the largest unsigned 64-bit value, which does not survive being
    // narrowed.
    int32_t GetConnectedControllers(InputHandle* handles) override {
        handles[0] = 18446744073709551615ULL;
        handles[1] = 7;
        return 2;
    }
    const char* GetStringForActionOrigin(int32_t origin) override { return origin == 1 ? "A Button" : "Unknown"; }
    const char* GetGlyphForActionOrigin_Legacy(int32_t) override { return "glyphs/a.png"; }
    // Needs room for two origins. GetStringForActionOrigin names the first "A Button" and the
    // second "Unknown". The three handles are logged, so a test can see which ones were passed.
    int32_t GetDigitalActionOrigins(InputHandle controller, ActionSetHandle set, DigitalActionHandle action,
                                    int32_t* origins) override {
        Call("GetDigitalActionOrigins " + std::to_string(controller) + " " + std::to_string(set) + " " +
             std::to_string(action));
        origins[0] = 1;
        origins[1] = 2;
        return 2;
    }
    int32_t GetAnalogActionOrigins(InputHandle, ActionSetHandle, AnalogActionHandle, int32_t* origins) override {
        origins[0] = 9;
        return 1;
    }
    // Derived from the controller, so that the answer shows which one was asked about: handle 7
    // gives set 8.
    ActionSetHandle GetCurrentActionSet(InputHandle controller) override { return controller + 1; }
    // This and the two lookups below ignore the name and return one fixed handle per kind, so a
    // mix-up of kinds shows in the logged numbers.
    DigitalActionHandle GetDigitalActionHandle(const char*) override { return 11; }
    AnalogActionHandle GetAnalogActionHandle(const char*) override { return 12; }
    ActionSetHandle GetActionSetHandle(const char*) override { return 13; }
    void ActivateActionSet(InputHandle controller, ActionSetHandle set) override {
        Call("ActivateActionSet " + std::to_string(controller) + " " + std::to_string(set));
    }
    // Agrees with GetControllerForGamepadIndex for indices 0 to 3: index 2 gives handle 1002, and
    // 1002 % 4 is 2 again.
    int32_t GetGamepadIndexForController(InputHandle controller) override {
        return static_cast<int32_t>(controller % 4);
    }
    InputHandle GetControllerForGamepadIndex(int32_t index) override { return 1000 + static_cast<uint64_t>(index); }
    // This and the two methods below fill their structs by position, so the order of the values
    // must follow the order of the fields in SteamApi.h.
    AnalogActionData GetAnalogActionData(InputHandle, AnalogActionHandle) override { return {3, 0.5f, -0.25f, false}; }
    DigitalActionData GetDigitalActionData(InputHandle, DigitalActionHandle) override { return {true, true}; }
    MotionData GetMotionData(InputHandle) override { return {0, 0, 0, 1, 1, 2, 3, 4, 5, 6}; }
    bool ShowBindingPanel(InputHandle) override { return true; }
} gInput;

struct Utils final : ISteamUtils {
    bool IsSteamRunningOnSteamDeck() override { return Option("deck"); }
} gUtils;

struct Apps final : ISteamApps {
    const char* GetCurrentGameLanguage() override { return "german"; }
} gApps;

// Each getter logs the version string it was asked for and returns the same static object whatever
// the version, user or pipe. The log is therefore where a wrong version shows.
struct Client final : ISteamClient {
    ISteamUserStats* GetISteamUserStats(HSteamUser, HSteamPipe, const char* version) override {
        Call(std::string("GetISteamUserStats ") + version);
        return &gUserStats;
    }
    ISteamRemoteStorage* GetISteamRemoteStorage(HSteamUser, HSteamPipe, const char* version) override {
        Call(std::string("GetISteamRemoteStorage ") + version);
        return &gRemoteStorage;
    }
    ISteamFriends* GetISteamFriends(HSteamUser, HSteamPipe, const char* version) override {
        Call(std::string("GetISteamFriends ") + version);
        return &gFriends;
    }
    ISteamUser* GetISteamUser(HSteamUser, HSteamPipe, const char* version) override {
        Call(std::string("GetISteamUser ") + version);
        return &gUser;
    }
    ISteamRemotePlay* GetISteamRemotePlay(HSteamUser, HSteamPipe, const char* version) override {
        Call(std::string("GetISteamRemotePlay ") + version);
        return &gRemotePlay;
    }
    ISteamInput* GetISteamInput(HSteamUser, HSteamPipe, const char* version) override {
        Call(std::string("GetISteamInput ") + version);
        return &gInput;
    }
    ISteamUtils* GetISteamUtils(HSteamPipe, const char* version) override {
        Call(std::string("GetISteamUtils ") + version);
        return &gUtils;
    }
    ISteamApps* GetISteamApps(HSteamUser, HSteamPipe, const char* version) override {
        Call(std::string("GetISteamApps ") + version);
        return &gApps;
    }
} gClient;

}  // namespace

// Leaves the caller's ContextInitData alone: a context already set up stays so, and its init does
// not run again after a reset.
QM_STANDIN_CONTROL(gAchievements.clear(); gStats.clear(); gStats["kills"] = 42;)

EXPORT bool SteamAPI_Init() {
    Call("SteamAPI_Init");
    return !Option("init_fails");
}
EXPORT void SteamAPI_Shutdown() { Call("SteamAPI_Shutdown"); }
#ifndef QM_STANDIN_PARTIAL
// Only logs and delivers nothing. Together with SteamAPI_RegisterCallback it is left out when
// QM_STANDIN_PARTIAL is defined, which gives a library lacking these two symbols.
EXPORT void SteamAPI_RunCallbacks() { Call("SteamAPI_RunCallbacks"); }
EXPORT void SteamAPI_RegisterCallback(void*, int32_t) {}
#endif
// Not logged. The option no_pipe turns the pipe into -1, while the user handle below stays 2.
EXPORT HSteamPipe SteamAPI_GetHSteamPipe() { return Option("no_pipe") ? -1 : 1; }
EXPORT HSteamUser SteamAPI_GetHSteamUser() { return 2; }
// Runs the caller's init only while the counter is 0, then sets it to 1, so later calls with the
// same data return the context as it is. Every call is logged, including those that skip init.
EXPORT void* SteamInternal_ContextInit(ContextInitData* data) {
    Call("SteamInternal_ContextInit");
    if (data->counter == 0) {
        data->init(data->context);
        data->counter = 1;
    }
    return data->context;
}
EXPORT void* SteamInternal_CreateInterface(const char* version) {
    Call(std::string("SteamInternal_CreateInterface ") + version);
    // The cast comes before the conversion to void*, because the caller turns the pointer back
    // into an ISteamClient and must get exactly that base's address. The version is logged but
    // does not affect the result.
    return Option("no_client") ? nullptr : static_cast<ISteamClient*>(&gClient);
}
