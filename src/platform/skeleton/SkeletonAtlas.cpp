// The atlas text: pages (a name line, then "key: value" lines) and regions
// (a name line, then their own "key: value" lines); a blank line ends a page.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/GameDataPath.h"
#include "base/Utf8.h"
#include "platform/skeleton/Skeleton.h"

namespace qmskel {

HasRendererObject::~HasRendererObject() { setRendererObject(nullptr, nullptr); }

// The held object is disposed of only if it has a disposer and differs from the new one, so
// setting the same pointer again just swaps the disposer and does not release what is still in
// use.
void HasRendererObject::setRendererObject(void* object, Dispose dispose) {
    if (rendererObject && disposer && rendererObject != object) disposer(rendererObject);
    rendererObject = object;
    disposer = dispose;
}

// False means the path was refused, the file did not open or a read failed. In the first two cases
// content keeps its old text; after a failed read it holds what arrived before the failure.
bool SkeletonExtension::readFile(const std::string& path, std::string& content) {
    // The files a skeleton names are game data.
    if (!CheckGameDataPath(UTF8ToWide(path.c_str()), L"read the skeleton file")) return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    content.clear();
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart and
    // must be asked before fclose ends the stream.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

namespace {
ExtensionProvider gProvider = nullptr;
}

void SetExtensionProvider(ExtensionProvider provider) { gProvider = provider; }

// Asks the provider on every call and keeps no copy of its answer. With no provider, or one that
// returns null, the shared static extension steps in, so the result is never null.
SkeletonExtension* GetSkeletonExtension() {
    if (gProvider)
        if (SkeletonExtension* extension = gProvider()) return extension;
    static SkeletonExtension plain;
    return &plain;
}

namespace {

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// Picture sizes beyond this are not real and would overflow the maths.
constexpr long kMaxPixels = 1 << 20;

// "a, b" or "a": whole numbers within the picture limits.
int ReadInts(const std::string& value, long* out, int wanted) {
    // Returns how many numbers were read, or -1 for anything unreadable, out of range or left
    // over. With two wanted, "12, 34" gives 2, "12" gives 1 and "12, 34, 5" gives -1, so callers
    // compare with the exact count they need.
    const char* p = value.c_str();
    int count = 0;
    while (count < wanted) {
        while (*p == ' ' || *p == ',') ++p;
        if (!*p) break;
        char* end = nullptr;
        // strtol reports overflow through errno and never resets it, so an old value would look
        // like a fault here.
        errno = 0;
        const long n = std::strtol(p, &end, 10);
        if (end == p || errno != 0 || n < -kMaxPixels || n > kMaxPixels) return -1;
        out[count++] = n;
        p = end;
    }
    while (*p == ' ') ++p;
    return *p ? -1 : count;
}

}  // namespace

Atlas::Atlas(const char* text, size_t length, const std::string& folder) {
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    // Pages keep their bare names: the program decides where pictures are.
    (void)folder;
    size_t lineStart = 0;
    int lineNumber = 0;
    // The first fault is kept; pages and regions go only once the loop is
    // done, as the current line may still write to them.
    auto fail = [&](const char* what) {
        if (error.empty()) error = std::string(what) + " on line " + std::to_string(lineNumber);
    };
    while (lineStart <= length && error.empty()) {
        size_t lineEnd = lineStart;
        while (lineEnd < length && text[lineEnd] != '\n') ++lineEnd;
        const std::string line = Trim(std::string(text + lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        ++lineNumber;
        if (line.empty()) {
            page = nullptr;
            region = nullptr;
            continue;
        }
        const size_t colon = line.find(':');
        // A line without a colon is a name. With no page open it starts a page, otherwise a region
        // of that page; the values that follow go to the newest region, or to the page while it
        // has none.
        if (colon == std::string::npos) {
            if (!page) {
                pages.push_back(std::make_unique<AtlasPage>());
                page = pages.back().get();
                page->name = line;
                region = nullptr;
            } else {
                regions.push_back(std::make_unique<AtlasRegion>());
                region = regions.back().get();
                region->name = line;
                // Pages are held by unique_ptr, so this pointer stays good while the pages vector
                // grows.
                region->page = page;
            }
            continue;
        }
        if (!page) {
            fail("a value outside any page");
            break;
        }
        const std::string key = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        long n[2] = {0, 0};
        if (!region) {
            if (key == "size") {
                if (ReadInts(value, n, 2) != 2 || n[0] <= 0 || n[1] <= 0) fail("a bad page size");
                page->width = int32_t(n[0]);
                page->height = int32_t(n[1]);
            }
            continue;  // format, filter, repeat and the like do not matter here
        }
        if (key == "rotate") {
            if (value == "true" || value == "90")
                region->rotate = true;
            else if (value == "false" || value == "0")
                region->rotate = false;
            else
                fail("a rotation other than 0 or 90");
        } else if (key == "xy" || key == "size" || key == "orig" || key == "offset") {
            if (ReadInts(value, n, 2) != 2) {
                fail("a bad pair of numbers");
                break;
            }
            if (key == "xy") {
                if (n[0] < 0 || n[1] < 0) fail("a negative position");
                region->x = int32_t(n[0]);
                region->y = int32_t(n[1]);
            } else if (key == "size") {
                if (n[0] < 0 || n[1] < 0) fail("a negative size");
                region->width = int32_t(n[0]);
                region->height = int32_t(n[1]);
            } else if (key == "orig") {
                region->originalWidth = int32_t(n[0]);
                region->originalHeight = int32_t(n[1]);
            } else {
                region->offsetX = float(n[0]);
                region->offsetY = float(n[1]);
            }
        } else if (key == "index") {
            if (ReadInts(value, n, 1) != 1) fail("a bad index");
            region->index = int32_t(n[0]);
        }
    }
    if (!error.empty()) {
        pages.clear();
        regions.clear();
        return;
    }
    // These checks wait until the whole text is read because they need page and region complete,
    // whatever the order of their lines.
    for (auto& r : regions) {
        const AtlasPage& p = *r->page;
        if (p.width <= 0 || p.height <= 0) {
            error = "page " + p.name + " has no size";
            break;
        }
        // Without an orig line the region counts as untrimmed, and its original size is its own
        // width and height.
        if (r->originalWidth == 0 && r->originalHeight == 0) {
            r->originalWidth = r->width;
            r->originalHeight = r->height;
        }
        // width and height are those of the upright picture; a rotated one lies on its side in the
        // page. A 30 by 10 region with rotate set takes up 10 across and 30 down.
        const int32_t packedW = r->rotate ? r->height : r->width;
        const int32_t packedH = r->rotate ? r->width : r->height;
        if (int64_t(r->x) + packedW > p.width || int64_t(r->y) + packedH > p.height) {
            error = "region " + r->name + " lies outside its page";
            break;
        }
        // Texture coordinates are fractions of the page: x 64 and packed width 32 on a page 256
        // wide give u 0.25 and u2 0.375.
        r->u = float(r->x) / float(p.width);
        r->v = float(r->y) / float(p.height);
        r->u2 = float(r->x + packedW) / float(p.width);
        r->v2 = float(r->y + packedH) / float(p.height);
    }
    if (!error.empty()) {
        pages.clear();
        regions.clear();
    }
}

// Searches in file order, so of two regions with the same name the first is found. The Atlas keeps
// ownership.
AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const auto& r : regions)
        if (r->name == name) return r.get();
    return nullptr;
}

}  // namespace qmskel
