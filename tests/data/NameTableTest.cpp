#include <gtest/gtest.h>

#include <cstring>

#include "DataTestSupport.h"
#include "data/model/AttributeValue.h"
#include "data/files/XMLNames.h"

TEST(NameTable, GenericNamesAndPlaceholders) {
    RegisterXMLNames();
    RegisterXMLNames();  // a second call changes nothing
    EXPECT_STREQ(GetXMLName(1), "x");
    EXPECT_STREQ(GetXMLName(21), "parentLink");
    EXPECT_STREQ(GetXMLName(58), "Text");
    EXPECT_STREQ(GetXMLName(59), "DSunused");
    EXPECT_STREQ(GetXMLName(0), "");
    EXPECT_STREQ(GetXMLName(-3), "");
    EXPECT_STREQ(GetXMLName(GetXMLNameCount() + 1), "");
    EXPECT_EQ(GetXMLNameWide(12), L"name");
    // Each placeholder replaced the one before it in the index.
    EXPECT_EQ(GetXMLNameId(L"DSunused"), 99);
    EXPECT_EQ(GetXMLNameId(L"lastModified"), 55);
    EXPECT_EQ(GetXMLNameId(L"NoSuchName"), -1);
}

TEST(NameTable, RangesSpellingTAndDigitsAreIds) {
    RegisterXMLNames();
    struct Case {
        const char* name;
        int32_t expected;
    } cases[] = {
        {"T5", -1},  // two characters: looked up, not in the table
        {"T58", 58},
        {"T123", 123},  // whether or not 123 has a name
        // The game format's names, once registered, take "Text" for the
        // element of one text (209).
        {"Text", GetXMLNameCount() > kNameUnused ? 209 : 58},
        {"T9x", 9 * 10 + ('x' - '0')},  // every byte counts as a digit
        {"path", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetXMLNameIdFromRange(c.name, static_cast<int32_t>(std::strlen(c.name))), c.expected) << c.name;
    // The range, not the terminator, bounds a looked-up name.
    EXPECT_EQ(GetXMLNameIdFromRange("pathology", 4), 7);
}

TEST(NameTable, AddingOutOfSequenceFailsWithAnError) {
    RegisterXMLNames();
    testdata::TLogCapture log;
    int32_t count = GetXMLNameCount();
    EXPECT_FALSE(AddXMLName("Skipped", count + 2));
    EXPECT_EQ(GetXMLNameCount(), count);
    EXPECT_TRUE(log.Contains("AddXMLName failed: Skipped"));
    int32_t id = -1;
    EXPECT_FALSE(LookupXMLName("Skipped", &id));
}

TEST(AttributeValue, TextOfEveryKind) {
    EXPECT_EQ(TAttributeValue().ToText(), L"");
    EXPECT_EQ(TAttributeValue(int32_t(-12)).ToText(), L"-12");
    EXPECT_EQ(TAttributeValue(true).ToText(), L"T");
    EXPECT_EQ(TAttributeValue(false).ToText(), L"F");
    EXPECT_EQ(TAttributeValue(1.5f).ToText(), L"1.500000");
    EXPECT_EQ(TAttributeValue(-0.25f).ToText(), L"-0.250000");
    EXPECT_EQ(TAttributeValue(std::wstring(L"a<b&c")).ToText(), L"a&lt;b&amp;c");
    EXPECT_EQ(TAttributeValue(std::wstring(L"&amp;")).ToText(), L"&amp;amp;");
    EXPECT_EQ(TAttributeValue(std::wstring(L"say \"hi\" > 2")).ToText(), L"say &quot;hi&quot; &gt; 2");
    EXPECT_EQ(TAttributeValue::Path(L"pics\\a&b.png").ToText(), L"pics\\a&amp;b.png");
}
