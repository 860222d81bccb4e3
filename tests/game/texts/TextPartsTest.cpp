// A text's parts: where pause tags split it, how long each part stays, and
// when the text waits for its speech instead.
#include <gtest/gtest.h>

#include "base/FileTestSupport.h"
#include "game/texts/TextTestSupport.h"

using namespace texttest;

namespace {

// Shows texts in a test game and checks how pause tags cut them into parts, how long each part
// waits and what ends it: time, a skip or the end of its speech. The wait is kept in the active
// text object in milliseconds, with -1 for a part that no time ends. Files and sound are fields of
// the test services and must be set before a text is shown; clearing the list of playing sounds
// acts as the end of the speech. The lip sync test at the end needs none of this and only parses a
// string.
class TextParts : public TextFixture {};

// The waits of the parts in order, skipping through them.
std::vector<int32_t> Waits(TGText& text) {
    std::vector<int32_t> waits;
    // The guard stops after ten parts, so a text that never ends fails the comparison instead of
    // hanging the test.
    for (int guard = 0; text.IsActive() && guard < 10; ++guard) {
        // The wait must be read before NextPart, which replaces it with that of the following
        // part.
        waits.push_back(text.ActiveText.GetInt(NameId::TextTimeToWait));
        text.NextPart();
    }
    return waits;
}

}  // namespace

TEST_F(TextParts, PauseTagsSetEachPartsWait) {
    struct Case {
        const wchar_t* text;
        int32_t speed;
        std::vector<int32_t> waits;
    } cases[] = {
        {L"Hello<p>World", 100, {-1, 650}},
        {L"Hello<p>World", 50, {-1, 1300}},
        {L"Hello<p>World", 0, {-1, 650}},  // no speed: no scaling
        {L"Hello<p>World", -20, {-1, 650}},
        {L"Hi<p2>there", 100, {2000, 650}},
        {L"Hi<p2s>there", 100, {2000, 650}},
        {L"Hi<p500ms>there", 100, {500, 650}},
        {L"Hi<p500ms>there", 200, {250, 325}},
        {L"0123456789<pt>x", 100, {1300, 130}},
        {L"0123456789<pt>x", 50, {2600, 260}},
        // No speech file: 130 ms a character, whatever the speed.
        {L"Hello<pa>World", 50, {650, 1300}},
        {L"Hi<pa3>there", 100, {3000, 650}},
    };
    // A wait by length is 130 ms a character, scaled by the speed in percent: "World" at speed 50
    // gives 5 * 130 * 100 / 50 = 1300. Times written in a tag scale too, so 500 ms at speed 200
    // become 250; only the <pa> wait stays unscaled.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // The speed is set before the text is shown, so that it already holds for the first part's
        // wait.
        game.SetInt(NameId::GameTextSpeed, c.speed);
        auto text = Show(MakeText(c.text));
        EXPECT_EQ(Waits(*text), c.waits);
        EXPECT_FALSE(text->IsActive());
    }
}

TEST_F(TextParts, PartsEndByTimeAndTheLastEndsTheText) {
    auto text = Show(MakeText(L"Hello<p1>World"));
    EXPECT_EQ(Part(*text), L"Hello");
    // What follows the pause tag is kept in the active text until its part comes up.
    EXPECT_EQ(text->ActiveText.GetString(NameId::TextRemainingText), L"World");
    text->Update(999);
    EXPECT_EQ(Part(*text), L"Hello");
    // 999 + 1 makes exactly the 1000 ms of <p1>: a part ends when its wait is reached, not only
    // when it is exceeded.
    text->Update(1);
    EXPECT_EQ(Part(*text), L"World");
    EXPECT_EQ(text->Elapsed, 0);
    // A suspended text keeps its time.
    text->Suspended = true;
    text->Update(5000);
    EXPECT_EQ(Part(*text), L"World");
    text->Suspended = false;
    // 5 * 130 = 650 ms end the part exactly, so none of the 5000 ms from the suspension were
    // counted.
    text->Update(650);
    EXPECT_FALSE(text->IsActive());
    EXPECT_EQ(Part(*text), L"");
}

TEST_F(TextParts, WithoutAutoTimeAPartWithoutTagStaysUntilSkipped) {
    // The last argument switches the automatic timing off; with it on, a text without tags gets
    // 130 ms a character.
    auto text = Show(MakeText(L"Stay here"), nullptr, TQulObjRef(), false);
    EXPECT_EQ(Wait(*text), -1);
    text->Update(100000);
    EXPECT_TRUE(text->IsActive());
    text->NextPart();
    EXPECT_FALSE(text->IsActive());
}

