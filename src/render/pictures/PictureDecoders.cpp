// The decoders written out in full (PCX, GIF) and the SVG adapter over
// librsvg with cairo. Each reads the file's whole readable range first and
// then decodes from memory, so corrupt data can end a decode early but never
// lead it outside its buffers.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>

#include "base/File.h"
#include "render/pictures/Picture.h"
#include "render/pictures/PictureFormat.h"

namespace {

// The buffer is cut to the byte count Read returned, so a short read gives a shorter buffer, not a
// tail of zeros. An empty file, or one from which nothing is read, fails.
bool ReadRangeInto(TFile& file, std::vector<uint8_t>& out) {
    file.Seek(0, 0);
    out.clear();
    const int64_t length = file.GetLength();
    if (length <= 0) return false;
    out.resize(size_t(length));
    out.resize(size_t(file.Read(out.data(), uint64_t(length))));
    return !out.empty();
}

// Low byte first: the bytes 0x40 0x01 give 0x0140, which is 320.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Writes one palette colour at column x of a row (nothing outside the row).
void PutPixel(const TPictureIO& picture, uint8_t* row, int64_t x, uint32_t colour) {
    // Both decoders pass on whatever GetRow gave them, so a null row has to be harmless here. In
    // the colour word red is the low byte, then green, then blue: 0x0000FF is pure red.
    if (!row || x < 0 || x >= picture.pixelWidth) return;
    uint8_t* at = row + size_t(x) * size_t(picture.bytesPerPixel);
    picture.SetPixel(at, uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 255);
}

bool Writable(const TPictureIO& picture) {
    return picture.pixels && (picture.bytesPerPixel == 3 || picture.bytesPerPixel == 4);
}

}  // namespace

// The byte vector dies when this returns, so OpenBytes has to keep what DecodeBytes will need: PCX
// and GIF copy the bytes to fData, SVG keeps the parsed document.
bool TPictureFromBytes::Open(TFile& file, int32_t& width, int32_t& height) {
    std::vector<uint8_t> bytes;
    if (!ReadRangeInto(file, bytes)) return false;
    return OpenBytes(bytes.data(), bytes.size(), width, height);
}

// ---------------------------------------------------------------- PCX

bool TPicturePCX::OpenBytes(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) {
    // The header fills the first 128 bytes. DecodeBytes starts reading at offset 128 and relies on
    // this test.
    if (!bytes || size < 128) return false;
    fData.assign(bytes, bytes + size);
    const uint8_t* h = fData.data();
    const uint16_t xmin = U16(h + 4), ymin = U16(h + 6), xmax = U16(h + 8), ymax = U16(h + 10);
    fPlanes = h[65];
    fBytesPerLine = int16_t(U16(h + 66));
    // The corners are inclusive, hence the + 1: xmin 0 and xmax 319 give a width of 320.
    width = uint16_t(xmax - xmin + 1);
    height = uint16_t(ymax - ymin + 1);
    fPaletteMode = fPlanes == 1;
    if (fPaletteMode) {
        // The palette is the file's last 768 bytes, 256 entries of three bytes, with a marker byte
        // of 12 just before it. In a file of 1000 bytes the marker is at 231 and the palette
        // starts at 232. The size test comes first because size - 769 would wrap round on a
        // shorter file.
        if (size < 769 || fData[size - 769] != 12) return false;
        const uint8_t* p = fData.data() + size - 768;
        for (int i = 0; i < 256; ++i)
            fPalette[i] = uint32_t(p[3 * i]) | uint32_t(p[3 * i + 1]) << 8 | uint32_t(p[3 * i + 2]) << 16;
    }
    return true;
}

// The bytes 0xC5 0x20 give count 5 and value 0x20, while 0x20 alone gives count 1. A plain value
// of 0xC0 or more can therefore be stored only as a run, such as 0xC1 0xF0. A count of 0 is
// possible (0xC0) and makes the callers' loops pass on to the next run. False means the data has
// ended, perhaps in the middle of a run.
bool TPicturePCX::NextRun(size_t& pos, uint8_t& value, int32_t& count) const {
    // Two top bits set: a run of the low six bits' count of the next byte.
    if (pos >= fData.size()) return false;
    value = fData[pos++];
    count = 1;
    if ((value & 0xC0) != 0xC0) return true;
    count = value & 0x3F;
    if (pos >= fData.size()) return false;
    value = fData[pos++];
    return true;
}

