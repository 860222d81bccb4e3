#pragma once
// 3D-model animations of outfits played through the renderer's model cache:
// InstallModelAnimations makes the cache the one that playback asks (see
// AnimationModels.h); the program calls it at start-up.
void InstallModelAnimations();
// Playback asks no cache again, and the cached models are deleted (tests,
// shutdown after the animations are gone).
void UninstallModelAnimations();
