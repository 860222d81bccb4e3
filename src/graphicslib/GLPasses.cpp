/*
 * Draws a covering triangle to average multisampled images and to fill mipmap levels, and has a
 * CPU route that reads level 0 back, averages it and uploads the results. The two drawing passes
 * share one set of programs and objects, built on first use and rebuilt when another context is
 * current. They go through Ready, save the context state in a scoped object and restore it when
 * that object dies. State that GLState mirrors is read and changed through that cache, so the
 * cache and the context stay in step.
 */
#include "graphicslib/GLPasses.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "graphicslib/GLState.h"
#include "graphicslib/SubSystemGL.h"

namespace {

// One triangle that covers the whole target; the attribute-less forms are
// not allowed on every compatibility context.
const char kVertexSource[] = R"(#version 150
in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";

// Each fragment fetches at its own pixel coordinate, so source and target pixels match one to one
// and nothing is scaled. The caller passes weight as 1 / samples, for example 0.25 for 4 samples.
const char kResolveSource[] = R"(#version 150
uniform sampler2DMS source;
uniform int samples;
uniform float weight;
out vec4 colour;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < samples; ++i) sum += texelFetch(source, at, i);
    colour = sum * weight;
}
)";

// One bilinear fetch at the corner the four texels above share is their
// average, with the filter's own rounding, which the driver's mipmaps use
// too. Odd sizes map the same way and stay clamped to the edge.
const char kMipmapSource[] = R"(#version 150
uniform sampler2D source;
uniform vec2 size;
out vec4 colour;
void main() { colour = textureLod(source, gl_FragCoord.xy / size, 0.0); }
)";

// The objects built for one context. A default value means nothing is built, which is how release
// clears it.
struct TGLPasses {
    SDL_GLContext context = nullptr;
    // Set even when the build fails, so that a context without the means is not tried again at
    // every pass.
    bool tried = false;
    bool failureLogged = false;
    // Both are nonzero or both are zero, so testing one of them is enough.
    GLuint resolveProgram = 0, mipmapProgram = 0;
    GLuint vertexArray = 0, vertexBuffer = 0, framebuffer = 0, sampler = 0;
    // GL ignores a uniform set at location -1, so a uniform the linker dropped does no harm.
    GLint resolveSamples = -1, resolveWeight = -1, resolveSource = -1, mipmapSize = -1, mipmapSource = -1;
};

TGLPasses gPasses;

// Logs the first failure after each reset of gPasses and drops later ones. The program flag picks
// the matching info log query; a longer log is cut to the buffer, still with its end mark.
void LogFailure(const char* what, GLuint object, bool program) {
    if (gPasses.failureLogged) return;
    gPasses.failureLogged = true;
    char text[1024] = {};
    if (program)
        glGetProgramInfoLog(object, sizeof text, nullptr, text);
    else
        glGetShaderInfoLog(object, sizeof text, nullptr, text);
    LogMessageTwoUTF8Args(0, L"OpenGL: the %s pass cannot be built, the driver's own is used: %s", what, text);
}

// Returns 0 on failure, after the log is read and the shader object deleted; on success the caller
// owns the shader.
GLuint CompileStage(GLenum stage, const char* source, const char* what) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    LogFailure(what, shader, false);
    glDeleteShader(shader);
    return 0;
}

