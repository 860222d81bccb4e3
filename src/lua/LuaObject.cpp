/*
 * Exposes data objects to Lua as userdata and turns script reads, writes and method calls into
 * calls on the object behind them. PushQulObject makes the userdata and stores its registry slot
 * in the object as a handle; CheckQulObjectArg gets the object back at the start of a call,
 * usually taking it off the stack so that arguments begin at index 1. Field reads by name or id
 * meet in PushValueAs, writes in SetFieldFromLua. The method map, tween function and audio handler
 * are shared by the whole process. RegisterQulObjectType must run on a state before objects are
 * pushed to it.
 */
#include "lua/LuaObject.h"

#include <string>

#include "base/Format.h"
#include "base/HashMap.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/files/XMLNames.h"
#include "data/model/Curves.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "lua/LuaDebugHooks.h"
#include "lua/LuaHost.h"
#include "lua/LuaModules.h"
#include "lua/LuaValues.h"
#include "lua/ObjectPath.h"
#include "lua/ScriptValue.h"

namespace {

// Fields the object methods read by id.
constexpr int32_t kFieldGameStandardLanguage = 306;
constexpr int32_t kFieldTextTextLanguages = 761;
constexpr int32_t kTableTexts = 14;
constexpr int32_t kTableActions = 7;
constexpr int32_t kTableAnimations = 9;
// FindFieldIdByName maps these three tables to their source tables above, so that an active text,
// action or animation also answers to the field names of its source.
constexpr int32_t kTableActiveTexts = 24;
constexpr int32_t kTableActiveActions = 25;
constexpr int32_t kTableActiveAnimations = 26;
constexpr int32_t kTableAudioBusses = 37;
constexpr int32_t kTableCurves = 42;

using TMethodMap = TChainedHashMap<std::string, lua_CFunction, TStringKeyHash>;

// The methods live only here, not in a table scripts could see or change:
// one hash of the name finds them.
TMethodMap& Methods() {
    // Built on first use and shared by all Lua states of the process; registering a second state
    // assigns the same functions to the same names again.
    static TMethodMap methods(1024);
    return methods;
}

// Null until SetObjectTweenMethod is called; MethodTo tests it before jumping through it.
lua_CFunction gObjectTweenMethod = nullptr;
TAudioBusHandler gAudioBusHandler;

bool LogErrors() { return LogLevel.load(std::memory_order_relaxed) >= 0; }

std::string PathForScripts(const std::wstring& path) {
    std::wstring text = path;
    for (wchar_t& c : text)
        if (c == L'\\') c = L'/';
    return ToUTF8(text);
}

// The length is passed on, so a zero byte inside the Lua string does not cut the text short.
// lua_tolstring also turns a number into a string in its stack slot, which is why the callers test
// for LUA_TSTRING first.
std::wstring LuaStringToWide(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? UTF8StringToWide(std::string(text, length)) : std::wstring();
}

TQuillmoranObject* ObjectOf(TQulObjectUserdata* block) { return block ? block->object : nullptr; }

// Covers both kinds of nothing: a userdata holding no object, and an object that reports itself
// empty. Code that only tests the pointer still lets the second kind through.
bool IsEmptyObject(const TQuillmoranObject* object) { return !object || object->IsEmpty(); }

// The short name of the object's table ("eScenes") for the setValue errors.
std::string TableShortName(const TQuillmoranObject* object) {
    TQuillmoran* dataSet = object ? object->GetDataSet() : nullptr;
    return dataSet ? dataSet->GetTableShortName(object->GetTableId(), false) : std::string();
}

// Raises one of the two setValue errors (luaL_error does not return).
int RaiseSetValueError(lua_State* L, const TQuillmoranObject* object, bool notANumber) {
    // Has to work without an object, because MethodSetValue checks its first argument before it
    // checks the object. The message then shows an empty name and "(,-1)".
    const char* name = object ? object->GetNameField().CStr() : "";
    const std::string table = TableShortName(object);
    const int id = object ? object->GetObjectId() : -1;
    if (notANumber)
        return luaL_error(L, "call to setValue on object %s (%s,%d) failed, first argument is not a number.\n", name,
                          table.c_str(), id);
    return luaL_error(L, "call to setValue on object %s (%s,%d) failed\n", name, table.c_str(), id);
}

// Expects a non-null object. The debugger break happens at any log level, since only the message
// depends on LogErrors; afterwards the script carries on, with nil for a read and no change for a
// write.
void LogUnknownField(lua_State* L, const TQuillmoranObject* object, const char* key) {
    if (LogErrors()) {
        std::wstring name = object->GetNameField().ToWide();
        LogMessage(0, L"Unknown data-field \"%s\" for object %s %s.", UTF8ToWide(key).c_str(),
                   FormatObjectKey(object->GetObjectKey()).c_str(), name.c_str());
    }
    LuaDebug::BreakOnError(L, nullptr);
}

// The text entry list of the Texts object that a text field links to.
TQuillmoranObject* LinkedText(TQuillmoranObject* object, int32_t fieldId) {
    // A missing link and a link to an empty object both become null, so callers need a single
    // test.
    TQuillmoranObject* text = object->GetLink(fieldId);
    return IsEmptyObject(text) ? nullptr : text;
}

int32_t StandardLanguage(const TQuillmoranObject* object) {
    // A language id is the object id of the language object that the game links to. Without a data
    // set, a game object or a usable link the answer is -1, which the callers then use like any
    // other language id.
    TQuillmoran* dataSet = object->GetDataSet();
    if (!dataSet) return -1;
    TQuillmoranObject* language =
        dataSet->GetGameObject().Get() ? dataSet->GetGameObject()->GetLink(kFieldGameStandardLanguage) : nullptr;
    return IsEmptyObject(language) ? -1 : language->GetObjectId();
}

// Reads a table form into a new value and stores it with the setter. A
// point or rect that the table leaves partly unread keeps nothing: the value
// starts from its default and is stored only when reading succeeded.
template <typename Value>
bool ReadAndSet(lua_State* L, int index, TQuillmoranObject* object, int32_t fieldId,
                bool (*read)(lua_State*, int, Value&), bool (TQuillmoranObject::*set)(int32_t, const Value&, int32_t)) {
    // The setter's own refusal also comes back as false, so a script gets the same setValue error
    // for an unreadable table and for a value the object rejects.
    Value value{};
    return read(L, index, value) && (object->*set)(fieldId, value, kSetAndNotify);
}

// Stores the Lua value at valueIndex into the field by the setValue rules.
// Answers false when the pairing of value and field fails; values of other
// Lua types (nil, functions, threads) are ignored and answer true.
bool SetFieldFromLua(lua_State* L, TQuillmoranObject* object, int32_t fieldId, int valueIndex) {
    // Made absolute because the table readers may push values while they work, which would make a
    // negative index point at another slot: -1 with two values on the stack becomes 2 and stays
    // there.
    valueIndex = lua_absindex(L, valueIndex);
    const int32_t fieldType = object->GetFieldType(fieldId);
    switch (lua_type(L, valueIndex)) {
    // The field type is not looked at here; SetBool's answer decides whether the pairing was
    // allowed.
    case LUA_TBOOLEAN: return object->SetBool(fieldId, lua_toboolean(L, valueIndex) != 0, kSetAndNotify);
    case LUA_TNUMBER:
        switch (fieldType) {
        case kFieldInt:
            // Truncated toward zero, saturating at the ends of the range.
            return object->SetInt(fieldId, LuaNumberToInt32(lua_tonumber(L, valueIndex)), kSetAndNotify);
        case kFieldBool:
            // Every number is true in Lua, 0 included.
            return object->SetBool(fieldId, true, kSetAndNotify);
        // Lua numbers are doubles, so precision is lost on the way in: 0.1 stored here reads back
        // as about 0.10000000149.
        case kFieldFloat:
            return object->SetFloat(fieldId, static_cast<float>(lua_tonumber(L, valueIndex)), kSetAndNotify);
        default: return false;
        }
    // Lua's usual conversions between strings and numbers do not apply. The string "12" fails on
    // an int field, and the number 12 fails on a string field in the branch above.
    case LUA_TSTRING: {
        const std::wstring text = LuaStringToWide(L, valueIndex);
        switch (fieldType) {
        case kFieldString: return object->SetStringWide(fieldId, text, kSetAndNotify);
        case kFieldPath: return object->SetPath(fieldId, NormalizedPath(text), kSetAndNotify);
        // Text that cannot be parsed is an error and leaves the link alone. Text that parses to an
        // empty reference stores a default key instead.
        case kFieldLink: {
            TQulObjRef target;
            if (!ParseObjectIdPair(text, target, true)) return false;
            return object->SetLinkKey(fieldId, target.IsEmpty() ? TLinkKey() : target.GetObjectKey(), true);
        }
        default: return false;
        }
    }
    // String, path, int and float lists have no case here: scripts can read them as tables through
    // PushValueAs, but assigning a table to one ends in the setValue error.
    case LUA_TTABLE:
        switch (fieldType) {
        case kFieldPoint:
            return ReadAndSet(L, valueIndex, object, fieldId, ReadPointTable, &TQuillmoranObject::SetPoint);
        case kFieldRect: return ReadAndSet(L, valueIndex, object, fieldId, ReadRectTable, &TQuillmoranObject::SetRect);
        case kFieldSprite:
            return ReadAndSet(L, valueIndex, object, fieldId, ReadSpriteTable, &TQuillmoranObject::SetSprite);
        case kFieldPointList:
            return ReadAndSet(L, valueIndex, object, fieldId, ReadPointListTable, &TQuillmoranObject::SetPointList);
        case kFieldRectList:
            return ReadAndSet(L, valueIndex, object, fieldId, ReadRectListTable, &TQuillmoranObject::SetRectList);
        case kFieldSpriteList:
            return ReadAndSet(L, valueIndex, object, fieldId, ReadSpriteListTable, &TQuillmoranObject::SetSpriteList);
        case kFieldTextList:
            return ReadAndSet(L, valueIndex, object, fieldId, ReadTextListTable, &TQuillmoranObject::SetTextList);
        case kFieldBoolList:
            return ReadAndSet(L, valueIndex, object, fieldId, ReadBoolListTable, &TQuillmoranObject::SetBoolList);
        case kFieldLinkList: {
            TObjectList list;
            return ReadObjectListFromLua(list, valueIndex) && object->SetLinkList(fieldId, list, true);
        }
        default: return false;
        }
    // luaL_testudata goes before the Check calls because those raise Lua's argument error on a
    // wrong type. This way a foreign userdata answers false, and the caller raises the setValue
    // error with the object's name. An empty object is a valid link value and stores a default
    // key.
    case LUA_TUSERDATA:
        if (fieldType == kFieldLink && luaL_testudata(L, valueIndex, kQulObjectTypeName)) {
            TQuillmoranObject* target = CheckQulObjectArg(L, valueIndex, false)->object;
            return object->SetLinkKey(fieldId, IsEmptyObject(target) ? TLinkKey() : target->GetObjectKey(), true);
        }
        if (fieldType == kFieldSprite && luaL_testudata(L, valueIndex, kSpriteTypeName)) {
            TSpriteUserdata* sprite = CheckSpriteArg(L, valueIndex);
            return sprite->sprite && object->SetSprite(fieldId, *sprite->sprite, kSetAndNotify);
        }
        return false;
    // Assigning nil to a link field therefore neither clears it nor raises an error. A script
    // clears a link with clearLink or by assigning an empty object.
    default: return true;
    }
}

// ---------------------------------------------------------------- metamethods

int QulObjectToString(lua_State* L) {
    // The object stays on the stack here, and an empty one gets a fixed text instead of an error,
    // so printing works on any object value.
    TQuillmoranObject* object = ObjectOf(CheckQulObjectArg(L, 1, false));
    if (IsEmptyObject(object)) {
        lua_pushstring(L, "---Empty---");
        return 1;
    }
    std::string text = object->GetNameField().CStr();
    text += " " + FormatObjectKeyUTF8(object->GetObjectKey());
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Lua calls this only for two different userdata, since a value compared with itself is equal
// without a call. Keys are compared rather than pointers, and two userdata that both hold no
// object are unequal. Comparing with a userdata of another type raises an argument error.
int QulObjectEquals(lua_State* L) {
    TQulObjectUserdata* a = CheckQulObjectArg(L, 1, false);
    TQulObjectUserdata* b = CheckQulObjectArg(L, 2, false);
    bool equal = a->object && b->object && a->object->GetObjectKey() == b->object->GetObjectKey();
    lua_pushboolean(L, equal);
    return 1;
}

int QulObjectCollect(lua_State* L) {
    TQulObjectUserdata* block = CheckQulObjectArg(L, 1, false);
    TQuillmoranObject* object = block->object;
    if (!object) return 0;
    // Cleared before the reference is given back, so that a second run on the same block returns
    // early and the count taken in PushQulObject drops once.
    block->object = nullptr;
    // When the registry still holds this very userdata under the object's
    // handle, the state is closing: the handle names a slot of a state that
    // is going away and must not be used by a later state.
    int32_t handle = object->GetLuaHandle();
    // The slot must be compared with this userdata before the handle is cleared. After
    // ReleaseObjectScriptRef has freed a slot, luaL_ref may give its number to another value, and
    // the object may by then have a newer userdata whose handle has to survive.
    if (handle != 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handle);
        if (lua_rawequal(L, -1, 1)) object->SetLuaHandle(0);
        lua_pop(L, 1);
    }
    object->ReleaseReference();
    return 0;
}

int QulObjectIndex(lua_State* L) {
    // Methods are looked up before the object is examined. So a method name wins over a field of
    // the same name, and obj:isEmpty() can be called on a userdata that holds no object.
    if (lua_type(L, 2) == LUA_TSTRING) {
        auto method = Methods().Find(lua_tostring(L, 2));
        if (method != Methods().end()) {
            lua_pushcfunction(L, method.GetValue());
            return 1;
        }
    }
    // Taking the object off moves the key from index 2 to index 1. The test is for a real string,
    // so obj[1] gives nil and lua_tostring never rewrites a number key in place.
    TQuillmoranObject* object = ObjectOf(CheckQulObjectArg(L, 1, true));
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    const char* key = lua_tostring(L, 1);
    const std::string_view name(key);
    // These three names are answered before the empty check below, so scripts can ask them of an
    // empty object. With no object at all they give -1, -1 and true; any other non-method name
    // raises the error.
    if (name == "id") {
        lua_pushinteger(L, object ? object->GetObjectId() : -1);
        return 1;
    }
    if (name == "tableId") {
        lua_pushinteger(L, object ? object->GetTableId() : -1);
        return 1;
    }
    if (name == "empty") {
        lua_pushboolean(L, IsEmptyObject(object));
        return 1;
    }
    if (IsEmptyObject(object)) return luaL_error(L, "error: object is empty");
    if (name == "name") {
        lua_pushstring(L, object->GetNameField().CStr());
        return 1;
    }
    if (name == "order") {
        lua_pushinteger(L, object->GetOrder());
        return 1;
    }
    if (name == "parent") {
        PushQulObject(L, object->GetParent());
        return 1;
    }
    if (name == "parentField") {
        lua_pushinteger(L, object->GetParentField());
        return 1;
    }
    // Reached only for names not handled above, which therefore hide fields spelled the same.
    // FindField is still needed after the name lookup, because FindFieldIdByName can return an id
    // from a source table without checking that this object has it.
    const int32_t fieldId = FindFieldIdByName(object, key);
    TTypeGroup* group = object->GetTypeGroup();
    if (fieldId < 0 || !group || !group->FindField(fieldId)) {
        LogUnknownField(L, object, key);
        return 0;
    }
    return PushFieldValue(L, object, fieldId);
}

int QulObjectNewIndex(lua_State* L) {
    // With the object gone, the key is at index 1 and the new value at index 2. The built-in names
    // of QulObjectIndex get no special treatment here: writing obj.name goes through the ordinary
    // field lookup.
    TQuillmoranObject* object = ObjectOf(CheckQulObjectArg(L, 1, true));
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    // A userdata without object has no fields to look up.
    if (!object) return luaL_error(L, "error: object is empty");
    const char* key = lua_tostring(L, 1);
    const int32_t fieldId = FindFieldIdByName(object, key);
    TTypeGroup* group = object->GetTypeGroup();
    if (fieldId < 0 || !group || !group->FindField(fieldId)) {
        LogUnknownField(L, object, key);
        return 0;
    }
    // An unknown field name is only logged, while a known field given a value it cannot take stops
    // the script with an error.
    if (!SetFieldFromLua(L, object, fieldId, 2)) return RaiseSetValueError(L, object, false);
    return 0;
}

int QulObjectConstruct(lua_State* L) {
    // Lua passes the called value itself as the first argument of a "__call" function, so it is
    // dropped. Further arguments are ignored.
    lua_remove(L, 1);
    auto* block = static_cast<TQulObjectUserdata*>(lua_newuserdatauv(L, sizeof(TQulObjectUserdata), 1));
    // New userdata memory is not initialised, so the pointer is set before the metatable brings in
    // "__gc", which would otherwise read garbage. This userdata is not entered in the registry and
    // lives only as long as the script holds it.
    block->object = nullptr;
    luaL_setmetatable(L, kQulObjectTypeName);
    return 1;
}

// ---------------------------------------------------------------- methods

// The object of a method call, taken off the stack so that the arguments
// start at index 1.
TQuillmoranObject* TakeObject(lua_State* L) { return ObjectOf(CheckQulObjectArg(L, 1, true)); }

// The object and field id of a getter; false (no value) when the field id is
// not a number or the userdata holds no object.
bool TakeObjectAndField(lua_State* L, TQuillmoranObject*& object, int32_t& fieldId) {
    // For obj:getInt(5) the stack goes from object, 5 to just 5, so the id is at index 1. The
    // object must be taken before the type test, or that test would look at the object itself.
    object = TakeObject(L);
    if (lua_type(L, 1) != LUA_TNUMBER || !object) return false;
    fieldId = LuaNumberToInt32(lua_tonumber(L, 1));
    return true;
}

// The getter's return value is not used: if it leaves the list untouched, the script receives the
// table of an empty list rather than nil.
template <typename List>
int PushList(lua_State* L, TQuillmoranObject* object, int32_t fieldId,
             int32_t (TQuillmoranObject::*get)(int32_t, List&) const, void (*push)(lua_State*, const List&)) {
    List list;
    (object->*get)(fieldId, list);
    push(L, list);
    return 1;
}

// The type comes from the caller: TypedGetter fixes it by method name, while PushFieldValue and
// MethodInfo pass the field's own type. The return value must match what was pushed, exactly one
// value or none, because MethodInfo decides by it whether there is something to store.
int PushValueAs(lua_State* L, TQuillmoranObject* object, int32_t fieldId, int32_t type) {
    switch (type) {
    case kFieldBool: lua_pushboolean(L, object->GetBool(fieldId)); return 1;
    case kFieldInt: lua_pushinteger(L, object->GetInt(fieldId)); return 1;
    case kFieldString: lua_pushstring(L, object->GetRawString(fieldId).CStr()); return 1;
    case kFieldPath: lua_pushstring(L, PathForScripts(object->GetPath(fieldId)).c_str()); return 1;
    case kFieldFloat: lua_pushnumber(L, static_cast<lua_Number>(object->GetFloat(fieldId))); return 1;
    case kFieldPoint: PushPointTable(L, object->GetPoint(fieldId)); return 1;
    case kFieldRect: PushRectTable(L, object->GetRect(fieldId)); return 1;
    case kFieldSprite: PushSpriteUserdata(L, object->GetSprite(fieldId)); return 1;
    case kFieldLink: PushQulObject(L, object->GetLink(fieldId)); return 1;
    case kFieldLinkList: PushLinkTable(L, object, fieldId); return 1;
    case kFieldRectList: return PushList(L, object, fieldId, &TQuillmoranObject::GetRectList, PushRectListTable);
    case kFieldSpriteList: return PushList(L, object, fieldId, &TQuillmoranObject::GetSpriteList, PushSpriteListTable);
    case kFieldPointList: return PushList(L, object, fieldId, &TQuillmoranObject::GetPointList, PushPointListTable);
    // String lists read like path lists: the stored texts.
    case kFieldStringList: return PushList(L, object, fieldId, &TQuillmoranObject::GetStringList, PushStringListTable);
    case kFieldPathList: return PushList(L, object, fieldId, &TQuillmoranObject::GetPathList, PushStringListTable);
    case kFieldIntList: return PushList(L, object, fieldId, &TQuillmoranObject::GetIntList, PushIntListTable);
    case kFieldFloatList: return PushList(L, object, fieldId, &TQuillmoranObject::GetFloatList, PushFloatListTable);
    case kFieldTextList: return PushList(L, object, fieldId, &TQuillmoranObject::GetTextList, PushTextListTable);
    case kFieldBoolList: return PushList(L, object, fieldId, &TQuillmoranObject::GetBoolList, PushBoolListTable);
    default: return 0;
    }
}

// One plain C function is made per field type, so the methods need no upvalues. The type is the
// one the method name stands for, not the field's: getInt calls GetInt whatever the field holds.
template <int32_t Type> int TypedGetter(lua_State* L) {
    TQuillmoranObject* object = nullptr;
    int32_t fieldId = -1;
    if (!TakeObjectAndField(L, object, fieldId)) return 0;
    return PushValueAs(L, object, fieldId, Type);
}

int MethodIsEmpty(lua_State* L) {
    lua_pushboolean(L, IsEmptyObject(TakeObject(L)));
    return 1;
}

int MethodIsAnyObject(lua_State* L) {
    TQuillmoranObject* object = TakeObject(L);
    lua_pushboolean(L, object && object->IsStandalone());
    return 1;
}

// Answers {table id, object id} as array entries 1 and 2. Without an object these are the values
// of a default key.
int MethodGetId(lua_State* L) {
    TQuillmoranObject* object = TakeObject(L);
    const TLinkKey key = object ? object->GetObjectKey() : TLinkKey();
    lua_createtable(L, 2, 0);
    lua_pushinteger(L, key.tableId);
    lua_rawseti(L, -2, 1);
    lua_pushinteger(L, key.id);
    lua_rawseti(L, -2, 2);
    return 1;
}

int MethodGetParent(lua_State* L) {
    TQuillmoranObject* object = TakeObject(L);
    PushQulObject(L, object ? object->GetParent() : nullptr);
    return 1;
}

int MethodGetObject(lua_State* L) {
    TQuillmoranObject* object = TakeObject(L);
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    // Warnings are on when the second argument is missing or nil, and off only for false. Passing
    // 0 keeps them on, as 0 is true in Lua.
    const bool logWarnings = lua_isnoneornil(L, 2) || lua_toboolean(L, 2) != 0;
    // The reference starts at this object and ResolvePathFields moves it along the path in place;
    // whatever it ends on is pushed.
    TQulObjRef ref(object);
    ResolvePathFields(LuaStringToWide(L, 1), ref, logWarnings);
    PushQulObjectRef(L, ref);
    return 1;
}

int MethodGetName(lua_State* L) {
    TQuillmoranObject* object = TakeObject(L);
    lua_pushstring(L, object ? object->GetNameField().CStr() : "");
    return 1;
}

int MethodSetName(lua_State* L) {
    TQuillmoranObject* object = TakeObject(L);
    // Unlike setValue, a wrong argument or a missing object is ignored without an error.
    if (object && lua_type(L, 1) == LUA_TSTRING) object->SetName(TCountedString(lua_tostring(L, 1)));
    return 0;
}

int MethodSetValue(lua_State* L) {
    TQuillmoranObject* object = TakeObject(L);
    // The argument is checked before the object, so a bad field id on a userdata without object
    // reports the argument. The id is not checked against the object's fields here, and a missing
    // value counts as an ignored type, so obj:setValue(5) changes nothing.
    if (lua_type(L, 1) != LUA_TNUMBER) return RaiseSetValueError(L, object, true);
    if (!object) return luaL_error(L, "error: object is empty");
    const int32_t fieldId = LuaNumberToInt32(lua_tonumber(L, 1));
    if (!SetFieldFromLua(L, object, fieldId, 2)) return RaiseSetValueError(L, object, false);
    return 0;
}

int MethodClearLink(lua_State* L) {
    TQuillmoranObject* object = nullptr;
    int32_t fieldId = -1;
    if (TakeObjectAndField(L, object, fieldId)) object->ClearLink(fieldId, true);
    return 0;
}

int MethodGetTextStr(lua_State* L) {
    TQuillmoranObject* object = nullptr;
    int32_t fieldId = -1;
    if (!TakeObjectAndField(L, object, fieldId)) return 0;
    const int32_t language =
        lua_type(L, 2) == LUA_TNUMBER ? LuaNumberToInt32(lua_tonumber(L, 2)) : StandardLanguage(object);
    // The first entry with the language id wins. A missing text object, list or entry gives "", so
    // the result can be joined to other strings; nothing is returned only when the field id or the
    // object was unusable.
    if (TQuillmoranObject* text = LinkedText(object, fieldId)) {
        const TTextList* entries = nullptr;
        text->GetTextListView(kFieldTextTextLanguages, entries);
        if (entries)
            for (const TTextEntry& entry : *entries)
                if (entry.languageId == language) {
                    lua_pushstring(L, entry.text.CStr());
                    return 1;
                }
    }
    lua_pushstring(L, "");
    return 1;
}

int MethodSetTextStr(lua_State* L) {
    TQuillmoranObject* object = nullptr;
    int32_t fieldId = -1;
    if (!TakeObjectAndField(L, object, fieldId) || lua_type(L, 2) != LUA_TSTRING) return 0;
    const int32_t language =
        lua_type(L, 3) == LUA_TNUMBER ? LuaNumberToInt32(lua_tonumber(L, 3)) : StandardLanguage(object);
    TQuillmoranObject* text = LinkedText(object, fieldId);
    if (!text) return 0;
    // Works on a copy of the whole list and writes it back, because the object is changed only
    // through its setter. The edit lands in the linked text object, so other fields linking to it
    // show the new text too. A field without a linked text is left alone; no text object is made
    // for it.
    TTextList entries;
    text->GetTextList(kFieldTextTextLanguages, entries);
    TTextEntry* target = nullptr;
    for (TTextEntry& entry : entries)
        if (entry.languageId == language) {
            target = &entry;
            break;
        }
    // The pointer is taken after emplace_back, since growing the list can move its entries. With
    // one entry for language 1 and a request for language 2, the list ends up with two entries and
    // the first is unchanged.
    if (!target) {
        entries.emplace_back();
        target = &entries.back();
        target->languageId = language;
    }
    target->text = TCountedString(lua_tostring(L, 2));
    // A text edit from a script is not a change of the game's data: no
    // handler hears of it.
    text->SetTextList(kFieldTextTextLanguages, entries, kSetSilentIfChanged);
    return 0;
}

// The traceback of the method `debug`, in Lua's "stack traceback:" form.
int MethodDebug(lua_State* L) {
    // The object is not taken off here, so the arguments are read from index 1: an optional
    // thread, the message, the level. Called with a dot, obj.debug("x") uses "x" as the message;
    // called with a colon, the object itself stands in that place.
    lua_State* traced = L;
    int first = 1;
    if (lua_type(L, 1) == LUA_TTHREAD) {
        traced = lua_tothread(L, 1);
        first = 2;
    }
    // Level 0 of the running thread is this C function, so its trace starts one level up; another
    // thread's trace starts at its top function.
    int level = traced == L ? 1 : 0;
    if (lua_type(L, first + 1) == LUA_TNUMBER) level = static_cast<int>(lua_tointeger(L, first + 1));
    // Drops the level and anything after it, and fills a missing message with nil, so the slot at
    // first always exists.
    lua_settop(L, first);
    // Counts the slots below the pieces to join. With a thread, base is 1 and the stack ends as
    // thread, message, "\n", trace: 4 - 1 = 3 pieces are joined and the thread stays out. Without
    // thread or message, base is 0 and the two pieces are "" and the trace.
    const int base = first - 1;
    if (lua_isnoneornil(L, first)) {
        lua_settop(L, base);
        lua_pushstring(L, "");
    } else if (lua_type(L, first) == LUA_TSTRING || lua_type(L, first) == LUA_TNUMBER) {
        lua_pushstring(L, "\n");
    } else {
        lua_pushstring(L, "");
    }
    luaL_traceback(L, traced, nullptr, level);
    // The join raises Lua's own concatenation error for a message of
    // another kind (a table, an object).
    lua_concat(L, lua_gettop(L) - base);
    if (LogLevel.load(std::memory_order_relaxed) > 1) LogMessage(2, L"%s", UTF8ToWide(lua_tostring(L, -1)).c_str());
    return 1;
}

int MethodInfo(lua_State* L) {
    TQuillmoranObject* object = TakeObject(L);
    lua_newtable(L);
    // No object gives an empty table rather than an error, so scripts can index the result without
    // a test.
    if (!object) return 1;
    const int table = lua_gettop(L);
    TQuillmoran* dataSet = object->GetDataSet();
    lua_pushstring(L, dataSet ? dataSet->GetTableSingularName(object->GetTableId(), false).c_str() : "");
    lua_setfield(L, table, "_Type");
    lua_pushstring(L, object->GetNameField().CStr());
    lua_setfield(L, table, "_Name");
    lua_createtable(L, 2, 0);
    lua_pushinteger(L, object->GetTableId());
    lua_rawseti(L, -2, 1);
    lua_pushinteger(L, object->GetObjectId());
    lua_rawseti(L, -2, 2);
    lua_setfield(L, table, "_Id");
    // Parents and links are stored as object values and not expanded, so objects that link to one
    // another cause no endless walk.
    PushQulObject(L, object->GetParent());
    lua_setfield(L, table, "_Parent");
    if (TTypeGroup* group = object->GetTypeGroup()) {
        for (const TDataField& field : group->GetFieldList()) {
            const char* name = GetXMLName(field.GetId());
            if (!name || !*name) continue;
            // The test keeps the stack right: when nothing was pushed, the result table is on top,
            // and lua_setfield would take that as the value and pop it.
            if (PushValueAs(L, object, field.GetId(), field.GetType()) == 1) lua_setfield(L, table, name);
        }
    }
    return 1;
}

// lua_error does not return, so callers get a non-empty object of the curves table and find the
// curve parameter at index 1. Unlike luaL_error, it adds no script position to the message.
TQuillmoranObject* TakeCurve(lua_State* L) {
    TQuillmoranObject* object = TakeObject(L);
    if (IsEmptyObject(object) || object->GetTableId() != kTableCurves) {
        lua_pushstring(L, "expected curve object");
        lua_error(L);
    }
    return object;
}

int MethodCurveAt(lua_State* L) {
    TQuillmoranObject* object = TakeCurve(L);
    // luaL_checknumber also takes a numeric string such as "0.5". The value is passed on without
    // being limited to a range here.
    const float t = static_cast<float>(luaL_checknumber(L, 1));
    PushPointTable(L, GetCurve(TQulObjRef(object)).PointAt(t));
    return 1;
}

int MethodCurveDirection(lua_State* L) {
    TQuillmoranObject* object = TakeCurve(L);
    const float t = static_cast<float>(luaL_checknumber(L, 1));
    lua_pushnumber(L, GetCurve(TQulObjRef(object)).DirectionAt(t));
    return 1;
}

int MethodCurveDerivate(lua_State* L) {
    TQuillmoranObject* object = TakeCurve(L);
    const float t = static_cast<float>(luaL_checknumber(L, 1));
    const TFloatPair d = GetCurve(TQulObjRef(object)).DerivativeAt(t);
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, d.x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, d.y);
    lua_setfield(L, -2, "y");
    return 1;
}

