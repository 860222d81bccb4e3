#pragma once
// What the two project-file fuzz targets share: the test schema, and the
// property every accepted input must have: once read and written, the written
// form reads back into the same data and writes again byte for byte alike.
#include <cstdint>
#include <string>

#include "base/MemoryBuffer.h"
#include "data/files/BinaryProject.h"
#include "data/ProjectTestSupport.h"
#include "data/files/ProjectWriting.h"
#include "data/files/XMLWriter.h"

namespace projfuzz {

inline std::string XMLOf(TQuillmoran& ds, bool savegame) {
    TXMLStringWriter writer;
    writer.SetSavegame(savegame);
    if (!WriteProjectElements(&ds, &writer, nullptr) || !writer.Finish()) __builtin_trap();
    const TMemoryBuffer& out = writer.GetOutputBuffer();
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
}

inline std::string QbinOf(TQuillmoran& ds, bool savegame) {
    TBinaryWriter writer;
    writer.SetSavegame(savegame);
    if (!WriteBinaryProject(&ds, L"", nullptr, true, &writer)) __builtin_trap();
    const TMemoryBuffer& out = writer.GetOutputBuffer();
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
}

// A data set ready for a read: empty for a project, filled with a game for
// a savegame state (whose objects of the other tables must exist).
inline void Prepare(projtest::TProjectTestSet& ds, bool savegame) {
    if (savegame)
        projtest::FillDataSet(ds);
    else
        ds.ClearAll();
    ds.MarkLinksSorted();
}

inline void Finish(TQuillmoran& ds) {
    ds.SetupParents();
    ds.SortLinks();
}

}  // namespace projfuzz
