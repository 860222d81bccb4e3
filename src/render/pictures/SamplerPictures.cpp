#include "render/pictures/SamplerPictures.h"

#include <memory>
#include <vector>

#include "base/Log.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "base/Path.h"
#include "graphicslib/SamplerPicture.h"
#include "render/pictures/Picture.h"

namespace {

class TPictureSampler : public TSamplerPicture {
public:
    void ReleaseSpriteHandle() override {
        fOwnTexture.reset();
        fTexture = nullptr;
    }
    void CreateSpriteHandle(TTexture* texture) override {
        fOwnTexture.reset();
        fTexture = texture;
    }
    // The file gets a texture of its own: a program samples a sampler's
    // texture from corner to corner, and an atlas page holds other pictures
    // around this one.
    void LoadFile(const std::wstring& path) override {
        fTexture = nullptr;
        fOwnTexture.reset();
        fPicture.ReleaseSpriteHandle();
        // A holder may be given one file after another; an earlier file that
        // failed must not stop the next.
        fPicture.failed = false;
        TGraphicsSubSystem* device = GetGraphicsSubSystem();
        if (!device || !LoadPictureFile(fPicture, path, 2) || !fPicture.GetPixels()) {
            LogMessage(0, L"Cannot load the shader texture '%s'", ShownPath(path).c_str());
            return;
        }
        const int32_t width = fPicture.pixelWidth, height = fPicture.pixelHeight;
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* at = fPicture.GetRow(y);
            uint8_t* row = &rgba[size_t(y) * size_t(width) * 4];
            for (int32_t x = 0; x < width; ++x, row += 4)
                at = fPicture.GetPixelBytes(at, row[0], row[1], row[2], row[3]);
        }
        fPicture.FreePixels();
        fOwnTexture.reset(device->CreateTexture());
        TTextureOptions options;
        options.width = width;
        options.height = height;
        fOwnTexture->Create(options);
        fOwnTexture->Upload(rgba.data());
        fTexture = fOwnTexture.get();
    }
    BindSource GetBindSource() override {
        BindSource source;
        source.texture = fTexture;
        return source;
    }

private:
    TPictureIO fPicture;
    std::unique_ptr<TTexture> fOwnTexture;
    TTexture* fTexture = nullptr;
};

}  // namespace

void RegisterSamplerPictures(bool on) {
    if (on)
        SetSamplerPictureFactory([] { return new TPictureSampler(); });
    else
        SetSamplerPictureFactory(nullptr);
}
