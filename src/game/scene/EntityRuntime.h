#pragma once
// The entity runtime's set-up at start and its developer dump. Set-up
// creates the physics debug drawer and installs the registry hooks that
// release what components own when they are removed or their entity goes.
#include <string>

#include "game/scene/EntityRegistry.h"

// Once per process, before the first scene entity exists (the game control's
// constructor). showBounds: the physics tool's bounding-box switch.
void InitEntityRuntime(bool showBounds = false);

// Destroys the entity's body now, or queues it while the world steps (the
// next tick's entity update destroys it).
void DestroyPhysicsBodyOf(TEntity entity);
// Closes and deletes the movie of a removed RMovie; its end callbacks are
// dropped unrun.
void DestroyMovieOf(TEntity entity);
// While the window lacks the focus the entities' movies are paused; only
// the ones paused here resume.
void PauseEntityMovies();
void ResumeEntityMovies();

// One line per listed entity: "id,depth,parent,order," then the data
// object's name and a blank when it has one, then each component type name
// followed by ",". The entities below the parent and the parent itself;
// every entity for kNoEntity.
std::wstring FormatEntityDump(TEntity parent);
// The same text into the log at info level.
void DumpEntities(TEntity parent);
void DumpAllEntities();
