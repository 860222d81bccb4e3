#pragma once
// The settings the player runs with: built-in defaults, then what the
// config.ini files say, then the command line, which wins over both.
#include <array>
#include <cstdint>
#include <string>

#include "game/control/ConfigIni.h"
#include "game/control/PlayerOptions.h"

// Built-in defaults of the secrets. Each can be replaced: the container
// password by option p or the key Password, the savegame password by the key
// SavegamePassword, the movie key by the key MovieKey, the key the Epic
// store's platform encrypts its cache with by the key EosEncryptionKey. None
// is ever logged.
extern const wchar_t kDefaultContainerPassword[];
extern const wchar_t kDefaultSavegamePassword[];  // 13 upper-case letters and digits
extern const wchar_t kDefaultMovieKey[];          // 10 upper-case letters and digits
extern const wchar_t kDefaultEosEncryptionKey[];  // 64 hexadecimal digits

struct TPlayerSettings {
    std::wstring language;  // empty: the game's own default
    std::wstring file;      // File: the game file named by config.ini
    std::array<int32_t, kVolumeCount> volumes{100, 100, 100, 100, 100};
    bool fullscreen = true;
    bool resizeable = false;
    bool intro = true;
    int32_t width = 0;  // 0: the game's resolution
    int32_t height = 0;
    bool textureCompression = false;
    double brightness = 1.0;
    double scriptWarnSeconds = 5.0;    // a call into a script running longer is logged; 0: never
    double quitWatchdogSeconds = 3.0;  // a quit not carried out this long after the request ends the process; 0: never
    int32_t logLevel = 2;
    bool lockCursor = false;
    EGraphicsDevice device = EGraphicsDevice::kDefault;
    bool noSounds = false;
    bool noVideos = false;
    bool depthBufferOpt = false;
    bool profiling = false;
    bool luaProfiling = false;
    bool frameProfiling = false;
    std::wstring containerPassword = kDefaultContainerPassword;
    std::wstring savegamePassword = kDefaultSavegamePassword;
    std::wstring movieKey = kDefaultMovieKey;
    std::wstring eosEncryptionKey = kDefaultEosEncryptionKey;
    int32_t maxPictureMegapixels = 64;
    int32_t scriptMemoryMB = 1024;
};

// The settings for the given config values and options. An option value that
// does not parse (a bad resolution, device or log level) leaves the config's
// value in place.
TPlayerSettings MakePlayerSettings(const TConfigValues& config, const TPlayerOptions& options);
// Logs one warning for each such option value.
void WarnBadOptions(const TPlayerOptions& options);
