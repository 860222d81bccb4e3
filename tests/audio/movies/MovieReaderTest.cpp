// The movie engine's input side on clips made at test time by ffmpeg: the
// read thread, the decoders and the frame queues, with this test acting as
// the main thread (answering picture allocations, taking frames).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/movies/MovieState.h"
#include "base/Log.h"
#include "data/DataTestSupport.h"

using namespace movies;

namespace {

// These sizes repeat the testsrc arguments in MovieClip (64x48, 25 fps, one second), so the
// constants and the ffmpeg command must change together.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 25;
// A 4:2:0 picture is a full luma plane and two quarter-size chroma planes: 64 * 48 * 3 / 2 = 4608
// bytes.
constexpr size_t kPictureBytes = kWidth * kHeight * 3 / 2;

bool WriteText(const std::string& path, const std::string& text) {
    return audiotest::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// One second of testsrc at 25 fps with a 440 Hz track tagged "eng", a 1000 Hz
// track tagged "ger" and two subtitle tracks tagged "eng" and "fre". Streams:
// 0 video, 1 and 2 audio, 3 and 4 subtitles.
const std::string& MovieClip() {
    // The static runs the lambda on the first call only, so the tests share one clip. A failed run
    // is kept too, as an empty string, which SetUp turns into a test failure.
    static std::string path = [] {
        std::string out = audiotest::FixturePath("clip.mkv");
        WriteText(audiotest::FixturePath("en.srt"), "1\n00:00:00,000 --> 00:00:00,900\nGood morning\n\n");
        WriteText(audiotest::FixturePath("fr.srt"), "1\n00:00:00,000 --> 00:00:00,900\nBonjour\n\n");
        // The order of the -map options fixes the stream numbers the tests expect. The language
        // options count within a kind: s:a:1 is the second audio track, stream 2 of the file, and
        // s:s:1 is stream 4.
        int status = audiotest::RunTool({"ffmpeg",
                                         "-v",
                                         "error",
                                         "-y",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "testsrc=size=64x48:rate=25:duration=1",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "sine=frequency=440:duration=1",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "sine=frequency=1000:duration=1",
                                         "-i",
                                         audiotest::FixturePath("en.srt"),
                                         "-i",
                                         audiotest::FixturePath("fr.srt"),
                                         "-map",
                                         "0:v",
                                         "-map",
                                         "1:a",
                                         "-map",
                                         "2:a",
                                         "-map",
                                         "3:s",
                                         "-map",
                                         "4:s",
                                         "-c:v",
                                         "libx264",
                                         "-pix_fmt",
                                         "yuv420p",
                                         "-c:a",
                                         "aac",
                                         "-c:s",
                                         "ass",
                                         "-metadata:s:a:0",
                                         "language=eng",
                                         "-metadata:s:a:1",
                                         "language=ger",
                                         "-metadata:s:s:0",
                                         "language=eng",
                                         "-metadata:s:s:1",
                                         "language=fre",
                                         out});
        return status == 0 ? out : std::string();
    }();
    return path;
}

// ffmpeg's own decode of the clip's pictures, planar YUV 4:2:0.
std::vector<uint8_t> ReferencePictures() {
    std::string raw = audiotest::FixturePath("clip.yuv");
    // With passthrough ffmpeg neither repeats nor drops pictures to hold a rate, so the raw file
    // has one picture per decoded one, and picture i starts at byte i * 4608.
    if (audiotest::RunTool({"ffmpeg", "-v", "error", "-y", "-i", MovieClip(), "-map", "0:v", "-fps_mode", "passthrough",
                            "-f", "rawvideo", "-pix_fmt", "yuv420p", raw}) != 0)
        return {};
    return audiotest::ReadFileBytes(raw);
}

// Peak signal-to-noise ratio in decibels over n bytes. If every byte is off by one, the mean
// squared error is 1 and the result about 48.1.
double Psnr(const uint8_t* a, const uint8_t* b, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    // Equal inputs would divide by zero below, so they get a fixed value well above the threshold
    // the tests use.
    if (sum == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 / (sum / n));
}

// Pump only appends to this. Each picture slot taken adds one pts and one serial, but adds pixels
// only if it has a buffer, so the three lists share indexes only while every slot carries a
// picture.
struct Played {
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<double> pts;
    std::vector<int32_t> serials;
    int64_t samples = 0;
    int64_t zeroCrossings = 0;
    // Kept here and not in the loop, so that a crossing between two audio frames is counted as
    // well.
    int lastSign = 0;
    std::vector<std::string> subtitles;
    bool quitEvent = false;
};

// Plays the main thread's part until done() or the time is up.
template <typename Done> void Pump(MoviePlayerState& state, Played& out, Done done, int milliseconds = 10000) {
    // Running out of time is not reported, so callers check their condition again after Pump
    // returns.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // done() is asked only between rounds, and a round empties all three queues, so more may be
    // collected than the condition asked for.
    while (!done() && std::chrono::steady_clock::now() < until) {
        MovieEvent event;
        while (MoviePopEvent(state, event)) {
            if (event.type == kEventAllocatePicture) MovieAllocatePicture(state);
            if (event.type == kEventQuit) out.quitEvent = true;
        }
        while (FrameQueueRemaining(state.pictureQueue) > 0) {
            MovieFrameSlot* slot = FrameQueuePeek(state.pictureQueue);
            // The pixels are copied out before FrameQueueNext gives the slot up. The length is
            // fixed, so this expects pictures of 64x48.
            if (slot->yuv && slot->buffer) out.pictures.emplace_back(slot->buffer, slot->buffer + kPictureBytes);
            out.pts.push_back(slot->pts);
            out.serials.push_back(slot->serial);
            FrameQueueNext(state.pictureQueue);
        }
        while (FrameQueueRemaining(state.sampleQueue) > 0) {
            const AVFrame* frame = FrameQueuePeek(state.sampleQueue)->frame;
            out.samples += frame->nb_samples;
            // Crossings are counted only in planar float sound, where data[0] is the first channel
            // alone. Other formats add to the sample count and nothing else.
            if (frame->format == AV_SAMPLE_FMT_FLTP) {
                const float* left = reinterpret_cast<const float*>(frame->data[0]);
                // Signs count only away from zero, so that the encoder's
                // near-silent edges add no crossings.
                for (int i = 0; i < frame->nb_samples; ++i) {
                    int sign = left[i] > 0.05f ? 1 : left[i] < -0.05f ? -1 : 0;
                    // Samples near zero leave lastSign as it was: 0.2, 0.03, -0.2 gives the signs
                    // 1, 0, -1 and one crossing, at the third sample. The first clear sign only
                    // sets the start.
                    if (sign && out.lastSign && sign != out.lastSign) ++out.zeroCrossings;
                    if (sign) out.lastSign = sign;
                }
            }
            FrameQueueNext(state.sampleQueue);
        }
        while (FrameQueueRemaining(state.subtitleFrameQueue) > 0) {
            MovieFrameSlot* slot = FrameQueuePeek(state.subtitleFrameQueue);
            for (unsigned i = 0; i < slot->subtitle.num_rects; ++i) {
                const AVSubtitleRect* rect = slot->subtitle.rects[i];
                out.subtitles.push_back(MovieSubtitleRectText(*rect));
            }
            FrameQueueNext(state.subtitleFrameQueue);
        }
        SDL_Delay(1);
    }
}

// The state is closed before it is deleted. ClosingWithFullQueuesReturnsPromptly closes its state
// itself, so there MovieStreamClose runs a second time on the same state.
struct StateCloser {
    void operator()(MoviePlayerState* state) const {
        MovieStreamClose(state);
        delete state;
    }
};
using StatePtr = std::unique_ptr<MoviePlayerState, StateCloser>;

StatePtr OpenMovie(const std::string& path, const std::string& audioLanguage, const std::string& subtitleLanguage,
                   bool loop = false) {
    auto* state = new MoviePlayerState;
    // The reset comes first, so that the languages and the loop flag set below are not overwritten
    // by defaults.
    MovieResetSettings(*state);
    state->audioLanguage = audioLanguage;
    state->subtitleLanguage = subtitleLanguage;
    state->loop = loop;
    // A state that did not open is deleted without a close, and only an opened one reaches
    // StateCloser. Success here does not mean that the file can be read: a missing file opens too
    // and reports its error later through the quit event.
    if (!MovieStreamOpen(state, path.c_str())) {
        delete state;
        return nullptr;
    }
    return StatePtr(state);
}

class MovieReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once, so no clip is attempted without ffmpeg, and the test body
        // does not run.
        if (!audiotest::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
        ASSERT_FALSE(MovieClip().empty());
    }
};

TEST_F(MovieReaderTest, PicturesMatchFfmpegAndLanguagesChooseStreams) {
    std::vector<uint8_t> reference = ReferencePictures();
    // The comparison below indexes into this buffer up to picture 24, so its size has to be right
    // first.
    ASSERT_EQ(reference.size(), kFrames * kPictureBytes);
    // One language is given as an English name and one as a two-letter code, while the clip
    // carries the tags ger and fre. Both wanted tracks are the second of their kind, so simply
    // taking the first would fail.
    StatePtr state = OpenMovie(MovieClip(), "German", "fr");
    ASSERT_TRUE(state);
    Played played;
    Pump(*state, played, [&] { return state->ended.load(); });
    ASSERT_TRUE(state->ended);
    EXPECT_EQ(state->audioIndex, 2) << "the track tagged ger";
    EXPECT_EQ(state->subtitleIndex, 4) << "the track tagged fre";

    ASSERT_EQ(played.pictures.size(), size_t(kFrames));
    for (int i = 0; i < kFrames; ++i) {
        // 35 dB allows a mean squared error of about 20.6, enough for small decoder differences
        // but not for a wrong or shifted picture.
        EXPECT_GT(Psnr(played.pictures[i].data(), reference.data() + i * kPictureBytes, kPictureBytes), 35.0)
            << "picture " << i;
        // Times are measured from the first picture, so a constant start offset does not matter:
        // picture 10 must come 0.4 s after picture 0.
        EXPECT_NEAR(played.pts[i] - played.pts[0], i / 25.0, 1e-3);
        EXPECT_EQ(played.serials[i], 1);
    }
    // One second at 44100 Hz, give or take two AAC frames of 1024 samples for the encoder's
    // padding.
    EXPECT_NEAR(double(played.samples), 44100.0, 2048.0);
    // Two zero crossings per period: the 1000 Hz track, not the 440 Hz one.
    EXPECT_NEAR(double(played.zeroCrossings), 2000.0, 100.0);
    ASSERT_EQ(played.subtitles.size(), 1u);
    EXPECT_EQ(played.subtitles[0], "Bonjour");
}

TEST_F(MovieReaderTest, WithoutLanguagesTheBestAudioAndNoSubtitlesPlay) {
    StatePtr state = OpenMovie(MovieClip(), "", "");
    ASSERT_TRUE(state);
    Played played;
    Pump(*state, played, [&] { return state->ended.load(); });
    ASSERT_TRUE(state->ended);
    EXPECT_EQ(state->subtitleIndex, -1);
    EXPECT_TRUE(played.subtitles.empty());
    // Two crossings per period of the 440 Hz track make 880. The other track would give about
    // 2000.
    EXPECT_NEAR(double(played.zeroCrossings), 880.0, 60.0);
    EXPECT_EQ(played.pictures.size(), size_t(kFrames));
}

TEST_F(MovieReaderTest, LoopRestartsUnderANewSerial) {
    StatePtr state = OpenMovie(MovieClip(), "", "", true);
    ASSERT_TRUE(state);
    Played played;
    // Three pictures past the first round are enough to see the restart: index 24 is the last of
    // the first pass and index 25 the first of the second.
    Pump(*state, played, [&] { return played.pictures.size() >= size_t(kFrames + 3); });
    ASSERT_GE(played.pictures.size(), size_t(kFrames + 3));
    EXPECT_FALSE(state->ended);
    EXPECT_EQ(played.serials[kFrames - 1], 1);
    EXPECT_GT(played.serials[kFrames], 1);
    // The times start over with each pass, so the serial is what tells a picture of the second
    // pass from one of the first.
    EXPECT_NEAR(played.pts[kFrames], played.pts[0], 1e-3);
    EXPECT_EQ(played.pictures[kFrames], played.pictures[0]);
}

TEST_F(MovieReaderTest, ClosingWithFullQueuesReturnsPromptly) {
    StatePtr state = OpenMovie(MovieClip(), "", "");
    ASSERT_TRUE(state);
    Played played;
    // Nothing is taken after the first pictures: every queue fills and every
    // thread waits.
    Pump(*state, played, [&] { return FrameQueueRemaining(state->pictureQueue) > 0; });
    SDL_Delay(300);
    auto start = std::chrono::steady_clock::now();
    // Closed by hand so that only the close is timed. A thread left asleep on a full queue would
    // hold it up past the limit.
    MovieStreamClose(state.get());
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 500);
}

