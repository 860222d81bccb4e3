#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Process.h"
#include "base/Utf8.h"
#include "data/DataTestSupport.h"
#include "store/GameClientSDK.h"
#include "store/StoreLibrary.h"
#include "store/StoreSettings.h"

namespace {

const std::string kStandIns = QM_STORE_STANDINS;

// The stand-in library at folder/file: its call log and options, reset.
class TStandIn {
public:
    // Opens the file that the wrapper will open later, so both share one image with one set of
    // globals. Declare it before the wrapper: the options must be in place when the library
    // starts, and being destroyed last it keeps the log readable after the wrapper's shutdown.
    TStandIn(const std::string& folder, const std::string& file, const char* options = "") {
        fHandle = dlopen((kStandIns + "/" + folder + "/" + file).c_str(), RTLD_NOW);
        // A constructor cannot use the fatal ASSERT macros, so the failure is recorded here and
        // the members stay null, which makes Calls give an empty text.
        EXPECT_NE(fHandle, nullptr) << dlerror();
        if (!fHandle) return;
        fCalls = reinterpret_cast<const char* (*)()>(dlsym(fHandle, "qm_standin_calls"));
        auto reset = reinterpret_cast<void (*)(const char*)>(dlsym(fHandle, "qm_standin_reset"));
        if (reset) reset(options);
    }
    ~TStandIn() {
        if (fHandle) dlclose(fHandle);
    }
    // A copy would close the same handle a second time.
    TStandIn(const TStandIn&) = delete;
    TStandIn& operator=(const TStandIn&) = delete;
    std::string Calls() const { return fCalls ? fCalls() : ""; }
    // The calls made since the last Take.
    std::string Take() {
        // The library returns its whole log each time, and fSeen marks how much was already handed
        // out. After a first Take of 14 characters the next one starts at offset 14. The log may
        // only grow while this object lives, since substr throws when the offset lies past the
        // end.
        const std::string all = Calls();
        const std::string fresh = all.substr(fSeen);
        fSeen = all.size();
        return fresh;
    }

private:
    void* fHandle = nullptr;
    const char* (*fCalls)() = nullptr;
    size_t fSeen = 0;
};

class Store : public ::testing::Test {
protected:
    // Takes effect for wrappers built afterwards, so it comes before their construction.
    void UseFolder(const std::string& folder) { SetStoreLibraryFolder(UTF8ToWide((kStandIns + "/" + folder).c_str())); }
    // These settings belong to no wrapper object, so without this a login type or key from one
    // test would still hold in the next.
    void TearDown() override {
        SetStoreLibraryFolder(L"");
        TEosSDK::SetLoginArguments("", "", false);
        SetEosEncryptionKey("");
    }
    // Collects the text of the whole test, so a line found by Contains may stem from any earlier
    // step of the same test.
    testdata::TLogCapture fLog;
};

// The extension of the given file picks the platform, while its base name is ignored:
// libsteam_api64.so leads to libsteam_api.so. The first case has ".so" in a folder name to prove
// that the folder is not searched. The two macOS extensions, dylib and bundle, both lead to the
// Frameworks folder next to the program's own.
TEST_F(Store, LibraryPathFollowsThePlatformExtensionOnly) {
    const TStoreLibraryNames steam = {"steam_api64", "libsteam_api.so", "libsteam_api.dylib", L""};
    struct Case {
        std::wstring folder, file, expected;
    } cases[] = {
        {L"C:/games/x.so/bin", L"steam_api64.dll", L"C:/games/x.so/bin/steam_api64.dll"},
        {L"/opt/game", L"libsteam_api64.so", L"/opt/game/libsteam_api.so"},
        {L"/Apps/G.app/MacOS", L"libsteam_api64.dylib", L"/Apps/G.app/MacOS/../Frameworks/libsteam_api.dylib"},
        {L"/Apps/G.app/MacOS", L"steam_api64.bundle", L"/Apps/G.app/MacOS/../Frameworks/libsteam_api.dylib"},
    };
    for (const Case& c : cases) EXPECT_EQ(StoreLibraryPath(c.folder, c.file, steam), c.expected) << ToUTF8(c.file);
}

TEST_F(Store, WithoutLibrariesEveryWrapperIsOffAndSilent) {
    const std::filesystem::path empty = std::filesystem::path(testing::TempDir()) / "store-empty";
    std::filesystem::create_directories(empty);
    SetStoreLibraryFolder(UTF8ToWide(empty.string().c_str()));
    TGameClientSDK clients;
    EXPECT_FALSE(clients.SteamLoaded());
    EXPECT_FALSE(clients.GalaxyLoaded());
    EXPECT_FALSE(clients.EosLoaded());
    for (const wchar_t* name :
         {L"steam_initialized", L"galaxy_initialized", L"galaxy_ready", L"eos_initialized", L"eos_ready"})
        EXPECT_FALSE(clients.Property(name));
    EXPECT_FALSE(clients.OpenOverlayWebPage(L"https://example.org"));
    // The Steam wrapper exists even without its library, so callers need no null check here; a
    // stat it cannot read is -1.
    EXPECT_EQ(clients.GetSteam()->GetStat(L"kills"), -1);
    clients.Tick();
    // A store that is simply not installed is a normal case and logs nothing, unlike the broken
    // file in the next test.
    EXPECT_EQ(fLog.Text(), "");
}

TEST_F(Store, ALibraryThatDoesNotLoadIsLoggedWithItsPath) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "store-corrupt";
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the wrapper tries to load it.
    std::ofstream(folder / "libsteam_api.so") << "not a shared library";
    SetStoreLibraryFolder(UTF8ToWide(folder.string().c_str()));
    TSteamSDK steam;
    EXPECT_FALSE(steam.IsLoaded());
    EXPECT_TRUE(fLog.Contains("Unable to load dll: " + (folder / "libsteam_api.so").string())) << fLog.Text();
}

