/*
 * Stores one typed value, frees it, and converts it to its Lua form. The kind in fType decides
 * which member of the union fData is in use, and that pairing must hold in the setters, getters,
 * DeleteHeap and PushToLua alike. Setters replace the old value through Clear, except that a link
 * or list of the same kind is updated in place. Getters check the kind before they touch the union
 * and fall back to shared empty objects or fixed defaults. The two functions at the end carry
 * object lists to and from Lua tables, with text entries resolved by ParseObjectIdPair.
 */
#include "lua/ScriptValue.h"

#include <utility>

#include "base/Utf8.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/ObjectPath.h"

namespace {

const std::wstring kQulPathScheme = L"qulpath:";

// One constant object per type, made at first use and kept until the program ends, so getters can
// return a reference even when there is no payload.
template <typename T> const T& EmptyOf() {
    static const T empty{};
    return empty;
}

// Text has its own empty object because EmptyOf would not set the language to -1.
const TTextEntry& EmptyText() {
    static const TTextEntry empty = [] {
        TTextEntry e;
        e.languageId = -1;
        return e;
    }();
    return empty;
}

// The pointer carries no type, so type must be the kind the payload was allocated for; deleting it
// as another type is undefined behaviour. A new heap kind needs a case here, or its payload is
// never freed. A null pointer is fine, as delete ignores it.
void DeleteHeap(int32_t type, void* pointer) {
    switch (type) {
    case kScriptString:
    case kScriptPath: delete static_cast<std::wstring*>(pointer); break;
    case kScriptSprite: delete static_cast<TSprite*>(pointer); break;
    case kScriptLink: delete static_cast<TQulObjRef*>(pointer); break;
    case kScriptText: delete static_cast<TTextEntry*>(pointer); break;
    case kScriptIntList: delete static_cast<TIntList*>(pointer); break;
    case kScriptFloatList: delete static_cast<TFloatList*>(pointer); break;
    case kScriptPointList: delete static_cast<TPointList*>(pointer); break;
    case kScriptRectList: delete static_cast<TRectList*>(pointer); break;
    case kScriptStringList:
    case kScriptPathList: delete static_cast<TStringList*>(pointer); break;
    case kScriptSpriteList: delete static_cast<TSpriteList*>(pointer); break;
    case kScriptLinkList: delete static_cast<TObjectList*>(pointer); break;
    case kScriptTextList: delete static_cast<TTextList*>(pointer); break;
    case kScriptBoolList: delete static_cast<TBoolList*>(pointer); break;
    default: break;
    }
}

}  // namespace

TScriptValue::TScriptValue(TScriptValue&& other) noexcept : fType(other.fType), fData(other.fData) {
    // The payload now belongs to this value. Without the reset the destructor of the other value
    // would delete it a second time.
    other.fType = kScriptNone;
    other.fData.pointer = nullptr;
}

TScriptValue& TScriptValue::operator=(TScriptValue&& other) noexcept {
    // Moving a value onto itself would otherwise free the payload in Clear and end with an empty
    // value.
    if (this != &other) {
        Clear();
        fType = other.fType;
        fData = other.fData;
        other.fType = kScriptNone;
        other.fData.pointer = nullptr;
    }
    return *this;
}

void TScriptValue::Clear() {
    // Has to come before the kind is reset, because both HasHeap and DeleteHeap depend on it.
    if (HasHeap()) DeleteHeap(fType, fData.pointer);
    fType = kScriptNone;
    fData = {};
}

void TScriptValue::SetType(int32_t type) {
    Clear();
    // Clear has already run, so a rejected code, kScriptVariant included, still drops the old
    // value.
    if (type < kScriptBool || type > kScriptBoolList) return;
    fType = type;
    // fData is all zero: false, 0, 0.0, a zero point and rect, no payload.
}

// The setters for the in-place kinds clear first, because writing into the union would overwrite
// the pointer of an old heap payload and leak it.
void TScriptValue::SetBool(bool value) {
    Clear();
    fType = kScriptBool;
    fData.b = value;
}

void TScriptValue::SetInt(int32_t value) {
    Clear();
    fType = kScriptInt;
    fData.i = value;
}

