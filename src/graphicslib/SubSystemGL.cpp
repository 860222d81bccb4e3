/*
 * Implements the graphics device on OpenGL 2.0 plus framebuffer objects, together with the
 * textures, render targets and buffers it hands out. Texture and buffer bindings mostly go through
 * the shared GLState() cache, so raw GL calls that change them have to leave cache and context in
 * agreement. Vertex attributes set one at a time are only recorded, and the next triangle draw
 * sends them to GL. Draws, clears and several reads and copies first call RunDeferredWrite, so
 * that anything it writes lands before them. The device lists the targets it creates, and each
 * target reports its own destruction back to it.
 */
#include "graphicslib/SubSystemGL.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <cstring>

#include "base/Log.h"
#include "base/Utf8.h"
#include "graphicslib/GLPasses.h"
#include "graphicslib/GLState.h"

namespace {

// Textures no larger than this a side count as small (see TTextureGL::Create).
constexpr int32_t kSmallTextureSide = 256;

// Indexed directly by blend code, so the order of the entries is the mapping itself. Code 0 fills
// its slot with GL_ZERO, and SetBlendFunc also uses it to mean that no separate alpha factors were
// given.
const int32_t kBlendFactors[] = {
    GL_ZERO,                 // 0: not a code
    GL_ZERO,                 // 1
    GL_ONE,                  // 2
    GL_SRC_COLOR,            // 3
    GL_ONE_MINUS_SRC_COLOR,  // 4
    GL_SRC_ALPHA,            // 5
    GL_ONE_MINUS_SRC_ALPHA,  // 6
    GL_DST_ALPHA,            // 7
    GL_ONE_MINUS_DST_ALPHA,  // 8
    GL_DST_COLOR,            // 9
    GL_ONE_MINUS_DST_COLOR,  // 10
    GL_SRC_ALPHA_SATURATE,   // 11
};

// The range check must cover exactly the indices of kBlendFactors, so a new entry also needs a new
// upper bound. Code 5 gives GL_SRC_ALPHA, while -1 or 12 gives GL_ZERO.
GLenum BlendFactor(int32_t code) {
    if (code < 0 || code > 11) return GL_ZERO;
    return static_cast<GLenum>(kBlendFactors[code]);
}

// One byte per component means unsigned bytes, and any other size is taken as float. The callers
// pass GL_FALSE for normalization, so a byte of 255 reaches the shader as 255.0 and not as 1.0.
GLenum AttributeType(int32_t bytesPerComponent) { return bytesPerComponent == 1 ? GL_UNSIGNED_BYTE : GL_FLOAT; }

// With a buffer bound, GL reads the pointer argument of its attribute and index calls as a byte
// offset into that buffer, which is why a plain number is dressed up as a pointer.
const void* ByteOffset(int64_t offset) { return reinterpret_cast<const void*>(static_cast<intptr_t>(offset)); }

}  // namespace

// ---------------------------------------------------------------------------
// Device

TGraphicsSubSystemGL::TGraphicsSubSystemGL() : pendingAttributes(kAttributeCount) {
    upsideDown = false;
    halfPixelOffset = false;
}

// Targets may outlive the device. Those still listed are detached here, and their methods test
// fDevice before using it. A target destroyed earlier has already left the list through
// ForgetTarget.
TGraphicsSubSystemGL::~TGraphicsSubSystemGL() {
    ReleaseGLPasses();
    for (TFramebufferGL* target : liveTargets) target->DetachDevice();
    pendingAttributes.clear();
    enabledArrays = 0;
}

// The caller owns the target; liveTargets holds a plain pointer that the target's destructor
// removes. The target has no GL names until one of its create methods runs.
TFramebuffer* TGraphicsSubSystemGL::CreateFramebuffer() {
    auto* target = new TFramebufferGL(this);
    liveTargets.push_back(target);
    return target;
}

TTexture* TGraphicsSubSystemGL::CreateTexture() { return new TTextureGL(); }

TShader* TGraphicsSubSystemGL::CreateShader() { return new GLShader(); }

// Neither dynamic nor sizeBytes is used: the constructor only generates a name, and the store gets
// its size with each upload.
TBuffer* TGraphicsSubSystemGL::CreateBuffer(bool isIndex, bool dynamic, int32_t sizeBytes) {
    return new TBufferGL(isIndex);
}

TFramebuffer* TGraphicsSubSystemGL::GetCurrentTarget() { return currentTarget; }

// Needs a current context. The result stays 0 if GL does not answer the query.
int32_t TGraphicsSubSystemGL::GetMaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

std::string TGraphicsSubSystemGL::GetName() { return std::string(); }

