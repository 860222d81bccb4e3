// The registry of open containers: game containers and the auxiliary slot,
// lookups by key and by name, memory files, movie names and temporary files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "base/File.h"
#include "base/FileTestSupport.h"
#include "base/MemoryBuffer.h"
#include "base/StandardPaths.h"
#include "base/WString.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "data/files/MemoryFile.h"
#include "data/files/TemporaryFiles.h"

namespace {

// Exercises the registry with real container files that the fixture builds in a temporary folder.
// A typical test builds files, registers them or opens one in the auxiliary slot, and reads
// entries back by key or by plain path. The registry, the slot, the switch for plain paths, the
// root, the movie folder and the picture callback are shared by the tests, so the fixture puts
// them back after each one. Movie names, plain memory files, temporary files and replacement under
// running readers are covered as well.
std::string Bytes(TMemoryFile& f) {
    return std::string(reinterpret_cast<const char*>(f.GetBuffer()), size_t(f.GetSize()));
}

// Counts calls of the picture reset callback. The teardown does not zero it, so a test that counts
// must do so itself before its first registration.
std::atomic<int> gResets{0};
void CountReset() { ++gResets; }

class ContainerRegistry : public ::testing::Test {
protected:
    // These settings outlive the fixture object, so a container, root or callback left behind
    // would answer or be called in the next test. This runs before fDir is destroyed, so the
    // containers are let go while their files still exist.
    void TearDown() override {
        UnregisterContainers();
        CloseAuxContainer();
        SetContainersEnabled(false);
        SetContainerRoot(L"");
        SetMovieFolder(L"");
        SetPictureResetCallback(nullptr);
    }

    // A container of the given kind and number whose entries are (name, text).
    std::wstring Make(const std::string& file, int kind, int number,
                      const std::vector<std::pair<std::wstring, std::string>>& entries,
                      const std::wstring& password = L"", uint32_t extraFlags = 0) {
        // Reset takes the number before the kind, the reverse of this helper's own order. Entries
        // get their index from their place in the list, so the first one is #00000# and the second
        // #00001#.
        TComposedFile builder;
        builder.Reset(number, kind, 1);
        for (const auto& [name, text] : entries) {
            std::wstring key;
            EXPECT_TRUE(
                builder.AddFile(text.data(), text.size(), name, key, TComposedFileBuilder::kStoreAuto, extraFlags));
        }
        std::wstring path = fDir.Engine(file);
        // EXPECT is needed here because the ASSERT macros return without a value and do not
        // compile in a function that returns one. A failed build is therefore recorded, and the
        // test goes on with the path.
        EXPECT_TRUE(BuildComposedFile(builder, 0, path, password));
        return path;
    }

    // The marker keeps a failed open apart from an empty entry, which would give an empty string.
    std::string Read(const std::wstring& path) {
        TMemoryFile file;
        if (!file.Open(path)) return "<failed>";
        return Bytes(file);
    }

