#pragma once
// The player's config.ini: lines of a key, '=' and a value; blanks around key
// and value do not count, a value may be put in double quotes, and a line
// whose first non-blank character is ' or # is a comment. Keys are compared
// without regard to case.
//
// The program folder's file is read first, then the user folder's, whose
// values replace the first's. A line that is not a key and a value, an
// unknown key and a value that does not suit its key are skipped with a
// warning naming the file and the line; the rest of the file still counts.
// A line that is not a key and a value is named by its number only: it may
// hold a secret written with the wrong separator.
//
// At a normal exit the five volumes are written back into the user folder's
// file as "MusicVolume = %d" and the like: the volume lines are replaced in
// place, missing ones are appended, every other line stays as it was, and the
// new file replaces the old one only once it is completely on the disk.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/control/PlayerOptions.h"

// The volume levels in the order the settings keep them.
enum EVolume : int32_t {
    kMusicVolume = 0,
    kSoundVolume = 1,
    kSpeechVolume = 2,
    kMovieVolume = 3,
    kGlobalVolume = 4,
    kVolumeCount = 5,
};

// The config.ini key of a volume ("MusicVolume" and so on).
const wchar_t* VolumeKey(int32_t volume);

// What config files said; an empty field was not set by any file read so far.
struct TConfigValues {
    std::optional<std::wstring> language;
    std::optional<std::wstring> file;
    std::array<std::optional<int32_t>, kVolumeCount> volumes;
    std::optional<bool> fullscreen;
    std::optional<bool> resizeable;
    std::optional<bool> intro;
    std::optional<std::wstring> resolution;  // checked: "<width>x<height>"
    std::optional<bool> textureCompression;  // UseTextureCompression
    std::optional<double> brightness;
    std::optional<int32_t> logLevel;  // LogLevel: Error, Warning, Info, Max
    std::optional<bool> lockCursor;
    std::optional<EGraphicsDevice> device;         // Device: dx11, dx9, gl
    std::optional<std::wstring> password;          // Password: the data containers
    std::optional<std::wstring> savegamePassword;  // SavegamePassword
    std::optional<std::wstring> movieKey;          // MovieKey
    std::optional<std::wstring> eosEncryptionKey;  // EosEncryptionKey: 64 hexadecimal digits
    std::optional<double> scriptWarnSeconds;       // ScriptWarnSeconds: a script running longer is logged
    // QuitWatchdogSeconds: a quit request not carried out this long after it
    // is made ends the process
    std::optional<double> quitWatchdogSeconds;
    // MaxPictureMegapixels: the largest picture decoded, in Mi pixels
    std::optional<int32_t> maxPictureMegapixels;
    std::optional<int32_t>
        scriptMemoryMB;  // ScriptMemoryMB: the cap on the Lua state's memory and on one Orvek allocation
};

// The ranges of the two limits; a value outside is skipped as a bad value.
constexpr int32_t kMaxPictureMegapixels = 4096;
constexpr int32_t kMinScriptMemoryMB = 16;
constexpr int32_t kMaxScriptMemoryMB = 65536;
constexpr double kMaxQuitWatchdogSeconds = 3600;

// Reads one config file over values (what it sets replaces what was there).
// False when there is no such file; a file that exists but cannot be read is
// reported as an error.
bool ReadConfigIni(const std::wstring& path, TConfigValues& values);
// The same for text already in memory; name is what warnings call it.
void ParseConfigText(const std::string& utf8, const std::wstring& name, TConfigValues& values);

// What a reader of settings lines made of one key and its value.
enum class ESettingsLine { kTaken, kUnknownKey, kBadValue };
using TSettingsLineReader = std::function<ESettingsLine(const std::wstring& key, const std::wstring& value)>;
// Reads settings lines as config.ini is read (blanks around key and value,
// quotes, comments) and hands each key and value to take. Every line left
// out (a malformed one, a section header, an unknown key, a bad value) is
// logged as a warning with the name and the line number.
void ReadSettingsText(const std::string& utf8, const std::wstring& name, const TSettingsLineReader& take);
// The same for a file; false when there is none, or (logged) when it cannot
// be read.
bool ReadSettingsFile(const std::wstring& path, const TSettingsLineReader& take);

// Writes the five volumes (0..100) back into the file at path as described
// above, creating it when it does not exist. False, with the old file left
// as it was and an error logged, when it cannot be read or written.
bool WriteConfigVolumes(const std::wstring& path, const std::array<int32_t, kVolumeCount>& volumes);
// The text that write produces from the old file's text.
std::string MergeConfigVolumes(const std::string& oldText, const std::array<int32_t, kVolumeCount>& volumes);