TEST_F(MovieReaderTest, UnreadableInputEndsTheMovieWithItsError) {
    std::string garbage = audiotest::FixturePath("garbage.mkv");
    std::vector<uint8_t> bytes(4096);
    // A fixed byte pattern, the same on every run. The product is shifted first and then cut to
    // eight bits: i = 1 gives 7919 >> 3 = 989, stored as 221.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7919 >> 3);
    ASSERT_TRUE(audiotest::WriteBytes(garbage, bytes));
    std::string audioOnly = audiotest::FixturePath("text.txt");
    ASSERT_TRUE(WriteText(audioOnly, "just text, no movie\n"));
    // A movie of subtitles alone: nothing to decode that plays.
    std::string srt = audiotest::FixturePath("lines.srt");
    ASSERT_TRUE(WriteText(srt, "1\n00:00:00,000 --> 00:00:01,000\nHello\n"));
    std::string subtitlesOnly = audiotest::FixturePath("subtitles-only.mkv");
    // This file is a valid container and gets past opening. It fails only when no audio or video
    // stream is found to decode, hence its different message below.
    ASSERT_EQ(audiotest::RunTool({"ffmpeg", "-v", "error", "-y", "-i", srt, subtitlesOnly}), 0);
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {audiotest::FixturePath("missing.mkv"), "Could not open file"},
        {garbage, "Could not open video file"},
        {audioOnly, "Could not open video file"},
        {subtitlesOnly, "could not open codecs"},
    };
    int oldLevel = LogLevel;
    SetLogLevel(3);
    for (const Case& c : cases) {
        // A new capture for each case, so that a message from an earlier file cannot satisfy a
        // later check.
        testdata::TLogCapture log;
        StatePtr state = OpenMovie(c.path, "", "");
        ASSERT_TRUE(state);
        Played played;
        Pump(*state, played, [&] { return played.quitEvent; });
        EXPECT_TRUE(played.quitEvent) << c.path;
        EXPECT_TRUE(log.Contains(c.message)) << c.path << ": " << log.Text();
        EXPECT_TRUE(played.pictures.empty());
    }
    SetLogLevel(oldLevel);
}

