#pragma once
// One TrueType face at one pixel size, with the atlas page its glyphs are
// rendered into on demand. Font file bytes are shared by every face opened on
// the same path; all glyphs of a face, its fallback and its sub-faces live on
// the face's one page so a text draws from a single texture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Geometry.h"
#include "data/files/MemoryFile.h"

class TTexture;
class TBuffer;
struct TMatrix3;
struct TTagRange;
struct FT_FaceRec_;
struct hb_font_t;
struct TLayoutScratch;

struct TGlyphInfo {
    int32_t glyphIndex = -1;
    int32_t x0 = 0, x1 = 0;
    int32_t y0 = 0, y1 = 0;
    int32_t bearingX = 0, bearingY = 0;
    int32_t advance = 0;
};

// The record handed out when no glyph can be had.
extern const TGlyphInfo kEmptyGlyph;

// Vertices a caller keeps for a text that does not change; the holder sets
// count to 0 when its text changes.
struct TTextMeshCache {
    TBuffer* buffer = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;  // bytes the buffer holds
    ~TTextMeshCache();
};

struct TPackRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Places blocks on a page at the lowest free bottom edge, ties going to the
// smaller x (a skyline over the page's columns).
class TGlyphPacker {
public:
    void Init(int32_t width, int32_t height);
    // A zero-width rectangle when the block does not fit.
    TPackRect FindPosition(int32_t width, int32_t height) const;
    void PlaceRect(const TPackRect& rect);

private:
    struct Segment {
        int32_t x, y, width;
    };
    int32_t fWidth = 0, fHeight = 0;
    std::vector<Segment> fSkyline;
};

// One atlas page. The drawing seam: everything that touches the device goes
// through Create and the uploads of Insert/Wipe, so a later sprite batch can
// take the page's texture as it is.
class TSpritePartTexture {
public:
    ~TSpritePartTexture();
    void Create(uint32_t width, uint32_t height);
    void Clear();
    TPackRect Insert(int32_t width, int32_t height, const uint8_t* pixels);
    // Zeroes the whole page (texture and mirror) and counts it as used.
    void Wipe();

    TTexture* texture = nullptr;
    uint32_t width = 0, height = 0;
    TGlyphPacker packer;
    int32_t used = 0;
    // When set before Create, the page keeps a copy of its pixels (RGBA, rows
    // as uploaded) for inspection without a device.
    bool keepPixels = false;
    std::vector<uint8_t> pixels;
};

struct TFontFaceData {
    TMemoryFile file;
    int32_t count = 0;
    std::wstring key;
    void Release();
};
// How many font files are held now (for tests and leak checks).
size_t FontFaceDataCacheSize();

class TFreetypeFont {
public:
    TFreetypeFont();
    virtual ~TFreetypeFont();
    TFreetypeFont(const TFreetypeFont&) = delete;
    TFreetypeFont& operator=(const TFreetypeFont&) = delete;

    bool Open(const std::wstring& path, float size, uint32_t colour, bool border, float borderSize,
              uint32_t borderColour, bool shadow, TPoint shadowOffset, uint32_t shadowColour);
    void ResetIfFull();
    TGlyphInfo GetGlyph(uint32_t code);
    // GetGlyph without the copy: the face's own record once it has been
    // seen (it stays put until the face's glyphs are cleared).
    const TGlyphInfo& GlyphRecord(uint32_t code) {
        if (const TGlyphInfo* cached = CachedByCode(code)) return *cached;
        lastLookup = GetGlyph(code);
        return lastLookup;
    }
    TGlyphInfo GetGlyphByIndex(uint32_t glyphIndex, bool useFallback);
    TGlyphInfo GetSubfontGlyph(uint32_t code, int32_t subFontIndex);
    bool LoadChar(uint32_t code, TFreetypeFont* owner, bool forOwnerOnly);
    bool RenderGlyph(uint32_t glyphIndex, TFreetypeFont* owner, bool useFallback, bool forOwnerOnly);

    // Measuring (UTF-8 text).
    int32_t GetTextWidth(const char* text);
    int32_t GetRangeWidth(const char* begin, const char* end);
    int32_t MeasureShaped(const char* begin, const char* end);
    int32_t MeasureSubstring(const char* text, int32_t start, int32_t length, int32_t width);
    // The x offset of the character byteCount bytes into the substring;
    // edges, when given, receive the x positions of the run edges.
    int32_t GetCharOffset(const char* text, int32_t start, int32_t length, int32_t byteCount,
                          std::vector<int32_t>* edges);

