// Every test of this executable ends with the audio output closed and SDL
// shut down, as a player process starts. A test that leaves the output open
// (a movie or a volume change opens it on demand) or an SDL subsystem
// running fails here, by name; the state is then cleared so that the tests
// after it start clean. Left alone it breaks tests far away, depending on
// their order: the next player finds the output already open although it
// was started without sound, or takes a window event queued before it began
// (a hidden window) and waits for the next event forever.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "audio/output/AudioDevice.h"

namespace {

class TProcessStateCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::string left;
        if (IsAudioDeviceReady()) {
            left += " the audio output";
            CloseAudioDevice();
        }
        if (const Uint32 running = SDL_WasInit(SDL_INIT_EVERYTHING)) {
            left += " SDL subsystems 0x" + ToHex(running);
            SDL_Quit();
        }
        // The framework's own printer hears of the end after this listener,
        // so the failure is reported with the test that caused it.
        if (!left.empty()) ADD_FAILURE() << "The test left" << left << " running";
    }

    static std::string ToHex(Uint32 value) {
        char text[16];
        SDL_snprintf(text, sizeof text, "%x", value);
        return text;
    }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TProcessStateCheck);
    return true;
}();

}  // namespace
