/*
 * Hands out reference-counted files kept in three parallel vectors, oldest load first, with a map
 * from path to position in them. Acquire finds or loads a path and Release lowers its count; a
 * load, or a release that finds its file, ends by trimming idle files. Calls from outside take the
 * mutex, while TrimLocked and RemoveAt expect it to be held already.
 */
#include "audio/soundengine/SoundFileCache.h"

#include "base/Path.h"
#include "base/Utf8.h"
#include "data/files/MemoryFile.h"

namespace soundengine {

namespace {
constexpr int64_t kTrimStart = 5 * 1024 * 1024;
constexpr int64_t kTrimGoal = 10 * 1024 * 1024;
}  // namespace

uint64_t SoundFileKeyHash(const std::string& key) {
    uint64_t h = 0;
    for (char c : key) {
        // A byte of 0x80 or more is sign-extended, so it subtracts from the hash, wrapping modulo
        // 2^64.
        h += uint64_t(int64_t(static_cast<signed char>(c)));
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

SoundFileCache::~SoundFileCache() {
    for (TMemoryFile* file : fEntries) delete file;
}

SoundFileCache& SoundFileCache::Get() {
    // Allocated and not deleted here, so the cache outlives static objects that may still release
    // files at exit.
    static SoundFileCache* cache = new SoundFileCache;
    return *cache;
}

TMemoryFile* SoundFileCache::Acquire(const std::string& path) {
    TMutexLocker lock(fMutex);
    auto found = fIndex.find(path);
    if (found != fIndex.end()) {
        ++fCounts[found->second];
        return fEntries[found->second];
    }
    // The key stays the path as given; only the opened path is normalised, so two spellings of one
    // file make two entries.
    std::wstring widePath = WStringFromUTF8(path.c_str());
    NormalizePath(widePath);
    // Sound paths come from game data and scripts' sound commands.
    auto* file = new TMemoryFile;
    if (!file->OpenGameData(widePath, L"play the sound") || file->GetSize() == 0) {
        delete file;
        return nullptr;
    }
    fEntries.push_back(file);
    fCounts.push_back(1);
    fKeys.push_back(path);
    fIndex[path] = fEntries.size() - 1;
    // The new file already has a count of 1, so this trim cannot free it.
    TrimLocked();
    return file;
}

void SoundFileCache::Release(TMemoryFile* file) {
    TMutexLocker lock(fMutex);
    for (size_t i = 0; i < fEntries.size(); ++i) {
        if (fEntries[i] != file) continue;
        if (fCounts[i] > 0) --fCounts[i];
        // The trim may delete the file just released, so the caller must not use its pointer
        // afterwards.
        TrimLocked();
        return;
    }
}

void SoundFileCache::Trim() {
    TMutexLocker lock(fMutex);
    TrimLocked();
}

void SoundFileCache::TrimLocked() {
    int64_t total = 0;
    for (size_t i = 0; i < fEntries.size(); ++i) {
        if (fCounts[i] == 0) total += fEntries[i]->GetSize();
    }
    if (total < kTrimStart) return;
    // From the oldest: each unreferenced file goes, until at most the goal
    // remains (so below the goal exactly one goes).
    size_t i = 0;
    while (i < fEntries.size()) {
        if (fCounts[i] != 0) {
            ++i;
            continue;
        }
        // Five idle files of 3 MiB run 15, 12, 9: two go and three stay.
        total -= fEntries[i]->GetSize();
        // The next entry moves into position i, so i must not advance.
        RemoveAt(i);
        if (total <= kTrimGoal) break;
    }
}

void SoundFileCache::RemoveAt(size_t position) {
    fIndex.erase(fKeys[position]);
    delete fEntries[position];
    fEntries.erase(fEntries.begin() + position);
    fCounts.erase(fCounts.begin() + position);
    fKeys.erase(fKeys.begin() + position);
    // Entries behind the removed one moved down by one, and the map must follow.
    for (auto& entry : fIndex) {
        if (entry.second > position) --entry.second;
    }
}

int32_t SoundFileCache::GetEntryCount() {
    TMutexLocker lock(fMutex);
    return int32_t(fEntries.size());
}

bool SoundFileCache::Contains(const std::string& path) {
    TMutexLocker lock(fMutex);
    return fIndex.count(path) != 0;
}

int32_t SoundFileCache::GetCount(const std::string& path) {
    TMutexLocker lock(fMutex);
    auto found = fIndex.find(path);
    return found == fIndex.end() ? -1 : fCounts[found->second];
}

}  // namespace soundengine
