#pragma once
// Paths that game data names (pictures, fonts, sounds of the project, a
// savegame or a sound command) are opened only inside the game's folders.
#include <string>
#include <vector>

// The folders such paths may name: the game's folder first, against which
// relative paths are resolved, then the folders of the engine's own files
// (the user folder, the program folder). Empty, the default, refuses nothing.
void SetGameDataFolders(const std::vector<std::wstring>& folders);
// True when path may be opened as a path from game data: a relative path
// that stays inside the game's folder (ResolveContainedPath), or an absolute
// one inside one of the folders. Otherwise false, with ResolveContainedPath's
// error logged (what names the operation).
bool CheckGameDataPath(const std::wstring& path, const wchar_t* what = L"open");
