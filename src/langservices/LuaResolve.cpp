/*
 * Links every name in a Lua scope tree to its local declaration or to a shared global entry, and
 * every index to a field entry. One recursive walk does it all, keeping a stack of open scopes and
 * filling declarations as it meets them, so the order of the walk decides what a name can see.
 * Along the way it fills the caller's token tables. Names still unknown are looked up in a live
 * Lua state, in a protected call under an instruction limit.
 */
#include "langservices/LuaResolve.h"

#include <lua.hpp>

namespace {

// Runs inside lua_pcall with the name as its argument, since lua_gettable may call an __index
// metamethod that raises an error. Only nil counts as absent: a global holding false is still
// there.
int ReadGlobal(lua_State* lua) {
    lua_rawgeti(lua, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushvalue(lua, 1);
    lua_gettable(lua, -2);
    lua_pushboolean(lua, !lua_isnil(lua, -1));
    return 1;
}

class Resolver {
public:
    Resolver(const LuaResolveService* service, LScopeNode* root) : service_(service), root_(root) {}

    void Walk(LNode* node, LNode* parent, bool target) {
        node->parent = parent;
        // The parent writes its whole token range first and its children then overwrite their
        // parts, so each token ends up with the innermost node. A start of -1 means the node has
        // no tokens.
        if (service_ && service_->tokenNodes && node->range.start != -1) {
            std::vector<LNode*>& tokens = *service_->tokenNodes;
            for (int32_t i = node->range.start; i <= node->range.stop && i < static_cast<int32_t>(tokens.size()); ++i)
                tokens[i] = node;
        }
        switch (node->kind) {
        case kLuaScope: {
            auto* scope = static_cast<LScopeNode*>(node);
            // The scope must be on the stack while its children are walked: Declare adds to the
            // top entry, and Use searches from there outward.
            scopes_.push_back(scope);
            for (LNode* child : scope->children) Walk(child, scope, false);
            for (LBlock* block : scope->blocks) Walk(block, scope, false);
            scopes_.pop_back();
            break;
        }
        case kLuaAssign:
            for (LNode* child : static_cast<LAssignNode*>(node)->targets) Walk(child, node, true);
            break;
        case kLuaFuncCall: {
            auto* call = static_cast<LFuncCallNode*>(node);
            if (call->callee) Walk(call->callee, call, false);
            for (LNode* argument : call->arguments) Walk(argument, call, false);
            break;
        }
        case kLuaBlock:
            for (const SourceRange& keyword : static_cast<LBlock*>(node)->keywords) Map(keyword.start, node);
            break;
        case kLuaVarDef: Declare(static_cast<LVarDefNode*>(node)); break;
        case kLuaVar: Use(static_cast<LVarNode*>(node), target); break;
        case kLuaIndex: Index(static_cast<LIndexNode*>(node), target); break;
        default: break;
        }
    }

private:
    void Map(int32_t token, LNode* node) {
        // A later node mapped to the same token replaces the earlier one.
        if (service_ && service_->nodeMap) (*service_->nodeMap)[token] = node;
    }

    // All uses of one global name share a single entry, made at its first mention and kept in the
    // root scope's list.
    LGlobalEntry* Global(const std::string& name) {
        for (LGlobalEntry* entry : root_->globals)
            if (entry->name == name) return entry;
        auto* entry = new LGlobalEntry{name, {}, {}, {}};
        root_->globals.push_back(entry);
        return entry;
    }

    void Declare(LVarDefNode* declaration) {
        Map(declaration->range.start, declaration);
        if (declaration->isLocal) {
            scopes_.back()->declarations.push_back(declaration);
            return;
        }
        declaration->global = Global(declaration->name);
        declaration->global->writes.push_back(declaration);
    }

    void Use(LVarNode* use, bool target) {
        // Searches from the innermost scope outward and within each from the newest declaration
        // back, so after "local x = 1 local x = 2" a use of x binds to the second. A declaration
        // the walk has not reached yet is not found.
        for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
            const auto& declarations = (*scope)->declarations;
            for (auto d = declarations.rbegin(); d != declarations.rend(); ++d) {
                if ((*d)->name != use->name) continue;
                use->isLocal = 1;
                use->definition = *d;
                // Any scope other than the innermost open one makes the use an upvalue.
                use->isUpvalue = scope != scopes_.rbegin();
                (*d)->uses.push_back(use);
                Map(use->range.start, use);
                return;
            }
        }
        LGlobalEntry* entry = Global(use->name);
        use->global = entry;
        if (target) {
            use->isKnown = 1;
            entry->writes.push_back(use);
        } else {
            // The tests run from cheap to costly: a write met earlier in the walk, then the known
            // table, and last the live state, where the lookup may run Lua code.
            entry->reads.push_back(use);
            if (!entry->writes.empty())
                use->isKnown = 1;
            else if (service_ && service_->knownGlobals && service_->knownGlobals(use->name))
                use->isKnown = 1;
            if (service_ && !use->isKnown && service_->lua) use->isKnown = LuaStateHasGlobal(service_->lua, use->name);
        }
        Map(use->range.start, use);
    }

    void Index(LIndexNode* index, bool target) {
        Map(index->range.start, index);
        if (!index->object) return;
        // The object goes first, because its global, definition or field link decides which list
        // holds this key. For a.b.c, a leads to the fields of global a, where b is found, and the
        // entry of b holds c.
        Walk(index->object, index, target);
        std::vector<LFieldEntry*>* fields = nullptr;
        LNode* object = index->object;
        if (object->kind == kLuaVar) {
            auto* use = static_cast<LVarNode*>(object);
            if (use->global)
                fields = &use->global->fields;
            else if (use->definition)
                fields = &use->definition->fields;
        } else if (object->kind == kLuaVarDef) {
            fields = &static_cast<LVarDefNode*>(object)->fields;
        } else if (object->kind == kLuaIndex) {
            auto* inner = static_cast<LIndexNode*>(object);
            if (inner->field) fields = &inner->field->fields;
        }
        // The result of a call, for one, has no list to record fields in, so such an index keeps
        // no field entry.
        if (!fields) return;
        LFieldEntry* entry = nullptr;
        for (LFieldEntry* field : *fields) {
            if (field->name == index->key) {
                entry = field;
                break;
            }
        }
        if (!entry) {
            entry = new LFieldEntry{index->key, {}, {}};
            fields->push_back(entry);
        }
        index->field = entry;
        entry->references.push_back(index);
    }

    const LuaResolveService* service_;
    LScopeNode* root_;
    std::vector<LScopeNode*> scopes_;
};

}  // namespace

