/*
 * Gives Lua scripts a userdata around a particle system and builds such systems from parameter
 * tables. NewParticleSystem walks the table, hands numbers and strings to ParticleSetParam,
 * pictures to ReadImages and the emitter table to ReadEmitter, then warms the system up and wraps
 * it. Assigning a key on the userdata goes through the same ParticleSetParam. Each userdata pairs
 * a system pointer with an ownership flag; once the pointer is null, update and draw do nothing.
 * RegisterParticlesType has to run before a userdata is pushed or settings text is run.
 */
#include "lua/LuaParticles.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/FastMath.h"
#include "base/Log.h"
#include "lua/LuaValues.h"
#include "render/particles/ParticleSystem.h"

namespace {

// The userdata block. owned: made by new, so collection deletes the system;
// a borrowed system belongs to an entity component.
struct TParticlesUserdata {
    // Null once the system was taken, released with its entity or collected, so every user of the
    // block tests it first.
    TParticleSystem* system;
    bool owned;
};

const char* const kScheme = "qulpath:";

// Gives "fx/a.png" for "qulpath:fx/a.png" and any other text unchanged. The result is a copy, so
// it stays valid after the Lua string is popped. text must not be null.
std::string WithoutScheme(const char* text) {
    const size_t n = std::strlen(kScheme);
    if (std::strncmp(text, kScheme, n) == 0) text += n;
    return text;
}

void LogUnknownField(const char* key) {
    if (LogLevel >= 0) LogMessageUTF8Arg(0, L"no field %s in particle system", key);
}

// Raises a Lua error for any other value, so the block is never null; its system still can be.
TParticlesUserdata* CheckParticles(lua_State* L) {
    return static_cast<TParticlesUserdata*>(luaL_checkudata(L, 1, kParticlesTypeName));
}

// Both fields are filled before the metatable brings in __gc, so collection never meets an unset
// pointer.
void PushBlock(lua_State* L, TParticleSystem* system, bool owned) {
    auto* block = static_cast<TParticlesUserdata*>(lua_newuserdatauv(L, sizeof(TParticlesUserdata), 0));
    block->system = system;
    block->owned = owned;
    luaL_setmetatable(L, kParticlesTypeName);
}

// "images": the pictures, then the anchors of "imageCenter" of the
// parameter table at params.
void ReadImages(lua_State* L, TParticleSystem& system, int images, int params) {
    std::vector<std::string> paths;
    const lua_Integer n = lua_Integer(lua_rawlen(L, images));
    for (lua_Integer i = 1; i <= n; ++i) {
        // Entries that are not strings are left out, and the paths after them move up.
        if (lua_rawgeti(L, images, i) == LUA_TSTRING) paths.push_back(WithoutScheme(lua_tostring(L, -1)));
        lua_pop(L, 1);
    }
    // Has to come before the anchors, which are written into system.frames.
    system.SetImages(paths);
    if (lua_getfield(L, params, "imageCenter") == LUA_TTABLE) {
        const int centers = lua_gettop(L);
        const lua_Integer count = lua_Integer(lua_rawlen(L, centers));
        size_t frame = 0;
        for (lua_Integer i = 1; i <= count; ++i) {
            if (lua_rawgeti(L, centers, i) == LUA_TTABLE) {
                TFloatList anchor;
                ReadFloatListTable(L, -1, anchor);
                if (anchor.size() == 2 && frame < system.frames.size()) {
                    system.frames[frame].anchorX = anchor[0];
                    system.frames[frame].anchorY = anchor[1];
                }
                // A table that does not give exactly two numbers keeps its frame's anchor but
                // still uses up the frame; an entry that is no table uses up none.
                ++frame;
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

// The emitter is made first because lua_next gives keys in no set order and ParticleSetParam needs
// the emitter for its fields. With an unknown type the loop still runs: system parameters such as
// creationRate are set, while tables are dropped.
void ReadEmitter(lua_State* L, TParticleSystem& system, int table) {
    lua_getfield(L, table, "emitterType");
    const char* type = lua_tostring(L, -1);
    // Copied because the Lua string may be collected once it is popped.
    const std::string shape = type ? type : "";
    lua_pop(L, 1);
    system.emitter = MakeEmitter(shape);
    if (!system.emitter) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"no emittertype %s", shape.c_str());
    } else if (system.emitter->Shape() == EEmitterShape::Image) {
        auto& image = static_cast<ImageEmitter&>(*system.emitter);
        lua_getfield(L, table, "image");
        lua_getfield(L, table, "imageType");
        const char* path = lua_tostring(L, -2);
        const char* mask = lua_tostring(L, -1);
        // Both strings stay on the stack until after this call, which keeps the pointers valid.
        // Only "alpha" gives 0; a missing or different imageType gives 1.
        if (path) image.SetImage(WithoutScheme(path), mask && std::strcmp(mask, "alpha") == 0 ? 0 : 1);
        lua_pop(L, 2);
    }
    lua_pushnil(L);
    while (lua_next(L, table)) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            const char* key = lua_tostring(L, -2);
            // These three were read above; passed on as strings they would be logged as unknown
            // fields.
            if (std::strcmp(key, "emitterType") != 0 && std::strcmp(key, "image") != 0 &&
                std::strcmp(key, "imageType") != 0)
                ParticleSetParam(L, system, key, lua_gettop(L));
        }
        lua_pop(L, 1);
    }
}

// params is the stack index of the parameter table, or 0 for none, which leaves a system with its
// defaults. A plain particleSystem:new() reads the global table itself, which is created without
// keys of its own. Booleans, and tables other than images and emitter, are passed over without a
// log line.
int NewParticleSystem(lua_State* L) {
    // Called as particleSystem:new{...}; particleSystem.new{...} passes the
    // table first and is read the same way.
    const int params = lua_istable(L, 2) ? 2 : (lua_istable(L, 1) && lua_isnone(L, 2) ? 1 : 0);
    auto system = std::make_unique<TParticleSystem>();
    if (params != 0) {
        lua_pushnil(L);
        while (lua_next(L, params)) {
            const int keyType = lua_type(L, -2);
            if (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) {
                // A number key is read as its text without changing the key
                // lua_next goes on from.
                lua_pushvalue(L, -2);
                const std::string key = lua_tostring(L, -1);
                lua_pop(L, 1);
                // An absolute index, since the readers push values of their own and a relative one
                // would then point elsewhere.
                const int value = lua_gettop(L);
                const int type = lua_type(L, value);
                if (type == LUA_TNUMBER || type == LUA_TSTRING)
                    ParticleSetParam(L, *system, key.c_str(), value);
                else if (type == LUA_TTABLE && key == "images")
                    ReadImages(L, *system, value, params);
                else if (type == LUA_TTABLE && key == "emitter")
                    ReadEmitter(L, *system, value);
            }
            lua_pop(L, 1);
        }
    }
    // Runs after the loop because the keys come in no set order: the emitter or the rate may be
    // read after warmup.
    system->WarmUp(system->warmup);
    PushBlock(L, system.release(), true);
    return 1;
}

int ParticlesUpdate(lua_State* L) {
    TParticlesUserdata* block = CheckParticles(L);
    if (block->system) block->system->Update();
    return 0;
}

void DrawIdentity(TParticleSystem& system, float alpha) {
    TMatrix3 identity;
    identity.SetIdentity();
    system.Draw(identity, alpha);
}

int ParticlesDraw(lua_State* L) {
    TParticlesUserdata* block = CheckParticles(L);
    const float alpha = float(luaL_optnumber(L, 2, 1.0));
    if (block->system) DrawIdentity(*block->system, alpha);
    return 0;
}

// One step and one draw in a single call. A wrong alpha raises its error before the system is
// tested, so an emptied userdata reports it too.
int ParticlesUpdateDraw(lua_State* L) {
    TParticlesUserdata* block = CheckParticles(L);
    const float alpha = float(luaL_optnumber(L, 2, 1.0));
    if (!block->system) return 0;
    block->system->Update();
    DrawIdentity(*block->system, alpha);
    return 0;
}

// Looks in the named metatable rather than in the value, so the userdata and the global
// particleSystem share it. Only functions are found; reading a parameter back gives nil.
int ParticlesIndex(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    luaL_getmetatable(L, kParticlesTypeName);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) != LUA_TFUNCTION) return 0;
    return 1;
}