TEST_F(Store, ALibraryWithoutTheFirstEntryPointStaysOff) {
    // Another store's library under the expected names: it loads, but the
    // wrappers find none of their entry points.
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "store-foreign";
    std::filesystem::create_directories(folder);
    const std::filesystem::path steam = kStandIns + "/full/libsteam_api.so";
    for (const char* name : {"libGalaxy.so", "libEOSSDK-Linux-Shipping.so"})
        std::filesystem::copy_file(steam, folder / name, std::filesystem::copy_options::overwrite_existing);
    SetStoreLibraryFolder(UTF8ToWide(folder.string().c_str()));
    TGalaxySDK galaxy;
    TEosSDK eos;
    EXPECT_FALSE(galaxy.IsLoaded());
    EXPECT_FALSE(eos.IsLoaded());
    // Signing in through a wrapper that is off is refused with false and needs no check by the
    // caller.
    EXPECT_FALSE(galaxy.InitAndSignIn(L"c", L"s"));
    EXPECT_FALSE(eos.InitAndLogin(L"c", L"s", L"p", L"sb", L"d"));
    EXPECT_TRUE(fLog.Contains("GalaxyClient not found in: " + (folder / "libGalaxy.so").string())) << fLog.Text();
    EXPECT_TRUE(fLog.Contains("EosClient not found in: " + (folder / "libEOSSDK-Linux-Shipping.so").string()));
}

