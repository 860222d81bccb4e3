#pragma once
// Where the shown interfaces of the active character go on the screen, in
// their list order: Top and Bottom stack from the free area's top and bottom
// edge, Left from its left edge, Right and Absolute sit at their offset and
// Relative at the mouse less the offset (only when it has just been shown;
// else it stays), clamped into the screen.
#include <cstdint>
#include <vector>

#include "base/Geometry.h"

enum EInterfaceDisplacement : int32_t {
    kDisplacementTop = 0,
    kDisplacementBottom = 1,
    kDisplacementLeft = 2,
    kDisplacementRight = 3,
    kDisplacementAbsolute = 4,
    kDisplacementRelative = 5,
};

struct TInterfacePlacement {
    int32_t displacement = kDisplacementBottom;
    int32_t size = 0;  // InterfaceSize: the space it takes; 0 or less: its height (width for Left)
    int32_t width = 0;
    int32_t height = 0;
    TPoint offset;   // InterfaceOffset
    TPoint current;  // where it is now
    bool justShown = false;
};

std::vector<TPoint> PlaceInterfaces(const std::vector<TInterfacePlacement>& interfaces, int32_t screenWidth,
                                    int32_t screenHeight, TPoint mouse);
