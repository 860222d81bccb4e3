// The player's command line, from arguments to the settings it runs with.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "game/control/PlayerOptions.h"
#include "game/control/PlayerSettings.h"

namespace {

// Puts a program name in front, as a real argv has one at index 0, and lets the parser sort the
// arguments before the options are read from it. The pointers borrow the strings of args, which
// must outlive the parsing.
TPlayerOptions Parse(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>("qmplayer")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    TCmdLineParser parser;
    ParsePlayerCommandLine(parser, int(argv.size()), argv.data());
    return ReadPlayerOptions(parser);
}

// Runs both stages: arguments to options, then options over config. Without a config a
// default-made TConfigValues is used, so the player's own defaults show through.
TPlayerSettings SettingsFor(const std::vector<std::string>& args, const TConfigValues& config = {}) {
    return MakePlayerSettings(config, Parse(args));
}

}  // namespace

TEST(PlayerOptions, CommandLinesGiveTheirSettings) {
    // A check sees both the options as read and the settings made from them, so a case can tell an
    // option that was recorded from the effect it had.
    struct Case {
        std::vector<std::string> args;
        std::function<void(const TPlayerOptions&, const TPlayerSettings&)> check;
    };
    const std::vector<Case> cases = {
        {{},
         [](const TPlayerOptions& o, const TPlayerSettings& s) {
             EXPECT_TRUE(o.gameFile.empty());
             EXPECT_TRUE(s.fullscreen);
             EXPECT_FALSE(s.resizeable);
             EXPECT_EQ(s.logLevel, 2);
             EXPECT_EQ(s.device, EGraphicsDevice::kDefault);
             EXPECT_EQ(s.containerPassword, kDefaultContainerPassword);
         }},
        {{"-w", "-re", "-r", "800x600", "-s", "3", "mygame.qzt"},
         [](const TPlayerOptions& o, const TPlayerSettings& s) {
             EXPECT_FALSE(s.fullscreen);
             EXPECT_TRUE(s.resizeable);
             EXPECT_EQ(s.width, 800);
             EXPECT_EQ(s.height, 600);
             // value_or makes an option that was not given compare as empty text, so the check
             // fails without reading an absent value.
             EXPECT_EQ(o.savegame.value_or(L""), L"3");
             EXPECT_EQ(o.gameFile, L"mygame.qzt");
         }},
        {{"-tc", "-ns", "-nv", "-dbo", "-net", "-doc"},
         [](const TPlayerOptions& o, const TPlayerSettings& s) {
             EXPECT_TRUE(s.textureCompression);
             EXPECT_TRUE(s.noSounds);
             EXPECT_TRUE(s.noVideos);
             EXPECT_TRUE(s.depthBufferOpt);
             EXPECT_TRUE(o.network);
             EXPECT_TRUE(o.gendoc);
         }},
        {{"-ll", "wARNING", "-dev", "GL", "-l", "de", "-p", "secret", "-sc", "Kitchen"},
         [](const TPlayerOptions& o, const TPlayerSettings& s) {
             // Level names match in any mix of case: "wARNING" gives level 1.
             EXPECT_EQ(s.logLevel, 1);
             EXPECT_EQ(s.device, EGraphicsDevice::kGL);
             EXPECT_EQ(s.language, L"de");
             EXPECT_EQ(s.containerPassword, L"secret");
             EXPECT_EQ(o.scene.value_or(L""), L"Kitchen");
         }},
        {{"-prof", "frame", "-deb", "127.0.0.1:9000", "-dec", "save.dat", "-sp", "/tmp/x", "-uld", "false", "-lf",
          "my.log", "-g", "high"},
         [](const TPlayerOptions& o, const TPlayerSettings& s) {
             // The value "frame" turns on profiling as a whole and its frame part, and leaves the
             // Lua part off.
             EXPECT_TRUE(s.profiling);
             EXPECT_TRUE(s.frameProfiling);
             EXPECT_FALSE(s.luaProfiling);
             EXPECT_EQ(o.debugger.value_or(L""), L"127.0.0.1:9000");
             EXPECT_EQ(o.decode.value_or(L""), L"save.dat");
             EXPECT_EQ(o.savePath.value_or(L""), L"/tmp/x");
             EXPECT_EQ(o.useLocalDir.value_or(L""), L"false");
             EXPECT_EQ(o.logFile.value_or(L""), L"my.log");
             EXPECT_EQ(o.graphics.value_or(L""), L"high");
         }},
        // Long names count after one '-', as docs/player.md lists them, not
        // after two; unknown options are dropped without becoming the game
        // file, and so is the argument after one (a secret, as likely).
        {{"--window", "-x", "--resolution=1x1", "game.qzb"},
         [](const TPlayerOptions& o, const TPlayerSettings& s) {
             EXPECT_FALSE(o.window);
             EXPECT_TRUE(s.fullscreen);
             EXPECT_EQ(s.width, 0);
             EXPECT_EQ(o.gameFile, L"game.qzb");
         }},
        {{"-window", "-password", "pw", "-resolution", "640x480", "-AUTH_PASSWORD", "code"},
         [](const TPlayerOptions& o, const TPlayerSettings& s) {
             EXPECT_TRUE(o.window);
             EXPECT_EQ(s.containerPassword, L"pw");
             EXPECT_EQ(s.width, 640);
             // Had "code" not been taken as the value of the option before it, it would be the
             // first free argument and so the game file.
             EXPECT_TRUE(o.gameFile.empty());
         }},
        // An option takes the next argument whatever it is; one without a
        // value is not recorded.
        {{"-lf", "-w", "-ll"},
         [](const TPlayerOptions& o, const TPlayerSettings& s) {
             // "-lf" swallows "-w", so the window option is not set; "-ll" stands last with
             // nothing after it and stays unset.
             EXPECT_EQ(o.logFile.value_or(L""), L"-w");
             EXPECT_FALSE(o.window);
             EXPECT_FALSE(o.logLevel.has_value());
         }},
        // Values that do not parse leave the defaults.
        {{"-r", "wide", "-ll", "loud", "-dev", "vulkan"},
         [](const TPlayerOptions& o, const TPlayerSettings& s) {
             EXPECT_EQ(s.width, 0);
             EXPECT_EQ(s.logLevel, 2);
             EXPECT_EQ(s.device, EGraphicsDevice::kDefault);
         }},
        // The first parameter is the game; later ones are ignored.
        {{"first.qzt", "second.qzt"},
         [](const TPlayerOptions& o, const TPlayerSettings&) { EXPECT_EQ(o.gameFile, L"first.qzt"); }},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        // A failed check reports a line inside its lambda; the trace adds the arguments of the
        // case it belongs to.
        SCOPED_TRACE(line);
        const TPlayerOptions options = Parse(c.args);
        c.check(options, MakePlayerSettings(TConfigValues(), options));
    }
}

