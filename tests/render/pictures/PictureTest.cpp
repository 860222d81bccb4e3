// Picture objects: reading from disk, containers and memory, the codec
// choice, size limits, failures, shared textures and drawing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/GameDataPath.h"
#include "base/File.h"
#include "base/Path.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "render/pictures/PictureFixtures.h"
#include "render/pictures/PictureFormat.h"
#include "render/pictures/PictureTestSupport.h"

namespace {

// The folder names are constexpr pointers, so these strings can be built during start-up without
// depending on the initialisation order of another source file.
const std::string kRgbaPng = std::string(kGoPngSuite) + "/basn6a08.png";
const std::string kLossyAlphaWebP = std::string(kWebPData) + "/yellow_rose.lossy-with-alpha.webp";
const std::string kLosslessWebP = std::string(kWebPData) + "/gopher-doc.8bpp.lossless.webp";

// Collects the rows through GetRow from the top down, leaving out stride padding and the buffer's
// vertical order, so two pictures with different layouts compare by their pixel bytes. A
// pixelHeight of 0 gives an empty vector and two such pictures would compare equal, which is why
// callers first assert that the read succeeded.
std::vector<uint8_t> PixelsOf(const TPictureIO& picture) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < picture.pixelHeight; ++y) {
        const uint8_t* row = picture.GetRow(y);
        out.insert(out.end(), row, row + picture.pixelWidth * picture.bytesPerPixel);
    }
    return out;
}

// gtest builds a new fixture object for each test, so each one works with its own dir.
class PictureObjects : public ::testing::Test {
protected:
    // Returns the OS path, which ReadPictureFile takes as it is; LoadPictureFile needs it passed
    // through EnginePath first.
    std::string Write(const std::string& name, const std::string& bytes) {
        WriteBytes(dir.OS(name), bytes);
        return dir.OS(name);
    }
    ScopedTempDir dir;
};

}  // namespace

TEST_F(PictureObjects, ReadsFromDiskAsPremultipliedRGBAAndMakesItsTexture) {
    SKIP_WITHOUT(kRgbaPng);
    // The constructor installs the recorder as the current renderer, so it has to exist before
    // anything loads. Being declared before the picture, it is also destroyed after it.
    RecordingPictureRenderer renderer;
    TPictureIO picture;
    ASSERT_TRUE(LoadPictureFile(picture, EnginePath(kRgbaPng), 1));
    ASSERT_EQ(renderer.uploads.size(), 1u);
    // This reference points into the uploads vector, so it holds only as long as no further
    // texture is recorded.
    const auto& upload = renderer.uploads[0];
    EXPECT_EQ(upload.width, 32);
    EXPECT_EQ(upload.bytesPerPixel, 4);
    EXPECT_EQ(picture.GetWidth(), 32u);
    EXPECT_TRUE(picture.HasAlpha());
    // The tool writes straight alpha while the loaded picture is premultiplied, so the reference
    // is premultiplied before the comparison. If the tool fails, its output is empty and ok()
    // stops the test.
    ReferenceImage reference = ParseNetpbm(RunCommand("pngtopam -alphapam " + Quoted(kRgbaPng)));
    ASSERT_TRUE(reference.ok());
    Premultiply(reference);
    EXPECT_EQ(upload.rgba, reference.rgba);
    // Mode 1 kept the pixels; the key names path, borders, scale and mask.
    EXPECT_EQ(PixelsOf(picture), reference.rgba);
    EXPECT_EQ(upload.key, EnginePath(kRgbaPng) + L"_0_1.00_0");
    EXPECT_EQ(picture.GetTextureMemory(), 32 * 32 * 4);
}

