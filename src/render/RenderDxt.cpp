// DXT5 (BC3) encoding of atlas blocks on the device: a program draws one
// 16-byte block per texel of an integer render target from a staging
// texture, and the blocks are read back and uploaded into the compressed
// page. The encoder is a range fit: the colour end points are the inset
// corners of the block's colour box along its dominant diagonal, the alpha
// end points the inset alpha range. The same fit runs on the processor when
// the device cannot build the program or the block is too large for the
// staging texture.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "render/Renderer.h"

namespace {

// Pairs the packed 5-6-5 word stored in the block with the colour a decoder gets back from it, so
// that texels are compared with what will be shown, not with the unrounded end point.
struct TEndPoint {
    uint32_t word = 0;
    float colour[3] = {0, 0, 0};
};

// Rounds the channels to 5, 6 and 5 bits, then widens them by repeating their top bits, so that 0
// stays 0 and the largest code becomes 255. The input must lie in 0..1, or a channel would spill
// into its neighbour's bits. For 0.5 in each channel the codes are 16, 32 and 16, the word is
// 0x8410 and the colour returns as 132, 130 and 132 over 255.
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
    // Texel k lies in row k / 4 and column k % 4. The stride is the byte distance between picture
    // rows, so a block can be read from the middle of a larger picture.
    float t[16][4];
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 4; ++c) t[k][c] = float(rgba[(k / 4) * stride + (k % 4) * 4 + c]) / 255.0f;
    // The box starts inside out, low at 1 and high at 0, so the first texel sets both ends.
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
    // Blue is the reference axis: the signs of the red-blue and green-blue sums pick one of the
    // box's diagonals. With half the block (1, 0, 0) and half (0, 0, 1), each texel adds -0.25 and
    // covX is -4, so red's ends change places and the end points become red and blue instead of
    // black and magenta.
    float covX = 0, covY = 0;
    for (auto& p : t) {
        covX += (p[0] - centre[0]) * (p[2] - centre[2]);
        covY += (p[1] - centre[1]) * (p[2] - centre[2]);
    }
    if (covX < 0) std::swap(lo[0], hi[0]);
    if (covY < 0) std::swap(lo[1], hi[1]);
    float low[3], high[3];
    for (int c = 0; c < 3; ++c) {
        // Pulls both ends inwards by a sixteenth of the range less half an 8-bit level. A swapped
        // channel has a negative range, so its inset still points inwards. In a flat channel the
        // inset is -0.5 / 255, which widens the box and at 0 or 1 would leave the range without
        // the clamp.
        const float inset = (hi[c] - lo[c]) / 16.0f - 0.5f / 255.0f;
        low[c] = std::clamp(lo[c] + inset, 0.0f, 1.0f);
        high[c] = std::clamp(hi[c] - inset, 0.0f, 1.0f);
    }
    TEndPoint e0 = Quantise(high), e1 = Quantise(low);
    // The swap has to come before the palette is built, because the indices refer to the stored
    // order. Equal words make four equal entries; the strict comparisons below are then all false
    // and give index 0.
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
        // Finds the nearest entry without a search, as the entries lie on one line in the order 0,
        // 2, 3, 1. A texel 0.6 of the way from entry 0 to entry 1 makes all five tests true, which
        // sets both bits: index 3, the entry at two thirds.
        const bool b0 = d[0] > d[3], b1 = d[1] > d[2], b2 = d[0] > d[2], b3 = d[1] > d[3], b4 = d[2] > d[3];
        const uint32_t index = uint32_t(b0 && b4) | (uint32_t((b1 && b2) || (b0 && b3)) << 1);
        colourBits |= index << (2 * k);
    }
    // The alpha inset is a thirty-second of the range less half a level. A block that spans 0 to 1
    // gets ends of about 0.0293 and 0.9707, stored as 7 and 248.
    const float inset = (ahi - alo) / 32.0f - 0.5f / 255.0f;
    const float aLow = std::clamp(alo + inset, 0.0f, 1.0f), aHigh = std::clamp(ahi - inset, 0.0f, 1.0f);
    const float step = (aHigh - aLow) / 14.0f;
    uint64_t alphaBits = 0;
    for (int k = 0; k < 16; ++k) {
        const float a = t[k][3];
        // Counts the entries the value has reached on the way down from aHigh. The step is half
        // the distance between neighbours, so the count rounds to the nearest entry: 1 at aHigh, 8
        // at aLow.
        int n = 1;
        if (a <= aLow + step) ++n;
        for (int j = 2; j <= 7; ++j)
            if (a <= (float(8 - j) * aHigh + float(j - 1) * aLow) / 7.0f + step) ++n;
        // The format numbers aHigh 0 and aLow 1, while counts 2 to 7 already match. An opaque
        // block counts 1 and gets index 0, stored as 255; a fully transparent one counts 8, wraps
        // to 0 and gets index 1, stored as 0.
        int index = n % 8;
        if (index < 2) index ^= 1;
        alphaBits |= uint64_t(index) << (3 * k);
    }
    // The alpha half comes first, then the colour half. Wider values are taken apart by shifts,
    // low byte first, so the result doesn't depend on the processor's byte order.
    out[0] = uint8_t(std::floor(aHigh * 255.0f + 0.5f));
    out[1] = uint8_t(std::floor(aLow * 255.0f + 0.5f));
    for (int i = 0; i < 6; ++i) out[2 + i] = uint8_t(alphaBits >> (8 * i));
    out[8] = uint8_t(e0.word);
    out[9] = uint8_t(e0.word >> 8);
    out[10] = uint8_t(e1.word);
    out[11] = uint8_t(e1.word >> 8);
    for (int i = 0; i < 4; ++i) out[12 + i] = uint8_t(colourBits >> (8 * i));
}

