// Dialog options: built from the dialog's parts for the hero, laid out in
// his dialog area, scrolled, highlighted, chosen, and the dialog parts of
// actions that show and stop them, run by the game control's runner, and the
// mouse's clicks on them while a line is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../texts/TextTestSupport.h"
#include "RuntimeStart.h"
#include "base/Utf8.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/DialogState.h"
#include "game/texts/TextLanguages.h"
#include "lua/LuaSystemTable.h"

#include <lua.hpp>

namespace {

// Runs dialogs in a started game, but with a dialog state of the fixture's own in the game's
// services. Tests can therefore build option lists directly through state, or let actions do it,
// and look at the same object either way.
class Dialogs : public RuntimeGameTest {
protected:
    texttest::TTestTextServices services;  // 10 pixels a character, 20 a line
    TDialogState state;
    // The state the game had before SetUp, kept so that TearDown can put it back.
    TDialogState* ownState = nullptr;
    // The time the dialog state sees. It moves only when a test assigns it, which makes the
    // wheel's minimum delay testable.
    int64_t now = 0;
    TQulObjRef hero, english, talk;

    void SetUp() override {
        MakeGameWithRoom();
        hero = Create(eCharacters, root, NameId::GameCharacterLinks, L"Hero");
        hero.SetLink(NameId::CharacterStartScene, room, false);
        hero.SetLink(NameId::CharacterScene, room, false);
        hero.SetRect(NameId::CharacterDialogArea, TRect(10, 100, 200, 60));
        hero.SetInt(NameId::CharacterDialogVerticalSpace, 5);
        root.SetLink(NameId::GameFirstCharacter, hero, false);
        root.SetInt(NameId::GameTextSpeed, 100);
        english = root.GetLink(NameId::GameStandardLanguage);
        talk = Create(eDialogs, hero, NameId::CharacterDialogs, L"Talk");
        state.SetClock([this] { return now; });
        // The old pointer must be read before the next line overwrites it. The exchange comes
        // before the game starts, so the game runs with the fixture's state from its first moment.
        ownState = h.game.Services().dialogState;
        h.game.Services().dialogState = &state;
        h.game.Texts().AttachGame(game);
        ASSERT_NE(StartGameIn(h.game, room, hero), nullptr);
    }
    void TearDown() override {
        state.Clear();
        // The game ends while the fixture's state is still in the services. Only then does the old
        // pointer return, and it must, because state is destroyed together with the fixture.
        EndGame(h.game);
        h.game.Services().dialogState = ownState;
        ResetTextLanguages();
    }

