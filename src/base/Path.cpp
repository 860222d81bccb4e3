/*
 * Converts between the engine's paths, wide strings with backslashes, and the UTF-8 slash paths of
 * the OS, and builds path editing, containment checks, folder work and system look-ups on that.
 * Most disk access goes through MakeOSPath, which finds existing names whatever their case.
 * Containment is tested first on the text and then on the real paths, since a link can lead out of
 * a folder that the text stays in. SetGameDataFolders stores the folders CheckGameDataPath tests
 * against, shared between threads under a lock; until it has stored one, that check lets every
 * path through.
 */
#include "base/Path.h"

#include <SDL.h>
#include <dirent.h>
#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/GameDataPath.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "base/WString.h"

// --- Normalization -------------------------------------------------------

void NormalizePath(std::wstring& path) {
    // Has to come first, so that a mixed pair such as "/\" has become a double backslash when the
    // next step looks for those.
    std::replace(path.begin(), path.end(), L'/', L'\\');
    ReplaceString(path, L"\\\\", L"\\", 1);
}

std::wstring NormalizedPath(const std::wstring& path) {
    std::wstring s = path;
    NormalizePath(s);
    // Remove "folder\.." pairs. Two consecutive dots after at least two
    // backslashes erase everything from the backslash before the last one
    // through the dots, then the scan starts over.
    size_t i = 0;
    // In "a\b\..\c" the backslashes at 1 and 3 are previous and last when the second dot is met at
    // 5; erasing 1 to 5 leaves "a\c".
    size_t last = std::wstring::npos, previous = std::wstring::npos;
    bool dot = false;
    while (i < s.size()) {
        wchar_t c = s[i];
        if (c != L'.') {
            dot = false;
            if (c == L'\\') {
                previous = last;
                last = i;
            }
        } else if (!dot) {
            dot = true;
        } else if (previous != std::wstring::npos) {
            s.erase(previous, i - previous + 1);
            last = previous = std::wstring::npos;
            dot = false;
            // The join can complete another pair: "a\b\c\..\..\d" first becomes "a\b\..\d" and
            // only the next scan gives "a\d".
            i = 0;
            continue;
        }
        ++i;
    }
    return s;
}

std::wstring MakeNativePath(std::wstring path) {
    NormalizePath(path);
    return path;
}

void AssignPath(std::wstring& target, const std::wstring& path) {
    target = path;
    NormalizePath(target);
}

void AssignPathUTF8(std::wstring& target, const std::string& utf8) {
    target = UTF8StringToWide(utf8);
    NormalizePath(target);
}

// --- Parts of a path -----------------------------------------------------

static bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A colon in second place counts as a drive, so "C:x" is absolute too. The containment checks rely
// on this to turn away drive paths as well as rooted ones.
bool IsAbsolutePath(const std::wstring& s) {
    if (s.empty()) return false;
    if (s.size() >= 2 && s[1] == L':') return true;
    return IsSeparator(s[0]);
}

// The answer depends on the disk: an existing folder comes back whole, with no backslash added,
// and anything else is cut after its last backslash. "data\pics" gives "data\pics" when that is a
// folder and "data\" when it is not. Slashes are not looked for, so normalize first.
std::wstring GetPath(const std::wstring& s) {
    if (DirExists(s)) return s;
    size_t pos = s.rfind(L'\\');
    if (pos == std::wstring::npos) return std::wstring();
    return s.substr(0, pos + 1);
}

// Position of the last backslash, else of the last slash.
static size_t LastSeparator(const std::wstring& s) {
    size_t pos = s.rfind(L'\\');
    if (pos == std::wstring::npos) pos = s.rfind(L'/');
    return pos;
}

std::wstring GetFullName(const std::wstring& s) {
    size_t pos = LastSeparator(s);
    return pos == std::wstring::npos ? s : s.substr(pos + 1);
}

// Cuts at the last dot of the file name alone, so "v1.2\pic" gives "pic" and "a.tar.gz" gives
// "a.tar".
std::wstring GetName(const std::wstring& s) {
    std::wstring name = GetFullName(s);
    size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return name;
}

