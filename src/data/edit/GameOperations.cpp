/*
 * Carries out game rules on data objects: it evaluates conditions, changes character inventories
 * and values, moves an interface's active command on, and builds names and text listings. Fields
 * are read and written through object references by name id; a list field is read into a local
 * list, changed there and written back whole. Condition evaluation is the shared core: it calls
 * itself for nested conditions, keeps the chain of open ones in a vector to stop cycles, and also
 * decides which buttons can become the active command. The only state kept here is the text id
 * flag and the command names of action parts.
 */
#include "data/edit/GameOperations.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/ByteText.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Random.h"
#include "base/Utf8.h"
#include "data/model/DataLog.h"
#include "data/game/GameNames.h"
#include "data/game/GameSchema.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/ScriptHooks.h"

namespace {

bool gShowTextIds = false;
// Command names of the action parts by command number, in UTF-8. Nothing in
// the player registers any; the editor side does.
std::vector<std::string> gActionPartCommandNames;

std::wstring NameOf(const TQulObjRef& ref) { return ref.HasObject() ? ref.GetName().ToWide() : std::wstring(); }

int32_t IdOf(const TQulObjRef& ref) { return ref.HasObject() ? ref.GetObjectKey().id : -1; }

// Two empty references do not count as the same object, so an unset link matches nothing.
bool SameObject(const TQulObjRef& a, const TQulObjRef& b) {
    return !a.IsEmpty() && !b.IsEmpty() && a.GetObjectKey() == b.GetObjectKey();
}

std::optional<bool> EvaluateScriptCondition(const std::string& code) {
    bool result = false;
    // The answer has three states: true, false, or no value when the code gave no boolean.
    // EvaluateCondition leaves the last out of its results instead of counting it as false.
    if (ScriptHooks::RunCondition(code, result)) return result;
    // Without a runner there is nobody to ask; with one, the chunk failed or
    // yielded something other than a boolean.
    if (ScriptHooks::HasConditionRunner() && LogAdmits(0))
        LogMessage(0, L"Action part '%s' must return a boolean", UTF8ToWide(code.c_str()).c_str());
    return std::nullopt;
}

bool CompareValue(int32_t value, const std::string& setting) {
    int32_t op = 0;
    int32_t number = 0;
    // The first character is the comparison kind, the second is skipped and the number starts at
    // the third: "4:10" asks for value >= 10, so 12 passes and 9 fails. A setting shorter than two
    // characters leaves both at 0 and tests value == 0.
    if (setting.size() >= 2) {
        op = setting[0] - '0';
        number = ParseDecimalInt(setting.c_str() + 2);
    }
    return CompareIntegers(op, value, number);
}

void LogCycle(const TQulObjRef& condition, const std::vector<TQulObjRef>& evaluating) {
    if (!LogAdmits(1)) return;
    std::wstring chain;
    // The chain runs from the outermost condition to the repeated one. If A asks B, B asks C and C
    // asks B, it reads A - B - C - B, and the message names A. The vector must not be empty,
    // because its front is read below.
    for (const TQulObjRef& entry : evaluating) chain += Format(L"'%s' (id: %d) - ", NameOf(entry).c_str(), IdOf(entry));
    chain += Format(L"'%s' (id: %d)", NameOf(condition).c_str(), IdOf(condition));
    const TQulObjRef& first = evaluating.front();
    LogMessage(1, L"Tried to evaluate condition '%s' (id: %d) which has a cyclic reference: %s", NameOf(first).c_str(),
               IdOf(first), chain.c_str());
}

// The objects of a table sorted by name, bytewise.
TObjectList SortedByName(const TQuillmoran& dataSet, int32_t tableId) {
    TObjectList objects;
    dataSet.GetTableObjects(tableId, objects, false);
    // A stable sort keeps objects with equal names in the order the table gave them.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const TQulObjRef& a, const TQulObjRef& b) { return a.GetName().Compare(b.GetName()) < 0; });
    return objects;
}

// A listing's heading line, and the line that says the table is empty when
// it is; answers the table's objects sorted by name.
TObjectList StartListing(std::vector<std::wstring>& out, const TQuillmoran& dataSet, int32_t tableId,
                         const wchar_t* heading, const wchar_t* none) {
    out.push_back(heading);
    TObjectList objects = SortedByName(dataSet, tableId);
    if (objects.empty()) out.push_back(none);
    return objects;
}

const wchar_t* TrueFalse(bool value) { return value ? L"True" : L"False"; }

bool IsBlockCommand(int32_t command) {
    // These are the commands after which RenumberActionParts indents the following parts one level
    // deeper. A command missing here leaves the parts after it at the same depth.
    static const int32_t kBlocks[] = {69, 79, 84, 92, 95, 103, 122, 123, 140, 160, 161, 163, 171};
    return std::find(std::begin(kBlocks), std::end(kBlocks), command) != std::end(kBlocks);
}

}  // namespace

