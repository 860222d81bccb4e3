// Member completion on the engine's own values in a Lua host over a small
// game: an object lists its fixed members and its data fields without the
// kind's prefix, a data-table global lists the table's objects by name.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/Container.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/ScriptEditor.h"
#include "langservices/LuaLangInterface.h"
#include "lua/LuaGameTestSupport.h"

namespace {

class LuaServiceObjectsTest : public testlua::TGameObjectsTest {
protected:
    void SetUp() override {
        TGameObjectsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the code below would go on with a game or Lua state that may not exist.
        if (HasFatalFailure()) return;
        SetCurrentSkin(&skin);
        root = std::make_unique<BaseContainer>();
        root->Resize(800, 600);
        editor = new ScriptEditor();
        editor->SetRect({0, 0, 800, 600});
        root->AddChild(editor);
        service = new LuaLangInterface(editor, nullptr, fGame.get(), L);
        editor->SetLangInterface(service);
        editor->Focus();
    }
    void TearDown() override {
        // The widgets go first, while the skin and the base fixture's game and Lua state, which
        // the service was given, still exist.
        root.reset();
        SetCurrentSkin(nullptr);
        TGameObjectsTest::TearDown();
    }
    // Puts the caret at the end of the text and sends a dot through the root as if typed, so
    // "door" is completed as "door."; the names come back in list order.
    std::vector<std::string> Complete(const std::string& text) {
        editor->SetText(text);
        editor->carets[0] = {text.size(), text.size(), text.size(), 0};
        Event e(kEventText, nullptr);
        e.key = '.';
        root->OnEvent(e);
        std::vector<std::string> names;
        for (const LCompletionItem& item : service->CompletionItems()) names.push_back(item.name);
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    CssSkin skin;
    std::unique_ptr<BaseContainer> root;
    ScriptEditor* editor = nullptr;
    LuaLangInterface* service = nullptr;
};

TEST_F(LuaServiceObjectsTest, AnObjectListsItsMembersWithoutTheKindsPrefix) {
    // The reference is pushed and lua_setglobal pops it, so the stack is empty before completion
    // and the final lua_gettop check measures the service alone.
    PushQulObjectRef(L, door);
    lua_setglobal(L, "door");
    const auto names = Complete("door");
    for (const char* fixed : {"id", "empty", "tableId", "name", "order", "parent", "parentField"})
        EXPECT_TRUE(Has(names, fixed)) << fixed;
    // Objects' fields are named "Object..." in the project format.
    EXPECT_TRUE(Has(names, "Visibility"));
    EXPECT_TRUE(Has(names, "Position"));
    // rfind with position 0 can match only at the start: "ObjectVisibility" would give 0 and fail,
    // while "Visibility" gives npos.
    for (const std::string& name : names) EXPECT_NE(name.rfind("Object", 0), 0u) << name;
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaServiceObjectsTest, ADataTableListsItsObjects) {
    // The global's name is asked of the game; an empty one would make the text just a dot, hence
    // the assertion.
    const std::string scenes = fGame->GetTablePluralName(eScenes, false);
    ASSERT_FALSE(scenes.empty());
    const auto names = Complete(scenes);
    EXPECT_TRUE(Has(names, "Room")) << "the scene made by the fixture";
    const auto objects = Complete("Objects");
    EXPECT_TRUE(Has(objects, "Door"));
    EXPECT_TRUE(Has(objects, "Chest"));
}

}  // namespace