TEST_F(PictureObjects, ReadsContainerEntriesWithScrambledHeads) {
    SKIP_WITHOUT(kRgbaPng);
    SKIP_WITHOUT(kLossyAlphaWebP);
    const std::string png = ReadBytes(kRgbaPng), webp = ReadBytes(kLossyAlphaWebP), lossless = ReadBytes(kLosslessWebP);
    TComposedFile builder;
    builder.Reset(3, kContainerScenes, 0);
    std::wstring pngKey, webpKey, losslessKey;
    // AddFile fills in the key of the entry. The key can be opened only after the container has
    // been built and registered below.
    ASSERT_TRUE(builder.AddFile(png.data(), png.size(), L"hero.png", pngKey));
    ASSERT_TRUE(builder.AddFile(webp.data(), webp.size(), L"rose.webp", webpKey));
    ASSERT_TRUE(builder.AddFile(lossless.data(), lossless.size(), L"gopher.webp", losslessKey));
    const std::wstring container = EnginePath(dir.OS("scenes.qul"));
    ASSERT_TRUE(BuildComposedFile(builder, kBuildScramblePictureHeads, container, L""));
    ASSERT_TRUE(RegisterContainer(container, L""));

    for (auto [key, original] :
         {std::pair{pngKey, kRgbaPng}, std::pair{webpKey, kLossyAlphaWebP}, std::pair{losslessKey, kLosslessWebP}}) {
        SCOPED_TRACE(original);
        TFile file;
        ASSERT_TRUE(OpenFromContainer(file, key));
        // Confirms that the build flag took effect. Without this check the pixel comparison would
        // also pass for entries stored with plain heads.
        EXPECT_TRUE(file.IsHeadScrambled());
        TPictureIO fromDisk, fromContainer;
        // Both reads use mode 2, so they keep their pixels and treat alpha alike; a difference can
        // only come from the way through the container.
        ASSERT_TRUE(ReadPictureFile(fromDisk, original));
        ASSERT_TRUE(LoadPictureFile(fromContainer, key, 2));
        EXPECT_EQ(PixelsOf(fromContainer), PixelsOf(fromDisk));
    }
    // The registration is not tied to the fixture's lifetime, so it is undone here to keep later
    // tests from finding these entries.
    UnregisterContainers();
}

TEST_F(PictureObjects, DecodesFromMemoryWithoutPremultiplying) {
    SKIP_WITHOUT(kRgbaPng);
    const std::string png = ReadBytes(kRgbaPng);
    ReferenceImage reference = ParseNetpbm(RunCommand("pngtopam -alphapam " + Quoted(kRgbaPng)));
    ASSERT_TRUE(reference.ok());
    // Decoding from memory leaves the colours straight but gives black where alpha is 0, whereas
    // the tool keeps the hidden colour. Clearing those pixels in the reference makes an exact
    // comparison possible.
    for (size_t i = 0; i < reference.rgba.size(); i += 4)
        if (reference.rgba[i + 3] == 0) reference.rgba[i] = reference.rgba[i + 1] = reference.rgba[i + 2] = 0;

    TPicturePNG codec;
    int32_t w = 0, h = 0;
    // OpenMemory only reports the size. The caller must then set that size on the picture and
    // allocate its pixels before DecodeMemory has somewhere to write.
    ASSERT_TRUE(codec.OpenMemory(reinterpret_cast<const uint8_t*>(png.data()), png.size(), w, h));
    TPictureIO picture;
    picture.SetSize(uint32_t(w), uint32_t(h));
    ASSERT_TRUE(picture.AllocPixels(true));
    ASSERT_TRUE(codec.DecodeMemory(picture));
    codec.Close();
    EXPECT_EQ(PixelsOf(picture), reference.rgba);

    // Bytes that end early end the read with a failure, never a read past
    // them.
    for (size_t cut : {size_t(0), size_t(8), size_t(30), png.size() / 2}) {
        // A cut of 0 leaves nothing and 8 leaves just the PNG signature. At 30 the data ends
        // inside the checksum of the header chunk, which covers bytes 29 to 32, and half the file
        // ends later still.
        TPicturePNG shortCodec;
        int32_t sw = 0, sh = 0;
        const bool opened = shortCodec.OpenMemory(reinterpret_cast<const uint8_t*>(png.data()), cut, sw, sh);
        // Refusing the data at the open is a valid outcome too. Only a codec that did open has to
        // prove that its decode fails.
        if (!opened) continue;
        TPictureIO target;
        target.SetSize(uint32_t(sw), uint32_t(sh));
        ASSERT_TRUE(target.AllocPixels(true));
        EXPECT_FALSE(shortCodec.DecodeMemory(target)) << cut;
    }

    // A skip returns from the test at this point, so the PNG checks above have run even when the
    // WebP file is missing.
    SKIP_WITHOUT(kLosslessWebP);
    const std::string webp = ReadBytes(kLosslessWebP);
    TPictureWebP webpCodec;
    ASSERT_TRUE(webpCodec.OpenMemory(reinterpret_cast<const uint8_t*>(webp.data()), webp.size(), w, h));
    TPictureIO fromMemory;
    fromMemory.SetSize(uint32_t(w), uint32_t(h));
    ASSERT_TRUE(fromMemory.AllocPixels(true));
    ASSERT_TRUE(webpCodec.DecodeMemory(fromMemory));
    ReferenceImage webpReference =
        ParseNetpbm(RunCommand("dwebp -quiet -pam " + Quoted(kLosslessWebP) + " -o - 2>/dev/null"));
    // The file is lossless, so no channel may differ, alpha included; a size mismatch would give
    // -1 and fail as well.
    EXPECT_EQ(MaxDifference(fromMemory, webpReference), 0);
    LogCapture log;
    TPictureWebP bad;
    // The 16 bytes have RIFF and WEBP in the right places, but "nope" stands where the first
    // chunk's tag belongs, so the failure comes from the WebP parser and not from a missing
    // signature.
    EXPECT_FALSE(bad.OpenMemory(reinterpret_cast<const uint8_t*>("RIFFxxxxWEBPnope"), 16, w, h));
    EXPECT_TRUE(log.Contains("Load from memory failed, error")) << log.Text();
}

