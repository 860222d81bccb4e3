// The program's game loader, on the demo game: the first pass, the project
// load with its progress, the start, and games that cannot be loaded.
#include <gtest/gtest.h>

#include <utility>

#include "DemoGame.h"
#include "GameHarness.h"
#include "PlayerTestSupport.h"
#include "base/Utf8.h"
#include "data/files/ComposedFile.h"
#include "data/game/GameNames.h"
#include "data/files/ProjectReader.h"
#include "data/files/ProjectWriting.h"
#include "data/game/QuillmoranGame.h"
#include "data/files/XMLWriter.h"
#include "game/control/EmbeddedGame.h"
#include "game/control/GameContainers.h"
#include "game/control/ProjectGameLoader.h"
#include "game/actions/CurrentObject.h"
#include "game/control/GameControl.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/Scene.h"

namespace {

// An empty part is found in any text, so a case that expects nothing in the log has to be told
// apart before this is called.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Copies character by character without encoding, which is right for ASCII names such as those of
// the demo; anything beyond ASCII would come out garbled.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Records every progress message the loader sends.
class TProgressRecorder : public TSignalSlot {
public:
    std::vector<TSignalMessage> messages;
    void OnSignal(const TSignalMessage& message, TSignalMessage& result) override {
        result.code = 0;
        messages.push_back(message);
    }
};

// The program's loader, recording the progress messages it hands the running
// game control on their way there.
class TProgressRecordingLoader : public TProjectGameLoader, public TSignalSlot {
public:
    std::vector<TSignalMessage> progress;

    // The base class is given this object as its progress slot instead of the receiver. Its
    // messages therefore arrive in OnSignal, which records them and passes them on, and the
    // player's receiver still gets what it would get without the recording.
    bool LoadProject(const TGameFile& file, const TPlayerSettings& settings, TSignalSlot* receiver) override {
        fReceiver = receiver;
        const bool loaded = TProjectGameLoader::LoadProject(file, settings, this);
        // The receiver is borrowed for the length of one load; forgetting it keeps a later signal
        // from going to an object that may be gone.
        fReceiver = nullptr;
        return loaded;
    }
    void OnSignal(const TSignalMessage& message, TSignalMessage& result) override {
        // Messages for another receiver are forwarded but not recorded. A filled list therefore
        // also proves that the player handed the running game control to the loader.
        if (fReceiver == GetGameControl()) progress.push_back(message);
        // The base class sees a slot even when the caller passed none, so the check for a missing
        // receiver has to be made here.
        if (fReceiver) fReceiver->OnSignal(message, result);
    }

private:
    TSignalSlot* fReceiver = nullptr;
};

// The player with the program's loader instead of the test's.
class ProjectLoaderTest : public PlayerTest {
public:
    TProgressRecordingLoader projectLoader;
    TRecordingLuaHost lua;
    // A reference to the loader's own list, so clearing it in UseProjectLoader clears what the
    // loader recorded.
    std::vector<TSignalMessage>& progress = projectLoader.progress;
    std::vector<std::string> started;  // "scene character action [savegame] [command line]"

    // The base SetUp installs the fake loader through ResetCase, so the project loader has to be
    // set after it.
    void SetUp() override {
        PlayerTest::SetUp();
        UseProjectLoader();
    }
    // The hooks capture this fixture and the embedded game points at bytes a test owns. Both are
    // dropped here so that neither reaches into a finished test; the base class then resets the
    // player's hooks and the loader.
    void TearDown() override {
        GameStartHooks() = TGameStartHooks();
        SetEmbeddedGame(TEmbeddedGame());
        PlayerTest::TearDown();
    }

    // Installs the loader and the hooks and empties the records. A test with several runs calls it
    // before each further one, since the records would otherwise add up and the comparisons with a
    // single expected start would fail. The loader object itself stays the same.
    void UseProjectLoader() {
        SetGameLoader(&projectLoader);
        progress.clear();
        started.clear();
        lua.calls.clear();
        // Sends engine events to the recording Lua host. With the handler registered under this
        // name, an event shows up in lua.calls as "engine onEngineEvent" followed by the event's
        // name and its argument.
        PlayerHooks().startServices = [this](TGameControl& control, const TPlayerSettings&) {
            control.SetLuaHost(&lua);
            control.RegisterEngineEventHandler(L"onEngineEvent");
        };
        // Turns each start into one line that tests can compare. The garden with Quill and the
        // action Welcome gives "Garden Quill Welcome"; a start without an action has "-" in its
        // place, as in "Garden Quill - savegame".
        GameStartHooks().startGame = [this](const TGameStartPoint& start) {
            std::string line = Narrow(start.scene.GetName().ToWide()) + " " +
                               Narrow(start.character.GetName().ToWide()) + " " +
                               Narrow(start.action.IsEmpty() ? std::wstring(L"-") : start.action.GetName().ToWide());
            if (start.fromSavegame) line += " savegame";
            if (start.sceneFromCommandLine) line += " command line";
            started.push_back(line);
        };
    }

