#pragma once
// The tagged value carried between Lua and the engine's typed code: command
// arguments and results, hook arguments and results, values of action parts.
// It holds one value of one kind, or nothing, and owns whatever that value
// needs on the heap. Small kinds live in place and never allocate. A heap
// kind may hold no payload yet: that is the empty value of its kind.
//
// Values are not copied (pass them by pointer or reference); they may be
// moved. Getters answer a default when the kind differs or there is no
// payload; references returned by the heap-kind getters stay valid until the
// value changes.
#include <cstdint>
#include <string>

#include <lua.hpp>

#include "base/Geometry.h"
#include "data/model/FieldValues.h"
#include "data/model/QulObjRef.h"
#include "data/model/Sprite.h"
#include "lua/LuaValues.h"

enum ScriptValueType : int32_t {
    kScriptNone = 0,
    kScriptBool = 1,
    kScriptInt = 2,
    kScriptFloat = 3,
    kScriptPoint = 4,
    kScriptRect = 5,
    kScriptString = 6,
    kScriptPath = 7,
    kScriptSprite = 8,
    kScriptLink = 9,
    kScriptText = 10,
    kScriptIntList = 11,
    kScriptFloatList = 12,
    kScriptPointList = 13,
    kScriptRectList = 14,
    kScriptStringList = 15,
    kScriptPathList = 16,
    kScriptSpriteList = 17,
    kScriptLinkList = 18,
    kScriptTextList = 19,
    kScriptBoolList = 20,
    // Syntax records only: an argument that takes whatever kind the Lua value
    // has. No value ever holds it.
    kScriptVariant = 21,
};

class TScriptValue {
public:
    TScriptValue() = default;
    ~TScriptValue() { Clear(); }
    TScriptValue(const TScriptValue&) = delete;
    TScriptValue& operator=(const TScriptValue&) = delete;
    TScriptValue(TScriptValue&& other) noexcept;
    TScriptValue& operator=(TScriptValue&& other) noexcept;

    int32_t GetType() const { return fType; }
    // Frees the payload; the kind becomes none.
    void Clear();
    // The empty value of a kind: false, 0, (0, 0), a zero rect, or no heap
    // payload. A code outside 1..20 leaves the value none.
    void SetType(int32_t type);

    void SetBool(bool value);
    void SetInt(int32_t value);
    void SetFloat(double value);
    void SetPoint(const TPoint& value);
    void SetRect(const TRect& value);
    void SetString(const std::wstring& value);
    // Drops a leading "qulpath:".
    void SetPath(const std::wstring& value);
    void SetSprite(const TSprite& value);
    // On a value that already holds a link, retargets that reference.
    void SetLink(const TQulObjRef& value);
    void SetLinkObject(TQuillmoranObject* object);
    void SetText(const TTextEntry& value);
    // A list setter reuses the list of a value of the same kind.
    void SetIntList(const TIntList& value);
    void SetFloatList(const TFloatList& value);
    void SetPointList(const TPointList& value);
    void SetRectList(const TRectList& value);
    void SetStringList(const TStringList& value);
    void SetPathList(const TStringList& value);
    void SetSpriteList(const TSpriteList& value);
    void SetLinkList(const TObjectList& value);
    void SetTextList(const TTextList& value);
    void SetBoolList(const TBoolList& value);

    bool GetBool() const;
    int32_t GetInt() const;
    // The double narrowed to a 32-bit float.
    float GetFloat() const;
    double GetDouble() const;
    // (-1, -1) for another kind.
    TPoint GetPoint() const;
    // (0, 0, 0, 0) for another kind.
    TRect GetRect() const;
    // String and path values alike.
    const std::wstring& GetString() const;
    const std::wstring& GetPath() const { return GetString(); }
    const TSprite& GetSprite() const;
    // A new reference to the object, or an empty one.
    TQulObjRef GetLink() const;
    // Language -1 for another kind.
    const TTextEntry& GetText() const;
    const TIntList& GetIntList() const;
    const TFloatList& GetFloatList() const;
    const TPointList& GetPointList() const;
    const TRectList& GetRectList() const;
    const TStringList& GetStringList() const;
    const TStringList& GetPathList() const;
    const TSpriteList& GetSpriteList() const;
    const TObjectList& GetLinkList() const;
    const TTextList& GetTextList() const;
    const TBoolList& GetBoolList() const;

    // Pushes the Lua form on the host's state (or on L): one value for the
    // kinds 1 to 20 that have a payload, and the empty string for a string
    // or path without one; nothing for none, variant and other heap kinds
    // without a payload. Answers the number of values pushed.
    int PushToLua() const;
    int PushToLua(lua_State* L) const;

private:
    bool HasHeap() const { return fType >= kScriptString && fType <= kScriptBoolList; }
    template <typename T> T* Heap() const { return static_cast<T*>(fData.pointer); }
    template <typename T> void SetList(int32_t type, const T& value);

    int32_t fType = kScriptNone;
    // ints comes first so that value-initialising the union zeroes it whole.
    union {
        int32_t ints[4];
        bool b;
        int32_t i;
        double d;
        void* pointer;
    } fData{};
};

// An object list as one Lua array of object userdata with the link-table
// metatable (when that type is registered). An empty entry pushes the null
// object.
void PushObjectList(lua_State* L, const TObjectList& list);
// Appends the objects of the Lua array at the absolute index: object
// userdata, and texts resolved as object id pairs or object paths; nil
// entries are skipped, an empty object is not appended. False at the first
// entry of any other kind or that cannot be resolved; what was appended
// before it stays.
bool ReadObjectListFromLua(TObjectList& list, int index);