// ---------------------------------------------------------------- conditions

bool CompareIntegers(int32_t kind, int32_t value, int32_t number) {
    // The kinds 0 to 5 are ==, !=, <=, <, >= and >, with the value on the left. An unknown kind
    // passes, so it does not block the condition that uses it.
    switch (kind) {
    case 0: return value == number;
    case 1: return value != number;
    case 2: return value <= number;
    case 3: return value < number;
    case 4: return value >= number;
    case 5: return value > number;
    default: return true;
    }
}

// Starts an evaluation with an empty chain; nested conditions must go through EvaluateCondition
// with the same vector, or a cycle would not be noticed.
bool EvaluateConditionRef(const TQulObjRef& condition) {
    std::vector<TQulObjRef> evaluating;
    return EvaluateCondition(condition, evaluating);
}

bool EvaluateCondition(const TQulObjRef& condition, std::vector<TQulObjRef>& evaluating) {
    // No condition means no restriction, which is what lets a button without a condition count as
    // met.
    if (condition.IsEmpty()) return true;
    // A variable answers its stored value at once; its target list and its ReturnNegate flag play
    // no part.
    if (condition.GetBool(NameId::ConditionIsVariable)) return condition.GetBool(NameId::ConditionValue);
    for (const TQulObjRef& entry : evaluating) {
        // A condition that is still being evaluated further up would recurse without end, so it
        // answers false here. Its ReturnNegate flag is not applied, but the caller's negate entry
        // for this target still is.
        if (SameObject(entry, condition)) {
            LogCycle(condition, evaluating);
            return false;
        }
    }
    // Stays on the chain only while its targets are evaluated. The pop below lets two branches use
    // the same condition one after the other without being taken for a cycle.
    evaluating.push_back(condition);

    TObjectList targets;
    condition.GetLinkList(NameId::ConditionConditions, 0, targets);
    TBoolList negate;
    condition.GetBoolList(NameId::ConditionConditionsNegate, negate);
    TStringList settings;
    condition.GetStringList(NameId::ConditionSettings, settings);

    // Holds only the targets that gave an answer, so it can be shorter than the target list. The
    // negate flags and settings are therefore looked up by the target's index i, not by the
    // position in this vector.
    std::vector<bool> results;
    for (size_t i = 0; i < targets.size(); ++i) {
        const TQulObjRef& target = targets[i];
        std::string setting = i < settings.size() ? settings[i].CStr() : "";
        // An entry without an object is a script condition whose code is in the setting. This test
        // has to come before the IsEmpty one, which passes over entries that hold an object but
        // count as empty.
        if (!target.HasObject()) {
            if (!setting.empty())
                if (std::optional<bool> result = EvaluateScriptCondition(setting)) results.push_back(*result);
            continue;
        }
        if (target.IsEmpty()) continue;
        int32_t tableId = target.GetObjectKey().tableId;
        if (tableId == eConditions) {
            bool result = EvaluateCondition(target, evaluating);
            // The negate list may be shorter than the targets; a missing entry means not negated.
            // It affects nested conditions only, not values or scripts.
            if (static_cast<int64_t>(i) < negate.count && negate.Get(static_cast<int64_t>(i))) result = !result;
            results.push_back(result);
        } else if (tableId == eValues) {
            results.push_back(CompareValue(target.GetInt(NameId::ValueInt), setting));
        }
    }
    evaluating.pop_back();

    // With no results at all the outcome is false, which ReturnNegate below turns into true.
    bool combined = false;
    if (results.size() == 1) {
        combined = results[0];
    } else if (results.size() > 1) {
        // Operator 0 needs all results and 1 needs at least one; another operator leaves false.
        // With results true and false, 0 gives false and 1 gives true. A single result never gets
        // here, so its operator does not matter.
        int32_t op = condition.GetInt(NameId::ConditionOperator);
        if (op == 0)
            combined = std::all_of(results.begin(), results.end(), [](bool r) { return r; });
        else if (op == 1)
            combined = std::any_of(results.begin(), results.end(), [](bool r) { return r; });
    }
    if (condition.GetBool(NameId::ConditionReturnNegate)) combined = !combined;
    return combined;
}

