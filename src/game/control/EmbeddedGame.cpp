/*
 * Puts the registered container bytes into a file and describes that file as the game to play.
 * PrepareEmbeddedGame names the user folder first, compares an existing file with the bytes and
 * writes only on a difference. The embedded flag it sets at the end later decides which password
 * GameContainerPassword returns.
 */
#include "game/control/EmbeddedGame.h"

#include <cstring>
#include <vector>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "game/control/PlayerSettings.h"

namespace {

TEmbeddedGame gEmbedded;

// True when the file at path holds exactly the bytes.
bool HoldsBytes(const std::wstring& path, const uint8_t* data, size_t size) {
    TBaseFile file;
    if (!FileExists(path) || !file.OpenMode(path, L"rb")) return false;
    // The length check spares reading a file of another size and also catches one that merely
    // begins with the same bytes.
    if (file.Length() != int64_t(size)) return false;
    std::vector<uint8_t> buffer(64 * 1024);
    size_t offset = 0;
    while (offset < size) {
        // Compares in pieces of 64 KiB, so the file is never held whole: 150000 bytes are read as
        // 65536, 65536 and 18928.
        const unsigned want = unsigned(std::min(buffer.size(), size - offset));
        if (file.Read(buffer.data(), want) != want) return false;
        if (std::memcmp(buffer.data(), data + offset, want) != 0) return false;
        offset += want;
    }
    return true;
}

}  // namespace

void SetEmbeddedGame(const TEmbeddedGame& game) { gEmbedded = game; }
const TEmbeddedGame& GetEmbeddedGame() { return gEmbedded; }
bool HasEmbeddedGame() { return gEmbedded.data && gEmbedded.size > 0; }

bool PrepareEmbeddedGame(TGameFile& out) {
    if (!HasEmbeddedGame()) {
        if (LogLevel >= 0) LogMessage(0, L"PrepareEmbeddedGame: this program has no embedded game");
        return false;
    }
    std::wstring name = SafePathComponent(gEmbedded.name);
    if (name.empty()) name = L"embedded";
    // Until the game's own names are known, the user folder is named after
    // the game file; the embedded game's file lives there.
    TStandardPaths::SetGameNames(L"", L"", name);
    TStandardPaths paths;
    const std::wstring path = NormalizedPath(paths.GetUserDataDir() + name + L".qul");
    // A missing, unreadable or different file counts as not holding the bytes and is replaced, so
    // a program with a changed game refreshes its file.
    if (!HoldsBytes(path, gEmbedded.data, gEmbedded.size)) {
        if (!WriteFileAtomically(path, gEmbedded.data, gEmbedded.size)) {
            if (LogLevel >= 0)
                LogMessage(0, L"PrepareEmbeddedGame: the embedded game cannot be written to %s",
                           ShownPath(path).c_str());
            return false;
        }
        if (LogLevel > 1) LogMessage(2, L"Embedded game written to %s", ShownPath(path).c_str());
    }
    if (!DescribeGameFile(path, out)) return false;
    if (out.kind != EGameFileKind::kContainer) {
        if (LogLevel >= 0) LogMessage(0, L"PrepareEmbeddedGame: the embedded game is no container");
        return false;
    }
    // Set only once the file has proved to be a container, since this flag selects the built-in
    // password and ignores the one in the settings.
    out.embedded = true;
    return true;
}

std::wstring GameContainerPassword(const TGameFile& file, const TPlayerSettings& settings) {
    return file.embedded ? std::wstring(kDefaultContainerPassword) : settings.containerPassword;
}
