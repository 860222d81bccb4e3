#pragma once
// What the model importer reads besides the model file itself, and what is
// checked before it reads anything: a model names further files inside
// itself (glTF buffers and pictures, OBJ material libraries), which are game
// data like the model and stay inside the model's own folder; and the
// importer's parsers recurse once per nesting level, so a file that nests
// deeper than any real model is refused before they see it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Assimp {
class IOSystem;
}

namespace qm3d {

// Deeper than any model a tool writes (their node trees nest a few dozen
// levels at most), far below what the importer's recursion survives.
constexpr int32_t kMaxModelNesting = 256;

// A file system for the importer that reads the model's other files through
// the game's containers or the disk, each name resolved against the folder of
// modelPath: a name that leaves that folder (".." steps, an absolute path, a
// link leading out) is refused with a logged error and reads as missing.
// Writing is refused. The importer owns and deletes it.
Assimp::IOSystem* NewModelFileSystem(const std::wstring& modelPath);

// The deepest nesting of the text the importer's recursive parsers read: the
// JSON of a glTF (also inside a binary .glb), the braces of an ASCII FBX or
// DirectX file, the elements of an XML file (Collada). 0 for binary data the
// importer reads flat.
int32_t MeasureModelNesting(const uint8_t* data, size_t size);

// The importer's format hint for a file name: its extension in lower case
// ("glb", "obj"), or empty when it has none the importer could use.
std::string ModelFormatHint(const std::wstring& name);

}  // namespace qm3d
