// Sprite handles on the texture atlas: building a picture's parts on pages,
// uploading them, releasing them, and drawing them as textured quads.

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "base/Log.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"

// Side in pixels of the area each page packer manages, and the size from which BuildAtlas cuts a
// picture into tiles. A packer is set up with the value of the moment, so pages made before a
// change keep the old one.
int32_t gAtlasPageSize = 2048;
bool MipmappingEnabled = false;

namespace {

constexpr size_t kMiB = 1 << 20;

// Held by BuildAtlas from the first page search until its parts are complete. The lock isn't
// recursive and the failure path calls ReleaseSpritePart while holding it, so ReleaseSpritePart
// must not take it itself.
std::mutex gAtlasLock;

bool Visible(const uint8_t* pixels, int32_t rowPixels, int32_t x, int32_t y) {
    return pixels[(size_t(y) * size_t(rowPixels) + size_t(x)) * 4 + 3] != 0;
}

TColour ColourOfWord(uint32_t word) {
    TColour c;
    c.r = uint8_t(word & 0xFF);
    c.g = uint8_t((word >> 8) & 0xFF);
    c.b = uint8_t((word >> 16) & 0xFF);
    return c;
}

// A null tint means white. The colours are multiplied by alpha to match the kBlendOne source
// factor of the sprite draws, and the picture is expected on texture unit 0.
void SetTint(TShader* program, const TColour* tint, float alpha) {
    const float r = tint ? float(tint->r) / 255.0f : 1.0f;
    const float g = tint ? float(tint->g) / 255.0f : 1.0f;
    const float b = tint ? float(tint->b) / 255.0f : 1.0f;
    program->SetVec4("color", r * alpha, g * alpha, b * alpha, alpha);
    program->SetInt("texel", 0);
}

}  // namespace

// ---------------------------------------------------------------- opaque bounds

void TRenderer::FindOpaqueBoundsInRect(int32_t& left, int32_t& top, int32_t& width, int32_t& height, int32_t rowPixels,
                                       int32_t rectY, int32_t rectX, const uint8_t* pixels) {
    // In the parameter list rectY comes before rectX. Left and top are counted from the
    // rectangle's corner and aren't written when its first pixel is visible, so callers start them
    // at 0.
    auto visible = [&](int32_t x, int32_t y) { return Visible(pixels, rowPixels, rectX + x, rectY + y); };
    const int32_t W = width, H = height;
    if (W <= 0 || H <= 0) return;
    // A visible first pixel means that neither the top row nor the left column can go, so both
    // scans are skipped. In a 4 x 4 picture whose one visible pixel is at (2, 1), the scans give
    // top 1 and height 3, then left 2 and width 2, and the loops below cut both sizes to 1. With
    // no visible pixel the height becomes 0.
    if (!visible(0, 0)) {
        int32_t t = 0;
        for (; t < H; ++t) {
            bool any = false;
            for (int32_t x = 0; x < W && !any; ++x) any = visible(x, t);
            if (any) break;
        }
        top = t;
        height = H - t;
        if (height > 0) {
            int32_t l = 0;
            for (; l < W; ++l) {
                bool any = false;
                for (int32_t y = t; y < H && !any; ++y) any = visible(l, y);
                if (any) break;
            }
            left = l;
            width = W - l;
        }
    }
    if (height <= 0 || width <= 0) return;
    const int32_t x0 = left, y0 = top;
    while (height > 0) {
        bool any = false;
        for (int32_t x = x0; x < x0 + width && !any; ++x) any = visible(x, y0 + height - 1);
        if (any) break;
        --height;
    }
    while (width > 0) {
        bool any = false;
        for (int32_t y = y0; y < y0 + height && !any; ++y) any = visible(x0 + width - 1, y);
        if (any) break;
        --width;
    }
}

void TRenderer::FindOpaqueBounds(int32_t& left, int32_t& top, int32_t& width, int32_t& height, const uint8_t* pixels) {
    // The width is handed over twice, once to be trimmed and once by value as the row length,
    // which must not shrink with it.
    FindOpaqueBoundsInRect(left, top, width, height, width, 0, 0, pixels);
}

// ---------------------------------------------------------------- pages

int32_t TRenderer::TakeFreePage() {
    // A record without a texture is free. It stays free until a texture is set, so a second call
    // before that returns the same index. Emptied records stay in the list, because sprite parts
    // refer to pages by index.
    for (size_t i = 0; i < atlasPages.size(); ++i)
        if (!atlasPages[i]->texture) return int32_t(i);
    auto page = std::make_unique<TAtlasPage>();
    page->packer.Init(gAtlasPageSize, gAtlasPageSize, false);
    atlasPages.push_back(std::move(page));
    return int32_t(atlasPages.size()) - 1;
}

bool TRenderer::CreatePageTexture(int32_t width, int32_t height, int32_t bytesPerTexel, TAtlasPage& page) {
    if (bytesPerTexel != 3 && bytesPerTexel != 4) {
        LogMessage(0, L"Unsupported texture format. Bytes per texel: %d", bytesPerTexel);
        return false;
    }
    if (!device) return false;
    std::unique_ptr<TTexture> texture(device->CreateTexture());
    if (!texture) return false;
    // DXT blocks are 4 x 4 pixels, so 13 becomes 16. The rounded size goes to the texture and its
    // TPageTexture record, while page.width and page.height are left for the caller to set.
    if (textureCompression) {
        width = (width + 3) / 4 * 4;
        height = (height + 3) / 4 * 4;
    }
    texture->Create(TTextureOptions{.nearestMin = nearestFiltering,
                                    .nearestMag = nearestFiltering,
                                    .compressed = textureCompression,
                                    .bytesPerTexel = bytesPerTexel,
                                    .width = width,
                                    .height = height});
    auto record = std::make_unique<TPageTexture>();
    record->texture = std::move(texture);
    record->width = width;
    record->height = height;
    record->bytesPerTexel = uint32_t(bytesPerTexel);
    page.texture = std::move(record);
    return true;
}

void TRenderer::PreallocateAtlasPages(int32_t count) {
    if (count <= 0) return;
    atlasPreallocated = true;
    for (int32_t i = 0; i < count; ++i) {
        auto page = std::make_unique<TAtlasPage>();
        page->packer.Init(gAtlasPageSize, gAtlasPageSize, false);
        page->width = page->height = float(gAtlasPageSize);
        page->bytesPerTexel = 4;
        CreatePageTexture(gAtlasPageSize, gAtlasPageSize, 4, *page);
        atlasPages.push_back(std::move(page));
    }
}

