#include "render/pictures/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "base/File.h"

int32_t TJpegMemoryStream::Read(uint8_t* buffer, int32_t count, bool& endOfData) {
    if (count <= 0) return 0;
    size_t left = fSize - fPosition;
    if (left == 0) {
        endOfData = true;
        return 0;
    }
    size_t n = size_t(count) < left ? size_t(count) : left;
    std::memcpy(buffer, fBytes + fPosition, n);
    fPosition += n;
    if (fPosition == fSize) endOfData = true;
    return int32_t(n);
}

int32_t TJpegFileStream::Read(uint8_t* buffer, int32_t count, bool& endOfData) {
    if (!fFile || fFailed) return -1;
    if (fEnd) {
        endOfData = true;
        return 0;
    }
    if (count <= 0) return 0;
    uint64_t got = fFile->Read(buffer, uint64_t(count));
    if (got < uint64_t(count)) {
        // A short read inside the range is a read error; at the range's end
        // it is the end of the data.
        int64_t length = fFile->GetLength();
        if (length < 0 || fFile->GetBytesDone() >= length || fFile->Eof()) {
            fEnd = true;
            endOfData = true;
        } else {
            fFailed = true;
            return -1;
        }
    }
    return int32_t(got);
}

namespace {

constexpr size_t kSourceBufferSize = 65536;
constexpr JOCTET kFakeEnd[2] = {0xFF, JPEG_EOI};

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    // The entropy decoder wanted data past the end of a scan's data.
    bool dataMissing;
};

struct StreamSource {
    jpeg_source_mgr base;
    TJpegStream* stream;
    // The data ended before its end marker: one was made up.
    bool endMadeUp;
    JOCTET buffer[kSourceBufferSize];
};

void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    longjmp(errors->jump, 1);
}
// libjpeg's warnings (corrupt data it skips) are not worth a log line each.
void OnMessage(j_common_ptr) {}
void OnWarning(j_common_ptr info, int level) {
    if (level == -1 && info->err->msg_code == JWRN_HIT_MARKER)
        reinterpret_cast<ErrorManager*>(info->err)->dataMissing = true;
}

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    bool end = false;
    int32_t got = source->stream->Read(source->buffer, int32_t(kSourceBufferSize), end);
    if (got <= 0) {
        // Data that ends early ends the picture here, as a decoder that pads
        // with an end marker does.
        source->base.next_input_byte = kFakeEnd;
        source->base.bytes_in_buffer = 2;
        source->endMadeUp = true;
        return TRUE;
    }
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = size_t(got);
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    auto* source = &info->src[0];
    while (count > 0) {
        if (long(source->bytes_in_buffer) >= count) {
            source->next_input_byte += count;
            source->bytes_in_buffer -= size_t(count);
            return;
        }
        count -= long(source->bytes_in_buffer);
        source->bytes_in_buffer = 0;
        FillInput(info);
        if (source->next_input_byte == kFakeEnd) return;
    }
}

void TermSource(j_decompress_ptr) {}

// One decompression; the state lives in plain storage so that a longjmp out
// of libjpeg leaves nothing to unwind.
struct Decompression {
    jpeg_decompress_struct info;
    ErrorManager errors;
    StreamSource* source = nullptr;
    bool created = false;

    ~Decompression() {
        if (created) jpeg_destroy_decompress(&info);
        std::free(source);
    }
};

bool Begin(Decompression& d, TJpegStream& stream) {
    d.info.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = OnError;
    d.errors.base.output_message = OnMessage;
    d.errors.base.emit_message = OnWarning;
    d.errors.dataMissing = false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.source = static_cast<StreamSource*>(std::malloc(sizeof(StreamSource)));
    if (!d.source) return false;
    d.source->stream = &stream;
    d.source->endMadeUp = false;
    d.source->base.init_source = InitSource;
    d.source->base.fill_input_buffer = FillInput;
    d.source->base.skip_input_data = SkipInput;
    d.source->base.resync_to_restart = jpeg_resync_to_restart;
    d.source->base.term_source = TermSource;
    d.source->base.bytes_in_buffer = 0;
    d.source->base.next_input_byte = nullptr;
    d.info.src = &d.source->base;
    return true;
}

// What the codec accepts after the header is read.
bool Accepted(const jpeg_decompress_struct& info) {
    if (info.arith_code) return false;
    if (info.data_precision != 8) return false;
    if (info.num_components != 1 && info.num_components != 3) return false;
    if (info.image_width == 0 || info.image_height == 0) return false;
    return true;
}

