/*
 * Binds the Epic Online Services library at run time and carries the user through sign-in. The
 * constructor loads the library, resolves its functions and initialises it; InitAndLogin creates
 * the platform and starts the login. Answers then arrive while Tick runs: OnAuthLogin trades the
 * account's token for a connect login, OnConnectLogin asks for a product user if there is none,
 * and success ends in OnLoggedIn. The object travels through the SDK as ClientData, so it must
 * outlive pending calls. A function the library lacks leaves a null pointer, which is tested
 * before use.
 */
#include "store/EosSDK.h"

#include <cstdlib>

#include "base/Log.h"
#include "base/Utf8.h"
#include "store/StoreLibrary.h"
#include "store/StoreSettings.h"

namespace {

const TStoreLibraryNames kEosLibrary = {"EOSSDK-Win64-Shipping", "libEOSSDK-Linux-Shipping.so",
                                        "libEOSSDK-Mac-Shipping.dylib", L"Loaded eos library."};

struct TLoginArguments {
    bool typeGiven = false;
    std::string type;
    std::string password;
};
// Shared by all TEosSDK objects and read by InitAndLogin, so SetLoginArguments has to run first to
// have an effect.
TLoginArguments gLogin;

// Turns ClientData back into the object that was handed over when the asynchronous call started.
TEosSDK* Wrapper(void* clientData) { return static_cast<TEosSDK*>(clientData); }

// Null text becomes an empty string, so the log calls can pass on SDK fields that are not set.
std::wstring Wide(const char* text) { return UTF8ToWide(text ? text : ""); }

// The temporary folder the SDK keeps its cache in.
std::string TempFolder() {
    const char* folder = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp, so path is not empty and back() below
    // is valid.
    std::string path = folder && *folder ? folder : "/tmp";
    // With the slash that may be added below, the path has at most 1024 characters.
    if (path.size() > 1023) path.resize(1023);
    if (path.back() != '/') path += '/';
    return path;
}

}  // namespace

// Drops the first character whatever it is, then cuts at the next '@'. In "_EOS_Shutdown@0" that
// sign is at index 13, so 12 characters from index 1 give "EOS_Shutdown". A name passed without
// the leading underscore would lose its first letter.
std::string TEosSDK::UndecorateName(const std::string& name) {
    if (name.empty()) return name;
    const size_t at = name.find('@', 1);
    return name.substr(1, at == std::string::npos ? std::string::npos : at - 1);
}

void TEosSDK::SetLoginArguments(const std::string& authType, const std::string& authPassword, bool typeGiven) {
    gLogin.typeGiven = typeGiven;
    gLogin.type = authType;
    gLogin.password = authPassword;
}

