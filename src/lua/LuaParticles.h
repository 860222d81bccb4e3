#pragma once
// The script type "Quillmoran.TParticles" and the global particleSystem:
// particleSystem:new{...} reads a particle system from its parameter table
// (the text form TParticleSystem::Serialize writes); the userdata has the
// methods update, draw(alpha) and updateDraw(alpha), and assigning a key
// sets that parameter.
#include <lua.hpp>

#include <memory>
#include <string>

inline constexpr const char* kParticlesTypeName = "Quillmoran.TParticles";

class TParticleSystem;

// Makes the metatable and the global particleSystem.
void RegisterParticlesType(lua_State* L);
// Sets one parameter from the Lua value at index.
void ParticleSetParam(lua_State* L, TParticleSystem& system, const char* key, int index);
// Pushes a userdata that shows a system owned elsewhere (an entity's):
// collecting it never deletes the system.
void PushBorrowedParticles(lua_State* L, TParticleSystem* system);
// Takes the system out of the particles userdata at index: the caller owns
// it and the userdata holds none any more. Null for another value.
std::unique_ptr<TParticleSystem> TakeParticleSystem(lua_State* L, int index);
// Empties the particles userdata a registry reference holds (its system
// went with its entity) and frees the reference.
void ReleaseParticlesReference(lua_State* L, int reference);
// Runs "return particleSystem:new(" + settings + ")" and takes the system it
// returns; null (with the error logged) when the chunk fails or returns no
// particle system. The stack is left as it was.
std::unique_ptr<TParticleSystem> ParticleSystemFromText(lua_State* L, const std::string& settings);
