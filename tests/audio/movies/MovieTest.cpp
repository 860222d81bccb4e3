// The movie object: opening, the global movie list, the queries and setters,
// full-screen updates and the failures a game meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "audio/AudioTestSupport.h"
#include "audio/movies/Movie.h"
#include "audio/movies/MovieState.h"
#include "audio/output/AudioDevice.h"
#include "base/Log.h"
#include "base/MemoryBuffer.h"
#include "data/files/ContainerRegistry.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "data/files/ComposedFile.h"
#include "base/Utf8.h"
#include "data/DataTestSupport.h"

namespace {

// A silent clip of 25 pictures, 40x30, made once per process and shared by the tests. An empty
// string means that ffmpeg failed.
const std::string& Clip() {
    static std::string path = [] {
        std::string out = audiotest::FixturePath("object.mp4");
        int status = audiotest::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc=size=40x30:rate=25:duration=1", "-c:v", "libx264", "-pix_fmt",
                                         "yuv420p", out});
        return status == 0 ? out : std::string();
    }();
    return path;
}

bool Listed(const TMovie* movie) {
    const auto& list = OpenedMovies();
    return std::find(list.begin(), list.end(), movie) != list.end();
}

// The player has to exist before Open, and the && keeps Open from running without one. A true
// result does not show that the file is readable: a missing file also returns true and ends at the
// next Update.
bool OpenMovie(TMovie& movie, const std::string& path, TPoint target = TPoint(0, 0)) {
    return movie.CreatePlayer(false) && movie.Open(UTF8ToWide(path.c_str()), nullptr, nullptr, TPoint(-1, -1), L"", L"",
                                                   false, target, false, nullptr, -1, TQulObjRef());
}

class MovieTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!audiotest::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
        ASSERT_FALSE(Clip().empty());
        // The dummy driver needs no sound hardware. It has to be chosen before a movie opens the
        // audio device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        // The device is closed before the variable goes, so that a later test opens its own with
        // whatever driver it sets.
        CloseAudioDevice();
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(MovieTest, PlaysFullScreenWithFrameCallbacksUntilItsEnd) {
    TMovie movie;
    EXPECT_TRUE(Listed(&movie)) << "listed from construction";
    std::string order;
    int frames = 0;
    movie.onFrameA = [&] {
        order += 'A';
        ++frames;
    };
    movie.onFrameB = [&] { order += 'B'; };
    ASSERT_TRUE(OpenMovie(movie, Clip(), TPoint(640, 480)));
    EXPECT_EQ(movie.GetWidth(), 640) << "the target size until the first picture";
    std::wstring enginePath = UTF8ToWide(Clip().c_str());
    // openedPath holds the normalized form, so the expected path goes through the same step before
    // the comparison.
    NormalizePath(enginePath);
    EXPECT_EQ(movie.openedPath, enginePath);
    int updates = 0;
    // Each true result stands for one picture shown. The call that returns false closes the movie
    // without running onFrameA, which is why frames equals updates below.
    while (movie.Update()) {
        ++updates;
        EXPECT_EQ(movie.GetWidth(), 40);
        EXPECT_EQ(movie.GetHeight(), 30);
        EXPECT_NEAR(movie.GetDuration(), 1.0, 0.05) << "known once a picture is shown";
        // Stops a movie that never ends: the clip has only 25 pictures.
        ASSERT_LT(updates, 100);
    }
    // Two of the 25 pictures may be missing, as a loaded machine can drop late ones.
    EXPECT_GE(updates, 23);
    EXPECT_EQ(frames, updates);
    // Within an update onFrameB runs before onFrameA, so two updates give BABA.
    EXPECT_EQ(order.substr(0, 4), "BABA");
    EXPECT_EQ(movie.player, nullptr) << "the last update closed it";
    EXPECT_FALSE(Listed(&movie));
    // The queries must still work once the player is gone, giving zero or false.
    EXPECT_EQ(movie.GetDuration(), 0.0f);
    EXPECT_FALSE(movie.Draw(0, 0, -1, -1));
}

TEST_F(MovieTest, MissingFileEndsAtTheNextUpdate) {
    int oldLevel = LogLevel;
    SetLogLevel(3);
    testdata::TLogCapture log;
    TMovie movie;
    ASSERT_TRUE(OpenMovie(movie, audiotest::FixturePath("nothing-here.mp4")));
    auto start = std::chrono::steady_clock::now();
    // The read thread finds the error after Open has returned, so this Update has to end the movie
    // on its own, within the two seconds checked next.
    EXPECT_FALSE(movie.Update());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(log.Contains("Could not open file")) << log.Text();
    EXPECT_EQ(movie.player, nullptr);
    EXPECT_FALSE(Listed(&movie));
    SetLogLevel(oldLevel);
}

