// Drawing render-target records and scene fades, the atlas page debug view,
// and the accessors the other drawing areas use.

#include <algorithm>
#include <string>

#include "base/Easing.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"

void TRenderer::DrawRenderTarget(TRenderTarget* record, const uint8_t* pixels, float x, float y, float width,
                                 float height, uint32_t colour) {
    if (!record || !initialised) return;
    float left = record->x0, top = record->y0, right = record->x1, bottom = record->y1;
    if (x != -1) {
        left = x;
        top = y;
    }
    if (width == -1) {
        right = left + float(record->width);
        bottom = top + float(record->height);
    } else if (width != -2) {
        right = left + width;
        bottom = top + height;
    }
    if (pixels && record->width > 0 && record->height > 0) {
        // The movie player hands over 3-byte RGB rows. The texture keeps
        // that layout and is sampled opaque, so the rows go up as they are,
        // into the same storage for every picture.
        if (!record->uploadTexture) {
            record->uploadTexture = device->CreateTexture();
            record->uploadTexture->Create(
                TTextureOptions{false, false, false, false, 3, record->width, record->height});
        }
        record->uploadTexture->UpdateRect(0, 0, record->width, record->height, pixels);
    }
    if (!record->uploadTexture && record->framebuffer && CopyRenderTarget(record, left, top, right, bottom, colour))
        return;
    if (record->uploadTexture) {
        record->uploadTexture->Bind(0);
    } else if (record->framebuffer) {
        ConvertPendingVideoFrame(record);
        record->framebuffer->BindColorTexture(0);
    } else {
        return;
    }
    // The record's rectangle follows the current render size.
    if (record->width > 0 && record->height > 0) {
        const float RW = float(renderWidth), RH = float(renderHeight);
        const float W = float(record->width), H = float(record->height);
        if (RH >= RW / W * H) {
            record->x0 = 0;
            record->y0 = (RH - RW / W * H) / 2;
            record->x1 = RW;
            record->y1 = RH - record->y0;
        } else {
            record->x0 = (RW - RH / H * W) / 2;
            record->y0 = 0;
            record->x1 = RW - record->x0;
            record->y1 = RH;
        }
    }
    const float A = float((colour >> 24) & 0xFF) / 255.0f;
    texturedProgram->Use();
    texturedProgram->SetVec4("color", float(colour & 0xFF) / 255.0f * A, float((colour >> 8) & 0xFF) / 255.0f * A,
                             float((colour >> 16) & 0xFF) / 255.0f * A, A);
    texturedProgram->SetInt("texel", 0);
    texturedProgram->SetMat4("mvp_mat", viewProjection);
    const float quad[16] = {left,         top,    0,     0,           right,        top,
                            record->uMax, 0,      right, bottom,      record->uMax, record->vMax,
                            left,         bottom, 0,     record->vMax};
    TBuffer* buffer = NextVertexBuffer();
    buffer->UploadStream(sizeof(quad), quad);
    const VertexAttributeRecord position{texturedProgram->GetAttribLocation("position"), 0, 16, 2, 4};
    const VertexAttributeRecord uv{texturedProgram->GetAttribLocation("uv"), 8, 16, 2, 4};
    device->SetVertexAttributes2(&position, &uv);
    singleQuadIndexBuffer->Bind();
    device->DrawIndexedTriangles(0, 6);
}

bool TRenderer::CopyRenderTarget(TRenderTarget* record, float left, float top, float right, float bottom,
                                 uint32_t colour) {
    // Drawn white and opaque with the replacing blend, texel onto pixel, the
    // draw writes the record's texels as they are: a copy does the same
    // without running a program over every pixel. Its rows go top first,
    // the target's bottom first, so the copy turns them over.
    TFramebuffer* target = device->GetCurrentTarget();
    if (colour != 0xFFFFFFFF || !device->blendReplaces || device->scissorOn || windowProjection || !viewAtOrigin ||
        !target || device->upsideDown || device->halfPixelOffset || record->uMax != 1.0f || record->vMax != 1.0f)
        return false;
    if (target->width != targetWidth || target->height != targetHeight) return false;
    const int32_t x = int32_t(left), y = int32_t(top);
    if (float(x) != left || float(y) != top || right - left != float(record->width) ||
        bottom - top != float(record->height) || record->framebuffer->width != record->width ||
        record->framebuffer->height != record->height)
        return false;
    const bool wholeLayer =
        target == layerTarget && x == 0 && y == 0 && record->width == target->width && record->height == target->height;
    // A picture of the video program is opaque: over the whole layer it
    // leaves nothing for the compose to blend. Converted just now, onto a
    // layer that holds nothing but the scene's clear, it is a movie's
    // full-screen picture, whose scene ends with it and what the movie draws
    // over it: its copy onto the layer is put off. A compose coming next
    // takes the picture straight from the record (through the layer it would
    // only be passed on); anything else that writes or reads first finds it
    // on the layer.
    const bool freshScene = layerClearedAtWrite != 0 && record->convertedAtWrite == device->writes &&
                            record->convertedAtWrite == layerClearedAtWrite + 1;
    if (!wholeLayer || !record->opaque || !freshScene) {
        ConvertPendingVideoFrame(record);
        if (!record->framebuffer->CopyTo(target, x, target->height - y - record->height, true)) return false;
        if (wholeLayer && record->opaque) {
            layerHoldsOpaqueCopy = true;
            layerCopyWrites = device->writes;
        }
        return true;
    }
    // The layer's put-off clear is covered all over by the picture.
    if (layerClearPending) {
        layerClearPending = false;
        device->deferredWrite = nullptr;
    }
    device->RunDeferredWrite();
    device->deferredWrite = [this, record] {
        deferredLayerPicture = nullptr;
        ConvertPendingVideoFrame(record);
        if (layerTarget) record->framebuffer->CopyTo(layerTarget, 0, 0, true);
    };
    deferredLayerPicture = record;
    layerHoldsOpaqueCopy = true;
    layerCopyWrites = device->writes;
    return true;
}

