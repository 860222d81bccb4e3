#include "data/files/ContainerRegistry.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/BaseFile.h"
#include "base/GameDataPath.h"
#include "base/Log.h"
#include "base/MemoryBuffer.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "base/WString.h"

namespace {

using TContainerPtr = std::shared_ptr<const TComposedFile>;

struct TRegistry {
    std::shared_mutex lock;
    std::map<std::pair<wchar_t, int32_t>, TContainerPtr> slots;
    // Registration order: a later container's entry wins a shared name.
    std::vector<TContainerPtr> order;
    TContainerPtr aux;
    // Lower-case entry name -> where it is.
    std::unordered_map<std::wstring, std::pair<TContainerPtr, int>> names;
    std::wstring root;         // lower case, normalised, no trailing separator
    std::wstring rootAsGiven;  // for the movie folder
    std::wstring movieFolder;
};

TRegistry& Registry() {
    static TRegistry registry;
    return registry;
}

// Under the writer lock.
void RebuildNames(TRegistry& r) {
    r.names.clear();
    for (const TContainerPtr& c : r.order) {
        for (int i = 0; i < c->GetEntryCount(); ++i) {
            std::wstring name = c->GetEntry(i).name;
            MakeLower(name);
            r.names[name] = {c, i};
        }
    }
}

std::wstring WithoutTrailingSeparator(std::wstring folder) {
    NormalizePath(folder);
    while (folder.size() > 1 && folder.back() == L'\\') folder.pop_back();
    return folder;
}

// The entry name a plain path would have, or empty.
std::wstring RelativeName(const TRegistry& r, const std::wstring& path) {
    std::wstring s = NormalizedPath(path);
    if (IsAbsolutePath(s)) {
        std::wstring lower = s;
        MakeLower(lower);
        if (r.root.empty() || lower.size() <= r.root.size() + 1 || lower.compare(0, r.root.size(), r.root) != 0 ||
            lower[r.root.size()] != L'\\')
            return std::wstring();
        s.erase(0, r.root.size() + 1);
    }
    std::wstring name;
    if (!NormalizeEntryName(s, name)) return std::wstring();
    MakeLower(name);
    return name;
}

void LogNoContainer(const std::wstring& path) {
    if (LogLevel >= 0) LogMessage(0, L"Could not find container for file '%s'", ShownPath(path).c_str());
}

void LogNoEntry(const std::wstring& path, const std::wstring& container) {
    if (LogLevel >= 0)
        LogMessage(0, L"Could not open file '%s' in container '%s'", ShownPath(path).c_str(),
                   ShownPath(container).c_str());
}

}  // namespace

bool RegisterContainer(const std::wstring& path, const std::wstring& password) {
    auto container = std::make_shared<TComposedFile>();
    if (!container->Open(path, password)) return false;
    if (container->GetNumber() < 0) {
        if (LogLevel >= 0)
            LogMessage(0,
                       L"RegisterContainer: '%s' has the number %d; negative numbers belong to "
                       L"the auxiliary slot",
                       ShownPath(path).c_str(), int(container->GetNumber()));
        return false;
    }
    const std::pair<wchar_t, int32_t> slot{container->GetKindLetter(), container->GetNumber()};
    TRegistry& r = Registry();
    bool replaced = false;
    {
        std::unique_lock write(r.lock);
        auto it = r.slots.find(slot);
        if (it != r.slots.end()) {
            replaced = true;
            std::erase(r.order, it->second);
        }
        r.slots[slot] = container;
        r.order.push_back(container);
        RebuildNames(r);
    }
    if (replaced) {
        container->SetChangeMark(true);
        NotifyContainerReplaced();
    }
    return true;
}

void UnregisterContainers() {
    TRegistry& r = Registry();
    std::unique_lock write(r.lock);
    r.slots.clear();
    r.order.clear();
    r.names.clear();
}

int GetRegisteredContainerCount() {
    TRegistry& r = Registry();
    std::shared_lock read(r.lock);
    return int(r.order.size());
}

bool OpenAuxContainer(const std::wstring& path, const std::wstring& password) {
    auto container = std::make_shared<TComposedFile>();
    bool opened = container->Open(path, password);
    TRegistry& r = Registry();
    bool replaced = false;
    {
        std::unique_lock write(r.lock);
        replaced = r.aux != nullptr;
        r.aux = opened ? container : nullptr;
    }
    if (opened && replaced) {
        container->SetChangeMark(true);
        NotifyContainerReplaced();
    }
    return opened;
}

void CloseAuxContainer() {
    TRegistry& r = Registry();
    std::unique_lock write(r.lock);
    r.aux = nullptr;
}

void SetContainerRoot(const std::wstring& folder) {
    TRegistry& r = Registry();
    std::unique_lock write(r.lock);
    r.rootAsGiven = folder.empty() ? std::wstring() : WithoutTrailingSeparator(folder);
    r.root = r.rootAsGiven;
    MakeLower(r.root);
}