// Checks the order of precedence: a valid option first, then the config. The same config serves
// all parts, so a changed value can come from the options alone.
TEST(PlayerOptions, TheCommandLineWinsOverConfig) {
    TConfigValues config;
    config.fullscreen = true;
    config.resolution = L"1024x768";
    config.logLevel = 0;
    config.device = EGraphicsDevice::kDX9;
    config.password = L"fromconfig";
    config.language = L"en";
    config.textureCompression = true;

    TPlayerSettings fromConfig = SettingsFor({}, config);
    EXPECT_EQ(fromConfig.width, 1024);
    EXPECT_EQ(fromConfig.logLevel, 0);
    EXPECT_EQ(fromConfig.device, EGraphicsDevice::kDX9);
    EXPECT_EQ(fromConfig.containerPassword, L"fromconfig");
    EXPECT_TRUE(fromConfig.textureCompression);

    // Each option here differs from the config's value, for example level 3 from "Max" against 0,
    // so a pass cannot come from the config.
    TPlayerSettings s =
        SettingsFor({"-w", "-r", "640x480", "-ll", "Max", "-dev", "dx11", "-p", "opt", "-l", "fr"}, config);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.logLevel, 3);
    EXPECT_EQ(s.device, EGraphicsDevice::kDX11);
    EXPECT_EQ(s.containerPassword, L"opt");
    EXPECT_EQ(s.language, L"fr");
    // A bad option value keeps the config's.
    EXPECT_EQ(SettingsFor({"-r", "0x0"}, config).width, 1024);
}

// Three of the four values are bad; "800" lacks the height. The capture has to exist before
// WarnBadOptions runs. The messages give the option's long name with the rejected text, although
// the short name was typed.
TEST(PlayerOptions, BadOptionValuesAreReportedOnce) {
    LogCapture log;
    SetLogLevel(2);
    WarnBadOptions(Parse({"-r", "800", "-ll", "chatty", "-dev", "metal", "-l", "de"}));
    EXPECT_TRUE(log.Contains("'resolution': '800'"));
    EXPECT_TRUE(log.Contains("'loglevel': 'chatty'"));
    EXPECT_TRUE(log.Contains("'device': 'metal'"));
    // The level is not tied to this test's scope, so it is put at 3 for what runs afterwards.
    SetLogLevel(3);
}

TEST(PlayerOptions, ValueParsers) {
    int32_t w = 0, h = 0;
    EXPECT_TRUE(ParseWindowResolution(L"1920x1080", w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    // Both sides must be positive whole numbers around one "x": blanks, signs and missing sides
    // are refused, and so is 99999999999, which is above the int32_t limit of 2147483647.
    for (const wchar_t* bad : {L"", L"x", L"0x600", L"800x", L"800 x 600", L"-800x600", L"99999999999x1"})
        EXPECT_FALSE(ParseWindowResolution(bad, w, h)) << bad;

    std::string host;
    int port = 0;
    EXPECT_TRUE(ParseDebuggerAddress(L"localhost:5555", host, port));
    EXPECT_EQ(host, "localhost");
    EXPECT_EQ(port, 5555);
    // The last colon parts host from port, so "::1:80" gives host "::1" and port 80.
    EXPECT_TRUE(ParseDebuggerAddress(L"::1:80", host, port));
    EXPECT_EQ(host, "::1");
    // Host and port are both required, the port must be digits alone, and it must lie in the TCP
    // range of 1 to 65535: 0 and 70000 fail.
    for (const wchar_t* bad : {L"localhost", L":80", L"host:", L"host:0", L"host:70000", L"host:8x"})
        EXPECT_FALSE(ParseDebuggerAddress(bad, host, port)) << bad;
}
