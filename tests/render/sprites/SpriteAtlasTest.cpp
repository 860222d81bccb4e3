/*
 * Raw pixel bytes are loaded into sprite handles, and the tests check both the atlas bookkeeping
 * (parts, page rectangles, byte counts) and the pixels that come back after drawing. A typical
 * test makes a renderer, loads a picture, looks at the handle's parts and the pages they lie on,
 * then begins a scene, draws and compares single pixels. The global page size is the state shared
 * between tests, so the fixture saves and restores it. Further tests cover pictures queued until
 * the next scene, compressed pages, planar video frames and the uniforms handed to a custom
 * program.
 */
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Log.h"
#include "render/RenderTestSupport.h"

// Sprite handles on the atlas, drawn on Mesa.

namespace {

// Rows are tight, so callers pass w * 4 as the stride. The sizes are widened to size_t before they
// are multiplied, which keeps the product out of 32-bit arithmetic.
std::vector<uint8_t> Solid(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> p(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
        p[i + 3] = a;
    }
    return p;
}

// SetIdentity changes a matrix in place, so the constant is filled inside a lambda that runs once.
const TMatrix3 kIdentity = [] {
    TMatrix3 m;
    m.SetIdentity();
    return m;
}();

// Tests may set gAtlasPageSize freely, before or after MakeRenderer: the value found at SetUp is
// put back at TearDown, even when an assertion ends the test early.
class SpriteTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        savedPageSize = gAtlasPageSize;
    }
    void TearDown() override {
        gAtlasPageSize = savedPageSize;
        RendererTest::TearDown();
    }
    // Pages are found by index, and a slot outlives its texture: after a release the slot is still
    // there with a null texture. The part must belong to this renderer's atlas.
    TAtlasPage& PageOf(const TSpritePartHandle& part) { return *renderer->GetTextureAtlas()[size_t(part.pageIndex)]; }
    int32_t savedPageSize = 0;
};

}  // namespace

TEST_F(SpriteTest, TrimmedPictureGetsAPageOfItsOwn) {
    MakeRenderer(32, 24);
    std::vector<uint8_t> pixels(100 * 50 * 4, 0);
    // Only alpha is set, in columns 10 to 29 and rows 5 to 14. The trimmed source rectangle is
    // half open, hence (10, 5)-(30, 15), and its 20 x 10 texels land at the page's origin.
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x) pixels[size_t(y * 100 + x) * 4 + 3] = 255;
    TSpriteHandleRef handle;
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, pixels.data(), 100, 50, 4, 400, false));
    ASSERT_EQ(handle->parts.size(), 1u);
    const TSpritePartHandle& part = *handle->parts[0];
    EXPECT_EQ(std::vector<int32_t>({part.srcX0, part.srcY0, part.srcX1, part.srcY1}),
              std::vector<int32_t>({10, 5, 30, 15}));
    EXPECT_EQ(std::vector<int32_t>({part.pageX0, part.pageY0, part.pageX1, part.pageY1}),
              std::vector<int32_t>({0, 0, 20, 10}));
    // TRect takes x, y, width and height. The packer reserves one texel more than the part in each
    // direction, 21 x 11 for 20 x 10, while the byte count below covers the part alone: 800 bytes.
    EXPECT_EQ(PageOf(part).packer.usedRects, std::vector<TRect>{TRect(0, 0, 21, 11)});
    // The handle keeps the untrimmed width; only its part shrinks.
    EXPECT_EQ(handle->width, 100);
    EXPECT_EQ(handle->GetTextureBytes(), 20 * 10 * 4);
    EXPECT_NE(renderer->GetAtlasPage(*handle), nullptr);

    // Released, the page becomes the first free slot for the next picture.
    const int32_t index = part.pageIndex;
    renderer->ReleaseSpriteParts(handle);
    EXPECT_FALSE(handle);
    EXPECT_EQ(renderer->GetTextureAtlas()[size_t(index)]->texture, nullptr);
    const std::vector<uint8_t> small = Solid(4, 4, 1, 2, 3, 255);
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, small.data(), 4, 4, 4, 16, false));
    EXPECT_EQ(handle->parts[0]->pageIndex, index);
}

