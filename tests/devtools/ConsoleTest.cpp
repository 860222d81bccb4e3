// The developer console driven through its key handling, as a person types:
// text events, then Return.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "base/TraceFlags.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "devtools/Console.h"

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        TraceFlags.store(0);
        L = luaL_newstate();
        luaL_openlibs(L);
        hall = Child(fGame.GetGameObject(), eScenes, NameId::GameSceneLinks, "Hall");
        Child(fGame.GetGameObject(), eScenes, NameId::GameSceneLinks, "Back Yard");
        counter = Child(hall, eValues, NameId::SceneValues, "counter");
        counter.SetInt(NameId::ValueInt, 3);
        door = Child(hall, eConditions, NameId::SceneConditions, "door is open");
        door.SetBool(NameId::ConditionIsVariable, true);
        door.SetBool(NameId::ConditionValue, false);
        hero = Child(fGame.GetGameObject(), eCharacters, NameId::GameCharacterLinks, "Hero Smith");
        rags = Child(hero, eOutfits, NameId::CharacterOutfits, "Old Rags");
        suit = Child(hero, eOutfits, NameId::CharacterOutfits, "Sunday Best");
        hero.SetLink(NameId::CharacterCurrentOutfit, rags, false);
        TQulObjRef villain = Child(fGame.GetGameObject(), eCharacters, NameId::GameCharacterLinks, "Villain");
        cloak = Child(villain, eOutfits, NameId::CharacterOutfits, "Cloak");
        TQulObjRef lamp = Child(hall, eObjects, NameId::SceneObjects, "brass key");  // not an item
        key = Child(hall, eObjects, NameId::SceneObjects, "brass key");
        key.SetBool(NameId::ObjectIsItem, true);
        (void)lamp;
        TConsoleContext context;
        context.activeCharacter = [this] { return hero; };
        context.game = [this] { return &fGame; };
        context.lua = [this] { return L; };
        context.loadBookmark = [this](int32_t slot) { calls.push_back("load bookmark " + std::to_string(slot)); };
        context.saveBookmark = [this](int32_t slot) { calls.push_back("save bookmark " + std::to_string(slot)); };
        context.loadSavegame = [this](int32_t slot) { calls.push_back("load savegame " + std::to_string(slot)); };
        context.fontCount = [] { return 2; };
        console = std::make_unique<TConsole>(context);
        console->SetVisible(true);
    }
    void TearDown() override {
        console.reset();
        lua_close(L);
        TraceFlags.store(0);
    }
    TQulObjRef Child(const TQulObjRef& parent, int32_t table, int32_t field, const char* name) {
        TQulObjRef child;
        parent->GetDataSet()->CreateObject(child, table, parent, field, false);
        child->SetName(TCountedString(name));
        return child;
    }
    // Types the line as text events and runs it; the console's answer. An
    // open completion list would take Return, so Escape closes it first.
    std::vector<std::wstring> Run(const std::wstring& line) {
        Type(line);
        if (console->GetShownCount() > 0) Key(SDLK_ESCAPE);
        EXPECT_TRUE(console->HandleKeyEvent(TConsole::kKeyDown, L"", SDLK_RETURN, 0));
        return console->GetOutput();
    }
    void Type(const std::wstring& text) {
        for (wchar_t c : text) EXPECT_TRUE(console->HandleKeyEvent(TConsole::kTextInput, std::wstring(1, c), 0, 0));
    }
    void Key(int32_t key, int32_t modifiers = 0) { console->HandleKeyEvent(TConsole::kKeyDown, L"", key, modifiers); }

    using Lines = std::vector<std::wstring>;
    TQuillmoranGame fGame;
    TQulObjRef hall, counter, door, hero, rags, suit, cloak, key;
    lua_State* L = nullptr;
    std::vector<std::string> calls;
    std::unique_ptr<TConsole> console;
};

