// GIF: the header read and the decode from memory.
#include "PictureFuzzSupport.h"
#include "render/pictures/PictureFormat.h"

PICTURE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPictureGIF codec;
    int32_t w = 0, h = 0;
    if (codec.OpenBytes(data, size, w, h)) {
        TPictureIO picture;
        if (picturefuzz::Prepare(picture, w, h)) codec.DecodeBytes(picture);
    }
    codec.Close();
    return 0;
}
