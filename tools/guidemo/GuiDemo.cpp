// Opens the widget demo window for a person to try: an 800 x 600 window with
// the default skin, the GUI drawn every frame and every SDL event handed to
// it. Options: --skin FOLDER (default: the source tree's skins/0/),
// --frames N (quit after N frames, for unattended runs), --shot FILE (writes
// the last frame as a binary PPM picture), --page N (the notebook page shown
// first).
#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/SubSystemGL.h"
#include "gui/Container.h"
#include "gui/SdlInput.h"
#include "gui/skin/CssSkin.h"
#include "gui/skin/StyleSheet.h"
#include "gui/widgets/DemoWindow.h"
#include "gui/widgets/Notebook.h"
#include "render/Renderer.h"
#include "render/pictures/PictureRenderer.h"

namespace {
constexpr int32_t kWidth = 800, kHeight = 600;

bool WriteShot(const std::string& path) {
    std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
    // OpenGL's rows run bottom up.
    for (int32_t row = kHeight - 1; row >= 0; --row)
        std::fwrite(pixels.data() + size_t(row) * kWidth * 3, 1, size_t(kWidth) * 3, file);
    return std::fclose(file) == 0;
}

int Fail(const char* what) {
    std::fprintf(stderr, "qm_gui_demo: %s: %s\n", what, SDL_GetError());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    std::string skinFolder = std::string(QM_SOURCE_DIR) + "/skins/0/";
    long frameLimit = -1;
    std::string shotPath;
    int32_t page = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--skin") == 0 && i + 1 < argc) {
            skinFolder = argv[++i];
            if (!skinFolder.empty() && skinFolder.back() != '/') skinFolder += '/';
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frameLimit = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
            page = int32_t(std::strtol(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            shotPath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: qm_gui_demo [--skin FOLDER] [--frames N] [--page N] [--shot FILE]\n");
            return 2;
        }
    }

    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("SDL_Init");
    SDL_Window* window = SDL_CreateWindow("Quillmoran widgets", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL);
    if (!window) return Fail("SDL_CreateWindow");
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return Fail("SDL_GL_CreateContext");
    int status = 0;
    {
        TGraphicsSubSystemGL device;
        if (!device.Init(kWidth, kHeight)) return Fail("graphics device");
        device.SetSurfaceSize(kWidth, kHeight, false);
        device.BindBackBuffer();
        SetGraphicsSubSystem(&device);
        TPoint surface(kWidth, kHeight), render(kWidth, kHeight);
        TRect viewport;
        auto renderer = std::make_unique<TRenderer>(true, 1, false, false, false, surface);
        if (!renderer->InitGraphics(&surface, &render, &viewport)) {
            std::fprintf(stderr, "qm_gui_demo: the renderer could not start\n");
            status = 1;
        } else {
            SetRenderer(renderer.get());
            SetPictureRenderer(renderer.get());
            {
                CssSkin skin;
                skin.SetFolder(skinFolder);
                SetCurrentSkin(&skin);
                skin.Load();
                auto root = std::make_unique<BaseContainer>();
                root->Resize(kWidth, kHeight);
                std::unique_ptr<GuiDemoWindow> demo = BuildGuiDemoWindow(root.get(), skinFolder, kWidth, kHeight);
                demo->notebook->SetSelection(page);
                SDL_StartTextInput();
                bool quit = false;
                for (long frame = 0; !quit && frame != frameLimit; ++frame) {
                    DeliverSdlEvents(*root, &quit);
                    renderer->BeginScene(true, 0);
                    root->Draw();
                    const bool last = frame + 1 == frameLimit;
                    if (last && !shotPath.empty()) {
                        renderer->EndScene(false, true);
                        if (!WriteShot(shotPath)) {
                            std::fprintf(stderr, "qm_gui_demo: cannot write %s\n", shotPath.c_str());
                            status = 1;
                        }
                        device.Present();
                    } else {
                        renderer->EndScene(true, true);
                    }
                    SDL_Delay(16);
                }
                root.reset();
                SetCurrentSkin(nullptr);
                GetStyleSheet().Clear();
            }
            SetPictureRenderer(nullptr);
            SetRenderer(nullptr);
        }
        renderer.reset();
        SetGraphicsSubSystem(nullptr);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
