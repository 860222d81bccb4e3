// Savegame files (names, slots, the container, the display name) and the
// running actions they carry across a save and a load, and the report.
#include <ctime>

#include "ActionTestSupport.h"
#include "base/FileTestSupport.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "data/files/MemoryFile.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/PlayerSettings.h"

namespace {

// Gives each test its own savegame folder inside a temporary directory, on top of the game and
// runner of the action tests. Setting the folder does not create it: it appears with the first
// Touch or the first written savegame, which the test for an absent folder relies on.
class SavegameTest : public ActionTest {
protected:
    ScopedTempDir dir;

    void SetUp() override {
        ActionTest::SetUp();
        SetSavegameFolder(dir.Engine("Savegames"));
    }
    void TearDown() override {
        // The writer and the folder are set through free functions and outlive the fixture, so a
        // writer registered by one test would otherwise still add thumbnails in the next.
        SetSavegameThumbnailWriter(nullptr);
        SetSavegameFolder(std::wstring());
        ActionTest::TearDown();
    }
    std::string Folder() const { return dir.OS("Savegames"); }
    // Makes a file whose name is all that counts, since its content is no savegame. The result of
    // mkdir is ignored because the folder may exist from an earlier call.
    void Touch(const std::string& name) {
        mkdir(Folder().c_str(), 0755);
        WriteBytes(Folder() + "/" + name, "x");
    }
    // The entry keys of a savegame file.
    std::vector<std::wstring> Keys(const std::wstring& path) {
        TComposedFile file;
        std::vector<std::wstring> keys;
        // A file that does not open gives an empty list, so a caller comparing with expected keys
        // fails without a separate check.
        if (!file.Open(path, kDefaultSavegamePassword)) return keys;
        for (int i = 0; i < file.GetEntryCount(); ++i) keys.push_back(file.GetEntryKey(i));
        return keys;
    }
};

TEST_F(SavegameTest, FileNamesPutAZeroBeforeSlotsBelowTen) {
    EXPECT_EQ(SavegameFilePath(false, 7), dir.Engine("Savegames/savegame07.dat"));
    EXPECT_EQ(SavegameFilePath(false, 10), dir.Engine("Savegames/savegame10.dat"));
    EXPECT_EQ(SavegameFilePath(true, 0), dir.Engine("Savegames/bookmark00.dat"));
    // Unlike in the file name, the slot in an entry key has no zero before it.
    EXPECT_EQ(SavegameThumbnailKey(3), L"qrn_savepic3.webp#g#-01#00001#");
}

TEST_F(SavegameTest, SlotsAreListedFromTheFileNamesInAscendingOrder) {
    std::vector<int32_t> slots;
    EXPECT_FALSE(ListSavegameSlots(false, slots));  // no folder yet
    EXPECT_FALSE(AnySavegameExists());
    Touch("bookmark03.dat");
    EXPECT_FALSE(AnySavegameExists());
    // Five files give four slots: the digits after the prefix are read up to the first other
    // character, so "4b" is 4, while "savegame.dat" and "savegameX.dat" both read as 0 and are
    // listed once. The order is by number, not by the order in which the files were made.
    for (const char* name : {"savegame10.dat", "savegame07.dat", "savegame.dat", "savegameX.dat", "savegame4b.dat"})
        Touch(name);
    ASSERT_TRUE(ListSavegameSlots(false, slots));
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 4, 7, 10}));
    ASSERT_TRUE(ListSavegameSlots(true, slots));
    EXPECT_EQ(slots, (std::vector<int32_t>{3}));
    EXPECT_TRUE(AnySavegameExists());
    EXPECT_TRUE(SavegameSlotExists(false, 7));
    EXPECT_TRUE(DeleteSavegameSlot(false, 7));
    EXPECT_FALSE(SavegameSlotExists(false, 7));

    int32_t slot = 0;
    // The parser takes a space and a minus sign before the digits and does not need the extension.
    EXPECT_TRUE(SlotOfSavegameName(L"savegame -12.dat", slot));
    EXPECT_EQ(slot, -12);
    EXPECT_TRUE(SlotOfSavegameName(L"bookmark5", slot));
    EXPECT_EQ(slot, 5);
}

