#pragma once
// Loads that compare the readers' whole hand-overs (plans) with the calls
// one by one: whatever the input, both ways must load the same data set, or
// refuse it with the same words.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/ProjectTestSupport.h"
#include "base/FileTestSupport.h"
#include "data/files/ProjectWriting.h"
#include "data/files/XMLWriter.h"

namespace projtest {

inline bool SaveXML(TQuillmoran& ds, const std::wstring& path, bool savegame = false) {
    TXMLFileWriter writer(path);
    writer.SetSavegame(savegame);
    return writer.IsOpened() && WriteProjectElements(&ds, &writer, nullptr) && writer.Finish();
}

// Plans off while it lives.
struct TCallsOneByOne {
    TCallsOneByOne() { TProjectLoader::SetPlansEnabled(false); }
    ~TCallsOneByOne() { TProjectLoader::SetPlansEnabled(true); }
};

struct TLoaded {
    bool ok = false;
    std::string log;
};

inline TLoaded LoadLogged(TQuillmoran& into, const std::wstring& path, ELoadKind kind = ELoadKind::kProject) {
    LogCapture log;
    TLoaded loaded;
    loaded.ok = LoadLikeADataSet(into, path, kind, kLoadAll);
    // How many runs of objects other threads loaded depends on the threads'
    // timing.
    const std::string text = log.Text();
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        // Each line begins with the time.
        if (line.size() > 14 && line[2] == ':' && line[12] == ':') line.erase(0, 14);
        if (line.find("loaded apart") == std::string::npos) loaded.log += line + "\n";
    }
    return loaded;
}

// Loads the file with the plans and with the calls one by one into fresh
// data sets made by make (prepare readies each before, e.g. with the project
// a savegame belongs to), and expects the same outcome; answers whether it
// loaded.
template <typename TSet>
bool ExpectSameLoads(const std::wstring& path, ELoadKind kind = ELoadKind::kProject,
                     const std::function<void(TSet&)>& prepare = {}, TSet* planned = nullptr) {
    TSet own, general;
    TSet& withPlans = planned ? *planned : own;
    if (prepare) {
        prepare(withPlans);
        prepare(general);
    }
    const TLoaded a = LoadLogged(withPlans, path, kind);
    TLoaded b;
    {
        TCallsOneByOne off;
        b = LoadLogged(general, path, kind);
    }
    EXPECT_EQ(a.ok, b.ok);
    EXPECT_EQ(a.log, b.log);
    EXPECT_EQ(DataSetDifferences(general, withPlans), std::vector<std::string>{});
    return a.ok;
}

}  // namespace projtest