// A picture too wide for a page is cut into overlapping tiles. At 3000 wide the first covers
// columns 0 to 2046 and the second 2044 to 3000, so they share two columns: 2046 + 956 = 3002.
// Filtering at a tile's edge then finds real neighbouring texels.
TEST_F(SpriteTest, WidePicturesAreTiledWithGutters) {
    MakeRenderer(32, 24);
    gAtlasPageSize = 2048;
    const std::vector<uint8_t> pixels = Solid(3000, 100, 10, 20, 30, 255);
    TSpriteHandleRef handle;
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, pixels.data(), 3000, 100, 4, 3000 * 4, false));
    ASSERT_EQ(handle->parts.size(), 2u);
    const TSpritePartHandle& a = *handle->parts[0];
    const TSpritePartHandle& b = *handle->parts[1];
    EXPECT_EQ(a.pageX1, 2046);
    EXPECT_EQ(a.pageY1, 100);
    // The value depends on which sides have a neighbour: the first tile of this pair has one on
    // its right and gets 2, the last has one on its left and gets 1.
    EXPECT_EQ(a.gutters, 2);
    EXPECT_EQ(a.srcX0, 0);
    EXPECT_EQ(a.srcX1, 2046);
    EXPECT_EQ(b.pageX1, 956);
    EXPECT_EQ(b.gutters, 1);
    EXPECT_EQ(b.srcX0, 2044);
    EXPECT_EQ(b.srcX1, 3000);

    // As wide as the page: tiled; one narrower: a page of its own.
    const std::vector<uint8_t> edge = Solid(2048, 10, 1, 1, 1, 255);
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, edge.data(), 2048, 10, 4, 2048 * 4, false));
    ASSERT_EQ(handle->parts.size(), 2u);
    EXPECT_EQ(handle->parts[0]->pageX1, 2045);
    EXPECT_EQ(handle->parts[0]->gutters, 0);
    EXPECT_EQ(handle->parts[1]->pageX1, 4);
    EXPECT_EQ(handle->parts[1]->gutters, 1);
    // The width drops to 2047 but the stride stays at 2048 * 4, since the rows in memory are still
    // that long. Passing 2047 * 4 would shift each row against the one before.
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, edge.data(), 2047, 10, 4, 2048 * 4, false));
    EXPECT_EQ(handle->parts.size(), 1u);
}

// Tiles drawn scaled and filtered: the gutters keep the seams invisible.
TEST_F(SpriteTest, TiledPictureDrawnScaledShowsNoSeams) {
    MakeRenderer(32, 24, false);
    // Tiny pages force many tiles: 60 columns at no more than 8 a page need at least eight, so
    // plenty of seams fall inside the drawn area.
    gAtlasPageSize = 8;
    const std::vector<uint8_t> pixels = Solid(60, 6, 0, 200, 0, 255);
    TSpriteHandleRef handle;
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, pixels.data(), 60, 6, 4, 240, true));
    ASSERT_GT(handle->parts.size(), 5u);
    renderer->BeginScene(true, 0);
    renderer->DrawSprite(*handle, kIdentity, TRect(0, 0, 60, 6), 1.0f, 2.0f, 29.0f, 9.0f, 1.0f, false, 0xFFFFFF,
                         nullptr, false);
    // The sprite covers (1, 2)-(30, 11), shrunk across and stretched down. Each column from 1 to
    // 29 is read because a seam may fall on any of them.
    for (int x = 1; x < 30; ++x)
        for (int y : {3, 6, 9}) EXPECT_TRUE(Near(PixelAt(x, y, 24), {0, 200, 0, 255}, 3)) << x << "," << y;
}