    ScopedTempDir fDir;
};

TEST_F(ContainerRegistry, KeysResolveByKindNumberAndIndex) {
    Make("s3.qul", kContainerScenes, 3, {{L"a.txt", "scene three a"}, {L"b.txt", "scene three b"}});
    Make("s4.qul", kContainerScenes, 4, {{L"a.txt", "scene four a"}});
    Make("c3.qul", kContainerCharacters, 3, {{L"a.txt", "character three a"}});
    // Two of the containers share number 3 and two share the scenes kind, so neither the number
    // nor the kind alone is enough to find the right one.
    for (const char* f : {"s3.qul", "s4.qul", "c3.qul"}) ASSERT_TRUE(RegisterContainer(fDir.Engine(f), L""));
    EXPECT_EQ(GetRegisteredContainerCount(), 3);

    EXPECT_EQ(Read(L"a.txt#s#003#00000#"), "scene three a");
    EXPECT_EQ(Read(L"b.txt#s#003#00001#"), "scene three b");
    EXPECT_EQ(Read(L"a.txt#s#004#00000#"), "scene four a");
    EXPECT_EQ(Read(L"a.txt#c#003#00000#"), "character three a");
    // The name part of a key does not take part in the look-up.
    EXPECT_EQ(Read(L"whatever\\else.png#s#003#00001#"), "scene three b");

    TIndexedFileValue value;
    ASSERT_TRUE(GetIndexedFileValue(L"b.txt#s#003#00001#", value));
    EXPECT_EQ(value.name, L"b.txt");
    // The size is that of the entry's text: "scene three b" has 13 characters.
    EXPECT_EQ(value.size, 13u);
    EXPECT_EQ(value.letter, L's');
    EXPECT_EQ(value.number, 3);
    EXPECT_EQ(value.index, 1);
    EXPECT_EQ(value.container, fDir.Engine("s3.qul"));

    // The first three rows match no open container. The last one does find s3.qul, but its entries
    // end at index 1, so the message names the container as well as the file.
    struct Missing {
        const wchar_t* path;
        std::string message;
    } missing[] = {
        {L"a.txt#s#005#00000#", "Could not find container for file 'a.txt#s#005#00000#'"},
        {L"a.txt#x#003#00000#", "Could not find container for file 'a.txt#x#003#00000#'"},
        {L"a.txt#g#-01#00000#", "Could not find container for file 'a.txt#g#-01#00000#'"},
        {L"c.txt#s#003#00002#", "Could not open file 'c.txt#s#003#00002#' in container '" + fDir.OS("s3.qul") + "'"},
    };
    for (const Missing& m : missing) {
        SCOPED_TRACE(std::string(m.message));
        LogCapture log;
        TMemoryFile memory;
        EXPECT_FALSE(memory.Open(m.path));
        EXPECT_EQ(memory.GetSize(), 0);
        // After a failed open the buffer can still be read as an empty, zero-terminated string.
        EXPECT_EQ(memory.GetBuffer()[0], 0);
        TFile file;
        EXPECT_FALSE(OpenFromContainer(file, m.path));
        EXPECT_FALSE(file.IsOpened());
        EXPECT_FALSE(IndexedFileExists(m.path));
        EXPECT_FALSE(GetIndexedFileValue(m.path, value));
        std::string text = log.Text();
        // One line from the memory file, one from the TFile open.
        size_t first = text.find(m.message);
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_NE(text.find(m.message, first + 1), std::string::npos) << text;
    }
}

TEST_F(ContainerRegistry, PlainPathsUseContainersOnlyWhenEnabled) {
    mkdir(fDir.OS("game").c_str(), 0700);
    mkdir(fDir.OS("game/texts").c_str(), 0700);
    // The same relative name exists on the disk and in the container with different text, so the
    // text that comes back tells which source answered.
    WriteBytes(fDir.OS("game/texts/intro.txt"), "from the disk");
    WriteBytes(fDir.OS("game/loose.txt"), "loose file");
    Make("game/data.qul", kContainerGame, 0,
         {{L"texts\\intro.txt", "from the container"}, {L"speech\\hello.ogg", "ogg"}}, L"pw", kEntryLipSync);
    ASSERT_TRUE(RegisterContainer(fDir.Engine("game/data.qul"), L"pw"));
    SetContainerRoot(fDir.Engine("game") + L"\\");
    const std::wstring absolute = fDir.Engine("game/texts/intro.txt");

    // Registering a container is not enough for plain paths: until the switch is on, the disk
    // answers and names held only by the container do not exist.
    EXPECT_EQ(Read(absolute), "from the disk");
    EXPECT_FALSE(IndexedFileExists(L"speech\\hello.ogg"));
    TIndexedFileValue value;
    EXPECT_FALSE(GetIndexedFileValue(L"speech\\hello.ogg", value));

    SetContainersEnabled(true);
    EXPECT_EQ(Read(absolute), "from the container");
    EXPECT_EQ(Read(L"texts/INTRO.txt"), "from the container");
    EXPECT_EQ(Read(L".\\texts\\intro.txt"), "from the container");
    // Files the containers do not hold still come from the disk.
    EXPECT_EQ(Read(fDir.Engine("game/loose.txt")), "loose file");
    EXPECT_TRUE(IndexedFileExists(fDir.Engine("game/loose.txt")));
    EXPECT_FALSE(IndexedFileExists(fDir.Engine("game/none.txt")));
    // Only paths below the game's folder are names inside it.
    EXPECT_FALSE(IndexedFileExists(L"\\elsewhere\\speech\\hello.ogg"));
    // This path begins with the root's text but lacks the separator after it. A bare prefix
    // comparison would cut off the root and leave speech\hello.ogg, which is a real entry.
    EXPECT_FALSE(IndexedFileExists(fDir.Engine("gamespeech\\hello.ogg")));
    EXPECT_TRUE(IndexedFileExists(L"speech\\hello.ogg"));
    ASSERT_TRUE(GetIndexedFileValue(fDir.Engine("game/speech/hello.ogg"), value));
    EXPECT_TRUE(value.flags & kEntryLipSync);
    EXPECT_EQ(value.index, 1);

    LogCapture log;
    TFile file;
    // With no entry and no disk file, both ways of opening fail, each with its own wording, and
    // both messages give the path in the operating system's form.
    EXPECT_FALSE(OpenFromContainer(file, fDir.Engine("game/none.txt")));
    EXPECT_TRUE(log.Contains(fDir.OS("game/none.txt") + " could not be opened"));
    TMemoryFile memory;
    EXPECT_FALSE(memory.Open(fDir.Engine("game/none.txt")));
    EXPECT_TRUE(log.Contains("Could not open file '" + fDir.OS("game/none.txt") + "'"));
}

TEST_F(ContainerRegistry, ALaterContainerWinsASharedName) {
    Make("one.qul", kContainerScenes, 1, {{L"same.txt", "first"}});
    Make("two.qul", kContainerScenes, 2, {{L"same.txt", "second"}});
    ASSERT_TRUE(RegisterContainer(fDir.Engine("one.qul"), L""));
    // The numbers differ, so this does not replace the first container. Both stay registered, and
    // the name they share is answered by the one registered last.
    ASSERT_TRUE(RegisterContainer(fDir.Engine("two.qul"), L""));
    SetContainersEnabled(true);
    EXPECT_EQ(Read(L"same.txt"), "second");
    UnregisterContainers();
    EXPECT_EQ(GetRegisteredContainerCount(), 0);
    // Plain paths are still enabled at this point, so the miss comes from the emptied registry and
    // not from the switch.
    EXPECT_FALSE(IndexedFileExists(L"same.txt"));
}

TEST_F(ContainerRegistry, ReplacingAContainerResetsPictures) {
    SetPictureResetCallback(CountReset);
    gResets = 0;
    Make("old.qul", kContainerScenes, 3, {{L"a.txt", "old"}});
    Make("new.qul", kContainerScenes, 3, {{L"a.txt", "new"}});
    ASSERT_TRUE(RegisterContainer(fDir.Engine("old.qul"), L""));
    EXPECT_EQ(gResets, 0);
    // Kind and number equal those of old.qul, so this container takes its place: the count stays
    // at 1, the same key now yields other bytes, and the callback runs. The first registration
    // replaced nothing and left the counter at 0.
    ASSERT_TRUE(RegisterContainer(fDir.Engine("new.qul"), L""));
    EXPECT_EQ(gResets, 1);
    EXPECT_EQ(GetRegisteredContainerCount(), 1);
    EXPECT_EQ(Read(L"a.txt#s#003#00000#"), "new");

    ASSERT_TRUE(OpenAuxContainer(fDir.Engine("old.qul"), L""));
    EXPECT_EQ(gResets, 1);
    // The slot follows the same rule: filling it while empty does not call the callback, filling
    // it again does. It also takes a container whose own number is not negative.
    ASSERT_TRUE(OpenAuxContainer(fDir.Engine("new.qul"), L""));
    EXPECT_EQ(gResets, 2);

    // One object opened twice carries the mark itself.
    TComposedFile container;
    ASSERT_TRUE(container.Open(fDir.Engine("old.qul"), L""));
    EXPECT_EQ(gResets, 2);
    // The first open of a fresh object left the counter at 2; opening over a container it already
    // holds raises it to 3.
    ASSERT_TRUE(container.Open(fDir.Engine("new.qul"), L""));
    EXPECT_EQ(gResets, 3);
    EXPECT_TRUE(container.GetChangeMark());
}

TEST_F(ContainerRegistry, RefusesNegativeNumbersForGameContainers) {
    Make("save.dat", kContainerGame, -1, {{L"qrn_savedata1.xml", "<SaveGame/>"}});
    LogCapture log;
    // Building such a file works; it is the registration that turns it down and logs why.
    EXPECT_FALSE(RegisterContainer(fDir.Engine("save.dat"), L""));
    EXPECT_TRUE(log.Contains("negative numbers belong to the auxiliary slot"));
    EXPECT_EQ(GetRegisteredContainerCount(), 0);
}

TEST_F(ContainerRegistry, SavegamesAreReadThroughTheAuxiliarySlot) {
    const std::wstring password = L"SAVEGAMEPW123";
    const std::string state = "<SaveGame projectType=\"0\" revision=\"1\" version=\"1\"/>";
    WriteBytes(fDir.OS("thumb.webp"), "RIFF....WEBPVP8 thumbnail bytes");
    {
        TComposedFile builder;
        // Both files built here carry the same kind and number, so a key cannot tell them apart:
        // whichever one is in the slot answers.
        builder.Reset(kAuxContainerNumber, kContainerGame, 1);
        std::wstring key;
        ASSERT_TRUE(builder.AddFile(state.data(), state.size(), L"qrn_savedata5.xml", key));
        EXPECT_EQ(key, L"qrn_savedata5.xml#g#-01#00000#");
        // The bytes come from thumb.webp, but the entry is stored under the name in the last
        // argument, and that name goes into the key.
        ASSERT_TRUE(builder.AddFileList(fDir.Engine("thumb.webp"), key, nullptr, L"qrn_savepic5.webp"));
        EXPECT_EQ(key, L"qrn_savepic5.webp#g#-01#00001#");
        ASSERT_TRUE(BuildComposedFile(builder, 0, fDir.Engine("savegame05.dat"), password));
        // The builder is used again for the second file. Destroy and Reset drop the earlier
        // entries, so the numbering starts over and the bookmark's state is at index 0.
        builder.Destroy();
        builder.Reset(kAuxContainerNumber, kContainerGame, 1);
        ASSERT_TRUE(builder.AddFile(state.data(), state.size(), L"qrn_savedata0.xml", key));
        ASSERT_TRUE(BuildComposedFile(builder, 0, fDir.Engine("bookmark00.dat"), password));
    }

    ASSERT_TRUE(OpenAuxContainer(fDir.Engine("savegame05.dat"), password));
    EXPECT_EQ(Read(L"qrn_savedata5.xml#g#-01#00000#"), state);
    // The stored name is qrn_savedata5.xml, yet a key without the 5 finds it by index. The same
    // key therefore works for the bookmark below, whose entry is named qrn_savedata0.xml.
    EXPECT_EQ(Read(L"qrn_savedata.xml#g#-01#00000#"), state);
    EXPECT_EQ(Read(L"qrn_savepic5.webp#g#-01#00001#"), "RIFF....WEBPVP8 thumbnail bytes");
    // The thumbnail stays raw: a picture reader can take it by range.
    TFile thumb;
    ASSERT_TRUE(OpenFromContainer(thumb, L"qrn_savepic5.webp#g#-01#00001#"));
    EXPECT_EQ(thumb.GetFlags(), 0);
    // The slot holds savegames only by key, never by name.
    SetContainersEnabled(true);
    EXPECT_FALSE(IndexedFileExists(L"qrn_savedata5.xml"));

    ASSERT_TRUE(OpenAuxContainer(fDir.Engine("bookmark00.dat"), password));
    EXPECT_EQ(Read(L"qrn_savedata.xml#g#-01#00000#"), state);
    // The bookmark has a single entry, so index 1, which the savegame had, must be gone along with
    // it.
    EXPECT_FALSE(IndexedFileExists(L"qrn_savepic.webp#g#-01#00001#"));

    // A slot that fails to open answers nothing, not the savegame before it:
    // the thumbnail retry with an empty password must not find another game.
    EXPECT_FALSE(OpenAuxContainer(fDir.Engine("savegame05.dat"), L""));
    EXPECT_FALSE(IndexedFileExists(L"qrn_savedata.xml#g#-01#00000#"));
    ASSERT_TRUE(OpenAuxContainer(fDir.Engine("savegame05.dat"), password));
    CloseAuxContainer();
    EXPECT_FALSE(IndexedFileExists(L"qrn_savedata.xml#g#-01#00000#"));
}

TEST_F(ContainerRegistry, MovieEntriesMapToTheirVVFiles) {
    std::wstring name;
    ASSERT_TRUE(MakeIndexedName(L"movies\\intro.ogv#v#000#00003#", name));
    // The name is vv followed by the index with at least three digits: 3 gives vv003 and 1234
    // gives vv1234. The container number, 0 here and 2 below, leaves no trace in it.
    EXPECT_EQ(name, L"vv003");
    ASSERT_TRUE(MakeIndexedName(L"x#v#002#01234#", name));
    EXPECT_EQ(name, L"vv1234");
    for (const wchar_t* other : {L"movies\\intro.ogv", L"intro.ogv#s#000#00003#", L"vv003"})
        EXPECT_FALSE(MakeIndexedName(other, name)) << other;

    mkdir(fDir.OS("movies").c_str(), 0700);
    // The movie is 404 bytes long, which leaves a stretch past the header to compare further down.
    std::string movie(400, 'm');
    movie += "tail";
    WriteBytes(fDir.OS("movies/vv003"), movie);
    const std::wstring key = L"MovieKey42";
    ASSERT_TRUE(ScrambleFileHeader(fDir.Engine("movies/vv003"), key));
    ASSERT_NE(ReadBytes(fDir.OS("movies/vv003")), movie);

    SetMovieFolder(fDir.Engine("movies"));
    std::wstring realPath;
    // Resolving the name also rewrites the file on the disk: its header is unscrambled in place
    // with the key, so the path leads to the plain movie.
    ASSERT_TRUE(MakeIndexedVideoName(L"intro.ogv#v#000#00003#", realPath, key));
    EXPECT_EQ(realPath, fDir.Engine("movies/vv003"));
    EXPECT_EQ(ReadBytes(fDir.OS("movies/vv003")), movie);
    // This is the counterpart that scrambles the header again, with the same key. The look-up
    // through the game's folder below starts from that scrambled state.
    ASSERT_TRUE(MakeIndexedVideoNameEx(L"intro.ogv#v#000#00003#", key));
    EXPECT_NE(ReadBytes(fDir.OS("movies/vv003")), movie);
    // Bytes from 300 on are unchanged, so the scrambling is confined to the start of the file.
    EXPECT_EQ(ReadBytes(fDir.OS("movies/vv003")).substr(300), movie.substr(300));

    // Without a movie folder the game's folder holds them.
    SetMovieFolder(L"");
    SetContainerRoot(fDir.Engine("movies"));
    ASSERT_TRUE(MakeIndexedVideoName(L"intro.ogv#v#000#00003#", realPath, key));
    EXPECT_EQ(realPath, fDir.Engine("movies/vv003"));
    EXPECT_EQ(ReadBytes(fDir.OS("movies/vv003")), movie);
    EXPECT_FALSE(MakeIndexedVideoName(L"intro.ogv#v#000#00004#", realPath, key));
}

TEST_F(ContainerRegistry, MemoryFilesReadPlainFilesWhole) {
    // The explicit length keeps the zero byte and what follows it: 6 + 1 + 4 = 11. Without it the
    // string would end after "binary".
    const std::string bytes("binary\0data", 11);
    WriteBytes(fDir.OS("plain.bin"), bytes);
    TMemoryFile file;
    ASSERT_TRUE(file.Open(fDir.Engine("plain.bin")));
    EXPECT_EQ(Bytes(file), bytes);
    // A zero follows the last byte and is not counted in the size.
    EXPECT_EQ(file.GetBuffer()[file.GetSize()], 0);
    file.InitEmpty();
    EXPECT_EQ(file.GetSize(), 0);
    ASSERT_TRUE(file.Open(fDir.Engine("plain.bin")));
    // Freeing empties the file but still leaves a buffer pointer that is not null.
    file.Free();
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_NE(file.GetBuffer(), nullptr);

    WriteBytes(fDir.OS("empty.bin"), "");
    // An empty file opens successfully. Its size and buffer look the same as after a failed open,
    // so only the return value tells the two apart.
    ASSERT_TRUE(file.Open(fDir.Engine("empty.bin")));
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.GetBuffer()[0], 0);
}