TEosSDK::TEosSDK() {
    // On failure the function pointers stay null, so IsLoaded answers false and InitAndLogin
    // returns at once.
    if (!LoadStoreLibrary(kEosLibrary, fLibrary, fLibraryPath)) return;
    // The stored names follow the 32-bit stdcall form, with an underscore and the argument bytes,
    // while the lookup uses the bare name. The cast takes its type from the target member, so that
    // member must be declared with the function's exact signature.
    auto resolve = [this](const char* stored, auto& target) {
        target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(
            GetLibrarySymbol(fLibrary, UTF8ToWide(UndecorateName(stored).c_str())));
    };
    resolve("_EOS_Platform_Create@4", fPlatformCreate);
    // Tested before the rest is resolved: without this function fPlatformTick stays null, and
    // IsLoaded keeps answering false.
    if (!fPlatformCreate) {
        if (LogLevel >= 0) LogMessage(0, L"EosClient not found in: %s", fLibraryPath.c_str());
        return;
    }
    resolve("_EOS_Platform_Tick@4", fPlatformTick);
    resolve("_EOS_Initialize@4", fInitialize);
    resolve("_EOS_Logging_SetCallback@4", fLoggingSetCallback);
    resolve("_EOS_Logging_SetLogLevel@8", fLoggingSetLogLevel);
    resolve("_EOS_EResult_ToString@4", fResultToString);
    resolve("_EOS_EResult_IsOperationComplete@4", fResultIsOperationComplete);
    resolve("_EOS_EpicAccountId_ToString@12", fEpicAccountIdToString);
    resolve("_EOS_ProductUserId_ToString@12", fProductUserIdToString);
    resolve("_EOS_Platform_GetAuthInterface@4", fGetAuthInterface);
    resolve("_EOS_Platform_GetConnectInterface@4", fGetConnectInterface);
    resolve("_EOS_Auth_Login@16", fAuthLogin);
    resolve("_EOS_Auth_GetLoggedInAccountsCount@4", fAuthGetLoggedInAccountsCount);
    resolve("_EOS_Auth_GetLoggedInAccountByIndex@8", fAuthGetLoggedInAccountByIndex);
    resolve("_EOS_Auth_GetLoginStatus@8", fAuthGetLoginStatus);
    resolve("_EOS_Auth_Token_Release@4", fAuthTokenRelease);
    resolve("_EOS_Connect_Login@16", fConnectLogin);
    resolve("_EOS_Connect_CreateUser@16", fConnectCreateUser);
    resolve("_EOS_Achievements_DefinitionV2_Release@4", fDefinitionRelease);
    resolve("_EOS_Achievements_PlayerAchievement_Release@4", fPlayerAchievementRelease);
    resolve("_EOS_Stats_Stat_Release@4", fStatRelease);
    resolve("_EOS_Platform_GetAchievementsInterface@4", fGetAchievementsInterface);
    resolve("_EOS_Platform_GetStatsInterface@4", fGetStatsInterface);
    resolve("_EOS_Achievements_QueryDefinitions@16", fQueryDefinitions);
    resolve("_EOS_Achievements_GetAchievementDefinitionCount@8", fGetDefinitionCount);
    resolve("_EOS_Achievements_CopyAchievementDefinitionV2ByIndex@12", fCopyDefinition);
    resolve("_EOS_Achievements_QueryPlayerAchievements@16", fQueryPlayerAchievements);
    resolve("_EOS_Achievements_GetPlayerAchievementCount@8", fGetPlayerAchievementCount);
    resolve("_EOS_Achievements_CopyPlayerAchievementByIndex@12", fCopyPlayerAchievement);
    resolve("_EOS_Stats_QueryStats@16", fQueryStats);
    resolve("_EOS_Stats_GetStatsCount@8", fGetStatsCount);
    resolve("_EOS_Stats_CopyStatByIndex@12", fCopyStat);
    resolve("_EOS_Auth_CopyUserAuthToken@16", fCopyUserAuthToken);
    resolve("_EOS_Achievements_UnlockAchievements@16", fUnlockAchievements);
    resolve("_EOS_Stats_IngestStat@16", fIngestStat);
    resolve("_EOS_Shutdown@0", fShutdown);
    resolve("_EOS_Platform_Release@4", fPlatformRelease);

    // The SDK must be initialised before a platform can be created. ApiVersion tells it which
    // layout the struct has, so version and struct definition have to change together; the same
    // goes for the other option structs below.
    EOS_InitializeOptions options{};
    options.ApiVersion = 4;
    options.ProductName = "Quillmoran Engine";
    options.ProductVersion = "1.0";
    if (!fInitialize || fInitialize(&options) != EOS_Success) {
        if (LogLevel >= 0) LogWString(0, L"[EOS SDK] Init Failed!");
        return;
    }
    // The log level is set only after OnLog has been accepted. A missing callback function and a
    // failing one share the same error line.
    if (fLoggingSetCallback && fLoggingSetCallback(&TEosSDK::OnLog) == EOS_Success) {
        if (fLoggingSetLogLevel) fLoggingSetLogLevel(0x7FFFFFFF, 300);
    } else if (LogLevel >= 0) {
        LogWString(0, L"[EOS SDK] Set Logging Callback Failed!");
    }
}

