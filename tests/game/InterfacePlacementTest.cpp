// The screen places of the active character's interfaces.
#include <gtest/gtest.h>

#include "game/control/InterfacePlacement.h"

TEST(InterfacePlacement, StacksTopBottomAndLeftAndPlacesTheOthersAtTheirOffsets) {
    // A 640 x 360 screen: two bars on top (the first takes its size, the
    // second its height), two at the bottom, one on the left.
    std::vector<TInterfacePlacement> interfaces = {
        {kDisplacementTop, 40, 640, 30, {}, {}, false},
        {kDisplacementTop, 0, 640, 20, {}, {}, false},
        {kDisplacementBottom, 0, 640, 50, {}, {}, false},
        {kDisplacementBottom, 60, 640, 50, {}, {}, false},
        {kDisplacementLeft, 0, 80, 200, {}, {}, false},
        {kDisplacementLeft, 30, 80, 200, {}, {}, false},
        {kDisplacementRight, 0, 100, 100, {540, 10}, {}, false},
        {kDisplacementAbsolute, 0, 100, 100, {5, 6}, {}, false},
        {9, 0, 100, 100, {5, 6}, {7, 8}, false},
    };
    const std::vector<TPoint> at = PlaceInterfaces(interfaces, 640, 360, {0, 0});
    const std::vector<TPoint> expected = {{0, 0},  {0, 40},   {0, 310}, {0, 260}, {0, 0},
                                          {80, 0}, {540, 10}, {5, 6},   {0, 0}};
    EXPECT_EQ(at, expected);
}

TEST(InterfacePlacement, RelativeFollowsTheMouseWhenShownAndStaysOnTheScreen) {
    const struct {
        bool justShown;
        TPoint mouse;
        TPoint current;
        TPoint expected;
    } cases[] = {
        {true, {300, 200}, {1, 1}, {290, 180}},     // the mouse less the offset
        {true, {630, 350}, {1, 1}, {540, 260}},     // clamped at the right and bottom
        {true, {2, 3}, {1, 1}, {0, 0}},             // and at the left and top
        {false, {300, 200}, {120, 70}, {120, 70}},  // not just shown: it stays
        {false, {300, 200}, {700, -5}, {540, 0}},   // ... inside the screen
    };
    for (const auto& c : cases) {
        TInterfacePlacement relative{kDisplacementRelative, 0, 100, 100, {10, 20}, c.current, c.justShown};
        EXPECT_EQ(PlaceInterfaces({relative}, 640, 360, c.mouse).front(), c.expected) << c.mouse.x << "," << c.mouse.y;
    }
}