TEST_F(SavegameTest, TemporaryFilesAreNeverSavegamesAndGoAtStart) {
    // Without its last suffix this would be slot 7. The second name has the suffix in capitals, so
    // the test for it must ignore case.
    Touch("savegame07.dat.tmp");
    Touch("bookmark02.dat.TMP");
    std::vector<int32_t> slots;
    EXPECT_FALSE(ListSavegameSlots(false, slots));
    EXPECT_FALSE(ListSavegameSlots(true, slots));
    EXPECT_FALSE(AnySavegameExists());
    EXPECT_FALSE(SavegameSlotExists(false, 7));
    Touch("savegame03.dat");
    ASSERT_TRUE(ListSavegameSlots(false, slots));
    EXPECT_EQ(slots, (std::vector<int32_t>{3}));
    EXPECT_TRUE(AnySavegameExists());

    // The next start finds the folder without them; savegames stay.
    SetSavegameFolder(dir.Engine("Savegames"));
    // Leftovers are deleted when the folder is set, not when slots are listed: the files made
    // above were still there until that call.
    EXPECT_FALSE(FileExists(dir.Engine("Savegames/savegame07.dat.tmp")));
    EXPECT_FALSE(FileExists(dir.Engine("Savegames/bookmark02.dat.TMP")));
    EXPECT_TRUE(FileExists(dir.Engine("Savegames/savegame03.dat")));
}

TEST_F(SavegameTest, ABookmarkHoldsOnlyTheStateWhichIsFoundUnderBothKeys) {
    const std::string state = "<?xml version=\"1.0\"?>\n<SaveGame version=\"207\"/>\n";
    ASSERT_TRUE(WriteSavegameFile(true, 5, state, kDefaultSavegamePassword));
    const std::wstring path = SavegameFilePath(true, 5);
    EXPECT_EQ(Keys(path), (std::vector<std::wstring>{L"qrn_savedata5.xml#g#-01#00000#"}));
    // TMemoryFile finds the entries by key only while the container is registered, so it is opened
    // before the loop and closed after it. The state was stored once, under the key with its slot
    // number; the key without a number reaches the same bytes.
    ASSERT_TRUE(OpenAuxContainer(path, kDefaultSavegamePassword));
    for (const wchar_t* key : {L"qrn_savedata5.xml#g#-01#00000#", L"qrn_savedata.xml#g#-01#00000#"}) {
        TMemoryFile file;
        ASSERT_TRUE(file.Open(key)) << std::string(key, key + 12);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetBuffer()), size_t(file.GetSize())), state);
    }
    CloseAuxContainer();
    // Another password does not open it.
    EXPECT_TRUE(Keys(path).size() == 1);
    // The check before this one shows that the right password still opens the file, so the refusal
    // here is due to the password alone.
    TComposedFile other;
    LogCapture log;
    EXPECT_FALSE(other.Open(path, L"NOTTHEPASSWORD"));
}

TEST_F(SavegameTest, SavegamesHaveNoThumbnailUntilAThumbnailWriterIsRegistered) {
    // The screen capture's WebP save belongs to the pictures, which do not
    // exist yet: a savegame is then written with its state only.
    ASSERT_TRUE(WriteSavegameFile(false, 2, "<SaveGame/>", kDefaultSavegamePassword));
    EXPECT_EQ(Keys(SavegameFilePath(false, 2)), (std::vector<std::wstring>{L"qrn_savedata2.xml#g#-01#00000#"}));

    SetSavegameThumbnailWriter([](const std::wstring& path, int32_t width, int32_t height) {
        std::string osPath(path.begin(), path.end());
        for (char& c : osPath)
            if (c == '\\') c = '/';
        WriteBytes(osPath, "RIFF" + std::to_string(width) + "x" + std::to_string(height));
        return true;
    });
    // Slot 2 is written again over the file without a thumbnail, so its keys grow from one to two,
    // the state first.
    ASSERT_TRUE(WriteSavegameFile(false, 2, "<SaveGame/>", kDefaultSavegamePassword, 160, 90));
    EXPECT_EQ(Keys(SavegameFilePath(false, 2)),
              (std::vector<std::wstring>{L"qrn_savedata2.xml#g#-01#00000#", L"qrn_savepic2.webp#g#-01#00001#"}));
    // Bookmarks never take one.
    ASSERT_TRUE(WriteSavegameFile(true, 2, "<SaveGame/>", kDefaultSavegamePassword));
    // The writer is still registered at this point, so the single entry shows that it is left out
    // for bookmarks.
    EXPECT_EQ(Keys(SavegameFilePath(true, 2)).size(), 1u);

    // A capture that fails writes nothing.
    SetSavegameThumbnailWriter([](const std::wstring&, int32_t, int32_t) { return false; });
    LogCapture log;
    // Slot 3 has not been used before, so the check that it does not exist proves that the failed
    // capture left no file, not even one with the state alone.
    EXPECT_FALSE(WriteSavegameFile(false, 3, "<SaveGame/>", kDefaultSavegamePassword));
    EXPECT_TRUE(log.Contains("SaveGame: Saving snapshot failed"));
    EXPECT_FALSE(SavegameSlotExists(false, 3));
}

