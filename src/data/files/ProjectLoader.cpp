#include "data/files/ProjectLoader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_set>

#include "base/ByteText.h"
#include "base/File.h"
#include "base/Format.h"
#include "base/SignalSlot.h"
#include "base/Utf8.h"
#include "data/model/DataLog.h"
#include "data/files/ProjectProgress.h"
#include "data/files/ProjectWriting.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"
#include "data/files/XMLNames.h"

namespace {

std::atomic<bool> gPlansEnabled{true};

std::wstring NameOf(int32_t nameId) {
    if (nameId < 0) return L"(a name the name table lacks)";
    std::wstring name = GetXMLNameWide(nameId);
    if (name.empty()) return Format(L"T%d", nameId);
    return name;
}

// The text the XML writer gives a typed value.
std::string TypedText(const TLoadValue& v) {
    char buf[64];
    switch (v.kind) {
    case TLoadValue::kInt: std::snprintf(buf, sizeof buf, "%d", int(v.intValue)); return buf;
    case TLoadValue::kFloat: std::snprintf(buf, sizeof buf, "%f", double(v.floatValue)); return buf;
    case TLoadValue::kBool: return v.boolValue ? "T" : "F";
    case TLoadValue::kText: break;
    }
    return std::string(v.text, v.length);
}

bool KindFits(TLoadValue::Kind kind, int32_t type) {
    switch (kind) {
    case TLoadValue::kBool: return type == kFieldBool;
    case TLoadValue::kInt: return type == kFieldInt;
    case TLoadValue::kFloat: return type == kFieldFloat;
    case TLoadValue::kText: return type == kFieldString || type == kFieldPath;
    }
    return false;
}

// String and path lists are written alike and read into either.
bool ValueTypeFits(int32_t fieldType, int32_t valueType) {
    if (fieldType == valueType) return true;
    auto stringish = [](int32_t t) { return t == kFieldStringList || t == kFieldPathList; };
    return stringish(fieldType) && stringish(valueType);
}

// The types of the values Value receives.
bool IsValueType(int32_t type) {
    return (type >= kFieldRectList && type <= kFieldSprite) || type == kFieldTextList || type == kFieldBoolList;
}

// Moves a decoded list or composite value into a slot of the same type.
void MoveValueInto(int32_t type, void* slot, void* value) {
    switch (type) {
    case kFieldRectList: GetRectListValue(slot) = std::move(*static_cast<TRectList*>(value)); break;
    case kFieldSpriteList: GetSpriteListValue(slot) = std::move(*static_cast<TSpriteList*>(value)); break;
    case kFieldPointList: GetPointListValue(slot) = std::move(*static_cast<TPointList*>(value)); break;
    case kFieldStringList:
    case kFieldPathList: GetStringListValue(slot) = std::move(*static_cast<TStringList*>(value)); break;
    case kFieldIntList: GetIntListValue(slot) = std::move(*static_cast<TIntList*>(value)); break;
    case kFieldFloatList: GetFloatListValue(slot) = std::move(*static_cast<TFloatList*>(value)); break;
    case kFieldPoint: GetPointValue(slot) = *static_cast<TPoint*>(value); break;
    case kFieldRect: GetRectValue(slot) = *static_cast<TRect*>(value); break;
    case kFieldSprite: GetSpriteValue(slot) = std::move(*static_cast<TSprite*>(value)); break;
    case kFieldTextList: GetTextListValue(slot) = std::move(*static_cast<TTextList*>(value)); break;
    case kFieldBoolList: GetBoolListValue(slot) = std::move(*static_cast<TBoolList*>(value)); break;
    default: break;
    }
}

}  // namespace

// ---------------------------------------------------------------- TLoadValue

int32_t TLoadValue::AsInt() const {
    if (kind == kInt) return intValue;
    if (kind == kText && terminated) return ParseDecimalInt(text);
    return ParseDecimalInt(TypedText(*this).c_str());
}

bool TLoadValue::AsBool() const {
    if (kind == kBool) return boolValue;
    if (kind == kText) return IsTrueLetter(text, text + length);
    return false;
}

void TLoadValue::StoreInto(int32_t type, void* slot, char** textSpace) const {
    switch (kind) {
    case kText:
        if (terminated && type == kFieldInt) {
            GetIntValue(slot) = ParseDecimalInt(text, text + length);
            return;
        }
        if (terminated && type == kFieldFloat) {
            GetFloatValue(slot) = ParseDecimalFloat(text, text + length);
            return;
        }
        ParseAttributeValue(text, text + length, type, slot, textSpace);
        return;
    case kInt:
        if (type == kFieldInt) {
            GetIntValue(slot) = intValue;
            return;
        }
        break;
    case kFloat:
        if (type == kFieldFloat) {
            GetFloatValue(slot) = floatValue;
            return;
        }
        break;
    case kBool:
        if (type == kFieldBool) {
            GetBoolValue(slot) = boolValue;
            return;
        }
        break;
    }
    // Another type than the field's: read it as its XML text would read.
    std::string textForm = TypedText(*this);
    ParseAttributeValue(textForm.data(), textForm.data() + textForm.size(), type, slot);
}

// ---------------------------------------------------------------- TFileSchema

void TFileSchema::TEntry::Index() {
    constexpr int32_t kMostDense = 1 << 16;
    int32_t highest = -1;
    bool fits = true;
    for (const auto& [id, type] : fieldTypes) {
        fits = fits && id >= 0 && id < kMostDense && type >= 0 && type <= INT8_MAX;
        highest = std::max(highest, id);
    }
    fDense.clear();
    if (fits && highest >= 0) {
        fDense.assign(size_t(highest) + 1, int8_t(-1));
        for (const auto& [id, type] : fieldTypes) fDense[size_t(id)] = int8_t(type);
    }
}

int32_t TFileSchema::TEntry::TypeOf(int32_t nameId) const {
    if (!fDense.empty() || fieldTypes.empty())
        return nameId >= 0 && size_t(nameId) < fDense.size() ? fDense[size_t(nameId)] : -1;
    auto it = fieldTypes.find(nameId);
    return it == fieldTypes.end() ? -1 : it->second;
}

// ---------------------------------------------------------------- TProjectLoader

TProjectLoader::TProjectLoader(TQuillmoran* dataSet, const TLoadOptions& options, EPass pass)
    : fDataSet(dataSet),
      fOptions(options),
      fCheck(pass != EPass::kLoad),
      fLoad(pass != EPass::kCheck),
      fOneWalk(pass == EPass::kCheckAndLoad && CanLoadInOneWalk(options)),
      fPlans(gPlansEnabled.load(std::memory_order_relaxed)) {
    if (pass == EPass::kCheckAndLoad && !fOneWalk) {
        // Changes that cannot be taken back wait for a check of the whole
        // input: this walk only checks.
        fLoad = false;
    }
    fKeepBackLinks = !IsPlayerMode();
    for (int32_t id = 0; id < dataSet->GetTableSlotCount(); ++id) {
        TTable* table = nullptr;
        if (dataSet->GetTableByIndex(id, table) && table && table->GetTypeGroup())
            fTablesByName.emplace(table->GetNameId(), table);
    }
    fStack.reserve(16);
    fAttributes.reserve(64);
    // Most objects of a project name their owner: room for as many owners
    // as the header declares objects (within reason: a header may lie),
    // which pieces append to without moving what is there. A little more:
    // an object may be named by more than one owner, and a project of
    // owned objects alone outgrew the room just before its end, moving
    // every owner to memory the kernel then faulted in.
    const size_t declared = options.schema && options.schema->objectCount > 0
                                ? size_t(std::min<int64_t>(options.schema->objectCount, int64_t(1) << 20))
                                : 0;
    if (fCheck && declared) fOwners.reserve(declared + declared / 16 + 64);
    // The same for the data set's link records, which the objects' links
    // append to as they load (a load that checks too hands its owners over
    // as the pending parents).
    if (fLoad && declared && !options.gameObjectOnly) dataSet->ReserveLinkRecords(declared, fCheck ? 0 : declared);
    if (fOneWalk) {
        fBackLinkMark = dataSet->GetBackLinkCount();
        fPendingParentMark = dataSet->GetPendingParentCount();
        fProjectTypeMark = dataSet->GetProjectType();
        fRevisionMark = dataSet->GetRevision();
    }
}

TProjectLoader::TProjectLoader(const TProjectLoader& walk, TTable* table, int32_t tableNameId)
    : fDataSet(walk.fDataSet),
      fOptions(walk.fOptions),
      fCheck(true),
      fLoad(true),
      fOneWalk(true),
      fPlans(walk.fPlans) {
    fPiece = true;
    fKeepBackLinks = walk.fKeepBackLinks;
    fSharedNames = &walk.fPieceNames;
    // A piece reports nothing and declares no versions: the walk does.
    fOptions.progress = TProgressReceiver();
    fOptions.file = nullptr;
    fStack.reserve(16);
    fAttributes.reserve(64);
    fRootSeen = true;
    Push(EFrame::kRoot, fOptions.rootNameId);
    fStack.back().tagOpen = false;
    Push(EFrame::kTable, tableNameId);
    TFrame& frame = fStack.back();
    frame.tagOpen = false;
    frame.table = table;
    frame.group = table->GetTypeGroup();
    frame.tableState = &fPieceState;
    fPieceState.seeded = true;
}

TProjectLoader::~TProjectLoader() {
    DropRecording();
    DropPieceObjects();
}

bool TProjectLoader::CanLoadInOneWalk(const TLoadOptions& options) {
    return !options.savegame && !options.gameObjectOnly;
}

bool TProjectLoader::Fail(const std::wstring& error) {
    if (fError.empty()) fError = error;
    return false;
}

TTable* TProjectLoader::FindTableByName(int32_t nameId) const {
    auto it = fTablesByName.find(nameId);
    return it == fTablesByName.end() ? nullptr : it->second;
}

