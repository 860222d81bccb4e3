// A stand-in for the GOG Galaxy library: its functions in galaxy::api, the
// interfaces the wrapper uses, and listeners called from ProcessData.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "StandInLog.h"
#include "store/sdk/GalaxyApi.h"

using standin::Call;
using standin::Option;
using standin::OptionValue;

namespace galaxy::api {
namespace {

// Holds at most one listener per type, as a plain pointer that is not owned: a second Register for
// the same type replaces the first. Requests look the listener up here when their answer is
// delivered.
std::map<ListenerType, IGalaxyListener*> gListeners;
// Answers waiting for ProcessData. SignInGalaxy and RequestUserStatsAndAchievements only queue
// here, so no listener runs inside the request itself.
std::vector<std::function<void()>> gPending;
std::map<std::string, bool> gAchievements;
std::map<std::string, int32_t> gStats;
std::string gErrorMessage;  // set by a failing call, cleared by the next call

struct Error final : IError {
    const char* GetName() const override { return "InvalidStateError"; }
    // The pointer reads straight from gErrorMessage, so it holds only until that string next
    // changes.
    const char* GetMsg() const override { return gErrorMessage.c_str(); }
} gError;

// Does nothing unless the option stats_error is set. The setters call it after storing their
// value, so a call reported as failed has still changed the maps.
void Fail(const char* call) {
    if (Option("stats_error")) gErrorMessage = std::string(call) + " failed";
}

struct Registrar final : IListenerRegistrar {
    void Register(ListenerType type, IGalaxyListener* listener) override {
        Call("Register " + std::to_string(type));
        gListeners[type] = listener;
    }
    // The listener argument is ignored: whatever is registered for the type is removed.
    void Unregister(ListenerType type, IGalaxyListener*) override {
        Call("Unregister " + std::to_string(type));
        gListeners.erase(type);
    }
} gRegistrar;

struct UserImpl final : IUser {
    bool SignedIn() override { return false; }
    GalaxyID GetGalaxyID() override { return 99; }
    void SignInGalaxy(bool requireOnline, IAuthListener* listener) override {
        Call(std::string("SignInGalaxy ") + (requireOnline ? "1" : "0"));
        // The option is read when sign-in is requested and copied into the queued answer. With
        // "auth_fails=2" the listener gets OnAuthFailure(2); without a value it gets
        // OnAuthSuccess. The value must be a number, since std::stoi throws on other text, and
        // would do so from within ProcessData.
        const std::string reason = OptionValue("auth_fails");
        gPending.push_back([listener, reason] {
            if (reason.empty()) {
                listener->OnAuthSuccess();
            } else {
                listener->OnAuthFailure(std::stoi(reason));
            }
        });
    }
} gUser;

struct StatsImpl final : IStats {
    // The listener passed in is ignored; the answer goes to the one registered for the retrieve
    // type. Both that listener and the option retrieve_fails are looked up at delivery, so a
    // listener registered after the request but before ProcessData still gets the answer.
    void RequestUserStatsAndAchievements(GalaxyID user, IUserStatsAndAchievementsRetrieveListener*) override {
        Call("RequestUserStatsAndAchievements " + std::to_string(user));
        gPending.push_back([user] {
            // A type with no listener yields null from the map, and the cast passes null on, so
            // the answer is dropped silently.
            auto* listener = dynamic_cast<IUserStatsAndAchievementsRetrieveListener*>(
                gListeners[kListenerUserStatsAndAchievementsRetrieve]);
            if (!listener) return;
            if (Option("retrieve_fails")) {
                listener->OnUserStatsAndAchievementsRetrieveFailure(user, 0);
            } else {
                listener->OnUserStatsAndAchievementsRetrieveSuccess(user);
            }
        });
    }
    // An unknown name reads as 0 and gains an entry, so there is no way to tell it from a stored
    // 0.
    int32_t GetStatInt(const char* name, GalaxyID) override {
        Call(std::string("GetStatInt ") + name);
        return gStats[name];
    }
    void SetStatInt(const char* name, int32_t value) override {
        Call(std::string("SetStatInt ") + name + " " + std::to_string(value));
        gStats[name] = value;
        Fail("SetStatInt");
    }
    // An unknown name counts as locked, with time 0; an unlocked one always reports 1234, so
    // results do not depend on the clock.
    void GetAchievement(const char* name, bool& unlocked, uint32_t& unlockTime, GalaxyID) override {
        Call(std::string("GetAchievement ") + name);
        unlocked = gAchievements[name];
        unlockTime = unlocked ? 1234 : 0;
    }
    void SetAchievement(const char* name) override {
        Call(std::string("SetAchievement ") + name);
        gAchievements[name] = true;
        Fail("SetAchievement");
    }
    void ClearAchievement(const char* name) override {
        Call(std::string("ClearAchievement ") + name);
        gAchievements[name] = false;
    }
    // Only logged: the setters have already changed the maps, and no listener is told.
    void StoreStatsAndAchievements(IGalaxyListener*) override { Call("StoreStatsAndAchievements"); }
    // Empties the preset "kills" as well, which then reads 0 until qm_standin_reset puts 7 back.
    void ResetStatsAndAchievements(IGalaxyListener*) override {
        Call("ResetStatsAndAchievements");
        gStats.clear();
        gAchievements.clear();
    }
} gStatsImpl;

struct UtilsImpl final : IUtils {
    int32_t GetOverlayState() override { return Option("overlay") ? kOverlayStateInitialized : 1; }
    void ShowOverlayWithWebPage(const char* url) override { Call(std::string("ShowOverlayWithWebPage ") + url); }
} gUtils;

struct AppsImpl final : IApps {
    const char* GetCurrentGameLanguage(ProductID) override { return "french"; }
} gApps;

}  // namespace

__attribute__((visibility("default"))) void Init(const InitOptions& options) {
    Call(std::string("Init ") + options.clientID + " " + options.clientSecret + " " + options.configFilePath);
}
__attribute__((visibility("default"))) void Shutdown() { Call("Shutdown"); }
// The queue is swapped out before anything runs, because a listener may make a new request. That
// request lands in the emptied gPending and waits for the next ProcessData, instead of growing the
// vector being looped over. The call itself is not logged.
__attribute__((visibility("default"))) void ProcessData() {
    std::vector<std::function<void()>> pending;
    pending.swap(gPending);
    for (auto& event : pending) event();
}
__attribute__((visibility("default"))) IListenerRegistrar* ListenerRegistrar() { return &gRegistrar; }
__attribute__((visibility("default"))) IUser* User() { return &gUser; }
__attribute__((visibility("default"))) IStats* Stats() { return &gStatsImpl; }
__attribute__((visibility("default"))) IUtils* Utils() { return &gUtils; }
__attribute__((visibility("default"))) IApps* Apps() { return &gApps; }
// Null as long as no message is stored, so callers can test the pointer alone.
__attribute__((visibility("default"))) const IError* GetError() { return gErrorMessage.empty() ? nullptr : &gError; }

}  // namespace galaxy::api

// Stands outside the namespace, hence the qualified names. The body is a single macro argument, so
// a comma outside parentheses would split it. Dropping gPending keeps answers requested before a
// reset from reaching listeners after it.
QM_STANDIN_CONTROL(galaxy::api::gListeners.clear(); galaxy::api::gPending.clear(); galaxy::api::gStats.clear();
                   galaxy::api::gAchievements.clear(); galaxy::api::gErrorMessage.clear();
                   galaxy::api::gStats["kills"] = 7;)