    // Makes a text with a single entry, in the game's standard language; the line serves as the
    // object's name too.
    TQulObjRef Text(const TQulObjRef& parent, int32_t field, const std::wstring& line) {
        TQulObjRef text = Create(eTexts, parent, field, line);
        TTextList items(1);
        items[0].text = TCountedString::FromWide(line);
        items[0].languageId = english.GetObjectKey().id;
        text.SetTextList(NameId::TextTextLanguages, items);
        return text;
    }
    // Makes an available option under the dialog. Without an answer no answer text is created at
    // all, which differs from an empty one. The order of the calls gives the order of the options.
    TQulObjRef Option(const TQulObjRef& dialog, const std::wstring& line, const std::wstring& answer = L"") {
        TQulObjRef part = Create(eDialogParts, dialog, NameId::DialogDialogParts, line);
        part.SetBool(NameId::DialogPartAvailable, true);
        Text(part, NameId::DialogPartText, line);
        if (!answer.empty()) Text(part, NameId::DialogPartAnswerText, answer);
        return part;
    }
    TQulObjRef Condition(bool value) {
        TQulObjRef condition = Create(eConditions, room, NameId::SceneConditions, L"flag");
        condition.SetBool(NameId::ConditionIsVariable, true);
        condition.SetBool(NameId::ConditionValue, value);
        return condition;
    }
    std::vector<std::wstring> Lines() const {
        std::vector<std::wstring> lines;
        for (int32_t i = 0; i < state.GetLineCount(); ++i) lines.push_back(state.GetLineText(i));
        return lines;
    }
    // Empty while no dialog's options are shown through the game.
    TQulObjRef RunningDialog() const { return root.GetLink(NameId::GameDialog); }
    // The generated action's parts as (command, link).
    std::vector<std::pair<int32_t, TQulObjRef>> DialogActionParts() const {
        std::vector<std::pair<int32_t, TQulObjRef>> out;
        TObjectList parts;
        // Choosing an option fills the game's dialog action; its parts are read back here in
        // running order.
        root.GetLink(NameId::GameDialogAction).GetLinkList(NameId::ActionActionParts, 1, parts);
        for (const TQulObjRef& part : parts)
            out.emplace_back(part.GetInt(NameId::ActionPartCommand), part.GetLink(NameId::ActionPartLink));
        return out;
    }
    // An empty link leaves the part's link unset, as commands such as StopDialog need none.
    TQulObjRef ActionOf(const std::vector<std::pair<int32_t, TQulObjRef>>& parts) {
        TQulObjRef action = Create(eActions, root, NameId::GameActions, L"act");
        for (const auto& [command, link] : parts) {
            TQulObjRef part = Create(eActionParts, action, NameId::ActionActionParts, L"part");
            part.SetInt(NameId::ActionPartCommand, command);
            if (!link.IsEmpty()) part.SetLink(NameId::ActionPartLink, link, false);
        }
        return action;
    }
    void Tick() {
        h.game.Actions().RunActions(16, false);
        h.game.Actions().DeleteFinishedActions();
    }
};

// Of five options three are shown: one is not available and one has a false condition. The text
// after <p> is dropped, while <br/> splits an option into two lines.
TEST_F(Dialogs, ShownOptionsAreCutAtAParagraphAndLaidOutInTheArea) {
    Option(talk, L"Hello");
    Option(talk, L"Bye<p>never shown");
    Option(talk, L"Gone").SetBool(NameId::DialogPartAvailable, false);
    Option(talk, L"Hidden").SetLink(NameId::DialogPartCondition, Condition(false), false);
    Option(talk, L"Two<br/>lines");
    state.BuildDialogOptionList(talk);

    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Hello", L"Bye", L"Two", L"lines"}));
    ASSERT_EQ(state.GetOptions().size(), 3u);
    // The lines of one option are one line height apart, options the
    // vertical space more.
    EXPECT_EQ(state.GetLineRect(0), TRect(10, 100, 50, 20));
    // 100 + 20 for the line + 5 for the space gives 125, and "Bye" is 3 * 10 pixels wide.
    EXPECT_EQ(state.GetLineRect(1), TRect(10, 125, 30, 20));
    EXPECT_EQ(state.GetLineRect(2), TRect(10, 150, 30, 20));
    // 150 + 20 without the space, because this line belongs to the same option as the one before.
    EXPECT_EQ(state.GetLineRect(3), TRect(10, 170, 50, 20));
    // Options are numbered among the shown ones, so the last line belongs to option 2 and not to
    // 4, its place in the dialog.
    EXPECT_EQ(state.GetLineOption(3), 2);
    EXPECT_FALSE(state.CanScrollUp());
    // The last line ends at 190, below the area's end at 160.
    EXPECT_TRUE(state.CanScrollDown());

    // Centred, in an area of y -1, which stands for the whole screen.
    root.SetInt(NameId::GameDialogTextAlignment, 2);
    hero.SetRect(NameId::CharacterDialogArea, TRect(10, -1, 200, 60));
    state.BuildDialogOptionList(talk);
    // On the whole screen the four lines end at y 90, so nothing is left to scroll to.
    EXPECT_EQ(state.GetArea(), TRect(0, 0, 640, 360));
    EXPECT_EQ(state.GetLineRect(0), TRect(320 - 25, 0, 50, 20));
    EXPECT_FALSE(state.CanScrollDown());
}

TEST_F(Dialogs, EachLineIsDrawnAtItsPlaceWithItsOptionsEffectTags) {
    Option(talk, L"<f wiggle>Hi</f>");
    Option(talk, L"Two<br/>lines");
    Option(talk, L"Below the area");
    // The area now ends at 170: the line at 145 ends at 165 and fits, the next one starts exactly
    // at the edge.
    hero.SetRect(NameId::CharacterDialogArea, TRect(10, 100, 200, 70));
    state.BuildDialogOptionList(talk);
    ASSERT_EQ(Lines(), (std::vector<std::wstring>{L"Hi", L"Two", L"lines", L"Below the area"}));
    state.Draw();
    const auto& drawn = services.fonts.drawnLines;
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].lines, (std::vector<std::wstring>{L"Hi"}));
    EXPECT_EQ(drawn[0].tags, 1u);
    EXPECT_EQ(drawn[0].position, (TPoint{10, 100}));
    EXPECT_EQ(drawn[0].lineIndex, 0);
    // The second option's lines: the whole option each time, one line drawn.
    EXPECT_EQ(drawn[1].lines, (std::vector<std::wstring>{L"Two", L"lines"}));
    EXPECT_EQ(drawn[1].tags, 0u);
    EXPECT_EQ(drawn[1].position, (TPoint{10, 125}));
    // The line index counts within the option, not within the whole list.
    EXPECT_EQ(drawn[1].lineIndex, 0);
    EXPECT_EQ(drawn[2].position, (TPoint{10, 145}));
    EXPECT_EQ(drawn[2].lineIndex, 1);
    // The fourth line starts at the area's bottom (170): not drawn.
}