// A sound claiming a gigahertz would make the resampler's filter take
// gigabytes: its frames play as silence instead.
TEST_F(MovieReaderTest, SoundPastTheResamplersReachPlaysAsSilence) {
    // The ordinary rate is the control: it goes through the same steps and must produce both data
    // and a resampler, so the refusal at the second rate is due to the rate alone.
    for (uint32_t rate : {44100u, 1000000000u}) {
        SCOPED_TRACE(rate);
        std::string path = audiotest::FixturePath("rate" + std::to_string(rate) + ".au");
        ASSERT_TRUE(audiotest::WriteBytes(path, audiotest::BuildSunAudio(rate, 40000)));
        StatePtr state = OpenMovie(path, "", "");
        ASSERT_TRUE(state);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (FrameQueueRemaining(state->sampleQueue) == 0 && std::chrono::steady_clock::now() < until) SDL_Delay(1);
        ASSERT_GT(FrameQueueRemaining(state->sampleQueue), 0);
        // Pump is not used here, since it would take the sound frames itself. The frame waited for
        // above is still queued for this call.
        const int bytes = MovieSynchronizeAudio(*state);
        if (rate == 44100u) {
            EXPECT_GT(bytes, 0);
            EXPECT_NE(state->resampler, nullptr);
        } else {
            // For the huge rate both signs are needed: no converted data, and no resampler left
            // behind in the state.
            EXPECT_EQ(bytes, -1);
            EXPECT_EQ(state->resampler, nullptr);
        }
        // This test stands in for the audio thread, which frees its buffer.
        av_freep(&state->resampled);
    }
}

}  // namespace
