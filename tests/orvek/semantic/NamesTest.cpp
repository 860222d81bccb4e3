// The name registry: fixed ids, first interning order, lookups and the limit.
#include <gtest/gtest.h>

#include <string>

#include "FrontEndTestSupport.h"
#include "orvek/semantic/Names.h"

namespace {

// Every test on this fixture starts and ends with a reset front end, because the registry is
// global and ids depend on what was interned before. Tests that need exact ids also shut the
// registry down first, which drops even the fixed names. The next non-empty name then seeds ids 0
// to 45 again and takes 46 if it is new. The formatting test at the end needs no registry and runs
// without the fixture.
class NamesTest : public ::testing::Test {
protected:
    void SetUp() override { orvektest::ResetFrontEnd(); }
    void TearDown() override { orvektest::ResetFrontEnd(); }
};

TEST_F(NamesTest, EmptyNameIsZeroBeforeAndAfterSeeding) {
    ShutdownNameRegistry();
    EXPECT_EQ(InternName(NameView{}), 0);
    EXPECT_EQ(NameCount(), 0u) << "the empty view seeds nothing";
    EXPECT_STREQ(NameOfId(0), "");
    EXPECT_STREQ(NameOfId(5), "") << "before seeding every id reads back empty";
    InternName(MakeNameView("x"));
    EXPECT_STREQ(NameOfId(0), "");
}

TEST_F(NamesTest, FixedNamesAndTheFirstNewName) {
    ShutdownNameRegistry();
    // Seeding comes before the new name is stored, so 46 entries (ids 0 to 45) plus this one make
    // a count of 47.
    EXPECT_EQ(InternName(MakeNameView("zebra")), 46);
    EXPECT_EQ(NameCount(), 47u);
    const struct {
        int id;
        const char* name;
    } fixed[] = {{1, "object"},         {2, "pobject"},     {3, "null"},  {6, "wstring"},  {7, "__ActionPartsOQ"},
                 {13, "CoroutineVoid"}, {24, "Enumerable"}, {26, "this"}, {27, "default"}, {30, "newValue"},
                 {34, "Newindex"},      {38, "Len"},        {39, "Eq"},   {43, "IntPtr"},  {45, "AudioSource"}};
    for (const auto& f : fixed) {
        EXPECT_STREQ(NameOfId(static_cast<NameId>(f.id)), f.name);
        EXPECT_EQ(InternName(MakeNameView(f.name)), f.id);
    }
}

TEST_F(NamesTest, ObjectInternedFirstSeedsAllTheSame) {
    ShutdownNameRegistry();
    // The fixed names are in place before the lookup, so "object" is found at 1 and adds no entry.
    EXPECT_EQ(InternName(MakeNameView("object")), 1);
    EXPECT_EQ(NameCount(), 46u);
    EXPECT_EQ(InternName(MakeNameView("next")), 46);
}

TEST_F(NamesTest, SameTextSameIdAndCaseMatters) {
    const NameId a = InternName(MakeNameView("Player"));
    EXPECT_EQ(InternName(std::string_view("Player")), a);
    EXPECT_NE(InternName(MakeNameView("player")), a);
    // The trailing 0xFF is not valid UTF-8. Names are kept as raw bytes, so it must come back
    // unchanged.
    const std::string high = "caf\xC3\xA9\xFF";
    const NameId h = InternName(std::string_view(high));
    EXPECT_EQ(InternName(std::string_view(high)), h);
    EXPECT_EQ(std::string(NameOfId(h)), high);
}

TEST_F(NamesTest, NoNameIdsReadBackEmpty) {
    InternName(MakeNameView("x"));
    EXPECT_STREQ(NameOfId(static_cast<NameId>(-1)), "");
    EXPECT_STREQ(NameOfId(static_cast<NameId>(0x8001)), "");
    EXPECT_STREQ(NameOfId(static_cast<NameId>(NameCount())), "") << "an id not handed out yet";
}

TEST_F(NamesTest, InterningPastTheLastIdStopsInsteadOfWrapping) {
    ShutdownNameRegistry();
    NameId last = 0;
    // The loop is bounded by NameCount, not by i, because the fixed names use up 46 of the ids.
    // "n0" therefore gets id 46.
    for (int i = 0; NameCount() < static_cast<size_t>(kMaxNameCount); ++i)
        last = InternName(std::string_view("n" + std::to_string(i)));
    EXPECT_EQ(last, kMaxNameCount - 1);
    EXPECT_EQ(InternName(MakeNameView("one too many")), kNoName);
    EXPECT_STREQ(NameOfId(kNoName), "");
    EXPECT_EQ(NameCount(), static_cast<size_t>(kMaxNameCount));
    EXPECT_EQ(InternName(MakeNameView("n0")), 46) << "known names are still found";
}

TEST_F(NamesTest, ForgottenNamesAreHandedOutAgain) {
    const size_t count = NameCount();
    const NameId a = InternName(MakeNameView("transient"));
    // count was taken before "transient" was interned, so the cut removes that name and its id
    // becomes free for "other".
    ForgetNamesFrom(count);
    EXPECT_STREQ(NameOfId(a), "");
    EXPECT_EQ(InternName(MakeNameView("other")), a);
    EXPECT_EQ(InternName(MakeNameView("object")), 1);
}

TEST(NameFormatting, FormatsNamesIntoWideMessages) {
    // The two UTF-8 bytes C3 A9 become the single wide character U+00E9.
    EXPECT_EQ(FormatName(L"%s already defined", "x\xC3\xA9"), L"x\u00e9 already defined");
    EXPECT_EQ(FormatNames(L"type %s has no %s function", "Foo", "Add"), L"type Foo has no Add function");
}

}  // namespace
