// Lua's file functions in network-file mode: the game's files live on the
// developer's machine and the engine's file layer fetches them over the debug
// link, so io.open, io.lines, dofile, loadfile, the file methods and a module
// searcher read through that layer instead of the local disk.
//
// An engine file sits in the stream pointer of Lua's own "FILE*" handle; a
// handle is an engine file exactly when that pointer is one of ours. Every
// other handle (the standard streams, io.input/io.output by name) goes to
// Lua's own method, saved at installation.
#include "lua/LuaNetworkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "lua/LuaHost.h"

#include <lua.hpp>

namespace {

std::vector<std::unique_ptr<TBaseFile>> gOpenFiles;

struct TSavedMethods {
    lua_CFunction lines = nullptr, seek = nullptr, read = nullptr, write = nullptr, close = nullptr;
    lua_CFunction flush = nullptr, setvbuf = nullptr;
    lua_CFunction ioRead = nullptr, ioWrite = nullptr, ioLines = nullptr;
};
TSavedMethods gSaved;

std::wstring Wide(const char* text) {
    std::wstring out;
    FromUTF8(out, text);
    return out;
}

// A script's file name as the engine's file layer takes it (backslashes).
std::wstring EnginePath(const char* name) {
    std::wstring path = Wide(name);
    NormalizePath(path);
    return path;
}

std::string ReadWhole(const char* name) { return ReadFileToString(ToUTF8(EnginePath(name)).c_str()); }

luaL_Stream* Handle(lua_State* L) { return static_cast<luaL_Stream*>(luaL_checkudata(L, 1, LUA_FILEHANDLE)); }

// The engine file in the handle, or null for any other handle.
TBaseFile* EngineFile(luaL_Stream* stream) {
    if (!stream || !stream->f) return nullptr;
    auto* candidate = reinterpret_cast<TBaseFile*>(stream->f);
    for (const auto& file : gOpenFiles)
        if (file.get() == candidate) return candidate;
    return nullptr;
}

int LuaFileClose(lua_State* L) {
    luaL_Stream* stream = Handle(L);
    if (TBaseFile* file = EngineFile(stream)) {
        file->Close();
        gOpenFiles.erase(
            std::find_if(gOpenFiles.begin(), gOpenFiles.end(), [&](const auto& entry) { return entry.get() == file; }));
        stream->f = nullptr;
        // Lua's own methods now see a closed file and never pass the stale
        // pointer to the C library.
        stream->closef = nullptr;
        lua_pushboolean(L, 1);
        return 1;
    }
    if (stream->closef != nullptr && stream->closef != &LuaFileClose) return gSaved.close(L);
    // One of ours closed before, or whose open failed.
    stream->closef = nullptr;
    lua_pushnil(L);
    lua_pushstring(L, "attempt to use a closed file");
    return 2;
}

// Engine files keep no C library buffer: flushing and buffer modes have
// nothing to do.
int LuaFileFlush(lua_State* L) {
    if (!EngineFile(Handle(L))) return gSaved.flush(L);
    lua_settop(L, 1);
    return 1;
}

int LuaFileSetvbuf(lua_State* L) {
    if (!EngineFile(Handle(L))) return gSaved.setvbuf(L);
    lua_pushboolean(L, 1);
    return 1;
}

// A handle of an engine file, open or not, on the stack; null when the open
// failed (the handle then holds no stream and closes as a closed file), with
// the reason in error.
TBaseFile* OpenHandle(lua_State* L, const char* name, const char* mode, int& error) {
    auto* stream = static_cast<luaL_Stream*>(lua_newuserdatauv(L, sizeof(luaL_Stream), 1));
    stream->f = nullptr;
    stream->closef = &LuaFileClose;
    luaL_setmetatable(L, LUA_FILEHANDLE);
    if (std::strncmp(name, "./", 2) == 0) name += 2;
    auto file = std::make_unique<TBaseFile>();
    const bool opened = file->OpenMode(EnginePath(name), Wide(mode));
    error = opened ? 0 : file->OpenError() ? file->OpenError() : ENOENT;
    if (LogLevel > 1)
        LogMessage(2, L"%s %s %x", Wide(name).c_str(), Wide(mode).c_str(), uint32_t(uintptr_t(file.get())));
    if (!opened || !file->IsOpened()) return nullptr;
    stream->f = reinterpret_cast<FILE*>(file.get());
    gOpenFiles.push_back(std::move(file));
    return gOpenFiles.back().get();
}

int LuaIoOpen(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, "r");
    int error = 0;
    if (OpenHandle(L, name, mode, error)) return 1;
    lua_pushnil(L);
    lua_pushfstring(L, "%s: %s", name, std::strerror(error));
    lua_pushinteger(L, error);
    return 3;
}

