/*
 * Lists the script commands, installs them in a Lua state and writes their HTML reference.
 * InstallScriptCommands wraps the player's start and stop hooks; when scripting starts, each
 * definition becomes a Lua global and a syntax record in the command registry. The reference is
 * built from that registry, not from the list, so it shows commands only once they have been
 * registered.
 */
#include <string_view>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "game/control/GameControl.h"
#include "game/control/Player.h"
#include "lua/LuaGraphicsTable.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/LuaStoreTables.h"
#include "lua/LuaSystemTable.h"
#include "lua/commands/CommandRegistry.h"
#include "lua/commands/CommandSet.h"

const std::vector<TCommandDefinition>& CommandDefinitions() {
    // The fixed registration order.
    static const std::vector<TCommandDefinition> list = {
        kGetObjectCommand,
        kGetTimeCommand,
        kStartActionCommand,
        kStopActionCommand,
        kStartAnimationCommand,
        kStopAnimationCommand,
        kGetVolumeCommand,
        kSetVolumeCommand,
        kGetCursorPosCommand,
        kSetCursorPosCommand,
        kCreateScreenshotCommand,
        kRegisterEventHandlerCommand,
        kUnregisterEventHandlerCommand,
        kRegisterHookFunctionCommand,
        kInitGameClientCommand,
        kGetGameClientStatCommand,
        kSetGameClientStatCommand,
        kResetGameClientStatsCommand,
        kGetGameClientAchievementCommand,
        kSetGameClientAchievementCommand,
        kStartDefaultBrowserCommand,
        kGetPropertyCommand,
        kStartSoundCommand,
        kStopSoundCommand,
        kGetSoundIdCommand,
        kGetSoundPropertyCommand,
        kSetSoundPropertyCommand,
        kToggleSoundPauseCommand,
        kSetWindowTitleCommand,
        kGetWindowBrightnessCommand,
        kSetWindowBrightnessCommand,
        kReplaceGameCommand,
        kStartObjectTweenCommand,
        kStartTweenCommand,
        kShaderCompileCommand,
        kShaderSetOptionsCommand,
        kShaderUniformCommand,
        kIsPointInsidePolygonCommand,
        kToggleWindowModeCommand,
        kGetWindowModeCommand,
        kSetWindowSizeCommand,
        kStartHapticRumbleCommand,
        kStopHapticRumbleCommand,
        kStartHapticEffectCommand,
        kStopHapticEffectCommand,
        kCreateHapticEffectConstantCommand,
        kCreateHapticEffectPeriodicCommand,
        kCreateHapticEffectConditionCommand,
        kCreateHapticEffectRampCommand,
        kCreateHapticEffectLeftRightCommand,
        kCreateEventCommand,
    };
    return list;
}

// The global and the registry entry must carry the same name, because RunCommand finds the syntax
// record by name at call time. The definition's build function fills the record before it is
// registered.
void RegisterCommand(lua_State* L, const TCommandDefinition& command) {
    lua_pushcfunction(L, command.entry);
    lua_setglobal(L, command.name);
    auto record = std::make_unique<TArgSyntax>();
    command.build(*record);
    record->SetGroup(command.group, UTF8ToWide(command.name));
    CommandRegistry().Register(UTF8ToWide(command.name), record);
}

bool IsObjectCommand(const TCommandDefinition& command) {
    // The null test comes first because a string_view cannot be built from a null pointer. The
    // comparison is by text, so equal group names match wherever they are stored; a command
    // without a group counts as a player command.
    return command.group && std::wstring_view(command.group) == kObjectCommands;
}

void RegisterObjectCommands(lua_State* L) {
    for (const TCommandDefinition& command : CommandDefinitions())
        if (IsObjectCommand(command)) RegisterCommand(L, command);
}

// Takes exactly the commands that RegisterObjectCommands leaves out, so the two calls together
// register each list entry once.
void RegisterPlayerCommands(lua_State* L) {
    for (const TCommandDefinition& command : CommandDefinitions())
        if (!IsObjectCommand(command)) RegisterCommand(L, command);
    SetObjectTweenMethod(StartObjectFieldTweens);
    // Empties the whole Lua stack, including whatever a caller had left on it.
    lua_settop(L, 0);
}

