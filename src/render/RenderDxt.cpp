// DXT5 (BC3) encoding of atlas blocks. The encoder is a range fit: the colour
// end points are the inset corners of the block's colour box along its
// dominant diagonal, the alpha end points the inset alpha range.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/Renderer.h"

namespace {

struct TEndPoint {
    uint32_t word = 0;
    float colour[3] = {0, 0, 0};
};

TEndPoint Quantise(const float value[3]) {
    const uint32_t r = uint32_t(std::floor(value[0] * 31.0f + 0.5f));
    const uint32_t g = uint32_t(std::floor(value[1] * 63.0f + 0.5f));
    const uint32_t b = uint32_t(std::floor(value[2] * 31.0f + 0.5f));
    TEndPoint e;
    e.word = (r << 11) | (g << 5) | b;
    e.colour[0] = float((r << 3) | (r >> 2)) / 255.0f;
    e.colour[1] = float((g << 2) | (g >> 4)) / 255.0f;
    e.colour[2] = float((b << 3) | (b >> 2)) / 255.0f;
    return e;
}

}  // namespace

// texel k of the block is texels[k] (RGBA, 0..1 floats).
void EncodeDXT5Block(const uint8_t* rgba, int32_t stride, uint8_t out[16]) {
    float t[16][4];
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 4; ++c) t[k][c] = float(rgba[(k / 4) * stride + (k % 4) * 4 + c]) / 255.0f;
    float lo[3] = {1, 1, 1}, hi[3] = {0, 0, 0}, alo = 1, ahi = 0;
    for (auto& p : t) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], p[c]);
            hi[c] = std::max(hi[c], p[c]);
        }
        alo = std::min(alo, p[3]);
        ahi = std::max(ahi, p[3]);
    }
    float centre[3];
    for (int c = 0; c < 3; ++c) centre[c] = (lo[c] + hi[c]) / 2;
    float covX = 0, covY = 0;
    for (auto& p : t) {
        covX += (p[0] - centre[0]) * (p[2] - centre[2]);
        covY += (p[1] - centre[1]) * (p[2] - centre[2]);
    }
    if (covX < 0) std::swap(lo[0], hi[0]);
    if (covY < 0) std::swap(lo[1], hi[1]);
    float low[3], high[3];
    for (int c = 0; c < 3; ++c) {
        const float inset = (hi[c] - lo[c]) / 16.0f - 0.5f / 255.0f;
        low[c] = std::clamp(lo[c] + inset, 0.0f, 1.0f);
        high[c] = std::clamp(hi[c] - inset, 0.0f, 1.0f);
    }
    TEndPoint e0 = Quantise(high), e1 = Quantise(low);
    if (e0.word < e1.word) std::swap(e0, e1);
    float palette[4][3];
    for (int c = 0; c < 3; ++c) {
        palette[0][c] = e0.colour[c];
        palette[1][c] = e1.colour[c];
        palette[2][c] = e0.colour[c] + (e1.colour[c] - e0.colour[c]) / 3.0f;
        palette[3][c] = e0.colour[c] + 2.0f * (e1.colour[c] - e0.colour[c]) / 3.0f;
    }
    uint32_t colourBits = 0;
    for (int k = 0; k < 16; ++k) {
        float d[4];
        for (int i = 0; i < 4; ++i) {
            d[i] = 0;
            for (int c = 0; c < 3; ++c) d[i] += (t[k][c] - palette[i][c]) * (t[k][c] - palette[i][c]);
        }
        const bool b0 = d[0] > d[3], b1 = d[1] > d[2], b2 = d[0] > d[2], b3 = d[1] > d[3], b4 = d[2] > d[3];
        const uint32_t index = uint32_t(b0 && b4) | (uint32_t((b1 && b2) || (b0 && b3)) << 1);
        colourBits |= index << (2 * k);
    }
    const float inset = (ahi - alo) / 32.0f - 0.5f / 255.0f;
    const float aLow = std::clamp(alo + inset, 0.0f, 1.0f), aHigh = std::clamp(ahi - inset, 0.0f, 1.0f);
    const float step = (aHigh - aLow) / 14.0f;
    uint64_t alphaBits = 0;
    for (int k = 0; k < 16; ++k) {
        const float a = t[k][3];
        int n = 1;
        if (a <= aLow + step) ++n;
        for (int j = 2; j <= 7; ++j)
            if (a <= (float(8 - j) * aHigh + float(j - 1) * aLow) / 7.0f + step) ++n;
        int index = n % 8;
        if (index < 2) index ^= 1;
        alphaBits |= uint64_t(index) << (3 * k);
    }
    out[0] = uint8_t(std::floor(aHigh * 255.0f + 0.5f));
    out[1] = uint8_t(std::floor(aLow * 255.0f + 0.5f));
    for (int i = 0; i < 6; ++i) out[2 + i] = uint8_t(alphaBits >> (8 * i));
    out[8] = uint8_t(e0.word);
    out[9] = uint8_t(e0.word >> 8);
    out[10] = uint8_t(e1.word);
    out[11] = uint8_t(e1.word >> 8);
    for (int i = 0; i < 4; ++i) out[12 + i] = uint8_t(colourBits >> (8 * i));
}

void TRenderer::EncodeDXT5(TAtlasPage& page, const uint8_t* pixels, int32_t width, int32_t height,
                           int32_t bytesPerPixel) {
    if (!page.texture || !page.texture->texture || width <= 0 || height <= 0) return;
    // Blocks are read whole: the caller pads to multiples of 4.
    const int32_t bw = width / 4, bh = height / 4;
    const int32_t stride = width * bytesPerPixel;
    std::vector<uint8_t> rgba;
    if (bytesPerPixel != 4) {
        rgba.resize(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
            std::memcpy(&rgba[i * 4], pixels + i * size_t(bytesPerPixel), 3);
            rgba[i * 4 + 3] = 255;
        }
        pixels = rgba.data();
    }
    const int32_t rowBytes = bytesPerPixel == 4 ? stride : width * 4;
    std::vector<uint8_t> blocks(size_t(bw) * size_t(bh) * 16);
    for (int32_t by = 0; by < bh; ++by)
        for (int32_t bx = 0; bx < bw; ++bx)
            EncodeDXT5Block(pixels + size_t(by) * 4 * size_t(rowBytes) + size_t(bx) * 16, rowBytes,
                            &blocks[(size_t(by) * size_t(bw) + size_t(bx)) * 16]);
    page.texture->texture->UpdateRect(0, 0, width, height, blocks.data());
}
