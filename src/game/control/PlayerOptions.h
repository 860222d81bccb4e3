#pragma once
// The player's command line: its option table and the options read from it.
//
// Options are recognised by their short names after one '-' (TCmdLineParser);
// the long names are kept for help texts only. Anything the table does not
// know is ignored, and the first argument that does not begin with '-' is the
// game file.
#include <cstdint>
#include <optional>
#include <string>

#include "base/CmdLine.h"

// The program's option table, ended by a kCmdLineEnd record.
extern const TCmdLineEntry kPlayerOptionTable[];

// The graphics device a setting names.
enum class EGraphicsDevice : int32_t {
    kDefault = 0,  // the program chooses (Direct3D 11 when it loads, else OpenGL)
    kDX11 = 1,
    kDX9 = 2,
    kGL = 3,
};

// "dx11", "dx9" or "gl" without regard to case; false for anything else.
bool ParseGraphicsDevice(const std::wstring& text, EGraphicsDevice& out);
const wchar_t* GraphicsDeviceName(EGraphicsDevice device);

// "Error" 0, "Warning" 1, "Info" 2, "Max" 3, without regard to case; false
// for anything else.
bool ParseLogLevelName(const std::wstring& text, int32_t& out);

// "<width>x<height>" with numbers from 1 to 16384; false for anything else.
bool ParseWindowResolution(const std::wstring& text, int32_t& width, int32_t& height);

// What the command line asked for. Options with a value are empty when they
// were not given; switches are false.
struct TPlayerOptions {
    bool window = false;                      // w: start in a window instead of full screen
    bool resizeable = false;                  // re
    bool textureCompression = false;          // tc
    bool noSounds = false;                    // ns
    bool noVideos = false;                    // nv
    std::optional<std::wstring> profile;      // prof: "lua" or "frame"
    std::optional<std::wstring> resolution;   // r: "800x600"
    std::optional<std::wstring> logLevel;     // ll: "Error", "Warning", "Info", "Max"
    std::optional<std::wstring> logFile;      // lf
    std::optional<std::wstring> savegame;     // s: a slot number or a savegame file
    std::optional<std::wstring> graphics;     // g
    std::optional<std::wstring> language;     // l
    std::optional<std::wstring> useLocalDir;  // uld: "false" turns the local folder off
    bool depthBufferOpt = false;              // dbo
    std::optional<std::wstring> device;       // dev: "dx11", "dx9", "gl"
    std::optional<std::wstring> password;     // p: the data-container password
    std::optional<std::wstring> scene;        // sc: start at this scene
    std::optional<std::wstring> debugger;     // deb: "host:port" of the debugger tool
    std::optional<std::wstring> decode;       // dec: a savegame to decode
    bool network = false;                     // net: read the game's files over the debug link
    std::optional<std::wstring> savePath;     // sp: the user folder
    bool gendoc = false;                      // doc: write the field documentation and exit
    std::wstring gameFile;                    // the one parameter; empty when none
};

// Reads every option of the table from a parser that has parsed with it.
TPlayerOptions ReadPlayerOptions(const TCmdLineParser& parser);

// Fills parser with argv and the program's table and parses.
void ParsePlayerCommandLine(TCmdLineParser& parser, int argc, char** argv);

// The "host:port" of option deb split; false (with out values untouched)
// when there is no colon, no host or the port is not a number in 1..65535.
bool ParseDebuggerAddress(const std::wstring& text, std::string& host, int& port);
