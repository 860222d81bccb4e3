// The decoders written out in full (GIF, PCX) on crafted files, and what
// every decoder does with damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "base/File.h"

#include "render/pictures/PictureFixtures.h"
#include "render/pictures/PictureFormat.h"
#include "render/pictures/PictureTestSupport.h"

namespace {

class Decoders : public ::testing::Test {
protected:
    // Reads bytes saved under the name; the picture owns its pixels.
    bool Read(TPictureIO& picture, const std::string& name, const std::string& bytes) {
        WriteBytes(dir.OS(name), bytes);
        return ReadPictureFile(picture, dir.OS(name));
    }
    ScopedTempDir dir;
};

uint32_t Rgb(uint32_t rrggbb) {  // 0xRRGGBB as GetPixel's colour word
    return (rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16;
}

}  // namespace

TEST_F(Decoders, GifLocalPaletteOverridesTheFirstGlobalEntries) {
    fixtures::GifOptions o;
    o.width = 4;
    o.height = 1;
    o.globalPalette = {0x110000, 0x220000, 0x330000, 0x440000};
    o.localPalette = {0x00AA00, 0x00BB00};
    o.indices = {0, 1, 2, 3};
    TPictureIO picture;
    ASSERT_TRUE(Read(picture, "local.gif", fixtures::Gif(o)));
    EXPECT_EQ(picture.GetPixel(TPoint(0, 0), 1), Rgb(0x00AA00));
    EXPECT_EQ(picture.GetPixel(TPoint(1, 0), 1), Rgb(0x00BB00));
    EXPECT_EQ(picture.GetPixel(TPoint(2, 0), 1), Rgb(0x330000));
    EXPECT_EQ(picture.GetPixel(TPoint(3, 0), 1), Rgb(0x440000));
}

TEST_F(Decoders, GifEdgeCases) {
    // The separator search starts after the table, so a colour byte 0x2C in
    // it does not end the search early; the declared transparent colour is
    // shown opaque.
    fixtures::GifOptions o;
    o.width = 2;
    o.height = 1;
    o.globalPalette = {0x10202C, 0x2C2C2C};
    o.transparencyExtension = true;
    o.indices = {0, 1};
    TPictureIO picture;
    ASSERT_TRUE(Read(picture, "sep.gif", fixtures::Gif(o)));
    EXPECT_EQ(picture.GetPixel(TPoint(0, 0), 1), Rgb(0x10202C));
    EXPECT_EQ(picture.GetAlphaAt(TPoint(0, 0)), 255);
    EXPECT_EQ(picture.GetPixel(TPoint(1, 0), 1), Rgb(0x2C2C2C));

    // Interlaced, height 5: file rows are 0 (pass 1), 4 (pass 2), 2 (pass 3),
    // 1 and 3 (pass 4).
    fixtures::GifOptions i;
    i.width = 1;
    i.height = 5;
    i.interlaced = true;
    i.globalPalette = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777};
    i.indices = {0, 4, 2, 1, 3};
    TPictureIO interlaced;
    ASSERT_TRUE(Read(interlaced, "interlaced.gif", fixtures::Gif(i)));
    for (int y = 0; y < 5; ++y) EXPECT_EQ(interlaced.GetPixel(TPoint(0, y), 1), Rgb(0x111111u * uint32_t(y))) << y;

    // A minimum code size outside 2..9 and a missing separator are refused.
    std::string bad = fixtures::Gif(o);
    bad[bad.find('\x2C', 13 + 6 + 8) + 10] = 1;
    TPictureIO refused;
    EXPECT_FALSE(Read(refused, "badcode.gif", bad));
    TPictureIO noImage;
    EXPECT_FALSE(Read(noImage, "noimage.gif", std::string("GIF89a\x02\x00\x01\x00\x00\x00\x00", 13)));
}

