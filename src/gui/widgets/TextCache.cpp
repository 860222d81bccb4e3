/*
 * Lists each handle by address from construction to destruction, so that one pass can mark every
 * live one invalid; meshes are replaced lazily, by the next Prepare.
 */
#include "gui/widgets/TextCache.h"

#include <unordered_set>

#include "render/fonts/FreetypeFont.h"

namespace {

// GUI thread only, like every widget.
std::unordered_set<TextCache*>& Registry() {
    static std::unordered_set<TextCache*> registry(4096);
    return registry;
}

}  // namespace

TextCache::TextCache() { Registry().insert(this); }

TextCache::~TextCache() { Registry().erase(this); }

TTextMeshCache* TextCache::Prepare() {
    // A null object covers a handle marked valid before its first use.
    if (valid == 0 || !object) {
        object = std::make_unique<TTextMeshCache>();
        valid = 1;
    }
    return object.get();
}

void InvalidateAllTextCaches() {
    for (TextCache* cache : Registry()) cache->valid = 0;
}

size_t LiveTextCacheCount() { return Registry().size(); }
