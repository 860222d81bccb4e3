/*
 * Uploads texels through textures made by the fixture's device, then compares what the GL context
 * holds or draws with the expected bytes. Results come back by two paths: some tests draw a quad
 * into a framebuffer and read its pixels, the others query GL directly. The direct queries act on
 * whatever texture is bound to the active unit, so the tests bind the texture under test before
 * asking. Textures are created before they are filled, and each test makes its own.
 */
#include <GL/glew.h>

#include <random>

#include "GLTestSupport.h"
#include "graphicslib/GLPasses.h"

namespace {

using TextureGL = GLTest;

// The standard fixes the output of mt19937, so a seed gives the same bytes on every run and
// platform and a failing case can be repeated. The cast keeps the low 8 bits of each 32-bit draw.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// Texel (x, y) of tightly packed rows as RGBA; RGB reads alpha 255.
std::vector<uint8_t> TexelRGBA(const std::vector<uint8_t>& texels, int bytesPerTexel, int width, int x, int y) {
    // No row padding is counted: with 3 bytes per texel and width 5, texel (2, 1) starts at byte
    // (1 * 5 + 2) * 3 = 21.
    const uint8_t* t = &texels[(static_cast<size_t>(y) * width + x) * bytesPerTexel];
    // The cast on 255 keeps both arms uint8_t; a plain 255 would make the result an int, which
    // braces refuse to narrow.
    return {t[0], t[1], t[2], bytesPerTexel == 4 ? t[3] : uint8_t(255)};
}

// Drawing a texture 1:1 into a target gives back its texels exactly; RGB
// rows whose length is no multiple of 4 bytes must not come out skewed.
TEST_F(TextureGL, TexturedQuadReadsBackTheSourceTexels) {
    std::unique_ptr<TShader> program = LoadProgram("textured.bin");
    struct Case {
        int bytesPerTexel, width, height;
        bool byRect;
    };
    // The RGB rows are 3, 9, 15, 21, 39 and 48 bytes long, so all but the 16-texel one break
    // 4-byte alignment. RGBA rows are multiples of 4 at any width.
    const Case cases[] = {{3, 1, 3, false},  {3, 3, 2, false}, {3, 5, 4, true}, {3, 7, 3, false}, {3, 13, 5, true},
                          {3, 16, 2, false}, {4, 3, 3, false}, {4, 5, 2, true}, {4, 13, 4, false}};
    // A new seed per case gives each texture different contents, so texels left over from the case
    // before would not match.
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytesPerTexel << " bytes, " << c.width << "x" << c.height
                                        << (c.byRect ? " by rectangle" : " whole"));
        std::vector<uint8_t> texels = RandomBytes(size_t(c.width) * c.height * c.bytesPerTexel, seed++);
        std::unique_ptr<TTexture> texture(device->CreateTexture());
        // Nearest filtering takes one texel per pixel without blending, which the exact comparison
        // below depends on.
        texture->Create({.nearestMin = true,
                         .nearestMag = true,
                         .bytesPerTexel = c.bytesPerTexel,
                         .width = c.width,
                         .height = c.height});
        ASSERT_TRUE(texture->IsValid());
        EXPECT_EQ(texture->width, c.width);
        if (c.byRect)
            texture->UpdateRect(0, 0, c.width, c.height, texels.data());
        else
            texture->Upload(texels.data());
        texture->SetSampler(true, kWrapClamp, 0, 0, 0, 0);

        std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
        // The target has the size of the texture, so each pixel centre falls on a texel centre.
        target->Create(true, false, false, c.width, c.height, false);
        target->Bind();
        DrawTexturedQuad(*program, *texture, float(c.width), float(c.height), 0, 0, float(c.width), float(c.height));
        // The pixels are read as RGBA even when the source is RGB, hence 4 bytes per pixel here.
        std::vector<uint8_t> read(size_t(c.width) * c.height * 4);
        target->ReadPixels(read.data());
        // The projection puts texture row 0 at the top; reads start at the bottom.
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Flips the row: with height 4, texture row 0 is compared with read row 3.
                const uint8_t* p = &read[(size_t(c.height - 1 - y) * c.width + x) * 4];
                ASSERT_EQ(std::vector<uint8_t>(p, p + 4), TexelRGBA(texels, c.bytesPerTexel, c.width, x, y))
                    << "texel " << x << "," << y;
            }
        }
        // Leaves the target before it is destroyed at the end of this pass of the loop.
        device->BindBackBuffer();
    }
}