TEST_F(Decoders, GifExtensionsAreSkippedByTheirLengths) {
    // A comma in a comment and a frame delay of 0.44 s (0x2C) sit before the
    // image descriptor; neither is taken for it.
    fixtures::GifOptions o;
    o.width = 2;
    o.height = 1;
    o.globalPalette = {0x112233, 0x445566};
    o.indices = {1, 0};
    o.extensions = std::string("\x21\xFE\x06one, 2\x00", 10) +                      // comment
                   std::string("\x21\xF9\x04\x00\x2C\x00\x00\x00", 8) +             // graphic control
                   std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x2C\x2C\x00", 19);  // application
    TPictureIO picture;
    ASSERT_TRUE(Read(picture, "comma.gif", fixtures::Gif(o)));
    EXPECT_EQ(picture.pixelWidth, 2);
    EXPECT_EQ(picture.pixelHeight, 1);
    EXPECT_EQ(picture.GetPixel(TPoint(0, 0), 1), Rgb(0x445566));
    EXPECT_EQ(picture.GetPixel(TPoint(1, 0), 1), Rgb(0x112233));

    // An extension cut short, or the trailer before any image, is refused.
    TPictureIO cut;
    EXPECT_FALSE(Read(cut, "cutext.gif", fixtures::Gif(o).substr(0, 13 + 6 + 5)));
    TPictureIO trailer;
    EXPECT_FALSE(Read(trailer, "trailer.gif", std::string("GIF89a\x02\x00\x01\x00\x00\x00\x00;\x2C", 14)));
}

TEST_F(Decoders, GifRowsTheDataNeverReachesAreTransparentBlack) {
    // Interlaced 1 x 8: pass 1 gives row 0, pass 2 row 4, pass 3 rows 2 and
    // 6. The data ends after pass 2, so rows 2, 6 and the odd rows stay empty.
    fixtures::GifOptions o;
    o.width = 1;
    o.height = 8;
    o.interlaced = true;
    o.globalPalette = {0xFF0000, 0x00FF00};
    o.indices = {0, 1};
    const std::string bytes = fixtures::Gif(o);
    TPictureGIF gif;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(gif.OpenBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), w, h));
    TPictureIO picture;
    picture.SetSize(uint32_t(w), uint32_t(h));
    ASSERT_TRUE(picture.AllocPixels(true));
    // Whatever an earlier picture left in the buffer.
    for (int32_t y = 0; y < h; ++y) std::memset(picture.GetRow(y), 0xAB, size_t(w) * 4);
    EXPECT_TRUE(gif.DecodeBytes(picture));
    EXPECT_EQ(picture.GetPixel(TPoint(0, 0), 1), Rgb(0xFF0000));
    EXPECT_EQ(picture.GetPixel(TPoint(0, 4), 1), Rgb(0x00FF00));
    for (int32_t y : {1, 2, 3, 5, 6, 7}) {
        EXPECT_EQ(picture.GetPixel(TPoint(0, y), 1), 0u) << y;
        EXPECT_EQ(picture.GetAlphaAt(TPoint(0, y)), 0) << y;
    }
}

TEST_F(Decoders, CorruptGifCodeStreamsStayInsideTheirTables) {
    fixtures::GifOptions o;
    o.width = 64;
    o.height = 64;
    o.globalPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    o.indices.assign(64 * 64, 1);
    const std::string good = fixtures::Gif(o);
    const size_t dataStart = good.find('\x2C', 13 + 12) + 11;
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        // Noise over the code stream, with the sub-block lengths kept or not.
        for (size_t k = dataStart; k < bytes.size(); ++k)
            if (random() % 3 == 0) bytes[k] = char(random());
        TPicturePNG unused;
        TPictureGIF gif;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(gif.OpenBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), w, h));
        TPictureIO picture;
        picture.SetSize(uint32_t(w), uint32_t(h));
        ASSERT_TRUE(picture.AllocPixels(true));
        EXPECT_TRUE(gif.DecodeBytes(picture));
    }
}

TEST_F(Decoders, PcxPaletteRunsEndAtTheLine) {
    // 3 x 2, 4 bytes per line: the extra byte of each line is dropped, and
    // the run that crosses the first line's end loses its rest.
    std::string data;
    data += "\xC5\x07";  // five copies of 7: four fill line 0, one is lost
    data += "\x01\x02\x03\x04";
    const std::string file = fixtures::PcxHeader(0, 0, 2, 1, 1, 4) + data + fixtures::PcxPalette();
    TPictureIO picture;
    ASSERT_TRUE(Read(picture, "pal.pcx", file));
    EXPECT_EQ(picture.pixelWidth, 3);
    EXPECT_EQ(picture.pixelHeight, 2);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(picture.GetPixel(TPoint(x, 0), 1), fixtures::PcxColour(7));
    EXPECT_EQ(picture.GetPixel(TPoint(0, 1), 1), fixtures::PcxColour(1));
    EXPECT_EQ(picture.GetPixel(TPoint(2, 1), 1), fixtures::PcxColour(3));
}