// Gives a page of its own to a part without pixels, as when CreateSpriteTexture gets none. The
// part is overwritten on success and left alone on failure.
bool TRenderer::AllocateEmptyPart(int32_t width, int32_t height, int32_t bytesPerTexel, TSpritePartHandle& part) {
    if ((width > gAtlasPageSize || height > gAtlasPageSize) && atlasPreallocated)
        LogMessage(1, L"Preallocated textures are used but no free texture was found. You should increase the "
                      L"preallocated textures.");
    const int32_t index = TakeFreePage();
    TAtlasPage& page = *atlasPages[size_t(index)];
    page.usedArea = width * height;
    if (!CreatePageTexture(width, height, bytesPerTexel, page)) {
        page.usedArea = 0;
        return false;
    }
    page.packer.PlaceRect(TRect(0, 0, width, height));
    page.width = float(width);
    page.height = float(height);
    page.bytesPerTexel = uint32_t(bytesPerTexel);
    part = TSpritePartHandle();
    part.srcX1 = width;
    part.srcY1 = height;
    part.pageX1 = width;
    part.pageY1 = height;
    part.pageIndex = index;
    return true;
}

void TRenderer::ReleaseSpritePart(const TSpritePartHandle& part) {
    if (part.pageIndex < 0 || size_t(part.pageIndex) >= atlasPages.size()) return;
    TAtlasPage& page = *atlasPages[size_t(part.pageIndex)];
    const int32_t w = part.pageX1 - part.pageX0 + 1, h = part.pageY1 - part.pageY0 + 1;
    page.packer.ReleaseRect(TRect(part.pageX0, part.pageY0, w, h));
    page.usedArea -= w * h;
    // For a 100 x 50 part, 5000 less 101 * 51 leaves -151, so the test takes anything from zero
    // down. The texture goes but the record stays, which keeps other parts' indices right and lets
    // TakeFreePage hand it out again. A page without area is caught first to avoid dividing by
    // zero.
    if (page.width * page.height <= 0 || float(page.usedArea) / (page.width * page.height) <= 0) page.texture.reset();
}

// Cuts the trimmed picture into parts with a page each; CreateSpriteTexture uploads the pixels
// afterwards. W and H are copies that shrink to the trimmed size, while left and top carry the
// offset into the parts' source rectangles. A picture with nothing visible succeeds with no parts.
// On failure the parts made so far give up their pages.
bool TRenderer::BuildAtlas(int32_t W, int32_t H, int32_t bytesPerPixel, TSpriteHandle& handle, bool noTrim,
                           const uint8_t* pixels) {
    int32_t left = 0, top = 0;
    if (bytesPerPixel == 4 && W > 0 && H > 0 && !noTrim && pixels) FindOpaqueBounds(left, top, W, H, pixels);
    handle.textureBytes = 0;
    if (W <= 0 || H <= 0) return true;
    std::lock_guard<std::mutex> lock(gAtlasLock);
    const size_t firstPart = handle.parts.size();
    auto fail = [&]() {
        for (size_t i = firstPart; i < handle.parts.size(); ++i) ReleaseSpritePart(*handle.parts[i]);
        handle.parts.clear();
        handle.textureBytes = 0;
        return false;
    };
    // One page for a tile of tw x th; false when its texture fails.
    auto pageFor = [&](int32_t tw, int32_t th, int32_t& index) {
        index = TakeFreePage();
        TAtlasPage& page = *atlasPages[size_t(index)];
        page.usedArea = tw * th;
        if (!CreatePageTexture(tw, th, bytesPerPixel, page)) {
            page.usedArea = 0;
            return false;
        }
        page.packer.PlaceRect(TRect(0, 0, tw + 1, th + 1));
        page.width = float(tw);
        page.height = float(th);
        page.bytesPerTexel = uint32_t(bytesPerPixel);
        return true;
    };
    const int32_t pageSize = gAtlasPageSize;
    if (W < pageSize && H < pageSize) {
        int32_t index = 0;
        if (!pageFor(W, H, index)) return fail();
        TSpritePartHandle part;
        part.srcX0 = left;
        part.srcY0 = top;
        part.srcX1 = left + W;
        part.srcY1 = top + H;
        part.pageX1 = W;
        part.pageY1 = H;
        part.pageIndex = index;
        handle.AddPart(part);
    } else {
        TRectPacker uncovered(W, H, false);
        // Each round makes a tile at the first uncovered rectangle. Tiles overlap by one-pixel
        // gutters on their inner sides, so that filtering at a seam finds the neighbour's pixels,
        // but just the CW x CH core is marked as covered.
        while (!uncovered.freeRects.empty()) {
            const TRect F = uncovered.freeRects.front();
            // For a 5000 x 100 picture the first tile has X0 2048, TW 2046 and CW 2045 and holds
            // source columns 0 to 2046, end excluded. The next starts at F.x 2045 and holds 2044
            // to 4091, and the last, with X0 913, holds 4089 to 5000. CW takes the added 3 off
            // again, so a remainder of 910 columns has a core of 910.
            const int32_t X0 = std::min(pageSize, F.width + 3), Y0 = std::min(pageSize, F.height + 3);
            const bool right = F.x + X0 >= W, bottom = F.y + Y0 >= H, isLeft = F.x == 0, isTop = F.y == 0;
            const int32_t TW = X0 - 1 - int32_t(right) - int32_t(isLeft);
            const int32_t TH = Y0 - 1 - int32_t(bottom) - int32_t(isTop);
            const int32_t CW = X0 - 3, CH = Y0 - 3;
            int32_t index = 0;
            if (!pageFor(TW, TH, index)) return fail();
            TSpritePartHandle part;
            part.srcX0 = F.x - (isLeft ? 0 : 1) + left;
            part.srcY0 = F.y - (isTop ? 0 : 1) + top;
            part.srcX1 = F.x + CW + (right ? 0 : 1) + left;
            part.srcY1 = F.y + CH + (bottom ? 0 : 1) + top;
            part.pageX1 = TW;
            part.pageY1 = TH;
            part.pageIndex = index;
            // Bits 1, 2, 4 and 8 mark a gutter at the left, right, top and bottom; DrawSprite cuts
            // these off again.
            part.gutters = uint8_t((isLeft ? 0 : 1) | (right ? 0 : 2) | (isTop ? 0 : 4) | (bottom ? 0 : 8));
            handle.AddPart(part);
            uncovered.PlaceRect(TRect(F.x, F.y, CW, CH));
        }
    }
    // Added up in 64 bits and capped, as 30000 x 30000 pixels of four bytes already exceed an
    // int32_t.
    int64_t bytes = 0;
    for (const TSpritePartRef& part : handle.parts)
        bytes += int64_t(part->pageY1 - part->pageY0) * int64_t(part->pageX1 - part->pageX0) * bytesPerPixel;
    handle.textureBytes = int32_t(std::min<int64_t>(bytes, INT32_MAX));
    return true;
}

