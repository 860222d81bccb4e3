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
#include "base/FileTestSupport.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "devtools/Console.h"

namespace {

// Runs the console's commands against a small game held in memory and checks the answer lines, the
// changed data objects and the calls that reach the game. SetUp fills the game and then builds the
// console from a context of functions; those that would act on a running game only append a text
// to `calls`. Run types a line character by character, presses Return and gives back the output,
// while Type and Key serve the tests that need single keys. The context functions read the
// fixture's members when called, so a test may change `logPath` after the console exists. TearDown
// releases the console before it closes the Lua state that the context hands out.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flags are global to the process. Clearing them here and in TearDown keeps one test's
        // bits out of the next.
        TraceFlags.store(0);
        L = luaL_newstate();
        luaL_openlibs(L);
        hall = Child(fGame.GetGameObject(), eScenes, NameId::GameSceneLinks, "Hall");
        Child(fGame.GetGameObject(), eScenes, NameId::GameSceneLinks, "Back Yard");
        counter = Child(hall, eValues, NameId::SceneValues, "counter");
        // The answer "Value Not Changed" to `set value counter 3` depends on this start value.
        counter.SetInt(NameId::ValueInt, 3);
        door = Child(hall, eConditions, NameId::SceneConditions, "door is open");
        door.SetBool(NameId::ConditionIsVariable, true);
        // Starts false, so that setting it to true is a change the first time and none the second
        // time.
        door.SetBool(NameId::ConditionValue, false);
        hero = Child(fGame.GetGameObject(), eCharacters, NameId::GameCharacterLinks, "Hero Smith");
        rags = Child(hero, eOutfits, NameId::CharacterOutfits, "Old Rags");
        suit = Child(hero, eOutfits, NameId::CharacterOutfits, "Sunday Best");
        // The hero wears the rags at first, which makes "Sunday Best" a real change and lets the
        // refused commands be seen to leave the outfit alone.
        hero.SetLink(NameId::CharacterCurrentOutfit, rags, false);
        TQulObjRef villain = Child(fGame.GetGameObject(), eCharacters, NameId::GameCharacterLinks, "Villain");
        cloak = Child(villain, eOutfits, NameId::CharacterOutfits, "Cloak");
        // Has the same name as the item and is created before it, so a search by name alone could
        // come back with this one. ADD ITEM has to look at ObjectIsItem as well.
        TQulObjRef lamp = Child(hall, eObjects, NameId::SceneObjects, "brass key");  // not an item
        key = Child(hall, eObjects, NameId::SceneObjects, "brass key");
        key.SetBool(NameId::ObjectIsItem, true);
        (void)lamp;
        TQulObjRef game = fGame.GetGameObject();
        door2 = Child(hall, eObjects, NameId::SceneObjects, "door");
        Child(door2, eAnimations, NameId::ObjectAnimations, "opening");
        backYard = Child(game, eScenes, NameId::GameSceneLinks, "Garden");
        // Must stay the first object of this scene and without a position. CHANGE SCENE passes
        // over it to "gate", the first one with a position, whereas SET CHARACTERTOSCENE takes it
        // as it is.
        Child(backYard, eObjects, NameId::SceneObjects, "hidden");  // at (0, 0)
        Child(backYard, eObjects, NameId::SceneObjects, "gate").SetPoint(NameId::ObjectPosition, TPoint(50, 60));
        Child(backYard, eObjects, NameId::SceneObjects, "old well").SetPoint(NameId::ObjectPosition, TPoint(5, 6));
        Child(game, eScenes, NameId::GameSceneLinks, "Main Menu").SetBool(NameId::SceneIsMenu, true);
        Child(game, eScenes, NameId::GameSceneLinks, "Empty");
        // The animation hangs on an outfit, not on the hero directly, so SHOW CHARACTERANIMATION
        // has to go through the character's outfits to find it.
        Child(rags, eAnimations, NameId::OutfitTalkAnimations, "wave");
        walk = Child(game, eActions, NameId::Actions, "walk");
        game.SetPoint(NameId::GameWindowResolution, TPoint(640, 480));
        // `wrapLines` is left unset, so the answers come back in whole lines. The wrapping test
        // builds a console of its own for that.
        TConsoleContext context;
        context.activeCharacter = [this] { return hero; };
        context.game = [this] { return &fGame; };
        context.lua = [this] { return L; };
        context.loadBookmark = [this](int32_t slot) { calls.push_back("load bookmark " + std::to_string(slot)); };
        context.saveBookmark = [this](int32_t slot) { calls.push_back("save bookmark " + std::to_string(slot)); };
        context.loadSavegame = [this](int32_t slot) { calls.push_back("load savegame " + std::to_string(slot)); };
        // With two fonts, `set consolefont 2` is the highest number accepted and 3 is refused.
        context.fontCount = [] { return 2; };
        auto name = [](const TQulObjRef& o) { return WideToUTF8(o.GetName().ToWide()); };
        context.currentScene = [this] { return hall; };
        context.setActiveCharacter = [this, name](const TQulObjRef& c) { calls.push_back("active " + name(c)); };
        // Records the parent's name too, so that a test can tell in which scene the object was
        // found.
        context.changeSceneToObject = [this, name](const TQulObjRef& o) {
            calls.push_back("change to " + name(o.GetParent()) + "/" + name(o));
        };
        context.beamCharacter = [this, name](const TQulObjRef& c, const TQulObjRef& o) {
            calls.push_back("beam " + name(c) + " to " + name(o.GetParent()) + "/" + name(o));
        };
        context.requestSceneChange = [this, name](const TQulObjRef& s) { calls.push_back("show " + name(s)); };
        // Puts every character in the Garden, which is why SHOW CHARACTER Villain ends in "show
        // Garden".
        context.characterScene = [this](const TQulObjRef&) { return backYard; };
        context.startAnimation = [this, name](const TQulObjRef& a) { calls.push_back("start " + name(a)); };
        context.runningActions = [this](TObjectList& list) { list.push_back(walk); };
        context.stopAction = [this, name](const TQulObjRef& a) { calls.push_back("stop " + name(a)); };
        context.dumpActions = [](Lines& lines) { lines.push_back(L"Running Actions:"); };
        context.dumpSounds = [](Lines& lines) { lines.push_back(L"music.ogg"); };
        context.dumpSpriteCache = [](Lines& lines) { lines.push_back(L"cache"); };
        context.dumpTextures = [](Lines& lines) { lines.push_back(L"Average Fill Ratio: 0 %"); };
        context.logPath = [this] { return logPath; };
        context.lineHeight = [this](int32_t) { return lineHeight; };
        console = std::make_unique<TConsole>(context);
        // Works out the margin and the row limit from the game's resolution, so it has to follow
        // the SetPoint above.
        console->ApplyScreenSize();
        console->SetVisible(true);
    }
    void TearDown() override {
        console.reset();
        lua_close(L);
        TraceFlags.store(0);
    }
    // Creates an object in `table` under `parent`, linked through `field`, in the parent's own
    // data set. Names need not be unique: the two "brass key" objects are made this way on
    // purpose.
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
        // This has to be EXPECT: the ASSERT forms return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(console->HandleKeyEvent(TConsole::kKeyDown, L"", SDLK_RETURN, 0));
        return console->GetOutput();
    }
    void Type(const std::wstring& text) {
        for (wchar_t c : text) EXPECT_TRUE(console->HandleKeyEvent(TConsole::kTextInput, std::wstring(1, c), 0, 0));
    }
    void Key(int32_t key, int32_t modifiers = 0) { console->HandleKeyEvent(TConsole::kKeyDown, L"", key, modifiers); }

    using Lines = std::vector<std::wstring>;
    TQuillmoranGame fGame;
    TQulObjRef hall, counter, door, hero, rags, suit, cloak, key, door2, backYard, walk;
    std::wstring logPath;
    int32_t lineHeight = 20;
    lua_State* L = nullptr;
    // Keeps the order of the calls and is not emptied by Run, so a test that checks several lines
    // separately clears it in between.
    std::vector<std::string> calls;
    // Held by pointer so that a test can put a console with another context in its place.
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
    // Being shown does not mean swallowing everything: an event of type 4 is still passed on.
    EXPECT_FALSE(console->HandleKeyEvent(4, L"", 0, 0));
    EXPECT_TRUE(console->HandleKeyEvent(TConsole::kKeyDown, L"", SDLK_a, 0));
    EXPECT_EQ(console->GetInputLine(), L"");  // printable key-downs carry no text

    // With `containersEnabled` answering true, Home must not switch the statistics on, unlike in
    // the first part of the test.
    TConsole packaged(TConsoleContext{.containersEnabled = [] { return true; }});
    packaged.HandleKeyEvent(TConsole::kKeyDown, L"", SDLK_HOME, 0);
    EXPECT_FALSE(packaged.IsStatisticsVisible());
}