namespace {

// The extensions beyond OpenGL 2.0 whose functions every frame calls; a
// driver without one would end the game at its first frame (a call through a
// null pointer). The first one missing, or null. Multisample targets (3D
// models) and transform feedback are asked for where they are made.
const wchar_t* MissingGLFeature() {
    // Both families of entry points have to load because the code mixes them: targets are
    // generated and bound through the EXT names, but deleted and blitted through the ARB ones.
    // GLEW keeps each function as a pointer that is null when the driver lacks it.
    const struct {
        bool present;
        const wchar_t* name;
    } features[] = {
        {glGenFramebuffersEXT && glBindFramebufferEXT && glFramebufferTexture2DEXT && glCheckFramebufferStatusEXT,
         L"framebuffer objects (GL_EXT_framebuffer_object)"},
        {glGenFramebuffers && glBindFramebuffer && glDeleteFramebuffers && glFramebufferTexture2D &&
             glCheckFramebufferStatus && glBlitFramebuffer && glGenerateMipmap,
         L"framebuffer objects (GL_ARB_framebuffer_object)"},
    };
    for (const auto& feature : features)
        if (!feature.present) return feature.name;
    return nullptr;
}

}  // namespace

// Expects a current GL context. The order matters: GLEW has to load the entry points before the
// version and feature checks mean anything, and those checks come before the first framebuffer
// call. Each failure is logged and returns false before the blend, cache and attribute state is
// touched.
bool TGraphicsSubSystemGL::Init(int32_t width, int32_t height) {
    GLenum rc = glewInit();
    // Under EGL (headless runs) GLEW loads every entry point and then fails
    // to find a GLX display; that answer is a success for us.
    if (rc != GLEW_OK && rc != GLEW_ERROR_NO_GLX_DISPLAY) {
        LogMessage(0, L"GLEW initialization error: ");
        LogMessageUTF8Arg(0, L"%s", reinterpret_cast<const char*>(glewGetErrorString(rc)));
        return false;
    }
    if (!GLEW_VERSION_2_0) {
        LogMessage(0, L"OpenGL 2.0 not supported. Make sure you have the latest video card driver installed and "
                      L"that hardware acceleration is turned on.");
        return false;
    }
    if (const wchar_t* missing = MissingGLFeature()) {
        LogMessage(0,
                   L"OpenGL %s not supported. Make sure you have the latest video card driver installed and "
                   L"that hardware acceleration is turned on.",
                   missing);
        return false;
    }
    // Some drivers only honour the swap interval after it changed; a
    // failure (no window, no support) is harmless.
    if (SDL_GL_GetCurrentContext()) {
        SDL_GL_SetSwapInterval(0);
        SDL_GL_SetSwapInterval(1);
    }
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Texel rows arrive tightly packed (RGB rows of any width); the default
    // alignment of 4 would skew rows whose length is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // The context may have been used by an earlier device: start the caches
    // and the context from one known state.
    ReleaseGLPasses();
    ResetGLStateCache();
    // These calls go straight to GL instead of through GLState(), so they take effect whatever the
    // cache holds.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
    // enabledArrays must mirror the context bit for bit, since SetArrayEnabled skips the GL call
    // when the bit already matches. An array left on by an earlier user would otherwise stay on
    // unnoticed.
    for (int32_t i = 0; i < kAttributeCount; ++i) glDisableVertexAttribArray(i);
    enabledArrays = 0;
    for (PendingAttribute& record : pendingAttributes) record.active = false;
    attributesPending = false;
    return true;
}

void TGraphicsSubSystemGL::BeginFrame(int32_t flag, int32_t layer) {}

void TGraphicsSubSystemGL::Present() {
    // Without a current SDL window, as in a headless run, there is nothing to swap and the call
    // does nothing.
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_GL_SwapWindow(window);
}

// Nothing reaches GL here; ApplyPendingAttributes passes the record on at the next triangle draw.
// GL ties an attribute to the vertex buffer bound at that later moment, so the buffer has to be
// bound when drawing, and all attributes recorded for one draw come from that same buffer.
// Recording an index twice keeps the later values.
void TGraphicsSubSystemGL::SetVertexAttribute(int32_t index, int32_t components, int32_t stride, int32_t offset,
                                              int32_t bytesPerComponent) {
    // A location of -1 (an attribute the program lacks) is dropped here;
    // the draw only ever enables arrays 0 to 6.
    if (index < 0 || index >= kAttributeCount) return;
    attributesPending = true;
    PendingAttribute& record = pendingAttributes[index];
    record.index = index;
    record.offset = offset;
    record.stride = stride;
    record.components = components;
    record.bytesPerComponent = bytesPerComponent;
    record.active = true;
}