TEST_F(TextParts, BadPauseTagsAreLoggedAndTheTextStillEnds) {
    {
        // The capture must exist before the text is shown, since the message is logged while the
        // first part is being cut.
        LogCapture log;
        auto text = Show(MakeText(L"Hi<px>there"));
        EXPECT_TRUE(log.Contains("Invalid tag in text: 'Hi<px>there'")) << log.Text();
        // The tag is invalid but still splits the text here, so the rest can be reached by a skip.
        EXPECT_EQ(Part(*text), L"Hi");
        EXPECT_EQ(Wait(*text), 0);  // the tag sets no wait: the one before stays
        text->NextPart();
        EXPECT_EQ(Part(*text), L"there");
    }
    {
        // "<p" without '>': the rest is plain text, timed by its length.
        LogCapture log;
        auto text = Show(MakeText(L"Wait<p2 forever"));
        EXPECT_TRUE(log.Contains("Invalid tag in text: 'Wait<p2 forever'")) << log.Text();
        EXPECT_EQ(Part(*text), L"Wait<p2 forever");
        EXPECT_EQ(Wait(*text), 15 * 130);
        text->Update(15 * 130);
        EXPECT_FALSE(text->IsActive());
    }
}

TEST_F(TextParts, APaTagWaitsForTheSpeechWhenItsFileExists) {
    // The file has to be known to the services before the text is shown; otherwise the part is
    // timed by its length.
    services.files[L"speech\\hello.ogg"] = "ogg";
    auto text = Show(MakeText(L"Hello<pa>World", L"speech\\hello.ogg"));
    ASSERT_EQ(services.sound.plays.size(), 1u);
    const auto& play = services.sound.plays[0];
    EXPECT_EQ(play.file, L"speech\\hello.ogg");
    EXPECT_EQ(play.volume, 100);
    EXPECT_EQ(play.kind, 2);
    EXPECT_EQ(play.loop, 0);
    // With a speech to wait for there is no time limit, so even a minute of ticks leaves the part
    // in place.
    EXPECT_EQ(Wait(*text), -1);
    EXPECT_TRUE(text->ActiveText.GetBool(NameId::TextWaitForAudio));
    text->Update(60000);
    EXPECT_EQ(Part(*text), L"Hello");
    services.sound.playing.clear();  // the speech has ended
    text->Update(16);
    EXPECT_EQ(Part(*text), L"World");
    // The last part with the speech over (device open): it waits for the
    // speech, which has ended, so it ends at the next tick.
    EXPECT_TRUE(text->ActiveText.GetBool(NameId::TextWaitForAudio));
    text->Update(16);
    EXPECT_FALSE(text->IsActive());
}

TEST_F(TextParts, APaTagWithoutSpeechWarnsUnlessSpeechIsOff) {
    const TQulObjRef noFile = MakeText(L"Hello<pa>World");
    // The warning is put together from this name and that of the text's parent, hence the names
    // set on both objects.
    textActions.SetName(TCountedString("Speeches"));
    noFile.GetParent().SetName(TCountedString("Hall"));
    {
        LogCapture log;
        auto text = Show(noFile);
        EXPECT_TRUE(log.Contains("text of 'Speeches: Hall' (id: " + std::to_string(noFile.GetObjectKey().id) +
                                 ") has a <pa> pause tag but no speech file."))
            << log.Text();
    }
    {
        LogCapture log;
        // The path is set but never entered in the service's files, which is a different message
        // from having no path at all.
        const TQulObjRef missing = MakeText(L"Hello<pa>World", L"speech\\gone.ogg");
        missing.GetParent().SetName(TCountedString("Door"));
        auto text = Show(missing);
        EXPECT_TRUE(log.Contains("Speech file 'speech\\gone.ogg' for text of 'Speeches: Door' (id: " +
                                 std::to_string(missing.GetObjectKey().id) + ") does not exist."))
            << log.Text();
        EXPECT_TRUE(services.sound.plays.empty());
        // Without a speech the <pa> part falls back to its length, 5 * 130 ms.
        EXPECT_EQ(Wait(*text), 650);
    }
    {
        LogCapture log;
        // With text output only no speech is going to play, so a missing file is no reason for a
        // warning.
        game.SetInt(NameId::GameTextOutput, eOnlyTextOutput);
        auto text = Show(MakeText(L"Hello<pa>World", L"speech\\gone.ogg"));
        EXPECT_FALSE(log.Contains("does not exist")) << log.Text();
        EXPECT_EQ(Wait(*text), 650);
    }
}