bool TProjectLoader::WantsTable(int32_t tableId) const {
    if (fOptions.gameObjectOnly) return false;
    switch (fOptions.loadMode) {
    case kLoadFirstPass: return tableId == kLoadingsTableId;
    case kLoadSecondPass: return tableId != kLoadingsTableId;
    default: return true;
    }
}

TProjectLoader::TFrame* TProjectLoader::ObjectFrame() {
    for (size_t i = fStack.size(); i-- > 0;)
        if (fStack[i].kind == EFrame::kObject || fStack[i].kind == EFrame::kGame) return &fStack[i];
    return nullptr;
}

const TProjectLoader::TFrame* TProjectLoader::ObjectFrame() const {
    return const_cast<TProjectLoader*>(this)->ObjectFrame();
}

bool TProjectLoader::Push(EFrame kind, int32_t nameId) {
    if (fStack.size() >= size_t(kMaxProjectDepth))
        return Fail(Format(L"elements nest deeper than %d levels", kMaxProjectDepth));
    fStack.emplace_back(kind, nameId);
    fEntryListDepth = 0;
    return true;
}

// ---------------------------------------------------------------- elements

bool TProjectLoader::BeginElement(int32_t nameId) {
    if (fRecordDepth && fStack.size() >= fRecordDepth) Record({TRecordedCall::kBegin, nameId});
    if (fStack.empty()) {
        if (fRootEnded) return Fail(L"a second root element follows the first");
        if (nameId != fOptions.rootNameId)
            return Fail(L"the root element is " + NameOf(nameId) + L" instead of " + NameOf(fOptions.rootNameId));
        fRootSeen = true;
        return Push(EFrame::kRoot, nameId);
    }
    if (fStack.back().tagOpen)
        return Fail(L"element " + NameOf(nameId) + L" begins inside the start tag of " + NameOf(fStack.back().nameId));
    switch (fStack.back().kind) {
    case EFrame::kRoot: return OpenRootChild(nameId);
    case EFrame::kTable: return OpenObject(nameId);
    case EFrame::kGame:
    case EFrame::kObject: return OpenField(nameId);
    case EFrame::kLinkList:
        if (nameId == kNameLink) {
            fLink = TLink();
            return Push(EFrame::kLinkEntry, nameId);
        }
        return Push(EFrame::kSkip, nameId);
    default: return Push(EFrame::kSkip, nameId);
    }
}

bool TProjectLoader::OpenRootChild(int32_t nameId) {
    TTypeGroup* gameGroup = fDataSet->GetGameTypeGroup();
    const TFileSchema* schema = fOptions.schema;
    if (gameGroup && nameId == gameGroup->GetNameId()) {
        const TFileSchema::TEntry* entry = nullptr;
        if (fCheck && schema && schema->present) {
            auto it = schema->byObjectName.find(nameId);
            if (it == schema->byObjectName.end() || nameId != schema->gameObjectNameId)
                return Fail(L"the game object element " + NameOf(nameId) + L" is not in the schema");
            entry = &it->second;
        }
        TQuillmoranObject* game = fDataSet->GetGameObjectPtr();
        bool wanted = (fOptions.loadMode != kLoadFirstPass || fOptions.gameObjectOnly) && game;
        if (!fCheck && !wanted) return Push(EFrame::kSkip, nameId);
        if (!Push(EFrame::kGame, nameId)) return false;
        TFrame& frame = fStack.back();
        frame.group = gameGroup;
        frame.schema = entry;
        frame.existing = true;
        frame.object = fLoad && wanted ? game : nullptr;
        if (fOneWalk && fCheck && frame.object) {
            // The game object is changed in place, which a refusal could not
            // take back: its calls wait until the whole input passed.
            frame.object = nullptr;
            fRecordDepth = fStack.size();
            fGameRecorded = true;
            Record({TRecordedCall::kBegin, nameId});
        }
        fAttributes.clear();
        return true;
    }
    TTable* table = FindTableByName(nameId);
    if (!table) {
        if (schema && schema->present) return Fail(L"the element " + NameOf(nameId) + L" names no table of the schema");
        if (fLoad && LogAdmits(2))
            LogMessage(2, L"Skipping unknown element %s of the project file", NameOf(nameId).c_str());
        return Push(EFrame::kSkip, nameId);
    }
    if (fCheck && schema && schema->present && schema->tableObjectNames.find(nameId) == schema->tableObjectNames.end())
        return Fail(L"the table " + NameOf(nameId) + L" is not in the schema");
    ++fTablesSeen;
    const bool wanted = WantsTable(table->GetTableId());
    if (!fCheck && !wanted) return Push(EFrame::kSkip, nameId);
    if (!Push(EFrame::kTable, nameId)) return false;
    TFrame& frame = fStack.back();
    frame.table = table;
    frame.group = table->GetTypeGroup();
    // In a savegame state only the savegame tables get new objects; the
    // objects of the other tables are the game's own, changed in place.
    frame.existing = fOptions.savegame && !table->IsSavegameTable();
    // A table the load skips is still checked; its objects stay unmade.
    frame.noStore = !fLoad || !wanted;
    fTableNewId = -1;
    fTableVersionedId = -1;
    fTableVersionedIdSeen = false;
    return true;
}

bool TProjectLoader::OpenObject(int32_t nameId) {
    TFrame& tableFrame = fStack.back();
    TTypeGroup* group = tableFrame.group;
    const TFileSchema* schema = fOptions.schema;
    if (!group || nameId != group->GetNameId()) {
        if (schema && schema->present)
            return Fail(L"the element " + NameOf(nameId) + L" in table " + NameOf(tableFrame.nameId) +
                        L" is no object of that table");
        if (fLoad && LogAdmits(2))
            LogMessage(2, L"Skipping unknown element %s in table %s of the project file", NameOf(nameId).c_str(),
                       NameOf(tableFrame.nameId).c_str());
        return Push(EFrame::kSkip, nameId);
    }
    const TFileSchema::TEntry* entry = nullptr;
    if (fCheck && schema && schema->present) {
        auto names = schema->tableObjectNames.find(tableFrame.nameId);
        auto it = schema->byObjectName.find(nameId);
        if (names == schema->tableObjectNames.end() || names->second != nameId || it == schema->byObjectName.end())
            return Fail(L"the object element " + NameOf(nameId) + L" is not in the schema");
        entry = &it->second;
    }
    ++fObjectsSeen;
    if (!tableFrame.names) tableFrame.names = NameTableFor(group, entry);
    if (!PushObject(nameId, entry)) return false;
    fAttributes.clear();
    return true;
}

bool TProjectLoader::OpenField(int32_t nameId) {
    TFrame& objectFrame = fStack.back();
    if (!fCheck && !objectFrame.object) return Push(EFrame::kSkip, nameId);
    int32_t fieldType;
    const int32_t type = LinkFieldType(objectFrame, nameId, fieldType);
    if (fCheck && objectFrame.schema && type != kFieldLink && type != kFieldLinkList)
        return Fail(L"the element " + NameOf(nameId) + L" of object " + NameOf(objectFrame.nameId) +
                    L" is no link field of the schema");
    if (type != kFieldLink && type != kFieldLinkList) return Push(EFrame::kSkip, nameId);
    TQuillmoranObject* object = objectFrame.object;
    bool existing = objectFrame.existing;
    if (!Push(type == kFieldLink ? EFrame::kLinkField : EFrame::kLinkList, nameId)) return false;
    fStack.back().noStore = fieldType != type;
    fLink = TLink();
    if (fLoad && existing && object) ClearExistingLinks(object, nameId, type);
    return true;
}

bool TProjectLoader::OtherAttribute(int32_t nameId, const TLoadValue& value) {
    if (fStack.empty() || !fStack.back().tagOpen)
        return Fail(L"the attribute " + NameOf(nameId) + L" stands outside a start tag");
    if (fRecordDepth && fStack.size() >= fRecordDepth) {
        TRecordedCall call{TRecordedCall::kAttribute, nameId};
        call.value = value;
        if (value.kind == TLoadValue::kText) {
            // The reader's text may not outlive the call.
            const std::string& copy = fRecordedTexts.emplace_back(value.text, value.length);
            call.value = TLoadValue::Text(copy.c_str(), copy.size(), true);
        }
        Record(call);
    }
    TFrame& frame = fStack.back();
    switch (frame.kind) {
    case EFrame::kRoot:
        if (nameId == kNameVersion) {
            fDataVersion = value.AsInt();
            fVersionSeen = true;
        } else if (nameId == kNameProjectType) {
            fProjectType = value.AsInt();
        } else if (nameId == kNameRevision) {
            fRevision = value.AsInt();
        }
        return true;
    case EFrame::kTable:
        if (nameId == kNameNewId) {
            fTableNewId = value.AsInt();
        } else if (nameId == kNameVersionedId) {
            fTableVersionedId = value.AsInt();
            fTableVersionedIdSeen = true;
        }
        return true;
    case EFrame::kGame:
    case EFrame::kObject: fAttributes.emplace_back(nameId, value); return true;
    case EFrame::kLinkField:
    case EFrame::kLinkEntry: LinkAttribute(nameId, value); return true;
    default: return true;
    }
}

bool TProjectLoader::CloseStartTag(bool children) {
    if (fStack.empty() || !fStack.back().tagOpen) return Fail(L"a start tag closes that is not open");
    if (fRecordDepth && fStack.size() >= fRecordDepth) {
        TRecordedCall call{TRecordedCall::kClose, -1};
        call.children = children;
        Record(call);
    }
    fStack.back().tagOpen = false;
    if (!StartTagDone(fStack.back())) return false;
    return children ? true : ElementDone();
}

