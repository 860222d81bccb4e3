/*
 * Turns the command line into typed options and holds the text parsers that check option values.
 * ParsePlayerCommandLine runs first and feeds the table to the parser; ReadPlayerOptions then asks
 * that parser for the options by short name and stores their texts unchecked. The Parse functions
 * judge such a text later, when settings are made or the debugger address is split. They keep no
 * state, and they leave their out values alone when they answer false, which callers rely on to
 * keep an earlier setting.
 */
#include "game/control/PlayerOptions.h"

#include "base/Hash.h"
#include "base/Utf8.h"
#include "base/WString.h"

// The short names are repeated as literals in ReadPlayerOptions, so a renamed or new row needs the
// same change there. The header's extern declaration gives this const array external linkage.
const TCmdLineEntry kPlayerOptionTable[] = {
    {kCmdLineSwitch, "w", "window", "start in a window", 0, 0},
    {kCmdLineSwitch, "re", "resizeable", "the window can be resized", 0, 0},
    {kCmdLineSwitch, "tc", "compression", "compress textures", 0, 0},
    {kCmdLineSwitch, "ns", "nosounds", "play no sound", 0, 0},
    {kCmdLineSwitch, "nv", "novideos", "play no movies", 0, 0},
    {kCmdLineOption, "prof", "profile", "profile 'lua' or 'frame' over the debug link", 0, 0},
    {kCmdLineOption, "r", "resolution", "window size, as 800x600", 0, 0},
    {kCmdLineOption, "ll", "loglevel", "Error, Warning, Info or Max", 0, 0},
    {kCmdLineOption, "lf", "logfile", "write the log to this file", 0, 0},
    {kCmdLineOption, "s", "savegame", "load this savegame", 1, 0},
    {kCmdLineOption, "g", "graphics", "graphics setting", 0, 0},
    {kCmdLineOption, "l", "language", "language of the game's texts", 0, 0},
    {kCmdLineOption, "uld", "uselocaldir", "'false' keeps the user folder in the roaming folder", 0, 0},
    {kCmdLineSwitch, "dbo", "depthbufferopt", "depth buffer optimisation", 0, 0},
    {kCmdLineOption, "dev", "device", "graphics device: dx11, dx9 or gl", 0, 0},
    {kCmdLineOption, "p", "password", "password of the game's containers", 0, 0},
    {kCmdLineOption, "sc", "scene", "start at this scene", 0, 0},
    {kCmdLineOption, "deb", "debugger", "host:port of the debugger tool", 0, 0},
    {kCmdLineOption, "dec", "decode", "decode a savegame and stop", 0, 0},
    {kCmdLineSwitch, "net", "network", "read the game's files over the debug link", 0, 0},
    {kCmdLineOption, "sp", "savepath", "user folder for settings, log and savegames", 0, 0},
    {kCmdLineSwitch, "doc", "gendoc", "write the field documentation and exit", 0, 0},
    {kCmdLineParam, "file", "file", "the game file", 0, 0},
    {kCmdLineEnd, nullptr, nullptr, nullptr, 0, 0},
};

namespace {

std::wstring Lower(std::wstring text) { return MakeLower(text); }

// An option that was not given comes back as nullopt, so callers can tell it from a given text and
// keep the config's value.
std::optional<std::wstring> Value(const TCmdLineParser& parser, const wchar_t* name) {
    std::wstring value;
    if (!parser.FoundString(name, value)) return std::nullopt;
    return value;
}

}  // namespace

bool ParseGraphicsDevice(const std::wstring& text, EGraphicsDevice& out) {
    const std::wstring name = Lower(text);
    if (name == L"dx11") {
        out = EGraphicsDevice::kDX11;
    } else if (name == L"dx9") {
        out = EGraphicsDevice::kDX9;
    } else if (name == L"gl") {
        out = EGraphicsDevice::kGL;
    } else {
        // out is still unwritten here, so a device read from the config survives a mistyped
        // option.
        return false;
    }
    return true;
}

const wchar_t* GraphicsDeviceName(EGraphicsDevice device) {
    switch (device) {
    case EGraphicsDevice::kDX11: return L"dx11";
    case EGraphicsDevice::kDX9: return L"dx9";
    case EGraphicsDevice::kGL: return L"gl";
    // Takes kDefault as well as a number cast to the enum that names no device.
    default: return L"default";
    }
}

bool ParseLogLevelName(const std::wstring& text, int32_t& out) {
    // The position in this list is the level, so "Info" gives 2; the order and the loop's bound of
    // 4 belong together.
    static const wchar_t* const kNames[] = {L"error", L"warning", L"info", L"max"};
    const std::wstring name = Lower(text);
    for (int32_t level = 0; level < 4; ++level) {
        if (name == kNames[level]) {
            out = level;
            return true;
        }
    }
    return false;
}

bool ParseWindowResolution(const std::wstring& text, int32_t& width, int32_t& height) {
    int w = 0;
    int h = 0;
    // A window side beyond what any display or texture reaches cannot be
    // opened: such a stored value must fall back, not stop the start.
    constexpr int kMaxSide = 16384;
    // Parsing goes into locals first, so a half-good text cannot change one side: "800x600" gives
    // 800 and 600, while "800x16385" leaves both out values as they were.
    if (!ParseResolution(text, w, h) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    width = w;
    height = h;
    return true;
}

TPlayerOptions ReadPlayerOptions(const TCmdLineParser& parser) {
    TPlayerOptions o;
    o.window = parser.Found(L"w");
    o.resizeable = parser.Found(L"re");
    o.textureCompression = parser.Found(L"tc");
    o.noSounds = parser.Found(L"ns");
    o.noVideos = parser.Found(L"nv");
    o.profile = Value(parser, L"prof");
    o.resolution = Value(parser, L"r");
    o.logLevel = Value(parser, L"ll");
    o.logFile = Value(parser, L"lf");
    o.savegame = Value(parser, L"s");
    o.graphics = Value(parser, L"g");
    o.language = Value(parser, L"l");
    o.useLocalDir = Value(parser, L"uld");
    o.depthBufferOpt = parser.Found(L"dbo");
    o.device = Value(parser, L"dev");
    o.password = Value(parser, L"p");
    o.scene = Value(parser, L"sc");
    o.debugger = Value(parser, L"deb");
    o.decode = Value(parser, L"dec");
    o.network = parser.Found(L"net");
    o.savePath = Value(parser, L"sp");
    o.gendoc = parser.Found(L"doc");
    o.gameFile = parser.GetParam();
    return o;
}

void ParsePlayerCommandLine(TCmdLineParser& parser, int argc, char** argv) {
    // Parse works on the arguments and the table, so both are set before it.
    parser.SetCmdLine(argc, argv);
    parser.SetDesc(kPlayerOptionTable);
    parser.Parse();
}

bool ParseDebuggerAddress(const std::wstring& text, std::string& host, int& port) {
    // The last colon splits the text, so a host may contain colons itself: "::1:8000" gives host
    // "::1" and port 8000. A colon at position 0 means there is no host.
    const size_t colon = text.rfind(L':');
    if (colon == std::wstring::npos || colon == 0) return false;
    int32_t number = 0;
    // The port is checked before host is written, so "pc:65536" is refused with both out values
    // unchanged.
    if (!ParsePositiveDecimal(text.substr(colon + 1), number) || number > 65535) return false;
    host = ToUTF8(text.substr(0, colon));
    port = number;
    return true;
}