// ---------------------------------------------------------------- handles

namespace {

TSpriteHandleRef NewHandle(int32_t width, int32_t height) {
    auto handle = std::make_shared<TSpriteHandle>();
    handle->AddUser();
    handle->width = width;
    handle->height = height;
    return handle;
}

// Rows of 3- or 4-byte pixels as packed rows of 4 bytes per pixel (RGB
// pictures become opaque).
void CopyAsFourBytes(const uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerPixel, int32_t stride,
                     uint8_t* out) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = pixels + size_t(y) * size_t(stride);
        uint8_t* row = out + size_t(y) * size_t(width) * 4;
        if (bytesPerPixel == 4) {
            std::memcpy(row, in, size_t(width) * 4);
            continue;
        }
        for (int32_t x = 0; x < width; ++x, in += bytesPerPixel, row += 4) {
            row[0] = in[0];
            row[1] = in[1];
            row[2] = in[2];
            row[3] = 255;
        }
    }
}

}  // namespace

// Works in steps that build on each other: RGB becomes RGBA, padded rows are packed, BuildAtlas
// makes the parts, and then each part is uploaded. The handle is replaced at the start, so after a
// failure the caller holds a new handle without parts. Converted RGB is opaque, so trimming takes
// nothing from it.
bool TRenderer::CreateSpriteTexture(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width, int32_t height,
                                    int32_t bytesPerPixel, int32_t stride, bool noTrim) {
    handle = NewHandle(width, height);
    std::vector<uint8_t> converted;
    if (pixels && bytesPerPixel == 3 && width > 0 && height > 0) {
        converted.resize(size_t(width) * size_t(height) * 4);
        CopyAsFourBytes(pixels, width, height, 3, stride > 0 ? stride : width * 3, converted.data());
        pixels = converted.data();
        bytesPerPixel = 4;
        stride = width * 4;
    }
    if (!pixels) {
        TSpritePartHandle part;
        if (!AllocateEmptyPart(width, height, bytesPerPixel, part)) return false;
        handle->AddPart(part);
        return true;
    }
    if (stride <= 0) stride = width * bytesPerPixel;
    // The trimming scan reads rows of width pixels: a padded picture is
    // packed first.
    std::vector<uint8_t> packed;
    if (stride != width * bytesPerPixel) {
        packed.resize(size_t(width) * size_t(height) * size_t(bytesPerPixel));
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(packed.data() + size_t(y) * size_t(width) * size_t(bytesPerPixel),
                        pixels + size_t(y) * size_t(stride), size_t(width) * size_t(bytesPerPixel));
        pixels = packed.data();
        stride = width * bytesPerPixel;
    }
    if (!BuildAtlas(width, height, bytesPerPixel, *handle, noTrim, pixels)) return false;
    for (const TSpritePartRef& partRef : handle->parts) {
        TSpritePartHandle& part = *partRef;
        TAtlasPage& page = *atlasPages[size_t(part.pageIndex)];
        if (!page.texture) continue;
        const int32_t blockW = part.pageX1 - part.pageX0, blockH = part.pageY1 - part.pageY0;
        int32_t padX = 0, padY = 0;
        // Compression needs whole blocks: a part 13 wide gets padX 3, and its page and source
        // rectangles grow to match. blockW and blockH keep the real size, so the copy below
        // doesn't take the padding from the picture.
        if (textureCompression) {
            padX = blockW % 4 ? 4 - blockW % 4 : 0;
            padY = blockH % 4 ? 4 - blockH % 4 : 0;
            part.pageX1 += padX;
            part.pageY1 += padY;
            part.srcX1 += padX;
            part.srcY1 += padY;
        }
        // The staging buffer is kept between pictures and grows in whole mebibytes: 300 x 200
        // pixels need 248064 bytes and get 1048576. Four extra rows and columns make room for up
        // to 3 of padding and the one that uploadW and uploadH may add.
        const size_t need = size_t(blockH + 4) * size_t(blockW + 4) * 4;
        if (stagingBuffer.size() < need) stagingBuffer.assign((need + kMiB - 1) / kMiB * kMiB, 0);
        const int32_t uploadW = blockW + (part.pageX > 0 ? 1 : 0);
        const int32_t uploadH = blockH + (part.pageY > 0 ? 1 : 0);
        const uint8_t* upload = pixels;
        // The pixels can go up directly when the part is the whole untrimmed, unpadded picture,
        // because its rows then have the layout the upload expects. In other cases the part's rows
        // are gathered in the staging buffer.
        if (part.srcX0 != 0 || part.srcY0 != 0 || uploadW != width || uploadH != height || padX || padY) {
            const size_t rowBytes = size_t(uploadW) * size_t(bytesPerPixel);
            const size_t outRow = size_t(uploadW + padX) * size_t(bytesPerPixel);
            // The buffer may still hold an earlier part, so the area used now is cleared and the
            // padding becomes transparent.
            std::memset(stagingBuffer.data(), 0, outRow * size_t(uploadH + padY));
            for (int32_t y = 0; y < uploadH; ++y)
                std::memcpy(stagingBuffer.data() + size_t(y) * outRow,
                            pixels + size_t(part.srcY0 + y) * size_t(stride) +
                                size_t(part.srcX0) * size_t(bytesPerPixel),
                            rowBytes);
            upload = stagingBuffer.data();
        }
        if (textureCompression) {
            // DrawSprite divides by the page size to get texture coordinates, so it has to be the
            // padded size that the texture really has.
            page.width = float(uploadW + padX);
            page.height = float(uploadH + padY);
            EncodeDXT5(upload, uploadW + padX, uploadH + padY, page.texture->texture.get());
        } else {
            page.texture->texture->UpdateRect(std::max(0, int32_t(part.pageX) - 1),
                                              std::max(0, int32_t(part.pageY) - 1), uploadW, uploadH, upload);
        }
    }
    return true;
}

// Queues a copy of the pixels for ProcessPendingPictures, so the caller may free its own at once.
// Until then the handle has no parts to draw. Unusable input also returns true, with a handle that
// stays empty.
bool TRenderer::CreateSpriteFromPixels(TSpriteHandleRef& handle, const uint8_t* pixels, int32_t width, int32_t height,
                                       int32_t bytesPerPixel, int32_t stride, float scale) {
    handle = NewHandle(width, height);
    if (!pixels || width <= 0 || height <= 0) return true;
    if (bytesPerPixel != 3 && bytesPerPixel != 4) {
        LogMessage(0, L"Unsupported texture format. Bytes per texel: %d", bytesPerPixel);
        return true;
    }
    if (stride <= 0) stride = width * bytesPerPixel;
    TPendingPicture entry;
    entry.handle = handle;
    entry.pixels = std::make_unique<uint8_t[]>(size_t(width) * size_t(height) * 4);
    CopyAsFourBytes(pixels, width, height, bytesPerPixel, stride, entry.pixels.get());
    entry.width = width;
    entry.height = height;
    entry.scale = scale;
    pendingPictures.push_back(std::move(entry));
    return true;
}

