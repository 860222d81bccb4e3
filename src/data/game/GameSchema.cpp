/*
 * Turns declared schema rows into type groups and field lists, and gives new objects their
 * starting children and values. BuildFields ends by calling a table's Install function, which
 * hands the group captureless callbacks that work only from the object passed in. Creating an
 * object runs its table's create callback, and CreateChild creates objects itself, so one creation
 * can set off others below it. The state shared by the whole process is two atomics: the flag that
 * the names are entered, and the lookup that gives a text its displayed wording. Display names of
 * texts and dialog outlines both go through that lookup.
 */
#include "data/game/GameSchema.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <unordered_set>
#include <vector>

#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/model/DataLog.h"
#include "data/model/FieldValues.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameSchemaHooks.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"
#include "data/files/XMLNames.h"

namespace {

// Becomes true only after the whole name table has been filled, so a reader that sees true can
// rely on every name being there.
std::atomic<bool> gFieldNamesRegistered{false};
// Null until SetTextDisplayHook is given a function; while it is null, texts fall back to their
// first language entry.
std::atomic<TTextDisplayHook> gTextDisplayHook{nullptr};

// A new object of the table under the parent, linked into the parent's field
// as its child; the table's create hook runs on it.
TQulObjRef CreateChild(TQuillmoranObject* parent, int32_t tableId, int32_t fieldId) {
    // Stays empty when the parent is null or empty or belongs to no data set, so callers that use
    // the result have to test it or pass it to something that does, as LinkTo does.
    TQulObjRef child;
    if (parent && !parent->IsEmpty())
        if (TQuillmoran* dataSet = parent->GetDataSet())
            dataSet->CreateObject(child, tableId, TQulObjRef(parent), fieldId, false);
    return child;
}

// Stores the target's object key in the link field. An empty target leaves the field untouched,
// which lets callers pass on the result of a failed CreateChild. The object itself is not tested
// and must not be null.
void LinkTo(TQuillmoranObject* object, int32_t fieldId, const TQulObjRef& target) {
    if (!target.IsEmpty()) object->SetLinkKey(fieldId, target->GetObjectKey(), false);
}

// The text of the first language entry: what a text shows while nothing
// tells which language is current.
std::wstring FirstLanguageText(const TQulObjRef& text) {
    const TTextList* items = nullptr;
    // The order of the tests matters: the reference is checked before it is followed, and the list
    // is read only when the call reports at least one entry and has set the pointer. That makes
    // index 0 valid below.
    if (text.IsEmpty() || text.GetTextListView(NameId::TextTextLanguages, items) <= 0 || !items) return std::wstring();
    return (*items)[0].text.ToWide();
}

// A registered hook has to accept an empty reference: DialogPartOutlineName passes on a part's
// text link as it finds it, whereas GetCurrentLanguageText filters empty ones out first.
std::wstring TextDisplayText(const TQulObjRef& text) {
    // Loaded once into a local, so that the null test and the call use the same pointer even if
    // another thread exchanges the hook in between.
    TTextDisplayHook hook = gTextDisplayHook.load();
    return hook ? hook(text) : FirstLanguageText(text);
}

}  // namespace

// ---------------------------------------------------------------- schemas

TTypeGroup* TTableSchema::MakeTypeGroup(TQuillmoran* dataSet) const {
    // The schema keeps no pointer to the new group; the caller receives the only one and with it
    // the ownership. The group has no fields yet: those come from BuildFields.
    auto* group = new TTypeGroup;
    group->Init(dataSet, singularNameId, tableId, saveKind, projectFrom, projectTo, savegameFrom, savegameTo);
    return group;
}

// Can be run again on the same group for another pair of versions, because the reset comes before
// any field is added. Every declared row is passed on with its ranges; no version is compared
// here.
void TTableSchema::BuildFields(TTypeGroup& group, int32_t version, int32_t currentVersion) const {
    group.Reset(version, currentVersion);
    TDataField field;
    for (int32_t i = 0; i < fieldCount; ++i) {
        const TFieldDecl& d = fields[i];
        // One TDataField serves all rows, so each pass has to set it up completely from its own
        // declaration before it is added.
        field.InitVersioned(d.id, d.type, d.saveKind, d.projectFrom, d.projectTo, d.savegameFrom, d.savegameTo,
                            d.linkTable);
        group.AddField(field);
    }
    // Hooks are set after the fields, and again on every rebuild. A table without hooks has a null
    // pointer here.
    if (installHooks) installHooks(group);
}