std::wstring GetExtension(const std::wstring& s) {
    size_t dot = s.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : s.substr(dot + 1);
}

// ext comes without its dot, which is kept from s or added here.
void SetExtension(std::wstring& s, std::wstring ext) {
    size_t dot = s.rfind(L'.');
    if (dot == std::wstring::npos) {
        s += L'.';
        s += ext;
    } else {
        s.replace(dot + 1, std::wstring::npos, ext);
    }
}

void SetFullName(std::wstring& s, std::wstring name) {
    s = GetPath(s) + name;
    NormalizePath(s);
}

// Keeps the folder and the extension: "data\a.png" with name "b" becomes "data\b.png".
void SetBaseName(std::wstring& s, const std::wstring& name) {
    size_t sep = LastSeparator(s);
    size_t start = sep == std::wstring::npos ? 0 : sep + 1;
    size_t dot = s.rfind(L'.');
    // A dot before the file name belongs to a folder: in "v1.2\file" the dot is at 2 and the name
    // starts at 5, so the whole rest is replaced.
    size_t end = (dot == std::wstring::npos || dot < start) ? s.size() : dot;
    s.replace(start, end - start, name);
}

// "data\a.png" with folder "hd" becomes "data\hd\a.png"; without a separator the folder goes to
// the front.
void InsertFolder(std::wstring& s, const std::wstring& folder) {
    size_t sep = LastSeparator(s);
    size_t at = sep == std::wstring::npos ? 0 : sep + 1;
    s.insert(at, folder + L"\\");
}

void SetPathFolder(std::wstring& s, const std::wstring& folder) {
    s = folder + L"/" + GetFullName(s);
    // Turns the joining slash into a backslash and merges it with one that folder may already end
    // with.
    NormalizePath(s);
}

// Format 1 asks for slashes; with other values the text comes back unchanged.
std::wstring ToPathFormat(const std::wstring& s, int format) {
    std::wstring copy = s;
    if (format == 1) std::replace(copy.begin(), copy.end(), L'\\', L'/');
    return copy;
}

// base may be a file or an existing folder, as GetPath takes either. The prefix is compared case
// by case, without a look at the disk.
void MakeRelativeTo(std::wstring& s, const std::wstring& base) {
    std::wstring folder = GetPath(base);
    if (!folder.empty() && s.compare(0, folder.size(), folder) == 0) s.erase(0, folder.size());
    // An existing folder comes from GetPath without a closing backslash, so cutting "C:\g" from
    // "C:\g\a.png" leaves "\a.png".
    if (!s.empty() && s[0] == L'\\') s.erase(0, 1);
}

void MakeRelativeToCwd(std::wstring& s) {
    NormalizePath(s);
    MakeRelativeTo(s, GetCwd());
}

// Normalizes the caller's string in place as well. The last piece is taken for the file name and
// dropped.
std::vector<std::wstring> GetPathFolders(std::wstring& s) {
    NormalizePath(s);
    std::vector<std::wstring> pieces;
    SplitUTF8(pieces, ToUTF8(s).c_str(), '\\');
    if (!pieces.empty()) pieces.pop_back();
    return pieces;
}

// --- OS paths ------------------------------------------------------------

std::string ToOSPathExact(const std::wstring& path) {
    std::string os = ToUTF8(path);
    // Replacing single bytes cannot damage a character, since UTF-8 uses only bytes from 0x80 up
    // in its longer sequences.
    std::replace(os.begin(), os.end(), '\\', '/');
    return os;
}

std::wstring ShownPath(const std::wstring& path) {
    std::wstring shown = path;
    std::replace(shown.begin(), shown.end(), L'\\', L'/');
    return shown;
}