void TScriptValue::SetFloat(double value) {
    Clear();
    fType = kScriptFloat;
    fData.d = value;
}

void TScriptValue::SetPoint(const TPoint& value) {
    Clear();
    fType = kScriptPoint;
    fData.ints[0] = value.x;
    fData.ints[1] = value.y;
}

void TScriptValue::SetRect(const TRect& value) {
    Clear();
    fType = kScriptRect;
    fData.ints[0] = value.x;
    fData.ints[1] = value.y;
    fData.ints[2] = value.width;
    fData.ints[3] = value.height;
}

void TScriptValue::SetString(const std::wstring& value) {
    // Copied before Clear, since value may refer to this value's own payload, as in
    // v.SetString(v.GetString()). If the allocation throws, the old value is still intact. The
    // other heap setters keep the same order for the same reasons.
    auto* copy = new std::wstring(value);
    Clear();
    fType = kScriptString;
    fData.pointer = copy;
}

void TScriptValue::SetPath(const std::wstring& value) {
    // The prefix is matched exactly and dropped once: "qulpath:a/b" is stored as "a/b". A text
    // shorter than the prefix compares unequal and is kept whole.
    auto* copy = new std::wstring(
        value.compare(0, kQulPathScheme.size(), kQulPathScheme) == 0 ? value.substr(kQulPathScheme.size()) : value);
    Clear();
    fType = kScriptPath;
    fData.pointer = copy;
}

void TScriptValue::SetSprite(const TSprite& value) {
    auto* copy = new TSprite(value);
    Clear();
    fType = kScriptSprite;
    fData.pointer = copy;
}

void TScriptValue::SetLink(const TQulObjRef& value) {
    // A link value that has no payload yet, as SetType leaves it, takes the allocating way below.
    if (fType == kScriptLink && fData.pointer) {
        Heap<TQulObjRef>()->Assign(value);
        return;
    }
    auto* copy = new TQulObjRef(value);
    Clear();
    fType = kScriptLink;
    fData.pointer = copy;
}

// Allocates a new reference even when the value already holds a link, unlike SetLink.
void TScriptValue::SetLinkObject(TQuillmoranObject* object) {
    auto* ref = new TQulObjRef(object);
    Clear();
    fType = kScriptLink;
    fData.pointer = ref;
}

void TScriptValue::SetText(const TTextEntry& value) {
    auto* copy = new TTextEntry(value);
    Clear();
    fType = kScriptText;
    fData.pointer = copy;
}

// T must be the payload type that DeleteHeap and the getter use for this kind, as nothing checks
// the cast. A value of the same kind has its list assigned in place, or gets its first one if it
// came from SetType. For any other kind the copy is made before the old value is cleared.
template <typename T> void TScriptValue::SetList(int32_t type, const T& value) {
    if (fType == type) {
        if (fData.pointer)
            *Heap<T>() = value;
        else
            fData.pointer = new T(value);
        return;
    }
    auto* copy = new T(value);
    Clear();
    fType = type;
    fData.pointer = copy;
}

void TScriptValue::SetIntList(const TIntList& value) { SetList(kScriptIntList, value); }
void TScriptValue::SetFloatList(const TFloatList& value) { SetList(kScriptFloatList, value); }
void TScriptValue::SetPointList(const TPointList& value) { SetList(kScriptPointList, value); }
void TScriptValue::SetRectList(const TRectList& value) { SetList(kScriptRectList, value); }
void TScriptValue::SetStringList(const TStringList& value) { SetList(kScriptStringList, value); }
// Stores the paths as given; unlike SetPath it does not drop a "qulpath:" prefix from the entries.
void TScriptValue::SetPathList(const TStringList& value) { SetList(kScriptPathList, value); }
void TScriptValue::SetSpriteList(const TSpriteList& value) { SetList(kScriptSpriteList, value); }
void TScriptValue::SetLinkList(const TObjectList& value) { SetList(kScriptLinkList, value); }
void TScriptValue::SetTextList(const TTextList& value) { SetList(kScriptTextList, value); }
void TScriptValue::SetBoolList(const TBoolList& value) { SetList(kScriptBoolList, value); }

