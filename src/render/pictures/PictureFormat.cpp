/*
 * Reads PNG, WebP and JPEG pictures into a caller's TPictureIO and saves PNG and WebP. Reading
 * takes two steps: opening yields the width and height, then decoding fills a pixel buffer of that
 * size. PNG keeps its libpng state in fReader between the steps, so its decode works only after a
 * successful open, while WebP and JPEG decoding from a file starts again from the beginning of the
 * file. Files marked as head-scrambled have bytes 16 to 23 restored in memory before the PNG or
 * WebP parser sees them. Both savers write a temporary file that replaces the target only on
 * success.
 */
#include "render/pictures/PictureFormat.h"

#include <png.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "base/BaseFile.h"
#include "base/File.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/MemoryBuffer.h"
#include "base/Path.h"
#include "render/pictures/JpegDecoder.h"
#include "render/pictures/Picture.h"

// ---------------------------------------------------------------- shared helpers

void UnscramblePictureHead(uint8_t* bytes, size_t size, const std::wstring& password) {
    // The scrambled part is the 8 bytes at offsets 16 to 23, so 24 bytes is the shortest input
    // that holds it; anything shorter is left unchanged.
    if (size < 24) return;
    TMemoryBuffer head;
    head.Append(bytes + 16, 8);
    head.Unscramble(password, nullptr);
    // The result goes back over the same 8 bytes, so calling this twice on one buffer would
    // unscramble data that is already plain.
    std::memcpy(bytes + 16, head.GetData(), 8);
}

// The password is derived from the file's own name, so the PNG and WebP readers arrive at the same
// one for the same file.
std::wstring PictureHeadPassword(const TFile& file) { return GetName(file.GetName()); }

namespace {

// The division rounds down: 200 at alpha 128 gives 25600 / 255 = 100. Alpha 255 returns the value
// unchanged and alpha 0 gives 0.
inline uint8_t Premultiplied(uint32_t value, uint32_t alpha) { return uint8_t(value * alpha / 255); }

void PremultiplyRGBA(uint8_t* p, size_t count) {
    for (size_t i = 0; i < count; ++i, p += 4) {
        const uint32_t a = p[3];
        // Opaque pixels would come out unchanged, so they skip the three divisions.
        if (a == 255) continue;
        p[0] = Premultiplied(p[0], a);
        p[1] = Premultiplied(p[1], a);
        p[2] = Premultiplied(p[2], a);
    }
}

// Decoders that write red, green, blue, alpha rows from the buffer start:
// brings the rows into the picture's own row and colour order.
void MatchPictureLayout(TPictureIO& picture) {
    // Treats the buffer as one run of 4-byte pixels without row padding, which holds because
    // callers check it with HasRGBABuffer first.
    const size_t count = size_t(picture.pixelWidth) * size_t(picture.pixelHeight);
    if (!picture.redFirst) {
        uint8_t* p = picture.pixels;
        for (size_t i = 0; i < count; ++i, p += 4) std::swap(p[0], p[2]);
    }
    if (picture.bottomUp) {
        std::vector<uint8_t> row(size_t(picture.stride));
        // Swaps rows from the outside in and stops halfway, since going on would swap them back.
        // With 5 rows, 0 and 4 then 1 and 3 change places and row 2 stays.
        for (int32_t y = 0; y < picture.pixelHeight / 2; ++y) {
            uint8_t* a = picture.pixels + size_t(y) * size_t(picture.stride);
            uint8_t* b = picture.pixels + size_t(picture.pixelHeight - 1 - y) * size_t(picture.stride);
            std::memcpy(row.data(), a, row.size());
            std::memcpy(a, b, row.size());
            std::memcpy(b, row.data(), row.size());
        }
    }
}

// Tells whether a decoder may write RGBA rows straight into the picture: 4 bytes per pixel,
// exactly this size and no gap between rows. A width of 100 needs a stride of exactly 400.
bool HasRGBABuffer(const TPictureIO& picture, int32_t width, int32_t height) {
    return picture.pixels && picture.bytesPerPixel == 4 && picture.pixelWidth == width &&
           picture.pixelHeight == height && picture.stride == width * 4;
}

// Writers put their bytes into path + ".tmp" and rename it over the target
// only when everything was written, so a failed save keeps the old file.
std::wstring TempPathFor(const std::wstring& path) { return path + L".tmp"; }

// The picture must hold the rows to save; then the temporary file is made.
// False (the second case logged) when either fails.
enum class ESaveStart { kOk, kNoPixels, kNoFile };
ESaveStart BeginSave(const TPictureIO& picture, int32_t width, int32_t height, const std::wstring& path,
                     TBaseFile& out) {
    // A size smaller than the picture is accepted and saves only the first width pixels of the
    // first height rows. This is tested before the file is opened, so a refused picture leaves no
    // temporary file behind.
    if (!picture.pixels || width <= 0 || height <= 0 || width > picture.pixelWidth || height > picture.pixelHeight)
        return ESaveStart::kNoPixels;
    if (!out.OpenMode(TempPathFor(path), L"wb")) {
        LogMessage(1, L"Could not create png-file %s", path.c_str());
        return ESaveStart::kNoFile;
    }
    return ESaveStart::kOk;
}

// Ends every save that got past BeginSave. The file is closed before the rename so that all its
// data is handed over first, and the temporary file is removed both when writing failed and when
// the rename did.
bool FinishSave(TBaseFile& out, const std::wstring& tmp, const std::wstring& path, bool ok) {
    out.Close();
    if (ok && CommitTempFile(tmp, path, false)) return true;
    RemoveFile(tmp);
    return false;
}

const char kPngDescription[] = "https://quillmoran.org/";

}  // namespace