// Replaces columns 1 to 3 of rows 2 and 3 in a black 5x4 image. The patch holds no zero, so a
// texel that lands in the wrong place shows on either side of the rectangle's edge.
TEST_F(TextureGL, UpdateRectWritesFromRowY) {
    const int width = 5, height = 4;
    std::vector<uint8_t> base(width * height * 3, 0);
    const uint8_t patch[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};  // 3x2 RGB
    std::unique_ptr<TTexture> texture(device->CreateTexture());
    texture->Create({.bytesPerTexel = 3, .width = width, .height = height});
    texture->Upload(base.data());
    texture->UpdateRect(1, 2, 3, 2, patch);
    std::vector<uint8_t> image(width * height * 3);
    texture->Bind(0);
    // Rows here are 15 bytes. With GL's default pack alignment of 4 they would start 16 bytes
    // apart, and the last would end at byte 63 of a 60-byte buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // No upper bound on y is needed, since the patch reaches the last row.
            bool inside = x >= 1 && x < 4 && y >= 2;
            // Only red is compared: texel (2, 3) expects patch[(1 * 3 + 1) * 3] = patch[12], which
            // is 13.
            uint8_t expected = inside ? patch[((y - 2) * 3 + (x - 1)) * 3] : 0;
            EXPECT_EQ(image[(y * width + x) * 3], expected) << x << "," << y;
        }
    }
}