TEST_F(Store, SteamStartsInOrderAndStoresAfterEveryChange) {
    TStandIn sdk("full", "libsteam_api.so");
    UseFolder("full");
    // Held by pointer so that the test can destroy the wrapper early and still read the shutdown
    // call from the log.
    auto steam = std::make_unique<TSteamSDK>();
    ASSERT_TRUE(steam->IsLoaded());
    EXPECT_TRUE(fLog.Contains("Loaded steam library."));
    const std::string start = sdk.Take();
    // The interfaces are fetched in this order, with these versions.
    const char* order[] = {"SteamAPI_Init",
                           "GetISteamUserStats STEAMUSERSTATS_INTERFACE_VERSION012",
                           "GetISteamRemoteStorage STEAMREMOTESTORAGE_INTERFACE_VERSION016",
                           "GetISteamFriends SteamFriends017",
                           "GetISteamUser SteamUser021",
                           "GetISteamRemotePlay STEAMREMOTEPLAY_INTERFACE_VERSION001",
                           "GetISteamInput SteamInput006",
                           "GetISteamUtils SteamUtils010",
                           "Input Init 0",
                           "RunFrame 1",
                           "GetISteamApps STEAMAPPS_INTERFACE_VERSION008",
                           "BLoggedOn",
                           "RequestCurrentStats"};
    // Each search starts where the last call was found, so the list must appear in this order,
    // though other calls may lie between. The appended newline demands the end of a log line, so a
    // name cannot match as the beginning of a longer one.
    size_t at = 0;
    for (const char* call : order) {
        const size_t found = start.find(std::string(call) + "\n", at);
        // Has to be fatal: going on would make npos the start of the next search, and all later
        // calls would fail too.
        ASSERT_NE(found, std::string::npos) << call << " after " << at << " in\n" << start;
        at = found;
    }
    EXPECT_TRUE(steam->SetAchievement(L"ACH_WIN"));
    // Compares everything logged since the last Take, so an additional or missing store call fails
    // here.
    EXPECT_EQ(sdk.Take(), "SetAchievement ACH_WIN\nStoreStats\n");
    EXPECT_TRUE(steam->GetAchievement(L"ACH_WIN"));
    EXPECT_TRUE(steam->ClearAchievement(L"ACH_WIN"));
    EXPECT_FALSE(steam->GetAchievement(L"ACH_WIN"));
    EXPECT_FALSE(steam->GetAchievement(L"NO_SUCH"));
    EXPECT_EQ(steam->GetStat(L"kills"), 42);
    EXPECT_EQ(steam->GetStat(L"no_such"), -1);
    // Drops the calls made by the reads above, so that the next comparison holds only the changes.
    sdk.Take();
    EXPECT_TRUE(steam->SetStat(L"kills", 43));
    EXPECT_TRUE(steam->ResetAllStats(true));
    EXPECT_EQ(sdk.Take(), "SetStat kills 43\nStoreStats\nResetAllStats 1\nStoreStats\n");
    // The wide text reaches the library as UTF-8, which the umlaut proves.
    EXPECT_TRUE(steam->OpenOverlayWebPage(L"https://example.org/ä"));
    EXPECT_EQ(sdk.Take(), "ActivateGameOverlayToWebPage https://example.org/ä 0\n");
    // The path is resolved before it is sent: "old/.." cancels out, and the slashes become
    // backslashes. The result serves as the name of the cloud file.
    steam->DeleteCloudFile(L"/home/u/saves/old/../savegame3.dat");
    EXPECT_EQ(sdk.Take(), "FileDelete \\home\\u\\saves\\savegame3.dat\n");
    steam->Tick();
    EXPECT_EQ(sdk.Take(), "RunFrame 1\n");
    steam.reset();
    EXPECT_EQ(sdk.Take(), "SteamAPI_Shutdown\n");
}

TEST_F(Store, SteamStartFailures) {
    {
        TStandIn sdk("full", "libsteam_api.so", "offline");
        UseFolder("full");
        TSteamSDK steam;
        // Not signed in: reported, but the operations still reach the client.
        EXPECT_TRUE(steam.IsLoaded());
        EXPECT_TRUE(fLog.Contains("Steam: RequestCurrentStats failed"));
    }
    {
        TStandIn sdk("full", "libsteam_api.so", "init_fails");
        UseFolder("full");
        auto steam = std::make_unique<TSteamSDK>();
        EXPECT_FALSE(steam->IsLoaded());
        EXPECT_TRUE(fLog.Contains("Failed to initialize Steam API."));
        // After a failed start the operations answer false, in contrast to the offline case above.
        EXPECT_FALSE(steam->SetAchievement(L"A"));
        steam.reset();
        EXPECT_EQ(sdk.Calls().find("SteamAPI_Shutdown"), std::string::npos) << "a client that never started stops";
    }
    {
        TStandIn sdk("full", "libsteam_api.so", "no_pipe");
        UseFolder("full");
        TSteamSDK steam;
        EXPECT_FALSE(steam.IsLoaded());
        EXPECT_TRUE(fLog.Contains("Steam: No connection possible"));
    }
}

TEST_F(Store, SteamWithoutTheOptionalEntryPointsStillLoads) {
    TStandIn sdk("partial", "libsteam_api.so");
    UseFolder("partial");
    TSteamSDK steam;
    EXPECT_TRUE(steam.IsLoaded());
    const std::string path = kStandIns + "/partial/libsteam_api.so";
    // A missing optional entry point is logged by name with the library's path but does not turn
    // the wrapper off.
    EXPECT_TRUE(fLog.Contains("SteamAPI_RunCallbacks not found in: " + path)) << fLog.Text();
    EXPECT_TRUE(fLog.Contains("SteamAPI_RegisterCallback not found in: " + path));
    EXPECT_FALSE(fLog.Contains("SteamAPI_Init not found"));
}