TEST_F(SpriteTest, TransparentAndEmptyAndUnsupportedPictures) {
    MakeRenderer(32, 24);
    const std::vector<uint8_t> clear(16 * 16 * 4, 0);
    TSpriteHandleRef handle;
    // A picture with no visible texel still loads successfully. Trimming leaves nothing to store,
    // so callers must expect a valid handle with no parts, no bytes and no page.
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, clear.data(), 16, 16, 4, 64, false));
    EXPECT_TRUE(handle->parts.empty());
    EXPECT_EQ(handle->GetTextureBytes(), 0);
    EXPECT_EQ(renderer->GetAtlasPage(*handle), nullptr);

    // Null pixels reserve room for the full size: there is no alpha to trim by, so the one part is
    // the whole 12 x 7.
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, nullptr, 12, 7, 4, 0, false));
    ASSERT_EQ(handle->parts.size(), 1u);
    EXPECT_EQ(handle->parts[0]->srcX1, 12);
    EXPECT_EQ(handle->parts[0]->pageY1, 7);

    GLLogCapture log;
    const std::vector<uint8_t> two(8 * 8 * 2, 255);
    // Failure returns false but leaves the handle itself valid, with the 12 x 7 part from the
    // previous load gone.
    EXPECT_FALSE(renderer->CreateSpriteTexture(handle, two.data(), 8, 8, 2, 16, true));
    EXPECT_TRUE(handle->parts.empty());
    EXPECT_EQ(log.Count("Unsupported texture format. Bytes per texel: 2"), 1);
}

TEST_F(SpriteTest, RgbPicturesBecomeOpaque) {
    MakeRenderer(32, 24);
    std::vector<uint8_t> rgb(5 * 3 * 3);
    // Only red is written; green and blue stay at the vector's zero. The source has no alpha byte,
    // so the 255 read back below has to come from the load.
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200;
    TSpriteHandleRef handle;
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, rgb.data(), 5, 3, 3, 15, false));
    ASSERT_EQ(handle->parts.size(), 1u);
    renderer->BeginScene(true, 0);
    renderer->DrawSprite(*handle, kIdentity, TRect(0, 0, 5, 3), 0, 0, 5, 3, 1.0f, false, 0xFFFFFF, nullptr, false);
    // Column 4, row 2 is the last texel of the 5 x 3 picture, where a wrong 3-byte row step would
    // show.
    EXPECT_TRUE(Near(PixelAt(4, 2, 24), {200, 0, 0, 255}));
}

TEST_F(SpriteTest, DrawSpriteClipsMirrorsTintsAndAdds) {
    MakeRenderer(32, 24);
    // Left half red, right half blue.
    std::vector<uint8_t> pixels = Solid(8, 4, 255, 0, 0, 255);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) {
            pixels[size_t(y * 8 + x) * 4] = 0;
            pixels[size_t(y * 8 + x) * 4 + 2] = 255;
        }
    TSpriteHandleRef handle;
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, pixels.data(), 8, 4, 4, 32, false));

    renderer->BeginScene(true, 0);
    // Drawn at twice its size, the picture has its colour change at x 8, and the two samples lie
    // well inside either half.
    renderer->DrawSprite(*handle, kIdentity, TRect(0, 0, 8, 4), 0, 0, 16, 8, 1.0f, false, 0xFFFFFF, nullptr, false);
    EXPECT_TRUE(Near(PixelAt(1, 1, 24), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(14, 6, 24), {0, 0, 255, 255}));

    // Mirrored: blue on the left.
    renderer->BeginScene(true, 0);
    renderer->DrawSprite(*handle, kIdentity, TRect(0, 0, 8, 4), 0, 0, 16, 8, 1.0f, true, 0xFFFFFF, nullptr, false);
    EXPECT_TRUE(Near(PixelAt(1, 1, 24), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(PixelAt(14, 6, 24), {255, 0, 0, 255}));

    // A source of the right half only, tinted and at half alpha.
    renderer->BeginScene(true, 0);
    // Colours keep red in the low byte, so this tint is red 128, green 255, blue 0. The source
    // texels are pure blue, so multiplying leaves black, and alpha 0.5 becomes 128 on the cleared
    // layer.
    renderer->DrawSprite(*handle, kIdentity, TRect(4, 0, 4, 4), 0, 0, 8, 8, 0.5f, false, 0x0000FF00u | 0x80, nullptr,
                         false);
    // Tint (128, 0, 0) on blue gives black at half alpha; nothing beyond x 8.
    EXPECT_TRUE(Near(PixelAt(2, 2, 24), {0, 0, 0, 128}));
    EXPECT_TRUE(Near(PixelAt(10, 2, 24), {0, 0, 0, 0}));
    // A source that overlaps no part draws nothing.
    renderer->DrawSprite(*handle, kIdentity, TRect(20, 0, 4, 4), 10, 10, 8, 8, 1.0f, false, 0xFFFFFF, nullptr, false);
    EXPECT_TRUE(Near(PixelAt(12, 12, 24), {0, 0, 0, 0}));

    // Additive over red: red plus blue.
    renderer->BeginScene(true, 0);
    renderer->FillRect(TRect(0, 0, 32, 24), 0x000000FF, 1.0f);
    // Adding (0, 0, 255) to (255, 0, 0) gives magenta, and the alpha sum stops at 255. An ordinary
    // blend would have covered the red.
    renderer->DrawSprite(*handle, kIdentity, TRect(4, 0, 4, 4), 0, 0, 8, 8, 1.0f, false, 0xFFFFFF, nullptr, true);
    EXPECT_TRUE(Near(PixelAt(2, 2, 24), {255, 0, 255, 255}));
}

