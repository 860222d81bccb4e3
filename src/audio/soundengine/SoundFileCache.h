#pragma once
// Sound files read whole into memory and shared by path: every source bus
// playing a path (and each of its clones) decodes the same bytes with a
// decoder of its own. Unreferenced files stay for reuse until they pass a
// size budget.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Thread.h"

class TMemoryFile;

namespace soundengine {

// The one-at-a-time hash of a key (bytes taken as signed), as the index
// buckets it.
uint64_t SoundFileKeyHash(const std::string& key);

class SoundFileCache {
public:
    SoundFileCache() = default;
    ~SoundFileCache();
    SoundFileCache(const SoundFileCache&) = delete;
    SoundFileCache& operator=(const SoundFileCache&) = delete;

    // The process-wide cache, made on first use.
    static SoundFileCache& Get();

    // The shared file of a UTF-8 path with one more reference; null when it
    // cannot be read or is empty (nothing is cached then).
    TMemoryFile* Acquire(const std::string& path);
    // Drops one reference; a file not in the cache is ignored.
    void Release(TMemoryFile* file);
    // Frees the oldest unreferenced files once they pass 5 MiB: one of them
    // up to 10 MiB, beyond that as many as it takes to get back to 10 MiB.
    void Trim();

    int32_t GetEntryCount();
    bool Contains(const std::string& path);
    // The reference count of a path; -1 when it is not cached.
    int32_t GetCount(const std::string& path);

private:
    struct KeyHash {
        size_t operator()(const std::string& key) const { return size_t(SoundFileKeyHash(key)); }
    };
    void TrimLocked();
    void RemoveAt(size_t position);

    // The cache is reached from the main thread and from the audio update
    // thread (clones inside a pass), so it guards itself.
    TMutex fMutex;
    std::unordered_map<std::string, size_t, KeyHash> fIndex{128};
    std::vector<TMemoryFile*> fEntries;
    std::vector<int32_t> fCounts;
    std::vector<std::string> fKeys;
};

}  // namespace soundengine