// Simple case folding of one UTF-16 unit for file-name matching: ASCII,
// Latin-1, Latin Extended-A, basic Greek and Cyrillic. Locale-independent.
static wchar_t FoldUnit(wchar_t c) {
    if (c < 0x80) return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return wchar_t(c + 32);
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x178) return 0xFF;
        // Capitals are even in most of this block (0x100 folds to 0x101) but odd in these two
        // stretches (0x139 folds to 0x13A).
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // These have no neighbour that differs only in case, so the pairing rule must not touch
        // them.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if (oddUpper) return (c & 1) ? wchar_t(c + 1) : c;
        return (c & 1) ? c : wchar_t(c + 1);
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return wchar_t(c + 32);
    if (c >= 0x410 && c <= 0x42F) return wchar_t(c + 32);
    // The extra Cyrillic capitals lie 80 below their small letters: 0x401 folds to 0x451.
    if (c >= 0x400 && c <= 0x40F) return wchar_t(c + 80);
    return c;
}

static std::wstring FoldName(const std::string& utf8) {
    std::wstring w = UTF8ToWide(utf8.c_str());
    for (auto& c : w) c = FoldUnit(c);
    return w;
}

// The entry of folder whose name equals name up to case; the smallest such
// name in byte order when several match, so the choice does not depend on
// the order the OS lists them.
static bool FindNameIgnoringCase(const std::string& folder, const std::string& name, std::string& found) {
    // An empty folder means the first step of a relative path, which is looked up in the working
    // directory.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    std::wstring wanted = FoldName(name);
    bool have = false;
    while (dirent* e = readdir(dir)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        // Folding keeps the number of units and a unit takes at most three UTF-8 bytes, so longer
        // names cannot match. For a 5-byte name, entries above 18 bytes are skipped without being
        // converted.
        if (entry.size() > name.size() * 3 + 3) continue;  // cannot fold to the same text
        if (FoldName(entry) != wanted) continue;
        if (!have || entry < found) found = entry;
        have = true;
    }
    closedir(dir);
    return have;
}

// Returns the path as written when it exists, and otherwise corrects it step by step to the names
// on disk: "Data\Pic.PNG" becomes "data/pic.png" if that is what is there. From the first step
// without a match on, the text is kept, so the result also serves for creating files.
std::string MakeOSPath(const std::wstring& path) {
    std::string exact = ToOSPathExact(path);
    if (exact.empty()) return exact;
    struct stat st;
    // lstat, so that a link whose target is gone still counts as an exact match.
    if (lstat(exact.c_str(), &st) == 0) return exact;

    bool absolute = exact[0] == '/';
    bool trailing = exact.back() == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= exact.size()) {
        size_t end = exact.find('/', start);
        if (end == std::string::npos) end = exact.size();
        // Empty parts are dropped, so repeated slashes shrink to one.
        if (end > start) parts.push_back(exact.substr(start, end - start));
        start = end + 1;
    }

    std::string cur = absolute ? "/" : "";
    bool resolving = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string next = cur + part;
        if (resolving && part != "." && part != "..") {
            if (lstat(next.c_str(), &st) != 0) {
                std::string match;
                // errno is tested before the search, whose own calls may change it. Other errors,
                // such as a denied folder, end the matching without a scan.
                if (errno == ENOENT && FindNameIgnoringCase(cur, part, match))
                    next = cur + match;
                else
                    resolving = false;  // the rest does not exist in any case
            }
        }
        cur = next;
        // cur ends in a slash while parts follow, so it serves both as the prefix of the next name
        // and as the folder to scan.
        if (i + 1 < parts.size() || trailing) cur += '/';
    }
    return cur;
}

// --- Game-data containment ------------------------------------------------

bool StaysInsideFolder(const std::wstring& relative) {
    std::wstring s = relative;
    NormalizePath(s);
    if (IsAbsolutePath(s)) return false;
    int depth = 0;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(L'\\', start);
        if (end == std::wstring::npos) end = s.size();
        std::wstring part = s.substr(start, end - start);
        if (part == L"..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != L".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

// Stricter than StaysInsideFolder: a ".." step is refused even where it would stay inside, as in
// "a\..\b". Whole pieces are compared, so the name "a..b" passes.
bool IsPlainRelativePath(const std::wstring& path) {
    if (IsAbsolutePath(path)) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"/\\", start);
        if (end == std::wstring::npos) end = path.size();
        if (path.compare(start, end - start, L"..") == 0) return false;
        start = end + 1;
    }
    return true;
}