TEST_F(Decoders, PcxThreePlanes) {
    // One row of 2 pixels, 2 bytes per plane line; a run crosses from the red
    // plane into the green one.
    std::string data = "\xC3\x10";  // red 0x10, 0x10, green 0x10
    data += "\x20";                 // green
    data += "\x30\x31";             // blue
    const std::string file = fixtures::PcxHeader(0, 0, 1, 0, 3, 2) + data;
    TPictureIO picture;
    ASSERT_TRUE(Read(picture, "rgb.pcx", file));
    EXPECT_EQ(picture.GetPixel(TPoint(0, 0), 1), 0x301010u);
    EXPECT_EQ(picture.GetPixel(TPoint(1, 0), 1), 0x312010u);

    // xmin above xmax: the width wraps around 16 bits.
    TPicturePCX pcx;
    const std::string wrapped = fixtures::PcxHeader(10, 0, 5, 0, 3, 2);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(pcx.OpenBytes(reinterpret_cast<const uint8_t*>(wrapped.data()), wrapped.size(), w, h));
    EXPECT_EQ(w, 65532);
    // One plane without the palette marker is refused.
    TPictureIO refused;
    EXPECT_FALSE(Read(refused, "nopal.pcx", fixtures::PcxHeader(0, 0, 1, 0, 1, 2) + std::string(800, '\0')));
}

TEST_F(Decoders, TruncatedDataDecodesWhatIsThere) {
    fixtures::GifOptions o;
    o.width = 8;
    o.height = 8;
    o.globalPalette = {0x000000, 0xFFFFFF};
    o.indices.assign(64, 1);
    std::string gif = fixtures::Gif(o);
    TPictureIO picture;
    ASSERT_TRUE(Read(picture, "cut.gif", gif.substr(0, gif.size() / 2)));
    EXPECT_EQ(picture.GetPixel(TPoint(0, 0), 1), 0xFFFFFFu);

    // This one ends with its end marker after its fourth scan: it is whole
    // to the decoder (a JPEG whose data runs out is refused, see
    // CodecReferenceTest).
    const std::string progressive = std::string(kGoImageData) + "/video-001.progressive.truncated.jpeg";
    SKIP_WITHOUT(progressive);
    TPictureIO jpeg;
    EXPECT_TRUE(Read(jpeg, "cut.jpg", ReadBytes(progressive)));
    EXPECT_EQ(jpeg.pixelWidth, 150);
}

TEST_F(Decoders, WebPHeaderChecks) {
    auto riff = [](const char* tag, const std::string& rest) {
        std::string b("RIFF\x40\x00\x00\x00WEBP", 12);
        b += std::string(tag, 4);
        b += rest;
        b.resize(40, '\0');
        return b;
    };
    auto vp8x = [&](uint32_t w, uint32_t h) {
        std::string b = riff("VP8X", "");
        for (int i = 0; i < 3; ++i) {
            b[size_t(24 + i)] = char((w - 1) >> (8 * i) & 0xFF);
            b[size_t(27 + i)] = char((h - 1) >> (8 * i) & 0xFF);
        }
        return b;
    };
    struct Case {
        std::string bytes;
        const char* message;
    } cases[] = {
        {vp8x(20000, 10), "error invalid size 20000x10"},
        {riff("VP8 ", std::string(11, '\0')), "error VP8 detected but no chunk sign"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TPictureIO picture;
        EXPECT_FALSE(Read(picture, "bad.webp", c.bytes));
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
    TPictureWebP codec;
    {
        TFile file;
        WriteBytes(dir.OS("big.webp"), vp8x(19999, 19999));
        ASSERT_TRUE(file.OpenRead(EnginePath(dir.OS("big.webp"))));
        int32_t w = 0, h = 0;
        EXPECT_TRUE(codec.Open(file, w, h));
        EXPECT_EQ(w, 19999);
    }
    // A 25-byte file that is no WebP: the report and two dump lines.
    SetLogLevel(2);
    LogCapture log;
    TPictureIO picture;
    EXPECT_FALSE(Read(picture, "short.webp", "RIFF0000WEBPVP8Lxxxxxxxxx"));
    SetLogLevel(1);
    EXPECT_TRUE(log.Contains("File short.webp short has wrong format, error")) << log.Text();
    EXPECT_TRUE(log.Contains("00000000 52 49 46 46 30 30 30 30 57 45 RIFF0000WE")) << log.Text();
    EXPECT_TRUE(log.Contains("0000000a ")) << log.Text();
    EXPECT_FALSE(log.Contains("00000014 ")) << log.Text();
}
