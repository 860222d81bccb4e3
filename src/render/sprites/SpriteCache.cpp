/*
 * Keeps sprite handles by UTF-8 path and lets go of those that no picture uses. Changes in a
 * handle's use come in through HandleUse, which passes them to MarkUnused or MarkUsed of the
 * current cache. MarkUnused appends time-stamped records, so fUnused runs from oldest to newest,
 * and Update evicts from its front by age and, at intervals, by total size. The lock must be
 * recursive, because Remove holds it while calling MarkUsed.
 */
#include "render/sprites/SpriteCache.h"

#include <algorithm>
#include <atomic>

#include "base/Log.h"
#include "base/Thread.h"
#include "base/Utf8.h"

namespace {

constexpr uint32_t kUnusedLifetimeMs = 30000;
constexpr int32_t kTrimEvery = 20;
constexpr int32_t kMiB = 1048576;

// The one cache that handles report their use to.
std::atomic<TSpriteCache*> gCache{nullptr};

void HandleUse(TSpriteHandle* handle, bool inUse) {
    if (TSpriteCache* cache = gCache.load()) {
        if (inUse)
            cache->MarkUsed(handle);
        else
            cache->MarkUnused(handle);
    }
}

std::wstring Wide(const std::string& text) {
    std::wstring out;
    FromUTF8(out, text.c_str());
    return out;
}

}  // namespace

TSpriteCache::TSpriteCache(std::function<void(TSpriteHandleRef&)> release)
    : now([] { return GetTicks(); }),
      fRelease(std::move(release)) {
    // Stored before the hook is set, so a use reported right away already finds this cache.
    gCache.store(this);
    SetSpriteUseHook(&HandleUse);
}

TSpriteCache::~TSpriteCache() {
    Clear();
    TSpriteCache* self = this;
    // Clears the pointer only if it still names this cache; one built later keeps its place.
    gCache.compare_exchange_strong(self, nullptr);
    fUnused.clear();
}

void TSpriteCache::Add(const std::wstring& path, const TSpriteHandleRef& handle) {
    if (!handle) return;
    std::lock_guard<std::recursive_mutex> lock(fLock);
    const std::string key = WideToUTF8(path);
    // The first handle under a path stays; a second one is ignored and gains no user.
    if (fMap.count(key)) return;
    handle->AddUser();
    handle->cached = true;
    fMap.emplace(key, handle);
    // MarkUnused and Evict look up the map entry by this name, so it must equal the key.
    handle->name = key;
}

TSpriteHandleRef TSpriteCache::Find(const std::wstring& path) const {
    auto it = fMap.find(WideToUTF8(path));
    return it == fMap.end() ? TSpriteHandleRef() : it->second;
}

void TSpriteCache::MarkUnused(TSpriteHandle* handle) {
    std::lock_guard<std::recursive_mutex> lock(fLock);
    auto it = fMap.find(handle->name);
    // A handle that has left the map, or whose path now belongs to another handle, gets no record.
    if (it == fMap.end() || it->second.get() != handle) return;
    fUnused.push_back({now(), handle->name, it->second});
}

void TSpriteCache::MarkUsed(TSpriteHandle* handle) {
    std::lock_guard<std::recursive_mutex> lock(fLock);
    for (auto it = fUnused.begin(); it != fUnused.end(); ++it) {
        if (it->handle.get() == handle) {
            fUnused.erase(it);
            return;
        }
    }
}

void TSpriteCache::Evict(size_t index) {
    // Moved out before the erase, so the local record keeps the handle and its name alive until
    // the map entry is gone.
    TUnusedRecord record = std::move(fUnused[index]);
    fUnused.erase(fUnused.begin() + std::ptrdiff_t(index));
    TSpriteHandleRef handle = record.handle;
    fRelease(handle);
    auto it = fMap.find(record.name);
    if (it != fMap.end()) {
        it->second->cached = false;
        fMap.erase(it);
    }
}

