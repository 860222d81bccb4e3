// One animated model of 5,000 triangles (a 50 x 50 grid on two bones) posed
// and rendered into its 1024 x 1024 four-sample target, resolved and
// mipmapped, each frame finished with glFinish so that Mesa's drawing threads
// are counted. The anchor does the same draw in plain GL with the same
// skinning program: its own buffers and targets, the same bone matrices from
// the importer's node tree evaluated by hand once per frame.
#include <GL/glew.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../../tests/render/models/RiggedGltf.h"
#include "../BenchClocks.h"
#include "GLBenchContext.h"
#include "graphicslib/GLState.h"
#include "graphicslib/SubSystemGL.h"
#include "render/models/Model3D.h"
#include "render/models/Model3DAnimator.h"

namespace {

using namespace qm3d;

// Builds the model and a raw GL twin of it before timing starts, then in each iteration times the
// model's Render first and the twin's draw second, at the same time value. The twin takes its
// vertices, matrices and light from the model, so the model has to be set up and given its
// settings first. The raw calls go behind the back of the device's state cache, so the cache is
// reset after the setup, between the two sides and after each iteration.
void BM_ModelAnimatedDraw(benchmark::State& state) {
    TGLBenchContext& c = TGLBenchContext::Get();
    if (!c.ready) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // A 50 x 50 grid with two triangles to a cell gives the 5,000 triangles.
    const std::string text = qm3dtest::RiggedGltf(false, 50, 50);
    auto model = std::make_unique<TModel3D>();
    if (!model->LoadFromMemory(L"bench.gltf", reinterpret_cast<const uint8_t*>(text.data()), text.size()) ||
        !model->SetUp()) {
        state.SkipWithError("the model did not set up");
        return;
    }
    TModel3DSettings settings;
    settings.lightZ = 1;
    settings.ambientColour = 0x202020;
    // Must come before the matrices and the light are read below, as the anchor draws with what
    // the model holds at that point.
    model->ApplySettings(-90, settings);

    // The anchor's copy: the converted vertices, its own buffers, program
    // and targets.
    const aiScene* scene = model->GetScene();
    // The anchor draws this one mesh, and the triangle counter at the end counts its faces alone.
    const aiMesh* mesh = scene->mMeshes[0];
    TModel3DMesh converted;
    ConvertModelMesh(scene, mesh, converted);
    std::unique_ptr<TShader> program(c.device->CreateShader());
    program->Load("3d_diffuse.bin");
    // The cast holds as long as the device's CreateShader returns a GLShader. The id is a bare
    // handle, so the program object stays alive through the loop.
    const GLuint id = static_cast<GLShader*>(program.get())->program;
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    // The converted vertices are counted in bytes, so their size goes in as it is; the indices are
    // counted in elements of 4 bytes, hence the factor below.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(converted.vertices.size()), converted.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(converted.indices.size() * 4), converted.indices.data(),
                 GL_STATIC_DRAW);
    GLuint msFbo, msColour, msDepth, fbo, colour;
    glGenFramebuffers(1, &msFbo);
    glGenRenderbuffers(1, &msColour);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 1024, 1024);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    // Depth needs the same sample count as colour, or the framebuffer would be incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, 1024, 1024);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    // Allocates level 0 only. The mipmapped filter set next needs the whole chain, 11 levels from
    // 1024 down to 1, which glGenerateMipmap fills in each frame.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1024, 1024, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The setup bound buffers and targets with raw calls; without this the model's first Render
    // could trust bindings that are no longer there.
    ResetGLStateCache();
    const GLint inputs[4] = {glGetAttribLocation(id, "inPosition"), glGetAttribLocation(id, "inNormal"),
                             glGetAttribLocation(id, "inColor"), glGetAttribLocation(id, "inBoneWeights")};
    const GLint boneInput = glGetAttribLocation(id, "inBoneIndices");
    // Component counts and byte offsets within the 72-byte vertex: position at 0, normal at 16,
    // colour at 28, weights at 56. The bone indices are four floats at 40 and are set up apart
    // from these.
    const GLint sizes[4] = {4, 3, 4, 4}, offsets[4] = {0, 16, 28, 56};
    // Copied once before the loop, so the anchor keeps these matrices for every frame.
    const TMatrix4 modelMatrix = model->GetModelMatrix();
    const TMatrix4 mvp = Mul(Mul(model->GetCamera()->GetProjection(), model->GetCamera()->GetView()), modelMatrix);
    const TModel3DLight& light = *model->GetLight();

    // The plain pose: its own animator over the same scene.
    TModel3DAnimator animator(scene, 0);
    // Takes the first direct child of the root that carries a mesh; deeper nodes are not searched.
    // The bone matrices are asked for relative to this node.
    const aiNode* body = nullptr;
    for (unsigned i = 0; i < scene->mRootNode->mNumChildren && !body; ++i)
        if (scene->mRootNode->mChildren[i]->mNumMeshes > 0) body = scene->mRootNode->mChildren[i];
    if (!body) {
        state.SkipWithError("no mesh node");
        return;
    }
    // 60 matrices of 16 floats, the same 60 that the boneMatrices upload below sends.
    std::vector<float> bones(60 * 16);
    benchclocks::TSpans ours, anchor;
    int32_t now = 0;
    for (auto _ : state) {
        now += 16;
        ours.Time([&] {
            model->Render(now, 1000, nullptr);
            // Waiting inside the span also keeps this side's unfinished work from running on into
            // the anchor's time.
            glFinish();
        });
        ResetGLStateCache();
        anchor.Time([&] {
            animator.Evaluate(now, 1000);
            const std::vector<aiMatrix4x4>& m = animator.GetBoneMatrices(body, 0);
            // Assimp stores matrices by row and GL reads them by column, so each one is transposed
            // on the way: the x translation of bone 1, m[1][0][3], lands at 1 * 16 + 3 * 4 + 0 =
            // 28. Slots past the mesh's own bones get the identity.
            for (int b = 0; b < 60; ++b)
                for (int r = 0; r < 4; ++r)
                    for (int k = 0; k < 4; ++k)
                        bones[b * 16 + k * 4 + r] = b < int(m.size()) ? m[b][r][k] : (r == k ? 1.0f : 0.0f);
            glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
            glViewport(0, 0, 1024, 1024);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            glUseProgram(id);
            // The locations are looked up by name in every frame, so that cost is part of the
            // anchor's time.
            glUniformMatrix4fv(glGetUniformLocation(id, "modelMatrix"), 1, GL_FALSE, modelMatrix.m);
            glUniformMatrix4fv(glGetUniformLocation(id, "modelViewProjectionMatrix"), 1, GL_FALSE, mvp.m);
            glUniformMatrix4fv(glGetUniformLocation(id, "boneMatrices"), 60, GL_FALSE, bones.data());
            glUniform3fv(glGetUniformLocation(id, "lightPosition"), 1, light.position);
            glUniform4fv(glGetUniformLocation(id, "lightAmbientColor"), 1, light.ambient);
            glUniform4fv(glGetUniformLocation(id, "lightDiffuseColor"), 1, light.diffuse);
            glUniform1i(glGetUniformLocation(id, "useTexture"), 0);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            for (int a = 0; a < 4; ++a) {
                glEnableVertexAttribArray(GLuint(inputs[a]));
                // Colour, at a == 2, is read as bytes without normalising: a byte of 255 reaches
                // the program as 255.0, not 1.0.
                glVertexAttribPointer(GLuint(inputs[a]), sizes[a], a == 2 ? GL_UNSIGNED_BYTE : GL_FLOAT, GL_FALSE, 72,
                                      reinterpret_cast<const void*>(intptr_t(offsets[a])));
            }
            glEnableVertexAttribArray(GLuint(boneInput));
            glVertexAttribPointer(GLuint(boneInput), 4, GL_FLOAT, GL_FALSE, 72, reinterpret_cast<const void*>(40));
            glDrawElements(GL_TRIANGLES, GLsizei(converted.indices.size()), GL_UNSIGNED_INT, nullptr);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
            // Resolves the four samples into the texture's level 0. A multisample blit requires
            // source and destination rectangles of the same size.
            glBlitFramebuffer(0, 0, 1024, 1024, 0, 0, 1024, 1024, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindTexture(GL_TEXTURE_2D, colour);
            // Has to follow the resolve, since the smaller levels are computed from level 0.
            glGenerateMipmap(GL_TEXTURE_2D);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glFinish();
        });
        // Done outside both spans, so that the next Render starts from a cache that claims nothing
        // about the anchor's bindings.
        ResetGLStateCache();
        benchmark::DoNotOptimize(bones.data());
    }
    // Switched off before the buffers go, so that a later draw doesn't fetch from attributes that
    // pointed into them.
    for (int a = 0; a < 4; ++a) glDisableVertexAttribArray(GLuint(inputs[a]));
    glDisableVertexAttribArray(GLuint(boneInput));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glDeleteFramebuffers(1, &msFbo);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &msColour);
    glDeleteRenderbuffers(1, &msDepth);
    glDeleteTextures(1, &colour);
    ResetGLStateCache();
    benchclocks::PublishRatio(state, "ratio", "model", ours, "plain", anchor);
    state.counters["triangles"] = double(mesh->mNumFaces);
}
// Wall time decides how many iterations run, while the CPU time reported covers all threads of the
// process.
BENCHMARK(BM_ModelAnimatedDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
