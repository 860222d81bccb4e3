/*
 * Checks how SoundFileCache hands out shared in-memory files by path, counts their references and
 * frees the ones nobody holds. The tests write real files first, acquire them, and then compare
 * pointers, counts and entries. Sizes matter only to the trimming test, where unreferenced files
 * compete for a limited amount of memory.
 */
#include "audio/soundengine/SoundFileCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "audio/AudioTestSupport.h"
#include "base/FileTestSupport.h"
#include "base/GameDataPath.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/files/MemoryFile.h"

using soundengine::SoundFileCache;

namespace {

constexpr size_t kMiB = 1024 * 1024;

// Fills the file with the first letter of its name, so the name must not be empty. The returned
// path is also the key the tests look the file up by.
std::string MakeFile(const std::string& name, size_t size) {
    const std::string path = audiotest::FixturePath(name);
    std::vector<uint8_t> bytes(size, uint8_t(name[0]));
    EXPECT_TRUE(audiotest::WriteBytes(path, bytes));
    return path;
}

TEST(SoundFileCacheTest, OpensOnlyFilesInsideTheGameFolders) {
    SoundFileCache cache;
    const std::string inside = MakeFile("inside.bin", 10);
    const std::string folder = inside.substr(0, inside.rfind('/'));
    const std::string outside = MakeFile("outside.bin", 10);
    // This setting reaches beyond the cache object, so it is cleared again below. With no folders
    // set, the same outside path opens.
    SetGameDataFolders({UTF8ToWide((folder + "/game").c_str())});
    ::mkdir((folder + "/game").c_str(), 0755);
    const std::vector<uint8_t> bytes(10, 'g');
    ASSERT_TRUE(audiotest::WriteBytes(folder + "/game/in.bin", bytes));
    LogCapture log;
    EXPECT_NE(cache.Acquire(folder + "/game/in.bin"), nullptr);
    EXPECT_EQ(cache.Acquire(outside), nullptr);
    // The path begins with the game folder but leads out of it, so comparing the start of the text
    // would not be enough to refuse it.
    EXPECT_EQ(cache.Acquire(folder + "/game/../outside.bin"), nullptr);
    SetGameDataFolders({});
    EXPECT_TRUE(log.Contains("Refused to play the sound " + outside)) << log.Text();
    EXPECT_NE(cache.Acquire(outside), nullptr);
}

TEST(SoundFileCacheTest, SharesAFileByPathUntilEveryReferenceIsGone) {
    SoundFileCache cache;
    const std::string path = MakeFile("share.bin", 100);
    TMemoryFile* first = cache.Acquire(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSize(), 100);
    EXPECT_EQ(cache.Acquire(path), first);
    EXPECT_EQ(cache.GetCount(path), 2);
    // Two acquires gave the same pointer, so it takes two releases to bring the count from 2 to 0.
    cache.Release(first);
    cache.Release(first);
    EXPECT_EQ(cache.GetCount(path), 0);
    // Small unreferenced files stay for reuse.
    EXPECT_EQ(cache.Acquire(path), first);
    EXPECT_EQ(cache.GetEntryCount(), 1);
    // Releasing a file the cache does not hold changes nothing.
    TMemoryFile stranger;
    cache.Release(&stranger);
    EXPECT_EQ(cache.GetCount(path), 1);
}

TEST(SoundFileCacheTest, MissingOrEmptyFilesAreNotCached) {
    SoundFileCache cache;
    // A null result leaves no entry behind, so there is nothing to release.
    EXPECT_EQ(cache.Acquire(audiotest::FixturePath("none.ogg")), nullptr);
    EXPECT_EQ(cache.Acquire(MakeFile("empty.bin", 0)), nullptr);
    EXPECT_EQ(cache.GetEntryCount(), 0);
}

TEST(SoundFileCacheTest, KeysAreTakenAsTheyCome) {
    SoundFileCache cache;
    const std::string path = MakeFile("Case.bin", 10);
    const std::string dir = audiotest::FixtureDir();
    TMemoryFile* plain = cache.Acquire(path);
    // Names the same file on disk, but the key is not normalised, so it is loaded a second time
    // under its own entry.
    TMemoryFile* dotted = cache.Acquire(dir + "/./Case.bin");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(dotted, nullptr);
    EXPECT_NE(plain, dotted);
    EXPECT_EQ(cache.GetEntryCount(), 2);
}

TEST(SoundFileCacheTest, TrimFreesTheOldestUnreferencedFiles) {
    SoundFileCache cache;
    const std::string a = MakeFile("a.bin", 3 * kMiB);
    const std::string b = MakeFile("b.bin", 3 * kMiB);
    const std::string big = MakeFile("big.bin", 12 * kMiB);
    TMemoryFile* fa = cache.Acquire(a);
    TMemoryFile* fb = cache.Acquire(b);
    // File a was both acquired and released before b, which makes it the older of the two.
    cache.Release(fa);
    // 3 MiB unreferenced: below the budget.
    EXPECT_TRUE(cache.Contains(a));
    // 6 MiB unreferenced: only the oldest goes.
    cache.Release(fb);
    EXPECT_FALSE(cache.Contains(a));
    EXPECT_TRUE(cache.Contains(b));

    // A referenced file stays however large the cache grows.
    TMemoryFile* fbig = cache.Acquire(big);
    ASSERT_NE(fbig, nullptr);
    cache.Trim();
    EXPECT_TRUE(cache.Contains(big));
    // The 12 MiB in use do not count against the unreferenced files, so b with its 3 MiB survives
    // the trim.
    EXPECT_TRUE(cache.Contains(b));

    // 15 MiB unreferenced: the oldest go until at most 10 MiB remain.
    cache.Release(fbig);
    EXPECT_FALSE(cache.Contains(b));
    // Dropping b leaves 12 MiB, still above 10, so big goes as well and the cache ends up empty.
    EXPECT_FALSE(cache.Contains(big));
    EXPECT_EQ(cache.GetEntryCount(), 0);
}

TEST(SoundFileCacheTest, KeyHashIsTheOneAtATimeHashOfSignedBytes) {
    // h = 'a' = 97; h += h<<10; h ^= h>>6; then the final mix.
    uint64_t h = 97;
    // One character means one round of the first two steps; the last three run once per key, after
    // its final character.
    h += h << 10;
    h ^= h >> 6;
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    EXPECT_EQ(soundengine::SoundFileKeyHash("a"), h);
    // A byte above 0x7F adds a negative number.
    uint64_t g = uint64_t(int64_t(-61));
    // 0xC3 is 195, or -61 as a signed byte, which becomes 2^64 - 61 here. Taken as 195 it would
    // give another hash.
    g += g << 10;
    g ^= g >> 6;
    g += g << 3;
    g ^= g >> 11;
    g += g << 15;
    EXPECT_EQ(soundengine::SoundFileKeyHash("\xC3"), g);
}

}  // namespace