// Lets work use GL freely in the middle of the renderer's own drawing. The state is read back from
// GL, work runs, and then GL, the cache and the device's fields are restored together. What is not
// saved, such as the scissor box, the blend equation or textures on units above 2, must be left by
// work as it was found.
void TGraphicsSubSystemGL::KeepStateAround(const std::function<void()>& work) {
    // What a draw of the renderer's may have set up and not drawn with yet.
    struct TArray {
        GLint enabled = 0, size = 4, type = GL_FLOAT, normalized = 0, stride = 0, buffer = 0;
        void* pointer = nullptr;
    } arrays[kAttributeCount];
    for (int32_t i = 0; i < kAttributeCount; ++i) {
        TArray& a = arrays[i];
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
        glGetVertexAttribPointerv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_POINTER, &a.pointer);
    }
    GLint program = 0, unit = GL_TEXTURE0, arrayBuffer = 0, elementBuffer = 0, drawTarget = 0, readTarget = 0;
    GLint viewport[4] = {}, blend[4] = {}, textures[3] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    // The binding query answers for the active unit only, so the loop has to step through the
    // units, and the original unit is selected again afterwards.
    for (int32_t i = 0; i < 3; ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &textures[i]);
    }
    glActiveTexture(GLenum(unit));
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    // Draw and read bindings are saved separately because they can differ: the blit in ResolveTo
    // leaves the source bound for reading and the destination for drawing.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawTarget);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readTarget);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend[3]);
    const GLenum switches[4] = {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_CULL_FACE, GL_STENCIL_TEST};
    GLboolean on[4] = {};
    for (int32_t i = 0; i < 4; ++i) {
        // Tests that are on are switched off so that they cannot clip or reject what work draws.
        // The remembered flags turn just those back on at the end.
        on[i] = glIsEnabled(switches[i]);
        if (on[i]) glDisable(switches[i]);
    }
    // A full copy of the cache. The restore below uses raw GL calls that the cache does not see,
    // so the copy is written back once the bindings it describes are in place again.
    const TGLStateCache cache = GLState();
    TFramebuffer* const target = currentTarget;
    const bool pending = attributesPending, replaces = blendReplaces, scissor = scissorOn;
    const uint32_t enabled = enabledArrays;
    const std::vector<PendingAttribute> records = pendingAttributes;
    // Clears the renderer's unsent records, so a triangle draw inside work does not pick them up.
    // enabledArrays is left alone because it still describes which arrays are really on.
    for (PendingAttribute& record : pendingAttributes) record.active = false;
    attributesPending = false;
    scissorOn = false;

    work();

    for (int32_t i = 0; i < kAttributeCount; ++i) {
        const TArray& a = arrays[i];
        // An array that never had a buffer is set by whoever uses it next.
        if (a.buffer != 0) {
            // glVertexAttribPointer captures whatever buffer is bound at the time, so each array's
            // own buffer has to be bound first. The general array buffer binding is therefore
            // restored only after this loop.
            glBindBuffer(GL_ARRAY_BUFFER, GLuint(a.buffer));
            glVertexAttribPointer(GLuint(i), a.size, GLenum(a.type), GLboolean(a.normalized), a.stride, a.pointer);
        }
        if (a.enabled)
            glEnableVertexAttribArray(GLuint(i));
        else
            glDisableVertexAttribArray(GLuint(i));
    }
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(elementBuffer));
    for (int32_t i = 0; i < 3; ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, GLuint(textures[i]));
    }
    glActiveTexture(GLenum(unit));
    glUseProgram(GLuint(program));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawTarget));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readTarget));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glBlendFuncSeparate(GLenum(blend[0]), GLenum(blend[1]), GLenum(blend[2]), GLenum(blend[3]));
    for (int32_t i = 0; i < 4; ++i)
        if (on[i]) glEnable(switches[i]);
    GLState() = cache;
    currentTarget = target;
    attributesPending = pending;
    blendReplaces = replaces;
    scissorOn = scissor;
    enabledArrays = enabled;
    pendingAttributes = records;
}

// Keeps redundant enable and disable calls away from GL. With enabledArrays at binary 011, turning
// array 1 off flips its bit to give 001 and calls GL once; a repeat finds the bit already clear
// and returns. The index must be below 32 for the shift.
void TGraphicsSubSystemGL::SetArrayEnabled(int32_t index, bool enabled) {
    const uint32_t bit = 1u << index;
    if (((enabledArrays & bit) != 0) == enabled) return;
    enabledArrays ^= bit;
    if (enabled)
        glEnableVertexAttribArray(index);
    else
        glDisableVertexAttribArray(index);
}

// Also switches off the arrays from count upwards, so leftovers of an earlier layout are not read.
// A count of 2 leaves arrays 0 and 1 on and the rest off.
void TGraphicsSubSystemGL::EnableFirstArrays(int32_t count) {
    for (int32_t i = 0; i < kAttributeCount; ++i) SetArrayEnabled(i, i < count);
}

// Takes effect at once, unlike SetVertexAttribute, so the vertex buffer has to be bound before
// this call.
void TGraphicsSubSystemGL::SetAttributePointer(const VertexAttributeRecord& record) {
    glVertexAttribPointer(record.index, record.components, AttributeType(record.bytesPerComponent), GL_FALSE,
                          record.stride, ByteOffset(record.offset));
}

// Turns on arrays 0 to 2 whatever the records say, so the three records should carry just those
// indices. Unsent records from SetVertexAttribute are not cleared, and a following triangle draw
// would apply them over this layout.
void TGraphicsSubSystemGL::SetVertexAttributes3(const VertexAttributeRecord* a, const VertexAttributeRecord* b,
                                                const VertexAttributeRecord* c) {
    EnableFirstArrays(3);
    SetAttributePointer(*a);
    SetAttributePointer(*b);
    SetAttributePointer(*c);
}

void TGraphicsSubSystemGL::SetVertexAttributes2(const VertexAttributeRecord* a, const VertexAttributeRecord* b) {
    EnableFirstArrays(2);
    SetAttributePointer(*a);
    SetAttributePointer(*b);
}

