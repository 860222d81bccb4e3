// The scripts' curl table: libcurl's easy and multi interfaces, thin and
// safe. Only http and https are spoken, also on redirects, and certificates
// are always checked against the system's authorities; nothing a script sets
// turns either off. An easy handle's perform runs while the script waits (as
// the easy interface does) and stops when the game is asked to end; a multi
// handle runs any number of transfers side by side, a step at each perform,
// so that a script drives them from its main loop without holding the game.
#include "lua/LuaCurl.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/QuitRequest.h"

namespace {

const char* const kEasyType = "Quillmoran.CurlEasy";
const char* const kMultiType = "Quillmoran.CurlMulti";
const char* const kProtocols = "http,https";

// Where the script callbacks of a perform run, and the first error one of
// them raised (a registry reference; raised once libcurl has returned, since
// a Lua error must not unwind through libcurl's frames).
struct TCallbackScope {
    lua_State* L = nullptr;
    int error = LUA_NOREF;
};

// What libcurl's callbacks of one transfer need.
struct TTransfer {
    TCallbackScope* scope = nullptr;
    int writeFunction = LUA_NOREF;   // registry reference; none: the body is collected
    int headerFunction = LUA_NOREF;  // registry reference; none: no header callback
    std::string body;
    bool failed = false;  // a callback raised an error
};

struct TCurlMulti;

struct TCurlEasy {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // While the handle belongs to a multi handle: that one, and its
    // transfer's callbacks and body. Its user value is then the multi
    // handle's userdata.
    TCurlMulti* multi = nullptr;
    TTransfer* transfer = nullptr;
    bool performing = false;  // inside its perform, where its callbacks run
};

struct TCurlMulti {
    CURLM* multi = nullptr;
    TCallbackScope scope;
    bool performing = false;
};

// libcurl's own handles must not change under its feet: a callback may not
// close or take out a handle whose transfer is running.
void CheckIdle(lua_State* L, const TCurlEasy* handle, const TCurlMulti* multi) {
    if ((handle && handle->performing) || (multi && multi->performing))
        luaL_error(L, "a curl handle cannot change while its transfers run");
}

TCurlEasy* CheckEasy(lua_State* L) {
    auto* handle = static_cast<TCurlEasy*>(luaL_checkudata(L, 1, kEasyType));
    if (!handle->easy) luaL_error(L, "curl handle is closed");
    return handle;
}

void Detach(lua_State* L, int easyIndex);

void CloseEasy(lua_State* L, int index) {
    auto* handle = static_cast<TCurlEasy*>(luaL_checkudata(L, index, kEasyType));
    Detach(L, index);
    if (handle->headers) curl_slist_free_all(handle->headers);
    handle->headers = nullptr;
    if (handle->easy) curl_easy_cleanup(handle->easy);
    handle->easy = nullptr;
}

void SetSafeDefaults(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quillmoran");
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 5L);
}

int EasyInit(lua_State* L) {
    auto* handle = static_cast<TCurlEasy*>(lua_newuserdatauv(L, sizeof(TCurlEasy), 1));
    *handle = TCurlEasy{};
    luaL_setmetatable(L, kEasyType);
    handle->easy = curl_easy_init();
    if (!handle->easy) return luaL_error(L, "curl handle cannot be made");
    SetSafeDefaults(handle->easy);
    // A finished transfer of a multi handle names its easy handle by this.
    curl_easy_setopt(handle->easy, CURLOPT_PRIVATE, handle);
    return 1;
}

int Answer(lua_State* L, CURLcode code) {
    if (code == CURLE_OK) {
        lua_settop(L, 1);
        return 1;
    }
    luaL_pushfail(L);
    lua_pushstring(L, curl_easy_strerror(code));
    lua_pushinteger(L, code);
    return 3;
}

int SetUrl(lua_State* L) {
    return Answer(L, curl_easy_setopt(CheckEasy(L)->easy, CURLOPT_URL, luaL_checkstring(L, 2)));
}

int SetPostFields(lua_State* L) {
    TCurlEasy* handle = CheckEasy(L);
    size_t length = 0;
    const char* body = luaL_checklstring(L, 2, &length);
    curl_easy_setopt(handle->easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(length));
    return Answer(L, curl_easy_setopt(handle->easy, CURLOPT_COPYPOSTFIELDS, body));
}

