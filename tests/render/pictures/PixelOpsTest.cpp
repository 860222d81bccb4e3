// Pixel operations: the opacity mask and hit tests, single colours, scaling,
// copying and saving.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "render/pictures/PictureFormat.h"
#include "render/pictures/PictureTestSupport.h"

namespace {

// A picture that owns a buffer of w x h pixels, filled by fill(x, y, px).
template <typename Fill> void MakePicture(TPictureIO& picture, int32_t w, int32_t h, int32_t bpp, Fill fill) {
    // AllocPixels takes no dimensions, so the size has to be in place before the buffer is made.
    picture.SetSize(uint32_t(w), uint32_t(h));
    // On failure ASSERT_TRUE returns from this helper only; the calling test carries on with an
    // unfilled picture.
    ASSERT_TRUE(picture.AllocPixels(bpp == 4));
    picture.SetAlpha(bpp == 4);
    for (int32_t y = 0; y < h; ++y) {
        // Each row's start is asked of the picture, so the fill needs to know nothing about the
        // stride.
        uint8_t* p = picture.GetRow(y);
        for (int32_t x = 0; x < w; ++x, p += bpp) fill(x, y, p);
    }
}

// pngcheck's error output is merged into the result, so a failed expectation can print the tool's
// own complaint. The -t switch lists the text chunks, which the metadata checks search.
std::string Pngcheck(const std::string& path) { return RunCommand("pngcheck -v -t " + Quoted(path) + " 2>&1"); }

}  // namespace

TEST(PixelOps, OpacityMaskAndHitTests) {
    RecordingPictureRenderer renderer;
    // 8 x 8: the sample pixels (0,0), (4,0), (0,4), (4,4) carry the alphas.
    TPictureIO picture;
    MakePicture(picture, 8, 8, 4, [](int32_t x, int32_t y, uint8_t* p) {
        p[0] = p[1] = p[2] = 0;
        // The alphas 126 and 127 sit on either side of the solid threshold. Every pixel that is
        // not a sample point, and (4,4), gets 255.
        p[3] = (x == 0 && y == 0) ? 126 : (x == 4 && y == 0) ? 127 : (x == 0 && y == 4) ? 0 : 255;
    });
    std::unique_ptr<uint8_t[]> mask;
    int32_t maskStride = 0;
    ASSERT_TRUE(picture.BuildOpacityMask(mask, maskStride));
    // Sampling every fourth pixel gives 8 / 4 = 2 columns, and two bits fit in one byte per mask
    // row.
    EXPECT_EQ(maskStride, 1);
    EXPECT_EQ(mask[0], 0x01);  // bit 0: (0,0) at 126; bit 1: (4,0) at 127 is solid
    // A set bit means transparent: (0,4) with alpha 0 sets bit 0, while (4,4) with 255 leaves bit
    // 1 clear.
    EXPECT_EQ(mask[1], 0x01);

    picture.hitMask = true;
    ASSERT_TRUE(picture.CreateTexture(true));
    // Pixel (3,3) itself has alpha 255, but its 4 x 4 block answers with its sample (0,0) at 126.
    // Hit tests are therefore only as fine as the blocks.
    EXPECT_TRUE(picture.IsTransparentAt(TPoint(3, 3)));
    EXPECT_FALSE(picture.IsTransparentAt(TPoint(4, 0)));
    EXPECT_TRUE(picture.IsTransparentAt(TPoint(1, 5)));
    // Points outside the picture are not reported as transparent, so false does not by itself mean
    // that a solid pixel was hit. (8,8) is the first point past the far corner.
    EXPECT_FALSE(picture.IsTransparentAt(TPoint(-1, 0)));
    EXPECT_FALSE(picture.IsTransparentAt(TPoint(8, 8)));
    EXPECT_FALSE(picture.IsTransparentAt(TPoint(0, 40)));
    // Mirrored pictures ask the mask at width - x.
    picture.SetMirrored(true);
    // Both answers are the reverse of the unmirrored ones: x = 5 would fall in the solid block of
    // (4,0), and x = 0 in the transparent block of (0,0).
    EXPECT_TRUE(picture.IsTransparentAt(TPoint(5, 0)));   // column 3
    EXPECT_FALSE(picture.IsTransparentAt(TPoint(0, 0)));  // column 8: outside

    // Three bytes per pixel: no mask, every hit test answers false.
    TPictureIO opaque;
    MakePicture(opaque, 4, 4, 3, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0; });
    EXPECT_FALSE(opaque.BuildOpacityMask(mask, maskStride));
    opaque.hitMask = true;
    // Having no mask is no failure: the texture is still made with hitMask set.
    ASSERT_TRUE(opaque.CreateTexture(true));
    EXPECT_FALSE(opaque.IsTransparentAt(TPoint(0, 0)));
}