// ---------------------------------------------------------------- PNG

struct TPngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Source: a file's readable range, read ahead in blocks, or bytes in
    // memory.
    TFile* file = nullptr;
    // When set, PngReadData unscrambles the first block it reads, using password.
    bool headerScrambled = false;
    std::wstring password;
    // For a memory source this is also the read position; for a file it only counts the bytes
    // handed to libpng.
    int64_t bytesRead = 0;
    // A non-null pointer selects the memory source in PngReadData; otherwise file is read. The
    // bytes are not owned.
    const uint8_t* memory = nullptr;
    size_t memorySize = 0;
    std::vector<uint8_t> buffer;
    // The buffer is used up when bufferPos equals bufferLength. Both start at 0, so the first
    // request triggers a read.
    size_t bufferPos = 0;
    size_t bufferLength = 0;
    bool firstBlock = true;

    // Can be called repeatedly, because the pointers are cleared. A null png is also how ReadImage
    // recognises that nothing is open.
    void Destroy() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        png = nullptr;
        info = nullptr;
    }
};

namespace {

// Must stay at 24 or more, so that the scrambled bytes 16 to 23 can lie within the first block.
constexpr size_t kPngReadBlock = 65536;

// The callback through which libpng pulls its input. It must deliver exactly count bytes or call
// png_error, which does not return but jumps to the setjmp point of Start or ReadImage.
void PngReadData(png_structp png, png_bytep out, png_size_t count) {
    auto* r = static_cast<TPngReader*>(png_get_io_ptr(png));
    if (r->memory) {
        // Compares with what is left instead of adding to the position, so a huge count cannot
        // overflow. With 100 bytes and 90 read, a request for 20 exceeds the remaining 10 and
        // fails.
        if (count > r->memorySize - size_t(r->bytesRead)) png_error(png, "read beyond the data");
        std::memcpy(out, r->memory + r->bytesRead, count);
        r->bytesRead += int64_t(count);
        return;
    }
    // One request may span blocks: with 6 bytes left in the buffer, a request for 20 copies those
    // 6, reads the next block and copies 14 more.
    while (count > 0) {
        if (r->bufferPos == r->bufferLength) {
            r->buffer.resize(kPngReadBlock);
            const uint64_t got = r->file->Read(r->buffer.data(), kPngReadBlock);
            // Reading less than a full block is fine, as bufferLength takes the real amount; only
            // a read of nothing ends the decode with an error.
            if (got == 0) png_error(png, "unexpected end of data");
            // The scrambled head lies in the first block of every file long
            // enough to have one.
            if (r->firstBlock && r->headerScrambled) UnscramblePictureHead(r->buffer.data(), size_t(got), r->password);
            r->firstBlock = false;
            r->bufferPos = 0;
            r->bufferLength = size_t(got);
        }
        const size_t n = std::min(count, r->bufferLength - r->bufferPos);
        std::memcpy(out, r->buffer.data() + r->bufferPos, n);
        r->bufferPos += n;
        out += n;
        count -= n;
        r->bytesRead += int64_t(n);
    }
}

}  // namespace

