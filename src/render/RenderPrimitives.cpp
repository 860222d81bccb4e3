// Untextured primitives and the line batch. Each draw streams its vertices
// through the next ring buffer and issues one device call.

#include <cstring>

#include "render/Renderer.h"

namespace {

// Red is the lowest byte: for 0x00FF8040 index 0 gives 64 / 255, index 1 gives 128 / 255 and index
// 2 gives 1.
float Channel(uint32_t colour, int32_t index) { return float((colour >> (8 * index)) & 0xFF) / 255.0f; }

// The per-vertex colour word of lines: the channels scaled by alpha, and
// alpha itself in the top byte (the word's own top byte is ignored).
uint32_t LineColourWord(uint32_t colour, float alpha) {
    // Fractions are cut off, not rounded: white at alpha 0.5 gives 127 in all four bytes,
    // 0x7F7F7F7F. Alpha has to lie in 0..1, because the masks wrap a larger result instead of
    // capping it.
    const uint32_t r = uint32_t(float(colour & 0xFF) * alpha) & 0xFF;
    const uint32_t g = uint32_t(float((colour >> 8) & 0xFF) * alpha) & 0xFF;
    const uint32_t b = uint32_t(float((colour >> 16) & 0xFF) * alpha) & 0xFF;
    const uint32_t a = uint32_t(alpha * 255.0f) & 0xFF;
    return r | (g << 8) | (b << 16) | (a << 24);
}

// Copies the bits unchanged so that a colour can travel in a float vertex array. The value must
// not be calculated with; the device reads it as four separate bytes.
float WordAsFloat(uint32_t word) {
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// The corners (x0, y0), (x1, y0), (x1, y1), (x0, y1) through the transform,
// as x, y pairs.
void TransformCorners(const TMatrix3& transform, float x0, float y0, float x1, float y1, float out[8]) {
    const TVector3 corners[4] = {{x0, y0, 1}, {x1, y0, 1}, {x1, y1, 1}, {x0, y1, 1}};
    for (int i = 0; i < 4; ++i) {
        TVector3 p;
        transform.Transform(p, corners[i]);
        out[2 * i] = p.x;
        out[2 * i + 1] = p.y;
    }
}

}  // namespace

// Also makes the program current, which DrawPositions relies on. With depth false the program
// keeps the depth it was last given.
void TRenderer::SetColour(TShader* program, float r, float g, float b, float a, bool depth) {
    program->Use();
    program->SetVec4("color", r, g, b, a);
    if (depth) program->SetFloat("depth", currentDepth);
}

// Position-only vertices through colorProgram at location 0: a quad of four
// through the single-quad indices, else a triangle list.
void TRenderer::DrawPositions(const float* xy, int32_t vertexCount) {
    TBuffer* buffer = NextVertexBuffer();
    buffer->UploadStream(vertexCount * 8, xy);
    const VertexAttributeRecord position{0, 0, 8, 2, 4};
    device->SetVertexAttributes1(&position);
    // Exactly four vertices mean a quad; other counts are drawn as triangles and must be multiples
    // of three.
    if (vertexCount == 4) {
        singleQuadIndexBuffer->Bind();
        device->DrawIndexedTriangles(0, 6);
    } else {
        device->DrawTriangles(0, vertexCount);
    }
}

// Coloured vertices (x, y, colour word) through color2Program.
void TRenderer::DrawColoured(const float* vertices, int32_t byteCount, bool lines) {
    color2Program->Use();
    TBuffer* buffer = NextVertexBuffer();
    buffer->UploadStream(byteCount, vertices);
    const VertexAttributeRecord position{color2Program->GetAttribLocation("position"), 0, 12, 2, 4};
    // A vertex is 12 bytes, two floats of position and four colour bytes at offset 8, so the 24
    // bytes of one line make two vertices.
    const VertexAttributeRecord colour{color2Program->GetAttribLocation("color"), 8, 12, 4, 1};
    device->SetVertexAttributes2(&position, &colour);
    if (lines) {
        device->DrawLines(0, byteCount / 12);
    } else {
        singleQuadIndexBuffer->Bind();
        device->DrawIndexedTriangles(0, 6);
    }
}

// The colours are multiplied by alpha here, as a source blend factor of kBlendOne expects: red at
// alpha 0.5 is sent as (0.5, 0, 0, 0.5). The word's own top byte isn't used.
void TRenderer::FillRect(const TRect& rect, uint32_t colour, float alpha) {
    SetColour(colorProgram, Channel(colour, 0) * alpha, Channel(colour, 1) * alpha, Channel(colour, 2) * alpha, alpha,
              true);
    const float x0 = float(rect.x), y0 = float(rect.y);
    const float x1 = float(rect.x + rect.width), y1 = float(rect.y + rect.height);
    const float xy[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    DrawPositions(xy, 4);
}

void TRenderer::FillRectTransformed(const TMatrix3& transform, const TRect& rect, uint32_t colour, float alpha) {
    SetColour(colorProgram, Channel(colour, 0) * alpha, Channel(colour, 1) * alpha, Channel(colour, 2) * alpha, alpha,
              true);
    float xy[8];
    TransformCorners(transform, float(rect.x), float(rect.y), float(rect.x + rect.width), float(rect.y + rect.height),
                     xy);
    DrawPositions(xy, 4);
}

void TRenderer::FillRectF(float x, float y, float width, float height, uint32_t colour, float alpha) {
    SetColour(colorProgram, Channel(colour, 0) * alpha, Channel(colour, 1) * alpha, Channel(colour, 2) * alpha, alpha,
              false);
    const float xy[8] = {x, y, x + width, y, x + width, y + height, x, y + height};
    DrawPositions(xy, 4);
}

// The word's top byte lowers the alpha but not the colours, which suits words already multiplied
// by it: 0x80808080 at alpha 0.5 sends about 0.251 in all four channels. DrawSprite fills a
// sprite's left and top borders this way.
void TRenderer::FillRectFAlpha(float x, float y, float width, float height, uint32_t colour, float alpha) {
    SetColour(colorProgram, Channel(colour, 0) * alpha, Channel(colour, 1) * alpha, Channel(colour, 2) * alpha,
              Channel(colour, 3) * alpha, false);
    const float xy[8] = {x, y, x + width, y, x + width, y + height, x, y + height};
    DrawPositions(xy, 4);
}

void TRenderer::FillRectGradient(const TRect& rect, uint32_t topColour, uint32_t bottomColour, float topAlpha,
                                 float bottomAlpha) {
    // The alpha argument replaces the top byte of the colour passed in, 0.5 becoming 127. The
    // upper corners share one word and the lower corners the other, so the device blends between
    // them down the rectangle.
    const float top = WordAsFloat((uint32_t(topAlpha * 255.0f) << 24) | (topColour & 0xFFFFFF));
    const float bottom = WordAsFloat((uint32_t(bottomAlpha * 255.0f) << 24) | (bottomColour & 0xFFFFFF));
    const float x0 = float(rect.x), y0 = float(rect.y);
    const float x1 = float(rect.x + rect.width), y1 = float(rect.y + rect.height);
    const float vertices[12] = {x0, y0, top, x1, y0, top, x1, y1, bottom, x0, y1, bottom};
    DrawColoured(vertices, sizeof(vertices), false);
}

void TRenderer::DrawRect(const TRect& rect, uint32_t colour, float alpha) {
    TMatrix3 identity;
    identity.SetIdentity();
    DrawRectTransformed(identity, rect, colour, alpha);
}

void TRenderer::DrawRectTransformed(const TMatrix3& transform, const TRect& rect, uint32_t colour, float alpha) {
    SetColour(colorProgram, Channel(colour, 0), Channel(colour, 1), Channel(colour, 2), alpha, true);
    if (rect.width <= 0 || rect.height <= 0) return;
    // The outline is four one-pixel bands of triangles rather than lines
    // through pixel centres: line rasterisation leaves end pixels to each
    // device's own rule (OpenGL drops a different corner than Direct3D),
    // while triangles cover exactly the same pixels everywhere, each once.
    const float x = float(rect.x), y = float(rect.y);
    const float right = x + float(rect.width), bottom = y + float(rect.height);
    float bands[4][4];
    int count = 0;
    auto band = [&](float x0, float y0, float x1, float y1) {
        bands[count][0] = x0, bands[count][1] = y0, bands[count][2] = x1, bands[count][3] = y1;
        ++count;
    };
    // The top and bottom bands hold the corners, so the side bands leave out those rows: a 5 x 4
    // outline covers 5 + 5 + 2 + 2 = 14 pixels. At height 1 the top band is the whole outline, and
    // at width 1 the left band is the single side.
    band(x, y, right, y + 1);
    if (rect.height >= 2) band(x, bottom - 1, right, bottom);
    if (rect.height > 2) {
        band(x, y + 1, x + 1, bottom - 1);
        if (rect.width >= 2) band(right - 1, y + 1, right, bottom - 1);
    }
    float xy[4 * 12];
    for (int i = 0; i < count; ++i) {
        const float* b = bands[i];
        float c[8];
        TransformCorners(transform, b[0], b[1], b[2], b[3], c);
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) {
            xy[i * 12 + 2 * k] = c[2 * order[k]];
            xy[i * 12 + 2 * k + 1] = c[2 * order[k] + 1];
        }
    }
    DrawPositions(xy, count * 6);
}

void TRenderer::DrawLine(const TPoint& from, const TPoint& to, uint32_t colour, float alpha) {
    const float word = WordAsFloat(LineColourWord(colour, alpha));
    const float vertices[6] = {float(from.x), float(from.y), word, float(to.x), float(to.y), word};
    if (!batchActive) {
        DrawColoured(vertices, sizeof(vertices), true);
        return;
    }
    // The first line of a batch chooses the program, the vertex layout and the ring buffer for the
    // lines that follow. BeginLineBatch can't do it, because sprite quads can fill a batch too and
    // have a layout of their own.
    if (batchSetupPending) {
        color2Program->Use();
        batchBuffer = NextVertexBuffer();
        batchBuffer->Bind();
        const VertexAttributeRecord position{color2Program->GetAttribLocation("position"), 0, 12, 2, 4};
        const VertexAttributeRecord colourRecord{color2Program->GetAttribLocation("color"), 8, 12, 4, 1};
        device->SetVertexAttributes2(&position, &colourRecord);
        batchSetupPending = false;
        batchKind = 0;
    }
    // Lines count vertices, two each, where sprite quads count six indices; FlushBatch passes the
    // number on unchanged.
    batchCount += 2;
    batchData.insert(batchData.end(), vertices, vertices + 6);
}

void TRenderer::DrawLineStrip(const std::vector<TPoint>& points, uint32_t colour, float alpha) {
    // Adding 1 to i instead of subtracting 1 from the size keeps an empty list from wrapping
    // round. A single point draws nothing either.
    for (size_t i = 0; i + 1 < points.size(); ++i) DrawLine(points[i], points[i + 1], colour, alpha);
}

void TRenderer::FillTriangle(const TPoint& a, const TPoint& b, const TPoint& c, uint32_t colour, float alpha) {
    SetColour(colorProgram, Channel(colour, 0) * alpha, Channel(colour, 1) * alpha, Channel(colour, 2) * alpha, alpha,
              false);
    const float xy[6] = {float(a.x), float(a.y), float(b.x), float(b.y), float(c.x), float(c.y)};
    DrawPositions(xy, 3);
}

// Draws with the program and texture bound at that moment, so it has to run before either changes.
// The data and the count stay, and callers clear them so that the batch isn't drawn twice.
void TRenderer::FlushBatch() {
    if (batchCount <= 0 || !batchBuffer) return;
    batchBuffer->UploadStream(int32_t(batchData.size() * sizeof(float)), batchData.data());
    EnsureQuadIndices(int32_t(batchData.size() / 8));
    if (batchKind == 1)
        device->DrawIndexedTriangles(0, batchCount);
    else
        device->DrawLines(0, batchCount);
}

void TRenderer::BeginLineBatch() {
    if (batchActive) {
        FlushBatch();
        batchData.clear();
    }
    batchActive = true;
    batchSetupPending = true;
    batchCount = 0;
}

// The flush comes first because it needs the collected data. Once a batch is closed the count is
// 0, and closing it again draws nothing.
void TRenderer::EndLineBatch() {
    FlushBatch();
    batchActive = false;
    batchData.clear();
    batchCount = 0;
    batchSetupPending = false;
}