// Answers true only when the value really changed. A condition that is not a variable is refused,
// since its outcome is worked out from its targets.
bool SetConditionValue(const TQulObjRef& condition, bool value) {
    if (condition.IsEmpty() || !condition.GetBool(NameId::ConditionIsVariable) ||
        condition.GetBool(NameId::ConditionValue) == value)
        return false;
    // The setter is called on a copy of the reference because the parameter is const; the copy
    // refers to the same object. Other functions here do the same.
    TQulObjRef(condition).SetBool(NameId::ConditionValue, value, kSetAndNotify);
    return true;
}

// ---------------------------------------------------------------- items

bool CharacterAddItem(const TQulObjRef& character, const TQulObjRef& item, bool scroll) {
    // An item the character already has is refused, so a list filled through these functions holds
    // it once.
    if (character.IsEmpty() || item.IsEmpty() || CharacterHasItem(character, item)) return false;
    TObjectList items;
    character.GetLinkList(NameId::CharacterItems, 0, items);
    items.push_back(item);
    TQulObjRef(character).SetLinkList(NameId::CharacterItems, items, true);
    if (!scroll) return true;

    TObjectList interfaces;
    character.GetLinkList(NameId::CharacterInterfaces, 0, interfaces);
    // Only the first interface with item slots, which are buttons of type 0, is scrolled;
    // interfaces without any are passed over.
    for (TQulObjRef& interfaceObject : interfaces) {
        TObjectList buttons;
        interfaceObject.GetLinkList(NameId::InterfaceButtons, 0, buttons);
        int64_t slots = std::count_if(buttons.begin(), buttons.end(),
                                      [](const TQulObjRef& b) { return b.GetInt(NameId::ButtonType) == 0; });
        if (slots == 0) continue;
        int32_t stepSize = interfaceObject.GetInt(NameId::InterfaceScrollStepSize);
        // A step of 0 would keep the loop below from ever ending.
        if (stepSize == 0 || stepSize == INT32_MIN) break;
        // The sign of the step is dropped, so the loop moves forward for a negative step too. The
        // sums are done in 64 bits so that they cannot overflow.
        int64_t step = std::abs(static_cast<int64_t>(stepSize));
        int64_t position = interfaceObject.GetInt(NameId::InterfaceItemsScrollPosition);
        // The position grows in whole steps until the last item, the new one, fits in the slots.
        // With 10 items, 4 slots, step 3 and position 0 it goes to 3 and then 6, where 6 + 4
        // reaches 10. It does not move back when the item is already within reach.
        int64_t start = position;
        while (position + slots < static_cast<int64_t>(items.size())) position += step;
        if (position != start)
            interfaceObject.SetInt(NameId::InterfaceItemsScrollPosition, static_cast<int32_t>(position));
        break;
    }
    return true;
}