    // The demo's user folder (company Quillmoran, game Demo).
    std::string DemoDir() const { return temp.OS("data/Quillmoran/Demo"); }
    // The state as the demo's savegame in the slot; with keep below 1, only
    // that share of its XML (a state that breaks off).
    void WriteSavegameSlot(TQuillmoranGame& state, int slot, double keep = 1) {
        TXMLStringWriter writer;
        // A failed ASSERT leaves just this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(state.WriteSavegame(&writer));
        TMemoryBuffer& xml = writer.GetOutputBuffer();
        // Shortens the writer's own buffer, which is the one packed below. With keep at 0.9 a
        // state of 1000 bytes is cut to 900 and loses its closing elements; with 1 the length
        // stays as it is.
        xml.SetLength(uint64_t(double(xml.GetLength()) * keep));
        TComposedFileBuilder savegame;
        savegame.Reset(-1, kContainerGame, 1);
        std::wstring key;
        ASSERT_TRUE(savegame.AddFile(xml, L"qrn_savedata" + std::to_wstring(slot) + L".xml", key));
        // mkdir makes one level at a time, so the parents come first. The results are ignored
        // because the folders already exist from the second slot on.
        mkdir(temp.OS("data/Quillmoran").c_str(), 0755);
        mkdir(DemoDir().c_str(), 0755);
        mkdir((DemoDir() + "/Savegames").c_str(), 0755);
        // The zero in the name is fixed, so the slot must be a single digit: 3 gives
        // savegame03.dat, the name the player looks for with "-s 3", while 12 would give
        // savegame012.dat.
        ASSERT_TRUE(BuildComposedFile(
            savegame, 0, temp.Engine("data/Quillmoran/Demo/Savegames/savegame0" + std::to_string(slot) + ".dat"),
            kDefaultSavegamePassword));
    }
};

}  // namespace

