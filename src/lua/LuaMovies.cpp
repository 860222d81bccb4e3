// Movies that scripts open and draw themselves ("movieOpen" and its
// userdata), and the list of the movies that are open.
#include <lua.hpp>

#include <memory>
#include <string>

#include "audio/movies/Movie.h"
#include "base/Geometry.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/QulObjRef.h"
#include "game/control/GameControl.h"
#include "game/scene/ObjectMovies.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/LuaGraphicsFunctions.h"

namespace {

// Registry key of the metatable. RegisterScriptMovieType must have run before a movie is opened,
// or the userdata gets no methods and no __gc.
constexpr const char* kMovieType = "Quillmoran.TMovie";

// Lives in memory that Lua frees without running a destructor, so it takes Finish, as finish or
// __gc, to delete the movie.
struct TScriptMovie {
    TMovie* movie = nullptr;
};

// A wrong argument raises an error, but a movie that failed to open or was finished comes back as
// null, which callers have to test.
TMovie* CheckMovie(lua_State* L) {
    auto* holder = static_cast<TScriptMovie*>(luaL_testudata(L, 1, kMovieType));
    luaL_argcheck(L, holder != nullptr, 1, "invalid object");
    return holder->movie;
}

// The userdata lets go of its movie: closed, deleted, forgotten.
int Finish(lua_State* L) {
    auto* holder = static_cast<TScriptMovie*>(luaL_testudata(L, 1, kMovieType));
    luaL_argcheck(L, holder != nullptr, 1, "invalid object");
    if (!holder->movie) return 0;
    TMovie* movie = holder->movie;
    // Cleared before the movie goes. finish and __gc share this function, so after an explicit
    // finish the later collection stops at the null test above.
    holder->movie = nullptr;
    movie->Close();
    delete movie;
    return 0;
}

int Draw(lua_State* L) {
    TMovie* movie = CheckMovie(L);
    if (!movie) return 0;
    const float x = float(luaL_optnumber(L, 2, 0)), y = float(luaL_optnumber(L, 3, 0));
    // An omitted or nil size reaches the movie as -1, an omitted position as 0.
    const float width = float(luaL_optnumber(L, 4, -1)), height = float(luaL_optnumber(L, 5, -1));
    lua_pushboolean(L, movie->Draw(x, y, width, height));
    return 1;
}

int Seek(lua_State* L) {
    TMovie* movie = CheckMovie(L);
    if (!movie) return 0;
    movie->Seek(float(luaL_checknumber(L, 2)));
    return 0;
}

int GetTime(lua_State* L) {
    TMovie* movie = CheckMovie(L);
    if (!movie) return 0;
    lua_pushnumber(L, movie->GetTime());
    return 1;
}

int GetDuration(lua_State* L) {
    TMovie* movie = CheckMovie(L);
    if (!movie) return 0;
    lua_pushnumber(L, movie->GetDuration());
    return 1;
}

int Pause(lua_State* L) {
    TMovie* movie = CheckMovie(L);
    if (!movie) return 0;
    movie->Pause();
    // Returns the userdata itself so that calls chain, as in movie:pause():getTime(); after finish
    // there is no value to chain on.
    lua_settop(L, 1);
    return 1;
}

int Resume(lua_State* L) {
    TMovie* movie = CheckMovie(L);
    if (!movie) return 0;
    movie->Resume();
    lua_settop(L, 1);
    return 1;
}

// Declared early because the table below names Index, and Index in turn walks the table.
int Index(lua_State* L);
int NewIndex(lua_State* L);

const luaL_Reg kMovieFunctions[] = {
    {"draw", Draw},           {"finish", Finish}, {"seek", Seek},     {"getDuration", GetDuration},
    {"getTime", GetTime},     {"pause", Pause},   {"resume", Resume}, {"__index", Index},
    {"__newindex", NewIndex}, {"__gc", Finish},   {nullptr, nullptr},
};

// The methods stay reachable after finish (they then answer nothing); the
// size keys need the movie.
int Index(lua_State* L) {
    TMovie* movie = CheckMovie(L);
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const std::string key = lua_tostring(L, 2);
    for (const luaL_Reg* entry = kMovieFunctions; entry->name; ++entry) {
        if (key != entry->name) continue;
        lua_pushcfunction(L, entry->func);
        return 1;
    }
    if (!movie) return 0;
    if (key == "width") {
        lua_pushinteger(L, movie->GetWidth());
        return 1;
    }
    if (key == "height") {
        lua_pushinteger(L, movie->GetHeight());
        return 1;
    }
    return 0;
}

int ColourPart(lua_State* L, int table, int index) {
    lua_rawgeti(L, table, index);
    // A raw read, without metamethods; a missing part or one with a fraction becomes 0. {255,
    // 127.5, 10} thus gives 255, 0, 10, 0.
    const lua_Integer value = lua_tointegerx(L, -1, nullptr);
    lua_pop(L, 1);
    return int(value);
}

int NewIndex(lua_State* L) {
    TMovie* movie = CheckMovie(L);
    if (!movie || lua_type(L, 2) != LUA_TSTRING) return 0;
    const std::string key = lua_tostring(L, 2);
    // The value's type is matched before the key, and a mismatched pair is ignored without an
    // error: loop = 1 does nothing, because a number can only set blend.
    switch (lua_type(L, 3)) {
    case LUA_TBOOLEAN:
        if (key == "loop") movie->SetLoop(lua_toboolean(L, 3) != 0);
        break;
    case LUA_TNUMBER:
        if (key == "blend") movie->SetBlend(int32_t(lua_tointeger(L, 3)));
        break;
    case LUA_TTABLE:
        if (key == "color") {
            TColour colour;
            colour.Set(ColourPart(L, 3, 1), ColourPart(L, 3, 2), ColourPart(L, 3, 3), ColourPart(L, 3, 4));
            movie->SetColor(colour);
        }
        break;
    default: break;
    }
    return 0;
}

// The script's call stack where it opened the movie, for openedVideos.
std::wstring Traceback(lua_State* L) {
    std::wstring text;
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceback");
        // lua_pcall leaves one value whether it succeeds or fails, so a single pop balances both
        // cases. Without a debug table the text stays empty.
        if (lua_pcall(L, 0, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING)
            text = WStringFromUTF8(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return text;
}

// A script function held in the registry for a movie's end: run once at
// most, and let go with the movie whether it ran or not (a movie replaced
// or hidden before its end drops it unrun).
class TLuaEndFunction {
public:
    TLuaEndFunction(lua_State* L, int reference) : fState(L), fReference(reference) {}
    ~TLuaEndFunction() {
        // A host made anew since holds other references under these numbers.
        if (fReference != LUA_NOREF && TLuaHost::GetState() == fState)
            luaL_unref(fState, LUA_REGISTRYINDEX, fReference);
    }
    // A copy would release the same registry reference twice.
    TLuaEndFunction(const TLuaEndFunction&) = delete;
    TLuaEndFunction& operator=(const TLuaEndFunction&) = delete;
    void Run() {
        // A reference number has meaning only in the registry that issued it, so once the host has
        // another state the call is dropped rather than running whatever holds that number there.
        if (fReference == LUA_NOREF || TLuaHost::GetState() != fState) return;
        TLuaHost::RunReference(fReference, 0);
    }

private:
    lua_State* fState;
    int fReference;
};

}  // namespace

void RegisterScriptMovieType(lua_State* L) {
    // Methods and metamethods share the metatable itself, since __index is a function and not a
    // table. __gc has to be in it before a userdata receives it, or Lua does not mark that
    // userdata for finalizing.
    luaL_newmetatable(L, kMovieType);
    luaL_setfuncs(L, kMovieFunctions, 0);
    lua_pop(L, 1);
}

int GraphicsMovieOpen(lua_State* L) {
    size_t length = 0;
    const char* path = luaL_checklstring(L, 1, &length);
    const std::wstring file = WStringFromUTF8(std::string(path, length).c_str());
    // Made before the movie is opened, so an allocation error here cannot leave an open movie
    // without an owner. If opening fails the script still gets the userdata, with a null movie.
    auto* holder = static_cast<TScriptMovie*>(lua_newuserdatauv(L, sizeof(TScriptMovie), 0));
    holder->movie = nullptr;
    luaL_setmetatable(L, kMovieType);
    TGameControl* control = GetGameControl();
    // Scripts open movies on purpose: the no-video switch is for the game's own.
    holder->movie = control ? control->OpenOwnedMovie(file, TQulObjRef(), false) : nullptr;
    if (holder->movie) holder->movie->callstack = Traceback(L);
    return 1;
}

int GraphicsOpenedVideos(lua_State* L) {
    lua_newtable(L);
    lua_Integer index = 0;
    for (const TMovie* movie : OpenedMovies()) {
        lua_newtable(L);
        lua_pushstring(L, ToUTF8(movie->fileName).c_str());
        lua_setfield(L, -2, "video");
        lua_pushstring(L, ToUTF8(movie->openedPath).c_str());
        lua_setfield(L, -2, "file");
        lua_pushstring(L, ToUTF8(movie->callstack).c_str());
        lua_setfield(L, -2, "callstack");
        // Pops the entry into the list, counting from 1. With no open movies the script gets an
        // empty table, not nil.
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

int GraphicsPlayObjectMovie(lua_State* L) {
    const TQulObjRef object(CheckQulObjectArg(L, 1, true)->object);
    if (object.IsEmpty() || object->GetTableId() != eObjects) return 0;
    size_t length = 0;
    const char* path = luaL_checklstring(L, 1, &length);
    // The movie's own order of settings: additive blend, scale, offset, loop.
    const bool blend = lua_toboolean(L, 2) != 0;
    const float scale = float(luaL_checknumber(L, 3));
    const TPoint position = lua_istable(L, 4) ? ReadPointFields(L, 4) : TPoint{0, 0};
    const bool loop = lua_toboolean(L, 5) != 0;
    std::wstring file = WStringFromUTF8(std::string(path, length).c_str());
    NormalizePath(file);
    PlayObjectMovie(object, file, blend, scale, position, loop);
    if (lua_type(L, 6) != LUA_TFUNCTION) return 0;
    // PlayObjectMovie's outcome is learned by asking for the object's movie. Without one, the
    // return comes before luaL_ref, so no registry reference is left behind.
    TMovie* movie = ObjectMovieOf(object);
    if (!movie) return 0;
    lua_pushvalue(L, 6);
    // luaL_ref pops the copy just pushed. Copies of the lambda share this one object, and the
    // reference is released when the last of them goes.
    auto end = std::make_shared<TLuaEndFunction>(L, luaL_ref(L, LUA_REGISTRYINDEX));
    movie->luaEndFunction = [end] { end->Run(); };
    return 0;
}
