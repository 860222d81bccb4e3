#pragma once
// The scripts' downloads (lua/Downloads.h) as the table "network":
// network.downloadFile(url, file, callback) and
// network.downloadMemory(url, callback), each answering whether the download
// started; the callback runs once in the tick that sees it end (a memory
// download's with the bytes that arrived).
#include <lua.hpp>

void RegisterLuaDownloads(lua_State* L);