TEST(PixelOps, GetPixelAndFade) {
    TPictureIO picture;
    MakePicture(picture, 2, 2, 4, [](int32_t, int32_t, uint8_t* p) {
        p[0] = 200;
        p[1] = 100;
        p[2] = 50;
        p[3] = 255;
    });
    // Out of range reads as white, which a caller cannot tell from a real white pixel. Row 2 is
    // the first one past a height of 2.
    EXPECT_EQ(picture.GetPixel(TPoint(-1, 0), 1), 0xFFFFFFu);
    EXPECT_EQ(picture.GetPixel(TPoint(0, 2), 1), 0xFFFFFFu);
    // The result holds red in the low byte, then green, then blue; the alpha of 255 is left out.
    EXPECT_EQ(picture.GetPixel(TPoint(1, 1), 1), uint32_t(200 | 100 << 8 | 50 << 16));
    // The second argument scales each channel: 200, 100, 50 at 0.5 give 100, 50, 25.
    EXPECT_EQ(picture.GetPixel(TPoint(1, 1), 0.5f), uint32_t(100 | 50 << 8 | 25 << 16));
    EXPECT_EQ(picture.GetAlphaAt(TPoint(0, 0)), 255);
    // Outside the picture alpha is 0, unlike the colour, which reads as white there.
    EXPECT_EQ(picture.GetAlphaAt(TPoint(2, 0)), 0);
    EXPECT_EQ(picture.GetPixelDataSize(), 16);
}

TEST(PixelOps, ScaleFrom) {
    // A bottom-up RGB capture as the renderer gives it: blue, except a red
    // last row.
    TPictureIO capture;
    MakePicture(capture, 16, 8, 3, [](int32_t, int32_t y, uint8_t* p) {
        const bool last = y == 7;
        p[0] = last ? 255 : 0;
        p[1] = 0;
        p[2] = last ? 0 : 255;
    });
    TPictureIO same;
    ASSERT_TRUE(same.ScaleFrom(capture, TPoint(16, 8), false, true));
    // At an unchanged size the bytes must match exactly, so nothing is resampled and the rows keep
    // their stored order.
    EXPECT_EQ(0, memcmp(same.pixels, capture.pixels, size_t(capture.GetPixelDataSize())));
    EXPECT_TRUE(same.bottomUp);

    TPictureIO scaled;
    // Both sides are halved, 16 x 8 to 8 x 4. Red is the low byte of GetPixel, so even a small
    // share of the red row in a blended pixel would show in the loop below.
    ASSERT_TRUE(scaled.ScaleFrom(capture, TPoint(8, 4), false, false));
    EXPECT_EQ(scaled.pixelWidth, 8);
    EXPECT_EQ(scaled.bytesPerPixel, 3);
    EXPECT_FALSE(scaled.HasAlpha());
    // The source's last row takes no part: no red anywhere.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(scaled.GetPixel(TPoint(x, y), 1) & 0xFF, 0u) << x << "," << y;

    // A source whose sprite size is larger than its buffer is refused.
    TPictureIO lying;
    MakePicture(lying, 4, 4, 4, [](int32_t, int32_t, uint8_t* p) { p[3] = 255; });
    // Only the sprite size changes here; the buffer stays 4 x 4. Scaling by the claimed 400 x 400
    // would read far past its end, which is why the call has to fail.
    lying.SetSize(400, 400);
    TPictureIO target;
    EXPECT_FALSE(target.ScaleFrom(lying, TPoint(2, 2), false, false));
}

