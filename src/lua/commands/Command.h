#pragma once
// The script command framework: one TCommand object per Lua call, checked
// against its syntax record, and the shared result that decides whether the
// call returns a Lua value.
//
// The call road (CommandEntry): look the record up (none: log "No syntax
// defined for command %s", return nothing), clear CommandResult, parse
// (false: Lua error "Invalid syntax for command %s"), TakeArguments (false:
// Lua error "Failed to execute command %s"), then one result exactly when
// CommandResult holds a value. The command object is gone before the entry
// returns or raises, unless the command queue took it.
#include <cstdint>
#include <memory>
#include <string>

#include "lua/ScriptValue.h"
#include "lua/commands/ArgParser.h"

struct lua_State;

class TCommand {
public:
    TCommand() = default;
    virtual ~TCommand() = default;
    TCommand(const TCommand&) = delete;
    TCommand& operator=(const TCommand&) = delete;

    virtual bool IsUndoable() const { return false; }
    virtual bool TakeArguments() = 0;
    virtual bool Execute() = 0;
    virtual bool Undo() { return false; }
    virtual void Discard() {}

    TArgParser& Parser() { return fParser; }
    std::wstring commandString;
    std::wstring label;
    int32_t groupMark = 0;

protected:
    // Argument i (from 0) or the flag by its long name, when given.
    const TScriptValue* Argument(size_t index) const;
    const TScriptValue* Flag(const std::wstring& longName) const;
    // Sets nothing; pushes CommandResult and answers true.
    static bool PushResult();

    TArgParser fParser;
};

// The result of the last command call, none until a command sets it.
extern TScriptValue CommandResult;

// The Lua entry function's body for one command: name is the command's Lua
// name, make creates its object.
int RunCommand(lua_State* L, const char* name, std::unique_ptr<TCommand> (*make)());

// The warnings of every command call go through this count (base/Log.h): an
// identical warning is written once and counted after that; the counts are
// logged when the Lua state goes.
class TLogRepeats;
TLogRepeats& CommandLogRepeats();

template <class Cmd> std::unique_ptr<TCommand> MakeCommand() { return std::make_unique<Cmd>(); }

template <class Cmd> int CommandEntry(lua_State* L) { return RunCommand(L, Cmd::kName, &MakeCommand<Cmd>); }
