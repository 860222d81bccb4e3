#pragma once
// Files, folders and native libraries for scripts: the natives of File,
// Directory and DynLib over the base layer's services. Paths are the
// script's UTF-8 text as written (relative to the process's folder); no
// native here stops the script: failures are false, zero, empty texts and
// arrays, a null library or a File that is not open.
#include <cstdint>

#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

struct ScriptArray;

void* FileOpenRead(const OrvekString* file);
void* FileOpenWrite(const OrvekString* file);
// An existing file only (a missing one is not made), written at its end.
void* FileOpenAppend(const OrvekString* file);
OrvekString* FileReadAllText(OrvekString* out, const OrvekString* file);
void FileWriteAllText(const OrvekString* file, const OrvekString* text);
// Made when missing; the text goes after what the file holds.
void FileAppendAllText(const OrvekString* file, const OrvekString* text);
bool FileExistsAt(const OrvekString* file);
bool FileDelete(const OrvekString* file);
bool FileRename(const OrvekString* file, const OrvekString* newName);
// The stamp 0 (shown in local time) when the file cannot be examined. A
// file's creation is the last change of its status, which is what Linux
// keeps.
OrvekDateTime* FileGetCreationTime(OrvekDateTime* out, const OrvekString* file);
OrvekDateTime* FileGetLastAccessTime(OrvekDateTime* out, const OrvekString* file);
OrvekDateTime* FileGetLastWriteTime(OrvekDateTime* out, const OrvekString* file);

void FileClose(void* file);
int32_t FileWrite(void* file, const OrvekString* data);
// Grows data with zero bytes to len when it is shorter, reads up to len
// bytes into its start; never shortens it. The count read.
int32_t FileRead(void* file, OrvekString* data, int32_t len);
bool FileSeek(void* file, int32_t position);
bool FileSeekFrom(void* file, int32_t position, int32_t from);
int64_t FileLength(void* file);
int64_t FilePosition(void* file);
bool FileIsOpened(void* file);

bool DirectoryCreate(const OrvekString* dir);
// Every file below the folder at any depth, named as the base layer names
// them; no folder names.
ScriptArray* DirectoryGetFiles(const OrvekString* dir);
ScriptArray* DirectoryGetDirectories(const OrvekString* dir);
bool DirectoryExists(const OrvekString* dir);
// An empty folder only.
bool DirectoryDelete(const OrvekString* dir);

// Through the engine's library layer; null when it cannot be loaded.
void* DynLibLoad(const OrvekString* path);
void* DynLibGetSymbol(void* library, const OrvekString* name);

}  // namespace orvekrt