// The scripts' table `system`: the highlighted option and the scroll
// position read and written as fields, dialogSelect choosing.
TEST_F(Dialogs, ScriptsHighlightScrollAndChooseThroughTheSystemTable) {
    // Ends up holding the last option the loop makes, the one chosen at the end.
    TQulObjRef four;
    for (const wchar_t* line : {L"One", L"Two", L"Three", L"Four"}) four = Option(talk, line);
    // Goes through the game's services, so the lines turn up in the fixture's state and the dialog
    // counts as running.
    ShowDialogOptions(talk);
    ASSERT_EQ(state.GetLineCount(), 4);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    RegisterSystemTable(L);
    // Answers an empty string on success and otherwise Lua's message, which it pops so that the
    // stack stays level. Comparing with "" thus prints the script error when a check fails.
    auto run = [L](const char* code) {
        if (luaL_dostring(L, code) == LUA_OK) return std::string();
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    };
    auto number = [L](const char* name) {
        lua_getglobal(L, name);
        const lua_Integer value = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return value;
    };
    // A number without an integer value counts as 0.
    EXPECT_EQ(run("system.dialogActiveOption = 2.5"), "");
    // 0 is the first option and not "none", which is -1.
    EXPECT_EQ(state.GetDialogActiveOption(), 0);
    EXPECT_EQ(run("system.dialogScrollPosition = 2; a = system.dialogActiveOption; s = system.dialogScrollPosition"),
              "");
    // Scrolling by position leaves the highlighted option alone, even though its line is now above
    // the area.
    EXPECT_EQ(number("a"), 0);
    EXPECT_EQ(number("s"), 2);
    // At scroll position 2 the third line moves to the top of the area: 150 - 2 * 25 = 100.
    EXPECT_EQ(state.GetLineRect(2).y, 100);
    // Strings and other keys are not stored: they read nil.
    EXPECT_EQ(run("system.dialogActiveOption = 'x'; system.other = 5; "
                  "n = (system.other == nil and system[1] == nil) and 1 or 0"),
              "");
    // n is 1 only if both keys read nil; the assignment to system.other raised no error either.
    EXPECT_EQ(number("n"), 1);
    EXPECT_EQ(state.GetDialogActiveOption(), 0);

    // The choice scrolls the option into view and runs it.
    EXPECT_EQ(run("system.dialogActiveOption = 3; system.dialogSelect()"), "");
    EXPECT_TRUE(RunningDialog().IsEmpty());
    // Index 3 is "Four", so its own flag proves that the right option was chosen.
    EXPECT_TRUE(four.GetBool(NameId::DialogPartUsed));
    lua_close(L);
}

