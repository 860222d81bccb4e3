#include <gtest/gtest.h>

#include <cstring>
#include <random>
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

// A spelled name is the name it is compared with only when that has the
// same length and bytes, at every length: the bytes past the name (which
// the compare reads with it in a text) do not count, and a byte changed
// anywhere in it tells the names apart.
TEST(NameTable, SpelledNamesCompareTheirOwnBytesOnly) {
    for (size_t length = 0; length <= 40; ++length) {
        std::string name;
        for (size_t i = 0; i < length; ++i) name += char('A' + i);
        const TXMLSpelledName spelled = TXMLSpelledName::Of(name.data(), length);
        for (const char past : {'\0', 'z', char(0xFF)}) {
            const std::string text = name + std::string(kXMLNameReadPast + 1, past);
            EXPECT_TRUE(spelled.Is(text.data(), length)) << name;
            for (size_t at = 0; at < length; ++at) {
                std::string other = text;
                other[at] = char(other[at] ^ 0x20);
                EXPECT_FALSE(spelled.Is(other.data(), length)) << other;
            }
            if (length > 0) {
                EXPECT_FALSE(spelled.Is(text.data(), length - 1)) << name;
            }
            EXPECT_FALSE(spelled.Is(text.data(), length + 1)) << name;
        }
    }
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

// The guessed ids are always those of a lookup, whatever the order: names
// that repeat by position, runs of like entries longer than the positions
// kept, and names that differ from the expected one only in their length,
// their first, middle or last byte, or (beyond 16 bytes) between the words
// compared first.
TEST(NameTable, GuessedIdsAreThoseLookedUp) {
    RegisterXMLNames();
    const std::vector<std::string> pool = {
        "x",
        "y",
        "id",
        "ie",
        "top",
        "tip",
        "tox",
        "name",
        "nome",
        "namf",
        "order",
        "parentLink",
        "parentLinK",
        "ClipboardParentTable",
        "ClipboardXarentTable",
        "ClipboardParentTablf",
        "ClipboardParentTabl",
        "T1020",
        "T1021",
        "T10200",
        "T9x",
        "Link",
        "LinkAny",
        "versionedId",
        "lastModified",
        "NoSuchName",
        "",
        "T5",
    };
    TXMLNameGuesses guesses;
    std::mt19937 random(51);
    size_t checked = 0;
    auto check = [&](TXMLNameGuesses::TWithin::TRun& run, size_t i, const std::string& name, bool child) {
        TXMLNameGuesses::TWithin* within = nullptr;
        const int32_t id = run.Id(guesses, i, name.c_str(), name.size(), child ? &within : nullptr);
        const int32_t expected = GetXMLNameIdFromRange(name.c_str(), int32_t(name.size()));
        EXPECT_EQ(id, expected) << name << " at " << i;
        if (child) {
            EXPECT_EQ(within, &guesses.Of(expected)) << name;
        }
        ++checked;
    };
    // Elements of three shapes, each mostly repeating the one before it,
    // with a name changed here and there, and lists of up to 600 entries.
    std::vector<std::vector<std::string>> shapes(3);
    for (auto& shape : shapes)
        for (size_t i = 0; i < 12; ++i) shape.push_back(pool[random() % pool.size()]);
    for (int element = 0; element < 2000; ++element) {
        std::vector<std::string>& shape = shapes[random() % shapes.size()];
        if (random() % 4 == 0) shape[random() % shape.size()] = pool[random() % pool.size()];
        TXMLNameGuesses::TWithin& within = guesses.Of(int32_t(&shape - shapes.data()));
        for (size_t i = 0; i < shape.size(); ++i) check(within.attributes, i, shape[i], false);
        const size_t entries = random() % 8 == 0 ? random() % 600 : random() % 4;
        const std::string& entry = pool[random() % pool.size()];
        for (size_t i = 0; i < entries; ++i)
            check(within.children, i, random() % 50 == 0 ? pool[random() % pool.size()] : entry, true);
    }
    EXPECT_GT(checked, size_t(40000));
    // One position taken in turn by names that differ in their last byte.
    TXMLNameGuesses::TWithin& top = guesses.Top();
    check(top.children, 0, "ClipboardParentTable", true);
    check(top.children, 0, "ClipboardParentTablf", true);
    check(top.children, 0, "ClipboardParentTable", true);
    EXPECT_LE(top.children.GetCount(), size_t(1));
    // Elements of thousands of names (numbers): the ids stay those looked
    // up, and past the names kept the rest share one.
    for (int32_t n = 0; n < int32_t(2 * TXMLNameGuesses::kMaxElementNames); ++n) {
        const std::string name = "T" + std::to_string(70000 + n);
        check(guesses.Of(-1).children, size_t(n), name, true);
    }
    EXPECT_EQ(&guesses.Of(70000 + 2 * int32_t(TXMLNameGuesses::kMaxElementNames) - 1), &guesses.Of(-70000));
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
