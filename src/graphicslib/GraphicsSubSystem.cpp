/*
 * Holds the pointer to the process's graphics device without owning it, and gives shaders a
 * default runtime creation that logs and returns false.
 */
#include "graphicslib/GraphicsSubSystem.h"

#include "base/Log.h"

namespace {
TGraphicsSubSystem* gDevice = nullptr;
}

TGraphicsSubSystem* GetGraphicsSubSystem() { return gDevice; }

void SetGraphicsSubSystem(TGraphicsSubSystem* device) { gDevice = device; }

bool TShader::CreateRuntime(const char* fragmentSource, const char* vertexSource, const char* geometrySource,
                            const char* feedbackVarying) {
    LogMessage(0, L"SubSystem doesn't support runtime shaders");
    return false;
}