bool TProjectLoader::EndElement(int32_t nameId) {
    if (fPiece && fStack.size() <= 2)
        return Fail(L"the element " + NameOf(nameId) + L" ends outside the objects of the piece");
    if (fStack.empty()) return Fail(L"the element " + NameOf(nameId) + L" ends but never began");
    if (fRecordDepth && fStack.size() >= fRecordDepth) Record({TRecordedCall::kEnd, nameId});
    if (fStack.back().tagOpen) return Fail(L"the element " + NameOf(nameId) + L" ends inside its start tag");
    if (fStack.back().nameId != nameId)
        return Fail(L"the element " + NameOf(fStack.back().nameId) + L" is closed as " + NameOf(nameId));
    return ElementDone();
}

bool TProjectLoader::StartTagDone(TFrame& frame) {
    switch (frame.kind) {
    case EFrame::kRoot: return RootStarted();
    case EFrame::kTable: return TableStarted(frame);
    case EFrame::kGame:
    case EFrame::kObject: return ObjectStarted(frame);
    default: return true;
    }
}

bool TProjectLoader::ElementDone() {
    TFrame& frame = fStack.back();
    switch (frame.kind) {
    case EFrame::kRoot: fRootEnded = true; break;
    case EFrame::kLinkField:
    case EFrame::kLinkEntry:
        if (!LinkDone(frame)) return false;
        break;
    case EFrame::kGame:
    case EFrame::kObject: ObjectDone(frame); break;
    default: break;
    }
    fStack.pop_back();
    if (fStack.size() < fRecordDepth) fRecordDepth = 0;
    return true;
}

bool TProjectLoader::Value(int32_t nameId, int32_t type, void* value) {
    if (fStack.empty()) return Fail(L"a value stands outside the root element");
    TFrame& frame = fStack.back();
    if (frame.tagOpen) return Fail(L"the value " + NameOf(nameId) + L" stands inside a start tag");
    if (frame.kind == EFrame::kSkip) return true;
    if (frame.kind != EFrame::kObject && frame.kind != EFrame::kGame)
        return Fail(L"the value " + NameOf(nameId) + L" stands outside an object");
    const TNameEntry name = LookUpName(frame, nameId);
    if (fCheck && frame.schema) {
        const int32_t expected = name.schemaType;
        if (expected < 0 || !ValueTypeFits(expected, type))
            return Fail(L"the value " + NameOf(nameId) + L" of object " + NameOf(frame.nameId) +
                        L" does not match the schema");
    }
    if (fRecordDepth && fStack.size() >= fRecordDepth && value) {
        TRecordedCall call{TRecordedCall::kValue, nameId};
        call.type = type;
        call.slot = ::operator new(size_t(GetValueSize(type)), std::align_val_t(size_t(GetValueAlignment(type))));
        InitValue(type, call.slot);
        MoveValueInto(type, call.slot, value);
        Record(call);
        return true;
    }
    if (!fLoad) return true;
    TQuillmoranObject* object = frame.object;
    if (!object || !frame.group) return true;
    const TDataField* field = name.field;
    if (!field || !ValueTypeFits(field->GetType(), type)) return true;
    if (void* slot = object->GetFieldData(*field))
        MoveValueInto(field->GetType() == kFieldPathList && type == kFieldStringList ? kFieldPathList : type, slot,
                      value);
    return true;
}

TProjectLoader::TNameEntry TProjectLoader::LookUpNameInGroup(const TFrame& frame, int32_t nameId) const {
    TNameEntry entry;
    if (frame.group) entry.field = frame.group->FindField(nameId);
    if (frame.schema) entry.schemaType = frame.schema->TypeOf(nameId);
    return entry;
}

const TProjectLoader::TNameTable* TProjectLoader::NameTableFor(const TTypeGroup* group,
                                                               const TFileSchema::TEntry* schema) {
    if (!group) return nullptr;
    if (fSharedNames)
        for (const TNameTable* table : *fSharedNames)
            if (table->group == group && table->schema == schema) return table;
    for (const auto& table : fNameTables)
        if (table->group == group && table->schema == schema) return table.get();
    // Name ids are small; a table or schema naming a large one is asked
    // directly.
    constexpr int32_t kMostNames = 1 << 16;
    int32_t highest = -1;
    for (const TDataField& field : group->GetFieldList()) highest = std::max(highest, field.GetId());
    if (schema)
        for (const auto& [id, type] : schema->fieldTypes) highest = std::max(highest, id);
    if (highest >= kMostNames) return nullptr;
    auto table = std::make_unique<TNameTable>();
    table->group = group;
    table->schema = schema;
    table->byName.resize(size_t(highest + 1));
    // Asked as a lookup would ask, so that each entry answers what it would.
    for (const TDataField& field : group->GetFieldList())
        if (field.GetId() >= 0) table->byName[size_t(field.GetId())].field = group->FindField(field.GetId());
    if (schema)
        for (const auto& [id, type] : schema->fieldTypes)
            if (id >= 0) table->byName[size_t(id)].schemaType = schema->TypeOf(id);
    // The values Value would move into their fields: a string list's token
    // fills a path list too.
    for (TNameEntry& name : table->byName) {
        if (!name.field) continue;
        const int32_t fieldType = name.field->GetType();
        const int32_t valueType = fieldType == kFieldPathList ? kFieldStringList : fieldType;
        if (!IsValueType(valueType)) continue;
        if (!schema || (name.schemaType >= 0 && ValueTypeFits(name.schemaType, valueType)))
            name.valueType = int16_t(valueType);
    }
    fNameTables.push_back(std::move(table));
    return fNameTables.back().get();
}

// ---------------------------------------------------------------- plans

namespace {

// The kind of value the binary form writes for a simple field type, or
// false for the others (written as elements).
bool PlannedKind(int32_t type, TLoadValue::Kind& kind) {
    switch (type) {
    case kFieldBool: kind = TLoadValue::kBool; return true;
    case kFieldInt: kind = TLoadValue::kInt; return true;
    case kFieldString:
    case kFieldPath: kind = TLoadValue::kText; return true;
    case kFieldFloat: kind = TLoadValue::kFloat; return true;
    default: return false;
    }
}

}  // namespace

TObjectPlan::EStore TObjectPlan::StoreOfKind(TLoadValue::Kind kind) {
    return kind == TLoadValue::kText   ? EStore::kText
           : kind == TLoadValue::kBool ? EStore::kBool
           : kind == TLoadValue::kInt  ? EStore::kInt
                                       : EStore::kFloat;
}

bool TObjectPlan::ListStores() {
    // A start tag has far fewer attributes than that.
    if (steps.size() > UINT16_MAX || stores.size() != steps.size()) return false;
    stored.clear();
    textSteps.clear();
    storedBools = storedInts = storedFloats = 0;
    for (size_t i = 4; i < steps.size(); ++i) {
        if (stores[i].store == EStore::kNone) continue;
        stored.push_back({stores[i].field, uint16_t(i), stores[i].store, stores[i].type});
        if (stores[i].store == EStore::kText) textSteps.push_back(uint16_t(i));
    }
    // Grouped by kind where no field is stored twice (whose last value
    // must win as it does one by one).
    std::vector<const TDataField*> fields;
    for (const TStored& s : stored) fields.push_back(s.field);
    std::sort(fields.begin(), fields.end());
    if (std::adjacent_find(fields.begin(), fields.end()) != fields.end()) return true;
    auto rank = [](EStore store) {
        return store == EStore::kBool ? 0 : store == EStore::kInt ? 1 : store == EStore::kFloat ? 2 : 3;
    };
    std::stable_sort(stored.begin(), stored.end(),
                     [&](const TStored& a, const TStored& b) { return rank(a.store) < rank(b.store); });
    for (const TStored& s : stored) {
        storedBools += s.store == EStore::kBool;
        storedInts += s.store == EStore::kInt;
        storedFloats += s.store == EStore::kFloat;
    }
    return true;
}

// A plan of the objects' own attributes, which every start tag begins with.
std::unique_ptr<TObjectPlan> TProjectLoader::PlanOfOwnAttributes() {
    auto plan = std::make_unique<TObjectPlan>();
    plan->steps = {{kNameName, TLoadValue::kText},
                   {kNameId, TLoadValue::kInt},
                   {kNameOrder, TLoadValue::kInt},
                   {kNameLastModified, TLoadValue::kInt}};
    plan->stores.resize(plan->steps.size());
    return plan;
}

void TProjectLoader::SetPlansEnabled(bool enabled) { gPlansEnabled.store(enabled, std::memory_order_relaxed); }

const TObjectPlan* TProjectLoader::FirstPlanFor(int32_t nameId) {
    if (fStack.empty() || fRecordDepth) return nullptr;
    TFrame& tableFrame = fStack.back();
    // A savegame state changes the objects of the game's tables in place.
    if (tableFrame.kind != EFrame::kTable || tableFrame.tagOpen || tableFrame.existing) return nullptr;
    TTypeGroup* group = tableFrame.group;
    const TFileSchema* schema = fOptions.schema;
    if (!group || nameId != group->GetNameId() || !schema || !schema->present) return nullptr;
    if (!fPlans) return nullptr;
    const TNameTable* names = tableFrame.names;
    if (!names || !names->planTried) {
        // As OpenObject asks.
        auto it = schema->byObjectName.find(nameId);
        if (it == schema->byObjectName.end()) return nullptr;
        const TFileSchema::TEntry* entry = nullptr;
        if (fCheck) {
            auto tableNames = schema->tableObjectNames.find(tableFrame.nameId);
            if (tableNames == schema->tableObjectNames.end() || tableNames->second != nameId) return nullptr;
            entry = &it->second;
        }
        if (!names) names = tableFrame.names = NameTableFor(group, entry);
        if (!names) return nullptr;
        // A table shared with the walk has its plan already.
        if (names->planTried) return names->plan.get();
        return MakePlan(*names, &it->second);
    }
    return names->plan.get();
}