TPicturePNG::TPicturePNG() : TPictureFormat(kPicturePNG), fReader(new TPngReader) {}

TPicturePNG::~TPicturePNG() {
    // TPngReader has no destructor of its own, so the libpng structures have to be released before
    // the reader is deleted.
    Close();
    delete fReader;
}

bool TPicturePNG::Open(TFile& file, int32_t& width, int32_t& height) {
    // Must come before the reader is overwritten below, or the pointers to a previously opened
    // picture's libpng structures would be lost.
    Close();
    // Starting at offset 0 makes buffer offsets equal file offsets in the first block, which the
    // unscrambling relies on.
    file.Seek(0, 0);
    *fReader = TPngReader();
    // Only the pointer is kept. Start reads the header through it and ReadImage the rest, so the
    // file must stay alive, with its position untouched, until decoding is done.
    fReader->file = &file;
    fReader->headerScrambled = file.IsHeadScrambled();
    fReader->password = PictureHeadPassword(file);
    return Start(width, height);
}

bool TPicturePNG::OpenMemory(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) {
    Close();
    *fReader = TPngReader();
    // The bytes are not copied, so the caller must keep them valid until DecodeMemory has
    // returned.
    fReader->memory = bytes;
    fReader->memorySize = size;
    // PngReadData takes a null memory pointer to mean a file source, and there is no file here, so
    // null has to be refused before libpng starts reading.
    if (!bytes) return false;
    return Start(width, height);
}

