// The store commands and the `steam` and `galaxy` tables, through Lua, with
// and without the stand-in libraries.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/Process.h"
#include "base/Utf8.h"
#include "lua/LuaStoreTables.h"
#include "lua/commands/CommandTestSupport.h"
#include "store/GameClientSDK.h"
#include "store/StoreLibrary.h"

namespace {

const std::string kStandIns = QM_STORE_STANDINS;

// Resets a stand-in library and reads its call log.
std::string ResetStandIn(const std::string& file, const char* options, void** handle) {
    *handle = dlopen((kStandIns + "/full/" + file).c_str(), RTLD_NOW);
    // A library that cannot be opened leaves a null handle, for which CallsOf gives an empty text
    // and TearDown does nothing. The returned text is empty on success too, so the result tells
    // nothing about the load.
    if (!*handle) return "";
    reinterpret_cast<void (*)(const char*)>(dlsym(*handle, "qm_standin_reset"))(options);
    return "";
}
std::string CallsOf(void* handle) {
    return handle ? reinterpret_cast<const char* (*)()>(dlsym(handle, "qm_standin_calls"))() : "";
}

class StoreScripts : public testlua::TCommandsTest {
protected:
    // The folder has to be set before the clients are built, because their constructors look for
    // the libraries. For the same reason a test calls ResetStandIn before Open: options that
    // arrive later would miss the start of the library.
    void Open(const std::string& folder) {
        SetStoreLibraryFolder(UTF8ToWide(folder.c_str()));
        clients = std::make_unique<TGameClientSDK>();
        control->Services().gameClientSDK = clients.get();
        RegisterStoreTables(L);
    }
    // The order matters: the services hold a bare pointer to the clients, so it is cleared before
    // they are destroyed. The clients go while the handles still keep the libraries loaded, and
    // the Lua side is torn down last.
    void TearDown() override {
        if (control) control->Services().gameClientSDK = nullptr;
        clients.reset();
        SetStoreLibraryFolder(L"");
        SetShellOpener("");
        for (void* handle : handles)
            if (handle) dlclose(handle);
        testlua::TCommandsTest::TearDown();
    }
    std::unique_ptr<TGameClientSDK> clients;
    // One slot for each library a test opens; unused slots stay null and are skipped on teardown.
    void* handles[3] = {};
};

TEST_F(StoreScripts, WithoutLibrariesEveryCommandGivesItsDefault) {
    const std::filesystem::path empty = std::filesystem::path(testing::TempDir()) / "store-scripts-empty";
    std::filesystem::create_directories(empty);
    Open(empty.string());
    // 0 is the command's own default. A loaded store without a value answers -1 instead, as the
    // next test shows.
    EXPECT_EQ(Eval("getGameClientStat('kills')"), "0");
    EXPECT_EQ(Eval("getGameClientAchievement('A')"), "false");
    EXPECT_EQ(Eval("setGameClientAchievement('A', {flags=1, clear=true})"), "false");
    EXPECT_EQ(Eval("setGameClientStat('kills', 3)"), "false");
    EXPECT_EQ(Eval("resetGameClientStats(true)"), "false");
    EXPECT_EQ(Eval("initGameClient('id', 'secret')"), "false");
    for (const char* name : {"steam_initialized", "galaxy_initialized", "galaxy_ready", "eos_initialized", "eos_ready"})
        EXPECT_EQ(Eval(std::string("getProperty('") + name + "')"), "false") << name;
    // No overlay takes the page: the system's opener decides.
    SetShellOpener("true");
    // The opener is a shell command, and `true` succeeds whatever page it is given, so no browser
    // is needed for this answer.
    EXPECT_EQ(Eval("startDefaultBrowser('https://example.org')"), "true");
    // The tables answer nothing without the library.
    EXPECT_EQ(Eval("steam.isSteamDeck()"), "false");
    EXPECT_EQ(Eval("steam.getFormFactor()"), "false");
    // select('#') counts the results, so 0 means that the call returned no value at all, which is
    // different from returning nil.
    EXPECT_EQ(Eval("select('#', steam.getControllers())"), "0");
    EXPECT_EQ(Eval("steam.userID"), "nil");
    EXPECT_EQ(Eval("select('#', getmetatable(galaxy).getCurrentGameLanguage())"), "0");
}

TEST_F(StoreScripts, CommandsReachEveryLoadedStoreAndTheLastAnswerCounts) {
    ResetStandIn("libsteam_api.so", "", &handles[0]);
    ResetStandIn("libGalaxy.so", "overlay", &handles[1]);
    ResetStandIn("libEOSSDK-Linux-Shipping.so", "", &handles[2]);
    Open(kStandIns + "/full");
    ASSERT_TRUE(clients->SteamLoaded() && clients->GalaxyLoaded() && clients->EosLoaded());
    EXPECT_EQ(Eval("getProperty('steam_initialized')"), "true");
    EXPECT_EQ(Eval("getProperty('galaxy_ready')"), "true") << "no sign-in started yet";
    // Loading the Epic library is not enough for this property; it turns true once initGameClient
    // has created the platform.
    EXPECT_EQ(Eval("getProperty('eos_initialized')"), "false");

    // Epic answers last, and always false for a set.
    EXPECT_EQ(Eval("setGameClientAchievement('ACH_WIN')"), "false");
    // The command answered false, yet the log proves that Steam was called: the answer of one
    // store does not stop the others.
    EXPECT_NE(CallsOf(handles[0]).find("SetAchievement ACH_WIN\nStoreStats\n"), std::string::npos);
    EXPECT_EQ(Eval("setGameClientAchievement('ACH_WIN', {flags=1, clear=true})"), "false");
    EXPECT_NE(CallsOf(handles[0]).find("ClearAchievement ACH_WIN\nStoreStats\n"), std::string::npos);
    EXPECT_EQ(Eval("getGameClientStat('kills')"), "-1") << "Epic has stored nothing yet";

    // Galaxy and Epic sign in from one command; only Epic's answer is seen.
    EXPECT_EQ(Eval("initGameClient('id', 'secret', 'prod', 'sand', 'dep')"), "false");
    // Galaxy gets the first two arguments only; the product, sandbox and deployment go to Epic.
    EXPECT_NE(CallsOf(handles[1]).find("Init id secret .\n"), std::string::npos);
    EXPECT_NE(CallsOf(handles[2]).find("EOS_Platform_Create 12 prod sand id dep"), std::string::npos);
    EXPECT_EQ(Eval("getProperty('galaxy_ready')"), "false");
    EXPECT_EQ(Eval("getProperty('eos_initialized')"), "true");
    EXPECT_EQ(Eval("getProperty('eos_ready')"), "false");
    // Galaxy needs two ticks, one for the sign-in and one for the retrieval. Epic needs three: the
    // auth login, the connect login and the queries. Four ticks therefore finish both.
    for (int i = 0; i < 4; ++i) clients->Tick();
    EXPECT_EQ(Eval("getProperty('galaxy_ready')"), "true");
    EXPECT_EQ(Eval("getProperty('eos_ready')"), "true");
    EXPECT_EQ(Eval("getGameClientStat('kills')"), "10") << "Epic's stored value";
    EXPECT_EQ(Eval("getGameClientAchievement('ACH_A')"), "true");

    // The Galaxy overlay decides the browser, even after Steam opened the page.
    SetShellOpener("false");
    // With an opener that always fails, true can only come from an overlay.
    EXPECT_EQ(Eval("startDefaultBrowser('https://example.org')"), "true");
    EXPECT_NE(CallsOf(handles[0]).find("ActivateGameOverlayToWebPage https://example.org 0"), std::string::npos);
    EXPECT_NE(CallsOf(handles[1]).find("ShowOverlayWithWebPage https://example.org"), std::string::npos);
}

TEST_F(StoreScripts, SteamTableHandlesAndValues) {
    ResetStandIn("libsteam_api.so", "deck", &handles[0]);
    Open(kStandIns + "/full");
    ASSERT_TRUE(clients->SteamLoaded());
    EXPECT_EQ(Eval("type(steam.getControllers)"), "function");
    // The first handle is 2^64 - 1. It has to reach Lua as text, since a signed 64-bit integer
    // would print it as -1 and a float would round it.
    EXPECT_EQ(Eval("table.concat(steam.getControllers(), ',')"), "18446744073709551615,7");
    EXPECT_EQ(Eval("steam.userID"), "76561197960287930");
    // The write raises no error but stores nothing; rawget passes by the metatable to prove it.
    Run("steam.anything = 1");
    EXPECT_EQ(Eval("rawget(steam, 'anything')"), "nil");
    EXPECT_EQ(Eval("steam[1]"), "nil");
    // Handle texts: any non-digit makes 0; decimal wraps modulo 2^64.
    EXPECT_EQ(Eval("steam.getCurrentActionSet('41')"), "42");
    EXPECT_EQ(Eval("steam.getCurrentActionSet('0x10')"), "1");
    EXPECT_EQ(Eval("steam.getCurrentActionSet(' 5')"), "1");
    // The text is 2^64 + 1, which wraps to handle 1 and gives 2.
    EXPECT_EQ(Eval("steam.getCurrentActionSet('18446744073709551617')"), "2");
    EXPECT_EQ(Eval("math.type(steam.getControllerForGamepadIndex(2))"), "integer");
    EXPECT_EQ(Eval("string.format('%d', steam.getControllerForGamepadIndex(2))"), "1002");
    EXPECT_EQ(Eval("select('#', steam.getAnalogActionData('1', '12'))"), "4");
    // select(3, ...) passes on the results from the third one, so this checks the third of the
    // four.
    EXPECT_EQ(Eval("select(3, steam.getAnalogActionData('1', '12'))"), "false");
    // The braces gather all six results, and the ".0" shows that they arrive as floats.
    EXPECT_EQ(Eval("table.concat({steam.getMotionData('1')}, ',')"), "1.0,2.0,3.0,4.0,5.0,6.0");
    EXPECT_EQ(Eval("table.concat(steam.getDigitalActionOrigins('1', '2', '3'), ',')"), "1,2");
    EXPECT_EQ(Eval("steam.isSteamDeck()"), "true");
    EXPECT_EQ(Eval("steam.getCurrentGameLanguage()"), "german");
    EXPECT_NE(ErrorOf("steam.getStringForActionOrigin('x')").find("number expected"), std::string::npos);
}

}  // namespace
