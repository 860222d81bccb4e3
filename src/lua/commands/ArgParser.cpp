/*
 * Turns the arguments of a script command on the Lua stack into TScriptValue objects, checked
 * against the syntax of the command. Parse goes through the stack slots in order: plain arguments
 * pass through ConvertValue into fArguments, while a closing table with a "flags" field goes to
 * ParseFlags, which fills fFlags by long name. Tables branch off to ConvertTable, which asks
 * GuessTableType for the shape when the syntax leaves the type open. The getters then hand out
 * pointers into these two stores, which the parser owns until Clear.
 */
#include "lua/commands/ArgParser.h"

#include <cmath>

#include "base/Log.h"
#include "base/Utf8.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/LuaValues.h"
#include "lua/ObjectPath.h"

namespace {

// A field holding false counts as present. The value is popped again, so the stack is as before
// for the caller.
bool FieldIsNotNil(lua_State* L, int slot, const char* field) {
    lua_getfield(L, slot, field);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return present;
}

// Tests the real Lua type, without Lua's conversion of numbers to strings: {path = 5} does not
// count.
bool FieldIsString(lua_State* L, int slot, const char* field) {
    const int type = lua_getfield(L, slot, field);
    lua_pop(L, 1);
    return type == LUA_TSTRING;
}

// A Lua number as an int argument: the exact integer value narrowed to its
// low 32 bits; a number without one gives 0.
int32_t NumberToIntArgument(lua_State* L, int slot) {
    // For example 3.0 gives 3, 2.5 gives 0, and 4294967301 (2^32 + 5) gives 5.
    int exact = 0;
    const lua_Integer value = lua_tointegerx(L, slot, &exact);
    if (!exact) return 0;
    return int32_t(uint32_t(uint64_t(value)));
}

// Reads into a local list first, so that a table the reader refuses leaves the value untouched.
template <class List>
bool ReadList(TScriptValue& value, bool (*reader)(lua_State*, int, List&), void (TScriptValue::*setter)(const List&),
              lua_State* L, int slot) {
    List list;
    if (!reader(L, slot, list)) return false;
    (value.*setter)(list);
    return true;
}

// Converts the table at slot to the declared type. A false return means that the table does not
// fit, which the callers report as a wrong argument type.
bool ConvertTable(TScriptValue& value, int32_t type, lua_State* L, int slot) {
    // The value stays unset here; the table itself remains on the Lua stack.
    if (type == kArgRawTable) return true;
    // The guess may be kScriptVariant again, which the switch accepts as an empty value.
    if (type == kScriptVariant) type = TArgParser::GuessTableType(L, slot);
    switch (type) {
    case kScriptPoint: {
        TPoint point;
        if (!ReadPointTable(L, slot, point)) return false;
        value.SetPoint(point);
        return true;
    }
    case kScriptRect: {
        TRect rect;
        if (!ReadRectTable(L, slot, rect)) return false;
        value.SetRect(rect);
        return true;
    }
    case kScriptSprite: {
        TSprite sprite;
        if (!ReadSpriteTable(L, slot, sprite)) return false;
        value.SetSprite(sprite);
        return true;
    }
    case kScriptText: {
        TTextEntry entry;
        if (!ReadTextEntryTable(L, slot, entry)) return false;
        value.SetText(entry);
        return true;
    }
    // GuessTableType never yields integer or path lists, so these two conversions happen only
    // where the syntax names the type.
    case kScriptIntList: return ReadList<TIntList>(value, ReadIntListTable, &TScriptValue::SetIntList, L, slot);
    case kScriptFloatList: return ReadList<TFloatList>(value, ReadFloatListTable, &TScriptValue::SetFloatList, L, slot);
    case kScriptPointList: return ReadList<TPointList>(value, ReadPointListTable, &TScriptValue::SetPointList, L, slot);
    case kScriptRectList: return ReadList<TRectList>(value, ReadRectListTable, &TScriptValue::SetRectList, L, slot);
    case kScriptStringList:
        return ReadList<TStringList>(value, ReadStringListTable, &TScriptValue::SetStringList, L, slot);
    case kScriptPathList: return ReadList<TStringList>(value, ReadStringListTable, &TScriptValue::SetPathList, L, slot);
    case kScriptSpriteList:
        return ReadList<TSpriteList>(value, ReadSpriteListTable, &TScriptValue::SetSpriteList, L, slot);
    case kScriptTextList: return ReadList<TTextList>(value, ReadTextListTable, &TScriptValue::SetTextList, L, slot);
    case kScriptBoolList: return ReadList<TBoolList>(value, ReadBoolListTable, &TScriptValue::SetBoolList, L, slot);
    case kScriptLinkList: {
        TObjectList list;
        if (!ReadObjectListFromLua(list, slot)) return false;
        value.SetLinkList(list);
        return true;
    }
    case kScriptVariant:
        // A variant table of no known shape.
        value.Clear();
        return true;
    default: return false;
    }
}

}  // namespace