// Condition and value are alternatives: with both set, one that holds is enough, so {0, false, 0,
// 3} is shown although its condition is false. With neither, the part is shown unless it is
// negated. A missing condition does not outvote a value: {-1, false, 0, 4} stays hidden, as 3 is
// not 4. The unknown operator 9 never holds here.
TEST_F(Dialogs, APartIsShownByItsConditionOrItsValue) {
    TQulObjRef value = Create(eValues, room, NameId::SceneValues, L"coins");
    value.SetInt(NameId::ValueInt, 3);
    const struct {
        int condition;  // -1 none, 0 false, 1 true
        bool negate;
        int op;  // -1 no value
        int32_t against;
        bool shown;
    } cases[] = {
        {-1, false, -1, 0, true}, {-1, true, -1, 0, false}, {0, false, -1, 0, false}, {0, true, -1, 0, true},
        {-1, false, 0, 3, true},  {-1, false, 0, 4, false}, {-1, false, 1, 4, true},  {-1, false, 2, 3, true},
        {-1, false, 3, 3, false}, {-1, false, 4, 3, true},  {-1, false, 5, 2, true},  {-1, false, 5, 3, false},
        {-1, false, 9, 3, false}, {0, false, 0, 3, true},   {1, false, 0, 9, true},   {0, false, 0, 9, false},
    };
    for (const auto& c : cases) {
        // Each case gets a new part, so no link of an earlier case remains set.
        TQulObjRef part = Create(eDialogParts, talk, NameId::DialogDialogParts, L"p");
        if (c.condition >= 0) part.SetLink(NameId::DialogPartCondition, Condition(c.condition == 1), false);
        part.SetBool(NameId::DialogPartConditionNegate, c.negate);
        if (c.op >= 0) {
            part.SetLink(NameId::DialogPartValue, value, false);
            part.SetInt(NameId::DialogPartValueOperator, c.op);
            part.SetInt(NameId::DialogPartValueInt, c.against);
        }
        EXPECT_EQ(IsDialogPartShown(part), c.shown)
            << "condition " << c.condition << " negate " << c.negate << " op " << c.op << " b " << c.against;
    }
}

// "Done" leads to a dialog whose shown options are used, one of which leads back to the start;
// "Open" leads to one that still has the unused "c". "Fresh" is unused itself.
TEST_F(Dialogs, AnOptionCountsAsUsedOnlyWhenItsFollowUpsAreUsedToo) {
    TQulObjRef done = Option(talk, L"Done");
    TQulObjRef open = Option(talk, L"Open");
    TQulObjRef fresh = Option(talk, L"Fresh");
    for (TQulObjRef part : {done, open}) part.SetBool(NameId::DialogPartUsed, true);
    TQulObjRef doneNext = Create(eDialogs, done, NameId::DialogPartNextDialog, L"DoneNext");
    Option(doneNext, L"a").SetBool(NameId::DialogPartUsed, true);
    // Hidden options do not count, otherwise "Done" could never become used here.
    Option(doneNext, L"hidden, unused").SetBool(NameId::DialogPartAvailable, false);
    TQulObjRef openNext = Create(eDialogs, open, NameId::DialogPartNextDialog, L"OpenNext");
    Option(openNext, L"b").SetBool(NameId::DialogPartUsed, true);
    TQulObjRef c = Option(openNext, L"c");
    // A loop back to the dialog itself ends the walk.
    TQulObjRef back = Option(doneNext, L"back");
    back.SetBool(NameId::DialogPartUsed, true);
    back.SetLink(NameId::DialogPartNextDialog, talk, false);
    state.BuildDialogOptionList(talk);
    ASSERT_EQ(state.GetLineCount(), 3);
    EXPECT_FALSE(state.IsLineUsed(0));  // reaches "Fresh" again through the loop
    EXPECT_FALSE(state.IsLineUsed(1));
    EXPECT_FALSE(state.IsLineUsed(2));
    // With "Fresh" and "c" chosen, everything reachable is used.
    fresh.SetBool(NameId::DialogPartUsed, true);
    c.SetBool(NameId::DialogPartUsed, true);
    // The list is built again after the flags change, so the checks below read marks made from the
    // new flags.
    state.BuildDialogOptionList(talk);
    EXPECT_TRUE(state.IsLineUsed(0));
    EXPECT_TRUE(state.IsLineUsed(1));
    EXPECT_TRUE(state.IsLineUsed(2));
}