TEST_F(ConsoleTest, HiddenConsoleLetsKeysThroughAndShownConsoleSwallowsThem) {
    console->SetVisible(false);
    EXPECT_FALSE(console->HandleKeyEvent(TConsole::kTextInput, L"a", 0, 0));
    // Home toggles the statistics also while hidden, and still reaches the game.
    EXPECT_FALSE(console->HandleKeyEvent(TConsole::kKeyDown, L"", SDLK_HOME, 0));
    EXPECT_TRUE(console->IsStatisticsVisible());
    console->SetVisible(true);
    EXPECT_TRUE(console->HandleKeyEvent(TConsole::kKeyUp, L"", SDLK_a, 0));
    EXPECT_FALSE(console->HandleKeyEvent(4, L"", 0, 0));
    EXPECT_TRUE(console->HandleKeyEvent(TConsole::kKeyDown, L"", SDLK_a, 0));
    EXPECT_EQ(console->GetInputLine(), L"");  // printable key-downs carry no text

    TConsole packaged(TConsoleContext{.containersEnabled = [] { return true; }});
    packaged.HandleKeyEvent(TConsole::kKeyDown, L"", SDLK_HOME, 0);
    EXPECT_FALSE(packaged.IsStatisticsVisible());
}

TEST_F(ConsoleTest, InputLineEditing) {
    Type(L"abc");
    Key(SDLK_LEFT);
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(console->GetInputLine(), L"ac");
    Key(SDLK_HOME);
    Key(SDLK_BACKSPACE);  // at the start: nothing
    Key(SDLK_DELETE);
    EXPECT_EQ(console->GetInputLine(), L"c");
    Key(SDLK_END);
    Key(SDLK_DELETE);  // at the end: nothing
    Key(SDLK_RIGHT);
    Type(L"d");
    EXPECT_EQ(console->GetInputLine(), L"cd");
    Key(SDLK_ESCAPE);
    EXPECT_EQ(console->GetInputLine(), L"");
    Key(SDLK_TAB);
    EXPECT_FALSE(console->IsVisible());
}

TEST_F(ConsoleTest, HistoryKeepsTheLast25AndRecallsWithAlt) {
    Key(SDLK_UP, KMOD_LALT);  // empty history: nothing
    EXPECT_EQ(console->GetInputLine(), L"");
    for (int i = 1; i <= 26; ++i) Run(L"help " + std::to_wstring(i));
    ASSERT_EQ(console->GetHistory().size(), 25u);
    EXPECT_EQ(console->GetHistory().front(), L"help 2");
    Key(SDLK_UP, KMOD_LALT);
    EXPECT_EQ(console->GetInputLine(), L"help 26");
    EXPECT_EQ(console->GetCursor(), 7);
    Key(SDLK_UP, KMOD_LALT);
    EXPECT_EQ(console->GetInputLine(), L"help 25");
    Key(SDLK_DOWN, KMOD_LALT);
    Key(SDLK_DOWN, KMOD_LALT);  // past the newest: wraps to the oldest
    EXPECT_EQ(console->GetInputLine(), L"help 2");
    // Right after a command, Alt+Down gives the second oldest.
    Key(SDLK_ESCAPE);
    Run(L"help");
    Key(SDLK_DOWN, KMOD_LALT);
    EXPECT_EQ(console->GetInputLine(), L"help 4");
}

