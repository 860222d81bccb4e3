/*
 * Reads the plugins a game lists and decides which action parts each may add. Load resolves the
 * folder of each active plugin, reads its description, puts the game's own numbers in place of the
 * proposed ones and drops parts that clash with a built-in command or within the plugin.
 * RefuseClashes then drops parts that two plugins both claim. What is left fills fPartNumbers, the
 * table RegisterLuaActionPart uses to find the number for a Lua function. A refused part does not
 * stop its plugin from loading, but a refused folder or a missing description does.
 */
#include "game/control/GamePlugins.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <cwchar>
#include <utility>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/WString.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "game/control/ConfigIni.h"
#include "game/actions/ActionCommand.h"
#include "game/actions/RunningActions.h"

namespace {

std::wstring DescriptionPath(const std::wstring& folder) {
    std::wstring path = folder;
    // A separator is added only where one is missing; an empty folder stays empty, which gives the
    // bare file name.
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    return path + kPluginDescriptionFile;
}

}  // namespace

// Adds to out without clearing it, so Load can collect several entries in one list. "Jump:5001;
// Run : 5002, bad" adds Jump with 5001 and Run with 5002, logs "bad" and returns false.
bool ParsePluginActionParts(const std::wstring& text, const std::wstring& file, std::vector<TPluginActionPart>& out) {
    bool allGood = true;
    std::wstring entry;
    auto take = [&] {
        std::wstring piece = entry;
        // Emptied before any return, so the next piece starts fresh whether this one was good or
        // not.
        entry.clear();
        Trim(piece);
        // Empty pieces, as from a separator at the end or two in a row, are passed over and do not
        // count as errors.
        if (piece.empty()) return;
        // The first colon splits the piece: "a:b:3" gives the name "a" and the number text "b:3",
        // which is no decimal number and is refused.
        const size_t colon = piece.find(L':');
        TPluginActionPart part;
        if (colon != std::wstring::npos) {
            part.name = piece.substr(0, colon);
            std::wstring number = piece.substr(colon + 1);
            Trim(part.name);
            Trim(number);
            if (!part.name.empty() && ParsePositiveDecimal(number, part.number)) {
                out.push_back(part);
                return;
            }
        }
        allGood = false;
        if (LogLevel >= 0)
            LogMessage(0, L"Plugin description %s: the action part entry '%s' is not 'name:number'; it is left out",
                       ShownPath(file).c_str(), piece.c_str());
    };
    for (wchar_t c : text) {
        if (c == L',' || c == L';') {
            take();
        } else {
            entry += c;
        }
    }
    // The last piece has no separator after it, so it is taken here.
    take();
    return allGood;
}

bool ReadPluginDescription(const std::wstring& folder, TPluginDescription& out) {
    const std::wstring path = DescriptionPath(folder);
    // Everything is reset first, so nothing from an earlier use of out is left for keys the file
    // does not name.
    out = TPluginDescription();
    out.folder = folder;
    std::wstring parts;
    // Each key points to the field its value goes to. ActionParts goes to a local text, which is
    // parsed once the whole file has been read.
    const struct {
        const wchar_t* key;
        std::wstring* value;
    } keys[] = {{L"Name", &out.name},       {L"Description", &out.description},
                {L"Date", &out.date},       {L"Version", &out.version},
                {L"Author", &out.author},   {L"Options", &out.options},
                {L"Class", &out.className}, {L"ActionParts", &parts}};
    // Read as the player's own config.ini: blanks around '=' are fine, and
    // every line that is left out (a section header, an unknown key) is
    // logged with the file and its line.
    const bool found = ReadSettingsFile(path, [&](const std::wstring& key, const std::wstring& value) {
        // Keys match in any case. A key handed over twice keeps its later value.
        for (const auto& known : keys)
            if (CompareNoCase(key, known.key) == 0) {
                *known.value = value;
                return ESettingsLine::kTaken;
            }
        return ESettingsLine::kUnknownKey;
    });
    if (!found) {
        if (LogLevel >= 0)
            LogMessage(0, L"Plugin %s: its description %s is missing; the plugin is not loaded",
                       ShownPath(folder).c_str(), ShownPath(path).c_str());
        return false;
    }
    // The result is ignored on purpose of loading: bad entries are logged and left out, and the
    // good ones still count.
    ParsePluginActionParts(parts, path, out.actionParts);
    // Later messages name the plugin, so one without a name gets the name of its folder.
    if (out.name.empty()) out.name = GetFullName(NormalizedPath(folder));
    return true;
}

