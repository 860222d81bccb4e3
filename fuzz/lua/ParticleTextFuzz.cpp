// Fuzz target for the particle-system text form: the input is read the way a
// scene reads it ("return particleSystem:new(" + text + ")"), in a Lua state
// bounded in steps and memory. What it makes is run for a few steps, written
// with Serialize and read again: the second reading must write the same
// text. Particle counts and warm-up are bounded low so that a step stays
// cheap; pictures are looked up only inside an empty folder.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/GameDataPath.h"
#include "LuaFuzzBudget.h"
#include "base/Log.h"
#include "lua/LuaParticles.h"
#include "render/particles/ParticleSystem.h"

namespace {

std::string Written(const TParticleSystem& system) {
    std::string text;
    system.Serialize(text);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    ParticleLimits().particles = 2000;
    ParticleLimits().warmupSteps = 20;
    // Picture paths from the input resolve inside a fresh empty folder.
    char pattern[] = "/tmp/qmparticlefuzz.XXXXXX";
    if (const char* folder = mkdtemp(pattern)) {
        std::wstring engine;
        for (const char* c = folder; *c; ++c) engine += *c == '/' ? L'\\' : wchar_t(*c);
        SetGameDataFolders({engine});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    luafuzz::TBudget budget;
    lua_State* L = luafuzz::NewBoundedState(budget);
    if (!L) return 0;
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_settop(L, 0);
    RegisterParticlesType(L);
    std::unique_ptr<TParticleSystem> system =
        ParticleSystemFromText(L, std::string(reinterpret_cast<const char*>(data), size));
    if (system) {
        for (int32_t step = 1; step <= 4; ++step) system->UpdateAt(system->lastUpdateTick + 16 * step);
        const std::string text = Written(*system);
        budget.steps = 0;
        std::unique_ptr<TParticleSystem> again = ParticleSystemFromText(L, text);
        // The written form must read back to the same settings.
        if (!again || Written(*again) != text) __builtin_trap();
    }
    lua_close(L);
    return 0;
}
