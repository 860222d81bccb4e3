// Building container archives and reading them back, and the reader's answer
// to containers it must refuse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <random>

#include "base/File.h"
#include "base/FileTestSupport.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "base/Utf8.h"
#include "base/WString.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "data/ContainerTestSupport.h"
#include "data/files/MemoryFile.h"

namespace {

// Joins words picked by a seeded generator, so the same size and seed give the same bytes in each
// run. The small vocabulary makes the text compress well. The loop may overshoot by part of a
// word, which resize cuts off; size 0 gives an empty string.
std::string TextBytes(size_t size, unsigned seed) {
    static const char* words[] = {"scene ", "door ",         "key ",   "the ", "inventory ",
                                  "walk\n", "<object id=\"", "\"/>\n", "42 ",  "harbour "};
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < size) out += words[random() % 10];
    out.resize(size);
    return out;
}

// Takes the low byte of each generator output. Such data hardly shrinks under deflate but is
// repeatable through the seed.
std::string NoiseBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out) c = char(random());
    return out;
}

// The length is passed explicitly, so zero bytes inside the content survive.
std::string Bytes(const TMemoryBuffer& b) {
    return std::string(reinterpret_cast<const char*>(b.GetData()), b.GetLength());
}

std::string Bytes(TMemoryFile& f) {
    return std::string(reinterpret_cast<const char*>(f.GetBuffer()), size_t(f.GetSize()));
}

// The scramble bit depends on the container's password and not on the source, so the test that
// knows the password adds it.
struct SourceFile {
    std::string relative;  // '/' separated, as on disk
    std::string bytes;
    uint32_t form;  // expected flags without the scramble bit
};

// SetUp writes the sources to a temporary folder, Build packs them into one container, and the
// tests read it back through TComposedFile, TFile or TMemoryFile. The registry behind the last two
// is global, so TearDown has to reset it for the next test.
class ContainerArchive : public ::testing::Test {
protected:
    // The order of fSources is the order of the entries: tests take fSources[i] for entry i, with
    // the big text at 1 and the picture at 2. New sources belong at the end.
    void SetUp() override {
        // Eight signature bytes and 4992 bytes of noise make a picture of exactly 5000 bytes.
        std::string png = "\x89PNG\r\n\x1a\n" + NoiseBytes(4992, 3);
        fSources = {
            {"readme.txt", TextBytes(10000, 1), kEntryCompressed | kEntryChunked},
            // Three chunks: two full ones and a short one.
            {"data/big.bin", TextBytes(2 * kComposedChunkSize + 12345, 2), kEntryCompressed | kEntryChunked},
            {"pictures/hero.png", png, 0},
            {"movies/intro.ogv", NoiseBytes(100000, 4), 0},
            {"empty.dat", "", 0},
            {"fonts/\xc3\xa9t\xc3\xa9.ttf", NoiseBytes(3000, 5), kEntryCompressed | kEntryChunked},
        };
        // The parent folder comes first, since mkdir does not create missing levels.
        mkdir(fDir.OS("src").c_str(), 0700);
        for (const char* folder : {"src/data", "src/pictures", "src/movies", "src/fonts"})
            mkdir(fDir.OS(folder).c_str(), 0700);
        for (const SourceFile& s : fSources) WriteBytes(fDir.OS("src/" + s.relative), s.bytes);
    }

    // Runs before fDir is destroyed, so the registered containers are let go while their files
    // still exist.
    void TearDown() override {
        UnregisterContainers();
        CloseAuxContainer();
        SetContainersEnabled(false);
        SetContainerRoot(L"");
    }

    // Gives the form in which entries are named: "pictures/hero.png" becomes "pictures\hero.png".
    static std::wstring Wide(const std::string& utf8) {
        std::wstring w = UTF8ToWide(utf8.c_str());
        NormalizePath(w);
        return w;
    }

    // Builds every source into a scene container number 3; keys by source.
    std::map<std::string, std::wstring> Build(const std::wstring& path, const std::wstring& password, int flags = 0) {
        // Failures are recorded with EXPECT because ASSERT needs a function that returns void. A
        // failed build thus still returns its keys, and the caller's next ASSERT stops the test.
        TComposedFile builder;
        builder.Reset(3, kContainerScenes, 1);
        std::map<std::string, std::wstring> keys;
        for (const SourceFile& s : fSources) {
            std::wstring key;
            // Names are UTF-8 on disk; the engine form needs them decoded.
            EXPECT_TRUE(
                builder.AddFileList(fDir.Engine("src") + L"\\" + Wide(s.relative), key, nullptr, Wide(s.relative)));
            keys[s.relative] = key;
        }
        // The listed files are read here and not when they are added, so they must still be on
        // disk at this point.
        EXPECT_TRUE(BuildComposedFile(builder, flags, path, password));
        return keys;
    }

    ScopedTempDir fDir;
    std::vector<SourceFile> fSources;
};