TEST_F(PictureObjects, TheSignatureWinsOverTheExtension) {
    SKIP_WITHOUT(kRgbaPng);
    const std::string png = ReadBytes(kRgbaPng);
    TPictureIO asJpg;
    // The bytes start with the PNG signature, so the read works although the name asks for a JPEG
    // codec.
    EXPECT_TRUE(ReadPictureFile(asJpg, Write("really-png.jpg", png)));
    EXPECT_EQ(asJpg.pixelWidth, 32);
    TPictureIO webpByName;
    EXPECT_TRUE(ReadPictureFile(webpByName, Write("rose.webp", ReadBytes(kLosslessWebP))));
    // No signature and an extension whose first letters name no codec.
    LogCapture log;
    TPictureIO unknown;
    // The 64 letters match no signature and the name gives no codec to fall back on, so the read
    // fails at the header stage.
    EXPECT_FALSE(ReadPictureFile(unknown, Write("photo.jpeg", std::string(64, 'z'))));
    EXPECT_TRUE(unknown.failed);
    EXPECT_TRUE(log.Contains("Error reading header from image " + dir.OS("photo.jpeg"))) << log.Text();
}

TEST_F(PictureObjects, SizeLimits) {
    struct Case {
        uint32_t width, height;
        bool sizeAccepted;
    } cases[] = {{100000, 1, true}, {100001, 1, false}, {1, 100001, false}, {100000, 100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string path = Write("size.png", fixtures::PngHeaderOnly(c.width, c.height));
        // A new capture for each round keeps the messages of an earlier case from satisfying this
        // one.
        LogCapture log;
        TPictureIO picture;
        // Each case fails, because the file holds a header and no pixels. Which message was logged
        // tells whether the size or the data was the reason.
        EXPECT_FALSE(ReadPictureFile(picture, path));
        EXPECT_EQ(log.Contains("Image size of " + dir.OS("size.png") + " is invalid"), !c.sizeAccepted) << log.Text();
        // An accepted size fails later, at the pixels that are not there.
        EXPECT_EQ(log.Contains("Error reading data from image " + dir.OS("size.png")), c.sizeAccepted) << log.Text();
        EXPECT_EQ(picture.pixels, nullptr);
    }
}

TEST_F(PictureObjects, ThePreloadersHeaderReadLogsItsFailures) {
    LogCapture log;
    TPictureIO picture;
    const std::wstring path = dir.Engine("broken.png");
    // The signature is intact, so the PNG codec is chosen, and it then fails on the text that
    // follows.
    Write("broken.png", "\x89PNG\r\n\x1a\n-not-a-header");
    // A size of -1 by -1 is how the preloader learns of the failure, since the call returns a
    // point and not a bool.
    EXPECT_EQ(picture.OpenForPreload(path), (TPoint{-1, -1}));
    EXPECT_TRUE(picture.failed);
    EXPECT_TRUE(log.Contains("Error reading header from image " + dir.OS("broken.png"))) << log.Text();
}

TEST_F(PictureObjects, PathsFromGameDataStayInsideTheGameFolder) {
    SKIP_WITHOUT(kRgbaPng);
    RecordingPictureRenderer renderer;
    const std::string png = ReadBytes(kRgbaPng);
    // The subfolder has to exist before a file is written into it.
    mkdir(dir.OS("game").c_str(), 0755);
    Write("game/inside.png", png);
    Write("outside.png", png);
    // The folder list is not part of a picture but applies to each load that follows, through
    // LoadPictureFile and OpenForPreload alike.
    SetGameDataFolders({dir.Engine("game")});
    LogCapture log;
    TPictureIO inside, outside, climbing, preloaded;
    EXPECT_TRUE(LoadPictureFile(inside, dir.Engine("game/inside.png"), 1));
    EXPECT_FALSE(LoadPictureFile(outside, dir.Engine("outside.png"), 1));
    EXPECT_TRUE(outside.failed);
    // A relative path that climbs upwards is refused as well. The log shows it with forward
    // slashes, the form checked below.
    EXPECT_FALSE(LoadPictureFile(climbing, L"..\\..\\..\\..\\..\\..\\..\\etc\\passwd", 1));
    EXPECT_EQ(preloaded.OpenForPreload(dir.Engine("outside.png")), (TPoint{-1, -1}));
    // Emptied again so that later tests can load from other folders. The checks since the list was
    // set are EXPECTs, which do not leave the test, so this line is reached even when one of them
    // fails.
    SetGameDataFolders({});
    // Only the picture inside the folder got as far as a texture.
    EXPECT_EQ(renderer.uploads.size(), 1u);
    EXPECT_TRUE(log.Contains("Refused to read the picture " + dir.OS("outside.png"))) << log.Text();
    EXPECT_TRUE(log.Contains("Refused to read the picture ../../../../../../../etc/passwd")) << log.Text();
}

TEST_F(PictureObjects, TheDecodedPixelCountIsCappedBeforeAnyPixelMemory) {
    // A few bytes declaring 16384 x 16384 would decode to a gigabyte.
    EXPECT_EQ(TPictureIO::GetMaxPixels(), 8192 * 8192);
    // The cap applies to width times height and is inclusive, and 0 selects the default of
    // 67,108,864. So 8193 x 8192 = 67,117,056 is refused; with a cap of 4096, 64 x 64 just fits,
    // 65 x 64 = 4160 does not, and 1 x 4097 is over by one pixel.
    struct Case {
        int64_t cap;
        uint32_t width, height;
        bool sizeAccepted;
    } cases[] = {{0, 16384, 16384, false}, {0, 8193, 8192, false}, {4096, 64, 64, true},
                 {4096, 65, 64, false},    {4096, 4096, 1, true},  {4096, 1, 4097, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cap) + ": " + std::to_string(c.width) + "x" + std::to_string(c.height));
        TPictureIO::SetMaxPixels(c.cap);
        const std::string path = Write("bomb.png", fixtures::PngHeaderOnly(c.width, c.height));
        LogCapture log;
        TPictureIO picture;
        // Accepted sizes fail here too, since the file has no pixel data; the log line below tells
        // the two outcomes apart.
        EXPECT_FALSE(ReadPictureFile(picture, path));
        EXPECT_EQ(log.Contains("Image size of " + dir.OS("bomb.png") + " is invalid"), !c.sizeAccepted) << log.Text();
        EXPECT_EQ(picture.pixels, nullptr);
    }
    // The cap is static and shared by all pictures, so the default has to be put back for the
    // tests that follow.
    TPictureIO::SetMaxPixels(0);
    EXPECT_EQ(TPictureIO::GetMaxPixels(), TPictureIO::kDefaultMaxPixels);
}

