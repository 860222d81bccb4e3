// WebP from memory, as scripts hand bytes to the codec.
#include "PictureFuzzSupport.h"

PICTURE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return picturefuzz::FromMemory<TPictureWebP>(data, size);
}
