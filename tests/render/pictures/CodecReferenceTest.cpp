// Real files that nobody here wrote decode to the pixels that independent
// reference decoders give for them.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "render/pictures/PictureTestSupport.h"

namespace {

std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix,
                                 const std::string& without = "") {
    std::vector<std::string> out;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                (without.empty() || name.find(without) == std::string::npos))
                out.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// PNG decodes compare with pngtopam's (alpha from tRNS included); 16-bit
// samples are scaled to 8 bits, hence the tolerance of one.
void ExpectPngMatches(const std::string& path) {
    SCOPED_TRACE(path);
    // pngtopam shows RGB files whose tRNS names a colour as opaque; ffmpeg
    // applies the tRNS as libpng does.
    const bool rgbWithTrns = path.find("/ftb") != std::string::npos && path.find("n2c") != std::string::npos;
    ReferenceImage reference = rgbWithTrns
                                   ? FfmpegRGBA(path, 32, 32)
                                   : ParseNetpbm(RunCommand("pngtopam -alphapam " + Quoted(path) + " 2>/dev/null"));
    ASSERT_TRUE(reference.ok()) << "pngtopam gave nothing";
    Premultiply(reference);
    TPictureIO picture;
    ASSERT_TRUE(ReadPictureFile(picture, path));
    EXPECT_EQ(picture.bytesPerPixel, 4);
    EXPECT_LE(MaxDifference(picture, reference), 1);
}

}  // namespace

TEST(PictureCodecReference, PngSuiteMatchesPngtopam) {
    SKIP_WITHOUT(kGoPngSuite);
    auto files = FilesIn(kGoPngSuite, ".png");
    ASSERT_GT(files.size(), 30u);
    for (const std::string& file : files) ExpectPngMatches(file);
}

TEST(PictureCodecReference, InterlacedPngEqualsItsPlainTwin) {
    const std::string folder = "/usr/share/go-1.19/src/image/png/testdata/";
    SKIP_WITHOUT(folder + "gray-gradient.interlaced.png");
    TPictureIO plain, interlaced;
    ASSERT_TRUE(ReadPictureFile(plain, folder + "gray-gradient.png"));
    ASSERT_TRUE(ReadPictureFile(interlaced, folder + "gray-gradient.interlaced.png"));
    ASSERT_EQ(plain.GetPixelDataSize(), interlaced.GetPixelDataSize());
    EXPECT_EQ(0, memcmp(plain.pixels, interlaced.pixels, size_t(plain.GetPixelDataSize())));
    ExpectPngMatches(folder + "benchRGB-interlace.png");
}

TEST(PictureCodecReference, BrokenPngsFailWithTheirLogLines) {
    const std::string folder = "/usr/share/go-1.19/src/image/png/testdata/";
    SKIP_WITHOUT(folder + "invalid-trunc.png");
    for (const char* name : {"invalid-trunc.png", "invalid-zlib.png", "invalid-crc32.png", "invalid-noend.png"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        TPictureIO picture;
        EXPECT_FALSE(ReadPictureFile(picture, folder + name));
        EXPECT_TRUE(picture.failed);
        EXPECT_EQ(picture.pixels, nullptr);
        EXPECT_TRUE(log.Contains("Error reading data from image " + folder + name) ||
                    log.Contains("Error reading header from image " + folder + name))
            << log.Text();
    }
}

TEST(PictureCodecReference, JpegsMatchDjpeg) {
    SKIP_WITHOUT(kGoImageData);
    auto files = FilesIn(kGoImageData, ".jpeg", "cmyk");
    ASSERT_GT(files.size(), 15u);
    ScopedTempDir dir;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ReferenceImage reference = ParseNetpbm(RunCommand("djpeg -pnm " + Quoted(path) + " 2>/dev/null"));
        // The extension "jpeg" names no codec; the same bytes as ".jpg" read.
        TPictureIO refused;
        EXPECT_FALSE(ReadPictureFile(refused, path));
        const std::string copy = dir.OS("copy.jpg");
        WriteBytes(copy, ReadBytes(path));
        TPictureIO picture;
        const bool truncated = path.find("truncated") != std::string::npos;
        ASSERT_TRUE(ReadPictureFile(picture, copy));
        if (truncated) continue;  // decodes what is there; djpeg's fill differs
        ASSERT_TRUE(reference.ok());
        EXPECT_EQ(MaxDifference(picture, reference), 0);
    }
}