// A separate class keeps the password parameter away from the other tests, which use the base
// fixture with TEST_F and run once.
class ContainerArchivePasswords : public ContainerArchive, public ::testing::WithParamInterface<const wchar_t*> {};

// The container is used in two ways: registered, so that files open by key or name, and opened
// directly, so that its entry table can be compared with the sources.
TEST_P(ContainerArchivePasswords, ReadsEveryEntryBackByKeyAndByName) {
    const std::wstring password = GetParam();
    const std::wstring path = fDir.Engine("scenes.qul");
    auto keys = Build(path, password);
    ASSERT_TRUE(RegisterContainer(path, password));

    TComposedFile container;
    ASSERT_TRUE(container.Open(path, password));
    EXPECT_EQ(container.GetKindLetter(), L's');
    EXPECT_EQ(container.GetNumber(), 3);
    ASSERT_EQ(container.GetEntryCount(), int(fSources.size()));
    for (size_t i = 0; i < fSources.size(); ++i) {
        const SourceFile& s = fSources[i];
        SCOPED_TRACE(s.relative);
        const std::wstring name = Wide(s.relative);
        // A key is made of name, kind letter, number and entry index. For the first source that is
        // "readme.txt#s#003#00000#".
        EXPECT_EQ(keys[s.relative], MakeEntryKey(name, L's', 3, int32_t(i)));
        EXPECT_EQ(container.GetEntryKey(int(i)), keys[s.relative]);
        const TComposedEntry& e = container.GetEntry(int(i));
        EXPECT_EQ(e.name, name);
        // Only compressed entries are scrambled, and only under a password. With one, readme.txt
        // gains the flag while hero.png keeps 0.
        uint32_t scramble = (s.form & kEntryCompressed) && !password.empty() ? kEntryScrambled : 0;
        EXPECT_EQ(e.flags, s.form | scramble);
        EXPECT_EQ(e.rawSize, s.bytes.size());

        TMemoryFile byKey;
        ASSERT_TRUE(byKey.Open(keys[s.relative]));
        EXPECT_EQ(Bytes(byKey), s.bytes);
        // A zero byte follows the content, outside the reported size. For empty.dat it is the only
        // byte in the buffer.
        EXPECT_EQ(byKey.GetBuffer()[byKey.GetSize()], 0);

        // Bare names go to the containers only while they are enabled.
        SetContainersEnabled(true);
        TMemoryFile byName;
        ASSERT_TRUE(byName.Open(name));
        EXPECT_EQ(Bytes(byName), s.bytes);
        // Changes both the case and the separators: "pictures\hero.png" is looked up as
        // "pictures/hero.png". The lookup must ignore both differences.
        std::wstring otherCase = name;
        MakeLower(otherCase);
        std::replace(otherCase.begin(), otherCase.end(), L'\\', L'/');
        EXPECT_EQ(container.FindEntry(otherCase), int(i));
        ASSERT_TRUE(byName.Open(otherCase));
        EXPECT_EQ(Bytes(byName), s.bytes);
        // Switched off again so that the next turn opens its key without the help of the lookup by
        // bare name.
        SetContainersEnabled(false);
    }
    // The big entry went in as three chunks.
    const TComposedEntry& big = container.GetEntry(1);
    // Each chunk has a frame in front of its data, so an entry of 2 * kComposedChunkSize + 12345
    // bytes must take more room than three frames.
    EXPECT_GT(big.storedSize, 3 * kComposedChunkFrameSize);
    TFile file;
    ASSERT_TRUE(OpenFromContainer(file, keys["data/big.bin"]));
    TMemoryBuffer content;
    ASSERT_TRUE(ReadFileContent(file, content));
    EXPECT_EQ(Bytes(content), fSources[1].bytes);
}

// The second password holds a character outside ASCII, so its conversion to bytes is covered as
// well.
INSTANTIATE_TEST_SUITE_P(WithAndWithout, ContainerArchivePasswords, ::testing::Values(L"", L"s3cret-\u00e9"));