TEST_F(PictureObjects, AFailedPictureIsNotReadAgainUntilReset) {
    RecordingPictureRenderer renderer;
    const std::wstring missing = EnginePath(dir.OS("missing.png"));
    TPictureIO picture;
    {
        // The capture ends with this block, so the one in the next block starts without this
        // message.
        LogCapture log;
        EXPECT_FALSE(LoadPictureFile(picture, missing, 0));
        EXPECT_TRUE(log.Contains("missing.png could not be opened")) << log.Text();
    }
    EXPECT_TRUE(picture.failed);
    // The count covers the whole program, so other pictures may be listed besides this one.
    EXPECT_GE(TPictureIO::GetListedCount(), 1);
    {
        LogCapture log;
        EXPECT_FALSE(picture.Prepare());
        // The silence is the proof: a second attempt at the file would have logged the open error
        // again.
        EXPECT_EQ(log.Text(), "");
    }
    // Once the file exists, the reset lets the picture read it.
    SKIP_WITHOUT(kRgbaPng);
    WriteBytes(dir.OS("missing.png"), ReadBytes(kRgbaPng));
    // Clears the failed mark and empties the list. The picture keeps its path, so the Prepare
    // below needs no new one.
    TPictureIO::ResetAll();
    EXPECT_FALSE(picture.failed);
    EXPECT_EQ(TPictureIO::GetListedCount(), 0);
    EXPECT_TRUE(picture.Prepare());
    EXPECT_TRUE(renderer.uploads.size() == 1);
}