const TObjectPlan* TProjectLoader::MakePlan(const TNameTable& names, const TFileSchema::TEntry* order) const {
    names.planTried = true;
    std::unique_ptr<TObjectPlan> plan = PlanOfOwnAttributes();
    plan->schema = names.schema;
    std::unordered_set<int32_t> seen;
    for (const auto& [fieldId, listed] : order->fieldOrder) {
        // A name the objects' own attributes use is read by the calls one
        // by one.
        if (fieldId == kNameName || fieldId == kNameId || fieldId == kNameOrder || fieldId == kNameLastModified)
            return nullptr;
        if (!seen.insert(fieldId).second) continue;
        // A name listed twice has the type listed last.
        const int32_t type = order->TypeOf(fieldId);
        TLoadValue::Kind kind;
        if (!PlannedKind(type, kind)) {
            plan->elements.push_back(PlanElement(names, fieldId, type));
            continue;
        }
        plan->steps.push_back({fieldId, kind});
        TObjectPlan::TStore store;
        // As ResolveAttributeFields resolves it.
        const TDataField* field =
            fieldId >= 0 && size_t(fieldId) < names.byName.size() ? names.byName[size_t(fieldId)].field : nullptr;
        if (field && field->GetType() >= kFieldBool && field->GetType() <= kFieldFloat) {
            store.field = field;
            store.type = field->GetType();
            TLoadValue::Kind fieldKind;
            PlannedKind(store.type, fieldKind);
            store.store = fieldKind != kind ? TObjectPlan::EStore::kConvert : TObjectPlan::StoreOfKind(kind);
        }
        plan->stores.push_back(store);
    }
    if (!plan->ListStores()) return nullptr;
    names.plan = std::move(plan);
    return names.plan.get();
}

TObjectPlan::TElement TProjectLoader::PlanElement(const TNameTable& names, int32_t fieldId, int32_t type) const {
    TObjectPlan::TElement element{fieldId, -1, nullptr, false, type == kFieldBoolList || type == kFieldTextList};
    const TNameEntry name =
        fieldId >= 0 && size_t(fieldId) < names.byName.size() ? names.byName[size_t(fieldId)] : TNameEntry();
    if (IsValueType(type)) {
        // As ValueSlot answers.
        element.type = type;
        const int32_t valueType = type == kFieldPathList ? kFieldStringList : type;
        if (name.valueType == valueType) element.field = name.field;
    } else if (type == kFieldLink || type == kFieldLinkList) {
        // As OpenField opens it for an object the load makes.
        const int32_t fieldType = name.field ? name.field->GetType() : -1;
        const int32_t opened = names.schema ? name.schemaType : fieldType;
        if (opened == kFieldLink || opened == kFieldLinkList) element.type = opened;
        element.noStore = fieldType != opened;
        // The field the object's link is stored in, as StoreLoadedLink finds it.
        if (!element.noStore) element.linkField = name.field;
    }
    return element;
}

// ---------------------------------------------------------------- plans of texts

int32_t TProjectLoader::FieldTypeAndSlot(int32_t nameId, void*& slot) const {
    slot = nullptr;
    const int32_t type = GetFieldType(nameId);
    // As ValueSlot answers.
    if (type < 0 || !fPlans || !fLoad || fRecordDepth) return type;
    const TFrame& frame = fStack.back();
    if (frame.kind != EFrame::kObject || frame.existing || !frame.object || !frame.names) return type;
    // The entry GetFieldType found the field in.
    const TNameEntry& name = frame.names->byName[size_t(nameId)];
    if (name.valueType == (type == kFieldPathList ? kFieldStringList : type))
        slot = frame.object->GetFieldData(*name.field);
    return type;
}

const TObjectPlan* TProjectLoader::TextPlanFor(int32_t nameId) {
    // A check alone reads only the ids; a savegame state changes the objects
    // of the game's tables in place; the game object's calls are recorded.
    if (!fPlans || !fLoad || fStack.empty() || fRecordDepth) return nullptr;
    TFrame& tableFrame = fStack.back();
    if (tableFrame.kind != EFrame::kTable || tableFrame.tagOpen || tableFrame.existing) return nullptr;
    const TTypeGroup* group = tableFrame.group;
    if (!group || nameId != group->GetNameId() || (fOptions.schema && fOptions.schema->present)) return nullptr;
    // As OpenObject finds them.
    if (!tableFrame.names) tableFrame.names = NameTableFor(group, nullptr);
    const TNameTable* names = tableFrame.names;
    if (!names) return nullptr;
    return names->textPlanTried ? names->textPlan.get() : MakeTextPlan(*names);
}

const TObjectPlan* TProjectLoader::MakeTextPlan(const TNameTable& names) const {
    names.textPlanTried = true;
    std::unique_ptr<TObjectPlan> plan = PlanOfOwnAttributes();
    std::unordered_set<int32_t> seen;
    // As the group's write list holds them (TTypeGroup::CollectWriteFields).
    for (const TDataField& listed : names.group->GetFieldList()) {
        if (!listed.IsSavedIn(fOptions.savegame) || !listed.IsActive() || listed.IsDynamic()) continue;
        const int32_t fieldId = listed.GetId();
        if (fieldId == kNameName || fieldId == kNameId || fieldId == kNameOrder || fieldId == kNameLastModified)
            return nullptr;
        // The field an attribute or value of this name goes into, as the
        // calls one by one find it: a group naming two fields alike has none.
        const TDataField* field =
            fieldId >= 0 && size_t(fieldId) < names.byName.size() ? names.byName[size_t(fieldId)].field : nullptr;
        if (!field || field != &listed || !seen.insert(fieldId).second) return nullptr;
        const int32_t type = field->GetType();
        TLoadValue::Kind kind;
        if (!PlannedKind(type, kind)) {
            // Types the writer writes nothing of have no element.
            if (IsValueType(type) || type == kFieldLink || type == kFieldLinkList)
                plan->elements.push_back(PlanElement(names, fieldId, type));
            continue;
        }
        plan->steps.push_back({fieldId, kind});
        TObjectPlan::TStore store;
        store.field = field;
        store.type = type;
        store.store = TObjectPlan::StoreOfKind(kind);
        plan->stores.push_back(store);
    }
    if (!plan->ListStores()) return nullptr;
    names.textPlan = std::move(plan);
    return names.textPlan.get();
}

void TProjectLoader::FindPlannedSlots(const TObjectPlan& plan, const TQuillmoranObject& object, ptrdiff_t textSpaceAt) {
    const char* end = object.GetTextSpace();
    fSlots.clear();
    for (const TObjectPlan::TStored& store : plan.stored) {
        int32_t place = kNoSlot;
        if (store.field->IsDynamic())
            place = kAskSlot;
        else if (const void* slot = object.GetFieldData(*store.field))
            place = int32_t(static_cast<const char*>(slot) - end);
        fSlots.push_back(place);
    }
    fSlotsPlan = &plan;
    fSlotsTextSpaceAt = textSpaceAt;
    fDirectPlaces = nullptr;
    fDirect.clear();
}

void TProjectLoader::FindDirectStores(const TObjectPlan& plan, const TPlannedPlace* places) {
    fDirectPlaces = places;
    fDirect.clear();
    const size_t count = size_t(plan.storedBools) + plan.storedInts + plan.storedFloats;
    for (size_t i = 0; i < count; ++i) {
        if (fSlots[i] >= 0) {
            // Some has no slot or one of the dynamic block: all through
            // fSlots.
            fDirect.clear();
            return;
        }
        const TPlannedPlace& place = places[plan.stored[i].step];
        fDirect.push_back({fSlots[i], place.run, place.at});
    }
}

void* TProjectLoader::ValueSlot(int32_t nameId, int32_t type) {
    if (!fPlans || !fLoad || fStack.empty() || fRecordDepth) return nullptr;
    const TFrame& frame = fStack.back();
    if (frame.kind != EFrame::kObject || frame.tagOpen || frame.existing || !frame.object || !frame.names)
        return nullptr;
    const std::vector<TNameEntry>& byName = frame.names->byName;
    if (uint32_t(nameId) >= byName.size()) return nullptr;
    const TNameEntry& name = byName[size_t(nameId)];
    return name.valueType == type ? frame.object->GetFieldData(*name.field) : nullptr;
}

int32_t TProjectLoader::LinkFieldType(const TFrame& objectFrame, int32_t nameId, int32_t& fieldType) const {
    const TNameEntry name = LookUpName(objectFrame, nameId);
    fieldType = -1;
    if (name.field && (!fCheck || !objectFrame.schema || objectFrame.object)) fieldType = name.field->GetType();
    return fCheck && objectFrame.schema ? name.schemaType : fieldType;
}

bool TProjectLoader::PlannedLink(int32_t nameId, const TLink& link) {
    if (!fPlans || fStack.empty() || fStack.size() >= size_t(kMaxProjectDepth)) return false;
    TFrame& frame = fStack.back();
    if (frame.tagOpen || frame.existing) return false;
    if (fRecordDepth) {
        // The game object's: the entries of its link lists (all it owns)
        // wait whole, the rest as calls.
        if (fStack.size() < fRecordDepth || frame.kind != EFrame::kLinkList || nameId != kNameLink) return false;
        TRecordedCall call{TRecordedCall::kLink, nameId};
        call.link = link;
        Record(call);
        LinkRead(link, frame.nameId, frame.noStore, ObjectFrame());
        return true;
    }
    if (frame.kind == EFrame::kLinkList) {
        // An entry: as Push, the link's attributes and LinkDone.
        if (nameId != kNameLink) return false;
        TFrame& objectFrame = fStack[fStack.size() - 2];
        LinkRead(link, frame.nameId, frame.noStore, objectFrame.kind == EFrame::kObject ? &objectFrame : ObjectFrame());
        return true;
    }
    if (frame.kind != EFrame::kObject || (!fCheck && !frame.object)) return false;
    // A link field, as OpenField opens it.
    int32_t fieldType;
    const int32_t type = LinkFieldType(frame, nameId, fieldType);
    if (type != kFieldLink) return false;
    LinkRead(link, nameId, fieldType != type, &frame);
    return true;
}

