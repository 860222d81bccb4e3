/*
 * Reads engine values out of Lua tables and pushes them back, with attention to what the target
 * holds after a failure. Push evaluates a table expression and returns its stack index; a reader
 * takes that index, fills its last argument and returns whether the table was acceptable. A failed
 * list keeps the elements read before the bad one. Readers leave the stack as it was, which some
 * of the tests confirm with lua_gettop.
 */
#include "LuaTestSupport.h"

#include "lua/LuaValues.h"

using testlua::THostTest;

namespace {

class TValuesTest : public THostTest {
protected:
    // Evaluates a Lua expression and leaves its value on top.
    int Push(const std::string& expression) {
        // The value stays on the stack. The index returned below is absolute, so it remains right
        // when a reader pushes more.
        EXPECT_TRUE(TLuaHost::RunStringWithResult("return " + expression)) << expression;
        return lua_gettop(L);
    }
};

TEST_F(TValuesTest, PointsAndRectsTruncateTowardZero) {
    // `point` is what the target holds afterwards, on failure too. With {x = 5} the x is already
    // stored when y turns out to be missing, giving 5,-7; without x neither is touched. A field
    // that is present but not numeric counts as 0, numbers out of range are clamped, and __index
    // is followed.
    struct {
        const char* table;
        bool ok;
        TPoint point;
    } points[] = {
        {"{x = 3.9, y = -3.9}", true, {3, -3}},
        {"{x = 'abc', y = '12'}", true, {0, 12}},
        {"{x = 1e300, y = -1e300}", true, {INT32_MAX, INT32_MIN}},
        {"{x = 0/0, y = 1}", true, {0, 1}},
        {"{x = 5}", false, {5, -7}},
        {"{y = 5}", false, {-7, -7}},
        {"setmetatable({}, {__index = function(_, k) return k == 'x' and 1 or 2 end})", true, {1, 2}},
        {"'not a table'", false, {-7, -7}},
        {"nil", false, {-7, -7}},
    };
    for (const auto& c : points) {
        int at = Push(c.table);
        // The start value -7,-7 shows which coordinates the reader wrote.
        TPoint p(-7, -7);
        EXPECT_EQ(ReadPointTable(L, at, p), c.ok) << c.table;
        EXPECT_EQ(p, c.point) << c.table;
        EXPECT_EQ(lua_gettop(L), at) << c.table;
        lua_settop(L, 0);
    }
    TRect r;
    int at = Push("{x = 1.5, y = 2, width = -3.5, height = 4}");
    EXPECT_TRUE(ReadRectTable(L, at, r));
    EXPECT_EQ(r, TRect(1, 2, -3, 4));
    at = Push("{x = 1, y = 2, height = 4}");
    EXPECT_FALSE(ReadRectTable(L, at, r));
    EXPECT_EQ(lua_gettop(L), at);
}

TEST_F(TValuesTest, SpriteTables) {
    TSprite s;
    int at = Push("{path = 'pics/a.png', position = {x = 1, y = 2}, pause = 70000}");
    ASSERT_TRUE(ReadSpriteTable(L, at, s));
    EXPECT_STREQ(s.GetPath().CStr(), "pics/a.png");  // kept as given
    EXPECT_EQ(s.GetPosition(), TPoint(1, 2));
    // The pause is narrowed to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(s.GetPause(), static_cast<int16_t>(70000));

    at = Push("{path = 'b.png'}");
    ASSERT_TRUE(ReadSpriteTable(L, at, s));
    // The same sprite is used again, so 0,0 and -1 show that fields absent from the table are
    // reset and don't keep 1,2 and 4464 from before.
    EXPECT_EQ(s.GetPosition(), TPoint(0, 0));
    EXPECT_EQ(s.GetPause(), -1);

    at = Push("{path = 'c.png', position = {x = 9}, pause = 'soon'}");
    ASSERT_TRUE(ReadSpriteTable(L, at, s));
    // Inside a sprite an incomplete position is no failure: the y that isn't given becomes 0.
    EXPECT_EQ(s.GetPosition(), TPoint(9, 0));
    EXPECT_EQ(s.GetPause(), -1);

    at = Push("{position = {x = 1, y = 1}}");
    EXPECT_FALSE(ReadSpriteTable(L, at, s));
    // The path is the one required field. Without it the sprite keeps the path of the last good
    // read.
    EXPECT_STREQ(s.GetPath().CStr(), "c.png");
    lua_settop(L, 0);

    // A stored path with backslashes shows forward slashes in Lua.
    TSprite stored(L"pics\\b.png");
    PushSpriteTable(L, stored);
    lua_getfield(L, -1, "path");
    EXPECT_STREQ(lua_tostring(L, -1), "pics/b.png");
}

TEST_F(TValuesTest, TextTablesNeedSoundAndText) {
    TTextEntry e;
    int at = Push("{text = 'hi', sound = 'hi.ogg', language = 3}");
    ASSERT_TRUE(ReadTextEntryTable(L, at, e));
    EXPECT_STREQ(e.text.CStr(), "hi");
    EXPECT_STREQ(e.path.CStr(), "hi.ogg");
    EXPECT_EQ(e.languageId, 3);
    at = Push("{text = 'only text'}");
    EXPECT_FALSE(ReadTextEntryTable(L, at, e));
    at = Push("{text = 'x', sound = ''}");
    ASSERT_TRUE(ReadTextEntryTable(L, at, e));
    // Language is optional and reads as -1 when left out, not as the 3 that e held from the first
    // table.
    EXPECT_EQ(e.languageId, -1);
}

TEST_F(TValuesTest, ListsEndForTablesWhoseIndexAnswersEveryKey) {
    // A default-value __index once made the reader walk keys for ever.
    TIntList ints;
    // __index answers 1 for any absent key, so a reader that followed it would meet no nil.
    // Stopping at 4, 5 shows that elements are taken from the table itself, unlike the x and y of
    // a point.
    int at = Push("setmetatable({4, 5}, {__index = function() return 1 end})");
    EXPECT_TRUE(ReadIntListTable(L, at, ints));
    EXPECT_EQ(ints, (TIntList{4, 5}));
    TPointList points;
    at = Push("setmetatable({}, {__index = function() return {x = 1, y = 1} end})");
    EXPECT_TRUE(ReadPointListTable(L, at, points));
    EXPECT_TRUE(points.empty());
}

TEST_F(TValuesTest, ListsStopAtTheFirstNilAndKeepWhatWasRead) {
    // The 99 shows that a reader appends and doesn't clear. Of the table, 1 and the truncated 2
    // are added before 'three' ends the read with false.
    TIntList ints{99};
    int at = Push("{1, 2.7, 'three', 4}");
    EXPECT_FALSE(ReadIntListTable(L, at, ints));
    EXPECT_EQ(ints, (TIntList{99, 1, 2}));

    ints.clear();
    at = Push("{5, 6, nil, 7}");
    // A nil is the regular end of a list, so this succeeds, and the 7 behind the gap isn't read.
    EXPECT_TRUE(ReadIntListTable(L, at, ints));
    EXPECT_EQ(ints, (TIntList{5, 6}));

    TStringList strings;
    at = Push("{}");
    EXPECT_TRUE(ReadStringListTable(L, at, strings));
    EXPECT_TRUE(strings.empty());
    at = Push("{'a', 2}");
    // A number isn't taken as a string here, though Lua could convert it; the 'a' before it stays.
    EXPECT_FALSE(ReadStringListTable(L, at, strings));
    ASSERT_EQ(strings.size(), 1u);

    TFloatList floats;
    at = Push("{0.5, 1}");
    EXPECT_TRUE(ReadFloatListTable(L, at, floats));
    EXPECT_EQ(floats, (TFloatList{0.5f, 1.0f}));

    TBoolList bools;
    at = Push("{true, false, 1}");
    EXPECT_FALSE(ReadBoolListTable(L, at, bools));
    EXPECT_EQ(bools.count, 2);

    TPointList points;
    at = Push("{{x = 1, y = 2}, {x = 3}}");
    EXPECT_FALSE(ReadPointListTable(L, at, points));
    // The second point has no y, so it fails as a whole and isn't appended half filled.
    EXPECT_EQ(points.size(), 1u);

    TTextList texts;
    at = Push("{{text = 'a', sound = 'b'}}");
    EXPECT_TRUE(ReadTextListTable(L, at, texts));
    EXPECT_EQ(texts.size(), 1u);
}

TEST_F(TValuesTest, ListsRoundTrip) {
    TRectList rects{TRect(1, 2, 3, 4), TRect(-1, -2, 0, 0)};
    PushRectListTable(L, rects);
    TRectList back;
    // Readers take a relative index as well; -1 is the list just pushed.
    EXPECT_TRUE(ReadRectListTable(L, -1, back));
    EXPECT_EQ(back, rects);

    TSprite a(L"x\\y.png");
    a.SetPause(4);
    TSpriteList sprites{a};
    PushSpriteListTable(L, sprites);
    TSpriteList spritesBack;
    EXPECT_TRUE(ReadSpriteListTable(L, -1, spritesBack));
    ASSERT_EQ(spritesBack.size(), 1u);
    // A sprite's path doesn't come back unchanged: pushing turns the backslash into a forward
    // slash.
    EXPECT_STREQ(spritesBack[0].GetPath().CStr(), "x/y.png");
    EXPECT_EQ(spritesBack[0].GetPause(), 4);

    TBoolList bools;
    bools.Append(false);
    bools.Append(true);
    PushBoolListTable(L, bools);
    TBoolList boolsBack;
    EXPECT_TRUE(ReadBoolListTable(L, -1, boolsBack));
    EXPECT_EQ(boolsBack, bools);
    // Three lists were pushed and nothing popped, so 3 means the readers left nothing behind.
    EXPECT_EQ(lua_gettop(L), 3);
}

}  // namespace
