// Movies and sounds that game data names stay inside the game's folder:
// every open of the process is watched while a movie or sound outside is
// named by a ".." path, an absolute path and a link leading out, and while a
// manifest inside the game names a file outside. A movie without pictures
// plays its sound without holding the frame.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "GameFolderSandbox.h"
#include "OpenWatch.h"
#include "audio/AudioTestSupport.h"
#include "audio/movies/Movie.h"
#include "audio/movies/MovieState.h"
#include "audio/output/AudioDevice.h"
#include "audio/soundengine/SoundFileCache.h"
#include "base/FileTestSupport.h"
#include "base/GameDataPath.h"
#include "base/Path.h"
#include "base/Utf8.h"

namespace {

using Clock = std::chrono::steady_clock;

// A clip made once: ffmpeg's arguments after "-y" and before the file.
std::string MakeClip(const std::string& name, const std::vector<std::string>& arguments) {
    const std::string out = audiotest::FixturePath(name);
    std::vector<std::string> command = {"ffmpeg", "-v", "error", "-y"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back(out);
    return audiotest::RunTool(command) == 0 ? out : std::string();
}

const std::string& PictureClip() {
    static const std::string path = MakeClip(
        "files-picture.mp4", {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=25:duration=0.4", "-pix_fmt", "yuv420p"});
    return path;
}

const std::string& SoundOnlyClip() {
    static const std::string path =
        MakeClip("files-sound.mka", {"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", "-c:a", "pcm_s16le"});
    return path;
}

std::string ReadAll(const std::string& path) { return TGameFolderSandbox::ReadAll(path); }
void WriteAll(const std::string& path, const std::string& bytes) { TGameFolderSandbox::WriteAll(path, bytes); }

bool OpenMovie(TMovie& movie, const std::wstring& path) {
    return movie.CreatePlayer(false) && movie.Open(path, nullptr, nullptr, TPoint(-1, -1), L"", L"", false,
                                                   TPoint(64, 48), false, nullptr, -1, TQulObjRef());
}

// Updates until the movie ends; the number of updates that showed it, or -1
// when it did not end before the deadline.
int PlayToTheEnd(TMovie& movie, std::chrono::seconds deadline = std::chrono::seconds(20)) {
    const auto end = Clock::now() + deadline;
    int updates = 0;
    while (movie.Update()) {
        ++updates;
        if (Clock::now() > end) return -1;
    }
    return updates;
}

class MovieFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!audiotest::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
        ASSERT_FALSE(PictureClip().empty());
        ASSERT_FALSE(SoundOnlyClip().empty());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        CloseAudioDevice();
        unsetenv("SDL_AUDIODRIVER");
    }
    std::string Game(const std::string& name) const { return sandbox.Game(name); }
    std::string Outside(const std::string& name) const { return sandbox.Outside(name); }
    std::vector<std::wstring> OutsideNames(const std::string& name, const std::string& bytes) {
        return sandbox.OutsideNames(name, bytes);
    }

    TGameFolderSandbox sandbox;
};

TEST_F(MovieFilesTest, MoviesOutsideTheGameAreNotOpenedInAnyForm) {
    const std::string clip = ReadAll(PictureClip());
    const std::vector<std::wstring> outside = OutsideNames("secret.mp4", clip);
    // A manifest in the game that names the movie outside by its path.
    WriteAll(Game("manifest.mpd"),
             R"(<?xml version="1.0"?><MPD xmlns="urn:mpeg:dash:schema:mpd:2011" type="static" )"
             R"(mediaPresentationDuration="PT1S" profiles="urn:mpeg:dash:profile:isoff-on-demand:2011"><Period>)"
             R"(<AdaptationSet mimeType="video/mp4"><Representation id="1" bandwidth="1000"><BaseURL>)" +
                 Outside("secret.mp4") + R"(</BaseURL></Representation></AdaptationSet></Period></MPD>)");
    WriteAll(Game("inside.mp4"), clip);
    ASSERT_EQ(symlink("inside.mp4", Game("in-inside.mp4").c_str()), 0);
    LogCapture log;
    TOpenWatch watch;
    std::vector<std::wstring> names = outside;
    names.push_back(L"manifest.mpd");
    for (const std::wstring& name : names) {
        SCOPED_TRACE(ToUTF8(name));
        TMovie movie;
        ASSERT_TRUE(OpenMovie(movie, name));
        EXPECT_EQ(PlayToTheEnd(movie), 0);
    }
    EXPECT_FALSE(watch.Opened(Outside("secret.mp4"))) << watch.Text();
    TMovie inside;
    ASSERT_TRUE(OpenMovie(inside, L"in-inside.mp4"));
    EXPECT_GT(PlayToTheEnd(inside), 0);
    EXPECT_TRUE(watch.Opened(Game("inside.mp4"))) << watch.Text();
    EXPECT_TRUE(log.Contains("Refused to play the movie ../outside/secret.mp4: the path leaves its folder"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Refused to play the movie out-secret.mp4: a link leads out of its folder")) << log.Text();
}

TEST_F(MovieFilesTest, SoundsOutsideTheGameAreNotOpened) {
    const std::vector<std::wstring> outside = OutsideNames("secret.wav", "RIFF....WAVEfmt ");
    soundengine::SoundFileCache cache;
    TOpenWatch watch;
    for (const std::wstring& name : outside) EXPECT_EQ(cache.Acquire(ToUTF8(name)), nullptr) << ToUTF8(name);
    EXPECT_FALSE(watch.Opened(Outside("secret.wav"))) << watch.Text();
}

TEST_F(MovieFilesTest, AMovieWithoutPicturesPlaysItsSoundAndEnds) {
    WriteAll(Game("sound.mka"), ReadAll(SoundOnlyClip()));
    TMovie movie;
    ASSERT_TRUE(OpenMovie(movie, L"sound.mka"));
    // Were an update to wait for a picture that never comes, this ends it
    // after the deadline, and the update's time tells.
    std::atomic<bool> done{false};
    movies::MoviePlayerState* player = movie.player;
    std::thread guard([&] {
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (!done && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done) player->quit = true;
    });
    const auto start = Clock::now();
    int updates = 0;
    auto longest = Clock::duration::zero();
    for (;;) {
        const auto before = Clock::now();
        const bool going = movie.Update();
        longest = std::max(longest, Clock::now() - before);
        if (!going) break;
        ++updates;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the rest of the player's frame
    }
    done = true;
    guard.join();
    EXPECT_LT(longest, std::chrono::seconds(2)) << "an update held the frame";
    EXPECT_GT(updates, 0) << "the movie ended before its sound";
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(25));
    EXPECT_EQ(movie.player, nullptr);
}

}  // namespace