TEST_F(PictureObjects, AFailedDecodeNeverReachesTheRenderer) {
    const std::string truncated = "/usr/share/go-1.19/src/image/png/testdata/invalid-trunc.png";
    SKIP_WITHOUT(truncated);
    RecordingPictureRenderer renderer;
    TPictureIO picture;
    EXPECT_FALSE(LoadPictureFile(picture, EnginePath(truncated), 0));
    EXPECT_TRUE(renderer.uploads.empty());
    EXPECT_FALSE(picture.GetSpriteHandle());
    // An upload that fails leaves no handle either.
    SKIP_WITHOUT(kRgbaPng);
    // The recorder now returns false before it creates a handle, so the decode succeeds and only
    // the texture step fails.
    renderer.failUploads = true;
    // A fresh picture is needed, because the first one is marked as failed and would not be read
    // again.
    TPictureIO other;
    EXPECT_FALSE(LoadPictureFile(other, EnginePath(kRgbaPng), 0));
    EXPECT_FALSE(other.GetSpriteHandle());
    EXPECT_TRUE(other.failed);
}

TEST_F(PictureObjects, TexturesAreSharedByCacheKey) {
    SKIP_WITHOUT(kRgbaPng);
    RecordingPictureRenderer renderer;
    TSprite sprite(EnginePath(kRgbaPng));
    // The second argument asks for a hit mask. All three pictures name the same file, so only that
    // flag sets them apart.
    TPictureIO first(sprite, false), second(sprite, false), masked(sprite, true);
    ASSERT_TRUE(first.Prepare());
    ASSERT_TRUE(second.Prepare());
    EXPECT_EQ(renderer.uploads.size(), 1u);
    EXPECT_EQ(first.GetSpriteHandle(), second.GetSpriteHandle());
    // Creating the texture counted one user, and the second picture, which found it in the cache,
    // added the other.
    EXPECT_EQ(first.GetSpriteHandle()->GetUserCount(), 2);
    EXPECT_EQ(second.GetWidth(), 32u);
    // A picture that wants a hit mask gets a texture of its own, with a mask.
    ASSERT_TRUE(masked.Prepare());
    // The mask is the last part of the cache key, so the lookup misses and a second texture is
    // made.
    EXPECT_EQ(renderer.uploads.size(), 2u);
    EXPECT_NE(masked.GetSpriteHandle(), first.GetSpriteHandle());
    EXPECT_TRUE(masked.GetSpriteHandle()->mask);
    EXPECT_FALSE(first.GetSpriteHandle()->mask);
    // Releasing takes the count from 2 to 1 and resets this picture's size to 0, while the first
    // picture keeps the texture.
    second.ReleaseTexture();
    EXPECT_EQ(first.GetSpriteHandle()->GetUserCount(), 1);
    EXPECT_EQ(second.GetWidth(), 0u);
}