int SetHeaders(lua_State* L) {
    TCurlEasy* handle = CheckEasy(L);
    luaL_checktype(L, 2, LUA_TTABLE);
    // A running transfer reads the list it was given.
    if (handle->multi || handle->performing)
        return luaL_error(L, "a curl handle's headers cannot change while its transfer runs");
    curl_slist* headers = nullptr;
    const lua_Integer count = luaL_len(L, 2);
    for (lua_Integer i = 1; i <= count; ++i) {
        lua_geti(L, 2, i);
        const char* line = lua_tostring(L, -1);
        if (line) headers = curl_slist_append(headers, line);
        lua_pop(L, 1);
    }
    const CURLcode code = curl_easy_setopt(handle->easy, CURLOPT_HTTPHEADER, headers);
    if (handle->headers) curl_slist_free_all(handle->headers);
    handle->headers = headers;
    return Answer(L, code);
}

int SetCustomRequest(lua_State* L) {
    return Answer(L, curl_easy_setopt(CheckEasy(L)->easy, CURLOPT_CUSTOMREQUEST, luaL_checkstring(L, 2)));
}

int SetUserAgent(lua_State* L) {
    return Answer(L, curl_easy_setopt(CheckEasy(L)->easy, CURLOPT_USERAGENT, luaL_checkstring(L, 2)));
}

bool Truth(lua_State* L, int index) {
    return lua_isboolean(L, index) ? lua_toboolean(L, index) != 0 : luaL_checkinteger(L, index) != 0;
}

int SetFollowLocation(lua_State* L) {
    return Answer(L, curl_easy_setopt(CheckEasy(L)->easy, CURLOPT_FOLLOWLOCATION, Truth(L, 2) ? 1L : 0L));
}

int SetMaxRedirs(lua_State* L) {
    return Answer(L, curl_easy_setopt(CheckEasy(L)->easy, CURLOPT_MAXREDIRS, long(luaL_checkinteger(L, 2))));
}

int SetTimeout(lua_State* L) {
    return Answer(L, curl_easy_setopt(CheckEasy(L)->easy, CURLOPT_TIMEOUT, long(luaL_checkinteger(L, 2))));
}

int SetConnectTimeout(lua_State* L) {
    return Answer(L, curl_easy_setopt(CheckEasy(L)->easy, CURLOPT_CONNECTTIMEOUT, long(luaL_checkinteger(L, 2))));
}

// Hands bytes to a script function; false when it raised an error, which
// ends the transfer (the first error of a perform is kept for the script).
bool CallScript(TTransfer& transfer, int function, const char* bytes, size_t n) {
    lua_State* L = transfer.scope->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, function);
    lua_pushlstring(L, bytes, n);
    if (lua_pcall(L, 1, 0, 0) == LUA_OK) return true;
    transfer.failed = true;
    if (transfer.scope->error == LUA_NOREF)
        transfer.scope->error = luaL_ref(L, LUA_REGISTRYINDEX);
    else
        lua_pop(L, 1);
    return false;
}

size_t WriteBody(char* bytes, size_t size, size_t count, void* data) {
    auto& transfer = *static_cast<TTransfer*>(data);
    const size_t n = size * count;
    if (transfer.failed) return 0;
    if (transfer.writeFunction == LUA_NOREF) {
        transfer.body.append(bytes, n);
        return n;
    }
    return CallScript(transfer, transfer.writeFunction, bytes, n) ? n : 0;
}

size_t WriteHeader(char* bytes, size_t size, size_t count, void* data) {
    auto& transfer = *static_cast<TTransfer*>(data);
    const size_t n = size * count;
    if (transfer.failed) return 0;
    return CallScript(transfer, transfer.headerFunction, bytes, n) ? n : 0;
}

// A quit request ends a transfer.
int Progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return QuitRequested() ? 1 : 0; }

// The callbacks of the table at index (writefunction, headerfunction; none
// or nil: the body is collected) for the transfer, set on the handle.
void PrepareTransfer(lua_State* L, int index, CURL* easy, TTransfer& transfer) {
    if (lua_istable(L, index)) {
        if (lua_getfield(L, index, "writefunction") == LUA_TFUNCTION)
            transfer.writeFunction = luaL_ref(L, LUA_REGISTRYINDEX);
        else
            lua_pop(L, 1);
        if (lua_getfield(L, index, "headerfunction") == LUA_TFUNCTION)
            transfer.headerFunction = luaL_ref(L, LUA_REGISTRYINDEX);
        else
            lua_pop(L, 1);
    } else if (!lua_isnoneornil(L, index)) {
        luaL_argerror(L, index, "table of callbacks expected");
    }
    const bool headers = transfer.headerFunction != LUA_NOREF;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, headers ? WriteHeader : nullptr);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, headers ? &transfer : nullptr);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