void TGraphicsSubSystemGL::SetVertexAttributes1(const VertexAttributeRecord* a) {
    EnableFirstArrays(1);
    SetAttributePointer(*a);
}

// The records describe the complete layout: an index without an active record is switched off. If
// attributes 0 and 1 were drawn with and then only 0 is recorded again, array 1 is off for the
// next draw.
void TGraphicsSubSystemGL::ApplyPendingAttributes() {
    for (int32_t i = 0; i < kAttributeCount; ++i) {
        const PendingAttribute& record = pendingAttributes[i];
        SetArrayEnabled(i, record.active);
        if (record.active)
            glVertexAttribPointer(i, record.components, AttributeType(record.bytesPerComponent), GL_FALSE,
                                  record.stride, ByteOffset(record.offset));
    }
}

// Clears the records but leaves the GL arrays as they are, so a further triangle draw with nothing
// newly recorded reuses the last layout.
void TGraphicsSubSystemGL::FinishAttributeDraw() {
    for (PendingAttribute& record : pendingAttributes) record.active = false;
    attributesPending = false;
}

// RunDeferredWrite goes first so that anything it writes comes before this draw. The writes
// counter goes up with each draw, clear and target copy made through the device.
void TGraphicsSubSystemGL::DrawTriangles(int32_t first, int32_t count) {
    RunDeferredWrite();
    ++writes;
    if (attributesPending) ApplyPendingAttributes();
    glDrawArrays(GL_TRIANGLES, first, count);
    FinishAttributeDraw();
}

// Uses the vertex arrays as they stand in GL: recorded attributes are neither applied nor cleared
// here. The layout has to be set already, for example through SetVertexAttributes1.
void TGraphicsSubSystemGL::DrawLines(int32_t first, int32_t count) {
    RunDeferredWrite();
    ++writes;
    glDrawArrays(GL_LINES, first, count);
}

void TGraphicsSubSystemGL::DrawLineLoop(int32_t first, int32_t count) {
    RunDeferredWrite();
    ++writes;
    glDrawArrays(GL_LINE_LOOP, first, count);
}

void TGraphicsSubSystemGL::DrawIndexedTriangles(int32_t firstIndex, int32_t indexCount) {
    RunDeferredWrite();
    ++writes;
    if (attributesPending) ApplyPendingAttributes();
    // Indices are 32 bits wide, so index 6 starts at byte 24. The multiplication is done in 64
    // bits to keep a large first index from overflowing.
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, ByteOffset(int64_t(firstIndex) * 4));
    FinishAttributeDraw();
}

void TGraphicsSubSystemGL::DrawIndexedLines(int32_t firstIndex, int32_t indexCount) {
    RunDeferredWrite();
    ++writes;
    glDrawElements(GL_LINES, indexCount, GL_UNSIGNED_INT, ByteOffset(int64_t(firstIndex) * 4));
}

// A null currentTarget stands for the window's own framebuffer. The viewport is reset to the size
// last given to SetSurfaceSize, so a smaller viewport has to be set after this call.
void TGraphicsSubSystemGL::BindBackBuffer() {
    currentTarget = nullptr;
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, surfaceWidth, surfaceHeight);
}

void TGraphicsSubSystemGL::UnbindTexture(int32_t unit) {
    GLState().SelectUnit(unit);
    GLState().BindOnActiveUnit(0);
}

void TGraphicsSubSystemGL::SetClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }

void TGraphicsSubSystemGL::Clear(bool withDepth) {
    RunDeferredWrite();
    ++writes;
    glClear(GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0));
}

// Takes the device's blend codes, not GL values. A srcAlpha of 0 means that the colour factors
// serve for alpha too: 5, 6 and 0 give glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
void TGraphicsSubSystemGL::SetBlendFunc(int32_t src, int32_t dst, int32_t srcAlpha, int32_t dstAlpha) {
    // One and zero make the result source * 1 + destination * 0, so a draw simply overwrites what
    // was there. The flag holds only if the alpha channel follows the same rule, either by sharing
    // the colour factors or by having the same pair of its own.
    blendReplaces =
        src == kBlendOne && dst == kBlendZero && (srcAlpha == 0 || (srcAlpha == kBlendOne && dstAlpha == kBlendZero));
    if (srcAlpha != 0)
        glBlendFuncSeparate(BlendFactor(src), BlendFactor(dst), BlendFactor(srcAlpha), BlendFactor(dstAlpha));
    else
        glBlendFunc(BlendFactor(src), BlendFactor(dst));
}

// Reads from the framebuffer currently bound for reading, bottom row first as GL stores it. out
// needs width * height * 3 bytes.
bool TGraphicsSubSystemGL::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) {
    RunDeferredWrite();
    // Without this, GL pads rows to multiples of 4 bytes: a row of 10 RGB pixels would take 32
    // bytes instead of 30 and overrun a tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, out);
    return true;
}

// Only stores the size; the viewport follows at the next BindBackBuffer.
void TGraphicsSubSystemGL::SetSurfaceSize(int32_t width, int32_t height, bool fullscreen) {
    surfaceWidth = width;
    surfaceHeight = height;
}