TEST_F(Store, GalaxyEntryNamesAllResolveInTheStandIn) {
    void* library = dlopen((kStandIns + "/full/libGalaxy.so").c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr);
    // An entry may be known under several names, and one that resolves is enough. The search stops
    // at the first hit, and the first name labels a failure.
    for (const auto& names : TGalaxySDK::EntryNames()) {
        bool found = false;
        for (const char* name : names) found = found || dlsym(library, name) != nullptr;
        EXPECT_TRUE(found) << names.front();
    }
    dlclose(library);
}

TEST_F(Store, GalaxySignsInThenRetrievesBeforeItCounts) {
    TStandIn sdk("full", "libGalaxy.so", "overlay");
    UseFolder("full");
    auto galaxy = std::make_unique<TGalaxySDK>();
    ASSERT_TRUE(galaxy->IsLoaded());
    // Availability goes from true to false and back to true in this test: it is false only from
    // the start of the sign-in until the retrieval has answered. So true alone does not mean that
    // achievements can be set, as the next line shows.
    EXPECT_TRUE(galaxy->IsAvailable(true)) << "ready while no sign-in was started";
    EXPECT_FALSE(galaxy->SetAchievement(L"A"));
    EXPECT_EQ(sdk.Take(), "") << "nothing reaches the SDK before sign-in";

    EXPECT_TRUE(galaxy->InitAndSignIn(L"client", L"secret"));
    EXPECT_EQ(sdk.Take(), "Init client secret .\nRegister 11\nRegister 7\nRegister 38\nSignInGalaxy 0\n");
    EXPECT_FALSE(galaxy->IsAvailable(true));
    // A second sign-in while the first is pending is refused, and no call reaches the library.
    EXPECT_FALSE(galaxy->InitAndSignIn(L"client", L"secret"));
    EXPECT_EQ(sdk.Take(), "");

    // Takes in the sign-in result, and the wrapper at once requests the stats. That answer is not
    // part of the same call, so a second ProcessData is needed.
    galaxy->ProcessData();  // the sign-in answers
    EXPECT_TRUE(fLog.Contains("Galaxy client: Auth successfully"));
    EXPECT_EQ(sdk.Take(), "RequestUserStatsAndAchievements 99\n");
    galaxy->ProcessData();  // the retrieval answers
    EXPECT_TRUE(galaxy->IsAvailable(true));
    EXPECT_TRUE(fLog.Contains("Galaxy client: Achievements and Stats retrieved"));

    // The same call that was refused before the sign-in now goes through and is followed by a
    // store call.
    EXPECT_TRUE(galaxy->SetAchievement(L"A"));
    EXPECT_EQ(sdk.Take(), "SetAchievement A\nStoreStatsAndAchievements\n");
    EXPECT_TRUE(galaxy->GetAchievement(L"A"));
    EXPECT_EQ(galaxy->GetStat(L"kills"), 7);
    EXPECT_TRUE(galaxy->OpenOverlayWebPage(L"https://example.org"));
    EXPECT_EQ(galaxy->Apps()->GetCurrentGameLanguage(0), std::string("french"));
    sdk.Take();
    galaxy.reset();
    EXPECT_EQ(sdk.Take(), "Unregister 11\nUnregister 7\nShutdown\n");
}

TEST_F(Store, GalaxyReportsAnErrorOnceAndFailuresByReason) {
    // Options are separated by spaces and may carry a value; the number after auth_fails selects
    // the reason that the log has to spell out.
    TStandIn sdk("full", "libGalaxy.so", "stats_error auth_fails=2");
    UseFolder("full");
    TGalaxySDK galaxy;
    ASSERT_TRUE(galaxy.InitAndSignIn(L"c", L"s"));
    galaxy.ProcessData();
    EXPECT_TRUE(fLog.Contains("Galaxy Client: Auth (Galaxy Service is not signed in properly)"));
    // A failed sign-in leaves the wrapper unavailable, as no retrieval follows it.
    EXPECT_FALSE(galaxy.IsAvailable(true));
    EXPECT_FALSE(galaxy.OpenOverlayWebPage(L"https://example.org")) << "overlay not initialised";
}