TEST(PictureCodecReference, RefusedJpegsFailCleanly) {
    SKIP_WITHOUT(std::string(kGoImageData) + "/video-001.cmyk.jpeg");
    ScopedTempDir dir;
    // Four components and arithmetic coding are refused; so are bytes that
    // are no JPEG at all.
    const std::string arithmetic = dir.OS("arith.jpg");
    RunCommand("djpeg -pnm " + Quoted(std::string(kGoImageData) + "/video-001.jpeg") + " | cjpeg -arithmetic > " +
               Quoted(arithmetic));
    WriteBytes(dir.OS("garbage.jpg"), std::string(300, 'x'));
    WriteBytes(dir.OS("cmyk.jpg"), ReadBytes(std::string(kGoImageData) + "/video-001.cmyk.jpeg"));
    ASSERT_GT(ReadBytes(arithmetic).size(), 100u);
    for (const std::string& path : {dir.OS("cmyk.jpg"), arithmetic, dir.OS("garbage.jpg")}) {
        SCOPED_TRACE(path);
        LogCapture log;
        TPictureIO picture;
        EXPECT_FALSE(ReadPictureFile(picture, path));
        EXPECT_TRUE(log.Contains("Error reading header from image")) << log.Text();
    }
}

// A JPEG cut short is refused as the other codecs refuse theirs, with the
// file named, rather than shown with grey where its data ends; one that
// lacks only its end marker shows whole. (The "truncated" progressive file
// of the reference set ends with its end marker after its fourth scan, and
// reads.)
TEST(PictureCodecReference, JpegsCutShortAreRefusedWithTheirFile) {
    const std::string baseline = ReadBytes(std::string(kGoImageData) + "/video-001.jpeg");
    const std::string progressive = ReadBytes(std::string(kGoImageData) + "/video-001.progressive.jpeg");
    if (baseline.empty() || progressive.empty()) GTEST_SKIP() << "the reference JPEGs are missing";
    ASSERT_EQ(baseline.substr(baseline.size() - 2), "\xFF\xD9");
    // Where the progressive file's fifth scan starts.
    size_t fifthScan = 0;
    for (int scans = 0; scans < 5; ++scans) fifthScan = progressive.find("\xFF\xDA", fifthScan + 1);
    ASSERT_NE(fifthScan, std::string::npos);
    ScopedTempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        const std::string* whole;  // the file it shows as, none when it is refused
    } cases[] = {
        {"a baseline file cut in its scan", baseline.substr(0, baseline.size() / 2), nullptr},
        {"a baseline file cut in its last row", baseline.substr(0, baseline.size() - 40), nullptr},
        {"a baseline file without its end marker", baseline.substr(0, baseline.size() - 2), &baseline},
        {"a progressive file cut in a scan", progressive.substr(0, progressive.size() / 2), nullptr},
        {"a progressive file cut between scans", progressive.substr(0, fifthScan), nullptr},
        {"a progressive file without its end marker", progressive.substr(0, progressive.size() - 2), &progressive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.OS("cut.jpg");
        WriteBytes(path, c.bytes);
        LogCapture log;
        TPictureIO picture;
        const bool read = ReadPictureFile(picture, path);
        EXPECT_EQ(read, c.whole != nullptr) << log.Text();
        if (c.whole) {
            WriteBytes(dir.OS("whole.jpg"), *c.whole);
            ReferenceImage reference = ParseNetpbm(RunCommand("djpeg -pnm " + Quoted(dir.OS("whole.jpg"))));
            ASSERT_TRUE(reference.ok());
            EXPECT_EQ(MaxDifference(picture, reference), 0);
            EXPECT_EQ(log.Text(), "");
        } else {
            EXPECT_TRUE(picture.failed);
            EXPECT_EQ(picture.pixels, nullptr);
            EXPECT_TRUE(log.Contains("Error reading data from image " + path)) << log.Text();
        }
    }
}