TEST_F(ConsoleTest, InputLineEditing) {
    Type(L"abc");
    // The cursor goes from 3 to 2, so Backspace takes the "b" in front of it. After Home the
    // cursor is at 0, where Backspace has nothing to take and Delete removes the "a".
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
    // With a completion list open Tab would accept a row. The Escape before has left none, so Tab
    // hides the console.
    Key(SDLK_TAB);
    EXPECT_FALSE(console->IsVisible());
}

TEST_F(ConsoleTest, HistoryKeepsTheLast25AndRecallsWithAlt) {
    // Alt is what makes the arrow keys recall lines; without it they move the selection in the
    // completion list.
    Key(SDLK_UP, KMOD_LALT);  // empty history: nothing
    EXPECT_EQ(console->GetInputLine(), L"");
    // "help 1" to "help 26" are refused as having too many arguments, yet they are remembered.
    // With 26 lines and room for 25, "help 1" drops out.
    for (int i = 1; i <= 26; ++i) Run(L"help " + std::to_wstring(i));
    ASSERT_EQ(console->GetHistory().size(), 25u);
    EXPECT_EQ(console->GetHistory().front(), L"help 2");
    Key(SDLK_UP, KMOD_LALT);
    EXPECT_EQ(console->GetInputLine(), L"help 26");
    EXPECT_EQ(console->GetCursor(), 7);
    Key(SDLK_UP, KMOD_LALT);
    EXPECT_EQ(console->GetInputLine(), L"help 25");
    // The first press goes from 25 back to 26, the second one past the end.
    Key(SDLK_DOWN, KMOD_LALT);
    Key(SDLK_DOWN, KMOD_LALT);  // past the newest: wraps to the oldest
    EXPECT_EQ(console->GetInputLine(), L"help 2");
    // Right after a command, Alt+Down gives the second oldest.
    Key(SDLK_ESCAPE);
    // This line pushes out "help 2". The oldest is then "help 3", and the second oldest, expected
    // below, "help 4".
    Run(L"help");
    Key(SDLK_DOWN, KMOD_LALT);
    EXPECT_EQ(console->GetInputLine(), L"help 4");
}

