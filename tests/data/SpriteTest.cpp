/*
 * Pins down how a sprite's script text, equality, copying and pause storage behave, by setting
 * values and reading them back. ToScriptString and FromScriptString are checked as a round trip in
 * which a backslash in the path comes back as a slash. What Equals leaves out is tested on its
 * own, because the copy and reset checks rely on it. Every test builds its own sprites, so none
 * depends on another having run.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/model/Sprite.h"

TEST(Sprite, DefaultsAndScriptText) {
    TSprite s;
    EXPECT_EQ(s.ToScriptString(), L"{path='',position={x=0,y=0},pause=-1}");
    EXPECT_TRUE(s.IsPathEmpty());
    EXPECT_EQ(s.GetPause(), -1);

    // The path holds both characters the text changes: the backslash turns into a slash and the
    // quote gets escaped. CopyPath must still return the stored form.
    TSprite hero(L"pictures\\hero's.png");
    hero.SetPosition(TPoint(10, -5));
    hero.SetMirrored(true);
    hero.SetName(TCountedString("not in the text"));
    EXPECT_EQ(hero.ToScriptString(), L"{path='pictures/hero\\'s.png',position={x=10,y=-5},pause=-1}");
    std::wstring path;
    hero.CopyPath(path);
    EXPECT_EQ(path, L"pictures\\hero's.png");
}

TEST(Sprite, ValueIgnoresSizeAndUnusedFlags) {
    TSprite a(L"a.png"), b(L"a.png");
    a.SetSize(10, 20);
    b.SetFlags(0x01 | 0x04);
    EXPECT_TRUE(a.Equals(b));
    b.SetMirrored(true);
    EXPECT_FALSE(a.Equals(b));

    TSprite c(L"a.png");
    c.SetName(TCountedString("n"));
    EXPECT_FALSE(a.Equals(c));
    // Clearing the name leaves the pause as the difference that makes the next comparison fail.
    c.SetName(TCountedString());
    c.SetPause(3);
    EXPECT_FALSE(a.Equals(c));
    EXPECT_FALSE(a.PathsDiffer(c));
    EXPECT_TRUE(a.PathsDiffer(TSprite(L"b.png")));
}

TEST(Sprite, CopiesStartWithoutSizeAndResetKeepsIt) {
    TSprite a(L"a.png");
    a.SetSize(10, 20);
    a.SetPause(5);
    TSprite copy(a);
    EXPECT_EQ(copy.GetWidth(), 0u);
    EXPECT_EQ(copy.GetHeight(), 0u);
    // Holds although the sizes are 10x20 and 0x0, since Equals ignores size.
    EXPECT_TRUE(copy.Equals(a));

    TSprite target;
    target.SetSize(1, 2);
    target.CopyFrom(a);
    EXPECT_EQ(target.GetWidth(), 1u);  // CopyFrom keeps the size
    EXPECT_TRUE(target.Equals(a));

    a.Reset();
    EXPECT_EQ(a.GetWidth(), 10u);
    EXPECT_TRUE(a.Equals(TSprite()));
}

TEST(Sprite, PauseIsSixteenBits) {
    TSprite s;
    // 70000 - 65536 = 4464, which fits a signed 16-bit value, so the pause reads back as 4464.
    s.SetPause(70000);
    EXPECT_EQ(s.GetPause(), static_cast<int16_t>(70000 & 0xFFFF));
    s.SetPause(-1);
    EXPECT_EQ(s.GetPause(), -1);
}

TEST(Sprite, ScriptTextReadsBackAsData) {
    TSprite original(L"pictures\\hero's.png");
    original.SetPosition(TPoint(10, -5));
    original.SetPause(40);
    TSprite back;
    ASSERT_TRUE(back.FromScriptString(original.ToScriptString()));
    EXPECT_EQ(back.GetPath().ToWide(), L"pictures/hero's.png");
    EXPECT_EQ(back.GetPosition(), TPoint(10, -5));
    EXPECT_EQ(back.GetPause(), 40);

    // Fractions are cut toward zero (2.9 gives 2, -1.5 gives -1), and 1e12 is clamped to the
    // 32-bit limit. A pause or position of the wrong type keeps its default, and unknown keys are
    // skipped.
    struct Case {
        const wchar_t* text;
        const wchar_t* path;
        TPoint position;
        int32_t pause;
    } cases[] = {
        {L"{ path = \"a.png\" ; pause = 2.9 }", L"a.png", TPoint(0, 0), 2},
        {L"{path='b.png',position={y=7}}", L"b.png", TPoint(0, 7), -1},
        {L"{position={x=-1.5,y=2},path='c.png',pause='x',extra={1=2}}", L"c.png", TPoint(-1, 2), -1},
        {L"{path='d.png',position=5,pause=1e2}", L"d.png", TPoint(0, 0), 100},
        {L"{path='e.png',position={x=1e12,y=-1e12}}", L"e.png", TPoint(2147483647, INT32_MIN), -1},
    };
    for (const Case& c : cases) {
        TSprite s;
        ASSERT_TRUE(s.FromScriptString(c.text)) << ToUTF8(std::wstring(c.text));
        EXPECT_EQ(s.GetPath().ToWide(), c.path);
        EXPECT_EQ(s.GetPosition(), c.position);
        EXPECT_EQ(s.GetPause(), c.pause);
    }
}

TEST(Sprite, ScriptTextThatIsNotASpriteTableChangesNothing) {
    const wchar_t* bad[] = {
        L"",
        L"{}",  // no path
        L"{path=nil}",
        L"{path=5}",       // path must be text
        L"{path='a.png'",  // unclosed
        L"{path='a.png'} trailing",
        L"os.execute('rm -rf /')",  // never run as code
        L"(function() return {path='x'} end)()",
        L"{path='a.png',position={x={y={z={w={v={u={t={s={}}}}}}}}}}",  // too deep
    };
    testdata::TLogCapture log;
    for (const wchar_t* text : bad) {
        // Starts from non-default values so that a partly applied text would show.
        TSprite s(L"keep.png");
        s.SetPause(9);
        EXPECT_FALSE(s.FromScriptString(text)) << ToUTF8(std::wstring(text));
        EXPECT_EQ(s.GetPath().ToWide(), L"keep.png");
        EXPECT_EQ(s.GetPause(), 9);
    }
    EXPECT_TRUE(log.Contains("TSprite::FromScriptString"));
}