    // Drawing through the renderer (TextDraw.cpp). (x, y) is the top of the
    // line; nothing happens on a closed face or without a renderer.
    void DrawText(float x, float y, const char* text, float scale, TTextMeshCache* meshCache, bool lineMode,
                  const TMatrix3* transform, const std::vector<TTagRange>* tagRanges, int32_t firstCharIndex);
    void DrawTextRun(float x, float y, const char* begin, const char* end, float scale,
                     const std::vector<TTagRange>* tagRanges, int32_t firstCharIndex, TTextMeshCache* meshCache,
                     bool lineMode, const TMatrix3* transform);

    // The HarfBuzz font that shapes right-to-left runs (the fallback's when it is open).
    hb_font_t* GetShaper();
    bool UsesFallbackShaper() const;

    // Whether a face missing a character may open an installed system font
    // as its fallback (process-wide, on by default).
    static void SetSystemFallback(bool enabled);

    uint32_t atlasWidth = 1024, atlasHeight = 1024;
    TSpritePartTexture atlas;
    std::unordered_map<uint32_t, uint32_t> charGlyphs;
    std::unordered_map<uint32_t, TGlyphInfo> glyphs;
    int32_t lineHeight = 30;
    int32_t ascent = 0;
    float alpha = 1.0f;
    float borderSize = 0;
    bool border = false, shadow = false;
    uint32_t borderColour = 0, colour = 0, lcdBackground = 0, shadowColour = 0;
    int32_t shadowOffsetX = 0, shadowOffsetY = 0;
    // Whole pixels the glyphs' ink (border and shadow) reaches past the
    // advances that measure a text, on its left and on its right: a border
    // adds its size and the pixel its smoothed edge covers.
    int32_t InkLeft() const {
        return (border ? int32_t(std::ceil(borderSize)) + 1 : 0) + (shadow ? std::max(0, -shadowOffsetX) : 0);
    }
    int32_t InkRight() const {
        return (border ? int32_t(std::ceil(borderSize)) + 1 : 0) + (shadow ? std::max(0, shadowOffsetX) : 0);
    }
    int32_t letterSpacing = 0;
    bool isOpen = false, lcd = false, metricsFrozen = false, atlasResetRequested = false;
    FT_FaceRec_* face = nullptr;
    int32_t size = 0;
    std::unique_ptr<TFreetypeFont> fallback;
    std::vector<std::unique_ptr<TFreetypeFont>> subFonts;
    std::string fontPath;
    hb_font_t* shaper = nullptr;
    hb_font_t* fallbackShaper = nullptr;
    uint32_t previousColour = 0;
    TFontFaceData* faceData = nullptr;

    // What LayoutText keeps between the layouts of this face (TextDraw.cpp).
    TLayoutScratch& LayoutScratch();

private:
    void DropShapers();
    TGlyphInfo& RecordFor(uint32_t glyphIndex);
    // The records of the face's own glyphs by character and by glyph index
    // (the basic plane and the first 65,536 indices), so that a glyph seen
    // once costs no map lookup. The records live in `glyphs`, whose nodes
    // stay put until it is cleared: both lists are cleared with it, and a
    // character's entry when its glyph index is set again.
    void ForgetCachedGlyphs();
    const TGlyphInfo* CachedByCode(uint32_t code) const {
        return code < glyphByCode.size() ? glyphByCode[code] : nullptr;
    }
    const TGlyphInfo* CachedByIndex(uint32_t index) const {
        return index < glyphByIndex.size() ? glyphByIndex[index] : nullptr;
    }
    static void Remember(std::vector<const TGlyphInfo*>& cache, uint32_t key, const TGlyphInfo& record) {
        if (key >= 0x10000) return;
        if (key >= cache.size())
            cache.resize(std::max<size_t>(size_t(key) + 1, std::min<size_t>(cache.size() * 2, 0x10000)));
        cache[key] = &record;
    }
    std::vector<const TGlyphInfo*> glyphByCode;
    std::vector<const TGlyphInfo*> glyphByIndex;
    TGlyphInfo lastLookup;
    std::unique_ptr<TLayoutScratch> layoutScratch;
};
