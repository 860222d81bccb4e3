/*
 * Merges the config values and the command line into one TPlayerSettings. MakePlayerSettings
 * starts from the struct's defaults, lays the given config values over them and then the options,
 * so the order of the two blocks decides who wins. It drops bad option texts silently;
 * WarnBadOptions parses the same texts again just to log them.
 */
#include "game/control/PlayerSettings.h"

#include "base/Log.h"
#include "base/WString.h"

const wchar_t kDefaultContainerPassword[] = L"QMCONTAINER5";
const wchar_t kDefaultSavegamePassword[] = L"QMSAVEGAME207";
const wchar_t kDefaultMovieKey[] = L"QMMOVIEKEY";
const wchar_t kDefaultEosEncryptionKey[] = L"51756c6c6d6f72616e2d706c617965722d656f732d63616368652d6b65792d31";

namespace {

// The option is named by its long name from the table, so a bad -r is reported as "resolution".
void WarnOption(const wchar_t* option, const std::wstring& value) {
    if (LogLevel > 0)
        LogMessage(1, L"Invalid value for command line parameter '%s': '%s' ignored", option, value.c_str());
}

}  // namespace

TPlayerSettings MakePlayerSettings(const TConfigValues& config, const TPlayerOptions& options) {
    TPlayerSettings s;
    if (config.language) s.language = *config.language;
    if (config.file) s.file = *config.file;
    // Volumes are taken one by one; one missing from the config stays at 100.
    for (size_t i = 0; i < s.volumes.size(); ++i)
        if (config.volumes[i]) s.volumes[i] = *config.volumes[i];
    if (config.fullscreen) s.fullscreen = *config.fullscreen;
    if (config.resizeable) s.resizeable = *config.resizeable;
    if (config.intro) s.intro = *config.intro;
    // A text that does not parse leaves 0 and 0, the game's own resolution.
    if (config.resolution) ParseWindowResolution(*config.resolution, s.width, s.height);
    if (config.textureCompression) s.textureCompression = *config.textureCompression;
    if (config.brightness) s.brightness = *config.brightness;
    if (config.scriptWarnSeconds) s.scriptWarnSeconds = *config.scriptWarnSeconds;
    if (config.quitWatchdogSeconds) s.quitWatchdogSeconds = *config.quitWatchdogSeconds;
    if (config.logLevel) s.logLevel = *config.logLevel;
    if (config.lockCursor) s.lockCursor = *config.lockCursor;
    if (config.device) s.device = *config.device;
    if (config.password) s.containerPassword = *config.password;
    if (config.savegamePassword) s.savegamePassword = *config.savegamePassword;
    if (config.movieKey) s.movieKey = *config.movieKey;
    if (config.eosEncryptionKey) s.eosEncryptionKey = *config.eosEncryptionKey;
    if (config.maxPictureMegapixels) s.maxPictureMegapixels = *config.maxPictureMegapixels;
    if (config.scriptMemoryMB) s.scriptMemoryMB = *config.scriptMemoryMB;

    // These switches work one way: -w turns full screen off, and its absence leaves the config's
    // choice.
    if (options.window) s.fullscreen = false;
    if (options.resizeable) s.resizeable = true;
    if (options.textureCompression) s.textureCompression = true;
    s.noSounds = options.noSounds;
    s.noVideos = options.noVideos;
    s.depthBufferOpt = options.depthBufferOpt;
    if (options.language) s.language = *options.language;
    if (options.password) s.containerPassword = *options.password;
    // With 1024x768 in the config, a bad option text keeps 1024x768, because the parser writes
    // nothing on failure.
    if (options.resolution) ParseWindowResolution(*options.resolution, s.width, s.height);
    if (options.logLevel) ParseLogLevelName(*options.logLevel, s.logLevel);
    if (options.device) ParseGraphicsDevice(*options.device, s.device);
    if (options.profile) {
        // A kind other than the two below still turns profiling on, with both detail flags false.
        s.profiling = true;
        std::wstring kind = *options.profile;
        MakeLower(kind);
        s.luaProfiling = kind == L"lua";
        s.frameProfiling = kind == L"frame";
    }
    return s;
}

void WarnBadOptions(const TPlayerOptions& options) {
    // The parsed results land in these throwaway variables and no setting changes.
    int32_t a = 0, b = 0;
    EGraphicsDevice device;
    if (options.resolution && !ParseWindowResolution(*options.resolution, a, b))
        WarnOption(L"resolution", *options.resolution);
    if (options.logLevel && !ParseLogLevelName(*options.logLevel, a)) WarnOption(L"loglevel", *options.logLevel);
    if (options.device && !ParseGraphicsDevice(*options.device, device)) WarnOption(L"device", *options.device);
}
