#pragma once
// A Lua state for fuzz targets that run input as Lua: bounded in memory (an
// allocator that refuses past the limit) and in steps (a count hook that
// raises an error), so that only the code under test can hang or grow
// without end.
#include <cstdlib>

#include <lua.hpp>

namespace luafuzz {

constexpr size_t kMemoryLimit = 64u << 20;
constexpr int kStepHookEvery = 1000;
constexpr int kStepLimit = 200000;  // in hook calls

struct TBudget {
    size_t used = 0;
    int steps = 0;
};

inline void* Allocate(void* ud, void* ptr, size_t oldSize, size_t newSize) {
    auto* budget = static_cast<TBudget*>(ud);
    const size_t old = ptr ? oldSize : 0;
    if (newSize == 0) {
        budget->used -= old;
        std::free(ptr);
        return nullptr;
    }
    if (newSize > old && budget->used + (newSize - old) > kMemoryLimit) return nullptr;
    void* out = std::realloc(ptr, newSize);
    if (out) budget->used = budget->used - old + newSize;
    return out;
}

inline void CountSteps(lua_State* L, lua_Debug*) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    if (++static_cast<TBudget*>(ud)->steps > kStepLimit) luaL_error(L, "step limit");
}

// A new state over the budget with the step hook set; null when it cannot
// be made.
inline lua_State* NewBoundedState(TBudget& budget) {
    lua_State* L = lua_newstate(Allocate, &budget);
    if (L) lua_sethook(L, CountSteps, LUA_MASKCOUNT, kStepHookEvery);
    return L;
}

}  // namespace luafuzz
