// The tools' list providers without a window: value marks, search filtering
// and match ranges, selection reports, the indentation of bus and mixer rows
// and the callback runners.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "audio/soundengine/AudioMixer.h"
#include "audio/soundengine/RandomBus.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "devtools/toolswindow/DataProviders.h"

namespace {

TEST(ToolProviders, ValueMarksShowTheIntegerWithTwoDecimalsOfTheFraction) {
    const struct {
        int32_t i;
        float f;
        const char* mark;
    } cases[] = {
        {-12, 3456 / 1000.0f, "-12.45"},
        {-12, 3004 / 1000.0f, "-12"},
        {0, 0.0f, "0"},
        {0, 0.5f, "0.50"},
        {7, -2.25f, "7.25"},
        {1234567, 0.1f, "1234567.10"},
        {-2147483647 - 1, 0.0f, "2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatValueMark(c.i, c.f), c.mark) << c.i << " " << c.f;
}

TEST(ToolProviders, SearchKeepsNamesWithoutRegardToCaseAndRangesOnlyExactMatches) {
    EXPECT_TRUE(NameMatchesSearch("Door", "door"));
    EXPECT_TRUE(NameMatchesSearch("Backdoor", "door"));
    EXPECT_FALSE(NameMatchesSearch("Floor", "door"));
    EXPECT_TRUE(NameMatchesSearch("Floor", ""));
    EXPECT_TRUE(FindMatchRanges("Door", "door").empty());
    EXPECT_EQ(FindMatchRanges("Backdoor", "door"), (std::vector<MatchRange>{{4, 8}}));
    EXPECT_EQ(FindMatchRanges("aaaa", "aa"), (std::vector<MatchRange>{{0, 2}, {1, 3}, {2, 4}}));
    EXPECT_TRUE(FindMatchRanges("aaaa", "").empty());
}

class ObjectProviders : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<TQuillmoranGame>();
        for (const char* name : {"Door", "Backdoor", "Floor"}) {
            TQulObjRef scene;
            game->CreateObject(scene, eScenes, game->GetGameObject(), NameId::GameSceneLinks, false);
            scene.SetName(TCountedString(name));
            scenes.push_back(scene);
        }
    }
    std::unique_ptr<TQuillmoranGame> game;
    TObjectList scenes;
};

TEST_F(ObjectProviders, SelectionCallbacksGetTheSingleSelectedObjectElseAnEmptyRef) {
    auto* provider = new SearchableQulObjProvider();
    ListBox list(provider);
    provider->SetObjects(scenes);
    std::vector<std::string> seen;
    provider->selectionCallbacks.push_back(
        [&](TQulObjRef ref) { seen.push_back(ref.IsEmpty() ? "<empty>" : ref.GetName().CStr()); });
    list.SetSelection(1);
    provider->OnSelectionChanged(list.GetSelectedIndices());
    list.SelectIndex(2, false);
    provider->OnSelectionChanged(list.GetSelectedIndices());
    list.ClearSelection();
    provider->OnSelectionChanged(list.GetSelectedIndices());
    EXPECT_EQ(seen, (std::vector<std::string>{"Backdoor", "<empty>", "<empty>"}));
    // A selected index past the rows does nothing.
    list.SetSelection(7);
    EXPECT_EQ(list.GetSelection(), -1);
    EXPECT_TRUE(provider->RowObject(7).IsEmpty());
    EXPECT_STREQ(provider->GetItemText(7), "");
}

TEST_F(ObjectProviders, QulObjProviderListsNamesInOrder) {
    QulObjProvider provider;
    provider.SetObjects(scenes);
    ASSERT_EQ(provider.GetCount(), 3);
    EXPECT_STREQ(provider.GetItemText(2), "Floor");
    EXPECT_EQ(provider.currentIndex, -1);
    EXPECT_FALSE(provider.reorderable || provider.editable || provider.filtered);
}

TEST_F(ObjectProviders, PlainConditionsShowTheirValueAndCombinedOnesTheEvaluatedValueUnderTheLinkMark) {
    auto icons = [](const TQulObjRef& condition) {
        std::vector<std::string> names;
        for (const std::string* icon : ConditionIcons(condition)) names.push_back(*icon);
        return names;
    };
    TQulObjRef lit, combined;
    game->CreateObject(lit, eConditions, scenes[0], NameId::SceneConditions, false);
    lit.SetBool(NameId::ConditionIsVariable, true, kSetSilentIfChanged);
    lit.SetBool(NameId::ConditionValue, true, kSetSilentIfChanged);
    EXPECT_EQ(icons(lit), (std::vector<std::string>{"condition-true.png"}));
    lit.SetBool(NameId::ConditionValue, false, kSetSilentIfChanged);
    EXPECT_EQ(icons(lit), (std::vector<std::string>{"condition-false.png"}));
    // A condition made of the plain one, negated: its own stored value is
    // false and does not count.
    game->CreateObject(combined, eConditions, scenes[0], NameId::SceneConditions, false);
    combined.SetBool(NameId::ConditionIsVariable, false, kSetSilentIfChanged);
    combined.SetBool(NameId::ConditionValue, false, kSetSilentIfChanged);
    TObjectList parts;
    AppendObjRef(parts, lit, false);
    combined.SetLinkList(NameId::ConditionConditions, parts, false);
    combined.SetBool(NameId::ConditionReturnNegate, true, kSetSilentIfChanged);
    EXPECT_EQ(icons(combined), (std::vector<std::string>{"condition-true.png", "condition-linked.png"}));
    EXPECT_TRUE(icons(TQulObjRef()).empty());
}

TEST(ToolProviders, BusAndMixerRowsIndentThreeSpacesALevel) {
    soundengine::RandomBus random;
    random.name = "Steps";
    for (int i = 0; i < 3; ++i) {
        auto* child = new soundengine::RandomBus();
        child->name = "Step" + std::to_string(i);
        random.AddChild(child);
    }
    SoundDataProvider provider;
    provider.AddBusTree(&random, 2);
    soundengine::AudioMixer master;
    master.name = "master";
    auto* music = new soundengine::AudioMixer();
    music->name = "music";
    master.AddChild(music);
    provider.AddMixerTree(&master, 0);
    EXPECT_EQ(provider.depths, (std::vector<int32_t>{2, 3, 3, 3, 0, 1}));
    provider.TakeRows();
    ASSERT_EQ(provider.GetCount(), 6);
    EXPECT_EQ(std::string(provider.GetItemText(0)).rfind("      Steps 1.00", 0), 0u) << provider.GetItemText(0);
    EXPECT_EQ(std::string(provider.GetItemText(1)).rfind("         Step0 ", 0), 0u) << provider.GetItemText(1);
    EXPECT_EQ(std::string(provider.GetItemText(4)).rfind("Mixer: master 1.00", 0), 0u) << provider.GetItemText(4);
    EXPECT_EQ(std::string(provider.GetItemText(5)).rfind("   Mixer: music ", 0), 0u) << provider.GetItemText(5);
    // The nodes are forgotten once their rows are taken.
    EXPECT_TRUE(provider.buses.empty());
    EXPECT_TRUE(provider.mixers.empty());
}

TEST(ToolProviders, InvokeAllRunsInOrderAndAnEmptyEntryThrows) {
    std::string order;
    std::vector<std::function<void()>> calls{[&] { order += "a"; }, [&] { order += "b"; }};
    InvokeAll(calls);
    EXPECT_EQ(order, "ab");
    std::vector<std::function<void(int32_t)>> withInt{[&](int32_t v) { order += std::to_string(v); }};
    InvokeAllWithInt(withInt, 7);
    EXPECT_EQ(order, "ab7");
    calls.push_back(nullptr);
    EXPECT_THROW(InvokeAll(calls), std::bad_function_call);
}

}  // namespace
