#pragma once
#include <cstdint>
#include <span>
#include <string>

// The fixed table of human languages: a number, a canonical locale name, an
// English description and the Windows language ids that identify it (scripts
// ask which language the user's system shows, and games were written against
// those ids).
struct TLanguageInfo {
    int number;                 // 0 and 1 belong to no row; 1 means "no match"
    const char* canonicalName;  // e.g. "sr_RS@latin"; empty for two rows
    const char* description;    // e.g. "English (U.S.)"
    unsigned primaryId;         // Windows primary language id, 0 when none
    unsigned subId;             // Windows sublanguage id, 0 when none
};

// The number callers get when no language matched.
inline constexpr int kNoLanguage = 1;

// The 234 rows in their fixed order. Several rows share a number (sr_YU
// repeats sr_RS) or Windows ids; lookups take the first.
std::span<const TLanguageInfo> BuildLanguageTable();

// Canonical name / description of the first row with that number; empty when
// no row has it.
std::wstring GetLanguageCanonicalName(int number);
std::wstring GetLanguageDescription(int number);

// The number of the first row whose Windows ids match a 16-bit language id
// (primary = low 10 bits, sub = the 6 bits above); 1 when none matches. The id
// 0 names no language and gives 1.
int GetLanguageForLanguageId(uint16_t languageId);

// The Windows-style language id of a POSIX locale name such as "de_DE.UTF-8"
// or "sr_RS@latin": the ids of the row with that canonical name, else of the
// first row of its language. 0 when the name names no language we know
// ("C", "POSIX", empty, unknown languages).
uint16_t LanguageIdFromLocaleName(const std::string& locale);

// The user's interface language id, from the first set one of LC_ALL,
// LC_MESSAGES and LANG; 0 when unknown.
uint16_t GetUserUILanguageId();

// The number of the row for the user's interface language; 1 when none.
int GetSystemLanguage();
