#include "game/control/GamePlugins.h"

#include <algorithm>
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
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    return path + kPluginDescriptionFile;
}

}  // namespace

bool ParsePluginActionParts(const std::wstring& text, const std::wstring& file, std::vector<TPluginActionPart>& out) {
    bool allGood = true;
    std::wstring entry;
    auto take = [&] {
        std::wstring piece = entry;
        entry.clear();
        Trim(piece);
        if (piece.empty()) return;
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
    take();
    return allGood;
}

bool ReadPluginDescription(const std::wstring& folder, TPluginDescription& out) {
    const std::wstring path = DescriptionPath(folder);
    out = TPluginDescription();
    out.folder = folder;
    std::wstring parts;
    const struct {
        const wchar_t* key;
        std::wstring* value;
    } keys[] = {{L"Name", &out.name},       {L"Description", &out.description}, {L"Date", &out.date},
                {L"Version", &out.version}, {L"Author", &out.author},           {L"Options", &out.options},
                {L"Class", &out.className}, {L"ActionParts", &parts}};
    // Read as the player's own config.ini: blanks around '=' are fine, and
    // every line that is left out (a section header, an unknown key) is
    // logged with the file and its line.
    const bool found = ReadSettingsFile(path, [&](const std::wstring& key, const std::wstring& value) {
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
    ParsePluginActionParts(parts, path, out.actionParts);
    if (out.name.empty()) out.name = GetFullName(NormalizedPath(folder));
    return true;
}

bool ResolvePluginFolder(const std::wstring& gameFolder, const std::wstring& directory, std::wstring& out) {
    if (directory.empty() || !IsPlainRelativePath(directory)) {
        if (LogLevel >= 0)
            LogMessage(0, L"Refused to load the plugin folder '%s': a plugin folder is a name inside '%s'",
                       ShownPath(directory).c_str(), kPluginsFolder);
        return false;
    }
    std::wstring root = gameFolder;
    if (!root.empty() && root.back() != L'\\' && root.back() != L'/') root += L'\\';
    root += kPluginsFolder;
    return ResolveContainedPath(root, directory, out, L"load the plugin folder");
}

int32_t TGamePlugins::Load(TQuillmoranGame& game, const std::wstring& gameFolder) {
    fPlugins.clear();
    // The game's own names and numbers of its custom action parts come
    // before what a plugin's description proposes.
    std::vector<TPluginActionPart> gameParts;
    TStringList listed;
    game.GetGameObject().GetStringList(NameId::GameCustomActionParts, listed);
    for (const TCountedString& entry : listed)
        if (entry.IsSet()) ParsePluginActionParts(entry.ToWide(), L"GameCustomActionParts", gameParts);

    TObjectList plugins;
    game.GetGameObject().GetLinkList(NameId::GamePlugins, 0, plugins);
    for (const TQulObjRef& plugin : plugins) {
        if (plugin.IsEmpty() || !plugin.GetBool(NameId::PluginActive)) continue;
        std::wstring folder;
        TPluginDescription description;
        if (!ResolvePluginFolder(gameFolder, plugin.GetPath(NameId::PluginDirectory), folder) ||
            !ReadPluginDescription(folder, description))
            continue;
        std::vector<TPluginActionPart> parts;
        parts.swap(description.actionParts);
        for (TPluginActionPart part : parts) {
            for (const TPluginActionPart& named : gameParts)
                if (named.name == part.name) part.number = named.number;
            if (AddActionPart(description, part)) description.actionParts.push_back(part);
        }
        fPlugins.push_back(std::move(description));
    }
    RefuseClashes();
    if (LogLevel > 1)
        for (const TPluginDescription& loaded : fPlugins)
            LogMessage(2, L"Plugin '%s' loaded with %d action parts", loaded.name.c_str(),
                       int32_t(loaded.actionParts.size()));
    return int32_t(fPlugins.size());
}

bool TGamePlugins::AddActionPart(const TPluginDescription& plugin, const TPluginActionPart& part) {
    // Else and Endif are read by the executor itself; the others by their command.
    const bool builtIn = part.number == Else || part.number == Endif || fRunner.FindCommand(part.number);
    const wchar_t* reason = builtIn ? L"its number belongs to a built-in command" : nullptr;
    bool clash = false;
    for (const TPluginActionPart& taken : plugin.actionParts)
        clash = clash || taken.name == part.name || taken.number == part.number;
    if (!reason && clash) reason = L"another action part of the plugin has its name or number";
    if (!reason) return true;
    if (LogLevel >= 0)
        LogMessage(0, L"Plugin '%s': the action part %s (%d) is left out: %s", plugin.name.c_str(), part.name.c_str(),
                   part.number, reason);
    return false;
}

void TGamePlugins::RefuseClashes() {
    // Two plugins giving one number (or one name) would leave the game's part
    // to whichever loaded last: neither gets it, and the error names both.
    std::vector<std::pair<size_t, size_t>> refused;  // plugin, part
    for (size_t a = 0; a < fPlugins.size(); ++a)
        for (size_t b = a + 1; b < fPlugins.size(); ++b)
            for (size_t i = 0; i < fPlugins[a].actionParts.size(); ++i)
                for (size_t j = 0; j < fPlugins[b].actionParts.size(); ++j) {
                    const TPluginActionPart& x = fPlugins[a].actionParts[i];
                    const TPluginActionPart& y = fPlugins[b].actionParts[j];
                    if (x.number != y.number && x.name != y.name) continue;
                    if (LogLevel >= 0)
                        LogMessage(0,
                                   L"Plugins '%s' and '%s' clash: '%s' gives the action part %s the number %d, '%s' "
                                   L"gives %s the number %d; neither part is loaded",
                                   fPlugins[a].name.c_str(), fPlugins[b].name.c_str(), fPlugins[a].name.c_str(),
                                   x.name.c_str(), x.number, fPlugins[b].name.c_str(), y.name.c_str(), y.number);
                    refused.emplace_back(a, i);
                    refused.emplace_back(b, j);
                }
    for (size_t p = 0; p < fPlugins.size(); ++p) {
        std::vector<TPluginActionPart> kept;
        for (size_t i = 0; i < fPlugins[p].actionParts.size(); ++i)
            if (std::find(refused.begin(), refused.end(), std::make_pair(p, i)) == refused.end())
                kept.push_back(fPlugins[p].actionParts[i]);
        fPlugins[p].actionParts.swap(kept);
    }
}

int32_t TGamePlugins::FindActionPart(const std::wstring& name) const {
    for (const TPluginDescription& plugin : fPlugins)
        for (const TPluginActionPart& part : plugin.actionParts)
            if (part.name == name) return part.number;
    return -1;
}

bool TGamePlugins::RegisterLuaActionPart(const std::wstring& name, int32_t reference) {
    const int32_t number = FindActionPart(name);
    if (number < 0) return false;
    fRunner.PartHooks().SetLuaPlugin(number, reference);
    return true;
}