TEST_F(MovieTest, SettersNeedAPlayerAndOpenResetsThem) {
    TMovie movie;
    movie.SetLoop(true);
    EXPECT_FALSE(movie.IsLooping()) << "no player yet";
    EXPECT_EQ(movie.GetWidth(), 0);
    ASSERT_TRUE(movie.CreatePlayer(false));
    movie.SetLoop(true);
    movie.SetBlend(2);
    TColour red;
    red.Set(255, 0, 0, 128);
    movie.SetColor(red);
    EXPECT_TRUE(movie.IsLooping());
    EXPECT_TRUE(movie.HasBlend());
    EXPECT_EQ(movie.GetColor(), red);

    // Millisecond precision, truncated; a pending request wins.
    movie.Seek(1.2345f);
    // 1.2345 s is cut to 1234 ms and stored in microseconds as 1234000. Rounding would have given
    // 1235000.
    EXPECT_EQ(movie.player->seekPosition, 1234000);
    movie.Seek(0.5f);
    // While seekRequest is set, a second Seek changes nothing, so the first position stays.
    EXPECT_EQ(movie.player->seekPosition, 1234000);
    // Cleared by hand, because no file is open yet whose read thread would take the request.
    movie.player->seekRequest = false;

    // Opening puts loop, blend and colour back to their defaults, so callers have to make these
    // settings after the movie is open.
    ASSERT_TRUE(OpenMovie(movie, Clip()));
    EXPECT_FALSE(movie.IsLooping());
    EXPECT_FALSE(movie.HasBlend());
    TColour white;
    white.Set(255, 255, 255, 255);
    EXPECT_EQ(movie.GetColor(), white);
    movie.Close();
    movie.Close();  // safe when nothing is open
    EXPECT_EQ(movie.player, nullptr);
}

TEST_F(MovieTest, LoopingMoviePlaysOnAndSeekWhilePausedStaysPaused) {
    TMovie movie;
    ASSERT_TRUE(OpenMovie(movie, Clip()));
    // Set after opening, since opening clears the flag.
    movie.SetLoop(true);
    int updates = 0;
    while (updates < 40 && movie.Update()) ++updates;
    // The clip holds 25 pictures, so 40 updates can only come from a second pass.
    EXPECT_EQ(updates, 40) << "past the end of the one-second clip";

    movie.Pause();
    EXPECT_TRUE(movie.IsPaused());
    movie.Seek(0.5f);
    // The read thread clears seekRequest when it takes the seek. The wait is bounded at 50 * 5 =
    // 250 ms, so a request that stays set fails the next check instead of hanging.
    for (int i = 0; i < 50 && movie.player->seekRequest; ++i) SDL_Delay(5);
    EXPECT_FALSE(movie.player->seekRequest) << "the read thread took the seek";
    // Updates go on succeeding during a pause, and neither they nor the finished seek may end it.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(movie.Update());
    EXPECT_TRUE(movie.IsPaused());
    movie.Resume();
    EXPECT_FALSE(movie.IsPaused());
    ASSERT_TRUE(movie.Update());
    movie.Close();
}

}  // namespace

namespace {

// The keys act on release, so the tests send no key-down event first. The fields not set here are
// zero.
SDL_Event KeyUp(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.keysym.sym = key;
    return event;
}

TEST_F(MovieTest, SpacePausesWhenAllowedAndEscapeEnds) {
    TMovie movie;
    ASSERT_TRUE(OpenMovie(movie, Clip()));
    ASSERT_TRUE(movie.Update());
    EXPECT_TRUE(movie.HandleEvent(KeyUp(SDLK_SPACE)));
    EXPECT_TRUE(movie.IsPaused());
    EXPECT_TRUE(movie.HandleEvent(KeyUp(SDLK_SPACE)));
    EXPECT_FALSE(movie.IsPaused());

    // This flag is global, so it is put back below before anything else relies on it.
    movies::gMoviePauseAllowed = false;
    EXPECT_TRUE(movie.HandleEvent(KeyUp(SDLK_SPACE))) << "consumed even when not allowed";
    EXPECT_FALSE(movie.IsPaused());
    movies::gMoviePauseAllowed = true;

    EXPECT_FALSE(movie.HandleEvent(KeyUp(SDLK_a)));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // HandleEvent returns whether the event was consumed. Focus changes pause and resume the movie
    // but return false, so the caller can still act on them.
    EXPECT_FALSE(movie.HandleEvent(focus));
    EXPECT_TRUE(movie.IsPaused());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    EXPECT_FALSE(movie.HandleEvent(focus));
    EXPECT_FALSE(movie.IsPaused());

    auto start = std::chrono::steady_clock::now();
    // Escape is consumed at once, but the movie closes in the Update that follows. The clip has
    // most of its second left, so the short time limit shows that it was cut off.
    EXPECT_TRUE(movie.HandleEvent(KeyUp(SDLK_ESCAPE)));
    EXPECT_FALSE(movie.Update());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(movie.player, nullptr);
}

}  // namespace

