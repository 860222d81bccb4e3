// Fuzz target for the player's command line: the input, split at NUL bytes,
// is the argument list; every option's value goes through the readers the
// player hands it to.

#include <cstdint>
#include <string>
#include <vector>

#include "base/CmdLine.h"
#include "base/Log.h"
#include "game/control/PlayerOptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"qmplayer"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    TCmdLineParser parser;
    ParsePlayerCommandLine(parser, static_cast<int>(arguments.size()), argv.data());
    const TPlayerOptions options = ReadPlayerOptions(parser);
    if (options.debugger) {
        std::string host;
        int port = 0;
        if (ParseDebuggerAddress(*options.debugger, host, port) && (host.empty() || port < 1 || port > 65535))
            __builtin_trap();
    }
    if (options.resolution) {
        int32_t width = 0, height = 0;
        (void)ParseWindowResolution(*options.resolution, width, height);
    }
    if (options.logLevel) {
        int32_t level = 0;
        (void)ParseLogLevelName(*options.logLevel, level);
    }
    if (options.device) {
        EGraphicsDevice device;
        if (ParseGraphicsDevice(*options.device, device)) (void)GraphicsDeviceName(device);
    }
    // The generic lookups on numbers as well.
    int number = 0;
    double real = 0;
    (void)parser.FoundLong(L"s", number);
    (void)parser.FoundReal(L"r", real);
    return 0;
}
