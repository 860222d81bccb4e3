/*
 * Turns font files into glyph bitmaps packed on an atlas page of four-byte pixels, and records
 * where each glyph lies and how far it advances. A lookup by character or glyph index tries the
 * stored records first; on a miss it rasterises through FreeType, asks the skyline packer for
 * room, uploads the pixels and files the new record. Characters the face lacks go to a second
 * face, opened on demand, which draws on the asking face's page. Faces opened from the same path
 * share one reference-counted copy of the file bytes. Open has to succeed first: until then glyph
 * lookups return the empty glyph.
 */
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/TextRuns.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_LCD_FILTER_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "base/EngineGlobals.h"
#include "base/Path.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/fonts/SystemFonts.h"

// Returned by lookups that fail, and the starting value of records that RecordFor has to create.
const TGlyphInfo kEmptyGlyph{};

namespace {

// The process's one FreeType library: made before main runs, freed at exit;
// faces destroyed after it is gone leave their FreeType face alone.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    bool alive = false;
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library) == 0) {
            alive = true;
            // Spreads each subpixel's coverage over its neighbours to soften colour fringes in LCD
            // mode. The result is ignored because a FreeType built without this filter reports an
            // error yet still renders.
            FT_Library_SetLcdFilter(library, FT_LCD_FILTER_DEFAULT);
        }
    }
    ~FreeTypeLibrary() {
        // This also frees faces still open on the library, so a font destroyed later must find
        // alive false: its own FT_Done_Face would free the same face twice.
        if (alive) FT_Done_FreeType(library);
        alive = false;
    }
};
FreeTypeLibrary gFreeType;

// Exists only while it has entries: Open creates it and the release of the last entry deletes it.
// The entries are owned through their counts, not by the map.
std::map<std::wstring, TFontFaceData*>* gFaceDataCache = nullptr;

// Shared by all faces, although it is set through the class. When false, LoadChar gives up after
// the first face.
bool gSystemFallback = true;

// A horizontal run of pixels with one coverage, 0 to 255. Coordinates are FreeType's, with y
// growing upwards, and may be negative.
struct Span {
    int32_t x, y, length, coverage;
};

// FreeType calls this during rasterising, possibly several times for one y, so it appends and
// never clears.
void CollectSpans(int y, int count, const FT_Span* spans, void* user) {
    auto* out = static_cast<std::vector<Span>*>(user);
    for (int i = 0; i < count; ++i) out->push_back({spans[i].x, y, spans[i].len, spans[i].coverage});
}

// Direct mode draws into no bitmap; it only reports spans. Their extent is therefore unknown
// beforehand, and RenderGlyph measures the bounding box afterwards.
void RenderSpans(FT_Outline* outline, std::vector<Span>& out) {
    FT_Raster_Params params{};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
    params.gray_spans = CollectSpans;
    params.user = &out;
    FT_Outline_Render(gFreeType.library, outline, &params);
}

}  // namespace

// Skyline packer --------------------------------------------------------------

void TGlyphPacker::Init(int32_t width, int32_t height) {
    fWidth = width;
    fHeight = height;
    fSkyline.assign(1, Segment{0, 0, width});
}

// Tries the left end of each skyline segment and takes the lowest spot, the leftmost on a tie.
// With segments (x 0, y 20, width 30) and (x 30, y 5, width 70), a 40 by 10 rectangle would rest
// at y 20 from x 0 but at y 5 from x 30, so it goes to (30, 5). Nothing is reserved until
// PlaceRect is called.
TPackRect TGlyphPacker::FindPosition(int32_t width, int32_t height) const {
    TPackRect best;
    int32_t bestBottom = INT32_MAX;
    for (size_t i = 0; i < fSkyline.size(); ++i) {
        int32_t x = fSkyline[i].x;
        // Segments are sorted by x, so once one starts too far right the later ones do too.
        if (x + width > fWidth) break;
        int32_t y = 0, left = width;
        for (size_t j = i; left > 0 && j < fSkyline.size(); ++j) {
            // The rectangle rests on the highest segment beneath it; gaps under it are not reused
            // until the page is cleared.
            y = std::max(y, fSkyline[j].y);
            left -= fSkyline[j].width;
        }
        if (left > 0 || y + height > fHeight) continue;
        if (y < bestBottom || (y == bestBottom && x < best.x)) {
            bestBottom = y;
            best = TPackRect{x, y, width, height};
        }
    }
    return best;
}

