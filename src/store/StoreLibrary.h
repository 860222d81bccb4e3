#pragma once
// Finding and loading a store's library beside the program, the same way for
// every store: a missing file is silent and leaves the wrapper off.
#include <string>

#include "base/Process.h"

struct TStoreLibraryNames {
    const char* baseName;       // "steam_api64": the name the platform's file name is made from
    const char* linuxFile;      // "libsteam_api.so"
    const char* macFile;        // "libsteam_api.dylib", in the bundle's Frameworks folder
    const wchar_t* loadedLine;  // "Loaded steam library."
};

// The library's full path in folder for a platform whose library file name
// for the base name is libraryFileName; only its extension picks the form.
std::wstring StoreLibraryPath(const std::wstring& folder, const std::wstring& libraryFileName,
                              const TStoreLibraryNames& names);

// Looks for the library in the program's folder and loads it. path is set in
// any case; false (handle null) when the file is missing (silently) or does
// not load ("Unable to load dll: %s").
bool LoadStoreLibrary(const TStoreLibraryNames& names, HMODULE& handle, std::wstring& path);

// The folder the libraries are looked for in; empty (the default) is the
// program's folder. Tests point it elsewhere.
void SetStoreLibraryFolder(const std::wstring& folder);