// Lets go of the transfer's callbacks; the handle keeps no pointer to it.
void FinishTransfer(lua_State* L, CURL* easy, TTransfer& transfer) {
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, nullptr);
    luaL_unref(L, LUA_REGISTRYINDEX, transfer.writeFunction);
    luaL_unref(L, LUA_REGISTRYINDEX, transfer.headerFunction);
    transfer.writeFunction = transfer.headerFunction = LUA_NOREF;
}

// Raises the first error a callback of the perform raised, if any.
void RaiseCallbackError(lua_State* L, TCallbackScope& scope) {
    if (scope.error == LUA_NOREF) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, scope.error);
    luaL_unref(L, LUA_REGISTRYINDEX, scope.error);
    scope.error = LUA_NOREF;
    lua_error(L);
}

// nil, the message and libcurl's code of a failed transfer.
int PushTransferFailure(lua_State* L, CURLcode code) {
    luaL_pushfail(L);
    lua_pushstring(L, code == CURLE_ABORTED_BY_CALLBACK ? "the game is ending" : curl_easy_strerror(code));
    lua_pushinteger(L, code);
    return 3;
}

int Perform(lua_State* L) {
    TCurlEasy* handle = CheckEasy(L);
    if (handle->multi) return luaL_error(L, "curl handle belongs to a multi handle");
    lua_settop(L, 2);
    TCallbackScope scope;
    scope.L = L;
    TTransfer transfer;
    transfer.scope = &scope;
    PrepareTransfer(L, 2, handle->easy, transfer);
    const bool collected = transfer.writeFunction == LUA_NOREF;
    handle->performing = true;
    const CURLcode code = curl_easy_perform(handle->easy);
    handle->performing = false;
    FinishTransfer(L, handle->easy, transfer);
    RaiseCallbackError(L, scope);
    if (code != CURLE_OK) return PushTransferFailure(L, code);
    lua_pushboolean(L, 1);
    if (!collected) return 1;
    lua_pushlstring(L, transfer.body.data(), transfer.body.size());
    return 2;
}

int ResponseCode(lua_State* L) {
    long status = 0;
    curl_easy_getinfo(CheckEasy(L)->easy, CURLINFO_RESPONSE_CODE, &status);
    lua_pushinteger(L, status);
    return 1;
}

int InfoText(lua_State* L, CURLINFO info) {
    char* text = nullptr;
    if (curl_easy_getinfo(CheckEasy(L)->easy, info, &text) != CURLE_OK || !text) {
        luaL_pushfail(L);
        return 1;
    }
    lua_pushstring(L, text);
    return 1;
}

int EffectiveUrl(lua_State* L) { return InfoText(L, CURLINFO_EFFECTIVE_URL); }
int ContentType(lua_State* L) { return InfoText(L, CURLINFO_CONTENT_TYPE); }

int Close(lua_State* L) {
    auto* handle = static_cast<TCurlEasy*>(luaL_checkudata(L, 1, kEasyType));
    CheckIdle(L, handle, handle->multi);
    CloseEasy(L, 1);
    return 0;
}

int Escape(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    char* escaped = curl_easy_escape(nullptr, text, int(length));
    if (!escaped) return luaL_error(L, "curl.escape failed");
    lua_pushstring(L, escaped);
    curl_free(escaped);
    return 1;
}

int Unescape(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    int out = 0;
    char* plain = curl_easy_unescape(nullptr, text, int(length), &out);
    if (!plain) return luaL_error(L, "curl.unescape failed");
    lua_pushlstring(L, plain, size_t(out));
    curl_free(plain);
    return 1;
}

// The module table's missing fields: "version", kept in the table once read.
int ModuleField(lua_State* L) {
    const char* key = lua_tostring(L, 2);
    if (!key || std::strcmp(key, "version") != 0) return 0;
    lua_pushstring(L, curl_version());
    lua_pushvalue(L, -1);
    lua_setfield(L, 1, "version");
    return 1;
}

// ---------------------------------------------------------------- multi

