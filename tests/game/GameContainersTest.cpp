// Games packed into containers, the containers a game lists, and decoding a
// savegame.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "base/FileTestSupport.h"
#include "base/StandardPaths.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "game/control/GameContainers.h"
#include "game/control/PlayerSettings.h"

namespace {

// Builds a container at path from (name, bytes) pairs.
void BuildContainer(const std::wstring& path, const std::vector<std::pair<std::wstring, std::string>>& entries,
                    const std::wstring& password, int number = 0, int kind = kContainerGame) {
    TComposedFile builder;
    builder.Reset(number, kind, 1);
    for (const auto& [name, bytes] : entries) {
        std::wstring key;
        // ASSERT_TRUE returns only from this helper, so after a failed AddFile or build the
        // calling test still runs on and fails later, at its own checks.
        ASSERT_TRUE(builder.AddFile(bytes.data(), bytes.size(), name, key));
    }
    ASSERT_TRUE(BuildComposedFile(builder, 0, path, password));
}

// Registered containers are state outside the fixture, shared by all the tests here. TearDown also
// runs after a failed ASSERT, so no test starts with another's containers. It runs before dir is
// destroyed, which closes the containers while their files still exist.
class GameContainers : public ::testing::Test {
protected:
    ScopedTempDir dir;
    void TearDown() override { CloseGameContainers(); }
};

}  // namespace

TEST_F(GameContainers, AContainerGameIsOpenedAndItsProjectFound) {
    // The project lies between a picture and another project-like name, and its extension is in
    // capitals. The lookup must skip the picture, ignore case and give back the name as it was
    // stored.
    BuildContainer(dir.Engine("Quest.qul"),
                   {{L"pictures\\back.png", "png bytes"}, {L"Quest.QZB", "QBIN project"}, {L"other.qzt", "<?xml"}},
                   L"pw");
    TGameFile file;
    ASSERT_TRUE(DescribeGameFile(dir.Engine("Quest.qul"), file));
    ASSERT_EQ(file.kind, EGameFileKind::kContainer);

    LogCapture log;
    // A refused password must leave no trace: no project entry and no registered container. The
    // same file record is then used for the second try.
    EXPECT_FALSE(OpenGameContainer(file, L"wrong"));
    EXPECT_TRUE(file.projectEntry.empty());
    EXPECT_EQ(GetRegisteredContainerCount(), 0);

    ASSERT_TRUE(OpenGameContainer(file, L"pw"));
    EXPECT_EQ(file.projectEntry, L"Quest.QZB");
    EXPECT_EQ(GetRegisteredContainerCount(), 1);
    EXPECT_TRUE(AreContainersEnabled());
    // The game's files are now found by their names, also below the game's folder.
    EXPECT_TRUE(IndexedFileExists(L"pictures\\back.png"));
    // The entry was stored with a backslash and is asked for here with a slash and the full
    // folder, so both spellings must lead to one entry.
    EXPECT_TRUE(IndexedFileExists(dir.Engine("pictures/back.png")));

    // TearDown closes the containers once more after this, so closing has to work with nothing
    // open.
    CloseGameContainers();
    EXPECT_EQ(GetRegisteredContainerCount(), 0);
    EXPECT_FALSE(AreContainersEnabled());
}

TEST_F(GameContainers, AContainerWithoutAProjectIsNoGame) {
    // "game.qzt.bak" contains the project extension but does not end in it, so it must not count.
    // Describing the file still succeeds, because it is a proper container; only opening it looks
    // for a project.
    BuildContainer(dir.Engine("data.qul"), {{L"readme.txt", "hello"}, {L"game.qzt.bak", "x"}}, L"");
    TGameFile file;
    ASSERT_TRUE(DescribeGameFile(dir.Engine("data.qul"), file));
    LogCapture log;
    EXPECT_FALSE(OpenGameContainer(file, L""));
    EXPECT_TRUE(log.Contains("holds no project"));
    EXPECT_EQ(GetRegisteredContainerCount(), 0);
}

