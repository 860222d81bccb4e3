#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

// Names of every length that differ in a single byte, wherever it lies, are
// told apart, and a range finds its name only at its exact length.
TEST(NameTable, NamesDifferingInOneByteAreToldApart) {
    RegisterXMLNames();
    std::vector<std::string> entered;
    int32_t nextId = 50000;
    for (size_t length = 1; length <= 40; ++length) {
        const std::string base = "zq" + std::string(length, 'm');
        for (size_t at = 2; at < base.size(); ++at) {
            std::string name = base;
            name[at] = 'n';
            InsertXMLName(name.c_str(), nextId++);
            entered.push_back(name);
        }
    }
    for (size_t i = 0; i < entered.size(); ++i) {
        const std::string& name = entered[i];
        EXPECT_EQ(GetXMLNameIdFromRange(name.data(), int32_t(name.size())), 50000 + int32_t(i)) << name;
        std::string other = name;
        other[other.find('n')] = 'o';
        EXPECT_EQ(GetXMLNameIdFromRange(other.data(), int32_t(other.size())), -1) << other;
        const std::string longer = name + "n";
        EXPECT_EQ(GetXMLNameIdFromRange(longer.data(), int32_t(longer.size())), -1) << longer;
        EXPECT_EQ(GetXMLNameIdFromRange(longer.data(), int32_t(name.size())), 50000 + int32_t(i)) << name;
    }
    // Entering a name again replaces its id, also for a thread that has
    // just looked it up.
    const std::string& first = entered[0];
    EXPECT_EQ(GetXMLNameIdFromRange(first.data(), int32_t(first.size())), 50000);
    InsertXMLName(first.c_str(), 49999);
    EXPECT_EQ(GetXMLNameIdFromRange(first.data(), int32_t(first.size())), 49999);
    int32_t id = -1;
    EXPECT_TRUE(LookupXMLName(first.c_str(), &id));
    EXPECT_EQ(id, 49999);
    EXPECT_EQ(GetXMLNameIdFromRange("", 0), -1);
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
