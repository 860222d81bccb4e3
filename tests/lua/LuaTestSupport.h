#pragma once
// Shared fixture of the Lua tests: a host over the small test data set, the
// log captured, and helpers that evaluate Lua expressions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DataTestSupport.h"
#include "lua/LuaHost.h"

namespace testlua {

// tostring of the expression's value on the host's state ("<error>" when it
// fails).
inline std::string EvalToString(lua_State* L, const std::string& expression) {
    int top = lua_gettop(L);
    if (!TLuaHost::RunStringWithResult("return tostring(" + expression + ")")) return "<error>";
    std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<nil>";
    lua_settop(L, top);
    return out;
}

class THostTest : public ::testing::Test {
protected:
    void SetUp() override {
        fDataSet = std::make_unique<testdata::TTestDataSet>();
        ASSERT_TRUE(TLuaHost::Create(fDataSet.get(), L"", L""));
        L = TLuaHost::GetState();
    }
    void TearDown() override {
        TLuaHost::Destroy();
        fDataSet.reset();
    }

    std::string Eval(const std::string& expression) { return EvalToString(L, expression); }
    // Runs a chunk that must succeed.
    void Run(const std::string& code) { ASSERT_TRUE(TLuaHost::RunString(code, "=test")) << code; }

    std::unique_ptr<testdata::TTestDataSet> fDataSet;
    testdata::TLogCapture fLog;
    lua_State* L = nullptr;
};

// Sets the log level for the test's lifetime.
class TLogLevel {
public:
    explicit TLogLevel(int level) : fOld(LogLevel.load()) { SetLogLevel(level); }
    ~TLogLevel() { SetLogLevel(fOld); }

private:
    int fOld;
};

}  // namespace testlua