TTexture* TRenderer::GetAtlasPage(const TSpriteHandle& handle) {
    if (handle.parts.empty()) return nullptr;
    const int32_t index = handle.parts.front()->pageIndex;
    if (index < 0 || size_t(index) >= atlasPages.size() || !atlasPages[size_t(index)]->texture) return nullptr;
    return atlasPages[size_t(index)]->texture->texture.get();
}

// Empties the shared handle itself, so other holders of it lose the parts too, and then drops the
// caller's reference.
void TRenderer::ReleaseSpriteParts(TSpriteHandleRef& handle) {
    if (!handle) return;
    for (const TSpritePartRef& part : handle->parts) ReleaseSpritePart(*part);
    handle->parts.clear();
    handle.reset();
}

void TRenderer::ReleaseSpriteTextures(TSpriteHandleRef& handle) {
    if (!handle) return;
    // The queue holds a reference of its own: if the entry stayed, ProcessPendingPictures would
    // still build a page for a handle already given up. CreateSpriteFromPixels makes a new handle
    // for each entry, so the search can stop at the first match.
    for (auto it = pendingPictures.begin(); it != pendingPictures.end(); ++it) {
        if (it->handle == handle) {
            pendingPictures.erase(it);
            break;
        }
    }
    ReleaseSpriteParts(handle);
}

// ---------------------------------------------------------------- drawing

namespace {

TScriptQuadHandler& ScriptQuadHandler() {
    static TScriptQuadHandler handler;
    return handler;
}

}  // namespace

void SetScriptQuadHandler(TScriptQuadHandler handler) { ScriptQuadHandler() = std::move(handler); }

// Returns false when the program has no callback name or no handler is set, and the caller then
// draws the quad itself. Blending is set first so that the handler starts from the sprite's mode.
// Without a page the size passed is 1 x 1.
bool TRenderer::HandQuadToScript(TShader* program, const float vertices[16], TTexture* page, bool additive) {
    if (program->drawCallbackName.empty() || !ScriptQuadHandler()) return false;
    device->SetBlendFunc(kBlendOne, additive ? kBlendOne : kBlendInvSrcAlpha, 0, 0);
    // The handler may replace itself while it runs.
    const TScriptQuadHandler handler = ScriptQuadHandler();
    handler(program->drawCallbackName, vertices, page ? page->width : 1, page ? page->height : 1, page);
    return true;
}

// Expects the program in use, its uniforms set and the texture bound. The colours are
// premultiplied, so normal drawing adds them to the background scaled by one less alpha, and
// additive drawing leaves the background unscaled.
void TRenderer::DrawPartQuad(TShader* program, const float vertices[16], bool additive) {
    TBuffer* buffer = NextVertexBuffer();
    buffer->UploadStream(64, vertices);
    singleQuadIndexBuffer->Bind();
    device->SetBlendFunc(kBlendOne, additive ? kBlendOne : kBlendInvSrcAlpha, 0, 0);
    const VertexAttributeRecord position{program->GetAttribLocation("position"), 0, 16, 2, 4};
    const VertexAttributeRecord uv{program->GetAttribLocation("uv"), 8, 16, 2, 4};
    device->SetVertexAttributes2(&position, &uv);
    device->DrawIndexedTriangles(0, 6);
}

void TRenderer::DrawSprite(const TSpriteHandle& handle, const TMatrix3& transform, const TRect& source, float dx,
                           float dy, float dw, float dh, float alpha, bool mirrored, uint32_t colour, TShader* program,
                           bool additive) {
    const TColour tint = ColourOfWord(colour);
    DrawSprite(handle, transform, source, dx, dy, dw, dh, alpha, mirrored, &tint, program, additive);
}

void TRenderer::DrawSpriteEx(const TSpriteHandle& handle, const TMatrix3& transform, float x, float y, float width,
                             float scale, float alpha, bool mirrored, uint32_t colour, TShader* program,
                             bool additive) {
    const TColour tint = ColourOfWord(colour);
    DrawSpriteEx(handle, transform, x, y, width, scale, alpha, mirrored, &tint, program, additive);
}

