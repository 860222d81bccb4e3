// The demo's intro movie: it plays full screen before the game starts, the
// game starts after it, and Escape skips it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoPlayTest.h"
#include "audio/movies/Movie.h"

namespace {

class DemoIntro : public DemoPlayTest {
public:
    std::unique_ptr<ScopedEnv> offscreen;
    void SetUp() override {
        DemoPlayTest::SetUp();
        offscreen = std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", "offscreen");
    }
    static double Since(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The intro's ground colour (0x1c2b3a) within the loss of its coding.
    static bool IsIntroGround(const std::vector<uint8_t>& rgba) {
        if (rgba.size() < 4) return false;
        const int expected[3] = {0x1c, 0x2b, 0x3a};
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(rgba[c]) - expected[c]) > 8) return false;
        return true;
    }
};

// The intro shows its pictures in place of the game's frames, at its own
// rate, and the game's start action runs only once it is over.
TEST_F(DemoIntro, PlaysFullScreenBeforeTheGameStarts) {
    int pictures = 0, groundSeen = 0;
    int32_t visitsDuringIntro = -1;
    bool listed = false;
    double played = 0;
    GameStartHooks().playIntro = [&](const std::wstring& path) {
        EXPECT_EQ(path, L"movies\\intro.mkv");
        TGameControl* control = GetGameControl();
        ASSERT_NE(control, nullptr);
        const auto start = std::chrono::steady_clock::now();
        control->PlayMovie(path, true, 1);
        ASSERT_TRUE(control->IsMoviePlaying());
        control->GetMovie()->onFrameA = [&] { ++pictures; };
        listed = OpenedMovies().size() == 1;
        while (control->IsMoviePlaying() && Since(start) < 10) {
            control->RenderFrame();
            if (IsIntroGround(FramePixels(8, 8, 1, 1))) ++groundSeen;
        }
        played = Since(start);
        visitsDuringIntro = Visits();
    };
    const auto start = std::chrono::steady_clock::now();
    double startedAfter = -1;
    int32_t visitsAtFirstFrame = -1;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      if (startedAfter < 0) {
                          startedAfter = Since(start);
                          visitsAtFirstFrame = Visits();
                      }
                      return n < 3;
                  }),
              kExitOk);
    const std::string log = Log();
    EXPECT_TRUE(listed);
    // Two seconds at 25 pictures a second; reading a pixel back after each
    // costs enough on a busy machine that late pictures are dropped.
    EXPECT_GE(pictures, 15) << log;
    EXPECT_LE(pictures, 51) << log;
    EXPECT_GE(groundSeen, pictures - 2);
    EXPECT_GT(played, 1.8);
    EXPECT_LT(played, 4.0);
    EXPECT_EQ(visitsDuringIntro, 0);
    EXPECT_GE(startedAfter, played);
    EXPECT_EQ(visitsAtFirstFrame, 1) << log;
    EXPECT_TRUE(OpenedMovies().empty());
    EXPECT_NE(log.find("The game starts"), std::string::npos) << log;
}