// The getters don't convert between kinds: after SetInt(3), GetDouble answers 0.0 and GetBool
// false.
bool TScriptValue::GetBool() const { return fType == kScriptBool ? fData.b : false; }
int32_t TScriptValue::GetInt() const { return fType == kScriptInt ? fData.i : 0; }
float TScriptValue::GetFloat() const { return fType == kScriptFloat ? static_cast<float>(fData.d) : 0.0f; }
double TScriptValue::GetDouble() const { return fType == kScriptFloat ? fData.d : 0.0; }

TPoint TScriptValue::GetPoint() const {
    // The default differs from an empty point: after SetType(kScriptPoint) the answer is (0, 0),
    // while a value of another kind gives (-1, -1).
    return fType == kScriptPoint ? TPoint(fData.ints[0], fData.ints[1]) : TPoint(-1, -1);
}

TRect TScriptValue::GetRect() const {
    return fType == kScriptRect ? TRect(fData.ints[0], fData.ints[1], fData.ints[2], fData.ints[3]) : TRect();
}

const std::wstring& TScriptValue::GetString() const {
    // String and path have the same payload type, so one getter can serve both.
    if ((fType == kScriptString || fType == kScriptPath) && fData.pointer) return *Heap<std::wstring>();
    return EmptyOf<std::wstring>();
}

const TSprite& TScriptValue::GetSprite() const {
    return fType == kScriptSprite && fData.pointer ? *Heap<TSprite>() : EmptyOf<TSprite>();
}

TQulObjRef TScriptValue::GetLink() const {
    return fType == kScriptLink && fData.pointer ? *Heap<TQulObjRef>() : TQulObjRef();
}

const TTextEntry& TScriptValue::GetText() const {
    return fType == kScriptText && fData.pointer ? *Heap<TTextEntry>() : EmptyText();
}

// Kind must be the code whose payload is Type. A value of another kind and a list without payload
// both answer the shared empty list, so a caller who needs to tell them apart must ask GetType.
#define QM_LIST_GETTER(Getter, Type, Kind)                                                                             \
    const Type& TScriptValue::Getter() const {                                                                         \
        return fType == Kind && fData.pointer ? *Heap<Type>() : EmptyOf<Type>();                                       \
    }
QM_LIST_GETTER(GetIntList, TIntList, kScriptIntList)
QM_LIST_GETTER(GetFloatList, TFloatList, kScriptFloatList)
QM_LIST_GETTER(GetPointList, TPointList, kScriptPointList)
QM_LIST_GETTER(GetRectList, TRectList, kScriptRectList)
QM_LIST_GETTER(GetStringList, TStringList, kScriptStringList)
QM_LIST_GETTER(GetPathList, TStringList, kScriptPathList)
QM_LIST_GETTER(GetSpriteList, TSpriteList, kScriptSpriteList)
QM_LIST_GETTER(GetLinkList, TObjectList, kScriptLinkList)
QM_LIST_GETTER(GetTextList, TTextList, kScriptTextList)
QM_LIST_GETTER(GetBoolList, TBoolList, kScriptBoolList)
#undef QM_LIST_GETTER

int TScriptValue::PushToLua() const {
    lua_State* L = TLuaHost::GetState();
    // Without a Lua state nothing is pushed, and the answer 0 tells the caller so.
    return L ? PushToLua(L) : 0;
}