// Maps the source rectangle, given in pixels of the whole picture, onto dx, dy, dw, dh and draws
// the piece of it that falls in each part. Outside a batch a part is drawn at once; inside one its
// quad is collected, unless a script handler takes it.
void TRenderer::DrawSprite(const TSpriteHandle& handle, const TMatrix3& transform, const TRect& source, float dx,
                           float dy, float dw, float dh, float alpha, bool mirrored, const TColour* tint,
                           TShader* program, bool additive) {
    if (!initialised) return;
    TShader* use = texturedProgram;
    if (program && program->IsValid()) {
        use = program;
        use->Use();
        // A caller's program gets the projection here. The built-in one is expected to hold it
        // already, which is why ReducePart puts it back after use.
        use->SetMat4("mvp_mat", viewProjection);
        use->Apply();
    }
    const float sw = float(source.width), sh = float(source.height);
    if (sw <= 0 || sh <= 0) return;
    // The top border starts where the left one ends, so that a translucent colour isn't laid twice
    // in the corner. With fillLeft 10, a source 100 wide from 0 and dw 200, the left strip is 20
    // wide.
    if (handle.fillLeft > 0 || handle.fillTop > 0) {
        const uint32_t tintWord =
            tint ? uint32_t(tint->r) | (uint32_t(tint->g) << 8) | (uint32_t(tint->b) << 16) | 0xFF000000u : 0xFFFFFFFFu;
        const uint32_t fill = ModulateColour(tintWord, uint32_t(handle.fillColour));
        const float L = float(handle.fillLeft), T = float(handle.fillTop);
        if (handle.fillLeft > 0) FillRectFAlpha(dx, dy, (L - float(source.x)) / sw * dw, dh, fill, alpha);
        if (handle.fillTop > 0)
            FillRectFAlpha(dx + (L - float(source.x)) / sw * dw, dy, (sw - L + float(source.x)) / sw * dw,
                           (T - float(source.y)) / sh * dh, fill, alpha);
    }
    bool appended = false;
    for (const TSpritePartRef& partRef : handle.parts) {
        const TSpritePartHandle& part = *partRef;
        TRect clip;
        const TRect P(part.srcX0, part.srcY0, part.srcX1 - part.srcX0, part.srcY1 - part.srcY0);
        if (!IntersectRect(clip, P, source)) continue;
        if (partClipOff) clip = source;
        TTexture* pageTexture = nullptr;
        float tw, th;
        if (part.pageIndex >= 0) {
            if (size_t(part.pageIndex) >= atlasPages.size()) continue;
            TAtlasPage& page = *atlasPages[size_t(part.pageIndex)];
            if (!page.texture) continue;
            pageTexture = page.texture->texture.get();
            tw = page.width;
            th = page.height;
        } else {
            if (!part.renderTarget) continue;
            tw = float(part.pageX1 - part.pageX0);
            th = float(part.pageY1 - part.pageY0);
        }
        // Gutter pixels belong to the neighbouring tile and would otherwise be drawn twice at the
        // seam. Tiles holding 0 to 2046 and 2044 to 4091 are cut to 0 to 2045 and 2045 to 4090, so
        // they meet exactly.
        if (part.gutters & 2) clip.width -= 1;
        if (part.gutters & 8) clip.height -= 1;
        if (part.gutters & 1) {
            clip.x += 1;
            clip.width -= 1;
        }
        if (part.gutters & 4) {
            clip.y += 1;
            clip.height -= 1;
        }
        float left = dx + float(clip.x - source.x) / sw * dw;
        float right = dx + float(clip.x + clip.width - source.x) / sw * dw;
        // Mirroring swaps the positions, not the texture coordinates: source columns 0 to 25 of
        // 100 at dw 200 run from dx + 200 back to dx + 150.
        if (mirrored) {
            left = dx + dw - float(clip.x - source.x) / sw * dw;
            right = dx + dw - float(clip.x + clip.width - source.x) / sw * dw;
        }
        const float top = dy + float(clip.y - source.y) / sh * dh;
        const float bottom = dy + float(clip.y + clip.height - source.y) / sh * dh;
        // From here the clip is relative to the part. The destination edges above need it relative
        // to the picture, so the order matters.
        clip.x -= part.srcX0;
        clip.y -= part.srcY0;
        const float uL = (float(clip.x) + part.pageX) / tw, uR = (float(clip.x + clip.width) + part.pageX) / tw;
        const float vT = (float(clip.y) + part.pageY) / th, vB = (float(clip.y + clip.height) + part.pageY) / th;
        // A batch is drawn with one texture: a quad from another page or
        // target draws what is batched so far (with its own texture still
        // bound) and starts the batch again.
        if (batchActive && batchCount > 0 && batchKind == 1 &&
            (batchTexture != pageTexture || batchTarget != (pageTexture ? nullptr : part.renderTarget))) {
            FlushBatch();
            batchData.clear();
            batchCount = 0;
            batchSetupPending = true;
        }
        batchTexture = pageTexture;
        batchTarget = pageTexture ? nullptr : part.renderTarget;
        // Chosen again for each part, since filling the borders or a script handler may have made
        // another program current.
        use->Use();
        if (pageTexture)
            pageTexture->Bind(0);
        else
            part.renderTarget->BindColorTexture(0);
        const TVector3 corners[4] = {{left, top, 1}, {right, top, 1}, {right, bottom, 1}, {left, bottom, 1}};
        const float uvs[8] = {uL, vT, uR, vT, uR, vB, uL, vB};
        float vertices[16];
        for (int i = 0; i < 4; ++i) {
            TVector3 p;
            transform.Transform(p, corners[i]);
            vertices[4 * i] = p.x;
            vertices[4 * i + 1] = p.y;
            vertices[4 * i + 2] = uvs[2 * i];
            vertices[4 * i + 3] = uvs[2 * i + 1];
        }
        // Must stay the same condition as in HandQuadToScript, so that a quad meant for the
        // handler isn't put in the batch.
        const bool toScript = !use->drawCallbackName.empty() && ScriptQuadHandler();
        if (batchActive && toScript) {
            // The script draws with device state of its own: what is batched
            // so far goes first, and the next batched quad sets up again.
            FlushBatch();
            batchData.clear();
            batchCount = 0;
            batchSetupPending = true;
        }
        if (batchActive && !toScript) {
            // Blend mode, tint and alpha are set during setup and hold for all quads drawn with
            // it. A caller that wants to change them has to begin a new batch.
            if (batchSetupPending) {
                device->SetBlendFunc(kBlendOne, additive ? kBlendOne : kBlendInvSrcAlpha, 0, 0);
                use->Use();
                SetTint(use, tint, alpha);
                batchKind = 1;
                batchBuffer = NextVertexBuffer();
                batchBuffer->Bind();
                const VertexAttributeRecord position{use->GetAttribLocation("position"), 0, 16, 2, 4};
                const VertexAttributeRecord uv{use->GetAttribLocation("uv"), 8, 16, 2, 4};
                device->SetVertexAttributes2(&position, &uv);
            }
            batchCount += 6;
            batchData.insert(batchData.end(), vertices, vertices + 16);
            appended = true;
            continue;
        }
        SetTint(use, tint, alpha);
        // Only a game's program declares "resolution"; the built-in ones do not.
        if (pageTexture && use->HasUniform("resolution"))
            use->SetVec2("resolution", float(pageTexture->width), float(pageTexture->height));
        if (use->nativeCallback) use->nativeCallback();
        if (!HandQuadToScript(use, vertices, pageTexture, additive)) DrawPartQuad(use, vertices, additive);
    }
    if (program) device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
    if (appended) batchSetupPending = false;
}

