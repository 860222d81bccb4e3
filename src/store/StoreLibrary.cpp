/*
 * Turns a store's base name into a platform-specific path and loads the library found there. The
 * folder set through SetStoreLibraryFolder is read at each load, so it must be set before a
 * wrapper is constructed.
 */
#include "store/StoreLibrary.h"

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/StandardPaths.h"
#include "base/Utf8.h"

namespace {
std::wstring gFolder;

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

void SetStoreLibraryFolder(const std::wstring& folder) { gFolder = folder; }

std::wstring StoreLibraryPath(const std::wstring& folder, const std::wstring& libraryFileName,
                              const TStoreLibraryNames& names) {
    // Only the file's extension decides: a folder named "x.so" on another
    // platform must not change which file is looked for.
    if (EndsWith(libraryFileName, L".dylib") || EndsWith(libraryFileName, L".bundle"))
        return folder + L"/../Frameworks/" + UTF8ToWide(names.macFile);
    // With folder "/opt/game" and a platform name ending in ".so", the Steam record gives
    // "/opt/game/libsteam_api.so"; the platform name itself is dropped.
    if (EndsWith(libraryFileName, L".so")) return folder + L"/" + UTF8ToWide(names.linuxFile);
    return folder + L"/" + libraryFileName;
}

bool LoadStoreLibrary(const TStoreLibraryNames& names, HMODULE& handle, std::wstring& path) {
    handle = nullptr;
    std::wstring folder = gFolder;
    // The slashes stripped next would otherwise double up, since StoreLibraryPath adds its own.
    if (folder.empty()) folder = TStandardPaths().GetDataDir(false);
    while (!folder.empty() && (folder.back() == L'/' || folder.back() == L'\\')) folder.pop_back();
    path = StoreLibraryPath(folder, MakeLibraryFileName(UTF8ToWide(names.baseName)), names);
    // Tested apart from loading so that an absent store stays out of the log.
    if (!FileExists(path)) return false;
    if (!LoadDynamicLibrary(handle, path, 0)) {
        handle = nullptr;
        if (LogLevel >= 0) LogMessage(0, L"Unable to load dll: %s", path.c_str());
        return false;
    }
    if (LogLevel > 1) LogWString(2, names.loadedLine);
    return true;
}
