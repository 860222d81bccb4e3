/*
 * Lets Lua scripts start downloads and get a function of theirs called at the end. A call checks
 * its arguments, parks the Lua function in the registry and hands the downloader a C++ closure
 * that shares ownership of that holder. When the closure runs, it pushes the function back, calls
 * it through TLuaHost and frees the registry slot.
 */
#include "lua/LuaDownloads.h"

#include <memory>
#include <string>

#include "base/Utf8.h"
#include "lua/Downloads.h"
#include "lua/LuaHost.h"

namespace {

// The script's callback, held in the registry until the download ends. The
// state it belongs to may be gone by then (a new game started): the call is
// dropped.
class TLuaCallback {
public:
    TLuaCallback(lua_State* L, int index) : fState(L) {
        lua_pushvalue(L, index);
        fReference = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    // Pushes the function; false (nothing pushed) when its state is gone.
    bool Push() const {
        // The stored pointer is only compared, not followed, so a closed state is not touched.
        if (TLuaHost::GetState() != fState || fReference == LUA_NOREF) return false;
        lua_rawgeti(fState, LUA_REGISTRYINDEX, fReference);
        return true;
    }
    // Clearing the reference makes a second call do nothing.
    void Release() {
        if (TLuaHost::GetState() == fState && fReference != LUA_NOREF)
            luaL_unref(fState, LUA_REGISTRYINDEX, fReference);
        fReference = LUA_NOREF;
    }
    lua_State* State() const { return fState; }

private:
    lua_State* fState;
    int fReference = LUA_NOREF;
};

int DownloadFile(lua_State* L) {
    const char* url = luaL_checkstring(L, 1);
    const char* file = luaL_checkstring(L, 2);
    // The checks leave by a Lua error, so they come before the holder takes a registry slot.
    luaL_checktype(L, 3, LUA_TFUNCTION);
    auto callback = std::make_shared<TLuaCallback>(L, 3);
    const bool started = Downloads().DownloadFile(url, UTF8ToWide(file), [callback] {
        if (callback->Push()) TLuaHost::CallPushed("download callback", 0);
        callback->Release();
    });
    // A download that did not start gives its registry slot back at once.
    if (!started) callback->Release();
    lua_pushboolean(L, started);
    return 1;
}

int DownloadMemory(lua_State* L) {
    const char* url = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    auto callback = std::make_shared<TLuaCallback>(L, 2);
    const bool started = Downloads().DownloadMemory(url, [callback](const std::string& data) {
        if (callback->Push()) {
            // The explicit length keeps zero bytes in the data.
            lua_pushlstring(callback->State(), data.data(), data.size());
            TLuaHost::CallPushed("download callback", 1);
        }
        callback->Release();
    });
    if (!started) callback->Release();
    lua_pushboolean(L, started);
    return 1;
}

}  // namespace

void RegisterLuaDownloads(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"downloadFile", DownloadFile}, {"downloadMemory", DownloadMemory}, {nullptr, nullptr}};
    luaL_newlib(L, functions);
    lua_setglobal(L, "network");
}