// Data that ends early still counts as success: the rows decoded so far stay, and the later ones
// are not touched here.
bool TPicturePCX::DecodeBytes(TPictureIO& picture) {
    if (!Writable(picture)) return false;
    size_t pos = 128;
    uint16_t x = 0, y = 0;
    const int32_t height = picture.pixelHeight;
    uint8_t* row = picture.GetRow(0);
    if (fPaletteMode) {
        uint8_t value = 0;
        int32_t count = 0;
        while (y < height && NextRun(pos, value, count)) {
            for (int32_t c = 0; c < count; ++c) {
                // A stored line may be longer than the picture is wide. The surplus bytes are
                // still counted in x, so that the next line starts at the right place, but they
                // are not drawn.
                if (x < picture.pixelWidth) PutPixel(picture, row, x, fPalette[value]);
                ++x;
                if (x == fBytesPerLine) {
                    // The rest of a run that crosses the line's end is lost.
                    ++y;
                    row = picture.GetRow(y);
                    x = 0;
                    break;
                }
            }
        }
        return true;
    }
    if (fBytesPerLine <= 0) return true;
    const size_t line = size_t(fBytesPerLine);
    // Holds one line of the picture as three planes one after the other: red, green, blue. x
    // returns to 0 at fBytesPerLine and plane at 3, which keeps the index inside the buffer.
    std::vector<uint8_t> planes(line * 3);
    int32_t plane = 0;
    uint8_t value = 0;
    int32_t count = 0;
    while (y < height && NextRun(pos, value, count)) {
        for (int32_t c = 0; c < count; ++c) {
            planes[size_t(plane) * line + x] = value;
            ++x;
            if (x < fBytesPerLine) continue;
            x = 0;
            if (++plane < 3) continue;  // a run carries on into the next plane
            // Joins the planes into pixels. With 4 bytes per line, pixel 1 takes its red from
            // index 1, green from 5 and blue from 9.
            for (size_t i = 0; i < line && int64_t(i) < picture.pixelWidth; ++i) {
                const uint32_t colour =
                    uint32_t(planes[i]) | uint32_t(planes[line + i]) << 8 | uint32_t(planes[2 * line + i]) << 16;
                PutPixel(picture, row, int64_t(i), colour);
            }
            ++y;
            row = picture.GetRow(y);
            plane = 0;
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------- GIF

namespace {
// Codes have at most 12 bits, so table indexes end at 4095. The same size bounds the stack that
// DecodeBytes unwinds a code onto.
constexpr int32_t kLzwTableSize = 4097;
// Entry n has the low n bits set; GetCode indexes it with the code size, which stays at 12 or
// below.
constexpr int32_t kMasks[13] = {0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095};
}  // namespace

bool TPictureGIF::ReadByte(uint8_t& b) {
    if (fPos >= fData.size()) return false;
    b = fData[fPos++];
    return true;
}

bool TPictureGIF::OpenBytes(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) {
    if (!bytes || size < 6 || std::memcmp(bytes, "GIF", 3) != 0) return false;
    fData.assign(bytes, bytes + size);
    // Indexes that no colour table covers come out black.
    std::memset(fPalette, 0, sizeof(fPalette));
    // Skips the signature and the screen size; the picture's size is taken from the image
    // descriptor further on. The two bytes skipped after the flags belong to the screen header
    // too.
    fPos = 10;
    uint8_t flags = 0, b = 0;
    if (!ReadByte(flags)) return false;
    fPos += 2;
    auto readTable = [&](uint8_t tableFlags) {
        // The low three flag bits give the table's size: 1 means 4 entries, 7 means 256.
        const int32_t entries = 1 << ((tableFlags & 7) + 1);
        for (int32_t i = 0; i < entries; ++i) {
            uint8_t rgb[3];
            if (!ReadByte(rgb[0]) || !ReadByte(rgb[1]) || !ReadByte(rgb[2])) return;
            fPalette[i] = uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16;
        }
    };
    if (flags & 0x80) readTable(flags);
    // Walk the blocks up to the image descriptor. Extensions are skipped by
    // their sub-block lengths: their bytes (a comment, a frame delay) may
    // hold 0x2C anywhere. A stray byte between blocks is passed over.
    for (;;) {
        if (!ReadByte(b)) return false;
        if (b == 0x2C) break;
        if (b == 0x3B) return false;  // trailer before any image
        if (b != 0x21) continue;
        if (!ReadByte(b)) return false;  // label
        uint8_t length = 0;
        do {
            if (!ReadByte(length)) return false;
            // ReadByte has just succeeded, so fPos is not past the end and the subtraction cannot
            // wrap round.
            if (fData.size() - fPos < length) return false;
            fPos += length;
        } while (length != 0);
    }
    // Steps over the image's left and top offsets, which are not used.
    fPos += 4;
    uint8_t d[4];
    for (uint8_t& v : d)
        if (!ReadByte(v)) return false;
    fWidth = U16(d);
    fHeight = U16(d + 2);
    uint8_t imageFlags = 0;
    if (!ReadByte(imageFlags)) return false;
    fInterlaced = (imageFlags & 0x40) != 0;
    // The image's own table is written over the shared one from entry 0, so entries beyond a
    // shorter table keep the shared colours.
    if (imageFlags & 0x80) readTable(imageFlags);
    // The upper limit keeps the first code size at 10 bits or fewer, within kMasks and the table.
    // fPos is left at the first data sub-block, where DecodeBytes goes on.
    if (!ReadByte(fMinCodeSize) || fMinCodeSize < 2 || fMinCodeSize > 9) return false;
    width = fWidth;
    height = fHeight;
    return true;
}

// Loads the next sub-block, a length byte followed by that many bytes, into fBlock. A block cut
// short by the end of the file yields the bytes that are there. fEnd stays set once the data has
// ended, so later calls do not read on into what follows the image.
bool TPictureGIF::Refill() {
    uint8_t length = 0;
    // A zero-length sub-block ends the image data.
    if (fEnd || !ReadByte(length) || length == 0) {
        fEnd = true;
        return false;
    }
    const size_t n = std::min<size_t>(length, fData.size() - fPos);
    if (n == 0) {
        fEnd = true;
        return false;
    }
    std::memcpy(fBlock, fData.data() + fPos, n);
    fPos += n;
    fAvail = int32_t(n);
    fBlockPos = 0;
    return true;
}

// Codes are packed from the low bit up and may cross bytes. With 3-bit codes, the bytes 0x8C 0x2D
// give 4, then 1, then 6, the last made of the top two bits of 0x8C and the low bit of 0x2D. When
// the data runs out the end code is returned, so the caller stops as it would at a real one.
int32_t TPictureGIF::GetCode() {
    if (fBitsLeft == 0) {
        if (fAvail <= 0 && !Refill()) return fEndCode;
        fCurrentByte = fBlock[fBlockPos++];
        --fAvail;
        fBitsLeft = 8;
    }
    int32_t value = fCurrentByte >> (8 - fBitsLeft);
    while (fBitsLeft < fCodeSize) {
        if (fAvail <= 0 && !Refill()) return fEndCode;
        fCurrentByte = fBlock[fBlockPos++];
        --fAvail;
        value |= int32_t(fCurrentByte) << fBitsLeft;
        fBitsLeft += 8;
    }
    // At most 7 bits remain, all from fCurrentByte, which is why the next call can find them with
    // a single shift.
    fBitsLeft -= fCodeSize;
    return value & kMasks[fCodeSize];
}

bool TPictureGIF::DecodeBytes(TPictureIO& picture) {
    if (!Writable(picture)) return false;
    if (fWidth <= 0 || fHeight <= 0) return true;
    std::vector<uint8_t> stack(kLzwTableSize), suffix(kLzwTableSize);
    std::vector<int32_t> prefix(kLzwTableSize);
    // With a minimum code size of 2, the clear code is 4, the end code 5, the first free entry 6,
    // and codes start at 3 bits with fMaxCode 8. The bit state is reset here but fPos is not, so
    // each decode needs an OpenBytes before it.
    fCodeSize = fMinCodeSize + 1;
    fClearCode = 1 << fMinCodeSize;
    fEndCode = fClearCode + 1;
    fFirstFree = fNextFree = fClearCode + 2;
    fMaxCode = 1 << fCodeSize;
    fAvail = fBitsLeft = fBlockPos = 0;
    fEnd = false;

    // Rows the data never reaches (cut short, or interlaced passes missing)
    // show transparent black, not what the buffer held before.
    const size_t rowBytes = size_t(picture.pixelWidth) * size_t(picture.bytesPerPixel);
    for (int32_t r = 0; r < picture.pixelHeight; ++r)
        if (uint8_t* clear = picture.GetRow(r)) std::memset(clear, 0, rowBytes);

    int32_t x = 0, y = 0, pass = 1, prev = 0, first = 0;
    bool done = false;
    uint8_t* row = picture.GetRow(0);
    auto emit = [&](int32_t index) {
        if (x < picture.pixelWidth && y < picture.pixelHeight) PutPixel(picture, row, x, fPalette[index & 0xFF]);
        // Lines are counted by the image's own width, so a narrower picture loses the surplus
        // pixels without shifting the rows below.
        if (++x < fWidth) return;
        x = 0;
        if (!fInterlaced) {
            ++y;
        } else {
            // Interlaced rows come in four passes, starting at rows 0, 4, 2 and 1 with steps of 8,
            // 8, 4 and 2. For a height of 10 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
            y += pass <= 2 ? 8 : pass == 3 ? 4 : 2;
            if (y >= fHeight && pass < 4) {
                ++pass;
                y = pass == 2 ? 4 : pass == 3 ? 2 : 1;
            }
        }
        row = picture.GetRow(y);
        if (y > fHeight) done = true;
    };

    // The first code of the data starts the table like the first code after
    // a clear code does, whether or not a clear code came first.
    bool afterClear = true;
    while (!done) {
        int32_t code = GetCode();
        if (code == fEndCode) break;
        if (afterClear && code != fClearCode) {
            afterClear = false;
            first = prev = code < fNextFree ? code : 0;
            emit(first);
            continue;
        }
        if (code == fClearCode) {
            afterClear = false;
            // Lowering fNextFree is enough to empty the table: codes from there on count as
            // undefined until they are written again.
            fNextFree = fFirstFree;
            fCodeSize = fMinCodeSize + 1;
            fMaxCode = 1 << fCodeSize;
            do code = GetCode();
            while (code == fClearCode);
            if (code == fEndCode) break;
            first = prev = code < fNextFree ? code : 0;
            emit(first);
            continue;
        }
        int32_t cur = code;
        size_t sp = 0;
        // A code may arrive just before its entry exists. It then stands for the previous string
        // followed by that string's first index, which goes on the stack first because the stack
        // is emptied in reverse. With a minimum code size of 2, the codes 4, 1, 6 give index 1
        // three times: once for code 1 and twice for code 6.
        if (code >= fNextFree) {
            stack[sp++] = uint8_t(first);
            cur = prev;
        }
        // A corrupt table can chain codes in a loop: the stack bounds it.
        while (cur >= fFirstFree && sp < stack.size()) {
            stack[sp++] = suffix[size_t(cur)];
            cur = prefix[size_t(cur)];
        }
        if (sp >= stack.size()) break;
        stack[sp++] = uint8_t(cur);
        // The new entry is the previous string plus the first index of the current one. Once 4096
        // entries exist nothing is added, and first and prev may go stale: no 12-bit code can
        // reach the undefined case above, and a clear code sets both afresh.
        if (fNextFree < fMaxCode) {
            suffix[size_t(fNextFree)] = uint8_t(cur);
            prefix[size_t(fNextFree)] = prev;
            ++fNextFree;
            first = cur;
            prev = code;
        }
        // Codes grow by a bit as soon as the table fills the present size: when entry 7 is
        // written, 3-bit codes become 4-bit and fMaxCode goes from 8 to 16. At 12 bits the size
        // stays put until a clear code.
        if (fNextFree >= fMaxCode && fCodeSize < 12) {
            fMaxCode *= 2;
            ++fCodeSize;
        }
        while (sp > 0 && !done) emit(stack[--sp]);
    }
    return true;
}

// ---------------------------------------------------------------- SVG

bool TPictureSVG::OpenBytes(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) {
    // Releases the document of an earlier open, which would leak when fHandle is replaced below.
    Close();
    if (!bytes || size == 0) return false;
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes, gsize(size), &error);
    if (error) g_error_free(error);
    if (!handle) return false;
    // Must come before the size is asked for, since lengths in physical units depend on it: 1in
    // becomes 96 pixels.
    rsvg_handle_set_dpi(handle, 96.0);
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        // Without a usable width and height the view box gives the size.
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength lw, lh;
        RsvgRectangle viewBox;
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lw, &hasHeight, &lh, &hasViewBox, &viewBox);
        if (!hasViewBox) {
            g_object_unref(handle);
            return false;
        }
        w = viewBox.width;
        h = viewBox.height;
    }
    // The upper bound keeps the rounded sizes well inside int32_t. A size of 0 passes, and
    // Rasterize then draws nothing.
    if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0 || w > 1e6 || h > 1e6) {
        g_object_unref(handle);
        return false;
    }
    // From here on Close releases the handle; the failure paths above have to release it
    // themselves.
    fHandle = handle;
    fDocWidth = w;
    fDocHeight = h;
    // Rounded up so that a partly covered last column or row is kept: 100.2 gives 101.
    width = int32_t(std::ceil(w));
    height = int32_t(std::ceil(h));
    return true;
}