// The new content goes to a file with ".tmp" added to the name first, so a failure there leaves
// the finished savegame as it was. The bytes are compared before and after to show it.
TEST_F(SavegameTest, AFailedWriteIsReportedAndKeepsThePreviousFile) {
    ASSERT_TRUE(WriteSavegameFile(true, 1, "<SaveGame/>", kDefaultSavegamePassword));
    const std::string before = ReadBytes(Folder() + "/bookmark01.dat");
    // A folder where the temporary file would go makes the write fail.
    mkdir((Folder() + "/bookmark01.dat.tmp").c_str(), 0755);
    LogCapture log;
    EXPECT_FALSE(WriteSavegameFile(true, 1, "<SaveGame>changed</SaveGame>", kDefaultSavegamePassword));
    EXPECT_TRUE(log.Contains("SaveGame: Write to disk failed"));
    // The message says why.
    EXPECT_TRUE(log.Contains("bookmark01.dat.tmp cannot be created: Is a directory")) << log.Text();
    EXPECT_EQ(ReadBytes(Folder() + "/bookmark01.dat"), before);
}

TEST_F(SavegameTest, ASavegameFolderThatCannotBeMadeIsReportedWithItsReason) {
    // A file stands where the folder's parent would be: MakeDir finds "blocked" taken.
    WriteBytes(dir.OS("blocked"), "x");
    SetSavegameFolder(dir.Engine("blocked/Savegames"));
    // The capture begins after the folder was set, so the message checked here comes from the
    // write, which is when the folder is created.
    LogCapture log;
    EXPECT_FALSE(WriteSavegameFile(true, 1, "<SaveGame/>", kDefaultSavegamePassword));
    EXPECT_TRUE(log.Contains("the savegame folder " + dir.OS("blocked/Savegames") + " cannot be created: File exists"))
        << log.Text();
    EXPECT_TRUE(log.Contains("SaveGame: Write to disk failed"));
}

// Day, month and hour are written without a leading zero and the minute with two digits, as in
// 9:07. An empty scene name still leaves the space before the date, and a null time gives the
// scene name alone.
TEST_F(SavegameTest, TheDisplayNameIsTheSceneAndTheLocalTime) {
    struct Case {
        const wchar_t* scene;
        int day, month, year, hour, minute;
        const wchar_t* name;
    };
    const Case cases[] = {{L"Harbour", 1, 12, 2026, 14, 5, L"Harbour 1.12.2026, 14:05h"},
                          {L"", 5, 3, 2024, 9, 7, L" 5.3.2024, 9:07h"}};
    for (const Case& c : cases) {
        std::tm time{};
        time.tm_mday = c.day;
        // std::tm counts months from 0 and years from 1900, so 1.12.2026 is stored as month 11 and
        // year 126.
        time.tm_mon = c.month - 1;
        time.tm_year = c.year - 1900;
        time.tm_hour = c.hour;
        time.tm_min = c.minute;
        EXPECT_EQ(FormatSavegameDate(c.scene, &time), c.name);
    }
    EXPECT_EQ(FormatSavegameDate(L"Harbour", nullptr), L"Harbour");
}