// The new value is at stack index 3. Used on the global table, CheckParticles raises an error, as
// argument 1 is no particles userdata. The readers for images and emitter tables are called from
// new alone.
int ParticlesNewIndex(lua_State* L) {
    TParticlesUserdata* block = CheckParticles(L);
    const char* key = luaL_checklstring(L, 2, nullptr);
    if (block->system) ParticleSetParam(L, *block->system, key, 3);
    return 0;
}

// Scripts can also reach __gc by name through __index, so the pointer is cleared to make a second
// call do nothing. Borrowed systems are left to their entity.
int ParticlesCollect(lua_State* L) {
    auto* block = static_cast<TParticlesUserdata*>(luaL_testudata(L, 1, kParticlesTypeName));
    if (!block || !block->owned || !block->system) return 0;
    block->system->Clear();
    delete block->system;
    block->system = nullptr;
    return 0;
}

const luaL_Reg kParticlesFunctions[] = {
    {"new", NewParticleSystem},          {"draw", ParticlesDraw},     {"update", ParticlesUpdate},
    {"updateDraw", ParticlesUpdateDraw}, {"__index", ParticlesIndex}, {"__newindex", ParticlesNewIndex},
    {"__gc", ParticlesCollect},          {nullptr, nullptr},
};

}  // namespace

