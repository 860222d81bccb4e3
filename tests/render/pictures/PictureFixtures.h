#pragma once
// Small picture files made byte by byte, for the cases that the reference
// files do not show: crafted GIF and PCX layouts and PNG headers of any size.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

inline void PutU16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
inline void PutU32BE(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += char((v >> s) & 0xFF);
}

// A PNG signature, an IHDR of the given size (8-bit RGBA) and IEND: enough
// for the header read, not for the pixels.
inline std::string PngHeaderOnly(uint32_t width, uint32_t height) {
    std::string out = "\x89PNG\r\n\x1a\n";
    auto chunk = [&](const char* type, const std::string& data) {
        PutU32BE(out, uint32_t(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        PutU32BE(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string ihdr;
    PutU32BE(ihdr, width);
    PutU32BE(ihdr, height);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    chunk("IHDR", ihdr);
    chunk("IDAT", "");
    chunk("IEND", "");
    return out;
}

struct GifOptions {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> globalPalette;  // 0xRRGGBB; size a power of two >= 2
    std::vector<uint32_t> localPalette;   // empty: none
    bool interlaced = false;
    bool transparencyExtension = false;  // declares index 0 transparent
    std::string extensions;              // further blocks before the image descriptor
    std::vector<uint8_t> indices;        // in file order (interlaced order when interlaced)
};

inline int TableBits(size_t entries) {
    int bits = 0;
    while ((size_t(1) << (bits + 1)) < entries) ++bits;
    return bits;
}

// LZW with a clear code before every index, so the code width stays one bit
// above the minimum code size: valid for any decoder, easy to write.
inline std::string Gif(const GifOptions& o) {
    std::string out = "GIF89a";
    PutU16(out, uint16_t(o.width));
    PutU16(out, uint16_t(o.height));
    auto table = [&](const std::vector<uint32_t>& palette) {
        for (uint32_t c : palette) {
            out += char((c >> 16) & 0xFF);
            out += char((c >> 8) & 0xFF);
            out += char(c & 0xFF);
        }
    };
    out += char(o.globalPalette.empty() ? 0 : 0x80 | TableBits(o.globalPalette.size()));
    out += '\0';
    out += '\0';
    table(o.globalPalette);
    if (o.transparencyExtension) out += std::string("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);
    out += o.extensions;
    out += '\x2C';
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, uint16_t(o.width));
    PutU16(out, uint16_t(o.height));
    uint8_t flags = o.interlaced ? 0x40 : 0;
    if (!o.localPalette.empty()) flags |= uint8_t(0x80 | TableBits(o.localPalette.size()));
    out += char(flags);
    table(o.localPalette);
    const size_t colours = std::max(o.globalPalette.size(), o.localPalette.size());
    const int minCodeSize = std::max(2, TableBits(colours) + 1);
    const uint32_t clear = 1u << minCodeSize;
    const int width = minCodeSize + 1;
    out += char(minCodeSize);
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int count = 0;
    auto code = [&](uint32_t c) {
        bits |= c << count;
        count += width;
        while (count >= 8) {
            data.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    for (uint8_t index : o.indices) {
        code(clear);
        code(index);
    }
    code(clear + 1);  // end
    if (count > 0) data.push_back(uint8_t(bits));
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        out += char(n);
        out.append(reinterpret_cast<const char*>(data.data() + i), n);
    }
    out += '\0';
    out += ';';
    return out;
}

// A PCX header for the given box, plane count and line length; the caller
// appends the encoded data (and the palette for one plane).
inline std::string PcxHeader(uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax, uint8_t planes,
                             int16_t bytesPerLine) {
    std::string h(128, '\0');
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    auto put = [&](size_t at, uint16_t v) {
        h[at] = char(v & 0xFF);
        h[at + 1] = char(v >> 8);
    };
    put(4, xmin);
    put(6, ymin);
    put(8, xmax);
    put(10, ymax);
    h[65] = char(planes);
    put(66, uint16_t(bytesPerLine));
    return h;
}

// The 769 bytes of a PCX palette: the marker 12 and 256 colours, entry i
// being (i, 255 - i, i / 2) unless given.
inline std::string PcxPalette() {
    std::string p(1, '\x0C');
    for (int i = 0; i < 256; ++i) {
        p += char(i);
        p += char(255 - i);
        p += char(i / 2);
    }
    return p;
}
inline uint32_t PcxColour(int i) { return uint32_t(i) | uint32_t(255 - i) << 8 | uint32_t(i / 2) << 16; }

}  // namespace fixtures
