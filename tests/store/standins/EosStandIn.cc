// A stand-in for the Epic Online Services library: the C entry points the
// wrapper uses, with every result delivered later from EOS_Platform_Tick.
#include <functional>
#include <string>
#include <vector>

#include "StandInLog.h"
#include "store/sdk/EosApi.h"

// C linkage keeps the names unmangled so that a lookup by name finds them, and default visibility
// exports them even when the library is built with hidden symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

using standin::Call;
using standin::Option;
using standin::OptionValue;

namespace {

// One achievement, serving both as definition and as the player's record.
struct Achievement {
    std::string id;
    // -1 while locked; any other value used here stands for an unlocked achievement.
    int64_t unlockTime;
    // Each entry has a version, the stat's name, its current value and the value to reach. The
    // records handed out point into this vector.
    std::vector<EOS_Achievements_PlayerStatInfo> stats;
};

// Results waiting for the next tick. Each entry copies the callback and the client data, because
// the caller's options need not outlive the call that passed them.
std::vector<std::function<void()>> gPending;
std::vector<Achievement> gAchievements;
std::vector<std::pair<std::string, int32_t>> gStats;
// Counts the logins since the last reset, so that the auth_invalid option can fail the first and
// let the second pass.
int gAuthLogins = 0;
EOS_LogCallback gLog = nullptr;

// Opaque handles only need to be distinct, non-null addresses.
char gPlatform, gAuth, gConnect, gAchievementsHandle, gStatsHandle, gAccount, gProductUser;

// Brings back the initial data, since unlocks and ingests change it. Dropping the queue and the
// log callback matters as much: both may refer to a wrapper from an earlier test that no longer
// exists.
void Reset() {
    gPending.clear();
    gAuthLogins = 0;
    gLog = nullptr;
    // The two entries cover both ways to progress: ACH_A is unlocked and has one stat goal reached
    // and one open, while ACH_B is locked and has no goals at all.
    gAchievements = {{"ACH_A", 100, {{1, "kills", 10, 10}, {1, "deaths", 1, 5}}}, {"ACH_B", -1, {}}};
    gStats = {{"kills", 10}};
}

}  // namespace

QM_STANDIN_CONTROL(Reset();)

