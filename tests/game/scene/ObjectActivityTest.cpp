#include <gtest/gtest.h>

#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "game/scene/ObjectActivity.h"
#include "game/scene/SceneTestSupport.h"

using namespace scenetest;

namespace {

class TCountingHandler : public TEventHandlerInterface {
public:
    std::vector<int32_t> fields;
    void OnDataChanged(int32_t fieldId, TQuillmoranObject*) override { fields.push_back(fieldId); }
};

class ObjectActivity : public ::testing::Test {
protected:
    TQuillmoranGame game;
    TQulObjRef object = MakeSceneObject(game, "lamp");

    TQulObjRef MakeCondition(const char* name, bool variable, bool value) {
        TQulObjRef condition;
        game.CreateObject(condition, eConditions, object.GetParent(), NameId::SceneConditions, false);
        condition->SetName(TCountedString(name));
        condition.SetBool(NameId::ConditionIsVariable, variable, kSetSilentIfChanged);
        condition.SetBool(NameId::ConditionValue, value, kSetSilentIfChanged);
        return condition;
    }
    TQulObjRef MakeValue(int32_t number) {
        TQulObjRef value;
        game.CreateObject(value, eValues, object.GetParent(), NameId::SceneValues, false);
        value.SetInt(NameId::ValueInt, number, kSetSilentIfChanged);
        return value;
    }
};

TEST_F(ObjectActivity, TruthTableOfNegationConditionValueAndOperators) {
    struct TCase {
        bool negate;
        int condition;  // -1 none, 0 false, 1 true
        int value;      // -1 none, else ValueInt
        int32_t op, number;
        bool active;
    };
    const TCase cases[] = {
        {false, -1, -1, 0, 0, true}, {true, -1, -1, 0, 0, false}, {false, 1, -1, 0, 0, true},
        {true, 1, -1, 0, 0, false},  {false, 0, -1, 0, 0, false}, {true, 0, -1, 0, 0, true},
        {false, -1, 2, 3, 5, true},  {false, -1, 5, 3, 5, false}, {false, -1, 5, 0, 5, true},
        {false, -1, 5, 1, 5, false}, {false, -1, 5, 2, 5, true},  {false, -1, 6, 4, 5, true},
        {false, -1, 5, 5, 5, false}, {false, -1, 5, 7, 5, false}, {true, -1, 5, 7, 5, false},
        {false, 0, 2, 3, 5, true},   {false, 0, 9, 3, 5, false},  {true, 0, 9, 3, 5, true},
        {false, 1, 9, 3, 5, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "negate " << c.negate << " condition " << c.condition << " value "
                                          << c.value << " op " << c.op << " number " << c.number);
        object.SetBool(NameId::ObjectConditionNegate, c.negate, kSetSilentIfChanged);
        object.ClearLink(NameId::ObjectCondition, false);
        object.ClearLink(NameId::ObjectValue, false);
        if (c.condition >= 0)
            object.SetLink(NameId::ObjectCondition, MakeCondition("c", true, c.condition == 1), false);
        if (c.value >= 0) object.SetLink(NameId::ObjectValue, MakeValue(c.value), false);
        object.SetInt(NameId::ObjectValueOperator, c.op, kSetSilentIfChanged);
        object.SetInt(NameId::ObjectValueInt, c.number, kSetSilentIfChanged);
        EXPECT_EQ(ObjectIsActive(object, kObjectActivityFields), c.active);
    }
}

TEST_F(ObjectActivity, CycleWarnsOnceWithItsChainAndKeepsWhatWasWatched) {
    TQulObjRef a = MakeCondition("A", false, false), b = MakeCondition("B", false, false);
    TQulObjRef valueA = MakeValue(1), valueB = MakeValue(2);
    a.SetLinkList(NameId::ConditionConditions, {valueA, b}, false);
    b.SetLinkList(NameId::ConditionConditions, {valueB, a}, false);
    object.SetLink(NameId::ObjectCondition, a, false);

    LogCapture log;
    TCountingHandler handler;
    TObjectList watched;
    RegisterConditionHandlers(object, &handler, kObjectActivityFields, watched);
    std::string text = log.Text();
    std::string expected = "Condition 'A' (id: " + std::to_string(a->GetObjectId()) +
                           ") has a cyclic reference: 'A' (id: " + std::to_string(a->GetObjectId()) +
                           ") - 'B' (id: " + std::to_string(b->GetObjectId()) +
                           ") - 'A' (id: " + std::to_string(a->GetObjectId()) + ")";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(text.find("cyclic"), text.rfind("cyclic"));
    ASSERT_EQ(watched.size(), 2u);

    valueB.SetInt(NameId::ValueInt, 7);
    EXPECT_EQ(handler.fields, std::vector<int32_t>{NameId::ValueInt});
    (void)ObjectIsActive(object, kObjectActivityFields);  // never hangs

    ReleaseConditionHandlers(object, &handler, kObjectActivityFields, watched);
    EXPECT_TRUE(watched.empty());
    valueA.SetInt(NameId::ValueInt, 9);
    EXPECT_EQ(handler.fields.size(), 1u);
}

TEST_F(ObjectActivity, PartsWithoutLinkButWithSettingsArePolledEachTick) {
    TQulObjRef combined = MakeCondition("scripted", false, false);
    TQulObjRef variable = MakeCondition("flag", true, true);
    combined.SetLinkList(NameId::ConditionConditions, {TQulObjRef(), variable}, false);
    combined.SetStringList(NameId::ConditionSettings, {TCountedString("return true"), TCountedString("")},
                           kSetSilentIfChanged);
    object.SetLink(NameId::ObjectCondition, combined, false);
    TQulObjRef value = MakeValue(3);
    object.SetLink(NameId::ObjectValue, value, false);

    TCountingHandler handler;
    TObjectList watched;
    RegisterConditionHandlers(object, &handler, kObjectActivityFields, watched);
    EXPECT_TRUE(IsPolledConditionHandler(&handler));
    EXPECT_EQ(watched.size(), 1u);  // the variable condition; the value is watched apart
    PollConditionHandlers();
    PollConditionHandlers();
    EXPECT_EQ(handler.fields, (std::vector<int32_t>{NameId::ConditionValue, NameId::ConditionValue}));
    value.SetInt(NameId::ValueInt, 4);
    variable.SetBool(NameId::ConditionValue, false);
    EXPECT_EQ(handler.fields.size(), 4u);

    ReleaseConditionHandlers(object, &handler, kObjectActivityFields, watched);
    EXPECT_FALSE(IsPolledConditionHandler(&handler));
    PollConditionHandlers();
    value.SetInt(NameId::ValueInt, 5);
    EXPECT_EQ(handler.fields.size(), 4u);
}

}  // namespace