// A linear search that returns the first match, so its cost grows with the table's field count.
// The result points into the schema's own array and must not be freed.
const TFieldDecl* TTableSchema::FindDecl(int32_t fieldId) const {
    for (int32_t i = 0; i < fieldCount; ++i)
        if (fields[i].id == fieldId) return &fields[i];
    return nullptr;
}

// ---------------------------------------------------------------- names

void RegisterFieldNames() {
    if (gFieldNamesRegistered.load()) return;
    try {
        // The general names go in first, then the format's own, with both ends of the range
        // included: ids 100 to 952 make 853 names.
        RegisterXMLNames();
        for (int32_t id = kFirstFormatNameId; id <= kLastFormatNameId; ++id) AddXMLName(GetFormatName(id), id);
    } catch (const std::exception& e) {
        // The exception's text is narrow and the log takes wide text, hence the conversion before
        // logging.
        std::wstring what;
        FromUTF8(what, e.what());
        if (LogAdmits(0)) LogMessage(0, L"TQuillmoranGame: Problem with Creating the XML Names %s", what.c_str());
        // A partly filled name table is not carried on with: the process ends here, so the flag
        // below is never set after a failure.
        std::exit(-1);
    }
    gFieldNamesRegistered.store(true);
}

// ---------------------------------------------------------------- hooks

void InstallScenesHooks(TTypeGroup& group) {
    // The callback follows the pointer without a test, so the group must call it with a real
    // object. The name text is created as a child object of its own, not stored as a plain string
    // in the scene.
    group.SetCreateCallback([](TQuillmoranObject* scene) {
        CreateChild(scene, eTexts, NameId::SceneName);
        scene->SetBool(NameId::SceneScrollOnEdges, false);
        scene->SetInt(NameId::SceneMusicVolume, 0);
        scene->SetInt(NameId::SceneMusicBalance, 0);
        scene->SetInt(NameId::SceneSavegameScrollStep, 1);
    });
    group.SetSecondDefaults({
        TFieldDefault::Int(NameId::SceneBrightness, 100),
        TFieldDefault::Int(NameId::SceneShaderSet, -1),
    });
}

// Mind the scales when changing these values: the scroll factors and visibilities are integers
// starting at 100, while the scale fields are floats starting at 1.0.
void InstallObjectsHooks(TTypeGroup& group) {
    group.SetCreateCallback([](TQuillmoranObject* object) {
        CreateChild(object, eTexts, NameId::ObjectName);
        object->SetInt(NameId::ObjectScrollFactorX, 100);
        object->SetInt(NameId::ObjectScrollFactorY, 100);
        object->SetInt(NameId::ObjectValueOperator, 0);
        object->SetInt(NameId::ObjectValueInt, 0);
    });
    group.SetSecondDefaults({
        TFieldDefault::Int(NameId::ObjectVisibility, 100),
        TFieldDefault::Int(NameId::ObjectDestVisibility, 100),
        TFieldDefault::Point(NameId::ObjectOffset, TPoint{0, 0}),
        TFieldDefault::Float(NameId::ObjectRotation, 0.0f),
        TFieldDefault::Point(NameId::ObjectRotationCenter, TPoint{-1, -1}),
        TFieldDefault::Int(NameId::ObjectShaderSet, -1),
        TFieldDefault::Float(NameId::ObjectScale, 1.0f),
        TFieldDefault::Float(NameId::ObjectScaleX, 1.0f),
        TFieldDefault::Float(NameId::ObjectScaleY, 1.0f),
        TFieldDefault::Int(NameId::ObjectMatrixId, 1),
    });
}

void InstallConditionsHooks(TTypeGroup& group) {
    group.SetCreateCallback([](TQuillmoranObject* condition) {
        condition->SetBool(NameId::ConditionIsVariable, true);
        condition->SetInt(NameId::ConditionOperator, 0);
    });
}

void InstallActionsHooks(TTypeGroup& group) {
    group.SetCreateCallback([](TQuillmoranObject* action) {
        // The result depends on where the action hangs, so parent and parent field must be set
        // before this callback runs. An action without a parent gets neither a name nor an
        // execution type.
        TQuillmoranObject* parent = action->GetParent();
        if (!parent) return;
        int32_t field = action->GetParentField();
        // The two tests are independent. An action under a character is named "Action" and keeps
        // its execution type unset here; one under an object gets type 6 and, unless its field is
        // one of the two game fields, no name.
        if (parent->GetTableId() == eCharacters || field == NameId::GameRightClickAction ||
            field == NameId::GameStartAction)
            action->SetName(TCountedString("Action"));
        if (parent->GetTableId() == eObjects)
            action->SetInt(NameId::ActionExecutionType, 6);  // run by an action command
    });
}

