// Sound and pictures in step: a movie whose one white picture and one click
// fall at the same time plays through SDL's disk driver; the click reaches
// the output close to the moment the white picture is shown, for mono and
// for stereo sound: within 40 ms (the output's length is known to one
// 256-frame block, 5.3 ms).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/movies/Movie.h"
#include "audio/movies/MovieState.h"
#include "audio/output/AudioDevice.h"
#include "base/Utf8.h"

namespace {

constexpr int kOutputFrameBytes = 8;  // 48000 Hz stereo float

// Three seconds of black with one white picture at 2.0 s, and silence with
// a 4 ms click at 2.0 s.
std::string FlashClip(int channels) {
    const std::string out = audiotest::FixturePath("flash" + std::to_string(channels) + ".mkv");
    const int status = audiotest::RunTool({"ffmpeg",   "-v",
                                           "error",    "-y",
                                           "-f",       "lavfi",
                                           "-i",       "color=c=black:s=32x24:r=25:d=3",
                                           "-f",       "lavfi",
                                           "-i",       "aevalsrc=if(between(t\\,2.0\\,2.004)\\,0.9\\,0):s=48000:d=3",
                                           "-vf",      "drawbox=c=white:t=fill:enable='eq(n\\,50)'",
                                           "-c:v",     "libx264",
                                           "-pix_fmt", "yuv420p",
                                           "-c:a",     "pcm_s16le",
                                           "-ac",      std::to_string(channels),
                                           out});
    return status == 0 ? out : std::string();
}

int64_t FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? int64_t(info.st_size) : -1;
}

// Movies whose sound goes to SDL's disk driver.
class MovieSound : public ::testing::Test {
protected:
    void SetUp() override {
        if (!audiotest::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
        output = audiotest::FixturePath("movie-sound.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        CloseAudioDevice();
    }
    void TearDown() override {
        CloseAudioDevice();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // The loudest sample the output holds.
    float Loudest() const {
        std::vector<uint8_t> bytes = audiotest::ReadFileBytes(output);
        float loudest = 0;
        for (size_t i = 0; i + sizeof(float) <= bytes.size(); i += sizeof(float)) {
            float sample = 0;
            std::memcpy(&sample, bytes.data() + i, sizeof sample);
            loudest = std::max(loudest, std::fabs(sample));
        }
        return loudest;
    }
    std::string output;
};

class MovieSync : public MovieSound, public ::testing::WithParamInterface<int> {};

TEST_P(MovieSync, ClickAndFlashComeTogether) {
    const std::string clip = FlashClip(GetParam());
    ASSERT_FALSE(clip.empty());
    TMovie movie;
    ASSERT_TRUE(movie.CreatePlayer(false));
    int64_t writtenAtFlash = -1;
    movie.onFrameA = [&] {
        const movies::MovieFrameSlot* shown = movies::FrameQueuePeekLast(movie.player->pictureQueue);
        if (writtenAtFlash < 0 && shown->buffer && shown->buffer[0] > 200) writtenAtFlash = FileSize(output);
    };
    ASSERT_TRUE(movie.Open(UTF8ToWide(clip.c_str()), nullptr, nullptr, TPoint(-1, -1), L"", L"", false, TPoint(0, 0),
                           false, nullptr, -1, TQulObjRef()));
    ASSERT_TRUE(IsAudioDeviceReady());
    int updates = 0;
    while (movie.Update() && updates < 200) ++updates;
    CloseAudioDevice();
    ASSERT_GE(writtenAtFlash, 0) << "the white picture was shown";

    std::vector<uint8_t> bytes = audiotest::ReadFileBytes(output);
    const size_t frames = bytes.size() / kOutputFrameBytes;
    int64_t click = -1;
    for (size_t i = 0; i < frames && click < 0; ++i) {
        float left = 0;
        std::memcpy(&left, bytes.data() + i * kOutputFrameBytes, sizeof left);
        if (std::fabs(left) > 0.3f) click = int64_t(i);
    }
    ASSERT_GE(click, 0) << "the click was played";
    const double offsetMs = (double(click) - double(writtenAtFlash) / kOutputFrameBytes) * 1000.0 / 48000.0;
    RecordProperty("offset_ms", std::to_string(offsetMs));
    EXPECT_LT(std::fabs(offsetMs), 40.0) << "click " << click << ", output at the flash "
                                         << writtenAtFlash / kOutputFrameBytes;
}

INSTANTIATE_TEST_SUITE_P(Channels, MovieSync, ::testing::Values(1, 2), [](const auto& info) {
    return info.param == 1 ? std::string("Mono") : std::string("Stereo");
});

// Samples of a format the output cannot take (unsigned 8-bit) play as
// silence while the pictures play on; the same tone in 16-bit is heard.
TEST_F(MovieSound, SoundThatCannotBeConvertedPlaysAsSilence) {
    for (const char* codec : {"pcm_s16le", "pcm_u8"}) {
        SCOPED_TRACE(codec);
        const std::string clip = audiotest::FixturePath(std::string("tone-") + codec + ".mkv");
        ASSERT_EQ(audiotest::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                      "testsrc=size=32x24:rate=25:duration=1", "-f", "lavfi", "-i",
                                      "sine=frequency=1000:sample_rate=48000:duration=1", "-c:v", "libx264", "-pix_fmt",
                                      "yuv420p", "-c:a", codec, clip}),
                  0);
        std::remove(output.c_str());
        TMovie movie;
        ASSERT_TRUE(movie.CreatePlayer(false));
        ASSERT_TRUE(movie.Open(UTF8ToWide(clip.c_str()), nullptr, nullptr, TPoint(-1, -1), L"", L"", false,
                               TPoint(0, 0), false, nullptr, -1, TQulObjRef()));
        int updates = 0;
        while (movie.Update() && updates < 100) ++updates;
        CloseAudioDevice();
        EXPECT_GE(updates, 23) << "the pictures played";
        EXPECT_GT(FileSize(output), 48000 / 2 * kOutputFrameBytes) << "half a second reached the output";
        if (std::string(codec) == "pcm_u8")
            EXPECT_EQ(Loudest(), 0.0f);
        else
            EXPECT_GT(Loudest(), 0.05f);
    }
}

}  // namespace