namespace {

// The path the OS reaches through os: links, "." and ".." resolved as the OS
// resolves them. A tail that does not exist yet is kept as written after the
// real path of its deepest existing folder, so a link on the way still counts.
std::string RealPathOf(const std::string& os) {
    if (os.empty()) return RealPathOf(".");
    // With a null buffer realpath allocates the result, which has to be released with free.
    if (char* real = realpath(os.c_str(), nullptr)) {
        std::string out = real;
        std::free(real);
        return out;
    }
    size_t cut = os.find_last_of('/');
    while (cut != std::string::npos && cut > 0 && os[cut - 1] == '/') --cut;
    if (cut == std::string::npos) return RealPathOf(".") + "/" + os;
    if (cut == 0) return os;  // the root holds nothing to resolve
    // Climbs until a folder resolves, then adds the names back on the way out. If "saves" links to
    // "/mnt/s" and holds no "new", then "saves/new/a.dat" gives "/mnt/s/new/a.dat".
    std::string parent = RealPathOf(os.substr(0, cut));
    size_t leaf = os.find_first_not_of('/', cut);
    return leaf == std::string::npos ? parent : parent + "/" + os.substr(leaf);
}

// The character after the prefix must be a slash, or "/game2" would count as lying in "/game". The
// root is handled apart because it already ends in one. The folder itself counts as inside.
bool IsBelowRealFolder(const std::string& real, const std::string& realFolder) {
    if (realFolder == "/") return true;
    return real == realFolder ||
           (real.size() > realFolder.size() && real.compare(0, realFolder.size(), realFolder) == 0 &&
            real[realFolder.size()] == '/');
}

void LogRefused(const wchar_t* what, const std::wstring& path, const std::wstring& folder, const wchar_t* why) {
    if (LogLevel >= 0)
        LogMessage(0, L"Refused to %s %s: %s %s", what, ShownPath(path).c_str(), why, ShownPath(folder).c_str());
}

}  // namespace

std::wstring RealPath(const std::wstring& path) {
    std::wstring real = UTF8StringToWide(RealPathOf(MakeOSPath(path)));
    NormalizePath(real);
    return real;
}

// Both sides are resolved, so a folder that is itself reached through a link still contains its
// own files.
bool StaysInsideRealFolder(const std::wstring& folder, const std::wstring& path) {
    return IsBelowRealFolder(RealPathOf(MakeOSPath(path)), RealPathOf(MakeOSPath(folder)));
}

// Joins relative to folder and tests the result twice, text first, so that a path that leaves by
// its wording is refused before the disk is touched. out is written only on success; what is the
// verb for the log line.
bool ResolveContainedPath(const std::wstring& folder, const std::wstring& relative, std::wstring& out,
                          const wchar_t* what) {
    if (!StaysInsideFolder(relative)) {
        LogRefused(what, relative, folder, L"the path leaves its folder");
        return false;
    }
    std::wstring rel = relative;
    NormalizePath(rel);
    std::wstring resolved = folder;
    // An empty folder gets no separator, which would turn the relative path into an absolute one.
    if (!resolved.empty() && !IsSeparator(resolved.back())) resolved += L'\\';
    resolved += rel;
    NormalizePath(resolved);
    // The text stays inside; a symbolic link on the way may still lead out.
    if (!StaysInsideRealFolder(folder.empty() ? L"." : folder, resolved)) {
        LogRefused(what, relative, folder, L"a link leads out of its folder");
        return false;
    }
    out = resolved;
    return true;
}

namespace {

// Guarded because preloader threads check picture paths while the main
// thread may start another game.
std::mutex gGameDataFoldersLock;
// Each entry is non-empty, normalized and closed by a separator; the prefix test in
// CheckGameDataPath depends on all three. Use only under the lock above.
std::vector<std::wstring> gGameDataFolders;

}  // namespace