void TGraphicsSubSystemGL::EnableScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Mirrors the GL switch so that CopyTo can lift the scissor for its blit without querying GL.
    // Code that toggles the test directly has to keep this flag in step.
    scissorOn = true;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
}

void TGraphicsSubSystemGL::DisableScissor() {
    scissorOn = false;
    glDisable(GL_SCISSOR_TEST);
}

void TGraphicsSubSystemGL::SetDepthTest(bool on) {
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void TGraphicsSubSystemGL::SetCulling(bool on) {
    // Clockwise triangles count as front faces, the opposite of GL's default. The winding is set
    // even when culling is being turned off.
    glFrontFace(GL_CW);
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void TGraphicsSubSystemGL::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    glViewport(x, y, width, height);
}

void TGraphicsSubSystemGL::SetAdditiveBlend(bool on) {}

std::string TGraphicsSubSystemGL::GetDeviceDescription() {
    std::wstring description;
    const GLenum names[] = {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION};
    for (int i = 0; i < 4; ++i) {
        std::wstring part;
        FromUTF8(part, reinterpret_cast<const char*>(glGetString(names[i])));
        if (i) description += L' ';
        description += part;
    }
    return ToUTF8(description);
}

// A null argument leaves the present binding in place rather than unbinding; BindBackBuffer is the
// way back to the window.
void TGraphicsSubSystemGL::BindResource(TFramebuffer* framebuffer) {
    if (framebuffer) framebuffer->Bind();
}

void TGraphicsSubSystemGL::BindResource(TBuffer* buffer) {
    if (buffer) buffer->Bind();
}

void TGraphicsSubSystemGL::BindResource(TShader* shader) {
    if (shader) shader->Use();
}

void TGraphicsSubSystemGL::DrawTriangleFan(int32_t first, int32_t count) {
    RunDeferredWrite();
    ++writes;
    glDrawArrays(GL_TRIANGLE_FAN, first, count);
}

// Called from the target's destructor. It removes both plain pointers the device may hold, so
// neither CopyTo nor the device's destructor reaches a deleted target.
void TGraphicsSubSystemGL::ForgetTarget(TFramebuffer* framebuffer) {
    if (currentTarget == framebuffer) currentTarget = nullptr;
    std::erase(liveTargets, framebuffer);
}

// ---------------------------------------------------------------------------
// Textures

TTextureGL::~TTextureGL() {
    // Deletion goes through the cache so that it learns the name is gone. GL may hand the same
    // number out again for a new texture, and a stale entry would then describe the wrong one.
    if (textureId != kNoGLName) GLState().DeleteTexture(textureId);
}

// Can be called again on the same object: the old name is deleted first. The storage is allocated
// without data, so its texels are undefined until an upload. The texture is left bound on unit 0.
void TTextureGL::Create(const TTextureOptions& options) {
    if (textureId != kNoGLName) GLState().DeleteTexture(textureId);
    width = options.width;
    height = options.height;
    bytesPerTexel = options.bytesPerTexel;
    // Only RGBA has a block-compressed form here; compressed RGB stays plain
    // RGB, and its uploads must be plain texels too.
    compressed = options.compressed && bytesPerTexel == 4;
    GLuint name = 0;
    glGenTextures(1, &name);
    textureId = name;
    GLState().SelectUnit(0);
    GLState().BindOnActiveUnit(textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, options.nearestMin ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, options.nearestMag ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (options.mipmaps) {
        GLfloat anisotropy = 1.0f;
        // A software rasterizer takes its anisotropic probes (up to 16
        // trilinear ones) for every pixel, magnified or not, which costs a
        // model drawn with a small texture most of a frame; such a texture is
        // magnified nearly everywhere on a model's target, so there it is
        // filtered trilinearly.
        if (!(SoftwareRasterizer() && std::max(width, height) <= kSmallTextureSide))
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        // A value of 1 means no anisotropic filtering, which is what remains when the query above
        // is skipped. The two filter settings that follow override the nearest options chosen
        // earlier.
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    GLenum format = bytesPerTexel == 4 ? GL_RGBA : GL_RGB;
    GLint internalFormat = static_cast<GLint>(format);
    int32_t allocWidth = width, allocHeight = height;
    if (this->compressed) {
        internalFormat = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        // DXT5 stores blocks of 4x4 texels, so the allocation is rounded up to whole blocks: a
        // width of 30 becomes 33 & ~3 = 32. The width and height members keep the requested size.
        allocWidth = (width + 3) & ~3;
        allocHeight = (height + 3) & ~3;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, allocWidth, allocHeight, 0, format, GL_UNSIGNED_BYTE, nullptr);
}

// Binds on whichever unit is active, whereas Create selects unit 0. isFloat makes Upload read four
// floats a texel, 16 bytes, although bytesPerTexel says 4.
void TTextureGL::CreateFloat(int32_t width, int32_t height) {
    if (textureId != kNoGLName) GLState().DeleteTexture(textureId);
    this->width = width;
    this->height = height;
    bytesPerTexel = 4;
    isFloat = true;
    compressed = false;
    GLuint name = 0;
    glGenTextures(1, &name);
    textureId = name;
    GLState().BindOnActiveUnit(textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
}

void TTextureGL::Bind(int32_t unit) {
    GLState().SelectUnit(unit);
    // A texture without storage binds name 0, so the unit ends up with no texture instead of the
    // marker value being passed to GL.
    GLState().BindOnActiveUnit(textureId == kNoGLName ? 0 : textureId);
}

void TTextureGL::UpdateRect(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* data) {
    Bind(0);
    if (compressed) {
        // The compressed branch redefines the whole of level 0, so x and y play no part in it.
        // DXT5 packs a 4x4 block into 16 bytes, which is one byte per texel: 64x64 takes 4096
        // bytes. That size holds when both sides are multiples of 4.
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, width, height, 0, width * height,
                               data);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, bytesPerTexel == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                        data);
    }
}

void TTextureGL::Upload(const void* data) {
    Bind(0);
    // The storage made by Create is kept: written in place, the texture is
    // neither reallocated nor cleared by the driver for every upload (a movie
    // uploads its planes for every picture). A compressed texture turns into
    // plain texels here, which needs new storage.
    const GLenum type = isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE;
    const GLenum format = isFloat || bytesPerTexel != 3 ? GL_RGBA : GL_RGB;
    // Writing in place needs existing plain storage and real data. Null data takes the other
    // branch, which allocates fresh storage with undefined contents.
    if (data && textureId != kNoGLName && !compressed && width > 0 && height > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, type, data);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, type, data);
}

// Sampler settings belong to the texture object, so they follow it to whichever unit it is bound
// on later. Using the active unit leaves the other units' bindings alone. The plain minification
// filter set here replaces a mipmapped one, so EnableMipmapFilter has to come afterwards if
// mipmaps are wanted.
void TTextureGL::SetSampler(bool nearest, int32_t wrapMode, float r, float g, float b, float a) {
    Bind(GLState().activeTextureUnit);
    GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Any wrapMode other than repeat or clamp falls back to the border, and the colour arguments
    // matter only then.
    GLint wrap = GL_CLAMP_TO_BORDER;
    if (wrapMode == kWrapRepeat)
        wrap = GL_REPEAT;
    else if (wrapMode == kWrapClamp)
        wrap = GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (wrap == GL_CLAMP_TO_BORDER) {
        const GLfloat border[4] = {r, g, b, a};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    }
}

// Needs the smaller levels to exist already, since GL treats a texture with a mipmap filter and
// missing levels as incomplete. nearestMip picks the single closest level; otherwise two levels
// are blended.
void TTextureGL::EnableMipmapFilter(bool nearestMip) {
    glEnable(GL_TEXTURE_2D);
    Bind(GLState().activeTextureUnit);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    nearestMip ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
}

void TTextureGL::GenerateMipmaps() {
    Bind(0);
    // The shader pass is tried first, and the driver's own generator takes over when the pass
    // reports false. Compressed textures go straight to the driver.
    if (compressed || !MipmapsWithPass(textureId, width, height)) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}

bool TTextureGL::IsValid() { return textureId != kNoGLName; }

// ---------------------------------------------------------------------------
// Framebuffers

namespace {

// Checks the framebuffer bound at the moment, so it has to run before anything else is bound. It
// only logs: the caller carries on either way. For multisampled targets the two attachment errors
// share the general message.
void CheckFramebuffer(bool multisampled) {
    GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return;
    if (!multisampled && status == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT)
        LogMessage(0, L"OpenGL init: Incomplete attachment.");
    else if (!multisampled && status == GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT)
        LogMessage(0, L"OpenGL init: Missing attachment.");
    else if (status == GL_FRAMEBUFFER_UNSUPPORTED)
        LogMessage(0, L"OpenGL init: Framebuffer unsupported.");
    else
        LogMessage(0, L"OpenGL init: invalid Framebuffer.");
}

// Leaves the new texture bound on the active unit, because the callers allocate its storage right
// after. The filter must be set explicitly: GL's default minification filter expects mipmaps, and
// without them the texture would be incomplete.
GLuint NewTargetTexture(GLint filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    GLState().BindOnActiveUnit(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return name;
}

}  // namespace

TFramebufferGL::TFramebufferGL(TGraphicsSubSystemGL* device) : fDevice(device) {}

TFramebufferGL::~TFramebufferGL() {
    DeleteNames();
    if (fDevice) fDevice->ForgetTarget(this);
}

// Resets each name to kNoGLName, so a second call finds nothing to delete. fMultisampled must
// still describe the old textures at this point, which is why the create methods call this before
// they change the flag. fMipCopy is dropped because it belongs to the old colour texture.
void TFramebufferGL::DeleteNames() {
    if (framebufferId != kNoGLName) {
        GLuint name = framebufferId;
        glDeleteFramebuffers(1, &name);
        framebufferId = kNoGLName;
    }
    // Multisampled images never sit on the 2D target, so the cache needs no
    // word about them.
    for (uint32_t* texture : {&colorTexture, &depthTexture, &depthStencilTexture}) {
        if (*texture == kNoGLName) continue;
        if (fMultisampled) {
            GLuint name = *texture;
            glDeleteTextures(1, &name);
        } else {
            GLState().DeleteTexture(*texture);
        }
        *texture = kNoGLName;
    }
    fMultisampled = false;
    fMipCopy.clear();
}

bool TFramebufferGL::IsValid() { return framebufferId != kNoGLName; }

// nearest is not used, as multisample textures have no filter settings. The new framebuffer is
// left bound while currentTarget stays unchanged, so a target has to be bound again before drawing
// goes on.
void TFramebufferGL::CreateMultisampled(bool nearest, bool depth, int32_t width, int32_t height) {
    this->width = width;
    this->height = height;
    DeleteNames();
    fMultisampled = true;
    integer = false;
    // Without the extension the target stays invalid, which its users answer.
    if (!glTexImage2DMultisample) {
        LogMessage(0,
                   L"OpenGL multisample textures (GL_ARB_texture_multisample) not supported: no multisampled "
                   L"render target of %dx%d",
                   width, height);
        return;
    }
    GLuint name = 0;
    glGenFramebuffersEXT(1, &name);
    framebufferId = name;
    glGenTextures(1, &name);
    colorTexture = name;
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, colorTexture);
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, 4, GL_RGBA8, width, height, GL_FALSE);
    // The driver may give more samples than asked for; the resolve averages them all.
    GLint samples = 0;
    // The real sample count is kept because ResolveTo hands it to the resolve pass.
    glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &samples);
    fSamples = samples;
    glBindFramebufferEXT(GL_FRAMEBUFFER, framebufferId);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, colorTexture, 0);
    if (depth) {
        glGenTextures(1, &name);
        depthTexture = name;
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, depthTexture);
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, 4, GL_DEPTH_COMPONENT, width, height, GL_FALSE);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D_MULTISAMPLE, depthTexture, 0);
    }
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    CheckFramebuffer(true);
}