// The type test comes first because reading a field of, say, a number would raise a Lua error.
bool TArgParser::IsFlagsTable(lua_State* L, int slot) {
    return lua_type(L, slot) == LUA_TTABLE && FieldIsNotNil(L, slot, "flags");
}

// Checks presence alone; whether the fields hold usable values is left to the table reader.
bool TArgParser::TableHasPoint(lua_State* L, int slot) {
    return FieldIsNotNil(L, slot, "x") && FieldIsNotNil(L, slot, "y");
}

bool TArgParser::TableHasRect(lua_State* L, int slot) {
    return TableHasPoint(L, slot) && FieldIsNotNil(L, slot, "width") && FieldIsNotNil(L, slot, "height");
}

bool TArgParser::TableHasPath(lua_State* L, int slot) { return FieldIsString(L, slot, "path"); }
bool TArgParser::TableHasText(lua_State* L, int slot) { return FieldIsString(L, slot, "text"); }

// Goes from the most telling field to the least. A rectangle also has x and y, so it must be
// tested before the point: {x=1, y=2, width=3, height=4} would otherwise become a point. A table
// with none of these fields is judged by its first element alone.
int32_t TArgParser::GuessTableType(lua_State* L, int slot) {
    // A relative index would point to another value once lua_geti has pushed the element.
    slot = lua_absindex(L, slot);
    if (TableHasPath(L, slot)) return kScriptSprite;
    if (TableHasRect(L, slot)) return kScriptRect;
    if (TableHasPoint(L, slot)) return kScriptPoint;
    if (TableHasText(L, slot)) return kScriptText;
    int32_t type = kScriptVariant;
    switch (lua_geti(L, slot, 1)) {
    case LUA_TBOOLEAN: type = kScriptBoolList; break;
    // Numbers are taken as floats, so {1, 2} becomes a float list even though both are integers.
    case LUA_TNUMBER: type = kScriptFloatList; break;
    case LUA_TSTRING: type = kScriptStringList; break;
    case LUA_TUSERDATA: type = kScriptLinkList; break;
    case LUA_TTABLE: {
        const int element = lua_gettop(L);
        if (TableHasPath(L, element))
            type = kScriptSpriteList;
        else if (TableHasRect(L, element))
            type = kScriptRectList;
        else if (TableHasPoint(L, element))
            type = kScriptPointList;
        else if (TableHasText(L, element))
            type = kScriptTextList;
        break;
    }
    // An empty table has nil at index 1 and stays a kScriptVariant.
    default: break;
    }
    // Removes the element that lua_geti pushed, which is there even when it is nil.
    lua_pop(L, 1);
    return type;
}