// Rebuilds the skyline with the rectangle's top edge in place of what it covers, keeping segments
// sorted and free of overlap. Placing 40 by 10 at (30, 5) on the segments (0, 20, 30) and (30, 5,
// 70) gives (0, 20, 30), (30, 15, 40) and (70, 5, 30).
void TGlyphPacker::PlaceRect(const TPackRect& rect) {
    std::vector<Segment> next;
    // At worst one segment is split in three, which adds two.
    next.reserve(fSkyline.size() + 2);
    int32_t right = rect.x + rect.width;
    bool placed = false;
    for (const Segment& s : fSkyline) {
        int32_t sRight = s.x + s.width;
        if (sRight <= rect.x || s.x >= right) {
            if (!placed && s.x >= right) {
                next.push_back({rect.x, rect.y + rect.height, rect.width});
                placed = true;
            }
            next.push_back(s);
            continue;
        }
        if (s.x < rect.x) next.push_back({s.x, s.y, rect.x - s.x});
        if (!placed) {
            next.push_back({rect.x, rect.y + rect.height, rect.width});
            placed = true;
        }
        if (sRight > right) next.push_back({right, s.y, sRight - right});
    }
    if (!placed) next.push_back({rect.x, rect.y + rect.height, rect.width});
    fSkyline.swap(next);
}

// Atlas page ------------------------------------------------------------------

TSpritePartTexture::~TSpritePartTexture() { delete texture; }

void TSpritePartTexture::Create(uint32_t w, uint32_t h) {
    used = 0;
    packer.Init(int32_t(w), int32_t(h));
    delete texture;
    texture = nullptr;
    // Without a graphics device the texture stays null, but packing and glyph records still work.
    // A nonzero width then tells callers that the page has been made.
    if (TGraphicsSubSystem* device = GetGraphicsSubSystem()) {
        TMutexLocker lock(RenderLock);
        texture = device->CreateTexture();
        texture->Create(TTextureOptions{.width = int32_t(w), .height = int32_t(h)});
    }
    if (keepPixels) pixels.assign(size_t(w) * h * 4, 0);
    width = w;
    height = h;
}

// Only forgets positions; the old pixels stay until overwritten. The caller must also drop its
// glyph records, since their rectangles will be handed out again.
void TSpritePartTexture::Clear() {
    packer.Init(int32_t(width), int32_t(height));
    used = 0;
}

TPackRect TSpritePartTexture::Insert(int32_t w, int32_t h, const uint8_t* data) {
    // The extra column and row keep neighbouring glyphs apart, so filtered sampling at one glyph's
    // edge does not pick up the next. The returned rectangle leaves the gap out.
    TPackRect found = packer.FindPosition(w + 1, h + 1);
    if (found.width == 0) return TPackRect{};
    packer.PlaceRect(found);
    if (texture) {
        TMutexLocker lock(RenderLock);
        texture->UpdateRect(found.x, found.y, w, h, data);
    }
    // The CPU copy is filled only if keepPixels was set when the page was created.
    if (!pixels.empty()) {
        for (int32_t row = 0; row < h; ++row)
            std::copy_n(data + size_t(row) * w * 4, size_t(w) * 4,
                        pixels.begin() + (size_t(found.y + row) * width + found.x) * 4);
    }
    // Counts the gap too, so a 10 by 12 glyph adds 11 * 13 = 143. ResetIfFull compares this total
    // with the page area.
    used += (w + 1) * (h + 1);
    return TPackRect{found.x, found.y, w, h};
}