int AudioBusMethod(lua_State* L, bool start) {
    TQuillmoranObject* object = TakeObject(L);
    // Both arguments default to 0. They are read before the object is checked, so a wrong argument
    // type is reported ahead of a wrong object.
    const int32_t curve = static_cast<int32_t>(luaL_optinteger(L, 1, 0));
    const int32_t milliseconds = static_cast<int32_t>(luaL_optinteger(L, 2, 0));
    if (IsEmptyObject(object) || object->GetTableId() != kTableAudioBusses)
        return luaL_error(L, "%s: the object is not an audio bus", start ? "start" : "stop");
    if (!gAudioBusHandler) return luaL_error(L, "%s: there is no sound manager", start ? "start" : "stop");
    gAudioBusHandler(TQulObjRef(object), curve, milliseconds, start);
    return 0;
}

int MethodStart(lua_State* L) { return AudioBusMethod(L, true); }
int MethodStop(lua_State* L) { return AudioBusMethod(L, false); }

int MethodTo(lua_State* L) {
    if (!gObjectTweenMethod) return luaL_error(L, "to: object tweens are not available");
    // The stack is handed over untouched: the tween function finds the object at index 1 and the
    // arguments from index 2, and its result count is returned as it is.
    return gObjectTweenMethod(L);
}