TEST(PixelOps, CopyAndMirror) {
    TPictureIO source;
    // Each pixel stores its own column and row, so a copied value tells which source pixel it came
    // from.
    MakePicture(source, 4, 2, 3, [](int32_t x, int32_t y, uint8_t* p) {
        p[0] = uint8_t(x);
        p[1] = uint8_t(y);
        p[2] = 9;
    });
    TPictureIO target;
    MakePicture(target, 3, 3, 4, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 0; });
    // With redFirst off, GetPixel must still give the source's channels in the same places: x in
    // the low byte, y next, 9 on top.
    target.redFirst = false;
    // Despite the rectangle's negative values, copying begins at source (0,0), which lands on
    // target (1,1); source (1,1) lands on (2,2). From column 1 only two of the four source columns
    // fit the 3-wide target, so the rest is cut off.
    ASSERT_TRUE(target.CopyRect(source, TRect(-1, -1, 0, 0), TPoint(1, 1)));
    EXPECT_EQ(target.GetPixel(TPoint(0, 0), 1), 0u);
    EXPECT_EQ(target.GetPixel(TPoint(1, 1), 1), uint32_t(0 | 0 << 8 | 9 << 16));
    EXPECT_EQ(target.GetPixel(TPoint(2, 2), 1), uint32_t(1 | 1 << 8 | 9 << 16));
    // The source has no alpha byte, so the copy writes 255 over the target's former 0.
    EXPECT_EQ(target.GetAlphaAt(TPoint(2, 2)), 255);
    source.MirrorHorizontally();
    // Column 0 now holds what was column 3 of the four.
    EXPECT_EQ(source.GetPixel(TPoint(0, 0), 1) & 0xFF, 3u);
    TPictureIO empty;
    EXPECT_FALSE(empty.CopyRect(source, TRect(), TPoint()));
}

TEST(PixelOps, PngSaveChoosesPaletteOrRGB) {
    ScopedTempDir dir;
    // The two counts straddle the switch: 255 colours are written as a palette, 256 already as
    // RGB.
    for (int colours : {255, 256}) {
        SCOPED_TRACE(colours);
        TPictureIO picture;
        MakePicture(picture, 16, 16, 3, [&](int32_t x, int32_t y, uint8_t* p) {
            // The picture has 256 pixels. With 256 colours each pixel has its own; with 255 the
            // last one, 255 % 255 = 0, repeats the first colour.
            const int i = (y * 16 + x) % colours;
            p[0] = uint8_t(i);
            p[1] = uint8_t(255 - i);
            p[2] = 7;
        });
        const std::string path = dir.OS("shot.png");
        ASSERT_TRUE(picture.Save(EnginePath(path), false));
        const std::string check = Pngcheck(path);
        EXPECT_NE(check.find("No errors"), std::string::npos) << check;
        EXPECT_NE(check.find(colours == 255 ? "8-bit palette" : "24-bit RGB"), std::string::npos) << check;
        if (colours == 255) {
            EXPECT_NE(check.find("255 palette entries"), std::string::npos) << check;
        }
        for (const char* text : {"keyword: Title\n    Quillmoran\n", "keyword: Author\n    Quillmoran Team\n",
                                 "zTXt at", "keyword: Description"})
            EXPECT_NE(check.find(text), std::string::npos) << text << "\n" << check;
        TPictureIO back;
        // Reading the file back checks that neither the palette nor the RGB form loses a colour.
        ASSERT_TRUE(ReadPictureFile(back, path));
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                ASSERT_EQ(back.GetPixel(TPoint(x, y), 1), picture.GetPixel(TPoint(x, y), 1));
    }
    // Three bytes per pixel with the alpha flag: RGBA rows, alpha 255.
    TPictureIO rgb;
    MakePicture(rgb, 3, 3, 3, [](int32_t x, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = uint8_t(x * 50); });
    // MakePicture cleared the flag for this three-byte buffer; setting it afterwards leaves the
    // buffer without alpha bytes, so the writer has to supply them.
    rgb.SetAlpha(true);
    const std::string path = dir.OS("rgba.png");
    ASSERT_TRUE(rgb.Save(EnginePath(path), false));
    EXPECT_NE(Pngcheck(path).find("32-bit RGB+alpha"), std::string::npos);
    // An outside decoder reads the file, so a mistake shared by the writer and the reader cannot
    // hide.
    ReferenceImage reference = ParseNetpbm(RunCommand("pngtopam -alphapam " + Quoted(path)));
    ASSERT_TRUE(reference.ok());
    EXPECT_EQ(reference.rgba[3], 255);
    EXPECT_EQ(MaxDifference(rgb, reference, false), 0);
}