// Zeroes the pixels as well as the bookkeeping. With a texture present it ends with the whole page
// marked as taken, so Clear has to follow before Insert can find room, as it does in Open.
void TSpritePartTexture::Wipe() {
    Clear();
    if (texture) {
        std::vector<uint8_t> zero(size_t(width) * height * 4, 0);
        TPackRect all = packer.FindPosition(int32_t(width), int32_t(height));
        packer.PlaceRect(all);
        TMutexLocker lock(RenderLock);
        texture->UpdateRect(0, 0, int32_t(width), int32_t(height), zero.data());
        used += int32_t(width * height);
    }
    std::fill(pixels.begin(), pixels.end(), 0);
}

// Shared font file bytes ------------------------------------------------------

void TFontFaceData::Release() {
    // The last holder removes the cache entry, so key must stay the path it was stored under.
    if (--count > 0) return;
    if (gFaceDataCache) {
        gFaceDataCache->erase(key);
        if (gFaceDataCache->empty()) {
            delete gFaceDataCache;
            gFaceDataCache = nullptr;
        }
    }
    delete this;
}

size_t FontFaceDataCacheSize() { return gFaceDataCache ? gFaceDataCache->size() : 0; }

// Faces -----------------------------------------------------------------------

TFreetypeFont::TFreetypeFont() {
    charGlyphs.reserve(1024);
    glyphs.reserve(1024);
}

TFreetypeFont::~TFreetypeFont() {
    // The order matters: shapers refer to the faces without owning them, and the FreeType face
    // reads straight from the shared file bytes, so shapers go first, then the face, then the
    // bytes.
    DropShapers();
    if (isOpen) {
        if (gFreeType.alive && face) FT_Done_Face(face);
        face = nullptr;
    }
    if (faceData) faceData->Release();
    faceData = nullptr;
}

void TFreetypeFont::SetSystemFallback(bool enabled) { gSystemFallback = enabled; }

void TFreetypeFont::DropShapers() {
    if (shaper) hb_font_destroy(shaper);
    if (fallbackShaper) hb_font_destroy(fallbackShaper);
    shaper = fallbackShaper = nullptr;
}

// Can be called again on an open font: the old face and bytes are let go first, so a failed call
// leaves the font closed, not on its former file.
bool TFreetypeFont::Open(const std::wstring& path, float sizeArg, uint32_t colourArg, bool borderArg,
                         float borderSizeArg, uint32_t borderColourArg, bool shadowArg, TPoint shadowOffset,
                         uint32_t shadowColourArg) {
    fontPath = WideToUTF8(path);
    DropShapers();
    if (face && gFreeType.alive) FT_Done_Face(face);
    face = nullptr;
    isOpen = false;
    if (faceData) faceData->Release();
    faceData = nullptr;

    if (!gFaceDataCache) gFaceDataCache = new std::map<std::wstring, TFontFaceData*>();
    // Looked up by the path as given, before normalising, so two spellings of one file are loaded
    // separately.
    auto found = gFaceDataCache->find(path);
    if (found != gFaceDataCache->end()) {
        faceData = found->second;
        ++faceData->count;
    } else {
        auto* data = new TFontFaceData();
        data->count = 1;
        data->key = path;
        std::wstring normal = path;
        NormalizePath(normal);
        if (!data->file.Open(normal) || data->file.GetSize() == 0) {
            delete data;
            if (gFaceDataCache->empty()) {
                delete gFaceDataCache;
                gFaceDataCache = nullptr;
            }
            return false;
        }
        (*gFaceDataCache)[path] = data;
        faceData = data;
    }

    ascent = 0;
    // FreeType does not copy the buffer, so this font's hold on faceData must last as long as the
    // face.
    if (!gFreeType.alive ||
        FT_New_Memory_Face(gFreeType.library, faceData->file.GetBuffer(), faceData->file.GetSize(), 0, &face) != 0) {
        face = nullptr;
        faceData->Release();
        faceData = nullptr;
        return false;
    }
    isOpen = true;
    // Wipe erases the previous font's pixels, and Clear then frees the space that Wipe marked as
    // taken.
    if (atlas.used > 0) atlas.Wipe();
    atlas.Clear();

    letterSpacing = 0;
    // The whole-number size drops any fraction, while the face below is scaled with it: 12.5 is
    // stored as 12 but passed on as 12.5 * 64 = 800.
    size = int32_t(sizeArg);
    colour = colourArg;
    borderColour = borderColourArg;
    border = borderArg;
    borderSize = borderSizeArg;
    shadow = shadowArg;
    shadowOffsetX = shadowOffset.x;
    shadowOffsetY = shadowOffset.y;
    shadowColour = shadowColourArg;
    metricsFrozen = false;
    // Sizes are in 64ths of a point. Zero width means the same as the height, and zero resolution
    // means 72 dpi, where a point is one pixel.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(sizeArg * 64), 0, 0);
    charGlyphs.clear();
    glyphs.clear();
    ForgetCachedGlyphs();
    // Only a starting value; RenderGlyph raises it as taller glyphs appear.
    lineHeight = int32_t(sizeArg);
    return true;
}