// Each form is written into the same program folder, played for three frames and removed again,
// and all three must give the same identity, scenes and start.
TEST_F(ProjectLoaderTest, PlaysTheDemoInEachFormOfTheGameFile) {
    struct Case {
        const char* name;
        EDemoForm form;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"XML", EDemoForm::kXml, {}},
        {"binary", EDemoForm::kBinary, {}},
        {"container", EDemoForm::kContainer, {"-p", "Sesame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(WriteDemoGameAs(c.form, temp.OS("program"), L"Sesame").empty());
        UseProjectLoader();
        int32_t frameRate = 0, scenes = 0;
        std::wstring sceneName;
        // The callback copies what it needs into locals while the game is running, so the checks
        // after the run don't have to reach into the game control once Main has returned.
        EXPECT_EQ(Run(c.args, 3,
                      [&](uint32_t n) {
                          frameRate = GameControl->GetFrameRate();
                          TQuillmoranGame* game = GameControl->GetGame();
                          scenes = game->GetObjectCount(eScenes);
                          TQulObjRef garden;
                          if (game->FindObjectByName(L"Garden", eScenes, garden)) {
                              const TTextList* texts = nullptr;
                              // The call returns the number of texts. Indexing waits for exactly
                              // two, one per language of the demo; with any other count sceneName
                              // stays empty and its check fails instead of reading past the list.
                              if (garden.GetLink(NameId::SceneName).GetTextListView(NameId::TextTextLanguages, texts) ==
                                  2)
                                  sceneName = (*texts)[0].text.ToWide() + L"/" + (*texts)[1].text.ToWide();
                          }
                          // A callback given to Run replaces its frame limit, so this line ends
                          // the run and not the 3 passed above. It is also where the 3 in the log
                          // message checked below comes from.
                          return n < 3;
                      }),
                  kExitOk);

        const TGameIdentity& identity = lastPlayer->GetIdentity();
        EXPECT_EQ(identity.company, L"Quillmoran");
        EXPECT_EQ(identity.game, L"Demo");
        EXPECT_EQ(identity.width, 640);
        EXPECT_EQ(identity.height, 360);
        EXPECT_EQ(frameRate, 60);
        EXPECT_EQ(scenes, 3);  // the garden, the hall and the menu
        EXPECT_EQ(sceneName, L"Garden/Garten");
        EXPECT_EQ(started, (std::vector<std::string>{"Garden Quill Welcome"}));
        // The project load reported each table it read to the game control:
        // how many so far, of the game's 44.
        ASSERT_FALSE(progress.empty());
        // The first message must say 1, the second 2 and so on, so a table that is skipped or
        // reported twice breaks the sequence. How many messages come in all is left open.
        for (size_t i = 0; i < progress.size(); ++i) {
            EXPECT_EQ(progress[i].code, kSignalLoadingProgress);
            EXPECT_EQ(progress[i].arg1, int32_t(i + 1));
            EXPECT_EQ(progress[i].arg2, kGameTableCount);
        }
        // The user folder is named after the game and gets the settings.
        EXPECT_TRUE(OSExists(DemoDir() + "/config.ini"));
        EXPECT_TRUE(Has(ReadBytes(DemoDir() + "/messages.log"), "The game ends after 3 frames"));

        // Tries all three names, whichever form was written; removing a missing file just fails. A
        // leftover would lie beside the next case's game file when the player looks for one.
        for (const char* name : {"game.qzt", "game.qzb", "game.qul"})
            remove(temp.OS("program/" + std::string(name)).c_str());
    }
}

// Calls the loader directly, without a player, so that the state between OpenGame and LoadProject
// can be looked at.
TEST_F(ProjectLoaderTest, TheFirstPassReadsTheLoadingScreenAndTheGameObjectOnly) {
    for (EDemoForm form : {EDemoForm::kXml, EDemoForm::kBinary}) {
        SCOPED_TRACE(int(form));
        ScopedTempDir folder;
        const std::string path = WriteDemoGameAs(form, folder.OS(), L"");
        std::wstring enginePath;
        FromUTF8(enginePath, path.c_str());
        TGameFile file;
        ASSERT_TRUE(DescribeGameFile(NormalizedPath(enginePath), file));
        // This changes the directory of the whole process; the fixture's TearDown goes back to the
        // one saved in SetUp.
        SetWorkingDirectory(file.folder);

        // OpenGame and LoadProject take no game as an argument, yet fill the one that belongs to
        // this control, so the control must exist before either is called.
        TGameControl control;
        TQuillmoranGame* game = control.GetGame();
        TProjectGameLoader gameLoader;
        TPlayerSettings settings;
        TGameIdentity identity;
        ASSERT_TRUE(gameLoader.OpenGame(file, settings, identity));
        EXPECT_EQ(identity.game, L"Demo");
        EXPECT_EQ(identity.frameRate, 60);
        EXPECT_EQ(game->GetObjectCount(eLoadings), 1);
        TObjectList loadings;
        ASSERT_TRUE(game->GetTableObjects(eLoadings, loadings, false));
        EXPECT_EQ(loadings[0].GetSprite(NameId::LoadingSprite).GetPath().ToWide(), L"pictures\\loading.png");
        // The link from the game object to its loading screen must already be resolved after the
        // first pass, not just the two objects read.
        EXPECT_TRUE(game->GetGameObject().GetLink(NameId::GameLoading).Equals(loadings[0]));
        // The demo has scenes and characters, so zero here shows that the first pass left those
        // tables out.
        EXPECT_EQ(game->GetObjectCount(eScenes), 0);
        EXPECT_EQ(game->GetObjectCount(eCharacters), 0);

        TProgressRecorder recorder;
        ASSERT_TRUE(gameLoader.LoadProject(file, settings, &recorder));
        EXPECT_EQ(game->GetObjectCount(eScenes), 3);      // the garden, the hall and the menu
        EXPECT_EQ(game->GetObjectCount(eCharacters), 3);  // Quill, Wren and the lantern
        // Still one: the second pass must not add another copy of the loading screen the first
        // pass read.
        EXPECT_EQ(game->GetObjectCount(eLoadings), 1);
        // The game object read twice still lists each language once.
        EXPECT_EQ(game->GetGameObject().GetListCount(NameId::GameLanguages), 2);
        // Each table the second pass read was reported.
        EXPECT_GT(recorder.messages.size(), 30u);
        EXPECT_FALSE(HasKeptProject(game));
        gameLoader.CloseGame();
    }
}

TEST_F(ProjectLoaderTest, StartsAtTheSceneOrTheSavegameOfTheCommandLine) {
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    // Slot 3: the demo's state with Quill somewhere else.
    {
        // One state object is changed step by step and written after each change, so the order of
        // these lines decides what each slot contains.
        TQuillmoranGame state;
        FillDemoGame(state);
        TQulObjRef garden, quill;
        ASSERT_TRUE(state.FindObjectByName(L"Garden", eScenes, garden));
        ASSERT_TRUE(state.FindObjectByName(L"Quill", eCharacters, quill));
        state.GetGameObject().SetLink(NameId::GameCurrentScene, garden, false);
        state.GetGameObject().SetLink(NameId::GameCurrentCharacter, quill, false);
        // This position marks the saved state. Slots 5, 6 and 8 carry it as well, so a refused
        // savegame that still reached the game would show up as a moved Quill.
        quill.SetPoint(NameId::CharacterPosition, TPoint{123, 45});
        ASSERT_NO_FATAL_FAILURE(WriteSavegameSlot(state, 3));
        // Slots 5 and 6: the same naming another game file, one beside the
        // game and one outside its folder; slot 8 breaks off at its end.
        state.GetGameObject().SetPath(NameId::GameComposedFile, L"other.qzt");
        ASSERT_NO_FATAL_FAILURE(WriteSavegameSlot(state, 5));
        state.GetGameObject().SetPath(NameId::GameComposedFile, L"..\\elsewhere\\game.qzt");
        ASSERT_NO_FATAL_FAILURE(WriteSavegameSlot(state, 6));
        // Taken back so that slot 8 fails for its missing end alone and not for naming another
        // game file.
        state.GetGameObject().SetPath(NameId::GameComposedFile, L"");
        ASSERT_NO_FATAL_FAILURE(WriteSavegameSlot(state, 8, 0.9));
        // Slot 4: a state without a current scene.
        state.GetGameObject().SetLink(NameId::GameCurrentScene, TQulObjRef(), false);
        // Slot 4 does load, so it gets a different position; otherwise the last check, which
        // expects 123, 45 from slot 3 alone, would fail for it.
        quill.SetPoint(NameId::CharacterPosition, TPoint{0, 0});
        ASSERT_NO_FATAL_FAILURE(WriteSavegameSlot(state, 4));
    }

    struct Case {
        std::vector<std::string> args;
        std::string start;
        std::string logged;  // in the game's log; empty: nothing particular
        std::string event;   // the engine event the scripts get; empty: none
    };
    // Slot 7 is never written, which makes it the missing savegame. The unknown scene and the
    // refused savegames fall back to the normal start with its action Welcome, while a start from
    // a savegame has no action.
    const Case cases[] = {
        {{}, "Garden Quill Welcome", "", ""},
        {{"-sc", "Garden"}, "Garden Quill Welcome command line", "", ""},
        {{"-sc", "Cellar"}, "Garden Quill Welcome", "the game has no scene Cellar", ""},
        {{"-s", "3"}, "Garden Quill - savegame", "The game starts from the savegame", "LoadingSavegameSuccess"},
        {{"-s", "7"}, "Garden Quill Welcome", "savegame07.dat does not exist", "LoadingSavegameFailed"},
        // Refused before the state reaches the game: it starts from its beginning as it was made.
        {{"-s", "5"}, "Garden Quill Welcome", "belongs to the game file other.qzt", "LoadingSavegameFailed"},
        {{"-s", "6"}, "Garden Quill Welcome", "outside the game's folder; it is refused", "LoadingSavegameFailed"},
        {{"-s", "8"},
         "Garden Quill Welcome",
         "savegame08.dat cannot be read; the game starts from its beginning",
         "LoadingSavegameFailed"},
        {{"-s", "4"},
         "Garden Quill - savegame",
         "savegame04.dat has no current scene; the game enters its start scene Garden",
         "LoadingSavegameSuccess"},
    };
    for (const Case& c : cases) {
        // The options are either empty or a pair, so the second element exists whenever the first
        // does.
        SCOPED_TRACE(c.args.empty() ? "no options" : c.args[0] + " " + c.args[1]);
        UseProjectLoader();
        // A value no savegame holds, kept if Quill is never found.
        TPoint position{-1, -1};
        ASSERT_EQ(Run(c.args, 2,
                      [&](uint32_t n) {
                          TQulObjRef quill;
                          if (GameControl->GetGame()->FindObjectByName(L"Quill", eCharacters, quill))
                              position = quill.GetPoint(NameId::CharacterPosition);
                          return n < 2;
                      }),
                  kExitOk);
        EXPECT_EQ(started, std::vector<std::string>{c.start});
        if (!c.logged.empty()) {
            EXPECT_TRUE(Has(ReadBytes(DemoDir() + "/messages.log"), c.logged));
        }
        // The blank at the end stands before the event's argument, which is empty for these
        // events. A case without an event expects an empty list, so an unexpected event fails too.
        const std::vector<std::string> events = c.event.empty()
                                                    ? std::vector<std::string>{}
                                                    : std::vector<std::string>{"engine onEngineEvent " + c.event + " "};
        EXPECT_EQ(lua.calls, events);
        // Only the savegame moves Quill.
        EXPECT_EQ(position == (TPoint{123, 45}), c.args.size() == 2 && c.args[1] == "3");
    }
}

// The savegame stores the target as a link to the object Door. The test checks that after the
// first frame the link has become the entity that stands for the door in the current scene.
TEST_F(ProjectLoaderTest, TheSavedTargetOfACommandIsFoundInTheSceneTheSavegameStartsIn) {
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kXml, temp.OS("program"), L"").empty());
    {
        TQuillmoranGame state;
        FillDemoGame(state);
        TQulObjRef garden, quill, door;
        ASSERT_TRUE(state.FindObjectByName(L"Garden", eScenes, garden));
        ASSERT_TRUE(state.FindObjectByName(L"Quill", eCharacters, quill));
        ASSERT_TRUE(state.FindObjectByName(L"Door", eObjects, door));
        state.GetGameObject().SetLink(NameId::GameCurrentScene, garden, false);
        state.GetGameObject().SetLink(NameId::GameCurrentCharacter, quill, false);
        state.GetGameObject().SetLink(NameId::GameSavedObject, door, false);
        ASSERT_NO_FATAL_FAILURE(WriteSavegameSlot(state, 4));
    }
    // The runtime characters and scenes of the player on top of the loader.
    InstallCharacterRuntime();
    // The two start values differ on purpose: if the callback found nothing, the comparison at the
    // end would still fail.
    TEntity saved = kNoEntity, doorEntity = kNoEntity - 1;
    ASSERT_EQ(Run({"-s", "4"}, 1,
                  [&](uint32_t) {
                      TQulObjRef door;
                      THScene* scene = GameControl->GetCurrentScene();
                      if (scene && GameControl->GetGame()->FindObjectByName(L"Door", eObjects, door))
                          doorEntity = scene->FindObjectEntity(door);
                      saved = GameControl->CurrentObject().GetSavedEntity();
                      return false;
                  }),
              kExitOk);
    // Needed beside the comparison below, since two lookups that both came back with kNoEntity
    // would agree.
    EXPECT_NE(saved, kNoEntity);
    EXPECT_EQ(saved, doorEntity);
}

