// The game control's texts: the text part of an action waits for its text,
// speakers talk with their speech's balance, texts tick before the actions
// and come back from a savegame.
#include <gtest/gtest.h>

#include "base/FileTestSupport.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/PlayerSettings.h"
#include "game/scene/Animation.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/SceneDrawing.h"
#include "game/scene/SceneTestSupport.h"
#include "game/scene/RunningAnimations.h"
#include "game/texts/TextRuntime.h"
#include "game/texts/TextTestSupport.h"
#include "render/fonts/TextTags.h"

using namespace texttest;

namespace {

// The playing position of the speech, as the sound manager would tell it.
class TSpeechClock : public TCharacterServices {
public:
    // Stays -1 until a test sets a position in milliseconds.
    int32_t offsetMs = -1;
    // The clock registers itself for as long as it lives and the destructor takes it out again, so
    // no pointer to a dead clock stays behind. Only one can be registered at a time.
    TSpeechClock() { SetCharacterServices(this); }
    ~TSpeechClock() override { SetCharacterServices(nullptr); }
    int32_t GetOffsetMs(int32_t) override { return offsetMs; }
};

// Adds a character to the text fixture and puts it into the current scene, with a standing and a
// talking animation, so that texts can have a speaker whose walk state and mouth can be checked.
class TextRuntime : public TextFixture {
protected:
    TSpeechClock speechClock;
    TQulObjRef speaker;

    void SetUp() override {
        TextFixture::SetUp();
        Game().CreateObject(speaker, eCharacters, game, NameId::GameCharacterLinks, false);
        speaker.SetName(TCountedString("Quill"));
        speaker.SetLink(NameId::CharacterScene, holder, false);
        speaker.SetFloat(NameId::CharacterSize, 100, kSetSilentIfChanged);
        speaker.SetInt(NameId::CharacterVisibility, 100, kSetSilentIfChanged);
        speaker.SetBool(NameId::CharacterActive, true, kSetSilentIfChanged);
        // Random animations are off, so that chance can't change the animation the checks look at.
        speaker.SetBool(NameId::CharacterRandomAnimationDisabled, true, kSetSilentIfChanged);
        TQulObjRef outfit, standing, talking;
        Game().CreateObject(outfit, eOutfits, speaker, NameId::CharacterOutfits, false);
        speaker.SetLink(NameId::CharacterCurrentOutfit, outfit, false);
        // Both animations are built alike and differ only in the outfit field they belong to. Ten
        // sprites leave room for mouth frame 9, the highest one the lip sync test reaches.
        for (auto [field, animation] : {std::pair{NameId::OutfitStandingAnimations, &standing},
                                        std::pair{NameId::OutfitTalkAnimations, &talking}}) {
            Game().CreateObject(*animation, eAnimations, outfit, field, false);
            animation->SetSpriteList(NameId::AnimationSprites, TSpriteList(10), kSetSilentIfChanged);
            animation->SetInt(NameId::AnimationPause, 100, kSetSilentIfChanged);
        }
        game.SetLink(NameId::GameCurrentScene, holder, false);
        services.scene = holder;
        // The character's data must be complete by now: this call makes the TGCharacter that
        // Quill() finds, and only then can it be placed in the scene.
        h.game.InitCharacters();
        Quill()->PlaceInScene(holder, TPoint{300, 300}, 0);
    }
    void TearDown() override {
        TextFixture::TearDown();
        // The running animations are not members of the fixture, so they are deleted here to keep
        // them from reaching the next test.
        DeleteAllAnimations();
    }
    // Frames count from 1 and mouth shapes from 0, so shape 8 shows as frame 9.
    int32_t MouthFrame() {
        return Quill()->GetCurrentAnimation()->GetActiveObject().GetInt(NameId::AnimationFirstFrame);
    }
    // Looked up on each call instead of being kept, so a check made after loading a savegame
    // compares with the character the game holds at that moment.
    TGCharacter* Quill() { return h.game.FindCharacter(speaker); }
    // An action whose parts show a text spoken by Quill (waiting for it when
    // asked) and then set a value to 1.
    TQulObjRef SpeakingAction(const TQulObjRef& text, bool wait, TQulObjRef& done) {
        TQulObjRef action, show, set;
        Game().CreateObject(action, eActions, game, NameId::GameActions, false);
        Game().CreateObject(show, eActionParts, action, NameId::ActionActionParts, false);
        show.SetInt(NameId::ActionPartCommand, ShowText);
        // 0 makes the action wait for the text, 1 lets it go on at once.
        show.SetInt(NameId::ActionPartInt, wait ? 0 : 1);
        show.SetLink(NameId::ActionPartLink, text, false);
        // The second link names the speaker, who becomes the owner of the text.
        show.SetLink(NameId::ActionPartAltLink, speaker, false);
        Game().CreateObject(done, eValues, holder, NameId::SceneValues, false);
        // The value starts at 0 and the second part sets it to 1, so it tells whether the action
        // has got past its text part.
        done.SetInt(NameId::ValueInt, 0);
        Game().CreateObject(set, eActionParts, action, NameId::ActionActionParts, false);
        set.SetInt(NameId::ActionPartCommand, SetValue);
        set.SetInt(NameId::ActionPartInt, 1);
        set.SetInt(NameId::ActionPartAltInt, 1);
        set.SetLink(NameId::ActionPartLink, done, false);
        return action;
    }
};

}  // namespace