TEST(PixelOps, WebPSaveLeavesThePixelsAlone) {
    ScopedTempDir dir;
    TPictureIO picture;
    MakePicture(picture, 32, 16, 4, [](int32_t x, int32_t y, uint8_t* p) {
        p[0] = uint8_t(x * 8);
        p[1] = uint8_t(y * 16);
        p[2] = 100;
        p[3] = 255;
    });
    // The bytes are copied out first, because Save works on the picture that owns them.
    const std::vector<uint8_t> before(picture.pixels, picture.pixels + picture.GetPixelDataSize());
    const std::string path = dir.OS("thumb.webp");
    ASSERT_TRUE(picture.Save(EnginePath(path), true));
    EXPECT_EQ(std::vector<uint8_t>(picture.pixels, picture.pixels + picture.GetPixelDataSize()), before);
    ReferenceImage decoded = ParseNetpbm(RunCommand("dwebp -quiet -pam " + Quoted(path) + " -o - 2>/dev/null"));
    ASSERT_TRUE(decoded.ok());
    EXPECT_LE(MaxDifference(picture, decoded), 12);  // lossy, quality 85
}

TEST(PixelOps, AFailedSaveKeepsTheOldFileAndThePicture) {
    ScopedTempDir dir;
    TPictureIO picture;
    MakePicture(picture, 2, 2, 4, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 255; });
    const std::string path = dir.OS("old.png");
    WriteBytes(path, "previous file");
    // The temporary file cannot be made: a folder is in its place.
    mkdir((path + ".tmp").c_str(), 0700);
    // Both formats meet the blocked temporary file and log the same message, which says png-file
    // even for WebP.
    for (bool webp : {false, true}) {
        LogCapture log;
        EXPECT_FALSE(picture.Save(EnginePath(path), webp));
        EXPECT_TRUE(log.Contains("Could not create png-file")) << log.Text();
        EXPECT_EQ(ReadBytes(path), "previous file");
        EXPECT_EQ(picture.GetPixel(TPoint(1, 1), 1), 0xFFFFFFu);
    }
    TPictureIO none;
    LogCapture log;
    // A picture without pixels fails to save and leaves no file behind.
    EXPECT_FALSE(none.Save(EnginePath(dir.OS("none.png")), false));
    EXPECT_FALSE(FileThere(dir.OS("none.png")));
}

TEST(PixelOps, SmallHelpers) {
    TRectFloat out;
    // The overlap runs from 5 to 10 on each axis, hence a width of 5.
    EXPECT_TRUE(ClipRectF(out, TRect(0, 0, 10, 10), TRectFloat{5, 5, 10, 10}));
    EXPECT_FLOAT_EQ(out.width, 5);
    EXPECT_FALSE(ClipRectF(out, TRect(0, 0, 4, 4), TRectFloat{5, 5, 1, 1}));
    // At a whole position the weights at distances 1, 0 and 1 are 1/6 + 4/6 + 1/6 = 1, so a flat
    // colour keeps its brightness; from distance 2 on a sample adds nothing.
    EXPECT_NEAR(CubicBSplineWeight(0), 4.0 / 6, 1e-12);
    EXPECT_NEAR(CubicBSplineWeight(1), 1.0 / 6, 1e-12);
    EXPECT_EQ(CubicBSplineWeight(2), 0);
    EXPECT_EQ(FormatIntW(-42), L"-42");
}