namespace {

// A movie of the game's composed files lies in its "vv" file in the movie
// folder, the first 300 bytes scrambled by the movie key or not. Opened with
// encrypted set the head is unscrambled as it is read; opened plain the file
// is read as it lies. Either way the file is the one in the movie folder, and
// it is never written.
TEST_F(MovieTest, AMovieOfTheComposedFilesPlaysFromItsVvFileWhichStaysUntouched) {
    const std::string folder = audiotest::FixturePath("scrambled");
    // The result is not checked, since the folder may be left from an earlier run. The files in it
    // are written again below.
    mkdir(folder.c_str(), 0755);
    const std::vector<uint8_t> plain = audiotest::ReadFileBytes(Clip());
    // The scrambling below changes 300 bytes in place, so the clip has to be longer than that.
    ASSERT_GT(plain.size(), 300u);
    const std::wstring key = L"Q7MOVIE2KY";
    std::vector<uint8_t> scrambled = plain;
    ScrambleWithKey(scrambled.data(), 300, ScrambleKey(key));
    ASSERT_TRUE(audiotest::WriteBytes(folder + "/vv003", scrambled));
    ASSERT_TRUE(audiotest::WriteBytes(folder + "/vv004", plain));
    std::wstring engineFolder = UTF8ToWide(folder.c_str());
    NormalizePath(engineFolder);
    // The folder and the key are global settings, and both are cleared at the end of the test.
    SetMovieFolder(engineFolder);
    SetMovieKey(key);

    // The last number of an entry picks the file: 00003 leads to vv003 and 00004 to vv004. Each
    // file is opened both ways, so two of the four cases read a spoiled head.
    const struct {
        const wchar_t* entry;
        const char* vv;
        bool fileScrambled;
        bool encrypted;
    } cases[] = {
        {L"movies\\intro.mp4#v#000#00003#", "vv003", true, true},
        {L"movies\\intro.mp4#v#000#00003#", "vv003", true, false},
        {L"movies\\outro.mp4#v#000#00004#", "vv004", false, false},
        {L"movies\\outro.mp4#v#000#00004#", "vv004", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vv) + (c.encrypted ? " encrypted" : " plain"));
        testdata::TLogCapture log;
        TMovie movie;
        ASSERT_TRUE(movie.CreatePlayer(false));
        // The result of Open is not checked, since some cases cannot be read. The number of
        // updates decides instead.
        movie.Open(c.entry, nullptr, nullptr, TPoint(-1, -1), L"", L"", c.encrypted, TPoint(0, 0), false, nullptr, -1,
                   TQulObjRef());
        EXPECT_EQ(movie.openedPath, engineFolder + L"\\" + UTF8ToWide(c.vv));
        int updates = 0;
        while (movie.Update() && updates < 100) ++updates;
        // Unscrambling a plain head spoils it just as leaving a scrambled one alone does, so the
        // movie plays only when the two flags agree.
        if (c.fileScrambled == c.encrypted)
            EXPECT_GE(updates, 23);
        else
            EXPECT_EQ(updates, 0) << "a head read with the wrong key cannot be read";
        EXPECT_FALSE(movie.headRestored);
        // Comparing inside EXPECT_TRUE keeps the bytes of both files out of the failure message.
        EXPECT_TRUE(audiotest::ReadFileBytes(folder + "/" + c.vv) == (c.fileScrambled ? scrambled : plain))
            << "the vv file is not written";
    }
    SetMovieFolder(L"");
    SetMovieKey(L"");
}

// A movie packed into one of the game's containers is read from its entry
// there, by its plain name, as the game's other files are.
TEST_F(MovieTest, AMovieInsideAGameContainerPlaysFromItsEntry) {
    const std::string folder = audiotest::FixturePath("packed");
    mkdir(folder.c_str(), 0755);
    const std::vector<uint8_t> plain = audiotest::ReadFileBytes(Clip());
    TComposedFileBuilder builder;
    builder.Reset(0, kContainerGame, 1);
    std::wstring key;
    // AddFile hands back the entry's composed name in key, which the loop below uses as the second
    // name for the same movie.
    ASSERT_TRUE(builder.AddFile(plain.data(), plain.size(), L"movies\\packed.mp4", key));
    const std::wstring container = UTF8ToWide((folder + "/movies.qul").c_str());
    ASSERT_TRUE(BuildComposedFile(builder, 0, container, L"secret"));
    // The container must be registered with the password it was built with, and containers
    // enabled, before the movie is opened by name.
    ASSERT_TRUE(RegisterContainer(container, L"secret"));
    SetContainersEnabled(true);
    // The plain name uses a forward slash although the entry was added with a backslash, so the
    // lookup has to treat the two alike.
    for (const std::wstring& name : {std::wstring(L"movies/packed.mp4"), key}) {
        SCOPED_TRACE(WideToUTF8(name));
        TMovie movie;
        ASSERT_TRUE(OpenMovie(movie, WideToUTF8(name)));
        int updates = 0;
        while (movie.Update() && updates < 100) ++updates;
        EXPECT_GE(updates, 23);
    }
    // Registered containers are shared by the whole process, so they are switched off and removed
    // to keep other tests from finding this entry.
    SetContainersEnabled(false);
    UnregisterContainers();
}

}  // namespace