void TRenderer::DropDeferredLayerPicture() {
    if (!deferredLayerPicture && !layerClearPending) return;
    if (device) device->deferredWrite = nullptr;
    deferredLayerPicture = nullptr;
    layerClearPending = false;
}

void TRenderer::DrawFade(int32_t kind, float progress) {
    switch (kind) {
    case 1: FillRect(TRect(0, 0, renderWidth, renderHeight), 0, std::max(0.0f, 1.0f - progress)); break;
    case 2: FillRect(TRect(0, 0, renderWidth, renderHeight), 0, std::min(1.0f, progress)); break;
    case 4:
    case 8:
    case 11:
    case 12:
        transitionKind = kind;
        transitionProgress = std::max(0.0f, progress);
        break;
    case 5:
    case 6:
    case 9:
    case 10:
        transitionKind = kind;
        transitionProgress = float(EaseInOutQuad(progress));
        break;
    default: return;
    }
    EndScene(false, !composedThisFrame);
}

bool TRenderer::DrawAtlasPageDebug(int32_t index, TPoint position, uint32_t background, float backgroundAlpha,
                                   std::wstring& text, float scale, TPoint mouse) {
    if (index < 0 || index >= int32_t(atlasPages.size())) return false;
    TAtlasPage& page = *atlasPages[size_t(index)];
    if (!page.texture || !page.texture->texture) return false;
    if (!(scale > 0)) scale = 1;
    const int32_t w = int32_t(page.width), h = int32_t(page.height);
    const float s = scale;
    const int32_t px = position.x, py = position.y;
    FillRect(TRect(px - 1, py - 1, int32_t(float(w + 2) / s), int32_t(float(h + 2) / s)), background, backgroundAlpha);
    {
        // The whole page as one part of a handle that lives for this draw.
        TSpriteHandle whole;
        TSpritePartHandle part;
        part.srcX1 = part.pageX1 = w;
        part.srcY1 = part.pageY1 = h;
        part.pageIndex = index;
        whole.AddPart(part);
        TMatrix3 identity;
        identity.SetIdentity();
        const TColour white{255, 255, 255, 255};
        DrawSprite(whole, identity, TRect(0, 0, w, h), float(px), float(py), float(int32_t(float(w) / s)),
                   float(int32_t(float(h) / s)), 1.0f, false, &white, nullptr, false);
        auto mapped = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
            return TRect(int32_t(float(x0) / s + float(px)), int32_t(float(y0) / s + float(py)),
                         int32_t(float(x1 - x0) / s), int32_t(float(y1 - y0) / s));
        };
        for (TSpriteHandle* handle : GetLiveSpriteHandles()) {
            if (handle == &whole) continue;
            for (const TSpritePartRef& p : handle->parts) {
                if (!p || p->pageIndex != index) continue;
                const TRect R = mapped(p->pageX0, p->pageY0, p->pageX1, p->pageY1);
                // Outlined, so the pictures show in their own colours; only
                // the one under the mouse is washed over.
                if (R.Contains(mouse))
                    FillRect(R, 0xFF00FFFF, 0.4f);
                else
                    DrawRect(R, handle->GetUserCount() == 1 ? 0xCCCCCC : 0xFF00FF, 1.0f);
            }
        }
        for (const TRect& free : page.packer.freeRects)
            DrawRect(mapped(free.x, free.y, free.x + free.width, free.y + free.height), 0x00FFFF, 0.6f);
    }
    const float area = page.height * page.width;
    const int32_t ratio = area > 0 ? int32_t(float(page.usedArea) / area * 100.0f) : 0;
    const int32_t M = int32_t((int64_t(w) * int64_t(h) * int64_t(page.bytesPerTexel)) >> 10);
    const int32_t m = area > 0 ? int32_t(float(M) * float(page.usedArea) / area) : 0;
    text = L"Ratio: " + std::to_wstring(ratio) + L"%, Memory Size: " + FormatIntW(m) + L"/" + FormatIntW(M) +
           L" KB, Byte/Texel: " + std::to_wstring(int32_t(page.bytesPerTexel));
    return true;
}

TMemoryBlock* TRenderer::GetLightMapBlock(int32_t bytes) {
    if (!lightMapBlock || lightMapBlock->capacity < bytes) lightMapBlock = std::make_unique<TMemoryBlock>(bytes);
    return lightMapBlock.get();
}

void TRenderer::SwapLightMapBlocks() { std::swap(lightMapBlock, lightMapBackBlock); }

void TRenderer::SetTransition(int32_t kind, float progress) {
    transitionKind = kind;
    transitionProgress = progress;
}