void InstallActionPartsHooks(TTypeGroup& group) {
    group.SetNameCallback([](TQuillmoranObject* part) { return GetActionPartDisplayName(TQulObjRef(part)); });
    group.SetCreateCallback([](TQuillmoranObject* part) {
        part->SetInt(NameId::ActionPartCommand, 0);
        part->SetInt(NameId::ActionPartAltInt, 0);
        part->SetInt(NameId::ActionPartAltInt2, 0);
        part->SetInt(NameId::ActionPartInt, 0);
    });
}

void InstallActiveActionsHooks(TTypeGroup& group) {
    group.SetCreateCallback([](TQuillmoranObject* active) {
        active->SetInt(NameId::ActionActionPartIndex, -1);
        active->SetInt(NameId::ActionContinueWaitForEndIfElse, 0);
        active->SetBool(NameId::ActionTimerStarted, false);
        active->SetBool(NameId::ActionActionPartStarted, false);
    });
}

void InstallCharactersHooks(TTypeGroup& group) {
    group.SetCreateCallback([](TQuillmoranObject* character) {
        CreateChild(character, eTexts, NameId::CharacterName);
        // The outfit has to exist before the link to it can be made, since the link holds its key.
        // If the creation fails, the reference is empty and the current outfit simply stays unset.
        TQulObjRef outfit = CreateChild(character, eOutfits, NameId::CharacterOutfits);
        LinkTo(character, NameId::CharacterCurrentOutfit, outfit);
        character->SetBool(NameId::CharacterScale, true);
        character->SetInt(NameId::CharacterScaleFactor, 100);
        character->SetInt(NameId::CharacterDialogVerticalSpace, 10);
        character->SetPoint(NameId::CharacterActionDestPosition, TPoint{-1, -1});
    });
    group.SetSecondDefaults({
        TFieldDefault::Bool(NameId::CharacterActive, true),
        TFieldDefault::Int(NameId::CharacterAnimIndex, 0),
        TFieldDefault::Int(NameId::CharacterVisibility, 100),
        TFieldDefault::Int(NameId::CharacterDestVisibility, 100),
        TFieldDefault::Int(NameId::CharacterTimeToDestVisibility, 0),
        TFieldDefault::Int(NameId::CharacterDirection, 0),
        TFieldDefault::Int(NameId::CharacterFollowReachDistance, -1),
        TFieldDefault::Int(NameId::CharacterTint, -1),
        TFieldDefault::Float(NameId::CharacterSize, 100.0f),
        TFieldDefault::Int(NameId::CharacterMatrixId, 1),
        TFieldDefault::Int(NameId::CharacterShaderSet, -1),
        TFieldDefault::Bool(NameId::CharacterLightmapActive, true),
        TFieldDefault::Float(NameId::CharacterScaleX, 1.0f),
        TFieldDefault::Float(NameId::CharacterScaleY, 1.0f),
    });
}

void InstallInterfacesHooks(TTypeGroup& group) {
    group.SetCreateCallback([](TQuillmoranObject* interface) {
        interface->SetInt(NameId::InterfaceDisplacement, 1);  // at the bottom
        interface->SetInt(NameId::InterfaceScrollStepSize, 1);
        interface->SetBool(NameId::InterfaceVisible, true);
        // The plain values are set before this point, so an interface without a data set still
        // gets them and misses only its class.
        TQuillmoran* dataSet = interface->GetDataSet();
        if (!dataSet) return;
        TObjectList classes;
        dataSet->GetGameObject().GetLinkList(NameId::GameInterfaceClasses, 1, classes);
        // Takes the first class the game object lists. With no classes yet the link stays unset,
        // which is why a new game's classes should be in place before its interfaces are created.
        if (!classes.empty()) LinkTo(interface, NameId::InterfaceInterfaceClass, classes.front());
    });
    group.SetSecondDefaults({
        TFieldDefault::Bool(NameId::InterfaceVisible, true),
        TFieldDefault::Int(NameId::InterfaceVisibility, 100),
        TFieldDefault::Int(NameId::InterfaceDestVisibility, 100),
        TFieldDefault::Int(NameId::InterfaceTimeToDestVisibility, 0),
        TFieldDefault::Int(NameId::InterfaceItemsScrollPosition, 0),
        TFieldDefault::Int(NameId::InterfaceMatrixId, 1),
    });
}

