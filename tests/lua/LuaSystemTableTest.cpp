// The scripts' table `system`: its fields read and written, its functions.
#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LuaGameTestSupport.h"
#include "base/FileTestSupport.h"
#include "base/XServerTestSupport.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "game/control/GameControl.h"
#include "game/scene/Character.h"
#include "game/texts/TextRuntime.h"
#include "lua/LuaObject.h"
#include "lua/LuaSystemTable.h"

namespace testlua {
namespace {

// Each test gets its own game control, with the `system` table registered on the base fixture's
// Lua state. What a script writes to `system` is checked through `control`, and the other way
// round.
class SystemTable : public TGameObjectsTest {
protected:
    void SetUp() override {
        TGameObjectsTest::SetUp();
        control = std::make_unique<TGameControl>();
        RegisterSystemTable(L);
    }
    void TearDown() override {
        // Reverse order of SetUp: the control goes while what the base fixture holds still exists.
        control.reset();
        TGameObjectsTest::TearDown();
    }
    std::unique_ptr<TGameControl> control;
};

TEST_F(SystemTable, ReadsFunctionsConstantsAndNothingElse) {
    // __index and __gc are in the list too, so scripts can read the metamethods through `system`
    // like ordinary functions.
    for (const char* name : {"pauseAudio", "__index", "__gc", "readFile", "javaCall", "dialogSelect"})
        EXPECT_EQ(Eval(std::string("type(system.") + name + ")"), "function") << name;
    EXPECT_EQ(Eval("system.version"), "5.3.3");
    // Joining math.type to the value checks both at once. A float would read as float1244.0, so
    // the subtype matters as well as the number.
    EXPECT_EQ(Eval("math.type(system.build) .. system.build"), "integer1244");
    // Eval gives "<error>" when an expression raises, so "nil" here shows that unknown keys,
    // whether string, number or boolean, are read without an error.
    EXPECT_EQ(Eval("system.unknownKey"), "nil");
    EXPECT_EQ(Eval("system[1]"), "nil");
    EXPECT_EQ(Eval("system[true]"), "nil");
    // The metatable carries the functions in the order scripts know.
    EXPECT_EQ(Eval("getmetatable(system).__name"), "Quillmoran.TSystem");
    EXPECT_EQ(Eval("getmetatable(system).showComment == system.showComment"), "true");
    // No renderer: the sizes read as empty points.
    EXPECT_EQ(Eval("system.screenResolution.x .. ',' .. system.windowResolution.y"), "0,0");
    EXPECT_EQ(Eval("system.isVideoPlaying"), "false");
    // select('#', ...) counts results: 0 means that javaCall returned no value at all, while a
    // returned nil would count as 1.
    EXPECT_EQ(Eval("select('#', system.javaCall(1, 2))"), "0");
}

TEST_F(SystemTable, WrittenSwitchesActAndReadBackNil) {
    // The reference reaches the control's own switches, so the checks see what the script's
    // assignments did to the engine and not what Lua stored.
    TEngineSwitches& switches = control->Switches();
    Run("system.pauseOnFocusLost = false; system.moviePauseAllowed = false; system.pauseMainLoops = true");
    EXPECT_FALSE(switches.pauseOnFocusLost);
    EXPECT_FALSE(switches.moviePauseAllowed);
    EXPECT_TRUE(switches.pauseMainLoops);
    EXPECT_EQ(Eval("system.pauseOnFocusLost"), "nil");
    // rawget goes past the metatable, so nil proves the write left no key in the table itself. A
    // stored key would keep later writes from reaching __newindex, and the switch would stop
    // following the script.
    EXPECT_EQ(Eval("rawget(system, 'pauseMainLoops')"), "nil");
    // Only a boolean moves a switch.
    Run("system.pauseOnFocusLost = 1; system.pauseMainLoops = 0");
    // Converting instead of ignoring would show in one of the two: 1 would turn pauseOnFocusLost
    // on, and 0 read the C way would turn pauseMainLoops off. Both keep the values of the first
    // chunk.
    EXPECT_FALSE(switches.pauseOnFocusLost);
    EXPECT_TRUE(switches.pauseMainLoops);
    Run("system.prefixText = 'Ä: '");
    // Scripts hand over UTF-8, the switch holds wide characters: the two bytes of Ä arrive as the
    // single U+00C4.
    EXPECT_EQ(switches.prefixText, L"\u00c4: ");
    EXPECT_EQ(Eval("system.prefixText"), "nil");
}

TEST_F(SystemTable, PausingTheEngineDropsTheCurrentObject) {
    TQulObjRef game = fGame->GetGameObject();
    // The link has to be set and confirmed first. Otherwise the check for an empty link below
    // would pass without the pause having dropped anything.
    ASSERT_TRUE(game.SetLink(NameId::GameCurrentObject, door, false));
    Run("system.pauseEngineUpdate = true");
    EXPECT_TRUE(control->Switches().pauseEngineUpdate);
    EXPECT_TRUE(game.GetLink(NameId::GameCurrentObject).IsEmpty());
    Run("system.pauseEngineUpdate = false");
    EXPECT_FALSE(control->Switches().pauseEngineUpdate);
}

TEST_F(SystemTable, CursorTakesOnlyDataObjects) {
    // A number is ignored; a userdata of another type is an error whatever
    // the key.
    EXPECT_EQ(ErrorOf("system.cursor = 5"), "");
    // io.stdout is a userdata of Lua's own io library, so it has a metatable other than that of
    // the game's objects.
    EXPECT_NE(ErrorOf("system.cursor = io.stdout"), "");
    EXPECT_NE(ErrorOf("system.somethingElse = io.stdout"), "");
    // The same unknown key takes a game object quietly, so the error before it came from the
    // value's type and not from the key.
    EXPECT_EQ(ErrorOf("system.somethingElse = game"), "");
    EXPECT_EQ(Eval("system.cursor.empty"), "true");
}

TEST_F(SystemTable, ActionPartHooksAreRegisteredAndRemoved) {
    TActionPartHooks& hooks = control->Actions().PartHooks();
    // A hook is stored as the name of a Lua function under a number. This test defines neither
    // function, so registering doesn't look them up.
    Run("system.registerActionPartHook(12, 'onWalk'); system.registerActionPartHook(13, 'onTalk')");
    ASSERT_NE(hooks.FindLuaHook(12), nullptr);
    EXPECT_EQ(*hooks.FindLuaHook(12), "onWalk");
    // Registering a number a second time replaces the name, so 12 has one hook and not two.
    Run("system.registerActionPartHook(12, 'onRun')");
    EXPECT_EQ(*hooks.FindLuaHook(12), "onRun");
    // Removes the hook of 12 and asks the same for 99, which has none. Run fails the test if a
    // chunk raises an error, so removing an absent hook must be quiet.
    Run("system.registerActionPartHook(12, ''); system.registerActionPartHook(99, '')");
    EXPECT_EQ(hooks.FindLuaHook(12), nullptr);
    // Removing 12 leaves the neighbouring entry alone.
    EXPECT_NE(hooks.FindLuaHook(13), nullptr);
    EXPECT_NE(ErrorOf("system.registerActionPartHook('x', 'f')"), "");
}

TEST_F(SystemTable, SetPausedLogsTargetsItCannotUse) {
    // An unsuitable object or an unknown type name raises no error: the script goes on, and the
    // log is where the mistake shows. A userdata of a foreign type, tried last, does raise one.
    EXPECT_EQ(ErrorOf("system.setPaused(game, true)"), "");
    EXPECT_TRUE(fLog.Contains("setPaused: can't use object"));
    EXPECT_EQ(ErrorOf("system.setPaused('sound', true)"), "");
    EXPECT_TRUE(fLog.Contains("setPaused: unknown type"));
    // A sound id without a sound manager does nothing.
    EXPECT_EQ(ErrorOf("system.setPaused(3, false)"), "");
    EXPECT_NE(ErrorOf("system.setPaused(io.stdout, true)"), "");
}

TEST_F(SystemTable, ReadFileReadsDiskAndContainersByteForByte) {
    ScopedTempDir dir;
    // The length is given because the text holds a zero byte: 4 for "line", 1 for the zero, 3 for
    // "two" and 2 for the line end make 10. Built from the bare literal, the string would stop
    // after 4 bytes.
    const std::string bytes("line\0two\r\n", 10);
    WriteBytes(dir.OS("notes.txt"), bytes);
    const std::string path = dir.OS("notes.txt");
    // A path may carry the qulpath: scheme or not; both forms must lead to the same file.
    for (const std::string& form : {path, "qulpath:" + path}) {
        Run("data = system.readFile('" + form + "')");
        lua_getglobal(L, "data");
        size_t length = 0;
        // The length comes from Lua, so the zero byte and the line end take part in the
        // comparison. Lua vouches for the pointer while the value is on the stack, hence the pop
        // comes last.
        const char* read = lua_tolstring(L, -1, &length);
        ASSERT_NE(read, nullptr) << form;
        EXPECT_EQ(std::string(read, length), bytes) << form;
        lua_pop(L, 1);
    }
    // A file that can't be found gives no value and no error, unlike a call without an argument,
    // which raises one.
    EXPECT_EQ(Eval("select('#', system.readFile('" + dir.OS("missing.txt") + "'))"), "0");
    EXPECT_NE(ErrorOf("system.readFile()"), "");

    // An entry of a registered container is read from it, not from disk.
    TComposedFile builder;
    builder.Reset(3, kContainerScenes, 0);
    std::wstring key;
    const std::string packed = "packed text";
    // AddFile fills `key` with the name of the entry, and the script below passes that name to
    // readFile as its path.
    ASSERT_TRUE(builder.AddFile(packed.data(), packed.size(), L"packed.txt", key));
    ASSERT_TRUE(BuildComposedFile(builder, 0, dir.Engine("scenes.qul"), L""));
    ASSERT_TRUE(RegisterContainer(dir.Engine("scenes.qul"), L""));
    EXPECT_EQ(Eval("system.readFile('" + WideToUTF8(key) + "')"), packed);
    // The registration is not held by the fixture. Left in place, it would still be there for
    // later tests in the same process.
    UnregisterContainers();
}

// Looks up one entry of /proc/meminfo, which counts in kB, and returns whole MiB rounded down, or
// -1 when no line starts with the name. A line "MemTotal:  2097000 kB" gives 2097000 / 1024 =
// 2047.
long long MeminfoMiB(const std::string& name) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    // The colon belongs to the search, so a name that merely begins another entry's name doesn't
    // match. std::stoll skips the blanks before the number and stops at the unit.
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1)) / 1024;
    return -1;
}