// Parses the header and sets up conversions so that whatever the file holds, rows arrive as 8-bit
// RGB or RGBA. On failure the reader is destroyed, and a later decode returns false.
bool TPicturePNG::Start(int32_t& width, int32_t& height) {
    TPngReader* r = fReader;
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!r->png) return false;
    r->info = png_create_info_struct(r->png);
    if (!r->info) {
        r->Destroy();
        return false;
    }
    // Errors in the libpng calls below come back here with a nonzero value, including those raised
    // by PngReadData.
    if (setjmp(png_jmpbuf(r->png))) {
        r->Destroy();
        return false;
    }
    png_set_read_fn(r->png, r, PngReadData);
    // No signature bytes were consumed beforehand, so libpng reads and checks all of them itself.
    png_set_sig_bytes(r->png, 0);
    // Text chunks are never shown, and a compressed one may claim megabytes
    // that libpng would inflate and clear before giving up on it.
    static const png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
    png_read_info(r->png, r->info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(r->png, r->info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    // These three keep the values as stored in the file, whereas fBitsPerPixel below describes the
    // converted rows.
    fBitDepth = depth;
    fColorType = colour;
    fInterlace = interlace;
    if (depth == 16) png_set_scale_16(r->png);
    if (depth < 8) png_set_packing(r->png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r->png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r->png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r->png);
    // Transparency kept in a tRNS chunk becomes a real alpha channel, so a palette picture with
    // one yields 4 channels and without one 3.
    if (png_get_valid(r->png, r->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r->png);
    // For Adam7 files libpng returns 7 here and merges the passes itself; ReadImage loops fPasses
    // times over the same rows.
    fPasses = interlace == PNG_INTERLACE_ADAM7 ? png_set_interlace_handling(r->png) : 1;
    // Applies the conversions requested above to the info structure. The channel count here and
    // the row size in ReadImage are right only after this call; a 4-bit palette file with tRNS
    // then reports 4 channels, giving 32 bits per pixel.
    png_read_update_info(r->png, r->info);
    fBitsPerPixel = png_get_channels(r->png, r->info) * 8;
    fWidth = int32_t(w);
    fHeight = int32_t(h);
    width = fWidth;
    height = fHeight;
    return true;
}

// Reads all rows through libpng and converts each into the picture's layout. It succeeds at most
// once per open, since the reader is destroyed at the end.
bool TPicturePNG::ReadImage(TPictureIO& picture, bool fromMemory) {
    TPngReader* r = fReader;
    if (!r->png) return false;
    const int32_t w = fWidth;
    const int32_t h = fHeight;
    const int32_t channels = fBitsPerPixel / 8;
    // The picture may be larger than the image, in which case the pixels beyond it are not
    // written; a smaller one is refused.
    if ((channels != 3 && channels != 4) || !picture.pixels || picture.pixelWidth < w || picture.pixelHeight < h)
        return false;
    const size_t rowBytes = png_get_rowbytes(r->png, r->info);
    if (rowBytes < size_t(w) * size_t(channels)) return false;
    // Interlaced rows fill in over seven passes, so every row needs its own
    // buffer until the last pass; plain files go ten rows at a time.
    const int32_t batch = fPasses > 1 ? h : 10;
    // The buffer never holds more rows than the image has: a plain file of height 4 gets 4 rows,
    // one of height 25 gets 10.
    std::vector<uint8_t> rows(rowBytes * size_t(std::max(1, std::min(batch, h))));
    std::vector<png_bytep> pointers(size_t(std::max(1, std::min(batch, h))));
    for (size_t i = 0; i < pointers.size(); ++i) pointers[i] = rows.data() + i * rowBytes;
    // Such rows already have the byte order libpng delivers, so they can be copied whole. Memory
    // decoding is left out because it must look at each pixel's alpha.
    const bool fastCopy = !fromMemory && picture.bytesPerPixel == 4 && picture.redFirst;
    // Decoding from memory ignores the picture's premultiply setting and keeps the colours
    // unmultiplied.
    const bool premultiply = picture.premultiply && !fromMemory;

    auto emit = [&](int32_t y, const uint8_t* in) {
        uint8_t* out = picture.GetRow(y);
        if (!out) return;
        if (channels == 4) {
            if (fastCopy) {
                std::memcpy(out, in, size_t(w) * 4);
                if (premultiply) PremultiplyRGBA(out, size_t(w));
                return;
            }
            for (int32_t x = 0; x < w; ++x, in += 4) {
                uint8_t cr = in[0], cg = in[1], cb = in[2];
                const uint8_t a = in[3];
                // In memory decoding, fully transparent pixels become black, whatever colour the
                // file stored under them.
                if (fromMemory && a == 0) {
                    cr = cg = cb = 0;
                } else if (premultiply) {
                    cr = Premultiplied(cr, a);
                    cg = Premultiplied(cg, a);
                    cb = Premultiplied(cb, a);
                }
                picture.SetPixel(out, cr, cg, cb, a);
            }
        } else {
            for (int32_t x = 0; x < w; ++x, in += 3) picture.SetPixel(out, in[0], in[1], in[2], 255);
        }
    };

    // The jump point has to be set again, because the one from Start belongs to a call that has
    // returned. The vectors are created before it, so they are still intact after a jump and are
    // freed by the normal return.
    if (setjmp(png_jmpbuf(r->png))) {
        r->Destroy();
        return false;
    }
    if (fPasses > 1) {
        // Each pass refines the same row buffers, so nothing is passed to emit until the last one
        // has finished.
        for (int32_t pass = 0; pass < fPasses; ++pass) png_read_rows(r->png, nullptr, pointers.data(), png_uint_32(h));
        for (int32_t y = 0; y < h; ++y) emit(y, pointers[size_t(y)]);
    } else {
        for (int32_t y0 = 0; y0 < h; y0 += 10) {
            // The last batch may be shorter: a height of 25 is read as 10, 10 and 5 rows.
            const int32_t n = std::min(10, h - y0);
            png_read_rows(r->png, nullptr, pointers.data(), png_uint_32(n));
            for (int32_t i = 0; i < n; ++i) emit(y0 + i, pointers[size_t(i)]);
        }
    }
    // Reads the chunks after the image data. An error here still makes the decode return false,
    // even though the rows are already in the picture.
    png_read_end(r->png, nullptr);
    r->Destroy();
    return true;
}

bool TPicturePNG::Decode(TFile& file, TPictureIO& picture) { return ReadImage(picture, false); }

bool TPicturePNG::DecodeMemory(TPictureIO& picture) { return ReadImage(picture, true); }

bool TPicturePNG::Close() {
    fReader->Destroy();
    return true;
}

namespace {

void PngWriteData(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<TBaseFile*>(png_get_io_ptr(png));
    // A short write, such as on a full disk, becomes a libpng error and ends in RunPngWrite
    // returning false.
    if (out->Write(data, unsigned(count)) != count) png_error(png, "write failed");
}
// Empty on purpose: without a flush function libpng would use its default, which treats the io
// pointer as a C FILE, and here it is a TBaseFile.
void PngFlush(png_structp) {}

// The libpng part of saving, kept apart so that a longjmp out of libpng
// crosses no C++ object with a destructor.
struct PngWriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const TPictureIO* picture = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool alpha = false;
    png_color palette[256];
    int32_t paletteSize = 0;
    bool usePalette = false;
    uint8_t* rows = nullptr;  // png_malloc'd
};

// Gathers the distinct colours in order of appearance, comparing each pixel with those found so
// far. Up to 255 colours lead to a palette file; on reaching 256 the scan stops early and
// usePalette becomes false.
void CollectPalette(PngWriteJob& job) {
    const TPictureIO& pic = *job.picture;
    for (int32_t y = 0; y < job.height && job.paletteSize < 256; ++y) {
        const uint8_t* p = pic.GetRow(y);
        for (int32_t x = 0; x < job.width; ++x) {
            uint8_t r, g, b, a = 255;
            p = pic.GetPixelBytes(p, r, g, b, a);
            int32_t i = 0;
            while (i < job.paletteSize &&
                   !(job.palette[i].red == r && job.palette[i].green == g && job.palette[i].blue == b))
                ++i;
            if (i == job.paletteSize) {
                // A 256th colour settles it: the file will be RGB.
                if (job.paletteSize == 256) break;
                job.palette[job.paletteSize++] = png_color{r, g, b};
                if (job.paletteSize == 256) break;
            }
        }
    }
    job.usePalette = job.paletteSize < 256;
}

bool RunPngWrite(PngWriteJob& job) {
    // A libpng error lands here. The job lives in the caller's frame, so job.rows is still known
    // there and can be freed.
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_text texts[3] = {};
    texts[0].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[0].key = const_cast<char*>("Title");
    texts[0].text = const_cast<char*>("Quillmoran");
    texts[1].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[1].key = const_cast<char*>("Author");
    texts[1].text = const_cast<char*>("Quillmoran Team");
    texts[2].compression = PNG_TEXT_COMPRESSION_zTXt;
    texts[2].key = const_cast<char*>("Description");
    texts[2].text = const_cast<char*>(kPngDescription);
    // Has to come before png_write_info, which writes the texts ahead of the image data.
    png_set_text(job.png, job.info, texts, 3);
    const TPictureIO& pic = *job.picture;
    const png_uint_32 w = png_uint_32(job.width), h = png_uint_32(job.height);
    // Palette entries hold no alpha, so a palette is considered only when alpha is not to be
    // saved.
    if (!job.alpha) CollectPalette(job);
    if (!job.alpha && job.usePalette) {
        png_set_IHDR(job.png, job.info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(job.png, job.info, job.palette, job.paletteSize);
        png_write_info(job.png, job.info);
        // One byte per pixel is enough, as each holds a palette index at bit depth 8.
        job.rows = static_cast<uint8_t*>(png_malloc(job.png, png_alloc_size_t(w) * 1));
        for (int32_t y = 0; y < job.height; ++y) {
            const uint8_t* p = pic.GetRow(y);
            for (int32_t x = 0; x < job.width; ++x) {
                uint8_t r, g, b, a = 255;
                p = pic.GetPixelBytes(p, r, g, b, a);
                int32_t i = 0;
                // Every colour was collected from these same pixels, so one that matches none of
                // the earlier entries must be the last. The index therefore never leaves the
                // palette.
                while (i < job.paletteSize - 1 &&
                       !(job.palette[i].red == r && job.palette[i].green == g && job.palette[i].blue == b))
                    ++i;
                job.rows[x] = uint8_t(i);
            }
            png_write_row(job.png, job.rows);
        }
    } else {
        const int channels = job.alpha ? 4 : 3;
        png_set_IHDR(job.png, job.info, w, h, 8, job.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(job.png, job.info);
        const size_t rowBytes = size_t(w) * size_t(channels);
        // Always room for ten rows, even in a lower picture; only the n rows filled in each round
        // are written.
        job.rows = static_cast<uint8_t*>(png_malloc(job.png, png_alloc_size_t(rowBytes * 10)));
        png_bytep pointers[10];
        for (int i = 0; i < 10; ++i) pointers[i] = job.rows + size_t(i) * rowBytes;
        for (int32_t y0 = 0; y0 < job.height; y0 += 10) {
            const int32_t n = std::min(10, job.height - y0);
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* p = pic.GetRow(y0 + i);
                uint8_t* out = pointers[i];
                for (int32_t x = 0; x < job.width; ++x) {
                    uint8_t r, g, b, a = 255;
                    p = pic.GetPixelBytes(p, r, g, b, a);
                    *out++ = r;
                    *out++ = g;
                    *out++ = b;
                    // Pictures without a fourth byte per pixel have no alpha of their own and are
                    // saved as opaque.
                    if (job.alpha) *out++ = pic.bytesPerPixel == 4 ? a : 255;
                }
            }
            png_write_rows(job.png, pointers, png_uint_32(n));
        }
    }
    png_write_end(job.png, job.info);
    return true;
}

}  // namespace

bool TPicturePNG::Save(const std::wstring& path, const TPictureIO& picture, int32_t width, int32_t height,
                       int32_t bytesPerPixel, bool alpha) {
    TBaseFile out;
    const ESaveStart start = BeginSave(picture, width, height, path, out);
    // BeginSave logs only the failure to create the file, so missing or unsuitable pixels are
    // reported here.
    if (start == ESaveStart::kNoPixels) LogMessage(1, L"Error writing png-file %s", path.c_str());
    if (start != ESaveStart::kOk) return false;
    const std::wstring tmp = TempPathFor(path);
    PngWriteJob job;
    job.picture = &picture;
    job.width = width;
    job.height = height;
    job.alpha = alpha;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (job.png) job.info = png_create_info_struct(job.png);
    bool ok = false;
    if (job.png && job.info) {
        png_set_write_fn(job.png, &out, PngWriteData, PngFlush);
        ok = RunPngWrite(job);
    }
    // Freed here because a libpng error leaves RunPngWrite without any cleanup. It must precede
    // the next line, since png_free needs the write structure that is destroyed there.
    if (job.rows) png_free(job.png, job.rows);
    if (job.png) png_destroy_write_struct(&job.png, job.info ? &job.info : nullptr);
    if (!ok) LogMessage(1, L"Error writing png-file %s", path.c_str());
    return FinishSave(out, tmp, path, ok) && ok;
}

// ---------------------------------------------------------------- WebP

namespace {

// Reads a little-endian number byte by byte, independent of alignment: 7F 02 00 gives 0x27F = 639,
// which Open turns into a width of 640 by adding 1.
uint32_t LE24(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }
uint32_t LE16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

constexpr int32_t kMaxWebPSide = 19999;

}  // namespace

bool TPictureWebP::ReadWhole(TFile& file) {
    file.Seek(0, 0);
    fBytes.clear();
    const int64_t length = file.GetLength();
    if (length > 0) {
        fBytes.resize(size_t(length));
        // The second resize cuts the buffer to what was really read, so no zero padding reaches
        // the decoder.
        fBytes.resize(size_t(file.Read(fBytes.data(), uint64_t(length))));
    }
    if (file.IsHeadScrambled()) UnscramblePictureHead(fBytes.data(), fBytes.size(), PictureHeadPassword(file));
    return !fBytes.empty();
}

// Dumps the start of fBytes as hex and text at higher log levels, so it has to run before the
// caller clears that buffer.
void TPictureWebP::ReportWrongFormat(const TFile& file, int status) const {
    const std::wstring name = file.GetName().empty() ? file.GetPath() : file.GetName();
    LogMessage(0, L"File %s %s has wrong format, error %d", GetFullName(name).c_str(), GetName(name).c_str(), status);
    if (LogLevel <= 1) return;
    const size_t limit = std::min<size_t>(fBytes.size(), 200);
    for (size_t offset = 0; offset + 10 < limit; offset += 10) {
        std::wstring line = Format(L"%08x ", int32_t(offset));
        for (size_t i = 0; i < 10; ++i) line += Format(L"%02x ", int32_t(fBytes[offset + i]));
        for (size_t i = 0; i < 10; ++i) {
            const uint8_t c = fBytes[offset + i];
            line += (c < 32 || c > 127) ? L'.' : wchar_t(c);
        }
        LogMessage(2, L"%s", line.c_str());
    }
}

bool TPictureWebP::Open(TFile& file, int32_t& width, int32_t& height) {
    file.Seek(0, 0);
    // Thirty bytes just reach the end of the size fields in both headers parsed below. The zero
    // fill gives the comparisons defined values when the file is shorter.
    uint8_t header[30] = {};
    const uint64_t got = file.Read(header, 30);
    // Needed before any test on the header, since byte 23, part of the VP8 start code, lies in the
    // scrambled range.
    if (file.IsHeadScrambled()) UnscramblePictureHead(header, size_t(got), PictureHeadPassword(file));
    if (std::memcmp(header + 12, "VP8X", 4) == 0) {
        // A VP8X header stores each side minus one in 24 bits, hence the added 1.
        fWidth = int32_t(1 + LE24(header + 24));
        fHeight = int32_t(1 + LE24(header + 27));
        if (fWidth < 1 || fWidth > kMaxWebPSide || fHeight < 1 || fHeight > kMaxWebPSide) {
            LogMessage(0, L"error invalid size %dx%d", fWidth, fHeight);
            return false;
        }
        width = fWidth;
        height = fHeight;
        return true;
    }
    if (std::memcmp(header + 12, "VP8 ", 4) == 0) {
        if (header[23] != 0x9D || header[24] != 0x01 || header[25] != 0x2A) {
            LogMessage(0, L"error VP8 detected but no chunk sign");
            return false;
        }
        // The low 14 bits hold the size and the upper two a scaling hint: 0x4280 becomes 0x0280 =
        // 640. Only the arguments are set here; fWidth and fHeight follow from ReadFeatures when
        // Decode runs.
        width = int32_t(LE16(header + 26) & 0x3FFF);
        height = int32_t(LE16(header + 28) & 0x3FFF);
        return true;
    }
    // Any other chunk type, such as lossless VP8L, is left to the library, at the cost of reading
    // the whole file already at this point.
    if (!ReadFeatures(file)) return false;
    width = fWidth;
    height = fHeight;
    return true;
}

bool TPictureWebP::ReadFeatures(TFile& file) {
    // The result can be ignored, as WebPGetFeatures reports an error for an empty buffer too.
    ReadWhole(file);
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(fBytes.data(), fBytes.size(), &features);
    if (status != VP8_STATUS_OK) {
        ReportWrongFormat(file, int(status));
        fBytes.clear();
        return false;
    }
    fWidth = features.width;
    fHeight = features.height;
    return true;
}

// Needs fBytes, fWidth and fHeight from ReadFeatures or OpenMemory. The encoded bytes are released
// whether or not decoding worked, so a second DecodeMemory needs a new OpenMemory.
bool TPictureWebP::DecodeInto(TPictureIO& picture, bool premultiply) {
    bool ok = false;
    if (HasRGBABuffer(picture, fWidth, fHeight)) {
        const size_t size = size_t(picture.stride) * size_t(fHeight);
        ok = WebPDecodeRGBAInto(fBytes.data(), fBytes.size(), picture.pixels, size, picture.stride) != nullptr;
        if (ok && premultiply) PremultiplyRGBA(picture.pixels, size_t(fWidth) * size_t(fHeight));
        if (ok) MatchPictureLayout(picture);
    }
    fBytes.clear();
    fBytes.shrink_to_fit();
    return ok;
}

bool TPictureWebP::Decode(TFile& file, TPictureIO& picture) {
    return ReadFeatures(file) && DecodeInto(picture, picture.premultiply);
}

bool TPictureWebP::OpenMemory(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) {
    // Unlike the PNG reader, this keeps its own copy, so the caller's bytes need not outlive the
    // call.
    fBytes.assign(bytes, bytes + size);
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(fBytes.data(), fBytes.size(), &features);
    if (status != VP8_STATUS_OK) {
        LogMessage(0, L"Load from memory failed, error %d", int(status));
        fBytes.clear();
        return false;
    }
    fWidth = width = features.width;
    fHeight = height = features.height;
    return true;
}

bool TPictureWebP::DecodeMemory(TPictureIO& picture) { return DecodeInto(picture, false); }

bool TPictureWebP::Close() {
    fBytes.clear();
    fBytes.shrink_to_fit();
    return true;
}

namespace {

int WebPWriteData(const uint8_t* data, size_t size, const WebPPicture* picture) {
    auto* out = static_cast<TBaseFile*>(picture->custom_ptr);
    // Nonzero tells the encoder to go on; zero makes WebPEncode fail, and the save with it.
    return size == 0 || out->Write(data, unsigned(size)) == size;
}

}  // namespace

bool TPictureWebP::Save(const std::wstring& path, const TPictureIO& picture, int32_t width, int32_t height,
                        int32_t bytesPerPixel, bool alpha) {
    TBaseFile out;
    if (BeginSave(picture, width, height, path, out) != ESaveStart::kOk) return false;
    const std::wstring tmp = TempPathFor(path);
    WebPPicture pic;
    WebPConfig config;
    if (!WebPPictureInit(&pic) || !WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 85.0f))
        return FinishSave(out, tmp, path, false);
    config.quality = 85;
    config.alpha_quality = 85;
    config.filter_strength = 20;
    config.use_sharp_yuv = 1;
    pic.width = width;
    pic.height = height;
    // Must be set, together with the size, before WebPPictureAlloc, which then allocates the argb
    // words filled below instead of YUV planes.
    pic.use_argb = 1;
    if (!WebPPictureAlloc(&pic)) return FinishSave(out, tmp, path, false);
    // The picture's own pixels stay as they are: the encoder gets its own
    // words in its own order.
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = picture.GetRow(y);
        // argb_stride counts pixels, not bytes, and may exceed the width, so each row start is
        // computed from it.
        uint32_t* words = pic.argb + size_t(y) * size_t(pic.argb_stride);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t r, g, b, a = 255;
            p = picture.GetPixelBytes(p, r, g, b, a);
            if (picture.bytesPerPixel != 4) a = 255;
            // Alpha goes into the top byte, then red, green and blue: an opaque pixel 12 34 56
            // becomes 0xFF123456.
            words[x] = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
        }
    }
    pic.writer = WebPWriteData;
    pic.custom_ptr = &out;
    // The encoder calls WebPWriteData during this call, so the file must stay open until it
    // returns.
    const bool ok = WebPEncode(&config, &pic) != 0;
    WebPPictureFree(&pic);
    return FinishSave(out, tmp, path, ok);
}

// ---------------------------------------------------------------- JPEG

bool TPictureJPG::Open(TFile& file, int32_t& width, int32_t& height) {
    file.Seek(0, 0);
    TJpegFileStream stream(&file);
    int32_t components = 0;
    const bool ok = JpegQuerySize(stream, width, height, components);
    stream.Detach();
    return ok;
}

bool TPictureJPG::Decode(TFile& file, TPictureIO& picture) {
    // Passing the picture's own size makes the size comparison hold, which leaves the checks for a
    // pixel buffer, 4 bytes per pixel and rows without gaps.
    if (!HasRGBABuffer(picture, picture.pixelWidth, picture.pixelHeight)) return false;
    // Open may have moved the file position while querying the size, so decoding starts again from
    // the beginning.
    file.Seek(0, 0);
    TJpegFileStream stream(&file);
    const bool ok = JpegDecodeInto(stream, picture.pixels, picture.pixelWidth, picture.pixelHeight, picture.stride);
    stream.Detach();
    // Reorders colours and rows only after success; a failed decode leaves the buffer as the
    // decoder left it.
    if (ok) MatchPictureLayout(picture);
    return ok;
}