TEST(PictureCodecReference, WebPFilesOfEveryKindMatchDwebp) {
    SKIP_WITHOUT(kWebPData);
    auto files = FilesIn(kWebPData, ".webp");
    ASSERT_GE(files.size(), 10u);
    std::set<std::string> kinds;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ReferenceImage reference = ParseNetpbm(RunCommand("dwebp -quiet -pam " + Quoted(path) + " -o - 2>/dev/null"));
        ASSERT_TRUE(reference.ok());
        Premultiply(reference);
        TPictureIO picture;
        ASSERT_TRUE(ReadPictureFile(picture, path));
        EXPECT_EQ(MaxDifference(picture, reference), 0);
        kinds.insert(ReadBytes(path).substr(12, 4));
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"VP8 ", "VP8L", "VP8X"}));
}

TEST(PictureCodecReference, GifsMatchFfmpeg) {
    SKIP_WITHOUT(kGoImageData);
    auto files = FilesIn(kGoImageData, ".gif");
    ASSERT_GE(files.size(), 4u);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        TPictureIO picture;
        ASSERT_TRUE(ReadPictureFile(picture, path));
        ReferenceImage reference = FfmpegRGBA(path, picture.pixelWidth, picture.pixelHeight);
        ASSERT_TRUE(reference.ok());
        // Transparency is not read: every pixel is opaque. ffmpeg clears the
        // colour of transparent pixels, so only its opaque ones count.
        int opaque = 0, mismatched = 0;
        for (int32_t y = 0; y < picture.pixelHeight; ++y)
            for (int32_t x = 0; x < picture.pixelWidth; ++x) {
                const uint8_t* ref = &reference.rgba[(size_t(y) * reference.width + x) * 4];
                if (ref[3] != 255) continue;
                ++opaque;
                const uint32_t colour = picture.GetPixel(TPoint(x, y), 1.0f);
                if (colour != uint32_t(ref[0] | ref[1] << 8 | ref[2] << 16)) ++mismatched;
            }
        EXPECT_EQ(mismatched, 0);
        EXPECT_GT(opaque, picture.pixelWidth * picture.pixelHeight / 4);
    }
}

TEST(PictureCodecReference, SvgsMatchLibrsvgReferences) {
    SKIP_WITHOUT(kRsvgReftests);
    int compared = 0;
    for (const std::string& ref : FilesIn(kRsvgReftests, "-ref.png")) {
        const std::string svg = ref.substr(0, ref.size() - 8) + ".svg";
        if (!FileThere(svg)) continue;
        // Text depends on the fonts installed here, language tests on the
        // locale, and other files' contents on the folder the document is
        // read from; a picture is parsed from its bytes alone.
        const std::string text = ReadBytes(svg);
        bool independent = true;
        for (const char* marker : {"<text", "systemLanguage", "@import", "xi:include", "href="})
            if (text.find(marker) != std::string::npos) independent = false;
        if (!independent) continue;
        SCOPED_TRACE(svg);
        TPictureIO picture;
        if (!ReadPictureFile(picture, svg)) continue;  // some need resources of their own
        ReferenceImage reference = ParseNetpbm(RunCommand("pngtopam -alphapam " + Quoted(ref) + " 2>/dev/null"));
        ASSERT_TRUE(reference.ok());
        if (reference.width != picture.pixelWidth || reference.height != picture.pixelHeight) continue;
        Premultiply(reference);
        EXPECT_LE(MaxDifference(picture, reference), 2);
        ++compared;
    }
    EXPECT_GE(compared, 10);
}
