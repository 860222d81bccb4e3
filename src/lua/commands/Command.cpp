/*
 * Runs one script command per Lua call and gives commands access to their parsed arguments.
 * RunCommand clears the shared CommandResult, lets the parser and then the command fill in their
 * state, and reads the result's type to tell Lua how many values come back.
 */
#include "lua/commands/Command.h"

#include "base/Log.h"
#include "base/LogRepeats.h"
#include "base/Utf8.h"
#include "lua/LuaHost.h"
#include "lua/commands/CommandRegistry.h"

TScriptValue CommandResult;

const TScriptValue* TCommand::Argument(size_t index) const {
    const TScriptValue* value = nullptr;
    return fParser.GetArgument(index, value) ? value : nullptr;
}

const TScriptValue* TCommand::Flag(const std::wstring& longName) const {
    const TScriptValue* value = nullptr;
    return fParser.GetFlag(longName, value) ? value : nullptr;
}

// RunCommand counts a result by CommandResult's type, not by this call, so a command that sets a
// result must also push it.
bool TCommand::PushResult() {
    CommandResult.PushToLua();
    return true;
}

TLogRepeats& CommandLogRepeats() {
    static TLogRepeats repeats;
    return repeats;
}

namespace {

// A command called in a loop must not repeat the same warning in the log
// every time: its warnings are counted while it takes its arguments and runs.
class TCommandLogScope {
public:
    // Keeps the previous counter so that nested scopes restore it in turn.
    TCommandLogScope() : fBefore(SetThreadLogRepeats(&CommandLogRepeats())) {}
    ~TCommandLogScope() { SetThreadLogRepeats(fBefore); }
    TCommandLogScope(const TCommandLogScope&) = delete;
    TCommandLogScope& operator=(const TCommandLogScope&) = delete;

private:
    TLogRepeats* fBefore;
};

}  // namespace

int RunCommand(lua_State* L, const char* name, std::unique_ptr<TCommand> (*make)()) {
    std::unique_ptr<TCommand> command = make();
    const TArgSyntax* syntax = CommandRegistry().Find(name);
    if (!syntax) {
        // Freed by hand here and before each luaL_error, which may leave by longjmp and skip
        // destructors. The log scope is closed in its own block for the same reason.
        command.reset();
        if (LogLevel >= 0) LogMessage(0, L"No syntax defined for command %s", UTF8ToWide(name).c_str());
        return 0;
    }
    CommandResult.Clear();
    bool parsed = false, taken = false;
    {
        TCommandLogScope scope;
        parsed = command->Parser().Parse(syntax);
        taken = parsed && command->TakeArguments();
    }
    if (!parsed) {
        command.reset();
        return luaL_error(L, "Invalid syntax for command %s", name);
    }
    if (!taken) {
        command.reset();
        return luaL_error(L, "Failed to execute command %s", name);
    }
    const int results = CommandResult.GetType() != kScriptNone ? 1 : 0;
    if (TCommandQueue* queue = CommandQueue(); queue && command->IsUndoable()) queue->Add(std::move(command));
    return results;
}