void FillMethods() {
    // These keys are the names scripts call. String lists have no getter of their own here and are
    // read by field name or through info.
    const luaL_Reg methods[] = {
        {"isEmpty", MethodIsEmpty},
        {"isAnyObject", MethodIsAnyObject},
        {"getId", MethodGetId},
        {"getParent", MethodGetParent},
        {"getObject", MethodGetObject},
        {"getName", MethodGetName},
        {"setName", MethodSetName},
        {"setValue", MethodSetValue},
        {"clearLink", MethodClearLink},
        {"setTextStr", MethodSetTextStr},
        {"getInt", TypedGetter<kFieldInt>},
        {"getFloat", TypedGetter<kFieldFloat>},
        {"getBool", TypedGetter<kFieldBool>},
        {"getStr", TypedGetter<kFieldString>},
        {"getPath", TypedGetter<kFieldPath>},
        {"getSprite", TypedGetter<kFieldSprite>},
        {"getRect", TypedGetter<kFieldRect>},
        {"getPoint", TypedGetter<kFieldPoint>},
        {"getLink", TypedGetter<kFieldLink>},
        {"getLinks", TypedGetter<kFieldLinkList>},
        {"debug", MethodDebug},
        {"getPoints", TypedGetter<kFieldPointList>},
        {"getRects", TypedGetter<kFieldRectList>},
        {"getSprites", TypedGetter<kFieldSpriteList>},
        {"getBools", TypedGetter<kFieldBoolList>},
        {"getPaths", TypedGetter<kFieldPathList>},
        {"getInts", TypedGetter<kFieldIntList>},
        {"getFloats", TypedGetter<kFieldFloatList>},
        {"getTexts", TypedGetter<kFieldTextList>},
        {"getTextStr", MethodGetTextStr},
        {"duplicate", QulObjectDuplicate},
        {"create", QulObjectCreate},
        {"remove", QulObjectRemove},
        {"to", MethodTo},
        {"info", MethodInfo},
        {"curveAt", MethodCurveAt},
        {"curveDirection", MethodCurveDirection},
        {"curveDerivate", MethodCurveDerivate},
        {"start", MethodStart},
        {"stop", MethodStop},
    };
    // Assigning through the map entry makes a repeated fill harmless.
    for (const luaL_Reg& method : methods) Methods().Get(method.name) = method.func;
}

}  // namespace