TEST_F(ConsoleTest, AnswersOfTheCommandLanguage) {
    struct Case {
        const wchar_t* line;
        // An empty answer means that the console prints nothing at all, which is how it meets some
        // unknown words, such as in "add thing".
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
    // The lines run in order on one console and one game, so a line may depend on an earlier one:
    // the second setting of the condition is "Not Changed" because the line before it made it
    // true. It also shows that TRUE is read in either case.
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.answer) << c.line;
    // The refused settings must leave the console as it was: alpha 5 and font 3 were answered with
    // an error and nothing was stored.
    EXPECT_FLOAT_EQ(console->GetTextAlpha(), 1.0f);
    EXPECT_EQ(console->GetFontIndex(), 0);
    EXPECT_TRUE(door.GetBool(NameId::ConditionValue));
    // "load B1" is a character short of a slot name and must be dropped before it reaches
    // loadBookmark.
    EXPECT_TRUE(calls.empty());
}

TEST_F(ConsoleTest, HelpListsTheCommands) {
    Lines help = Run(L"HELP");
    // The count includes blank lines such as the second and the last. The page numbers in the
    // drawing tests rest on it as well.
    ASSERT_EQ(help.size(), 49u);
    EXPECT_EQ(help.front(), L"ADD ITEM item");
    EXPECT_EQ(help[1], L"");
    EXPECT_EQ(help[8], L"EXEC <Scripting-Command>");
    EXPECT_EQ(help[47], L"SHOW TEXTURES [ON|OFF]");
    EXPECT_EQ(help.back(), L"");
}

TEST_F(ConsoleTest, SetValueReadsTheLeadingNumber) {
    // Digits are read up to the first other character, giving 12. A text with no number in front,
    // such as "abc", is refused instead.
    EXPECT_EQ(Run(L"set value counter 12abc"), Lines{L"Value Changed"});
    EXPECT_EQ(counter.GetInt(NameId::ValueInt), 12);
    // The two blanks before the number count as one gap; they must not produce an empty argument
    // between the name and the value.
    EXPECT_EQ(Run(L"SET VALUE counter  -7"), Lines{L"Value Changed"});
    EXPECT_EQ(counter.GetInt(NameId::ValueInt), -7);
}

TEST_F(ConsoleTest, QuotedNamesMayHoldBlanksAndAnOpenQuoteTakesTheRest) {
    EXPECT_EQ(Run(L"set condition \"door is open\" true"), Lines{L"Condition Changed"});
    // No closing quote: the name is the rest of the line.
    console->SetVisible(true);
    Type(L"set value \"counter 5");
    // Parses without running the line, so that the arguments can be looked at. Argument 0 is the
    // first word after SET VALUE, and as the quote never closes, it takes in the blank and the 5.
    console->ParseCommandLine();
    EXPECT_EQ(console->GetArgument(0), L"counter 5");
    EXPECT_EQ(console->GetInputLine(), L"set value \"counter 5");  // the line stays as typed
}

TEST_F(ConsoleTest, SetOutfitFindsQuotedNamesAndChecksTheOwner) {
    // The cloak exists but hangs on the villain. That gets an answer of its own, different from
    // the one for a name that is not found.
    EXPECT_EQ(Run(L"set outfit \"Hero Smith\" Cloak"), Lines{L"Outfit Does Not Belong To Character"});
    // Names must match as a whole: "Hero" does not find "Hero Smith".
    EXPECT_EQ(Run(L"set outfit Hero \"Sunday Best\""), Lines{L"Object Hero Not Found"});
    EXPECT_EQ(Run(L"set outfit \"Hero Smith\" \"Sunday Suit\""), Lines{L"Object Sunday Suit Not Found"});
    EXPECT_TRUE(hero.GetLink(NameId::CharacterCurrentOutfit).Equals(rags));
    EXPECT_EQ(Run(L"SET OUTFIT \"Hero Smith\" \"Sunday Best\""), Lines{L"Outfit Changed"});
    EXPECT_TRUE(hero.GetLink(NameId::CharacterCurrentOutfit).Equals(suit));
}

