// Movie pictures on the headless device: what the renderer holds after a
// full-screen update is ffmpeg's own decode of that picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/movies/Movie.h"
#include "audio/movies/MovieState.h"
#include "render/RenderTestSupport.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

const std::string& DisplayClip() {
    static std::string path = [] {
        std::string out = audiotest::FixturePath("display.mp4");
        int status = audiotest::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc=size=64x48:rate=25:duration=1", "-c:v", "libx264", "-pix_fmt",
                                         "yuv420p", out});
        return status == 0 ? out : std::string();
    }();
    return path;
}

class MovieDisplayTest : public RendererTest {
protected:
    void SetUp() override {
        if (!audiotest::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
        RendererTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_FALSE(DisplayClip().empty());
        MakeRenderer(kWidth, kHeight);
        SetRenderer(renderer.get());
    }
    void TearDown() override {
        SetRenderer(nullptr);
        RendererTest::TearDown();
    }
};

// The frame program's conversion of one sample, nearest chroma.
std::array<double, 3> ProgramRgb(uint8_t Y, uint8_t U, uint8_t V) {
    const double y = Y / 255.0, u = U / 255.0 - 0.5, v = V / 255.0 - 0.5;
    auto byte = [](double value) { return std::round(std::clamp(value, 0.0, 1.0) * 255.0); };
    return {byte((y + 1.403 * v - 0.06641) * 1.071134), byte((y - 0.344 * u - 0.714 * v - 0.05859) * 1.062236),
            byte((y + 1.770 * u - 0.06641) * 1.071134)};
}

TEST_F(MovieDisplayTest, PictureInTheRenderTargetIsFfmpegsDecode) {
    // ffmpeg's own decode, planar YUV, turned into colours as the device's
    // frame program does: a wrong plane, row or picture shows at once.
    std::string raw = audiotest::FixturePath("display.yuv");
    ASSERT_EQ(audiotest::RunTool({"ffmpeg", "-v", "error", "-y", "-i", DisplayClip(), "-fps_mode", "passthrough", "-f",
                                  "rawvideo", "-pix_fmt", "yuv420p", raw}),
              0);
    std::vector<uint8_t> reference = audiotest::ReadFileBytes(raw);
    const size_t frameBytes = kWidth * kHeight * 3 / 2;
    ASSERT_EQ(reference.size(), 25 * frameBytes);

    TMovie movie;
    ASSERT_TRUE(movie.CreatePlayer(false));
    ASSERT_TRUE(movie.Open(std::wstring(DisplayClip().begin(), DisplayClip().end()), nullptr, nullptr, TPoint(-1, -1),
                           L"", L"", false, TPoint(kWidth, kHeight), false, nullptr, -1, TQulObjRef()));
    // Looping, so that a slow machine (or sanitizer) that drops late
    // pictures does not reach the end within the updates.
    movie.SetLoop(true);
    for (int update = 0; update < 12; ++update) ASSERT_TRUE(movie.Update());
    ASSERT_NE(movie.player->renderTarget, nullptr);
    const int frame = int(std::lround(movies::MovieClockPts(movie.player->videoClock) * 25));
    ASSERT_GE(frame, 0);
    ASSERT_LT(frame, 25);
    const uint8_t* planes = reference.data() + frame * frameBytes;
    const size_t luma = kWidth * kHeight;
    // Peak signal-to-noise ratio of RGBA rows against the reference, the
    // picture's top row first or (bottomFirst) last.
    auto psnr = [&](const std::vector<uint8_t>& shown, bool bottomFirst) {
        double sum = 0;
        for (int y = 0; y < kHeight; ++y) {
            const int row = bottomFirst ? kHeight - 1 - y : y;
            for (int x = 0; x < kWidth; ++x) {
                size_t chroma = size_t(y / 2) * (kWidth / 2) + x / 2;
                auto want = ProgramRgb(planes[y * kWidth + x], planes[luma + chroma], planes[luma + luma / 4 + chroma]);
                for (int c = 0; c < 3; ++c) {
                    double got = shown[(size_t(row) * kWidth + x) * 4 + c];
                    sum += (got - want[c]) * (got - want[c]);
                }
            }
        }
        return 10 * std::log10(255.0 * 255.0 / std::max(sum / (luma * 3), 1e-9));
    };
    // What the player sees: the window, bottom row first as the device
    // reads it.
    GetGraphicsSubSystem()->BindBackBuffer();
    EXPECT_GT(psnr(ReadRGBA(0, 0, kWidth, kHeight), true), 35.0) << "window, picture " << frame;
    // The target holds the picture top row first.
    GetRenderer()->ConvertPendingVideoFrame(movie.player->renderTarget);
    movie.player->renderTarget->framebuffer->Bind();
    EXPECT_GT(psnr(ReadRGBA(0, 0, kWidth, kHeight), false), 35.0) << "record, picture " << frame;
    movie.Close();
}

// A movie drawn by its owner over what lies below: blend 0 replaces it with
// the picture times the colour, 1 adds the picture, 2 adds the picture and
// what lay below times the picture.
TEST_F(MovieDisplayTest, BlendAndColourDecideHowThePictureMeetsWhatLiesBelow) {
    TMovie movie;
    ASSERT_TRUE(movie.CreatePlayer(false));
    ASSERT_TRUE(movie.Open(std::wstring(DisplayClip().begin(), DisplayClip().end()), nullptr, nullptr, TPoint(-1, -1),
                           L"", L"", false, TPoint(kWidth, kHeight), false, nullptr, -1, TQulObjRef()));
    for (int update = 0; update < 5; ++update) ASSERT_TRUE(movie.Update());
    // Paused, every draw shows the same picture again.
    movie.Pause();
    constexpr uint32_t kBelow = 0x00505050;
    auto drawOverBelow = [&](int32_t blend, TColour colour) {
        movie.SetBlend(blend);
        movie.SetColor(colour);
        renderer->BeginScene(true, 0);
        renderer->FillRect(TRect(0, 0, kWidth, kHeight), kBelow, 1.0f);
        EXPECT_TRUE(movie.Draw(0, 0, kWidth, kHeight));
        std::vector<uint8_t> shown = ReadRGBA(0, 0, kWidth, kHeight);
        renderer->EndScene(false, true);
        return shown;
    };
    const TColour white{255, 255, 255, 255};
    const std::vector<uint8_t> picture = drawOverBelow(0, white);
    const std::vector<uint8_t> tinted = drawOverBelow(0, TColour{255, 128, 0, 255});
    const std::vector<uint8_t> added = drawOverBelow(1, white);
    const std::vector<uint8_t> modulated = drawOverBelow(2, white);
    movie.Close();

    const double below = 0x50;
    int worst[3] = {0, 0, 0};
    bool bright = false, dark = false;
    for (size_t i = 0; i < picture.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            const double p = picture[i + c];
            bright = bright || p > 200;
            dark = dark || p < 50;
            const double tint = c == 0 ? 1.0 : c == 1 ? 128.0 / 255.0 : 0.0;
            const double want[3] = {p * tint, std::min(255.0, p + below), std::min(255.0, p + below * p / 255.0)};
            const uint8_t got[3] = {tinted[i + c], added[i + c], modulated[i + c]};
            for (int k = 0; k < 3; ++k) worst[k] = std::max(worst[k], int(std::lround(std::fabs(got[k] - want[k]))));
        }
    }
    EXPECT_TRUE(bright && dark) << "the test picture has light and dark parts";
    EXPECT_LE(worst[0], 2) << "colour";
    EXPECT_LE(worst[1], 2) << "blend 1";
    EXPECT_LE(worst[2], 2) << "blend 2";
}