// Between BeginLineBatch and EndLineBatch sprites are only collected; the device sees one indexed
// draw at the end. The five share one handle and the same drawing state.
TEST_F(SpriteTest, BatchedSpritesDrawInOneCall) {
    MakeRenderer(32, 24);
    const std::vector<uint8_t> pixels = Solid(4, 4, 0, 255, 0, 255);
    TSpriteHandleRef handle;
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, pixels.data(), 4, 4, 4, 16, true));
    renderer->BeginScene(true, 0);
    // Taken after BeginScene, so draws made while starting the scene are not counted.
    const int before = counting->indexedDraws;
    renderer->BeginLineBatch();
    for (int i = 0; i < 5; ++i)
        renderer->DrawSprite(*handle, kIdentity, TRect(0, 0, 4, 4), float(i * 6), 0, 4, 4, 1.0f, false, 0xFFFFFF,
                             nullptr, false);
    EXPECT_EQ(counting->indexedDraws, before);
    renderer->EndLineBatch();
    EXPECT_EQ(counting->indexedDraws, before + 1);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(PixelAt(i * 6 + 2, 2, 24), {0, 255, 0, 255})) << i;
    // Sprites are 4 wide and start 6 apart, so columns 4 and 5 lie in the first gap. A batch that
    // joined its quads would fill them.
    EXPECT_TRUE(Near(PixelAt(5, 2, 24), {0, 0, 0, 0}));
}

