// A program's sampler named by picture file, as a game's script sets it
// (shaderUniform with a picture path): once the renderer runs, the picture
// is read like every other picture and shows through the program.
#include <GL/glew.h>

#include <cstdlib>

#include "base/FileTestSupport.h"
#include "base/GameDataPath.h"
#include "render/RenderTestSupport.h"

namespace {

const char* const kVertex = "//gl_100\nattribute vec2 position;\nattribute vec2 uv;\nuniform mat4 mvp_mat;\n"
                            "varying vec2 v_uv;\n"
                            "void main() { v_uv = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }\n";
// The picture is sampled at its centre for every fragment, so the whole quad takes one colour.
// Multiplying texel by 0.0 removes its colour yet keeps the uniform referenced; a GLSL compiler
// may drop one that is not.
const char* const kFragment =
    "//gl_100\nuniform sampler2D texel;\nuniform sampler2D key;\nvarying vec2 v_uv;\n"
    "void main() { gl_FragColor = texture2D(key, vec2(0.5)) + 0.0 * texture2D(texel, v_uv); }\n";

class SamplerPictures : public RendererTest {};

TEST_F(SamplerPictures, APictureFileNamedForASamplerShowsThroughTheProgram) {
    ScopedTempDir dir;
    const std::string png = dir.OS("key.png");
    // A single flat colour makes filtering and the exact sample position irrelevant. The shell
    // returns the status of pnmtopng, the last command in the pipe.
    ASSERT_EQ(std::system(("ppmmake rgb:c8/28/5a 4 4 | pnmtopng > '" + png + "' 2>/dev/null").c_str()), 0)
        << "netpbm's ppmmake and pnmtopng are needed";
    MakeRenderer(kSurfaceWidth, kSurfaceHeight);
    device->BindBackBuffer();
    SetGameDataFolders({dir.Engine("")});
    std::unique_ptr<TShader> program(device->CreateShader());
    ASSERT_TRUE(program->CreateRuntime(kFragment, kVertex, nullptr, nullptr));
    // Capture starts after the program is built, so the counts below cover only the call that
    // names the file.
    GLLogCapture log;
    program->SetTextureFile("key", png.c_str());
    EXPECT_EQ(log.Count("no picture loader"), 0);
    EXPECT_EQ(log.Count("Cannot load"), 0);

    std::unique_ptr<TTexture> black(device->CreateTexture());
    TTextureOptions options;
    options.width = options.height = 1;
    black->Create(options);
    // Black times 0.0 adds nothing, so the colour read back can only come from the key sampler.
    const uint8_t zero[4] = {0, 0, 0, 255};
    black->Upload(zero);
    program->Use();
    program->Apply();
    DrawTexturedQuad(*program, *black, float(kSurfaceWidth), float(kSurfaceHeight), 0, 0, float(kSurfaceWidth),
                     float(kSurfaceHeight));
    // The folder list outlives this test, so it is emptied before the temporary folder goes.
    SetGameDataFolders({});
    EXPECT_TRUE(Near(WindowPixel(kSurfaceWidth / 2, kSurfaceHeight / 2), RGBA{0xc8, 0x28, 0x5a, 255}, 2));
}

}  // namespace
