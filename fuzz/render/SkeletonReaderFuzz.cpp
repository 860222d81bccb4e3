// Fuzz target for skeleton files as a container entry holds them: skeleton
// JSON, optionally one byte 0x01 and atlas text. Whatever loads must pose,
// mix and measure every animation without reading outside its lists.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/GameDataPath.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "render/models/BonesSystem.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    // Entries are split at the mark byte as a container's would be.
    SetContainersEnabled(true);
    // Pictures the attachments name are made but never read here.
    SetGameDataFolders({GetCwd()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    std::unique_ptr<BonesSystem_Spine> system = CreateBonesSystemForData(bytes, size);
    if (!system) return 0;
    system->Load(L"fuzz.json", L"fuzz", bytes, size, nullptr, 0);
    int32_t first = -1;
    for (const TBonesAnimationName& animation : system->GetAnimationNames()) {
        const int32_t n = system->CreateInstance(animation.name, animation.id % 2 == 0);
        if (n < 0) continue;
        if (first < 0) first = n;
        const float duration = system->GetInstanceDuration(n);
        for (float t : {0.0f, duration * 0.37f, duration, duration * 2.5f + 0.1f}) {
            system->Update(first, t, true);
            system->MixAnimation(n, t);
            system->GetBounds(n);
        }
        system->Advance(n, duration * 0.5f);
    }
    for (int32_t n = 0; n <= first + 1; ++n) system->FreeInstance(n);
    system->SetSkin("default");
    system->SetAttachment("body", "hand");
    system->GetBounds(0);
    return 0;
}