void TRenderer::DrawSpriteEx(const TSpriteHandle& handle, const TMatrix3& transform, float x, float y, float width,
                             float scale, float alpha, bool mirrored, const TColour* tint, TShader* program,
                             bool additive) {
    if (!initialised || handle.parts.empty()) return;
    for (const TSpritePartRef& partRef : handle.parts) {
        const TSpritePartHandle& part = *partRef;
        float left = float(part.srcX0) * scale + x, right = float(part.srcX1) * scale + x;
        // The picture is turned about its width: at width 100 and scale 2, a part from 10 to 40
        // runs from x + 180 back to x + 120.
        if (mirrored) {
            left = (width - float(part.srcX0)) * scale + x;
            right = (width - float(part.srcX1)) * scale + x;
        }
        const float top = float(part.srcY0) * scale + y, bottom = float(part.srcY1) * scale + y;
        float umax = 1, vmax = 1;
        TTexture* pageTexture = nullptr;
        if (part.pageIndex >= 0) {
            if (size_t(part.pageIndex) >= atlasPages.size() || !atlasPages[size_t(part.pageIndex)]->texture) continue;
            pageTexture = atlasPages[size_t(part.pageIndex)]->texture->texture.get();
        } else if (!part.renderTarget) {
            continue;
        }
        TFramebuffer* reduced = nullptr;
        // The scale on screen, with the matrix's diagonal taken into account. The larger direction
        // decides, because ReducePart halves both and would otherwise blur a picture that is
        // squeezed in one direction alone.
        const float s = scale * std::max(transform.m[0], transform.m[4]);
        if (pageTexture && MipmappingEnabled && s > 0.04f && s < 0.48f && !nearestFiltering)
            reduced = ReducePart(part, *pageTexture, s, umax, vmax);
        // The program and the texture are bound after ReducePart, which uses the built-in program
        // and texture unit 0 for its own passes.
        TShader* use = texturedProgram;
        if (program && program->IsValid()) {
            use = program;
            use->Use();
            use->SetMat4("mvp_mat", viewProjection);
            use->Apply();
        } else {
            use->Use();
        }
        if (use->nativeCallback) use->nativeCallback();
        if (reduced)
            reduced->BindColorTexture(0);
        else if (pageTexture)
            pageTexture->Bind(0);
        else
            part.renderTarget->BindColorTexture(0);
        const TVector3 corners[4] = {{left, top, 1}, {right, top, 1}, {right, bottom, 1}, {left, bottom, 1}};
        const float uvs[8] = {0, 0, umax, 0, umax, vmax, 0, vmax};
        float vertices[16];
        for (int i = 0; i < 4; ++i) {
            TVector3 p;
            transform.Transform(p, corners[i]);
            vertices[4 * i] = p.x;
            vertices[4 * i + 1] = p.y;
            vertices[4 * i + 2] = uvs[2 * i];
            vertices[4 * i + 3] = uvs[2 * i + 1];
        }
        SetTint(use, tint, alpha);
        if (!HandQuadToScript(use, vertices, reduced ? nullptr : pageTexture, additive))
            DrawPartQuad(use, vertices, additive);
    }
}

// Halves the part into pooled targets until the scale reaches 0.48, so that
// a picture drawn much smaller than its size is averaged, not sampled.
TFramebuffer* TRenderer::ReducePart(const TSpritePartHandle& part, TTexture& pageTexture, float s, float& umax,
                                    float& vmax) {
    TFramebuffer* remembered = device->GetCurrentTarget();
    int32_t hw = (part.pageX1 - part.pageX0) / 2, hh = (part.pageY1 - part.pageY0) / 2;
    int32_t pw = 0, ph = 0;
    TFramebuffer* previous = nullptr;
    // The caller passes s below 0.48, so at least one pass runs and previous is set when the loop
    // ends. At 0.1 the scale goes to 0.2, 0.4 and 0.8 in three passes, taking a part 800 wide to
    // 400, 200 and 100.
    while (s < 0.48f) {
        TFramebuffer* target = nullptr;
        // A pooled target is reused when the halved picture and its extra column and row fit. The
        // one just drawn is left out, because a pass can't read and write the same texture.
        for (TFramebuffer* candidate : reductionTargets) {
            if (candidate != previous && candidate->width > hw + 1 && candidate->height > hh + 1) {
                target = candidate;
                break;
            }
        }
        if (!target) {
            // Powers of two let a target serve many sizes: for hw 400 the width is 512. It stays
            // in reductionTargets, which later calls search first.
            int32_t tw = 1, th = 1;
            while (tw <= hw + 1) tw *= 2;
            while (th <= hh + 1) th *= 2;
            target = device->CreateFramebuffer();
            target->Create(false, false, false, tw, th, false);
            reductionTargets.push_back(target);
        }
        TMatrix4 projection;
        MakeOrthoMatrix(projection, 0, float(target->width), float(target->height), 0, device->halfPixelOffset);
        if (!device->upsideDown) {
            // Rows are points (row vectors): the y output is column 1.
            for (int i = 1; i < 16; i += 4) projection.m[i] = -projection.m[i];
        }
        texturedProgram->Use();
        texturedProgram->SetMat4("mvp_mat", projection);
        texturedProgram->SetVec4("color", 1, 1, 1, 1);
        texturedProgram->SetInt("texel", 0);
        target->Bind();
        float su = 1, sv = 1;
        if (!previous) {
            pageTexture.Bind(0);
        } else {
            previous->BindColorTexture(0);
            // The last pass drew pw + 1 by ph + 1 pixels of a larger target, so just that share of
            // it is read.
            su = float(pw + 1) / float(previous->width);
            sv = float(ph + 1) / float(previous->height);
        }
        // One pixel more each way, so that filtering at the right and bottom edges finds picture
        // and not what an earlier use left in the target.
        const float qx = float(hw + 1), qy = float(hh + 1);
        const float vertices[16] = {0, 0, 0, 0, qx, 0, su, 0, qx, qy, su, sv, 0, qy, 0, sv};
        TBuffer* buffer = NextVertexBuffer();
        buffer->UploadStream(64, vertices);
        singleQuadIndexBuffer->Bind();
        device->SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
        const VertexAttributeRecord position{texturedProgram->GetAttribLocation("position"), 0, 16, 2, 4};
        const VertexAttributeRecord uv{texturedProgram->GetAttribLocation("uv"), 8, 16, 2, 4};
        device->SetVertexAttributes2(&position, &uv);
        device->DrawIndexedTriangles(0, 6);
        s *= 2;
        previous = target;
        pw = hw;
        ph = hh;
        hw /= 2;
        hh /= 2;
    }
    if (remembered)
        remembered->Bind();
    else
        device->BindBackBuffer();
    // DrawSprite uses this program without setting its matrix, so the projection of the passes
    // must not remain.
    texturedProgram->SetMat4("mvp_mat", viewProjection);
    umax = float(pw) / float(previous->width);
    vmax = float(ph) / float(previous->height);
    // The target belongs to the pool and a later reduction may draw over it, so it has to be used
    // before then.
    return previous;
}

// ---------------------------------------------------------------- pending pictures

