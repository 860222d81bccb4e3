#pragma once
// Loads that compare the readers' whole hand-overs (plans) with the calls
// one by one: whatever the input, both ways must load the same data set, or
// refuse it with the same words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "data/ProjectTestSupport.h"
#include "base/FileTestSupport.h"
#include "base/Utf8.h"
#include "data/files/ProjectWriting.h"
#include "data/files/XMLWriter.h"
#include "data/game/QuillmoranGame.h"

namespace projtest {

inline bool SaveXML(TQuillmoran& ds, const std::wstring& path, bool savegame = false) {
    TXMLFileWriter writer(path);
    writer.SetSavegame(savegame);
    return writer.IsOpened() && WriteProjectElements(&ds, &writer, nullptr) && writer.Finish();
}

// The demo game as the player loads it: the tables, fields and values of a
// real game.
inline bool LoadDemo(TQuillmoranGame& demo) {
    char here[4096];
    if (!getcwd(here, sizeof here)) return false;
    std::wstring demoPath = UTF8ToWide((std::string(QM_SOURCE_DIR) + "/games/demo/game.qzt").c_str());
    std::replace(demoPath.begin(), demoPath.end(), L'/', L'\\');
    const bool loaded = demo.LoadProject(demoPath, L"", 2, true, TProgressReceiver{});
    return chdir(here) == 0 && loaded;
}

// A test name of a case's words: what is no letter or digit becomes '_'.
template <typename TCase> std::string CaseName(const ::testing::TestParamInfo<TCase>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(uint8_t(*p)) ? *p : '_';
    return name;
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
        // Each line begins with the time, its hour not padded ("6:46:09.763: ").
        const size_t stamp = line.find(": ");
        if (stamp != std::string::npos && stamp >= 11 && stamp <= 12 && line[stamp - 4] == '.')
            line.erase(0, stamp + 2);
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

// Things whose start tags, values and links the cases change: each with
// simple values, a list, a link to itself and an owned part.
inline void AddChangedThings(TProjectTestSet& ds) {
    for (int i = 0; i < 30; ++i) {
        TQuillmoranObject* o = ds.Create(kThings, ("thing " + std::to_string(i)).c_str());
        o->SetInt(kInt, i * 11);
        o->SetStringWide(kString, L"text \u00e9 " + std::to_wstring(i));
        o->SetFloat(kFloat, float(i) / 4);
        o->SetIntList(kIntList, {i, -i});
        o->SetInt(kStateInt, 3 * i - 1);
        o->SetLinkKey(kLinkList, o->GetObjectKey(), false);
        ds.CreateChild(kParts, o, kChildren, "part")->SetInt(kPartSize, i);
    }
}

// Loads a changed file both ways and expects it to load or be refused
// whole; unchanged: the data set it was written from, when the change left
// the file as written.
inline void ExpectChangedLoads(const std::wstring& path, bool loads, TQuillmoran* unchanged) {
    TProjectTestSet planned;
    EXPECT_EQ(ExpectSameLoads<TProjectTestSet>(path, ELoadKind::kProject, {}, &planned), loads);
    if (unchanged) {
        EXPECT_EQ(DataSetDifferences(*unchanged, planned), std::vector<std::string>{});
    }
    if (!loads) {
        EXPECT_EQ(planned.Table(kThings)->GetObjectCount(), 0);
    }
}

}  // namespace projtest
