#include "game/control/GamePlugins.h"

#include <cwchar>

#include "base/BaseFile.h"
#include "base/IniFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/WString.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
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
    if (!FileExists(path)) {
        if (LogLevel >= 0)
            LogMessage(0, L"Plugin %s: its description %s is missing; the plugin is not loaded",
                       ShownPath(folder).c_str(), ShownPath(path).c_str());
        return false;
    }
    TIniFile ini;
    ini.Load(path, true);
    out = TPluginDescription();
    out.folder = folder;
    ini.ReadString(L"Name", out.name, L"");
    ini.ReadString(L"Description", out.description, L"");
    ini.ReadString(L"Date", out.date, L"");
    ini.ReadString(L"Version", out.version, L"");
    ini.ReadString(L"Author", out.author, L"");
    ini.ReadString(L"Options", out.options, L"");
    ini.ReadString(L"Class", out.className, L"");
    std::wstring parts;
    ini.ReadString(L"ActionParts", parts, L"");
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

void TGamePlugins::Clear() {
    fPlugins.clear();
    fPartNumbers.clear();
    fTakenNumbers.clear();
}

int32_t TGamePlugins::Load(TQuillmoranGame& game, const std::wstring& gameFolder) {
    Clear();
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
        for (const TPluginActionPart& part : parts)
            if (AddActionPart(description, part)) description.actionParts.push_back(part);
        if (LogLevel > 1)
            LogMessage(2, L"Plugin '%s' loaded with %d action parts", description.name.c_str(),
                       int32_t(description.actionParts.size()));
        fPlugins.push_back(std::move(description));
    }
    return int32_t(fPlugins.size());
}

bool TGamePlugins::AddActionPart(const TPluginDescription& plugin, const TPluginActionPart& part) {
    // Else and Endif are read by the executor itself; the others by their command.
    const bool builtIn = part.number == Else || part.number == Endif || fRunner.FindCommand(part.number);
    const wchar_t* reason = builtIn ? L"its number belongs to a built-in command" : nullptr;
    const bool clash = fPartNumbers.count(part.name) || fTakenNumbers.count(part.number);
    if (!reason && clash) reason = L"an action part loaded before has its name or number";
    if (!reason) {
        fPartNumbers.emplace(part.name, part.number);
        fTakenNumbers.insert(part.number);
        return true;
    }
    if (LogLevel >= 0)
        LogMessage(0, L"Plugin '%s': the action part %s (%d) is left out: %s", plugin.name.c_str(), part.name.c_str(),
                   part.number, reason);
    return false;
}

int32_t TGamePlugins::FindActionPart(const std::wstring& name) const {
    auto it = fPartNumbers.find(name);
    return it == fPartNumbers.end() ? -1 : it->second;
}

bool TGamePlugins::RegisterLuaActionPart(const std::wstring& name, int32_t reference) {
    const int32_t number = FindActionPart(name);
    if (number < 0) return false;
    fRunner.PartHooks().SetLuaPlugin(number, reference);
    return true;
}