TEST_F(ConsoleTest, ItemsGoToAndFromTheActiveCharacter) {
    // Reads the hero's links afresh on each call, so the count shows what the command stored and
    // not merely what it answered.
    auto items = [this] {
        TObjectList list;
        hero.GetLinkList(NameId::CharacterItems, 0, list);
        return list.size();
    };
    // The key exists in the game, but the hero does not carry it; REMOVE ITEM looks at the items
    // of the active character.
    EXPECT_EQ(Run(L"remove item \"brass key\""), Lines{L"Item Does Not Exist"});
    EXPECT_EQ(Run(L"ADD ITEM \"brass key\""), Lines{L"Item Added"});  // the item, not the plain object
    EXPECT_EQ(items(), 1u);
    EXPECT_EQ(Run(L"add item \"brass key\""), Lines{L"Item Already Exists"});
    // Object names are compared with their case, unlike the command words, which work in capitals
    // and small letters alike.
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
        // Looks for the name anywhere in the answer, since the layout of the lines below the
        // heading is not what is tested. The flag stays true once the name has been seen.
        for (const std::wstring& line : lines) mentioned = mentioned || line.find(c.mention) != std::wstring::npos;
        EXPECT_TRUE(mentioned) << c.line;
    }
    EXPECT_EQ(Run(L"print nonsense"), Lines{L"Invalid Command Argument"});
}

TEST_F(ConsoleTest, ConsoleSettings) {
    // The command takes a percentage and the console keeps a fraction, so 10 becomes 0.1. The two
    // backgrounds are tried at the ends of the range, 0 and 100.
    Run(L"set consolealpha 10");
    EXPECT_FLOAT_EQ(console->GetTextAlpha(), 0.1f);
    Run(L"set consolebgalpha 0");
    EXPECT_FLOAT_EQ(console->GetBackgroundAlpha(), 0.0f);
    Run(L"set consolecommandbgalpha 100");
    EXPECT_FLOAT_EQ(console->GetCommandBackgroundAlpha(), 1.0f);
    // The typed order is the reverse of the stored one: red is typed first but kept in the lowest
    // byte, so ff0000 becomes 0x0000FF and blue becomes 0xFF0000. Colour names are found whatever
    // their case.
    Run(L"set consolebgcolor ff0000");  // RRGGBB red
    EXPECT_EQ(console->GetBackgroundColour(), 0x0000FFu);
    Run(L"set consolecommandbgcolor Red");
    EXPECT_EQ(console->GetCommandBackgroundColour(), 0x0000FFu);
    Run(L"set consolebgcolor blue");
    EXPECT_EQ(console->GetBackgroundColour(), 0xFF0000u);
    EXPECT_EQ(Run(L"set consolefont 2"), Lines{});
    // Fonts are numbered from 1 in the command and from 0 in the console.
    EXPECT_EQ(console->GetFontIndex(), 1);
    Run(L"set consoletextwrap off");
    EXPECT_FALSE(console->GetTextWrap());
}

