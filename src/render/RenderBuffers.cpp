// Streaming vertex buffers, shared index lists, render-target records and
// screen capture.

#include <algorithm>

#include "base/Log.h"
#include "render/Renderer.h"

TBuffer* TRenderer::NextVertexBuffer() {
    ringIndex = (ringIndex + 1) % kRingSize;
    return vertexRing[size_t(ringIndex)];
}

namespace {

// Grows list to at least count groups (of groupSize indices, made by
// append), then uploads it into buffer (made on first need) and binds it.
template <typename Append>
void EnsureIndices(TGraphicsSubSystem* device, std::vector<uint32_t>& list, TBuffer*& buffer, int32_t groupSize,
                   int32_t count, Append append) {
    const int32_t have = int32_t(list.size()) / groupSize;
    if (have >= count && buffer) {
        buffer->Bind();
        return;
    }
    for (uint32_t i = uint32_t(have); i < uint32_t(std::max(count, 0)); ++i) append(i);
    if (!buffer) buffer = device->CreateBuffer(true, true, TRenderer::kRingBufferBytes);
    buffer->UploadIndices(int32_t(list.size() * sizeof(uint32_t)), list.data());
    buffer->Bind();
}

}  // namespace

void TRenderer::EnsureQuadIndices(int32_t quadCount) {
    if (!device) return;
    EnsureIndices(device, quadIndices, quadIndexBuffer, 6, quadCount, [this](uint32_t i) {
        const uint32_t v = 4 * i;
        quadIndices.insert(quadIndices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    });
}

void TRenderer::EnsureStripIndices(int32_t triangleCount) {
    if (!device) return;
    EnsureIndices(device, stripIndices, stripIndexBuffer, 3, triangleCount, [this](uint32_t i) {
        stripIndices.insert(stripIndices.end(), {i, i + 1, i + 2});
    });
}

TRenderTarget* TRenderer::CreateRenderTarget(int32_t width, int32_t height, bool keepAspect) {
    auto* target = new TRenderTarget();
    target->width = width;
    target->height = height;
    target->maxSide = std::min(std::max(width, height), maxTextureSize);
    const float W = float(renderWidth);
    const float H = float(renderHeight);
    if (keepAspect && width > 0 && height > 0) {
        // Scaled to fit the render size and centred.
        const float scaledHeight = W / float(width) * float(height);
        if (H >= scaledHeight) {
            target->x0 = 0;
            target->x1 = W;
            target->y0 = (H - scaledHeight) * 0.5f;
            target->y1 = H - target->y0;
        } else {
            target->x0 = (W - H / float(height) * float(width)) * 0.5f;
            target->y0 = 0;
            target->x1 = W - target->x0;
            target->y1 = H;
        }
    } else {
        // Natural size, centred.
        target->x0 = float((renderWidth >> 1) - (width >> 1));
        target->y0 = float((renderHeight >> 1) - (height >> 1));
        target->x1 = target->x0 + float(width);
        target->y1 = target->y0 + float(height);
    }
    target->uMax = 1.0f;
    target->vMax = 1.0f;
    return target;
}

void TRenderer::FreeRenderTarget(TRenderTarget* target) {
    if (!target) return;
    // The layer gets the picture before its record goes.
    if (target == deferredLayerPicture && device) device->RunDeferredWrite();
    delete target->uploadTexture;
    delete target->framebuffer;
    delete target->yTexture;
    delete target->uTexture;
    delete target->vTexture;
    delete target;
}

uint8_t* TRenderer::ReadViewportPixels(int32_t* width, int32_t* height, bool firstBlock) {
    TMemoryBlock* block = firstBlock ? captureBlock.get() : captureBackBlock.get();
    if (!block || !block->data || !device) return nullptr;
    // The viewport counts from the top of the window, the device from the
    // bottom: with an odd leftover the bars above and below differ by one.
    const int32_t bottom = windowSize.y - viewport.y - viewport.height;
    if (!device->ReadPixels(viewport.x, bottom, viewport.width, viewport.height, block->data)) return nullptr;
    *width = viewport.width;
    *height = viewport.height;
    return block->data;
}

namespace {

void Install(TCapturePicture& picture, uint8_t* data, int32_t width, int32_t height,
             const std::shared_ptr<TMemoryBlock>& owner) {
    picture.Release();
    picture.pixels = data;
    picture.width = width;
    picture.height = height;
    picture.redFirst = true;
    picture.bottomUp = true;
    picture.owner = owner;
}

}  // namespace

void TRenderer::CaptureScreen(bool keep) {
    if (!keepCapture)
        capturePicture.Release();
    else if (!keep)
        return;  // a kept capture is not overwritten by a passing one
    int32_t width = 0, height = 0;
    if (uint8_t* data = ReadViewportPixels(&width, &height, true))
        Install(capturePicture, data, width, height, captureBlock);
    if (keep) keepCapture = true;
}

bool TRenderer::CaptureScreenTo(TCapturePicture* picture) {
    int32_t width = 0, height = 0;
    uint8_t* data = ReadViewportPixels(&width, &height, false);
    if (!data || !picture) return false;
    Install(*picture, data, width, height, captureBackBlock);
    return true;
}

void TRenderer::ReleaseCapture(bool force) {
    if (!keepCapture || force) capturePicture.Release();
    if (force) keepCapture = false;
}

void TRenderer::FreeCaptureBuffers() {
    captureBlock.reset();
    captureBackBlock.reset();
    rowBuffer.clear();
    rowBuffer.shrink_to_fit();
}