// Each queued picture is drawn twice its size through the anti-aliasing
// program, then down to its scale, and the result becomes a page of its own.
void TRenderer::ProcessPendingPictures() {
    if (pendingPictures.empty() || !initialised) return;
    static TShader* revAAProgram = nullptr;
    static TShader* passProgram = nullptr;
    static TGraphicsSubSystem* programsDevice = nullptr;
    if (programsDevice != device) {
        // Programs belong to the device that made them; a new device (tests
        // make one per case) gets its own.
        revAAProgram = device->CreateShader();
        passProgram = device->CreateShader();
        programsDevice = device;
    }
    // The v coordinate at y 0 is a: 1 where upsideDown is false and 0 otherwise. Both passes draw
    // into a target, and this choice keeps the picture's top row at v 0 for whatever reads it
    // next.
    const float a = device->upsideDown ? 0.0f : 1.0f, b = 1.0f - a;
    const float quad[16] = {0, 0, 0, a, 1, 0, 1, a, 1, 1, 1, b, 0, 1, 0, b};
    TMatrix4 unit;
    MakeOrthoMatrix(unit, 0, 1, 1, 0, device->halfPixelOffset);
    auto drawQuad = [&](TShader* program) {
        TBuffer* buffer = NextVertexBuffer();
        buffer->UploadStream(sizeof(quad), quad);
        singleQuadIndexBuffer->Bind();
        device->SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
        const VertexAttributeRecord uv{program->GetAttribLocation("uv"), 8, 16, 2, 4};
        const VertexAttributeRecord position{program->GetAttribLocation("position"), 0, 16, 2, 4};
        device->SetVertexAttributes2(&position, &uv);
        device->DrawIndexedTriangles(0, 6);
    };
    for (TPendingPicture& entry : pendingPictures) {
        const int32_t w = entry.width, h = entry.height;
        std::unique_ptr<TFramebuffer> A(device->CreateFramebuffer());
        std::unique_ptr<TFramebuffer> B(device->CreateFramebuffer());
        std::unique_ptr<TTexture> T(device->CreateTexture());
        T->Create(TTextureOptions{.nearestMin = true, .nearestMag = true, .width = w, .height = h});
        T->Upload(entry.pixels.get());
        T->SetSampler(true, kWrapClamp, 0, 0, 0, 0);
        // A picture of 100 x 50 at scale 0.5 goes through a 200 x 100 target and ends at 50 x 25.
        A->Create(false, false, false, 2 * w, 2 * h, false);
        A->Bind();
        if (!revAAProgram->IsValid()) revAAProgram->Load("revAA.bin");
        revAAProgram->Use();
        revAAProgram->SetMat4("mvp_mat", unit);
        revAAProgram->SetInt("tex", 0);
        revAAProgram->SetFloat("depth", 0);
        T->Bind(0);
        revAAProgram->SetVec2("resolution", float(w), float(h));
        revAAProgram->SetVec2("bias", 0, 0);
        drawQuad(revAAProgram);
        device->UnbindTexture(0);
        const int32_t ws = std::max(1, int32_t(float(w) * entry.scale));
        const int32_t hs = std::max(1, int32_t(float(h) * entry.scale));
        B->Create(false, false, false, ws, hs, false);
        B->Bind();
        if (!passProgram->IsValid()) passProgram->Load("textured.bin");
        passProgram->Use();
        passProgram->SetMat4("mvp_mat", unit);
        passProgram->SetInt("texel", 0);
        passProgram->SetFloat("depth", 0);
        passProgram->SetVec4("color", 1, 1, 1, 1);
        A->BindColorTexture(0);
        drawQuad(passProgram);
        // Takes the texture out of B, which is destroyed at the end of the round, so that the page
        // can own it.
        std::unique_ptr<TTexture> result(B->TakeColorTexture());
        device->UnbindTexture(0);
        if (layerTarget)
            layerTarget->Bind();
        else
            device->BindBackBuffer();
        auto page = std::make_unique<TAtlasPage>();
        page->packer.Init(gAtlasPageSize, gAtlasPageSize, false);
        page->texture = std::make_unique<TPageTexture>();
        page->texture->texture = std::move(result);
        page->texture->width = ws;
        page->texture->height = hs;
        page->texture->bytesPerTexel = 4;
        page->usedArea = ws * hs;
        page->width = float(ws);
        page->height = float(hs);
        atlasPages.push_back(std::move(page));
        // The part is measured in scaled pixels, while the handle keeps the width and height of
        // the original picture.
        TSpritePartHandle part;
        part.srcX1 = ws;
        part.srcY1 = hs;
        part.pageX1 = ws;
        part.pageY1 = hs;
        part.pageIndex = int32_t(atlasPages.size()) - 1;
        entry.handle->AddPart(part);
        entry.pixels.reset();
    }
    pendingPictures.clear();
}

// ---------------------------------------------------------------- cache and statistics

TSpriteHandleRef TRenderer::FindSpriteEntry(const std::wstring& key) { return spriteCache.Find(key); }

void TRenderer::AddToSpriteCache(const std::wstring& key, const TSpriteHandleRef& handle) {
    spriteCache.Add(key, handle);
}

void TRenderer::ResetAtlasPackers() {
    for (auto& page : atlasPages) page->packer.Clear();
}

void TRenderer::ClearSpriteCache() {
    if (spriteCache.GetCount() > 0) ResetAtlasPackers();
    spriteCache.Clear();
}

void TRenderer::GetAtlasStatistics(std::vector<std::wstring>& lines) const {
    int32_t used = 0, unused = 0, pageBytes = 0, usedBytes = 0;
    for (const auto& page : atlasPages) {
        if (!page->texture) {
            ++unused;
            continue;
        }
        ++used;
        // A 2048 x 2048 page of four bytes counts 16777216, shown as 16384 KB. With half its area
        // used, 8388608 are added to usedBytes and the page alone would give a fill ratio of 50.
        const int32_t bytes = int32_t(page->width) * int32_t(page->bytesPerTexel) * int32_t(page->height);
        pageBytes += bytes;
        const float area = page->width * page->height;
        usedBytes += area > 0 ? int32_t(float(page->usedArea) / area * float(bytes)) : 0;
    }
    lines.push_back(L"Total Number Of Used Textures: " + std::to_wstring(used) + L" (Unused: " +
                    std::to_wstring(unused) + L")");
    lines.push_back(L"Total Needed Texture Size: " + FormatIntW(pageBytes >> 10) + L" KB");
    lines.push_back(L"Total Used Texture Size: " + FormatIntW(usedBytes >> 10) + L" KB");
    // No page at all reads as an empty atlas, not as a division by zero.
    const int32_t ratio = pageBytes > 0 ? int32_t(double(usedBytes) / double(pageBytes) * 100.0) : 0;
    lines.push_back(L"Average Fill Ratio: " + std::to_wstring(ratio) + L" %");
    lines.emplace_back();
}

// ---------------------------------------------------------------- video frames

