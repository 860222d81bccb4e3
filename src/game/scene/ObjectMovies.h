#pragma once
// Movies that scripts start on the entity of an engine object (a scene
// object, the scene, a character, an interface or one of its buttons).
#include <string>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"

class TMovie;

// Plays file on the object's entity at the offset and scale, additive when
// blend is set: a movie the entity shows already is closed and replaced.
// Nothing happens without a file or without an entity. The no-video switch
// is not asked: a script that starts a movie means it.
void PlayObjectMovie(const TQulObjRef& object, const std::wstring& file, bool blend, float scale, TPoint position,
                     bool loop);
// The movie the object's entity shows; null when none.
TMovie* ObjectMovieOf(const TQulObjRef& object);
