#pragma once
// The picture a shader program keeps for each sampler set by name. Pictures
// and sprite handles belong to the renderer, above this library, so programs
// reach them through this interface; the renderer registers a factory for
// holders backed by its pictures at start-up. Without one, a holder simply
// shows the texture it was given and cannot load picture files.

#include <functional>
#include <string>

class TTexture;
class TFramebuffer;

class TSamplerPicture {
public:
    // What the first part of the picture's sprite handle shows.
    struct BindSource {
        TFramebuffer* target = nullptr;  // the part shows a render target
        TTexture* texture = nullptr;     // else the texture of its atlas page
    };

    virtual ~TSamplerPicture() = default;
    // Drops the sprite handle; the picture keeps its size.
    virtual void ReleaseSpriteHandle() = 0;
    // A new sprite handle whose one part shows texture; the texture stays the
    // caller's.
    virtual void CreateSpriteHandle(TTexture* texture) = 0;
    // Reads a picture file (an engine path) and makes its texture.
    virtual void LoadFile(const std::wstring& path) = 0;
    // Both members null when the picture has no handle or the handle no parts.
    virtual BindSource GetBindSource() = 0;
};

using TSamplerPictureFactory = std::function<TSamplerPicture*()>;

// Registers the factory of picture holders; an empty function restores the
// built-in holder.
void SetSamplerPictureFactory(TSamplerPictureFactory factory);
// A new holder from the registered factory, owned by the caller.
TSamplerPicture* CreateSamplerPicture();
