/*
 * Holds the one canvas pointer that scene drawing looks up.
 */
#include "game/scene/SceneCanvas.h"

namespace {

TSceneCanvas* gCanvas = nullptr;

}  // namespace

void SetSceneCanvas(TSceneCanvas* canvas) { gCanvas = canvas; }

TSceneCanvas* GetSceneCanvas() { return gCanvas; }
