#pragma once
// A file read whole into memory: an entry of the game's registered containers
// when the path names one, else the file on disk (see ContainerRegistry.h).
// The bytes live as long as the object; a zero byte follows them, so text
// parsers may treat the buffer as a terminated string.
#include <cstdint>
#include <string>

#include "base/MemoryBuffer.h"

class TMemoryFile {
public:
    TMemoryFile() = default;
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    // Replaces the content with the file's bytes. On failure it logs "Could not
    // open file '%s' in container '%s'", "Could not find container for file
    // '%s'" or "Could not open file '%s'", stays empty and answers false.
    bool Open(const std::wstring& path);
    // The same for a file that game data names: a file of the disk is read
    // only when CheckGameDataPath lets it through (what names the operation).
    bool OpenGameData(const std::wstring& path, const wchar_t* what);
    // Empty (size 0) without releasing anything; Free releases the bytes.
    void InitEmpty();
    void Free();

    // Never null: an empty file gives an empty terminated buffer.
    uint8_t* GetBuffer();
    const uint8_t* GetBuffer() const;
    int32_t GetSize() const { return fSize; }

private:
    bool OpenChecked(const std::wstring& path, const wchar_t* what);

    TMemoryBuffer fData;
    int32_t fSize = 0;
};