bool TProjectLoader::PlannedLinkList(int32_t nameId, bool empty, size_t entries) {
    if (!fPlans || fStack.empty() || fRecordDepth || fStack.size() >= size_t(kMaxProjectDepth)) return false;
    const TFrame& frame = fStack.back();
    // The lists of an object changed in place are emptied first.
    if (frame.kind != EFrame::kObject || frame.tagOpen || frame.existing || (!fCheck && !frame.object)) return false;
    int32_t fieldType;
    const int32_t type = LinkFieldType(frame, nameId, fieldType);
    if (type != kFieldLinkList) return false;
    if (empty) return true;
    const TDataField* field = fLoad && frame.object && fieldType == type ? LookUpName(frame, nameId).field : nullptr;
    OpenPlannedLinkList(nameId, fieldType != type, field, entries);
    return true;
}

bool TProjectLoader::PlannedElementLinkList(const TObjectPlan::TElement& element, size_t entries) {
    // PlannedBody answered for the object on top, which the plan's elements
    // before left there.
    if (fRecordDepth || fStack.size() >= size_t(kMaxProjectDepth)) return false;
    OpenPlannedLinkList(element.nameId, element.noStore, element.linkField, entries);
    return true;
}

TLinkList* TProjectLoader::EntryList(TQuillmoranObject* object, const TDataField* field, size_t entries) {
    // The list the entries go into, found once for them all and sized for
    // as many as the input shows.
    TLinkList* list = nullptr;
    if (void* slot = field ? object->GetFieldData(*field) : nullptr) {
        list = &GetLinkListValue(slot);
        if (entries) list->reserve(list->size() + entries);
    }
    return list;
}

void TProjectLoader::OpenPlannedLinkList(int32_t nameId, bool noStore, const TDataField* field, size_t entries) {
    TLinkList* list = EntryList(fStack.back().object, field, entries);
    // Both callers checked the depth Push checks.
    TFrame& frame = fStack.emplace_back(EFrame::kLinkList, nameId);
    frame.noStore = noStore;
    frame.tagOpen = false;
    fEntryList = list;
    fEntryListDepth = list ? fStack.size() : 0;
}

// ---------------------------------------------------------------- start tags

bool TProjectLoader::RootStarted() {
    if (!fVersionSeen) fDataVersion = fDataSet->GetVersion();
    if (!fLoad) return true;
    if (fOneWalk) {
        // Laying the data set out anew drops the values of other versions'
        // fields, which a refusal could not give back.
        const TTypeGroup* game = fDataSet->GetGameTypeGroup();
        if (game && game->GetLoadVersion() != fDataVersion) {
            fNeedsTwoWalks = true;
            return Fail(L"the input needs the data set laid out for its version");
        }
    }
    if (fOptions.file) {
        fFileVersionsSet = true;
        fFileReadVersionMark = fOptions.file->GetReadVersion();
        fFileWriteVersionMark = fOptions.file->GetWriteVersion();
        fOptions.file->SetVersions(fDataVersion, fOptions.file->GetWriteVersion());
    }
    // The data is read laid out for its own version, a savegame state's too:
    // fields that only its version has (TextSpeaker before 125) are read into
    // the dynamic blocks, where the upgrade finds them. Fields of the current
    // version keep their inline places in every layout, so the game's own
    // objects lose nothing.
    LayOutDataSetFor(fDataSet, fDataVersion);
    if (fOptions.savegame) return true;
    fDataSet->SetProjectType(fProjectType);
    fDataSet->SetRevision(fRevision);
    return true;
}

bool TProjectLoader::TableStarted(TFrame& frame) {
    TTable* table = frame.table;
    if (fCheck) {
        TTableState& state = fTableStates[table->GetTableId()];
        frame.tableState = &state;
        if (!state.seeded) {
            state.seeded = true;
            TQuillmoranObject* last = nullptr;
            if (table->GetObjectAt(last, table->GetObjectCount() - 1) && last) state.lastIdBefore = last->GetObjectId();
            // Appended ids must follow those the table holds already.
            if (WantsTable(table->GetTableId()) && !frame.existing) state.lastId = state.lastIdBefore;
        }
    }
    if (!fLoad || frame.noStore) return true;
    if (!frame.existing) {
        if (fOneWalk) MarkTable(table);
        if (fTableVersionedIdSeen) table->SetVersionedId(fTableVersionedId);
        // A next id past the last possible id would wrap in the table's
        // counter and be written back as another number: the objects' ids
        // decide then.
        if (fTableNewId > TTable::kMaxObjectId) {
            if (LogAdmits(1))
                LogMessage(
                    1, L"Table %s of the project file declares next id %d, past the last id; its objects' ids count",
                    NameOf(table->GetNameId()).c_str(), fTableNewId);
        } else if (fTableNewId > 0) {
            table->RaiseNextId(fTableNewId - 1);
        }
    }
    ReportTable(table);
    return true;
}

bool TProjectLoader::ObjectStarted(TFrame& frame) {
    int32_t id = -1;
    int32_t order = 0;
    int32_t lastModified = -1;
    bool hasId = false;
    bool hasOrder = false;
    const TLoadValue* name = nullptr;
    for (const TAttribute& attribute : fAttributes) {
        const int32_t attributeId = attribute.nameId;
        const TLoadValue& value = attribute.value;
        switch (attributeId) {
        case kNameName: name = &value; break;
        case kNameId:
            id = value.AsInt();
            hasId = true;
            break;
        case kNameOrder:
            order = value.AsInt();
            hasOrder = true;
            break;
        case kNameLastModified: lastModified = value.AsInt(); break;
        default:
            if (fCheck && frame.schema) {
                const int32_t expected = LookUpName(frame, attributeId).schemaType;
                if (expected < 0 || !KindFits(value.kind, expected))
                    return Fail(L"the attribute " + NameOf(attributeId) + L" of object " + NameOf(frame.nameId) +
                                L" does not match the schema");
            }
            break;
        }
    }

    if (frame.kind == EFrame::kObject) {
        if (!hasId) return Fail(L"an object of table " + NameOf(fStack[fStack.size() - 2].nameId) + L" has no id");
        if (fCheck) {
            frame.key = TLinkKey(id, frame.table->GetTableId());
            if (!frame.existing) {
                if (id < 0 || id > TTable::kMaxObjectId)
                    return Fail(Format(L"object id %d of table %s is out of range", id,
                                       NameOf(fStack[fStack.size() - 2].nameId).c_str()));
                TTableState& state = *frame.tableState;
                if (id <= state.lastId)
                    return Fail(Format(L"object id %d of table %s does not follow id %d", id,
                                       NameOf(fStack[fStack.size() - 2].nameId).c_str(), state.lastId));
                state.lastId = id;
            }
        }
        if (!fLoad || frame.noStore) return true;
        TTable* table = frame.table;
        if (frame.existing) {
            TQuillmoranObject* object = fDataSet->FindObject(TLinkKey(id, table->GetTableId()));
            if (!object) {
                if (LogAdmits(1))
                    LogMessage(1, L"The savegame state names object %d of table %s, which the game does not have", id,
                               NameOf(table->GetNameId()).c_str());
                frame.kind = EFrame::kSkip;
                return true;
            }
            ResetOmittedLists(object);
            frame.object = object;
        } else {
            // The object's texts go into its own memory, behind its values.
            const size_t textBytes = ResolveAttributeFields(frame, name);
            const bool named = name && name->kind == TLoadValue::kText;
            const char* nameEnd = named ? name->text + name->length : nullptr;
            char* textSpace =
                MakeObject(frame, id, hasOrder ? &order : nullptr, lastModified, named ? name->text : nullptr, nameEnd,
                           named ? TCountedString::RangeBytes(name->text, nameEnd) : 0, textBytes);
            return !frame.object || ApplyObjectAttributes(frame, textSpace);
        }
    } else {
        if (!fLoad || !frame.object) return true;
        TQuillmoranObject* game = frame.object;
        if (fOptions.savegame) {
            ResetOmittedLists(game);
        } else {
            TCountedString text;
            if (name && name->kind == TLoadValue::kText) text.AssignRange(name->text, name->text + name->length);
            game->InitLoaded(game->GetObjectId(), hasOrder ? order : game->GetOrder(), lastModified, std::move(text));
        }
    }
    ResolveAttributeFields(frame, nullptr);
    return ApplyObjectAttributes(frame, nullptr);
}

char* TProjectLoader::MakeObject(TFrame& frame, int32_t id, const int32_t* order, int32_t lastModified,
                                 const char* name, const char* nameEnd, size_t nameBytes, size_t textBytes) {
    TTable* table = frame.table;
    TQuillmoranObject* object = nullptr;
    if (fPiece) {
        object = KeepPieceObject(id, order != nullptr, [&] {
            return TQuillmoranObject::CreateDetached(id, 0, table->GetTableId(), fDataSet, frame.group, textBytes,
                                                     fBlockCache);
        });
    } else {
        if (!fTableBlocks && fDataSet->GetObjectPool())
            fTableBlocks = std::make_unique<TObjectPool::TCache>(fDataSet->GetObjectPool());
        object = table->AppendNewObject(id, textBytes, fTableBlocks.get());
        if (!object) {
            // The check pass keeps this from happening; the table has said
            // why.
            frame.kind = EFrame::kSkip;
            return nullptr;
        }
        table->RaiseNextId(id);
    }
    char* textSpace = object->GetTextSpace();
    textSpace += object->InitLoaded(id,
                                    order    ? *order
                                    : fPiece ? 0
                                             : object->GetOrder(),
                                    lastModified, name, nameEnd, nameBytes, textSpace);
    frame.object = object;
    return textSpace;
}

