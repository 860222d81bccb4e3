/*
 * Turns short Lua sources into scope trees and compares them with expected text dumps, first for
 * the shape of the tree and then for what its names resolve to. The text goes through the front
 * end's parse, the tree builder, the resolver and the dump, in that order, because the resolver
 * marks the nodes that the dump then prints. A service can add a Lua state and a callback that
 * make further globals known, or take maps from tokens to nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <lua.hpp>

#include "langservices/LuaFrontEnd.h"
#include "langservices/LuaResolve.h"
#include "langservices/LuaScopeTree.h"

namespace {

// The front end is declared before the tree, so it outlives it, and its tokens are still there for
// the dump. A null service leaves the resolver with the source text alone.
std::string Scopes(const std::string& text, const LuaResolveService* service = nullptr) {
    LuaFrontEnd front(text);
    std::unique_ptr<LScopeNode> root(BuildLuaScopeTree(front.Parse()));
    ResolveLuaScopes(service, root.get());
    return DumpLuaScopes(root.get(), front.Tokens());
}

}  // namespace

// A dump line is indented by two blanks per level and starts with the source line of its node.
// Constant keys become index nodes, so t['k'] gives .k and t[10] gives #10, while t[i] gives none
// and records the use of i ahead of the assignment. Keyword groups come after the other children
// of their scope.
TEST(LuaScopeTree, WhatTheBuilderRecords) {
    struct Case {
        const char* text;
        const char* dump;
    } cases[] = {
        {"", "1 chunk\n"},
        {"local x = x", "1 chunk\n  1 declare x [local]\n  1 use x [local]\n"},
        {"local function f() return f() end", "1 chunk\n  1 declare f [local]\n  1 function\n    1 use f [upvalue]\n"
                                              "  1 function keywords function end return\n"},
        {"function a.b:c(x) end",
         "1 chunk\n  1 index .c\n    1 index .b\n      1 declare a [global function]\n  1 function\n"
         "    1 declare x [local]\n  1 function keywords function end\n"},
        {"t[i] = 1", "1 chunk\n  1 use i [global]\n  1 assign\n    1 use t [known global]\n"},
        {"t['k'].x = 1", "1 chunk\n  1 assign\n    1 index .x\n      1 index .k\n        1 use t [known global]\n"},
        {"t[10] = 1", "1 chunk\n  1 assign\n    1 index #10\n      1 use t [known global]\n"},
        {"a:b().c = 1", "1 chunk\n  1 assign\n    1 index .b\n      1 use a [known global]\n"},
        {"(f)(x)", "1 chunk\n  1 use f [global]\n  1 use x [global]\n"},
        {"require('mod')", "1 chunk\n  1 call \"mod\"\n    1 use require [global]\n"},
        {"require 'mod'", "1 chunk\n  1 call\n    1 use require [global]\n"},
        {"('x').len(y)", "1 chunk\n"},
        {"('x'):len(y)", "1 chunk\n  1 use y [global]\n"},
        {"obj:m(x)", "1 chunk\n  1 call\n    1 use obj [global]\n      1 use x [global]\n"},
        {"while c do if d then break end end",
         "1 chunk\n  1 use c [global]\n  1 use d [global]\n  1 keywords while end do\n  1 keywords if end break\n"},
        {"return 1", "1 chunk\n"},
        {"for i = 1, n do local y end",
         "1 chunk\n  1 declare i [local]\n  1 use n [global]\n  1 declare y [local]\n  1 keywords end do for =\n"},
        {"t[ [[k]] ] = 1", "1 chunk\n  1 assign\n    1 index .k\n      1 use t [known global]\n"},
        {"t[ [==[k]==] ] = 1", "1 chunk\n  1 assign\n    1 index .=[k]=\n      1 use t [known global]\n"},
        {"if a then elseif b then else end",
         "1 chunk\n  1 use a [global]\n  1 use b [global]\n  1 keywords if else end elseif\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Scopes(c.text), c.dump) << c.text;
}

TEST(LuaScopeTree, SyntaxErrorsLeaveATreeToScan) {
    // The broken first line yields no node, and the parser recovers in time for the assignment,
    // which keeps its line number 2.
    EXPECT_EQ(Scopes("local 5\nx = y"), "1 chunk\n  2 assign\n    2 use x [known global]\n  2 use y [global]\n");
    EXPECT_EQ(Scopes("if x then"), "1 chunk\n  1 use x [global]\n  1 keywords if\n");
}

// The parser reads index chains in a loop; the tree keeps a bounded part of a
// very long one, so that building, resolving, dumping and releasing it do not
// recurse without bound.
TEST(LuaScopeTree, VeryLongIndexChainsAreBounded) {
    std::string chain = "a";
    for (int i = 0; i < 200000; ++i) chain += ".b";
    for (const std::string& text : {"x = " + chain, chain + " = 1", "function " + chain + "() end"}) {
        const std::string dump = Scopes(text);
        EXPECT_LT(std::count(dump.begin(), dump.end(), '\n'), 1000) << text.substr(0, 12);
        // The bounded tree must still hold the root name; the pattern fits both a use and a
        // declaration of a.
        EXPECT_NE(dump.find(" a ["), std::string::npos) << text.substr(0, 12);
    }
}

// Resolution follows source order: a use ahead of its local declaration stays global, and an
// assignment makes a global known. Function bodies nest in the dump but if blocks do not, so y
// from the if block still counts as local in the print after it.
TEST(LuaResolution, LocalsUpvaluesAndGlobals) {
    struct Case {
        const char* text;
        const char* dump;
    } cases[] = {
        {"print(y); local y = 2", "1 chunk\n  1 call\n    1 use print [global]\n      1 use y [global]\n"
                                  "  1 declare y [local]\n"},
        {"local a = 1; local a = 2; f(a)", "1 chunk\n  1 declare a [local]\n  1 declare a [local]\n  1 call\n"
                                           "    1 use f [global]\n      1 use a [local]\n"},
        {"function f(p) return p end", "1 chunk\n  1 declare f [global function]\n  1 function\n"
                                       "    1 declare p [local]\n    1 use p [local]\n"
                                       "  1 function keywords function end return\n"},
        {"if c then local y = 1 end; print(y)",
         "1 chunk\n  1 use c [global]\n  1 declare y [local]\n  1 call\n    1 use print [global]\n"
         "      1 use y [local]\n  1 keywords if end\n"},
        {"g = 1; print(g)", "1 chunk\n  1 assign\n    1 use g [known global]\n  1 call\n    1 use print [global]\n"
                            "      1 use g [known global]\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Scopes(c.text), c.dump) << c.text;

    // The declaration met last wins; fields of one local share an entry.
    LuaFrontEnd front("local v; function f() return v end\nlocal t = {}; t.x = 1; print(t.x)");
    std::unique_ptr<LScopeNode> root(BuildLuaScopeTree(front.Parse()));
    std::vector<LNode*> tokenNodes(front.Tokens().size());
    std::unordered_map<int32_t, LNode*> nodeMap;
    LuaResolveService service{&tokenNodes, &nodeMap, {}, nullptr};
    ResolveLuaScopes(&service, root.get());
    auto* v = static_cast<LVarDefNode*>(root->children[0]);
    ASSERT_EQ(v->uses.size(), 1u);
    EXPECT_TRUE(v->uses[0]->isUpvalue);
    // Children 1 and 2 are the declaration of f and its function, and the keyword group goes to
    // the end, so t is child 3.
    ASSERT_EQ(root->children[3]->kind, kLuaVarDef);
    auto* t = static_cast<LVarDefNode*>(root->children[3]);
    ASSERT_EQ(t->name, "t");
    ASSERT_EQ(t->fields.size(), 1u);
    EXPECT_EQ(t->fields[0]->references.size(), 2u);
    // Each token maps to a node covering it; 'function' maps to its group.
    EXPECT_EQ(nodeMap.at(3)->kind, kLuaBlock);
    // Tokens count from 0: local, v, the semicolon, function. The word local has no node of its
    // own and falls to a scope, while token 1 belongs to the declaration of v.
    EXPECT_EQ(tokenNodes[0]->kind, kLuaScope);
    EXPECT_EQ(nodeMap.at(1), v);
}

TEST(LuaResolution, KnownGlobalsAndTheLuaState) {
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    // Reading a missing global raises an error through the global table's
    // metatable; the pass must contain it and count the name as unknown.
    ASSERT_EQ(luaL_dostring(lua, "setmetatable(_G, {__index = function(_, k)\n"
                                 "  if k == 'magic' then return 1 end\n"
                                 "  error('no global ' .. k) end})"),
              LUA_OK);
    const int top = lua_gettop(lua);
    LuaResolveService service;
    service.lua = lua;
    service.knownGlobals = [](const std::string& name) { return name == "engine"; };
    // print is known from the loaded libraries, magic through __index and engine through the
    // callback. The lookup of nothing raises the error and leaves it a plain global. h becomes
    // known with its assignment, so the use before it does not.
    EXPECT_EQ(Scopes("print(h, magic, engine, nothing); h = 1", &service),
              "1 chunk\n  1 call\n    1 use print [known global]\n      1 use h [global]\n"
              "      1 use magic [known global]\n      1 use engine [known global]\n"
              "      1 use nothing [global]\n  1 assign\n    1 use h [known global]\n");
    EXPECT_EQ(lua_gettop(lua), top);
    EXPECT_FALSE(LuaStateHasGlobal(lua, "nothing"));
    EXPECT_TRUE(LuaStateHasGlobal(lua, "magic"));
    EXPECT_EQ(lua_gettop(lua), top);
    lua_close(lua);
}