void CharacterAddItems(const TQulObjRef& character, const TObjectList& newItems) {
    if (character.IsEmpty()) return;
    TObjectList items;
    character.GetLinkList(NameId::CharacterItems, 0, items);
    for (const TQulObjRef& item : newItems) {
        if (item.IsEmpty()) continue;
        // The check runs against the growing list, so an item that occurs twice in newItems is
        // added once.
        bool listed = std::any_of(items.begin(), items.end(), [&](const TQulObjRef& i) { return SameObject(i, item); });
        if (!listed) items.push_back(item);
    }
    // The list is written once for the whole batch, even when nothing was added. Unlike
    // CharacterAddItem, this leaves the scroll positions alone.
    TQulObjRef(character).SetLinkList(NameId::CharacterItems, items, true);
}

bool CharacterHasItem(const TQulObjRef& character, const TQulObjRef& item) {
    if (character.IsEmpty() || item.IsEmpty()) return false;
    TObjectList items;
    character.GetLinkList(NameId::CharacterItems, 0, items);
    return std::any_of(items.begin(), items.end(), [&](const TQulObjRef& i) { return SameObject(i, item); });
}

// Takes out the first matching entry and keeps the order of the rest; false means the item was not
// there and nothing was written.
bool CharacterRemoveItem(const TQulObjRef& character, const TQulObjRef& item) {
    if (character.IsEmpty() || item.IsEmpty()) return false;
    TObjectList items;
    character.GetLinkList(NameId::CharacterItems, 0, items);
    auto it = std::find_if(items.begin(), items.end(), [&](const TQulObjRef& i) { return SameObject(i, item); });
    if (it == items.end()) return false;
    items.erase(it);
    TQulObjRef(character).SetLinkList(NameId::CharacterItems, items, true);
    return true;
}

// ---------------------------------------------------------------- values

