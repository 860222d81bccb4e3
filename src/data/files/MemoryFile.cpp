/*
 * Reads a whole file into one buffer, from a registered container when the path names an entry and
 * from the disk otherwise. Both ways of opening run through OpenChecked and differ in whether a
 * disk file must first pass CheckGameDataPath. fSize is set after a successful read, and the
 * buffer getters go by it alone.
 */
#include "base/Path.h"
#include "data/files/MemoryFile.h"

#include "base/File.h"
#include "base/GameDataPath.h"
#include "base/Log.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"

namespace {
// Handed out while fSize is 0, so that callers get a readable zero byte.
uint8_t gEmpty[1] = {0};
}

bool TMemoryFile::Open(const std::wstring& path) { return OpenChecked(path, nullptr); }

bool TMemoryFile::OpenGameData(const std::wstring& path, const wchar_t* what) { return OpenChecked(path, what); }

bool TMemoryFile::OpenChecked(const std::wstring& path, const wchar_t* what) {
    // Drops the old content first, so a failed open cannot leave the previous file's bytes behind.
    Free();
    TContainerEntryRef ref;
    bool read = false;
    switch (LookupContainerEntry(path, ref)) {
    case EContainerLookup::kFound:
        read = ref.container->ReadEntry(ref.index, fData);
        if (!read && LogLevel >= 0)
            LogMessage(0, L"Could not open file '%s' in container '%s'", ShownPath(path).c_str(),
                       ShownPath(ref.container->GetPath()).c_str());
        break;
    case EContainerLookup::kNoEntry:
        // The log line needs ref.container, so the lookup must set it for this answer too.
        if (LogLevel >= 0)
            LogMessage(0, L"Could not open file '%s' in container '%s'", ShownPath(path).c_str(),
                       ShownPath(ref.container->GetPath()).c_str());
        break;
    case EContainerLookup::kNoContainer:
        if (LogLevel >= 0) LogMessage(0, L"Could not find container for file '%s'", ShownPath(path).c_str());
        break;
    case EContainerLookup::kNotContained: {
        TFile file;
        if (what && !CheckGameDataPath(path, what)) break;
        if (!file.OpenRead(path)) {
            if (LogLevel >= 0) LogMessage(0, L"Could not open file '%s'", ShownPath(path).c_str());
            break;
        }
        read = ReadFileContent(file, fData);
        break;
    }
    }
    // A failed read may have left bytes in fData.
    if (!read) {
        Free();
        return false;
    }
    fSize = int32_t(fData.GetLength());
    return true;
}

void TMemoryFile::InitEmpty() {
    fData.Clear();
    fSize = 0;
}

void TMemoryFile::Free() {
    fData.Free();
    fSize = 0;
}

uint8_t* TMemoryFile::GetBuffer() { return fSize > 0 ? fData.GetData() : gEmpty; }

const uint8_t* TMemoryFile::GetBuffer() const { return fSize > 0 ? fData.GetData() : gEmpty; }
