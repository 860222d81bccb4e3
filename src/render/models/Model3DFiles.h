#pragma once
// What the model importer reads besides the model file itself, and what is
// checked before it reads anything: a model names further files inside
// itself (glTF buffers and pictures, OBJ material libraries), which are game
// data like the model and stay inside the model's own folder; and the
// importer's parsers recurse once per nesting level, so a file that nests
// deeper than any real model is refused before they see it. A big model
// imports for seconds, and the importer cannot be stopped midway, so it runs
// on a thread of its own while the loading thread watches for a quit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct aiScene;

namespace Assimp {
class Importer;
class IOSystem;
}  // namespace Assimp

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

// What ImportModel ends with: the importer that holds the scene (null when
// the import was abandoned), the scene (null when it failed or was
// abandoned), and whether a quit request abandoned it.
struct TModelImport {
    std::unique_ptr<Assimp::Importer> importer;
    const aiScene* scene = nullptr;
    bool abandoned = false;
};

// Imports the model's bytes with the importer (its properties set) on a
// thread of its own, the model's other files read through NewModelFileSystem
// on the calling thread, which waits for the end and checks for a quit
// request meanwhile. A quit noted before or during the import abandons it:
// the call returns at once, and the thread finishes on its own with a copy
// of the bytes, reading no further file and touching nothing but what it
// owns, so the game can end in its normal order.
TModelImport ImportModel(std::unique_ptr<Assimp::Importer> importer, const std::wstring& modelPath, const uint8_t* data,
                         size_t size, unsigned int flags);

// The deepest nesting of the text the importer's recursive parsers read: the
// JSON of a glTF (also inside a binary .glb), the braces of an ASCII FBX or
// DirectX file, the elements of an XML file (Collada). 0 for binary data the
// importer reads flat.
int32_t MeasureModelNesting(const uint8_t* data, size_t size);

// The importer's format hint for a file name: its extension in lower case
// ("glb", "obj"), or empty when it has none the importer could use.
std::string ModelFormatHint(const std::wstring& name);

}  // namespace qm3d
