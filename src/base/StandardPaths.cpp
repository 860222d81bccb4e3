/*
 * Builds the folder paths from one set of process-wide settings. The static setters write the
 * settings under a mutex; BuildUserFolder works on a copy from Take, so the lock is not held while
 * folders are looked up or made. User and log folders are created on request, and the names in
 * them pass through SafePathComponent first. The container switch is a separate atomic that
 * affects just GetDataDir.
 */
#include "base/StandardPaths.h"

#include <atomic>
#include <mutex>

#include "base/Log.h"
#include "base/Path.h"

namespace {

// Written by start-up and by the developer tools on the main thread; the
// mutex only keeps a query on another thread from reading a half-assigned
// string.
struct Settings {
    std::mutex lock;
    std::wstring company, game, fallback, override;
    bool local = true;
    bool editor = false;
};

Settings& TheSettings() {
    static Settings* settings = new Settings;  // outlives every static user
    return *settings;
}

std::atomic<bool> gContainersEnabled{false};

struct Snapshot {
    std::wstring company, game, fallback, override;
    bool local, editor;
};

// Copies all fields under one lock, so a path never mixes the names of two SetGameNames calls.
Snapshot Take() {
    Settings& s = TheSettings();
    std::lock_guard<std::mutex> guard(s.lock);
    return Snapshot{s.company, s.game, s.fallback, s.override, s.local, s.editor};
}

// The shared scheme of the user and log folders; forLog puts the editor's
// folder after the separator step rather than before it.
std::wstring BuildUserFolder(bool forLog) {
    Snapshot s = Take();
    std::wstring dir = s.local ? GetLocalAppDataDir() : GetAppDataDir();
    if (s.editor && !forLog) dir += L"/Quillmoran Editor";
    if (dir.empty() || dir.back() != L'\\') dir += L"/";
    if (s.editor) {
        if (forLog) dir += L"Quillmoran Editor/";
    } else {
        // With base "/d", company "A:B" and game ".." the result is "/d/A_B/_/".
        std::wstring company = SafePathComponent(s.company);
        std::wstring game = SafePathComponent(s.game);
        // Tested after the reduction, so a name of spaces counts as missing. The fallback serves
        // when both are missing; with one present, that one alone forms the path.
        if (company.empty() && game.empty()) {
            dir += L"QuillmoranStudio/";
            dir += SafePathComponent(s.fallback);
            dir += L"/";
        } else {
            if (!company.empty()) dir += company + L"/";
            if (!game.empty()) dir += game + L"/";
        }
    }
    // Replaces the whole path built above, the editor's folder included, for user and log folder
    // alike.
    if (!s.override.empty()) {
        dir = s.override;
        if (dir.back() != L'\\') dir += L"/";
    }
    return dir;
}

// A failure is logged but not reported: the callers return the path even when the folder does not
// exist.
void EnsureFolder(const std::wstring& dir, const wchar_t* purpose) {
    if (DirExists(dir)) return;
    if (!MakeDir(dir, 511) && LogLevel >= 0)
        LogMessage(0, L"cannot create directory (%s) for %s", ShownPath(dir).c_str(), purpose);
}

}  // namespace

std::wstring TStandardPaths::GetUserDataDir() {
    std::wstring dir = BuildUserFolder(false);
    EnsureFolder(dir, L"config");
    return dir;
}

std::wstring TStandardPaths::GetLogDir() {
    std::wstring dir = BuildUserFolder(true);
    EnsureFolder(dir, L"logfile");
    return dir;
}

// Creates the user folder on the way, through GetUserDataDir.
std::wstring TStandardPaths::GetSavegameDir() { return GetUserDataDir() + L"Savegames"; }

std::wstring TStandardPaths::GetExecutableDir() { return GetProgramDir(); }

std::wstring TStandardPaths::GetDataDir(bool useCwd) {
    if (useCwd && !AreContainersEnabled() && !Take().editor) return GetCwd();
    return GetProgramDir();
}

// The leading :: picks the free function; without it the method would call itself without end.
std::wstring TStandardPaths::GetTempDir() { return ::GetTempDir(); }

std::wstring TStandardPaths::GetConfigBaseDir() { return GetAppDataDir(); }

void TStandardPaths::SetGameNames(const std::wstring& company, const std::wstring& game, const std::wstring& fallback) {
    Settings& s = TheSettings();
    std::lock_guard<std::mutex> guard(s.lock);
    s.company = company;
    s.game = game;
    s.fallback = fallback;
}

void TStandardPaths::SetUserFolderOverride(const std::wstring& folder) {
    Settings& s = TheSettings();
    std::lock_guard<std::mutex> guard(s.lock);
    s.override = folder;
}

void TStandardPaths::SetUseLocalAppData(bool local) {
    Settings& s = TheSettings();
    std::lock_guard<std::mutex> guard(s.lock);
    s.local = local;
}

void TStandardPaths::SetEditorMode(bool editor) {
    Settings& s = TheSettings();
    std::lock_guard<std::mutex> guard(s.lock);
    s.editor = editor;
}

bool AreContainersEnabled() { return gContainersEnabled.load(std::memory_order_relaxed); }
void SetContainersEnabled(bool enabled) { gContainersEnabled.store(enabled, std::memory_order_relaxed); }

std::wstring SafePathComponent(const std::wstring& name) {
    std::wstring out;
    out.reserve(name.size());
    for (wchar_t c : name) {
        if (c < 0x20 || c == 0x7F || c == L'/' || c == L'\\' || c == L':')
            out += L'_';
        else
            out += c;
    }
    // Trimming comes before the dots test, so " .. " ends as "_" and cannot name the parent
    // folder.
    size_t first = out.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return std::wstring();
    size_t last = out.find_last_not_of(L" \t");
    out = out.substr(first, last - first + 1);
    if (out.find_first_not_of(L'.') == std::wstring::npos) return L"_";
    if (out.size() > 128) {
        size_t cut = 128;
        // With a high surrogate at index 127, its partner would fall beyond the cut, so 127 units
        // stay instead of 128.
        if (out[cut - 1] >= 0xD800 && out[cut - 1] <= 0xDBFF) --cut;  // keep pairs whole
        out.resize(cut);
    }
    return out;
}