// Can be called again to resize, since the old names go first. depthStencil takes precedence over
// depth; in that case depthTexture stays empty and BindDepthTexture binds nothing. An integer
// target should be made with nearest set, because GL treats a linearly filtered integer texture as
// incomplete. The result is 0 in every case, and the new framebuffer stays bound without becoming
// currentTarget.
int32_t TFramebufferGL::Create(bool nearest, bool depth, bool depthStencil, int32_t width, int32_t height,
                               bool integer) {
    DeleteNames();
    this->integer = integer;
    this->width = width;
    this->height = height;
    colorTexture = NewTargetTexture(nearest ? GL_NEAREST : GL_LINEAR);
    if (integer)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, width, height, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint name = 0;
    glGenFramebuffersEXT(1, &name);
    framebufferId = name;
    glBindFramebufferEXT(GL_FRAMEBUFFER, framebufferId);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    if (depthStencil) {
        depthStencilTexture = NewTargetTexture(GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                     nullptr);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthStencilTexture, 0);
    } else if (depth) {
        depthTexture = NewTargetTexture(GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    }
    CheckFramebuffer(false);
    return 0;
}

// Resets the viewport to the whole target, so a smaller one has to be set after binding. A target
// that has no framebuffer binds 0, the window's framebuffer.
void TFramebufferGL::Bind() {
    if (fDevice) fDevice->currentTarget = this;
    glBindFramebufferEXT(GL_FRAMEBUFFER, framebufferId == kNoGLName ? 0 : framebufferId);
    glViewport(0, 0, width, height);
}