TEST_F(Store, GalaxyRepeatedErrorIsNotReportedTwice) {
    TStandIn sdk("full", "libGalaxy.so", "stats_error");
    UseFolder("full");
    TGalaxySDK galaxy;
    ASSERT_TRUE(galaxy.InitAndSignIn(L"c", L"s"));
    // Sign-in and retrieval must both succeed first, otherwise SetAchievement would be refused
    // before it could meet the error.
    galaxy.ProcessData();
    galaxy.ProcessData();
    ASSERT_TRUE(galaxy.IsAvailable(true));
    EXPECT_FALSE(galaxy.SetAchievement(L"A"));
    EXPECT_TRUE(fLog.Contains("Galaxy client: (InvalidStateError) SetAchievement failed"));
    // Contains would still find the first report, so only the length of the text can show that no
    // second line was added.
    const size_t logged = fLog.Text().size();
    // The same message again is neither logged nor a failure.
    EXPECT_TRUE(galaxy.SetAchievement(L"A"));
    EXPECT_EQ(fLog.Text().size(), logged);
}

TEST_F(Store, EosExchangeCodeLoginQueriesAndRequeriesAfterChanges) {
    TStandIn sdk("full", "libEOSSDK-Linux-Shipping.so");
    UseFolder("full");
    // The key and the login arguments are set before InitAndLogin, which puts both into the calls
    // checked below.
    SetEosEncryptionKey(std::string(64, 'a'));
    TEosSDK::SetLoginArguments("exchangecode", "secret-code", true);
    TEosSDK eos;
    ASSERT_TRUE(eos.IsLoaded());
    // With false the question is only whether the platform has been created; with true the login
    // and the first queries must be done as well. That is why the two answers differ after
    // InitAndLogin.
    EXPECT_FALSE(eos.IsAvailable(false));
    EXPECT_TRUE(fLog.Contains("Loaded eos library."));
    EXPECT_EQ(sdk.Take(), "EOS_Initialize 4 Quillmoran Engine 1.0\nEOS_Logging_SetLogLevel 2147483647 300\n");

    // False does not mean failure here. The login is under way, and its outcome shows later
    // through IsAvailable.
    EXPECT_FALSE(eos.InitAndLogin(L"cid", L"csecret", L"prod", L"sand", L"dep"));
    EXPECT_EQ(sdk.Take(), "EOS_Platform_Create 12 prod sand cid dep flags=112 key=" + std::string(64, 'a') +
                              "\nEOS_Auth_Login type=1 token=secret-code scope=7\n");
    EXPECT_TRUE(fLog.Contains("[EOS SDK] Logging In with Exchange Code"));
    // The SDK's own lines: a warning as information, an error as an error.
    EXPECT_TRUE(fLog.Contains("[EOS SDK] LogEOS: cache is cold"));
    EXPECT_TRUE(fLog.Contains("[EOS SDK] LogEOS: overlay failed"));
    EXPECT_TRUE(eos.IsAvailable(false));
    EXPECT_FALSE(eos.IsAvailable(true));
    EXPECT_FALSE(eos.GetAchievement(L"ACH_A")) << "nothing stored before the queries answer";

    eos.Tick();  // auth
    // The access token is released as soon as the connect login has been handed its text.
    EXPECT_EQ(sdk.Take(), "EOS_Connect_Login access-token\nEOS_Auth_Token_Release\n");
    EXPECT_TRUE(fLog.Contains("[EOS SDK] [0] - Account ID: epicaccount0001, Status: 2"));
    eos.Tick();  // connect
    EXPECT_EQ(sdk.Take(),
              "EOS_Achievements_QueryDefinitions\nEOS_Achievements_QueryPlayerAchievements\nEOS_Stats_QueryStats -1 "
              "-1\n");
    eos.Tick();  // the three queries
    EXPECT_TRUE(eos.IsAvailable(true));
    // The definitions, the player's achievements and the stats were queried together, so one tick
    // answers all three.
    EXPECT_EQ(eos.Definitions().size(), 2u);
    EXPECT_TRUE(eos.GetAchievement(L"ACH_A"));
    EXPECT_FALSE(eos.GetAchievement(L"ACH_B"));
    EXPECT_FALSE(eos.GetAchievement(L"ach_a")) << "names match exactly";
    EXPECT_EQ(eos.GetStat(L"kills"), 10);
    EXPECT_EQ(eos.GetStat(L"missing"), -1);
    ASSERT_EQ(eos.PlayerAchievements().size(), 1u);
    const auto& records = eos.PlayerAchievements().begin()->second;
    ASSERT_EQ(records.size(), 2u);
    // The first record has kills at 10 of 10 and deaths at 1 of 5. One of two goals is reached, so
    // the progress is 1 / 2 and the library's own 0.25 is not used.
    EXPECT_DOUBLE_EQ(records[0]->progress, 0.5) << "one of two stat infos reached";
    EXPECT_DOUBLE_EQ(records[1]->progress, 0.25) << "without stat infos the SDK's progress";

    EXPECT_FALSE(eos.UnlockAchievement(L"ACH_B"));
    // Sent twice on purpose: each ingest adds its amount and must reach the library separately.
    EXPECT_FALSE(eos.IngestStat(L"kills", 5));
    EXPECT_FALSE(eos.IngestStat(L"kills", 5));
    EXPECT_EQ(sdk.Take(), "EOS_Achievements_UnlockAchievements ACH_B\nEOS_Stats_IngestStat kills 5\n"
                          "EOS_Stats_IngestStat kills 5\n");
    // The first tick applies the changes, and their callbacks start new queries; the second tick
    // answers those. The stat is then 10 + 5 + 5 = 20.
    eos.Tick();  // unlock and ingests answer; each queries again
    eos.Tick();
    EXPECT_TRUE(eos.GetAchievement(L"ACH_B"));
    EXPECT_EQ(eos.GetStat(L"kills"), 20);
    // The Epic wrapper answers false to clearing and resetting even when fully signed in.
    EXPECT_FALSE(eos.ClearAchievement(L"ACH_A"));
    EXPECT_FALSE(eos.ResetStats());
    EXPECT_FALSE(fLog.Contains("secret-code")) << "the launcher's password is never logged";
    EXPECT_FALSE(fLog.Contains(std::string(64, 'a'))) << "nor the encryption key";
}