TEST_F(SystemTable, SystemInfoComesFromTheSystem) {
    Run("info = system.systemInfo()");
    auto field = [&](const char* name) { return Eval(std::string("info.") + name); };
    EXPECT_EQ(field("cpuCores"), std::to_string(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_EQ(field("ram"), std::to_string(MeminfoMiB("MemTotal")));
    EXPECT_EQ(field("pagefile"), std::to_string(MeminfoMiB("SwapTotal")));
    // Free memory moves between the two reads; it stays below the total.
    EXPECT_EQ(Eval("info.ramFree <= info.ram and info.pagefileFree <= info.pagefile"), "true");
    utsname name{};
    uname(&name);
    // The kernel release is searched for as a part, which leaves the rest of the `os` text open.
    EXPECT_NE(field("os").find(name.release), std::string::npos) << field("os");
    EXPECT_EQ(Eval("type(info.gpu)"), "string");
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string text((std::istreambuf_iterator<char>(cpuinfo)), std::istreambuf_iterator<char>());
    // On some architectures /proc/cpuinfo has no "model name" line, so the processor fields are
    // checked where there is something to compare them with.
    if (text.find("model name") != std::string::npos) {
        EXPECT_NE(text.find(field("cpuModel")), std::string::npos) << field("cpuModel");
        EXPECT_EQ(Eval("math.type(info.cpuFreq)"), "integer");
    }
}

TEST_F(SystemTable, ControllersWithoutDevicesAnswerNothing) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    EXPECT_EQ(Eval("system.controllerCount()"), "0");
    // An id without an open controller yields no values, not a nil.
    EXPECT_EQ(Eval("select('#', system.controllerGuid(0))"), "0");
    EXPECT_EQ(Eval("select('#', system.controllerName(0))"), "0");
    EXPECT_EQ(Eval("system.joystickIsController(0)"), "false");

    // A virtual game controller opened by the engine's side.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    // SDL returns the device index, or a negative number on failure. The virtual pad has 6 axes,
    // 15 buttons and no hat.
    ASSERT_GE(index, 0) << SDL_GetError();
    EXPECT_EQ(Eval("system.joystickCount()"), std::to_string(SDL_NumJoysticks()));
    ASSERT_TRUE(SDL_IsGameController(index));
    {
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        ASSERT_NE(controller, nullptr);
        // SDL identifies a device in two ways: by its index among the attached devices, which
        // opening and joystickIsController take, and by the instance id of the opened device,
        // which controllerGuid and controllerName take.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        EXPECT_EQ(Eval("system.joystickIsController(" + std::to_string(index) + ")"), "true");
        // The answer is the id plus one, not the number of open controllers: with id 2 it is 3,
        // though the test has opened a single one. A script can therefore loop over ids from 0 up
        // to the count.
        EXPECT_EQ(Eval("system.controllerCount()"), std::to_string(id + 1));
        // An SDL GUID has 16 bytes, written as 32 hex digits.
        EXPECT_EQ(Eval("#system.controllerGuid(" + std::to_string(id) + ")"), "32");
        EXPECT_EQ(Eval("select('#', system.controllerName(" + std::to_string(id) + "))"), "2");
        // Taken down in reverse: the controller is closed, then its device detached, then the
        // subsystem ended.
        SDL_GameControllerClose(controller);
    }
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Xvfb lists its one screen size; the table holds it once.
TEST_F(SystemTable, DisplayModesUnderAnXServer) {
    TXServer server;
    if (server.Display().empty()) GTEST_SKIP() << "Xvfb did not start";
    const char* oldDisplay = std::getenv("DISPLAY");
    // setenv may invalidate the pointer that getenv returned, so the text is copied first.
    // Afterwards oldDisplay merely tells whether the variable was set at all.
    const std::string saved = oldDisplay ? oldDisplay : "";
    setenv("DISPLAY", server.Display().c_str(), 1);
    // SDL_VideoInit replaces whatever video the process runs (the window the
    // GL tests share) behind the subsystem's count, and SDL_VideoQuit leaves
    // the count standing: that video is ended properly first, so the next GL
    // test opens a window of its own.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_Quit();
    // Naming the driver keeps SDL from choosing another one, so the modes come from the X server
    // just started.
    ASSERT_EQ(SDL_VideoInit("x11"), 0) << SDL_GetError();
    EXPECT_EQ(Eval("system.getDisplayModes()[1]"), "800x600");
    EXPECT_EQ(Eval("#system.getDisplayModes() >= 1"), "true");
    // Neighbours are compared, so a repeated size is found when its entries stand side by side.
    // With a single mode the loop body doesn't run and dup stays false.
    Run("modes = system.getDisplayModes(); dup = false; "
        "for i = 2, #modes do if modes[i] == modes[i - 1] then dup = true end end");
    EXPECT_EQ(Eval("dup"), "false");
    // Ends the video while the X server it is connected to still runs; `server` goes at the end of
    // the test.
    SDL_VideoQuit();
    if (oldDisplay)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

// A script's own comment for a command ends the active character's comment
// spoken for another command; one for the same command stays.
TEST_F(SystemTable, ShowCommentEndsTheCommentsOfOtherCommands) {
    // The characters live in the game control's own data set.
    TQuillmoranGame& game = *control->GetGame();
    // Creates an object of the given table under the parent, linked through the given field, and
    // returns the reference that CreateObject filled.
    auto child = [&](const TQulObjRef& parent, int32_t table, int32_t field) {
        TQulObjRef object;
        game.CreateObject(object, table, parent, field, false);
        return object;
    };
    TQulObjRef root = game.GetGameObject();
    // Two branches hang from the root: a scene with the objects look and take, which serve as
    // commands, and a hero with a comment set whose one entry ties look to the text onLook.
    const TQulObjRef scene = child(root, eScenes, NameId::GameSceneLinks);
    const TQulObjRef look = child(scene, eObjects, NameId::SceneObjects);
    const TQulObjRef take = child(scene, eObjects, NameId::SceneObjects);
    TQulObjRef hero = child(root, eCharacters, NameId::GameCharacterLinks);
    root.SetLink(NameId::GameFirstCharacter, hero, false);
    const TQulObjRef set = child(hero, eCommentSets, NameId::CharacterCommentSets);
    TQulObjRef entry = child(set, eCommentSetEntries, NameId::CommentSetEntries);
    entry.SetLink(NameId::CommentSetEntryCommand, look, false);
    const TQulObjRef onLook = child(entry, eTexts, NameId::CommentSetEntryText);
    hero.SetLink(NameId::CharacterCurrentCommentSet, set, false);
    // Comes after the links of the first character and its current comment set, so the data is
    // complete before the active character is asked for.
    control->InitCharacters();
    TGCharacter* character = control->GetActiveCharacter();
    ASSERT_NE(character, nullptr);
    for (const auto& [name, object] : {std::pair{"look", look}, std::pair{"take", take}}) {
        PushQulObjectRef(L, object);
        lua_setglobal(L, name);
    }

    character->SpeakComment(look);
    // Makes sure the comment is running. Without this, the null expected at the end could mean
    // that it had not started.
    ASSERT_NE(control->Texts().FindText(onLook), nullptr);
    Run("system.showComment(look)");
    EXPECT_NE(control->Texts().FindText(onLook), nullptr);
    // `take` is not the command onLook was spoken for, so this call ends it, where the one for
    // `look` left it running.
    Run("system.showComment(take)");
    EXPECT_EQ(control->Texts().FindText(onLook), nullptr);
}

}  // namespace
}  // namespace testlua