// Replaces the whole list. Order matters, because relative paths are checked against the first
// folder.
void SetGameDataFolders(const std::vector<std::wstring>& folders) {
    std::vector<std::wstring> normal;
    for (std::wstring folder : folders) {
        if (folder.empty()) continue;
        NormalizePath(folder);
        if (!IsSeparator(folder.back())) folder += L'\\';
        normal.push_back(folder);
    }
    // The list is built beforehand, so the lock covers no more than the hand-over.
    std::lock_guard<std::mutex> locker(gGameDataFoldersLock);
    gGameDataFolders = std::move(normal);
}

bool CheckGameDataPath(const std::wstring& path, const wchar_t* what) {
    std::vector<std::wstring> folders;
    {
        std::lock_guard<std::mutex> locker(gGameDataFoldersLock);
        if (gGameDataFolders.empty() || path.empty()) return true;
        // Works on a copy, so the lock is not held during the disk look-ups and logging that
        // follow.
        folders = gGameDataFolders;
    }
    std::wstring normal = path;
    NormalizePath(normal);
    // An absolute path is let through only when it names a place inside
    // one of the folders (the engine's own files in the user folder).
    if (IsAbsolutePath(normal)) {
        for (const std::wstring& folder : folders) {
            // As each folder ends in a backslash, "C:\game2\x" does not match "C:\game\". The
            // folder itself, with nothing after it, does not match either.
            if (normal.size() <= folder.size() || normal.compare(0, folder.size(), folder) != 0) continue;
            std::wstring resolved;
            if (StaysInsideFolder(normal.substr(folder.size())))
                return ResolveContainedPath(folder, normal.substr(folder.size()), resolved, what);
        }
    }
    std::wstring resolved;
    // Relative paths are judged here. An absolute path that fitted none of the folders also
    // arrives here, and is refused and logged because it is absolute.
    return ResolveContainedPath(folders.front(), path, resolved, what);
}

// --- Folders -------------------------------------------------------------

bool DirExists(const std::wstring& path) {
    if (path.empty()) return false;
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder.
    return stat(MakeOSPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathFolderExists(const std::wstring& path) { return DirExists(GetPath(path)); }

// Creates each missing folder along the path, parents first. The mode argument is ignored: folders
// are made with 0777, less what the process umask takes away.
bool MakeDir(const std::wstring& path, int /*mode*/) {
    // The ".." steps are resolved piece by piece below. NormalizedPath is not
    // used here: it also cuts names that merely contain two dots ("a..b"),
    // which would create a folder somewhere else.
    std::wstring p = MakeNativePath(path);
    std::vector<std::string> pieces;
    SplitNarrow(pieces, ToUTF8(p).c_str(), '\\');
    if (pieces.empty()) return false;

    // Resolve "." and ".." steps and drop empty pieces; an empty first piece
    // stands for the root and a ".." never climbs above it.
    bool rooted = pieces[0].empty();
    std::vector<std::string> kept;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        // The first piece is kept whatever it is, as it decides whether the path starts at the
        // root, at "." or at "..".
        if (i == 0) {
            kept.push_back(piece);
            continue;
        }
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            // A ".." removes the piece before it unless that is the root, a kept ".." or a leading
            // ".". "a\..\..\b" drops a, then has nothing left to drop and keeps the second "..",
            // giving "..\b". The size test comes first because back() needs a non-empty list.
            bool canPop =
                kept.size() > (rooted ? 1u : 0u) && kept.back() != ".." && !(kept.size() == 1 && kept.back() == ".");
            if (canPop)
                kept.pop_back();
            else if (!rooted)
                kept.push_back(piece);
            continue;
        }
        kept.push_back(piece);
    }

    // Grows by one piece per round, so each folder's parent is in place before the folder itself
    // is made.
    std::string prefix;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) prefix += '\\';
        prefix += kept[i];
        if (i == 0 && rooted) continue;  // the root always exists
        if (kept[i] == ".." || kept[i] == ".") continue;
        std::wstring wide = UTF8ToWide(prefix.c_str());
        // One case-insensitive look-up serves both the test and the creation.
        std::string os = MakeOSPath(wide);
        struct stat st;
        if (stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (mkdir(os.c_str(), 0777) != 0) {
            // Someone else may have created the folder between the test and mkdir, and that counts
            // as success. A plain file of the same name does not.
            if (errno == EEXIST && stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            if (LogLevel >= 0) LogMessage(0, L"Error creating directory %s", ShownPath(wide).c_str());
            return false;
        }
    }
    return true;
}