GLuint LinkProgram(const char* fragmentSource, const char* what) {
    GLuint vertex = CompileStage(GL_VERTEX_SHADER, kVertexSource, what);
    // The fragment stage is skipped when the vertex stage failed, so a zero here covers both
    // failures and only the vertex shader may be left to delete.
    GLuint fragment = vertex ? CompileStage(GL_FRAGMENT_SHADER, fragmentSource, what) : 0;
    if (!fragment) {
        if (vertex) glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute and output locations take effect at link time, so they must be set before it.
    // Location 0 is the one the vertex array enables.
    glBindAttribLocation(program, 0, "position");
    glBindFragDataLocation(program, 0, "colour");
    glLinkProgram(program);
    // GL only marks attached shaders for deletion; they live until the program goes, so nobody has
    // to track them.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    LogFailure(what, program, true);
    glDeleteProgram(program);
    return 0;
}

// Turns the version string into one number: "1.50" gives 1 * 100 + 50 = 150. Without a string or a
// readable number the result is 0, which BuildGLPasses refuses as too old.
int32_t DriverLanguageVersion() {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    int major = 0, minor = 0;
    if (!text || std::sscanf(text, "%d.%d", &major, &minor) != 2) return 0;
    return major * 100 + minor;
}

// A change of context first drops the old names, which also clears tried, so the build runs once
// for the new context. After a failed build this keeps returning false without another attempt.
bool Ready() {
    if (gPasses.context != SDL_GL_GetCurrentContext()) ReleaseGLPasses();
    if (!gPasses.tried) BuildGLPasses(DriverLanguageVersion());
    return gPasses.resolveProgram != 0;
}

// What a pass changes, put back as it was when the pass ends.
struct TSavedState {
    GLint viewport[4] = {};
    // These bindings have no mirror in GLState, so they are asked of the context; the unit,
    // program and array buffer come from the cache.
    GLint drawFramebuffer = 0, readFramebuffer = 0, vertexArray = 0, sampler = 0;
    GLboolean blend = GL_FALSE, depth = GL_FALSE, cull = GL_FALSE, scissor = GL_FALSE, stencil = GL_FALSE;
    int32_t unit = 0;
    uint32_t program = kNoGLName, arrayBuffer = 0;

    // Create this only after Ready has returned true: the sampler query needs sampler objects, and
    // a build should not fall between saving and restoring. The scissor test is saved but left as
    // it is, because the resolve must obey it.
    TSavedState() {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        unit = GLState().activeTextureUnit;
        program = GLState().currentProgram;
        arrayBuffer = GLState().boundArrayBuffer;
        // The pass must write its result unchanged over every covered pixel, so blending, depth,
        // culling and stencil are turned off.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        // This asks about the active unit only. The passes never change the unit, so the
        // destructor puts the sampler back on the same one.
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    }
    ~TSavedState() {
        glBindSampler(GLuint(unit), GLuint(sampler));
        // A program the cache does not know is none, or one already deleted.
        if (program == kNoGLName)
            GLState().UseProgram(0);
        else
            GLState().UseProgram(program);
        glBindVertexArray(GLuint(vertexArray));
        GLState().BindBuffer(false, arrayBuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        Set(GL_BLEND, blend);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_CULL_FACE, cull);
        Set(GL_SCISSOR_TEST, scissor);
        Set(GL_STENCIL_TEST, stencil);
    }
    static void Set(GLenum capability, GLboolean on) {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }
};

// With the pass's program in use.
void DrawCover() {
    glBindVertexArray(gPasses.vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// The unsized and sized forms that a colour attachment takes, with the
// format its empty levels are made with; 0 for the rest.
GLenum DrawableFormat(GLint internalFormat) {
    switch (internalFormat) {
    case GL_RGBA:
    case GL_RGBA8: return GL_RGBA;
    case GL_RGB:
    case GL_RGB8: return GL_RGB;
    default: return 0;
    }
}

}  // namespace

bool BuildGLPasses(int32_t glslVersion) {
    ReleaseGLPasses();
    gPasses.context = SDL_GL_GetCurrentContext();
    // Recorded before the checks below, so that each early return counts as a finished attempt.
    gPasses.tried = true;
    // sampler2DMS needs GLSL 1.50; sampler objects keep the texture's own
    // filter out of the mipmap pass.
    if (glslVersion < 150 || !GLEW_VERSION_3_2 || !(GLEW_VERSION_3_3 || GLEW_ARB_sampler_objects)) return false;
    GLuint resolve = LinkProgram(kResolveSource, "multisample resolve");
    GLuint mipmap = resolve ? LinkProgram(kMipmapSource, "mipmap") : 0;
    // Both programs or none: a resolve program without its mipmap partner is deleted and its name
    // is not stored.
    if (!mipmap) {
        if (resolve) glDeleteProgram(resolve);
        return false;
    }
    gPasses.resolveProgram = resolve;
    gPasses.mipmapProgram = mipmap;
    gPasses.resolveSource = glGetUniformLocation(resolve, "source");
    gPasses.resolveSamples = glGetUniformLocation(resolve, "samples");
    gPasses.resolveWeight = glGetUniformLocation(resolve, "weight");
    gPasses.mipmapSource = glGetUniformLocation(mipmap, "source");
    gPasses.mipmapSize = glGetUniformLocation(mipmap, "size");

    // The build can run in the middle of a caller's drawing, so the caller's vertex array and
    // array buffer are put back below.
    GLint vertexArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    const uint32_t arrayBuffer = GLState().boundArrayBuffer;
    glGenVertexArrays(1, &gPasses.vertexArray);
    glBindVertexArray(gPasses.vertexArray);
    glGenBuffers(1, &gPasses.vertexBuffer);
    GLState().BindBuffer(false, gPasses.vertexBuffer);
    // The corners (-1, -1), (3, -1) and (-1, 3) put the long edge through (1, 1), so the whole
    // clip square lies inside one triangle.
    const float cover[] = {-1, -1, 3, -1, -1, 3};
    glBufferData(GL_ARRAY_BUFFER, sizeof cover, cover, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records this pointer together with its buffer, so DrawCover needs to bind
    // nothing but the vertex array.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(GLuint(vertexArray));
    GLState().BindBuffer(false, arrayBuffer);

    glGenFramebuffers(1, &gPasses.framebuffer);
    glGenSamplers(1, &gPasses.sampler);
    // Plain linear filtering without mipmaps. While bound, the sampler overrides the texture's own
    // filter and wrap settings, which therefore need no change.
    glSamplerParameteri(gPasses.sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(gPasses.sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(gPasses.sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(gPasses.sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void ReleaseGLPasses() {
    // Names of another context (one already gone) are only forgotten.
    if (gPasses.tried && gPasses.context && gPasses.context == SDL_GL_GetCurrentContext()) {
        // Programs and buffers go through the cache, which forgets their names; GL may hand the
        // same names out again.
        if (gPasses.resolveProgram) GLState().DeleteProgram(gPasses.resolveProgram);
        if (gPasses.mipmapProgram) GLState().DeleteProgram(gPasses.mipmapProgram);
        if (gPasses.vertexArray) glDeleteVertexArrays(1, &gPasses.vertexArray);
        if (gPasses.vertexBuffer) GLState().DeleteBuffer(gPasses.vertexBuffer);
        if (gPasses.framebuffer) glDeleteFramebuffers(1, &gPasses.framebuffer);
        if (gPasses.sampler) glDeleteSamplers(1, &gPasses.sampler);
    }
    // Clearing everything also clears tried, so the next pass builds again.
    gPasses = TGLPasses();
}

// Refusing sample counts below 1 keeps the division for the weight valid. A false result comes
// before any state is changed for the pass.
bool ResolveWithPass(uint32_t multisampled, int32_t samples, uint32_t target, int32_t width, int32_t height) {
    if (samples < 1 || !Ready()) return false;
    TSavedState saved;
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, multisampled);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    GLState().UseProgram(gPasses.resolveProgram);
    // A sampler uniform takes a unit number, here the active unit where the texture was just
    // bound.
    glUniform1i(gPasses.resolveSource, saved.unit);
    glUniform1i(gPasses.resolveSamples, samples);
    glUniform1f(gPasses.resolveWeight, 1.0f / float(samples));
    DrawCover();
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    return true;
}

// Works down the chain, each level drawn from the one just finished. The false results for size,
// build and format come before the texture is changed; a framebuffer refused at level 1 is found
// after the levels are allocated.
bool MipmapsWithPass(uint32_t texture, int32_t width, int32_t height, const int32_t* region) {
    if (width < 1 || height < 1 || !Ready()) return false;
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    const GLenum format = DrawableFormat(internalFormat);
    if (!format) return false;
    GLint baseLevel = 0, maxLevel = 1000;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &baseLevel);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    // The levels glGenerateMipmap would make, made empty where they are
    // missing or of another size or format (a texture uploaded again).
    int32_t levels = 1;
    while ((width >> levels) > 0 || (height >> levels) > 0) ++levels;
    // An 8x2 texture has the levels 8x2, 4x1, 2x1 and 1x1: a side that reaches 1 stays there until
    // the other does too.
    for (int32_t level = 1; level < levels; ++level) {
        const GLint w = std::max(1, width >> level), h = std::max(1, height >> level);
        GLint haveWidth = 0, haveHeight = 0, haveFormat = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &haveWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &haveHeight);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_INTERNAL_FORMAT, &haveFormat);
        if (haveWidth != w || haveHeight != h || haveFormat != internalFormat)
            glTexImage2D(GL_TEXTURE_2D, level, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, nullptr);
    }
    bool drawn = true;
    GLint scissorBox[4] = {};
    // TSavedState keeps only whether the scissor test is on, so the box is saved here.
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    // The part of the level above that changed, widened to whole texels of
    // the level drawn: a texel depends on the 2x2 texels above it.
    int32_t x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (region) {
        // Clamping both ends cuts off what lies outside: x -2 with width 6 becomes 0 to 4. The
        // lower bound x0 keeps the end from falling before the start.
        x0 = std::clamp(region[0], 0, width), y0 = std::clamp(region[1], 0, height);
        x1 = std::clamp(region[0] + region[2], x0, width), y1 = std::clamp(region[1] + region[3], y0, height);
    }
    {
        TSavedState saved;
        // glGenerateMipmap ignores the scissor test; a region sets its own.
        glDisable(GL_SCISSOR_TEST);
        if (region) glEnable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gPasses.framebuffer);
        glBindSampler(GLuint(saved.unit), gPasses.sampler);
        GLState().UseProgram(gPasses.mipmapProgram);
        glUniform1i(gPasses.mipmapSource, saved.unit);
        for (int32_t level = 1; level < levels && drawn; ++level) {
            const GLint w = std::max(1, width >> level), h = std::max(1, height >> level);
            // Reading only the level above keeps the level drawn out of
            // what is sampled.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level - 1);
            // With base and maximum both at level - 1, the shader's level 0.0, which counts from
            // the base, reads exactly that level.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
            // One check is enough, since the loop above gave the other levels the same format as
            // level 0.
            if (level == 1 && glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                drawn = false;
                break;
            }
            glViewport(0, 0, w, h);
            if (region) {
                // An odd level above is read at positions between its texel
                // pairs: one texel more on each side covers them.
                const int32_t wideX = (std::max(1, width >> (level - 1)) & 1) ? 1 : 0;
                const int32_t wideY = (std::max(1, height >> (level - 1)) & 1) ? 1 : 0;
                // For an even side, 3 to 5 of 8 becomes 1 to 3 of 4: the start rounds down and the
                // end rounds up. For an odd side, 2 to 3 of 5 gives 1 to 2, widened and cut to 0
                // to 2. The result is the region for the next level.
                x0 = std::max(0, x0 / 2 - wideX), y0 = std::max(0, y0 / 2 - wideY);
                x1 = std::min<int32_t>(w, (x1 + 1) / 2 + wideX), y1 = std::min<int32_t>(h, (y1 + 1) / 2 + wideY);
                // Nothing is left to draw; drawn stays true, so this counts as success.
                if (x1 <= x0 || y1 <= y0) break;
                glScissor(x0, y0, x1 - x0, y1 - y0);
            }
            // Dividing by the drawn size lands on shared corners: fragment 1.5 of 4 is 0.375,
            // which is 3.0 in a level 8 wide, between texels 2 and 3.
            glUniform2f(gPasses.mipmapSize, float(w), float(h));
            DrawCover();
        }
        // Detached while the framebuffer is still bound, because leaving the scope binds the
        // caller's. An attachment left behind would keep a deleted texture's storage alive.
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, baseLevel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, maxLevel);
    return drawn;
}

// Returns false when there is no renderer string.
bool SoftwareRasterizer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
}

bool MipmapsOnCpu(uint32_t framebuffer, uint32_t texture, int32_t width, int32_t height, const int32_t* region,
                  std::vector<uint8_t>& levels) {
    // Powers of two only: every texel then has its 2x2 texels above it.
    if (width < 2 || height < 2 || (width & (width - 1)) || (height & (height - 1))) return false;
    GLint internalFormat = 0;
    // The queries and uploads below act on the bound texture, so it is bound first; it stays bound
    // afterwards.
    GLState().BindOnActiveUnit(texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    if (internalFormat != GL_RGBA8 && internalFormat != GL_RGBA) return false;
    int32_t count = 1;
    while ((width >> count) > 0 || (height >> count) > 0) ++count;
    // The whole chain, level after level, as the texture holds it.
    size_t total = 0;
    // Four bytes a texel: 4x4 takes (16 + 4 + 1) * 4 = 84 bytes.
    for (int32_t level = 0; level < count; ++level)
        total += size_t(std::max(1, width >> level)) * size_t(std::max(1, height >> level)) * 4;
    int32_t x0 = 0, y0 = 0, x1 = width, y1 = height;
    // A buffer of another length holds no usable copy, so the region is ignored and all of level 0
    // is read.
    if (levels.size() != total) {
        levels.assign(total, 0);
        for (int32_t level = 1; level < count; ++level)
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, std::max(1, width >> level), std::max(1, height >> level), 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    } else if (region) {
        x0 = std::clamp(region[0], 0, width), y0 = std::clamp(region[1], 0, height);
        x1 = std::clamp(region[0] + region[2], x0, width), y1 = std::clamp(region[1] + region[3], y0, height);
    }
    // An empty region returns before any pixel store setting is touched.
    if (x1 <= x0 || y1 <= y0) return true;
    GLint readFramebuffer = 0, packAlignment = 4, packRowLength = 0, unpackAlignment = 4, unpackRowLength = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &packRowLength);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows are placed a full level width apart, so a partial read lands where it belongs in the
    // copy. With width 8, a start at (2, 1) is (8 + 2) * 4 = 40 bytes in.
    glPixelStorei(GL_PACK_ROW_LENGTH, width);
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, levels.data() + (size_t(y0) * width + x0) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    uint8_t* above = levels.data();
    int32_t aboveWidth = width;
    for (int32_t level = 1; level < count; ++level) {
        const int32_t w = std::max(1, width >> level), h = std::max(1, height >> level);
        // Each level starts right after the one above it in the buffer.
        uint8_t* here = above + size_t(aboveWidth) * size_t(std::max(1, height >> (level - 1))) * 4;
        // Start rounds down and end up, so 3 to 5 becomes 1 to 3. Sides that are powers of two
        // need no extra texel.
        x0 /= 2, y0 /= 2, x1 = std::min(w, (x1 + 1) / 2), y1 = std::min(h, (y1 + 1) / 2);
        // A side of one texel above has no pair: its texel is read twice.
        const int32_t stepX = aboveWidth > 1 ? 1 : 0, stepY = std::max(1, height >> (level - 1)) > 1 ? 1 : 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                const uint8_t* a = above + (size_t(y * 2) * aboveWidth + size_t(x * 2)) * 4;
                const uint8_t* b = a + stepX * 4;
                const uint8_t* c = a + size_t(stepY) * aboveWidth * 4;
                const uint8_t* d = c + stepX * 4;
                uint8_t* out = here + (size_t(y) * w + x) * 4;
                // Adding 2 rounds to nearest: 1, 2, 2, 2 gives 9 / 4 = 2. The largest case, 1022 /
                // 4 = 255, still fits a byte.
                for (int k = 0; k < 4; ++k) out[k] = uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        // The source rows are as long as this level, so the row length changes with each one.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
        glTexSubImage2D(GL_TEXTURE_2D, level, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                        here + (size_t(y0) * w + x0) * 4);
        // The next level averages from this copy, including texels outside the region that earlier
        // calls left there.
        above = here;
        aboveWidth = w;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, packRowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength);
    return true;
}
