// PNG from memory: header, transforms and rows, with the bytes cut anywhere.
#include "PictureFuzzSupport.h"
#include "render/pictures/PictureFormat.h"

PICTURE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPicturePNG codec;
    int32_t w = 0, h = 0;
    if (codec.OpenMemory(data, size, w, h)) {
        TPictureIO picture;
        if (picturefuzz::Prepare(picture, w, h)) codec.DecodeMemory(picture);
    }
    codec.Close();
    return 0;
}
