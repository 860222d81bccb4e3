#pragma once
// Keeps the textures of recently shown pictures alive by path. A handle that
// no picture uses any more (user count 1: the cache alone) waits on the
// unused list until it is 30 seconds old or the unused handles together
// exceed the size limit; then its textures are released and the entry goes.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "render/pictures/PictureRenderer.h"

class TSpriteCache {
public:
    // release gives a handle's textures back to the atlas; now is the
    // millisecond clock (SDL's tick unless a test sets another).
    explicit TSpriteCache(std::function<void(TSpriteHandleRef&)> release);
    ~TSpriteCache();
    TSpriteCache(const TSpriteCache&) = delete;
    TSpriteCache& operator=(const TSpriteCache&) = delete;

    void Add(const std::wstring& path, const TSpriteHandleRef& handle);
    TSpriteHandleRef Find(const std::wstring& path) const;
    bool Remove(const std::wstring& path);
    // Releases every cached handle's textures and empties the map; the
    // unused list is left to later updates.
    void Clear();
    int32_t SetSize(int32_t megabytes);
    bool Update();
    int32_t GetCount() const { return int32_t(fMap.size()); }
    int32_t GetUnusedBytes() const;
    int32_t GetUsedBytes() const;
    void GetReport(std::vector<std::wstring>& lines) const;

    void MarkUnused(TSpriteHandle* handle);
    void MarkUsed(TSpriteHandle* handle);

    std::function<uint32_t()> now;
    int32_t sizeLimit = 41943040;
    int32_t trimTarget = 31457280;

    struct TUnusedRecord {
        uint32_t time = 0;
        std::string name;
        TSpriteHandleRef handle;
    };
    const std::vector<TUnusedRecord>& GetUnusedList() const { return fUnused; }

private:
    void Evict(size_t index);

    std::function<void(TSpriteHandleRef&)> fRelease;
    // Ordered by key: the reports list entries in a stable order.
    std::map<std::string, TSpriteHandleRef> fMap;
    std::vector<TUnusedRecord> fUnused;
    int32_t fTrimCounter = 0;
    mutable std::recursive_mutex fLock;
};