TEST_F(SavegameTest, BrokenSavegamesAreRefusedWithoutTouchingTheGame) {
    // Touch is called for the folder it makes; the next line replaces the content with 4096 bytes
    // that are no container.
    Touch("bookmark04.dat");
    WriteBytes(Folder() + "/bookmark04.dat", std::string(4096, '\x51'));
    LogCapture log;
    TSavegameInfo info;
    EXPECT_FALSE(ReadSavegameInfo(SavegameFilePath(true, 4), kDefaultSavegamePassword, info));
    // This value shows whether a refused load changed the game: it must still be 3 after both the
    // damaged file and the absent slot 9.
    TQulObjRef v = Value(L"v", 3);
    EXPECT_FALSE(LoadGameState(game, runner, SavegameFilePath(true, 4), kDefaultSavegamePassword));
    EXPECT_FALSE(LoadGameState(game, runner, SavegameFilePath(true, 9), kDefaultSavegamePassword));
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 3);
    EXPECT_TRUE(log.Contains("bookmark04.dat"));
}

// Each action adds its own powers of ten to v, so the sum tells which parts have run: Waiting adds
// 1 and later 10, Paused 100 and later 1000. At the save v is 101, with both runs standing at
// their second part.
TEST_F(SavegameTest, RunningActionsResumeAtTheirPartsAfterASaveAndALoad) {
    TQulObjRef hero = Create(eCharacters, game.GetGameObject(), NameId::GameCharacterLinks, L"Hero");
    game.GetGameObject().SetLink(NameId::GameCurrentCharacter, hero, false);
    hero.SetLink(NameId::CharacterScene, scene, false);
    TQulObjRef v = Value(L"v", 0);
    TQulObjRef w = Value(L"w", 0);
    // The middle part holds the run until w is 5; a change to 4 further down does not release it.
    TQulObjRef waitingAction = Action(L"Waiting", {Add(v, 1), {WaitonValueChanged, 1, 5, 0, w}, Add(v, 10)});
    TQulObjRef pausedAction = Action(L"Paused", {Add(v, 100), Pause(1000), Add(v, 1000)});
    TQulObjRef doneAction = Action(L"Done", {{ExitAction}});
    TGAction* waiting = runner.StartAction(waitingAction);
    TGAction* paused = runner.StartAction(pausedAction);
    Tick(16);
    Tick(300);
    // The paused one is suspended by a menu: its pause time goes into the save.
    runner.StopActionsOnMenuChange();
    // Started after the menu change, so it is not suspended and can finish in the pass below.
    TGAction* done = runner.StartAction(doneAction);
    runner.RunActions(16, false);  // finished, not yet removed: not saved
    ASSERT_TRUE(done->finished);
    // The tick of 16 ms that started the pause does not count, only the 300 ms after it.
    EXPECT_EQ(paused->waitTime, 300);
    ASSERT_TRUE(SaveGameState(game, runner, true, 1, kDefaultSavegamePassword));
    // The scene has no name text: the display name is the time alone.
    const std::wstring name = game.GetGameObject().GetString(NameId::GameSaveGameName);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.front(), L' ');
    EXPECT_EQ(name.back(), L'h');

    // The game goes on, then the savegame is loaded.
    runner.ContinueActionsOnSceneChange();
    w.SetInt(NameId::ValueInt, 5);
    // 2500 ms are more than the 700 ms the pause still needs, and w is 5 by now, so both runs
    // finish and v reaches 1111. The load then has to bring back a state that differs clearly from
    // the present one.
    for (int i = 0; i < 5; ++i) Tick(500);
    EXPECT_TRUE(runner.GetRunningActionList().empty());
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1111);

    TraceFlags = kTraceAction;
    SetLogLevel(2);
    LogCapture log;
    ASSERT_TRUE(LoadGameState(game, runner, SavegameFilePath(true, 1), kDefaultSavegamePassword));
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 101);
    // Done was finished when the game was saved, so it is not among the loaded runs.
    ASSERT_EQ(runner.GetRunningActionList().size(), 2u);
    // The runs from before the save have ended and been removed, so both pointers must be taken
    // from the list again before they are used.
    waiting = runner.GetRunningActionList()[0];
    paused = runner.GetRunningActionList()[1];
    EXPECT_TRUE(waiting->data.Equals(waitingAction));
    // The run stands at the waiting part, so its first Add is not repeated.
    EXPECT_EQ(IndexOf(waiting), 1);
    // The suspension by the menu is not carried over, while the time already waited is.
    EXPECT_FALSE(paused->suspended);
    EXPECT_EQ(paused->waitTime, 300);
    EXPECT_TRUE(log.Contains("Action loaded: \"Paused\""));

    // Each goes on from where it was: the pause has 700 ms left.
    w.SetInt(NameId::ValueInt, 4);
    // 300 + 600 = 900 ms is still short of the pause's 1000; the next 200 ms take it to 1100.
    Tick(600);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 101);
    w.SetInt(NameId::ValueInt, 5);
    Tick(200);
    EXPECT_EQ(v.GetInt(NameId::ValueInt), 1111);
}

