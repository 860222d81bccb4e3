#pragma once
// A hidden window on SDL's offscreen driver as the main window, and the
// in-memory Direct3D devices installed, for one test.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/EngineGlobals.h"
#include "base/FileTestSupport.h"
#include "platform/d3d/D3DBytecode.h"
#include "platform/d3d/D3DStandIn.h"

class D3DWindowTest : public ::testing::Test {
protected:
    ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    SDL_Window* window = nullptr;

    void SetUp() override { Open(TD3DStandInConfig()); }
    void TearDown() override { Close(); }

    void Open(const TD3DStandInConfig& config, int width = 64, int height = 48) {
        Close();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("d3d", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        MainWindow = window;
        InstallD3DStandIns(config);
    }
    void Close() {
        if (!window) return;
        RemoveD3DStandIns();
        MainWindow = nullptr;
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// One Direct3D entry of a container: variant, stage, layout and code (the
// line feed that ends compiled code is added).
inline std::string D3DEntry(const std::string& variant, const std::string& stage, const std::string& layout,
                            const std::string& code) {
    const std::string body = code + "\n";
    return variant + ";" + stage + ";" + std::to_string(layout.size()) + ";" + layout + std::to_string(body.size()) +
           ";" + body;
}

inline std::string D3DCode(const std::string& target, std::vector<TD3DShaderInput> inputs = {}) {
    TD3DShaderCode code;
    code.target = target;
    code.inputs = std::move(inputs);
    code.body = "// test";
    return EncodeD3DBytecode(code);
}
