// Finding the game file and telling its kind.
#include <gtest/gtest.h>

#include "base/FileTestSupport.h"
#include "base/Path.h"
#include "game/control/GameFileLocator.h"

TEST(GameFileLocator, TheKindComesFromTheFirstFourBytes) {
    ScopedTempDir dir;
    struct Case {
        const char* bytes;
        size_t size;
        EGameFileKind kind;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>", 21, EGameFileKind::kXml},
        {"QBIN\0\0\0\1", 8, EGameFileKind::kBinary},
        {"QUL3rest", 8, EGameFileKind::kContainer},
        {"QUL5", 4, EGameFileKind::kContainer},
        {"QUL4rest", 8, EGameFileKind::kUnknown},
        {"<?x", 3, EGameFileKind::kUnknown},
        {"", 0, EGameFileKind::kUnknown},
        {"qbin", 4, EGameFileKind::kUnknown},
        // A UTF-8 byte order mark, as editors on Windows write it, may only
        // come before the XML form.
        {"\xEF\xBB\xBF<?xml", 8, EGameFileKind::kXml},
        {"\xEF\xBB\xBF<?x", 6, EGameFileKind::kUnknown},
        {"\xEF\xBB\xBFQBIN", 7, EGameFileKind::kUnknown},
        {"\xEF\xBB\xBFQUL5", 7, EGameFileKind::kUnknown},
        {"\xEF\xBB<?xml", 7, EGameFileKind::kUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes, c.size));
        WriteBytes(dir.OS("g"), std::string(c.bytes, c.size));
        EGameFileKind kind = EGameFileKind::kXml;
        ASSERT_TRUE(DetectGameFileKind(dir.Engine("g"), kind));
        EXPECT_EQ(kind, c.kind);
    }
    EGameFileKind kind;
    EXPECT_FALSE(DetectGameFileKind(dir.Engine("missing"), kind));
}

TEST(GameFileLocator, SearchOrderAndErrors) {
    ScopedTempDir dir;
    mkdir(dir.OS("program").c_str(), 0755);
    mkdir(dir.OS("program/games").c_str(), 0755);
    mkdir(dir.OS("program/games/demo").c_str(), 0755);
    mkdir(dir.OS("other").c_str(), 0755);
    WriteBytes(dir.OS("program/games/demo/game.qzt"), "<?xml");
    TGameFileSearch search;
    search.programDir = dir.Engine("program") + L"\\";

    TGameFile file;
    // Nothing named: the bundled demo is the last resort.
    ASSERT_TRUE(LocateGameFile(search, file));
    EXPECT_EQ(file.path, dir.Engine("program/games/demo/game.qzt"));
    EXPECT_EQ(file.folder, dir.Engine("program/games/demo") + L"\\");
    EXPECT_EQ(file.name, L"game");
    EXPECT_EQ(file.kind, EGameFileKind::kXml);

    // A game beside the program comes before it, the binary form first.
    WriteBytes(dir.OS("program/game.qzt"), "<?xml");
    WriteBytes(dir.OS("program/game.qzb"), "QBIN");
    ASSERT_TRUE(LocateGameFile(search, file));
    EXPECT_EQ(file.path, dir.Engine("program/game.qzb"));

    // config.ini's File is relative to the program folder.
    WriteBytes(dir.OS("other/Quest.qul"), "QUL5");
    search.configFile = L"../other/Quest.qul";
    ASSERT_TRUE(LocateGameFile(search, file));
    EXPECT_EQ(file.path, dir.Engine("other/Quest.qul"));
    EXPECT_EQ(file.kind, EGameFileKind::kContainer);
    EXPECT_EQ(file.name, L"Quest");

    // The command line wins over both.
    search.parameter = dir.Engine("program/game.qzt");
    ASSERT_TRUE(LocateGameFile(search, file));
    EXPECT_EQ(file.path, dir.Engine("program/game.qzt"));

    // A named game that is missing or no game is an error, not a reason to
    // play another one.
    LogCapture log;
    search.parameter = dir.Engine("program/missing.qzt");
    EXPECT_FALSE(LocateGameFile(search, file));
    EXPECT_TRUE(log.Contains("missing.qzt' does not exist"));
    WriteBytes(dir.OS("program/notes.txt"), "hello");
    search.parameter = dir.Engine("program/notes.txt");
    EXPECT_FALSE(LocateGameFile(search, file));
    EXPECT_TRUE(log.Contains("notes.txt' is no game file"));
    search.parameter.clear();
    search.configFile = L"missing.qzb";
    EXPECT_FALSE(LocateGameFile(search, file));

    // Nothing anywhere.
    TGameFileSearch empty;
    empty.programDir = dir.Engine("other") + L"\\";
    remove(dir.OS("other/Quest.qul").c_str());
    EXPECT_FALSE(LocateGameFile(empty, file));
    EXPECT_TRUE(log.Contains("no game file was given"));
}

TEST(GameFileLocator, ARelativeParameterIsTakenFromTheCurrentFolder) {
    ScopedTempDir dir;
    WriteBytes(dir.OS("here.qzt"), "<?xml");
    const std::wstring saved = GetCwd();
    SetWorkingDirectory(dir.Engine());
    TGameFileSearch search;
    search.parameter = L"here.qzt";
    TGameFile file;
    const bool found = LocateGameFile(search, file);
    SetWorkingDirectory(saved);
    ASSERT_TRUE(found);
    EXPECT_EQ(file.path, dir.Engine("here.qzt"));
}