// An option made of digits alone is a slot, padded to two digits: 3 becomes savegame03.dat and 12
// stays savegame12.dat. Anything else, such as 3a, is a file name in the savegame folder, unless
// it starts with a backslash and is taken as a full path.
TEST(SavegamePath, ASlotNumberOrAFile) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"3", L"\\saves\\savegame03.dat"},
        {L"0", L"\\saves\\savegame00.dat"},
        {L"12", L"\\saves\\savegame12.dat"},
        {L"bookmark01.dat", L"\\saves\\bookmark01.dat"},
        {L"3a", L"\\saves\\3a"},
        {L"\\elsewhere\\old.dat", L"\\elsewhere\\old.dat"},
    };
    for (const auto& [option, path] : cases) EXPECT_EQ(SavegamePathFor(option, L"\\saves"), path) << Narrow(option);
}

TEST_F(ProjectLoaderTest, AGameThatCannotBeReadTakesTheInitFailurePath) {
    // A project without a first character loads but cannot be played.
    std::string noFirstCharacter;
    {
        TQuillmoranGame game;
        FillDemoGame(game);
        game.GetGameObject().ClearLink(NameId::GameFirstCharacter, false);
        TXMLStringWriter writer;
        ASSERT_TRUE(WriteProjectElements(&game, &writer, nullptr) && writer.Finish());
        // Copied into a string that outlives this block, because the buffer goes away with the
        // writer.
        noFirstCharacter.assign(reinterpret_cast<const char*>(writer.GetOutputBuffer().GetData()),
                                size_t(writer.GetOutputBuffer().GetLength()));
    }
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"unfinished XML", "game.qzt", "<?xml version=\"1.0\"?>\n<QuillmoranAdventure version=\"207\">\n<Game",
         "Project file"},
        {"wrong root", "game.qzt", "<?xml version=\"1.0\"?>\n<SaveGame version=\"207\"/>\n", "the root element"},
        {"truncated QBIN", "game.qzb", "QBIN\x00\x00\x00\x01", "Project file"},
        {"no first character", "game.qzt", noFirstCharacter, "first character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseProjectLoader();
        WriteGame(c.file, c.bytes);
        EXPECT_EQ(Run({}), kExitFailed);
        // The player is asked for the path because the log starts in a general folder and moves to
        // the game's own once the game is known; how far a case gets decides where its messages
        // are.
        const std::string log = ReadBytes(ToOSPathExact(lastPlayer->GetLogPath()));
        EXPECT_TRUE(Has(log, c.logged)) << log;
        EXPECT_TRUE(Has(log, "Init failed, could not load game")) << log;
        EXPECT_TRUE(started.empty());
        // The cases use two file names, so a leftover game.qzt would still lie beside the game.qzb
        // of a later case.
        remove(temp.OS(std::string("program/") + c.file).c_str());
    }
}