EXPORT EOS_EResult EOS_Initialize(const EOS_InitializeOptions* options) {
    // Logged before the result is chosen, so a start that fails still appears in the log.
    Call("EOS_Initialize " + std::to_string(options->ApiVersion) + " " + options->ProductName + " " +
         options->ProductVersion);
    return Option("init_fails") ? 10 : EOS_Success;
}
EXPORT EOS_EResult EOS_Logging_SetCallback(EOS_LogCallback callback) {
    // Kept until EOS_Platform_Create, which sends two messages through it; a null callback means
    // that none are sent.
    gLog = callback;
    return EOS_Success;
}
EXPORT EOS_EResult EOS_Logging_SetLogLevel(int32_t category, int32_t level) {
    Call("EOS_Logging_SetLogLevel " + std::to_string(category) + " " + std::to_string(level));
    return EOS_Success;
}
EXPORT const char* EOS_EResult_ToString(EOS_EResult result) { return result == 10 ? "EOS_NotFound" : "EOS_Other"; }
// Reports every result as final, so the wrapper meets no intermediate answers here.
EXPORT EOS_Bool EOS_EResult_IsOperationComplete(EOS_EResult) { return 1; }
EXPORT EOS_EResult EOS_EpicAccountId_ToString(EOS_EpicAccountId, char* out, int32_t* length) {
    const std::string text = "epicaccount0001";
    // The text has 15 characters and the terminator needs one more, so a buffer below 16 gets an
    // error and is left untouched.
    if (*length < static_cast<int32_t>(text.size()) + 1) return 10;
    text.copy(out, text.size());
    // string::copy writes no terminator, so it is added by hand.
    out[text.size()] = 0;
    return EOS_Success;
}
EXPORT EOS_EResult EOS_ProductUserId_ToString(EOS_ProductUserId, char* out, int32_t* length) {
    const std::string text = "productuser0001";
    if (*length < static_cast<int32_t>(text.size()) + 1) return 10;
    text.copy(out, text.size());
    out[text.size()] = 0;
    return EOS_Success;
}
EXPORT EOS_HPlatform EOS_Platform_Create(const EOS_Platform_Options* options) {
    // The texts are joined as they are, so each of them must be a non-null string.
    Call("EOS_Platform_Create " + std::to_string(options->ApiVersion) + " " + options->ProductId + " " +
         options->SandboxId + " " + options->ClientCredentials.ClientId + " " + options->DeploymentId +
         " flags=" + std::to_string(options->Flags) + " key=" + options->EncryptionKey);
    // Both messages are sent during this call, not from the tick, so a test finds them in the log
    // right after InitAndLogin. Their levels differ so that the wrapper has a warning and an error
    // to tell apart.
    if (gLog) {
        EOS_LogMessage warning{"LogEOS", "cache is cold", 300};
        gLog(&warning);
        EOS_LogMessage error{"LogEOS", "overlay failed", 200};
        gLog(&error);
    }
    return reinterpret_cast<EOS_HPlatform>(&gPlatform);
}
EXPORT void EOS_Platform_Tick(EOS_HPlatform) {
    std::vector<std::function<void()>> pending;
    // The queue is emptied before any callback runs. A callback may call back into the library and
    // queue a new result: the auth answer, for instance, leads to EOS_Connect_Login. That result
    // then waits for the next tick, and the loop never walks a vector that is growing.
    pending.swap(gPending);
    for (auto& event : pending) event();
}
EXPORT void EOS_Platform_Release(EOS_HPlatform) { Call("EOS_Platform_Release"); }
EXPORT EOS_EResult EOS_Shutdown() {
    Call("EOS_Shutdown");
    return EOS_Success;
}
EXPORT EOS_HAuth EOS_Platform_GetAuthInterface(EOS_HPlatform) { return reinterpret_cast<EOS_HAuth>(&gAuth); }
EXPORT EOS_HConnect EOS_Platform_GetConnectInterface(EOS_HPlatform) {
    return reinterpret_cast<EOS_HConnect>(&gConnect);
}
EXPORT void EOS_Auth_Login(EOS_HAuth, const EOS_Auth_LoginOptions* options, void* clientData,
                           EOS_Auth_OnLoginCallback callback) {
    const EOS_Auth_Credentials* c = options->Credentials;
    // Logins other than the exchange code pass no token, and a null pointer must not be joined to
    // a string.
    Call("EOS_Auth_Login type=" + std::to_string(c->Type) + " token=" + (c->Token ? c->Token : "(none)") +
         " scope=" + std::to_string(options->ScopeFlags));
    // Takes the old value, so the first login is attempt 0, the only one that auth_invalid can
    // fail.
    const int attempt = gAuthLogins++;
    const EOS_EResult result =
        attempt == 0 && Option("auth_invalid") ? EOS_InvalidAuth : static_cast<EOS_EResult>(EOS_Success);
    gPending.push_back([clientData, callback, result] {
        // The info lives on the stack of this event, so it is valid only while the callback runs.
        EOS_Auth_LoginCallbackInfo info{};
        info.ResultCode = result;
        info.ClientData = clientData;
        info.LocalUserId = reinterpret_cast<EOS_EpicAccountId>(&gAccount);
        callback(&info);
    });
}
// One account is reported, and the lookup by index returns that same account for any index.
EXPORT int32_t EOS_Auth_GetLoggedInAccountsCount(EOS_HAuth) { return 1; }
EXPORT EOS_EpicAccountId EOS_Auth_GetLoggedInAccountByIndex(EOS_HAuth, int32_t) {
    return reinterpret_cast<EOS_EpicAccountId>(&gAccount);
}
EXPORT int32_t EOS_Auth_GetLoginStatus(EOS_HAuth, EOS_EpicAccountId) { return 2; }
EXPORT EOS_EResult EOS_Auth_CopyUserAuthToken(EOS_HAuth, const EOS_Auth_CopyUserAuthTokenOptions*, EOS_EpicAccountId,
                                              EOS_Auth_Token** out) {
    // The token is static, so releasing it frees nothing and is merely logged for the tests to
    // check.
    static EOS_Auth_Token token{};
    token.AccessToken = "access-token";
    *out = &token;
    return EOS_Success;
}
EXPORT void EOS_Auth_Token_Release(EOS_Auth_Token*) { Call("EOS_Auth_Token_Release"); }
EXPORT void EOS_Connect_Login(EOS_HConnect, const EOS_Connect_LoginOptions* options, void* clientData,
                              EOS_Connect_OnLoginCallback callback) {
    Call(std::string("EOS_Connect_Login ") + options->Credentials->Token);
    const EOS_EResult result = Option("new_user") ? EOS_InvalidUser : static_cast<EOS_EResult>(EOS_Success);
    gPending.push_back([clientData, callback, result] {
        EOS_Connect_LoginCallbackInfo info{};
        info.ResultCode = result;
        info.ClientData = clientData;
        // An unknown user comes back as null along with EOS_InvalidUser, which leaves the wrapper
        // to call EOS_Connect_CreateUser.
        info.LocalUserId = result == EOS_Success ? reinterpret_cast<EOS_ProductUserId>(&gProductUser) : nullptr;
        callback(&info);
    });
}
EXPORT void EOS_Connect_CreateUser(EOS_HConnect, const EOS_Connect_CreateUserOptions*, void* clientData,
                                   EOS_Connect_OnCreateUserCallback callback) {
    Call("EOS_Connect_CreateUser");
    gPending.push_back([clientData, callback] {
        // Delivers the same user that a successful connect login would have given, so the steps
        // that follow are the same for both.
        EOS_Connect_CreateUserCallbackInfo info{EOS_Success, clientData,
                                                reinterpret_cast<EOS_ProductUserId>(&gProductUser)};
        callback(&info);
    });
}
EXPORT EOS_HAchievements EOS_Platform_GetAchievementsInterface(EOS_HPlatform) {
    return reinterpret_cast<EOS_HAchievements>(&gAchievementsHandle);
}
EXPORT EOS_HStats EOS_Platform_GetStatsInterface(EOS_HPlatform) { return reinterpret_cast<EOS_HStats>(&gStatsHandle); }
EXPORT void EOS_Achievements_QueryDefinitions(EOS_HAchievements, const EOS_Achievements_QueryDefinitionsOptions*,
                                              void* clientData,
                                              EOS_Achievements_OnQueryDefinitionsCompleteCallback callback) {
    Call("EOS_Achievements_QueryDefinitions");
    // The completion carries no data. The caller then asks for the count and copies the entries
    // one by one, which read the lists as they are at that moment.
    gPending.push_back([clientData, callback] {
        EOS_Achievements_OnQueryDefinitionsCompleteCallbackInfo info{EOS_Success, clientData};
        callback(&info);
    });
}
EXPORT uint32_t EOS_Achievements_GetAchievementDefinitionCount(
    EOS_HAchievements, const EOS_Achievements_GetAchievementDefinitionCountOptions*) {
    return static_cast<uint32_t>(gAchievements.size());
}
EXPORT EOS_EResult EOS_Achievements_CopyAchievementDefinitionV2ByIndex(
    EOS_HAchievements, const EOS_Achievements_CopyAchievementDefinitionV2ByIndexOptions* options,
    EOS_Achievements_DefinitionV2** out) {
    auto* definition = new EOS_Achievements_DefinitionV2{};
    // The id is borrowed from the global list and stays valid until the next reset. The index is
    // used unchecked, so it must be below the reported count.
    definition->AchievementId = gAchievements[options->AchievementIndex].id.c_str();
    definition->UnlockedDisplayName = "Done";
    *out = definition;
    return EOS_Success;
}
// The definition was allocated for the caller, who has to hand it back here once; the player
// records and stats below follow the same rule.
EXPORT void EOS_Achievements_DefinitionV2_Release(EOS_Achievements_DefinitionV2* definition) { delete definition; }
EXPORT void EOS_Achievements_QueryPlayerAchievements(
    EOS_HAchievements, const EOS_Achievements_QueryPlayerAchievementsOptions* options, void* clientData,
    EOS_Achievements_OnQueryPlayerAchievementsCompleteCallback callback) {
    Call("EOS_Achievements_QueryPlayerAchievements");
    // Copied out now, since the options may be gone when the event runs.
    EOS_ProductUserId user = options->TargetUserId;
    gPending.push_back([clientData, callback, user] {
        EOS_Achievements_OnQueryPlayerAchievementsCompleteCallbackInfo info{EOS_Success, clientData, user, user};
        callback(&info);
    });
}
EXPORT uint32_t EOS_Achievements_GetPlayerAchievementCount(EOS_HAchievements,
                                                           const EOS_Achievements_GetPlayerAchievementCountOptions*) {
    return static_cast<uint32_t>(gAchievements.size());
}
EXPORT EOS_EResult EOS_Achievements_CopyPlayerAchievementByIndex(
    EOS_HAchievements, const EOS_Achievements_CopyPlayerAchievementByIndexOptions* options,
    EOS_Achievements_PlayerAchievement** out) {
    const Achievement& a = gAchievements[options->AchievementIndex];
    auto* record = new EOS_Achievements_PlayerAchievement{};
    record->AchievementId = a.id.c_str();
    // The same for every record, so a test can tell when the wrapper computed a progress of its
    // own from the stat infos.
    record->Progress = 0.25;
    record->UnlockTime = a.unlockTime;
    record->StatInfoCount = static_cast<int32_t>(a.stats.size());
    // An achievement without goals gets a null list to go with its count of 0.
    record->StatInfo = a.stats.empty() ? nullptr : a.stats.data();
    *out = record;
    return EOS_Success;
}
EXPORT void EOS_Achievements_PlayerAchievement_Release(EOS_Achievements_PlayerAchievement* record) { delete record; }
EXPORT void EOS_Stats_QueryStats(EOS_HStats, const EOS_Stats_QueryStatsOptions* options, void* clientData,
                                 EOS_Stats_OnQueryStatsCompleteCallback callback) {
    // The time range is only logged and does not limit the answer.
    Call("EOS_Stats_QueryStats " + std::to_string(options->StartTime) + " " + std::to_string(options->EndTime));
    EOS_ProductUserId user = options->TargetUserId;
    gPending.push_back([clientData, callback, user] {
        EOS_Stats_OnQueryStatsCompleteCallbackInfo info{EOS_Success, clientData, user, user};
        callback(&info);
    });
}
EXPORT uint32_t EOS_Stats_GetStatsCount(EOS_HStats, const EOS_Stats_GetStatCountOptions*) {
    return static_cast<uint32_t>(gStats.size());
}
EXPORT EOS_EResult EOS_Stats_CopyStatByIndex(EOS_HStats, const EOS_Stats_CopyStatByIndexOptions* options,
                                             EOS_Stats_Stat** out) {
    auto* stat =
        new EOS_Stats_Stat{1, gStats[options->StatIndex].first.c_str(), -1, -1, gStats[options->StatIndex].second};
    *out = stat;
    return EOS_Success;
}
EXPORT void EOS_Stats_Stat_Release(EOS_Stats_Stat* stat) { delete stat; }
EXPORT void EOS_Achievements_UnlockAchievements(EOS_HAchievements,
                                                const EOS_Achievements_UnlockAchievementsOptions* options,
                                                void* clientData,
                                                EOS_Achievements_OnUnlockAchievementsCompleteCallback callback) {
    // Only the first id is read, so a caller has to pass at least one. It is copied into a string
    // because the event outlives the options.
    const std::string id = options->AchievementIds[0];
    Call("EOS_Achievements_UnlockAchievements " + id);
    gPending.push_back([clientData, callback, id] {
        // The unlock takes effect with its delivery and not with the call, so reads before the
        // tick still see the old state. An unknown id changes nothing and is reported as a success
        // all the same.
        for (Achievement& a : gAchievements)
            if (a.id == id) a.unlockTime = 500;
        EOS_Achievements_OnUnlockAchievementsCompleteCallbackInfo info{EOS_Success, clientData, nullptr, 1};
        callback(&info);
    });
}
EXPORT void EOS_Stats_IngestStat(EOS_HStats, const EOS_Stats_IngestStatOptions* options, void* clientData,
                                 EOS_Stats_OnIngestStatCompleteCallback callback) {
    // As with unlocks, only the first entry is used, and it is copied for the later event.
    const std::string name = options->Stats[0].StatName;
    const int32_t amount = options->Stats[0].IngestAmount;
    Call("EOS_Stats_IngestStat " + name + " " + std::to_string(amount));
    gPending.push_back([clientData, callback, name, amount] {
        bool found = false;
        // Ingesting adds to the value and does not replace it: 10 becomes 15 after an ingest of 5,
        // and 20 after a second one.
        for (auto& [statName, value] : gStats)
            if (statName == name) value += amount, found = true;
        // A stat seen for the first time starts at the ingested amount and is counted by the
        // queries from then on.
        if (!found) gStats.emplace_back(name, amount);
        EOS_Stats_IngestStatCompleteCallbackInfo info{EOS_Success, clientData, nullptr, nullptr};
        callback(&info);
    });
}
