// Fuzz target for the TMX tile-map reader: any bytes as a map file, then the
// collision boxes the map gives. Nothing here draws or opens files.

#include <cstdint>
#include <string>

#include "base/Log.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/TileMap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMXRenderer map;
    ParseTmxMap(map, "maps\\", std::string(reinterpret_cast<const char*>(data), size));
    TTileMapShape shape;
    map.ToShape(shape);
    // Boxes are bounded by the cells: a run never passes its row.
    for (const TRect& box : TileCollisionBoxes(shape))
        if (box.width <= 0 || box.height <= 0) __builtin_trap();
    return 0;
}
