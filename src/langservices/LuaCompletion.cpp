// Completion of the Lua service: the popup list of names and members, the
// key hook that drives it, and auto-indenting on Enter.
#include <lua.hpp>

#include <algorithm>
#include <cctype>

#include "base/Thread.h"
#include "data/files/XMLNames.h"
#include "data/model/CountedString.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"
#include "gui/Container.h"
#include "gui/widgets/Tooltip.h"
#include "langservices/LuaFrontEnd.h"
#include "langservices/LuaLangInterface.h"
#include "langservices/LuaResolve.h"
#include "langservices/LuaScopeTree.h"

namespace {

const char* const kKeywords[] = {"local",  "if",    "then",     "elseif", "while", "do",   "for",
                                 "repeat", "until", "function", "return", "break", "goto", "end"};

struct PathStep {
    std::string key;
    int32_t number = 0;
    bool isNumber = false;
};

struct LiveWalk {
    std::vector<PathStep> path;
    std::vector<LCompletionItem>* entries = nullptr;
    TQuillmoran* dataSet = nullptr;
};

// One entry per data field of an object of the table, named without the
// prefix its kind puts in front of every field name.
void AddObjectFields(TQuillmoran* dataSet, int32_t tableId, std::vector<LCompletionItem>& entries) {
    if (!dataSet) return;
    TTypeGroup* group = nullptr;
    size_t prefix = 4;
    if (tableId == -1) {
        group = dataSet->GetGameTypeGroup();
    } else {
        TTable* table = nullptr;
        if (!dataSet->GetTableByIndex(tableId, table) || !table) return;
        group = table->GetTypeGroup();
        if (tableId == 25)
            prefix = 6;
        else if (tableId == 26)
            prefix = 9;
        else if (tableId != 24)
            prefix = table->GetName().size() >= 2 ? table->GetName().size() - 2 : 0;
    }
    if (!group) return;
    for (const TDataField& field : group->GetFieldList()) {
        const char* xmlName = GetXMLName(field.GetId());
        const std::string name = xmlName ? xmlName : "";
        if (name.size() > prefix) entries.push_back({name.substr(prefix), "field", 0, nullptr, {}});
    }
}

// Only a userdata of the engine's object type is known to hold an object.
bool IsEngineObject(lua_State* lua, int index) {
    if (lua_type(lua, index) != LUA_TUSERDATA || !lua_getmetatable(lua, index)) return false;
    lua_getfield(lua, -1, "__name");
    const char* name = lua_tostring(lua, -1);
    const bool object = name && std::string(name) == "Quillmoran.TQuillmoranObject";
    lua_pop(lua, 2);
    return object;
}

void AddStringKeys(lua_State* lua, int table, std::vector<LCompletionItem>& entries) {
    lua_pushnil(lua);
    while (lua_next(lua, table) != 0) {
        if (lua_type(lua, -2) == LUA_TSTRING) {
            size_t length = 0;
            const char* key = lua_tolstring(lua, -2, &length);
            entries.push_back({std::string(key, length), "global", 0, nullptr, {}});
        }
        lua_pop(lua, 1);
    }
}

// Runs under lua_pcall: a Lua error raised by a metamethod on the way ends
// the walk, keeping what was collected.
int WalkLiveValue(lua_State* lua) {
    auto* walk = static_cast<LiveWalk*>(lua_touserdata(lua, 1));
    lua_settop(lua, 0);
    luaL_checkstack(lua, 8, "completion");
    lua_rawgeti(lua, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (const PathStep& step : walk->path) {
        if (step.isNumber)
            lua_pushinteger(lua, step.number);
        else
            lua_pushlstring(lua, step.key.data(), step.key.size());
        lua_gettable(lua, -2);
        lua_remove(lua, -2);
        const int type = lua_type(lua, -1);
        if (type != LUA_TTABLE && type != LUA_TUSERDATA) return 0;
    }
    const int value = lua_gettop(lua);
    if (lua_type(lua, value) == LUA_TTABLE) AddStringKeys(lua, value, *walk->entries);
    if (!lua_getmetatable(lua, value)) return 0;
    lua_getfield(lua, -1, "__name");
    const char* name = lua_tostring(lua, -1);
    if (!name) return 0;
    const std::string metaName = name;
    if (metaName == "Quillmoran.TQuillmoranObject") {
        lua_getfield(lua, value, "tableId");
        int isNumber = 0;
        const lua_Integer tableId = lua_tointegerx(lua, -1, &isNumber);
        for (const char* field : {"id", "empty", "tableId", "name", "order", "parent", "parentField"})
            walk->entries->push_back({field, "field", 0, nullptr, {}});
        AddObjectFields(walk->dataSet, isNumber ? int32_t(tableId) : 0, *walk->entries);
    } else if (metaName == "Quillmoran.TQuillmoranTable") {
        lua_getfield(lua, value, "tableId");
        int isNumber = 0;
        const lua_Integer tableId = lua_tointegerx(lua, -1, &isNumber);
        if (isNumber) {
            TTable* table = nullptr;
            if (walk->dataSet && walk->dataSet->GetTableByIndex(int32_t(tableId), table) && table) {
                TObjectList objects;
                table->GetObjects(objects, false);
                for (const TQulObjRef& object : objects)
                    if (object.HasObject())
                        walk->entries->push_back({object->GetNameField().CStr(), "field", 0, nullptr, {}});
            }
        } else {
            const lua_Unsigned length = lua_rawlen(lua, value);
            for (lua_Unsigned k = 1; k <= length; ++k) {
                lua_geti(lua, value, lua_Integer(k));
                if (IsEngineObject(lua, lua_gettop(lua))) {
                    // An object's userdata holds the object pointer as its first word.
                    auto* block = static_cast<TQuillmoranObject**>(lua_touserdata(lua, -1));
                    if (block && lua_rawlen(lua, -1) >= sizeof(void*) && *block)
                        walk->entries->push_back({(*block)->GetNameField().CStr(), "field", 0, nullptr, {}});
                }
                lua_pop(lua, 1);
            }
        }
    }
    return 0;
}

}  // namespace

LAutocompleteData::LAutocompleteData(LuaLangInterface* owningService, float scale)
    : CompletionListData(owningService->GetEditor(), scale),
      service(owningService) {}

// ---- the service's completion --------------------------------------------------

void LuaLangInterface::EnsurePopup() {
    CompletionHost::EnsurePopup(editor, [this] { return new LAutocompleteData(this, GetGuiScale()); });
}

void LuaLangInterface::SetItems(std::vector<LCompletionItem> entries) {
    SortCompletionItems(entries);
    std::vector<LCompletionItem> unique;
    unique.reserve(entries.size());
    for (LCompletionItem& entry : entries)
        if (unique.empty() || unique.back().name != entry.name) unique.push_back(std::move(entry));
    list->items = std::move(unique);
    completion->list->InvalidateRows(-1);
}

void LuaLangInterface::Autocomplete(int32_t character) {
    EnsurePopup();
    if (IsPopupShown() && completionToken != -1 && !(character >= 'a' && character <= 'z') &&
        !(character >= '0' && character <= '9') && !(character >= 'A' && character <= 'Z'))
        HidePopup();
    switch (character) {
    case 13: IndentAfterEnter(editor); return;
    case '.':
    case ':':
    case ' ': MemberCompletion(); return;
    case '(':
    case ',': {
        const int64_t caret = int64_t(editor->carets[0].caret);
        const int32_t token = TokenAtPosition(caret - 1);
        if (token != -1) callTipToken = token;
        return;
    }
    default: break;
    }
    const bool letter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
    if (letter && !IsPopupShown()) WordCompletion();
}

void LuaLangInterface::MemberCompletion() {
    completionPrefix.clear();
    const int64_t caret = int64_t(editor->carets[0].caret);
    const int32_t t = TokenAtPosition(caret - 1);
    if (t == -1) return;
    completionToken = t + 1;
    LNode* node = TokenNode(t);
    // The members wanted are those of the name or index just before the dot;
    // the dot's own node may be the statement around it ("y = string.",
    // whose first target is y).
    if (t >= 1)
        if (LNode* before = TokenNode(t - 1);
            before && (before->kind == kLuaVar || before->kind == kLuaVarDef || before->kind == kLuaIndex))
            node = before;
    if (!node && t >= 1) node = TokenNode(t - 1);
    if (!node) return;
    if (node->kind == kLuaAssign) {
        auto* assign = static_cast<LAssignNode*>(node);
        if (assign->targets.empty()) return;
        node = assign->targets.front();
    }
    std::vector<LCompletionItem> entries;
    auto addFields = [&](const std::vector<LFieldEntry*>& fields) {
        for (const LFieldEntry* field : fields) entries.push_back({field->name, "field", 3, nullptr, {}});
    };
    if (node->kind == kLuaIndex) {
        if (const LFieldEntry* field = static_cast<LIndexNode*>(node)->field) addFields(field->fields);
    } else if (node->kind == kLuaVar) {
        auto* use = static_cast<LVarNode*>(node);
        if (use->global) addFields(use->global->fields);
        if (use->definition) addFields(use->definition->fields);
    } else if (node->kind == kLuaVarDef) {
        addFields(static_cast<LVarDefNode*>(node)->fields);
    }
    if (knownGlobals) {
        TMutexLocker lock(KnownGlobalsMutex());
        std::function<const LApiDescription*(const LNode*)> resolve = [&](const LNode* n) -> const LApiDescription* {
            if (!n) return nullptr;
            if (n->kind == kLuaVar || n->kind == kLuaVarDef) {
                auto found = knownGlobals->find(static_cast<const LVarNode*>(n)->name);
                return found == knownGlobals->end() ? nullptr : &found->second;
            }
            if (n->kind == kLuaIndex) {
                const auto* index = static_cast<const LIndexNode*>(n);
                const LApiDescription* object = resolve(index->object);
                if (!object) return nullptr;
                for (const LApiDescription& member : object->members)
                    if (member.name == index->key) return &member;
            }
            return nullptr;
        };
        if (const LApiDescription* description = resolve(node))
            for (const LApiDescription& member : description->members)
                entries.push_back({member.name, "global", 0, nullptr, {}});
    }
    AddLiveValue(node, entries);
    SetItems(std::move(entries));
    if (!list->items.empty()) {
        completion->Show(editor);
        completionMode = 1;
    }
}

void LuaLangInterface::AddLiveValue(LNode* node, std::vector<LCompletionItem>& entries) {
    lua_State* lua = LuaState();
    if (!lua) return;
    LiveWalk walk;
    walk.entries = &entries;
    walk.dataSet = dataSet;
    for (LNode* n = node; n;) {
        if (n->kind == kLuaIndex) {
            auto* index = static_cast<LIndexNode*>(n);
            walk.path.push_back({index->key, index->number, index->isNumber != 0});
            n = index->object;
        } else {
            if (n->kind == kLuaVar || n->kind == kLuaVarDef)
                walk.path.push_back({static_cast<LVarNode*>(n)->name, 0, false});
            else
                walk.path.clear();
            break;
        }
    }
    if (walk.path.empty()) return;
    std::reverse(walk.path.begin(), walk.path.end());
    const int top = lua_gettop(lua);
    if (!lua_checkstack(lua, 4)) return;
    {
        LuaInstructionLimit limit(lua, kLuaServiceInstructionLimit);
        lua_pushcfunction(lua, WalkLiveValue);
        lua_pushlightuserdata(lua, &walk);
        lua_pcall(lua, 1, 0, 0);
    }
    lua_settop(lua, top);
}

void LuaLangInterface::WordCompletion() {
    completionPrefix.clear();
    const int64_t caret = int64_t(editor->carets[0].caret);
    const int32_t t = TokenAtPosition(caret - 1);
    if (t == -1) return;
    completionToken = t;
    std::vector<LCompletionItem> entries;
    if (knownGlobals) {
        TMutexLocker lock(KnownGlobalsMutex());
        for (const auto& [name, description] : *knownGlobals) entries.push_back({name, "global", 0, nullptr, {}});
    }
    if (lua_State* lua = LuaState(); lua && lua_checkstack(lua, 4)) {
        const int top = lua_gettop(lua);
        lua_rawgeti(lua, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        if (lua_type(lua, -1) == LUA_TTABLE) AddStringKeys(lua, lua_gettop(lua), entries);
        lua_settop(lua, top);
    }
    for (const char* keyword : kKeywords) entries.push_back({keyword, "keyword", 1, nullptr, {}});
    SetItems(std::move(entries));
    completion->Show(editor);
    // In member mode the narrowing would read the token's node, and a node
    // that is no name would close the list just shown.
    completionMode = 0;
    UpdateCursorInfo();
}

bool LuaLangInterface::KeyHook(Event& event) {
    return !completion || completion->HandleKey(event, [this] { AcceptSelected(); });
}

void LuaLangInterface::AcceptSelected() {
    const int32_t selected = SelectedRow();
    if (selected < 0) return;
    uint64_t wordStart = WordStartBeforeCaret(editor);
    std::string insert = list->items[size_t(selected)].name;
    if (insert.find_first_of(" \"-+/*") != std::string::npos) {
        std::string quoted = "[\"";
        for (char c : insert) {
            if (c == '"') quoted += '\\';
            quoted += c;
        }
        quoted += "\"]";
        insert = quoted;
        if (wordStart > 0) --wordStart;
    }
    EraseToCaret(editor, wordStart);
    insert = completionPrefix + insert;
    completionPrefix.clear();
    InsertAtCaret(editor, insert, -1);
    HidePopup();
}