bool TSpriteCache::Update() {
    std::lock_guard<std::recursive_mutex> lock(fLock);
    // A record made 10000 ms before the wrap has time 4294957296; at tick 5000 the difference is
    // 15000, so it stays.
    const uint32_t tick = now();
    // Ticks are compared as a difference so that the counter's wrap after
    // 49 days does not evict everything at once.
    while (!fUnused.empty() && int32_t(tick - fUnused.front().time) > int32_t(kUnusedLifetimeMs)) Evict(0);
    fTrimCounter = (fTrimCounter + 1) % kTrimEvery;
    // Evictions by age do not show in the result; true means a trim by size took place.
    if (fTrimCounter != 0) return false;
    int64_t sum = 0;
    for (const TUnusedRecord& record : fUnused) sum += record.handle->GetTextureBytes();
    if (sum <= sizeLimit) return false;
    while (sum > trimTarget && !fUnused.empty()) {
        // The size is read before Evict, which releases the textures and drops the record. With
        // the default limits, more than 40 MiB of unused textures is cut to 30 MiB or less.
        sum -= fUnused.front().handle->GetTextureBytes();
        Evict(0);
    }
    return true;
}

bool TSpriteCache::Remove(const std::wstring& path) {
    std::lock_guard<std::recursive_mutex> lock(fLock);
    auto it = fMap.find(WideToUTF8(path));
    if (it == fMap.end()) return false;
    TSpriteHandleRef handle = it->second;
    MarkUsed(handle.get());
    handle->RemoveUser();
    if (handle->GetUserCount() == 0) {
        TSpriteHandleRef released = handle;
        fRelease(released);
    }
    // The handle leaves the cache for good: pictures that still use it must
    // not put it back on the unused list.
    handle->cached = false;
    fMap.erase(it);
    // Needed a second time, because dropping the cache's user or releasing the textures above may
    // have listed the handle as unused again.
    MarkUsed(handle.get());
    return true;
}

void TSpriteCache::Clear() {
    if (fMap.empty()) return;
    for (auto& [key, handle] : fMap) {
        TSpriteHandleRef released = handle;
        fRelease(released);
    }
    fMap.clear();
}

int32_t TSpriteCache::SetSize(int32_t mb) {
    if (mb < 20) {
        LogMessage(1, L"Invalid cache size. Cache size set to minimum size of 20 MB.");
        mb = 20;
    } else if (mb > 500) {
        LogMessage(1, L"Invalid cache size. Cache size set to maximum size of 500 MB.");
        mb = 500;
    }
    sizeLimit = mb * kMiB;
    // The target is 90 percent of the limit, so a trim leaves some room: 100 MB gives 90. The
    // lower bound of 10 has no effect here, as the minimum of 20 already gives 18.
    trimTarget = std::max(10, int32_t(double(mb) * 0.9)) * kMiB;
    return trimTarget;
}

int32_t TSpriteCache::GetUnusedBytes() const {
    int64_t sum = 0;
    // Walks the map and not the unused list, so a handle that was added but not yet shown counts
    // too, and the sum can differ from the one in Update.
    for (const auto& [key, handle] : fMap)
        if (handle->GetUserCount() == 1) sum += handle->GetTextureBytes();
    return int32_t(std::min<int64_t>(sum, INT32_MAX));
}

int32_t TSpriteCache::GetUsedBytes() const {
    int64_t sum = 0;
    for (const auto& [key, handle] : fMap)
        if (handle->GetUserCount() > 1) sum += handle->GetTextureBytes();
    return int32_t(std::min<int64_t>(sum, INT32_MAX));
}

void TSpriteCache::GetReport(std::vector<std::wstring>& lines) const {
    lines.push_back(L"Total number of sprites in cache: " + std::to_wstring(fMap.size()));
    lines.emplace_back();
    lines.push_back(L"Sprites which are not used anymore but still in cache:");
    const int32_t unused = GetUnusedBytes();
    int32_t usedKb = 0;
    // Each size is cut to whole KB before it is added, so two textures of 1536 bytes count as 2
    // KB, not 3.
    for (const auto& [key, handle] : fMap)
        if (handle->GetUserCount() > 1) usedKb += handle->GetTextureBytes() >> 10;
    lines.push_back(L"Unused: " + std::to_wstring(unused >> 10) + L" KB, Free: " +
                    std::to_wstring((sizeLimit - unused) >> 10) + L" KB, Used: " + std::to_wstring(usedKb) + L" KB");
    for (const TUnusedRecord& record : fUnused)
        if (record.handle->GetUserCount() == 1)
            lines.push_back(Wide(record.name) + L" (" + std::to_wstring(record.handle->GetTextureBytes() >> 10) +
                            L" KB)");
    lines.emplace_back();
    lines.push_back(L"Sprites which are currently used:");
    for (const auto& [key, handle] : fMap)
        if (handle->GetUserCount() > 1)
            lines.push_back(Wide(key) + L" (" + std::to_wstring(handle->GetTextureBytes() >> 10) + L" KB)");
}
