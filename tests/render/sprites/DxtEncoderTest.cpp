/*
 * Turns small pixel patterns into DXT5 blocks through the renderer and compares the bytes read
 * back with fixed values or with what EncodeDXT5Block gives. Fill makes the RGBA input, Encode in
 * the fixture runs the renderer and fetches the blocks, and the small readers pick fields out of
 * one 16-byte block. Encode relies on the renderer and device, so the tests using it call
 * MakeRenderer first. Two tests read no blocks back: one passes a null target and checks the bound
 * framebuffer, the other checks the limit on the atlas page size.
 */
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "render/RenderTestSupport.h"

// The block encoder on the device (Mesa), checked against the processor
// encoder and the published block layout.

namespace {

class DxtEncoderTest : public RendererTest {
protected:
    // The blocks EncodeDXT5 leaves in a compressed texture.
    std::vector<uint8_t> Encode(const std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
        std::unique_ptr<TTexture> texture(device->CreateTexture());
        texture->Create(TTextureOptions{true, true, false, true, 4, width, height});
        renderer->EncodeDXT5(pixels.data(), width, height, texture.get());
        // The read below takes the image from whatever texture is bound, so the bind has to come
        // first.
        texture->Bind(0);
        // A 4 x 4 block takes 16 bytes, so the size in bytes equals the texel count. This holds
        // only when both sides are multiples of 4: 5 x 4 would need 32 bytes but get 20.
        std::vector<uint8_t> blocks(size_t(width) * size_t(height));
        glGetCompressedTexImage(GL_TEXTURE_2D, 0, blocks.data());
        return blocks;
    }
};

// Rows are stored top down without padding, 4 bytes a texel: with width 8, texel (5, 2) starts at
// byte (2 * 8 + 5) * 4 = 84. The callback is a plain function pointer, so a lambda passed here
// cannot capture.
std::vector<uint8_t> Fill(int32_t width, int32_t height, std::array<uint8_t, 4> (*at)(int32_t x, int32_t y)) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const auto p = at(x, y);
            std::copy(p.begin(), p.end(), pixels.begin() + (y * width + x) * 4);
        }
    return pixels;
}

uint64_t AlphaIndices(const uint8_t* block) {
    uint64_t bits = 0;
    // Widened before the shift, since the last byte moves up by 40 bits, more than an int holds.
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    return bits;
}

// Texel k counts along the rows, so k = 5 is the second texel of the second row. Index 2 covers
// bits 6 to 8 and crosses a byte boundary, which is why the six bytes are joined first.
int AlphaIndex(const uint8_t* block, int k) { return int((AlphaIndices(block) >> (3 * k)) & 7); }

// Low byte first: the bytes 0x00, 0xF8 read as 0xF800.
uint16_t Word(const uint8_t* block, int at) { return uint16_t(block[at] | (block[at + 1] << 8)); }

}  // namespace

TEST_F(DxtEncoderTest, DeviceProgramEncodesTheAlphaEdgeCases) {
    MakeRenderer(32, 24);
    // Opaque, transparent, and a block holding only alpha 0 and 255 (the
    // even columns opaque).
    const auto pixels = Fill(12, 4, [](int32_t x, int32_t) -> std::array<uint8_t, 4> {
        if (x < 4) return {200, 100, 50, 255};
        if (x < 8) return {0, 0, 0, 0};
        return {90, 90, 90, uint8_t(x % 2 ? 0 : 255)};
    });
    const std::vector<uint8_t> blocks = Encode(pixels, 12, 4);
    // The byte checks below cannot tell which encoder made the blocks, so the device program
    // itself is required here.
    ASSERT_TRUE(renderer->dxtProgram && renderer->dxtProgram->IsValid()) << "the device encoder did not build";
    EXPECT_FALSE(renderer->dxtProgramFailed);
    const uint8_t* opaque = &blocks[0];
    EXPECT_EQ(opaque[0], 255);
    EXPECT_EQ(AlphaIndices(opaque), 0u);
    const uint8_t* clear = &blocks[16];
    EXPECT_EQ(clear[1], 0);
    // With both alpha end points at 0 several indices would decode alike; the test pins index 1.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(AlphaIndex(clear, k), 1) << k;
    const uint8_t* mixed = &blocks[32];
    // The end points sit 7 inside the real range: 255 - 7 = 248 and 0 + 7 = 7. Opaque texels then
    // take index 0 and transparent ones index 1.
    EXPECT_EQ(mixed[0], 248);
    EXPECT_EQ(mixed[1], 7);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(AlphaIndex(mixed, k), k % 2 ? 1 : 0) << k;
    // End point 0 is never the smaller word.
    for (int b = 0; b < 3; ++b) EXPECT_GE(Word(&blocks[size_t(b) * 16], 8), Word(&blocks[size_t(b) * 16], 10));
}