size_t TProjectLoader::ResolveAttributeFields(const TFrame& frame, const TLoadValue* name) {
    size_t bytes =
        name && name->kind == TLoadValue::kText ? TCountedString::RangeBytes(name->text, name->text + name->length) : 0;
    for (TAttribute& attribute : fAttributes) {
        const int32_t id = attribute.nameId;
        const TDataField* field = nullptr;
        if (id != kNameName && id != kNameId && id != kNameOrder && id != kNameLastModified) {
            field = LookUpName(frame, id).field;
            if (field && (field->GetType() < kFieldBool || field->GetType() > kFieldFloat)) field = nullptr;
        }
        attribute.field = field;
        if (field && attribute.value.kind == TLoadValue::kText &&
            (field->GetType() == kFieldString || field->GetType() == kFieldPath))
            bytes += TCountedString::RangeBytes(attribute.value.text, attribute.value.text + attribute.value.length);
    }
    return bytes;
}

bool TProjectLoader::ApplyObjectAttributes(TFrame& frame, char* textSpace) {
    TQuillmoranObject* object = frame.object;
    if (!object || !frame.group) return true;
    for (const TAttribute& attribute : fAttributes) {
        if (!attribute.field) continue;
        if (void* slot = object->GetFieldData(*attribute.field))
            attribute.value.StoreInto(attribute.field->GetType(), slot, textSpace ? &textSpace : nullptr);
    }
    return true;
}

// ---------------------------------------------------------------- ends

bool TProjectLoader::LinkDone(const TFrame& frame) {
    const TFrame& field = frame.kind == EFrame::kLinkEntry ? fStack[fStack.size() - 2] : frame;
    LinkRead(fLink, field.nameId, field.noStore, ObjectFrame());
    return true;
}

TLinkKey TProjectLoader::GameObjectKey() const { return fDataSet->GetGameObject().GetObjectKey(); }

void TProjectLoader::LinkStored(const TQuillmoranObject& object, const TLink& read, int32_t fieldId,
                                TPendingParent* owner) {
    if (owner)  // the owner is this object (its frame's key)
        owner->fieldId = fieldId;
    else if (read.flags & TLink::kParentLink)
        fDataSet->AppendPendingParent(object.GetObjectKey(), read.key, fieldId);
    else if (fPiece)
        fPieceLinks.push_back(TBackLink{object.GetObjectKey(), read.key, fieldId});
    else if (fKeepBackLinks)
        fDataSet->AppendLoadedBackLink(object.GetObjectKey(), read.key, fieldId);
}

bool TProjectLoader::PlannedElementLinkEntries(const TLink* links, size_t count) {
    // An entry changes nothing PlannedElementLinkEntry checks: the first
    // refused means none was taken, so the caller may read them all again.
    for (const TLink* const end = links + count; links != end; ++links)
        if (!PlannedElementLinkEntry(*links)) return false;
    return true;
}

bool TProjectLoader::PlannedElementLinks(const TObjectPlan::TElement& element, const TLink* links, size_t count) {
    // PlannedElementLinkList refuses under a record and at the depth limit,
    // its entries a level deeper.
    if (fRecordDepth || fStack.size() + 1 >= size_t(kMaxProjectDepth)) return false;
    TFrame& objectFrame = fStack.back();
    TQuillmoranObject* const object = objectFrame.object;
    if (fLoad && !element.noStore && object) {
        if (void* slot = element.linkField ? object->GetFieldData(*element.linkField) : nullptr) {
            StoreListEntries(objectFrame, GetLinkListValue(slot), element.nameId, links, count);
            return true;
        }
    }
    // With no frame of the list's own, its entries are read at the object's
    // depth: no frame is pushed before the last.
    fEntryList = EntryList(object, element.linkField, count);
    fEntryListDepth = fEntryList ? fStack.size() : 0;
    for (const TLink* const end = links + count; links != end; ++links)
        LinkRead(*links, element.nameId, element.noStore, &objectFrame);
    fEntryListDepth = 0;
    return true;
}

void TProjectLoader::StoreListEntries(const TFrame& objectFrame, TLinkList& list, int32_t fieldId, const TLink* links,
                                      size_t count) {
    // The entries go in with one copy into storage of their number, then
    // each gets the records LinkRead makes for it once stored.
    const size_t at = list.size();
    // Room for exactly these, as EntryList makes it.
    if (list.capacity() - at < count) list.reserve(at + count);
    list.insert(list.end(), links, links + count);
    TLink* const stored = list.data() + at;
    const int16_t storedField = static_cast<int16_t>(fieldId);
    const TQuillmoranObject& object = *objectFrame.object;
    for (size_t i = 0; i != count; ++i) {
        TLink& link = stored[i];
        link.fieldId = storedField;
        if (link.key.IsNone()) continue;
        TPendingParent* owner = fCheck && (link.flags & TLink::kParentLink) ? OwnerRecord(link, objectFrame) : nullptr;
        LinkStored(object, link, fieldId, owner);
    }
}

void TProjectLoader::ObjectDone(TFrame& frame) {
    if (!fLoad || fOptions.savegame || !frame.object || !frame.group) return;
    if (!fPiece) {
        frame.group->CallSecondCallback(frame.object);
        return;
    }
    // A piece's objects get theirs when they are committed, on the walk's
    // thread, where they are in no cache; defaults that tell no one are
    // stored now, while the object is in this thread's.
    if (!fPieceObjects.empty() && fPieceObjects.back().object == frame.object)
        fPieceObjects.back().defaulted = frame.group->StoreSecondDefaultsApart(frame.object);
}

void TProjectLoader::ClearExistingLinks(TQuillmoranObject* object, int32_t fieldId, int32_t type) {
    TTypeGroup* group = object->GetTypeGroup();
    const TDataField* field = group ? group->FindField(fieldId) : nullptr;
    void* slot = field ? object->GetFieldData(*field) : nullptr;
    if (!slot) return;
    TLinkKey self = object->GetObjectKey();
    auto drop = [&](const TLink& link) {
        if (!link.IsParentLink() && !link.key.IsNone()) fDataSet->RemoveBackLink(self, link.key, link.fieldId);
    };
    if (type == kFieldLink) {
        TLink& link = GetLinkValue(slot);
        drop(link);
        link.InitEmpty();
    } else {
        TLinkList& list = GetLinkListValue(slot);
        for (const TLink& link : list) drop(link);
        list.clear();
    }
}

void TProjectLoader::ResetOmittedLists(TQuillmoranObject* object) {
    // The writers leave empty bool and text lists out entirely, so in a
    // savegame state their absence means empty: clear them before the state
    // is applied, else the values of the running game would survive.
    TTypeGroup* group = object->GetTypeGroup();
    if (!group) return;
    for (const TDataField& field : group->GetFieldList()) {
        if (field.GetType() != kFieldBoolList && field.GetType() != kFieldTextList) continue;
        if (!field.IsSavedIn(true) || !field.IsActive()) continue;
        if (void* slot = object->GetFieldData(field)) ResetValue(field.GetType(), slot);
    }
}

void TProjectLoader::ReportTable(const TTable* table) {
    ++fTablesReported;
    if (fOptions.progress.signals) {
        TSignalMessage message;
        message.code = kSignalLoadingProgress;
        message.text = table->GetName();
        message.arg1 = fTablesReported;
        message.arg2 = fOptions.tableCount;
        message.arg3 = table->GetTableId();
        TSignalMessage result;
        fOptions.progress.signals->OnSignal(message, result);
    }
    PostProjectProgress(fOptions.progress.target, L"ProgressLoad%s", table->GetTableId(), true);
}

bool TProjectLoader::CycleTables(uint64_t& core) const {
    // Owners the input made have no owner but one the input names (nor has
    // the game object, when it has none in the data set): then every chain
    // of owners stays within the input's links, and a cycle of objects is a
    // cycle of the tables their links go between, wholly within the tables
    // that lie on such cycles. Within one table, a link from a lower id to a
    // higher one closes none. A load's tables mostly own down a tree, so
    // that one look at each link leaves few tables, or none. Tables are
    // nodes 1 + their id, 0 being the game object.
    constexpr size_t kMostNodes = 64;
    const size_t nodes = size_t(fDataSet->GetTableSlotCount()) + 1;
    if (nodes > kMostNodes) return false;
    // The highest id each table held before the load; INT32_MAX: not read.
    // The game object's id is the only one of node 0 an owner can have.
    int32_t before[kMostNodes];
    std::fill(before, before + nodes, INT32_MAX);
    for (const auto& [tableId, state] : fTableStates)
        if (tableId >= 0 && size_t(tableId) + 1 < nodes && state.seeded) before[tableId + 1] = state.lastIdBefore;
    const TQuillmoranObject* game = fDataSet->GetGameObjectPtr();
    if (game && game->GetParentKey().IsNone()) before[0] = game->GetObjectId() - 1;
    // down[a] bit b: an object of node a owns one of node b.
    uint64_t down[kMostNodes] = {};
    for (const TPendingParent& owned : fOwners) {
        const size_t from = size_t(uint32_t(owned.parent.tableId) + 1u);
        const size_t to = size_t(uint32_t(owned.child.tableId) + 1u);
        if (from >= nodes || owned.parent.id <= before[from]) return false;
        // An object of no table owns nothing.
        if (to < nodes && (from != to || owned.parent.id >= owned.child.id)) down[from] |= uint64_t(1) << to;
    }
    // Nodes that own none of those left, or that none of those left owns,
    // go until none does.
    uint64_t left = nodes == kMostNodes ? ~uint64_t(0) : (uint64_t(1) << nodes) - 1;
    while (left) {
        uint64_t owned = 0, sinks = 0;
        for (uint64_t l = left; l; l &= l - 1) {
            const int a = __builtin_ctzll(l);
            owned |= down[a];
            if (!(down[a] & left)) sinks |= uint64_t(1) << a;
        }
        const uint64_t gone = sinks | (left & ~owned);
        if (!gone) break;
        left &= ~gone;
    }
    core = left;
    return true;
}

