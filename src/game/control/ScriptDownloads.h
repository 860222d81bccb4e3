#pragma once
// The engine's downloads as every script language reaches them: the Lua
// bridge, which owns the transfers (lua/Downloads.h), fills these in at its
// start; the compiled language's Network natives call them. Each answers
// whether the download started; its callback then runs once, in the tick
// that sees the transfer end. Unset: nothing starts.
#include <functional>
#include <string>

struct TScriptDownloads {
    std::function<bool(const std::string& url, const std::wstring& file, std::function<void()> done)> toFile;
    std::function<bool(const std::string& url, std::function<void(const std::string& data)> done)> toMemory;
};

TScriptDownloads& ScriptDownloads();
