// Entry keys, kind letters and entry-name rules of the container archives.
#include <gtest/gtest.h>

#include "data/files/ComposedFile.h"

// Checks the text form of entry keys, the mapping between container kinds and letters, and the
// normalization of entry names, all without opening a container. One table drives both formatting
// and parsing, so the two directions must agree on name, letter, number and index. The kind
// letters are checked both ways too. Entry names are checked for their stored form and, when
// refused, for leaving the caller's output alone.
TEST(ContainerKey, FormatsLikeTheCLibraryWidths) {
    struct Case {
        const wchar_t* name;
        wchar_t letter;
        int32_t number;
        int32_t index;
        const wchar_t* key;
    } cases[] = {
        {L"qrn_savedata5.xml", L'g', -1, 0, L"qrn_savedata5.xml#g#-01#00000#"},
        {L"qrn_savepic12.webp", L'g', -1, 1, L"qrn_savepic12.webp#g#-01#00001#"},
        {L"pictures\\hero.png", L's', 7, 123, L"pictures\\hero.png#s#007#00123#"},
        {L"a", L'c', 1234, 123456, L"a#c#1234#123456#"},
        {L"b", L'v', -12, 5, L"b#v#-12#00005#"},
    };
    // The widths are minimums, three for the number with its sign counted and five for the index:
    // -1 becomes -01, -12 already fills its width, and 1234 and 123456 are written whole instead
    // of being cut.
    for (const Case& c : cases) {
        EXPECT_EQ(MakeEntryKey(c.name, c.letter, c.number, c.index), c.key);
        TEntryKey parsed;
        ASSERT_TRUE(ParseEntryKey(c.key, parsed)) << c.key;
        EXPECT_EQ(parsed.name, c.name);
        EXPECT_EQ(parsed.letter, c.letter);
        EXPECT_EQ(parsed.number, c.number);
        EXPECT_EQ(parsed.index, c.index);
    }
}

TEST(ContainerKey, ParsesOnlyWhatEndsInAKey) {
    TEntryKey key;
    // Folders in front of the key belong to its name part.
    ASSERT_TRUE(ParseEntryKey(L"C:\\game\\a.png#s#000#00002#", key));
    EXPECT_EQ(key.name, L"C:\\game\\a.png");
    // An empty name part is accepted; the letter, number and index with their four # signs make
    // the key.
    ASSERT_TRUE(ParseEntryKey(L"#g#-01#00000#", key));
    EXPECT_EQ(key.name, L"");

    for (const wchar_t* path : {
             L"",
             L"#",
             L"a.png",
             L"a.png#s#000#00002",
             L"a.png#s#000#00002#x",
             L"a.png#S#000#00002#",   // kind letters are lower case
             L"a.png#ss#000#00002#",  // one letter
             L"a.png#s##00002#",
             L"a.png#s#000##",
             L"a.png#s#0x0#00002#",
             L"a.png#s#--1#00002#",
             L"a.png#s#000#-0002#",
             L"a.png#s#000#1234567890#",  // more digits than an int holds
             L"s#000#00002#",
         }) {
        EXPECT_FALSE(ParseEntryKey(path, key)) << path;
    }
}

TEST(ContainerKey, KindLetters) {
    EXPECT_EQ(ContainerKindLetter(kContainerGame), L'g');
    EXPECT_EQ(ContainerKindLetter(kContainerMovies), L'v');
    // Kinds just outside 0 to kContainerKindCount - 1 give letter 0, and letter 0 gives kind -1,
    // so a failed look-up stays a failure when passed on.
    EXPECT_EQ(ContainerKindLetter(-1), 0);
    EXPECT_EQ(ContainerKindLetter(kContainerKindCount), 0);
    for (int kind = 0; kind < kContainerKindCount; ++kind)
        EXPECT_EQ(ContainerKindOfLetter(ContainerKindLetter(kind)), kind);
    EXPECT_EQ(ContainerKindOfLetter(L'x'), -1);
    EXPECT_EQ(ContainerKindOfLetter(0), -1);
}

TEST(ContainerEntryName, NormalizesRelativeNames) {
    struct Case {
        const wchar_t* given;
        const wchar_t* stored;
    } cases[] = {
        {L"a.png", L"a.png"},
        {L"pictures/a.png", L"pictures\\a.png"},
        {L"pictures\\\\sub//a.png", L"pictures\\sub\\a.png"},
        {L"./pictures/./a.png", L"pictures\\a.png"},
        {L"..a\\b..", L"..a\\b.."},
        {L"\u00e9t\u00e9\\\xD83D\xDE00.txt", L"\u00e9t\u00e9\\\xD83D\xDE00.txt"},
    };
    for (const Case& c : cases) {
        std::wstring out;
        ASSERT_TRUE(NormalizeEntryName(c.given, out)) << c.given;
        EXPECT_EQ(out, c.stored);
    }
}

TEST(ContainerEntryName, RefusesNamesThatLeaveTheContainer) {
    // Each a takes one byte in UTF-8, which puts this name a single byte over the limit.
    std::wstring longName(kMaxEntryNameBytes + 1, L'a');
    const std::wstring refused[] = {
        L"",          L".",         L"./",         L"\\a.png", L"/etc/passwd",
        L"..\\a.png", L"a\\..\\b",  L"a/../../b",  L"..",      L"C:\\a.png",
        L"C:a.png",   L"a.png:str", L"pictures\\", L"a\nb",    std::wstring(L"a\0b", 3),
        L"a\x7f",     L"a\x1f",     longName,
    };
    for (const std::wstring& name : refused) {
        // The preset text shows that a refusal does not clear or half fill the output.
        std::wstring out = L"unchanged";
        EXPECT_FALSE(NormalizeEntryName(name, out)) << name;
        EXPECT_EQ(out, L"unchanged");
    }
}