TEST_F(PictureObjects, ScaledPicturesAndSvgSizes) {
    RecordingPictureRenderer renderer;
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10.2' height='5'>"
                            "<rect width='10.2' height='5' fill='#ff0000'/></svg>";
    TPictureIO plain(TSprite(EnginePath(Write("box.svg", svg))), false);
    plain.ReadSize();
    // A fractional SVG size is rounded up: 10.2 becomes 11.
    EXPECT_EQ(plain.GetWidth(), 11u);
    EXPECT_EQ(plain.GetHeight(), 5u);

    TPictureIO doubled(TSprite(EnginePath(dir.OS("box.svg"))), false);
    doubled.scale = 2.0f;
    ASSERT_TRUE(doubled.Prepare());
    // The size is rounded before it is scaled: 11 * 2 = 22, whereas scaling first would give 20.4
    // and then 21.
    EXPECT_EQ(doubled.GetWidth(), 22u);
    EXPECT_EQ(doubled.GetHeight(), 10u);
    ASSERT_EQ(renderer.uploads.size(), 1u);
    EXPECT_FALSE(renderer.uploads[0].scaled);  // rasterised at the scale already
    EXPECT_EQ(renderer.uploads[0].width, 22);
    // Opaque red inside, premultiplied by the edge's coverage at the border.
    const uint8_t* centre = &renderer.uploads[0].rgba[(5 * 22 + 10) * 4];
    // The offset (5 * 22 + 10) * 4 = 480 is column 10 of row 5 in the 22 x 10 raster, well away
    // from the partly covered right edge.
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(centre[1], 0);

    // The ".svg" test of texture creation is case-sensitive.
    TPictureIO upper(TSprite(EnginePath(Write("BOX.SVG", svg))), false);
    upper.scale = 2.0f;
    ASSERT_TRUE(upper.Prepare());
    // The recorder sets scaled only in CreateSpriteFromPixels, so this flag shows which of the two
    // creation calls was used.
    EXPECT_TRUE(renderer.uploads.back().scaled);
    EXPECT_EQ(renderer.uploads.back().width, 22);

    SKIP_WITHOUT(kRgbaPng);
    TPictureIO png(TSprite(EnginePath(kRgbaPng)), false);
    png.scale = 2.0f;
    ASSERT_TRUE(png.Prepare());
    // A bitmap keeps its own size; the scale is handed to the renderer along with the unscaled
    // pixels.
    EXPECT_EQ(png.GetWidth(), 32u);
    EXPECT_TRUE(renderer.uploads.back().scaled);
    EXPECT_FLOAT_EQ(renderer.uploads.back().scale, 2.0f);
    // The scale is part of the key, so the same file at 1.00 and at 2.00 does not share a texture.
    EXPECT_EQ(renderer.uploads.back().key, EnginePath(kRgbaPng) + L"_0_2.00_0");
}

