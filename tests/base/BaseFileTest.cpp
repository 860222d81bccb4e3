/*
 * Exercises file access against a real temporary folder. Each test gets its own ScopedTempDir and
 * uses two spellings of a path: OS() for the plain helpers that set up or inspect bytes on disk,
 * and Engine() for the wide paths passed to most of the calls under test. Results are checked by
 * reading raw bytes back, so an error shared by a reader and its writer can't hide. Tests that
 * expect a logged failure create a LogCapture before the failing call.
 */
#include "base/BaseFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "FileTestSupport.h"

namespace {

TEST(BaseFile, BackslashPathsOpenRealFilesWhateverTheCase) {
    ScopedTempDir tmp;
    ASSERT_EQ(mkdir(tmp.OS("Scenes").c_str(), 0777), 0);
    WriteBytes(tmp.OS("Scenes/Intro.TXT"), "hello");

    // The folder and file were made as Scenes/Intro.TXT, so this opens only if both the separator
    // and the case of every path part are resolved.
    TBaseFile file;
    ASSERT_TRUE(file.Open(tmp.Engine("scenes\\intro.txt"), 1));
    EXPECT_TRUE(file.IsOpened());
    EXPECT_EQ(file.Length(), 5);
    char buf[16] = {};
    // Asking for 10 bytes of a 5-byte file gives a short count, not a failure. The zeroed buffer
    // supplies the terminator that the string comparison needs.
    EXPECT_EQ(file.Read(buf, 10), 5u);
    EXPECT_EQ(std::string(buf), "hello");
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.Read(buf, 10), 0u);
    file.Close();
    EXPECT_FALSE(file.IsOpened());

    // A file that was never opened reads as one at its end: count 0 and Eof true.
    TBaseFile never;
    EXPECT_FALSE(never.IsOpened());
    EXPECT_EQ(never.Read(buf, 4), 0u);
    EXPECT_TRUE(never.Eof());
}

TEST(BaseFile, OpenModes) {
    ScopedTempDir tmp;
    WriteBytes(tmp.OS("f.bin"), "0123456789");
    std::wstring path = tmp.Engine("f.bin");

    {  // "r+b": read and write an existing file without truncating it
        TBaseFile file;
        ASSERT_TRUE(file.OpenMode(path, L"r+b"));
        char c;
        EXPECT_EQ(file.Read(&c, 1), 1u);
        EXPECT_EQ(c, '0');
        // Origin 2 counts from the end, so -2 in a 10-byte file lands on offset 8 and the write
        // replaces "89" without growing the file.
        EXPECT_TRUE(file.Seek(-2, 2));
        EXPECT_EQ(file.Tell(), 8);
        EXPECT_EQ(file.Write("XY", 2), 2u);
    }
    EXPECT_EQ(ReadBytes(tmp.OS("f.bin")), "01234567XY");

    {  // "a": created when missing, writes go after the existing bytes
        TBaseFile file;
        ASSERT_TRUE(file.OpenMode(path, L"a"));
        // The count is in UTF-8 bytes, not characters: U+00E9 is written as C3 A9.
        EXPECT_EQ(file.WriteText(L"\u00e9"), 2u);
        // Opening a second path on an object still in use must not lose the text just appended to
        // the first; both files are checked after the block.
        ASSERT_TRUE(file.OpenMode(tmp.Engine("new.txt"), L"a"));
        EXPECT_EQ(file.Write("n", 1), 1u);
    }
    EXPECT_EQ(ReadBytes(tmp.OS("f.bin")), "01234567XY\xc3\xa9");
    EXPECT_EQ(ReadBytes(tmp.OS("new.txt")), "n");

    {  // kind 2 truncates
        TBaseFile file;
        ASSERT_TRUE(file.Open(path, 2));
        EXPECT_EQ(file.Length(), 0);
    }
    EXPECT_EQ(ReadBytes(tmp.OS("f.bin")), "");

    TBaseFile missing;
    EXPECT_FALSE(missing.Open(tmp.Engine("nope.bin"), 1));
    EXPECT_FALSE(missing.IsOpened());
    // A write mode creates a missing file but not a missing parent folder.
    EXPECT_FALSE(missing.OpenMode(tmp.Engine("nofolder\\x"), L"wb"));
}