// 511 is 0777 in octal, the mode MakeDir applies anyway.
bool CreateFolderOf(const std::wstring& path) { return MakeDir(GetPath(path), 511); }

// Works from the deepest folders up, so one that held only empty folders becomes empty and goes
// too. Files are never deleted: rmdir fails on a folder that still holds something, and the answer
// is whether this folder itself went.
static bool RemoveEmptyFoldersOS(const std::string& os, int depth) {
    if (depth > 64) return false;
    if (DIR* dir = opendir(os.c_str())) {
        // The names are collected and the listing closed before going deeper, so nothing is
        // removed during the reading and one handle is open at a time.
        std::vector<std::string> children;
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            children.push_back(os + "/" + name);
        }
        closedir(dir);
        for (const std::string& child : children) {
            struct stat st;
            // lstat does not follow links, so the sweep stays in this tree; a link is left in
            // place and keeps its folder from being removed.
            if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) RemoveEmptyFoldersOS(child, depth + 1);
        }
    }
    return rmdir(os.c_str()) == 0;
}

bool RemoveEmptyFolders(const std::wstring& path) {
    if (!DirExists(path)) return false;
    return RemoveEmptyFoldersOS(MakeOSPath(path), 0);
}

bool RemoveFolder(const std::wstring& path) {
    if (!DirExists(path)) return false;
    return rmdir(MakeOSPath(path).c_str()) == 0;
}

// Adds to out without clearing it. Calls for sub-folders receive the top folder's prefix as base,
// so "data\sub\b.txt" is listed as "sub\b.txt".
void ListFiles(const std::wstring& folder, std::vector<std::wstring>& out, const std::wstring& base) {
    std::wstring folderPrefix = folder + L"\\";
    NormalizePath(folderPrefix);
    std::wstring childBase = base.empty() ? folderPrefix : base;

    // One reading of the folder serves both lists; the sub-folders' files
    // still come first.
    TDirectory dir;
    if (!dir.Open(folder)) return;
    std::wstring name;
    std::vector<std::wstring> subfolders, files;
    for (bool ok = dir.GetFirst(name, L"*", TDirectory::kAll); ok; ok = dir.GetNext(name)) {
        if (dir.LastKind() == TDirectory::kFolder) {
            // Linked folders are not entered, since a link back to a parent would make the
            // recursion go round.
            if (!dir.LastIsLink()) subfolders.push_back(name);
        } else if (dir.LastKind() == TDirectory::kRegular) {
            files.push_back(name);
        }
    }
    for (const auto& sub : subfolders) {
        std::wstring child = folder + L"\\" + sub;
        NormalizePath(child);
        ListFiles(child, out, childBase);
    }

    const std::wstring& strip = base.empty() ? folder : base;
    for (const auto& file : files) {
        std::wstring full = folder + L"\\" + file;
        NormalizePath(full);
        if (!strip.empty()) {
            size_t at = full.find(strip);
            if (at != std::wstring::npos) full.erase(at, strip.size());
        }
        out.push_back(full);
    }
}

void ListDirectories(const std::wstring& folder, std::vector<std::wstring>& out) {
    TDirectory dir;
    if (!dir.Open(folder)) return;
    std::wstring name;
    for (bool ok = dir.GetFirst(name, L"*", TDirectory::kFoldersOnly); ok; ok = dir.GetNext(name)) out.push_back(name);
}

