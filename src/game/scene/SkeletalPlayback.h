#pragma once
// Skeletal animations of objects and outfits played through the renderer's
// skeleton cache: InstallSkeletalAnimations makes the cache the one that
// playback asks (see AnimationModels.h); the program calls it at start-up.
void InstallSkeletalAnimations();
// Playback asks no cache again (tests).
void UninstallSkeletalAnimations();