TEST(BaseFile, FileExistsIsFalseForFolders) {
    ScopedTempDir tmp;
    WriteBytes(tmp.OS("file"), "x");
    EXPECT_TRUE(FileExists(tmp.Engine("file")));
    EXPECT_TRUE(FileExists(tmp.Engine("FILE")));
    EXPECT_FALSE(FileExists(tmp.Engine()));
    EXPECT_FALSE(FileExists(tmp.Engine("missing")));
    EXPECT_FALSE(FileExists(L""));
}

TEST(TextFile, WritesCrLfAndReadsBothLineEnds) {
    ScopedTempDir tmp;
    {
        TTextFile out;
        ASSERT_TRUE(out.Create(tmp.Engine("out.txt")));
        out.AddLine(L"first");
        out.AddLine(L"gr\u00fc\u00dfe");
        out.AddLine(L"");
        EXPECT_TRUE(out.Write());
    }
    // The literal is split because a hex escape takes every hex digit that follows, so the "e"
    // would otherwise join \x9f. The empty line shows up as a bare CR LF.
    EXPECT_EQ(ReadBytes(tmp.OS("out.txt")), "first\r\ngr\xc3\xbc\xc3\x9f"
                                            "e\r\n\r\n");

    // A final line end adds no extra empty line, while an empty line in the middle is kept. The
    // last case passes its length, 5, because construction from the literal alone would stop at
    // the zero byte.
    const std::pair<std::string, std::vector<std::wstring>> cases[] = {
        {"a\r\nb\r\n", {L"a", L"b"}},
        {"a\n\nb", {L"a", L"", L"b"}},
        {"one\ntwo\r\n", {L"one", L"two"}},
        {std::string("x\ny\0z", 5), {L"x", L"y"}},  // a zero byte ends the text
    };
    for (const auto& [bytes, lines] : cases) {
        WriteBytes(tmp.OS("in.txt"), bytes);
        TTextFile in;
        ASSERT_TRUE(in.Load(tmp.Engine("in.txt")));
        EXPECT_EQ(in.Lines(), lines);
    }

    WriteBytes(tmp.OS("empty.txt"), "");
    TTextFile empty;
    // An empty file and a missing one both make Load return false, so the result can't tell them
    // apart.
    EXPECT_FALSE(empty.Load(tmp.Engine("empty.txt")));
    EXPECT_FALSE(empty.Load(tmp.Engine("missing.txt")));
}

TEST(TextFile, WalksLinesAndStopsAtTheEnd) {
    ScopedTempDir tmp;
    WriteBytes(tmp.OS("in.txt"), "a\nb\n");
    TTextFile in(tmp.Engine("in.txt"));
    EXPECT_EQ(in.GetFirstLine(), L"");  // nothing loaded yet
    ASSERT_TRUE(in.Open());
    EXPECT_EQ(in.GetLineCount(), 2);
    EXPECT_EQ(in.GetFirstLine(), L"a");
    EXPECT_FALSE(in.Eof());
    EXPECT_EQ(in.GetNextLine(), L"b");
    // Running past the end returns an empty string, just as a blank line would; only Eof separates
    // the two.
    EXPECT_EQ(in.GetNextLine(), L"");
    EXPECT_TRUE(in.Eof());
    EXPECT_EQ(in.GetNextLine(), L"");
}

TEST(WholeFiles, ReadCopyRemoveRename) {
    ScopedTempDir tmp;
    std::string big(20000, '\0');
    // As 7 is odd, the pattern runs through all 256 byte values, zeros and line ends included, so
    // a copy that stops at or translates any of them is noticed.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7);
    WriteBytes(tmp.OS("src.bin"), big);

    EXPECT_EQ(ReadFileToString((tmp.OS() + "/SRC.bin").c_str()), big);
    EXPECT_EQ(ReadFileToString((tmp.OS() + "/missing").c_str()), "");
    EXPECT_EQ(ReadFileToString(nullptr), "");

    EXPECT_TRUE(CopyFileContents(tmp.Engine("src.bin"), tmp.Engine("copy.bin")));
    EXPECT_EQ(ReadBytes(tmp.OS("copy.bin")), big);
    EXPECT_FALSE(CopyFileContents(tmp.Engine("missing"), tmp.Engine("x")));

    EXPECT_TRUE(RenameFile(tmp.Engine("copy.bin"), tmp.Engine("moved.bin")));
    EXPECT_FALSE(OSExists(tmp.OS("copy.bin")));
    EXPECT_TRUE(RemoveFile(tmp.Engine("moved.bin")));

    LogCapture log;
    EXPECT_FALSE(RenameFile(L"gone\\a.bin", L"gone\\b.bin"));
    EXPECT_FALSE(RemoveFile(tmp.Engine("moved.bin")));
    // Messages name files in their OS form, as the user finds them.
    EXPECT_TRUE(log.Contains(": couldn't rename gone/a.bin to gone/b.bin\n")) << log.Text();
    EXPECT_TRUE(log.Contains(": couldn't unlink " + tmp.OS("moved.bin") + "\n")) << log.Text();
}