TEST_F(SpriteTest, DrawSpriteExPlacesScalesAndReduces) {
    MakeRenderer(32, 24, false);
    const std::vector<uint8_t> pixels = Solid(64, 64, 255, 255, 255, 255);
    TSpriteHandleRef handle;
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, pixels.data(), 64, 64, 4, 256, true));
    renderer->BeginScene(true, 0);
    // The scale applies to the 64-texel size: 64 * 0.25 = 16, so the square covers (2, 2)-(18,
    // 18). Column 10 is inside it and column 19 beyond.
    renderer->DrawSpriteEx(*handle, kIdentity, 2, 2, 64, 0.25f, 1.0f, false, 0x0000FF, nullptr, false);
    EXPECT_TRUE(Near(PixelAt(10, 10, 24), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(19, 10, 24), {0, 0, 0, 0}));
    EXPECT_TRUE(renderer->reductionTargets.empty());

    // Drawn at 0.1 with mipmapping on: three halvings into pooled targets.
    MipmappingEnabled = true;
    // The drawn size is 6.4, and the halvings run 64, 32, 16, 8; one more would fall below the
    // drawn size. Two pooled targets are enough for the three steps.
    renderer->DrawSpriteEx(*handle, kIdentity, 20, 2, 64, 0.1f, 1.0f, false, 0xFFFFFF, nullptr, false);
    EXPECT_EQ(renderer->reductionTargets.size(), 2u);
    {
        RGBA p = PixelAt(22, 4, 24);
        EXPECT_TRUE(Near(p, {255, 255, 255, 255}, 8)) << p.r << " " << p.g << " " << p.b << " " << p.a;
    }
    renderer->DrawSpriteEx(*handle, kIdentity, 20, 2, 64, 0.1f, 1.0f, false, 0xFFFFFF, nullptr, false);
    // The same draw again finds its targets in the pool. A growing count here would mean new
    // targets for each reduced draw.
    EXPECT_EQ(renderer->reductionTargets.size(), 2u);
    // TearDown in this fixture puts back only the page size, so the switch is turned off by hand.
    MipmappingEnabled = false;
}

TEST_F(SpriteTest, PendingPicturesAppearAtTheNextBeginScene) {
    MakeRenderer(32, 24);
    const std::vector<uint8_t> pixels = Solid(16, 8, 255, 0, 0, 255);
    TSpriteHandleRef handle;
    // The call only queues the picture: the handle exists at once but has no parts until
    // BeginScene loads it. The factor 0.5 turns 16 x 8 into 8 x 4.
    ASSERT_TRUE(renderer->CreateSpriteFromPixels(handle, pixels.data(), 16, 8, 4, 64, 0.5f));
    EXPECT_TRUE(handle->parts.empty());
    EXPECT_EQ(renderer->GetPendingPictures().size(), 1u);
    renderer->BeginScene(true, 0);
    EXPECT_TRUE(renderer->GetPendingPictures().empty());
    ASSERT_EQ(handle->parts.size(), 1u);
    const TSpritePartHandle& part = *handle->parts[0];
    EXPECT_EQ(part.srcX1, 8);
    EXPECT_EQ(part.srcY1, 4);
    // The used area counts the part's own texels, 8 * 4 = 32, without the extra texel the packer
    // reserves.
    EXPECT_EQ(PageOf(part).usedArea, 32);
    // Source rectangles are in the reduced picture's texels, so the whole picture is 8 x 4 here,
    // not 16 x 8.
    renderer->DrawSprite(*handle, kIdentity, TRect(0, 0, 8, 4), 0, 0, 8, 4, 1.0f, false, 0xFFFFFF, nullptr, false);
    EXPECT_TRUE(Near(PixelAt(4, 2, 24), {255, 0, 0, 255}, 8));

    // Released before the pass: the entry goes with it.
    ASSERT_TRUE(renderer->CreateSpriteFromPixels(handle, pixels.data(), 16, 8, 4, 64, 1.0f));
    renderer->ReleaseSpriteTextures(handle);
    EXPECT_TRUE(renderer->GetPendingPictures().empty());
}

TEST_F(SpriteTest, RendererIsThePicturesRenderer) {
    // Cleared first, so the pointer found afterwards can only have been set while the renderer was
    // made. Destroying the renderer must clear it again, or it would dangle.
    SetPictureRenderer(nullptr);
    MakeRenderer(32, 24);
    EXPECT_EQ(GetPictureRenderer(), renderer.get());
    renderer.reset();
    EXPECT_EQ(GetPictureRenderer(), nullptr);
}