TEST_F(TextureGL, FloatTexelsAreStoredAsRGBA) {
    std::unique_ptr<TTexture> texture(device->CreateTexture());
    texture->CreateFloat(2, 1);
    ASSERT_TRUE(texture->IsValid());
    // Two RGBA texels. The second holds -1 and 2, outside the range a byte can show, and they must
    // read back as 0 and 255.
    const float texels[] = {0.0f, 51 / 255.0f, 1.0f, 204 / 255.0f, -1.0f, 2.0f, 102 / 255.0f, 1.0f};
    texture->Upload(texels);
    std::vector<uint8_t> image(8);
    texture->Bind(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    EXPECT_EQ(image, (std::vector<uint8_t>{0, 51, 255, 204, 0, 255, 102, 255}));
}

// Asks about the texture bound to the active unit, so the caller binds first. GL leaves the value
// alone when a query fails, so the result is then 0.
GLint LevelParameter(GLenum name, int level = 0) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

// One DXT5 block of opaque red: both alpha endpoints 255, both colour
// endpoints red in RGB565, all indices 0.
std::vector<uint8_t> RedBlocks(int blocks) {
    // A DXT5 block is 16 bytes and covers 4x4 texels.
    const uint8_t block[16] = {255, 255, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    std::vector<uint8_t> data;
    for (int i = 0; i < blocks; ++i) data.insert(data.end(), block, block + 16);
    return data;
}

// The texture reports the size it was asked for, 10x6, while GL stores whole 4x4 blocks: 10 rounds
// up to 12 and 6 to 8.
TEST_F(TextureGL, CompressedRGBAIsDXT5RoundedToBlocks) {
    std::unique_ptr<TTexture> texture(device->CreateTexture());
    texture->Create({.compressed = true, .width = 10, .height = 6});
    EXPECT_EQ(texture->width, 10);
    EXPECT_EQ(texture->height, 6);
    texture->Bind(0);
    EXPECT_EQ(LevelParameter(GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    EXPECT_EQ(LevelParameter(GL_TEXTURE_WIDTH), 12);
    EXPECT_EQ(LevelParameter(GL_TEXTURE_HEIGHT), 8);

    // The whole image is replaced by width x height bytes of blocks.
    std::vector<uint8_t> blocks = RedBlocks(3 * 2);
    // The rectangle is given in the stored size, not the requested one. DXT5 takes one byte per
    // texel, so 12 * 8 = 96 bytes are the 6 blocks of 16.
    texture->UpdateRect(0, 0, 12, 8, blocks.data());
    std::vector<uint8_t> image(12 * 8 * 4);
    texture->Bind(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL decompresses the blocks when the image is read as RGBA.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    for (size_t i = 0; i < image.size(); i += 4)
        ASSERT_EQ(std::vector<uint8_t>(image.begin() + i, image.begin() + i + 4),
                  (std::vector<uint8_t>{255, 0, 0, 255}))
            << "texel " << i / 4;
}

// Only RGBA has a compressed form: compressed RGB is plain RGB, and its
// rectangles are plain texels.
TEST_F(TextureGL, CompressedRGBStaysPlainRGB) {
    std::unique_ptr<TTexture> texture(device->CreateTexture());
    texture->Create({.compressed = true, .bytesPerTexel = 3, .width = 5, .height = 3});
    texture->Bind(0);
    EXPECT_EQ(LevelParameter(GL_TEXTURE_COMPRESSED), GL_FALSE);
    // A block format would have rounded this width to 8.
    EXPECT_EQ(LevelParameter(GL_TEXTURE_WIDTH), 5);
    std::vector<uint8_t> texels = RandomBytes(5 * 3 * 3, 7);
    texture->UpdateRect(0, 0, 5, 3, texels.data());
    std::vector<uint8_t> image(texels.size());
    texture->Bind(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    EXPECT_EQ(image, texels);
}

TEST_F(TextureGL, MipmapsAreBuiltAndFiltered) {
    std::unique_ptr<TTexture> texture(device->CreateTexture());
    texture->Create({.nearestMin = true, .nearestMag = true, .mipmaps = true, .width = 4, .height = 4});
    texture->Bind(0);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);  // mipmaps override the filter flags
    // The hardware's maximum anisotropy; a small texture on a software
    // rasterizer, which would probe for it at every pixel it draws,
    // magnified or not, filters trilinearly. A large one keeps it there too.
    GLfloat anisotropy = 0, maxAnisotropy = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    EXPECT_EQ(anisotropy, SoftwareRasterizer() ? 1.0f : maxAnisotropy);
    {
        std::unique_ptr<TTexture> large(device->CreateTexture());
        large->Create({.mipmaps = true, .width = 512, .height = 512});
        large->Bind(0);
        GLfloat largeAnisotropy = 0;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &largeAnisotropy);
        EXPECT_EQ(largeAnisotropy, maxAnisotropy);
        // Puts the small texture back on unit 0 before the large one is destroyed at the closing
        // brace.
        texture->Bind(0);
    }

    // Half black, half white: the 1x1 level is mid grey.
    std::vector<uint8_t> texels(4 * 4 * 4, 255);
    // Blackens the first two rows but leaves alpha at 255. The average is 8 * 255 / 16 = 127.5,
    // and the tolerance below accepts it rounded either way.
    for (int i = 0; i < 8; ++i) std::fill_n(&texels[i * 4], 3, 0);
    texture->Upload(texels.data());
    // The smaller levels are computed from level 0, so this follows the upload.
    texture->GenerateMipmaps();
    texture->Bind(0);
    // Level 0 is 4x4, level 1 is 2x2 and level 2 is 1x1.
    EXPECT_EQ(LevelParameter(GL_TEXTURE_WIDTH, 2), 1);
    uint8_t smallest[4] = {};
    glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, smallest);
    EXPECT_NEAR(smallest[0], 128, 1);

    // Turns blending between two levels into a choice of the nearest one.
    texture->EnableMipmapFilter(true);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
}

// A 2-texel strip (red, green) drawn with u from -1 to 2 over 12 pixels:
// each texel covers 2 pixels, the wrap mode decides the rest.
TEST_F(TextureGL, WrapModesAndBorderColour) {
    std::unique_ptr<TShader> program = LoadProgram("textured.bin");
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    std::unique_ptr<TTexture> texture(device->CreateTexture());
    texture->Create({.nearestMin = true, .nearestMag = true, .width = 2, .height = 1});
    texture->Upload(texels);
    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    target->Create(true, false, false, 12, 1, false);

    struct Case {
        int32_t wrap;
        const char* expected;  // R, G or B (the border colour) per pixel
    };
    // Pixel i samples u = -1 + (i + 0.5) / 4, so pixels 0 to 3 lie left of the texture, 4 to 7 on
    // it and 8 to 11 right of it. Pixel 0 has u = -0.875, which repeats to 0.125, the red texel;
    // clamping also gives red, and the border mode gives blue.
    const Case cases[] = {
        {kWrapRepeat, "RRGGRRGGRRGG"},
        {kWrapClamp, "RRRRRRGGGGGG"},
        {kWrapBorder, "BBBBRRGGBBBB"},
    };
    for (const Case& c : cases) {
        texture->Bind(0);
        // The last four arguments are the border colour. Blue occurs in neither texel, so a border
        // pixel can't be mistaken for one.
        texture->SetSampler(true, c.wrap, 0, 0, 1, 1);
        target->Bind();
        QuadUV uv;
        uv.u0 = -1;
        uv.u1 = 2;
        DrawTexturedQuad(*program, *texture, 12, 1, 0, 0, 12, 1, uv);
        std::vector<uint8_t> pixels = ReadRGBA(0, 0, 12, 1);
        std::string seen;
        for (int x = 0; x < 12; ++x) {
            const uint8_t* p = &pixels[x * 4];
            // A pixel without any full component, such as a blend of two texels, shows as a
            // question mark in the failure text.
            seen += p[0] == 255 ? 'R' : p[1] == 255 ? 'G' : p[2] == 255 ? 'B' : '?';
        }
        EXPECT_EQ(seen, c.expected) << "wrap " << c.wrap;
    }
}

// Reads the binding from GL itself instead of the device's records. The active unit is restored
// afterwards, because a unit changed behind the device's back would disturb the very state being
// tested. Starting at -1 keeps a failed query apart from 0, which means nothing is bound.
GLint BoundTexture(int unit) {
    GLint active = 0, bound = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(active);
    return bound;
}

TEST_F(TextureGL, BindAndUnbindKeepTheContextInStep) {
    std::unique_ptr<TTexture> a(device->CreateTexture()), b(device->CreateTexture());
    a->Create({.width = 1, .height = 1});
    b->Create({.width = 1, .height = 1});
    auto* glA = static_cast<TTextureGL*>(a.get());
    auto* glB = static_cast<TTextureGL*>(b.get());
    a->Bind(3);
    b->Bind(0);
    EXPECT_EQ(BoundTexture(3), GLint(glA->textureId));
    EXPECT_EQ(BoundTexture(0), GLint(glB->textureId));
    device->UnbindTexture(0);
    device->UnbindTexture(3);
    EXPECT_EQ(BoundTexture(0), 0);
    EXPECT_EQ(BoundTexture(3), 0);
    // Binds the texture that was on this unit before the unbinding. If the device still remembered
    // it as bound and skipped the GL call, the unit would stay empty.
    b->Bind(0);
    EXPECT_EQ(BoundTexture(0), GLint(glB->textureId));

    // Deleting the texture on unit 0 empties the unit; a texture bound
    // afterwards is really bound, whatever name it got.
    b.reset();
    EXPECT_EQ(BoundTexture(0), 0);
    std::unique_ptr<TTexture> c(device->CreateTexture());
    c->Create({.width = 1, .height = 1});
    device->UnbindTexture(1);  // leaves unit 1 selected
    // GL may hand out the name of the deleted texture again, so a remembered name is no proof of a
    // binding. This call also has to select unit 0 again first.
    c->Bind(0);
    EXPECT_EQ(BoundTexture(0), GLint(static_cast<TTextureGL*>(c.get())->textureId));
}

}  // namespace