namespace {

constexpr int32_t kStagingSize = 8192;
constexpr int32_t kBlockTargetSize = 2048;

const char* const kEncoderVertex = R"(#version 140
in vec2 pos;
in vec2 tex;
uniform mat4 projection;
out vec2 cg_TexCoord0;
void main() {
    cg_TexCoord0 = tex;
    gl_Position = projection * vec4(pos, 0.0, 1.0);
}
)";

// One output texel is one 16-byte block of the 4 x 4 pixels under it: the
// same range fit as EncodeDXT5Block.
const char* const kEncoderFragment = R"(#version 400
#extension GL_EXT_gpu_shader4 : enable
uniform sampler2D _image2;
uniform vec2 _imageSize2;
in vec2 cg_TexCoord0;
out uvec4 cg_FragColor;

uint Quantise(vec3 v, out vec3 colour) {
    uint r = uint(floor(v.r * 31.0 + 0.5));
    uint g = uint(floor(v.g * 63.0 + 0.5));
    uint b = uint(floor(v.b * 31.0 + 0.5));
    colour = vec3(float((r << 3) | (r >> 2)), float((g << 2) | (g >> 4)), float((b << 3) | (b >> 2))) / 255.0;
    return (r << 11) | (g << 5) | b;
}

void main() {
    ivec2 base = ivec2(int(cg_TexCoord0.x * _imageSize2.x - 1.5), int(cg_TexCoord0.y * _imageSize2.y - 1.5));
    vec4 texel[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) texel[4 * j + i] = texelFetch(_image2, base + ivec2(i, j), 0);
    vec3 lo = vec3(1.0), hi = vec3(0.0);
    float alo = 1.0, ahi = 0.0;
    for (int k = 0; k < 16; ++k) {
        lo = min(lo, texel[k].rgb);
        hi = max(hi, texel[k].rgb);
        alo = min(alo, texel[k].a);
        ahi = max(ahi, texel[k].a);
    }
    vec3 centre = (lo + hi) / 2.0;
    float covX = 0.0, covY = 0.0;
    for (int k = 0; k < 16; ++k) {
        vec3 d = texel[k].rgb - centre;
        covX += d.r * d.b;
        covY += d.g * d.b;
    }
    if (covX < 0.0) { float x = lo.r; lo.r = hi.r; hi.r = x; }
    if (covY < 0.0) { float y = lo.g; lo.g = hi.g; hi.g = y; }
    vec3 inset = (hi - lo) / 16.0 - vec3(0.5 / 255.0);
    vec3 low = clamp(lo + inset, 0.0, 1.0), high = clamp(hi - inset, 0.0, 1.0);
    vec3 c0, c1;
    uint e0 = Quantise(high, c0), e1 = Quantise(low, c1);
    if (e0 < e1) {
        uint e = e0; e0 = e1; e1 = e;
        vec3 c = c0; c0 = c1; c1 = c;
    }
    vec3 c2 = c0 + (c1 - c0) / 3.0, c3 = c0 + 2.0 * (c1 - c0) / 3.0;
    uint colourBits = 0u;
    for (int k = 0; k < 16; ++k) {
        vec3 t = texel[k].rgb;
        float d0 = dot(t - c0, t - c0), d1 = dot(t - c1, t - c1), d2 = dot(t - c2, t - c2), d3 = dot(t - c3, t - c3);
        bool b0 = d0 > d3, b1 = d1 > d2, b2 = d0 > d2, b3 = d1 > d3, b4 = d2 > d3;
        uint index = uint(b0 && b4) | (uint((b1 && b2) || (b0 && b3)) << 1);
        colourBits |= index << uint(2 * k);
    }
    float aInset = (ahi - alo) / 32.0 - 0.5 / 255.0;
    float aLow = clamp(alo + aInset, 0.0, 1.0), aHigh = clamp(ahi - aInset, 0.0, 1.0);
    float step = (aHigh - aLow) / 14.0;
    uint x = uint(floor(aHigh * 255.0 + 0.5)) | (uint(floor(aLow * 255.0 + 0.5)) << 8);
    uint y = 0u;
    for (int k = 0; k < 16; ++k) {
        float a = texel[k].a;
        int n = 1;
        if (a <= aLow + step) ++n;
        for (int j = 2; j <= 7; ++j)
            if (a <= (float(8 - j) * aHigh + float(j - 1) * aLow) / 7.0 + step) ++n;
        uint index = uint(n % 8);
        if (index < 2u) index ^= 1u;
        int bit = 16 + 3 * k;
        if (bit < 32) {
            x |= index << uint(bit);
            if (bit > 29) y |= index >> uint(32 - bit);
        } else {
            y |= index << uint(bit - 32);
        }
    }
    cg_FragColor = uvec4(x, y, e0 | (e1 << 16), colourBits);
}
)";

