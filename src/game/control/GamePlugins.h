#pragma once
// The game's plugins as the player sees them: each active plugin of the game
// data (GamePlugins, PluginActive) lives in a folder under the game folder's
// "plugins" folder (PluginDirectory), whose "config.ini" describes it. The
// description names the plugin's action parts with their command numbers
// ("ActionParts=Weather:500, Thunder:501"); a script of the plugin then hands
// a function for each name (the Lua function registerActionPart), and the
// action executor runs that function for every part with the number.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TActionRunner;
class TQuillmoranGame;

// Files of a plugin folder.
inline constexpr const wchar_t* kPluginsFolder = L"plugins";
inline constexpr const wchar_t* kPluginDescriptionFile = L"config.ini";
inline constexpr const wchar_t* kPluginLuaFile = L"controller.lua";

struct TPluginActionPart {
    std::wstring name;
    int32_t number = 0;
};

// What a plugin's description file says (every value as text).
struct TPluginDescription {
    std::wstring folder;  // the plugin's folder, engine path
    std::wstring name;
    std::wstring description;
    std::wstring date;
    std::wstring version;
    std::wstring author;
    std::wstring options;
    std::wstring className;
    std::vector<TPluginActionPart> actionParts;
};

// Reads an ActionParts value: entries "name:number" separated by ',' or ';',
// blanks around names and numbers ignored. A malformed entry (no name, no
// ':', a number that is not a whole number above 0) is logged with the file
// and skipped; the others are kept. Answers false when any entry was bad.
bool ParsePluginActionParts(const std::wstring& text, const std::wstring& file, std::vector<TPluginActionPart>& out);

// Reads "<folder>/config.ini" as the player's config.ini is read; lines it
// leaves out (section headers, unknown keys) are logged. False, logged with
// the file, when it is missing.
bool ReadPluginDescription(const std::wstring& folder, TPluginDescription& out);

// A folder name from game data may only name a folder inside "plugins":
// refused (false, logged) when it is empty, absolute or has a ".." step.
bool ResolvePluginFolder(const std::wstring& gameFolder, const std::wstring& directory, std::wstring& out);

// The loaded plugins of the running game and their action parts by name.
class TGamePlugins {
public:
    explicit TGamePlugins(TActionRunner& runner) : fRunner(runner) {}
    TGamePlugins(const TGamePlugins&) = delete;
    TGamePlugins& operator=(const TGamePlugins&) = delete;

    // Forgets every plugin (the parts registered with the executor stay
    // until the executor's tables are cleared) and reads the active plugins
    // of the game from the game folder's "plugins" folder. A refused folder
    // or a missing description skips that plugin. A part named in the
    // game's GameCustomActionParts ("name:number" entries) takes the number
    // given there. An action part whose number has a built-in command, or
    // whose name or number another part of its plugin took first, is logged
    // and left out; parts of two plugins with one number or one name are
    // both left out with an error naming both plugins. Answers how many
    // plugins loaded.
    int32_t Load(TQuillmoranGame& game, const std::wstring& gameFolder);
    void Clear();

    const std::vector<TPluginDescription>& GetPlugins() const { return fPlugins; }
    // The number of the plugin action part of that name; -1 when none has it.
    int32_t FindActionPart(const std::wstring& name) const;
    // Hands the Lua function (a registry reference the executor now owns) to
    // the part of that name; an earlier function of the part is released.
    // False, nothing changed, when no loaded plugin names such a part: the
    // caller keeps the reference.
    bool RegisterLuaActionPart(const std::wstring& name, int32_t reference);

private:
    // The names and numbers one plugin's kept parts took so far.
    struct TPartKeys {
        std::unordered_set<std::wstring> names;
        std::unordered_set<int32_t> numbers;
    };
    bool AddActionPart(const TPluginDescription& plugin, const TPluginActionPart& part, TPartKeys& keys);
    void RefuseClashes();

    TActionRunner& fRunner;
    std::vector<TPluginDescription> fPlugins;
    // The loaded parts' numbers by name, found in constant time: plugins may
    // bring hundreds of thousands of parts.
    std::unordered_map<std::wstring, int32_t> fPartNumbers;
};
