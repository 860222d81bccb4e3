#pragma once
#include <cstdint>
#include <string>

#include "data/game/GameNames.h"

class TQuillmoran;
class TQulObjRef;
class TTypeGroup;

// The schema of the adventure-game format: for each of the 44 tables and for
// the game object, its names, where it is saved, the data versions it takes
// part in and its fields. The field rows are generated together with
// docs/game-schema.md.

// Link target of a field that names no table (or may point into any table).
inline constexpr int32_t kNoLinkTable = -2;

// One declared field: what TDataField::InitVersioned takes. Version ranges
// are [from, to) with -1 as no bound; a project field keeps its savegame
// range at (-1, -1) and a savegame field its project range.
struct TFieldDecl {
    int32_t id;
    int32_t type;
    int32_t linkTable;
    int32_t saveKind;
    int32_t projectFrom;
    int32_t projectTo;
    int32_t savegameFrom;
    int32_t savegameTo;
};

// The schema of one table (or of the game object, table id -1): a type-group
// maker, run once when the data set is built, and a field-list builder, run
// for every layout.
struct TTableSchema {
    int32_t tableId;
    int32_t pluralNameId;    // the table's element, given to AddTable
    int32_t singularNameId;  // the element of one object: the type group's name id
    const wchar_t* shortName;
    const wchar_t* singularName;
    const wchar_t* pluralName;
    int32_t saveKind;
    int32_t projectFrom;
    int32_t projectTo;
    int32_t savegameFrom;
    int32_t savegameTo;
    int32_t activeObjectField;  // -1 for none
    uint8_t registrationFlag;
    const TFieldDecl* fields;
    int32_t fieldCount;
    // Sets the create, second and display-name hooks; null for none.
    void (*installHooks)(TTypeGroup& group);

    // A new type group with the table's names, save kind and ranges.
    TTypeGroup* MakeTypeGroup(TQuillmoran* dataSet) const;
    // Resets the group for the two versions, adds every declared field that
    // exists in either of them, then sets the hooks.
    void BuildFields(TTypeGroup& group, int32_t version, int32_t currentVersion) const;
    // The declared field with that id, or null.
    const TFieldDecl* FindDecl(int32_t fieldId) const;
};

extern const TTableSchema GameSchema;
extern const TTableSchema CharactersSchema;
extern const TTableSchema InterfacesSchema;
extern const TTableSchema ButtonsSchema;
extern const TTableSchema FontsSchema;
extern const TTableSchema ScenesSchema;
extern const TTableSchema PointsSchema;
extern const TTableSchema ObjectsSchema;
extern const TTableSchema ActionsSchema;
extern const TTableSchema ActionPartsSchema;
extern const TTableSchema AnimationsSchema;
extern const TTableSchema ConditionsSchema;
extern const TTableSchema DialogsSchema;
extern const TTableSchema DialogPartsSchema;
extern const TTableSchema SpritesSchema;
extern const TTableSchema TextsSchema;
extern const TTableSchema CursorsSchema;
extern const TTableSchema CommentSetsSchema;
extern const TTableSchema OutfitsSchema;
extern const TTableSchema LanguagesSchema;
extern const TTableSchema TextLanguagesSchema;
extern const TTableSchema ValuesSchema;
extern const TTableSchema LoadingsSchema;
extern const TTableSchema ParticlesSchema;
extern const TTableSchema ParticleContainersSchema;
extern const TTableSchema ActiveTextsSchema;
extern const TTableSchema ActiveActionsSchema;
extern const TTableSchema ActiveAnimationsSchema;
extern const TTableSchema CommentSetEntriesSchema;
extern const TTableSchema AnimationFramesSchema;
extern const TTableSchema WaySystemsSchema;
extern const TTableSchema ScriptsSchema;
extern const TTableSchema InterfaceClassesSchema;
extern const TTableSchema ActionAreasSchema;
extern const TTableSchema AreaActionsSchema;
extern const TTableSchema ScriptVariablesSchema;
extern const TTableSchema ModelsSchema;
extern const TTableSchema ShadersSchema;
extern const TTableSchema AudioBussesSchema;
extern const TTableSchema EventsSchema;
extern const TTableSchema PluginsSchema;
extern const TTableSchema BlockContainersSchema;
extern const TTableSchema BlocksSchema;
extern const TTableSchema CurvesSchema;
extern const TTableSchema ComponentsSchema;

// The schema of a table id 0 to 43, or GameSchema for -1; null otherwise.
const TTableSchema* GetTableSchema(int32_t tableId);

inline constexpr int32_t kFirstFormatNameId = 100;
inline constexpr int32_t kLastFormatNameId = 952;
// The format's name for an id from 100 to 952, else null.
const char* GetFormatName(int32_t nameId);
// True for the names of the list that neither name a table nor a field.
bool IsNameWithoutField(int32_t nameId);

// Enters the names 1 to 952 into the name table once per process; later
// calls do nothing. Running out of memory on the way ends the process.
void RegisterFieldNames();

// Fills the game object of a new project: a Loading, a Language that becomes
// the standard language, the five interface classes and the game settings'
// starting values.
void InitGameObjectDefaults(TQuillmoran& dataSet);

// "1.2. " followed by the dialog part's text: the 1-based positions of the
// part and of every dialog part above it among their dialogs' parts, the
// outermost first; texts over 80 characters are cut to 77 and "...".
std::wstring DialogPartOutlineName(const TQulObjRef& dialogPart);

// The text shown for a Texts object (its display name). The text runtime
// registers the lookup of the current language; until then a text shows its
// first language entry.
using TTextDisplayHook = std::wstring (*)(const TQulObjRef& text);
TTextDisplayHook SetTextDisplayHook(TTextDisplayHook hook);
// That text: the current language's through the registered lookup, else the
// first language entry; empty for an empty reference.
std::wstring GetCurrentLanguageText(const TQulObjRef& text);
