#pragma once
// The handle a widget keeps on the font's cached geometry of one drawn text.
// Whoever changes the text sets valid to 0; a skin load invalidates every
// handle at once, since the fonts change with the skin.
#include <cstddef>
#include <cstdint>
#include <memory>

struct TTextMeshCache;

class TextCache {
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The mesh cache to hand to the font, emptied first when invalid.
    TTextMeshCache* Prepare();

    std::unique_ptr<TTextMeshCache> object;
    int32_t valid = 0;
};

// Sets valid to 0 in every live handle.
void InvalidateAllTextCaches();
size_t LiveTextCacheCount();