bool TProjectLoader::FindOwnershipCycle(const std::vector<TPendingParent>& owners, TLinkKey& through) const {
    // Objects the input does not give an owner keep the one they have. An
    // object the input made has none yet (owners are set after the load),
    // nor has an id the table did not hold before it: no lookup for those.
    auto ownerOutsideInput = [&](const TLinkKey& key, TLinkKey& owner) {
        auto state = fTableStates.find(key.tableId);
        if (state != fTableStates.end() && state->second.seeded && key.id > state->second.lastIdBefore) return false;
        const TQuillmoranObject* object = fDataSet->FindObject(key);
        if (!object || object->GetParentKey().IsNone()) return false;
        owner = object->GetParentKey();
        return true;
    };
    // The owner of each owned object (a later link of an object counts), in
    // a table sized once: a load can name an owner for most of its objects.
    // A slot holds only where in owners its object's link is, so that the
    // table the kernel clears for it stays small.
    struct TSlot {
        uint32_t link = 0;  // 1 + the index of the link in owners; 0: free
        int32_t round = 0;  // the walk below that reached it
    };
    // The owned objects' ids are mostly dense in their tables, and an
    // object's children follow each other: a slot by table and id keeps the
    // walk's lookups near each other. Ids spread wider than that go into an
    // open-addressing table.
    constexpr int32_t kDenseTables = 4096;
    struct TSpan {
        int32_t first = INT32_MAX;
        int32_t last = -1;
        size_t base = 0;
    };
    std::vector<TSpan> spans;
    size_t dense = 0;
    for (const TPendingParent& owned : owners) {
        const TLinkKey& key = owned.child;
        if (key.tableId < -1 || key.tableId >= kDenseTables - 1 || key.id < 0) {
            dense = SIZE_MAX;
            break;
        }
        if (size_t(key.tableId + 1) >= spans.size()) spans.resize(size_t(key.tableId + 2));
        TSpan& span = spans[size_t(key.tableId + 1)];
        span.first = std::min(span.first, key.id);
        span.last = std::max(span.last, key.id);
    }
    if (dense != SIZE_MAX)
        for (TSpan& span : spans) {
            span.base = dense;
            if (span.last >= span.first) dense += size_t(span.last - span.first) + 1;
        }
    const bool byId = dense <= owners.size() * 4 + 1024;
    int bits = 4;
    while ((size_t(1) << bits) < owners.size() * 2) ++bits;
    std::vector<TSlot> slots(byId ? dense : size_t(1) << bits);
    const size_t mask = slots.size() - 1;
    // The slot of an owned object, null for an object the input gives no
    // owner (the slot of a new one when adding).
    auto slotOf = [&](const TLinkKey& key, bool adding) -> TSlot* {
        if (byId) {
            if (key.tableId + 1 < 0 || size_t(key.tableId + 1) >= spans.size()) return nullptr;
            const TSpan& span = spans[size_t(key.tableId + 1)];
            if (key.id < span.first || key.id > span.last) return nullptr;
            TSlot& slot = slots[span.base + size_t(key.id - span.first)];
            return adding || slot.link ? &slot : nullptr;
        }
        const uint64_t packed = (uint64_t(uint32_t(key.tableId)) << 32) | uint32_t(key.id);
        size_t i = size_t((packed * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        while (slots[i].link && !(owners[slots[i].link - 1].child == key)) i = (i + 1) & mask;
        return adding || slots[i].link ? &slots[i] : nullptr;
    };
    for (size_t i = 0; i < owners.size(); ++i) slotOf(owners[i].child, true)->link = uint32_t(i + 1);
    // Each object has at most one owner, so the owners form chains: walk each
    // once, without recursion (a chain may hold every object of the input),
    // in input order. A round marks what one walk reached; a chain reaching
    // its own round again is a cycle.
    std::unordered_map<TLinkKey, int32_t, TKeyHash> outside;  // owned objects beyond the input, by round
    int32_t round = 0;
    for (const TPendingParent& owned : owners) {
        TSlot& start = *slotOf(owned.child, false);
        if (start.round != 0) continue;
        start.round = ++round;
        TLinkKey key = owners[start.link - 1].parent;
        while (true) {
            int32_t* reached;
            TLinkKey next;
            if (TSlot* slot = slotOf(key, false)) {
                reached = &slot->round;
                next = owners[slot->link - 1].parent;
            } else {
                if (!ownerOutsideInput(key, next)) break;
                reached = &outside[key];
            }
            if (*reached == round) {
                through = key;
                return true;
            }
            if (*reached != 0) break;
            *reached = round;
            key = next;
        }
    }
    return false;
}

bool TProjectLoader::CheckOwnershipCycles() {
    TLinkKey through;
    uint64_t core = 0;
    if (CycleTables(core)) {
        if (!core) return true;
        // Every link to an object of those tables, so that each keeps the
        // owner it has: its chain leaves them only where it cannot return.
        std::vector<TPendingParent> within;
        for (const TPendingParent& owned : fOwners) {
            const uint32_t node = uint32_t(owned.child.tableId) + 1u;
            if (node < 64 && ((core >> node) & 1)) within.push_back(owned);
        }
        if (!FindOwnershipCycle(within, through)) return true;
    }
    // Through every link, which names the object the error always named.
    if (!FindOwnershipCycle(fOwners, through)) return true;
    return Fail(Format(L"ownership links form a cycle through object %d of table %s", through.id,
                       through.tableId < 0
                           ? L"game"
                           : UTF8ToWide(fDataSet->GetTablePluralName(through.tableId, false).c_str()).c_str()));
}

bool TProjectLoader::Finish() {
    if (!fRootSeen) return Fail(L"the input holds no root element");
    if (!fRootEnded || !fStack.empty()) return Fail(L"the input ends inside an element");
    if (fCheck && !CheckOwnershipCycles()) return false;
    const TFileSchema* schema = fOptions.schema;
    if (fCheck && schema) {
        if (schema->tableCount >= 0 && schema->tableCount != fTablesSeen)
            return Fail(
                Format(L"the header declares %lld tables, the data holds %lld", schema->tableCount, fTablesSeen));
        if (schema->objectCount >= 0 && schema->objectCount != fObjectsSeen)
            return Fail(
                Format(L"the header declares %lld objects, the data holds %lld", schema->objectCount, fObjectsSeen));
        if (schema->versionDeclared && fVersionSeen && schema->dataVersion != fDataVersion)
            return Fail(
                Format(L"the header declares version %d, the data version %d", schema->dataVersion, fDataVersion));
    }
    // The input passed: the owners the objects store are their pending
    // parents (those of the game object follow as it is replayed).
    if (fCheck && fLoad && !fPiece) fDataSet->TakePendingParents(fOwners);
    if (fGameRecorded) return ReplayGameObject();
    return true;
}

// ---------------------------------------------------------------- one walk

void TProjectLoader::Record(const TRecordedCall& call) { fRecorded.push_back(call); }

void TProjectLoader::DropRecording() {
    for (TRecordedCall& call : fRecorded) {
        if (call.kind != TRecordedCall::kValue || !call.slot) continue;
        DestroyValue(call.type, call.slot, nullptr);
        ::operator delete(call.slot, std::align_val_t(size_t(GetValueAlignment(call.type))));
        call.slot = nullptr;
    }
    fRecorded.clear();
    fRecordedTexts.clear();
    fGameRecorded = false;
    fRecordDepth = 0;
}

bool TProjectLoader::ReplayGameObject() {
    // The input passed whole: the game object's calls go through again as a
    // plain load, under a root that has started.
    fGameRecorded = false;
    fCheck = false;
    fStack.clear();
    if (!Push(EFrame::kRoot, fOptions.rootNameId)) return false;
    fStack.back().tagOpen = false;
    bool ok = true;
    for (size_t i = 0; i < fRecorded.size(); ++i) {
        TRecordedCall& call = fRecorded[i];
        switch (call.kind) {
        case TRecordedCall::kBegin: ok = BeginElement(call.nameId); break;
        case TRecordedCall::kAttribute: ok = Attribute(call.nameId, call.value); break;
        case TRecordedCall::kClose:
            ok = CloseStartTag(call.children);
            if (ok && call.children) ReplayEntryList(i + 1);
            break;
        case TRecordedCall::kEnd: ok = EndElement(call.nameId); break;
        case TRecordedCall::kValue: ok = Value(call.nameId, call.type, call.slot); break;
        case TRecordedCall::kLink:
            ok = PlannedLink(call.nameId, call.link) || ReplayLink(call.nameId, call.link);
            break;
        }
        if (!ok) break;
    }
    fStack.clear();
    DropRecording();
    return ok;
}

void TProjectLoader::ReplayEntryList(size_t next) {
    // The game object's lists hold most of its links: each entry would find
    // the list by its field's id again, and the list grow by one.
    const TFrame& frame = fStack.back();
    if (!fLoad || frame.kind != EFrame::kLinkList || frame.noStore) return;
    const TFrame* objectFrame = ObjectFrame();
    TQuillmoranObject* object = objectFrame ? objectFrame->object : nullptr;
    const TTypeGroup* group = object ? object->GetTypeGroup() : nullptr;
    const TDataField* field = group ? group->FindField(frame.nameId) : nullptr;
    if (!field || field->GetType() != kFieldLinkList) return;
    size_t entries = 0;
    for (size_t i = next; i < fRecorded.size() && fRecorded[i].kind == TRecordedCall::kLink; ++i) ++entries;
    if (TLinkList* list = EntryList(object, field, entries)) {
        fEntryList = list;
        fEntryListDepth = fStack.size();
    }
}

bool TProjectLoader::ReplayLink(int32_t nameId, const TLink& link) {
    // As the writer writes a link.
    return BeginElement(nameId) && Attribute(kNameParentLink, TLoadValue::Bool(link.IsParentLink())) &&
           Attribute(kNameId, TLoadValue::Int(link.key.id)) &&
           Attribute(kNameTableId, TLoadValue::Int(link.key.tableId)) &&
           Attribute(kNameLinkAny, TLoadValue::Bool(link.IsLinkAny())) && CloseStartTag(false);
}

void TProjectLoader::MarkTable(TTable* table) {
    for (const TTableMark& mark : fTableMarks)
        if (mark.table == table) return;
    fTableMarks.push_back({table, table->GetObjectCount(), table->GetNextId(), table->GetVersionedId()});
}

void TProjectLoader::Rollback() {
    DropRecording();
    if (!fOneWalk) return;
    // The objects made go at once, as a table being emptied does: their
    // links and back-link records are dropped below in one step.
    const bool clearing = fDataSet->IsClearing();
    fDataSet->SetClearing(true);
    for (auto mark = fTableMarks.rbegin(); mark != fTableMarks.rend(); ++mark)
        mark->table->TakeBackAppended(mark->objectCount, mark->nextId, mark->versionedId);
    fDataSet->SetClearing(clearing);
    fTableMarks.clear();
    fDataSet->TruncateBackLinks(fBackLinkMark);
    fDataSet->TruncatePendingParents(fPendingParentMark);
    fDataSet->SetProjectType(fProjectTypeMark);
    fDataSet->SetRevision(fRevisionMark);
    if (fFileVersionsSet && fOptions.file) fOptions.file->SetVersions(fFileReadVersionMark, fFileWriteVersionMark);
    fFileVersionsSet = false;
}

// ---------------------------------------------------------------- pieces

std::unique_ptr<TProjectLoader> TProjectLoader::MakePieceLoader(int32_t tableNameId, size_t tokenBytes) const {
    if (!MayLoadPieces()) return nullptr;
    TTable* table = FindTableByName(tableNameId);
    if (!table || !table->GetTypeGroup() || !WantsTable(table->GetTableId())) return nullptr;
    std::unique_ptr<TProjectLoader> piece(new TProjectLoader(*this, table, tableNameId));
    TakeSpareRecords(*piece);
    // Room for what the piece's bytes can hold (from the fewest bytes the
    // tokens of a link element and of an object take), up to what the
    // thread's heap hands out from its own memory. Room for the most a piece
    // can hold was ten times what pieces use; it was mapped afresh for every
    // piece's records and unmapped one mapping at a time on the walking
    // thread when the load ended. Records that outgrow it grow on, and serve
    // the pieces after them.
    constexpr size_t kLinkBytes = 5 + 32;
    constexpr size_t kObjectBytes = 5 + 4 * 9 + 2;
    constexpr size_t kHeapBlockBytes = size_t(64) << 10;
    auto makeRoom = [](auto& records, size_t most) {
        records.reserve(std::min(most, kHeapBlockBytes / sizeof(records.front())));
    };
    makeRoom(piece->fPieceLinks, tokenBytes / kLinkBytes);
    makeRoom(piece->fPieceObjects, tokenBytes / kObjectBytes);
    makeRoom(piece->fPieceOwners, tokenBytes / kLinkBytes);
    return piece;
}

void TProjectLoader::ShareWithPieces(int32_t tableNameId) {
    const TFileSchema* schema = fOptions.schema;
    if (!MayLoadPieces() || !schema || !schema->present) return;
    TTable* table = FindTableByName(tableNameId);
    TTypeGroup* group = table ? table->GetTypeGroup() : nullptr;
    if (!group || !WantsTable(table->GetTableId())) return;
    // The names and plan a piece's first object would make (OpenObject,
    // PlanFor), made before the pieces share them.
    auto objectName = schema->tableObjectNames.find(tableNameId);
    if (objectName == schema->tableObjectNames.end() || objectName->second != group->GetNameId()) return;
    auto entry = schema->byObjectName.find(objectName->second);
    if (entry == schema->byObjectName.end()) return;
    const TNameTable* names = NameTableFor(group, &entry->second);
    if (!names) return;
    if (fPlans && !names->planTried) MakePlan(*names, &entry->second);
    if (std::find(fPieceNames.begin(), fPieceNames.end(), names) == fPieceNames.end()) fPieceNames.push_back(names);
}

bool TProjectLoader::CommitPiece(TProjectLoader& piece) {
    const TFrame* pieceTable = piece.fPiece && piece.fStack.size() == 2 ? &piece.fStack.back() : nullptr;
    TFrame* frame = fStack.empty() ? nullptr : &fStack.back();
    bool fits = pieceTable && piece.fError.empty() && !pieceTable->tagOpen && frame && frame->kind == EFrame::kTable &&
                !frame->tagOpen && frame->table == pieceTable->table && frame->nameId == pieceTable->nameId &&
                !frame->existing && !frame->noStore && frame->tableState && fOneWalk && fCheck && fLoad && !fPiece;
    for (const TPieceObject& p : piece.fPieceObjects) fits = fits && p.object;
    // Ids ascend within the piece; the first must follow what the walk read.
    if (fits && !piece.fPieceObjects.empty() && piece.fPieceObjects.front().id <= frame->tableState->lastId)
        fits = false;
    if (!fits) {
        piece.DropPieceObjects();
        KeepSpareRecords(piece);
        return false;
    }
    TTable* table = frame->table;
    std::vector<TPieceObject>& made = piece.fPieceObjects;
    // The objects were chained newest first as they were made: the chain
    // goes on the live list whole. Only what the table needs of them is read
    // here; they were made on another thread and are not in this one's cache.
    if (!made.empty()) TQuillmoranObject::AttachChain(made.back().object, made.front().object);
    size_t placed = 0;
    try {
        table->ReserveObjects(made.size());
        for (; placed < made.size(); ++placed) {
            const TPieceObject& p = made[placed];
            if (!p.ordered) p.object->SetOrder(table->GetObjectCount());
            table->AppendLoadedObject(p.object, p.id);
        }
    } catch (...) {
        // The placed ones are the table's now (a rollback takes them back);
        // the others are on the live list already.
        made.erase(made.begin(), made.begin() + std::ptrdiff_t(placed));
        piece.DeletePieceObjects(false);
        throw;
    }
    if (!made.empty()) {
        // Ids ascend within the piece.
        table->RaiseNextId(made.back().id);
        frame->tableState->lastId = made.back().id;
    }
    fObjectsSeen += piece.fObjectsSeen;
    fOwners.insert(fOwners.end(), piece.fPieceOwners.begin(), piece.fPieceOwners.end());
    fDataSet->AppendBackLinks(piece.fPieceLinks);
    // The objects are the table's now: the piece must not delete them, even
    // when a callback throws.
    std::vector<TPieceObject> objects;
    objects.swap(piece.fPieceObjects);
    piece.fPieceOwners.clear();
    piece.fPieceLinks.clear();
    if (frame->group && !fOptions.savegame) {
        for (const TPieceObject& p : objects) {
            if (p.defaulted)
                fDataSet->SetModified(true);
            else
                frame->group->CallSecondCallback(p.object);
        }
    }
    objects.clear();
    piece.fPieceObjects.swap(objects);
    KeepSpareRecords(piece);
    return true;
}

void TProjectLoader::TakeSpareRecords(TProjectLoader& piece) const {
    std::lock_guard<std::mutex> lock(fSpareMutex);
    if (fSpareRecords.empty()) return;
    TPieceRecords& spare = fSpareRecords.back();
    piece.fPieceObjects.swap(spare.objects);
    piece.fPieceOwners.swap(spare.owners);
    piece.fPieceLinks.swap(spare.links);
    fSpareRecords.pop_back();
}

void TProjectLoader::KeepSpareRecords(TProjectLoader& piece) {
    if (!piece.fPieceObjects.empty() || !piece.fPieceOwners.empty() || !piece.fPieceLinks.empty()) return;
    if (!piece.fPieceObjects.capacity() && !piece.fPieceOwners.capacity() && !piece.fPieceLinks.capacity()) return;
    std::lock_guard<std::mutex> lock(fSpareMutex);
    TPieceRecords& spare = fSpareRecords.emplace_back();
    spare.objects.swap(piece.fPieceObjects);
    spare.owners.swap(piece.fPieceOwners);
    spare.links.swap(piece.fPieceLinks);
}

TObjectPool* TProjectLoader::GetObjectPool() const { return fDataSet->GetObjectPool(); }

void TProjectLoader::DropPieceObjects() {
    fPieceOwners.clear();
    fPieceLinks.clear();
    DeletePieceObjects(true);
}

void TProjectLoader::DeletePieceObjects(bool chained) {
    if (fPieceObjects.empty()) return;
    // Never placed and linked from nowhere: they go as a table being emptied
    // deletes its objects (a refused piece may hold the key of an object the
    // table has, whose referrers must stay). Still only chained among
    // themselves, they leave the live list alone.
    if (chained)
        for (const TPieceObject& p : fPieceObjects)
            if (p.object) TQuillmoranObject::UnchainDetached(p.object);
    const bool clearing = fDataSet->IsClearing();
    fDataSet->SetClearing(true);
    for (const TPieceObject& p : fPieceObjects)
        if (p.object) p.object->Delete(false, false, true);
    fDataSet->SetClearing(clearing);
    fPieceObjects.clear();
}