void TFramebufferGL::BindColorTexture(int32_t unit) {
    // The texture is about to be sampled, so deferred work has to run first or its output would be
    // missing from the picture.
    if (fDevice) fDevice->RunDeferredWrite();
    GLState().SelectUnit(unit);
    GLState().BindOnActiveUnit(colorTexture == kNoGLName ? 0 : colorTexture);
}

void TFramebufferGL::BindDepthTexture(int32_t unit) {
    GLState().SelectUnit(unit);
    GLState().BindOnActiveUnit(depthTexture == kNoGLName ? 0 : depthTexture);
}

// Does nothing when the destination is null or either side has no framebuffer. The shader pass is
// tried for multisampled sources; the blit covers other sources, integer destinations and a pass
// that reports false. Both rectangles have the same size, as GL demands for a multisampled blit.
// The blit leaves its own bindings behind, so a target must be bound again before drawing.
void TFramebufferGL::ResolveTo(TFramebuffer* target) {
    if (fDevice) fDevice->RunDeferredWrite();
    auto* glTarget = static_cast<TFramebufferGL*>(target);
    if (!glTarget || framebufferId == kNoGLName || glTarget->framebufferId == kNoGLName) return;
    if (fMultisampled && !glTarget->integer &&
        ResolveWithPass(colorTexture, fSamples, glTarget->framebufferId, width, height))
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebufferId);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, glTarget->framebufferId);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

