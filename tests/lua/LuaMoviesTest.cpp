// Movies that scripts open and draw themselves, on a clip made by ffmpeg:
// the userdata's methods and keys, its end, finish and collection, and the
// list of open movies.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>

#include "../game/MovieClip.h"
#include "audio/movies/Movie.h"
#include "base/FileTestSupport.h"
#include "data/DataTestSupport.h"
#include "game/control/GameControl.h"
#include "lua/LuaGraphicsTable.h"
#include "lua/LuaHost.h"
#include "lua/LuaTestSupport.h"

namespace {

class LuaMovies : public ::testing::Test {
protected:
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedTempDir folder;
    std::unique_ptr<TGameControl> control;
    std::unique_ptr<testdata::TTestDataSet> data;
    lua_State* L = nullptr;
    std::string clip;

    void SetUp() override {
        clip = folder.OS("clip.mkv");
        if (!MakeTenPictureClip(clip)) GTEST_SKIP() << "ffmpeg cannot make the clip";
        control = std::make_unique<TGameControl>();
        data = std::make_unique<testdata::TTestDataSet>();
        ASSERT_TRUE(TLuaHost::Create(data.get(), L"", L""));
        L = TLuaHost::GetState();
        RegisterGraphicsBindings(L);
        Run("clip = '" + clip + "'");
    }
    void TearDown() override {
        if (L) {
            ResetGraphicsBindings();
            TLuaHost::Destroy();
        }
        data.reset();
        control.reset();
    }
    std::string Eval(const std::string& expression) { return testlua::EvalToString(L, expression); }
    // Draws the movie of the global once every 10 ms until draw answers
    // false; the seconds that took (at most 10).
    double DrawToTheEnd(const std::string& name) {
        const auto start = std::chrono::steady_clock::now();
        auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        while (Eval(name + ":draw(0, 0, 32, 24)") == "true" && seconds() < 10) SDL_Delay(10);
        return seconds();
    }
    void Run(const std::string& code) { ASSERT_TRUE(TLuaHost::RunString(code, "=test")) << code; }
};

TEST_F(LuaMovies, AScriptMovieDrawsToItsEndAndThenAnswersFalse) {
    Run("m = graphics.movieOpen('qulpath:' .. clip)");
    ASSERT_EQ(OpenedMovies().size(), 1u);
    EXPECT_EQ(Eval("m:pause() == m"), "true");
    EXPECT_EQ(Eval("m:resume() == m"), "true");
    // Drawn once a frame (every 10 ms here) until the 0.4 s clip is over.
    const double played = DrawToTheEnd("m");
    EXPECT_GT(played, 0.3);
    EXPECT_LT(played, 5.0);
    EXPECT_EQ(Eval("m:draw()"), "false");
    EXPECT_EQ(Eval("m.width"), "0");
    EXPECT_TRUE(OpenedMovies().empty());
}

TEST_F(LuaMovies, KeysMethodsAndFinish) {
    Run("m = graphics.movieOpen(clip)");
    // The size is the clip's once its first picture is there.
    for (int i = 0; i < 500 && Eval("m.width") == "0"; ++i) {
        Run("m:draw()");
        SDL_Delay(10);
    }
    EXPECT_EQ(Eval("m.width .. 'x' .. m.height"), "64x48");
    EXPECT_EQ(Eval("m.draw == m.finish"), "false");
    EXPECT_EQ(Eval("m.nothing"), "nil");
    EXPECT_EQ(Eval("m:getDuration() > 0.3 and m:getDuration() < 0.5"), "true");
    Run("m.loop = 'yes'");  // a string is not a loop switch
    TMovie* movie = OpenedMovies().at(0);
    EXPECT_FALSE(movie->IsLooping());
    Run("m.loop = true m.blend = 2 m.color = {10, 20, 30, 40}");
    EXPECT_TRUE(movie->IsLooping());
    EXPECT_TRUE(movie->HasBlend());
    EXPECT_EQ(movie->GetColor(), (TColour{10, 20, 30, 40}));
    Run("m:finish()");
    EXPECT_TRUE(OpenedMovies().empty());
    EXPECT_EQ(Eval("m.width"), "nil");
    EXPECT_EQ(Eval("select('#', m:draw())"), "0");
    EXPECT_EQ(Eval("pcall(graphics.movieOpen(clip).draw, {})"), "false");
}

TEST_F(LuaMovies, OpenedVideosListsTheOpenMoviesWithTheirCallStacks) {
    Run("function opener() return graphics.movieOpen(clip) end a = opener() b = graphics.movieOpen('missing.mkv')");
    Run("list = graphics.openedVideos()");
    EXPECT_EQ(Eval("#list"), "2");
    // The engine's form of the path: backslashes.
    Run("engineClip = clip:gsub('/', '\\\\')");
    EXPECT_EQ(Eval("list[1].video == engineClip and list[1].file == engineClip"), "true");
    EXPECT_EQ(Eval("list[2].video"), "missing.mkv");
    EXPECT_EQ(Eval("list[1].callstack:find('opener') ~= nil"), "true");
    // A missing file: the movie is listed until its first draw answers false.
    EXPECT_LT(DrawToTheEnd("b"), 5.0);
    EXPECT_EQ(Eval("b:draw()"), "false");
    EXPECT_EQ(Eval("#graphics.openedVideos()"), "1");
    // Collection closes a movie the script let go of.
    Run("a = nil b = nil collectgarbage() collectgarbage()");
    EXPECT_TRUE(OpenedMovies().empty());
    EXPECT_EQ(Eval("#graphics.openedVideos()"), "0");
}

}  // namespace
