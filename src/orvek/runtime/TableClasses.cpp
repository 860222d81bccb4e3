/*
 * Turns the tables of the engine's data model into script classes. RegisterEngineClasses declares
 * the common base, the field enum and, for the named tables, an object class plus the plural and
 * list classes; the members are native routines shared between classes and told apart by a bound
 * table or field id. FinishEngineClasses comes later, once class tables and the library's
 * Enumerator exist, and hands table addresses to the runtime and creates the "game" global.
 * ShutdownEngineClasses drops the global's object and the recorded state. The interned class names
 * tie the phases together, so they must be formed the same way throughout.
 */
#include "orvek/runtime/TableClasses.h"

#include "orvek/runtime/ArrayEnumerators.h"

#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "data/files/XMLNames.h"
#include "data/model/Quillmoran.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ArrayEnumerators.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/EngineNatives.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/Types.h"

namespace orvekrt {

namespace {

// Both ends are included in the loops below. Table -1 is treated apart: it gets an object class
// but no plural or list class.
constexpr int32_t kFirstTable = -1;
constexpr int32_t kLastTable = 43;

// The single links whose property names the class of their target; any
// other link property is a QulObj.
const char* const kLinkTargets =
    "GameFirstScene:Scene GameLoading:Loading GameFirstCharacter:Character GameStandardLanguage:Language "
    "GameStartAction:Action GameRightClickAction:Action GameLeftDblClickAction:Action GameLeftHoldAction:Action "
    "GameLeftHoldingAction:Action GameCurrentCharacter:Character GameCurrentScene:Scene GameDialog:Dialog "
    "GameCurrentText:ActiveText GameDialogAction:Action GameCurrentDialogAction:Action "
    "GameDestinationCommand:Button GameDestinationItem:Object GameScrollCharacter:Character "
    "GameLeftClickAction:Action GameHiddenDialog:Dialog GameActiveCommand:Button GameActionTextFont:Font "
    "GameCutsceneAction:Action GameObjectFont:Font GameUsedItem:Object GameVideoSubtitleFont:Font "
    "GameSpeechLanguage:Language GameMiddleClickAction:Action GameMouseWheelUpAction:Action "
    "GameMouseWheelDownAction:Action GameDefaultSpeechBus:AudioBus GameDefaultMovieBus:AudioBus "
    "GameDefaultSoundBus:AudioBus GameWalksoundBus:AudioBus GameDefaultMusicBus:AudioBus GameCursor:Cursor "
    "GameWaitCursor:Cursor CharacterName:Text CharacterFont:Font CharacterCurrentOutfit:Outfit "
    "CharacterCurrentCommentSet:CommentSet CharacterDialogCursor:Cursor CharacterStartObject:Object "
    "CharacterActiveDialogFont:Font CharacterInactiveDialogFont:Font CharacterActiveUsedDialogFont:Font "
    "CharacterInactiveUsedDialogFont:Font CharacterScene:Scene CharacterFollowCharacter:Character "
    "CharacterActionCharacter:Character CharacterFollowAction:Character CharacterActiveCommand:Button "
    "CharacterAudioBus:AudioBus InterfaceStandardCommand:Button InterfaceActionTextFont:Font "
    "InterfaceLeaveAction:Action InterfaceActiveCommand:Button InterfaceInterfaceClass:InterfaceClass "
    "ButtonActiveSprite:Sprite ButtonInactiveSprite:Sprite ButtonCursor:Cursor ButtonName:Text "
    "ButtonConjunction:Text ButtonCondition:Condition ButtonAnimation:Animation ButtonValue:Value FontFont:Font "
    "SceneName:Text SceneCursor:Cursor SceneSavegameFont:Font SceneParticleSystem:ParticleContainer "
    "SceneCurrentWaySystem:WaySystem SceneTestCharacter:Character ObjectName:Text ObjectCondition:Condition "
    "ObjectSprite:Sprite ObjectAnimation:Animation ObjectParticleSystem:ParticleContainer "
    "ObjectSnoopAnimation:Animation ObjectValue:Value ActionFixture:Object ActionCommand:Button "
    "AnimationAction:Action AnimationMirror:Animation DialogCharacter:Character DialogPartCondition:Condition "
    "DialogPartText:Text DialogPartAction:Action DialogPartLinkedAction:Action DialogPartAnswerText:Text "
    "DialogPartNextDialog:Dialog DialogPartAltText:Text DialogPartValue:Value CursorActiveAnimation:Animation "
    "CursorInactiveAnimation:Animation TextLanguageLanguage:Language ParticleContainerPreviewScene:Scene "
    "TextSavedObject:Text TextFont:Font ActionSavedObject:Action AnimationSavedObject:Animation "
    "CommentSetEntryText:Text CommentSetEntryCommand:Button AnimationFrameAction:Action "
    "AreaActionCharacter:Character AreaActionAction:Action AudioBusOutputBus:AudioBus";

// Parsed on the first call and kept for later ones. The list is one string of Field:Class pairs
// with single spaces between them, so a new source line of it has to end with a space, unless it
// is the last, or two pairs would run together.
std::unordered_map<int32_t, std::string>& LinkTargets() {
    static std::unordered_map<int32_t, std::string> targets = [] {
        std::unordered_map<int32_t, std::string> map;
        std::string_view rest(kLinkTargets);
        while (!rest.empty()) {
            const size_t end = rest.find(' ');
            // For the last pair no space is found, and substr with npos then takes the whole rest.
            const std::string_view pair = rest.substr(0, end);
            const size_t colon = pair.find(':');
            const std::string field(pair.substr(0, colon));
            const int32_t id = GetXMLNameIdFromRange(field.c_str(), int32_t(field.size()));
            // A field name that has no id is left out, so a link of that name falls back to QulObj
            // in PropertyType.
            if (id >= 0) map[id] = std::string(pair.substr(colon + 1));
            // Emptying the rest after the last pair is what ends the loop.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        return map;
    }();
    return targets;
}

// The length of the table's prefix on its fields' names.
size_t PrefixLength(const TQuillmoran& dataSet, int32_t tableId) {
    // These lengths are cut off the front of the full field names by EnginePropertyName. With 8
    // for AudioBus, AudioBusOutputBus becomes OutputBus; with 15 for CommentSetEntry,
    // CommentSetEntryText becomes Text. The Active tables use the shorter prefix of their fields,
    // so AnimationMirror loses 9 letters and becomes Mirror.
    if (tableId == -1) return 4;
    const std::string& singular = dataSet.GetTableSingularName(tableId, false);
    if (singular == "ActiveText") return 4;
    if (singular == "ActiveAction") return 6;
    if (singular == "ActiveAnimation") return 9;
    if (singular == "AudioBus") return 8;
    if (singular == "InterfaceClass") return 14;
    if (singular == "CommentSetEntry") return 15;
    const size_t length = dataSet.GetTableShortName(tableId, false).size();
    // Two characters of the short name do not count: a short name of 8 gives a prefix of 6. The
    // test keeps the unsigned subtraction from wrapping for names shorter than that.
    return length > 2 ? length - 2 : 0;
}

// Answers null for a name that is not registered; the callers that cannot rule this out test for
// it.
ClassDef* Lookup(const std::string& name) { return GlobalClassTable().Lookup(InternName(std::string_view(name))); }

ClassDef* ClassNamed(const std::string& name) {
    // A class that already exists is returned as it is, so registering under its name adds members
    // to it instead of replacing it.
    if (ClassDef* existing = Lookup(name)) return existing;
    auto* cls = new ClassDef();  // the empty range makes it native
    cls->name = InternName(std::string_view(name));
    // Made at once because RegisterListClass adds its constructor without looking whether the node
    // is there.
    cls->constructors = new OverloadNode();
    GlobalClassTable().GetOrInsert(cls->name) = cls;
    return cls;
}

// The type carries only the interned name, so it can refer to a class that is registered later, as
// the members of QulObj do with QuillmoranListener.
bpType ClassType(const std::string& name) { return bpType(InternName(std::string_view(name)), false); }
bpType ArrayOf(const bpType& element) { return bpType(kTypeArray, element); }
bpType FieldEnum() { return bpType(kTypeEnum, "QulField", false); }

// The cast drops the function's type, so nothing checks that the parameter types listed beside it
// match the C++ function; both must be changed together.
template <typename F> void* Code(F* function) { return reinterpret_cast<void*>(function); }

FunctionDef* AddDestructor(ClassDef* cls, void* code) {
    auto* destructor = new FunctionDef("", code, SharedTypes::Void(), {bpType(cls->name, false), SharedTypes::Int()});
    destructor->owner = cls;
    destructor->functionKind = -2;
    // The class refers to its destructor through this field; it is not entered among the methods,
    // so HasMember does not see it.
    cls->destructor = destructor;
    return destructor;
}

// Looks only at the class's own methods and properties, not at its bases. Clashes with members of
// QulObj are avoided by the renaming in EnginePropertyName instead.
bool HasMember(const ClassDef* cls, NameId name) {
    for (const FunctionDef* f : cls->methods)
        if (f && f->name == name) return true;
    for (const FieldDef* p : cls->properties)
        if (p && p->name == name) return true;
    return false;
}

std::string TableClassName(const TQuillmoran& dataSet, int32_t tableId) {
    return dataSet.GetTableSingularName(tableId, false);
}

// The script type of a field's property (void for the data types that have
// none).
bpType PropertyType(const TQuillmoran& dataSet, const TDataField& field) {
    switch (field.GetType()) {
    case kFieldBool: return SharedTypes::Bool();
    case kFieldInt:
        // This one integer field is shown to scripts as an enum, although its data type is the
        // plain integer one.
        if (field.GetId() == kActionPartCommandField) return bpType(kTypeEnum, "ActionCommand", false);
        return SharedTypes::Int();
    case kFieldString: return SharedTypes::String();
    case kFieldPath: return NativeTypeCode(kCodePath);
    case kFieldFloat: return SharedTypes::Float();
    case kFieldRectList: return ArrayOf(NativeTypeCode(kCodeRect));
    case kFieldSpriteList: return ArrayOf(NativeTypeCode(kCodeSprite));
    case kFieldPointList: return ArrayOf(NativeTypeCode(kCodePoint));
    case kFieldStringList:
    case kFieldPathList: return ArrayOf(SharedTypes::String());
    case kFieldIntList: return ArrayOf(SharedTypes::Int());
    case kFieldFloatList: return ArrayOf(SharedTypes::Float());
    case kFieldPoint: return NativeTypeCode(kCodePoint);
    case kFieldRect: return NativeTypeCode(kCodeRect);
    case kFieldSprite: return NativeTypeCode(kCodeSprite);
    case kFieldLink: {
        // The data type only says that the field is a link, so the class comes from the list of
        // names; a field not listed there gets the common base.
        auto target = LinkTargets().find(field.GetId());
        return ClassType(target == LinkTargets().end() ? std::string("QulObj") : target->second);
    }
    case kFieldLinkList:
        // Here -2 stands for a list without one particular table, and FinishEngineClasses uses the
        // same number when it sets the table of QulObjList.
        if (field.GetLinkTable() == -2) return ClassType("QulObjList");
        // Must give the same name as the list class registered in RegisterEngineClasses, which
        // also adds "List" to the singular name.
        return ClassType(TableClassName(dataSet, field.GetLinkTable()) + "List");
    case kFieldTextList: return ArrayOf(NativeTypeCode(kCodeText));
    case kFieldBoolList: return ArrayOf(SharedTypes::Bool());
    default: return bpType();
    }
}

// Declares the base of the table classes. Its members lie on this one class, and the derived
// classes do not repeat them.
void RegisterQulObj() {
    ClassDef* cls = ClassNamed("QulObj");
    cls->bases.push_back(bpType(NameId(kNameObject), false));
    AddDestructor(cls, Code(&bridge::Destroy));
    cls->fields.push_back(new VariableDef("__obj", new bpType(SharedTypes::IntPtr()), 16));
    const bpType self = ClassType("QulObj");
    const bpType text = SharedTypes::String();
    const bpType number = SharedTypes::Int();
    const bpType none = SharedTypes::Void();
    // The properties up to EntityId have no setter, so scripts can only read them.
    AddNativeProperty(cls, "Name", text, Code(&bridge::Name), nullptr);
    AddNativeProperty(cls, "Id", number, Code(&bridge::Id), nullptr);
    AddNativeProperty(cls, "TableId", number, Code(&bridge::TableId), nullptr);
    AddNativeProperty(cls, "Parent", self, Code(&bridge::Parent), nullptr);
    AddNativeProperty(cls, "ParentField", FieldEnum(), Code(&bridge::ParentField), nullptr);
    AddNativeProperty(cls, "EntityId", number, Code(&engine::EntityId), nullptr);
    AddNativeMember(cls, "Eq", Code(&bridge::Eq), SharedTypes::Bool(), {self, self}, false);
    AddNativeMember(cls, "Neq", Code(&bridge::Neq), SharedTypes::Bool(), {self, self}, false);
    AddNativeMember(cls, "ToString", Code(&bridge::ToString), text, {self}, false);
    const bpType ease = NativeTypeCode(kCodeEase);
    const bpType seconds = SharedTypes::Float();
    // Three overloads of To differ only in the type of the target value, point, int or float, and
    // each has its own native.
    AddNativeMember(cls, "To", Code(&engine::ToPoint), none,
                    {self, FieldEnum(), NativeTypeCode(kCodePoint), seconds, ease}, false);
    AddNativeMember(cls, "To", Code(&engine::ToInt), none, {self, FieldEnum(), number, seconds, ease}, false);
    AddNativeMember(cls, "To", Code(&engine::ToFloat), none, {self, FieldEnum(), SharedTypes::Float(), seconds, ease},
                    false);
    const bpType listener = ClassType("QuillmoranListener");
    AddNativeMember(cls, "AddListener", Code(&engine::AddListener), none, {self, listener}, false);
    AddNativeMember(cls, "RemoveListener", Code(&engine::RemoveListener), none, {self, listener}, false);
    AddNativeMember(cls, "Duplicate", Code(&engine::Duplicate), self, {self, text}, false);
    AddNativeMember(cls, "Create", Code(&engine::Create), self, {self, FieldEnum(), text}, false);
    AddNativeMember(cls, "Remove", Code(&engine::Remove), none, {self}, false);
}

// Runs parallel to the entries of QulField: one element is pushed for each AddEntry call, in the
// same order. An entry added to the enum elsewhere would put the two out of step.
std::vector<TFieldTableType> gFieldTableTypes;

void RegisterFieldEnum(const TQuillmoran& dataSet) {
    auto* e = new EnumDef();
    e->name = InternName(std::string_view("QulField"));
    // Registering again starts the list afresh; otherwise the old elements would stay in front of
    // the new ones.
    gFieldTableTypes.clear();
    for (int32_t table = kFirstTable; table <= kLastTable; ++table) {
        TTypeGroup* group = dataSet.GetTypeGroupByIndex(table);
        // A number in the range may have no field group, and such a table adds nothing.
        if (!group) continue;
        for (const TDataField& field : group->GetFieldList()) {
            e->AddEntry(GetXMLName(field.GetId()), field.GetId());
            gFieldTableTypes.push_back({table, field.GetType()});
        }
    }
    // The slot is held by reference so that an enum from an earlier registration can be deleted
    // and the new one put in its place. The enum table then holds the only pointer to it.
    EnumDef*& slot = SystemEnumTable().GetOrInsert(e->name);
    delete slot;
    slot = e;
}

void AddFieldProperties(const TQuillmoran& dataSet, ClassDef* cls, int32_t tableId) {
    TTypeGroup* group = dataSet.GetTypeGroupByIndex(tableId);
    if (!group) return;
    for (const TDataField& field : group->GetFieldList()) {
        // Getting no name back means that the field has no property.
        const std::string name = EnginePropertyName(dataSet, tableId, field.GetId(), field.GetType());
        // The first member of a name wins. This protects what the class already had, and covers
        // two fields whose names become equal once the prefix is gone.
        if (name.empty() || HasMember(cls, InternName(std::string_view(name)))) continue;
        const bpType type = PropertyType(dataSet, field);
        // Getter and setter are chosen by data type alone, so fields of the same type share them.
        FieldDef* property = AddNativeProperty(cls, name.c_str(), type, bridge::FieldGetter(field.GetType()),
                                               bridge::FieldSetter(field.GetType()));
        property->hasBoundValue = true;
        // The field id tells the shared accessors which field is meant; without it they could not
        // tell two integer fields of a class apart.
        property->boundValue = field.GetId();
    }
}

// The plural class: static members bound to the table.
void RegisterPluralClass(const TQuillmoran& dataSet, int32_t tableId) {
    ClassDef* cls = ClassNamed(dataSet.GetTablePluralName(tableId, false));
    const bpType singular = ClassType(TableClassName(dataSet, tableId));
    // The three members share their natives with the plural classes of the other tables, and the
    // bound table id selects the rows they work on.
    auto bound = [&](FunctionDef* f) {
        f->hasBoundValue = true;
        f->boundValue = tableId;
    };
    // Index is declared twice, by name and by number, and the argument type picks the native.
    bound(AddNativeMember(cls, "Index", Code(&bridge::TableIndexName), singular, {SharedTypes::String()}, true));
    bound(AddNativeMember(cls, "Len", Code(&bridge::TableLen), SharedTypes::Int(), {}, true));
    bound(AddNativeMember(cls, "Index", Code(&bridge::TableIndex), singular, {SharedTypes::Int()}, true));
}

// Creates a list class for one element type. The natives are the same whatever the element is;
// only the declared signatures keep a list of scenes from taking a character.
void RegisterListClass(const std::string& name, const bpType& element, bool withConstructor) {
    ClassDef* cls = ClassNamed(name);
    cls->isSealed = true;
    cls->bases.push_back(bpType(NameId(kNameObject), false));
    AddDestructor(cls, Code(&bridge::LinksDestroy));
    const bpType self = ClassType(name);
    // QulObjList is registered without this constructor, so scripts cannot build one from an
    // array.
    if (withConstructor) {
        auto* constructor = new FunctionDef("Init", Code(&bridge::LinksNew), self, {ArrayOf(element)});
        constructor->owner = cls;
        constructor->functionKind = 0;
        cls->constructors->AddFunction(constructor);
    }
    const bpType none = SharedTypes::Void();
    AddNativeMember(cls, "Add", Code(&bridge::LinksAdd), none, {self, element}, false);
    AddNativeMember(cls, "Remove", Code(&bridge::LinksRemove), none, {self, element}, false);
    AddNativeMember(cls, "Index", Code(&bridge::LinksIndex), element, {self, SharedTypes::Int()}, false);
    AddNativeMember(cls, "Index", Code(&bridge::LinksIndexName), element, {self, SharedTypes::String()}, false);
    AddNativeMember(cls, "Len", Code(&bridge::LinksLen), SharedTypes::Int(), {self}, false);
    AddNativeMember(cls, "ToArray", Code(&bridge::LinksToArray), ArrayOf(element), {self}, false);
}

// Serves both cloning and assigning, because the value is a bare pointer: nothing is counted and
// the copies refer to the same target.
void PointerCopy(void** to, void* const* from) { *to = *from; }

// A value of 8 bytes copied as it is: the raw object pointer and the hook
// lists.
ClassDef* RegisterPointerValue(const char* name) {
    ClassDef* cls = ClassNamed(name);
    cls->valueSize = 8;
    cls->isStruct = true;
    cls->cloneRoutine = Code(&PointerCopy);
    cls->assignRoutine = Code(&PointerCopy);
    return cls;
}

void RegisterPointerTypes() {
    ClassDef* pointer = RegisterPointerValue("QulObjPtr");
    // The parameter is declared as a struct of that name, matching the isStruct mark that
    // RegisterPointerValue sets.
    AddNativeMember(pointer, "GetObj", Code(&bridge::PtrGetObj), ClassType("QulObj"),
                    {bpType(kTypeStruct, "QulObjPtr", false)}, false);
    const bpType none = SharedTypes::Void();
    // Both hook lists get the same two members and differ only in the hook class they accept and
    // in the natives behind them.
    for (auto [name, hook, add, remove] :
         {std::tuple{"TextTextHookList", "TextTextHook", Code(&engine::TextTextHookAdd),
                     Code(&engine::TextTextHookRemove)},
          std::tuple{"TextRenderHookList", "TextRenderHook", Code(&engine::TextRenderHookAdd),
                     Code(&engine::TextRenderHookRemove)}}) {
        ClassDef* list = RegisterPointerValue(name);
        const bpType value(kTypeStruct, list->name, false);
        AddNativeMember(list, "AddAssign", add, none, {value, ClassType(hook)}, false);
        AddNativeMember(list, "SubAssign", remove, none, {value, ClassType(hook)}, false);
    }
    // The result is used without a test, so the class Game has to be registered first;
    // RegisterEngineClasses calls this after its loop over the tables.
    ClassDef* game = Lookup("Game");
    const bpType textList(kTypeStruct, "TextTextHookList", false);
    const bpType renderList(kTypeStruct, "TextRenderHookList", false);
    // Neither property has a setter: hooks are added and removed through AddAssign and SubAssign
    // of the list value.
    AddNativeProperty(game, "TextTextHook", textList, Code(&engine::TextTextHookListValue), nullptr, true);
    AddNativeProperty(game, "TextRenderHook", renderList, Code(&engine::TextRenderHookListValue), nullptr, true);
}

// Attaching and removing behaviours on their owner classes.
void RegisterBehaviourAttachments() {
    const bpType none = SharedTypes::Void();
    // The same two natives serve all six owners, and the declared behaviour class is what stops a
    // SceneBehaviour from being attached to a Button.
    for (auto [owner, behaviour] : {std::pair{"Game", "GameBehaviour"},
                                    {"Object", "ObjectBehaviour"},
                                    {"Scene", "SceneBehaviour"},
                                    {"Character", "CharacterBehaviour"},
                                    {"Button", "ButtonBehaviour"},
                                    {"Interface", "InterfaceBehaviour"}}) {
        ClassDef* cls = Lookup(owner);
        // An owner that is not registered is passed over, so this also has to run after the table
        // classes are made.
        if (!cls) continue;
        const bpType self = ClassType(owner);
        AddNativeMember(cls, "AttachBehaviour", Code(&engine::AttachBehaviour), none, {self, ClassType(behaviour)},
                        false);
        AddNativeMember(cls, "RemoveBehaviour", Code(&engine::RemoveBehaviour), none, {self, ClassType(behaviour)},
                        false);
    }
}

// Members that answer the library's Enumerator<T>: made once it exists.
void AddEnumeratorMember(ClassDef* cls, const bpType& element, void* code, bool isStatic, int32_t tableId,
                         OrvekCompileContext& context) {
    ClassDef* iface = GlobalClassTable().Lookup(kNameEnumerator);
    // Does nothing when the class or the library's Enumerator is absent, when Enumerator does not
    // take exactly one type parameter, or when the class already has the member. Finishing twice
    // therefore does not add it twice.
    if (!cls || !iface || iface->templateParameters.size() != 1 || cls->members.Lookup(kNameGetEnumerator)) return;
    bpType result(NameId(kNameEnumerator), false);
    // Completes the result type: with the element Scene it becomes Enumerator<Scene>.
    result.args.push_back(element);
    // Nothing has been attached to the class yet, so a failure here leaves it unchanged.
    if (!result.Resolve(context, nullptr)) return;
    std::vector<bpType> parameters;
    // An instance member receives its list as the first parameter. The static one has no
    // parameters and learns its table from the bound value instead.
    if (!isStatic) parameters.push_back(bpType(cls->name, false));
    auto* f = new FunctionDef("GetEnumerator", code, result, parameters);
    f->owner = cls;
    f->functionKind = -2;
    f->isStatic = isStatic;
    if (isStatic) {
        f->hasBoundValue = true;
        f->boundValue = tableId;
    }
    f->ResolveSignature(context);
    // Entered both in the list of methods and under its name in the members; the latter is what
    // the test at the top looks up.
    cls->methods.push_back(f);
    cls->members.GetOrInsert(kNameGetEnumerator) = f;
    // Only instances are made enumerable, as a static member has no object that could stand for
    // the interface.
    if (!isStatic) DeriveFromEnumerable(cls, element, f, code, context);
}

// Holds the script object of the game, which is released here on replacement and shutdown. The
// "game" global stores the address of this variable, so it sees a new value without being
// registered again.
void* gGameCell = nullptr;

}  // namespace

std::string EnginePropertyName(const TQuillmoran& dataSet, int32_t tableId, int32_t fieldId, int32_t dataType) {
    // Two data types have no property, nor does a number outside the known ones; the empty name
    // tells the caller to skip the field.
    if (dataType == 5 || dataType == 19 || dataType < 0 || dataType > kFieldBoolList) return std::string();
    const std::string full = GetXMLName(fieldId);
    const size_t prefix = PrefixLength(dataSet, tableId);
    // A name no longer than the prefix would leave nothing to call the property.
    if (full.size() <= prefix) return std::string();
    std::string name = full.substr(prefix);
    // These short names would collide with Id, Name and Remove, which QulObj already declares. The
    // data type takes part in the choice, so a Name that is text becomes NameField and one that is
    // a link becomes NameLink.
    if (name == "Id" && dataType == kFieldString) return "GameId";
    if (name == "Name" && dataType == kFieldString) return "NameField";
    if (name == "Name" && dataType == kFieldLink) return "NameLink";
    if (name == "Remove") return "PartRemoved";
    return name;
}

// The order matters: the pointer types and the behaviour attachments look up classes that the loop
// over the tables creates.
void RegisterEngineClasses(const TQuillmoran& dataSet) {
    RegisterQulObj();
    RegisterFieldEnum(dataSet);
    for (int32_t table = kFirstTable; table <= kLastTable; ++table) {
        const std::string name = TableClassName(dataSet, table);
        // Numbers without a table name are passed over, here and again in FinishEngineClasses.
        if (name.empty()) continue;
        ClassDef* cls = ClassNamed(name);
        cls->bases.push_back(ClassType("QulObj"));
        AddFieldProperties(dataSet, cls, table);
        // Table -1 stops here, with an object class but no collection of its rows.
        if (table < 0) continue;
        RegisterPluralClass(dataSet, table);
        RegisterListClass(name + "List", ClassType(name), true);
    }
    RegisterListClass("QulObjList", ClassType("QulObj"), false);
    RegisterPointerTypes();
    RegisterBehaviourAttachments();
    RegisterEngineNatives();
}

void FinishEngineClasses(TQuillmoran& dataSet) {
    OrvekCompileContext context;
    context.globalRegistration = 1;
    for (int32_t table = kFirstTable; table <= kLastTable; ++table) {
        const std::string name = TableClassName(dataSet, table);
        if (name.empty()) continue;
        // The address is read now because it depends on the class's main table, which is why this
        // is not part of the registration.
        SetTableClassTable(table, static_cast<void**>(orvekgen::MainTableAddress(Lookup(name))));
        if (table < 0) continue;
        ClassDef* list = Lookup(name + "List");
        // The enumerator is added before the address of the list's table is taken two lines down.
        AddEnumeratorMember(list, ClassType(name), Code(&bridge::LinksGetEnumerator), false, table, context);
        SetListClassTable(table, static_cast<void**>(orvekgen::MainTableAddress(list)));
        // The plural class gets a static enumerator over its whole table, bound to the table id,
        // while the list above gets an instance one.
        AddEnumeratorMember(Lookup(dataSet.GetTablePluralName(table, false)), ClassType(name),
                            Code(&bridge::TableGetEnumerator), true, table, context);
    }
    ClassDef* general = Lookup("QulObjList");
    AddEnumeratorMember(general, ClassType("QulObj"), Code(&bridge::LinksGetEnumerator), false, -2, context);
    SetListClassTable(-2, static_cast<void**>(orvekgen::MainTableAddress(general)));
    SetWrapperTable(static_cast<void**>(orvekgen::MainTableAddress(Lookup("QulObj"))));
    SetEngineDataSet(&dataSet);
    // Gives up the object of an earlier call before the variable is overwritten, so that finishing
    // again does not leak it.
    ScriptObjectRelease(gGameCell);
    gGameCell = bridge::GetGame();
    // Held by reference so that an older entry can be deleted and replaced under the same name.
    NativeGlobal*& entry = NativeGlobalTable().GetOrInsert(InternName(std::string_view("game")));
    delete entry;
    // Takes the address of the variable, not the object in it, so the variable has to outlive the
    // entry; being static, it does.
    entry = new NativeGlobal{ClassType("Game"), &gGameCell, false};
    OrvekCompileContext resolve;
    resolve.globalRegistration = 1;
    // The type was made from a name only and has to be resolved once its class exists.
    entry->type.Resolve(resolve, nullptr);
}

// Hands out the vector itself, not a copy: the contents change with the next registration and are
// gone after shutdown.
const std::vector<TFieldTableType>& QulFieldTableTypes() { return gFieldTableTypes; }

void ShutdownEngineClasses() {
    gFieldTableTypes.clear();
    // The object is released while the class tables and the data set are still in place; they are
    // dropped only afterwards.
    ScriptObjectRelease(gGameCell);
    // The global entry still points at this variable, so it must read as null and not as a
    // released object. It also keeps a later FinishEngineClasses from releasing the same object
    // twice.
    gGameCell = nullptr;
    ForgetEngineTables();
    SetEngineDataSet(nullptr);
}

}  // namespace orvekrt