// One line without its line feed (a carriage return stays); no value at the end.
int LuaFileLineIterator(lua_State* L) {
    auto* stream = static_cast<luaL_Stream*>(lua_touserdata(L, lua_upvalueindex(1)));
    TBaseFile* file = EngineFile(stream);
    if (!file || file->Eof()) return 0;
    std::string line;
    char c;
    while (file->Read(&c, 1) == 1 && c != '\n') line.push_back(c);
    lua_pushlstring(L, line.data(), line.size());
    return 1;
}

int LuaFileLines(lua_State* L) {
    if (!EngineFile(Handle(L))) return gSaved.lines(L);
    lua_settop(L, 1);
    lua_pushcclosure(L, &LuaFileLineIterator, 1);
    return 1;
}

// A line with or without its line feed; no value at the end of the file.
int ReadLine(lua_State* L, TBaseFile& file, bool keepFeed) {
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    bool any = false, feed = false;
    char c;
    while (file.Read(&c, 1) == 1) {
        any = true;
        if (c == '\n') {
            feed = true;
            break;
        }
        luaL_addchar(&buffer, c);
    }
    if (feed && keepFeed) luaL_addchar(&buffer, '\n');
    luaL_pushresult(&buffer);
    if (!any) {
        lua_pop(L, 1);
        return 0;
    }
    return 1;
}