TEST_F(ProjectLoaderTest, AProjectOfANewerDataVersionPlaysWithAWarning) {
    std::string text;
    {
        TQuillmoranGame game;
        FillDemoGame(game);
        TXMLStringWriter writer;
        ASSERT_TRUE(WriteProjectElements(&game, &writer, nullptr) && writer.Finish());
        text.assign(reinterpret_cast<const char*>(writer.GetOutputBuffer().GetData()),
                    size_t(writer.GetOutputBuffer().GetLength()));
    }
    // The search text includes the number, so the version of an XML declaration, "1.0", is passed
    // over and the attribute of the project is found.
    const std::string current = "version=\"" + std::to_string(TQuillmoranGame::kCurrentVersion) + "\"";
    const size_t at = text.find(current);
    // Checked before the replacement, since replace throws when given npos as its position.
    ASSERT_NE(at, std::string::npos) << text.substr(0, 200);
    text.replace(at, current.size(), "version=\"" + std::to_string(TQuillmoranGame::kCurrentVersion + 1) + "\"");
    UseProjectLoader();
    WriteGame("game.qzt", text);
    EXPECT_EQ(Run({}), kExitOk);
    EXPECT_EQ(started, std::vector<std::string>{"Garden Quill Welcome"});
    // Logged while the log is still in its first folder.
    const std::string log =
        ReadBytes(temp.OS("data/QuillmoranStudio/messages.log")) + ReadBytes(ToOSPathExact(lastPlayer->GetLogPath()));
    EXPECT_TRUE(Has(log, "has data version " + std::to_string(TQuillmoranGame::kCurrentVersion + 1) +
                             ", newer than the " + std::to_string(TQuillmoranGame::kCurrentVersion) +
                             " this player knows"))
        << log;
}