TEST_F(SpriteTest, CompressedPagesAreDxt5AndApproximateTheSource) {
    MakeRenderer(32, 24);
    // Set before the picture is loaded, because its page is created during the load.
    renderer->textureCompression = true;
    // A 6 x 5 picture: a dark-to-light ramp, opaque, with a half-transparent
    // bottom row.
    std::vector<uint8_t> pixels(6 * 5 * 4);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            uint8_t* p = &pixels[size_t(y * 6 + x) * 4];
            // The ramp tops out at 240, 170 and 225 in column 5, so no channel wraps.
            p[0] = uint8_t(40 + x * 40);
            p[1] = uint8_t(20 + x * 30);
            p[2] = uint8_t(x * 45);
            // Row 4 begins the second row of 4 x 4 blocks, so the half-transparent row shares no
            // block with the opaque ones above it.
            p[3] = y == 4 ? 128 : 255;
        }
    TSpriteHandleRef handle;
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, pixels.data(), 6, 5, 4, 24, true));
    ASSERT_EQ(handle->parts.size(), 1u);
    const TSpritePartHandle& part = *handle->parts[0];
    TAtlasPage& page = PageOf(part);
    // DXT5 stores whole 4 x 4 blocks, so 6 x 5 is rounded up to 8 x 8. The part's page and source
    // rectangles grow with it and reach past the real picture.
    EXPECT_EQ(page.width, 8.0f);
    EXPECT_EQ(page.height, 8.0f);
    EXPECT_EQ(part.pageX1, 8);
    EXPECT_EQ(part.srcY1, 8);
    // The level queries and glGetTexImage below read whichever texture is bound, so the page must
    // be bound first.
    page.texture->texture->Bind(0);
    GLint compressed = 0, format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(compressed, GL_TRUE);
    EXPECT_EQ(format, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);

    // Mesa decodes the blocks: four colours per block, so each texel lies
    // within a coarse step of the source and the whole close to it.
    std::vector<uint8_t> decoded(8 * 8 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, decoded.data());
    int total = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            for (int c = 0; c < 4; ++c) {
                // Rows are 8 texels long in the decoded page but 6 in the source, hence the two
                // strides. The bytes are promoted to int before subtracting, so a negative
                // difference does not wrap.
                const int error = std::abs(decoded[size_t(y * 8 + x) * 4 + c] - pixels[size_t(y * 6 + x) * 4 + c]);
                EXPECT_LE(error, 40) << x << "," << y << " channel " << c;
                total += error;
            }
    EXPECT_LE(total / (6 * 5 * 4), 12);
    // The padding beyond the picture is transparent.
    EXPECT_LE(decoded[size_t(7 * 8 + 7) * 4 + 3], 40);
}

namespace {

// The conversion the frame program makes, in floats, for one sample.
RGBA ReferenceYuv(uint8_t Y, uint8_t U, uint8_t V) {
    // Chroma is centred on zero before the weights apply. For Y 40, U 100, V 170 this gives y
    // 0.157, u -0.108 and v 0.167, and the result is (89, 4, 0): blue comes out negative and is
    // clamped.
    const double y = Y / 255.0, u = U / 255.0 - 0.5, v = V / 255.0 - 0.5;
    auto byte = [](double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); };
    return {byte((y + 1.403 * v - 0.06641) * 1.071134), byte((y - 0.344 * u - 0.714 * v - 0.05859) * 1.062236),
            byte((y + 1.770 * u - 0.06641) * 1.071134), 255};
}

}  // namespace