bool ResolvePluginFolder(const std::wstring& gameFolder, const std::wstring& directory, std::wstring& out) {
    // Checked before the path is joined: an empty name would mean the plugins folder itself, and a
    // path that is not plain and relative could lead out of it.
    if (directory.empty() || !IsPlainRelativePath(directory)) {
        if (LogLevel >= 0)
            LogMessage(0, L"Refused to load the plugin folder '%s': a plugin folder is a name inside '%s'",
                       ShownPath(directory).c_str(), kPluginsFolder);
        return false;
    }
    std::wstring root = gameFolder;
    if (!root.empty() && root.back() != L'\\' && root.back() != L'/') root += L'\\';
    root += kPluginsFolder;
    // The second check works on the joined path and has the final word; it also fills out.
    return ResolveContainedPath(root, directory, out, L"load the plugin folder");
}

void TGamePlugins::Clear() {
    fPlugins.clear();
    fPartNumbers.clear();
}

int32_t TGamePlugins::Load(TQuillmoranGame& game, const std::wstring& gameFolder) {
    // A new load starts from empty tables, so no plugin or number of the game before stays.
    Clear();
    // The game's own names and numbers of its custom action parts come
    // before what a plugin's description proposes.
    std::unordered_map<std::wstring, int32_t> gameNumbers;
    {
        std::vector<TPluginActionPart> gameParts;
        TStringList listed;
        game.GetGameObject().GetStringList(NameId::GameCustomActionParts, listed);
        for (const TCountedString& entry : listed)
            if (entry.IsSet()) ParsePluginActionParts(entry.ToWide(), L"GameCustomActionParts", gameParts);
        // When the game lists a name twice, the later number wins.
        for (const TPluginActionPart& named : gameParts) gameNumbers[named.name] = named.number;
    }

    TObjectList plugins;
    game.GetGameObject().GetLinkList(NameId::GamePlugins, 0, plugins);
    for (const TQulObjRef& plugin : plugins) {
        if (plugin.IsEmpty() || !plugin.GetBool(NameId::PluginActive)) continue;
        std::wstring folder;
        TPluginDescription description;
        // The order matters: the description is read only from a folder that was resolved. Either
        // failure skips this plugin alone, and the loop goes on.
        if (!ResolvePluginFolder(gameFolder, plugin.GetPath(NameId::PluginDirectory), folder) ||
            !ReadPluginDescription(folder, description))
            continue;
        std::vector<TPluginActionPart> parts;
        // The proposed parts are moved out, so the description's list is empty and receives only
        // those AddActionPart accepts.
        parts.swap(description.actionParts);
        TPartKeys keys;
        for (TPluginActionPart part : parts) {
            auto named = gameNumbers.find(part.name);
            // The game's number is put in before the checks, so they judge the number really used.
            // If the description proposes "Jump:5001" and the game lists "Jump:7000", the part is
            // checked and kept as 7000.
            if (named != gameNumbers.end()) part.number = named->second;
            if (AddActionPart(description, part, keys)) description.actionParts.push_back(part);
        }
        fPlugins.push_back(std::move(description));
    }
    // Clashes between plugins can be judged only when all of them are loaded. Afterwards no two
    // parts share a name, so the emplace below loses none.
    RefuseClashes();
    for (const TPluginDescription& loaded : fPlugins)
        for (const TPluginActionPart& part : loaded.actionParts) fPartNumbers.emplace(part.name, part.number);
    if (LogLevel > 1)
        for (const TPluginDescription& loaded : fPlugins)
            LogMessage(2, L"Plugin '%s' loaded with %d action parts", loaded.name.c_str(),
                       int32_t(loaded.actionParts.size()));
    // Plugins whose parts were all refused are counted too.
    return int32_t(fPlugins.size());
}