// Starts the page afresh once over nine tenths is used, or after an insert found no room. For a
// 512 by 512 page the limit is 235929. Rectangles handed out earlier no longer match the page
// afterwards, so call this when none is still waiting to be drawn.
void TFreetypeFont::ResetIfFull() {
    if (!isOpen) return;
    if (int32_t(double(atlas.height) * atlas.width * 0.9) < atlas.used || atlasResetRequested) {
        atlasResetRequested = false;
        atlas.Clear();
        charGlyphs.clear();
        glyphs.clear();
        ForgetCachedGlyphs();
    }
}

// Makes a character available and notes its index in the charGlyphs of the face that had it. This
// face is tried first, then the fallback with this face as owner, so the pixels land on this page.
// A call that already has an owner goes no further than its own face.
bool TFreetypeFont::LoadChar(uint32_t code, TFreetypeFont* owner, bool forOwnerOnly) {
    if (code == 10 || code == 13) return false;
    TFreetypeFont* current = this;
    while (current && current->isOpen) {
        // A face drawing for an owner uses the owner's page and needs none of its own.
        if (!owner && !current->atlas.texture && current->atlas.width == 0)
            current->atlas.Create(current->atlasWidth, current->atlasHeight);
        bool error = FT_Load_Char(current->face, code, FT_LOAD_NO_BITMAP) != 0;
        if (!error && current->lcd) error = FT_Render_Glyph(current->face->glyph, FT_RENDER_MODE_LCD) != 0;
        uint32_t index = FT_Get_Char_Index(current->face, code);
        // Several characters can share one glyph, so an index already rendered only needs the new
        // character mapped to it. Index 0 means the face lacks the character.
        if (index != 0 && current->glyphs.count(index)) {
            current->charGlyphs[code] = index;
            if (code < current->glyphByCode.size()) current->glyphByCode[code] = nullptr;
            return true;
        }
        if (!error && index != 0 && current->RenderGlyph(index, owner, false, forOwnerOnly)) {
            current->charGlyphs[code] = index;
            if (code < current->glyphByCode.size()) current->glyphByCode[code] = nullptr;
            return true;
        }
        if (owner || !gSystemFallback) return false;
        // Made once, with a file chosen for the first missing character; later ones use the same
        // face. If no file is found or opening fails, the closed face stays and the search is not
        // repeated.
        if (!fallback) {
            fallback = std::make_unique<TFreetypeFont>();
            fallback->lcd = lcd;
            fallback->atlas.keepPixels = false;
            std::string file = FindSystemFontFile("Arial Unicode MS", code);
            if (file.empty()) file = FindSystemFontFile("Arial", code);
            // A fallback on this face's own file would miss the same characters.
            if (!file.empty() && file != fontPath)
                fallback->Open(UTF8ToWide(file.c_str()), float(size), colour, border, borderSize, borderColour, shadow,
                               TPoint{shadowOffsetX, shadowOffsetY}, shadowColour);
        }
        if (!fallback->isOpen || current == fallback.get()) return false;
        current = fallback.get();
        owner = this;
    }
    return false;
}

