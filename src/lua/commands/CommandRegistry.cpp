#include "lua/commands/CommandRegistry.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "lua/LuaHost.h"
#include "lua/ObjectPath.h"
#include "lua/commands/Command.h"
#include "lua/commands/ScriptCommands.h"

namespace {

std::unique_ptr<TCommandQueue> gQueue;
TQuillmoran* gScriptingDataSet = nullptr;

void QueueChanged() {
    if (QueueChangedHook) QueueChangedHook();
}

}  // namespace

std::function<void()> QueueChangedHook;

TCommandRegistry& CommandRegistry() {
    static TCommandRegistry registry;
    return registry;
}

bool TCommandRegistry::Register(const std::wstring& name, std::unique_ptr<TArgSyntax>& record) {
    if (!record) return false;
    const std::string key = ToUTF8(name);
    if (fTable.Find(key)) {
        if (LogLevel >= 0) LogMessage(0, L"Command \"%s\" already defined.", name.c_str());
        return false;
    }
    fTable.Set(key, std::move(record));
    fNames.push_back(key);
    return true;
}

const TArgSyntax* TCommandRegistry::Find(const std::string& name) const {
    const auto* found = fTable.Find(name);
    return found ? found->get() : nullptr;
}

void TCommandRegistry::Clear() {
    fTable.Clear();
    fNames.clear();
}

TCommandQueue* CommandQueue() { return gQueue.get(); }
TQuillmoran* ScriptingDataSet() { return gScriptingDataSet; }

TCommandQueue::~TCommandQueue() { Clear(); }

void TCommandQueue::Add(std::unique_ptr<TCommand> command) {
    while (int32_t(fCommands.size()) - 1 > fCurrent) {
        fCommands.back()->Discard();
        fCommands.pop_back();
    }
    fCommands.push_back(std::move(command));
    ++fCurrent;
}

bool TCommandQueue::Undo() {
    if (fCurrent < 0) {
        if (LogLevel > 1) LogMessage(2, L"No command to undo in queue.");
        return false;
    }
    bool result = true;
    if (fCommands[fCurrent]->groupMark == 2) {
        while (fCurrent >= 0) {
            TCommand& command = *fCommands[fCurrent];
            result = command.Undo() && result;
            --fCurrent;
            if (command.groupMark == 1) break;
        }
    } else {
        result = fCommands[fCurrent--]->Undo();
    }
    QueueChanged();
    return result;
}

bool TCommandQueue::Redo() {
    if (fCurrent + 1 >= int32_t(fCommands.size())) {
        if (LogLevel > 1) LogMessage(2, L"No command to redo in queue.");
        return false;
    }
    bool result = true;
    if (fCommands[fCurrent + 1]->groupMark == 1) {
        while (fCurrent + 1 < int32_t(fCommands.size())) {
            TCommand& command = *fCommands[++fCurrent];
            result = command.Execute() && result;
            if (command.groupMark == 2) break;
        }
    } else {
        result = fCommands[++fCurrent]->Execute();
    }
    QueueChanged();
    return result;
}

int32_t TCommandQueue::CloseGroup() {
    if (fCurrent < 0) return 0;
    TCommand& current = *fCommands[fCurrent];
    if (current.groupMark == 1) {
        current.groupMark = 0;
        return fCurrent + 1;
    }
    for (int32_t j = fCurrent - 1; j >= 0; --j) {
        if (fCommands[j]->groupMark == 1) {
            current.groupMark = 2;
            return j;
        }
    }
    return -1;
}

TCommand* TCommandQueue::FindOpenGroup() const {
    for (auto it = fCommands.rbegin(); it != fCommands.rend(); ++it)
        if ((*it)->groupMark != 0) return (*it)->groupMark == 1 ? it->get() : nullptr;
    return nullptr;
}

bool TCommandQueue::RemoveAt(size_t index) {
    if (index >= fCommands.size()) return false;
    fCommands[index]->Discard();
    fCommands.erase(fCommands.begin() + std::ptrdiff_t(index));
    if (fCurrent >= int32_t(index)) --fCurrent;
    return true;
}

void TCommandQueue::TruncateRedo() {
    while (int32_t(fCommands.size()) - 1 > fCurrent) {
        fCommands.back()->Discard();
        fCommands.pop_back();
    }
}

void TCommandQueue::Clear() {
    while (!fCommands.empty()) {
        fCommands.back()->Discard();
        fCommands.pop_back();
    }
    fCurrent = -1;
}

std::wstring TCommandQueue::GetCommandString(size_t index) const {
    if (index >= fCommands.size()) {
        if (LogLevel > 0) LogMessage(1, L"Command-queue index out of bounds");
        return L"NA";
    }
    return fCommands[index]->commandString;
}

void AttachScripting(TQuillmoran* dataSet) {
    gScriptingDataSet = dataSet;
    SetPathDataSet(dataSet);
    gQueue = std::make_unique<TCommandQueue>();
}

bool InitScripting(TQuillmoran* dataSet, const std::wstring& userDataDir, const std::wstring& dataDir) {
    gScriptingDataSet = dataSet;
    const bool created = TLuaHost::Create(dataSet, userDataDir, dataDir);
    AttachScripting(dataSet);
    if (created) RegisterObjectCommands(TLuaHost::GetState());
    return created;
}

void DetachScripting() {
    CommandResult.Clear();
    gQueue.reset();
    CommandRegistry().Clear();
    gScriptingDataSet = nullptr;
    // Object paths go back to the Lua host's data set: the attached one may
    // be gone before the next attach.
    SetPathDataSet(nullptr);
}

void ShutdownScripting() {
    DetachScripting();
    TLuaHost::Destroy();
}

bool RunCommandString(const std::string& text, const TScriptValue** result, int32_t mark, const std::wstring& label) {
    lua_State* L = TLuaHost::GetState();
    if (!L) return false;
    const int32_t before = gQueue ? gQueue->CurrentIndex() : -1;
    const int top = lua_gettop(L);
    TLuaRunMark run("a command string");
    bool ok = luaL_loadstring(L, text.c_str()) == LUA_OK && lua_pcall(L, 0, LUA_MULTRET, 0) == LUA_OK;
    if (!ok) {
        if (LogLevel >= 0) {
            const char* message = lua_tostring(L, -1);
            LogMessage(0, L"%s", UTF8ToWide(message ? message : "").c_str());
            LogMessage(0, L"Command string: %s", UTF8ToWide(text.c_str()).c_str());
        }
    } else {
        if (result) *result = &CommandResult;
        if (gQueue && gQueue->CurrentIndex() > before && gQueue->Count() > 0) {
            TCommand& last = *gQueue->At(gQueue->Count() - 1);
            last.groupMark = mark;
            last.commandString = UTF8ToWide(text.c_str());
            last.label = label;
        }
    }
    lua_settop(L, top);
    QueueChanged();
    return ok;
}
