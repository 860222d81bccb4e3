/*
 * Hands out paths inside one private folder and remembers them, so that a single call can remove
 * the files later. Both functions share one process-wide record and hold its lock throughout.
 * Deleting resets the record, and the next request makes a new folder.
 */
#include "data/files/TemporaryFiles.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "platform/PrivateFolder.h"

namespace {

struct TTemporaryFiles {
    std::mutex lock;
    std::wstring folder;  // engine path, empty until first use
    std::vector<std::wstring> files;
};

TTemporaryFiles& Temporaries() {
    static TTemporaryFiles temporaries;
    return temporaries;
}

}  // namespace

std::wstring GetTemporaryFilePath(const std::wstring& name, const std::wstring& extension) {
    TTemporaryFiles& t = Temporaries();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.folder.empty()) {
        t.folder = MakePrivateFolder(GetTempDir(), L"quillmoran-");
        // The folder stays empty in the record, so the next call tries again.
        if (t.folder.empty()) return std::wstring();
    }
    std::wstring file = SafePathComponent(name);
    std::wstring ext = SafePathComponent(extension);
    // An empty name with extension "png" gives "temp.png"; an empty extension adds no dot.
    if (file.empty()) file = L"temp";
    if (!ext.empty()) file += L"." + ext;
    std::wstring path = t.folder + L"\\" + file;
    // Asking again for the same name returns the same path, recorded once.
    if (std::find(t.files.begin(), t.files.end(), path) == t.files.end()) t.files.push_back(path);
    return path;
}

void DeleteTemporaryFiles() {
    TTemporaryFiles& t = Temporaries();
    std::lock_guard<std::mutex> guard(t.lock);
    for (const std::wstring& path : t.files)
        if (FileExists(path)) RemoveFile(path);
    t.files.clear();
    if (!t.folder.empty()) {
        // Comes after the files, because only an empty folder is removed.
        RemoveEmptyFolder(t.folder);
        t.folder.clear();
    }
}