TCurlMulti* CheckMulti(lua_State* L) {
    auto* multi = static_cast<TCurlMulti*>(luaL_checkudata(L, 1, kMultiType));
    if (!multi->multi) luaL_error(L, "curl multi handle is closed");
    return multi;
}

// Takes the easy handle at easyIndex out of its multi handle, if it is in
// one: the transfer stops, its callbacks and body are let go, and the multi
// handle no longer keeps it. Also from a finalizer, where the multi handle
// may be gone already (it then took its handles out before).
void Detach(lua_State* L, int easyIndex) {
    easyIndex = lua_absindex(L, easyIndex);
    auto* handle = static_cast<TCurlEasy*>(lua_touserdata(L, easyIndex));
    if (!handle->multi) return;
    curl_multi_remove_handle(handle->multi->multi, handle->easy);
    FinishTransfer(L, handle->easy, *handle->transfer);
    delete handle->transfer;
    handle->transfer = nullptr;
    handle->multi = nullptr;
    // The multi handle's table of its easy handles.
    if (lua_getiuservalue(L, easyIndex, 1) == LUA_TUSERDATA && lua_getiuservalue(L, -1, 1) == LUA_TTABLE) {
        lua_pushnil(L);
        lua_rawsetp(L, -2, handle);
    }
    lua_settop(L, easyIndex);
    lua_pushnil(L);
    lua_setiuservalue(L, easyIndex, 1);
}

int PushMultiFailure(lua_State* L, CURLMcode code) {
    luaL_pushfail(L);
    lua_pushstring(L, curl_multi_strerror(code));
    lua_pushinteger(L, code);
    return 3;
}

int MultiInit(lua_State* L) {
    auto* multi = static_cast<TCurlMulti*>(lua_newuserdatauv(L, sizeof(TCurlMulti), 1));
    *multi = TCurlMulti{};
    luaL_setmetatable(L, kMultiType);
    // Its easy handles by their address, kept while they belong to it.
    lua_newtable(L);
    lua_setiuservalue(L, -2, 1);
    multi->multi = curl_multi_init();
    if (!multi->multi) return luaL_error(L, "curl multi handle cannot be made");
    return 1;
}

// m:add_handle(e [, {writefunction = f, headerfunction = g}])
int AddHandle(lua_State* L) {
    TCurlMulti* multi = CheckMulti(L);
    auto* handle = static_cast<TCurlEasy*>(luaL_checkudata(L, 2, kEasyType));
    if (!handle->easy) return luaL_error(L, "curl handle is closed");
    CheckIdle(L, handle, multi);
    if (handle->multi) return luaL_error(L, "curl handle belongs to a multi handle already");
    lua_settop(L, 3);
    auto transfer = std::make_unique<TTransfer>();
    transfer->scope = &multi->scope;
    PrepareTransfer(L, 3, handle->easy, *transfer);
    const CURLMcode code = curl_multi_add_handle(multi->multi, handle->easy);
    if (code != CURLM_OK) {
        FinishTransfer(L, handle->easy, *transfer);
        return PushMultiFailure(L, code);
    }
    handle->multi = multi;
    handle->transfer = transfer.release();
    lua_getiuservalue(L, 1, 1);
    lua_pushvalue(L, 2);
    lua_rawsetp(L, -2, handle);
    lua_pushvalue(L, 1);
    lua_setiuservalue(L, 2, 1);
    lua_settop(L, 1);
    return 1;
}

int RemoveHandle(lua_State* L) {
    TCurlMulti* multi = CheckMulti(L);
    auto* handle = static_cast<TCurlEasy*>(luaL_checkudata(L, 2, kEasyType));
    if (handle->multi != multi) return luaL_argerror(L, 2, "curl handle does not belong to this multi handle");
    CheckIdle(L, handle, multi);
    Detach(L, 2);
    lua_settop(L, 1);
    return 1;
}

// m:perform(): advances every transfer as far as it goes without waiting and
// answers how many still run.
int MultiPerform(lua_State* L) {
    TCurlMulti* multi = CheckMulti(L);
    CheckIdle(L, nullptr, multi);
    multi->scope.L = L;
    multi->performing = true;
    int running = 0;
    const CURLMcode code = curl_multi_perform(multi->multi, &running);
    multi->performing = false;
    multi->scope.L = nullptr;
    RaiseCallbackError(L, multi->scope);
    if (code != CURLM_OK) return PushMultiFailure(L, code);
    lua_pushinteger(L, running);
    return 1;
}