void SetMovieFolder(const std::wstring& folder) {
    TRegistry& r = Registry();
    std::unique_lock write(r.lock);
    r.movieFolder = folder.empty() ? std::wstring() : WithoutTrailingSeparator(folder);
}

EContainerLookup LookupContainerEntry(const std::wstring& path, TContainerEntryRef& out) {
    TRegistry& r = Registry();
    TEntryKey key;
    if (ParseEntryKey(path, key)) {
        std::shared_lock read(r.lock);
        TContainerPtr container;
        if (key.letter == ContainerKindLetter(kContainerGame) && key.number == kAuxContainerNumber) {
            container = r.aux;
        } else {
            auto it = r.slots.find({key.letter, key.number});
            if (it != r.slots.end()) container = it->second;
        }
        if (!container) return EContainerLookup::kNoContainer;
        out.container = container;
        out.index = key.index;
        return key.index < container->GetEntryCount() ? EContainerLookup::kFound : EContainerLookup::kNoEntry;
    }
    if (!AreContainersEnabled()) return EContainerLookup::kNotContained;
    std::shared_lock read(r.lock);
    std::wstring name = RelativeName(r, path);
    if (name.empty()) return EContainerLookup::kNotContained;
    auto it = r.names.find(name);
    if (it == r.names.end()) return EContainerLookup::kNotContained;
    out.container = it->second.first;
    out.index = it->second.second;
    return EContainerLookup::kFound;
}

namespace {

// what names the operation when a plain file is game data and must stay in
// the game's folders; null for files opened on purpose.
bool OpenIndexed(TFile& file, const std::wstring& path, const wchar_t* what) {
    TContainerEntryRef ref;
    switch (LookupContainerEntry(path, ref)) {
    case EContainerLookup::kFound:
        if (ref.container->OpenEntry(ref.index, file)) return true;
        LogNoEntry(path, ref.container->GetPath());
        return false;
    case EContainerLookup::kNoEntry: LogNoEntry(path, ref.container->GetPath()); return false;
    case EContainerLookup::kNoContainer: LogNoContainer(path); return false;
    case EContainerLookup::kNotContained: break;
    }
    // Flags and entry name outlive a close; a plain file carries neither.
    file.SetFlags(0);
    file.SetEntryPath(std::wstring());
    if (what && !CheckGameDataPath(path, what)) return false;
    if (file.OpenRead(path)) return true;
    if (LogLevel >= 0) LogMessage(0, L"%s could not be opened", ShownPath(path).c_str());
    return false;
}

}  // namespace

bool OpenFromContainer(TFile& file, const std::wstring& path) { return OpenIndexed(file, path, nullptr); }

bool OpenGameDataFile(TFile& file, const std::wstring& path, const wchar_t* what) {
    return OpenIndexed(file, path, what);
}

bool IndexedFileExists(const std::wstring& path) {
    TContainerEntryRef ref;
    switch (LookupContainerEntry(path, ref)) {
    case EContainerLookup::kFound: return true;
    case EContainerLookup::kNotContained: return FileExists(path);
    default: return false;
    }
}

bool GetIndexedFileValue(const std::wstring& path, TIndexedFileValue& value) {
    TContainerEntryRef ref;
    if (LookupContainerEntry(path, ref) != EContainerLookup::kFound) return false;
    const TComposedEntry& e = ref.container->GetEntry(ref.index);
    value.flags = e.flags;
    value.size = e.rawSize;
    value.letter = ref.container->GetKindLetter();
    value.number = ref.container->GetNumber();
    value.index = ref.index;
    value.container = ref.container->GetPath();
    value.name = e.name;
    return true;
}

bool MakeIndexedName(const std::wstring& path, std::wstring& name) {
    TEntryKey key;
    if (!ParseEntryKey(path, key) || key.letter != ContainerKindLetter(kContainerMovies) || key.index < 0) return false;
    char text[24];
    std::snprintf(text, sizeof text, "vv%03d", int(key.index));
    name.assign(text, text + std::char_traits<char>::length(text));
    return true;
}

namespace {

bool MovieFilePath(const std::wstring& path, std::wstring& realPath) {
    std::wstring name;
    if (!MakeIndexedName(path, name)) return false;
    TRegistry& r = Registry();
    std::shared_lock read(r.lock);
    const std::wstring& folder = r.movieFolder.empty() ? r.rootAsGiven : r.movieFolder;
    realPath = folder.empty() ? name : folder + L"\\" + name;
    return true;
}

}  // namespace

bool IndexedVideoPath(const std::wstring& path, std::wstring& realPath) { return MovieFilePath(path, realPath); }

bool MakeIndexedVideoName(const std::wstring& path, std::wstring& realPath, const std::wstring& password) {
    if (!MovieFilePath(path, realPath)) return false;
    return UnscrambleFileHeader(realPath, password);
}

bool MakeIndexedVideoNameEx(const std::wstring& path, const std::wstring& password) {
    std::wstring realPath;
    if (!MovieFilePath(path, realPath)) return false;
    return ScrambleFileHeader(realPath, password);
}
