#pragma once
// Our own multisample resolve and mipmap passes. On llvmpipe the first
// glBlitFramebuffer and glGenerateMipmap of a process compile the driver's
// own blit shaders, which its disk cache does not keep (about 150 ms at every
// start); these programs are ours, so the cache keeps them. Built once per
// context on first use; each pass leaves the context as it found it, apart
// from what the driver call it stands for would change.

#include <cstdint>
#include <vector>

// Averages the samples of a multisampled colour texture (bound for the pass
// on the active unit, unbound after) into the colour
// image of framebuffer target, over (0, 0)-(width, height), as a blit with
// the scissor test as it stands. False where the passes cannot be built: the
// caller then uses the driver's call.
bool ResolveWithPass(uint32_t multisampled, int32_t samples, uint32_t target, int32_t width, int32_t height);

// Builds levels 1 and up of the 2D texture (bound on the active unit) from its level 0 of width x height: each texel is
// the average of the 2x2 texels above it. False where the passes cannot be built or the texture's format cannot be
// drawn into (compressed, integer, float). With a region (x, y, width, height of level 0, bottom-up) only the texels
// that depend on it are drawn, on every level; the rest keep what they hold.
bool MipmapsWithPass(uint32_t texture, int32_t width, int32_t height, const int32_t* region = nullptr);

// Whether the context's renderer rasterizes on the CPU (Mesa's llvmpipe or
// softpipe). There every pass that reads what the one before drew waits for
// all rasterizer threads, which costs more than the pixels of a small pass.
bool SoftwareRasterizer();

// The mipmaps of the RGBA8 power-of-two texture (bound on the active unit,
// level 0 the colour image of framebuffer) built on the CPU: levels keeps a
// copy of the whole chain between calls, and with a region (as for
// MipmapsWithPass) only what depends on it is read back, averaged and
// uploaded. The first call, or one after the size changed, does all of it.
// False for textures it does not take.
bool MipmapsOnCpu(uint32_t framebuffer, uint32_t texture, int32_t width, int32_t height, const int32_t* region,
                  std::vector<uint8_t>& levels);