bool LuaStateHasGlobal(lua_State* lua, const std::string& name) {
    const int top = lua_gettop(lua);
    if (!lua_checkstack(lua, 4)) return false;
    // Covers the protected call below and puts the previous hook back on return.
    LuaInstructionLimit limit(lua, kLuaServiceInstructionLimit);
    lua_pushcfunction(lua, ReadGlobal);
    lua_pushlstring(lua, name.data(), name.size());
    // An error, including one raised by the instruction limit, makes the name count as unknown.
    // The call leaves one value either way, the result or the message, and restoring the top
    // removes it.
    const bool known = lua_pcall(lua, 1, 1, 0) == LUA_OK && lua_toboolean(lua, -1);
    lua_settop(lua, top);
    return known;
}

// Meant to run once per tree, since each run appends to the declaration, use and reference lists.
void ResolveLuaScopes(const LuaResolveService* service, LScopeNode* root) {
    if (!root) return;
    Resolver(service, root).Walk(root, nullptr, false);
}

namespace {

// The error unwinds to the nearest protected call, so Lua code run under the limit has to be
// started through one.
void StopRunawayCode(lua_State* lua, lua_Debug*) { luaL_error(lua, "instruction limit reached"); }

}  // namespace

LuaInstructionLimit::LuaInstructionLimit(lua_State* lua, int limit)
    : lua_(lua),
      hook_(lua_gethook(lua)),
      mask_(lua_gethookmask(lua)),
      count_(lua_gethookcount(lua)) {
    // The count hook fires after this many Lua instructions; time spent inside C functions is not
    // counted.
    lua_sethook(lua_, StopRunawayCode, LUA_MASKCOUNT, limit);
}

// Nested limits restore one another in reverse order, and a restored hook starts its count afresh.
LuaInstructionLimit::~LuaInstructionLimit() { lua_sethook(lua_, hook_, mask_, count_); }
