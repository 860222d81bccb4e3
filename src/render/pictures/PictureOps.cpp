// The operations of TPictureIO that work on its pixels rather than its file
// or texture: the opacity mask and hit test, single colours, scaling, saving
// and the buffer utilities.
extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "base/File.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "render/pictures/Picture.h"
#include "render/pictures/PictureFormat.h"

// Reads one pixel, packed with red in the low byte: red 255, green 128, blue 0 gives 0x0080FF.
// Without a buffer, or outside it, the answer is 0xFFFFFF, which a caller can't tell from a white
// pixel.
uint32_t TPictureIO::GetPixel(TPoint p, float fade) const {
    if (!pixels || p.x < 0 || p.y < 0 || p.x >= pixelWidth || p.y >= pixelHeight) return 0xFFFFFF;
    const uint8_t* at = GetRow(p.y) + size_t(p.x) * size_t(bytesPerPixel);
    uint8_t r, g, b, a = 255;
    GetPixelBytes(at, r, g, b, a);
    // A fade below 1 darkens towards black and cuts off the fraction: 255 at 0.5 becomes 127.
    if (fade < 1.0f) {
        r = uint8_t(float(r) * fade);
        g = uint8_t(float(g) * fade);
        b = uint8_t(float(b) * fade);
    }
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// Hit test on the mask kept with the sprite, not on the pixels. A set bit means transparent;
// without a mask, or outside it, the point counts as opaque.
bool TPictureIO::IsTransparentAt(TPoint p) const {
    if (!spriteHandle || !spriteHandle->mask) return false;
    const int32_t x = IsMirrored() ? spriteHandle->width - p.x : p.x;
    if (x < 0 || p.y < 0) return false;
    // A mask bit stands for a block of 4 by 4 pixels, so a byte spans 32 pixels across. The point
    // (45, 10) lies in byte 1 of mask row 2, at bit (45 / 4) % 8 = 3.
    const int32_t column = x / 32;
    const int32_t maskRow = p.y / 4;
    if (column >= spriteHandle->maskStride || maskRow >= spriteHandle->maskRows) return false;
    const uint8_t byte = spriteHandle->mask[size_t(spriteHandle->maskStride) * size_t(maskRow) + size_t(column)];
    return (byte >> ((x / 4) % 8)) & 1;
}

// Builds the mask in the layout IsTransparentAt reads. A picture without four bytes per pixel
// returns false and leaves both outputs untouched.
bool TPictureIO::BuildOpacityMask(std::unique_ptr<uint8_t[]>& mask, int32_t& maskStride) const {
    if (!pixels || bytesPerPixel != 4) return false;
    // Sizes round up so that a partial block at the right or bottom edge gets its bit too: 101
    // pixels across give 26 columns and 4 bytes per mask row.
    const int32_t columns = (pixelWidth + 3) / 4;
    const int32_t rows = (pixelHeight + 3) / 4;
    maskStride = (columns + 7) / 8;
    mask = std::make_unique<uint8_t[]>(size_t(maskStride) * size_t(rows) + 1);
    std::memset(mask.get(), 0, size_t(maskStride) * size_t(rows) + 1);
    for (int32_t j = 0; j < rows; ++j) {
        const uint8_t* row = GetRow(4 * j);
        uint8_t* out = mask.get() + size_t(maskStride) * size_t(j);
        for (int32_t i = 0; i < columns; ++i) {
            // Only the top left pixel of a block is sampled: 16 bytes step over four pixels, and 3
            // more reach its alpha. Alpha 126 sets the bit, 127 does not. The bit order must stay
            // the same as in IsTransparentAt.
            if (row[size_t(16) * size_t(i) + 3] < 127) out[i / 8] |= uint8_t(1 << (i % 8));
        }
    }
    return true;
}

// Makes this picture a resized copy of the source, at least 1 by 1. Size and buffer are replaced
// before the source is checked, so after false the former pixels are not to be counted on.
bool TPictureIO::ScaleFrom(const TPictureIO& source, TPoint size, bool swapRedBlue, bool wantBottomUp) {
    const int32_t w = std::max(1, size.x), h = std::max(1, size.y);
    SetSize(uint32_t(w), uint32_t(h));
    if (!AllocPixels(source.bytesPerPixel == 4)) return false;
    redFirst = !swapRedBlue;
    bottomUp = wantBottomUp;
    SetAlpha(source.bytesPerPixel == 4);
    const int32_t sw = int32_t(source.GetWidth()), sh = int32_t(source.GetHeight());
    // The source's sprite size must describe its buffer, or the rows read
    // below would run past it.
    if (!source.pixels || source.bytesPerPixel != bytesPerPixel || sw > source.pixelWidth || sh > source.pixelHeight ||
        sw <= 0 || sh <= 0)
        return false;
    stride = bytesPerPixel * w;
    redFirst = source.redFirst;
    // With equal sizes no filter runs. Rows are copied one at a time because the two strides may
    // differ.
    if (sw == w && sh == h) {
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(pixels + size_t(y) * size_t(stride), source.pixels + size_t(y) * size_t(source.stride),
                        size_t(stride));
        return true;
    }
    // Both sides are declared with the same format, so swscale carries the channels through in the
    // order they have; that is why redFirst is taken from the source.
    const AVPixelFormat format = bytesPerPixel == 4 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
    const int32_t sourceHeight = std::max(1, sh - 1);
    SwsContext* context =
        sws_getCachedContext(nullptr, sw, sourceHeight, format, w, h, format, SWS_LANCZOS, nullptr, nullptr, nullptr);
    // Bilinear is the fallback when no Lanczos context can be had.
    if (!context)
        context = sws_getCachedContext(nullptr, sw, sourceHeight, format, w, h, format, SWS_BILINEAR, nullptr, nullptr,
                                       nullptr);
    if (!context) {
        LogMessage(0, L"Cannot initialize the conversion context");
        return false;
    }
    // swscale takes up to four planes; packed pixels use just the first.
    const uint8_t* sourceSlices[4] = {source.pixels, nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {source.stride, 0, 0, 0};
    uint8_t* targetSlices[4] = {pixels, nullptr, nullptr, nullptr};
    const int targetStrides[4] = {stride, 0, 0, 0};
    sws_scale(context, sourceSlices, sourceStrides, 0, sourceHeight, targetSlices, targetStrides);
    sws_freeContext(context);
    return true;
}

bool TPictureIO::Save(const std::wstring& path, bool webp) {
    TPictureFormat* writer =
        webp ? static_cast<TPictureFormat*>(new TPictureWebP) : static_cast<TPictureFormat*>(new TPicturePNG);
    const bool ok = SaveWith(*writer, path);
    delete writer;
    return ok;
}

// The writer is closed after a failed save as well, but it stays the caller's to delete.
bool TPictureIO::SaveWith(TPictureFormat& writer, const std::wstring& path) {
    const bool ok = writer.Save(path, *this, pixelWidth, pixelHeight, bytesPerPixel, HasAlpha());
    writer.Close();
    return ok;
}

// Copies a part of the source to a point in this picture, converting the pixel layout where
// needed. Parts that fall outside either picture are cut off, and having nothing left to copy
// still counts as success.
bool TPictureIO::CopyRect(const TPictureIO& source, TRect rect, TPoint at) {
    if (!pixels || !source.pixels) return false;
    // Either of these two rectangles stands for the whole source.
    if (rect == TRect(-1, -1, 0, 0) || rect == TRect(0, 0, 0, 0))
        rect = TRect(0, 0, source.pixelWidth, source.pixelHeight);
    if (rect.x < 0) {
        rect.width += rect.x;
        rect.x = 0;
    }
    if (rect.y < 0) {
        rect.height += rect.y;
        rect.y = 0;
    }
    // A target left of the edge skips as many source columns: at.x = -5 with rect.x = 10 and width
    // 20 becomes at.x = 0, rect.x = 15 and width 15.
    if (at.x < 0) {
        rect.width += at.x;
        rect.x -= at.x;
        at.x = 0;
    }
    if (at.y < 0) {
        rect.height += at.y;
        rect.y -= at.y;
        at.y = 0;
    }
    rect.width = std::min({rect.width, source.pixelWidth - rect.x, pixelWidth - at.x});
    rect.height = std::min({rect.height, source.pixelHeight - rect.y, pixelHeight - at.y});
    if (rect.width <= 0 || rect.height <= 0) return true;
    // Rows can be copied as raw bytes only if the channel order matches too, not just the pixel
    // size.
    const bool sameLayout = source.bytesPerPixel == bytesPerPixel && source.redFirst == redFirst;
    for (int32_t r = 0; r < rect.height; ++r) {
        const uint8_t* in = source.GetRow(rect.y + r) + size_t(rect.x) * size_t(source.bytesPerPixel);
        uint8_t* out = GetRow(at.y + r) + size_t(at.x) * size_t(bytesPerPixel);
        if (sameLayout) {
            std::memcpy(out, in, size_t(rect.width) * size_t(bytesPerPixel));
            continue;
        }
        for (int32_t c = 0; c < rect.width; ++c) {
            uint8_t cr, cg, cb, ca = 255;
            in = source.GetPixelBytes(in, cr, cg, cb, ca);
            // Nothing else moves the output on, so the loop relies on SetPixel advancing the
            // pointer it is given, as FillAndCopy does.
            SetPixel(out, cr, cg, cb, ca);
        }
    }
    return true;
}

// Sets no size itself, unlike FillAndCopy: the buffer is made for the size this picture already
// has, so the caller must set it first.
bool TPictureIO::CopyFromPicture(const TPictureIO& source, TRect rect, TPoint at) {
    if (!AllocPixels(source.HasAlpha())) return false;
    SetAlpha(source.HasAlpha());
    return CopyRect(source, rect, at);
}

// Lays the source over a plain background of the given size. The background has alpha 0, and
// copied pixels replace it without blending.
bool TPictureIO::FillAndCopy(const TPictureIO& source, TRect rect, TPoint size, const uint8_t rgb[3], TPoint at) {
    SetSize(uint32_t(size.x), uint32_t(size.y));
    if (!AllocPixels(source.HasAlpha())) return false;
    for (int32_t y = 0; y < pixelHeight; ++y) {
        uint8_t* p = GetRow(y);
        for (int32_t x = 0; x < pixelWidth; ++x) SetPixel(p, rgb[0], rgb[1], rgb[2], 0);
    }
    return CopyRect(source, rect, at);
}

// A picture without an alpha channel also gives 0, as does a point outside, so 0 alone does not
// prove a transparent pixel.
uint8_t TPictureIO::GetAlphaAt(TPoint p) const {
    if (!pixels || bytesPerPixel != 4 || p.x < 0 || p.y < 0 || p.x >= pixelWidth || p.y >= pixelHeight) return 0;
    return pixels[size_t(p.y) * size_t(stride) + size_t(p.x) * 4 + 3];
}

int32_t TPictureIO::GetPixelDataSize() const { return pixels ? stride * pixelHeight : 0; }

void TPictureIO::MirrorHorizontally() {
    if (!pixels) return;
    const size_t bpp = size_t(bytesPerPixel);
    for (int32_t y = 0; y < pixelHeight; ++y) {
        uint8_t* row = pixels + size_t(y) * size_t(stride);
        // Whole pixels swap from both ends inwards, which keeps the byte order within a pixel.
        // With width 5, columns 0 and 4 swap, then 1 and 3, and column 2 stays.
        for (int32_t a = 0, b = pixelWidth - 1; a < b; ++a, --b)
            std::swap_ranges(row + size_t(a) * bpp, row + size_t(a + 1) * bpp, row + size_t(b) * bpp);
    }
}

bool TPictureIO::CreateEmpty(int32_t width, int32_t height, int32_t bpp) {
    TPictureRenderer* r = GetPictureRenderer();
    keepBorders = true;
    SetSize(uint32_t(width), uint32_t(height));
    if (!r) return false;
    // This picture's use of the old sprite is given back before the handle is reused for the new
    // one.
    if (spriteHandle) {
        spriteHandle->RemoveUser();
        spriteHandle.reset();
    }
    return r->CreateSpriteTexture(spriteHandle, nullptr, width, height, bpp, width * bpp, true);
}

bool TPictureIO::LoadPathUTF8(const char* path) {
    keepBorders = true;
    std::wstring wide;
    FromUTF8(wide, path);
    NormalizePath(wide);
    return LoadPictureFile(*this, wide, 0);
}

// This picture serves as the probe: it takes over the other's path, reads the header there, and
// the size goes back into the other. The size is handed over even when reading failed, so check
// the result first.
bool TPictureIO::ReadSizeFrom(TPictureIO& other) {
    SetPath(other.GetPath());
    TFile local;
    TPictureFormat* reader = nullptr;
    const bool ok = ReadHeader(local, reader);
    if (reader) {
        reader->Close();
        delete reader;
    }
    other.SetSize(GetWidth(), GetHeight());
    return ok;
}

// ---------------------------------------------------------------- helpers

bool ClipRectF(TRectFloat& out, const TRect& rect, const TRectFloat& clip) {
    const float x0 = std::max(float(rect.x), clip.x);
    const float y0 = std::max(float(rect.y), clip.y);
    const float x1 = std::min(float(rect.x) + float(rect.width), clip.x + clip.width);
    const float y1 = std::min(float(rect.y) + float(rect.height), clip.y + clip.height);
    // Rectangles that merely touch have no common area and give false; out is then left unwritten.
    if (x1 <= x0 || y1 <= y0) return false;
    out = TRectFloat{x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Weight of the cubic B-spline, for x from -2 to 2. At 0 it is (8 - 4) / 6 = 2/3, at 1 it is (27 -
// 32 + 6) / 6 = 1/6, and at both ends 0.
double CubicBSplineWeight(double x) {
    auto cube = [](double t) { return t > 0 ? t * t * t : 0.0; };
    return (cube(x + 2) - 4 * cube(x + 1) + 6 * cube(x) - 4 * cube(x - 1)) / 6;
}

std::wstring FormatIntW(int32_t value) { return Format(L"%i", value); }