TEST(WholeFiles, RemoveFileLeavesFolders) {
    ScopedTempDir tmp;
    // An empty folder is the telling case: the C library's remove() would delete it, whereas a
    // filled one would survive anyway.
    ASSERT_EQ(mkdir(tmp.OS("empty").c_str(), 0700), 0);
    LogCapture log;
    EXPECT_FALSE(RemoveFile(tmp.Engine("empty")));
    EXPECT_TRUE(OSExists(tmp.OS("empty")));
}

TEST(WholeFiles, StatusAndTimes) {
    ScopedTempDir tmp;
    WriteBytes(tmp.OS("f"), "12345");
    struct stat st;
    ASSERT_EQ(stat(tmp.OS("f").c_str(), &st), 0);

    TFileStat record;
    GetFileStat(tmp.Engine("f"), record);
    EXPECT_EQ(record.size, 5);
    EXPECT_EQ(record.modificationTime, int64_t(st.st_mtime));
    EXPECT_TRUE(record.mode & S_IFREG);

    // The record still holds the values of "f", so this also proves that a failed lookup clears
    // it.
    GetFileStat(tmp.Engine("missing"), record);
    EXPECT_EQ(record.size, 0);
    EXPECT_EQ(record.modificationTime, 0);

    int64_t access = -1, modification = -1, change = -1;
    EXPECT_TRUE(GetFileTimes(tmp.Engine("f"), &access, &modification, &change));
    EXPECT_EQ(modification, int64_t(st.st_mtime));
    EXPECT_EQ(change, int64_t(st.st_ctime));
    // Each output pointer is optional.
    EXPECT_TRUE(GetFileTimes(tmp.Engine("f"), nullptr, nullptr, nullptr));
    EXPECT_EQ(GetModificationTime(tmp.Engine("f")), int64_t(st.st_mtime));
    EXPECT_EQ(GetFileModificationTime(tmp.Engine("f")), int64_t(st.st_mtime));
}

TEST(AtomicWrite, ReplacesTheTargetAndKeepsABackup) {
    ScopedTempDir tmp;
    std::wstring path = tmp.Engine("config.ini");
    ASSERT_TRUE(WriteFileAtomically(path, "one", 3));
    EXPECT_EQ(ReadBytes(tmp.OS("config.ini")), "one");
    // With the last argument true, the old contents "one" move to the .bak name while "two" takes
    // the target's place.
    ASSERT_TRUE(WriteFileAtomically(path, "two", 3, true));
    EXPECT_EQ(ReadBytes(tmp.OS("config.ini")), "two");
    EXPECT_EQ(ReadBytes(tmp.OS("config.ini.bak")), "one");
    EXPECT_FALSE(OSExists(tmp.OS("config.ini.tmp")));
}

TEST(AtomicWrite, AFailedWriteLeavesThePreviousFile) {
    ScopedTempDir tmp;
    WriteBytes(tmp.OS("save.dat"), "previous");
    // The temporary name is taken by a folder, so the write cannot start.
    ASSERT_EQ(mkdir(tmp.OS("save.dat.tmp").c_str(), 0777), 0);
    LogCapture log;
    EXPECT_FALSE(WriteFileAtomically(tmp.Engine("save.dat"), "new", 3));
    EXPECT_TRUE(log.Contains("Saving " + tmp.OS("save.dat") + " failed")) << log.Text();
    EXPECT_EQ(ReadBytes(tmp.OS("save.dat")), "previous");
    // A folder in the target's place cannot be replaced either.
    ASSERT_EQ(mkdir(tmp.OS("dir").c_str(), 0777), 0);
    // The inner file keeps the folder from being empty. The failed replacement must also clean up
    // its temporary file, unlike the case above, where that name was already taken.
    WriteBytes(tmp.OS("dir/inner"), "x");
    EXPECT_FALSE(WriteFileAtomically(tmp.Engine("dir"), "new", 3));
    EXPECT_FALSE(OSExists(tmp.OS("dir.tmp")));
    EXPECT_EQ(ReadBytes(tmp.OS("dir/inner")), "x");
}

}  // namespace