TEST_F(Store, EosPersistentLoginFallsBackToThePortalAndCreatesTheUser) {
    TStandIn sdk("full", "libEOSSDK-Linux-Shipping.so", "auth_invalid new_user");
    UseFolder("full");
    // Another letter case is not the exchange code.
    TEosSDK::SetLoginArguments("ExchangeCode", "x", true);
    TEosSDK eos;
    // Drops the calls made by the start, leaving the login alone for the next check.
    sdk.Take();
    eos.InitAndLogin(L"c", L"s", L"p", L"sb", L"d");
    // Without an exchange code the first attempt is a login of type 2 that carries no token.
    EXPECT_NE(sdk.Take().find("EOS_Auth_Login type=2 token=(none) scope=7\n"), std::string::npos);
    EXPECT_TRUE(fLog.Contains("[EOS SDK] Logging In with Account Portal"));
    // The option makes only the first login fail. The wrapper starts the portal login from within
    // that callback, so it is logged after one tick.
    eos.Tick();
    EXPECT_EQ(sdk.Take(), "EOS_Auth_Login type=6 token=(none) scope=1\n");
    eos.Tick();  // the portal login answers
    eos.Tick();  // connect: no product user yet
    EXPECT_EQ(sdk.Take(), "EOS_Connect_Login access-token\nEOS_Auth_Token_Release\nEOS_Connect_CreateUser\n");
    // The new user takes the place of the one the connect login could not give, and the queries
    // start from there. The following tick answers them.
    eos.Tick();  // the user is created, then queried
    eos.Tick();
    EXPECT_TRUE(eos.IsAvailable(true));
}

TEST_F(Store, EosInitFailureStillCountsAsLoaded) {
    TStandIn sdk("full", "libEOSSDK-Linux-Shipping.so", "init_fails");
    UseFolder("full");
    TEosSDK eos;
    // Loaded means that the library and its entry points were found, whatever EOS_Initialize
    // returned.
    EXPECT_TRUE(eos.IsLoaded());
    EXPECT_TRUE(fLog.Contains("[EOS SDK] Init Failed!"));
    // The log level is set only after a successful start, so its absence shows that the setup
    // stopped there.
    EXPECT_EQ(sdk.Calls().find("SetLogLevel"), std::string::npos);
}

TEST_F(Store, UndecoratedEntryNames) {
    // On 32-bit Windows a stdcall export has a leading underscore and ends in "@" and the size of
    // its arguments. Both are cut off, and a name without the suffix loses just the underscore.
    EXPECT_EQ(TEosSDK::UndecorateName("_EOS_Platform_Create@4"), "EOS_Platform_Create");
    EXPECT_EQ(TEosSDK::UndecorateName("_EOS_Shutdown@0"), "EOS_Shutdown");
    EXPECT_EQ(TEosSDK::UndecorateName("_NoSuffix"), "NoSuffix");
}

}  // namespace
