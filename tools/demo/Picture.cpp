#include "Picture.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace {

void PutU32(std::string& out, uint32_t v) {
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

void Chunk(std::string& out, const char type[4], const std::string& data) {
    PutU32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start));
    PutU32(out, uint32_t(crc));
}

uint8_t Mix(uint8_t from, uint8_t to, int step, int steps) {
    return uint8_t(from + (int(to) - int(from)) * step / std::max(1, steps));
}

}  // namespace

TPicture::TPicture(int width, int height)
    : fWidth(width),
      fHeight(height),
      fPixels(size_t(width) * size_t(height), TColor{0, 0, 0, 0}) {}

TColor TPicture::At(int x, int y) const { return fPixels[size_t(y) * size_t(fWidth) + size_t(x)]; }

void TPicture::Blend(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) return;
    TColor& p = fPixels[size_t(y) * size_t(fWidth) + size_t(x)];
    if (color.a == 255 || p.a == 0) {
        p = color;
        return;
    }
    // Straight alpha over straight alpha, in integers.
    const int a = color.a;
    const int outA = a + p.a * (255 - a) / 255;
    if (outA == 0) {
        p = TColor{0, 0, 0, 0};
        return;
    }
    auto channel = [&](uint8_t src, uint8_t dst) { return uint8_t((src * a + dst * p.a * (255 - a) / 255) / outA); };
    p = TColor{channel(color.r, p.r), channel(color.g, p.g), channel(color.b, p.b), uint8_t(outA)};
}

void TPicture::Fill(TColor color) { FillRect(0, 0, fWidth, fHeight, color); }

void TPicture::VerticalGradient(int y0, int y1, TColor top, TColor bottom) {
    const int steps = y1 - y0;
    for (int y = y0; y < y1; ++y) {
        const int step = y - y0;
        const TColor c{Mix(top.r, bottom.r, step, steps), Mix(top.g, bottom.g, step, steps),
                       Mix(top.b, bottom.b, step, steps), Mix(top.a, bottom.a, step, steps)};
        for (int x = 0; x < fWidth; ++x) Blend(x, y, c);
    }
}

void TPicture::FillRect(int x, int y, int width, int height, TColor color) {
    for (int j = std::max(0, y); j < std::min(fHeight, y + height); ++j)
        for (int i = std::max(0, x); i < std::min(fWidth, x + width); ++i) Blend(i, j, color);
}

void TPicture::FillEllipse(int cx, int cy, int rx, int ry, TColor color) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            // (dx/rx)^2 + (dy/ry)^2 <= 1 in integers.
            const int64_t dx = x - cx, dy = y - cy;
            if (dx * dx * ry * ry + dy * dy * rx * rx <= int64_t(rx) * rx * ry * ry) Blend(x, y, color);
        }
}

void TPicture::FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, TColor color) {
    const int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
    const int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
    // Edge functions at pixel centres, doubled to stay in integers.
    auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
        return int64_t(bx - ax) * (py - ay) - int64_t(by - ay) * (px - ax);
    };
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            const int px = 2 * x + 1, py = 2 * y + 1;
            const int64_t e0 = edge(2 * x0, 2 * y0, 2 * x1, 2 * y1, px, py);
            const int64_t e1 = edge(2 * x1, 2 * y1, 2 * x2, 2 * y2, px, py);
            const int64_t e2 = edge(2 * x2, 2 * y2, 2 * x0, 2 * y0, px, py);
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Blend(x, y, color);
        }
}

std::string TPicture::EncodePng() const {
    const bool alpha = std::any_of(fPixels.begin(), fPixels.end(), [](const TColor& c) { return c.a != 255; });
    const size_t channels = alpha ? 4 : 3;
    const size_t rowBytes = size_t(fWidth) * channels;
    // Each row after the first is stored as its difference to the row above
    // (filter "Up"): the pictures are mostly flat, which zlib packs well.
    std::string raw;
    raw.reserve((rowBytes + 1) * size_t(fHeight));
    std::string previous(rowBytes, '\0');
    std::string row(rowBytes, '\0');
    for (int y = 0; y < fHeight; ++y) {
        for (int x = 0; x < fWidth; ++x) {
            const TColor c = At(x, y);
            char* p = &row[size_t(x) * channels];
            p[0] = char(c.r);
            p[1] = char(c.g);
            p[2] = char(c.b);
            if (alpha) p[3] = char(c.a);
        }
        raw.push_back(char(y == 0 ? 0 : 2));
        for (size_t i = 0; i < rowBytes; ++i)
            raw.push_back(y == 0 ? row[i] : char(uint8_t(row[i]) - uint8_t(previous[i])));
        previous.swap(row);
    }

    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), 9) != Z_OK)
        throw std::runtime_error("zlib cannot compress the picture");
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutU32(header, uint32_t(fWidth));
    PutU32(header, uint32_t(fHeight));
    header.push_back(8);                    // bits per channel
    header.push_back(char(alpha ? 6 : 2));  // RGBA or RGB
    header.append(3, '\0');                 // deflate, adaptive filters, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", std::string());
    return png;
}
