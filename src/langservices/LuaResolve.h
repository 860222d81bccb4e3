#pragma once
// Links the names of a scope tree: each use to the local declaration it sees,
// every other name to a global entry of the root, and the keys indexed on
// variables, globals and fields to field entries.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "langservices/LuaScopeTree.h"

struct lua_State;

// What a language service hands the pass. Every member may be left empty.
struct LuaResolveService {
    // One entry per token, sized by the caller; gets the innermost node.
    std::vector<LNode*>* tokenNodes = nullptr;
    // Token index to the use, index node, declaration or keyword group there.
    std::unordered_map<int32_t, LNode*>* nodeMap = nullptr;
    // Whether the service's known-globals table knows a name.
    std::function<bool(const std::string&)> knownGlobals;
    // The engine's Lua state, asked for globals nothing else knows.
    lua_State* lua = nullptr;
};

// Runs the pass over a tree that the builder has just made. Without a
// service only the tree is filled.
void ResolveLuaScopes(const LuaResolveService* service, LScopeNode* root);

// Whether reading the global `name` (through the metamethods of the global
// table) gives a value other than nil. A Lua error raised on the way is
// contained and counts as unknown; the stack is left as it was.
bool LuaStateHasGlobal(lua_State* lua, const std::string& name);

// While it lives, Lua code run on the state (metamethods the language
// services trigger by reading values) raises an error after `limit`
// instructions, so a metamethod that loops cannot hang the editor. The hook
// in place before (a debugger's, a profiler's) comes back afterwards.
class LuaInstructionLimit {
public:
    LuaInstructionLimit(lua_State* lua, int limit);
    ~LuaInstructionLimit();
    LuaInstructionLimit(const LuaInstructionLimit&) = delete;
    LuaInstructionLimit& operator=(const LuaInstructionLimit&) = delete;

private:
    lua_State* lua_;
    void (*hook_)(lua_State*, struct lua_Debug*);
    int mask_;
    int count_;
};

// Instructions a metamethod may run during one read of the live state.
inline constexpr int kLuaServiceInstructionLimit = 1000000;
