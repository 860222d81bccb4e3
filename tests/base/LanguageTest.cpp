#include "base/Language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

TEST(Language, TableOrderAndRepeatedNumbers) {
    const auto table = BuildLanguageTable();
    ASSERT_EQ(table.size(), 234u);
    EXPECT_EQ(table.front().number, 2);
    EXPECT_STREQ(table.front().canonicalName, "ab");
    EXPECT_EQ(table.back().number, 233);
    EXPECT_STREQ(table.back().description, "Zulu");
    // Numbers run 2..233 in order, except that sr_YU and sr_YU@latin repeat
    // 166 and 167.
    int expected = 2;
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string name = table[i].canonicalName;
        if (name.rfind("sr_YU", 0) == 0) {
            EXPECT_EQ(table[i].number, name == "sr_YU" ? 166 : 167);
            continue;
        }
        EXPECT_EQ(table[i].number, expected++) << name;
    }
}

TEST(Language, LookupsByNumber) {
    EXPECT_EQ(GetLanguageCanonicalName(60), L"en_US");
    EXPECT_EQ(GetLanguageDescription(60), L"English (U.S.)");
    EXPECT_EQ(GetLanguageCanonicalName(166), L"sr_RS");
    EXPECT_EQ(GetLanguageDescription(166), L"Serbian (Cyrillic)");
    EXPECT_EQ(GetLanguageCanonicalName(167), L"sr_RS@latin");
    EXPECT_EQ(GetLanguageCanonicalName(122), L"");
    EXPECT_EQ(GetLanguageDescription(122), L"Konkani");
    EXPECT_EQ(GetLanguageDescription(149), L"(Afan) Oromo");
    EXPECT_EQ(GetLanguageDescription(224), L"Valencian (Southern Catalan)");
    for (int none : {0, 1, 234, -5}) {
        EXPECT_EQ(GetLanguageCanonicalName(none), L"") << none;
        EXPECT_EQ(GetLanguageDescription(none), L"") << none;
    }
}

TEST(Language, WindowsIdsPickTheFirstMatchingRow) {
    struct Case {
        uint16_t id;
        int number;
    };
    const Case cases[] = {
        {0x0409, 60},  {0x0809, 58}, {0x0404, 45},
        {0x0416, 153}, {0x0407, 89}, {0x041A, 53},  // 26/1 is Croatian, before the Serbian row with the same ids
        {0x083C, 1},                                // carried by no row
        {0x0000, 1},                                // names no language; must not pick the first id-less row
    };
    for (const Case& k : cases) EXPECT_EQ(GetLanguageForLanguageId(k.id), k.number) << std::hex << k.id;
}

TEST(Language, LocaleNamesToLanguageIds) {
    struct Case {
        const char* locale;
        uint16_t id;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407},
        {"en_US.UTF-8", 0x0409},
        {"en_GB", 0x0809},
        {"pt_BR.utf8", 0x0416},
        {"zh_TW.UTF-8", 0x0404},
        {"sr_RS@latin", 0x081A},
        {"sr_RS.UTF-8", 0x0C1A},  // the Serbian row whose ids are not Croatian's
        {"hr_HR.UTF-8", 0x041A},
        {"sr_RS.UTF-8@latin", 0x081A},
        {"ca_ES.UTF-8@valencia", 0x0403},  // the Valencian row has no ids: Catalan's
        {"es_US.UTF-8", 0x040A},           // a country row without ids: the language's first
        {"de_XX", 0x0407},
        {"az_AZ", 0x042C},  // a language whose rows carry no country
        {"eo", 0},          // known, but without Windows ids
        {"C", 0},
        {"C.UTF-8", 0},
        {"POSIX", 0},
        {"", 0},
        {"xx_YY", 0},
    };
    for (const Case& k : cases) EXPECT_EQ(LanguageIdFromLocaleName(k.locale), k.id) << k.locale;
}

namespace {

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : kVariables) {
            const char* old = std::getenv(v);
            fSaved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < fSaved.size(); ++i) {
            if (fSaved[i])
                setenv(kVariables[i], fSaved[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> fSaved;
};

}  // namespace

TEST_F(LocaleEnvironment, SystemLanguageFollowsLocaleVariables) {
    EXPECT_EQ(GetSystemLanguage(), 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(GetSystemLanguage(), 80);
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    EXPECT_EQ(GetSystemLanguage(), 89);
    EXPECT_EQ(GetLanguageDescription(GetSystemLanguage()), L"German");
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(GetSystemLanguage(), 112);
    setenv("LC_ALL", "", 1);  // empty counts as unset
    EXPECT_EQ(GetSystemLanguage(), 89);
    setenv("LC_MESSAGES", "C", 1);
    EXPECT_EQ(GetSystemLanguage(), 1);
}
