#pragma once
// Operations over the objects of the game tables that the runtime, the
// script commands, the post-load upgrade and the developer console share:
// conditions, a character's items, random values, an interface's active
// command, display texts, model tests, developer listings and the names of
// action parts. Every function takes counted references, so an empty one
// reads field defaults: conditions are true, texts empty, and the item and
// command operations answer false or change nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "data/model/QulObjRef.h"

class TQuillmoran;

// A condition's value. The conditions listed in ConditionConditions are
// evaluated in turn (nested conditions, value comparisons and script
// conditions, which run as Lua through the registered condition runner) and
// folded by ConditionOperator; a condition met again while it is being
// evaluated is a cycle, reported once and taken as false.
bool EvaluateConditionRef(const TQulObjRef& condition);
// The recursive step; evaluating holds the conditions under evaluation,
// outermost first.
bool EvaluateCondition(const TQulObjRef& condition, std::vector<TQulObjRef>& evaluating);
// The comparisons of value conditions and value tests: kind 0 =, 1 !=, 2 <=,
// 3 <, 4 >=, 5 >; any other kind holds.
bool CompareIntegers(int32_t kind, int32_t value, int32_t number);
// Sets ConditionValue of a variable condition; true when it changed.
bool SetConditionValue(const TQulObjRef& condition, bool value);

bool CharacterAddItem(const TQulObjRef& character, const TQulObjRef& item, bool scroll);
void CharacterAddItems(const TQulObjRef& character, const TObjectList& items);
bool CharacterHasItem(const TQulObjRef& character, const TQulObjRef& item);
bool CharacterRemoveItem(const TQulObjRef& character, const TQulObjRef& item);

// ValueInt becomes a random number from minimum to maximum (the engine's
// generator; its largest draw gives maximum + 1).
void SetValueRandom(const TQulObjRef& value, int32_t minimum, int32_t maximum);

// Moves InterfaceActiveCommand to the next command button whose condition
// is met, wrapping around; nothing changes when the current command is not
// one of the interface's buttons or no other button qualifies.
void CycleActiveCommand(const TQulObjRef& interfaceObject);
bool IsCommandTypeButton(const TQulObjRef& button);
bool IsButtonConditionMet(const TQulObjRef& button);
bool IsStandardCommandButton(const TQulObjRef& button);

// Texts in the current language; an object without a name text shows its
// own name.
std::wstring GetSceneNameText(const TQulObjRef& scene);
std::wstring GetObjectNameText(const TQulObjRef& object);
std::wstring GetButtonNameText(const TQulObjRef& button);
std::wstring GetButtonConjunctionText(const TQulObjRef& button);

bool HasModel(const TQulObjRef& animation);
bool HasOutfitModel(const TQulObjRef& animation);

// Developer listings, appended to out.
void ListScenes(std::vector<std::wstring>& out, const TQuillmoran& dataSet);
void ListConditions(std::vector<std::wstring>& out, const TQuillmoran& dataSet);
void ListCharacters(std::vector<std::wstring>& out, const TQuillmoran& dataSet);
void ListValues(std::vector<std::wstring>& out, const TQuillmoran& dataSet);

// The display name of an action part: its command's name, then the names of
// the linked objects and the file name in quotes.
std::wstring GetActionPartDisplayName(const TQulObjRef& actionPart);
void ApplyActionPartDisplayName(const TQulObjRef& actionPart);
// Fills the command names the display names start with (by command number).
void RegisterActionPartCommandName(bool append, const std::wstring& name);
std::wstring FormatActionPartLink(const TQulObjRef& actionPart, const std::wstring& prefix, const std::wstring& suffix);
std::wstring FormatActionPartFile(const TQulObjRef& actionPart, const std::wstring& prefix);
// Renames an action's parts with running numbers (when numbered) and two
// spaces of indentation per nesting level of the block commands.
void RenumberActionParts(const TQulObjRef& action, bool numbered);

void SetAnimationSpritesMirrored(const TQulObjRef& animation, bool mirrored);
// Execution types that run at once instead of sending the character first.
bool IsImmediateExecutionType(int32_t executionType);

// Whether the text runtime shows text ids; off at start.
void SetShowTextIds(bool on);
bool GetShowTextIds();