TEST_F(TextRuntime, ATextPartWaitsUntilItsTextHasEnded) {
    TQulObjRef done;
    const TQulObjRef line = MakeText(L"Hello there");
    ASSERT_NE(h.game.Actions().StartAction(SpeakingAction(line, true, done)), nullptr);
    // One frame is enough for the action to show its text, which then becomes the current text
    // with Quill as its owner.
    h.RunFrames(1, 16);
    TGText* current = h.game.Texts().GetCurrentText();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(Part(*current), L"Hello there");
    EXPECT_EQ(current->Owner, Quill());
    EXPECT_EQ(Quill()->GetWalkState(), kWalkTalking);
    EXPECT_TRUE(h.game.Texts().IsTextActiveFor(line));
    EXPECT_TRUE(h.game.Texts().IsSpeaking(speaker));
    EXPECT_FALSE(h.game.Texts().NoCurrentTextOrDialog());
    EXPECT_TRUE(game.GetLink(NameId::GameCurrentText).Equals(current->ActiveText));
    // 11 characters: 1430 ms; the texts run before the actions in a tick.
    h.RunFrames(88, 16);
    EXPECT_EQ(done.GetInt(NameId::ValueInt), 0);
    // The text ends in its own turn of the tick, so the action that follows can already set the
    // value in that same tick.
    h.RunFrames(2, 16);
    EXPECT_EQ(h.game.Texts().GetCurrentText(), nullptr);
    EXPECT_EQ(done.GetInt(NameId::ValueInt), 1);
    EXPECT_EQ(Quill()->GetWalkState(), kWalkStanding);
    EXPECT_TRUE(game.GetLink(NameId::GameCurrentText).IsEmpty());
    EXPECT_TRUE(h.game.Texts().NoCurrentTextOrDialog());
}

TEST_F(TextRuntime, ASpeechTextNobodyWaitsForAndItsSkip) {
    TQulObjRef done;
    const TQulObjRef line = MakeText(L"Mumble<p>more");
    h.game.Actions().StartAction(SpeakingAction(line, false, done));
    h.RunFrames(1, 16);
    // Nothing waits here, so the value is set in the very frame in which the text appears.
    EXPECT_EQ(done.GetInt(NameId::ValueInt), 1);
    // A text nobody waits for is counted among the speech texts; it has Quill as its owner, so it
    // is not an ownerless one.
    EXPECT_EQ(h.game.Texts().GetSpeechTextCount(), 1u);
    EXPECT_FALSE(h.game.Texts().HasOwnerlessText());
    EXPECT_TRUE(h.game.Texts().IsSpeaking(speaker));
    ASSERT_NE(h.game.Texts().FindText(line), nullptr);
    // This ends the whole text at once, although its second part was never shown.
    h.game.Texts().StopSpeech(line);
    EXPECT_EQ(h.game.Texts().GetSpeechTextCount(), 0u);

    // The current text's parts are skipped one at a time.
    TGText* current = h.game.Texts().ShowCurrentText(line, nullptr, 0, TQulObjRef(), TPoint{5, 5});
    EXPECT_EQ(Part(*current), L"Mumble");
    h.game.Texts().SkipText(false);
    EXPECT_EQ(Part(*current), L"more");
}