// A movie that is not full screen lies over the scene in its own rectangle:
// the intro's 320 x 180 pictures centred on the 640 x 360 frame, the scene
// around them drawn as before, and the game going on frame by frame. The
// movie loops until ten frames have shown it, however slow the machine, and
// then ends by itself.
TEST_F(DemoIntro, AMovieNotFullScreenPlaysOverTheSceneInItsOwnRectangle) {
    GameStartHooks().playIntro = [](const std::wstring&) {};
    std::vector<uint8_t> sceneCorner, sceneInside, insideAfter;
    constexpr int kFramesWanted = 10;
    constexpr double kDeadline = 120;
    int framesWithMovie = 0, insideShown = 0, cornerKept = 0, edgesRight = 0;
    uint32_t startedAt = 0, endedAt = 0;
    std::chrono::steady_clock::time_point started;
    double played = 0;
    bool looped = false;
    auto same = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size() || a.empty()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs(int(a[i]) - int(b[i])) > 6) return false;
        return true;
    };
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      TGameControl* control = GetGameControl();
                      if (n == 3) {
                          sceneCorner = FramePixels(20, 20, 1, 1);
                          sceneInside = FramePixels(170, 100, 1, 1);
                          control->PlayMovie(L"movies\\intro.mkv", false, 1);
                          EXPECT_TRUE(control->IsMoviePlaying());
                          EXPECT_FALSE(control->IsMovieFullScreen());
                          if (TMovie* movie = control->GetMovie()) {
                              movie->SetLoop(true);
                              looped = movie->IsLooping();
                          }
                          startedAt = n;
                          started = std::chrono::steady_clock::now();
                          return true;
                      }
                      if (startedAt == 0) return true;
                      if (endedAt != 0) {
                          if (n == endedAt + 2) insideAfter = FramePixels(170, 100, 1, 1);
                          return n < endedAt + 2;
                      }
                      if (!control->IsMoviePlaying()) {
                          endedAt = n;
                          played = Since(started);
                          return true;
                      }
                      const bool shown = IsIntroGround(FramePixels(170, 100, 1, 1));
                      // Frames before the first picture is decoded show nothing
                      // of it yet.
                      if (framesWithMovie == 0 && !shown) return Since(started) < kDeadline;
                      if (++framesWithMovie == kFramesWanted && control->GetMovie())
                          control->GetMovie()->SetLoop(false);
                      if (shown) ++insideShown;
                      if (same(FramePixels(20, 20, 1, 1), sceneCorner)) ++cornerKept;
                      // The rectangle's edges: the movie's ground just inside
                      // them, not just outside.
                      if (IsIntroGround(FramePixels(161, 91, 1, 1)) && IsIntroGround(FramePixels(478, 268, 1, 1)) &&
                          !IsIntroGround(FramePixels(158, 88, 1, 1)) && !IsIntroGround(FramePixels(481, 271, 1, 1)))
                          ++edgesRight;
                      return Since(started) < kDeadline;
                  }),
              kExitOk);
    const std::string log = Log();
    ASSERT_FALSE(sceneCorner.empty());
    // The scene under the rectangle is not the movie's ground to begin with.
    EXPECT_FALSE(IsIntroGround(sceneInside));
    EXPECT_TRUE(looped);
    EXPECT_GE(framesWithMovie, kFramesWanted) << log;
    EXPECT_GE(insideShown, framesWithMovie - 2) << log;
    EXPECT_GE(edgesRight, framesWithMovie - 2) << log;
    EXPECT_EQ(cornerKept, framesWithMovie) << log;
    // It ended by itself, after at least its own two seconds.
    EXPECT_GT(endedAt, 0u);
    EXPECT_GT(played, 1.8);
    // Once it is over the scene shows where it lay.
    ASSERT_FALSE(insideAfter.empty());
    EXPECT_FALSE(IsIntroGround(insideAfter));
    EXPECT_TRUE(OpenedMovies().empty());
}

// The program's own intro loop: without a key the whole intro plays, and
// the game starts after it; Escape given as the window opens ends it at once.
struct TIntroCase {
    bool skip;
    double atLeast, below;
};
class DemoIntroLoop : public DemoIntro, public ::testing::WithParamInterface<TIntroCase> {};

TEST_P(DemoIntroLoop, PlaysItOutOrEscapeSkipsIt) {
    const TIntroCase c = GetParam();
    InstallIntroMovie();
    auto intro = GameStartHooks().playIntro;
    double played = -1;
    GameStartHooks().playIntro = [intro, c, &played](const std::wstring& path) {
        const auto start = std::chrono::steady_clock::now();
        if (c.skip) {
            SDL_Event up{};
            up.type = SDL_KEYUP;
            up.key.keysym.sym = SDLK_ESCAPE;
            up.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            SDL_PushEvent(&up);
        }
        intro(path);
        played = Since(start);
    };
    int32_t visits = -1;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      if (visits < 0) visits = Visits();
                      return n < 2;
                  }),
              kExitOk);
    EXPECT_EQ(visits, 1) << Log();
    EXPECT_GE(played, c.atLeast);
    EXPECT_LT(played, c.below);
    EXPECT_TRUE(OpenedMovies().empty());
}

INSTANTIATE_TEST_SUITE_P(Intro, DemoIntroLoop,
                         ::testing::Values(TIntroCase{false, 1.9, 10.0}, TIntroCase{true, 0.0, 1.0}),
                         [](const auto& info) { return std::string(info.param.skip ? "Skipped" : "PlayedOut"); });

}  // namespace