// Inserts an empty record when there is none, so the caller always gets an entry it can modify.
TGlyphInfo& TFreetypeFont::RecordFor(uint32_t glyphIndex) {
    auto it = glyphs.find(glyphIndex);
    if (it == glyphs.end()) it = glyphs.emplace(glyphIndex, kEmptyGlyph).first;
    return it->second;
}

// Rasterises one glyph and files its record. The pixels go to owner's page if there is one, and
// owner gets a copy of the record unless forOwnerOnly is set.
bool TFreetypeFont::RenderGlyph(uint32_t glyphIndex, TFreetypeFont* owner, bool useFallback, bool forOwnerOnly) {
    if (useFallback && fallback && fallback->isOpen) return fallback->RenderGlyph(glyphIndex, this, false, false);
    FT_GlyphSlot slot = face->glyph;
    FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_BITMAP);
    if (lcd) FT_Render_Glyph(slot, FT_RENDER_MODE_LCD);

    int32_t width = 0, height = 0;
    std::vector<uint8_t> image;
    bool hasBody = true;
    if (lcd) {
        // An LCD bitmap holds three bytes per pixel across, so 30 bytes make 10 pixels.
        width = int32_t(slot->bitmap.width / 3);
        height = int32_t(slot->bitmap.rows);
        int32_t pitch = std::abs(slot->bitmap.pitch);
        image.assign(size_t(width) * height * 4, 0);
        for (int32_t r = 0; r < height; ++r) {
            const uint8_t* src = slot->bitmap.buffer + size_t(r) * pitch;
            // Rows are flipped so the image starts at the bottom, the same order the span branch
            // gets from y growing upwards.
            uint8_t* dst = image.data() + size_t(height - 1 - r) * width * 4;
            for (int32_t x = 0; x < width; ++x) {
                uint8_t red = src[x * 3], green = src[x * 3 + 1], blue = src[x * 3 + 2];
                dst[x * 4] = red;
                dst[x * 4 + 1] = green;
                dst[x * 4 + 2] = blue;
                // Alpha is the mean of the three: 90, 120 and 150 give 120.
                dst[x * 4 + 3] = uint8_t((red + green + blue) / 3);
            }
        }
    } else {
        // Body and border are kept as separate layers, body coverage in the first channel and
        // border coverage in the second, with alpha covering both. The font's colours are not
        // applied here.
        std::vector<Span> fill, outline;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) RenderSpans(&slot->outline, fill);
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(gFreeType.library, &stroker) == 0) {
            FT_Stroker_Set(stroker, border ? FT_Fixed(borderSize * 64) : 0, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph copy = nullptr;
            if (FT_Get_Glyph(slot, &copy) == 0) {
                // Asks for the outer border only, and on success replaces copy and frees the old
                // glyph. Filled, that border also covers the body's area, which is why the body is
                // laid over it below.
                if (FT_Glyph_StrokeBorder(&copy, stroker, 0, 1) == 0 && copy->format == FT_GLYPH_FORMAT_OUTLINE)
                    RenderSpans(&reinterpret_cast<FT_OutlineGlyph>(copy)->outline, outline);
                FT_Done_Glyph(copy);
            }
            FT_Stroker_Done(stroker);
        }
        // Glyphs without ink, such as a space, get no rectangle but still get their advance.
        if (fill.empty()) {
            hasBody = false;
        } else {
            int32_t left = fill[0].x, bottom = fill[0].y, right = left, top = bottom;
            auto include = [&](const Span& s) {
                left = std::min(left, s.x);
                bottom = std::min(bottom, s.y);
                // Leaves one spare column: a lone span at x 2 with length 5 gives right 8 and
                // width 6. The top is exclusive.
                right = std::max(right, s.x + s.length + 1);
                top = std::max(top, s.y + 1);
            };
            for (const Span& s : fill) include(s);
            for (const Span& s : outline) include(s);
            width = right - left;
            height = top - bottom;
            image.assign(size_t(width) * height * 4, 0);
            auto at = [&](int32_t x, int32_t y) -> uint8_t* {
                if (x < left || x >= left + width || y < bottom || y >= bottom + height) return nullptr;
                return image.data() + (size_t(y - bottom) * width + (x - left)) * 4;
            };
            for (const Span& s : outline)
                for (int32_t i = 0; i < s.length; ++i)
                    if (uint8_t* p = at(s.x + i, s.y)) {
                        p[0] = 0;
                        p[1] = uint8_t(s.coverage);
                        p[2] = 0;
                        p[3] = uint8_t(s.coverage);
                    }
            for (const Span& s : fill)
                for (int32_t i = 0; i < s.length; ++i)
                    if (uint8_t* p = at(s.x + i, s.y)) {
                        // The border shows only where the body does not cover it: body coverage
                        // 128 over border 255 leaves 127, and full coverage leaves 0.
                        p[1] = border ? uint8_t((255 - s.coverage) * p[1] / 255) : 0;
                        p[0] = uint8_t(s.coverage);
                        p[3] = uint8_t(std::min(p[3] + s.coverage, 255));
                    }
        }
    }

    TGlyphInfo record;
    record.glyphIndex = int32_t(glyphIndex);
    TFreetypeFont* pageFace = owner ? owner : this;
    if (width * height > 0 && hasBody) {
        TPackRect rect = pageFace->atlas.Insert(width, height, image.data());
        if (rect.width == 0) {
            // The glyph is left without pixels until the page is cleared, rather
            // than pointing at whatever another glyph put at the page's origin.
            pageFace->atlasResetRequested = true;
        } else {
            record.x0 = rect.x;
            record.x1 = rect.x + width;
            record.y0 = rect.y;
            record.y1 = rect.y + height;
        }
    }
    // FreeType's metrics are in 64ths of a pixel; the division drops the fraction, so 650 becomes
    // 10.
    record.bearingX = int32_t(slot->metrics.horiBearingX / 64);
    record.bearingY = int32_t(slot->metrics.horiBearingY / 64);
    record.advance = int32_t(slot->metrics.horiAdvance / 64);
    glyphs[glyphIndex] = record;
    if (owner && !forOwnerOnly) owner->glyphs[glyphIndex] = record;
    // Line metrics grow with the glyphs seen so far, so they can change as new characters appear
    // until metricsFrozen is set.
    if (!metricsFrozen && hasBody) {
        ascent = std::max(ascent, record.bearingY);
        lineHeight = std::max(lineHeight, height + 1);
    }
    // True even if the page was full or the glyph has no ink, because a record with its metrics
    // now exists.
    return true;
}