TEST_F(Dialogs, TheWheelScrollsLineByLineAndTheMouseHighlightsVisibleLines) {
    for (const wchar_t* line : {L"One", L"Two", L"Three", L"Four"}) Option(talk, line);
    state.BuildDialogOptionList(talk);
    ASSERT_TRUE(state.CanScrollDown());
    // y 110 lies in the first line, which spans 100 to 120.
    state.OnMouseMove({20, 110});
    EXPECT_EQ(state.GetDialogActiveOption(), 0);
    // "Three" reaches below the area: it cannot be highlighted yet.
    state.OnMouseMove({20, 155});
    EXPECT_EQ(state.GetDialogActiveOption(), -1);

    // 13 steps down the list and 12 steps up.
    state.OnWheel(13);
    EXPECT_EQ(state.GetDialogScrollPosition(), 1);
    // One step moves the lines by one line and its space: 100 - 25 = 75.
    EXPECT_EQ(state.GetLineRect(0).y, 75);
    EXPECT_TRUE(state.CanScrollUp());
    now = 5;  // too soon after the last step
    state.OnWheel(13);
    EXPECT_EQ(state.GetDialogScrollPosition(), 1);
    // 20 after the last accepted step is long enough, while 5 was not.
    now = 20;
    state.OnWheel(13);
    EXPECT_EQ(state.GetDialogScrollPosition(), 2);
    // "Three" and "Four" now stand at 100 and 125, and the latter ends at 145, inside the area.
    EXPECT_FALSE(state.CanScrollDown());
    // At the end of the list further steps scroll no lines out of the area.
    for (now = 40; now <= 100; now += 20) state.OnWheel(13);
    EXPECT_EQ(state.GetDialogScrollPosition(), 2);
    // 175 - 2 * 25 = 125: the extra steps moved nothing.
    EXPECT_EQ(state.GetLineRect(3).y, 125);
    state.OnMouseMove({20, 130});
    EXPECT_EQ(state.GetDialogActiveOption(), 3);
    now = 140;
    state.OnWheel(12);
    EXPECT_EQ(state.GetDialogScrollPosition(), 1);
    // The wheel leaves no arrow hovered behind: a click now would choose.
    EXPECT_FALSE(state.IsScrollUpHovered());
    EXPECT_FALSE(state.IsScrollDownHovered());

    // A script's choice stays while the mouse is off the options, and
    // scrolls the option into view.
    state.SetActiveOption(0);
    EXPECT_EQ(state.GetDialogScrollPosition(), 0);
    EXPECT_EQ(state.GetLineRect(0).y, 100);
    state.OnMouseMove({400, 10});
    EXPECT_EQ(state.GetDialogActiveOption(), 0);
    state.SetActiveOption(3);
    // One step would not do: "Four" would then span 150 to 170 and still pass the area's end at
    // 160.
    EXPECT_EQ(state.GetDialogScrollPosition(), 2);
    EXPECT_EQ(state.GetLineRect(3).y, 125);
}