void NewScriptTypeMetatable(lua_State* L, const char* typeName, lua_CFunction construct) {
    lua_newtable(L);  // the method table that getmetatable answers
    // An absolute index, so it still points at the method table while the metatable and helper
    // tables are pushed above it.
    const int methods = lua_gettop(L);
    luaL_newmetatable(L, typeName);
    lua_pushvalue(L, methods);
    // With this field set, getmetatable gives scripts the method table, and the real metatable
    // with its "__index" and "__gc" stays out of their reach.
    lua_setfield(L, -2, "__metatable");
    lua_pushcfunction(L, construct);
    lua_setfield(L, methods, "__call");
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "new");
    lua_setmetatable(L, methods);
    // Removing the lower slot leaves the metatable as the single new value on top, which the
    // caller fills and then pops.
    lua_remove(L, methods);
}

void RegisterQulObjectType(lua_State* L) {
    NewScriptTypeMetatable(L, kQulObjectTypeName, QulObjectConstruct);
    const luaL_Reg metamethods[] = {
        {"__tostring", QulObjectToString}, {"__index", QulObjectIndex}, {"__newindex", QulObjectNewIndex},
        {"__gc", QulObjectCollect},        {"__eq", QulObjectEquals},
    };
    for (const luaL_Reg& entry : metamethods) {
        lua_pushcfunction(L, entry.func);
        lua_setfield(L, -2, entry.name);
    }
    lua_pop(L, 1);
    FillMethods();
    RegisterQulTableType(L);
}