TEST_F(GameContainers, ListedContainersMissingOrOutsideTheFolder) {
    mkdir(dir.OS("game").c_str(), 0755);
    BuildContainer(dir.Engine("game/scenes.qul"), {{L"scene.png", "png"}}, L"pw", 1, kContainerScenes);
    // This container exists and opens with the password passed below, so its place outside the
    // game folder is the only reason left to refuse it.
    BuildContainer(dir.Engine("outside.qul"), {{L"x.png", "png"}}, L"pw", 2, kContainerScenes);
    // The four leading bytes name a container, but no content follows, so a file that exists and
    // starts correctly can still fail to register.
    WriteBytes(dir.OS("game/broken.qul"), "QUL5 but nothing more");

    TGameControl control;
    TRecordingLuaHost lua;
    control.SetLuaHost(&lua);
    control.RegisterEngineEventHandler(L"onEngine");
    LogCapture log;
    const int registered =
        RegisterListedContainers({L"scenes.qul", L"missing.qul", L"..\\outside.qul", L"\\etc\\passwd", L"broken.qul"},
                                 dir.Engine("game"), L"pw", &control);
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(GetRegisteredContainerCount(), 1);
    EXPECT_TRUE(log.Contains("outside.qul"));
    EXPECT_TRUE(log.Contains("passwd"));

    // Only the missing one is announced to the game, which goes on.
    control.MainLoop();
    // The whole record is compared, so an event for a refused path or for the broken container
    // would fail the test too.
    EXPECT_EQ(lua.calls, (std::vector<std::string>{"engine onEngine ComposedFileMissing missing.qul"}));
}

TEST_F(GameContainers, DecodesASavegameIntoAFolder) {
    const std::string state = "<?xml version=\"1.0\"?>\n<SaveGame/>\n";
    const std::string picture(5000, '\x7f');
    BuildContainer(dir.Engine("savegame01.dat"), {{L"qrn_savedata01.xml", state}, {L"qrn_savepic01.webp", picture}},
                   kDefaultSavegamePassword, kAuxContainerNumber);
    std::wstring folder;
    LogCapture log;
    // The failed attempt runs first, while no decoded folder exists yet; after a successful decode
    // the next check could not tell who made it.
    EXPECT_FALSE(DecodeSavegame(dir.Engine("savegame01.dat"), L"not the password", folder));
    EXPECT_FALSE(OSExists(dir.OS("savegame01.dat.decoded")));

    ASSERT_TRUE(DecodeSavegame(dir.Engine("savegame01.dat"), kDefaultSavegamePassword, folder));
    // The folder is the savegame's full path with ".decoded" appended, extension kept.
    EXPECT_EQ(folder, dir.Engine("savegame01.dat.decoded"));
    EXPECT_EQ(ReadBytes(dir.OS("savegame01.dat.decoded/qrn_savedata01.xml")), state);
    EXPECT_EQ(ReadBytes(dir.OS("savegame01.dat.decoded/qrn_savepic01.webp")), picture);

    EXPECT_FALSE(DecodeSavegame(dir.Engine("no-such.dat"), kDefaultSavegamePassword, folder));
}

TEST_F(GameContainers, AFailedDecodeLeavesNoFolderBehind) {
    // The second entry's data is damaged: the decode stops there and takes
    // back the first entry and the folder it made.
    std::string big(20000, '\0');
    // A fixed seed gives the same noise on every run. The first step is 7 * 214013 + 2531011 =
    // 4029102, and shifted right by 16 that is 61. Unsigned arithmetic wraps, so the later steps
    // are well defined. Noise hardly compresses, which keeps this entry far larger than the first
    // one.
    uint32_t state = 7;
    for (char& c : big) c = static_cast<char>((state = state * 214013u + 2531011u) >> 16);
    BuildContainer(dir.Engine("savegame02.dat"), {{L"qrn_savedata02.xml", "<SaveGame/>"}, {L"qrn_savepic02.webp", big}},
                   kDefaultSavegamePassword, kAuxContainerNumber);
    std::string bytes = ReadBytes(dir.OS("savegame02.dat"));
    // Keeps the 16 changed bytes inside the file: at the smallest size allowed, 41, they are 20 to
    // 35. XOR with a nonzero value changes each of them for certain.
    ASSERT_GT(bytes.size(), 40u);
    // The middle of the file lies in the second entry's data.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    {
        std::FILE* f = std::fopen(dir.OS("savegame02.dat").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // Closing writes out what is still buffered, so it has to come before the decode reads the
        // file.
        std::fclose(f);
    }
    std::wstring folder;
    LogCapture log;
    // The password is the right one, so the failure comes from the damaged bytes and not from the
    // key.
    EXPECT_FALSE(DecodeSavegame(dir.Engine("savegame02.dat"), kDefaultSavegamePassword, folder));
    EXPECT_FALSE(OSExists(dir.OS("savegame02.dat.decoded")));
}
