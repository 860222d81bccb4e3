// Fuzz target for config.ini: any text must parse (bad lines skipped), and
// writing the volumes back into it must give a text that reads back exactly
// those volumes.

#include <array>
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "game/control/ConfigIni.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TConfigValues values;
    ParseConfigText(text, L"fuzz.ini", values);

    // Volumes that depend on the input, so both ends of the range come up.
    std::array<int32_t, kVolumeCount> volumes;
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    for (int32_t v = 0; v < kVolumeCount; ++v) {
        volumes[v] = static_cast<int32_t>(hash % 101);
        hash = hash / 101 + hash * 7 + 13;
    }
    const std::string merged = MergeConfigVolumes(text, volumes);
    TConfigValues reread;
    ParseConfigText(merged, L"fuzz.ini", reread);
    for (int32_t v = 0; v < kVolumeCount; ++v)
        if (reread.volumes[v] != volumes[v]) __builtin_trap();
    // Writing back is stable: a second merge changes nothing.
    if (MergeConfigVolumes(merged, volumes) != merged) __builtin_trap();
    return 0;
}