// Both tables are filled from the records in glyphs, so whatever clears glyphs must call this, or
// lookups would return rectangles from before the clear.
void TFreetypeFont::ForgetCachedGlyphs() {
    glyphByCode.clear();
    glyphByIndex.clear();
}

TLayoutScratch& TFreetypeFont::LayoutScratch() {
    if (!layoutScratch) layoutScratch = std::make_unique<TLayoutScratch>();
    return *layoutScratch;
}

TGlyphInfo TFreetypeFont::GetGlyph(uint32_t code) {
    if (const TGlyphInfo* cached = CachedByCode(code)) return *cached;
    // A miss loads the character and goes round again, so the next pass finds it in the maps.
    while (isOpen) {
        auto it = charGlyphs.find(code);
        if (it != charGlyphs.end()) {
            const TGlyphInfo& record = RecordFor(it->second);
            Remember(glyphByCode, code, record);
            return record;
        }
        if (fallback) {
            auto fit = fallback->charGlyphs.find(code);
            if (fit != fallback->charGlyphs.end()) return RecordFor(fit->second);
        }
        if (!LoadChar(code, nullptr, false)) return kEmptyGlyph;
        if (code == 10 || code == 13) return kEmptyGlyph;
        if (code == 32) {
            TGlyphInfo& space = RecordFor(charGlyphs[32]);
            // Fills in a space that has no width of its own: size 20 without letter spacing gives
            // 4.
            if (space.advance == 0) space.advance = int32_t(size / 4.2 + letterSpacing);
        } else if (code == 9) {
            uint32_t tabIndex = charGlyphs[9];
            if (RecordFor(tabIndex).advance == 0) {
                int32_t spaceAdvance = GetGlyph(32).advance;
                // Two spaces plus one letter spacing: with a space of 4 and a spacing of 1, the
                // tab is 9 wide.
                RecordFor(tabIndex).advance = 2 * spaceAdvance + letterSpacing;
            }
        }
    }
    return kEmptyGlyph;
}