void SetValueRandom(const TQulObjRef& value, int32_t minimum, int32_t maximum) {
    if (value.IsEmpty()) return;
    int32_t r = EngineRand();
    // Counted in 64 bits, because the full int32 range does not fit in 32. A maximum one below the
    // minimum gives 0, which becomes 1.
    int64_t count = static_cast<int64_t>(maximum) - minimum + 1;
    if (count == 0) count = 1;
    // For 1 to 6 the count is 6, and r = 10000 gives 1 + 0.305 * 6 = 2.83, cut to 2. Cutting goes
    // toward zero, so -2.5 becomes -2.
    double result = std::trunc(static_cast<double>(minimum) + r / 32767.0 * static_cast<double>(count));
    // Converting a double outside the int32 range would be undefined, so it is limited before the
    // cast.
    result = std::clamp(result, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    TQulObjRef(value).SetInt(NameId::ValueInt, static_cast<int32_t>(result));
}

// ---------------------------------------------------------------- commands

void CycleActiveCommand(const TQulObjRef& interfaceObject) {
    if (interfaceObject.IsEmpty()) return;
    TObjectList buttons;
    interfaceObject.GetLinkList(NameId::InterfaceButtons, 1, buttons);
    TQulObjRef current = interfaceObject.GetLink(NameId::InterfaceActiveCommand);
    auto at = std::find_if(buttons.begin(), buttons.end(), [&](const TQulObjRef& b) { return SameObject(b, current); });
    // Without a current command among the buttons there is no place to go on from, and nothing
    // changes.
    if (at == buttons.end()) return;
    auto usable = [](const TQulObjRef& b) { return IsCommandTypeButton(b) && IsButtonConditionMet(b); };
    // The search runs from the button after the current one to the end, then from the start up to
    // the current one. With A, B, C and B active, C is tried first and then A. If neither is
    // usable, B stays active without being tested itself.
    auto found = std::find_if(at + 1, buttons.end(), usable);
    if (found == buttons.end()) {
        found = std::find_if(buttons.begin(), at, usable);
        if (found == at) return;
    }
    TQulObjRef(interfaceObject).SetLink(NameId::InterfaceActiveCommand, *found, true);
}

bool IsCommandTypeButton(const TQulObjRef& button) {
    int32_t type = button.GetInt(NameId::ButtonType);
    return !button.IsEmpty() && (type == 3 || type == 6);
}

// A button without a condition is met, because an empty condition evaluates to true; with the
// negate flag set, that same button is not met.
bool IsButtonConditionMet(const TQulObjRef& button) {
    bool met = EvaluateConditionRef(button.GetLink(NameId::ButtonCondition));
    return button.GetBool(NameId::ButtonConditionNegate) ? !met : met;
}

// The choice is stored in the parent interface, not in the button, so the two are compared by key.
bool IsStandardCommandButton(const TQulObjRef& button) {
    if (button.IsEmpty()) return false;
    TQulObjRef interfaceObject = button.GetParent();
    return SameObject(interfaceObject.GetLink(NameId::InterfaceStandardCommand), button);
}

// ---------------------------------------------------------------- display texts

std::wstring GetSceneNameText(const TQulObjRef& scene) {
    return GetCurrentLanguageText(scene.GetLink(NameId::SceneName));
}

// Falls back to the object's own data name when the current language has no text for it; the scene
// and button versions return the empty text instead.
std::wstring GetObjectNameText(const TQulObjRef& object) {
    if (object.IsEmpty()) return std::wstring();
    std::wstring text = GetCurrentLanguageText(object.GetLink(NameId::ObjectName));
    return text.empty() ? object.GetName().ToWide() : text;
}

std::wstring GetButtonNameText(const TQulObjRef& button) {
    return GetCurrentLanguageText(button.GetLink(NameId::ButtonName));
}

std::wstring GetButtonConjunctionText(const TQulObjRef& button) {
    return GetCurrentLanguageText(button.GetLink(NameId::ButtonConjunction));
}

// ---------------------------------------------------------------- models

bool HasModel(const TQulObjRef& animation) {
    // The animation itself holds no model; the table its parent belongs to decides where to look.
    // A parent in a table other than outfits and objects means no model.
    TQulObjRef parent = animation.GetParent();
    if (parent.IsEmpty()) return false;
    int32_t tableId = parent.GetObjectKey().tableId;
    if (tableId == eOutfits) {
        TStringList files;
        parent.GetPathList(NameId::OutfitModelFiles, files);
        return !files.empty();
    }
    if (tableId == eObjects) {
        std::wstring model = parent.GetPath(NameId::ObjectModel);
        // The path must have a file name and an extension that contains "json" in lower case, so a
        // path to another kind of file does not count.
        return !GetName(model).empty() && GetExtension(model).find(L"json") != std::wstring::npos;
    }
    return false;
}

// Looks at the outfit's single model path, whereas HasModel looks at its list of model files, so
// the two can differ for one animation.
bool HasOutfitModel(const TQulObjRef& animation) {
    TQulObjRef parent = animation.GetParent();
    return !parent.IsEmpty() && parent.GetObjectKey().tableId == eOutfits &&
           !GetName(parent.GetPath(NameId::OutfitModel)).empty();
}

// ---------------------------------------------------------------- listings

void ListScenes(std::vector<std::wstring>& out, const TQuillmoran& dataSet) {
    // Lines are appended to out, so several listings can be collected in one vector. Each scene
    // gives two lines and a blank one.
    TObjectList scenes = StartListing(out, dataSet, eScenes, L"All Scenes:", L"This Game Has No Scenes");
    for (const TQulObjRef& scene : scenes) {
        out.push_back(Format(L"Scene: \"%s\" (Id: %d), %s, Brightness: %d%%", NameOf(scene).c_str(), IdOf(scene),
                             scene.GetBool(NameId::SceneIsMenu) ? L"Menu" : L"Playable Scene",
                             scene.GetInt(NameId::SceneBrightness)));
        out.push_back(Format(L"Background Music: %s, Volume: %d, Balance: %d",
                             scene.GetPath(NameId::SceneBackgroundMusic).c_str(),
                             scene.GetInt(NameId::SceneMusicVolume), scene.GetInt(NameId::SceneMusicBalance)));
        out.push_back(std::wstring());
    }
}

// Shows the stored value without evaluating anything; for a condition that is not a variable, this
// can differ from what EvaluateCondition answers.
void ListConditions(std::vector<std::wstring>& out, const TQuillmoran& dataSet) {
    TObjectList conditions =
        StartListing(out, dataSet, eConditions, L"All Conditions:", L"This Game Has No Conditions");
    for (const TQulObjRef& condition : conditions)
        out.push_back(Format(L"Condition: \"%s\" (Id: %d), Value: %s", NameOf(condition).c_str(), IdOf(condition),
                             TrueFalse(condition.GetBool(NameId::ConditionValue))));
}

void ListCharacters(std::vector<std::wstring>& out, const TQuillmoran& dataSet) {
    TObjectList characters =
        StartListing(out, dataSet, eCharacters, L"All Characters:", L"This Game Has No Characters");
    for (const TQulObjRef& character : characters) {
        TQulObjRef scene = character.GetLink(NameId::CharacterScene);
        // A character without a scene is shown with an empty name and id -1. The temporary strings
        // behind the c_str() calls live until the whole statement ends, so the pointers stay valid
        // during Format.
        out.push_back(Format(L"Character: \"%s\" (Id: %d), Current Scene: \"%s\" (Id: %d)", NameOf(character).c_str(),
                             IdOf(character), scene.IsEmpty() ? L"" : NameOf(scene).c_str(),
                             scene.IsEmpty() ? -1 : IdOf(scene)));
        out.push_back(Format(L"Active: %s, Visibility: %d%%", TrueFalse(character.GetBool(NameId::CharacterActive)),
                             character.GetInt(NameId::CharacterVisibility)));
        out.push_back(std::wstring());
    }
}

void ListValues(std::vector<std::wstring>& out, const TQuillmoran& dataSet) {
    TObjectList values = StartListing(out, dataSet, eValues, L"All Values:", L"This Game Has No Values");
    for (const TQulObjRef& value : values)
        out.push_back(Format(L"Value: \"%s\" (Id: %d), Value: %d", NameOf(value).c_str(), IdOf(value),
                             value.GetInt(NameId::ValueInt)));
}

// ---------------------------------------------------------------- action parts

std::wstring GetActionPartDisplayName(const TQulObjRef& actionPart) {
    std::wstring name;
    int32_t command = actionPart.GetInt(NameId::ActionPartCommand);
    // The command number is the index into the registered names. A negative or unregistered number
    // adds no text, and the name then consists of the targets and the path alone.
    if (command >= 0 && static_cast<size_t>(command) < gActionPartCommandNames.size())
        name = UTF8ToWide(gActionPartCommandNames[static_cast<size_t>(command)].c_str());
    // The link comes before the alternative link, and unset ones are left out. With a command
    // registered as "Show", a link to Door and a path ending in key.png, the result is: Show
    // 'Door' 'key.png'.
    for (int32_t field : {NameId::ActionPartLink, NameId::ActionPartAltLink}) {
        TQulObjRef target = actionPart.GetLink(field);
        if (!target.IsEmpty()) name += L" '" + NameOf(target) + L"'";
    }
    std::wstring path = actionPart.GetPath(NameId::ActionPartPath);
    if (!path.empty()) name += L" '" + GetFullName(path) + L"'";
    return name;
}

// Replaces the whole name, including a number and indentation set by RenumberActionParts, so
// renumbering has to come after this.
void ApplyActionPartDisplayName(const TQulObjRef& actionPart) {
    if (!actionPart.IsEmpty())
        TQulObjRef(actionPart).SetName(TCountedString::FromWide(GetActionPartDisplayName(actionPart)));
}

// A name's command number is its place in the order of calls, so names must be registered from
// command 0 upward without gaps. Passing false for append drops the earlier names and makes this
// one command 0.
void RegisterActionPartCommandName(bool append, const std::wstring& name) {
    if (!append) gActionPartCommandNames.clear();
    gActionPartCommandNames.push_back(ToUTF8(name));
}

// The quotes stay even without a target, so the text then reads: prefix '' suffix.
std::wstring FormatActionPartLink(const TQulObjRef& actionPart, const std::wstring& prefix,
                                  const std::wstring& suffix) {
    TQulObjRef target = actionPart.GetLink(NameId::ActionPartLink);
    return prefix + L" '" + (target.IsEmpty() ? std::wstring() : NameOf(target)) + L"' " + suffix;
}

std::wstring FormatActionPartFile(const TQulObjRef& actionPart, const std::wstring& prefix) {
    return prefix + L" '" + GetFullName(actionPart.GetPath(NameId::ActionPartPath)) + L"'";
}

// Rewrites the parts' names in list order with an optional number and two spaces per nesting
// level. Empty parts are skipped and use up no number.
void RenumberActionParts(const TQulObjRef& action, bool numbered) {
    TObjectList parts;
    action.GetLinkList(NameId::ActionActionParts, 0, parts);
    int32_t number = 1;
    int32_t depth = 0;
    for (TQulObjRef& part : parts) {
        if (part.IsEmpty()) continue;
        int32_t command = part.GetInt(NameId::ActionPartCommand);
        std::wstring name = numbered ? Format(L"%2d ", number) : std::wstring();
        // Command 5 is shown one level further out without changing the depth. For commands 69, 1,
        // 5, 1, 6, 1 the levels are 0, 1, 0, 1, 1, 0. The lower limit of 0 covers a command 5
        // outside a block.
        int32_t levels = command == 5 ? std::max(depth - 1, 0) : depth;
        name.append(static_cast<size_t>(levels) * 2, L' ');
        std::wstring old = part.GetName().ToWide();
        // Leading spaces and digits are taken for the old number and indentation and cut off, so
        // that repeated runs do not pile them up: " 3   Wait" keeps "Wait".
        size_t keep = old.find_first_not_of(L" 0123456789");
        name += keep == std::wstring::npos ? old : old.substr(keep);
        part.SetName(TCountedString::FromWide(name));
        ++number;
        // The depth changes only after the part's own name is made, so a block command stands
        // outside its block and command 6 still stands inside it. A surplus command 6 leaves the
        // depth at 0.
        if (IsBlockCommand(command))
            ++depth;
        else if (command == 6 && depth > 0)
            --depth;
    }
}

// ---------------------------------------------------------------- other operations

void SetAnimationSpritesMirrored(const TQulObjRef& animation, bool mirrored) {
    if (animation.IsEmpty()) return;
    TSpriteList sprites;
    animation.GetSpriteList(NameId::AnimationSprites, sprites);
    for (TSprite& sprite : sprites) sprite.SetMirrored(mirrored);
    TQulObjRef(animation).SetSpriteList(NameId::AnimationSprites, sprites);
}

// Types that are not listed, negative ones included, answer false, so a new execution type counts
// as not immediate until it is added here.
bool IsImmediateExecutionType(int32_t executionType) {
    switch (executionType) {
    case 1:
    case 2:
    case 7:
    case 13:
    case 15:
    case 16:
    case 18:
    case 19:
    case 20:
    case 22:
    case 24:
    case 26:
    case 28:
    case 34:
    case 35:
    case 36: return true;
    default: return false;
    }
}

void SetShowTextIds(bool on) { gShowTextIds = on; }
bool GetShowTextIds() { return gShowTextIds; }
