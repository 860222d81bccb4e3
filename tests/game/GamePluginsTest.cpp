// The game's plugins: their folders, descriptions and action parts by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "base/Log.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"
#include "data/model/QulObjRef.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/RunningActions.h"
#include "game/control/GamePlugins.h"

namespace {

// Entries are split at commas and semicolons, and blanks around names and numbers are trimmed
// while blanks inside a name stay. Empty entries are no error. A number must be decimal, above
// zero, within range and without a tail.
TEST(PluginActionParts, EntriesAreNameColonNumberAndBadOnesAreLeftOutWithTheFileNamed) {
    struct Case {
        const wchar_t* text;
        bool good;
        std::vector<std::pair<std::wstring, int32_t>> parts;
    };
    // In the last case "Bad:" makes the result false, yet Good and Also on either side of it are
    // still returned: one bad entry does not cost its neighbours.
    const Case cases[] = {
        {L"", true, {}},
        {L" , ;", true, {}},
        {L"SetWeather:500", true, {{L"SetWeather", 500}}},
        {L" Set Weather : 500 ,Thunder:501;Rain:7", true, {{L"Set Weather", 500}, {L"Thunder", 501}, {L"Rain", 7}}},
        {L"NoNumber", false, {}},
        {L":500", false, {}},
        {L"Zero:0, Minus:-3, Hex:0x20, Tail:5x, Huge:99999999999", false, {}},
        {L"Good:600, Bad:, Also:601", false, {{L"Good", 600}, {L"Also", 601}}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::vector<TPluginActionPart> parts;
        EXPECT_EQ(ParsePluginActionParts(c.text, L"\\games\\demo\\plugins\\w\\config.ini", parts), c.good) << c.text;
        // Reduced to pairs, which compare in one step and keep the order of the entries.
        std::vector<std::pair<std::wstring, int32_t>> seen;
        for (const TPluginActionPart& part : parts) seen.emplace_back(part.name, part.number);
        EXPECT_EQ(seen, c.parts) << c.text;
        // The file must be named exactly when the parse reports a bad entry, so a good text may
        // not log it either. The path is passed with backslashes and logged with forward slashes.
        EXPECT_EQ(log.Contains("/games/demo/plugins/w/config.ini"), !c.good) << c.text;
    }
}

// Builds a game whose plugin objects point at folders in a temporary directory. Folder writes the
// disk side and Plugin the game side, so a test can let the two disagree.
class GamePluginsTest : public ::testing::Test {
protected:
    ScopedTempDir temp;
    TQuillmoranGame game;
    // Declared before plugins, whose constructor takes it: members are built in the order of
    // declaration.
    TActionRunner runner;
    TGamePlugins plugins{runner};

    // A plugin folder under the game's "plugins" folder with its description.
    void Folder(const std::string& relative, const std::string& description) {
        std::filesystem::create_directories(temp.OS(relative));
        // An empty description creates the folder without a config.ini, which is how a test gets a
        // plugin with nothing to read.
        if (!description.empty()) WriteBytes(temp.OS(relative + "/config.ini"), description);
    }
    // The directory text is stored unchecked and also serves as the object's name, so tests can
    // pass paths that Load must refuse.
    void Plugin(const std::wstring& directory, bool active) {
        TQulObjRef plugin;
        game.CreateObject(plugin, ePlugins, game.GetGameObject(), NameId::GamePlugins, false);
        plugin.SetName(TCountedString::FromWide(directory));
        plugin.SetBool(NameId::PluginActive, active);
        plugin.SetPath(NameId::PluginDirectory, directory);
    }
};

TEST_F(GamePluginsTest, ActivePluginsAreReadWithTheirPartsAndBadPartsAreLeftOut) {
    // Written as the player's config.ini may be: a section header, blanks
    // around '=', a comment, a key the player does not know.
    Folder("plugins/Weather", "[Plugin]\nName = Weather\nDescription= Rain and sun\nVersion =1.2\nAuthor=Ann\n"
                              "# made by hand\nDate=2026-12-01\nClass=WeatherPlugin\nOptions=fast\nColour=blue\n"
                              "ActionParts = SetWeather:500, Thunder:501, Pause:30\n");
    // Of these four entries two survive: Fog with 600 and the first Rain with 502. The second Rain
    // repeats a name, and Endless carries a built-in command's number.
    Folder("plugins/Other", "ActionParts=Fog:600;Rain:502;Rain:503;Endless:6\n");
    Folder("plugins/Off", "Name=Off\nActionParts=Sleep:510\n");
    Plugin(L"Weather", true);
    Plugin(L"Other", true);
    Plugin(L"Off", false);
    LogCapture log;
    // Off is not active, so two of the three plugins count. The game folder ends in a backslash
    // here and has none in the other tests; both forms must work.
    EXPECT_EQ(plugins.Load(game, temp.Engine() + L"\\"), 2);
    // An assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(plugins.GetPlugins().size(), 2u);
    const TPluginDescription& weather = plugins.GetPlugins()[0];
    EXPECT_EQ(weather.name, L"Weather");
    EXPECT_EQ(weather.description, L"Rain and sun");
    EXPECT_EQ(weather.version, L"1.2");
    EXPECT_EQ(weather.author, L"Ann");
    EXPECT_EQ(weather.date, L"2026-12-01");
    EXPECT_EQ(weather.className, L"WeatherPlugin");
    EXPECT_EQ(weather.options, L"fast");
    EXPECT_EQ(weather.folder, temp.Engine("plugins/Weather"));
    // The lines left out are each logged with the file and the line.
    const std::string file = temp.OS("plugins/Weather/config.ini");
    EXPECT_TRUE(log.Contains(file + " line 1: section header skipped")) << log.Text();
    EXPECT_TRUE(log.Contains(file + " line 10: unknown key 'Colour' skipped")) << log.Text();
    // A description without a Name is named by its folder.
    EXPECT_EQ(plugins.GetPlugins()[1].name, L"Other");
    // Parts are looked up by name across both plugins; -1 means that no part has the name.
    EXPECT_EQ(plugins.FindActionPart(L"SetWeather"), 500);
    EXPECT_EQ(plugins.FindActionPart(L"Thunder"), 501);
    EXPECT_EQ(plugins.FindActionPart(L"Fog"), 600);
    EXPECT_EQ(plugins.FindActionPart(L"Rain"), 502);
    // A built-in command's number (MakePause, Endif) would never reach the
    // plugin; a name or number a plugin gives twice stays with the first.
    for (const wchar_t* left : {L"Pause", L"Endless", L"Sleep"}) EXPECT_EQ(plugins.FindActionPart(left), -1) << left;
    EXPECT_EQ(plugins.GetPlugins()[1].actionParts.size(), 2u);
    EXPECT_TRUE(log.Contains("Pause (30) is left out: its number belongs to a built-in command"));
    EXPECT_TRUE(log.Contains("Rain (503) is left out"));
    // Reading again starts from nothing.
    plugins.Clear();
    EXPECT_EQ(plugins.FindActionPart(L"SetWeather"), -1);
}

// Two plugins choosing one number or one name: neither gets it, whatever
// their order, and the error names both. The game's own list of its custom
// parts gives the numbers where it names a part.
TEST_F(GamePluginsTest, PartsOfTwoPluginsWithOneNumberOrNameAreRefusedAndTheGamesListGivesNumbers) {
    // SetWeather and Sing share the number 500, and Thunder has a different number in each plugin.
    // Sun and Fly clash with nothing and show that the other parts of a clashing plugin still
    // load.
    Folder("plugins/Weather", "ActionParts=SetWeather:500, Thunder:501, Sun:502\n");
    Folder("plugins/Birds", "ActionParts=Sing:500, Thunder:777, Fly:503\n");
    Plugin(L"Weather", true);
    Plugin(L"Birds", true);
    // The second pass loads into the same object without a Clear. SetWeather going from -1 to 500
    // shows that Load works the clashes out anew.
    for (bool withList : {false, true}) {
        SCOPED_TRACE(withList ? "with the game's list" : "without it");
        if (withList) {
            TStringList listed;
            // Moving Sing to 520 leaves 500 to SetWeather alone, so both load. Fly had no clash,
            // but the list still overrides its 503 with 521. Thunder is not listed and stays
            // refused.
            listed.push_back(TCountedString::FromWide(L"Sing:520"));
            listed.push_back(TCountedString::FromWide(L"Fly: 521"));
            game.GetGameObject().SetStringList(NameId::GameCustomActionParts, listed);
        }
        LogCapture log;
        // A clash costs the parts, not the plugins: both still count as loaded.
        EXPECT_EQ(plugins.Load(game, temp.Engine()), 2);
        EXPECT_EQ(plugins.FindActionPart(L"Thunder"), -1);
        EXPECT_EQ(plugins.FindActionPart(L"Sun"), 502);
        EXPECT_TRUE(log.Contains("Plugins 'Weather' and 'Birds' clash: 'Weather' gives the action part Thunder the "
                                 "number 501, 'Birds' gives Thunder the number 777; neither part is loaded"))
            << log.Text();
        if (!withList) {
            EXPECT_EQ(plugins.FindActionPart(L"SetWeather"), -1);
            EXPECT_EQ(plugins.FindActionPart(L"Sing"), -1);
            EXPECT_EQ(plugins.FindActionPart(L"Fly"), 503);
            EXPECT_TRUE(log.Contains("'Weather' gives the action part SetWeather the number 500, 'Birds' gives Sing "
                                     "the number 500"));
        } else {
            EXPECT_EQ(plugins.FindActionPart(L"SetWeather"), 500);
            EXPECT_EQ(plugins.FindActionPart(L"Sing"), 520);
            EXPECT_EQ(plugins.FindActionPart(L"Fly"), 521);
        }
    }
}

// Parent steps, absolute paths, a drive letter and an empty name are refused. A folder that exists
// but has no config.ini does not count as loaded either.
TEST_F(GamePluginsTest, AFolderThatLeavesThePluginsFolderOrHasNoDescriptionIsRefused) {
    Folder("outside", "ActionParts=Escape:520\n");
    // This folder exists, so "inner/../inner" would lead to a real plugin inside the plugins
    // folder. It is refused all the same: a parent step is enough, wherever the path ends.
    Folder("plugins/inner", "ActionParts=Inner:521\n");
    Folder("plugins/Empty", "");
    for (const wchar_t* directory :
         {L"../outside", L"..\\outside", L"inner/../../outside", L"inner/../inner", L"/tmp", L"C:\\games", L""})
        Plugin(directory, true);
    Plugin(L"Empty", true);
    LogCapture log;
    EXPECT_EQ(plugins.Load(game, temp.Engine()), 0);
    EXPECT_EQ(plugins.FindActionPart(L"Escape"), -1);
    EXPECT_EQ(plugins.FindActionPart(L"Inner"), -1);
    EXPECT_TRUE(log.Contains("Refused to load the plugin folder '../outside'"));
    EXPECT_TRUE(log.Contains("Refused to load the plugin folder '/tmp'"));
    // The directory was given as C:\games; the log writes it with forward slashes.
    EXPECT_TRUE(log.Contains("Refused to load the plugin folder 'C:/games'"));
    EXPECT_TRUE(log.Contains("Refused to load the plugin folder 'inner/../inner'"));
    EXPECT_TRUE(log.Contains(temp.OS("plugins/Empty/config.ini") + " is missing"));
}

// Registration goes by the part's name, but the executor finds the function by the part's number,
// so only a loaded part can be registered.
TEST_F(GamePluginsTest, ALuaFunctionGoesToTheExecutorUnderThePartsNumberOnly) {
    Folder("plugins/Weather", "ActionParts=SetWeather:500\n");
    Plugin(L"Weather", true);
    ASSERT_EQ(plugins.Load(game, temp.Engine()), 1);
    EXPECT_FALSE(plugins.RegisterLuaActionPart(L"Unknown", 11));
    EXPECT_TRUE(plugins.RegisterLuaActionPart(L"SetWeather", 12));
    int32_t reference = -1;
    // Starts from the runner's side: 500 is the number from config.ini, and 12 is the Lua
    // reference registered for SetWeather above.
    EXPECT_TRUE(runner.PartHooks().FindLuaPlugin(500, reference));
    EXPECT_EQ(reference, 12);
    // Takes the registration out of the runner's hooks before the fixture is torn down.
    runner.PartHooks().Clear();
}

}  // namespace
