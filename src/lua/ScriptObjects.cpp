// Objects that scripts make and remove: create, duplicate and remove. Every
// object made here is temporary, so the data model never saves it, and only
// temporary objects can be removed from a script.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/Utf8.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"

namespace {

uint64_t TreeKey(const TQulObjRef& object) {
    const TLinkKey key = object.GetObjectKey();
    return (static_cast<uint64_t>(static_cast<uint32_t>(key.tableId)) << 32) | static_cast<uint32_t>(key.id);
}

// The object of an optional parent or sibling argument: none for a missing
// value or one that is not an object userdata.
TQulObjRef OptionalObject(lua_State* L, int index) {
    auto* block = static_cast<TQulObjectUserdata*>(luaL_testudata(L, index, kQulObjectTypeName));
    return TQulObjRef(block ? block->object : nullptr);
}

// Moves the object towards the front of its siblings until it stands
// directly before the sibling, then tells the parent's change handlers.
void PlaceBefore(const TQulObjRef& object, const TQulObjRef& sibling) {
    if (sibling.IsEmpty() || object.IsEmpty()) return;
    while (object.GetOrder() > sibling.GetOrder()) {
        const int32_t before = object.GetOrder();
        TQulObjRef(object).Move(0);
        if (object.GetOrder() == before) break;
    }
    TQulObjRef parent = object.GetParent();
    parent.NotifyChange(object.GetParentField());
}

std::wstring NameArgument(lua_State* L, int index) {
    size_t length = 0;
    const char* name = luaL_checklstring(L, index, &length);
    return UTF8StringToWide(std::string(name, length));
}

}  // namespace

int QulObjectCreate(lua_State* L) {
    TQulObjRef parent(CheckQulObjectArg(L, 1, true)->object);
    const lua_Integer fieldId = luaL_checkinteger(L, 1);
    const std::wstring name = NameArgument(L, 2);
    const TQulObjRef sibling = OptionalObject(L, 3);
    TQuillmoran* dataSet = TLuaHost::GetDataSet();
    TTypeGroup* group = parent.HasObject() ? parent->GetTypeGroup() : nullptr;
    const TDataField* field = group ? group->FindField(static_cast<int32_t>(fieldId)) : nullptr;
    if (!field || field->GetLinkTable() == -2 || !dataSet)
        return luaL_error(L, "don't know which table the field %d has", static_cast<int>(fieldId));
    TQulObjRef made;
    dataSet->CreateObject(made, field->GetLinkTable(), parent, static_cast<int32_t>(fieldId), true);
    if (!made.IsEmpty()) made.SetName(TCountedString::FromWide(name));
    made.SetTemporary(true);
    PlaceBefore(made, sibling);
    PushQulObjectRef(L, made);
    return 1;
}

int QulObjectDuplicate(lua_State* L) {
    TQulObjRef source(CheckQulObjectArg(L, 1, false)->object);
    const std::wstring name = NameArgument(L, 2);
    const TQulObjRef parent = OptionalObject(L, 3);
    const int32_t parentField = static_cast<int32_t>(luaL_optinteger(L, 4, -1));
    const TQulObjRef sibling = OptionalObject(L, 5);
    TQulObjRef copy;
    DuplicateObjectTree(source, name, copy, parent, parentField);
    copy.SetTemporary(true);
    PlaceBefore(copy, sibling);
    return 1;
}

int QulObjectRemove(lua_State* L) {
    TQulObjRef object(CheckQulObjectArg(L, 1, true)->object);
    if (!object.HasObject() || !object->IsTemporary()) {
        lua_pushstring(L, "can't remove an object which is not temporary");
        return lua_error(L);
    }
    DeleteObjectTree(object);
    return 0;
}

bool DuplicateObjectTree(const TQulObjRef& source, const std::wstring& name, TQulObjRef& result,
                         const TQulObjRef& parent, int32_t parentField) {
    TQuillmoran* dataSet = TLuaHost::GetDataSet();
    result.Reset();
    if (dataSet) dataSet->CloneTemporaryTree(result, source, parent, parentField, TCountedString::FromWide(name));
    if (lua_State* L = TLuaHost::GetState()) PushQulObjectRef(L, result);
    return true;
}

void DeleteObjectTree(const TQulObjRef& object) {
    if (object.IsEmpty()) return;
    // The whole tree breadth first, without recursion: a script may have
    // made a chain of any depth.
    TObjectList tree{object};
    std::unordered_set<uint64_t> seen{TreeKey(object)};
    for (size_t i = 0; i < tree.size(); ++i) {
        TObjectList children;
        tree[i].CollectLinkedObjects(children);
        for (TQulObjRef& child : children)
            if (!child.IsEmpty() && seen.insert(TreeKey(child)).second) tree.push_back(std::move(child));
    }
    // The link fields that hold the objects: their Lua link tables would keep
    // the removed objects as empty entries.
    std::vector<std::pair<TLinkKey, int32_t>> holders;
    for (const TQulObjRef& member : tree) {
        const TQulObjRef parent = member.GetParent();
        if (!parent.IsEmpty()) holders.emplace_back(parent.GetObjectKey(), member.GetParentField());
        TObjectList referrers;
        std::vector<int32_t> fieldIds;
        member.CollectReferrers(referrers, fieldIds);
        for (size_t r = 0; r < referrers.size() && r < fieldIds.size(); ++r)
            if (!referrers[r].IsEmpty()) holders.emplace_back(referrers[r].GetObjectKey(), fieldIds[r]);
    }
    // Children before their parents.
    for (size_t i = tree.size(); i > 0; --i) {
        const TQulObjRef& member = tree[i - 1];
        if (member.IsEmpty()) continue;
        // Delete uses up one reference of the object: the one taken here.
        TQuillmoranObject* target = member.AddReference();
        target->Delete(true, true, true);
    }
    for (const auto& [key, fieldId] : holders) InvalidateObjectCache(key, fieldId);
}