TEST_F(ContainerRegistry, TemporaryFilesLiveInAPrivateFolder) {
    std::wstring thumb = GetTemporaryFilePath(L"qrn_savepic3", L"webp");
    // Separators and parent steps in the name or extension must not move the result: it has to
    // land in the same folder as the ordinary name.
    std::wstring evil = GetTemporaryFilePath(L"../../etc/passwd", L"x/y");
    ASSERT_FALSE(thumb.empty());
    EXPECT_TRUE(EndsWith(thumb, L"\\qrn_savepic3.webp"));
    std::wstring folder = thumb.substr(0, thumb.rfind(L'\\'));
    EXPECT_EQ(evil.substr(0, evil.rfind(L'\\')), folder);
    EXPECT_EQ(evil.find(L".."), evil.rfind(L'\\') + 1);  // only inside the one component

    // Each wide character is copied into one char, which keeps the path intact only while it is
    // plain ASCII.
    std::string osFolder(folder.begin(), folder.end());
    std::replace(osFolder.begin(), osFolder.end(), '\\', '/');
    struct stat st;
    ASSERT_EQ(stat(osFolder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Only the owner may list, enter or change the folder, and the next check makes that owner the
    // user running the test.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());

    std::string osThumb(thumb.begin(), thumb.end());
    std::replace(osThumb.begin(), osThumb.end(), '\\', '/');
    WriteBytes(osThumb, "webp");
    // The path depends on the name alone and is not made unique, so asking again while the file
    // exists gives the same path.
    EXPECT_EQ(GetTemporaryFilePath(L"qrn_savepic3", L"webp"), thumb);
    DeleteTemporaryFiles();
    EXPECT_FALSE(OSExists(osThumb));
    EXPECT_FALSE(OSExists(osFolder));
}

TEST_F(ContainerRegistry, ReadersKeepWorkingWhileContainersAreReplaced) {
    // Both files hold the same bytes under the same kind and number, so a reader must get the same
    // text whichever one is in place, and any other result counts as a failure.
    Make("a.qul", kContainerScenes, 1, {{L"x.txt", "same bytes"}}, L"pw");
    Make("b.qul", kContainerScenes, 1, {{L"x.txt", "same bytes"}}, L"pw");
    ASSERT_TRUE(RegisterContainer(fDir.Engine("a.qul"), L"pw"));
    ASSERT_TRUE(OpenAuxContainer(fDir.Engine("a.qul"), L"pw"));
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop variable changes and ends while
        // the thread runs. The rest is captured by reference and stays alive until the joins.
        readers.emplace_back([&, t] {
            // Odd threads read through the registry, even ones through the auxiliary slot. The
            // slot answers to #g#-01# even though the container in it was built as scenes number
            // 1.
            const wchar_t* key = t % 2 ? L"x.txt#s#001#00000#" : L"x.txt#g#-01#00000#";
            while (!stop) {
                TMemoryFile file;
                if (!file.Open(key) || Bytes(file) != "same bytes") ++failures;
            }
        });
    }
    // The first pass brings in b.qul because a.qul is already open, so each pass swaps in the
    // other file.
    for (int i = 0; i < 50; ++i) {
        const char* next = i % 2 ? "a.qul" : "b.qul";
        ASSERT_TRUE(RegisterContainer(fDir.Engine(next), L"pw"));
        ASSERT_TRUE(OpenAuxContainer(fDir.Engine(next), L"pw"));
    }
    // The readers loop until this is set, so it has to come before the joins. The failure count is
    // final once they have all returned.
    stop = true;
    for (std::thread& r : readers) r.join();
    EXPECT_EQ(failures, 0);
}

}  // namespace
