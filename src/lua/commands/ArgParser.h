#pragma once
// Turns the Lua arguments of one command call (stack slots 1..top of the
// host's state) into script values by the command's syntax record:
// positional arguments first, then optionally one flags table
// {flags=1, longname=value, short=value, ...}.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lua/ScriptValue.h"
#include "lua/commands/ArgSyntax.h"

struct lua_State;

class TArgParser {
public:
    TArgParser() = default;
    TArgParser(const TArgParser&) = delete;
    TArgParser& operator=(const TArgParser&) = delete;

    // False after the first problem, which has been logged as an error.
    bool Parse(const TArgSyntax* syntax);
    bool ConvertValue(TScriptValue& value, int32_t type, int slot);

    // The value stays the parser's.
    bool GetArgument(size_t index, const TScriptValue*& value) const;
    bool GetFlag(const std::wstring& name, const TScriptValue*& value) const;
    const TScriptValue* FindFlagArgument(std::wstring name) const;
    bool GetFlagName(size_t position, std::wstring& name) const;
    bool HasEditFlag() const;
    void Clear();
    size_t ArgumentCount() const { return fArguments.size(); }

    static bool IsFlagsTable(lua_State* L, int slot);
    static int32_t GuessTableType(lua_State* L, int slot);
    static bool TableHasPoint(lua_State* L, int slot);
    static bool TableHasRect(lua_State* L, int slot);
    static bool TableHasPath(lua_State* L, int slot);
    static bool TableHasText(lua_State* L, int slot);

private:
    bool ParseFlags(lua_State* L, int slot);

    const TArgSyntax* fSyntax = nullptr;
    TStringTable<std::wstring, std::unique_ptr<TScriptValue>> fFlags;
    std::vector<std::unique_ptr<TScriptValue>> fArguments;
};