TEosSDK::~TEosSDK() {
    if (IsLoaded()) {
        // The platform goes first, then the SDK as a whole, and the library last, because both of
        // these functions live inside it.
        if (fPlatform && fPlatformRelease) fPlatformRelease(fPlatform);
        if (fShutdown) fShutdown();
    }
    fDefinitions.clear();
    fPlayerAchievements.clear();
    fUnlockedAchievements.clear();
    fUserStats.clear();
    if (fLibrary) FreeDynamicLibrary(fLibrary);
}

bool TEosSDK::IsAvailable(bool requireLoggedIn) const {
    if (!fPlatform) return false;
    // Signed in means here that fUserStats has an entry; neither the login result nor fProductUser
    // is looked at.
    return !requireLoggedIn || !fUserStats.empty();
}

void TEosSDK::Tick() {
    // Does nothing until InitAndLogin has created a platform. After that it has to be called
    // regularly, or the answers to login and queries do not arrive.
    if (fPlatform && fPlatformTick) fPlatformTick(fPlatform);
}

void TEosSDK::OnLog(const EOS_LogMessage* message) {
    if (!message || message->Level == 0) return;
    const std::wstring category = Wide(message->Category), text = Wide(message->Message);
    // SDK levels 100 and 200 go to the program's level 0 and the others, such as 300, to level 2.
    // Messages of SDK level 0 were already dropped above.
    const int level = message->Level == 100 || message->Level == 200 ? 0 : 2;
    if (LogLevel >= level) LogMessage(level, L"[EOS SDK] %s: %s", category.c_str(), text.c_str());
}

std::wstring TEosSDK::ResultText(EOS_EResult result) const {
    // Without the SDK's text function the bare number is shown.
    return fResultToString ? Wide(fResultToString(result)) : std::to_wstring(result);
}

std::string TEosSDK::AccountText(EOS_EpicAccountId id) const {
    char buffer[33] = {};
    // Passes in the buffer size, 33, which holds 32 characters and the closing zero; the SDK
    // writes the length back. A failure gives an empty string.
    int32_t length = sizeof(buffer);
    if (!fEpicAccountIdToString || fEpicAccountIdToString(id, buffer, &length) != EOS_Success) return "";
    // Set by hand, so the text ends inside the buffer whatever the SDK has written.
    buffer[sizeof(buffer) - 1] = 0;
    return buffer;
}

std::string TEosSDK::ProductUserText(EOS_ProductUserId id) const {
    char buffer[33] = {};
    int32_t length = sizeof(buffer);
    if (!fProductUserIdToString || fProductUserIdToString(id, buffer, &length) != EOS_Success) return "";
    buffer[sizeof(buffer) - 1] = 0;
    return buffer;
}

bool TEosSDK::InitAndLogin(const std::wstring& clientID, const std::wstring& clientSecret,
                           const std::wstring& productId, const std::wstring& sandboxId,
                           const std::wstring& deploymentId) {
    // One object starts at most one platform. The return value tells nothing about the login,
    // since every path here gives false.
    if (!fPlatformCreate || fPlatform) return false;
    const std::string cache = TempFolder();
    // The options hold plain pointers into these strings, so each must stay a named local until
    // fPlatformCreate has returned; a temporary would leave its pointer dangling.
    const std::string product = ToUTF8(productId), sandbox = ToUTF8(sandboxId), client = ToUTF8(clientID),
                      secret = ToUTF8(clientSecret), deployment = ToUTF8(deploymentId);
    const std::string key = EosEncryptionKey();
    EOS_Platform_Options options{};
    options.ApiVersion = 12;
    options.ProductId = product.c_str();
    options.SandboxId = sandbox.c_str();
    options.ClientCredentials.ClientId = client.c_str();
    options.ClientCredentials.ClientSecret = secret.c_str();
    options.bIsServer = 0;
    options.EncryptionKey = key.c_str();
    options.DeploymentId = deployment.c_str();
    // The overlay for Direct3D 9, Direct3D 10 and OpenGL.
    options.Flags = 0x70;
    options.CacheDirectory = cache.c_str();
    options.TickBudgetInMilliseconds = 0;
    fPlatform = fPlatformCreate(&options);
    if (!fPlatform) return false;
    // Either interface stays null when its getter is missing; without fAuth, Login does nothing.
    fAuth = fGetAuthInterface ? fGetAuthInterface(fPlatform) : nullptr;
    fConnect = fGetConnectInterface ? fGetConnectInterface(fPlatform) : nullptr;
    // Both conditions must hold: a type that was not marked as given, or one other than
    // "exchangecode", takes the branch below.
    if (gLogin.typeGiven && gLogin.type == "exchangecode") {
        if (LogLevel > 1) LogWString(2, L"[EOS SDK] Logging In with Exchange Code");
        Login(EOS_LCT_ExchangeCode, gLogin.password.c_str(), 7);
    } else {
        if (LogLevel > 1) LogWString(2, L"[EOS SDK] Logging In with Account Portal");
        // Tries the login remembered from an earlier session, which needs no token. If the SDK
        // answers EOS_InvalidAuth, OnAuthLogin moves on to the account portal.
        Login(EOS_LCT_PersistentAuth, nullptr, 7);
    }
    return false;
}

