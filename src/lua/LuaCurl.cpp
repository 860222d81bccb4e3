// The scripts' curl table: libcurl's easy interface, thin and safe. Only http
// and https are spoken, also on redirects, and certificates are always
// checked against the system's authorities; nothing a script sets turns
// either off. A transfer runs while the script waits (as the easy interface
// does) and stops when the game is asked to end.
#include "lua/LuaCurl.h"

#include <curl/curl.h>

#include <cstring>
#include <string>

#include "base/QuitRequest.h"

namespace {

const char* const kEasyType = "Quillmoran.CurlEasy";
const char* const kProtocols = "http,https";

struct TCurlEasy {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
};

// What one perform hands to libcurl's callbacks.
struct TTransfer {
    lua_State* L = nullptr;
    int writeFunction = 0;   // stack slot, 0: the body is collected
    int headerFunction = 0;  // stack slot, 0: none
    std::string body;
    bool failed = false;  // a callback raised an error; its message is on the stack
};

TCurlEasy* CheckEasy(lua_State* L) {
    auto* handle = static_cast<TCurlEasy*>(luaL_checkudata(L, 1, kEasyType));
    if (!handle->easy) luaL_error(L, "curl handle is closed");
    return handle;
}

void CloseEasy(TCurlEasy* handle) {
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
    auto* handle = static_cast<TCurlEasy*>(lua_newuserdatauv(L, sizeof(TCurlEasy), 0));
    *handle = TCurlEasy{};
    luaL_setmetatable(L, kEasyType);
    handle->easy = curl_easy_init();
    if (!handle->easy) return luaL_error(L, "curl handle cannot be made");
    SetSafeDefaults(handle->easy);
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

// Hands bytes to a script function; false (the error on the stack) when it
// raised one, which ends the transfer. A Lua error must not unwind through
// libcurl's frames.
bool CallScript(TTransfer& transfer, int function, const char* bytes, size_t n) {
    lua_State* L = transfer.L;
    lua_pushvalue(L, function);
    lua_pushlstring(L, bytes, n);
    if (lua_pcall(L, 1, 0, 0) == LUA_OK) return true;
    transfer.failed = true;
    return false;
}

size_t WriteBody(char* bytes, size_t size, size_t count, void* data) {
    auto& transfer = *static_cast<TTransfer*>(data);
    const size_t n = size * count;
    if (transfer.failed) return 0;
    if (!transfer.writeFunction) {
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

// A quit request ends a transfer the script waits for.
int Progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return QuitRequested() ? 1 : 0; }

int Perform(lua_State* L) {
    TCurlEasy* handle = CheckEasy(L);
    TTransfer transfer;
    transfer.L = L;
    lua_settop(L, 2);
    if (lua_istable(L, 2)) {
        if (lua_getfield(L, 2, "writefunction") == LUA_TFUNCTION) transfer.writeFunction = lua_gettop(L);
        if (lua_getfield(L, 2, "headerfunction") == LUA_TFUNCTION) transfer.headerFunction = lua_gettop(L);
    } else if (!lua_isnoneornil(L, 2)) {
        return luaL_argerror(L, 2, "table of callbacks expected");
    }
    CURL* easy = handle->easy;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, transfer.headerFunction ? WriteHeader : nullptr);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.headerFunction ? &transfer : nullptr);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    const int base = lua_gettop(L);
    const CURLcode code = curl_easy_perform(easy);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, nullptr);
    if (transfer.failed) return lua_error(L);  // the callback's own error
    lua_settop(L, base);
    if (code != CURLE_OK) {
        luaL_pushfail(L);
        lua_pushstring(L, code == CURLE_ABORTED_BY_CALLBACK ? "the game is ending" : curl_easy_strerror(code));
        lua_pushinteger(L, code);
        return 3;
    }
    lua_pushboolean(L, 1);
    if (transfer.writeFunction) return 1;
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
    CloseEasy(static_cast<TCurlEasy*>(luaL_checkudata(L, 1, kEasyType)));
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
    static const luaL_Reg functions[] = {
        {"easy_init", EasyInit}, {"easy", EasyInit}, {"escape", Escape}, {"unescape", Unescape}, {nullptr, nullptr}};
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
