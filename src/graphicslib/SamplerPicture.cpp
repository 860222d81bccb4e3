/*
 * Holders come from a replaceable factory kept in a function-local static, with a plain texture
 * holder as the fallback, so CreateSamplerPicture returns a usable object whether or not one is
 * registered.
 */
#include "base/Path.h"
#include "graphicslib/SamplerPicture.h"

#include <utility>

#include "base/Log.h"

namespace {

// Used until the renderer registers its pictures: shows the texture it was
// given, nothing else.
class TTexturePicture : public TSamplerPicture {
public:
    void ReleaseSpriteHandle() override { fTexture = nullptr; }
    void CreateSpriteHandle(TTexture* texture) override { fTexture = texture; }
    void LoadFile(const std::wstring& path) override {
        // The old texture is dropped before the failure is logged, so GetBindSource reports
        // nothing to bind instead of the previous picture.
        fTexture = nullptr;
        LogMessage(0, L"Cannot load the shader texture '%s': no picture loader is registered", ShownPath(path).c_str());
    }
    BindSource GetBindSource() override {
        BindSource source;
        source.texture = fTexture;
        return source;
    }

private:
    TTexture* fTexture = nullptr;
};

TSamplerPictureFactory& Factory() {
    static TSamplerPictureFactory factory;
    return factory;
}

}  // namespace

void SetSamplerPictureFactory(TSamplerPictureFactory factory) { Factory() = std::move(factory); }

TSamplerPicture* CreateSamplerPicture() {
    if (Factory()) {
        if (TSamplerPicture* picture = Factory()()) return picture;
    }
    return new TTexturePicture();
}
