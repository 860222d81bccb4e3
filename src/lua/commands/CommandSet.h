#pragma once
// Inside the command layer: the definitions of the commands, each defined
// beside its class, collected in order by CommandDefinitions().
#include "base/Easing.h"
#include "lua/commands/ArgSyntax.h"
#include "lua/commands/Command.h"
#include "lua/commands/ScriptCommands.h"

extern const TCommandDefinition kGetObjectCommand;
extern const TCommandDefinition kGetTimeCommand;
extern const TCommandDefinition kStartActionCommand;
extern const TCommandDefinition kStopActionCommand;
extern const TCommandDefinition kStartAnimationCommand;
extern const TCommandDefinition kStopAnimationCommand;
extern const TCommandDefinition kRegisterEventHandlerCommand;
extern const TCommandDefinition kUnregisterEventHandlerCommand;
extern const TCommandDefinition kRegisterHookFunctionCommand;
extern const TCommandDefinition kGetPropertyCommand;
extern const TCommandDefinition kInitGameClientCommand;
extern const TCommandDefinition kGetGameClientStatCommand;
extern const TCommandDefinition kSetGameClientStatCommand;
extern const TCommandDefinition kResetGameClientStatsCommand;
extern const TCommandDefinition kGetGameClientAchievementCommand;
extern const TCommandDefinition kSetGameClientAchievementCommand;
extern const TCommandDefinition kStartDefaultBrowserCommand;
extern const TCommandDefinition kStartObjectTweenCommand;
extern const TCommandDefinition kStartTweenCommand;
extern const TCommandDefinition kCreateEventCommand;
extern const TCommandDefinition kGetVolumeCommand;
extern const TCommandDefinition kSetVolumeCommand;
extern const TCommandDefinition kStartSoundCommand;
extern const TCommandDefinition kStopSoundCommand;
extern const TCommandDefinition kGetSoundIdCommand;
extern const TCommandDefinition kGetSoundPropertyCommand;
extern const TCommandDefinition kSetSoundPropertyCommand;
extern const TCommandDefinition kToggleSoundPauseCommand;
extern const TCommandDefinition kShaderCompileCommand;
extern const TCommandDefinition kShaderSetOptionsCommand;
extern const TCommandDefinition kShaderUniformCommand;
extern const TCommandDefinition kGetCursorPosCommand;
extern const TCommandDefinition kSetCursorPosCommand;
extern const TCommandDefinition kGetWindowBrightnessCommand;
extern const TCommandDefinition kSetWindowBrightnessCommand;
extern const TCommandDefinition kGetWindowModeCommand;
extern const TCommandDefinition kToggleWindowModeCommand;
extern const TCommandDefinition kSetWindowSizeCommand;
extern const TCommandDefinition kSetWindowTitleCommand;
extern const TCommandDefinition kCreateScreenshotCommand;
extern const TCommandDefinition kIsPointInsidePolygonCommand;
extern const TCommandDefinition kReplaceGameCommand;
extern const TCommandDefinition kStartHapticRumbleCommand;
extern const TCommandDefinition kStopHapticRumbleCommand;
extern const TCommandDefinition kStartHapticEffectCommand;
extern const TCommandDefinition kStopHapticEffectCommand;
extern const TCommandDefinition kCreateHapticEffectConstantCommand;
extern const TCommandDefinition kCreateHapticEffectPeriodicCommand;
extern const TCommandDefinition kCreateHapticEffectConditionCommand;
extern const TCommandDefinition kCreateHapticEffectRampCommand;
extern const TCommandDefinition kCreateHapticEffectLeftRightCommand;

// A game point in window pixels: scaled from the game's resolution into the
// letterboxed view and truncated toward zero.
TPoint GameToWindowPoint(TPoint game, TPoint resolution, const TRect& view);

inline constexpr const wchar_t* kPlayerCommands = L"QulPlayerCmds";
inline constexpr const wchar_t* kObjectCommands = L"QulObjectCmds";

// Groups are told apart by their text: each translation unit may hold its own
// copy of a group's literal (sanitizer builds never merge them), so the
// pointers of one group need not be equal.
bool IsObjectCommand(const TCommandDefinition& command);

// The definition of a command class Cmd with its builder.
template <class Cmd>
constexpr TCommandDefinition DefineCommand(void (*build)(TArgSyntax&), const wchar_t* group = kPlayerCommands) {
    return TCommandDefinition{Cmd::kName, &CommandEntry<Cmd>, build, group};
}

// Readers of converted values with the member's default when not given.
inline std::wstring StringOr(const TScriptValue* value, const std::wstring& fallback = {}) {
    return value ? value->GetString() : fallback;
}
inline bool BoolOr(const TScriptValue* value, bool fallback) { return value ? value->GetBool() : fallback; }
inline int32_t IntOr(const TScriptValue* value, int32_t fallback) { return value ? value->GetInt() : fallback; }

// An easing number's curve, or a warning "Unsupported property '%d'." and null.
TEaseFunction EaseOfNumber(int32_t number);