TEST_F(SpriteTest, VideoFramesConvertToRgb) {
    MakeRenderer(32, 24);
    // Width 16 fills its packed texels exactly, while 12 leaves the last chroma texel of a row
    // partly filled.
    for (int32_t width : {16, 12}) {
        const int32_t height = 8;
        TRenderTarget* target = renderer->CreateRenderTarget(width, height, true);
        ASSERT_NE(target, nullptr);
        // Exactly one frame's bytes on the heap: a read past it is caught by
        // the sanitizers.
        const size_t luma = size_t(width * height);
        // A full luma plane is followed by two quarter-size chroma planes, U then V, with no row
        // padding: 128 + 32 + 32 = 192 bytes at width 16.
        std::vector<uint8_t> frame(luma + luma / 2);
        // Luma rises by 10 a column and reaches 190 at column 15, so a sample taken from the wrong
        // column is off by far more than the tolerance.
        for (size_t i = 0; i < luma; ++i) frame[i] = uint8_t(40 + (i % size_t(width)) * 10);
        for (size_t i = luma; i < luma + luma / 4; ++i) frame[i] = 100;
        for (size_t i = luma + luma / 4; i < frame.size(); ++i) frame[i] = 170;
        renderer->BeginScene(true, 0);
        renderer->DrawVideoFrame(target, frame.data());
        ASSERT_NE(target->framebuffer, nullptr);
        // Four samples share one texel, so the luma texture is a quarter of the width, rounded up:
        // 4 for 16 and 3 for 12. Chroma has half as many samples a row, which gives 2 for both
        // widths.
        EXPECT_EQ(target->yTexture->width, (width + 3) / 4);
        EXPECT_EQ(target->uTexture->width, (width + 7) / 8);
        EXPECT_EQ(target->uTexture->height, height / 2);
        if (width % 8 == 0) {
            // DrawVideoFrame leaves the conversion pending, so it is carried out here before the
            // record's framebuffer is bound and read.
            renderer->ConvertPendingVideoFrame(target);
            target->framebuffer->Bind();
            for (int32_t x : {0, 5, width - 1}) {
                const RGBA expected = ReferenceYuv(uint8_t(40 + x * 10), 100, 170);
                EXPECT_TRUE(Near(PixelAt(x, 3, height), expected, 1)) << "x " << x;
            }
        }
        renderer->FreeRenderTarget(target);
    }
}

TEST_F(SpriteTest, ResolutionReachesOnlyProgramsThatDeclareIt) {
    // SetUp has already saved the old value, so changing it ahead of MakeRenderer is still undone
    // at TearDown.
    gAtlasPageSize = 256;
    MakeRenderer(32, 24);
    const std::vector<uint8_t> pixels = Solid(4, 4, 255, 255, 255, 255);
    TSpriteHandleRef handle;
    ASSERT_TRUE(renderer->CreateSpriteTexture(handle, pixels.data(), 4, 4, 4, 16, false));
    ASSERT_EQ(handle->parts.size(), 1u);

    // The built-in textured program has no "resolution": nothing is logged.
    SetLogLevel(2);
    GLLogCapture log;
    renderer->BeginScene(true, 0);
    renderer->DrawSprite(*handle, kIdentity, TRect(0, 0, 4, 4), 0, 0, 4, 4, 1.0f, false, 0xFFFFFF, nullptr, false);
    EXPECT_TRUE(Near(PixelAt(1, 1, 24), {255, 255, 255, 255}));
    EXPECT_EQ(log.Count("no uniform resolution"), 0);

    // A game's program that reads it gets the page size.
    std::unique_ptr<TShader> program(device->CreateShader());
    // The program shows its inputs as colour: the page size over 1024 in red and green, and the
    // texel times the tint in blue, which proves that the usual uniforms still arrive.
    ASSERT_TRUE(program->CreateRuntime(R"(
uniform sampler2D texel;
uniform vec4 color;
uniform vec2 resolution;
varying vec2 v_uv;
void main() { gl_FragColor = vec4(resolution / 1024.0, texture2D(texel, v_uv).b * color.b, 1.0); }
)",
                                       R"(
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
varying vec2 v_uv;
void main() { v_uv = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }
)",
                                       nullptr, nullptr));
    renderer->DrawSprite(*handle, kIdentity, TRect(0, 0, 4, 4), 8, 0, 4, 4, 1.0f, false, 0xFFFFFF, program.get(),
                         false);
    // The page's real width is used instead of the requested size. A 256-wide page, for example,
    // would give 256 / 1024 * 255 = 63.75, rounded to 64.
    const float side = PageOf(*handle->parts[0]).width;
    const int expected = int(std::lround(side / 1024.0f * 255.0f));
    EXPECT_TRUE(Near(PixelAt(9, 1, 24), {expected, expected, 255, 255}));
    EXPECT_EQ(log.Count("no uniform resolution"), 0);
}