// Must run before the player starts scripting, and once: each further call wraps the hooks again,
// and every start would then register all commands repeatedly.
void InstallScriptCommands() {
    TPlayerHooks& player = PlayerHooks();
    auto startBefore = player.startScripting;
    // The earlier hook is captured by value, since the local is gone when the lambda runs. It goes
    // first, and its false ends the start before anything is registered.
    player.startScripting = [startBefore](const TPlayerSettings& settings) {
        if (startBefore && !startBefore(settings)) return false;
        // Asked for only after the earlier hook has run, so a state created there is seen. Having
        // no state counts as success, with no commands installed.
        lua_State* L = TLuaHost::GetState();
        if (!L) return true;
        AttachScripting(TLuaHost::GetDataSet());
        RegisterObjectCommands(L);
        RegisterPlayerCommands(L);
        RegisterGraphicsBindings(L);
        RegisterStoreTables(L);
        RegisterSystemTable(L);
        return true;
    };
    auto stopBefore = player.stopScripting;
    // Undoes the script side before the earlier stop hook runs, the reverse of the start order, so
    // that hook comes last.
    player.stopScripting = [stopBefore] {
        DetachScripting();
        ClearScriptHookNames();
        ResetGraphicsBindings();
        SetObjectTweenMethod(nullptr);
        if (stopBefore) stopBefore();
    };
}

namespace {

// Works character by character on the input, so the ampersand of an entity it has just written is
// not escaped again. The text a<b grows from 3 to 6 characters.
std::wstring EscapeHtml(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'&': out += L"&amp;"; break;
        case L'"': out += L"&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// An empty list writes nothing, not even the heading. The heading goes in unescaped, so it must be
// plain text without HTML special characters.
void AppendPairs(std::wstring& html, const wchar_t* heading,
                 const std::vector<std::pair<std::wstring, std::wstring>>& pairs) {
    if (pairs.empty()) return;
    html += std::wstring(L"<h3>") + heading + L"</h3>\n<dl>\n";
    for (const auto& [name, text] : pairs)
        html += L"<dt>" + EscapeHtml(name) + L"</dt><dd>" + EscapeHtml(text) + L"</dd>\n";
    html += L"</dl>\n";
}

}  // namespace

std::wstring CommandReferenceHtml() {
    std::wstring html =
        L"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Script commands</title>\n</head>\n"
        L"<body>\n<h1>Script commands</h1>\n";
    for (const std::string& name : CommandRegistry().Names()) {
        const TArgSyntax* syntax = CommandRegistry().Find(name);
        if (!syntax) continue;
        const std::wstring wide = UTF8ToWide(name.c_str());
        html += L"<h2 id=\"" + wide + L"\">" + wide + L"</h2>\n";
        if (!syntax->Version().empty())
            html += L"<p class=\"version\">Since " + EscapeHtml(syntax->Version()) + L"</p>\n";
        if (!syntax->Description().empty()) html += L"<p>" + EscapeHtml(syntax->Description()) + L"</p>\n";
        // The syntax line is the record's own HTML form.
        html += syntax->HtmlText(wide);
        AppendPairs(html, L"Arguments", syntax->ArgumentDocs());
        // Walks FlagOrder so that flags appear in the order they were added, which iterating the
        // hash table would not give. Each becomes a "short/long" name paired with its doc, the
        // shape AppendPairs takes.
        std::vector<std::pair<std::wstring, std::wstring>> flags;
        for (const std::wstring& shortName : syntax->FlagOrder())
            if (auto* const* flag = syntax->ShortFlags().Find(shortName))
                flags.emplace_back((*flag)->shortName + L"/" + (*flag)->longName, (*flag)->doc);
        AppendPairs(html, L"Flags", flags);
        AppendPairs(html, L"Returns", syntax->ReturnDocs());
        for (const auto& [title, code] : syntax->Examples()) {
            if (!title.empty()) html += L"<h4>" + EscapeHtml(title) + L"</h4>\n";
            html += L"<pre class=\"example\">" + EscapeHtml(code) + L"</pre>\n";
        }
    }
    html += L"</body>\n</html>";
    return html;
}

// The page is built only after the file could be created; a failure there is logged and returned
// as false.
bool WriteCommandReference(const std::wstring& path) {
    TTextFile file;
    if (!file.Create(path)) {
        if (LogLevel >= 0) LogMessage(0, L"Cannot write the command reference \"%s\"", path.c_str());
        return false;
    }
    file.WriteLine(CommandReferenceHtml());
    file.Close();
    return true;
}