// Ends a listing still in progress, so one object can serve for several folders in turn.
bool TDirectory::Open(const std::wstring& path) {
    Close();
    if (path.empty()) {
        // opendir is not reached for an empty path, so errno is set here for callers that read it.
        errno = ENOENT;
        return false;
    }
    std::string os = MakeOSPath(path);
    DIR* dir = opendir(os.c_str());
    if (!dir) return false;
    fHandle = dir;
    fOSPath = os;
    // GetNext appends entry names straight to this, hence the closing slash.
    if (fOSPath.back() != '/') fOSPath += '/';
    fPath = path;
    return true;
}

// Stores the pattern and filter for the GetNext calls that follow. It does not rewind, so a new
// listing needs Open first.
bool TDirectory::GetFirst(std::wstring& name, const std::wstring& pattern, int filter) {
    if (!fHandle) return false;
    fPattern = pattern;
    fFilter = filter;
    return GetNext(name);
}

// Pipes and sockets count as regular here, like any type that is neither folder nor device.
static TDirectory::EntryKind KindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return TDirectory::kFolder;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return TDirectory::kDevice;
    return TDirectory::kRegular;
}

bool TDirectory::GetNext(std::wstring& name) {
    if (!fHandle) return false;
    DIR* dir = static_cast<DIR*>(fHandle);
    while (dirent* e = readdir(dir)) {
        std::string bytes = e->d_name;
        if (bytes == "." || bytes == "..") continue;

        EntryKind kind = kRegular;
        bool isLink = false;
        // The type stored with the entry saves a stat per name; only links and entries of unknown
        // type cost one.
        switch (e->d_type) {
        case DT_DIR: kind = kFolder; break;
        case DT_REG: kind = kRegular; break;
        case DT_CHR:
        case DT_BLK: kind = kDevice; break;
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat st;
            std::string full = fOSPath + bytes;
            if (lstat(full.c_str(), &st) == 0) {
                isLink = S_ISLNK(st.st_mode);
                // The second call overwrites st with the target's data, so kind describes the
                // target while isLink keeps what the entry is.
                if (isLink && stat(full.c_str(), &st) != 0) {
                    kind = kRegular;  // a dangling link
                    break;
                }
                kind = KindOfMode(st.st_mode);
            }
            break;
        }
        default: kind = kRegular; break;
        }

        // A name that is not valid UTF-8 cannot be represented in an engine
        // path; it is listed as "?" of kind other.
        std::wstring wide = UTF8ToWide(bytes.c_str());
        if (wide.empty() || ToUTF8(wide) != bytes) {
            wide = L"?";
            kind = kOther;
        }

        // A name listed as "?" passes neither of these two filters.
        if (fFilter == kFilesOnly && kind != kRegular) continue;
        if (fFilter == kFoldersOnly && kind != kFolder) continue;
        if (!fPattern.empty() && !MatchesPattern(wide, fPattern)) continue;
        name = wide;
        // Set together with name and only on a match, so both values belong to the name just
        // returned.
        fLastKind = kind;
        fLastIsLink = isLink;
        return true;
    }
    // The end of the listing closes the handle; further calls answer false until Open is called
    // again.
    closedir(dir);
    fHandle = nullptr;
    return false;
}

// Case-sensitive match in which a star skips characters until the first one equal to the pattern
// character after it. For "*.png" and "a.png" the star passes over "a", the dot moves the pattern
// on by two, and the rest is compared one by one.
bool TDirectory::MatchesPattern(const std::wstring& name, const std::wstring& pattern) {
    size_t n = 0, s = 0;
    while (n < name.size() && s < pattern.size()) {
        if (pattern[s] != L'*') {
            if (pattern[s] != name[n]) return false;
            ++s;
        } else if (s + 1 < pattern.size() && pattern[s + 1] == name[n]) {
            s += 2;
        }
        ++n;
    }
    wchar_t patternChar = s < pattern.size() ? pattern[s] : 0;
    wchar_t nameChar = n < name.size() ? name[n] : 0;
    // Both at their end compare as 0 and match. A pattern left standing on a star matches too, so
    // "a*" accepts "abc" as well as "a".
    return patternChar == nameChar || patternChar == L'*';
}