// Closing a full-screen movie that asks for it shows one frame of nothing
// but the clear colour; without the switch the last picture stays.
TEST_F(MovieDisplayTest, BlackAfterCloseShowsOneEmptyFrame) {
    for (bool black : {false, true}) {
        SCOPED_TRACE(black ? "black after close" : "picture stays");
        TMovie movie;
        ASSERT_TRUE(movie.CreatePlayer(false));
        ASSERT_TRUE(movie.Open(std::wstring(DisplayClip().begin(), DisplayClip().end()), nullptr, nullptr,
                               TPoint(-1, -1), L"", L"", false, TPoint(kWidth, kHeight), black, nullptr, -1,
                               TQulObjRef()));
        for (int update = 0; update < 5; ++update) ASSERT_TRUE(movie.Update());
        auto lit = [] {
            const std::vector<uint8_t> frame = ReadRGBA(0, 0, kSurfaceWidth, kSurfaceHeight);
            size_t count = 0;
            for (size_t i = 0; i < frame.size(); i += 4) count += frame[i] + frame[i + 1] + frame[i + 2] > 60;
            return count;
        };
        device->BindBackBuffer();
        ASSERT_GT(lit(), size_t(kSurfaceWidth * kSurfaceHeight / 4)) << "the picture is shown";
        movie.Close();
        device->BindBackBuffer();
        if (black)
            EXPECT_EQ(lit(), 0u);
        else
            EXPECT_GT(lit(), size_t(kSurfaceWidth * kSurfaceHeight / 4));
    }
}

