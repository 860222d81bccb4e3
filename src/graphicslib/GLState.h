#pragma once
// Process-wide mirror of the OpenGL context state that the back end changes
// most: the active texture unit, the 2D texture on unit 0, the bound array
// and element buffers and the current program. Valid because nothing but the
// OpenGL back end calls OpenGL; Init resets it together with the context.

#include <cstdint>

struct TGLStateCache {
    int32_t activeTextureUnit = 0;
    uint32_t unit0Texture = 0;
    uint32_t boundArrayBuffer = 0;
    uint32_t boundElementBuffer = 0;
    uint32_t currentProgram = 0xFFFFFFFFu;

    // glActiveTexture unless the unit is selected already.
    void SelectUnit(int32_t unit);
    // Binds a 2D texture on the active unit; skipped on unit 0 when it holds
    // the name already.
    void BindOnActiveUnit(uint32_t texture);
    void BindBuffer(bool isIndex, uint32_t buffer);
    void UseProgram(uint32_t program);
    // Deleting a name unbinds it in the context; the cache follows so that a
    // recycled name is bound again when asked.
    void DeleteTexture(uint32_t texture);
    void DeleteBuffer(uint32_t buffer);
    void DeleteProgram(uint32_t program);
};

TGLStateCache& GLState();
void ResetGLStateCache();