// Chooses by the actual Lua type and does not convert between types: "5" is refused for an integer
// argument and 5 for a string. For kScriptVariant a number becomes a float and a string stays a
// string, never an object link.
bool TArgParser::ConvertValue(TScriptValue& value, int32_t type, int slot) {
    lua_State* L = TLuaHost::GetState();
    switch (lua_type(L, slot)) {
    case LUA_TBOOLEAN:
        if (type != kScriptBool && type != kScriptVariant) return false;
        value.SetBool(lua_toboolean(L, slot) != 0);
        return true;
    case LUA_TNUMBER:
        if (type == kScriptInt) {
            value.SetInt(NumberToIntArgument(L, slot));
            return true;
        }
        if (type != kScriptFloat && type != kScriptVariant) return false;
        value.SetFloat(lua_tonumber(L, slot));
        return true;
    case LUA_TSTRING: {
        const std::wstring text = UTF8ToWide(lua_tostring(L, slot));
        if (type == kScriptString || type == kScriptVariant) {
            value.SetString(text);
            return true;
        }
        if (type == kScriptPath) {
            value.SetPath(text);
            return true;
        }
        if (type != kScriptLink) return false;
        TQulObjRef object;
        // An empty text is accepted as an empty link; any other text has to resolve to an object.
        if (!text.empty() && !ParseObjectIdPair(text, object, true)) return false;
        value.SetLink(object);
        return true;
    }
    case LUA_TTABLE: return ConvertTable(value, type, L, slot);
    case LUA_TUSERDATA: {
        if (type != kScriptLink && type != kScriptVariant) return false;
        TQulObjRef object;
        GetQulObjectArg(object, slot);  // another userdata type raises Lua's argument error
        value.SetLink(object);
        return true;
    }
    // Nil ends up here, so a nil between two given arguments is refused as a wrong type.
    default: return false;
    }
}

// Appends to fArguments without emptying it, so a parser that is used again needs Clear first. On
// failure the arguments converted so far remain stored.
bool TArgParser::Parse(const TArgSyntax* syntax) {
    fSyntax = syntax;
    lua_State* L = TLuaHost::GetState();
    int n = lua_gettop(L);
    while (n > 0 && lua_isnil(L, n)) --n;
    const int mandatory = syntax->MandatoryCount();
    // A flags table is still counted in n here; the loop below catches one that stands in the
    // place of a mandatory argument.
    if (n < mandatory) {
        if (LogLevel >= 0) LogMessage(0, L"Command has too few arguments.");
        return false;
    }
    const auto& types = syntax->ArgumentTypes();
    for (int i = 1; i <= n; ++i) {
        if (IsFlagsTable(L, i)) {
            // With two mandatory arguments, a call (a, {flags=true}) passes the count check with n
            // = 2, but the flags table sits at position 2 and is reported as found instead of
            // Argument #2.
            if (i > mandatory) {
                if (i < n) {
                    if (LogLevel >= 0) LogMessage(0, L"Flags must be last parameter.");
                    return false;
                }
                // ParseFlags does its own check for mandatory flags, so the one after the loop is
                // for calls without a flags table.
                return ParseFlags(L, i);
            }
            if (LogLevel >= 0) LogMessage(0, L"Command has too few arguments, flags found instead of Argument #%d.", i);
            return false;
        }
        // Tested after the flags check, because a flags table may stand one place beyond the
        // declared arguments.
        if (size_t(i) > types.size()) {
            if (LogLevel >= 0) LogMessage(0, L"Command has more arguments than defined in command syntax.");
            return false;
        }
        auto value = std::make_unique<TScriptValue>();
        if (!ConvertValue(*value, types[i - 1], i)) {
            if (LogLevel >= 0)
                LogMessage(0, L"Wrong argument type for Argument #%d (expected %s)", i,
                           TArgSyntax::ShortTypeName(types[i - 1]).c_str());
            return false;
        }
        fArguments.push_back(std::move(value));
    }
    bool missing = false;
    // The walk over the flags cannot be broken off, so missing makes the remaining calls return at
    // once and just the first missing flag is logged.
    syntax->LongFlags().ForEach([&](const std::wstring&, TFlagRecord* flag) {
        if (missing || !flag->mandatory) return;
        missing = true;
        if (LogLevel >= 0) LogMessage(0, L"Mandatory flag %s is missing.", flag->longName.c_str());
    });
    return !missing;
}