TEST_F(SavegameTest, ARunWhoseActionIsGoneIsSkippedWithAWarningAndStaysInTheTable) {
    TQulObjRef orphan;
    // The key gives an action id that the game does not have, so the run's link leads nowhere.
    game.CreateActiveObject(orphan, eActiveActions, TLinkKey(999, eActions));
    orphan.SetName(TCountedString::FromWide(L"Gone"));
    // A run that names something other than an action is no run either.
    TQulObjRef odd;
    game.CreateActiveObject(odd, eActiveActions, scene.GetObjectKey());
    odd.SetName(TCountedString::FromWide(L"Odd"));
    TGAction* old = runner.StartAction(Action(L"Old", {Pause(100)}));
    TraceFlags = kTraceAction;
    // Level 1 is enough for these failures; the tests for ordinary start and stop lines use 2.
    SetLogLevel(1);
    LogCapture log;
    // Called directly, without a file: it builds runs from the active objects the game holds at
    // the moment, which include the one of the run already going on.
    runner.LoadRunningActions(game);
    EXPECT_TRUE(log.Contains("Failed to load action: \"Gone\" (active id: " + std::to_string(orphan.GetObjectKey().id) +
                             "). Could not find original action."));
    EXPECT_TRUE(log.Contains("Failed to load action: \"Odd\""));
    EXPECT_FALSE(orphan.IsEmpty());
    // The run that was going on continues as a new run of the same active
    // object; the old one finishes without taking the object with it.
    ASSERT_EQ(runner.GetRunningActionList().size(), 2u);
    // Old and new run share one active object. Removing a finished run normally deletes that
    // object, so the old one has to give it up first or the new run would be left with an empty
    // reference.
    EXPECT_TRUE(old->finished);
    runner.DeleteFinishedActions();
    ASSERT_EQ(runner.GetRunningActionList().size(), 1u);
    EXPECT_FALSE(runner.GetRunningActionList()[0]->active.IsEmpty());
}

TEST_F(SavegameTest, TheReportListsEachRunWithItsCurrentPart) {
    std::vector<std::wstring> lines;
    runner.DumpRunningActions(lines);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"No actions running"}));

    TQulObjRef a = Action(L"A", {Pause(100), Pause(100)});
    TGAction* runA = runner.StartAction(a);
    TGAction* runB = runner.StartAction(Action(L"B", {Pause(100)}));
    // A and B are now both waiting in their first pause. C is started after this tick so that it
    // is listed without having run.
    Tick();
    runner.StartAction(Action(L"C", {}));  // not run yet: no current part
    lines.clear();
    runner.DumpRunningActions(lines);
    TObjectList parts;
    a.GetLinkList(NameId::ActionActionParts, 1, parts);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], L"Running Actions:");
    EXPECT_EQ(lines[1], L"Action \"A\" (active id: " + std::to_wstring(runA->GetActiveId()) + L", data id: " +
                            std::to_wstring(runA->GetDataId()) + L")");
    // The part number is counted from 1, so the first of two parts reads 1/2.
    EXPECT_EQ(lines[2],
              L"Current action part: \"part0\" (id: " + std::to_wstring(parts[0].GetObjectKey().id) + L", nr: 1/2)");
    EXPECT_EQ(lines[3], L"");
    // rfind with position 0 matches at the very start only, which makes this a test of the line's
    // beginning.
    EXPECT_EQ(lines[4].rfind(L"Action \"B\"", 0), 0u);
    EXPECT_EQ(lines[8], L"Current action part: \"\" (id: -1, nr: 0/0)");
    (void)runB;
}

}  // namespace