// A stream whose pictures change size on the way (two streams one after the
// other): each picture is shown at its own size, through a target of that
// size, and never read past its own planes.
TEST_F(MovieDisplayTest, PicturesThatChangeSizeAreShownAtTheirOwnSize) {
    const std::string first = audiotest::FixturePath("large.ts"), second = audiotest::FixturePath("small.ts");
    ASSERT_EQ(audiotest::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "testsrc=size=64x48:rate=25:duration=0.6", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                  "-f", "mpegts", first}),
              0);
    ASSERT_EQ(audiotest::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "color=c=white:s=32x24:r=25:d=0.6", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                  "-output_ts_offset", "0.6", "-f", "mpegts", second}),
              0);
    std::vector<uint8_t> joined = audiotest::ReadFileBytes(first);
    const std::vector<uint8_t> tail = audiotest::ReadFileBytes(second);
    joined.insert(joined.end(), tail.begin(), tail.end());
    const std::string clip = audiotest::FixturePath("resized.ts");
    ASSERT_TRUE(audiotest::WriteBytes(clip, joined));

    TMovie movie;
    ASSERT_TRUE(movie.CreatePlayer(false));
    int large = 0, small = 0, mismatched = 0;
    movie.onFrameA = [&] {
        const movies::MovieFrameSlot* shown = movies::FrameQueuePeekLast(movie.player->pictureQueue);
        const TRenderTarget* target = movie.player->renderTarget;
        if (!target || target->width != shown->width || target->height != shown->height) ++mismatched;
        (shown->width == 64 ? large : small)++;
    };
    ASSERT_TRUE(movie.Open(std::wstring(clip.begin(), clip.end()), nullptr, nullptr, TPoint(-1, -1), L"", L"", false,
                           TPoint(kWidth, kHeight), false, nullptr, -1, TQulObjRef()));
    std::vector<uint8_t> last;
    while (movie.Update()) {
        if (movie.player->renderTarget && movie.player->renderTarget->width == 32) {
            GetRenderer()->ConvertPendingVideoFrame(movie.player->renderTarget);
            movie.player->renderTarget->framebuffer->Bind();
            last = ReadRGBA(0, 0, 32, 24);
        }
    }
    // The movie keeps time with the clock and drops pictures that come too
    // late, so a loaded machine shows fewer of each: both sizes must show.
    EXPECT_GE(large, 1);
    EXPECT_GE(small, 1);
    EXPECT_EQ(mismatched, 0);
    ASSERT_EQ(last.size(), size_t(32 * 24 * 4));
    int darkest = 255;
    for (size_t i = 0; i < last.size(); i += 4)
        darkest = std::min({darkest, int(last[i]), int(last[i + 1]), int(last[i + 2])});
    EXPECT_GT(darkest, 220) << "the small pictures are white";
}

}  // namespace