TEST_F(TextRuntime, SpeechPlaysWithTheSpeakersBalanceAndDrivesItsMouth) {
    // The scroll is optional in the services and has to be filled before a position can be turned
    // into a balance.
    services.scroll = RSceneScroll{};
    services.scroll->viewWidth = 640;
    // The view is scrolled by 100, so a speaker at 580 stands 480 pixels into its 640.
    services.scroll->scrollX = 100;
    game.SetInt(NameId::SpeakerSoundPanFactor, 50);
    Quill()->MoveTo(TPoint{580, 300});
    EXPECT_EQ(ComputeSpeakerPan(Quill()), 25);  // three quarters across the view: 50, halved
    // 20 - 100 = -80 lies outside the view, so the position is held at the left edge: -100, halved
    // to -50.
    Quill()->MoveTo(TPoint{20, 300});
    EXPECT_EQ(ComputeSpeakerPan(Quill()), -50);  // left of the view: its edge
    // A text without a speaker plays in the middle.
    EXPECT_EQ(ComputeSpeakerPan(nullptr), 0);

    services.files[L"speech\\quill.ogg"] = "ogg";
    // The mouth keys are found under the full name of the speech file with .tsv added, so both
    // entries must exist before the text is shown.
    services.files[L"speech\\quill.ogg.tsv"] = "0\tA\n0.35\tX\n1.2\tC\n";
    const TQulObjRef line = MakeText(L"Lip<pa>sync", L"speech\\quill.ogg");
    TGText* text = h.game.Texts().ShowCharacterText(line, Quill(), 0, TQulObjRef(), TPoint{0, 0});
    ASSERT_EQ(services.sound.plays.size(), 1u);
    // The balance is taken from where Quill stands as the speech starts, which is still left of
    // the view.
    EXPECT_EQ(services.sound.plays[0].balance, -50);
    EXPECT_EQ(services.sound.plays[0].owner, speaker.Get());
    EXPECT_EQ(text->LipSync, (TLipSyncList{{0.0f, 0}, {0.35f, 8}, {1.2f, 2}}));
    EXPECT_EQ(text->SpeechSoundId, 1);
    EXPECT_EQ(Quill()->GetWalkState(), kWalkTalking);
    // The keys pick the mouth frame by the speech's playing position.
    Quill()->ApplyWalkState();
    // The clock still says -1 at this point, and the mouth is at frame 1.
    EXPECT_EQ(MouthFrame(), 1);
    // 400 ms lie between the keys at 0.35 s and 1.2 s, so the earlier one holds: X, shape 8, frame
    // 9.
    speechClock.offsetMs = 400;
    Quill()->ApplyWalkState();
    EXPECT_EQ(MouthFrame(), 9);
    // 1300 ms are past the last key, which then stays in force: C, shape 2, frame 3.
    speechClock.offsetMs = 1300;
    Quill()->ApplyWalkState();
    EXPECT_EQ(MouthFrame(), 3);
    // The speech ends: the next part, then the end, and Quill stands again.
    services.sound.playing.clear();
    // With nothing playing, each of the two parts ends at a tick of its own, so three frames are
    // enough.
    h.RunFrames(3, 16);
    EXPECT_EQ(h.game.Texts().GetSpeechTextCount(), 0u);
    EXPECT_EQ(Quill()->GetWalkState(), kWalkStanding);
    // An ended text stops its speech.
    EXPECT_EQ(services.sound.codes.back(), kSoundStop);
}

TEST_F(TextRuntime, SuspendedTextsResumeTheirSpeakersTalk) {
    // Eight characters give the text 1040 ms, less than the 1600 ms that run below while it is
    // suspended.
    TGText* text = h.game.Texts().ShowCharacterText(MakeText(L"Pause me"), Quill(), 0, TQulObjRef(), TPoint{});
    SuspendAllTexts();
    EXPECT_TRUE(text->Suspended);
    // Quill is taken out of the talking state by hand, so that the state checked after the resume
    // can only come from the resume itself.
    Quill()->StopAfterText();
    h.RunFrames(100, 16);
    EXPECT_EQ(h.game.Texts().GetSpeechTextCount(), 1u);  // its time stood still
    ResumeAllTexts();
    EXPECT_FALSE(text->Suspended);
    EXPECT_EQ(Quill()->GetWalkState(), kWalkTalking);
    Quill()->StopAfterText();
    // This does the same for the speakers of one scene, and here the text was not suspended
    // before: it only has to be still running.
    ResumeTalkingInScene(holder);
    EXPECT_EQ(Quill()->GetWalkState(), kWalkTalking);
}