// The blocks on the processor, row by row: the fallback when the device
// cannot run the encoder program.
std::vector<uint8_t> EncodeOnProcessor(const uint8_t* pixels, int32_t width, int32_t height) {
    // Needs sizes that are multiples of 4, which EncodeDXT5 has checked, and rows without padding.
    const int32_t bw = width / 4, bh = height / 4;
    std::vector<uint8_t> blocks(size_t(bw) * size_t(bh) * 16);
    for (int32_t by = 0; by < bh; ++by)
        for (int32_t bx = 0; bx < bw; ++bx)
            EncodeDXT5Block(pixels + size_t(by) * 4 * size_t(width) * 4 + size_t(bx) * 16, width * 4,
                            &blocks[(size_t(by) * size_t(bw) + size_t(bx)) * 16]);
    return blocks;
}

}  // namespace

// Takes RGBA rows without padding. Sizes that are not multiples of 4 are ignored, so callers pad
// first, as CreateSpriteTexture does. The program, blending, viewport and texture unit 0 are left
// changed, so later draws have to set their own.
void TRenderer::EncodeDXT5(const uint8_t* pixels, int32_t width, int32_t height, TTexture* target) {
    if (!device || !pixels || width <= 0 || height <= 0 || width % 4 || height % 4) return;
    // The staging texture bounds what one draw can encode; anything larger
    // is encoded on the processor rather than read out of bounds.
    if (width > kStagingSize || height > kStagingSize) {
        if (target) target->UpdateRect(0, 0, width, height, EncodeOnProcessor(pixels, width, height).data());
        return;
    }
    if (!dxtProgram) dxtProgram.reset(device->CreateShader());
    if (!dxtTarget) dxtTarget.reset(device->CreateFramebuffer());
    if (!dxtStaging) dxtStaging.reset(device->CreateTexture());
    if (!dxtStaging->IsValid())
        dxtStaging->Create(TTextureOptions{true, true, false, false, 4, kStagingSize, kStagingSize});
    if (!dxtTarget->IsValid()) dxtTarget->Create(true, false, false, kBlockTargetSize, kBlockTargetSize, true);
    TFramebuffer* remembered = device->GetCurrentTarget();
    // A failed build is remembered in dxtProgramFailed, so later textures neither build the
    // program nor log the message again.
    if (!dxtProgram->IsValid() && !dxtProgramFailed) {
        dxtProgramFailed = !dxtProgram->CreateRuntime(kEncoderFragment, kEncoderVertex, nullptr, nullptr);
        if (dxtProgramFailed)
            LogMessage(0, L"The texture compression program did not build: textures are compressed on the processor");
    }
    if (!dxtProgram->IsValid() || !dxtTarget->IsValid() || !dxtStaging->IsValid()) {
        if (target) target->UpdateRect(0, 0, width, height, EncodeOnProcessor(pixels, width, height).data());
        return;
    }
    const int32_t bw = width / 4, bh = height / 4;
    dxtTarget->Bind();
    dxtProgram->Use();
    device->SetAdditiveBlend(false);
    device->SetViewport(0, 0, bw, bh);
    dxtStaging->Bind(0);
    // Texels beyond the picture keep what an earlier one left there, so the quad's coordinates
    // must stop at the picture's edge.
    dxtStaging->UpdateRect(0, 0, width, height, pixels);
    TMatrix4 projection;
    MakeOrthoMatrix(projection, 0, float(bw), float(bh), 0, device->halfPixelOffset);
    dxtProgram->SetMat4("projection", projection);
    dxtProgram->SetVec2("_imageSize2", float(kStagingSize), float(kStagingSize));
    dxtProgram->SetInt("_image2", 0);
    // For a picture 256 wide, u ends at 0.03125 over 64 blocks. The centre of target column 0
    // falls on pixel position 2, and the program subtracts 1.5 and truncates to 0; column 1 falls
    // on 6 and gives 4. So each target texel starts at its own block's first pixel.
    const float u = float(width) / float(kStagingSize), v = float(height) / float(kStagingSize);
    const float quad[16] = {0, 0, 0, 0, float(bw), 0, u, 0, float(bw), float(bh), u, v, 0, float(bh), 0, v};
    TBuffer* buffer = NextVertexBuffer();
    buffer->UploadStream(sizeof(quad), quad);
    singleQuadIndexBuffer->Bind();
    const VertexAttributeRecord pos{dxtProgram->GetAttribLocation("pos"), 0, 16, 2, 4};
    const VertexAttributeRecord tex{dxtProgram->GetAttribLocation("tex"), 8, 16, 2, 4};
    device->SetVertexAttributes2(&pos, &tex);
    device->DrawIndexedTriangles(0, 6);
    if (target) {
        const size_t rowBytes = size_t(bw) * 16;
        std::vector<uint8_t> blocks(size_t(width) * size_t(height));
        dxtTarget->ReadPixelsRect(blocks.data(), 0, 0, bw, bh);
        if (!device->upsideDown) {
            // The device reads the bottom row first: the top blocks come first
            // in the texture.
            std::vector<uint8_t> reversed(blocks.size());
            // Whole rows of blocks change places. The texels inside a block stay as they are,
            // since the program read them in the picture's own order.
            for (int32_t row = 0; row < bh; ++row)
                std::memcpy(&reversed[size_t(row) * rowBytes], &blocks[size_t(bh - 1 - row) * rowBytes], rowBytes);
            blocks.swap(reversed);
        }
        target->Bind(0);
        target->UpdateRect(0, 0, width, height, blocks.data());
    }
    if (remembered)
        remembered->Bind();
    else
        device->BindBackBuffer();
}