// A null target means the window's framebuffer. False means that nothing was copied, because one
// side is unmade, multisampled or integer, and the caller has to find another way.
bool TFramebufferGL::CopyTo(TFramebuffer* target, int32_t x, int32_t y, bool flip) {
    auto* glTarget = static_cast<TFramebufferGL*>(target);
    if (framebufferId == kNoGLName || fMultisampled || integer) return false;
    if (glTarget && (glTarget->framebufferId == kNoGLName || glTarget->fMultisampled || glTarget->integer))
        return false;
    if (fDevice) {
        fDevice->RunDeferredWrite();
        ++fDevice->writes;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebufferId);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, glTarget ? glTarget->framebufferId : 0);
    const bool scissor = fDevice && fDevice->scissorOn;
    // The scissor test also clips blits, so with it on only the part inside the box would arrive.
    if (scissor) glDisable(GL_SCISSOR_TEST);
    // A flip swaps the destination's two y edges: with y = 10 and height = 100 the rows run from
    // 110 down to 10, so the source's first row ends up at the far edge.
    glBlitFramebuffer(0, 0, width, height, x, flip ? y + height : y, x + width, flip ? y : y + height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    // Both bindings go back to the device's current target.
    TFramebuffer* current = fDevice ? fDevice->GetCurrentTarget() : nullptr;
    const auto* glCurrent = static_cast<TFramebufferGL*>(current);
    glBindFramebufferEXT(GL_FRAMEBUFFER,
                         glCurrent && glCurrent->framebufferId != kNoGLName ? glCurrent->framebufferId : 0);
    return true;
}

void TFramebufferGL::GenerateMipmaps() {
    if (fDevice) fDevice->RunDeferredWrite();
    GLState().BindOnActiveUnit(colorTexture == kNoGLName ? 0 : colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // The copy used by the CPU path no longer matches once the levels are rebuilt by other means.
    fMipCopy.clear();
    if (fMultisampled || integer || !MipmapsWithPass(colorTexture, width, height)) glGenerateMipmap(GL_TEXTURE_2D);
}

// Refreshes the smaller levels after a change confined to one rectangle. It tries the CPU path
// under a software rasterizer, then the shader pass for the region, and finally the driver, which
// rebuilds the levels in full.
void TFramebufferGL::GenerateMipmapsIn(int32_t x, int32_t y, int32_t w, int32_t h) {
    GLState().BindOnActiveUnit(colorTexture == kNoGLName ? 0 : colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    const int32_t region[4] = {x, y, w, h};
    if (fMultisampled || integer) {
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    // A software rasterizer pays for each of the ten passes with a hand-over
    // to all its threads; the CPU averages the few changed texels sooner.
    if (SoftwareRasterizer() && MipmapsOnCpu(framebufferId, colorTexture, width, height, region, fMipCopy)) return;
    fMipCopy.clear();
    if (!MipmapsWithPass(colorTexture, width, height, region)) glGenerateMipmap(GL_TEXTURE_2D);
}

// Reads the framebuffer currently bound for reading, so this target has to be bound first. A pixel
// takes 16 bytes for an integer target and 4 otherwise: a rectangle of 8x2 needs 256 or 64 bytes
// in out.
void TFramebufferGL::ReadPixelsRect(void* out, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (fDevice) fDevice->RunDeferredWrite();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (integer)
        glReadPixels(x, y, width, height, GL_RGBA_INTEGER, GL_UNSIGNED_INT, out);
    else
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

// Reads the full size of the target as 4 bytes per pixel, so out needs width * height * 4 bytes.
// As above, the target must be bound for reading.
void TFramebufferGL::ReadPixels(void* out) {
    if (fDevice) fDevice->RunDeferredWrite();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

// Hands the colour texture to a new object that the caller owns and whose destructor deletes it.
// Deferred work runs first so that the picture is complete.
TTexture* TFramebufferGL::TakeColorTexture() {
    if (fDevice) fDevice->RunDeferredWrite();
    auto* texture = new TTextureGL();
    texture->textureId = colorTexture;
    texture->bytesPerTexel = 4;
    texture->width = width;
    texture->height = height;
    // Giving up the name here keeps DeleteNames from deleting a texture that now belongs to
    // someone else. The framebuffer name remains, but Create has to run before this target is used
    // for colour again.
    colorTexture = kNoGLName;
    return texture;
}

// ---------------------------------------------------------------------------
// Buffers

TBufferGL::TBufferGL(bool isIndex) {
    this->isIndex = isIndex;
    GLuint name = 0;
    glGenBuffers(1, &name);
    bufferId = name;
}

TBufferGL::~TBufferGL() { GLState().DeleteBuffer(bufferId); }

// Each upload replaces the whole store, so its size is that of the latest upload. The buffer stays
// bound afterwards: uploading a different vertex buffer between recording attributes and drawing
// makes the draw read from that one.
void TBufferGL::UploadVertices(int32_t sizeBytes, const void* data) {
    Bind();
    GLenum target = isIndex ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    // Orphan the old store first so the driver need not wait for draws that
    // still read it.
    glBufferData(target, sizeBytes, nullptr, GL_DYNAMIC_DRAW);
    glBufferData(target, sizeBytes, data, GL_DYNAMIC_DRAW);
}

// The GL target depends on isIndex, set in the constructor, and not on which upload method is
// called.
void TBufferGL::UploadIndices(int32_t sizeBytes, const void* data) { UploadVertices(sizeBytes, data); }

void TBufferGL::UploadStream(int32_t sizeBytes, const void* data) { UploadVertices(sizeBytes, data); }

void TBufferGL::Bind() { GLState().BindBuffer(isIndex, bufferId); }