TEST_F(TextRuntime, TextsComeBackFromASavegame) {
    ScopedTempDir dir;
    // The savegame folder is a setting outside the fixture, which is why the last line of the test
    // sets it again.
    SetSavegameFolder(dir.Engine("Savegames"));
    const TQulObjRef line = MakeText(L"First part<p>Second part");
    TGText* current = h.game.Texts().ShowCurrentText(line, Quill(), 2, TQulObjRef(), TPoint{});
    // The text is saved in its second part, so a restored text that started over would show "First
    // part" and fail.
    current->NextPart();
    // 160 ms are well below the 1430 ms of "Second part", so the text is still running when it is
    // saved.
    h.RunFrames(10, 16);
    const int32_t elapsed = current->Elapsed;
    // The time must be above zero, or a text that lost its time in the savegame would pass the
    // comparison below.
    EXPECT_GT(elapsed, 0);
    // A second text, without an owner and outside the current text, checks that speech texts are
    // saved too.
    h.game.Texts().ShowCharacterText(MakeText(L"Aside"), nullptr, 0, TQulObjRef(), TPoint{});
    ASSERT_TRUE(SaveGameState(Game(), h.game.Actions(), true, 3, kDefaultSavegamePassword));

    // The texts are removed first, so whatever is found after loading must come from the savegame.
    // The elapsed time was copied beforehand because current is not to be used after this.
    h.game.Texts().Clear();
    ASSERT_TRUE(LoadGameState(Game(), h.game.Actions(), SavegameFilePath(true, 3), kDefaultSavegamePassword));
    TGText* restored = h.game.Texts().GetCurrentText();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(Part(*restored), L"Second part");
    EXPECT_EQ(restored->Elapsed, elapsed);
    EXPECT_EQ(restored->Owner, Quill());
    EXPECT_TRUE(restored->TextObject.Equals(line));
    EXPECT_EQ(restored->Lines, (std::vector<std::wstring>{L"Second part"}));
    EXPECT_EQ(h.game.Texts().GetSpeechTextCount(), 1u);
    // It goes on with the time it had left.
    h.RunFrames(1, 16);
    EXPECT_EQ(restored->Elapsed, elapsed + 16);
    SetSavegameFolder(std::wstring());
}

TEST_F(TextRuntime, SkippingFirstCompletesRunningTransitionsWhenTheGameAsks) {
    game.SetBool(NameId::GameSkipTextTransitionFirst, true);
    TGText* current = h.game.Texts().ShowCurrentText(MakeText(L"<t Fade lw s=0.1 d=2>abc</t><p>next"), nullptr, 0,
                                                     TQulObjRef(), TPoint{});
    ASSERT_EQ(current->Tags.size(), 1u);
    // The tag belongs to the part being shown, so this pointer is used only until the last skip
    // changes the part.
    auto* fade = dynamic_cast<TransitionTag*>(current->Tags[0]);
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->EndTime(), 2.2f);  // two seconds, and two staggers for the letters after the first
    // Update takes milliseconds, while the tag's clock and end time are in seconds.
    h.game.Texts().Update(500);
    EXPECT_FLOAT_EQ(fade->clock, 0.5f);
    // The first skip moves the fade to its end and tells the scripts.
    h.game.Texts().SkipText(false);
    EXPECT_FLOAT_EQ(fade->clock, 2.2f);
    EXPECT_EQ(Part(*current), L"abc");
    EXPECT_EQ(h.game.PendingEngineEventCount(), 1u);
    // Nothing runs any more: the next skip skips.
    h.game.Texts().SkipText(false);
    EXPECT_EQ(Part(*current), L"next");
}

