/*
 * Finds the game file to start and tells its form from its first bytes, not its extension.
 * LocateGameFile tries the parameter, the configured file, the bundled names and last an embedded
 * game; the first source present decides, and its failure does not lead on to the next. Files
 * found on disk pass through DescribeGameFile, which fills the result.
 */
#include "game/control/GameFileLocator.h"

#include <cstring>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "game/control/EmbeddedGame.h"

// The order is the priority: the first name that exists under the program folder is taken, even if
// it then proves to be no game file.
const wchar_t* const kBundledGameNames[] = {
    L"game.qzb",
    L"game.qzt",
    L"game.qul",
    L"games\\demo\\game.qzt",
};
const int kBundledGameNameCount = int(sizeof kBundledGameNames / sizeof kBundledGameNames[0]);

namespace {

std::wstring Absolute(const std::wstring& path, const std::wstring& base) {
    std::wstring joined = path;
    if (!IsAbsolutePath(path)) {
        joined = base;
        // Adds a separator only where one is lacking; an empty base leaves the path relative.
        if (!joined.empty() && joined.back() != L'\\' && joined.back() != L'/') joined += L"\\";
        joined += path;
    }
    return NormalizedPath(joined);
}

bool IsFile(const std::wstring& path) { return !path.empty() && FileExists(path); }

}  // namespace

const wchar_t* GameFileKindName(EGameFileKind kind) {
    switch (kind) {
    case EGameFileKind::kXml: return L"XML project";
    case EGameFileKind::kBinary: return L"binary project";
    case EGameFileKind::kContainer: return L"container";
    default: return L"unknown";
    }
}

bool DetectGameFileKind(const std::wstring& path, EGameFileKind& kind) {
    TBaseFile file;
    if (!file.OpenMode(path, L"rb")) return false;
    // Seven bytes hold the longest start tested, a three-byte mark and four characters.
    char head[7] = {};
    const unsigned got = file.Read(head, 7);
    file.Close();
    kind = EGameFileKind::kUnknown;
    // Editors on Windows begin a UTF-8 text with a byte order mark; the
    // XML form's "<?xm" follows it.
    if (got >= 7 && memcmp(head, "\xEF\xBB\xBF<?xm", 7) == 0) {
        kind = EGameFileKind::kXml;
    } else if (got < 4) {
        // Too short for any mark, yet true: false is kept for a file that cannot be opened, and
        // the kind stays unknown.
        return true;
    } else if (memcmp(head, "<?xm", 4) == 0) {
        kind = EGameFileKind::kXml;
    } else if (memcmp(head, "QBIN", 4) == 0) {
        kind = EGameFileKind::kBinary;
    } else if (memcmp(head, "QUL3", 4) == 0 || memcmp(head, "QUL5", 4) == 0) {
        kind = EGameFileKind::kContainer;
    }
    return true;
}

bool DescribeGameFile(const std::wstring& path, TGameFile& out) {
    if (!IsFile(path)) {
        if (LogLevel >= 0) LogMessage(0, L"LocateGameFile: the game file '%s' does not exist", ShownPath(path).c_str());
        return false;
    }
    EGameFileKind kind = EGameFileKind::kUnknown;
    if (!DetectGameFileKind(path, kind)) {
        if (LogLevel >= 0) LogMessage(0, L"LocateGameFile: the game file '%s' cannot be read", ShownPath(path).c_str());
        return false;
    }
    if (kind == EGameFileKind::kUnknown) {
        if (LogLevel >= 0)
            LogMessage(0,
                       L"LocateGameFile: '%s' is no game file (it starts neither with \"<?xm\", "
                       L"\"QBIN\", \"QUL3\" nor \"QUL5\")",
                       ShownPath(path).c_str());
        return false;
    }
    TGameFile file;
    file.path = path;
    const size_t cut = path.find_last_of(L"\\/");
    // The folder keeps its last separator, so a file name can be appended directly; a bare name
    // gives an empty folder.
    file.folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
    file.name = GetName(path);
    file.kind = kind;
    // Written only on success, so a failure leaves the caller's record as it was.
    out = file;
    return true;
}

bool LocateGameFile(const TGameFileSearch& search, TGameFile& out) {
    // A file asked for by name is named again when it fails.
    auto named = [&out](const std::wstring& path) {
        if (DescribeGameFile(path, out)) return true;
        // Drops old contents, so that after a failure only the path is set.
        out = TGameFile();
        out.path = path;
        return false;
    };
    // A parameter is relative to the working directory, a configured file to the program folder.
    if (!search.parameter.empty()) return named(Absolute(search.parameter, GetCwd()));
    if (!search.configFile.empty()) return named(Absolute(search.configFile, search.programDir));
    for (int i = 0; i < kBundledGameNameCount; ++i) {
        const std::wstring candidate = Absolute(kBundledGameNames[i], search.programDir);
        if (IsFile(candidate)) return named(candidate);
    }
    // Asked last, so a bundled file on disk wins over the embedded game.
    if (HasEmbeddedGame()) return PrepareEmbeddedGame(out);
    if (LogLevel >= 0)
        LogMessage(0, L"LocateGameFile: no game file was given and none was found in %s",
                   ShownPath(search.programDir).c_str());
    return false;
}
