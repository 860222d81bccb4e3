#pragma once
// The process-wide registry of open composed containers: the game's
// containers, each under its kind letter and number, and the one auxiliary
// slot (number -1, kind letter g) that savegames are read through.
//
// A path that ends in an entry key is always looked up here. A plain path is
// looked up by entry name in the game's containers only while containers are
// enabled (AreContainersEnabled); when no entry has that name the file is
// taken from the disk, so loose files beside a packaged game still work.
//
// Any thread may look up and read entries; registering and the auxiliary slot
// belong to the main thread but are safe against concurrent readers, which
// keep the container they found alive until they are done.
#include <cstdint>
#include <memory>
#include <string>

#include "base/File.h"
#include "data/files/ComposedFile.h"

// Opens a game container and registers it under the kind letter and number of
// its header, replacing a container registered there before. Negative numbers
// are refused (they belong to the auxiliary slot). False, logged, when the
// file does not open; the registry is then unchanged.
bool RegisterContainer(const std::wstring& path, const std::wstring& password);
// Forgets every game container (the auxiliary slot stays).
void UnregisterContainers();
int GetRegisteredContainerCount();

// Opens a container into the auxiliary slot. When it does not open the slot is
// left empty, so that keys never answer from the container opened before.
bool OpenAuxContainer(const std::wstring& path, const std::wstring& password);
void CloseAuxContainer();

// The game's folder: absolute paths below it are looked up by their name
// relative to it. Empty (the default): only relative paths match names.
void SetContainerRoot(const std::wstring& folder);
// The folder of the "vv" movie files; empty (the default) means the game's
// folder as above.
void SetMovieFolder(const std::wstring& folder);

// What a path names in the registry.
enum class EContainerLookup {
    kNotContained,  // a plain file: read it from the disk
    kFound,
    kNoContainer,  // a key whose container is not registered
    kNoEntry,      // a key past the end of its container
};
struct TContainerEntryRef {
    std::shared_ptr<const TComposedFile> container;
    int index = -1;
};
EContainerLookup LookupContainerEntry(const std::wstring& path, TContainerEntryRef& out);

// Opens file for reading: the entry's byte range inside its container (flags,
// password and entry name set) when path names an entry, else the plain file
// with flags cleared. Logs "%s could not be opened", "Could not find container
// for file '%s'" or "Could not open file '%s' in container '%s'" and answers
// false on failure.
bool OpenFromContainer(TFile& file, const std::wstring& path);
// The same for a file that game data names: a plain file is opened only when
// CheckGameDataPath lets it through (what names the operation in its log
// line). Entries of the containers are not files of the disk.
bool OpenGameDataFile(TFile& file, const std::wstring& path, const wchar_t* what);

// True when path names an entry of the containers, or else a file on disk.
bool IndexedFileExists(const std::wstring& path);

// What the registry knows of an entry.
struct TIndexedFileValue {
    uint32_t flags = 0;  // entry flags; kEntryLipSync marks appended lip-sync text
    uint32_t size = 0;   // bytes of the file itself
    wchar_t letter = 0;
    int32_t number = 0;
    int32_t index = -1;
    std::wstring container;  // the container file
    std::wstring name;       // the entry name
};
// True when path names an entry of the containers; value describes it.
bool GetIndexedFileValue(const std::wstring& path, TIndexedFileValue& value);

// For a key of the movie kind: name = "vv" and the entry index in three digits.
// False for any other path.
bool MakeIndexedName(const std::wstring& path, std::wstring& name);
// As above, with realPath = the movie folder and that name; the file is not
// touched. False for any other path.
bool IndexedVideoPath(const std::wstring& path, std::wstring& realPath);
// As above, with realPath = the movie folder and that name; then the head of
// the "vv" file is unscrambled with password. Answers that result.
bool MakeIndexedVideoName(const std::wstring& path, std::wstring& realPath, const std::wstring& password);
// The same mapping, scrambling the head again (at close).
bool MakeIndexedVideoNameEx(const std::wstring& path, const std::wstring& password);
