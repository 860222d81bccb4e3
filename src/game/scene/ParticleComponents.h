#pragma once
// Particle systems and tile maps on scene entities: the particle records of
// objects, buttons and scenes, tile-map records of objects, and what frees
// them when their components go. A particle system is made from its text by
// running it through Lua; the Lua bridge installs that maker.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/scene/EntityRegistry.h"

class TObject;
class TParticleSystem;
class TQulObjRef;
struct TTileMapShape;

// Makes a system from its parameter table text; null when it cannot.
using TParticleSystemMaker = std::function<std::unique_ptr<TParticleSystem>(const std::string& settings)>;
void SetParticleSystemMaker(TParticleSystemMaker maker);
std::unique_ptr<TParticleSystem> MakeParticleSystem(const std::string& settings);

// Frees the script reference of an entity's particle object (the Lua bridge
// installs it: the script object then holds no system).
using TParticlesReferenceRelease = void (*)(int32_t reference);
void SetParticlesReferenceRelease(TParticlesReferenceRelease release);

// The destroy hooks of RParticles, RParticlesLuaIndex and the tile-map
// renderer; installing them again changes nothing.
void InstallParticleAndTileMapHooks();

// The container's system (its ParticleContainerSettings) replaces the
// entity's RParticles; with children, the systems of its sub-containers are
// its child systems. The entity becomes renderable. False (nothing changed
// but a present system removed) when the settings make no system.
bool AttachParticleContainer(TEntity entity, const TQulObjRef& container, bool withChildren);

// The object runtimes of particle and tile-map records.
void AttachObjectParticles(TObject& object, const TQulObjRef& container);
// Reads the map (an engine path from game data), attaches its renderer to
// the object's entity and fills the shape for the collision boxes.
void LoadObjectTileMap(TObject& object, const std::wstring& file, TTileMapShape& shape);

// Advances the particle systems of active entities.
void UpdateEntityParticles();