// Texts on entities are drawn by the scene's drawing at their entity's
// place in the drawing order, through its transform and with its opacity:
// swapping the orders of two signs swaps their texts.
TEST_F(TextRuntime, AnEntitysTextIsDrawnAtTheEntitysDepth) {
    // The registry is not part of the fixture, so the entities made here have to be destroyed at
    // the end of the test.
    TEntityRegistry& registry = GetRegistry();
    const TEntity root = registry.CreateEntity();
    registry.AddTag<ERenderable>(root);
    std::vector<TEntity> signs;
    for (const wchar_t* words : {L"Low", L"High"}) {
        TQulObjRef sign;
        Game().CreateObject(sign, eObjects, holder, NameId::SceneObjects, false);
        // New entities hang below the current parent, so it is set just for this one creation and
        // put back to none right after.
        registry.SetCurrentParent(root);
        const TEntity entity = registry.CreateEntity();
        registry.SetCurrentParent(kNoEntity);
        // The pointer to the sign ties the entity to its object. It must be in place before the
        // text is shown, since the text looks for its owner's entity at that moment.
        registry.Emplace<TQuillmoranObject*>(entity, sign.Get());
        registry.AddTag<ERenderable>(entity);
        registry.AddTag<EActive>(entity);
        // Half opacity here and the shift by -100 below are the values that the drawn lines must
        // carry later.
        registry.Emplace<RColor>(entity, RColor{1, 1, 1, 0.5f});
        RTransform moved;
        moved.matrix.MakeTranslation(-100, 0);
        registry.Emplace<RTransform>(entity, moved);
        ASSERT_NE(h.game.Texts().DisplayObjectText(MakeText(words), sign, 0, TQulObjRef(), TPoint{40, 50}, false),
                  nullptr);
        signs.push_back(entity);
    }
    auto drawnOrder = [&](float lowOrder, float highOrder) {
        registry.Get<EParent>(signs[0])->order = lowOrder;
        registry.Get<EParent>(signs[1])->order = highOrder;
        // Writing the orders alone moves nothing: the tree has to be sorted before the drawing
        // follows them.
        SortEntityTree();
        // The font service adds to this list with every drawing, so the lines of the previous call
        // are dropped first.
        services.fonts.drawnLines.clear();
        scenetest::TRecordingCanvas canvas;
        DrawSceneEntities(canvas, root);
        std::vector<std::wstring> order;
        for (const auto& drawn : services.fonts.drawnLines) {
            EXPECT_FLOAT_EQ(drawn.alpha, 0.5f);
            // The text keeps its own position; the entity's shift reaches it through the transform
            // and is recorded separately.
            EXPECT_EQ(drawn.position, (TPoint{40, 50}));
            EXPECT_FLOAT_EQ(drawn.moved.x, -100.0f);
            // A text drawn without lines is noted as an empty string, so it fails the comparison
            // instead of reading past the end of the list.
            order.push_back(drawn.lines.empty() ? L"" : drawn.lines[0]);
        }
        return order;
    };
    EXPECT_EQ(drawnOrder(10, 20), (std::vector<std::wstring>{L"Low", L"High"}));
    EXPECT_EQ(drawnOrder(30, 20), (std::vector<std::wstring>{L"High", L"Low"}));
    // The game control's text pass leaves them to the scene.
    services.fonts.drawnLines.clear();
    h.game.DrawTexts();
    EXPECT_TRUE(services.fonts.drawnLines.empty());
    // The signs hang below the root, so they are destroyed before it.
    for (TEntity e : signs) registry.DestroyEntity(e);
    registry.DestroyEntity(root);
}

TEST_F(TextRuntime, AnObjectsTextRidesOnItsEntity) {
    TQulObjRef sign;
    Game().CreateObject(sign, eObjects, holder, NameId::SceneObjects, false);
    TEntityRegistry& registry = GetRegistry();
    const TEntity entity = registry.CreateEntity();
    registry.Emplace<TQuillmoranObject*>(entity, sign.Get());
    TGText* text = h.game.Texts().DisplayObjectText(MakeText(L"Closed"), sign, 0, TQulObjRef(), TPoint{40, 50}, false);
    ASSERT_NE(text, nullptr);
    // The link runs both ways: the text knows its entity, and the entity's RText component points
    // to the text. Both sides have to change together.
    EXPECT_EQ(text->EntityId, entity);
    ASSERT_NE(registry.Get<RText>(entity), nullptr);
    EXPECT_EQ(registry.Get<RText>(entity)->text, text);
    EXPECT_EQ(text->ActiveText.GetPoint(NameId::TextPosition), (TPoint{40, 50}));
    EXPECT_EQ(Wait(*text), -1);  // no time of its own: it stays until it is removed
    // The scene draws it, not the game control.
    h.game.DrawTexts();
    EXPECT_TRUE(services.fonts.drawnLines.empty());
    // A new text of the same owner replaces it.
    text = h.game.Texts().DisplayObjectText(MakeText(L"Open"), sign, 0, TQulObjRef(), TPoint{40, 50}, false);
    EXPECT_EQ(h.game.Texts().GetObjectTextCount(), 1u);
    // The component was moved on to the new text as well; otherwise the scene would draw through a
    // pointer to the replaced one.
    EXPECT_EQ(registry.Get<RText>(entity)->text, text);
    // The entity's component going makes the text forget it.
    registry.Remove<RText>(entity);
    EXPECT_EQ(text->EntityId, kNoEntity);
    h.game.DrawTexts();
    EXPECT_EQ(services.fonts.drawnLines.size(), 1u);
    // This ties texts without an entity back to the entity of their owner, so the text returns to
    // the scene's drawing.
    h.game.Texts().AttachObjectTexts();
    EXPECT_EQ(text->EntityId, entity);
    h.game.Texts().StopTextsOfOwner(sign);
    EXPECT_EQ(h.game.Texts().GetObjectTextCount(), 0u);
    // Stopping the text also takes the component off the entity, so nothing is left there that
    // points to the ended text.
    EXPECT_EQ(registry.Get<RText>(entity), nullptr);
    registry.DestroyEntity(entity);
}
