#pragma once
// Engine paths and folders.
//
// Engine paths are wide strings that use the backslash as separator, as game
// data holds them; forward slashes are accepted and turned into backslashes by
// NormalizePath. A path that begins with a separator is absolute and its first
// folder is the root of the file system. Every OS call goes through
// MakeOSPath, which gives the UTF-8 form with '/' separators and finds files
// whose names differ only in case from the name asked for.
#include <cstdint>
#include <string>
#include <vector>

// --- Normalization -------------------------------------------------------

// In place: '/' becomes '\\'; doubled backslashes collapse from the second
// character on (a leading "\\\\" stays). "." and ".." stay.
void NormalizePath(std::wstring& path);
// A normalized copy from which each "folder\\.." pair has also been removed.
std::wstring NormalizedPath(const std::wstring& path);
std::wstring MakeNativePath(std::wstring path);
void AssignPath(std::wstring& target, const std::wstring& path);
void AssignPathUTF8(std::wstring& target, const std::string& utf8);

// --- Parts of a path -----------------------------------------------------

// True for a drive path ("C:..."), a network path ("\\\\server") and a path
// that begins with one separator (the root).
bool IsAbsolutePath(const std::wstring& s);
// s itself when it names an existing folder; else s up to and including its
// last backslash (slashes do not count); empty when it holds none.
std::wstring GetPath(const std::wstring& s);
std::wstring GetFullName(const std::wstring& s);
std::wstring GetName(const std::wstring& s);
std::wstring GetExtension(const std::wstring& s);
void SetExtension(std::wstring& s, std::wstring ext);
void SetFullName(std::wstring& s, std::wstring name);
void SetBaseName(std::wstring& s, const std::wstring& name);
void InsertFolder(std::wstring& s, const std::wstring& folder);
void SetPathFolder(std::wstring& s, const std::wstring& folder);
// format 1: every '\\' becomes '/'; any other format: an unchanged copy.
std::wstring ToPathFormat(const std::wstring& s, int format);
void MakeRelativeTo(std::wstring& s, const std::wstring& base);
void MakeRelativeToCwd(std::wstring& s);
// Normalizes s in place and answers its folder names, outermost first.
std::vector<std::wstring> GetPathFolders(std::wstring& s);

// --- OS paths and game-data containment -----------------------------------

// The OS form of an engine path: UTF-8 with '/' separators. When the exact
// path does not exist, each missing component is looked up case-insensitively
// in its folder; components that have no match at all are kept as given, so
// that a file about to be created gets the name asked for.
std::string MakeOSPath(const std::wstring& path);
// The plain conversion, without any look-up on disk.
std::string ToOSPathExact(const std::wstring& path);
// A path as messages name it: its OS form ('/' separators), as wide text for
// the log's "%s". Users look for the file under that name.
std::wstring ShownPath(const std::wstring& path);

// Resolves a path taken from game data, an archive or a savegame against the
// folder it belongs to. An absolute path, one whose ".." steps climb out of
// folder, or one that a symbolic link on the way leads out of (its real path
// lies outside the folder's real path) is refused with a logged error (what
// names the caller's operation). A link that stays inside is followed.
// On success out is folder + "\\" + the normalized relative path.
bool ResolveContainedPath(const std::wstring& folder, const std::wstring& relative, std::wstring& out,
                          const wchar_t* what = L"open");
// The test against links alone: true when the real path of path (its links,
// "." and ".." resolved as the OS does; a part that does not exist yet taken as
// written) lies inside the real path of folder.
bool StaysInsideRealFolder(const std::wstring& folder, const std::wstring& path);
// The path the OS reaches through path, in the engine's form: links, "."
// and ".." resolved as the OS resolves them, a relative path taken from the
// current folder; a tail that does not exist yet is kept as written.
std::wstring RealPath(const std::wstring& path);
// The lexical test alone: true when relative is not absolute and its ".."
// steps never climb above its start.
bool StaysInsideFolder(const std::wstring& relative);
// Stricter, for names game data gives to files and folders of its own: false
// for an absolute path and for a ".." step anywhere, even one that comes back.
bool IsPlainRelativePath(const std::wstring& path);

// --- Folders -------------------------------------------------------------

bool DirExists(const std::wstring& path);
bool PathFolderExists(const std::wstring& path);
// Creates the folder and every missing parent; a leading separator starts at
// the root. Logs "Error creating directory %s" and answers false on failure.
bool MakeDir(const std::wstring& path, int mode = 511);
bool CreateFolderOf(const std::wstring& path);
// Removes the folder and the folders below it as far as they are empty; a
// file anywhere below keeps its folders. True when the folder is gone.
bool RemoveEmptyFolders(const std::wstring& path);
// Removes one folder, only when it is empty; true when it is gone.
bool RemoveFolder(const std::wstring& path);

// Appends every file below folder at any depth, sub-folders' files first.
// Symlinked folders are not descended into.
void ListFiles(const std::wstring& folder, std::vector<std::wstring>& out, const std::wstring& base);
// Appends the names of folder's direct sub-folders.
void ListDirectories(const std::wstring& folder, std::vector<std::wstring>& out);

// One folder enumeration at a time.
class TDirectory {
public:
    enum EntryKind { kDevice, kFolder, kRegular, kOther };
    enum Filter { kAll = 0, kFilesOnly = 1, kFoldersOnly = 2 };

    TDirectory() = default;
    ~TDirectory() { Close(); }
    TDirectory(const TDirectory&) = delete;
    TDirectory& operator=(const TDirectory&) = delete;

    bool Open(const std::wstring& path);
    bool GetFirst(std::wstring& name, const std::wstring& pattern, int filter);
    bool GetNext(std::wstring& name);
    void Close();
    bool IsOpened() const { return fHandle != nullptr; }

    // Kind of the entry the last successful GetNext returned, and whether it
    // is a symbolic link (its kind is then the kind of the link's target).
    EntryKind LastKind() const { return fLastKind; }
    bool LastIsLink() const { return fLastIsLink; }

    // The wildcard test of GetNext: '*' runs without backtracking, case
    // matters.
    static bool MatchesPattern(const std::wstring& name, const std::wstring& pattern);

private:
    void* fHandle = nullptr;  // DIR*
    std::string fOSPath;      // the folder as opened, for stat of entries
    std::wstring fPattern;
    std::wstring fPath;
    int fFilter = 0;
    EntryKind fLastKind = kOther;
    bool fLastIsLink = false;
};

// There is no system folder dialog; answers false (cancelled).
bool BrowseForFolder(const std::wstring& title, const std::wstring& start, std::wstring& chosen);

// --- The process and the system folders -----------------------------------

// The current folder in engine form (backslashes), no trailing separator.
std::wstring GetCwd();
void SetWorkingDirectory(const std::wstring& path);
void SetWorkingDirectoryNormalized(const std::wstring& path);

constexpr int kCsidlAppData = 0x1A;
constexpr int kCsidlLocalAppData = 0x1C;
constexpr int kCsidlProfile = 0x28;
// The XDG folder standing for a shell folder number, in engine form without a
// trailing separator: both application-data numbers give $XDG_DATA_HOME
// (default ~/.local/share), the profile number gives $HOME. Empty for other
// numbers or when no home folder can be found.
std::wstring GetShellFolder(int csidl);
std::wstring GetAppDataDir();
std::wstring GetLocalAppDataDir();
// The program's folder in engine form, ending with a separator.
std::wstring GetProgramDir();
// "TMPDIR", "TMP", "TEMP" (the first naming an existing folder), else "/tmp",
// else "."; always followed by "/".
std::wstring GetTempDir();
