#pragma once
// The engine's standard folders. All instances read the same process-wide
// settings, which start-up fills in (game names, user-folder override, local
// switch) and the developer tools change for a moment (editor switch).
//
// On Linux the per-user folder of a game is $XDG_DATA_HOME/<company>/<game>/
// (default ~/.local/share/...), holding config.ini, messages.log and
// Savegames/. Company and game names come from game data and are reduced to
// one safe path component each.
#include <string>

class TStandardPaths {
public:
    TStandardPaths() = default;
    virtual ~TStandardPaths() = default;

    // The per-user folder, created when missing (an error is logged when it
    // cannot be); ends with a separator.
    std::wstring GetUserDataDir();
    // The log folder: the same scheme, its own message when it cannot be made.
    std::wstring GetLogDir();
    // GetUserDataDir + "Savegames", no trailing separator, not created here.
    std::wstring GetSavegameDir();
    std::wstring GetExecutableDir();
    // With useCwd, outside container and editor mode: the current folder;
    // otherwise the program's folder.
    std::wstring GetDataDir(bool useCwd);
    std::wstring GetTempDir();
    std::wstring GetConfigBaseDir();

    static void SetGameNames(const std::wstring& company, const std::wstring& game, const std::wstring& fallback);
    static void SetUserFolderOverride(const std::wstring& folder);
    static void SetUseLocalAppData(bool local);
    static void SetEditorMode(bool editor);
};

// Start-up and the developer tools use the free form of the editor switch.
inline void SetEditorMode(bool editor) { TStandardPaths::SetEditorMode(editor); }

// True when the game's files are read from composed container archives
// rather than from plain files. The container layer sets it.
bool AreContainersEnabled();
void SetContainersEnabled(bool enabled);

// Reduces a name taken from game data to one safe path component: separators,
// ':' and control characters become '_', surrounding blanks go, a name made of
// dots only becomes '_', and the result is cut to 128 units. An empty or blank
// name gives an empty text.
std::wstring SafePathComponent(const std::wstring& name);