TEST_F(PictureObjects, DrawingGoesThroughTheRenderer) {
    SKIP_WITHOUT(kRgbaPng);
    RecordingPictureRenderer renderer;
    TSprite sprite(EnginePath(kRgbaPng));
    sprite.SetPosition(TPoint(7, 9));
    sprite.SetMirrored(true);
    TPictureIO picture(sprite, false);
    picture.blend = true;
    picture.scale = 1.0f;
    TMatrix3 identity;
    identity.SetIdentity();
    // Draw ends in the renderer's DrawSpriteEx, which the recorder marks as extended; the other
    // two calls arrive through DrawSprite.
    ASSERT_TRUE(picture.Draw(identity, 0.5f, 0xFF00FF, 2.0f, nullptr));
    // The rectangle is the target and its third number is a width, not a right edge: the recorded
    // width is 10. The source is the whole 32 x 32 picture.
    ASSERT_TRUE(picture.DrawScaled(TRect(1, 2, 10, 20), 0.25f, 7));
    // Here the rectangle selects the source part, and the result lands at the sprite's position, x
    // = 7, with the rectangle's width of 8.
    ASSERT_TRUE(picture.DrawStretched(TRect(4, 4, 8, 8), 1.0f, 3));
    ASSERT_EQ(renderer.draws.size(), 3u);
    const auto& ex = renderer.draws[0];
    EXPECT_TRUE(ex.extended);
    EXPECT_EQ(ex.x, 7);
    EXPECT_EQ(ex.y, 9);
    EXPECT_EQ(ex.width, 32);
    EXPECT_EQ(ex.factor, 2.0f);
    EXPECT_TRUE(ex.mirrored);
    EXPECT_TRUE(ex.blend);
    EXPECT_EQ(renderer.draws[1].source, TRect(0, 0, 32, 32));
    EXPECT_EQ(renderer.draws[1].width, 10);
    EXPECT_EQ(renderer.draws[2].source, TRect(4, 4, 8, 8));
    EXPECT_EQ(renderer.draws[2].x, 7);
    EXPECT_EQ(renderer.draws[2].width, 8);
    // Nothing to prepare, nothing drawn.
    TPictureIO empty;
    // A picture without a path has nothing to load, so Draw returns false before it reaches the
    // renderer.
    EXPECT_FALSE(empty.Draw(identity, 1, 0, 1, nullptr));
    EXPECT_EQ(renderer.draws.size(), 3u);
}

TEST_F(PictureObjects, RowsAndPixelsFollowTheBufferLayout) {
    uint8_t data[2 * 2 * 3] = {};
    TPictureIO picture;
    // A stride of 0 is worked out from the width: 2 pixels of 3 bytes give 6. With the rows stored
    // bottom-up, row 0 is the second one in memory.
    picture.SetPixels(data, 2, 2, 0, false, true);
    EXPECT_EQ(picture.stride, 6);
    EXPECT_EQ(picture.GetRow(0), data + 6);  // bottom-up
    EXPECT_EQ(picture.GetRow(2), nullptr);
    EXPECT_EQ(picture.GetRow(-1), nullptr);
    uint8_t* at = picture.GetRow(0);
    // SetPixel takes red, green, blue and alpha and moves the pointer on by one pixel, from 6 to
    // 9. With 3 bytes per pixel the alpha of 40 is not stored.
    picture.SetPixel(at, 10, 20, 30, 40);
    EXPECT_EQ(at, data + 9);
    EXPECT_EQ(data[6], 30);  // blue first
    EXPECT_EQ(data[8], 10);
    // The packed value has blue in its high byte and red in the low one: 30, 20, 10 give 0x1E,
    // 0x14, 0x0A.
    EXPECT_EQ(picture.GetPixel(TPoint(0, 0), 1.0f), 0x1E140Au);
    picture.pixels = nullptr;  // the buffer is the test's
}