// The container has a password, yet the picture is stored raw with flags 0, so seeking and reading
// reach its bytes without any unpacking.
TEST_F(ContainerArchive, TFileReadsARawEntryByRange) {
    const std::wstring path = fDir.Engine("scenes.qul");
    auto keys = Build(path, L"pw");
    ASSERT_TRUE(RegisterContainer(path, L"pw"));
    const std::string& png = fSources[2].bytes;

    TFile file;
    ASSERT_TRUE(OpenFromContainer(file, keys["pictures/hero.png"]));
    EXPECT_EQ(file.GetName(), L"pictures\\hero.png");
    EXPECT_EQ(file.GetFlags(), 0);
    EXPECT_EQ(file.GetLength(), int64_t(png.size()));
    char buffer[64];
    ASSERT_TRUE(file.Seek(100, 0));
    ASSERT_EQ(file.Read(buffer, 64), 64u);
    EXPECT_EQ(std::string(buffer, 64), png.substr(100, 64));
    // The range ends where the entry ends, whatever follows in the file.
    ASSERT_TRUE(file.Seek(4, 2));
    // With origin 2 the distance counts backward from the end, so the position is 4996 of 5000. Of
    // the 64 bytes asked for, only 4 belong to the entry.
    ASSERT_EQ(file.Read(buffer, 64), 4u);
    EXPECT_EQ(std::string(buffer, 4), png.substr(png.size() - 4));
    EXPECT_EQ(file.Read(buffer, 64), 0u);
    EXPECT_TRUE(file.Eof());

    // A plain file opened into the same TFile loses the entry's traits.
    WriteBytes(fDir.OS("plain.txt"), "plain");
    // A chunked entry is opened first so that the file has a trait to lose.
    ASSERT_TRUE(OpenFromContainer(file, keys["readme.txt"]));
    EXPECT_TRUE(file.IsChunked());
    // The argument is a path and not a key, and the file is then opened from disk.
    ASSERT_TRUE(OpenFromContainer(file, fDir.Engine("plain.txt")));
    EXPECT_EQ(file.GetFlags(), 0);
    EXPECT_EQ(file.GetName(), L"");
    TMemoryBuffer content;
    ASSERT_TRUE(ReadFileContent(file, content));
    EXPECT_EQ(Bytes(content), "plain");
}

// The head is scrambled even though the container has no password. The option works on its own,
// apart from the scrambling of compressed entries.
TEST_F(ContainerArchive, PictureHeadsCanBeStoredScrambled) {
    WriteBytes(fDir.OS("src/tiny.png"), "\x89PNG tiny");
    // Appended last, so hero.png keeps index 2. With 9 bytes the file is too short to have a head
    // worth scrambling.
    fSources.push_back({"tiny.png", "\x89PNG tiny", 0});
    const std::wstring path = fDir.Engine("scenes.qul");
    LogCapture log;
    auto keys = Build(path, L"", kBuildScramblePictureHeads);
    // The short picture is only logged: Build still expects success, and the entry goes in as it
    // is.
    EXPECT_TRUE(log.Contains("Failed to read png file 'tiny.png'. Cannot encrypt header of png file in container."));
    ASSERT_TRUE(RegisterContainer(path, L""));
    const std::string& png = fSources[2].bytes;

    // Ranged reads see the stored head; the reader undoes it with the bare name.
    TFile file;
    ASSERT_TRUE(OpenFromContainer(file, keys["pictures/hero.png"]));
    EXPECT_TRUE(file.IsHeadScrambled());
    TMemoryBuffer head;
    head.Allocate(24);
    ASSERT_EQ(file.Read(head.GetData(), 24), 24u);
    // The bytes were read straight into the buffer, so the length is set by hand before Bytes goes
    // by it.
    head.SetLength(24);
    // The first 16 bytes are stored unchanged, and only the 8 bytes from 16 to 23 are scrambled.
    EXPECT_EQ(Bytes(head).substr(0, 16), png.substr(0, 16));
    EXPECT_NE(Bytes(head).substr(16), png.substr(16, 8));
    TMemoryBuffer scrambled;
    scrambled.Append(head.GetData() + 16, 8);
    // The name is the key to the scrambling, without its folder: "hero.png" and not
    // "pictures\hero.png".
    scrambled.Unscramble(GetName(file.GetName()), nullptr);
    EXPECT_EQ(Bytes(scrambled), png.substr(16, 8));

    // Whole reads give the picture as it was.
    TMemoryFile whole;
    ASSERT_TRUE(whole.Open(keys["pictures/hero.png"]));
    EXPECT_EQ(Bytes(whole), png);
    ASSERT_TRUE(OpenFromContainer(file, keys["tiny.png"]));
    EXPECT_FALSE(file.IsHeadScrambled());
    // Only PNG and WebP heads are scrambled.
    ASSERT_TRUE(OpenFromContainer(file, keys["movies/intro.ogv"]));
    EXPECT_FALSE(file.IsHeadScrambled());
}

TEST_F(ContainerArchive, AWrongPasswordFailsCleanly) {
    const std::wstring other = fDir.Engine("other.qul");
    const std::wstring path = fDir.Engine("scenes.qul");
    Build(other, L"");
    Build(path, L"right");

    // Holds a good container first, so that each failed Open can be shown to leave path and
    // entries alone.
    TComposedFile container;
    ASSERT_TRUE(container.Open(other, L""));
    // Besides a different word and no password at all, the list has the right one less its last
    // letter and with a space added, so a match on a prefix or on trimmed text would be noticed.
    for (const wchar_t* wrong : {L"wrong", L"", L"righ", L"right "}) {
        LogCapture log;
        EXPECT_FALSE(container.Open(path, wrong)) << wrong;
        EXPECT_TRUE(log.Contains("TComposedFile::Open: '" + fDir.OS("scenes.qul") + "'"));
        EXPECT_TRUE(log.Contains("wrong password or corrupt file"));
        // The container opened before stays as it was.
        EXPECT_EQ(container.GetPath(), other);
        EXPECT_EQ(container.GetEntryCount(), int(fSources.size()));
    }
    // The object that refused four passwords must still be usable with the right one.
    ASSERT_TRUE(container.Open(path, L"right"));
    TMemoryBuffer content;
    ASSERT_TRUE(container.ReadEntry(0, content));
    EXPECT_EQ(Bytes(content), fSources[0].bytes);
}