TEST_F(TextParts, OutputModesChooseTextAndSpeech) {
    services.files[L"speech\\line.ogg"] = "ogg";
    const TQulObjRef line = MakeText(L"Spoken line", L"speech\\line.ogg");

    // Speech only: nothing shown, the text lasts as long as the speech.
    game.SetInt(NameId::GameTextOutput, eOnlySpeechOutput);
    auto spoken = Show(line);
    EXPECT_EQ(Part(*spoken), L"");
    EXPECT_TRUE(spoken->IsActive());
    EXPECT_EQ(services.sound.plays.size(), 1u);
    // Time alone can't end this text: with nothing shown, the speech is its only clock.
    spoken->Update(100000);
    EXPECT_TRUE(spoken->IsActive());
    services.sound.playing.clear();
    spoken->Update(16);
    EXPECT_FALSE(spoken->IsActive());

    // With sound switched off it is shown as text, without speech.
    services.sound.disabled = true;
    auto shown = Show(line);
    EXPECT_EQ(Part(*shown), L"Spoken line");
    EXPECT_EQ(Wait(*shown), 11 * 130);
    EXPECT_EQ(services.sound.plays.size(), 1u);
    services.sound.disabled = false;

    // Text only: no speech; an object's text follows the object mode.
    game.SetInt(NameId::GameTextOutput, eOnlyTextOutput);
    // The two modes are set to opposites, so the result tells which of them was used.
    game.SetInt(NameId::GameObjectTextOutput, eOnlySpeechOutput);
    auto plain = Show(line);
    EXPECT_EQ(services.sound.plays.size(), 1u);
    EXPECT_EQ(Part(*plain), L"Spoken line");
    TQulObjRef object;
    Game().CreateObject(object, eObjects, holder, NameId::SceneObjects, false);
    // The same line as before, now with an object as its place: the object mode applies, the
    // string is hidden and the speech plays.
    auto atObject = Show(line, nullptr, object);
    EXPECT_EQ(Part(*atObject), L"");
    EXPECT_EQ(services.sound.plays.size(), 2u);
}

TEST_F(TextParts, AnEmptyTextEndsAtOnceWithoutSpeech) {
    services.files[L"speech\\empty.ogg"] = "ogg";
    // The speech file exists, but a text with no characters ends before its speech is started.
    auto text = Show(MakeText(L"", L"speech\\empty.ogg"));
    EXPECT_FALSE(text->IsActive());
    EXPECT_TRUE(services.sound.plays.empty());
}

TEST_F(TextParts, NoSoundManagerTimesPartsByLength) {
    // The file alone is not enough: without a sound manager nothing can be waited for, so the five
    // characters give 650 ms.
    services.withSound = false;
    services.files[L"speech\\hello.ogg"] = "ogg";
    auto text = Show(MakeText(L"Hello", L"speech\\hello.ogg"));
    EXPECT_EQ(Wait(*text), 650);
    EXPECT_FALSE(text->ActiveText.GetBool(NameId::TextWaitForAudio));
}

TEST_F(TextParts, ValueTagsAreReplacedWhenTheTextIsShown) {
    TQulObjRef coins;
    Game().CreateObject(coins, eValues, holder, NameId::SceneValues, false);
    coins.SetName(TCountedString("Coins"));
    coins.SetInt(NameId::ValueInt, 12);
    auto text = Show(MakeText(L"You have <v=Coins> coins"));
    EXPECT_EQ(Part(*text), L"You have 12 coins");
}

TEST(LipSync, LinesGiveTimesAndMouthShapes) {
    TLipSyncList keys;
    ParseLipSync("0.35\tX\r\n1.2\tC\nno tab here\n\n2\t7\n-0.5\tA\n3\ta", keys);
    // Letters count from A, so C gives 2 and a small a gives 32, while X gives 8 and the digit 7
    // stays 7. Lines without a tab and empty lines are skipped, both kinds of line end work, and
    // the keys keep the order of the file, negative times included.
    const TLipSyncList expected{{0.35f, 8}, {1.2f, 2}, {2.0f, 7}, {-0.5f, 0}, {3.0f, 32}};
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_FLOAT_EQ(keys[i].first, expected[i].first) << i;
        EXPECT_EQ(keys[i].second, expected[i].second) << i;
    }
}
