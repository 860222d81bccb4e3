#pragma once
// The command registry (every command's name to its syntax record, one
// global table) and the command queue (the undo history of executed
// undoable commands; no player command is undoable, so in play it stays
// empty), with the start and end of scripting.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lua/commands/ArgSyntax.h"

class TCommand;
class TQuillmoran;
class TScriptValue;

class TCommandRegistry {
public:
    // The registry owns the record from a true answer on; on false (null
    // record, or the name taken: logged) the caller keeps it.
    bool Register(const std::wstring& name, std::unique_ptr<TArgSyntax>& record);
    const TArgSyntax* Find(const std::string& name) const;
    void Clear();
    size_t Count() const { return fTable.Count(); }
    // The names in registration order.
    const std::vector<std::string>& Names() const { return fNames; }

private:
    TStringTable<std::string, std::unique_ptr<TArgSyntax>> fTable{128};
    std::vector<std::string> fNames;
};

TCommandRegistry& CommandRegistry();

class TCommandQueue {
public:
    ~TCommandQueue();
    void Add(std::unique_ptr<TCommand> command);
    bool Undo();
    bool Redo();
    int32_t CloseGroup();
    TCommand* FindOpenGroup() const;
    bool RemoveAt(size_t index);
    void TruncateRedo();
    void Clear();
    std::wstring GetCommandString(size_t index) const;
    size_t Count() const { return fCommands.size(); }
    int32_t CurrentIndex() const { return fCurrent; }
    TCommand* At(size_t index) const { return index < fCommands.size() ? fCommands[index].get() : nullptr; }

private:
    int32_t fCurrent = -1;
    std::vector<std::unique_ptr<TCommand>> fCommands;
};

// Null before InitScripting and after ShutdownScripting.
TCommandQueue* CommandQueue();

// Called after RunCommandString, Undo and Redo; nothing in the player sets it.
extern std::function<void()> QueueChangedHook;

// The data set that the object method `to` looks field types up in.
TQuillmoran* ScriptingDataSet();

// Creates the Lua host over the data set, registers getObject and getTime,
// and makes the command queue.
bool InitScripting(TQuillmoran* dataSet, const std::wstring& userDataDir, const std::wstring& dataDir);
// Makes the command queue and remembers the data set on a host that exists
// already (the player creates the state itself).
void AttachScripting(TQuillmoran* dataSet);
// Ends the command layer (result, queue, records) and leaves the state open.
void DetachScripting();
void ShutdownScripting();

// Runs a command text as a Lua chunk; the command it queued gets the mark,
// the text and the label. result, when given, points at CommandResult.
bool RunCommandString(const std::string& text, const TScriptValue** result, int32_t mark, const std::wstring& label);
