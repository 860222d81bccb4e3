/*
 * Each script call lands on a free function here that turns the script's UTF-8 text into wide
 * text, asks the base layer, and returns a plain value, a string, a date or a new script object.
 * Open files and loaded libraries live inside script objects, which scripts hold as untyped
 * pointers; the functions that take such a pointer cast it back without checking its kind. Most of
 * the work that touches paths or makes objects runs inside NativeGuard. Reads, writes and seeks on
 * a file that did not open give zero or false, so a script can skip the check after opening.
 */
#include "orvek/runtime/FileNatives.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/BaseFile.h"
#include "base/Path.h"
#include "base/Process.h"
#include "base/Utf8.h"
#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/DateNatives.h"
#include "orvek/runtime/NativeObjects.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringArrayNatives.h"
#include "orvek/runtime/TextForms.h"

namespace orvekrt {

namespace {

// The header must stay the first member, because the runtime casts a script object's pointer
// straight to ScriptObjectHeader to count references.
struct oq_File {
    ScriptObjectHeader header;
    TBaseFile file;
};

struct oq_DynLib {
    ScriptObjectHeader header;
    HMODULE module = nullptr;
    // The library is unloaded with its script object, so a symbol obtained from DynLibGetSymbol
    // must not be called once the last reference is gone.
    ~oq_DynLib() {
        if (module) FreeDynamicLibrary(module);
        module = nullptr;
    }
};

// A null string, or one with no text, comes out as an empty wide string, so callers need no null
// check of their own.
std::wstring Wide(const OrvekString* text) {
    std::wstring wide;
    if (text && text->text) FromUTF8(wide, text->text);
    return wide;
}

TBaseFile& FileOf(void* file) { return static_cast<oq_File*>(file)->file; }

void* Opened(const OrvekString* path, int kind) {
    return NativeGuard([&] {
        // Made before the open is tried, so the script gets a File object even when the open
        // fails; FileIsOpened then tells the two cases apart.
        oq_File* object = NewNativeObject<oq_File>();
        const std::wstring wide = Wide(path);
        if (kind == 3) {
            // Mode "a" would create a missing file, so existence is tested first and a missing
            // file leaves the object unopened.
            if (FileExists(wide)) object->file.OpenMode(wide, L"a");
        } else {
            object->file.Open(wide, kind);
        }
        return static_cast<void*>(object);
    });
}

void WriteAll(const OrvekString* path, const OrvekString* text, bool append) {
    NativeGuard([&] {
        TBaseFile file;
        const bool open = append ? file.OpenMode(Wide(path), L"a") : file.Open(Wide(path), 2);
        // The open has already happened when the text is looked at, so a null text still opens the
        // file but writes nothing. The stored length decides how much is written, so zero bytes
        // inside the text are kept.
        if (open && text && text->text) file.Write(text->text, unsigned(text->length));
        return 0;
    });
}

enum class EStamp { kCreation, kAccess, kWrite };

OrvekDateTime* StampOf(OrvekDateTime* out, const OrvekString* path, EStamp which) {
    int64_t access = 0, modification = 0, change = 0;
    NativeGuard([&] {
        std::wstring normalised = Wide(path);
        NormalizePath(normalised);
        // On failure all three stamps are set back to 0, so a partly filled result can't leak into
        // the date.
        if (!GetFileTimes(normalised, &access, &modification, &change)) access = modification = change = 0;
        return 0;
    });
    // Anything that is neither access nor write falls to the status change stamp, which is how
    // kCreation is answered.
    const int64_t stamp = which == EStamp::kAccess ? access : which == EStamp::kWrite ? modification : change;
    return DateTimeAtTime(out, stamp);
}

// The array is created at its final size and each element is then filled in place with UTF-8 text;
// no names give an array of length 0.
ScriptArray* StringArray(const std::vector<std::wstring>& names) {
    ScriptArray* array = NewScriptArray("string[]", int64_t(names.size()), int64_t(sizeof(OrvekString)));
    OrvekString* elements = array->Elements<OrvekString>();
    for (size_t i = 0; i < names.size(); ++i) MakeString(&elements[i], ToUTF8(names[i]));
    return array;
}

}  // namespace

void* FileOpenRead(const OrvekString* file) { return Opened(file, 1); }
void* FileOpenWrite(const OrvekString* file) { return Opened(file, 2); }
void* FileOpenAppend(const OrvekString* file) { return Opened(file, 3); }

OrvekString* FileReadAllText(OrvekString* out, const OrvekString* file) {
    // The path goes down as UTF-8 here, without the widening that the other path functions do.
    return NativeGuard([&] { return MakeString(out, ReadFileToString(file && file->text ? file->text : "")); });
}

void FileWriteAllText(const OrvekString* file, const OrvekString* text) { WriteAll(file, text, false); }
void FileAppendAllText(const OrvekString* file, const OrvekString* text) { WriteAll(file, text, true); }

bool FileExistsAt(const OrvekString* file) {
    return NativeGuard([&] { return FileExists(Wide(file)); });
}
bool FileDelete(const OrvekString* file) {
    return NativeGuard([&] { return RemoveFile(Wide(file)); });
}
bool FileRename(const OrvekString* file, const OrvekString* newName) {
    return NativeGuard([&] { return RenameFile(Wide(file), Wide(newName)); });
}

OrvekDateTime* FileGetCreationTime(OrvekDateTime* out, const OrvekString* file) {
    return StampOf(out, file, EStamp::kCreation);
}
OrvekDateTime* FileGetLastAccessTime(OrvekDateTime* out, const OrvekString* file) {
    return StampOf(out, file, EStamp::kAccess);
}
OrvekDateTime* FileGetLastWriteTime(OrvekDateTime* out, const OrvekString* file) {
    return StampOf(out, file, EStamp::kWrite);
}

void FileClose(void* file) { FileOf(file).Close(); }

int32_t FileWrite(void* file, const OrvekString* data) {
    if (!data || !data->text || !FileOf(file).IsOpened()) return 0;
    return int32_t(FileOf(file).Write(data->text, unsigned(data->length)));
}

int32_t FileRead(void* file, OrvekString* data, int32_t len) {
    if (!data || len <= 0) return 0;
    return NativeGuard([&] {
        // The read goes into a copy, and data is set from it afterwards. With data "abcdef" and
        // len 4, a full read of "WXYZ" leaves "WXYZef" and returns 4. With data "ab" and len 4, a
        // read of only "XYZ" leaves those three bytes and one zero byte, and returns 3.
        std::string bytes = data->text ? std::string(data->text, data->length) : std::string();
        try {
            if (bytes.size() < size_t(len)) bytes.resize(size_t(len), '\0');
        } catch (const std::bad_alloc&) {
            // When the buffer can't grow to len, the count is 0 and data keeps its old contents.
            return 0;
        }
        const unsigned read = FileOf(file).IsOpened() ? FileOf(file).Read(bytes.data(), unsigned(len)) : 0;
        OrvekStringSet(data, bytes.data(), bytes.size());
        return int32_t(read);
    });
}

bool FileSeek(void* file, int32_t position) { return FileSeekFrom(file, position, 0); }

bool FileSeekFrom(void* file, int32_t position, int32_t from) {
    // An origin outside 0 to 2 is refused before the file is touched; FileSeek passes origin 0.
    if (!FileOf(file).IsOpened() || from < 0 || from > 2) return false;
    return FileOf(file).Seek(position, from);
}

int64_t FileLength(void* file) { return FileOf(file).IsOpened() ? FileOf(file).Length() : 0; }
int64_t FilePosition(void* file) { return FileOf(file).IsOpened() ? FileOf(file).Tell() : 0; }
bool FileIsOpened(void* file) { return FileOf(file).IsOpened(); }

bool DirectoryCreate(const OrvekString* dir) {
    return NativeGuard([&] { return MakeDir(Wide(dir)); });
}

ScriptArray* DirectoryGetFiles(const OrvekString* dir) {
    return NativeGuard([&] {
        std::vector<std::wstring> names;
        // In the engine's form, so that the names come out relative to it
        // whichever separators the script wrote.
        std::wstring folder = Wide(dir);
        NormalizePath(folder);
        ListFiles(folder, names, std::wstring());
        return StringArray(names);
    });
}

ScriptArray* DirectoryGetDirectories(const OrvekString* dir) {
    return NativeGuard([&] {
        std::vector<std::wstring> names;
        ListDirectories(Wide(dir), names);
        return StringArray(names);
    });
}

bool DirectoryExists(const OrvekString* dir) {
    return NativeGuard([&] { return DirExists(Wide(dir)); });
}
bool DirectoryDelete(const OrvekString* dir) {
    return NativeGuard([&] { return RemoveFolder(Wide(dir)); });
}

void* DynLibLoad(const OrvekString* path) {
    return NativeGuard([&]() -> void* {
        HMODULE module = nullptr;
        // Loading comes before the object is made, so a failure returns null with nothing to clean
        // up. After success the new object owns the module and its destructor frees it.
        if (!LoadDynamicLibrary(module, Wide(path), 2) || !module) return nullptr;
        oq_DynLib* library = NewNativeObject<oq_DynLib>();
        library->module = module;
        return library;
    });
}

void* DynLibGetSymbol(void* library, const OrvekString* name) {
    return NativeGuard([&] { return GetLibrarySymbol(static_cast<oq_DynLib*>(library)->module, Wide(name)); });
}

}  // namespace orvekrt
