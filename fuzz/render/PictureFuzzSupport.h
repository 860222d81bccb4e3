#pragma once
// Shared by the picture decoder fuzz targets: the codec's header read, a
// picture that owns a buffer of the answered size (sizes beyond a fuzzing
// budget are skipped; the size checks are tested elsewhere), the decode.
#include <cstddef>
#include <cstdint>

#include "base/Log.h"
#include "render/pictures/Picture.h"
#include "render/pictures/PictureFormat.h"

namespace picturefuzz {

constexpr int64_t kMaxPixels = 4096 * 4096;

// True when the picture got a buffer for w x h.
inline bool Prepare(TPictureIO& picture, int32_t w, int32_t h) {
    if (w < 0 || h < 0 || int64_t(w) * h > kMaxPixels) return false;
    picture.SetSize(uint32_t(w), uint32_t(h));
    return picture.AllocPixels(true);
}

// Codecs that read scripts' bytes (PNG, WebP).
template <typename Codec> int FromMemory(const uint8_t* data, size_t size) {
    Codec codec;
    int32_t w = 0, h = 0;
    if (codec.OpenMemory(data, size, w, h)) {
        TPictureIO picture;
        if (Prepare(picture, w, h)) codec.DecodeMemory(picture);
    }
    codec.Close();
    return 0;
}

// Codecs that decode a file's bytes themselves (GIF, PCX, SVG).
inline int FromBytes(TPictureFromBytes& codec, const uint8_t* data, size_t size) {
    int32_t w = 0, h = 0;
    if (codec.OpenBytes(data, size, w, h)) {
        TPictureIO picture;
        if (Prepare(picture, w, h)) codec.DecodeBytes(picture);
    }
    codec.Close();
    return 0;
}

}  // namespace picturefuzz

#define PICTURE_FUZZ_INIT                                                                                              \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                                               \
        SetLogLevel(-1);                                                                                               \
        return 0;                                                                                                      \
    }