bool TPictureSVG::DecodeBytes(TPictureIO& picture) { return Rasterize(picture, picture.scale); }

// Draws the kept document, so it can be called again at another scale without reopening.
bool TPictureSVG::Rasterize(TPictureIO& picture, float scale) {
    if (!fHandle || !Writable(picture)) return false;
    const int32_t w = int32_t(float(std::ceil(fDocWidth)) * scale);
    const int32_t h = int32_t(float(std::ceil(fDocHeight)) * scale);
    // A picture smaller than the scaled document cuts it off at the right and bottom; it does not
    // shrink it, because the viewport below keeps the full scaled size.
    const int32_t outW = std::min(w, picture.pixelWidth);
    const int32_t outH = std::min(h, picture.pixelHeight);
    if (outW <= 0 || outH <= 0) return true;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outW, outH);
    // cairo reports failure through the status of a surface object, not a null pointer, and that
    // object must be destroyed as well.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, fDocWidth * scale, fDocHeight * scale};
    GError* error = nullptr;
    const bool ok = rsvg_handle_render_document(static_cast<RsvgHandle*>(fHandle), cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    // Drawing still pending in cairo has to reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);
    if (ok) {
        // cairo's pixels are premultiplied native 32-bit words.
        const uint8_t* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int32_t y = 0; y < outH; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            uint8_t* out = picture.GetRow(y);
            for (int32_t x = 0; x < outW; ++x) {
                // Alpha is the word's top byte, then red, green and blue; shifts read it alike on
                // either byte order. The loop does not move out itself but relies on SetPixel,
                // which takes it by reference, to step it on.
                const uint32_t v = in[x];
                picture.SetPixel(out, uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24));
            }
        }
    }
    cairo_surface_destroy(surface);
    return ok;
}

// Clearing fHandle makes a second call harmless and makes Rasterize fail until the next open.
bool TPictureSVG::Close() {
    if (fHandle) g_object_unref(static_cast<RsvgHandle*>(fHandle));
    fHandle = nullptr;
    return true;
}