TGlyphInfo TFreetypeFont::GetGlyphByIndex(uint32_t glyphIndex, bool useFallback) {
    if (!isOpen) return kEmptyGlyph;
    // A text that starts with a shaped run renders its first glyph before
    // any character made the page.
    if (!atlas.texture && atlas.width == 0) atlas.Create(atlasWidth, atlasHeight);
    if (const TGlyphInfo* cached = CachedByIndex(glyphIndex)) return *cached;
    // The first pass renders on a miss and the second reads the record that was filed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = glyphs.find(glyphIndex);
        if (it != glyphs.end()) {
            Remember(glyphByIndex, glyphIndex, it->second);
            return it->second;
        }
        if (fallback) {
            auto fit = fallback->glyphs.find(glyphIndex);
            if (fit != fallback->glyphs.end()) return fit->second;
        }
        RenderGlyph(glyphIndex, nullptr, useFallback, false);
        useFallback = false;
    }
    return kEmptyGlyph;
}

TGlyphInfo TFreetypeFont::GetSubfontGlyph(uint32_t code, int32_t n) {
    if (!isOpen) return kEmptyGlyph;
    // An index out of range or an empty slot falls back to this font's own glyph.
    if (n < 0 || size_t(n) >= subFonts.size() || !subFonts[size_t(n)]) return GetGlyph(code);
    TFreetypeFont& sub = *subFonts[size_t(n)];
    if (atlas.width == 0) atlas.Create(atlasWidth, atlasHeight);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = sub.charGlyphs.find(code);
        if (it != sub.charGlyphs.end()) return sub.RecordFor(it->second);
        // The subfont draws on this font's page, but the record stays with the subfont: its glyph
        // indices number another font and would clash with this one's.
        if (!sub.LoadChar(code, this, true)) return kEmptyGlyph;
    }
    return kEmptyGlyph;
}

bool TFreetypeFont::UsesFallbackShaper() const { return fallback && fallback->isOpen; }

// Once a fallback is open, shaping uses it, and the resulting indices belong to that face. Since a
// missing character can open it at any time, ask again rather than keep the pointer. The font
// keeps ownership, and the result is null when no face is open.
hb_font_t* TFreetypeFont::GetShaper() {
    if (UsesFallbackShaper()) {
        if (!fallbackShaper) fallbackShaper = hb_ft_font_create(fallback->face, nullptr);
        return fallbackShaper;
    }
    if (!shaper && face) shaper = hb_ft_font_create(face, nullptr);
    return shaper;
}
