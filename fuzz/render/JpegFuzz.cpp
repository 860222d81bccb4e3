// JPEG through our layer over libjpeg-turbo: the size query, then the decode
// into a caller's buffer as the picture codec does it.
#include <cstdlib>

#include "PictureFuzzSupport.h"
#include "render/pictures/JpegDecoder.h"

PICTURE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TJpegMemoryStream header(data, size);
    int32_t w = 0, h = 0, components = 0;
    if (!JpegQuerySize(header, w, h, components)) return 0;
    TPictureIO picture;
    if (!picturefuzz::Prepare(picture, w, h)) return 0;
    TJpegMemoryStream body(data, size);
    JpegDecodeInto(body, picture.pixels, picture.pixelWidth, picture.pixelHeight, picture.stride);
    return 0;
}