void TDirectory::Close() {
    if (fHandle) closedir(static_cast<DIR*>(fHandle));
    fHandle = nullptr;
}

// Offers no dialog: the answer is always false and the result string stays untouched.
bool BrowseForFolder(const std::wstring&, const std::wstring&, std::wstring&) { return false; }

// --- The process and the system folders -----------------------------------

static std::wstring OSToEngine(const std::string& os) {
    std::wstring w = UTF8ToWide(os.c_str());
    std::replace(w.begin(), w.end(), L'/', L'\\');
    return w;
}

// Starts with 4096 bytes and doubles while the path does not fit, up to 2 MiB. Other errors, such
// as a working directory that was deleted, give an empty string.
std::wstring GetCwd() {
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
    return OSToEngine(buffer.data());
}

// Accepts a file path too, in which case its folder is entered. A bare file name has no folder
// part and leaves the working directory as it is.
void SetWorkingDirectory(const std::wstring& path) {
    std::wstring folder = GetPath(path);
    if (folder.empty()) return;
    if (chdir(MakeOSPath(folder).c_str()) != 0) {
        // The outcome is not reported; callers check the folder themselves.
    }
}

// GetPath looks only for backslashes, so a path that may hold slashes goes through here.
void SetWorkingDirectoryNormalized(const std::wstring& path) {
    std::wstring copy = path;
    NormalizePath(copy);
    SetWorkingDirectory(copy);
}

// Takes HOME only when it is absolute, then the user database, and answers empty when neither
// gives an absolute folder.
static std::string HomeFolder() {
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return home;
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return std::string();
}

// Stops at one character, so the root stays "/".
static std::string StripTrailingSlashes(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Both application data ids lead to the same folder. An unknown id, or a home that cannot be
// found, gives an empty string.
std::wstring GetShellFolder(int csidl) {
    std::string folder;
    if (csidl == kCsidlAppData || csidl == kCsidlLocalAppData) {
        // XDG: only an absolute value counts.
        const char* data = getenv("XDG_DATA_HOME");
        if (data && data[0] == '/') {
            folder = data;
        } else {
            std::string home = HomeFolder();
            if (home.empty()) return std::wstring();
            // Stripping first avoids a double slash: "/home/player/" gives
            // "/home/player/.local/share".
            folder = StripTrailingSlashes(home) + "/.local/share";
        }
    } else if (csidl == kCsidlProfile) {
        folder = HomeFolder();
    }
    if (folder.empty()) return std::wstring();
    return OSToEngine(StripTrailingSlashes(folder));
}

std::wstring GetAppDataDir() { return GetShellFolder(kCsidlAppData); }
std::wstring GetLocalAppDataDir() { return GetShellFolder(kCsidlLocalAppData); }

std::wstring GetProgramDir() {
    std::wstring dir;
    if (char* base = SDL_GetBasePath()) {
        dir = OSToEngine(base);
        // SDL allocates the string for the caller, so it must be released with SDL_free. When SDL
        // has no answer the result is empty.
        SDL_free(base);
    }
    return dir;
}

std::wstring GetTempDir() {
    std::wstring dir;
    for (const char* var : {"TMPDIR", "TMP", "TEMP"}) {
        const char* value = getenv(var);
        if (!value || !*value) continue;
        std::wstring candidate = UTF8ToWide(value);
        // A variable counts only if it names an existing folder; otherwise the next one is tried.
        if (DirExists(candidate)) {
            dir = candidate;
            break;
        }
    }
    if (dir.empty()) dir = DirExists(L"/tmp") ? L"/tmp" : L".";
    // Ends in a slash so a file name can be appended directly. The separators stay slashes here,
    // so normalize the result before using helpers that look for backslashes.
    return dir + L"/";
}