void InstallButtonsHooks(TTypeGroup& group) {
    group.SetCreateCallback([](TQuillmoranObject* button) {
        // The four results are dropped on purpose: CreateObject has already linked each child into
        // the button's field, and nothing here needs the references again.
        CreateChild(button, eTexts, NameId::ButtonName);
        CreateChild(button, eTexts, NameId::ButtonConjunction);
        CreateChild(button, eSprites, NameId::ButtonActiveSprite);
        CreateChild(button, eSprites, NameId::ButtonInactiveSprite);
        button->SetInt(NameId::ButtonType, 4);         // an action area
        button->SetInt(NameId::ButtonCommandType, 0);  // a normal command
        button->SetInt(NameId::ButtonUse, 2);          // used on objects
        button->SetBool(NameId::ButtonDraggable, false);
    });
    group.SetSecondDefaults({
        TFieldDefault::Int(NameId::ButtonVisibility, 100),
        TFieldDefault::Float(NameId::ButtonRotation, 0.0f),
        TFieldDefault::Point(NameId::ButtonRotationCenter, TPoint{-1, -1}),
        TFieldDefault::Int(NameId::ButtonShaderSet, -1),
        TFieldDefault::Float(NameId::ButtonScale, 1.0f),
        TFieldDefault::Float(NameId::ButtonScaleX, 1.0f),
        TFieldDefault::Float(NameId::ButtonScaleY, 1.0f),
        TFieldDefault::Int(NameId::ButtonMatrixId, 1),
        TFieldDefault::Point(NameId::ButtonOffset, TPoint{0, 0}),
    });
}

void InstallAnimationsHooks(TTypeGroup& group) {
    group.SetCreateCallback([](TQuillmoranObject* animation) {
        animation->SetPoint(NameId::AnimationPosition, TPoint{0, 0});
        animation->SetInt(NameId::AnimationPause, 20);
        animation->SetInt(NameId::AnimationNumberOfLoops, 1);
        animation->SetInt(NameId::AnimationReplay, 0);
    });
}

void InstallActiveAnimationsHooks(TTypeGroup& group) {
    group.SetCreateCallback([](TQuillmoranObject* active) {
        active->SetBool(NameId::PlayOppositeDirection, false);
        active->SetInt(NameId::AnimationCurrentSpriteIndex, -1);
        active->SetBool(NameId::AnimationPreloaded, false);
        active->SetBool(NameId::AnimationActive, false);
        active->SetInt(NameId::FrameCount, 0);
        active->SetFloat(NameId::AnimationSize, -1.0f);
        active->SetInt(NameId::AnimationWaitingTime, 0);
        active->SetBool(NameId::AnimationStartedByUser, false);
    });
}

void InstallTextsHooks(TTypeGroup& group) {
    // The hook is read at each call, not when the group is built, so a lookup registered later
    // also changes the names of texts that already exist.
    group.SetNameCallback([](TQuillmoranObject* text) { return TextDisplayText(TQulObjRef(text)); });
}

void InstallActiveTextsHooks(TTypeGroup& group) {
    group.SetCreateCallback(
        [](TQuillmoranObject* active) { active->SetBool(NameId::TextActive, false, kSetSilentIfChanged); });
}

// Returns the hook that was set before, in one atomic step, so a caller can put it back later.
// Passing null brings back the first language entry.
TTextDisplayHook SetTextDisplayHook(TTextDisplayHook hook) { return gTextDisplayHook.exchange(hook); }

std::wstring GetCurrentLanguageText(const TQulObjRef& text) {
    return text.IsEmpty() ? std::wstring() : TextDisplayText(text);
}

// ---------------------------------------------------------------- new game