TEST_F(ProjectLoaderTest, WithoutAGameFileTheEmbeddedGameIsPlayed) {
    // The embedded game is built with the built-in password; a password the
    // user set for games of their own does not keep it closed.
    ScopedTempDir build;
    // Built outside the program folder, so the player finds no game file there and has to turn to
    // the embedded one.
    const std::string container = WriteDemoGameAs(EDemoForm::kContainer, build.OS(), kDefaultContainerPassword);
    ASSERT_FALSE(container.empty());
    // The embedded game is a pointer and a size into this string, so the string must stay alive
    // and unchanged through all the runs below.
    const std::string bytes = ReadBytes(container);
    SetEmbeddedGame(TEmbeddedGame{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), L"demo"});
    WriteBytes(temp.OS("program/config.ini"), "Password = Mine\n");
    const std::string written = temp.OS("data/QuillmoranStudio/demo/demo.qul");

    EXPECT_EQ(Run({}), kExitOk);
    EXPECT_TRUE(lastPlayer->GetGameFile().embedded);
    EXPECT_EQ(started, std::vector<std::string>{"Garden Quill Welcome"});
    // Compared inside EXPECT_TRUE so that a failure doesn't print the whole container.
    EXPECT_TRUE(ReadBytes(written) == bytes);

    // A file that is not the embedded game any more is written again.
    WriteBytes(written, "QUL5 but something else");
    UseProjectLoader();
    EXPECT_EQ(Run({}), kExitOk);
    EXPECT_EQ(started, std::vector<std::string>{"Garden Quill Welcome"});
    EXPECT_TRUE(ReadBytes(written) == bytes);

    // A game named on the command line is never replaced by it.
    UseProjectLoader();
    // The embedded game is still set at this point, so the failure shows that a named game which
    // is missing isn't replaced by it.
    EXPECT_EQ(Run({"missing.qzt"}), kExitFailed);
    EXPECT_TRUE(started.empty());
}

