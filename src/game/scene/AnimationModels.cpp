/*
 * Holds the installed model and skeleton caches as plain pointers that are never freed here, and
 * converts between skeletal time, counted in equal frames, and real time, where a frame can have
 * its own pause.
 */
#include "game/scene/AnimationModels.h"

namespace {

TModel3DCache* gModels = nullptr;
TSkeletonCache* gSkeletons = nullptr;

float PauseOf(const std::vector<int32_t>& pauses, size_t frame) {
    if (frame >= pauses.size() || pauses[frame] == -1) return kSkeletalFrame;
    return static_cast<float>(pauses[frame]) / 1000.0f;
}

}  // namespace

void SetModel3DCache(TModel3DCache* cache) { gModels = cache; }
TModel3DCache* GetModel3DCache() { return gModels; }
void SetSkeletonCache(TSkeletonCache* cache) { gSkeletons = cache; }
TSkeletonCache* GetSkeletonCache() { return gSkeletons; }

float SkeletalToRealTime(float skeletal, const std::vector<int32_t>& pauses) {
    if (skeletal == 0.0f) return 0.01f;
    if (pauses.empty()) return skeletal;
    float real = 0.0f;
    for (size_t k = 0; skeletal - kSkeletalFrame * static_cast<float>(k + 1) >= 0.0f; ++k) real += PauseOf(pauses, k);
    return real;
}

// Counts the pauses that fit completely: 0.15 s with {100, -1} holds two frames, so 0.06668 s.
float RealToSkeletalTime(float real, const std::vector<int32_t>& pauses) {
    if (pauses.empty()) return real;
    size_t frames = 0;
    float used = 0.0f;
    // A pause of 0 ms would fit forever: a frame must take time to count.
    for (;; ++frames) {
        const float pause = PauseOf(pauses, frames);
        if (pause <= 0.0f || used + pause > real) break;
        used += pause;
    }
    return kSkeletalFrame * static_cast<float>(frames);
}
