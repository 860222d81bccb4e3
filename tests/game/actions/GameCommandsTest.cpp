// Action parts on texts, sounds, videos, savegames and game-wide settings,
// run by the game control's runner in a small game: a room, a hall and the
// hero.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../MovieClip.h"
#include "../RecordingSound.h"
#include "RuntimeStart.h"
#include "base/FileTestSupport.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "audio/movies/Movie.h"
#include "audio/movies/MovieState.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/Cutscenes.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/SoundService.h"
#include "game/texts/TextLanguages.h"

namespace {

struct TGamePart {
    int32_t command = 0;
    TQulObjRef link;
    TQulObjRef altLink;
    int32_t i = 0;
    int32_t alt = 0;
    int32_t alt2 = 0;
    std::wstring path;
};

class GameCommands : public RuntimeGameTest {
protected:
    TQulObjRef hall, hero, marker, english, german;
    TRecordingSoundManager sound;
    ScopedTempDir dir;

    void SetUp() override {
        MakeGameWithRoom();
        hall = Create(eScenes, root, NameId::GameSceneLinks, L"Hall");
        hero = Create(eCharacters, root, NameId::GameCharacterLinks, L"Hero");
        hero.SetLink(NameId::CharacterStartScene, room, false);
        hero.SetLink(NameId::CharacterScene, room, false);
        root.SetLink(NameId::GameFirstCharacter, hero, false);
        english = root.GetLink(NameId::GameStandardLanguage);
        german = Create(eLanguages, root, NameId::GameLanguages, L"Deutsch");
        marker = Create(eValues, room, NameId::SceneValues, L"marker");
        h.game.Services().sound = &sound;
        SetSavegameFolder(dir.Engine("Savegames"));
        root.SetInt(NameId::GameTextSpeed, 100);
        h.game.Texts().AttachGame(game);
        ASSERT_NE(StartGameIn(h.game, room, hero), nullptr);
    }
    void TearDown() override {
        EndGame(h.game);
        h.game.Services().sound = nullptr;
        // The videos and the volume parts opened the audio output; it closes
        // with its movies, as at the end of a player.
        StopSoundService();
        SetSavegameFolder(std::wstring());
        ResetTextLanguages();
    }

