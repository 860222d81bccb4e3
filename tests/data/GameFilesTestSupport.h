#pragma once
// Shared pieces of the tests of game loading, saving, upgrading and the
// clipboard: fixture paths, loading the way the player does, the current
// folder kept across a test, and short object lookups.
#include <gtest/gtest.h>

#include <ftw.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/Path.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/files/ProjectLoader.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"

namespace gamefiles {

// Engine form (backslashes) of a path in the test data folder.
inline std::wstring DataPath(const std::string& relative) {
    std::wstring path = UTF8StringToWide(std::string(QM_TEST_DATA_DIR) + "/" + relative);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

inline std::wstring Fixture(const std::string& name) { return DataPath("upgrade/" + name); }

// A fresh folder for files a test writes, removed with everything in it.
class TScratchFolder {
public:
    TScratchFolder() {
        char pattern[] = "/tmp/qmgamefiles.XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        fOS = pattern;
    }
    ~TScratchFolder() {
        nftw(
            fOS.c_str(), [](const char* p, const struct stat*, int, FTW*) { return std::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    const std::string& OS() const { return fOS; }
    std::string OS(const std::string& name) const { return fOS + "/" + name; }
    // Engine form of a path inside the folder.
    std::wstring Path(const std::string& name) const {
        std::wstring path = UTF8StringToWide(OS(name));
        std::replace(path.begin(), path.end(), L'/', L'\\');
        return path;
    }

private:
    std::string fOS;
};

inline std::string ReadOSFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteOSFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

inline bool OSFileExists(const std::string& path) { return std::ifstream(path).good(); }

// Loads change the current folder; each test gets it back.
class TKeepCurrentFolder {
public:
    TKeepCurrentFolder() : fFolder(GetCwd()) {}
    ~TKeepCurrentFolder() { SetWorkingDirectory(fFolder); }

private:
    std::wstring fFolder;
};

// The player's way: the loading screen's table first, then the rest with the
// checks a playable game needs.
inline bool LoadForPlay(TQuillmoranGame& game, const std::wstring& path) {
    SetWorkingDirectory(GetPath(path));
    int32_t version = -1;
    if (!game.Load(GetFullName(path), L"", TLoadOptions{.loadMode = 0}, version)) return false;
    return game.LoadProject(path, L"", 1, true, {});
}

// One pass, as tools load a project: the play checks are left out.
inline bool LoadInOnePass(TQuillmoranGame& game, const std::wstring& path) {
    return game.LoadProject(path, L"", 2, true, {});
}

inline TQulObjRef Named(TQuillmoran& game, int32_t tableId, const std::wstring& name) {
    TQulObjRef out;
    game.FindObjectByName(name, tableId, out);
    return out;
}

inline TQulObjRef ById(TQuillmoran& game, int32_t tableId, int32_t id) {
    return TQulObjRef(game.FindObject(TLinkKey(id, tableId)));
}

inline std::vector<std::wstring> Names(const TObjectList& list) {
    std::vector<std::wstring> out;
    for (const TQulObjRef& object : list) out.push_back(object.GetName().ToWide());
    return out;
}

inline TObjectList LinkList(const TQulObjRef& owner, int32_t fieldId, bool byOrder = true) {
    TObjectList list;
    owner.GetLinkList(fieldId, byOrder ? 1 : 0, list);
    return list;
}

inline std::vector<std::string> Strings(const TStringList& list) {
    std::vector<std::string> out;
    for (const TCountedString& s : list) out.emplace_back(s.CStr());
    return out;
}

}  // namespace gamefiles
