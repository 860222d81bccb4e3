#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include "base/Utf8.h"
#include "render/fonts/MultiresFaces.h"

using namespace fonttest;

TEST(MultiresFacesTest, ScaledFacesAreSharedAndAgedOut) {
    TFreetypeFont::SetSystemFallback(false);
    TMultiresFaceCache cache;
    TFaceSettings red;
    red.path = UTF8ToWide(kDejaVu);
    red.size = 20;
    red.colour = 0xFF;
    TFaceSettings blue = red;
    blue.colour = 0xFF0000;
    // A window twice the game's width: the face opens at size 40.
    TFreetypeFont* face = cache.Acquire(red, 2.0f);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->size, 40);
    EXPECT_EQ(cache.Acquire(blue, 2.0f), face);  // colours do not split the cache
    EXPECT_NE(cache.Acquire(red, 1.0f), face);
    EXPECT_EQ(cache.Size(), 2u);

    TFaceSettings missing = red;
    missing.path = L"/nonexistent.ttf";
    EXPECT_EQ(cache.Acquire(missing, 2.0f), nullptr);
    EXPECT_EQ(cache.Size(), 2u);

    for (int i = 0; i < 499; ++i) cache.Age();
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Acquire(red, 2.0f), face);  // used again: its count restarts
    cache.Age();
    EXPECT_EQ(cache.Size(), 1u);  // the other reached 500
    for (int i = 0; i < 498; ++i) cache.Age();
    EXPECT_EQ(cache.Size(), 1u);
    cache.Age();
    EXPECT_EQ(cache.Size(), 0u);
    TFreetypeFont::SetSystemFallback(true);
}
