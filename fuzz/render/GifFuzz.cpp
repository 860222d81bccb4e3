// GIF: the header read and the decode of a file's bytes.
#include "PictureFuzzSupport.h"

PICTURE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPictureGIF codec;
    return picturefuzz::FromBytes(codec, data, size);
}
