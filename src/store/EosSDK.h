/*
 * Wraps the SDK's functions, its handles and the data kept from it in one object. The constructor
 * loads the library, InitAndLogin creates the platform and starts the sign-in, regular Tick calls
 * deliver the answers, and the destructor releases it all. Static callbacks find the object again
 * through ClientData, and Answered offers them one common way to handle success and failure. Where
 * the SDK has no counterpart for an operation, the method simply answers false.
 */
#pragma once
// The Epic Online Services library, loaded from beside the program when it
// is there. Sign-in and every query are asynchronous: their results arrive
// in callbacks from inside Tick, on the main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Process.h"
#include "store/sdk/EosApi.h"

// The text is held in std::string, so a record owns what it holds and does not depend on SDK
// memory.
struct FAchievementsDefinitionData {
    std::string achievementId;
    std::string unlockedDisplayName;
    std::string unlockedDescription;
    std::string lockedDisplayName;
    std::string lockedDescription;
    std::string flavorText;
    std::string unlockedIconURL;
    std::string lockedIconURL;
    int32_t hidden = 0;
    // Pairs of a stat's name and its threshold. A vector keeps their order and would accept a name
    // twice, unlike the map in FPlayerAchievementData.
    std::vector<std::pair<std::string, int32_t>> statThresholds;
};

// The state of one achievement for one player; achievementId is the link to the matching
// FAchievementsDefinitionData.
struct FPlayerAchievementData {
    struct StatInfo {
        int32_t currentValue = 0;
        int32_t threshold = 0;
    };
    std::string achievementId;
    double progress = 0;
    // The SDK uses -1 for an undefined unlock time, so a fresh record does not look as if it had
    // been unlocked at time 0.
    int64_t unlockTime = -1;
    // Keyed by stat name, with one entry for each; reading a missing name with [] would add an
    // entry of zeros.
    std::map<std::string, StatInfo> statInfo;
};

struct FStatData {
    std::string name;
    int64_t startTime = 0;
    int64_t endTime = 0;
    int32_t value = 0;
};

class TEosSDK {
public:
    TEosSDK();
    virtual ~TEosSDK();
    // A copy would release the same platform and free the same library a second time in its
    // destructor. Pending SDK calls also hold this object's address, so it must not move.
    TEosSDK(const TEosSDK&) = delete;
    TEosSDK& operator=(const TEosSDK&) = delete;

    // Tests the tick function because the constructor resolves it only after finding
    // fPlatformCreate, so it stays null on both early load failures. It does not tell whether a
    // platform exists; IsAvailable does.
    bool IsLoaded() const { return fPlatformTick != nullptr; }
    bool IsAvailable(bool requireLoggedIn) const;
    // Starts the platform and the sign-in; always false (the result comes later).
    bool InitAndLogin(const std::wstring& clientID, const std::wstring& clientSecret, const std::wstring& productId,
                      const std::wstring& sandboxId, const std::wstring& deploymentId);
    void Tick();

    bool GetAchievement(const std::wstring& name) const;
    int32_t GetStat(const std::wstring& name) const;
    bool UnlockAchievement(const std::wstring& name);
    bool IngestStat(const std::wstring& name, int32_t amount);
    // This method and the next two do nothing and answer false whatever the argument, so their
    // result says nothing about the sign-in state.
    bool ClearAchievement(const std::wstring&) { return false; }
    bool ResetStats() { return false; }
    bool OpenOverlayWebPage(const std::wstring&) { return false; }

    // The product user is known: query definitions, achievements and stats.
    void OnLoggedIn(EOS_ProductUserId user);

    // "_EOS_Platform_Create@4" -> "EOS_Platform_Create".
    static std::string UndecorateName(const std::string& name);

    // The sign-in arguments of the command line ("AUTH_TYPE", "AUTH_PASSWORD").
    static void SetLoginArguments(const std::string& authType, const std::string& authPassword, bool typeGiven);

    // Refers to the live list, which the destructor clears. A caller that needs a record for
    // longer should copy its shared_ptr.
    const std::vector<std::shared_ptr<FAchievementsDefinitionData>>& Definitions() const { return fDefinitions; }
    const std::map<EOS_ProductUserId, std::vector<std::shared_ptr<FPlayerAchievementData>>>&
    PlayerAchievements() const {
        return fPlayerAchievements;
    }

private:
    // The SDK takes plain function pointers, so the callbacks are static. The log message brings
    // no object with it, while the others take theirs from ClientData.
    static void OnLog(const EOS_LogMessage* message);
    static void OnAuthLogin(const EOS_Auth_LoginCallbackInfo* info);
    static void OnConnectLogin(const EOS_Connect_LoginCallbackInfo* info);
    static void OnCreateUser(const EOS_Connect_CreateUserCallbackInfo* info);
    static void OnQueryDefinitions(const EOS_Achievements_OnQueryDefinitionsCompleteCallbackInfo* info);
    static void OnQueryPlayerAchievements(const EOS_Achievements_OnQueryPlayerAchievementsCompleteCallbackInfo* info);
    static void OnQueryStats(const EOS_Stats_OnQueryStatsCompleteCallbackInfo* info);
    static void OnUnlockAchievements(const EOS_Achievements_OnUnlockAchievementsCompleteCallbackInfo* info);
    static void OnIngestStat(const EOS_Stats_IngestStatCompleteCallbackInfo* info);