void InitGameObjectDefaults(TQuillmoran& dataSet) {
    TQuillmoranObject* game = dataSet.GetGameObjectPtr();
    // Without a usable game object nothing is created or set, and the caller is not told. There is
    // no test for children that already exist: a second call asks for all of them again and
    // overwrites the settings.
    if (!game || game->IsEmpty()) return;
    CreateChild(game, eLoadings, NameId::GameLoading);
    game->SetPoint(NameId::GameWindowResolution, TPoint{640, 480});
    // Created before the next line because the standard language is a link to this very object.
    TQulObjRef language = CreateChild(game, eLanguages, NameId::GameLanguages);
    LinkTo(game, NameId::GameStandardLanguage, language);
    static const char* const kInterfaceClasses[] = {"MainInterface", "Inventory", "SecondaryInterface",
                                                    "OptionsInterface", "Miscellaneous"};
    for (const char* name : kInterfaceClasses) {
        TQulObjRef interfaceClass = CreateChild(game, eInterfaceClasses, NameId::GameInterfaceClasses);
        // A class that could not be created is skipped, and the remaining ones are still tried.
        if (interfaceClass.IsEmpty()) continue;
        interfaceClass->SetName(TCountedString(name));
        // The name is stored twice, as the object's own name and in the class name field; a change
        // to one does not reach the other.
        interfaceClass->SetString(NameId::InterfaceClassName, TCountedString(name));
    }

    // The other settings start where the upgrade puts a game that predates
    // them, so that a new game and an upgraded one behave alike. Whether
    // videos are encrypted is the build's business, not a new game's.
    game->SetInt(NameId::GamePictureCacheSize, 40);
    game->SetBool(NameId::GameAutoHideInterfacesInMenu, true);
    game->SetBool(NameId::GameKeepCharacterSpritesDuringMenus, true);
    game->SetInt(NameId::GameDisableInteractionDuringAnim, 0);
    game->SetInt(NameId::GameObjectTextOutput, 0);
    game->SetInt(NameId::GamePreloadPicThreads, 3);
    game->SetInt(NameId::GamePreloadedPicBufferSize, 16384);
    game->SetInt(NameId::GamePicBufferSize, 120000);
    game->SetInt(NameId::SpeakerSoundPanFactor, 8);
    game->SetInt(NameId::GameLeftHoldBehaviour, 0);
    game->SetInt(NameId::GameMiddleClickBehaviour, 0);
    game->SetInt(NameId::GameRightClickBehaviour, 0);
    game->SetBool(NameId::GameSmoothScrolling, true);
    game->SetInt(NameId::GameLeftClickBehaviour, 1);
    game->SetInt(NameId::GameMinimumTurnAngle, 30);
    game->SetInt(NameId::GameMinimumWalkTurnAngle, 60);
    game->SetInt(NameId::GameLimitFramerate, 0);
    game->SetBool(NameId::GameCommentWithStandardCommand, true);
    game->SetInt(NameId::GameDialogTextAlignment, 0);
    game->SetInt(NameId::GameSceneBrightness, 100);
    game->SetBool(NameId::GameScrollCenterCharacter, true);
    game->SetInt(NameId::GameTextOutput, 0);
}

// ---------------------------------------------------------------- dialog parts

std::wstring DialogPartOutlineName(const TQulObjRef& dialogPart) {
    // Positions from the part outwards: each part's place among its dialog's
    // parts, then the part that owns that dialog, and so on. The visited set
    // ends a chain that leads back into itself.
    std::vector<int32_t> positions;
    std::unordered_set<int64_t> visited;
    // A separate reference does the climbing, because dialogPart is needed again below for the
    // text.
    TQulObjRef part = dialogPart;
    while (!part.IsEmpty() && part->GetTableId() == eDialogParts) {
        int64_t key = part->GetObjectId();
        // The insert fails when this part was met before, so a chain that loops ends here with
        // each part counted once.
        if (!visited.insert(key).second) break;
        TQulObjRef dialog(part->GetParent());
        // A part that is not held by a dialog ends the climb and adds no position for itself.
        if (dialog.IsEmpty() || dialog->GetTableId() != eDialogs) break;
        TObjectList parts;
        dialog.GetLinkList(NameId::DialogDialogParts, 1, parts);
        for (size_t i = 0; i < parts.size(); ++i) {
            // The place is found by comparing objects, since a part does not store its own number.
            // A part missing from its dialog's list adds no position, and the climb still goes on.
            if (parts[i].EqualsObject(part.Get())) {
                positions.push_back(static_cast<int32_t>(i) + 1);
                break;
            }
        }
        // Goes up to whatever owns the dialog. If that is not a dialog part, the loop's condition
        // fails and the outermost level has been reached.
        part = TQulObjRef(dialog->GetParent());
    }

    std::wstring text =
        dialogPart.IsEmpty() ? std::wstring() : TextDisplayText(dialogPart.GetLink(NameId::DialogPartText));
    // A text of exactly 80 stays whole; one of 81 becomes its first 77 plus three dots, 80 again.
    // If the unit at index 76 is the first half of a pair, only 76 are kept and the result has 79.
    if (text.size() > 80) {
        size_t cut = 77;
        // Never leave half of a surrogate pair behind.
        if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
        text = text.substr(0, cut) + L"...";
    }
    std::wstring out;
    // Positions were gathered from the inside out, so they are read backwards. For the second part
    // of a dialog that belongs to the first part of the top dialog, the vector holds 2, 1 and the
    // output starts "1.2.".
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) out += Format(L"%d.", *it);
    // Added even when there are no positions or no text, so an empty reference gives a single
    // space, not an empty string.
    out += L" ";
    out += text;
    return out;
}