// The type of the Lua value picks the group of names that is tried, so a number given as the
// string "5" is not taken for creationRate. A name that fits no group is logged and changes
// nothing.
void ParticleSetParam(lua_State* L, TParticleSystem& system, const char* key, int index) {
    index = lua_absindex(L, index);
    const std::string name = key;
    Emitter* emitter = system.emitter.get();
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        if (emitter && name == "directionToRotation")
            emitter->directionToRotation = lua_toboolean(L, index) != 0;
        else
            LogUnknownField(key);
        return;
    case LUA_TNUMBER: {
        const double value = lua_tonumber(L, index);
        if (name == "imageChoice") {
            // A number turns the random choice off and becomes the frame time; any string turns it
            // on and sets the time to 0.
            system.randomImage = false;
            system.imageFrameTime = value;
        } else if (name == "creationRate") {
            system.creationRate = SaturateToInt32(value);
        } else if (name == "maximum") {
            system.maximum = SaturateToInt32(value);
        } else if (name == "warmup") {
            // Only stores the number; NewParticleSystem runs the warm-up itself.
            system.warmup = SaturateToInt32(value);
        } else if (float* field = emitter ? emitter->FloatKey(name) : nullptr) {
            *field = float(value);
        } else if (emitter && name == "loops") {
            emitter->loops = SaturateToInt32(value);
        } else {
            LogUnknownField(key);
        }
        return;
    }
    case LUA_TSTRING:
        if (name == "imageChoice") {
            system.randomImage = true;
            system.imageFrameTime = 0;
        } else if (name == "transferMode") {
            // Every other mode name switches additive drawing off.
            system.additive = std::strcmp(lua_tostring(L, index), "add") == 0;
        } else {
            LogUnknownField(key);
        }
        return;
    case LUA_TTABLE: {
        // All table parameters belong to the emitter, so without one they are dropped silently.
        if (!emitter) return;
        TFloatList list;
        ReadFloatListTable(L, index, list);
        if (ParticleRangeCurve* range = emitter->RangeCurveKey(name)) {
            range->SetRangePoints(list);
        } else if (name == "colorOverLife") {
            emitter->colorOverLife.SetColorPoints(list);
        } else if (ParticleCurve* curve = emitter->CurveKey(name)) {
            curve->SetPoints(list);
        } else if (name == "center" && list.size() == 2) {
            emitter->centerX = list[0];
            emitter->centerY = list[1];
        } else {
            // A center without exactly two numbers ends up here as well.
            LogUnknownField(key);
        }
        return;
    }
    default: return;
    }
}

// Leaves the stack as it found it.
void RegisterParticlesType(lua_State* L) {
    luaL_newmetatable(L, kParticlesTypeName);
    luaL_setfuncs(L, kParticlesFunctions, 0);
    lua_pop(L, 1);
    // The global's own metatable finds the same functions but has no __gc:
    // a finalizer on a table that lives as long as the state would only
    // keep the collector busy with it.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushcfunction(L, ParticlesIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, ParticlesNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "particleSystem");
}

void PushBorrowedParticles(lua_State* L, TParticleSystem* system) { PushBlock(L, system, false); }

// Borrowed systems are refused, as their entity would delete them a second time. The emptied
// userdata stays usable, and its collection deletes nothing.
std::unique_ptr<TParticleSystem> TakeParticleSystem(lua_State* L, int index) {
    auto* block = static_cast<TParticlesUserdata*>(luaL_testudata(L, index, kParticlesTypeName));
    if (!block || !block->owned || !block->system) return nullptr;
    std::unique_ptr<TParticleSystem> system(block->system);
    block->system = nullptr;
    return system;
}

// The userdata may still be held by a script, so its pointer is cleared before the reference is
// freed; later calls on it then do nothing.
void ReleaseParticlesReference(lua_State* L, int reference) {
    if (!L || reference == LUA_NOREF || reference == LUA_REFNIL) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    if (auto* block = static_cast<TParticlesUserdata*>(luaL_testudata(L, -1, kParticlesTypeName)))
        block->system = nullptr;
    lua_pop(L, 1);
    luaL_unref(L, LUA_REGISTRYINDEX, reference);
}

// settings becomes part of the Lua source, so it must read as an argument, for example
// {creationRate = 5}.
std::unique_ptr<TParticleSystem> ParticleSystemFromText(lua_State* L, const std::string& settings) {
    if (!L) return nullptr;
    const int top = lua_gettop(L);
    const std::string chunk = "return particleSystem:new(" + settings + ")";
    std::unique_ptr<TParticleSystem> system;
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=particleSystem") != LUA_OK ||
        lua_pcall(L, 0, 1, 0) != LUA_OK) {
        if (LogLevel >= 0) {
            const char* error = lua_tostring(L, -1);
            LogMessageUTF8Arg(0, L"particle system: %s", error ? error : "error");
        }
    } else {
        system = TakeParticleSystem(L, -1);
    }
    // Drops the emptied userdata, the error message or any other result alike.
    lua_settop(L, top);
    return system;
}