void PushQulObject(lua_State* L, TQuillmoranObject* object) {
    // Declared outside the branch so that it outlives the raw pointer taken from it below. Nil is
    // pushed only when there is no data set or it has no null object.
    TQulObjRef nullObject;
    if (!object) {
        if (TQuillmoran* ds = TLuaHost::GetDataSet()) nullObject = ds->GetNullObject();
        object = nullObject.Get();
        if (!object) {
            lua_pushnil(L);
            return;
        }
    }
    // luaL_ref gives a positive number for a userdata, so 0 can mean that none exists yet.
    // Fetching the stored one keeps the values raw-equal, which lets scripts use objects as table
    // keys.
    int32_t handle = object->GetLuaHandle();
    if (handle != 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handle);
        return;
    }
    auto* block = static_cast<TQulObjectUserdata*>(lua_newuserdatauv(L, sizeof(TQulObjectUserdata), 1));
    // The userdata counts as an owner of the object, and the registry slot made below keeps the
    // userdata alive. The pair therefore holds until ReleaseObjectScriptRef frees the slot or the
    // state closes.
    block->object = object->AddReference();
    luaL_setmetatable(L, kQulObjectTypeName);
    handle = luaL_ref(L, LUA_REGISTRYINDEX);
    object->SetLuaHandle(handle);
    // luaL_ref popped the userdata when it stored it, so it is fetched again to leave one value on
    // the stack, as in the branch above.
    lua_rawgeti(L, LUA_REGISTRYINDEX, handle);
}