// The builder writes to the target name plus ".tmp" first. A link of that name leads its writes to
// a device that refuses them with "no space".
TEST_F(ContainerArchive, AFullDiskIsReportedWithTheSystemsReason) {
    if (!OSExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The temporary file is a link to a device that is always full.
    const std::wstring path = fDir.Engine("save.dat");
    ASSERT_EQ(symlink("/dev/full", fDir.OS("save.dat.tmp").c_str()), 0);
    TComposedFile builder;
    builder.Reset(3, kContainerScenes, 1);
    std::wstring key;
    // Noise does not shrink, so about 100000 bytes really have to be written.
    const std::string bytes = NoiseBytes(100000, 9);
    ASSERT_TRUE(builder.AddFile(bytes.data(), bytes.size(), L"a.bin", key));
    LogCapture log;
    EXPECT_FALSE(BuildComposedFile(builder, 0, path, L"pw"));
    EXPECT_TRUE(log.Contains("No space left on device")) << log.Text();
    // The temporary file is named as the player finds it on disk.
    EXPECT_TRUE(log.Contains("writing " + fDir.OS("save.dat.tmp") + " failed")) << log.Text();
    // The target appears only after a complete write, so nothing may stand under its name here.
    EXPECT_FALSE(OSExists(fDir.OS("save.dat")));
}

TEST_F(ContainerArchive, QUL3IsReadLikeQUL5) {
    const std::wstring path = fDir.Engine("scenes.qul");
    Build(path, L"pw");
    std::string bytes = ReadBytes(fDir.OS("scenes.qul"));
    // Only the fourth byte changes, from '5' to '3' in the magic. That the container still opens
    // shows that the header checksum does not cover it.
    bytes[3] = '3';
    WriteBytes(fDir.OS("scenes.qul"), bytes);
    TComposedFile container;
    ASSERT_TRUE(container.Open(path, L"pw"));
    EXPECT_TRUE(container.IsQul3());
    TMemoryBuffer content;
    ASSERT_TRUE(container.ReadEntry(0, content));
    EXPECT_EQ(Bytes(content), fSources[0].bytes);
}

// A savegame is replaced only by a complete new one. The three failures here come at different
// stages: a source missing at build time, a temporary file that cannot be created, and a container
// kind that is refused from the start.
TEST_F(ContainerArchive, BuildingNeverLeavesAHalfWrittenFile) {
    WriteBytes(fDir.OS("save.dat"), "previous savegame");
    const std::wstring target = fDir.Engine("save.dat");
    {
        TComposedFile builder;
        builder.Reset(-1, kContainerGame, 1);
        std::wstring key;
        // 11 is the length of the text without its terminating zero.
        ASSERT_TRUE(builder.AddFile("<SaveGame/>", 11, L"qrn_savedata1.xml", key));
        // Listing a missing file succeeds, since it is opened only during the build. The failure
        // therefore comes after another entry was already accepted.
        ASSERT_TRUE(builder.AddFileList(fDir.Engine("missing.webp"), key));
        LogCapture log;
        EXPECT_FALSE(BuildComposedFile(builder, 0, target, L"pw"));
        EXPECT_TRUE(log.Contains("BuildComposedFile: '" + fDir.OS("save.dat") + "'"));
        EXPECT_TRUE(log.Contains("cannot be read"));
    }
    EXPECT_EQ(ReadBytes(fDir.OS("save.dat")), "previous savegame");
    EXPECT_FALSE(OSExists(fDir.OS("save.dat.tmp")));

    {
        TComposedFile builder;
        builder.Reset(-1, kContainerGame, 1);
        std::wstring key;
        ASSERT_TRUE(builder.AddFile("<SaveGame/>", 11, L"qrn_savedata1.xml", key));
        LogCapture log;
        EXPECT_FALSE(BuildComposedFile(builder, 0, fDir.Engine("no/such/folder/save.dat"), L""));
        EXPECT_TRUE(log.Contains("cannot be created"));
        // An unknown kind is refused before anything is written.
        builder.Reset(0, 9, 1);
        // Reset itself gives no result, so an unknown kind shows up in the calls that follow.
        EXPECT_FALSE(builder.AddFile("x", 1, L"x.txt", key));
        EXPECT_FALSE(BuildComposedFile(builder, 0, target, L""));
        EXPECT_EQ(ReadBytes(fDir.OS("save.dat")), "previous savegame");

        // Another Reset makes the same builder usable again after the refusals.
        builder.Reset(-1, kContainerGame, 1);
        ASSERT_TRUE(builder.AddFile("<SaveGame/>", 11, L"qrn_savedata1.xml", key));
        ASSERT_TRUE(BuildComposedFile(builder, 0, target, L"pw"));
    }
    EXPECT_FALSE(OSExists(fDir.OS("save.dat.tmp")));
    TComposedFile container;
    ASSERT_TRUE(container.Open(target, L"pw"));
    EXPECT_EQ(container.GetNumber(), -1);
    // The number takes three places including its sign, so -1 is written "-01"; the entry index
    // takes five.
    EXPECT_EQ(container.GetEntryKey(0), L"qrn_savedata1.xml#g#-01#00000#");
}

TEST_F(ContainerArchive, BuilderRefusesBadAndRepeatedNames) {
    TComposedFile builder;
    builder.Reset(0, kContainerGame, 1);
    std::wstring key;
    std::map<std::wstring, std::wstring> names;
    ASSERT_TRUE(builder.AddFile("a", 1, L"Pictures/A.png", key));
    // The separator is converted, but the case of the name is kept.
    EXPECT_EQ(key, L"Pictures\\A.png#g#000#00000#");
    LogCapture log;
    // Names are compared without regard to case and after the separators are converted, so this
    // one equals the first.
    EXPECT_FALSE(builder.AddFile("b", 1, L"pictures\\a.PNG", key));
    EXPECT_TRUE(log.Contains("already listed"));
    EXPECT_FALSE(builder.AddFile("b", 1, L"..\\outside.txt", key));
    // The source file exists; it is the explicit entry name with a drive that is refused.
    EXPECT_FALSE(builder.AddFileList(fDir.Engine("src/readme.txt"), key, &names, L"C:\\x.txt"));
    EXPECT_TRUE(log.Contains("is not a valid entry name"));
    ASSERT_TRUE(builder.AddFileList(fDir.Engine("src/readme.txt"), key, &names));
    // Without an explicit name the entry takes the bare file name. It gets index 1 because the
    // three refused names used up none.
    EXPECT_EQ(key, L"readme.txt#g#000#00001#");
    EXPECT_EQ(names[L"readme.txt"], key);
    EXPECT_EQ(builder.GetPendingCount(), 2);
}

// --- Containers the reader must refuse ------------------------------------------

struct BadContainer {
    const char* what;
    std::string bytes;
    const char* step;  // part of the logged message
};

// Wraps the entries in a sound header of kind 'g' and number 0. The entries themselves are taken
// as given, so a fault can be planted in one while everything around it stays right.
std::string Valid(const std::string& data, const std::vector<forge::Entry>& entries,
                  const std::wstring& password = L"") {
    return forge::File(forge::Header('g', 0, entries), data, password);
}

// Overwrites four bytes in place, so the length stays the same. In the fixed header of 20 bytes
// the cases below use 4 for the format, 8 for the stored size of the header block, 12 for its
// unpacked size and 16 for its checksum.
std::string WithU32(std::string bytes, size_t at, uint32_t value) {
    std::string v;
    forge::PutU32(v, value);
    bytes.replace(at, 4, v);
    return bytes;
}

// Each case alters one thing in a small good container, so the expected message tells which check
// caught it.
std::vector<BadContainer> BadContainers() {
    const std::string data = "hello, world";
    const forge::Entry ok = forge::RawEntry("a.txt", data, 0);
    const std::string good = Valid(data, {ok});
    // Changes a copy of the good entry before the header is packed, so the header's own sizes and
    // checksum still fit and the reader gets as far as the entry.
    auto with = [&](auto change) {
        forge::Entry e = ok;
        change(e);
        return Valid(data, {e});
    };
    // The header block stands at the end of the file, so the third byte from the end lies in it.
    // Flipping a bit may upset the unpacking or the checksum, so only the words "header block" are
    // expected.
    std::string flipped = good;
    flipped[flipped.size() - 3] ^= 0x40;

    // The data fills bytes 20 to 31 and the header block starts at 32. That is why a file cut to
    // 30 bytes has no room for the block, and why an entry of 13 bytes from 20 reaches into it.
    return {
        {"empty file", "", "too short for a container"},
        {"19 bytes", good.substr(0, 19), "too short for a container"},
        {"wrong magic", "QULX" + good.substr(4), "wrong magic"},
        {"text file", std::string("<?xml version=\"1.0\"?><QuillmoranAdventure/>"), "wrong magic"},
        {"format 2", WithU32(good, 4, 2), "unknown header format 2"},
        {"header block of 0 bytes", WithU32(good, 8, 0), "does not fit"},
        {"header block larger than the file", WithU32(good, 8, 0xFFFFFFF0u), "does not fit"},
        {"cut to 30 bytes", good.substr(0, 30), "does not fit"},
        {"last byte cut off", good.substr(0, good.size() - 1), "header block cannot be unpacked"},
        {"raw header of 4 GiB", WithU32(good, 12, 0xFFFFFFF0u), "impossible size"},
        {"raw header beyond any ratio", WithU32(good, 12, 1u << 24), "impossible size"},
        {"raw header below its prefix", WithU32(good, 12, 5), "impossible size"},
        {"header checksum", WithU32(good, 16, 12345), "does not match its checksum"},
        {"byte flipped in the header block", flipped, "header block"},
        {"unknown kind letter", forge::File(forge::Header('x', 0, {ok}), data), "kind letter"},
        {"more entries than room", forge::File(forge::Header('g', 0, {ok}, 1000000), data), "has room for fewer"},
        {"entry count one too high", forge::File(forge::Header('g', 0, {ok}, 2), data), "has room for fewer"},
        {"name climbs out", with([](auto& e) { e.name = "..\\evil.txt"; }), "invalid name"},
        {"absolute name", with([](auto& e) { e.name = "/etc/passwd"; }), "invalid name"},
        {"drive name", with([](auto& e) { e.name = "C:\\x.txt"; }), "invalid name"},
        {"control character", with([](auto& e) { e.name = "a\x01.txt"; }), "invalid name"},
        {"slashes kept", with([](auto& e) { e.name = "a/b.txt"; }), "invalid name"},
        {"bad UTF-8", with([](auto& e) { e.name = "a\xff.txt"; }), "invalid name"},
        // No valid record is that short.
        {"empty name", with([](auto& e) { e.name = ""; }), "has room for fewer"},
        {"name runs past the header",
         [&] {
             std::string h = forge::Header('g', 0, {ok});
             // The change is made before forge::File packs the header, so unpacking succeeds. The
             // name then claims at least 255 bytes in a header that holds a five-letter one.
             h[10] = char(0xFF);  // low byte of the name length
             return forge::File(h, data);
         }(),
         "is cut off"},
        {"repeated name",
         Valid(data, {ok,
                      [&] {
                          forge::Entry e = ok;
                          // Differs from "a.txt" only in case, which counts as the same name.
                          e.name = "A.TXT";
                          return e;
                      }()}),
         "repeats the name"},
        {"unknown flag", with([](auto& e) { e.flags = 4; }), "unknown flags"},
        {"compressed without chunks", with([](auto& e) { e.flags = kEntryCompressed; }), "unknown flags"},
        {"scrambled raw data", with([](auto& e) { e.flags = kEntryScrambled; }), "unknown flags"},
        {"offset inside the fixed header", with([](auto& e) { e.offset = 4; }), "lies outside"},
        {"range into the header block", with([](auto& e) { e.stored = e.raw = 13; }), "lies outside"},
        {"range past 4 GiB", with([](auto& e) { e.offset = 0xFFFFFFF0u; }), "lies outside"},
        {"raw entry with two sizes", with([](auto& e) { e.raw = 11; }), "two sizes"},
        {"raw size above 2 GiB", with([](auto& e) {
             // The flags must allow two different sizes, or the entry would be refused as a raw
             // one before its size is looked at.
             e.flags = kEntryCompressed | kEntryChunked;
             e.raw = 0x80000000u;
         }),
         "more than 2 GiB"},
        {"compressed size beyond any ratio", with([](auto& e) {
             e.flags = kEntryCompressed | kEntryChunked;
             // One below the 2 GiB limit, so that check lets it pass. What catches it is that 12
             // stored bytes can never inflate to so much.
             e.raw = 0x7FFFFFFFu;
         }),
         "impossible size"},
        {"scrambled head on 12 bytes", with([](auto& e) { e.flags = kEntryHeadScrambled; }),
         "too short for a scrambled picture head"},
        {"bytes after the last entry", forge::File(forge::Header('g', 0, {ok}) + "junk", data),
         "bytes after its last entry"},
    };
}

TEST_F(ContainerArchive, RefusesCorruptTruncatedAndOversizedContainers) {
    const std::wstring good = fDir.Engine("good.qul");
    Build(good, L"");
    for (const BadContainer& bad : BadContainers()) {
        SCOPED_TRACE(bad.what);
        WriteBytes(fDir.OS("bad.qul"), bad.bytes);
        TComposedFile container;
        // A fresh object with the good container open is used for each case, so a refused Open
        // that altered it would show in path or entry count.
        ASSERT_TRUE(container.Open(good, L""));
        LogCapture log;
        EXPECT_FALSE(container.Open(fDir.Engine("bad.qul"), L""));
        EXPECT_TRUE(log.Contains("TComposedFile::Open: '" + fDir.OS("bad.qul") + "': ")) << log.Text();
        EXPECT_TRUE(log.Contains(bad.step)) << log.Text();
        EXPECT_EQ(container.GetPath(), good);
        EXPECT_EQ(container.GetEntryCount(), int(fSources.size()));
        // Registering goes through the same refusal and must not leave a half-registered container
        // in the global list.
        EXPECT_FALSE(RegisterContainer(fDir.Engine("bad.qul"), L""));
        EXPECT_EQ(GetRegisteredContainerCount(), 0);
    }
}

TEST_F(ContainerArchive, ForgedContainersThatAreValidOpen) {
    // The forge and the reader agree on the layout: an empty container and a
    // raw entry open, so the refusals above are refusals of one fault each.
    WriteBytes(fDir.OS("empty.qul"), forge::File(forge::Header('g', 0, {}), ""));
    TComposedFile container;
    ASSERT_TRUE(container.Open(fDir.Engine("empty.qul"), L""));
    EXPECT_EQ(container.GetEntryCount(), 0);

    const std::string data = "hello, world";
    WriteBytes(fDir.OS("one.qul"), Valid(data, {forge::RawEntry("a.txt", data, 0)}));
    // Opening a second container with the same object replaces the empty one.
    ASSERT_TRUE(container.Open(fDir.Engine("one.qul"), L""));
    TMemoryBuffer content;
    ASSERT_TRUE(container.ReadEntry(0, content));
    EXPECT_EQ(Bytes(content), data);
}

// The entry as its table declares it: flags, unpacked size and checksum, with the stored bytes
// beside them. The table is well formed, so Open succeeds and the fault shows only on reading. A
// null step marks a case that must read without error.
struct BadEntry {
    const char* what;
    std::string stored;
    uint32_t flags;
    uint32_t raw;
    uint32_t crc;
    const char* step;
};

// The cases start from one text of 1000 bytes packed as one chunk. A chunk has a frame of 12 bytes
// with the stored size at 4 and the CRC-32 at 8; the deflate stream follows at 12.
std::vector<BadEntry> BadEntries() {
    const uint32_t chunked = kEntryCompressed | kEntryChunked;
    const std::string text = TextBytes(1000, 9);
    const uint32_t crc = forge::Crc(text);
    std::string chunk = forge::Chunk(text);
    std::string corrupt = chunk;
    // The middle of the chunk lies in the stream, well behind the frame, so sizes and checksum are
    // still read correctly.
    corrupt[corrupt.size() / 2] ^= 0x55;
    std::string wrongCrc = chunk;
    wrongCrc[8] ^= 1;
    // A stream of stored blocks inflates whatever its content bytes hold:
    // one changed there leaves a whole stream whose content and both its
    // checks are wrong.
    uLongf size = compressBound(uLong(text.size()));
    std::string plainStream(size, '\0');
    // Level 0 makes zlib write stored blocks. On entry size is the room in the buffer, and on
    // return it is the length written, to which the string is then cut.
    compress2(reinterpret_cast<Bytef*>(plainStream.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              uLong(text.size()), 0);
    plainStream.resize(size);
    std::string changedContent = forge::Chunk(text);
    changedContent.replace(12, std::string::npos, plainStream);
    // The stream begins with two bytes of zlib header and five of block header, so offset 500 hits
    // a content byte and leaves the structure whole.
    changedContent[12 + 500] ^= 0x20;
    // The new stream is longer than the compressed one, so the frame must state its length, high
    // byte first. 1000 + 7 + 4 bytes of check value make 1011, written as 00 00 03 F3.
    changedContent.replace(4, 4, std::string{char(size >> 24), char(size >> 16), char(size >> 8), char(size)});
    // The content is whole and matches the chunk's CRC-32, which is the
    // container's own check; the stream's check value is not read then.
    std::string wrongTrailer = chunk;
    wrongTrailer.back() ^= 1;
    // The sizes are chosen to miss by little: one chunk of 1000 bytes against 1001 declared, or
    // two chunks against 1000. Where only the entry's checksum is wrong, the chunk's own still
    // matches, so both levels are tested separately.
    return {
        {"good", chunk, chunked, 1000, crc, nullptr},
        {"frame cut off", chunk.substr(0, 8), chunked, 1000, crc, "frame of chunk 0 is cut off"},
        {"empty chunk", forge::Chunk(text, L"", 0), chunked, 1000, crc, "chunk 0 declares 0 bytes"},
        {"chunk above 4 MiB", forge::Chunk(text, L"", kComposedChunkSize + 1), chunked, 1000, crc, "at most 4 MiB"},
        {"chunk longer than the entry", chunk.substr(0, chunk.size() - 1), chunked, 1000, crc,
         "runs past the end of the entry"},
        {"stored size impossible for its raw size", forge::Chunk(text, L"", 1), chunked, 1, crc,
         "stored bytes for 1 bytes"},
        // The stream inflates to 100000 bytes; only 1000 are declared.
        {"chunk inflating past its size", forge::Chunk(std::string(100000, 'a'), L"", 1000), chunked, 1000, crc,
         "chunk 0 cannot be inflated"},
        {"chunk inflating short of its size", forge::Chunk(text, L"", 2000), chunked, 2000, crc,
         "chunk 0 cannot be inflated"},
        {"chunks short of the entry", chunk, chunked, 1001, crc, "instead of the declared"},
        {"chunks beyond the entry", chunk + chunk, chunked, 1000, crc, "more than the declared"},
        {"chunk checksum", wrongCrc, chunked, 1000, crc, "chunk 0 does not match its checksum"},
        {"corrupt deflate data", corrupt, chunked, 1000, crc, "chunk 0 cannot be inflated"},
        {"content changed in a whole stream", changedContent, chunked, 1000, crc, "chunk 0 cannot be inflated"},
        {"only the stream's own check value damaged", wrongTrailer, chunked, 1000, crc, nullptr},
        {"entry checksum", chunk, chunked, 1000, crc ^ 1, "does not match its checksum"},
        {"raw entry checksum", text, 0, 1000, crc ^ 1, "does not match its checksum"},
        {"scrambled with another password", forge::Chunk(text, L"other"), chunked | kEntryScrambled, 1000, crc,
         "wrong password or corrupt data"},
        // Chunks may inflate on several threads; the message still names the
        // first bad one.
        {"later chunks bad", chunk + corrupt + wrongCrc, chunked, 3000, forge::Crc(text + text + text),
         "chunk 1 cannot be inflated"},
        {"only the last chunk bad", chunk + chunk + wrongCrc, chunked, 3000, forge::Crc(text + text + text),
         "chunk 2 does not match its checksum"},
    };
}

TEST_F(ContainerArchive, CorruptEntriesFailWhenRead) {
    for (const BadEntry& bad : BadEntries()) {
        SCOPED_TRACE(bad.what);
        // Offsets count from the start of the file, so 20 is the first byte behind the fixed
        // header.
        forge::Entry e{"pieces\\a.bin", bad.flags, 20, uint32_t(bad.stored.size()), bad.raw, bad.crc};
        // A raw entry after it, to show that reads stay inside the range.
        forge::Entry next = forge::RawEntry("b.txt", "next", uint32_t(bad.stored.size()));
        // The container's password is "pw", so the case scrambled with "other" passes Open and
        // fails when the chunk is read.
        WriteBytes(fDir.OS("c.qul"), Valid(bad.stored + "next", {e, next}, L"pw"));
        TComposedFile container;
        ASSERT_TRUE(container.Open(fDir.Engine("c.qul"), L"pw"));
        TMemoryBuffer content;
        LogCapture log;
        // These cases declare 1000 bytes. The rest of the loop is about failures and is skipped
        // for them.
        if (!bad.step) {
            ASSERT_TRUE(container.ReadEntry(0, content));
            EXPECT_EQ(content.GetLength(), 1000u);
            continue;
        }
        EXPECT_FALSE(container.ReadEntry(0, content));
        EXPECT_TRUE(log.Contains("TComposedFile::ReadEntry: '" + fDir.OS("c.qul") + "': entry 'pieces\\a.bin'"))
            << log.Text();
        EXPECT_TRUE(log.Contains(bad.step)) << log.Text();

        ASSERT_TRUE(RegisterContainer(fDir.Engine("c.qul"), L"pw"));
        TMemoryFile memory;
        EXPECT_FALSE(memory.Open(L"a.bin#g#000#00000#"));
        // A failed open must leave no partial content in the memory file.
        EXPECT_EQ(memory.GetSize(), 0);
        EXPECT_TRUE(log.Contains("Could not open file 'a.bin#g#000#00000#' in container '" + fDir.OS("c.qul") + "'"));
        // The entry next to the bad one still reads, through the same object that has just failed.
        ASSERT_TRUE(memory.Open(L"b.txt#g#000#00001#"));
        EXPECT_EQ(Bytes(memory), "next");
        // The next turn writes another container under the same path, so this one is taken off the
        // list first.
        UnregisterContainers();
    }
}

}  // namespace

// The fuzzer's seeds were written by an independent script from the layout in
// docs/formats.md; the reader must agree with it, or the seeds explore little.
TEST(ContainerSeeds, ValidSeedsOpenAndReadWhole) {
    // QM_SOURCE_DIR is a string literal that the compiler joins with the one next to it, so the
    // seeds are found whatever the working directory is.
    const std::string folder = QM_SOURCE_DIR "/fuzz/data/composed_file_corpus/";
    struct Seed {
        const char* name;
        const wchar_t* password;
        bool valid;
    } seeds[] = {
        {"plain", L"", true},      {"password", L"fuzz", true},
        {"chunks", L"", true},     {"picture_head", L"", true},
        {"lip_sync", L"", true},   {"savegame", L"fuzz", true},
        {"empty", L"", true},      {"qul3", L"", true},
        {"truncated", L"", false}, {"wrong_password", L"fuzz", false},
    };
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        std::string os = folder + seed.name;
        TComposedFile container;
        // A seed marked false must be refused. The container is new in each turn, so it then has
        // no entries and the loop below does nothing.
        ASSERT_EQ(container.Open(std::wstring(os.begin(), os.end()), seed.password), seed.valid);
        for (int i = 0; i < container.GetEntryCount(); ++i) {
            TMemoryBuffer content;
            EXPECT_TRUE(container.ReadEntry(i, content)) << i;
            // The unpacked length has to equal the size in the entry table, so a read that stops
            // early is noticed.
            EXPECT_EQ(content.GetLength(), container.GetEntry(i).rawSize);
        }
    }
}