namespace {

// Rows of one plane laid into texture rows of texelsWide * 4 bytes. A plane
// whose rows are narrower than the texture rows is copied row by row, so
// the upload never reads beyond the frame.
const uint8_t* PlaneRows(const uint8_t* plane, int32_t planeWidth, int32_t rows, int32_t texelsWide,
                         std::vector<uint8_t>& scratch) {
    // A row of 854 luma bytes goes into 214 texels, 856 bytes, and so is copied with two bytes of
    // padding; at 1920 the 480 texels match and the plane is used in place. The result points into
    // the frame or into scratch, so it holds until scratch is filled again.
    const size_t rowBytes = size_t(texelsWide) * 4;
    if (rowBytes == size_t(planeWidth)) return plane;
    // Kept between pictures: sized once, the padding of each row stays zero.
    if (scratch.size() != rowBytes * size_t(rows)) scratch.assign(rowBytes * size_t(rows), 0);
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(scratch.data() + size_t(y) * rowBytes, plane + size_t(y) * size_t(planeWidth), size_t(planeWidth));
    return scratch.data();
}

}  // namespace

// The frame is one luma plane followed by two chroma planes of half its width and height. The
// planes are uploaded at once, but where the device can keep its state the conversion is put off,
// and ConvertPendingVideoFrame later draws from the planes as they are then.
void TRenderer::DrawVideoFrame(TRenderTarget* target, const uint8_t* data) {
    if (!initialised || !target || !data || target->width <= 0 || target->height <= 0) return;
    const int32_t w = target->width, h = target->height;
    if (!yuvProgram) yuvProgram = device->CreateShader();
    if (!yuvProgram->IsValid()) yuvProgram->Load("yuv.bin");
    const int32_t yTexels = (w + 3) / 4, uvTexels = (w + 7) / 8;
    if (!target->framebuffer) {
        // Making it binds it; what was bound is bound again.
        TFramebuffer* remembered = device->GetCurrentTarget();
        target->framebuffer = device->CreateFramebuffer();
        target->framebuffer->Create(false, false, false, w, h, false);
        if (remembered)
            remembered->Bind();
        else
            device->BindBackBuffer();
    }
    auto makePlane = [&](TTexture*& texture, int32_t texels, int32_t rows) {
        // Planes are made once and not resized, so the record's width and height have to stay the
        // same from frame to frame.
        if (texture) return;
        texture = device->CreateTexture();
        texture->Create(TTextureOptions{.nearestMin = true, .nearestMag = true, .width = texels, .height = rows});
    };
    makePlane(target->yTexture, yTexels, h);
    makePlane(target->uTexture, uvTexels, h / 2);
    makePlane(target->vTexture, uvTexels, h / 2);
    // A copy of the record's last picture that is still put off needs that
    // picture, which the new planes replace.
    if (target == deferredLayerPicture) device->RunDeferredWrite();
    // At 1920 x 1080 luma takes 2073600 bytes; the first chroma plane starts there and the second
    // 518400 later, at 2592000.
    const size_t lumaBytes = size_t(w) * size_t(h);
    const int32_t chromaWidth = w / 2;
    std::vector<uint8_t>& scratch = videoPlaneRows;
    // All three planes share one scratch buffer, so each upload has to finish with its rows before
    // PlaneRows fills it for the next.
    target->yTexture->Upload(PlaneRows(data, w, h, yTexels, scratch));
    target->uTexture->Upload(PlaneRows(data + lumaBytes, chromaWidth, h / 2, uvTexels, scratch));
    target->vTexture->Upload(PlaneRows(data + lumaBytes + lumaBytes / 4, chromaWidth, h / 2, uvTexels, scratch));
    target->opaque = yuvProgram->IsValid();
    if (!device->CanKeepState()) {
        target->conversionPending = false;
        DrawVideoPlanes(target, true, 0, 0);
        target->convertedAtWrite = device->writes;
        return;
    }
    // The record counts as written now, as it would be by the draw: what
    // compares write counts sees it change, and a picture shown at once is
    // converted once, straight onto the back buffer.
    target->conversionPending = true;
    target->convertedAtWrite = ++device->writes;
}

void TRenderer::ConvertPendingVideoFrame(TRenderTarget* target) {
    if (!initialised || !target || !target->conversionPending || !target->framebuffer) return;
    // Cleared before the draw, so a nested call finds nothing left to convert.
    target->conversionPending = false;
    // The draw changes the program, textures and blending, so it runs inside KeepStateAround.
    // Colour and alpha are both replaced, because the record may still hold the previous picture.
    device->KeepStateAround([&] {
        device->SetBlendFunc(kBlendOne, kBlendZero, kBlendOne, kBlendZero);
        DrawVideoPlanes(target, true, 0, 0);
    });
}

// Draws into the record's framebuffer or straight onto the back buffer; x and y matter in the
// second case alone. The planes must be uploaded and yuvProgram loaded before.
void TRenderer::DrawVideoPlanes(TRenderTarget* target, bool intoRecord, int32_t x, int32_t y) {
    const int32_t w = target->width, h = target->height;
    TFramebuffer* remembered = device->GetCurrentTarget();
    if (intoRecord) {
        target->framebuffer->Bind();
    } else {
        device->BindBackBuffer();
        device->SetViewport(x, y, w, h);
    }
    yuvProgram->Use();
    yuvProgram->SetInt("texy", 0);
    yuvProgram->SetInt("texu", 1);
    yuvProgram->SetInt("texv", 2);
    target->yTexture->Bind(0);
    target->uTexture->Bind(1);
    target->vTexture->Bind(2);
    yuvProgram->SetVec2("size", float(w), float(h));
    yuvProgram->SetVec2("uvSize", float(w / 2), float(h / 2));
    TMatrix4 projection;
    MakeOrthoMatrix(projection, 0, float(w), float(h), 0, device->halfPixelOffset);
    yuvProgram->SetMat4("mvp_mat", projection);
    // The record keeps the picture's top row first, as a texture does; the
    // back buffer shows it at the top.
    const float top = intoRecord && !device->upsideDown ? 1.0f : 0.0f, bottom = 1.0f - top;
    const float W = float(w), H = float(h);
    const float quad[16] = {0, 0, 0, top, W, 0, 1, top, W, H, 1, bottom, 0, H, 0, bottom};
    TBuffer* buffer = NextVertexBuffer();
    buffer->UploadStream(sizeof(quad), quad);
    const VertexAttributeRecord texcoord{yuvProgram->GetAttribLocation("texcoord"), 8, 16, 2, 4};
    const VertexAttributeRecord position{yuvProgram->GetAttribLocation("position"), 0, 16, 2, 4};
    device->SetVertexAttributes2(&position, &texcoord);
    singleQuadIndexBuffer->Bind();
    device->DrawIndexedTriangles(0, 6);
    // The sprite draws bind unit 0 alone, so without this the planes would stay on units 1 and 2.
    for (int32_t unit : {0, 1, 2}) device->UnbindTexture(unit);
    if (remembered)
        remembered->Bind();
    else
        device->BindBackBuffer();
}
