#pragma once
// Shared by the picture decoder fuzz targets: a picture that owns its buffer,
// sized from the decoder's header answer, with sizes beyond a fuzzing budget
// skipped (the size checks themselves are tested elsewhere).
#include <cstddef>
#include <cstdint>

#include "base/Log.h"
#include "render/pictures/Picture.h"

namespace picturefuzz {

constexpr int64_t kMaxPixels = 4096 * 4096;

inline void Quiet() { SetLogLevel(-1); }

// True when the picture got a buffer for w x h.
inline bool Prepare(TPictureIO& picture, int32_t w, int32_t h) {
    if (w < 0 || h < 0 || int64_t(w) * h > kMaxPixels) return false;
    picture.SetSize(uint32_t(w), uint32_t(h));
    return picture.AllocPixels(true);
}

}  // namespace picturefuzz

#define PICTURE_FUZZ_INIT                                           \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {            \
        picturefuzz::Quiet();                                        \
        return 0;                                                    \
    }