bool TGamePlugins::AddActionPart(const TPluginDescription& plugin, const TPluginActionPart& part, TPartKeys& keys) {
    // Else and Endif are read by the executor itself; the others by their command.
    const bool builtIn = part.number == Else || part.number == Endif || fRunner.FindCommand(part.number);
    const wchar_t* reason = builtIn ? L"its number belongs to a built-in command" : nullptr;
    // Only accepted parts are recorded, so a refused one does not block a later one. With numbers
    // no built-in command uses, "A:5001, B:5001, B:5002" keeps A, refuses the first B for its
    // number and accepts the second.
    const bool clash = keys.names.count(part.name) || keys.numbers.count(part.number);
    if (!reason && clash) reason = L"another action part of the plugin has its name or number";
    if (!reason) {
        keys.names.insert(part.name);
        keys.numbers.insert(part.number);
        return true;
    }
    if (LogLevel >= 0)
        LogMessage(0, L"Plugin '%s': the action part %s (%d) is left out: %s", plugin.name.c_str(), part.name.c_str(),
                   part.number, reason);
    return false;
}

void TGamePlugins::RefuseClashes() {
    // Two plugins giving one number (or one name) would leave the game's part
    // to whichever loaded last: neither gets it, and the error names both.
    // The first part seen with a number or a name is kept in a table, so each
    // part is compared with the one other part it clashes with, not with all.
    using TPlace = std::pair<size_t, size_t>;  // plugin, part
    // The tables and the set hold positions in fPlugins, so neither the plugins nor their part
    // lists may change until the comparison is over.
    std::unordered_map<int32_t, TPlace> byNumber;
    std::unordered_map<std::wstring, TPlace> byName;
    std::set<TPlace> refused;
    auto report = [&](const TPlace& first, const TPlace& second) {
        const TPluginDescription& a = fPlugins[first.first];
        const TPluginDescription& b = fPlugins[second.first];
        const TPluginActionPart& x = a.actionParts[first.second];
        const TPluginActionPart& y = b.actionParts[second.second];
        if (LogLevel >= 0)
            LogMessage(0,
                       L"Plugins '%s' and '%s' clash: '%s' gives the action part %s the number %d, '%s' "
                       L"gives %s the number %d; neither part is loaded",
                       a.name.c_str(), b.name.c_str(), a.name.c_str(), x.name.c_str(), x.number, b.name.c_str(),
                       y.name.c_str(), y.number);
        // The set swallows repeats. If three plugins claim 5001, the second and the third are each
        // reported against the first, and all three parts are refused.
        refused.insert(first);
        refused.insert(second);
    };
    for (size_t p = 0; p < fPlugins.size(); ++p)
        for (size_t i = 0; i < fPlugins[p].actionParts.size(); ++i) {
            const TPluginActionPart& part = fPlugins[p].actionParts[i];
            const TPlace here(p, i);
            // A plugin's own parts were already kept apart when it was read.
            auto number = byNumber.emplace(part.number, here);
            // A failed emplace leaves the table unchanged and gives the entry of the first holder,
            // which is the other side of the clash.
            if (!number.second && number.first->second.first != p) report(number.first->second, here);
            auto name = byName.emplace(part.name, here);
            // When name and number clash with the same part, the pair was already reported by
            // number and is not logged again.
            if (!name.second && name.first->second.first != p && name.first->second != number.first->second)
                report(name.first->second, here);
        }
    if (refused.empty()) return;
    // The lists are rebuilt only now, in their old order, because removing parts earlier would
    // shift the indices kept in refused.
    for (size_t p = 0; p < fPlugins.size(); ++p) {
        std::vector<TPluginActionPart> kept;
        for (size_t i = 0; i < fPlugins[p].actionParts.size(); ++i)
            if (!refused.count(TPlace(p, i))) kept.push_back(fPlugins[p].actionParts[i]);
        fPlugins[p].actionParts.swap(kept);
    }
}

int32_t TGamePlugins::FindActionPart(const std::wstring& name) const {
    // The name must match exactly, case included. -1 stands for a name that is not in the table.
    auto it = fPartNumbers.find(name);
    return it == fPartNumbers.end() ? -1 : it->second;
}

bool TGamePlugins::RegisterLuaActionPart(const std::wstring& name, int32_t reference) {
    const int32_t number = FindActionPart(name);
    // Also the case for a part that was refused during loading. The reference is not used then and
    // stays with the caller.
    if (number < 0) return false;
    fRunner.PartHooks().SetLuaPlugin(number, reference);
    return true;
}