void TEosSDK::Login(int32_t type, const char* token, uint64_t scopeFlags) {
    // In this case no login starts and no callback follows.
    if (!fAuthLogin || !fAuth) return;
    EOS_Auth_Credentials credentials{};
    credentials.ApiVersion = 3;
    credentials.Token = token;
    credentials.Type = type;
    EOS_Auth_LoginOptions options{};
    options.ApiVersion = 2;
    options.Credentials = &credentials;
    options.ScopeFlags = scopeFlags;
    fAuthLogin(fAuth, &options, this, &TEosSDK::OnAuthLogin);
}

void TEosSDK::OnAuthLogin(const EOS_Auth_LoginCallbackInfo* info) {
    if (!info) return;
    TEosSDK* self = Wrapper(info->ClientData);
    // Logged for every result, failures included, before the code is examined; an id that cannot
    // be turned into text shows as empty.
    if (LogLevel > 1)
        LogMessageUTF8Arg(2, L"[EOS SDK] Login Complete - User ID: %s", self->AccountText(info->LocalUserId).c_str());
    switch (info->ResultCode) {
    case EOS_Success: {
        const int32_t count =
            self->fAuthGetLoggedInAccountsCount ? self->fAuthGetLoggedInAccountsCount(self->fAuth) : 0;
        // The loop only feeds the log. The login itself goes on below with info->LocalUserId, not
        // with an account found here.
        for (int32_t i = 0; i < count; ++i) {
            EOS_EpicAccountId account =
                self->fAuthGetLoggedInAccountByIndex ? self->fAuthGetLoggedInAccountByIndex(self->fAuth, i) : nullptr;
            const int32_t status = self->fAuthGetLoginStatus ? self->fAuthGetLoginStatus(self->fAuth, account) : 0;
            if (LogLevel > 1) {
                const std::wstring text = Wide(self->AccountText(account).c_str());
                LogMessage(2, L"[EOS SDK] [%d] - Account ID: %s, Status: %d", i, text.c_str(), status);
            }
        }
        // Achievements and stats belong to a product user, not to the Epic account. The connect
        // interface finds that user from the account's access token, which is why a second login
        // follows the first.
        EOS_Auth_CopyUserAuthTokenOptions tokenOptions{1};
        EOS_Auth_Token* token = nullptr;
        if (self->fCopyUserAuthToken &&
            self->fCopyUserAuthToken(self->fAuth, &tokenOptions, info->LocalUserId, &token) == EOS_Success && token) {
            EOS_Connect_Credentials credentials{};
            credentials.ApiVersion = 1;
            credentials.Token = token->AccessToken;
            credentials.Type = 0;
            EOS_Connect_LoginOptions options{};
            options.ApiVersion = 2;
            options.Credentials = &credentials;
            if (self->fConnectLogin) self->fConnectLogin(self->fConnect, &options, self, &TEosSDK::OnConnectLogin);
            // Released only after the connect login call, because credentials.Token points into
            // the token. The copy belongs to the caller, so without this line it would leak.
            if (self->fAuthTokenRelease) self->fAuthTokenRelease(token);
        }
        break;
    }
    // The sign-in stops here in both cases; they differ only in what is logged.
    case EOS_InvalidUser:
        if (info->ContinuanceToken) {
            if (LogLevel > 1) LogWString(2, L"[EOS SDK] Login failed, external account not found");
        } else if (LogLevel >= 0) {
            LogWString(0, L"[EOS SDK] Continuation Token is Invalid!");
        }
        break;
    case EOS_InvalidAuth:
        // The stored login is gone: ask through the account portal instead.
        self->Login(EOS_LCT_AccountPortal, nullptr, 1);
        break;
    case EOS_Auth_AccountFeatureRestricted:
        if (LogLevel < 0) break;
        if (info->AccountFeatureRestrictedInfo) {
            const std::wstring uri = Wide(info->AccountFeatureRestrictedInfo->VerificationURI);
            LogMessage(0, L"[EOS SDK] Login failed, account is restricted. User must visit URI: %s", uri.c_str());
        } else {
            LogWString(0, L"[EOS SDK] Login failed, account is restricted. VerificationURI is invalid!");
        }
        break;
    case EOS_Auth_PinGrantCode:
        if (LogLevel > 1 && info->PinGrantInfo) {
            const std::wstring code = Wide(info->PinGrantInfo->UserCode);
            const std::wstring uri = Wide(info->PinGrantInfo->VerificationURI);
            LogMessage(2, L"[EOS SDK] Waiting for PIN grant Code:%s URI:%s Expires:%d", code.c_str(), uri.c_str(),
                       info->PinGrantInfo->ExpiresIn);
        }
        break;
    case EOS_Auth_MFARequired:
        if (LogLevel > 1) LogWString(2, L"[EOS SDK] MFA Code needs to be entered before logging in");
        break;
    default:
        // A result that is not final means the operation is still under way, so it passes without
        // an error line. The same happens when the library lacks the test function.
        if (self->fResultIsOperationComplete && self->fResultIsOperationComplete(info->ResultCode) && LogLevel >= 0)
            LogMessage(0, L"[EOS SDK] Login Failed - Error Code: %s", self->ResultText(info->ResultCode).c_str());
        break;
    }
}