    // The end of an asynchronous query or change: success runs the next
    // step, anything else is one error line with the result's text.
    template <typename Info, typename Success>
    static void Answered(const Info* info, const wchar_t* errorLine, Success success) {
        // Works for every Info type that has ClientData and ResultCode. errorLine is a format
        // string and needs exactly one %s, since the result's text is the sole argument. success
        // receives the object and the info by reference and should not keep the info after the
        // callback returns.
        if (!info) return;
        TEosSDK* self = static_cast<TEosSDK*>(info->ClientData);
        if (info->ResultCode == EOS_Success) {
            success(*self, *info);
        } else if (LogLevel >= 0) {
            LogMessage(0, errorLine, self->ResultText(info->ResultCode).c_str());
        }
    }

    // Called by InitAndLogin for the first try and again by OnAuthLogin when the stored login is
    // refused; token may be null for types that need none.
    void Login(int32_t type, const char* token, uint64_t scopeFlags);
    void StoreDefinitions();
    void StorePlayerAchievements(EOS_ProductUserId user);
    void StoreUserStats(EOS_ProductUserId user);
    std::wstring ResultText(EOS_EResult result) const;
    std::string AccountText(EOS_EpicAccountId id) const;
    std::string ProductUserText(EOS_ProductUserId id) const;

    // The function pointers below are valid only while this library is loaded, so it is freed
    // last.
    HMODULE fLibrary = nullptr;
    EOS_HAchievements fAchievements = nullptr;
    EOS_HStats fStats = nullptr;
    std::wstring fLibraryPath;
    // Null until InitAndLogin succeeds in creating it, and then kept until the destructor. The
    // interface handles belong to the platform and are not released on their own.
    EOS_HPlatform fPlatform = nullptr;
    EOS_HConnect fConnect = nullptr;
    EOS_HAuth fAuth = nullptr;
    EOS_ProductUserId fProductUser = nullptr;

    // From here on, each pointer is null if the library lacks the function. Only fPlatformCreate
    // is required for loading, so any other one needs a test before it is called.
    FnEOS_Platform_Create fPlatformCreate = nullptr;
    FnEOS_Platform_Tick fPlatformTick = nullptr;
    FnEOS_Initialize fInitialize = nullptr;
    FnEOS_Logging_SetCallback fLoggingSetCallback = nullptr;
    FnEOS_Logging_SetLogLevel fLoggingSetLogLevel = nullptr;
    FnEOS_EResult_ToString fResultToString = nullptr;
    FnEOS_EResult_IsOperationComplete fResultIsOperationComplete = nullptr;
    FnEOS_EpicAccountId_ToString fEpicAccountIdToString = nullptr;
    FnEOS_ProductUserId_ToString fProductUserIdToString = nullptr;
    FnEOS_Platform_GetAuthInterface fGetAuthInterface = nullptr;
    FnEOS_Platform_GetConnectInterface fGetConnectInterface = nullptr;
    FnEOS_Auth_Login fAuthLogin = nullptr;
    FnEOS_Auth_GetLoggedInAccountsCount fAuthGetLoggedInAccountsCount = nullptr;
    FnEOS_Auth_GetLoggedInAccountByIndex fAuthGetLoggedInAccountByIndex = nullptr;
    FnEOS_Auth_GetLoginStatus fAuthGetLoginStatus = nullptr;
    FnEOS_Auth_Token_Release fAuthTokenRelease = nullptr;
    FnEOS_Connect_Login fConnectLogin = nullptr;
    FnEOS_Connect_CreateUser fConnectCreateUser = nullptr;
    FnEOS_Achievements_DefinitionV2_Release fDefinitionRelease = nullptr;
    FnEOS_Achievements_PlayerAchievement_Release fPlayerAchievementRelease = nullptr;
    FnEOS_Stats_Stat_Release fStatRelease = nullptr;
    FnEOS_Platform_GetAchievementsInterface fGetAchievementsInterface = nullptr;
    FnEOS_Platform_GetStatsInterface fGetStatsInterface = nullptr;
    FnEOS_Achievements_QueryDefinitions fQueryDefinitions = nullptr;
    FnEOS_Achievements_GetAchievementDefinitionCount fGetDefinitionCount = nullptr;
    FnEOS_Achievements_CopyAchievementDefinitionV2ByIndex fCopyDefinition = nullptr;
    FnEOS_Achievements_QueryPlayerAchievements fQueryPlayerAchievements = nullptr;
    FnEOS_Achievements_GetPlayerAchievementCount fGetPlayerAchievementCount = nullptr;
    FnEOS_Achievements_CopyPlayerAchievementByIndex fCopyPlayerAchievement = nullptr;
    FnEOS_Stats_QueryStats fQueryStats = nullptr;
    FnEOS_Stats_GetStatsCount fGetStatsCount = nullptr;
    FnEOS_Stats_CopyStatByIndex fCopyStat = nullptr;
    FnEOS_Auth_CopyUserAuthToken fCopyUserAuthToken = nullptr;
    FnEOS_Achievements_UnlockAchievements fUnlockAchievements = nullptr;
    FnEOS_Stats_IngestStat fIngestStat = nullptr;
    FnEOS_Shutdown fShutdown = nullptr;
    FnEOS_Platform_Release fPlatformRelease = nullptr;

    // The records are shared, so one that a caller has copied out survives the clearing of these
    // containers.
    std::vector<std::shared_ptr<FAchievementsDefinitionData>> fDefinitions;
    // Keyed by the SDK's opaque user handle: entries are told apart by handle value, not by the
    // user's text id.
    std::map<EOS_ProductUserId, std::vector<std::shared_ptr<FPlayerAchievementData>>> fPlayerAchievements;
    std::map<EOS_ProductUserId, std::vector<std::shared_ptr<FPlayerAchievementData>>> fUnlockedAchievements;
    // IsAvailable takes any entry here as proof of a signed-in user, even one with an empty list,
    // so adding or clearing entries changes its answer.
    std::map<EOS_ProductUserId, std::vector<std::shared_ptr<FStatData>>> fUserStats;
};
