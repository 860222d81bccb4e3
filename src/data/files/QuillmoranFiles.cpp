// Loading and saving whole data sets: what happens around the project readers
// and writers (which tables are emptied, the root, the file rotation, the
// timings and messages).
#include <memory>

#include "base/BaseFile.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "data/files/BinaryProject.h"
#include "data/files/ContainerRegistry.h"
#include "data/model/DataLog.h"
#include "data/files/LoadSaveProgress.h"
#include "data/files/ProjectLoader.h"
#include "data/files/ProjectReader.h"
#include "data/files/ProjectWriting.h"
#include "data/model/Quillmoran.h"
#include "data/model/Table.h"
#include "data/files/XMLNames.h"
#include "data/files/XMLWriter.h"

namespace {

// Restarts the watch even when the level is not logged, so each message covers only the step since
// the previous call: 300 ms of reading followed by 20 ms of SetupParents show as 300 and 20, not
// 300 and 320.
void LogTiming(const wchar_t* what, TStopWatch& watch) {
    if (LogAdmits(2)) LogMessage(2, L"%s finished. Needed time: %ld ms", what, watch.ElapsedMs());
    watch.Restart();
}

}  // namespace

// Empties what the mode asks for, reads the file in the form it is found to have, then completes
// parents and links. False means the file could not be opened or read; the tables have been
// emptied by then and the project path already set.
bool TQuillmoran::Load(const std::wstring& path, const std::wstring& password, const TLoadOptions& given,
                       int32_t& dataVersion) {
    SetProjectPath(path);
    TStopWatch watch;
    const bool savegame = given.savegame;
    const int32_t loadMode = given.loadMode;
    TLoadOptions options = given;
    // The root name and the table count are set here on a copy, so whatever the caller put in
    // these two options is replaced.
    options.rootNameId = savegame ? kNameSaveGame : kNameRoot;
    options.tableCount = static_cast<int32_t>(GetTablesInOrder().size());
    // Other modes keep what is loaded and read on top of it. A savegame empties only its own
    // tables, which leaves the project's data in place.
    if (loadMode == kLoadFirstPass || loadMode == kLoadAll) {
        if (savegame)
            ClearSavegameTables();
        else
            ClearAll();
    }

    TQztFile file;
    if (!OpenFromContainer(file, path)) return false;
    // Has to run before IsBinary is asked below, as the choice of reader rests on it.
    file.DetectBinary();
    file.SetSavegame(savegame);
    // Removals during the read search only what was sorted before it.
    MarkLinksSorted();

    bool read;
    if (file.IsBinary()) {
        read = LoadBinaryProject(this, file, options, dataVersion);
    } else {
        TProjectReader reader(this);
        read = ReadProjectFile(reader, file, password, options, dataVersion);
    }
    if (!read) {
        if (LogAdmits(0)) LogMessage(0, L"Failed to load qzt file %s", GetName(path).c_str());
        return false;
    }
    LogTiming(L"Serialization", watch);

    // After a first pass the data set stays unfinished: parents are set up and links sorted only
    // in the other modes.
    if (loadMode != kLoadFirstPass) {
        SetupParents();
        LogTiming(L"SetupParents", watch);
        SortLinks();
        LogTiming(L"SortLinks", watch);
    }
    return true;
}

// Picks the form: only a savegame without forceText goes to the binary writer. SaveProject and
// SaveToString clear the savegame flag and so reach the element sequence, while WriteSavegame gets
// there by passing forceText as true.
bool TQuillmoran::WriteProject(TProjectFileWriter* writer, TProgressTarget* progressTarget, bool forceText) {
    if (!writer) return false;
    if (writer->IsSavegame() && !forceText)
        return WriteBinaryProject(this, std::wstring(), progressTarget, true, writer);
    return WriteProjectElements(this, writer, progressTarget);
}

bool TQuillmoran::SaveProject(const std::wstring& path, TProgressTarget* progressTarget) {
    std::wstring normalized = path;
    NormalizePath(normalized);
    // The writers name the one temporary file (path + ".tmp") and keep the
    // replaced project as its backup.
    const bool existed = !normalized.empty() && FileExists(normalized);

    // The extension alone chooses the binary form. This branch returns directly, so the steps
    // below apply to the XML form only.
    if (GetExtension(path) == L"qzb")
        return WriteBinaryProject(this, normalized, progressTarget, false, nullptr, existed);

    if (progressTarget) LoadSaveProgressEvent(L"ProgressSave", 0, false).Post(progressTarget);
    if (!normalized.empty()) SetProjectPath(normalized);
    if (!IsValid()) return false;

    {
        TXMLFileWriter writer(normalized, existed);
        if (!writer.IsOpened()) {
            if (LogAdmits(0)) LogMessage(0, L"failed to open file '%s' for saving", ShownPath(normalized).c_str());
            return false;
        }
        writer.SetSavegame(false);
        // Finish is called only after a complete write. If either fails, the function returns
        // before SetModified, so the data set still counts as modified.
        if (!WriteProject(&writer, progressTarget, false) || !writer.Finish()) return false;
    }

    std::wstring folder = GetPath(normalized);
    if (!folder.empty()) SetWorkingDirectory(folder);
    SetModified(false);
    return true;
}

std::wstring TQuillmoran::SaveToString() {
    if (!IsValid()) return std::wstring();
    TXMLStringWriter writer;
    writer.SetSavegame(false);
    if (!WriteProject(&writer, nullptr, false)) return std::wstring();
    if (!writer.Finish()) return std::wstring();
    TMemoryBuffer& output = writer.GetOutputBuffer();
    const char zero = 0;
    // FromUTF8 is given only a pointer, so the text must carry its own terminating zero.
    output.Append(&zero, 1);
    std::wstring text;
    FromUTF8(text, reinterpret_cast<const char*>(output.GetData()));
    return text;
}

bool TQuillmoran::WriteSavegame(TProjectFileWriter* writer) {
    if (!writer) return false;
    // Must come before WriteProject, since the flag decides the root element and the fields
    // collected.
    writer->SetSavegame(true);
    // Savegame states are stored through the writer's own form (XML for the
    // XML writers), which every reader of states accepts.
    if (!WriteProject(writer, nullptr, true)) return false;
    writer->Finish();
    return true;
}