void PushQulObjectRef(lua_State* L, const TQulObjRef& ref) { PushQulObject(L, ref.Get()); }

TQulObjectUserdata* CheckQulObjectArg(lua_State* L, int index, bool remove) {
    // The check comes before the removal, so an argument error names the position the script used.
    auto* block = static_cast<TQulObjectUserdata*>(luaL_checkudata(L, index, kQulObjectTypeName));
    if (remove) lua_remove(L, index);
    return block;
}

bool GetQulObjectArg(TQulObjRef& out, int index) {
    // The index refers to the host state's stack. False means only that there is no state: a wrong
    // value raises a Lua error, and a userdata without object succeeds with null in out.
    lua_State* L = TLuaHost::GetState();
    if (!L) return false;
    TQulObjectUserdata* block = CheckQulObjectArg(L, index, false);
    out.AssignPointer(block->object);
    return true;
}

// No type check, unlike CheckQulObjectArg: full and light userdata of any kind give their address,
// other values null.
void* LuaToUserdata(lua_State* L, int index) { return lua_touserdata(L, index); }

void ReleaseObjectScriptRef(const TLinkKey& key, int32_t reference) {
    lua_State* L = TLuaHost::GetState();
    if (!L || !TLuaHost::IsMainThread()) return;
    // The slot number is free for reuse from here on, so the object must not push through its old
    // handle again. A script may still hold the userdata, which keeps its counted reference until
    // it is collected.
    luaL_unref(L, LUA_REGISTRYINDEX, reference);
    InvalidateObjectCache(key, -1);
}

