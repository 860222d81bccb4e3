#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The process-wide name table of the project format. Name ids 1 to 58 are
// the generic element and attribute words, 59 to 99 the placeholder
// "DSunused", 100 to 952 the game's table and field names (registered by the
// game data set). Field ids are name ids. Names are filled once, before any
// project is read or written, on the main thread; lookups are read-only.

// Fills ids 1 to 99 once per process; later calls do nothing.
void RegisterXMLNames();
// Appends the name when id is the next free id; otherwise logs
// "AddXMLName failed: %s" and answers false.
bool AddXMLName(const char* name, int32_t id);
// "" for an id without a name.
const char* GetXMLName(int32_t id);
// The same with its length, for writers that append it.
std::string_view GetXMLNameView(int32_t id);
std::wstring GetXMLNameWide(int32_t id);
// -1 for a name not in the table.
int32_t GetXMLNameId(const std::wstring& name);
// A name longer than two bytes that is 'T' followed by a digit reads as the
// number it spells; any other name is looked up. -1 when missing.
int32_t GetXMLNameIdFromRange(const char* name, int32_t length);
bool LookupXMLName(const char* name, int32_t* id);
// Enters the name into the index, replacing the id of an existing name.
void InsertXMLName(const char* name, int32_t id);
// Number of names registered so far (the highest id).
int32_t GetXMLNameCount();

// Generic name ids used by the data model's writers.
enum : int32_t {
    kNameX = 1,
    kNameY = 2,
    kNamePath = 7,
    kNameName = 12,
    kNameId = 13,
    kNameOrder = 14,
    kNameLink = 15,
    kNameVersion = 17,
    kNameNewId = 18,
    kNameTableId = 19,
    kNameParentLink = 21,
    kNameText = 26,
    kNameInt = 27,
    kNamePause = 32,
    kNameSaveGame = 33,
    kNameLinkAny = 36,
    kNameVersionedId = 52,
    kNameProjectType = 53,
    kNameRevision = 54,
    kNameLastModified = 55,
    kNameTextUpper = 58,
    kNameLastGeneric = 58,
    kNameUnused = 99,
    kNameRoot = 100,
};
