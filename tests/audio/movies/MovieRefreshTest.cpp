// The main thread's refresh of a movie without a renderer: pictures come out
// at the movie's own rate, pauses move the timing along, the end closes it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "audio/AudioTestSupport.h"
#include "audio/movies/MovieState.h"

using namespace movies;

namespace {

constexpr int kFrames = 50;  // two seconds at 25 fps

const std::string& SilentClip() {
    static std::string path = [] {
        std::string out = audiotest::FixturePath("silent.mp4");
        int status = audiotest::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc=size=32x24:rate=25:duration=2", "-c:v", "libx264", "-pix_fmt",
                                         "yuv420p", out});
        return status == 0 ? out : std::string();
    }();
    return path;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class MovieRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!audiotest::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
        ASSERT_FALSE(SilentClip().empty());
        state = new MoviePlayerState;
        MovieResetSettings(*state);
        state->frameCallback = [](void* owner) { ++*static_cast<int*>(owner); };
        state->callbackOwner = &shown;
        ASSERT_TRUE(MovieStreamOpen(state, SilentClip().c_str()));
    }
    void TearDown() override {
        if (state) MovieStreamClose(state);
        delete state;
    }

    MoviePlayerState* state = nullptr;
    int shown = 0;
};

TEST_F(MovieRefreshTest, EachRefreshReturnsAfterTheNextPictureAtTheMovieRate) {
    auto start = std::chrono::steady_clock::now();
    int updates = 0;
    while (MovieRefresh(state, false) && updates < 200) ++updates;
    double took = Seconds(start);
    EXPECT_TRUE(state->quit);
    // Every picture is shown or, on a loaded machine, dropped as late.
    EXPECT_EQ(shown + state->framesDroppedLate + state->framesDroppedEarly, kFrames);
    EXPECT_GE(shown, kFrames / 2);
    EXPECT_EQ(updates, shown);
    // The first picture shows at once, the rest follow 40 ms apart, and the
    // last stands for its 40 ms too.
    EXPECT_NEAR(took, kFrames / 25.0, audiotest::kPacingSlackSeconds);
    EXPECT_FALSE(MovieRefresh(state, false)) << "quit is final";
}

TEST_F(MovieRefreshTest, TheLastPictureStandsForItsDurationBeforeTheEnd) {
    // The time and the movie clock of every picture shown.
    struct Seen {
        MoviePlayerState* state = nullptr;
        std::chrono::steady_clock::time_point at;
        double pts = -1;
    } seen;
    seen.state = state;
    state->frameCallback = [](void* owner) {
        Seen& s = *static_cast<Seen*>(owner);
        s.at = std::chrono::steady_clock::now();
        s.pts = s.state->videoClock.pts;
    };
    state->callbackOwner = &seen;
    int updates = 0;
    while (MovieRefresh(state, false) && updates < 200) ++updates;
    ASSERT_TRUE(state->quit);
    // The last picture shown is the fiftieth (at 49 / 25 s), and the movie
    // ends no sooner than its 40 ms after it was shown.
    EXPECT_NEAR(seen.pts, (kFrames - 1) / 25.0, 0.005);
    EXPECT_GE(Seconds(seen.at), 0.035);
}

TEST_F(MovieRefreshTest, PauseHoldsThePictureAndResumeKeepsTheRate) {
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(MovieRefresh(state, false));
    double clockBefore = MovieGetClock(state->videoClock);
    MovieTogglePause(*state);
    // It stops at the picture shown last, within a picture of the clock.
    const double clockAtPause = MovieGetClock(state->videoClock);
    EXPECT_NEAR(clockAtPause, clockBefore, 0.04);
    int shownAtPause = shown;
    auto pauseStart = std::chrono::steady_clock::now();
    while (Seconds(pauseStart) < 0.3) {
        ASSERT_TRUE(MovieRefresh(state, false));  // redisplays the held picture
        SDL_Delay(20);
    }
    EXPECT_GT(shown, shownAtPause) << "the held picture is shown again";
    EXPECT_DOUBLE_EQ(MovieGetClock(state->videoClock), clockAtPause) << "a paused clock stands";
    MovieTogglePause(*state);
    EXPECT_NEAR(MovieGetClock(state->videoClock), clockAtPause, 0.05);

    auto start = std::chrono::steady_clock::now();
    int updates = 0;
    while (MovieRefresh(state, false) && updates < 200) ++updates;
    // Had the pause not moved the frame timer, every picture after it would
    // be overdue and dropped.
    EXPECT_LT(state->framesDroppedLate, 5) << "the pause did not put the pictures behind";
    EXPECT_NEAR(Seconds(start), (kFrames - 10) / 25.0, audiotest::kPacingSlackSeconds);
    EXPECT_GE(updates, kFrames - 15);
}

}  // namespace
