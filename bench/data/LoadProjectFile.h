#pragma once
// The load the benchmarks time: a project file in either form into a data
// set, as the player reads it (the form found from the file's first bytes).
#include <string>

#include "base/File.h"
#include "data/files/BinaryProject.h"
#include "data/files/ProjectLoader.h"
#include "data/files/ProjectReader.h"
#include "data/model/Quillmoran.h"

inline bool LoadProjectFile(TQuillmoran& ds, const std::wstring& path) {
    TQztFile file;
    if (!file.OpenRead(path)) return false;
    file.DetectBinary();
    int32_t version = -1;
    if (file.IsBinary()) return LoadBinaryProject(&ds, file, TLoadOptions{}, version);
    TProjectReader reader(&ds);
    return ReadProjectFile(reader, file, L"", TLoadOptions{}, version);
}
