/*
 * Starts a movie on the entity that stands for an engine object, and finds the one it shows. Both
 * ways go through the game control to the entity, whose RMovie record holds the movie pointer with
 * its offset and scale.
 */
#include "game/scene/ObjectMovies.h"

#include "audio/movies/Movie.h"
#include "game/control/GameControl.h"
#include "game/scene/Components.h"
#include "game/scene/EntityRuntime.h"

void PlayObjectMovie(const TQulObjRef& object, const std::wstring& file, bool blend, float scale, TPoint position,
                     bool loop) {
    TGameControl* control = GetGameControl();
    if (file.empty() || !control) return;
    const TEntity entity = control->FindEntity(object);
    if (entity == kNoEntity) return;
    TEntityRegistry& registry = GetRegistry();
    // The movie shown so far goes without its end callbacks; its record
    // stays to take the new one.
    DestroyMovieOf(entity);
    TMovie* movie = control->OpenOwnedMovie(file, TQulObjRef(), false);
    // The earlier movie is already gone here, so a file that does not open leaves the entity
    // without a movie.
    if (!movie) return;
    movie->SetBlend(blend ? 1 : 0);
    movie->SetLoop(loop);
    const RMovie record{movie, float(position.x), float(position.y), scale};
    // Only an entity that had no record before gets a new one.
    if (RMovie* present = registry.Get<RMovie>(entity))
        *present = record;
    else
        registry.Emplace<RMovie>(entity, record);
    registry.AddTag<ERenderable>(entity);
}

TMovie* ObjectMovieOf(const TQulObjRef& object) {
    TGameControl* control = GetGameControl();
    const TEntity entity = control ? control->FindEntity(object) : kNoEntity;
    if (entity == kNoEntity) return nullptr;
    const RMovie* record = GetRegistry().Get<RMovie>(entity);
    return record ? record->movie : nullptr;
}