int TScriptValue::PushToLua(lua_State* L) const {
    switch (fType) {
    case kScriptBool: lua_pushboolean(L, fData.b); return 1;
    case kScriptInt: lua_pushinteger(L, fData.i); return 1;
    case kScriptFloat: lua_pushnumber(L, fData.d); return 1;
    case kScriptPoint: PushPointTable(L, GetPoint()); return 1;
    case kScriptRect: PushRectTable(L, GetRect()); return 1;
    case kScriptString:
    // The temporary UTF-8 text lives until the end of this statement, which is enough because Lua
    // makes its own copy.
    case kScriptPath: lua_pushstring(L, ToUTF8(GetString()).c_str()); return 1;
    default: break;
    }
    // Everything below dereferences the payload unchecked, so this line must stop values without
    // one. The kinds handled above don't need it: GetString answers an empty text when the payload
    // is null.
    if (fType < kScriptSprite || fType > kScriptBoolList || !fData.pointer) return 0;
    switch (fType) {
    case kScriptSprite: PushSpriteTable(L, *Heap<TSprite>()); break;
    case kScriptLink: PushQulObjectRef(L, *Heap<TQulObjRef>()); break;
    case kScriptText: PushTextEntryTable(L, *Heap<TTextEntry>()); break;
    case kScriptIntList: PushIntListTable(L, *Heap<TIntList>()); break;
    case kScriptFloatList: PushFloatListTable(L, *Heap<TFloatList>()); break;
    case kScriptPointList: PushPointListTable(L, *Heap<TPointList>()); break;
    case kScriptRectList: PushRectListTable(L, *Heap<TRectList>()); break;
    case kScriptStringList:
    case kScriptPathList: PushStringListTable(L, *Heap<TStringList>()); break;
    case kScriptSpriteList: PushSpriteListTable(L, *Heap<TSpriteList>()); break;
    case kScriptLinkList: PushObjectList(L, *Heap<TObjectList>()); break;
    case kScriptTextList: PushTextListTable(L, *Heap<TTextList>()); break;
    case kScriptBoolList: PushBoolListTable(L, *Heap<TBoolList>()); break;
    default: return 0;
    }
    return 1;
}

void PushObjectList(lua_State* L, const TObjectList& list) {
    lua_createtable(L, static_cast<int>(list.size()), 0);
    // A value is pushed even when the metatable is not registered, so the other branch has to pop
    // it to bring the new table back to the top of the stack.
    if (luaL_getmetatable(L, kQulTableTypeName) == LUA_TTABLE)
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
    lua_Integer i = 1;
    for (const TQulObjRef& ref : list) {
        PushQulObjectRef(L, ref);
        // A raw store, because the metatable is already set and an ordinary one could run its
        // __newindex. It also pops the object, leaving just the table on the stack. The entry at
        // position 0 of the list lands at Lua index 1.
        lua_rawseti(L, -2, i++);
    }
}

// The index must be absolute: each round pushes onto the stack, and a negative index would then
// point at another slot.
bool ReadObjectListFromLua(TObjectList& list, int index) {
    lua_State* L = TLuaHost::GetState();
    if (!L || lua_type(L, index) != LUA_TTABLE) return false;
    // The length ignores a __len metamethod, whereas lua_gettable below does honour __index.
    lua_Unsigned n = lua_rawlen(L, index);
    for (lua_Unsigned i = 1; i <= n; ++i) {
        lua_pushinteger(L, static_cast<lua_Integer>(i));
        // Replaces the pushed key with the value, so each round has exactly one slot to pop.
        int type = lua_gettable(L, index);
        TQulObjRef ref;
        bool ok = true;
        if (type == LUA_TNIL) {
            lua_pop(L, 1);
            continue;
        }
        if (type == LUA_TUSERDATA) {
            // Any other userdata (a sprite, say) stops the list instead of
            // raising the argument error of the object check.
            auto* block = static_cast<TQulObjectUserdata*>(luaL_testudata(L, -1, kQulObjectTypeName));
            ok = block != nullptr;
            if (ok) ref.AssignPointer(block->object);
        } else if (type == LUA_TSTRING) {
            std::wstring text;
            // Converted before the pop, since Lua guarantees the pointer only while the string is
            // on the stack. Numbers don't get here, because lua_type reports them as their own
            // type, and so they end the list.
            FromUTF8(text, lua_tostring(L, -1));
            // The pair "(-1,-1)" succeeds with ref still empty, so it is passed over below like an
            // empty object and does not end the list.
            ok = ParseObjectIdPair(text, ref, true);
        } else {
            ok = false;
        }
        // Popped before the result is tested, so that failure too leaves the stack as it was
        // found.
        lua_pop(L, 1);
        if (!ok) return false;
        if (!ref.IsEmpty()) AppendObjRef(list, ref, false);
    }
    return true;
}