TEST_F(DxtEncoderTest, BlocksComeLeftToRightAndTopDown) {
    MakeRenderer(32, 24);
    // Colours are packed 5:6:5 with red in the top bits, so pure red is 0xF800 and pure blue
    // 0x001F.
    const uint16_t red = 31 << 11, blue = 31;
    // 8 x 4: a red block left of a blue one.
    auto wide =
        Encode(Fill(8, 4,
                    [](int32_t x, int32_t) -> std::array<uint8_t, 4> {
                        return x < 4 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 255, 255};
                    }),
               8, 4);
    ASSERT_EQ(wide.size(), 32u);
    EXPECT_EQ(Word(&wide[0], 8), red);
    EXPECT_EQ(Word(&wide[16], 8), blue);
    // 4 x 8: the upper rows red, the lower blue; the red block comes first.
    auto tall =
        Encode(Fill(4, 8,
                    [](int32_t, int32_t y) -> std::array<uint8_t, 4> {
                        return y < 4 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 255, 255};
                    }),
               4, 8);
    EXPECT_EQ(Word(&tall[0], 8), red);
    // The second block row starts at byte 16, as a 4-texel width holds one block per row.
    EXPECT_EQ(Word(&tall[16], 8), blue);
}

TEST_F(DxtEncoderTest, DeviceAndProcessorAgreeOnNoisyBlocks) {
    MakeRenderer(32, 24);
    constexpr int32_t kSize = 32;
    std::mt19937 random(7);
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    for (uint8_t& byte : pixels) byte = uint8_t(random());
    // This local hides the fixture's device for the rest of the test.
    const std::vector<uint8_t> device = Encode(pixels, kSize, kSize);
    int same = 0, total = 0;
    for (int32_t by = 0; by < kSize / 4; ++by)
        for (int32_t bx = 0; bx < kSize / 4; ++bx) {
            uint8_t block[16];
            // For bx = 1, by = 2 the source starts at byte (2 * 4 * 32 + 4) * 4 = 1040, and the
            // matching device block at (2 * 8 + 1) * 16 = 272. The second argument is the full
            // image row in bytes, not the block's.
            EncodeDXT5Block(&pixels[size_t(by * 4 * kSize + bx * 4) * 4], kSize * 4, block);
            const uint8_t* fromDevice = &device[size_t(by * (kSize / 4) + bx) * 16];
            // End points agree exactly; an index may differ where a texel
            // lies halfway between two palette entries.
            EXPECT_EQ(std::vector<uint8_t>(block, block + 2), std::vector<uint8_t>(fromDevice, fromDevice + 2));
            EXPECT_EQ(std::vector<uint8_t>(block + 8, block + 12),
                      std::vector<uint8_t>(fromDevice + 8, fromDevice + 12));
            same += std::equal(block, block + 16, fromDevice) ? 1 : 0;
            ++total;
        }
    // Integer form of at least 90 percent: of 64 blocks, 58 or more must match in full.
    EXPECT_GE(same * 10, total * 9);
}

TEST_F(DxtEncoderTest, NullTargetEncodesWithoutUploadAndKeepsTheRenderTarget) {
    MakeRenderer(32, 24);
    TFramebuffer* target = device->CreateFramebuffer();
    target->Create(true, false, false, 16, 16, false);
    target->Bind();
    const auto pixels = Fill(8, 8, [](int32_t, int32_t) -> std::array<uint8_t, 4> { return {1, 2, 3, 4}; });
    renderer->EncodeDXT5(pixels.data(), 8, 8, nullptr);
    EXPECT_EQ(device->GetCurrentTarget(), target);
    // Unbinds the framebuffer, which also lets the test delete it at the end while it is no longer
    // current.
    device->BindBackBuffer();
    renderer->EncodeDXT5(pixels.data(), 8, 8, nullptr);
    EXPECT_EQ(device->GetCurrentTarget(), nullptr);
    delete target;
}

TEST_F(DxtEncoderTest, RowsWiderThanTheStagingTextureAreEncodedOnTheProcessor) {
    MakeRenderer(32, 24);
    constexpr int32_t kWidth = 8192 + 4;
    const auto pixels = Fill(kWidth, 4, [](int32_t x, int32_t) -> std::array<uint8_t, 4> {
        return {uint8_t(x), uint8_t(x >> 4), 7, 255};
    });
    const std::vector<uint8_t> blocks = Encode(pixels, kWidth, 4);
    // The last block, 8196 / 4 - 1 = 2048, begins at texel 8192, just past the staging width. The
    // image is one block high, so bx * 16 serves as offset into both pixels and blocks.
    for (int32_t bx : {0, 1000, kWidth / 4 - 1}) {
        uint8_t expected[16];
        EncodeDXT5Block(&pixels[size_t(bx) * 16], kWidth * 4, expected);
        EXPECT_TRUE(std::equal(expected, expected + 16, &blocks[size_t(bx) * 16])) << bx;
    }
}

TEST_F(DxtEncoderTest, CompressedAtlasPagesStayWithinTheStagingTexture) {
    const int32_t saved = gAtlasPageSize;
    renderer = std::make_unique<TRenderer>(true, 1, false, false, true, TPoint(kSurfaceWidth, kSurfaceHeight));
    TPoint surface(kSurfaceWidth, kSurfaceHeight), render(32, 24);
    ASSERT_TRUE(renderer->InitGraphics(&surface, &render, &viewport));
    EXPECT_LE(gAtlasPageSize, 8192);
    // A device limit of 4096 would give 4096 here, one of 16384 gives 8192.
    EXPECT_EQ(renderer->atlasPageSize, std::min(8192, device->GetMaxTextureSize()));
    gAtlasPageSize = saved;
}
