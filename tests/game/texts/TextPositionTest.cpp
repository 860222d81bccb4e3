// Where a speaker's text goes: above the speaker, beside it at the top edge
// of the view, and always pushed back inside the area.
#include <gtest/gtest.h>

#include "game/texts/TextDrawing.h"

// Runs a table of speakers, text sizes, alignments and areas through the placing function and
// compares the point it returns. For alignment 2 the x of that point is the middle of the text,
// for 0 its left edge.
TEST(TextPosition, AboveOrBesideTheSpeakerAndInsideTheArea) {
    const TRect view(0, 0, 640, 360);
    struct Case {
        const char* what;
        TRect speaker;
        int32_t w, h, alignment;
        TRect area;
        TPoint expected;
    } cases[] = {
        {"above, left aligned from the centre", TRect(300, 200, 40, 90), 100, 40, 0, view, {320, 160}},
        {"above, centred on the speaker", TRect(300, 200, 40, 90), 100, 40, 2, view, {320, 160}},
        {"no room above: beside on the right", TRect(100, 20, 40, 90), 100, 40, 0, view, {139, 20}},
        {"no room above: beside on the left", TRect(500, 20, 40, 90), 100, 40, 0, view, {400, 20}},
        {"pushed in from the right edge", TRect(600, 200, 40, 90), 100, 40, 0, view, {539, 160}},
        {"centred and pushed in from the left", TRect(0, 200, 20, 90), 100, 40, 2, view, {50, 160}},
        {"wider than the area: left of its edge", TRect(300, 200, 40, 90), 700, 40, 0, view, {-61, 160}},
        {"an area scrolled to the right", TRect(900, 200, 40, 90), 100, 40, 0, TRect(800, 0, 640, 360), {920, 160}},
        {"below the area's bottom", TRect(300, 340, 40, 90), 100, 40, 0, TRect(0, 0, 640, 300), {320, 259}},
    };
    // The first case starts at the speaker's centre, 300 + 40 / 2 = 320, and one text height above
    // it, 200 - 40 = 160. The right and bottom limits leave one more pixel: 640 - 100 - 1 = 539.
    // The right limit holds even for a text that is too wide, so 640 - 700 - 1 = -61.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlaceTextBySpeaker(c.speaker, c.w, c.h, c.area, c.alignment), c.expected);
    }
}