// Looks up the flags that the syntax defines, by long name first and by short name if that is nil.
// Either way the value is stored under the long name, which the getters rely on. The first error
// stops further work.
bool TArgParser::ParseFlags(lua_State* L, int slot) {
    bool ok = true;
    fSyntax->LongFlags().ForEach([&](const std::wstring&, TFlagRecord* flag) {
        if (!ok) return;
        bool given = lua_getfield(L, slot, ToUTF8(flag->longName).c_str()) != LUA_TNIL;
        if (!given) {
            lua_pop(L, 1);
            given = lua_getfield(L, slot, ToUTF8(flag->shortName).c_str()) != LUA_TNIL;
        }
        if (given) {
            auto value = std::make_unique<TScriptValue>();
            const int top = lua_gettop(L);
            if (!ConvertValue(*value, flag->type, top)) {
                if (LogLevel >= 0)
                    LogMessage(0, L"Wrong argument type for Flag %s (expected %s)", flag->longName.c_str(),
                               TArgSyntax::ShortTypeName(flag->type).c_str());
                ok = false;
            } else {
                fFlags.Set(flag->longName, std::move(value));
            }
        } else if (flag->mandatory) {
            if (LogLevel >= 0) LogMessage(0, L"Mandatory flag %s is missing.", flag->longName.c_str());
            ok = false;
        }
        // One value is on the stack on every path: the long name's, or the short name's after the
        // first nil was popped.
        lua_pop(L, 1);
    });
    return ok;
}

// The index counts from 0, so Argument #1 of the messages is index 0. On false the caller's
// pointer is left as it was.
bool TArgParser::GetArgument(size_t index, const TScriptValue*& value) const {
    if (index >= fArguments.size()) return false;
    value = fArguments[index].get();
    return true;
}

const TScriptValue* TArgParser::FindFlagArgument(std::wstring name) const {
    // Names longer than three characters are taken as long names; a shorter one must be known to
    // the syntax as a short name, else it is logged as invalid. Null without a message means that
    // the script did not give the flag.
    const bool isLong = name.size() > 3 || (fSyntax && fSyntax->ShortToLongName(name));
    if (!isLong) {
        if (LogLevel >= 0) {
            const std::wstring message = L"Invalid flag \"" + name + L"\".";
            LogMessage(0, L"%s %s", L"TArgParser::FindFlagArgument", message.c_str());
        }
        return nullptr;
    }
    const auto* found = fFlags.Find(name);
    return found ? found->get() : nullptr;
}

bool TArgParser::GetFlag(const std::wstring& name, const TScriptValue*& value) const {
    const TScriptValue* found = FindFlagArgument(name);
    if (!found) return false;
    value = found;
    return true;
}

bool TArgParser::GetFlagName(size_t position, std::wstring& name) const {
    if (position < fFlags.Count()) {
        size_t at = 0;
        fFlags.ForEach([&](const std::wstring& key, const std::unique_ptr<TScriptValue>&) {
            // ForEach visits all entries, so at counts along and the name is copied at the one
            // matching position.
            if (at++ == position) name = key;
        });
        return true;
    }
    if (LogLevel >= 0) LogMessage(0, L"%s %s", L"TArgParser::GetFlagName", L"Position out of range.");
    return false;
}

bool TArgParser::HasEditFlag() const {
    const auto* found = fFlags.Find(L"edit");
    // The type is checked before GetBool, so a value of another type counts as not set.
    return found && (*found)->GetType() == kScriptBool && (*found)->GetBool();
}

// Destroys the stored values, so pointers obtained from GetArgument or GetFlag must not be used
// afterwards.
void TArgParser::Clear() {
    fFlags.Clear();
    fArguments.clear();
}
