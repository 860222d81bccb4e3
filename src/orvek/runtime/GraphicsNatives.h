#pragma once
// Scripts' pictures, programs, buffers, render targets and movies: Picture
// (read from a file, drawn with a 3x3 or 4x4 transform), Shader.Compile
// (programs numbered in the renderer's script list from 1), Buffer and
// Framebuffer (over device objects the Graphics natives make), the static
// Graphics helpers (lines, blend modes, noise, culling) and the loop, blend,
// colour and callback of a Movie.
#include <cstdint>

#include "orvek/runtime/ValueTypes.h"

class TBuffer;
class TPictureIO;
class TFramebuffer;
class TMovie;

namespace orvekrt {

struct BuiltinTypeDescriptor;

void AttachGraphicsNatives(BuiltinTypeDescriptor& descriptor);
// Graphics, Shader, Movie and mat4 members, on classes whose rows come from
// elsewhere.
void RegisterGraphicsMembers();

// The script objects around device objects, for the natives that make them;
// each owns its object (null: none) and deletes it when it goes.
void* NewBufferObject(TBuffer* buffer);
void* NewFramebufferObject(TFramebuffer* target);
// A script handle of a movie; the movie is deleted with it when owned. A
// callback stored through the handle runs when the movie ends by itself.
void* NewMovieObject(TMovie* movie, bool owned);
TMovie* MovieOfObject(void* object);
// The picture a script Picture holds.
TPictureIO* PictureOfObject(void* object);

}  // namespace orvekrt