// A choice does not speak by itself. It takes the options down and fills the game's dialog action
// with parts: the line, the answer, the parts of the option's own action, and a StartDialog that
// brings the options back. The runner then plays them one after another.
TEST_F(Dialogs, ChoosingSpeaksTheLineThenTheAnswerAndShowsTheDialogAgain) {
    TQulObjRef hello = Option(talk, L"Hello", L"Hi there");
    // Return 0 brings back the same dialog after the choice.
    hello.SetInt(NameId::DialogPartReturn, 0);
    Option(talk, L"Bye");
    // The part has no value to set; it only has to be recognisable among the generated parts.
    TQulObjRef wave = ActionOf({{SetValue, TQulObjRef()}});
    hello.SetLink(NameId::DialogPartAction, wave, false);
    TQulObjRef opener = ActionOf({{StartDialog, talk}});
    ASSERT_NE(h.game.Actions().StartAction(opener), nullptr);
    Tick();
    ASSERT_EQ(RunningDialog(), talk);
    ASSERT_EQ(Lines(), (std::vector<std::wstring>{L"Hello", L"Bye"}));

    // Choosing works on the highlighted option, so the mouse must be over "Hello" first.
    state.OnMouseMove({20, 105});
    state.SelectDialogOption();
    EXPECT_TRUE(RunningDialog().IsEmpty());
    EXPECT_EQ(state.GetLineCount(), 0);
    EXPECT_TRUE(hello.GetBool(NameId::DialogPartUsed));
    const auto parts = DialogActionParts();
    std::wstring commands;
    for (const auto& part : parts) commands += std::to_wstring(part.first) + L" ";
    // On failure the list of commands is printed, which tells more than the count alone.
    ASSERT_EQ(parts.size(), 4u) << ToUTF8(commands);
    EXPECT_EQ(parts[0], std::make_pair(int32_t(ShowText), hello.GetLink(NameId::DialogPartText)));
    EXPECT_EQ(parts[1], std::make_pair(int32_t(ShowText), hello.GetLink(NameId::DialogPartAnswerText)));
    EXPECT_EQ(parts[2].first, int32_t(SetValue));
    EXPECT_EQ(parts[3], std::make_pair(int32_t(StartDialog), talk));
    TObjectList made;
    root.GetLink(NameId::GameDialogAction).GetLinkList(NameId::ActionActionParts, 1, made);
    // The second link of a ShowText part names the speaker. The hero speaks both lines here only
    // because the dialog was created under him.
    EXPECT_EQ(made[0].GetLink(NameId::ActionPartAltLink), hero);
    EXPECT_EQ(made[1].GetLink(NameId::ActionPartAltLink), hero);  // the dialog's owner

    // The line and the answer wait for their texts; then the options return.
    Tick();
    EXPECT_TRUE(h.game.Texts().IsTextActiveFor(parts[0].second));
    h.game.Texts().SkipText(true);
    // The skipped text no longer holds the first part, so this run goes on to the answer and waits
    // there; the options must still be gone.
    Tick();
    EXPECT_TRUE(h.game.Texts().IsTextActiveFor(parts[1].second));
    EXPECT_TRUE(RunningDialog().IsEmpty());
    h.game.Texts().SkipText(true);
    Tick();
    Tick();
    EXPECT_EQ(RunningDialog(), talk);
    EXPECT_EQ(state.GetLineCount(), 2);
}

// An action opens the options and goes on to a line of the hero's that
// waits for the player; the player clicks with the mouse.
TEST_F(Dialogs, WhileALineIsShownAClickOnAnOptionChoosesItAndOneBesideThemSkipsTheLine) {
    // The window is as large as the game's screen, so the click positions below can be given in
    // the game's coordinates.
    h.game.SetWindowSize(640, 360);
    TQulObjRef hello = Option(talk, L"Hello");
    Option(talk, L"Bye");
    // StartDialog does not hold the action, so the options and the line are up at the same time.
    // The line has two paragraphs, which lets a skip be told apart from the end of the text.
    TQulObjRef opener = ActionOf({{StartDialog, talk}, {ShowText, Text(root, NameId::GameTexts, L"Hmm<p>Well")}});
    TObjectList parts;
    opener.GetLinkList(NameId::ActionActionParts, 1, parts);
    parts[1].SetInt(NameId::ActionPartInt, 0);  // waits for the line
    ASSERT_NE(h.game.Actions().StartAction(opener), nullptr);
    h.RunFrames(1, 16);
    ASSERT_EQ(RunningDialog(), talk);
    auto shown = [this] {
        // "-" stands for no active text, so a failed comparison shows which case it was.
        TGText* text = h.game.Texts().GetCurrentText();
        return text && text->IsActive() ? text->ActiveText.GetString(NameId::TextCurrentText) : L"-";
    };
    ASSERT_EQ(shown(), L"Hmm");
    // Sends a whole click through the event queue, motion first so that the option under the mouse
    // is highlighted before the button goes down, and then runs frames to process it.
    auto click = [this](TPoint at) {
        h.clock.now += 1000;  // no double click
        h.PushMotion(at.x, at.y);
        h.PushButton(true, SDL_BUTTON_LEFT);
        h.PushButton(false, SDL_BUTTON_LEFT);
        h.RunFrames(4, 16);
    };

    click({400, 300});  // beside the options' area (10, 100, 200, 60)
    // The click moved the line on to its next paragraph and chose nothing.
    EXPECT_EQ(shown(), L"Well");
    EXPECT_EQ(RunningDialog(), talk);
    EXPECT_FALSE(hello.GetBool(NameId::DialogPartUsed));

    click({20, 105});  // on "Hello"
    EXPECT_TRUE(hello.GetBool(NameId::DialogPartUsed));
    EXPECT_TRUE(RunningDialog().IsEmpty());
}