void TEosSDK::OnConnectLogin(const EOS_Connect_LoginCallbackInfo* info) {
    if (!info) return;
    TEosSDK* self = Wrapper(info->ClientData);
    if (info->ResultCode == EOS_Success) {
        if (LogLevel > 1)
            LogMessageUTF8Arg(2, L"[EOS SDK] Connect Login Complete - ProductUserId: %s",
                              self->ProductUserText(info->LocalUserId).c_str());
        self->OnLoggedIn(info->LocalUserId);
    } else if (info->ResultCode == EOS_InvalidUser) {
        // The account has no product user yet. The continuance token links the new user to the
        // login just tried, and OnCreateUser carries on from there.
        EOS_Connect_CreateUserOptions options{};
        options.ApiVersion = 1;
        options.ContinuanceToken = info->ContinuanceToken;
        if (self->fConnectCreateUser) self->fConnectCreateUser(self->fConnect, &options, self, &TEosSDK::OnCreateUser);
    } else if (LogLevel > 1) {
        LogMessage(2, L"[EOS SDK] Connect Login Complete failed with %s", self->ResultText(info->ResultCode).c_str());
    }
}

// Joins the success path of OnConnectLogin, so OnLoggedIn runs for a new user just as for a known
// one. Other results end the sign-in here.
void TEosSDK::OnCreateUser(const EOS_Connect_CreateUserCallbackInfo* info) {
    if (info && info->ResultCode == EOS_Success) Wrapper(info->ClientData)->OnLoggedIn(info->LocalUserId);
}