// m:info_read(): one transfer that ended, taken out of the multi handle (it
// may be added again): the easy handle, true and the body (when no
// writefunction took it), or the easy handle, nil, the message and
// libcurl's code. nil when none has ended since the last call.
int InfoRead(lua_State* L) {
    TCurlMulti* multi = CheckMulti(L);
    CheckIdle(L, nullptr, multi);
    int left = 0;
    CURLMsg* message = nullptr;
    while ((message = curl_multi_info_read(multi->multi, &left)) && message->msg != CURLMSG_DONE) {
    }
    if (!message) {
        luaL_pushfail(L);
        return 1;
    }
    const CURLcode code = message->data.result;
    TCurlEasy* handle = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&handle));
    lua_getiuservalue(L, 1, 1);
    if (!handle || lua_rawgetp(L, -1, handle) != LUA_TUSERDATA) {
        lua_settop(L, 1);
        luaL_pushfail(L);
        return 1;
    }
    const int easy = lua_gettop(L);
    const bool collected = handle->transfer->writeFunction == LUA_NOREF;
    std::string body = std::move(handle->transfer->body);
    Detach(L, easy);
    lua_pushvalue(L, easy);
    if (code != CURLE_OK) return 1 + PushTransferFailure(L, code);
    lua_pushboolean(L, 1);
    if (!collected) return 2;
    lua_pushlstring(L, body.data(), body.size());
    return 3;
}

int MultiClose(lua_State* L) {
    auto* multi = static_cast<TCurlMulti*>(luaL_checkudata(L, 1, kMultiType));
    if (!multi->multi) return 0;
    CheckIdle(L, nullptr, multi);
    // Its easy handles first: each is taken out and stays usable. They are
    // listed before, as taking one out changes the table.
    lua_getiuservalue(L, 1, 1);
    lua_newtable(L);
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, 2)) lua_rawseti(L, 3, ++count);
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 3, i);
        Detach(L, 4);
        lua_settop(L, 3);
    }
    lua_settop(L, 1);
    if (multi->scope.error != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, multi->scope.error);
    multi->scope.error = LUA_NOREF;
    curl_multi_cleanup(multi->multi);
    multi->multi = nullptr;
    return 0;
}

int OpenCurl(lua_State* L) {
    static const luaL_Reg methods[] = {{"setopt_url", SetUrl},
                                       {"setopt_postfields", SetPostFields},
                                       {"setopt_httpheader", SetHeaders},
                                       {"setopt_customrequest", SetCustomRequest},
                                       {"setopt_useragent", SetUserAgent},
                                       {"setopt_followlocation", SetFollowLocation},
                                       {"setopt_maxredirs", SetMaxRedirs},
                                       {"setopt_timeout", SetTimeout},
                                       {"setopt_connecttimeout", SetConnectTimeout},
                                       {"perform", Perform},
                                       {"getinfo_response_code", ResponseCode},
                                       {"getinfo_effective_url", EffectiveUrl},
                                       {"getinfo_content_type", ContentType},
                                       {"close", Close},
                                       {nullptr, nullptr}};
    if (luaL_newmetatable(L, kEasyType)) {
        luaL_newlib(L, methods);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, Close);
        lua_setfield(L, -2, "__gc");
    }
    lua_pop(L, 1);
    static const luaL_Reg multiMethods[] = {{"add_handle", AddHandle}, {"remove_handle", RemoveHandle},
                                            {"perform", MultiPerform}, {"info_read", InfoRead},
                                            {"close", MultiClose},     {nullptr, nullptr}};
    if (luaL_newmetatable(L, kMultiType)) {
        luaL_newlib(L, multiMethods);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, MultiClose);
        lua_setfield(L, -2, "__gc");
    }
    lua_pop(L, 1);
    static const luaL_Reg functions[] = {{"easy_init", EasyInit}, {"easy", EasyInit}, {"multi_init", MultiInit},
                                         {"multi", MultiInit},    {"escape", Escape}, {"unescape", Unescape},
                                         {nullptr, nullptr}};
    luaL_newlib(L, functions);
    // The version is asked of libcurl when a script first reads it: opening
    // the module opens no library.
    lua_newtable(L);
    lua_pushcfunction(L, ModuleField);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    return 1;
}

}  // namespace

void RegisterLuaCurl(lua_State* L) {
    luaL_requiref(L, "curl", OpenCurl, 1);
    lua_pop(L, 1);
}
