#pragma once
// A Lua host over a small game: a room with a door, a window and a chest (the
// chest holding a key), for the tests of data objects in Lua.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LuaTestSupport.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/ObjectPath.h"

namespace testlua {

class TGameObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fGame = std::make_unique<TQuillmoranGame>();
        ASSERT_TRUE(TLuaHost::Create(fGame.get(), L"", L""));
        L = TLuaHost::GetState();
        SetPathDataSet(fGame.get());
        room = Child(fGame->GetGameObject(), eScenes, NameId::GameSceneLinks, "Room");
        door = Child(room, eObjects, NameId::SceneObjects, "Door");
        window = Child(room, eObjects, NameId::SceneObjects, "Window");
        chest = Child(room, eObjects, NameId::SceneObjects, "Chest");
        key = Child(chest, eAnimations, NameId::ObjectAnimations, "Key");
    }
    void TearDown() override {
        SetPathDataSet(nullptr);
        TLuaHost::Destroy();
        fGame.reset();
    }
    TQulObjRef Child(const TQulObjRef& parent, int32_t tableId, int32_t fieldId, const char* name) {
        TQulObjRef child;
        fGame->CreateObject(child, tableId, parent, fieldId, false);
        child.SetName(TCountedString(name));
        return child;
    }
    std::string Eval(const std::string& expression) { return EvalToString(L, expression); }
    void Run(const std::string& code) { ASSERT_TRUE(TLuaHost::RunString(code, "=test")) << code; }
    // The error message of a chunk that must fail ("" when it ran).
    std::string ErrorOf(const std::string& code) {
        const std::string wrapped = "local ok, e = pcall(function() " + code + " end) return ok and '' or tostring(e)";
        const int top = lua_gettop(L);
        if (!TLuaHost::RunStringWithResult(wrapped)) return "<load error>";
        std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_settop(L, top);
        return out;
    }

    std::unique_ptr<TQuillmoranGame> fGame;
    testdata::TLogCapture fLog;
    lua_State* L = nullptr;
    TQulObjRef room, door, window, chest, key;
};

}  // namespace testlua