int ReadRest(lua_State* L, TBaseFile& file) {
    const int64_t length = std::max<int64_t>(file.Length(), 0);
    std::string bytes(size_t(length), '\0');
    bytes.resize(file.Read(bytes.data(), unsigned(bytes.size())));
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int LuaFileRead(lua_State* L) {
    TBaseFile* file = EngineFile(Handle(L));
    if (!file) return gSaved.read(L);
    if (lua_isnoneornil(L, 2)) return ReadRest(L, *file);
    if (lua_type(L, 2) == LUA_TNUMBER) {
        // Never more than the file still holds: a script's count may be huge.
        const int64_t left = std::max<int64_t>(file->Length() - file->Tell(), 0);
        const lua_Integer count = std::min<lua_Integer>(luaL_checkinteger(L, 2), std::min<int64_t>(left, 1 << 30));
        std::string bytes(size_t(std::max<lua_Integer>(count, 0)), '\0');
        bytes.resize(file->Read(bytes.data(), unsigned(bytes.size())));
        lua_pushlstring(L, bytes.data(), bytes.size());
        return 1;
    }
    const char* format = luaL_checkstring(L, 2);
    if (*format == '*') ++format;
    switch (*format) {
    case 'a': return ReadRest(L, *file);
    case 'l': return ReadLine(L, *file, false);
    case 'L': return ReadLine(L, *file, true);
    default: return luaL_argerror(L, 2, "invalid format");
    }
}

int LuaFileSeek(lua_State* L) {
    if (!EngineFile(Handle(L))) return gSaved.seek(L);
    return 0;
}

int LuaFileWrite(lua_State* L) {
    TBaseFile* file = EngineFile(Handle(L));
    if (!file) return gSaved.write(L);
    // As Lua's own write: every argument in order, and the file back.
    const int count = lua_gettop(L);
    for (int arg = 2; arg <= count; ++arg) {
        size_t length = 0;
        const char* bytes = luaL_checklstring(L, arg, &length);
        file->Write(bytes, unsigned(length));
    }
    lua_settop(L, 1);
    return 1;
}

int LuaIoLines(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    int error = 0;
    if (!OpenHandle(L, name, "r", error)) {
        // Nothing to read: an iterator that ends at once.
        lua_pop(L, 1);
        return luaL_error(L, "%s: %s", name, std::strerror(error));
    }
    const int handle = lua_gettop(L);
    lua_pushvalue(L, handle);
    lua_pushcclosure(L, &LuaFileLineIterator, 1);
    lua_pushnil(L);
    lua_pushnil(L);
    lua_pushvalue(L, handle);
    return 4;
}

// io.read, io.write and io.lines() work on the default file that io.input and
// io.output chose; when that is an engine file its stream pointer is not a
// C library stream, so the call goes to the file method with the handle first.
bool PushDefaultEngineFile(lua_State* L, const char* key) {
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    auto* stream = static_cast<luaL_Stream*>(luaL_testudata(L, -1, LUA_FILEHANDLE));
    if (EngineFile(stream)) {
        lua_insert(L, 1);
        return true;
    }
    lua_pop(L, 1);
    return false;
}

int LuaIoRead(lua_State* L) { return PushDefaultEngineFile(L, "_IO_input") ? LuaFileRead(L) : gSaved.ioRead(L); }

int LuaIoWrite(lua_State* L) { return PushDefaultEngineFile(L, "_IO_output") ? LuaFileWrite(L) : gSaved.ioWrite(L); }

int LuaIoLinesDefault(lua_State* L) {
    if (!lua_isnoneornil(L, 1)) return LuaIoLines(L);
    lua_settop(L, 0);
    if (!PushDefaultEngineFile(L, "_IO_input")) return gSaved.ioLines(L);
    lua_pushvalue(L, 1);
    lua_pushcclosure(L, &LuaFileLineIterator, 1);
    return 1;
}

int LuaDoFile(lua_State* L) {
    std::string name = luaL_checkstring(L, 1);
    lua_getglobal(L, "localResourcesDir");
    if (const char* resources = lua_tostring(L, -1); resources && *resources) {
        const size_t at = name.find(resources);
        if (at != std::string::npos) name.erase(at, std::strlen(resources));
    }
    lua_pop(L, 1);
    if (!name.empty() && name[0] == '/') name.erase(0, 1);
    const std::string text = ReadWhole(name.c_str());
    TLuaHost::RunString(text, "@" + name);
    return 0;
}

int LuaModuleSearcher(lua_State* L) {
    const char* module = luaL_checkstring(L, 1);
    std::string text = ReadWhole((std::string(module) + ".lua").c_str());
    if (text.empty()) {
        lua_pushfstring(L, "\n\tno file '%s'", module);
        return 1;
    }
    text.push_back('\n');
    const std::string chunk = std::string("@") + module;
    if (luaL_loadbufferx(L, text.data(), text.size(), chunk.c_str(), nullptr) != LUA_OK)
        return luaL_error(L, "error loading module '%s':\n\t%s", module, lua_tostring(L, -1));
    return 1;
}

lua_CFunction Replace(lua_State* L, int methods, const char* name, lua_CFunction replacement) {
    lua_getfield(L, methods, name);
    const lua_CFunction saved = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    lua_pushcfunction(L, replacement);
    lua_setfield(L, methods, name);
    return saved;
}

}  // namespace

void InstallLuaFileFunctions(lua_State* L) {
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, "table.insert(package.searchers, 1, ...)") == LUA_OK) {
        lua_pushcfunction(L, &LuaModuleSearcher);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
    }
    lua_pushcfunction(L, &LuaDoFile);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, &LuaDoFile);
    lua_setglobal(L, "loadfile");

    luaL_getmetatable(L, LUA_FILEHANDLE);
    lua_getfield(L, -1, "__index");
    const int methods = lua_gettop(L);
    gSaved.lines = Replace(L, methods, "lines", &LuaFileLines);
    gSaved.seek = Replace(L, methods, "seek", &LuaFileSeek);
    gSaved.read = Replace(L, methods, "read", &LuaFileRead);
    gSaved.write = Replace(L, methods, "write", &LuaFileWrite);
    gSaved.close = Replace(L, methods, "close", &LuaFileClose);
    gSaved.flush = Replace(L, methods, "flush", &LuaFileFlush);
    gSaved.setvbuf = Replace(L, methods, "setvbuf", &LuaFileSetvbuf);
    lua_settop(L, top);

    lua_getglobal(L, "io");
    const int io = lua_gettop(L);
    lua_pushcfunction(L, &LuaIoOpen);
    lua_setfield(L, io, "open");
    gSaved.ioLines = Replace(L, io, "lines", &LuaIoLinesDefault);
    gSaved.ioRead = Replace(L, io, "read", &LuaIoRead);
    gSaved.ioWrite = Replace(L, io, "write", &LuaIoWrite);
    lua_settop(L, top);
}