int32_t FindFieldIdByName(const TQuillmoranObject* object, const char* key) {
    if (!object || !key) return -1;
    std::string name = key;
    // Quality keeps its Q because a lower-case letter follows, and a lone Q is too short to be
    // cut. QSceneObjects becomes SceneObjects; on a scene SceneSceneObjects is tried first, and
    // then the key alone matches.
    if (name.size() >= 2 && name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z') name.erase(0, 1);
    TTypeGroup* group = object->GetTypeGroup();
    TQuillmoran* dataSet = object->GetDataSet();
    // The XML names cover more than this object's fields, so a name that exists counts only if the
    // object's type group has the field. Otherwise the next spelling is tried.
    auto has = [group](int32_t id) { return id >= 0 && group && group->GetFieldType(id, false) != -1; };
    if (dataSet) {
        const std::string composed = dataSet->GetTableSingularName(object->GetTableId(), false) + name;
        const int32_t id = GetXMLNameIdFromRange(composed.c_str(), static_cast<int32_t>(composed.size()));
        if (has(id)) return id;
    }
    const int32_t id = GetXMLNameIdFromRange(name.c_str(), static_cast<int32_t>(name.size()));
    if (has(id)) return id;
    if (dataSet) {
        int32_t source = -1;
        switch (object->GetTableId()) {
        case kTableActiveTexts: source = kTableTexts; break;
        case kTableActiveActions: source = kTableActions; break;
        case kTableActiveAnimations: source = kTableAnimations; break;
        default: break;
        }
        if (source >= 0) {
            const std::string composed = dataSet->GetTableSingularName(source, false) + name;
            // Returned without the has() test, and -1 or an id foreign to the object is possible.
            // The metamethods check it with FindField before using it.
            return GetXMLNameIdFromRange(composed.c_str(), static_cast<int32_t>(composed.size()));
        }
    }
    return -1;
}

int PushFieldValue(lua_State* L, TQuillmoranObject* object, int32_t fieldId) {
    return PushValueAs(L, object, fieldId, object->GetFieldType(fieldId));
}

// Passing null takes the tween method away again, after which `to` raises its error.
void SetObjectTweenMethod(lua_CFunction method) { gObjectTweenMethod = method; }

void SetAudioBusHandler(TAudioBusHandler handler) { gAudioBusHandler = std::move(handler); }