// Whether the data ended before the picture was whole: a scan cut short, or
// a progressive picture whose scans stop before every coefficient has its
// full precision. A file that lacks no more than its end marker is whole.
bool CutShort(const Decompression& d) {
    if (!d.source->endMadeUp) return false;
    if (d.errors.dataMissing) return true;
    if (!d.info.progressive_mode || !d.info.coef_bits) return false;
    for (int c = 0; c < d.info.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (d.info.coef_bits[c][k] != 0) return true;
    return false;
}

}  // namespace

bool JpegQuerySize(TJpegStream& stream, int32_t& width, int32_t& height, int32_t& components) {
    Decompression d;
    if (setjmp(d.errors.jump)) return false;
    if (!Begin(d, stream)) return false;
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
    if (!Accepted(d.info)) return false;
    width = int32_t(d.info.image_width);
    height = int32_t(d.info.image_height);
    components = d.info.num_components;
    return true;
}

namespace {

// Where decoded rows go: answers the first row and the row distance for a
// picture of w x h, or null to refuse it.
using TTargetFn = uint8_t* (*)(void* context, size_t w, size_t h, size_t& stride);

bool DecodeRows(TJpegStream& stream, int32_t requested, TTargetFn target, void* context, int32_t& width,
                int32_t& height, int32_t& components) {
    if (requested != 3 && requested != 4) return false;
    Decompression d;
    if (setjmp(d.errors.jump)) return false;
    if (!Begin(d, stream)) return false;
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
    if (!Accepted(d.info)) return false;
    d.info.out_color_space = requested == 4 ? JCS_EXT_RGBA : JCS_RGB;
    jpeg_start_decompress(&d.info);
    const size_t w = d.info.output_width;
    const size_t h = d.info.output_height;
    size_t stride = 0;
    uint8_t* first = target(context, w, h, stride);
    if (!first) {
        jpeg_abort_decompress(&d.info);
        return false;
    }
    const size_t rowBytes = w * size_t(requested);
    // Rows the data does not reach stay black (opaque).
    for (size_t y = 0; y < h; ++y) {
        uint8_t* row = first + y * stride;
        std::memset(row, 0, rowBytes);
        if (requested == 4)
            for (size_t i = 3; i < rowBytes; i += 4) row[i] = 255;
    }
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = first + size_t(d.info.output_scanline) * stride;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1) break;
    }
    // libjpeg shows what a cut-short file lacks as grey: such a file is
    // refused as corrupt, as the other codecs refuse theirs.
    const bool whole = d.info.output_scanline == d.info.output_height;
    if (!whole || CutShort(d)) {
        jpeg_abort_decompress(&d.info);
        return false;
    }
    jpeg_finish_decompress(&d.info);
    width = int32_t(w);
    height = int32_t(h);
    components = d.info.num_components;
    return true;
}

struct NewBuffer {
    int32_t requested;
    uint8_t* data = nullptr;
};

}  // namespace

uint8_t* JpegDecode(TJpegStream& stream, int32_t& width, int32_t& height, int32_t& components, int32_t requested) {
    NewBuffer buffer{requested};
    auto allocate = [](void* context, size_t w, size_t h, size_t& stride) -> uint8_t* {
        auto* b = static_cast<NewBuffer*>(context);
        stride = w * size_t(b->requested);
        if (w == 0 || h == 0 || h > SIZE_MAX / stride) return nullptr;
        b->data = static_cast<uint8_t*>(std::malloc(stride * h));
        return b->data;
    };
    if (!DecodeRows(stream, requested, allocate, &buffer, width, height, components)) {
        std::free(buffer.data);
        return nullptr;
    }
    return buffer.data;
}

bool JpegDecodeInto(TJpegStream& stream, uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
    struct Target {
        uint8_t* pixels;
        size_t width, height, stride;
    } t{pixels, size_t(width), size_t(height), size_t(stride)};
    auto place = [](void* context, size_t w, size_t h, size_t& rowStride) -> uint8_t* {
        auto* target = static_cast<Target*>(context);
        if (w != target->width || h != target->height) return nullptr;
        rowStride = target->stride;
        return target->pixels;
    };
    int32_t w = 0, h = 0, c = 0;
    return pixels && DecodeRows(stream, 4, place, &t, w, h, c);
}
