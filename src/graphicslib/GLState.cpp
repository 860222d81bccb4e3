/*
 * Keeps one process-wide copy of often changed OpenGL bindings and skips calls that would set what
 * is already set. The skipping is right only while such changes go through these methods, and the
 * copy must be reset when the context is replaced.
 */
#include "graphicslib/GLState.h"

#include <GL/glew.h>

namespace {
TGLStateCache gState;
}

TGLStateCache& GLState() { return gState; }

void ResetGLStateCache() { gState = TGLStateCache(); }

void TGLStateCache::SelectUnit(int32_t unit) {
    if (activeTextureUnit == unit) return;
    activeTextureUnit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void TGLStateCache::BindOnActiveUnit(uint32_t texture) {
    // Only unit 0 has a remembered texture; on other units the bind is always sent.
    if (activeTextureUnit == 0) {
        if (unit0Texture == texture) return;
        unit0Texture = texture;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
}

void TGLStateCache::BindBuffer(bool isIndex, uint32_t buffer) {
    uint32_t& bound = isIndex ? boundElementBuffer : boundArrayBuffer;
    if (bound == buffer) return;
    bound = buffer;
    glBindBuffer(isIndex ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER, buffer);
}

void TGLStateCache::UseProgram(uint32_t program) {
    if (currentProgram == program) return;
    currentProgram = program;
    glUseProgram(program);
}

void TGLStateCache::DeleteTexture(uint32_t texture) {
    GLuint name = texture;
    glDeleteTextures(1, &name);
    // GL unbinds a deleted texture, so 0 matches the context, and a new texture given the same
    // name is not mistaken for one already bound.
    if (unit0Texture == texture) unit0Texture = 0;
}

void TGLStateCache::DeleteBuffer(uint32_t buffer) {
    GLuint name = buffer;
    glDeleteBuffers(1, &name);
    if (boundArrayBuffer == buffer) boundArrayBuffer = 0;
    if (boundElementBuffer == buffer) boundElementBuffer = 0;
}

void TGLStateCache::DeleteProgram(uint32_t program) {
    GLuint name = program;
    glDeleteProgram(name);
    // A deleted program stays in use until another is made current; forget
    // it so that a new program with a recycled name is made current again.
    if (currentProgram == program) currentProgram = 0xFFFFFFFFu;
}