TEST_F(ConsoleTest, TraceFlagsSetAndClear) {
    EXPECT_EQ(Run(L"set trace all on"), Lines{L"Trace Added"});
    // "all" sets the bits 1, 2 and 4. Clearing the action bit, 2, leaves 5, and switching the
    // animation bit, 1, off leaves 4, which goes with "clear trace all".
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
    // The 1 returned by the script must be taken off again, leaving just the 99 pushed before it.
    EXPECT_EQ(lua_gettop(L), 1);
    // The script is the rest of the line and is not split into arguments, so its own blanks do no
    // harm. The assignment leaves a global behind in the Lua state, which the next lines read
    // back.
    EXPECT_EQ(Run(L"exec   answer = 6 * 7  "), Lines{L"Success Executing Script"});
    lua_getglobal(L, "answer");
    EXPECT_EQ(lua_tointeger(L, -1), 42);
    lua_pop(L, 1);
    Lines failed = Run(L"EXEC x=");
    ASSERT_EQ(failed.size(), 1u);
    // Compares the beginning only: the chunk name and line number are fixed, while the wording
    // after them is Lua's own. This script fails when it is compiled, the next one while it runs.
    EXPECT_EQ(failed[0].rfind(L"Script Execution Failed:[string \"console\"]:1:", 0), 0u) << failed[0];
    Lines thrown = Run(L"EXEC error('boom')");
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_NE(thrown[0].find(L"boom"), std::wstring::npos);
    // Neither error message may stay on the stack; `answer` was popped above for the sake of this
    // count.
    EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(ConsoleTest, LoadAndSaveReachTheSavegameOperations) {
    Run(L"LOAD B07");
    Run(L"load s12");
    Run(L"save b03");
    Run(L"SAVE S03");  // saving a savegame slot does nothing
    // The length is right but there are no digits, which reads as slot 0 and not as an error.
    // Hence "load bookmark 0" in the list below.
    Run(L"load Bxy");
    Run(L"load B123");  // not three characters
    EXPECT_EQ(calls,
              (std::vector<std::string>{"load bookmark 7", "load savegame 12", "save bookmark 3", "load bookmark 0"}));
}

TEST_F(ConsoleTest, LongInputLinesWork) {
    // The 10240 characters arrive as separate key events, then pass through the parser and into
    // the answer. The name must come out in full, not cut to some buffer's length.
    std::wstring name(10 * 1024, L'x');
    EXPECT_EQ(Run(L"set value " + name + L" 1"), Lines{L"Object " + name + L" Not Found"});
}

TEST_F(ConsoleTest, CommandsOnScenesCharactersActionsAndAnimations) {
    // The Hall does hold objects, but none was given a position, so CHANGE SCENE reports that it
    // has none. For "show objectanimation nothing opening" the answer names the animation,
    // although it is the object that is missing.
    struct Case {
        const wchar_t* line;
        Lines answer;
        // The expected entries of the fixture's `calls`. An empty list checks that a refused line
        // did not reach the recorded game operations.
        std::vector<std::string> calls;
    } cases[] = {
        {L"change character Villain", {L"Current Character Changed"}, {"active Villain"}},
        {L"change character nobody", {L"Object nobody Not Found"}, {}},
        {L"change lobby", {L"Invalid Command Argument"}, {}},
        // Without an object: the first one placed inside the scene.
        {L"change scene Garden", {}, {"change to Garden/gate"}},
        {L"change scene Garden \"old well\"", {}, {"change to Garden/old well"}},
        {L"change scene Garden nothing", {L"Object nothing Not Found"}, {}},
        {L"change scene Hall", {L"The Scene Hall Has No Objects"}, {}},
        {L"change scene nowhere", {L"Object nowhere Not Found"}, {}},
        // The current scene's object first, else any object of that name.
        {L"set charactertoobject \"Hero Smith\" door", {L"Character Set To Object"}, {"beam Hero Smith to Hall/door"}},
        {L"set charactertoobject \"Hero Smith\" gate",
         {L"Character Set To Object"},
         {"beam Hero Smith to Garden/gate"}},
        {L"set charactertoobject nobody nothing", {L"Object nobody Not Found"}, {}},
        {L"set charactertoscene Villain Garden", {L"Character Set To Object"}, {"beam Villain to Garden/hidden"}},
        {L"set charactertoscene Villain \"Main Menu\"", {L"Scene Is Not A Playable Scene"}, {}},
        {L"set charactertoscene Villain Empty", {L"Scene Has No Objects"}, {}},
        {L"set charactertosceneobject Villain Garden \"old well\"",
         {L"Character Set To Object"},
         {"beam Villain to Garden/old well"}},
        {L"set charactertosceneobject Villain nowhere gate", {L"Object nowhere Not Found"}, {}},
        {L"set charactertosceneobject Villain Garden nothing", {L"Object nothing Not Found"}, {}},
        {L"show scene Garden", {}, {"show Garden"}},
        {L"show scene nowhere", {L"Object nowhere Not Found"}, {}},
        {L"show character Villain", {}, {"show Garden"}},
        {L"show objectanimation door opening", {}, {"start opening"}},
        {L"show objectanimation door closing", {L"Object closing Not Found"}, {}},
        {L"show objectanimation nothing opening", {L"Object opening Not Found"}, {}},
        {L"show characteranimation \"Hero Smith\" wave", {}, {"start wave"}},
        {L"show characteranimation Villain wave", {L"Object wave Not Found"}, {}},
        {L"show lobby", {L"Invalid Command Argument"}, {}},
        {L"remove action walk", {L"Action Removed"}, {"stop walk"}},
        {L"remove action nothing", {L"Object nothing Not Found"}, {}},
        {L"remove animation nothing", {L"Object nothing Not Found"}, {}},
        {L"remove thing", {}, {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_EQ(Run(c.line), c.answer) << c.line;
        EXPECT_EQ(calls, c.calls) << c.line;
    }
    // An action is also found by the id of its data object.
    calls.clear();
    // The id is written out in decimal and stands where the name would. It has to lead to the same
    // action as "walk" does.
    EXPECT_EQ(Run(L"remove action " + std::to_wstring(walk.GetObjectKey().id)), Lines{L"Action Removed"});
    EXPECT_EQ(calls, std::vector<std::string>{"stop walk"});
}

TEST_F(ConsoleTest, ReportsAndTheAnimationMemoryLine) {
    EXPECT_EQ(Run(L"print actions"), Lines{L"Running Actions:"});
    // The heading comes from the console, as the context's dumpSounds adds just the file name. For
    // the actions the heading is part of what dumpActions delivers.
    EXPECT_EQ(Run(L"print sounds"), (Lines{L"Loaded Sounds:", L"music.ogg"}));
    EXPECT_EQ(Run(L"print cache"), Lines{L"cache"});
    EXPECT_EQ(Run(L"print textures"), Lines{L"Average Fill Ratio: 0 %"});
    Lines animations = Run(L"print animations");
    ASSERT_GE(animations.size(), 2u);
    EXPECT_EQ(animations.back(), L"Total size of all active animations in graphics memory: 0 Bytes");
    EXPECT_EQ(animations[animations.size() - 2], L"");
    // The unit changes at powers of ten, but the division is by 1024 and rounds down: 10000 / 1024
    // is 9 KB, 9999999 / 1024 is 9765 KB, and 10000000 / 1048576 is 9 MB.
    EXPECT_EQ(FormatAnimationMemory(9999), L"Total size of all active animations in graphics memory: 9999 Bytes");
    EXPECT_EQ(FormatAnimationMemory(10000), L"Total size of all active animations in graphics memory: 9 KB");
    EXPECT_EQ(FormatAnimationMemory(9999999), L"Total size of all active animations in graphics memory: 9765 KB");
    EXPECT_EQ(FormatAnimationMemory(10000000), L"Total size of all active animations in graphics memory: 9 MB");
}

TEST_F(ConsoleTest, PrintAndClearTheLogFile) {
    ScopedTempDir dir;
    logPath = UTF8ToWide(dir.OS("messages.log").c_str());
    EXPECT_EQ(Run(L"print log"), Lines{L"Failed To Open Log"});  // no file yet
    {
        std::FILE* f = std::fopen(dir.OS("messages.log").c_str(), "w");
        std::fputs("first line\nsecond line\n", f);
        // The file has to be closed before the next command, as the two lines may still sit in the
        // stream's buffer.
        std::fclose(f);
    }
    EXPECT_EQ(Run(L"print log"), (Lines{L"Log Output:", L"first line", L"second line", L"End Of Log"}));
    EXPECT_EQ(Run(L"clear log"), Lines{L"Log Cleared"});
    EXPECT_EQ(Run(L"print log"), Lines{L"Failed To Open Log"});  // empty now
    // The folder does not exist, so the file cannot be created either, and clearing fails where it
    // worked before.
    logPath = UTF8ToWide(dir.OS("missing/messages.log").c_str());
    EXPECT_EQ(Run(L"clear log"), Lines{L"Failed To Clear Log"});
}

TEST_F(ConsoleTest, ClearingTheInstalledLogLeavesNoGapBeforeItsNextLine) {
    ScopedTempDir dir;
    logPath = UTF8ToWide(dir.OS("messages.log").c_str());
    // Opened with "w+" and not for appending, so the stream keeps its own write position. If the
    // file were emptied without moving that position back, the next line would land at the old
    // offset with zero bytes before it.
    FILE* file = std::fopen(dir.OS("messages.log").c_str(), "w+");
    ASSERT_NE(file, nullptr);
    FILE** cell = new FILE*(file);
    // The log takes the address of a FILE pointer and hands back the one installed before. That
    // one and the level are global and are put back at the end of the test.
    FILE** before = SetLogFile(cell);
    const int level = LogLevel;
    LogLevel = 3;
    LogMessage(0, L"%s", L"a line before clearing it");
    EXPECT_EQ(Run(L"clear log"), Lines{L"Log Cleared"});
    LogMessage(0, L"%s", L"after");
    // The earlier log goes back in before this file is closed, so that no message can be written
    // to a closed stream.
    SetLogFile(before);
    LogLevel = level;
    // Closing also writes out what is buffered, so it has to come before the file is read back.
    std::fclose(file);
    delete cell;
    std::FILE* in = std::fopen(dir.OS("messages.log").c_str(), "rb");
    std::string text(256, '\0');
    // Reads in binary mode and cuts the string to the bytes really read. Otherwise the string's
    // own zero filling would look like the gap the test is searching for.
    text.resize(std::fread(text.data(), 1, text.size(), in));
    std::fclose(in);
    // Only the later line, from the first byte on: no zero bytes before it.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_NE(text.find("after"), std::string::npos);
    EXPECT_EQ(text.find("before"), std::string::npos);
}

TEST_F(ConsoleTest, MarginsAndRowLimitFollowTheGameResolution) {
    // The margin steps up at a width of 800: 799 still gets 10. Rows are (height - 60 - margin) /
    // line height, rounded down, so 600 gives (600 - 60 - 20) / 20 = 26. A line height of 0 and a
    // height of 40, where the difference is negative, both end at the least value of 1.
    struct Case {
        int32_t width, height, lineHeight;
        int32_t margin;
        size_t rows;
    } cases[] = {
        {1024, 768, 20, 30, 33},  // (768 - 60 - 30) / 20
        {800, 600, 20, 20, 26},  {799, 480, 20, 10, 20}, {640, 480, 0, 10, 1}, {640, 40, 20, 10, 1},
    };
    for (const Case& c : cases) {
        TConsoleContext context;
        context.game = [this] { return &fGame; };
        context.lineHeight = [&c](int32_t) { return c.lineHeight; };
        fGame.GetGameObject().SetPoint(NameId::GameWindowResolution, TPoint(c.width, c.height));
        // A new console for each row, so that no margin or limit is carried over from the row
        // before.
        TConsole fresh(context);
        fresh.ApplyScreenSize();
        EXPECT_EQ(fresh.GetLeftMargin(), c.margin) << c.width;
        EXPECT_EQ(fresh.GetRowLimit(), c.rows) << c.width << " x " << c.height;
    }
}

TEST_F(ConsoleTest, AnswersAreWrappedToTheGameWidthWhileWrapIsOn) {
    std::vector<int32_t> widths;
    TConsoleContext context;
    context.game = [this] { return &fGame; };
    // Splits lines longer than width / 100 characters.
    context.wrapLines = [&widths](Lines& lines, int32_t, int32_t width) {
        widths.push_back(width);
        Lines out;
        // For the expected width of 630 this is 6 characters, which cuts "Invalid Command" into
        // "Invali", "d Comm" and "and".
        const size_t limit = static_cast<size_t>(width / 100);
        // The test for `i == 0` keeps an empty line as one empty line instead of dropping it.
        for (const std::wstring& line : lines)
            for (size_t i = 0; i < line.size() || i == 0; i += limit) out.push_back(line.substr(i, limit));
        lines = out;
    };
    console = std::make_unique<TConsole>(context);
    console->SetVisible(true);
    EXPECT_EQ(Run(L"bogus"), (Lines{L"Invali", L"d Comm", L"and"}));
    // One entry also shows that the answer was wrapped once, not once for each of its lines.
    EXPECT_EQ(widths, std::vector<int32_t>{630});  // 640 minus the left margin
    Run(L"set consoletextwrap off");
    EXPECT_EQ(Run(L"bogus"), Lines{L"Invalid Command"});
}

// ---- completion

TEST_F(ConsoleTest, CompletionOffersTheCommandWordsAndNarrowsThem) {
    // The command words keep an order of their own, with SAVE and LOAD last, and narrowing
    // preserves it. The words offered after SHOW further down are in alphabetical order.
    EXPECT_EQ(console->GetShownCompletions(), (Lines{L"ADD", L"CHANGE", L"CLEAR", L"EXEC", L"HELP", L"PRINT", L"REMOVE",
                                                     L"SET", L"SHOW", L"SAVE", L"LOAD"}));
    Type(L"S");
    EXPECT_EQ(console->GetShownCompletions(), (Lines{L"SET", L"SHOW", L"SAVE"}));
    Type(L"HOW");
    EXPECT_EQ(console->GetShownCount(), 0u);  // the one left is the word typed
    Type(L" ");
    EXPECT_EQ(console->GetShownCompletions(), (Lines{L"ANIMATIONDETAILS", L"CHARACTER", L"CHARACTERANIMATION",
                                                     L"OBJECTANIMATION", L"SCENE", L"TEXTURES"}));
    // While a view is open only SHOW is offered, and SHOW offers the views.
    Key(SDLK_ESCAPE);
    Key(SDLK_ESCAPE);
    Run(L"show textures on");
    Key(SDLK_ESCAPE);
    console->SetVisible(true);
    EXPECT_EQ(console->GetShownCompletions(), Lines{L"SHOW"});
    Type(L"show ");
    EXPECT_EQ(console->GetShownCompletions(), (Lines{L"ANIMATIONDETAILS", L"TEXTURES"}));
}

TEST_F(ConsoleTest, CompletionOffersTheObjectsThatFitTheArgument) {
    // Starts from an empty line each time: one Escape may be used up by an open list, so it takes
    // two. The blank that ends most of the lines begins a new word, and the list is for that one.
    auto offered = [this](const std::wstring& line) {
        Key(SDLK_ESCAPE);
        Key(SDLK_ESCAPE);
        Type(line);
        return console->GetShownCompletions();
    };
    EXPECT_EQ(offered(L"change scene "), (Lines{L"Back Yard", L"Empty", L"Garden", L"Hall", L"Main Menu"}));
    // The unplaced "hidden" is offered too; a position matters only when CHANGE SCENE has to pick
    // an object itself.
    EXPECT_EQ(offered(L"change scene Garden "), (Lines{L"gate", L"hidden", L"old well"}));
    EXPECT_EQ(offered(L"change scene nowhere "), Lines{});
    // The villain's cloak is left out, in line with SET OUTFIT refusing it for this character.
    EXPECT_EQ(offered(L"set outfit \"Hero Smith\" "), (Lines{L"Old Rags", L"Sunday Best"}));
    EXPECT_EQ(offered(L"set condition \"door is open\" "), (Lines{L"FALSE", L"TRUE"}));
    EXPECT_EQ(offered(L"set trace "), (Lines{L"ACTION", L"ANIMATION"}));
    EXPECT_EQ(offered(L"set trace action "), (Lines{L"OFF", L"ON"}));
    // Ordered by number; sorted as text, 100 would come before 20.
    EXPECT_EQ(offered(L"set consolealpha "), (Lines{L"0", L"20", L"40", L"60", L"80", L"100"}));
    EXPECT_EQ(offered(L"set consolefont "), Lines{});
    EXPECT_EQ(offered(L"add item "), Lines{L"brass key"});
    EXPECT_EQ(offered(L"remove action "), Lines{L"walk"});
    EXPECT_EQ(offered(L"show characteranimation \"Hero Smith\" "), Lines{L"wave"});
    // Of all the objects only the door has an animation, so the others are not offered.
    EXPECT_EQ(offered(L"show objectanimation "), Lines{L"door"});
    EXPECT_EQ(offered(L"show objectanimation door "), Lines{L"opening"});
    EXPECT_EQ(offered(L"set value "), Lines{L"counter"});
    EXPECT_EQ(offered(L"clear "), (Lines{L"LOG", L"TRACE"}));
    EXPECT_EQ(offered(L"help "), Lines{});
}

TEST_F(ConsoleTest, AcceptingPutsTheChoiceIntoTheLineQuotedWhenItHoldsABlank) {
    Type(L"change scene ");
    Key(SDLK_TAB);  // the first row: "Back Yard"
    EXPECT_EQ(console->GetInputLine(), L"change scene \"Back Yard\"");
    // "change scene " is 13 characters long and the quoted name adds 11.
    EXPECT_EQ(console->GetCursor(), 24);  // after the closing quote
    EXPECT_EQ(console->GetShownCount(), 0u);
    // One Escape is enough here, since accepting the row has already closed the list.
    Key(SDLK_ESCAPE);
    Type(L"set cons");
    Key(SDLK_DOWN);
    Key(SDLK_RETURN);  // Return takes the highlighted word, it runs nothing
    EXPECT_EQ(console->GetInputLine(), L"set CONSOLEBGCOLOR");
    EXPECT_TRUE(console->GetOutput().empty());
    // Typing a whole candidate closes the list; Return then runs the line and
    // the commands are offered again.
    Type(L" red");
    EXPECT_EQ(console->GetShownCount(), 0u);
    Key(SDLK_RETURN);
    EXPECT_EQ(console->GetBackgroundColour(), 0x0000FFu);
    EXPECT_EQ(console->GetShownCount(), 11u);
}

TEST_F(ConsoleTest, SelectionStopsAtTheLastDrawnRow) {
    fGame.GetGameObject().SetPoint(NameId::GameWindowResolution, TPoint(640, 140));
    console->ApplyScreenSize();
    ASSERT_EQ(console->GetRowLimit(), 3u);  // (140 - 60 - 10) / 20
    // Eleven commands fit the empty line but three rows are drawn. The selection has to stop at
    // row 2, or it would rest on a candidate that cannot be seen.
    for (int i = 0; i < 6; ++i) Key(SDLK_DOWN);
    EXPECT_EQ(console->GetSelectedRow(), 2u);
    Key(SDLK_UP);
    EXPECT_EQ(console->GetSelectedRow(), 1u);
    // Left and Right close the list; Escape with the list closed empties the line.
    Type(L"ab");
    Key(SDLK_LEFT);
    EXPECT_EQ(console->GetShownCount(), 0u);
}

TEST_F(ConsoleTest, FindingTheWordAtTheCursor) {
    struct Case {
        const wchar_t* line;
        int32_t cursor;
        // `finished` counts the words before the one at the cursor. `start` is at the opening
        // quote, if there is one, and takes in blanks at the beginning of the line. `end` is the
        // cursor when the word stops there, otherwise it lies past the word and its following
        // blank: in "ab cd" at 1 that is 3.
        int32_t finished, start, end;
        const wchar_t* word;
        bool inside;
    } cases[] = {
        {L"ab cd", 5, 1, 3, 5, L"cd", true},
        {L"ab cd", 1, 0, 0, 3, L"ab", true},  // the word runs past the cursor
        {L"ab ", 3, 1, 3, 3, L"", false},
        {L"  ab", 4, 0, 0, 4, L"ab", true},
        {L"set value \"counter 5", 20, 2, 10, 20, L"counter 5", true},
        {L"a \"Back Yard\" x", 15, 2, 14, 15, L"x", true},
        // Past the closing quote and the blank after it.
        {L"a \"Back Yard\" x", 6, 1, 2, 14, L"Back Yard", true},
    };
    for (const Case& c : cases) {
        Key(SDLK_ESCAPE);
        Key(SDLK_ESCAPE);
        Type(c.line);
        // Goes to the position with the keys a person would use, since the cursor has no setter in
        // use here.
        Key(SDLK_HOME);
        for (int32_t i = 0; i < c.cursor; ++i) Key(SDLK_RIGHT);
        // None of the expected values is -1, so a result that LocateWord failed to set shows up in
        // the comparison.
        int32_t finished = -1, start = -1, end = -1;
        std::wstring word;
        bool inside = false;
        console->LocateWord(finished, start, end, word, inside);
        EXPECT_EQ(finished, c.finished) << c.line << " at " << c.cursor;
        EXPECT_EQ(start, c.start) << c.line << " at " << c.cursor;
        EXPECT_EQ(end, c.end) << c.line << " at " << c.cursor;
        EXPECT_EQ(word, c.word) << c.line << " at " << c.cursor;
        EXPECT_EQ(inside, c.inside) << c.line << " at " << c.cursor;
    }
}

TEST_F(ConsoleTest, WordsEditedAwayDoNotReachTheCommand) {
    // The completion parsed "gate" and "x" when their blanks were typed.
    Type(L"change scene Garden \"old well\" ");
    // Takes away the quoted name, 10 characters, and the blank after it. "change scene Garden " is
    // left, and Run with an empty text runs just that. If the parsed "old well" survived, the call
    // would go there and not to the gate.
    for (int i = 0; i < 11; ++i) Key(SDLK_BACKSPACE);
    calls.clear();
    EXPECT_EQ(Run(L""), Lines{});
    EXPECT_EQ(calls, std::vector<std::string>{"change to Garden/gate"});
    Type(L"help x ");
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(Run(L"").size(), 49u);  // HELP's lines, not "Too Many Arguments"
}

}  // namespace
