/*
 * Fixes the binary contract with the Epic library: records are matched by member order, size and
 * alignment alone, so nothing here may be reordered or resized. Control runs from initialisation
 * to a platform handle, and from that to the handles of the single services. An Auth login gives
 * an Epic account, whose token feeds a Connect login, which gives the product user that
 * achievements and statistics are kept under. Queries are asynchronous: their callbacks arrive
 * while the platform is ticked, and only then can results be counted and copied out by index.
 * Copied records belong to the caller until passed to the matching release function.
 */
#pragma once
// The part of the Epic Online Services C interface the store wrapper calls:
// the option and callback records with the members it reads or fills, and
// the entry points' types. Entry points are looked up by name at run time.
#include <cstdint>

extern "C" {

using EOS_EResult = int32_t;
using EOS_Bool = int32_t;
// The handle types are declared but not defined, so code can hold and pass their pointers but not
// look inside. Separate types also make the compiler reject, say, a statistics handle given to an
// achievements call.
struct EOS_PlatformHandle;
struct EOS_AuthHandle;
struct EOS_ConnectHandle;
struct EOS_AchievementsHandle;
struct EOS_StatsHandle;
// Two different identities: the Epic account comes from Auth, the product user from Connect. The
// achievement and statistics records take the second.
struct EOS_EpicAccountIdDetails;
struct EOS_ProductUserIdDetails;
struct EOS_ContinuanceTokenDetails;
using EOS_HPlatform = EOS_PlatformHandle*;
using EOS_HAuth = EOS_AuthHandle*;
using EOS_HConnect = EOS_ConnectHandle*;
using EOS_HAchievements = EOS_AchievementsHandle*;
using EOS_HStats = EOS_StatsHandle*;
using EOS_EpicAccountId = EOS_EpicAccountIdDetails*;
using EOS_ProductUserId = EOS_ProductUserIdDetails*;
using EOS_ContinuanceToken = EOS_ContinuanceTokenDetails*;

// Only some of the library's codes are named. The type is a plain 32-bit integer, so other values
// still arrive intact and must be treated as failures or passed to EOS_EResult_ToString.
enum : EOS_EResult {
    EOS_Success = 0,
    // From a login this can mean that the account is not yet linked or known; the callback's
    // continuance token then lets the sign-in go on.
    EOS_InvalidUser = 3,
    EOS_InvalidAuth = 4,
    EOS_Auth_AccountFeatureRestricted = 1017,
    // Not a final result: the player still has to enter the code, and the login callback comes
    // again afterwards. EOS_EResult_IsOperationComplete tells such codes from final ones.
    EOS_Auth_PinGrantCode = 1020,
    EOS_Auth_MFARequired = 1060,
};

// Login credential types.
enum : int32_t {
    // The launcher passes a one-time code to the game, which goes into the Token member of the
    // credentials.
    EOS_LCT_ExchangeCode = 1,
    // Uses a login the library remembered from an earlier session, so on desktop both Id and Token
    // stay null.
    EOS_LCT_PersistentAuth = 2,
    EOS_LCT_AccountPortal = 6,
};

// Passed to EOS_Initialize, which must succeed before a platform is created. Like the other option
// records it starts with ApiVersion, from which the library knows which members follow; raising
// the number without adding the members would make it read past the end.
struct EOS_InitializeOptions {
    int32_t ApiVersion;
    // The three memory functions go together: set all of them or leave all null for the library's
    // own allocation.
    void* AllocateMemoryFunction;
    void* ReallocateMemoryFunction;
    void* ReleaseMemoryFunction;
    const char* ProductName;
    const char* ProductVersion;
    void* Reserved;
    void* SystemInitializeOptions;
    void* OverrideThreadAffinity;
};

// The strings are valid only during the log callback, so text needed later must be copied.
struct EOS_LogMessage {
    const char* Category;
    const char* Message;
    int32_t Level;
};

struct EOS_Platform_ClientCredentials {
    const char* ClientId;
    const char* ClientSecret;
};

struct EOS_Platform_Options {
    int32_t ApiVersion;
    void* Reserved;
    const char* ProductId;
    const char* SandboxId;
    // Embedded by value, not through a pointer, so both strings lie directly inside the options;
    // turning it into a pointer would shift every member after it.
    EOS_Platform_ClientCredentials ClientCredentials;
    // EOS_Bool is four bytes wide, unlike the usual one-byte C++ bool, so the two cannot be
    // exchanged in these records.
    EOS_Bool bIsServer;
    // A string of 64 hexadecimal digits, which is 32 bytes of key at two digits a byte.
    const char* EncryptionKey;
    const char* OverrideCountryCode;
    const char* OverrideLocaleCode;
    const char* DeploymentId;
    uint64_t Flags;
    const char* CacheDirectory;
    // Limits the work done in one platform tick; 0 sets no limit and lets a tick do all that is
    // waiting.
    uint32_t TickBudgetInMilliseconds;
    void* RTCOptions;
    void* IntegratedPlatformOptionsContainerHandle;
};

// Which members count depends on Type: an exchange code travels in Token with Id unused, while the
// account portal needs neither.
struct EOS_Auth_Credentials {
    int32_t ApiVersion;
    const char* Id;
    const char* Token;
    int32_t Type;
    void* SystemAuthCredentialsOptions;
    int32_t ExternalType;
};

struct EOS_Auth_LoginOptions {
    int32_t ApiVersion;
    const EOS_Auth_Credentials* Credentials;
    uint64_t ScopeFlags;
};

// Comes with EOS_Auth_PinGrantCode. The player opens VerificationURI and types UserCode before
// ExpiresIn seconds have passed; VerificationURIComplete already contains the code.
struct EOS_Auth_PinGrantInfo {
    int32_t ApiVersion;
    const char* UserCode;
    const char* VerificationURI;
    int32_t ExpiresIn;
    const char* VerificationURIComplete;
};

struct EOS_Auth_AccountFeatureRestrictedInfo {
    int32_t ApiVersion;
    const char* VerificationURI;
};

// ResultCode decides which pointers are filled, so check it, and the pointer itself, before
// reading PinGrantInfo or ContinuanceToken. The record lives only as long as the callback.
struct EOS_Auth_LoginCallbackInfo {
    EOS_EResult ResultCode;
    // The pointer given to the login call, handed back unchanged. What it points to must outlive
    // the call until the final callback.
    void* ClientData;
    EOS_EpicAccountId LocalUserId;
    const EOS_Auth_PinGrantInfo* PinGrantInfo;
    EOS_ContinuanceToken ContinuanceToken;
    const EOS_Auth_AccountFeatureRestrictedInfo* AccountFeatureRestrictedInfo;
    EOS_EpicAccountId SelectedAccountId;
};

struct EOS_Auth_CopyUserAuthTokenOptions {
    int32_t ApiVersion;
};

// Filled by EOS_Auth_CopyUserAuthToken and freed with EOS_Auth_Token_Release, which ends the life
// of its strings too. AccessToken must therefore stay unreleased until the Connect login has been
// given it.
struct EOS_Auth_Token {
    int32_t ApiVersion;
    const char* App;
    const char* ClientId;
    EOS_EpicAccountId AccountId;
    const char* AccessToken;
    double ExpiresIn;
    const char* ExpiresAt;
    int32_t AuthType;
    const char* RefreshToken;
    double RefreshExpiresIn;
    const char* RefreshExpiresAt;
};

// Type names the kind of token in Token; a mismatch between the two makes the login fail.
struct EOS_Connect_Credentials {
    int32_t ApiVersion;
    const char* Token;
    int32_t Type;
};

struct EOS_Connect_LoginOptions {
    int32_t ApiVersion;
    const EOS_Connect_Credentials* Credentials;
    const void* UserLoginInfo;
};

struct EOS_Connect_LoginCallbackInfo {
    EOS_EResult ResultCode;
    void* ClientData;
    EOS_ProductUserId LocalUserId;
    // Filled when the result is EOS_InvalidUser: no product user exists yet, and this token goes
    // into EOS_Connect_CreateUserOptions to make one.
    EOS_ContinuanceToken ContinuanceToken;
};

struct EOS_Connect_CreateUserOptions {
    int32_t ApiVersion;
    EOS_ContinuanceToken ContinuanceToken;
};

struct EOS_Connect_CreateUserCallbackInfo {
    EOS_EResult ResultCode;
    void* ClientData;
    EOS_ProductUserId LocalUserId;
};

struct EOS_Achievements_QueryDefinitionsOptions {
    int32_t ApiVersion;
    EOS_ProductUserId LocalUserId;
    // The members marked deprecated still take up their places; removing them would change the
    // size of the record the library expects. Leave them null and zero.
    EOS_EpicAccountId EpicUserId_DEPRECATED;
    const char** HiddenAchievementIds_DEPRECATED;
    uint32_t HiddenAchievementsCount_DEPRECATED;
};

struct EOS_Achievements_OnQueryDefinitionsCompleteCallbackInfo {
    EOS_EResult ResultCode;
    void* ClientData;
};

struct EOS_Achievements_GetAchievementDefinitionCountOptions {
    int32_t ApiVersion;
};

// Indexes start at 0 and end one below the definition count, so a count of 3 allows 0, 1 and 2.
// The count is meaningful only after the definitions query has completed.
struct EOS_Achievements_CopyAchievementDefinitionV2ByIndexOptions {
    int32_t ApiVersion;
    uint32_t AchievementIndex;
};

struct EOS_Achievements_StatThresholds {
    int32_t ApiVersion;
    const char* Name;
    int32_t Threshold;
};

struct EOS_Achievements_DefinitionV2 {
    int32_t ApiVersion;
    const char* AchievementId;
    const char* UnlockedDisplayName;
    const char* UnlockedDescription;
    const char* LockedDisplayName;
    const char* LockedDescription;
    const char* FlavorText;
    const char* UnlockedIconURL;
    const char* LockedIconURL;
    EOS_Bool bIsHidden;
    uint32_t StatThresholdsCount;
    // An array of StatThresholdsCount entries owned by the definition and released with it. An
    // achievement without thresholds is not tied to a statistic and has to be unlocked explicitly.
    const EOS_Achievements_StatThresholds* StatThresholds;
};

struct EOS_Achievements_QueryPlayerAchievementsOptions {
    int32_t ApiVersion;
    EOS_ProductUserId TargetUserId;
    EOS_ProductUserId LocalUserId;
};

struct EOS_Achievements_OnQueryPlayerAchievementsCompleteCallbackInfo {
    EOS_EResult ResultCode;
    void* ClientData;
    EOS_ProductUserId TargetUserId;
    EOS_ProductUserId LocalUserId;
};

struct EOS_Achievements_GetPlayerAchievementCountOptions {
    int32_t ApiVersion;
    EOS_ProductUserId UserId;
};

// TargetUserId is the player whose achievement is read, LocalUserId the one asking; for one's own
// progress both are the same.
struct EOS_Achievements_CopyPlayerAchievementByIndexOptions {
    int32_t ApiVersion;
    EOS_ProductUserId TargetUserId;
    uint32_t AchievementIndex;
    EOS_ProductUserId LocalUserId;
};

struct EOS_Achievements_PlayerStatInfo {
    int32_t ApiVersion;
    const char* Name;
    int32_t CurrentValue;
    int32_t ThresholdValue;
};

struct EOS_Achievements_PlayerAchievement {
    int32_t ApiVersion;
    const char* AchievementId;
    double Progress;
    // Seconds since 1970 in UTC, or -1 while the achievement is locked, so a test for a nonzero
    // value would take locked ones for unlocked.
    int64_t UnlockTime;
    // Signed here, while StatThresholdsCount is unsigned; a loop over either should use the
    // matching index type.
    int32_t StatInfoCount;
    const EOS_Achievements_PlayerStatInfo* StatInfo;
    const char* DisplayName;
    const char* Description;
    const char* IconURL;
    const char* FlavorText;
};

struct EOS_Achievements_UnlockAchievementsOptions {
    int32_t ApiVersion;
    EOS_ProductUserId UserId;
    // An array of pointers that are not themselves const, so the caller needs a writable array
    // even for literal names. AchievementsCount must equal its length.
    const char** AchievementIds;
    uint32_t AchievementsCount;
};

struct EOS_Achievements_OnUnlockAchievementsCompleteCallbackInfo {
    EOS_EResult ResultCode;
    void* ClientData;
    EOS_ProductUserId UserId;
    uint32_t AchievementsCount;
};

struct EOS_Stats_QueryStatsOptions {
    int32_t ApiVersion;
    EOS_ProductUserId LocalUserId;
    // Start and end are seconds since 1970, with -1 for an open bound; 0 would be a real moment,
    // not "unset".
    int64_t StartTime;
    int64_t EndTime;
    // Null, with a count of 0, asks for all of the player's statistics.
    const char** StatNames;
    uint32_t StatNamesCount;
    EOS_ProductUserId TargetUserId;
};

struct EOS_Stats_OnQueryStatsCompleteCallbackInfo {
    EOS_EResult ResultCode;
    void* ClientData;
    EOS_ProductUserId LocalUserId;
    EOS_ProductUserId TargetUserId;
};

struct EOS_Stats_GetStatCountOptions {
    int32_t ApiVersion;
    EOS_ProductUserId TargetUserId;
};

struct EOS_Stats_CopyStatByIndexOptions {
    int32_t ApiVersion;
    EOS_ProductUserId TargetUserId;
    uint32_t StatIndex;
};

// A copy taken from the results of the last query, so it does not follow later ingests until the
// statistics are queried again. Free it with EOS_Stats_Stat_Release.
struct EOS_Stats_Stat {
    int32_t ApiVersion;
    const char* Name;
    int64_t StartTime;
    int64_t EndTime;
    int32_t Value;
};

struct EOS_Stats_IngestData {
    int32_t ApiVersion;
    const char* StatName;
    // Combined with the stored value by the statistic's own aggregation rule. If 40 is stored and
    // 5 is sent, a summing statistic becomes 45, a latest-value one 5 and a maximum one stays 40.
    int32_t IngestAmount;
};

struct EOS_Stats_IngestStatOptions {
    int32_t ApiVersion;
    EOS_ProductUserId LocalUserId;
    // Entries lie back to back. On a 64-bit build each takes 24 bytes: the version at 0, the name
    // at 8, the amount at 16, then padding.
    const EOS_Stats_IngestData* Stats;
    uint32_t StatsCount;
    EOS_ProductUserId TargetUserId;
};

// Reports the outcome of the whole batch, without the new values; reading those takes another
// query.
struct EOS_Stats_IngestStatCompleteCallbackInfo {
    EOS_EResult ResultCode;
    void* ClientData;
    EOS_ProductUserId LocalUserId;
    EOS_ProductUserId TargetUserId;
};

using EOS_LogCallback = void (*)(const EOS_LogMessage* message);
using EOS_Auth_OnLoginCallback = void (*)(const EOS_Auth_LoginCallbackInfo* info);
using EOS_Connect_OnLoginCallback = void (*)(const EOS_Connect_LoginCallbackInfo* info);
using EOS_Connect_OnCreateUserCallback = void (*)(const EOS_Connect_CreateUserCallbackInfo* info);
using EOS_Achievements_OnQueryDefinitionsCompleteCallback =
    void (*)(const EOS_Achievements_OnQueryDefinitionsCompleteCallbackInfo* info);
using EOS_Achievements_OnQueryPlayerAchievementsCompleteCallback =
    void (*)(const EOS_Achievements_OnQueryPlayerAchievementsCompleteCallbackInfo* info);
using EOS_Achievements_OnUnlockAchievementsCompleteCallback =
    void (*)(const EOS_Achievements_OnUnlockAchievementsCompleteCallbackInfo* info);
using EOS_Stats_OnQueryStatsCompleteCallback = void (*)(const EOS_Stats_OnQueryStatsCompleteCallbackInfo* info);
using EOS_Stats_OnIngestStatCompleteCallback = void (*)(const EOS_Stats_IngestStatCompleteCallbackInfo* info);

// The entry points, in the order the wrapper looks them up.
using FnEOS_Platform_Create = EOS_HPlatform (*)(const EOS_Platform_Options*);
using FnEOS_Platform_Tick = void (*)(EOS_HPlatform);
using FnEOS_Initialize = EOS_EResult (*)(const EOS_InitializeOptions*);
using FnEOS_Logging_SetCallback = EOS_EResult (*)(EOS_LogCallback);
using FnEOS_Logging_SetLogLevel = EOS_EResult (*)(int32_t category, int32_t level);
using FnEOS_EResult_ToString = const char* (*)(EOS_EResult);
using FnEOS_EResult_IsOperationComplete = EOS_Bool (*)(EOS_EResult);
using FnEOS_EpicAccountId_ToString = EOS_EResult (*)(EOS_EpicAccountId, char* out, int32_t* inOutLength);
using FnEOS_ProductUserId_ToString = EOS_EResult (*)(EOS_ProductUserId, char* out, int32_t* inOutLength);
using FnEOS_Platform_GetAuthInterface = EOS_HAuth (*)(EOS_HPlatform);
using FnEOS_Platform_GetConnectInterface = EOS_HConnect (*)(EOS_HPlatform);
using FnEOS_Auth_Login = void (*)(EOS_HAuth, const EOS_Auth_LoginOptions*, void*, EOS_Auth_OnLoginCallback);
using FnEOS_Auth_GetLoggedInAccountsCount = int32_t (*)(EOS_HAuth);
using FnEOS_Auth_GetLoggedInAccountByIndex = EOS_EpicAccountId (*)(EOS_HAuth, int32_t);
using FnEOS_Auth_GetLoginStatus = int32_t (*)(EOS_HAuth, EOS_EpicAccountId);
using FnEOS_Auth_Token_Release = void (*)(EOS_Auth_Token*);
using FnEOS_Connect_Login = void (*)(EOS_HConnect, const EOS_Connect_LoginOptions*, void*, EOS_Connect_OnLoginCallback);
using FnEOS_Connect_CreateUser = void (*)(EOS_HConnect, const EOS_Connect_CreateUserOptions*, void*,
                                          EOS_Connect_OnCreateUserCallback);
using FnEOS_Achievements_DefinitionV2_Release = void (*)(EOS_Achievements_DefinitionV2*);
using FnEOS_Achievements_PlayerAchievement_Release = void (*)(EOS_Achievements_PlayerAchievement*);
using FnEOS_Stats_Stat_Release = void (*)(EOS_Stats_Stat*);
using FnEOS_Platform_GetAchievementsInterface = EOS_HAchievements (*)(EOS_HPlatform);
using FnEOS_Platform_GetStatsInterface = EOS_HStats (*)(EOS_HPlatform);
using FnEOS_Achievements_QueryDefinitions = void (*)(EOS_HAchievements, const EOS_Achievements_QueryDefinitionsOptions*,
                                                     void*, EOS_Achievements_OnQueryDefinitionsCompleteCallback);
using FnEOS_Achievements_GetAchievementDefinitionCount =
    uint32_t (*)(EOS_HAchievements, const EOS_Achievements_GetAchievementDefinitionCountOptions*);
using FnEOS_Achievements_CopyAchievementDefinitionV2ByIndex =
    EOS_EResult (*)(EOS_HAchievements, const EOS_Achievements_CopyAchievementDefinitionV2ByIndexOptions*,
                    EOS_Achievements_DefinitionV2** out);
using FnEOS_Achievements_QueryPlayerAchievements = void (*)(EOS_HAchievements,
                                                            const EOS_Achievements_QueryPlayerAchievementsOptions*,
                                                            void*,
                                                            EOS_Achievements_OnQueryPlayerAchievementsCompleteCallback);
using FnEOS_Achievements_GetPlayerAchievementCount =
    uint32_t (*)(EOS_HAchievements, const EOS_Achievements_GetPlayerAchievementCountOptions*);
using FnEOS_Achievements_CopyPlayerAchievementByIndex =
    EOS_EResult (*)(EOS_HAchievements, const EOS_Achievements_CopyPlayerAchievementByIndexOptions*,
                    EOS_Achievements_PlayerAchievement** out);
using FnEOS_Stats_QueryStats = void (*)(EOS_HStats, const EOS_Stats_QueryStatsOptions*, void*,
                                        EOS_Stats_OnQueryStatsCompleteCallback);
using FnEOS_Stats_GetStatsCount = uint32_t (*)(EOS_HStats, const EOS_Stats_GetStatCountOptions*);
using FnEOS_Stats_CopyStatByIndex = EOS_EResult (*)(EOS_HStats, const EOS_Stats_CopyStatByIndexOptions*,
                                                    EOS_Stats_Stat** out);
using FnEOS_Auth_CopyUserAuthToken = EOS_EResult (*)(EOS_HAuth, const EOS_Auth_CopyUserAuthTokenOptions*,
                                                     EOS_EpicAccountId, EOS_Auth_Token** out);
using FnEOS_Achievements_UnlockAchievements = void (*)(EOS_HAchievements,
                                                       const EOS_Achievements_UnlockAchievementsOptions*, void*,
                                                       EOS_Achievements_OnUnlockAchievementsCompleteCallback);
using FnEOS_Stats_IngestStat = void (*)(EOS_HStats, const EOS_Stats_IngestStatOptions*, void*,
                                        EOS_Stats_OnIngestStatCompleteCallback);
using FnEOS_Shutdown = EOS_EResult (*)();
using FnEOS_Platform_Release = void (*)(EOS_HPlatform);

}  // extern "C"
