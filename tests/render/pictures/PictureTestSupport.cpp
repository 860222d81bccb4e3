/*
 * Runs external decoders and turns their output into RGBA references to hold decoded pictures
 * against. A quoted path goes into a command, RunCommand returns its bytes, ParseNetpbm unpacks
 * them and MaxDifference compares the result with a picture. Failure travels as empty data: a
 * failed command gives an empty string, and unusable bytes give a ReferenceImage whose ok() is
 * false, so callers check that before comparing. References hold straight alpha and must go
 * through Premultiply before they are compared with premultiplied pixels.
 */
#include "render/pictures/PictureTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "base/Path.h"

namespace {
// Picture code logs at level 3 by default; the tests want warnings and errors.
class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { SetLogLevel(1); }
};
// Registered during static initialisation, before the tests start. gtest takes ownership of the
// object, so nothing here deletes it.
const auto* gQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);
}  // namespace

std::string RunCommand(const std::string& command) {
    std::string out;
    // popen runs the command through the shell, which is what makes the redirections in the
    // callers' commands work.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // A tool that fails midway may already have written something. Dropping it keeps half a
    // picture from serving as a reference.
    if (pclose(pipe) != 0) out.clear();
    return out;
}

bool FileThere(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0;
}

// Inside single quotes the shell neither splits the path at spaces nor expands characters such as
// $.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::wstring EnginePath(const std::string& osPath) {
    // Each byte becomes one wide character, which suits ASCII paths.
    std::wstring w(osPath.begin(), osPath.end());
    std::replace(w.begin(), w.end(), L'/', L'\\');
    return w;
}

namespace {

// Reads the next header token of a PNM file, skipping comments.
std::string Token(const std::string& bytes, size_t& pos) {
    // Loops because blanks and comments may alternate before the token starts.
    while (pos < bytes.size()) {
        if (bytes[pos] == '#') {
            while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
        } else if (isspace(static_cast<unsigned char>(bytes[pos]))) {
            ++pos;
        } else {
            break;
        }
    }
    // The token ends on the white space behind it without consuming it; ParseNetpbm counts on that
    // when it steps to the raster. At the end of the input the token is empty.
    size_t start = pos;
    while (pos < bytes.size() && !isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
    return bytes.substr(start, pos - start);
}

}  // namespace

ReferenceImage ParseNetpbm(const std::string& bytes) {
    ReferenceImage image;
    size_t pos = 0;
    const std::string magic = Token(bytes, pos);
    int32_t width = 0, height = 0, depth = 0, maxval = 0;
    std::string tupltype;
    if (magic == "P7") {
        for (;;) {
            std::string key = Token(bytes, pos);
            // The header ended without ENDHDR, so the image goes back unfilled.
            if (key.empty()) return image;
            if (key == "ENDHDR") break;
            if (key == "TUPLTYPE") {
                tupltype = Token(bytes, pos);
                continue;
            }
            int32_t value = std::atoi(Token(bytes, pos).c_str());
            if (key == "WIDTH") width = value;
            if (key == "HEIGHT") height = value;
            if (key == "DEPTH") depth = value;
            if (key == "MAXVAL") maxval = value;
        }
    } else if (magic == "P5" || magic == "P6") {
        width = std::atoi(Token(bytes, pos).c_str());
        height = std::atoi(Token(bytes, pos).c_str());
        maxval = std::atoi(Token(bytes, pos).c_str());
        depth = magic == "P5" ? 1 : 3;
    } else {
        return image;
    }
    // Exactly one byte is skipped, because the first raster byte may itself have the value of a
    // blank.
    ++pos;  // the single white space before the raster
    const int bytesPerSample = maxval > 255 ? 2 : 1;
    const size_t needed = size_t(width) * height * depth * bytesPerSample;
    // Returns before any field is set, so ok() stays false for a bad size or a raster that is cut
    // short.
    if (width <= 0 || height <= 0 || depth < 1 || depth > 4 || bytes.size() < pos + needed) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + pos);
    auto sample = [&]() -> uint8_t {
        uint32_t v = bytesPerSample == 2 ? (uint32_t(p[0]) << 8 | p[1]) : p[0];
        p += bytesPerSample;
        // Adding half of maxval rounds to the nearest value: 32768 of 65535 becomes 128, where
        // plain division would give 127.
        return uint8_t((v * 255 + uint32_t(maxval) / 2) / uint32_t(maxval));
    };
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        uint8_t* out = &image.rgba[i * 4];
        if (depth <= 2) {
            // One sample serves all three channels; each call to sample moves on in the raster.
            out[0] = out[1] = out[2] = sample();
            out[3] = depth == 2 ? sample() : 255;
        } else {
            out[0] = sample();
            out[1] = sample();
            out[2] = sample();
            out[3] = depth == 4 ? sample() : 255;
        }
    }
    return image;
}

ReferenceImage FfmpegRGBA(const std::string& path, int32_t width, int32_t height) {
    ReferenceImage image;
    std::string raw =
        RunCommand("ffmpeg -v quiet -i " + Quoted(path) + " -frames:v 1 -f rawvideo -pix_fmt rgba - 2>/dev/null");
    // Raw video has no header, so the byte count is the only check on the size: 32 x 32 must give
    // 4096 bytes.
    if (raw.size() != size_t(width) * height * 4) return image;
    image.width = width;
    image.height = height;
    image.rgba.assign(raw.begin(), raw.end());
    return image;
}

bool ReadPictureFile(TPictureIO& picture, const std::string& osPath) {
    return LoadPictureFile(picture, EnginePath(osPath), 2);
}

void Premultiply(ReferenceImage& image) {
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const uint32_t a = image.rgba[i + 3];
        // The division truncates: 200 at alpha 128 gives 25600 / 255 = 100. Alpha itself stays as
        // it is.
        for (int c = 0; c < 3; ++c) image.rgba[i + c] = uint8_t(image.rgba[i + c] * a / 255);
    }
}

int MaxDifference(const TPictureIO& picture, const ReferenceImage& reference, bool compareAlpha) {
    // A picture without pixels also gives -1, so a test that expects 0 cannot pass on an empty
    // picture.
    if (picture.pixelWidth != reference.width || picture.pixelHeight != reference.height || !picture.pixels) return -1;
    int worst = 0;
    for (int32_t y = 0; y < reference.height; ++y) {
        const uint8_t* p = picture.GetRow(y);
        for (int32_t x = 0; x < reference.width; ++x) {
            uint8_t r, g, b, a = 255;
            // The call returns the position of the next pixel, so this loop works for any pixel
            // size.
            p = picture.GetPixelBytes(p, r, g, b, a);
            const uint8_t* ref = &reference.rgba[(size_t(y) * reference.width + x) * 4];
            worst = std::max({worst, std::abs(r - ref[0]), std::abs(g - ref[1]), std::abs(b - ref[2])});
            if (compareAlpha) worst = std::max(worst, std::abs(a - ref[3]));
        }
    }
    return worst;
}
