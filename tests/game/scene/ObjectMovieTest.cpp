// A scene object's movie record plays a real movie (made by ffmpeg): it
// opens when the object becomes active, the scene drawing draws it at the
// record's offset and scale, and at its end its callbacks run and the
// component goes; the no-video switch keeps it shut.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../GameHarness.h"
#include "../MovieClip.h"
#include "../RecordingSound.h"
#include "SceneTestSupport.h"
#include "audio/movies/Movie.h"
#include "audio/movies/MovieState.h"
#include "base/FileTestSupport.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/SoundService.h"
#include "game/scene/Components.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/SceneDrawing.h"
#include "game/scene/SceneObject.h"

using namespace scenetest;

namespace {

class ObjectMovie : public ::testing::Test {
protected:
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedTempDir folder;
    TGameHarness h;
    TRecordingSoundManager sound;
    TEntityScope scope;
    // The scene drawing draws on the installed canvas only.
    TRecordingCanvas canvas;
    TQuillmoranGame& game = *h.game.GetGame();
    TQulObjRef data = MakeSceneObject(game, "screen");
    std::string clip;

    void SetUp() override {
        h.game.Services().sound = &sound;
        data.SetInt(NameId::ObjectVisibility, 100, kSetSilentIfChanged);
        data.SetInt(NameId::ObjectScrollFactorX, 100, kSetSilentIfChanged);
        data.SetInt(NameId::ObjectScrollFactorY, 100, kSetSilentIfChanged);
        data.SetFloat(NameId::ObjectScaleX, 1.0f, kSetSilentIfChanged);
        data.SetFloat(NameId::ObjectScaleY, 1.0f, kSetSilentIfChanged);
        clip = folder.OS("clip.mkv");
        if (!MakeTenPictureClip(clip)) GTEST_SKIP() << "ffmpeg cannot make the clip";
        TQulObjRef record;
        game.CreateObject(record, eComponents, data, NameId::ObjectComponents, false);
        record.SetInt(NameId::ComponentType, kComponentMovie, kSetSilentIfChanged);
        record.SetString(NameId::ComponentData,
                         L"{'m':'qulpath:" + UTF8StringToWide(clip) + L"','o':{'x':6,'y':4},'s':0.5,'l':false}",
                         kSetSilentIfChanged);
    }
    void TearDown() override {
        h.game.Services().sound = nullptr;
        // The movies opened the audio output; it closes with them, as at the
        // end of a player.
        StopSoundService();
    }

    // The scene drawing visits entities of the tree: the object stands as
    // its own root.
    static void Draw(const TObject& object) {
        if (!GetRegistry().Has<EParent>(object.GetEntity()))
            GetRegistry().Emplace<EParent>(object.GetEntity(), EParent{});
        DrawSceneEntities(object.GetEntity());
    }
    static double Seconds(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    static TMovie* MovieOf(const TObject& object) {
        const RMovie* record = GetRegistry().Get<RMovie>(object.GetEntity());
        return record ? record->movie : nullptr;
    }
};

TEST_F(ObjectMovie, PlaysWhileActiveAndEndsWithItsCallbacks) {
    TObject object(data);
    object.SetActive(true);
    TMovie* movie = MovieOf(object);
    ASSERT_NE(movie, nullptr);
    std::wstring expected = UTF8StringToWide(clip);
    NormalizePath(expected);
    EXPECT_EQ(movie->fileName, expected);
    EXPECT_FALSE(movie->IsLooping());
    std::vector<std::string> calls;
    movie->endCallback = [&] { calls.push_back("compiled"); };
    movie->luaEndFunction = [&] { calls.push_back("lua"); };

    // Drawn by its owner, the movie shows its current picture at each
    // drawing (a frame of the game every 10 ms here) and ends with the clip.
    const auto start = std::chrono::steady_clock::now();
    float drawnWidth = 0, drawnHeight = 0;
    while (MovieOf(object) && Seconds(start) < 10) {
        if (movie->player) {
            drawnWidth = movie->player->drawWidth;
            drawnHeight = movie->player->drawHeight;
        }
        Draw(object);
        SDL_Delay(10);
    }
    const double played = Seconds(start);
    EXPECT_GT(played, 0.3);
    EXPECT_LT(played, 5.0);
    // The clip's own size at the record's scale.
    EXPECT_FLOAT_EQ(drawnWidth, 32.0f);
    EXPECT_FLOAT_EQ(drawnHeight, 24.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"compiled", "lua"}));
    EXPECT_FALSE(GetRegistry().Has<RMovie>(object.GetEntity()));
    EXPECT_TRUE(OpenedMovies().empty());

    // Shown again, it starts anew; hiding it closes it unended, without its
    // callbacks.
    object.SetActive(false);
    object.SetActive(true);
    TMovie* again = MovieOf(object);
    ASSERT_NE(again, nullptr);
    calls.clear();
    again->endCallback = [&] { calls.push_back("compiled"); };
    Draw(object);
    object.SetActive(false);
    EXPECT_FALSE(GetRegistry().Has<RMovie>(object.GetEntity()));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(OpenedMovies().empty());
}

// Losing the window focus pauses the entities' movies; regaining it resumes
// only the ones it paused.
TEST_F(ObjectMovie, FocusLossPausesTheMoviesItResumes) {
    TObject object(data);
    object.SetActive(true);
    TMovie* movie = MovieOf(object);
    ASSERT_NE(movie, nullptr);
    TQulObjRef other = MakeSceneObject(game, "paused");
    other.SetInt(NameId::ObjectVisibility, 100, kSetSilentIfChanged);
    TObject second(other);
    second.Movie().file = UTF8StringToWide(clip);
    second.SetActive(false);
    second.SetActive(true);
    TMovie* pausedBefore = MovieOf(second);
    ASSERT_NE(pausedBefore, nullptr);
    pausedBefore->Pause();
    auto focus = [&](Uint8 change) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = change;
        h.game.HandleEvent(event);
    };
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(movie->IsPaused());
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(movie->IsPaused());
    EXPECT_TRUE(pausedBefore->IsPaused());
}

TEST_F(ObjectMovie, TheNoVideoSwitchKeepsObjectMoviesShut) {
    sound.SetVideosDisabled(true);
    TObject object(data);
    object.SetActive(true);
    EXPECT_EQ(MovieOf(object), nullptr);
    EXPECT_TRUE(OpenedMovies().empty());
}

TEST_F(ObjectMovie, AMissingFileStillGetsItsComponentAndEndsAtTheFirstDrawing) {
    TObject object(data);
    object.Movie().file = L"movies\\missing.mkv";
    object.SetActive(false);
    object.SetActive(true);
    ASSERT_NE(MovieOf(object), nullptr);
    const auto start = std::chrono::steady_clock::now();
    while (MovieOf(object) && Seconds(start) < 10) {
        Draw(object);
        SDL_Delay(10);
    }
    EXPECT_LT(Seconds(start), 5.0);
    EXPECT_TRUE(OpenedMovies().empty());
}

}  // namespace