TEST_F(ConsoleTest, AnswersOfTheCommandLanguage) {
    struct Case {
        const wchar_t* line;
        Lines answer;
    } cases[] = {
        {L"", {L"Invalid Command"}},
        {L"frobnicate", {L"Invalid Command"}},
        {L"help me", {L"Too Many Arguments"}},
        {L"PRINT", {L"Invalid Command Argument"}},
        {L"add thing", {}},
        {L"add thing x", {L"Too Many Arguments"}},
        {L"set value counter abc", {L"Invalid Command Value"}},
        {L"set value nobody 1", {L"Object nobody Not Found"}},
        {L"set value counter 3", {L"Value Not Changed"}},
        {L"SET CONDITION \"door is open\"", {L"Invalid Command Argument"}},
        {L"set condition \"door is open\" true", {L"Condition Changed"}},
        {L"set condition \"door is open\" TRUE", {L"Condition Not Changed"}},
        {L"SET CONSOLEALPHA 5", {L"Invalid Command Value"}},
        {L"set consolefont 3", {L"Invalid Command Value"}},
        {L"set consolebgcolor nocolour", {L"Invalid Command Value"}},
        {L"set consoletextwrap maybe", {L"Invalid Command Argument"}},
        {L"CLEAR TRACE", {L"Invalid Command Argument"}},
        {L"set trace all maybe", {L"Invalid Command Argument"}},
        {L"show textures sideways", {L"Invalid Command Value"}},
        {L"load B1", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.answer) << c.line;
    EXPECT_FLOAT_EQ(console->GetTextAlpha(), 1.0f);
    EXPECT_EQ(console->GetFontIndex(), 0);
    EXPECT_TRUE(door.GetBool(NameId::ConditionValue));
    EXPECT_TRUE(calls.empty());
}

TEST_F(ConsoleTest, HelpListsTheCommands) {
    Lines help = Run(L"HELP");
    ASSERT_EQ(help.size(), 49u);
    EXPECT_EQ(help.front(), L"ADD ITEM item");
    EXPECT_EQ(help[1], L"");
    EXPECT_EQ(help[8], L"EXEC <Scripting-Command>");
    EXPECT_EQ(help[47], L"SHOW TEXTURES [ON|OFF]");
    EXPECT_EQ(help.back(), L"");
}

TEST_F(ConsoleTest, SetValueReadsTheLeadingNumber) {
    EXPECT_EQ(Run(L"set value counter 12abc"), Lines{L"Value Changed"});
    EXPECT_EQ(counter.GetInt(NameId::ValueInt), 12);
    EXPECT_EQ(Run(L"SET VALUE counter  -7"), Lines{L"Value Changed"});
    EXPECT_EQ(counter.GetInt(NameId::ValueInt), -7);
}

TEST_F(ConsoleTest, QuotedNamesMayHoldBlanksAndAnOpenQuoteTakesTheRest) {
    EXPECT_EQ(Run(L"set condition \"door is open\" true"), Lines{L"Condition Changed"});
    // No closing quote: the name is the rest of the line.
    console->SetVisible(true);
    Type(L"set value \"counter 5");
    console->ParseCommandLine();
    EXPECT_EQ(console->GetArgument(0), L"counter 5");
    EXPECT_EQ(console->GetInputLine(), L"set value \"counter 5");  // the line stays as typed
}

TEST_F(ConsoleTest, SetOutfitFindsQuotedNamesAndChecksTheOwner) {
    EXPECT_EQ(Run(L"set outfit \"Hero Smith\" Cloak"), Lines{L"Outfit Does Not Belong To Character"});
    EXPECT_EQ(Run(L"set outfit Hero \"Sunday Best\""), Lines{L"Object Hero Not Found"});
    EXPECT_EQ(Run(L"set outfit \"Hero Smith\" \"Sunday Suit\""), Lines{L"Object Sunday Suit Not Found"});
    EXPECT_TRUE(hero.GetLink(NameId::CharacterCurrentOutfit).Equals(rags));
    EXPECT_EQ(Run(L"SET OUTFIT \"Hero Smith\" \"Sunday Best\""), Lines{L"Outfit Changed"});
    EXPECT_TRUE(hero.GetLink(NameId::CharacterCurrentOutfit).Equals(suit));
}

TEST_F(ConsoleTest, ItemsGoToAndFromTheActiveCharacter) {
    auto items = [this] {
        TObjectList list;
        hero.GetLinkList(NameId::CharacterItems, 0, list);
        return list.size();
    };
    EXPECT_EQ(Run(L"remove item \"brass key\""), Lines{L"Item Does Not Exist"});
    EXPECT_EQ(Run(L"ADD ITEM \"brass key\""), Lines{L"Item Added"});  // the item, not the plain object
    EXPECT_EQ(items(), 1u);
    EXPECT_EQ(Run(L"add item \"brass key\""), Lines{L"Item Already Exists"});
    EXPECT_EQ(Run(L"add item \"Brass Key\""), Lines{L"Object Brass Key Not Found"});
    EXPECT_EQ(Run(L"remove item \"brass key\""), Lines{L"Item Removed"});
    EXPECT_EQ(items(), 0u);
}

TEST_F(ConsoleTest, PrintListsTheGamesObjects) {
    struct Case {
        const wchar_t* line;
        const wchar_t* heading;
        const wchar_t* mention;
    } cases[] = {
        {L"print scenes", L"All Scenes:", L"\"Back Yard\""},
        {L"PRINT Characters", L"All Characters:", L"Hero Smith"},
        {L"print conditions", L"All Conditions:", L"door is open"},
        {L"print values", L"All Values:", L"counter"},
    };
    for (const Case& c : cases) {
        Lines lines = Run(c.line);
        ASSERT_FALSE(lines.empty()) << c.line;
        EXPECT_EQ(lines.front(), c.heading);
        bool mentioned = false;
        for (const std::wstring& line : lines) mentioned = mentioned || line.find(c.mention) != std::wstring::npos;
        EXPECT_TRUE(mentioned) << c.line;
    }
    EXPECT_EQ(Run(L"print nonsense"), Lines{L"Invalid Command Argument"});
}

TEST_F(ConsoleTest, ConsoleSettings) {
    Run(L"set consolealpha 10");
    EXPECT_FLOAT_EQ(console->GetTextAlpha(), 0.1f);
    Run(L"set consolebgalpha 0");
    EXPECT_FLOAT_EQ(console->GetBackgroundAlpha(), 0.0f);
    Run(L"set consolecommandbgalpha 100");
    EXPECT_FLOAT_EQ(console->GetCommandBackgroundAlpha(), 1.0f);
    Run(L"set consolebgcolor ff0000");  // RRGGBB red
    EXPECT_EQ(console->GetBackgroundColour(), 0x0000FFu);
    Run(L"set consolecommandbgcolor Red");
    EXPECT_EQ(console->GetCommandBackgroundColour(), 0x0000FFu);
    Run(L"set consolebgcolor blue");
    EXPECT_EQ(console->GetBackgroundColour(), 0xFF0000u);
    EXPECT_EQ(Run(L"set consolefont 2"), Lines{});
    EXPECT_EQ(console->GetFontIndex(), 1);
    Run(L"set consoletextwrap off");
    EXPECT_FALSE(console->GetTextWrap());
}

TEST_F(ConsoleTest, TraceFlagsSetAndClear) {
    EXPECT_EQ(Run(L"set trace all on"), Lines{L"Trace Added"});
    EXPECT_EQ(TraceFlags.load(), 7u);
    EXPECT_EQ(Run(L"clear trace action"), Lines{L"Trace Cleared"});
    EXPECT_EQ(TraceFlags.load(), 5u);
    EXPECT_EQ(Run(L"set trace animation off"), Lines{L"Trace Cleared"});
    EXPECT_EQ(TraceFlags.load(), 4u);
    EXPECT_EQ(Run(L"clear trace all"), Lines{L"Trace Cleared"});
    EXPECT_EQ(TraceFlags.load(), 0u);
}

TEST_F(ConsoleTest, ExecRunsLuaAndShowsItsErrors) {
    lua_pushinteger(L, 99);  // something already on the stack stays
    EXPECT_EQ(Run(L"EXEC return 1"), Lines{L"Success Executing Script"});
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(Run(L"exec   answer = 6 * 7  "), Lines{L"Success Executing Script"});
    lua_getglobal(L, "answer");
    EXPECT_EQ(lua_tointeger(L, -1), 42);
    lua_pop(L, 1);
    Lines failed = Run(L"EXEC x=");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].rfind(L"Script Execution Failed:[string \"console\"]:1:", 0), 0u) << failed[0];
    Lines thrown = Run(L"EXEC error('boom')");
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_NE(thrown[0].find(L"boom"), std::wstring::npos);
    EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(ConsoleTest, LoadAndSaveReachTheSavegameOperations) {
    Run(L"LOAD B07");
    Run(L"load s12");
    Run(L"save b03");
    Run(L"SAVE S03");  // saving a savegame slot does nothing
    Run(L"load Bxy");
    Run(L"load B123");  // not three characters
    EXPECT_EQ(calls,
              (std::vector<std::string>{"load bookmark 7", "load savegame 12", "save bookmark 3", "load bookmark 0"}));
}

TEST_F(ConsoleTest, LongInputLinesWork) {
    std::wstring name(10 * 1024, L'x');
    EXPECT_EQ(Run(L"set value " + name + L" 1"), Lines{L"Object " + name + L" Not Found"});
}

}  // namespace