    // An action of the parts, then a part that sets the marker to 1: the
    // marker tells whether the action went past the parts.
    TQulObjRef MakeAction(const std::vector<TGamePart>& parts) {
        TQulObjRef action = Create(eActions, root, NameId::GameActions, L"parts");
        auto add = [&](const TGamePart& p) {
            TQulObjRef part = Create(eActionParts, action, NameId::ActionActionParts, L"part");
            part.SetInt(NameId::ActionPartCommand, p.command);
            part.SetInt(NameId::ActionPartInt, p.i);
            part.SetInt(NameId::ActionPartAltInt, p.alt);
            part.SetInt(NameId::ActionPartAltInt2, p.alt2);
            if (!p.link.IsEmpty()) part.SetLink(NameId::ActionPartLink, p.link, false);
            if (!p.altLink.IsEmpty()) part.SetLink(NameId::ActionPartAltLink, p.altLink, false);
            if (!p.path.empty()) part.SetPath(NameId::ActionPartPath, p.path);
        };
        for (const TGamePart& p : parts) add(p);
        add({SetValue, marker, {}, 0, 1});
        marker.SetInt(NameId::ValueInt, 0);
        return action;
    }
    TGAction* Start(const std::vector<TGamePart>& parts) { return h.game.Actions().StartAction(MakeAction(parts)); }
    // Runs the parts in one call; answers whether the action went past them.
    bool Run(const std::vector<TGamePart>& parts) {
        Start(parts);
        h.game.Actions().RunActions(16, false);
        h.game.Actions().DeleteFinishedActions();
        return Passed();
    }
    bool Passed() const { return marker.GetInt(NameId::ValueInt) == 1; }
    // A text in English, held by a part of an action of its own.
    TQulObjRef TextObject(const std::wstring& line) {
        TQulObjRef holder = Create(eActions, root, NameId::GameActions, L"texts");
        TQulObjRef part = Create(eActionParts, holder, NameId::ActionActionParts, L"holder");
        TQulObjRef text = Create(eTexts, part, NameId::ActionPartLink, line);
        TTextList items(1);
        items[0].text = TCountedString::FromWide(line);
        items[0].languageId = english.GetObjectKey().id;
        text.SetTextList(NameId::TextTextLanguages, items);
        return text;
    }
};

TEST_F(GameCommands, PartsThatWriteGameWideSettings) {
    TQulObjRef speed = Create(eValues, room, NameId::SceneValues, L"speed");
    speed.SetInt(NameId::ValueInt, 140);
    const TQulObjRef bus = Create(eAudioBusses, room, NameId::SceneAudioBusses, L"voices");
    const struct {
        const char* what;
        std::vector<TGamePart> parts;
        std::function<bool()> holds;
    } cases[] = {
        {"text output 2", {{SetTextOutput, {}, {}, 2}}, [&] { return root.GetInt(NameId::GameTextOutput) == 2; }},
        {"text output 3 changes nothing",
         {{SetTextOutput, {}, {}, 1}, {SetTextOutput, {}, {}, 3}},
         [&] { return root.GetInt(NameId::GameTextOutput) == 1; }},
        {"text speed from the part",
         {{SetTextSpeed, {}, {}, 80}},
         [&] { return root.GetInt(NameId::GameTextSpeed) == 80; }},
        {"text speed from a value",
         {{SetTextSpeed, speed, {}, 80}},
         [&] { return root.GetInt(NameId::GameTextSpeed) == 140; }},
        {"language",
         {{ChangeLanguage, german}},
         [&] { return root.GetLink(NameId::GameStandardLanguage).Equals(german); }},
        {"fade effect",
         {{SetFadeEffect, {}, {}, 3, 700}},
         [&] { return root.GetInt(NameId::GameFadeEffect) == 3 && root.GetInt(NameId::GameFadeDelay) == 700; }},
        {"an earthquake of force 0 changes nothing",
         {{StartStopEarthquake, {}, {}, 0, 0, 9}},
         [&] { return !root.GetBool(NameId::GameQuake) && root.GetInt(NameId::GameQuakeSpeed) != 9; }},
        {"an earthquake",
         {{StartStopEarthquake, {}, {}, 0, 5, 9}},
         [&] {
             return root.GetBool(NameId::GameQuake) && root.GetInt(NameId::GameQuakeForce) == 5 &&
                    root.GetInt(NameId::GameQuakeSpeed) == 9;
         }},
        {"the earthquake stops",
         {{StartStopEarthquake, {}, {}, 0, 5, 9}, {StartStopEarthquake, {}, {}, 1}},
         [&] { return !root.GetBool(NameId::GameQuake); }},
        // The kinds: 0 sound, 1 music, 2 speech, 3 movie, 4 global.
        {"sound volume 90 + 30",
         {{SetVolume, {}, {}, 0, 0, 90}, {SetVolume, {}, {}, 0, 1, 30}},
         [&] { return sound.GetSoundVolume() == 100 && sound.GetMusicVolume() == 100; }},
        {"sound volume set to 40 leaves the music",
         {{SetVolume, {}, {}, 0, 0, 40}},
         [&] { return sound.GetSoundVolume() == 40 && sound.GetMusicVolume() == 100; }},
        {"music volume 50 - 120",
         {{SetVolume, {}, {}, 1, 0, 50}, {SetVolume, {}, {}, 1, 2, 120}},
         [&] { return sound.GetMusicVolume() == 0 && sound.GetSoundVolume() == 100; }},
        {"speech, movie and global volumes",
         {{SetVolume, {}, {}, 2, 0, 20}, {SetVolume, {}, {}, 3, 0, 30}, {SetVolume, {}, {}, 4, 0, 40}},
         [&] {
             return sound.GetSpeechVolume() == 20 && sound.GetMovieVolume() == 30 && sound.GetGlobalVolume() == 40;
         }},
        {"a volume kind 5 sets nothing",
         {{SetVolume, {}, {}, 5, 0, 10}},
         [&] { return sound.GetGlobalVolume() == 100 && sound.GetSpeechVolume() == 100; }},
        {"output bus of the current character",
         {{SetOutputBus, bus}},
         [&] { return hero.GetLink(NameId::CharacterAudioBus).Equals(bus); }},
        {"fade to colour",
         {{FadeToColor, {}, {}, 500, 80, 0xFF0000}},
         [&] { return root.GetInt(NameId::GameOverlayColor) == 0xFF0000; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Run(c.parts));
        EXPECT_TRUE(c.holds());
        sound.SetVolumes(100, 100, 100, 100, 100);
    }
    // The overlay reaches its visibility over the fade's time.
    h.RunFrames(40, 16);
    EXPECT_EQ(root.GetInt(NameId::GameOverlayVisibility), 80);
}

TEST_F(GameCommands, SoundsMusicAndWaitingForThem) {
    // A sound waited for holds the action until it is stopped by name.
    TGAction* waiting = Start({{PlaySound, {}, {}, -3, 10, 1, L"sounds\\bell.ogg"}});
    h.game.Actions().RunActions(16, false);
    EXPECT_FALSE(Passed());
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(sound.plays[0].file, L"sounds\\bell.ogg");
    EXPECT_EQ(waiting->active.GetInt(NameId::ActionSavedValue), 1);
    EXPECT_TRUE(Run({{StopSound, {}, {}, 0, 0, 0, L"sounds\\bell.ogg"}}));
    h.game.Actions().RunActions(16, false);
    EXPECT_TRUE(Passed());

    // A looped sound never holds the action; WaitonSound does while it plays.
    EXPECT_TRUE(Run({{PlayLoopedSound, {}, {}, 0, 0, 0, L"sounds\\rain.ogg"}}));
    EXPECT_TRUE(sound.plays.back().loop);
    EXPECT_FALSE(Run({{WaitonSound, {}, {}, 0, 0, 0, L"sounds\\rain.ogg"}}));
    h.game.Actions().ClearRunningActions();

    // Music of a scene that is not shown is only stored; the shown scene's
    // plays at once.
    const size_t before = sound.plays.size();
    EXPECT_TRUE(Run({{SetMusic, hall, {}, 70, -20, 0, L"music\\hall.ogg"}}));
    EXPECT_EQ(hall.GetPath(NameId::SceneBackgroundMusic), L"music\\hall.ogg");
    EXPECT_EQ(hall.GetInt(NameId::SceneMusicVolume), 70);
    EXPECT_EQ(sound.plays.size(), before);
    EXPECT_TRUE(Run({{SetMusic, {}, {}, 60, 0, 0, L"music\\room.ogg"}}));
    ASSERT_EQ(sound.plays.size(), before + 1);
    EXPECT_EQ(sound.plays.back().file, L"music\\room.ogg");
    EXPECT_EQ(sound.plays.back().kind, int32_t(kSoundKindMusic));

    // Without sound a waited-for sound lets the action go on at once.
    h.game.Services().sound = nullptr;
    EXPECT_TRUE(Run({{PlaySound, {}, {}, 0, 0, 1, L"sounds\\bell.ogg"}}));
}

TEST_F(GameCommands, TextsAtAPlaceWaitOrNot) {
    const TQulObjRef sign = TextObject(L"Keep off the grass");
    EXPECT_FALSE(Run({{ShowTextXy, sign, {}, 100, 50, 0}}));
    ASSERT_NE(h.game.Texts().GetCurrentText(), nullptr);
    EXPECT_TRUE(h.game.Texts().IsTextActiveFor(sign));
    // Skipped, the text ends and the waiting action goes on.
    h.game.Texts().SkipText(true);
    h.RunFrames(2, 16);
    EXPECT_TRUE(Passed());
    h.game.Actions().ClearRunningActions();

    const TQulObjRef note = TextObject(L"A note");
    EXPECT_TRUE(Run({{ShowTextXy, note, {}, 100, 50, 1}}));
    EXPECT_FALSE(h.game.Texts().IsTextActiveFor(note));
}

TEST_F(GameCommands, SavegamePartsSaveGoOnOrEndAndLoadLater) {
    // Bookmark 3, saved while the action goes on; slot 100 is out of range.
    EXPECT_TRUE(Run({{LoadSaveBookmark, {}, {}, 1, 3, 0}}));
    EXPECT_TRUE(SavegameSlotExists(true, 3));
    EXPECT_TRUE(Run({{LoadSaveBookmark, {}, {}, 1, 100, 0}}));
    EXPECT_FALSE(SavegameSlotExists(true, 100));

    // Loading ends the action at once; the load itself waits for the tick.
    EXPECT_FALSE(Run({{LoadSaveBookmark, {}, {}, 0, 3}}));
    EXPECT_TRUE(h.game.HasPendingLoad());
    EXPECT_TRUE(h.game.Actions().GetRunningActionList().empty());
    h.RunFrames(1, 16);
    EXPECT_FALSE(h.game.HasPendingLoad());
    // Loading from slot 100 also ends the action and loads nothing.
    EXPECT_FALSE(Run({{LoadSaveBookmark, {}, {}, 0, 100}}));
    EXPECT_FALSE(h.game.HasPendingLoad());

    // The menu savegame with AltInt 0 ends the saving action after the save.
    EXPECT_FALSE(Run({{LoadSaveGame, {}, {}, 1, 0}}));
    EXPECT_TRUE(h.game.Actions().GetRunningActionList().empty());

    EXPECT_TRUE(Run({{DeleteSavegame, {}, {}, 1, 3}}));
    EXPECT_FALSE(SavegameSlotExists(true, 3));
}

// The ten-picture clip, made once.
std::string VideoClip() {
    static ScopedTempDir folder;
    static const std::string path = MakeTenPictureClip(folder.OS("clip.mkv")) ? folder.OS("clip.mkv") : "";
    return path;
}

// The video part plays the movie in place of the frame: each frame shows
// the next picture, and the action waits until the movie has played out.
TEST_F(GameCommands, AVideoPlaysToItsEndAndTheActionGoesOnAfterIt) {
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    const std::string clip = VideoClip();
    if (clip.empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    std::wstring file = UTF8StringToWide(clip);
    NormalizePath(file);
    Start({{PlayVideo, {}, {}, 1, 0, 0, file}});
    h.game.Actions().RunActions(16, false);
    ASSERT_TRUE(h.game.IsMoviePlaying());
    EXPECT_TRUE(h.game.IsMovieFullScreen());
    ASSERT_NE(h.game.GetMovie(), nullptr);
    EXPECT_EQ(h.game.GetMovie()->fileName, file);
    EXPECT_FALSE(Passed());

    // A second video waits for the first to end.
    TGAction* other = Start({{PlayVideo, {}, {}, 1, 0, 0, L"movies\\next.mkv"}});
    ASSERT_NE(other, nullptr);

    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    while (h.game.IsMoviePlaying() && h.game.GetMovie()->fileName == file && frames < 100) {
        h.game.RenderFrame();
        ++frames;
        h.game.Actions().RunActions(16, false);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Ten pictures, one per frame, at the movie's rate.
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 13);
    EXPECT_GT(seconds, 0.3);
    EXPECT_TRUE(Passed());

    // Then the waiting video starts; its file is missing: it ends at the next
    // frame and its action goes on. (The capture began before the first loop:
    // the waiting video may start, and its reader fail, within that loop.)
    h.game.Actions().RunActions(16, false);
    ASSERT_TRUE(h.game.IsMoviePlaying());
    for (int i = 0; i < 100 && h.game.IsMoviePlaying(); ++i) h.game.RenderFrame();
    EXPECT_FALSE(h.game.IsMoviePlaying());
    EXPECT_EQ(h.game.GetMovie(), nullptr);
    EXPECT_NE(log.Text().find("Could not open file"), std::string::npos) << log.Text();
    h.game.Actions().RunActions(16, false);
    h.game.Actions().DeleteFinishedActions();
    EXPECT_TRUE(h.game.Actions().GetRunningActionList().empty());
}

// Escape ends a full-screen movie through the frame pump, and the frame
// after it is the game's again.
TEST_F(GameCommands, EscapeEndsTheVideo) {
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    const std::string clip = VideoClip();
    if (clip.empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    Start({{PlayVideo, {}, {}, 1, 0, 0, UTF8StringToWide(clip)}});
    h.game.Actions().RunActions(16, false);
    ASSERT_TRUE(h.game.IsMoviePlaying());
    h.game.RunFrame();
    h.PushKey(false, SDLK_ESCAPE);
    h.game.RunFrame();
    h.game.RunFrame();
    EXPECT_FALSE(h.game.IsMoviePlaying());
    h.game.RunFrame();
    EXPECT_TRUE(Passed());
}

// A video part with Int 0 plays its movie over the scene, not in place of
// the frame: Escape stays the game's and does not end it. The action waits
// until it is closed.
TEST_F(GameCommands, AVideoNotFullScreenLeavesTheKeysToTheGame) {
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    const std::string clip = VideoClip();
    if (clip.empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    Start({{PlayVideo, {}, {}, 0, 0, 0, UTF8StringToWide(clip)}});
    h.game.Actions().RunActions(16, false);
    ASSERT_TRUE(h.game.IsMoviePlaying());
    EXPECT_FALSE(h.game.IsMovieFullScreen());
    h.game.RunFrame();
    h.PushKey(false, SDLK_ESCAPE);
    h.game.RunFrame();
    h.game.RunFrame();
    ASSERT_TRUE(h.game.IsMoviePlaying());
    ASSERT_NE(h.game.GetMovie()->player, nullptr);
    EXPECT_FALSE(h.game.GetMovie()->player->quit);
    EXPECT_FALSE(Passed());
    h.game.CloseMovie();
    h.game.Actions().RunActions(16, false);
    EXPECT_TRUE(Passed());
}

// With movies switched off (the no-video option) nothing plays and the
// action goes on at its next run.
TEST_F(GameCommands, NoVideoPlaysWhileMoviesAreSwitchedOff) {
    sound.SetVideosDisabled(true);
    EXPECT_FALSE(Run({{PlayVideo, {}, {}, 1, 0, 0, L"movies\\intro.ogv"}}));
    EXPECT_FALSE(h.game.IsMoviePlaying());
    h.game.Actions().RunActions(16, false);
    EXPECT_TRUE(Passed());
    EXPECT_FALSE(h.game.IsMoviePlaying());
    sound.SetVideosDisabled(false);
}

TEST_F(GameCommands, QuittingStopsTheAction) {
    EXPECT_FALSE(Run({{QuitGame}}));
    EXPECT_TRUE(h.game.IsQuitRequested());
}

}  // namespace

namespace {

TEST_F(GameCommands, SkippingACutsceneStopsTheSoundsItStartedByName) {
    TGAction* scene = Start({{BeginEndCutscene, {}, {}, 0},
                             {PlaySound, {}, {}, 0, 0, 0, L"sounds\\thunder.ogg"},
                             {MakePause, {}, {}, 5000},
                             {BeginEndCutscene, {}, {}, 1}});
    ASSERT_NE(scene, nullptr);
    h.game.Actions().RunActions(16, false);
    ASSERT_TRUE(sound.IsPlayingByName(L"sounds\\thunder.ogg"));
    SkipCutscene(h.game);
    EXPECT_FALSE(sound.IsPlayingByName(L"sounds\\thunder.ogg"));
    // The cutscene ended; the part after it runs normally.
    EXPECT_TRUE(root.GetLink(NameId::GameCutsceneAction).IsEmpty());
    h.game.Actions().RunActions(16, false);
    EXPECT_TRUE(Passed());
}

}  // namespace