TEST_F(PictureObjects, PixelsFromOutsideStayTheCallers) {
    RecordingPictureRenderer renderer;
    std::vector<uint8_t> data(2 * 2 * 4, 200);
    TPictureIO picture;
    EXPECT_TRUE(picture.LoadFromPixels(data.data(), 2, 2, 4));
    // The pixels are uploaded during the call and the pointer is dropped afterwards, so the caller
    // may free the buffer.
    EXPECT_EQ(picture.pixels, nullptr);
    EXPECT_EQ(picture.GetWidth(), 2u);
    ASSERT_EQ(renderer.uploads.size(), 1u);
    // The bytes arrive unchanged. Premultiplying would have turned each colour into 200 * 200 /
    // 255 = 156.
    EXPECT_EQ(renderer.uploads[0].rgba, data);
    EXPECT_TRUE(picture.GetSpriteHandle());
    picture.ReleaseTexture();
    EXPECT_EQ(data[0], 200);  // still there: the picture never owned it
}

TEST_F(PictureObjects, EmptyTexturesSizesFromOthersAndUtf8Paths) {
    SKIP_WITHOUT(kRgbaPng);
    RecordingPictureRenderer renderer;
    TPictureIO canvas;
    ASSERT_TRUE(canvas.CreateEmpty(40, 30, 4));
    ASSERT_EQ(renderer.uploads.size(), 1u);
    EXPECT_TRUE(renderer.uploads[0].rgba.empty());  // no pixels: an empty texture
    EXPECT_TRUE(renderer.uploads[0].keepBorders);
    EXPECT_EQ(canvas.GetWidth(), 40u);

    TPictureIO other(TSprite(EnginePath(kRgbaPng)), false), reader;
    // The size is stored in the picture passed in, not in the reader, as the next two checks show.
    EXPECT_TRUE(reader.ReadSizeFrom(other));
    EXPECT_EQ(other.GetWidth(), 32u);
    EXPECT_EQ(other.GetHeight(), 32u);
    EXPECT_EQ(renderer.uploads.size(), 1u);  // a header read makes no texture

    // Forward slashes become backslashes; the texture keeps its borders.
    const std::string utf8 = Write("b\xC3\xA4r.png", ReadBytes(kRgbaPng));
    TPictureIO script;
    ASSERT_TRUE(script.LoadPathUTF8(utf8.c_str()));
    EXPECT_TRUE(script.keepBorders);
    ASSERT_EQ(renderer.uploads.size(), 2u);
    // The last nine characters are the borders, scale and mask parts of the key; the leading 1
    // stands for the kept borders.
    EXPECT_EQ(renderer.uploads[1].key.substr(renderer.uploads[1].key.size() - 9), L"_1_1.00_0");
    // The two UTF-8 bytes have become one wide character; widening byte by byte, as EnginePath
    // does, would have left two.
    EXPECT_NE(renderer.uploads[1].key.find(L"b\u00e4r.png"), std::wstring::npos);

    // Copies of another picture's pixels into a fresh buffer.
    TPictureIO source;
    ASSERT_TRUE(ReadPictureFile(source, kRgbaPng));
    TPictureIO filled;
    const uint8_t grey[3] = {9, 9, 9};
    // Makes an 8 x 8 picture filled with grey and copies the 4 x 4 corner of the source to (4, 4).
    // So (0, 0) shows the fill with alpha 0, and (4, 4) holds the source's (0, 0).
    ASSERT_TRUE(filled.FillAndCopy(source, TRect(0, 0, 4, 4), TPoint(8, 8), grey, TPoint(4, 4)));
    EXPECT_EQ(filled.GetPixel(TPoint(0, 0), 1), 0x090909u);
    EXPECT_EQ(filled.GetAlphaAt(TPoint(0, 0)), 0);
    EXPECT_EQ(filled.GetPixel(TPoint(4, 4), 1), source.GetPixel(TPoint(0, 0), 1));
}
