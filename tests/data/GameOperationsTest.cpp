/*
 * Checks the operations that work on a game's objects: evaluating conditions, a character's items,
 * random values, cycling an interface's commands, listings, display texts and the naming of action
 * parts. A fixture builds a small game in memory, and its helpers create objects below a parent
 * and fill in their fields. A test then calls an operation and reads the answer from the return
 * value, the object's fields or the captured log. Conditions are used beyond their own tests,
 * since command buttons depend on them too. Tests that replace the script runner or the text id
 * setting put the old state back, because these outlive the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "base/Random.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameSchema.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/ScriptHooks.h"

using namespace testdata;

namespace {

// One entry of a condition's list: a target (or none, for a script entry),
// its negate bit and its setting text.
struct TEntry {
    TQulObjRef target;
    bool negate = false;
    // Its meaning depends on the target: "operator;number" for a value, the code to run for an
    // entry without a target, and empty for a condition.
    std::string setting;
};

// Each test gets its own game, log and, when needed, holder scene. The helpers hand out references
// to objects that live in fGame.
class TGameOperationsTest : public ::testing::Test {
protected:
    // Creates the object in the parent's own data set and attaches it through fieldId, which must
    // be a field of the parent's table. A null name leaves the name the object was created with.
    TQulObjRef Child(const TQulObjRef& parent, int32_t tableId, int32_t fieldId, const char* name) {
        TQulObjRef child;
        parent->GetDataSet()->CreateObject(child, tableId, parent, fieldId, false);
        if (name) child->SetName(TCountedString(name));
        return child;
    }
    TQulObjRef Game() { return fGame.GetGameObject(); }
    TQulObjRef NewScene(const char* name) { return Child(Game(), eScenes, NameId::GameSceneLinks, name); }
    TQulObjRef Holder() {
        // Made on first use, so a test that needs no condition or value has no extra scene. The
        // listing test depends on this when it expects a game without scenes.
        if (fHolder.IsEmpty()) fHolder = NewScene("Holder");
        return fHolder;
    }
    TQulObjRef Condition(const char* name, int32_t op, const std::vector<TEntry>& entries, bool returnNegate = false) {
        TQulObjRef c = Child(Holder(), eConditions, NameId::SceneConditions, name);
        SetEntries(c, op, entries, returnNegate);
        return c;
    }
    // Writes three parallel lists in which index i of each describes entry i, so they must always
    // be set together and have the same length. Calling it again replaces the entries, which is
    // how a test makes a condition refer to itself.
    void SetEntries(TQulObjRef& c, int32_t op, const std::vector<TEntry>& entries, bool returnNegate = false) {
        TObjectList targets;
        TBoolList negate;
        TStringList settings;
        for (const TEntry& e : entries) {
            targets.push_back(e.target);
            negate.Append(e.negate);
            settings.push_back(TCountedString(e.setting.c_str()));
        }
        c.SetLinkList(NameId::ConditionConditions, targets, false);
        c.SetBoolList(NameId::ConditionConditionsNegate, negate);
        c.SetStringList(NameId::ConditionSettings, settings);
        c.SetInt(NameId::ConditionOperator, op);
        c.SetBool(NameId::ConditionReturnNegate, returnNegate);
        c.SetBool(NameId::ConditionIsVariable, false);  // new conditions start as variables
    }
    // Unlike Condition, this one answers with a stored value. The tests use two of them as
    // constant true and false entries.
    TQulObjRef Variable(const char* name, bool value) {
        TQulObjRef c = Child(Holder(), eConditions, NameId::SceneConditions, name);
        c.SetBool(NameId::ConditionIsVariable, true);
        c.SetBool(NameId::ConditionValue, value);
        return c;
    }
    TQulObjRef Value(const char* name, int32_t v) {
        TQulObjRef value = Child(Holder(), eValues, NameId::SceneValues, name);
        value.SetInt(NameId::ValueInt, v);
        return value;
    }

    // Declared first and so destroyed last: the references in fHolder and in the derived fixtures
    // are released while the game still exists.
    TQuillmoranGame fGame;
    TQulObjRef fHolder;
    TLogCapture fLog;
};

TEST_F(TGameOperationsTest, ConditionsFoldTheirEntries) {
    TQulObjRef yes = Variable("yes", true);
    TQulObjRef no = Variable("no", false);
    // In these rows operator 0 acts as "and" and 1 as "or". An entry's negate bit is applied
    // before folding and the return negate after it: for {1, {false, true}, {false, true}} the
    // entries become false and false, so the result is false. An empty list yields false, which
    // the return negate turns into true.
    struct {
        int32_t op;
        std::vector<bool> values;  // true: the entry is "yes"
        std::vector<bool> negate;
        bool returnNegate;
        bool expected;
    } cases[] = {
        {0, {}, {}, false, false},
        {0, {}, {}, true, true},
        {0, {true}, {false}, false, true},
        {1, {false}, {false}, false, false},
        {0, {false}, {true}, false, true},
        {0, {true, true, false}, {false, false, false}, false, false},
        {1, {true, true, false}, {false, false, false}, false, true},
        {2, {true, true, false}, {false, false, false}, false, false},
        {2, {true}, {false}, false, true},  // one result needs no operator
        {0, {true, true, false}, {false, false, true}, false, true},
        {1, {false, false}, {false, false}, true, true},
        {1, {false, true}, {false, true}, false, false},
    };
    for (const auto& c : cases) {
        std::vector<TEntry> entries;
        for (size_t i = 0; i < c.values.size(); ++i) entries.push_back({c.values[i] ? yes : no, c.negate[i], ""});
        // Each row gets a new condition of the same name, so no entries are carried over from the
        // row before.
        TQulObjRef condition = Condition("folded", c.op, entries, c.returnNegate);
        EXPECT_EQ(EvaluateConditionRef(condition), c.expected)
            << "operator " << c.op << ", " << c.values.size() << " entries, return negate " << c.returnNegate;
    }
    // A variable condition answers its value whatever it lists.
    TQulObjRef variable = Variable("var", false);
    // SetEntries switches the variable flag off, so it has to be set again afterwards. The answer
    // is then the stored false; if the return negate were applied to it, the result would be true.
    SetEntries(variable, 0, {{yes, false, ""}}, true);
    variable.SetBool(NameId::ConditionIsVariable, true);
    EXPECT_FALSE(EvaluateConditionRef(variable));
    // An empty reference counts as a condition that is met.
    EXPECT_TRUE(EvaluateConditionRef(TQulObjRef()));
}

TEST_F(TGameOperationsTest, ValueEntriesCompareWithTheirSetting) {
    TQulObjRef seven = Value("seven", 7);
    TQulObjRef zero = Value("zero", 0);
    // A setting holds the operator, a semicolon and the number to compare with. "3;10" is true for
    // 7 and "3;7" is not, which fits a strict "less than"; "2;7" also accepts the equal number. An
    // empty setting acts like a comparison for equality with 0: false for seven, true for zero.
    struct {
        TQulObjRef value;
        const char* setting;
        bool expected;
    } cases[] = {
        {seven, "3;10", true}, {seven, "3;7", false}, {seven, "2;7", true},   {seven, "0;7", true},
        {seven, "1;7", false}, {seven, "4;8", false}, {seven, "5;6", true},   {seven, "9;0", true},
        {seven, "", false},    {zero, "", true},      {seven, "0;-7", false}, {seven, "5", false},
    };
    for (const auto& c : cases) {
        // The negate bit does not apply to values.
        TQulObjRef condition = Condition("value", 0, {{c.value, true, c.setting}});
        EXPECT_EQ(EvaluateConditionRef(condition), c.expected) << c.setting;
    }
}

TEST_F(TGameOperationsTest, ACyclicChainIsReportedAndCountsAsFalse) {
    // The condition must exist before it can be listed as its own entry, so it is created empty
    // and filled afterwards.
    TQulObjRef a = Condition("A", 0, {});
    SetEntries(a, 0, {{a, false, ""}});
    EXPECT_FALSE(EvaluateConditionRef(a));
    std::string id = std::to_string(a->GetObjectId());
    EXPECT_TRUE(fLog.Contains("Tried to evaluate condition 'A' (id: " + id +
                              ") which has a cyclic reference: 'A' (id: " + id + ") - 'A' (id: " + id + ")\n"))
        << fLog.Text();

    // A longer chain: the enclosing conditions go on with false at the cycle.
    TQulObjRef b = Condition("B", 0, {});
    TQulObjRef c = Condition("C", 0, {{b, true, ""}});  // negated: the cycle's false becomes true
    SetEntries(b, 0, {{c, false, ""}});
    // Top lists B, B lists C and C lists B again. The second visit to B gives false, C negates it
    // to true, and B and Top pass that on, so Top is true although the cycle is reported.
    TQulObjRef top = Condition("Top", 0, {{b, false, ""}});
    EXPECT_TRUE(EvaluateConditionRef(top));
    std::string bId = std::to_string(b->GetObjectId());
    std::string cId = std::to_string(c->GetObjectId());
    std::string topId = std::to_string(top->GetObjectId());
    // The message names the condition where evaluation began, here Top, which is not part of the
    // cycle itself. The path runs from there to the first condition met twice.
    EXPECT_TRUE(fLog.Contains("Tried to evaluate condition 'Top' (id: " + topId +
                              ") which has a cyclic reference: 'Top' (id: " + topId + ") - 'B' (id: " + bId +
                              ") - 'C' (id: " + cId + ") - 'B' (id: " + bId + ")\n"))
        << fLog.Text();
}

// Answers only the codes "yes" and "no"; for other code it returns false, meaning there was no
// boolean result, and leaves result untouched. The codes are kept in call order, so a test can
// also see which entries never arrived.
class TRecordingRunner : public IScriptConditionRunner {
public:
    std::vector<std::string> codes;
    bool RunCondition(const std::string& code, bool& result) override {
        codes.push_back(code);
        if (code == "yes" || code == "no") {
            result = code == "yes";
            return true;
        }
        return false;
    }
};

TEST_F(TGameOperationsTest, ScriptEntriesGoToTheConditionRunner) {
    TQulObjRef yes = Variable("yes", true);
    // With the script entry left out only the true variable remains, and that decides the first
    // result.
    TQulObjRef condition = Condition("script", 0, {{TQulObjRef(), false, "yes"}, {yes, false, ""}});
    // Nobody to run the script: the entry gives no result and nothing is logged.
    EXPECT_TRUE(EvaluateConditionRef(condition));
    EXPECT_FALSE(fLog.Contains("must return a boolean"));

    TRecordingRunner runner;
    // The runner is a local object, so the old one must be back before the test ends. The checks
    // in between are EXPECT, which carry on after a failure, so the restoring call is still
    // reached.
    IScriptConditionRunner* old = SetScriptConditionRunner(&runner);
    EXPECT_TRUE(EvaluateConditionRef(condition));
    SetEntries(condition, 0, {{TQulObjRef(), false, "no"}, {yes, false, ""}});
    EXPECT_FALSE(EvaluateConditionRef(condition));
    // A script that yields no boolean is left out (the negate bit is not
    // applied to script entries either).
    SetEntries(condition, 0, {{TQulObjRef(), true, "7"}, {yes, false, ""}, {TQulObjRef(), false, ""}});
    EXPECT_TRUE(EvaluateConditionRef(condition));
    SetScriptConditionRunner(old);
    // The empty code of the last entry is not in the list: an entry with neither target nor code
    // is skipped without asking the runner.
    EXPECT_EQ(runner.codes, (std::vector<std::string>{"yes", "no", "7"}));
    EXPECT_TRUE(fLog.Contains("Action part '7' must return a boolean\n"));
}

TEST_F(TGameOperationsTest, SetConditionValueOnlyChangesVariables) {
    TQulObjRef variable = Variable("v", false);
    TQulObjRef fixed = Condition("f", 0, {});
    EXPECT_TRUE(SetConditionValue(variable, true));
    // The answer says whether something changed, so setting the same value a second time gives
    // false.
    EXPECT_FALSE(SetConditionValue(variable, true));
    EXPECT_TRUE(variable.GetBool(NameId::ConditionValue));
    // A condition that is not a variable is refused, and its value field stays as it was.
    EXPECT_FALSE(SetConditionValue(fixed, true));
    EXPECT_FALSE(fixed.GetBool(NameId::ConditionValue));
    EXPECT_FALSE(SetConditionValue(TQulObjRef(), true));
}

// Sets up a character whose inventory interface shows two items at a time, with four items in a
// scene that nobody holds yet.
class TItemsTest : public TGameOperationsTest {
protected:
    void SetUp() override {
        fCharacter = Child(Game(), eCharacters, NameId::GameCharacterLinks, "Hero");
        fInventory = Child(Game(), eInterfaces, NameId::GameInterfaces, "Inventory");
        for (int i = 0; i < 2; ++i)
            Child(fInventory, eButtons, NameId::InterfaceButtons, "slot").SetInt(NameId::ButtonType, 0);
        // The step is stored as a negative number, yet the position moves forward by 2 in the
        // scrolling test, so only its size counts there.
        fInventory.SetInt(NameId::InterfaceScrollStepSize, -2);
        fInventory.SetInt(NameId::InterfaceItemsScrollPosition, 0);
        // This link ties the inventory to the character; it is how adding an item to the character
        // can reach the interface's scroll position.
        fCharacter.SetLinkList(NameId::CharacterInterfaces, {fInventory}, false);
        TQulObjRef scene = NewScene("Items");
        for (const char* name : {"key", "coin", "map", "rope"})
            fItems.push_back(Child(scene, eObjects, NameId::SceneObjects, name));
    }
    // Reads the items back from the character, so the checks cover both which items are stored and
    // their order.
    std::vector<std::string> ItemNames() {
        TObjectList items;
        fCharacter.GetLinkList(NameId::CharacterItems, 0, items);
        std::vector<std::string> names;
        for (const TQulObjRef& i : items) names.push_back(i.GetName().CStr());
        return names;
    }
    TQulObjRef fCharacter, fInventory;
    TObjectList fItems;
};

TEST_F(TItemsTest, AddingAndRemovingItems) {
    EXPECT_TRUE(CharacterAddItem(fCharacter, fItems[0], false));
    EXPECT_FALSE(CharacterAddItem(fCharacter, fItems[0], true));
    EXPECT_TRUE(CharacterHasItem(fCharacter, fItems[0]));
    EXPECT_FALSE(CharacterHasItem(fCharacter, fItems[1]));
    // Key is already held and coin comes twice in the list, so only coin and map are added, each
    // once and in the order given.
    CharacterAddItems(fCharacter, {fItems[1], fItems[0], fItems[2], fItems[1]});
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"key", "coin", "map"}));
    EXPECT_TRUE(CharacterRemoveItem(fCharacter, fItems[1]));
    EXPECT_FALSE(CharacterRemoveItem(fCharacter, fItems[1]));
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"key", "map"}));
    EXPECT_FALSE(CharacterAddItem(TQulObjRef(), fItems[0], false));
    EXPECT_FALSE(CharacterAddItem(fCharacter, TQulObjRef(), false));
}

TEST_F(TItemsTest, AddingScrollsTheNewItemIntoView) {
    // Two slots, step 2: the third item moves the position to 2.
    CharacterAddItem(fCharacter, fItems[0], true);
    CharacterAddItem(fCharacter, fItems[1], true);
    EXPECT_EQ(fInventory.GetInt(NameId::InterfaceItemsScrollPosition), 0);
    // At position 0 the two slots show items 0 and 1. The new item has index 2, so one step of 2
    // brings it into view.
    CharacterAddItem(fCharacter, fItems[2], true);
    EXPECT_EQ(fInventory.GetInt(NameId::InterfaceItemsScrollPosition), 2);
    // An item already held does not scroll.
    fInventory.SetInt(NameId::InterfaceItemsScrollPosition, 0);
    EXPECT_FALSE(CharacterAddItem(fCharacter, fItems[2], true));
    EXPECT_EQ(fInventory.GetInt(NameId::InterfaceItemsScrollPosition), 0);
    // A step of 0 never scrolls.
    fInventory.SetInt(NameId::InterfaceScrollStepSize, 0);
    // Rope is the fourth item and lies outside the two slots, but without a step the position
    // cannot move.
    CharacterAddItem(fCharacter, fItems[3], true);
    EXPECT_EQ(fInventory.GetInt(NameId::InterfaceItemsScrollPosition), 0);
}

TEST_F(TGameOperationsTest, RandomValuesSpanTheirRange) {
    TQulObjRef value = Value("dice", 0);
    struct {
        uint32_t seed;
        int32_t minimum, maximum;
    } cases[] = {{1, 1, 6}, {77, -3, 3}, {5, 5, 5}, {9, 10, 9}};
    for (const auto& c : cases) {
        EngineSrand(c.seed);
        // A private generator with the same seed foretells the engine's next draw without using it
        // up.
        TRandom copy(c.seed);
        int32_t r = copy.Next();
        SetValueRandom(value, c.minimum, c.maximum);
        // Worked out in 64 bits so that a wide range cannot overflow. For 10 to 9 the count is 0
        // and is raised to 1, so the result stays at the minimum unless the draw is the largest
        // one.
        int64_t count = int64_t(c.maximum) - c.minimum + 1;
        if (count == 0) count = 1;
        // With 1 to 6 and a draw of 16384 the sum is 1 + 0.50002 * 6, about 4.0001, which is cut
        // to 4. The cast cuts towards zero, so in the range -3 to 3 a sum of -0.5 becomes 0.
        EXPECT_EQ(value.GetInt(NameId::ValueInt), int32_t(c.minimum + r / 32767.0 * count)) << c.seed;
    }
    // The generator's largest draw lands one past the maximum.
    uint32_t seed = 0;
    // Looks for a seed whose first draw is 32767. Then r / 32767.0 is exactly 1, and for the range
    // 5 to 5 the value is 5 + 1 * 1 = 6.
    for (;; ++seed) {
        TRandom probe(seed);
        if (probe.Next() == 32767) break;
    }
    EngineSrand(seed);
    SetValueRandom(value, 5, 5);
    EXPECT_EQ(value.GetInt(NameId::ValueInt), 6);
}

class TCommandsTest : public TGameOperationsTest {
protected:
    void SetUp() override {
        fInterface = Child(Game(), eInterfaces, NameId::GameInterfaces, "Verbs");
        // Types 3 and 6 are commands in these tests, 0 and 2 are not. The buttons that can be
        // cycled through are therefore those at index 0, 2 and 3.
        const int32_t types[] = {3, 0, 6, 3, 2};
        for (int32_t type : types) {
            TQulObjRef b = Child(fInterface, eButtons, NameId::InterfaceButtons, "b");
            b.SetInt(NameId::ButtonType, type);
            fButtons.push_back(b);
        }
    }
    void SetActive(const TQulObjRef& button) { fInterface.SetLink(NameId::InterfaceActiveCommand, button, false); }
    TQulObjRef Active() { return fInterface.GetLink(NameId::InterfaceActiveCommand); }
    TQulObjRef fInterface;
    TObjectList fButtons;
};

TEST_F(TCommandsTest, CyclingSkipsOtherButtonsAndUnmetConditions) {
    SetActive(fButtons[0]);
    CycleActiveCommand(fInterface);
    EXPECT_TRUE(Active().Equals(fButtons[2]));
    // The button whose condition fails is passed over; the search wraps.
    TQulObjRef never = Condition("never", 0, {});
    fButtons[3].SetLink(NameId::ButtonCondition, never, false);
    // From button 2 the search passes 3, whose condition fails, and 4, which is no command, and
    // then wraps round to 0.
    CycleActiveCommand(fInterface);
    EXPECT_TRUE(Active().Equals(fButtons[0]));
    // A negated failing condition is met.
    fButtons[3].SetBool(NameId::ButtonConditionNegate, true);
    SetActive(fButtons[2]);
    CycleActiveCommand(fInterface);
    EXPECT_TRUE(Active().Equals(fButtons[3]));
    // A current command that is not a button of the interface stays.
    SetActive(TQulObjRef());
    CycleActiveCommand(fInterface);
    EXPECT_TRUE(Active().IsEmpty());
}

TEST_F(TCommandsTest, TheOnlyUsableCommandStays) {
    // Type 1 is no command either, so the search goes once round and comes back to the button it
    // started from.
    for (size_t i = 1; i < fButtons.size(); ++i) fButtons[i].SetInt(NameId::ButtonType, 1);
    SetActive(fButtons[0]);
    CycleActiveCommand(fInterface);
    EXPECT_TRUE(Active().Equals(fButtons[0]));
    EXPECT_TRUE(IsCommandTypeButton(fButtons[0]));
    EXPECT_FALSE(IsCommandTypeButton(fButtons[1]));
    EXPECT_FALSE(IsCommandTypeButton(TQulObjRef()));
}

TEST_F(TCommandsTest, StandardCommandButton) {
    // The button is recognised through the interface it belongs to, so only this link decides; the
    // button's own fields stay unchanged.
    fInterface.SetLink(NameId::InterfaceStandardCommand, fButtons[2], false);
    EXPECT_TRUE(IsStandardCommandButton(fButtons[2]));
    EXPECT_FALSE(IsStandardCommandButton(fButtons[0]));
    EXPECT_FALSE(IsStandardCommandButton(TQulObjRef()));
}

TEST_F(TGameOperationsTest, ListingsSortByNameAndDescribeEachObject) {
    std::vector<std::wstring> lines;
    ListScenes(lines, fGame);
    ListConditions(lines, fGame);
    ListCharacters(lines, fGame);
    ListValues(lines, fGame);
    // Each call appends to the lines already there, so the four listings follow one another in
    // call order. An empty table still gets its heading and one line saying so.
    EXPECT_EQ(lines,
              (std::vector<std::wstring>{L"All Scenes:", L"This Game Has No Scenes", L"All Conditions:",
                                         L"This Game Has No Conditions", L"All Characters:",
                                         L"This Game Has No Characters", L"All Values:", L"This Game Has No Values"}));

    // Created before "Attic" but expected after it, which shows that the listing follows the names
    // and not the order of creation.
    TQulObjRef hall = NewScene("hall");
    TQulObjRef attic = NewScene("Attic");
    attic.SetBool(NameId::SceneIsMenu, true);
    attic.SetInt(NameId::SceneBrightness, 80);
    attic.SetPath(NameId::SceneBackgroundMusic, L"music/attic.ogg");
    attic.SetInt(NameId::SceneMusicVolume, 70);
    attic.SetInt(NameId::SceneMusicBalance, -10);
    TQulObjRef hero = Child(Game(), eCharacters, NameId::GameCharacterLinks, "Hero");
    hero.SetLink(NameId::CharacterScene, hall, false);
    hero.SetBool(NameId::CharacterActive, true);
    hero.SetInt(NameId::CharacterVisibility, 100);
    TQulObjRef ghost = Child(Game(), eCharacters, NameId::GameCharacterLinks, "Ghost");
    ghost.SetInt(NameId::CharacterVisibility, 0);
    ghost.SetBool(NameId::CharacterActive, false);
    TQulObjRef value = Child(hall, eValues, NameId::SceneValues, "Score");
    value.SetInt(NameId::ValueInt, 42);

    auto id = [](const TQulObjRef& r) { return std::to_wstring(r->GetObjectId()); };
    lines.clear();
    ListScenes(lines, fGame);
    // One heading and three lines for each of the two scenes: description, music and an empty
    // line, so 1 + 2 * 3 = 7.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], L"Scene: \"Attic\" (Id: " + id(attic) + L"), Menu, Brightness: 80%");
    // The path was set with a slash and is listed with a backslash.
    EXPECT_EQ(lines[2], L"Background Music: music\\attic.ogg, Volume: 70, Balance: -10");
    EXPECT_EQ(lines[3], L"");
    // Searching backwards from position 0 can only match at the start, so this compares the
    // beginning of the line. The brightness of "hall" was never set and is left open.
    EXPECT_EQ(lines[4].rfind(L"Scene: \"hall\" (Id: " + id(hall) + L"), Playable Scene, Brightness: ", 0), 0u)
        << lines[4];

    lines.clear();
    ListCharacters(lines, fGame);
    ASSERT_EQ(lines.size(), 7u);
    // A character without a scene is listed with an empty scene name and the id -1.
    EXPECT_EQ(lines[1], L"Character: \"Ghost\" (Id: " + id(ghost) + L"), Current Scene: \"\" (Id: -1)");
    EXPECT_EQ(lines[2], L"Active: False, Visibility: 0%");
    EXPECT_EQ(lines[4],
              L"Character: \"Hero\" (Id: " + id(hero) + L"), Current Scene: \"hall\" (Id: " + id(hall) + L")");
    EXPECT_EQ(lines[5], L"Active: True, Visibility: 100%");

    lines.clear();
    ListValues(lines, fGame);
    // Values take a single line each and have no empty line between them.
    EXPECT_EQ(lines,
              (std::vector<std::wstring>{L"All Values:", L"Value: \"Score\" (Id: " + id(value) + L"), Value: 42"}));
}

TEST_F(TGameOperationsTest, DisplayTextsComeFromTheLinkedTexts) {
    TQulObjRef scene = NewScene("Kitchen");
    TQulObjRef object = Child(scene, eObjects, NameId::SceneObjects, "Knife");
    EXPECT_EQ(GetObjectNameText(object), L"Knife");  // falls back to its own name
    TTextList items(1);
    items[0].text = TCountedString("a sharp knife");
    // The test never creates this text: the new object already has one linked. While that text is
    // empty, the object's own name is shown.
    TQulObjRef text = object.GetLink(NameId::ObjectName);
    ASSERT_FALSE(text.IsEmpty());
    text.SetTextList(NameId::TextTextLanguages, items);
    EXPECT_EQ(GetObjectNameText(object), L"a sharp knife");
    EXPECT_EQ(GetSceneNameText(TQulObjRef()), L"");
    EXPECT_EQ(GetObjectNameText(TQulObjRef()), L"");
    EXPECT_EQ(GetButtonNameText(TQulObjRef()), L"");
}

TEST_F(TGameOperationsTest, ActionPartNamesAndRenumbering) {
    // The command numbers follow the order of these two calls: command 1 below is shown as "Start
    // action", the second name registered.
    RegisterActionPartCommandName(false, L"Stop");
    RegisterActionPartCommandName(true, L"Start action");
    TQulObjRef scene = NewScene("Lab");
    TQulObjRef action = Child(scene, eActions, NameId::SceneActions, "Open");
    TQulObjRef part = Child(action, eActionParts, NameId::ActionActionParts, "old");
    part.SetInt(NameId::ActionPartCommand, 1);
    part.SetLink(NameId::ActionPartLink, action, false);
    part.SetPath(NameId::ActionPartPath, L"sounds\\door.ogg");
    // The display name is put together from the command's name, the name of the linked object and
    // the file name without its folder.
    EXPECT_EQ(GetActionPartDisplayName(part), L"Start action 'Open' 'door.ogg'");
    // Stores the composed text as the part's own name; the call before only returned it and left
    // "old" in place.
    ApplyActionPartDisplayName(part);
    EXPECT_STREQ(part.GetName().CStr(), "Start action 'Open' 'door.ogg'");
    EXPECT_EQ(FormatActionPartLink(part, L"Run", L"now"), L"Run 'Open' now");
    EXPECT_EQ(FormatActionPartFile(part, L"Play"), L"Play 'door.ogg'");
    part.SetInt(NameId::ActionPartCommand, 99);
    // Command 99 has no registered name. Its place stays empty, but the space after it remains, so
    // the text starts with a blank.
    EXPECT_EQ(GetActionPartDisplayName(part), L" 'Open' 'door.ogg'");
    // The data set shows action parts by their display name.
    std::wstring shown;
    ASSERT_TRUE(part->GetTypeGroup()->GetDisplayName(part.Get(), shown));
    EXPECT_EQ(shown, L" 'Open' 'door.ogg'");

    // Renumbering: block commands indent what follows, 6 ends a block, 5 (else)
    // sits one level out.
    struct {
        int32_t command;
        const char* name;
    } parts[] = {{69, " 1 If x"}, {0, "12  Say hello"}, {5, "Else"}, {0, "Say bye"}, {6, "End if"}, {0, "42"}};
    TQulObjRef numbered = Child(scene, eActions, NameId::SceneActions, "Numbered");
    for (const auto& p : parts) {
        TQulObjRef ap = Child(numbered, eActionParts, NameId::ActionActionParts, p.name);
        ap.SetInt(NameId::ActionPartCommand, p.command);
    }
    // Old numbers are taken off before new ones are set: "12  Say hello" becomes " 2   Say hello",
    // with the number in two places, a space and two blanks of indent. "42" consists of digits
    // only and is kept as the name, giving " 6 42".
    RenumberActionParts(numbered, true);
    TObjectList list;
    numbered.GetLinkList(NameId::ActionActionParts, 0, list);
    std::vector<std::string> names;
    for (const TQulObjRef& ap : list) names.push_back(ap.GetName().CStr());
    // Command 69 opens a block, so part 2 is indented. Else moves out for its own line only and
    // part 4 is indented again. The closing command 6 still has the indent, and the part after it
    // is back at the outer level.
    EXPECT_EQ(names, (std::vector<std::string>{" 1 If x", " 2   Say hello", " 3 Else", " 4   Say bye", " 5   End if",
                                               " 6 42"}));
    RenumberActionParts(numbered, false);
    numbered.GetLinkList(NameId::ActionActionParts, 0, list);
    // With false the numbers are removed but the indent stays.
    EXPECT_STREQ(list[1].GetName().CStr(), "  Say hello");
    RegisterActionPartCommandName(false, L"only");
}

TEST_F(TGameOperationsTest, ModelsAndMirroredSprites) {
    TQulObjRef scene = NewScene("Models");
    TQulObjRef object = Child(scene, eObjects, NameId::SceneObjects, "Statue");
    TQulObjRef animation = Child(object, eAnimations, NameId::ObjectAnimations, "idle");
    object.SetPath(NameId::ObjectModel, L"models\\statue.json");
    // The animation has no model path of its own; the answer comes from the object above it.
    EXPECT_TRUE(HasModel(animation));
    object.SetPath(NameId::ObjectModel, L"models\\statue.obj");
    EXPECT_FALSE(HasModel(animation));
    // A name made up of the extension alone does not count as a model, although it ends in .json.
    object.SetPath(NameId::ObjectModel, L"models\\.json");
    EXPECT_FALSE(HasModel(animation));
    EXPECT_FALSE(HasOutfitModel(animation));
    EXPECT_FALSE(HasModel(TQulObjRef()));

    TSpriteList sprites{TSprite(L"a.png"), TSprite(L"b.png")};
    animation.SetSpriteList(NameId::AnimationSprites, sprites);
    SetAnimationSpritesMirrored(animation, true);
    // Fills the list again from the animation, so the check sees the stored flags and not those of
    // the local sprites.
    animation.GetSpriteList(NameId::AnimationSprites, sprites);
    EXPECT_TRUE(sprites[0].IsMirrored() && sprites[1].IsMirrored());
    SetAnimationSpritesMirrored(animation, false);
    animation.GetSpriteList(NameId::AnimationSprites, sprites);
    EXPECT_FALSE(sprites[0].IsMirrored() || sprites[1].IsMirrored());
}

TEST(GameOperations, ImmediateExecutionTypes) {
    std::vector<int32_t> immediate;
    // The range starts at -1 and goes past the last expected type, so the exact comparison also
    // catches a type that is wrongly taken as immediate.
    for (int32_t t = -1; t <= 40; ++t)
        if (IsImmediateExecutionType(t)) immediate.push_back(t);
    EXPECT_EQ(immediate, (std::vector<int32_t>{1, 2, 7, 13, 15, 16, 18, 19, 20, 22, 24, 26, 28, 34, 35, 36}));
    EXPECT_FALSE(GetShowTextIds());
    SetShowTextIds(true);
    EXPECT_TRUE(GetShowTextIds());
    // The setting belongs to no game object and would stay on for later tests.
    SetShowTextIds(false);
}

}  // namespace