TEST_F(ProjectLoaderTest, TheGameObjectNamesTheIntroAndFurtherContainers) {
    // The demo packed alone into a container, with an intro and two further
    // containers: one that is missing and one outside the game's folder.
    {
        TQuillmoranGame game;
        FillDemoGame(game);
        game.GetGameObject().SetPath(NameId::GameIntro, L"movies\\intro.ogv");
        // The two containers are treated differently: the missing music.qul is announced to the
        // scripts with an event, while the one outside the folder is just logged. That is why a
        // single event is expected below.
        game.GetGameObject().SetStringList(NameId::GameContainers,
                                           TStringList{TCountedString("music.qul"), TCountedString("..\\outside.qul")});
        TXMLStringWriter writer;
        ASSERT_TRUE(WriteProjectElements(&game, &writer, nullptr) && writer.Finish());
        TComposedFileBuilder container;
        container.Reset(0, kContainerGame, 1);
        std::wstring key;
        ASSERT_TRUE(container.AddFile(writer.GetOutputBuffer(), L"game.qzt", key));
        ASSERT_TRUE(BuildComposedFile(container, 0, temp.Engine("program/game.qul"), L"Sesame"));
    }
    std::vector<std::string> order;
    // Wraps the startGame hook that UseProjectLoader has just set, so it must be called after it,
    // once per run. Calling it twice without UseProjectLoader between them would wrap the wrapper
    // and record "start" twice.
    auto hook = [&] {
        GameStartHooks().setUpGame = [&](TQuillmoranGame&) {
            order.push_back("set up");
            return true;
        };
        GameStartHooks().playIntro = [&](const std::wstring& path) { order.push_back("intro " + Narrow(path)); };
        const auto started = GameStartHooks().startGame;
        // The previous hook is captured by value because it is a local of the outer lambda and
        // gone when that returns; order belongs to the test and can be captured by reference.
        GameStartHooks().startGame = [&, started](const TGameStartPoint& start) {
            order.push_back("start");
            started(start);
        };
    };

    UseProjectLoader();
    hook();
    EXPECT_EQ(Run({"-p", "Sesame"}), kExitOk);
    EXPECT_EQ(order, (std::vector<std::string>{"set up", "intro movies\\intro.ogv", "start"}));
    EXPECT_EQ(lua.calls, std::vector<std::string>{"engine onEngineEvent ComposedFileMissing music.qul"});
    // Logged before the log moved into the game's user folder.
    const std::string firstLog = ReadBytes(temp.OS("data/QuillmoranStudio/messages.log"));
    EXPECT_TRUE(Has(firstLog, "outside.qul")) << firstLog;

    // Without the intro setting there is no intro; a game that cannot be set
    // up does not start.
    WriteBytes(temp.OS("program/config.ini"), "Intro = 0\n");
    order.clear();
    UseProjectLoader();
    hook();
    EXPECT_EQ(Run({"-p", "Sesame"}), kExitOk);
    EXPECT_EQ(order, (std::vector<std::string>{"set up", "start"}));

    order.clear();
    UseProjectLoader();
    hook();
    // Set after hook(), which would otherwise overwrite it. This version records nothing, so the
    // empty order below means that neither the intro nor the start was reached.
    GameStartHooks().setUpGame = [](TQuillmoranGame&) { return false; };
    EXPECT_EQ(Run({"-p", "Sesame"}), kExitFailed);
    EXPECT_TRUE(order.empty());
}