TEST_F(Dialogs, AUsedUpDialogReturnsToTheDialogAbove) {
    TQulObjRef ask = Option(talk, L"Ask");
    TQulObjRef sub = Create(eDialogs, ask, NameId::DialogPartNextDialog, L"Sub");
    TQulObjRef last = Option(sub, L"Thanks");
    // Remove makes the option unavailable once it is chosen. That leaves "Sub" without options, so
    // Return 0 cannot show it again and the dialog holding "Ask" follows instead.
    last.SetBool(NameId::DialogPartRemove, true);
    last.SetInt(NameId::DialogPartReturn, 0);
    state.BuildDialogOptionList(sub);
    state.SetActiveOption(0);
    state.SelectDialogOption();
    EXPECT_FALSE(last.GetBool(NameId::DialogPartAvailable));
    auto parts = DialogActionParts();
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.back(), std::make_pair(int32_t(StartDialog), talk));

    // Return 2 ends the conversation; a next dialog with options wins over it.
    TQulObjRef leave = Option(talk, L"Leave");
    leave.SetInt(NameId::DialogPartReturn, 2);
    state.BuildDialogOptionList(talk);
    // "Ask" is still option 0, so "Leave" is 1.
    state.SetActiveOption(1);
    state.SelectDialogOption();
    parts = DialogActionParts();
    // Only the spoken line is left: no StartDialog follows it.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].first, int32_t(ShowText));
    // "Sub" has an option to show again, so choosing "Ask" now leads down into it.
    Option(sub, L"More");
    state.BuildDialogOptionList(talk);
    state.SetActiveOption(0);
    state.SelectDialogOption();
    EXPECT_EQ(DialogActionParts().back(), std::make_pair(int32_t(StartDialog), sub));
}

TEST_F(Dialogs, AnOptionWhoseActionSpeaksItGetsNoGeneratedParts) {
    TQulObjRef hello = Option(talk, L"Hello", L"Hi");
    // The action's part links the option itself, which marks the action as the one that speaks it.
    hello.SetLink(NameId::DialogPartAction, ActionOf({{ShowTextXy, hello}}), false);
    state.BuildDialogOptionList(talk);
    state.SetActiveOption(0);
    state.SelectDialogOption();
    const auto parts = DialogActionParts();
    // Neither the line nor the existing answer adds a ShowText part; the action's own part is all
    // there is.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], std::make_pair(int32_t(ShowTextXy), hello));
    // Nothing to choose: no option, or one past the list.
    root.GetLink(NameId::GameDialogAction).SetBool(NameId::ActionDisabled, true);
    state.BuildDialogOptionList(talk);
    // The list has one option, so 5 is past its end. The choice then does nothing and the line
    // stays in the list, as the count below shows.
    state.SetActiveOption(5);
    state.SelectDialogOption();
    EXPECT_EQ(RunningDialog(), TQulObjRef());
    EXPECT_EQ(state.GetLineCount(), 1);
}

TEST_F(Dialogs, StopDialogEndsTheOptionsAndKeepsTheDialogActionFromShowingMore) {
    Option(talk, L"Hello");
    TQulObjRef both = ActionOf({{StartDialog, talk}, {StopDialog, {}}, {StartDialog, talk}});
    // Makes this the game's dialog action, the one that StopDialog ends. Its third part would
    // otherwise show the options again within the same run.
    root.SetLink(NameId::GameDialogAction, both, false);
    h.game.Actions().StartAction(both);
    Tick();
    EXPECT_TRUE(RunningDialog().IsEmpty());
    EXPECT_EQ(state.GetLineCount(), 0);
    EXPECT_TRUE(h.game.Actions().GetRunningActionList().empty());

    // Another action is not stopped by it.
    TQulObjRef other = ActionOf({{StopDialog, {}}, {StartDialog, talk}});
    // The dialog action is still the earlier one, so StopDialog lets this action go on to its
    // StartDialog part.
    h.game.Actions().StartAction(other);
    Tick();
    EXPECT_EQ(RunningDialog(), talk);
    EXPECT_EQ(state.GetLineCount(), 1);
}

}  // namespace
