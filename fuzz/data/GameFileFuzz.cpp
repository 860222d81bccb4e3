// Fuzz target for the game's own files with the real game schema: the input
// is loaded as a project (one pass, as tools load one) and as a savegame
// state, each through the file path the player takes, with the upgrade from
// the data version the file names. Anything must be refused with a logged
// error or loaded; what loaded must save again.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/game/QuillmoranGame.h"

namespace {

std::string gFolder;

bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    char folder[] = "/tmp/qm-fuzz-game-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    gFolder = folder;
    std::atexit([] { rmdir(gFolder.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // New names every run: the file layer may keep what it learnt about a
    // path it has opened before.
    static uint64_t run = 0;
    ++run;
    const std::string project = gFolder + "/game" + std::to_string(run) + ".qzt";
    const std::string state = gFolder + "/state" + std::to_string(run) + ".xml";
    if (!WriteInput(project, data, size) || !WriteInput(state, data, size)) std::abort();
    {
        TQuillmoranGame game;
        // Engine paths (backslashes); changeFolder finds the bare file name
        // in the scratch folder.
        if (game.LoadProject(NormalizedPath(WStringFromUTF8(project.c_str())), L"", 2, true, TProgressReceiver()))
            (void)game.SaveToString();
    }
    {
        TQuillmoranGame game;
        if (game.LoadFile(NormalizedPath(WStringFromUTF8(state.c_str())), L"")) (void)game.SaveToString();
    }
    std::remove(project.c_str());
    std::remove(state.c_str());
    return 0;
}
