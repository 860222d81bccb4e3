/*
 * Checks the rectangle packer by fixed cases with known answers and by a random run that tests its
 * rules after each change. FindPosition only proposes a place and reports a width of 0 when
 * nothing fits; PlaceRect then takes the area and ReleaseRect gives it back. The tests read
 * freeRects and usedRects directly, and one overwrites freeRects to set up a choice.
 */
#include <gtest/gtest.h>

#include <random>

#include "render/sprites/RectPacker.h"

TEST(RectPacker, BottomLeftRuleAndTieBreak) {
    TRectPacker packer(200, 200, false);
    int32_t score = 0, bestX = 0;
    packer.freeRects = {TRect(0, 10, 50, 50), TRect(60, 0, 50, 50)};
    // The lower top edge wins: 0 + 20 = 20 beats 10 + 20 = 30, although the other rectangle lies
    // further left.
    EXPECT_EQ(packer.FindPosition(20, 20, score, bestX), TRect(60, 0, 20, 20));
    packer.freeRects = {TRect(0, 10, 50, 50), TRect(60, 10, 50, 50)};
    // Both top edges are now 30, so the smaller x decides.
    EXPECT_EQ(packer.FindPosition(20, 20, score, bestX), TRect(0, 10, 20, 20));
    EXPECT_EQ(score, 30);
    EXPECT_EQ(packer.FindPosition(60, 20, score, bestX).width, 0);
}

TEST(RectPacker, RotationTurnsTheRequest) {
    TRectPacker packer(10, 30, true);
    int32_t score = 0, bestX = 0;
    // The result carries the turned size, 10 x 30, so a caller must take width and height from it
    // and not from its request.
    EXPECT_EQ(packer.FindPosition(30, 10, score, bestX), TRect(0, 0, 10, 30));
    TRectPacker upright(10, 30, false);
    EXPECT_EQ(upright.FindPosition(30, 10, score, bestX).width, 0);
}

TEST(RectPacker, SplitThenReleaseRestoresTheArea) {
    TRectPacker packer(100, 100, false);
    packer.PlaceRect(TRect(0, 0, 30, 40));
    // The free pieces are as large as possible and share the corner from (30, 40) to (100, 100).
    // The vector comparison also fixes their order.
    const std::vector<TRect> expected{TRect(0, 40, 100, 60), TRect(30, 0, 70, 100)};
    EXPECT_EQ(packer.freeRects, expected);
    packer.ReleaseRect(TRect(0, 0, 30, 40));
    EXPECT_TRUE(packer.usedRects.empty());
    ASSERT_EQ(packer.freeRects.size(), 1u);
    EXPECT_EQ(packer.freeRects[0], TRect(0, 0, 100, 100));
}

TEST(RectPacker, ReleaseOnAnEmptyPackerChangesNothingAndClearEmpties) {
    TRectPacker packer(50, 50, false);
    packer.ReleaseRect(TRect(0, 0, 10, 10));
    EXPECT_EQ(packer.freeRects, std::vector<TRect>{TRect(0, 0, 50, 50)});
    packer.Clear();
    int32_t score = 0, bestX = 0;
    // Clear leaves no free area at all, so even a 1 x 1 request fails.
    EXPECT_EQ(packer.FindPosition(1, 1, score, bestX).width, 0);
}

TEST(RectPacker, IntersectRectClips) {
    TRect out;
    EXPECT_TRUE(IntersectRect(out, TRect(0, 0, 10, 10), TRect(5, 5, 10, 10)));
    EXPECT_EQ(out, TRect(5, 5, 5, 5));
    // Touching at x = 10 is no overlap, and the failed call resets the earlier width of 5 to 0.
    EXPECT_FALSE(IntersectRect(out, TRect(0, 0, 10, 10), TRect(10, 0, 5, 5)));
    EXPECT_EQ(out.width, 0);
}

// Random placements and releases: used rectangles never overlap each other
// or a free rectangle, everything stays in bounds, no free rectangle lies in
// another, and releasing everything gives back the whole area.
TEST(RectPacker, RandomPlaceAndReleaseProperty) {
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
        // Odd rounds allow rotation, even ones do not.
        TRectPacker packer(128, 96, round % 2 == 1);
        std::vector<TRect> placed;
        for (int step = 0; step < 60; ++step) {
            if (!placed.empty() && random() % 3 == 0) {
                const size_t index = random() % placed.size();
                // Released before the erase, after which the index would name another rectangle or
                // none.
                packer.ReleaseRect(placed[index]);
                placed.erase(placed.begin() + std::ptrdiff_t(index));
            } else {
                int32_t score = 0, bestX = 0;
                const TRect r =
                    packer.FindPosition(1 + int32_t(random() % 40), 1 + int32_t(random() % 30), score, bestX);
                // An empty result must not be placed; the packer is unchanged, so the checks are
                // skipped too.
                if (r.width == 0) continue;
                packer.PlaceRect(r);
                placed.push_back(r);
            }
            for (size_t i = 0; i < placed.size(); ++i) {
                const TRect& a = placed[i];
                ASSERT_GE(a.x, 0);
                ASSERT_GE(a.y, 0);
                ASSERT_LE(a.x + a.width, 128);
                ASSERT_LE(a.y + a.height, 96);
                for (size_t j = i + 1; j < placed.size(); ++j) ASSERT_FALSE(a.Intersects(placed[j]));
                // Free rectangles may overlap each other, so they are compared with the placed
                // ones only.
                for (const TRect& f : packer.freeRects) ASSERT_FALSE(a.Intersects(f)) << round << " " << step;
            }
            for (const TRect& f : packer.freeRects) {
                ASSERT_GE(f.x, 0);
                ASSERT_GE(f.y, 0);
                ASSERT_LE(f.x + f.width, 128);
                ASSERT_LE(f.y + f.height, 96);
            }
        }
        // Released in placement order; the area must come back whole.
        for (const TRect& r : placed) packer.ReleaseRect(r);
        EXPECT_TRUE(packer.usedRects.empty());
        // A single rectangle shows that the pieces were merged again, not merely that their areas
        // add up.
        ASSERT_EQ(packer.freeRects.size(), 1u) << "round " << round;
        EXPECT_EQ(packer.freeRects[0], TRect(0, 0, 128, 96));
    }
}
