// Pictures on the real graphics device (Mesa, headless): the texture holds
// the decoded pixels, the cache shares it, and preloaded pictures get theirs
// on the main thread.
#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "graphicslib/GLTestSupport.h"
#include "graphicslib/SubSystemGL.h"
#include "render/pictures/PictureTestSupport.h"

namespace {

// On the process's shared window and context: a window made and destroyed
// per test unloads the GL driver with it, and what the driver keeps for the
// process could then no longer be told from a leak of ours.
class DevicePictures : public GLTest {
protected:
    static std::vector<uint8_t> TexturePixels(TTexture& texture, int32_t w, int32_t h) {
        std::vector<uint8_t> out(size_t(w) * h * 4);
        texture.Bind(0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
};

}  // namespace

TEST_F(DevicePictures, TexturesHoldTheDecodedPixels) {
    const std::string rgba = std::string(kGoPngSuite) + "/basn6a08.png";
    const std::string rgb = std::string(kGoPngSuite) + "/basn2c08.png";
    SKIP_WITHOUT(rgba);
    TDevicePictureRenderer renderer(*device, 0);
    SetPictureRenderer(&renderer);
    for (const std::string& path : {rgba, rgb}) {
        SCOPED_TRACE(path);
        TPictureIO picture(TSprite(EnginePath(path)), false);
        ASSERT_TRUE(picture.Prepare());
        TSpriteHandle& handle = *picture.GetSpriteHandle();
        ASSERT_TRUE(handle.texture);
        EXPECT_TRUE(handle.texture->IsValid());
        EXPECT_EQ(renderer.GetAtlasPage(handle), handle.texture.get());
        TPictureIO direct;
        SetPictureRenderer(nullptr);
        ASSERT_TRUE(ReadPictureFile(direct, path));
        SetPictureRenderer(&renderer);
        ReferenceImage expected{direct.pixelWidth, direct.pixelHeight, {}};
        for (int32_t y = 0; y < direct.pixelHeight; ++y)
            for (int32_t x = 0; x < direct.pixelWidth; ++x) {
                uint8_t r, g, b, a = 255;
                direct.GetPixelBytes(direct.GetRow(y) + x * direct.bytesPerPixel, r, g, b, a);
                expected.rgba.insert(expected.rgba.end(), {r, g, b, a});
            }
        EXPECT_EQ(TexturePixels(*handle.texture, 32, 32), expected.rgba);
        // A second picture of the same key shares the texture.
        TPictureIO again(TSprite(EnginePath(path)), false);
        ASSERT_TRUE(again.Prepare());
        EXPECT_EQ(again.GetSpriteHandle(), picture.GetSpriteHandle());
        picture.SetSmoothing(true);
    }
    EXPECT_EQ(renderer.GetCacheSize(), 2);
    SetPictureRenderer(nullptr);
}

TEST_F(DevicePictures, PreloadedPicturesGetTheirTexturesOnTheMainThread) {
    const std::string path = std::string(kGoPngSuite) + "/basn3p08.png";
    SKIP_WITHOUT(path);
    TDevicePictureRenderer renderer(*device, 1);
    SetPictureRenderer(&renderer);
    TPictureIO picture(TSprite(EnginePath(path)), true);
    renderer.GetPreloadQueue()->Enqueue(&picture);
    renderer.GetPreloadQueue()->Resume();
    const uint32_t start = GetTicks();
    while (!picture.GetSpriteHandle() && GetTicks() - start < 10000) {
        MakeNextPreloadedTexture(GetTicks());
        SleepMs(1);
    }
    ASSERT_TRUE(picture.GetSpriteHandle());
    EXPECT_TRUE(picture.GetSpriteHandle()->texture->IsValid());
    EXPECT_EQ(picture.GetPreloadState(), 5);
    picture.ReleaseTexture();
    SetPictureRenderer(nullptr);
}
