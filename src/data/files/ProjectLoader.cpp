/*
 * Turns a reader's calls for elements, attributes and values into objects of the data set,
 * checking the input, loading it or both. A stack of frames mirrors the open elements, and the
 * kind of the top frame decides what a call may mean. An object's attributes are gathered until
 * its start tag closes; then the object is found or made and filled. When one walk both checks and
 * loads, the game object's calls are recorded and replayed once Finish has accepted the input.
 * Calls must come in document order with Finish last, and the first error is the one kept.
 */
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

// Copied into fPlans when a loader is made, so a change does not reach loaders that are already
// running. Nothing else is published through the flag, which is why relaxed order is enough.
std::atomic<bool> gPlansEnabled{true};

// For messages, so it has an answer for any id: one without a name, say 512, reads T512.
std::wstring NameOf(int32_t nameId) {
    if (nameId < 0) return L"(a name the name table lacks)";
    std::wstring name = GetXMLNameWide(nameId);
    if (name.empty()) return Format(L"T%d", nameId);
    return name;
}

// The text the XML writer gives a typed value.
std::string TypedText(const TLoadValue& v) {
    // The longest text is that of the lowest float: a minus, 39 digits, a point and 6 decimals
    // make 47 characters, 48 bytes with the terminating zero.
    char buf[64];
    switch (v.kind) {
    case TLoadValue::kInt: std::snprintf(buf, sizeof buf, "%d", int(v.intValue)); return buf;
    case TLoadValue::kFloat: std::snprintf(buf, sizeof buf, "%f", double(v.floatValue)); return buf;
    case TLoadValue::kBool: return v.boolValue ? "T" : "F";
    case TLoadValue::kText: break;
    }
    return std::string(v.text, v.length);
}

// Strict where StoreInto converts: under a schema an int sent for a float field is refused, and so
// is text for an int field even when it spells a number.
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

// Moves a decoded list or composite value into a slot of the same type.
void MoveValueInto(int32_t type, void* slot, void* value) {
    // Both pointers are cast unchecked, so the caller must have made sure that the types agree. A
    // list in value is left moved from, and nothing here destroys it. A type not listed leaves the
    // slot as it was.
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
    // This overload gets no end and relies on the terminating zero. Other text is first copied
    // into a string, which supplies one.
    if (kind == kText && terminated) return ParseDecimalInt(text);
    return ParseDecimalInt(TypedText(*this).c_str());
}

// Ints and floats are not converted: an int value of 1 gives false.
bool TLoadValue::AsBool() const {
    if (kind == kBool) return boolValue;
    if (kind == kText) return IsTrueLetter(text, text + length);
    return false;
}

// Stores the value as the field's type. A matching kind is assigned directly; a pair that does not
// match takes the way over the XML text, so a bool meant for a string field is read from "T".
// textSpace, when given, points to the caller's position in the object's own text memory.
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
    // No textSpace is passed here: ResolveAttributeFields counts room for values of kind kText
    // alone, so a text made by conversion has no place reserved in the object's memory.
    ParseAttributeValue(textForm.data(), textForm.data() + textForm.size(), type, slot);
}

// ---------------------------------------------------------------- TFileSchema

void TFileSchema::TEntry::Index() {
    // Builds a table that gives a type by name id directly, one byte per id. Ids 3 and 7 make
    // eight slots, six of them holding -1. If an id lies outside 0 to 65535 or a type does not fit
    // the byte, the table stays empty and TypeOf searches the map. Run it again after fieldTypes
    // changes, since TypeOf prefers the table.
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
    // With no fields at all both containers are empty and the answer is -1 without a search. An
    // empty table beside a filled map means that Index has not run or found an id or type that
    // does not fit.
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
    // Clearing fLoad leaves a pure check, so the caller needs a second walk with kLoad to store
    // anything.
    if (pass == EPass::kCheckAndLoad && !fOneWalk) {
        // Changes that cannot be taken back wait for a check of the whole
        // input: this walk only checks.
        fLoad = false;
    }
    fKeepBackLinks = !IsPlayerMode();
    // A table without a type group is left out, so OpenRootChild treats its element as unknown.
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
    // A header that declares 1600 objects gives room for 1600 + 100 + 64 = 1764 owners.
    if (fCheck && declared) fOwners.reserve(declared + declared / 16 + 64);
    // The same for the data set's link records, which the objects' links
    // append to as they load (a load that checks too hands its owners over
    // as the pending parents).
    if (fLoad && declared && !options.gameObjectOnly) dataSet->ReserveLinkRecords(declared, fCheck ? 0 : declared);
    // Notes, before anything changes, how far the back links and pending parents reach and which
    // project type and revision the data set has, because a load in one walk may still be refused
    // after it has changed them.
    if (fOneWalk) {
        fBackLinkMark = dataSet->GetBackLinkCount();
        fPendingParentMark = dataSet->GetPendingParentCount();
        fProjectTypeMark = dataSet->GetProjectType();
        fRevisionMark = dataSet->GetRevision();
    }
}

// Makes a loader for a run of one table's objects. It starts as if the start tags of the root and
// the table had been read, so its first call must begin an object. It checks and loads at once,
// whatever the walk itself does.
TProjectLoader::TProjectLoader(const TProjectLoader& walk, TTable* table, int32_t tableNameId)
    : fDataSet(walk.fDataSet),
      fOptions(walk.fOptions),
      fCheck(true),
      fLoad(true),
      fOneWalk(true),
      fPlans(walk.fPlans) {
    // Keeps EndElement from closing the two preset frames and makes MakeObject create its objects
    // outside the table.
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
    // Marked closed by hand because no CloseStartTag call comes for the preset frames;
    // BeginElement would refuse a child otherwise.
    fStack.back().tagOpen = false;
    Push(EFrame::kTable, tableNameId);
    TFrame& frame = fStack.back();
    frame.tagOpen = false;
    frame.table = table;
    frame.group = table->GetTypeGroup();
    // The piece tracks its last id in a state of its own. TableStarted, which seeds the states of
    // a walk, does not run for it.
    frame.tableState = &fPieceState;
    fPieceState.seeded = true;
}

TProjectLoader::~TProjectLoader() {
    DropRecording();
    DropPieceObjects();
}

void TProjectLoader::SetPlansEnabled(bool enabled) { gPlansEnabled.store(enabled, std::memory_order_relaxed); }

// Both excluded kinds write into objects that exist already, so their input gets a check walk of
// its own before a second walk loads it.
bool TProjectLoader::CanLoadInOneWalk(const TLoadOptions& options) {
    return !options.savegame && !options.gameObjectOnly;
}

// Keeps the first error, which lies nearest the cause, and answers false so that callers can
// return the call itself.
bool TProjectLoader::Fail(const std::wstring& error) {
    if (fError.empty()) fError = error;
    return false;
}

TTable* TProjectLoader::FindTableByName(int32_t nameId) const {
    auto it = fTablesByName.find(nameId);
    return it == fTablesByName.end() ? nullptr : it->second;
}

// The two passes split the tables between them: the first takes the loadings table, the second all
// the others, so together they load each table once. Other modes take every table, and a load of
// the game object alone takes none.
bool TProjectLoader::WantsTable(int32_t tableId) const {
    if (fOptions.gameObjectOnly) return false;
    switch (fOptions.loadMode) {
    case kLoadFirstPass: return tableId == kLoadingsTableId;
    case kLoadSecondPass: return tableId != kLoadingsTableId;
    default: return true;
    }
}

// Searches from the top down, past link frames, for the object that encloses the current position.
// Null outside an object. The pointer holds until the stack next grows or drops that frame.
TProjectLoader::TFrame* TProjectLoader::ObjectFrame() {
    for (size_t i = fStack.size(); i-- > 0;)
        if (fStack[i].kind == EFrame::kObject || fStack[i].kind == EFrame::kGame) return &fStack[i];
    return nullptr;
}

const TProjectLoader::TFrame* TProjectLoader::ObjectFrame() const {
    return const_cast<TProjectLoader*>(this)->ObjectFrame();
}

// May move the frames, so a TFrame reference taken before the call must not be used after it;
// callers fetch fStack.back() again. A new frame has its start tag open.
bool TProjectLoader::Push(EFrame kind, int32_t nameId) {
    if (fStack.size() >= size_t(kMaxProjectDepth))
        return Fail(Format(L"elements nest deeper than %d levels", kMaxProjectDepth));
    fStack.emplace_back(kind, nameId);
    fEntryListDepth = 0;
    return true;
}

// ---------------------------------------------------------------- elements

bool TProjectLoader::BeginElement(int32_t nameId) {
    // fRecordDepth is the stack size with the game object's frame on top, or 0 when nothing is
    // recorded. A call at that size or deeper belongs to the game object. Its own begin comes
    // before the depth is set, so OpenRootChild records that one.
    if (fRecordDepth && fStack.size() >= fRecordDepth) Record({TRecordedCall::kBegin, nameId});
    if (fStack.empty()) {
        if (fRootEnded) return Fail(L"a second root element follows the first");
        if (nameId != fOptions.rootNameId)
            return Fail(L"the root element is " + NameOf(nameId) + L" instead of " + NameOf(fOptions.rootNameId));
        fRootSeen = true;
        return Push(EFrame::kRoot, nameId);
    }
    // Children are allowed once CloseStartTag has run, because the object they belong to is found
    // or made there.
    if (fStack.back().tagOpen)
        return Fail(L"element " + NameOf(nameId) + L" begins inside the start tag of " + NameOf(fStack.back().nameId));
    switch (fStack.back().kind) {
    case EFrame::kRoot: return OpenRootChild(nameId);
    case EFrame::kTable: return OpenObject(nameId);
    case EFrame::kGame:
    case EFrame::kObject: return OpenField(nameId);
    case EFrame::kLinkList:
        if (nameId == kNameLink) {
            // Each entry starts from an empty link; an attribute missing in this entry would
            // otherwise keep the value of the one before.
            fLink = TLink();
            return Push(EFrame::kLinkEntry, nameId);
        }
        return Push(EFrame::kSkip, nameId);
    // Link fields, link entries and skipped elements have no children of interest. As a child of a
    // skip frame gets a skip frame too, the whole subtree is passed over while its nesting is
    // still checked.
    default: return Push(EFrame::kSkip, nameId);
    }
}

// Opens the game object or a table. A name that is neither refuses the input when a schema is
// present and is skipped otherwise. The log line is tied to fLoad, so a check walk followed by a
// load walk reports it once.
bool TProjectLoader::OpenRootChild(int32_t nameId) {
    TTypeGroup* gameGroup = fDataSet->GetGameTypeGroup();
    const TFileSchema* schema = fOptions.schema;
    if (gameGroup && nameId == gameGroup->GetNameId()) {
        // Stays null without a present schema or in a pure load; a null schema in the frame turns
        // off the type checks for its fields.
        const TFileSchema::TEntry* entry = nullptr;
        if (fCheck && schema && schema->present) {
            auto it = schema->byObjectName.find(nameId);
            if (it == schema->byObjectName.end() || nameId != schema->gameObjectNameId)
                return Fail(L"the game object element " + NameOf(nameId) + L" is not in the schema");
            entry = &it->second;
        }
        TQuillmoranObject* game = fDataSet->GetGameObjectPtr();
        // The first pass leaves the game object alone unless it is the one thing asked for.
        // Without a game object in the data set nothing is wanted either.
        bool wanted = (fOptions.loadMode != kLoadFirstPass || fOptions.gameObjectOnly) && game;
        // While checking, an unwanted game object still gets its frame, with a null object, so
        // that its fields are held against the schema.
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
            // With the root and the game object open this is 2. The null object above makes the
            // normal path check without storing while the calls are recorded.
            fRecordDepth = fStack.size();
            fGameRecorded = true;
            Record({TRecordedCall::kBegin, nameId});
        }
        // The list is shared by all objects and filled until the start tag closes, so it must be
        // empty before the first attribute comes.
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
    // Counted before the wanted test, so that Finish can compare the number of all tables in the
    // input with the header's.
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
    // Reset for each table, else one that declares neither would take over the ids of the table
    // before. The separate flag tells a declared versioned id of -1 from a missing one.
    fTableNewId = -1;
    fTableVersionedId = -1;
    fTableVersionedIdSeen = false;
    return true;
}

// Opens an object in the table on top of the stack. As in OpenRootChild, a foreign element is an
// error with a schema and a logged skip without one.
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
        // It is not enough that the schema knows the name: it must pair it with this very table,
        // and the fields of the object must be described too.
        if (names == schema->tableObjectNames.end() || names->second != nameId || it == schema->byObjectName.end())
            return Fail(L"the object element " + NameOf(nameId) + L" is not in the schema");
        entry = &it->second;
    }
    ++fObjectsSeen;
    // Fetched at the table's first object and kept for the rest. It stays null when a name id is
    // too large for a table.
    if (!tableFrame.names) tableFrame.names = NameTableFor(group, entry);
    if (!PushObject(nameId, entry)) return false;
    fAttributes.clear();
    return true;
}

bool TProjectLoader::OpenField(int32_t nameId) {
    TFrame& objectFrame = fStack.back();
    // A pure load without an object has nowhere to put links. A checking walk goes on, as the
    // element may still break the schema.
    if (!fCheck && !objectFrame.object) return Push(EFrame::kSkip, nameId);
    int32_t fieldType;
    const int32_t type = LinkFieldType(objectFrame, nameId, fieldType);
    if (fCheck && objectFrame.schema && type != kFieldLink && type != kFieldLinkList)
        return Fail(L"the element " + NameOf(nameId) + L" of object " + NameOf(objectFrame.nameId) +
                    L" is no link field of the schema");
    if (type != kFieldLink && type != kFieldLinkList) return Push(EFrame::kSkip, nameId);
    // Copied before Push, which may move the frames and leave objectFrame dangling.
    TQuillmoranObject* object = objectFrame.object;
    bool existing = objectFrame.existing;
    if (!Push(type == kFieldLink ? EFrame::kLinkField : EFrame::kLinkList, nameId)) return false;
    fStack.back().noStore = fieldType != type;
    fLink = TLink();
    // An object that was there before the load may hold links in this field already. They go
    // first, so that the links of the input replace them.
    if (fLoad && existing && object) ClearExistingLinks(object, nameId, type);
    return true;
}

// Takes an attribute of the element whose start tag is open. Those of the root, tables and links
// are taken at once; unknown names on the root and on tables are ignored. An object's are
// gathered, because its id must be known before there is an object to store into.
bool TProjectLoader::OtherAttribute(int32_t nameId, const TLoadValue& value) {
    if (fStack.empty() || !fStack.back().tagOpen)
        return Fail(L"the attribute " + NameOf(nameId) + L" stands outside a start tag");
    if (fRecordDepth && fStack.size() >= fRecordDepth) {
        TRecordedCall call{TRecordedCall::kAttribute, nameId};
        call.value = value;
        if (value.kind == TLoadValue::kText) {
            // The reader's text may not outlive the call.
            const std::string& copy = fRecordedTexts.emplace_back(value.text, value.length);
            // The recorded value points into fRecordedTexts, so that container must keep its
            // strings in place while it grows.
            call.value = TLoadValue::Text(copy.c_str(), copy.size(), true);
        }
        Record(call);
    }
    TFrame& frame = fStack.back();
    switch (frame.kind) {
    case EFrame::kRoot:
        // Noted here and applied in RootStarted, when the attributes have come in whatever order.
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
    // Gathered text values still point at the reader's bytes, which must therefore last until the
    // start tag closes.
    case EFrame::kObject: fAttributes.emplace_back(nameId, value); return true;
    case EFrame::kLinkField:
    case EFrame::kLinkEntry: LinkAttribute(nameId, value); return true;
    default: return true;
    }
}

// Ends the attributes of the top element and acts on them. An object can be found or made here and
// its attributes stored before any of its children arrive.
bool TProjectLoader::CloseStartTag(bool children) {
    if (fStack.empty() || !fStack.back().tagOpen) return Fail(L"a start tag closes that is not open");
    if (fRecordDepth && fStack.size() >= fRecordDepth) {
        TRecordedCall call{TRecordedCall::kClose, -1};
        call.children = children;
        Record(call);
    }
    fStack.back().tagOpen = false;
    if (!StartTagDone(fStack.back())) return false;
    // An element without children is complete at this point, and its frame goes now; no EndElement
    // call may follow for it.
    return children ? true : ElementDone();
}

bool TProjectLoader::EndElement(int32_t nameId) {
    // The two lowest frames of a piece are the preset root and table. An end at size 2 would close
    // the table, which belongs to the walk.
    if (fPiece && fStack.size() <= 2)
        return Fail(L"the element " + NameOf(nameId) + L" ends outside the objects of the piece");
    if (fStack.empty()) return Fail(L"the element " + NameOf(nameId) + L" ends but never began");
    if (fRecordDepth && fStack.size() >= fRecordDepth) Record({TRecordedCall::kEnd, nameId});
    if (fStack.back().tagOpen) return Fail(L"the element " + NameOf(nameId) + L" ends inside its start tag");
    // The name must match the innermost open element, so elements that overlap are refused.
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

// Completes the top element and removes its frame. The work on the frame comes before the pop,
// which ends the reference to it.
bool TProjectLoader::ElementDone() {
    TFrame& frame = fStack.back();
    switch (frame.kind) {
    // Remembered because the stack is empty before the root as well as after it; BeginElement
    // needs to tell the two apart.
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
    // Dropping the game object's frame takes the stack from 2 to 1, below the depth of 2, and
    // recording ends. A depth of 0 is below no size, so other elements do not touch it.
    if (fStack.size() < fRecordDepth) fRecordDepth = 0;
    return true;
}

// Takes a decoded list or composite value that stands as a child of an object. Where it is stored
// or recorded, its content is moved out of value; where it is dropped, value stays as it was.
bool TProjectLoader::Value(int32_t nameId, int32_t type, void* value) {
    if (fStack.empty()) return Fail(L"a value stands outside the root element");
    TFrame& frame = fStack.back();
    if (frame.tagOpen) return Fail(L"the value " + NameOf(nameId) + L" stands inside a start tag");
    if (frame.kind == EFrame::kSkip) return true;
    if (frame.kind != EFrame::kObject && frame.kind != EFrame::kGame)
        return Fail(L"the value " + NameOf(nameId) + L" stands outside an object");
    const TNameEntry name = LookUpName(frame, nameId);
    if (fCheck && frame.schema) {
        // A negative type means that the schema does not declare this name for the object.
        const int32_t expected = name.schemaType;
        if (expected < 0 || !ValueTypeFits(expected, type))
            return Fail(L"the value " + NameOf(nameId) + L" of object " + NameOf(frame.nameId) +
                        L" does not match the schema");
    }
    if (fRecordDepth && fStack.size() >= fRecordDepth && value) {
        TRecordedCall call{TRecordedCall::kValue, nameId};
        call.type = type;
        // The recorded call needs a value of its own until the replay. The memory is raw, aligned
        // for the type, so InitValue must make a valid value in it before the move assigns to it.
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
    // The schema check speaks for the input alone. The data set's own field may be missing or of
    // another type, and the value is then dropped without an error.
    if (!field || !ValueTypeFits(field->GetType(), type)) return true;
    if (void* slot = object->GetFieldData(*field))
        MoveValueInto(field->GetType() == kFieldPathList && type == kFieldStringList ? kFieldPathList : type, slot,
                      value);
    return true;
}

// Asks the group and the schema directly. NameTableFor prepares the same answers in advance,
// indexed by name id.
TProjectLoader::TNameEntry TProjectLoader::LookUpNameInGroup(const TFrame& frame, int32_t nameId) const {
    TNameEntry entry;
    if (frame.group) entry.field = frame.group->FindField(nameId);
    if (frame.schema) entry.schemaType = frame.schema->TypeOf(nameId);
    return entry;
}

// Finds or builds the table of name lookups for one pair of group and schema entry. The pointers
// themselves are the key, so the same group with and without a schema has two tables. New tables
// go into this loader's own list; the shared ones are only read.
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
    // The table must reach the highest id that either side names: a group up to 90 and a schema up
    // to 120 make 121 entries. If neither names any, it is empty.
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
        // valueType stays unset for attributes, for links and for names on which the group and the
        // schema disagree, so a set one marks a value that passes the schema check and fits its
        // field.
        if (!name.field) continue;
        const int32_t fieldType = name.field->GetType();
        const int32_t valueType = fieldType == kFieldPathList ? kFieldStringList : fieldType;
        if (!IsValueType(valueType)) continue;
        if (!schema || (name.schemaType >= 0 && ValueTypeFits(name.schemaType, valueType)))
            name.valueType = int16_t(valueType);
    }
    // The tables are held by pointer, so those given out to frames earlier stay where they are
    // when this list grows.
    fNameTables.push_back(std::move(table));
    return fNameTables.back().get();
}

// ---------------------------------------------------------------- start tags

bool TProjectLoader::RootStarted() {
    // Data that declares no version is taken to have the data set's current one.
    if (!fVersionSeen) fDataVersion = fDataSet->GetVersion();
    if (!fLoad) return true;
    if (fOneWalk) {
        // Laying the data set out anew drops the values of other versions'
        // fields, which a refusal could not give back.
        const TTypeGroup* game = fDataSet->GetGameTypeGroup();
        // This refusal concerns the way of loading, not the input. fNeedsTwoWalks tells it apart
        // from a real error.
        if (game && game->GetLoadVersion() != fDataVersion) {
            fNeedsTwoWalks = true;
            return Fail(L"the input needs the data set laid out for its version");
        }
    }
    if (fOptions.file) {
        // Both versions are noted before the change, and the flag says that there was one. The
        // read version becomes that of the data, while the write version is passed back unchanged.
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
    // A savegame state is applied to a game that is already there, whose project type and revision
    // stay.
    if (fOptions.savegame) return true;
    fDataSet->SetProjectType(fProjectType);
    fDataSet->SetRevision(fRevision);
    return true;
}

bool TProjectLoader::TableStarted(TFrame& frame) {
    TTable* table = frame.table;
    if (fCheck) {
        // The frame keeps a pointer to this state, so it must stay in place while the table is
        // open.
        TTableState& state = fTableStates[table->GetTableId()];
        frame.tableState = &state;
        // Seeded once per table: if the input holds the same table twice, the second part must go
        // on after the ids of the first. With objects up to id 40 in the table, the first appended
        // id must be at least 41.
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
        // Comes before the first change to the table, while its state is still the one from before
        // the load.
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
            // RaiseNextId takes the last id in use, as MakeObject passes it, so a declared next id
            // of 51 is handed over as 50. Zero or less, which includes no declaration, changes
            // nothing.
            table->RaiseNextId(fTableNewId - 1);
        }
    }
    ReportTable(table);
    return true;
}

// Runs when an object's start tag closes. It picks out the attributes that every object has,
// checks the rest against the schema, then finds or makes the object and stores its fields. The
// attributes may come in any order.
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
        // Name, id, order and last-modified belong to every object rather than to its type's
        // fields, so the schema is not asked about them.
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
        // The frame below the object's is its table.
        if (!hasId) return Fail(L"an object of table " + NameOf(fStack[fStack.size() - 2].nameId) + L" has no id");
        if (fCheck) {
            frame.key = TLinkKey(id, frame.table->GetTableId());
            // Objects that exist already are found by id, so a savegame state may list them in any
            // order.
            if (!frame.existing) {
                if (id < 0 || id > TTable::kMaxObjectId)
                    return Fail(Format(L"object id %d of table %s is out of range", id,
                                       NameOf(fStack[fStack.size() - 2].nameId).c_str()));
                TTableState& state = *frame.tableState;
                // Ids must rise strictly, which rules out duplicates without a search: after 7,
                // both 7 and 5 are refused, while 9 passes and leaves a gap.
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
                // An update of the game removed it: the player is told what
                // of the saved game is gone, by the name it was saved under.
                if (LogAdmits(1)) {
                    const std::wstring saved =
                        name && name->kind == TLoadValue::kText && name->length > 0
                            ? L" (saved as \"" + UTF8StringToWide(std::string(name->text, name->length)) + L"\")"
                            : std::wstring();
                    LogMessage(1,
                               L"The savegame state names object %d of table %s, which the game does not have%s; what "
                               L"it saved of it is left out",
                               id, NameOf(table->GetNameId()).c_str(), saved.c_str());
                }
                // The frame stays so that the object's end still matches, but as a skip frame it
                // swallows the object's lists and links and gets no second callback.
                frame.kind = EFrame::kSkip;
                return true;
            }
            // Must come before any attribute or list is stored, or it would wipe what the state
            // has just brought.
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
            // A null object means that the table did not take it. Its frame is a skip frame by
            // then, and the walk goes on.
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
            // The game object keeps its own id whatever the input says, and its order too when
            // none is given. In a savegame state this call is left out, so the running game keeps
            // its name and order.
            game->InitLoaded(game->GetObjectId(), hasOrder ? order : game->GetOrder(), lastModified, std::move(text));
        }
    }
    // These objects were allocated before, without room for the new texts, so the byte count is
    // not used and no text space is passed.
    ResolveAttributeFields(frame, nullptr);
    return ApplyObjectAttributes(frame, nullptr);
}

// Makes an object and gives it its id, order and name. Returns the place behind the name where the
// attribute texts go, or null when the table did not take the object. textBytes must cover the
// name and those texts, as the memory is set aside here once.
char* TProjectLoader::MakeObject(TFrame& frame, int32_t id, const int32_t* order, int32_t lastModified,
                                 const char* name, const char* nameEnd, size_t nameBytes, size_t textBytes) {
    TTable* table = frame.table;
    TQuillmoranObject* object = nullptr;
    if (fPiece) {
        // The object is made detached, so the table itself is not touched. KeepPieceObject is told
        // whether an order was given, since a piece cannot tell the object's place in the table.
        object = KeepPieceObject(id, order != nullptr, [&] {
            return TQuillmoranObject::CreateDetached(id, 0, table->GetTableId(), fDataSet, frame.group, textBytes,
                                                     fBlockCache);
        });
    } else {
        // Made on first use and kept for later objects. Without an object pool the cache stays
        // null, and the table gets a null pointer.
        if (!fTableBlocks && fDataSet->GetObjectPool())
            fTableBlocks = std::make_unique<TObjectPool::TCache>(fDataSet->GetObjectPool());
        object = table->AppendNewObject(id, textBytes, fTableBlocks.get());
        if (!object) {
            // The check pass keeps this from happening; the table has said
            // why.
            frame.kind = EFrame::kSkip;
            return nullptr;
        }
        // Keeps the table's next id above the loaded one, even if the table declared none or one
        // too low.
        table->RaiseNextId(id);
    }
    char* textSpace = object->GetTextSpace();
    // InitLoaded answers how many bytes the name took, and the attribute texts start behind them:
    // a name of 12 bytes puts the first at offset 12. Without an order the object keeps the one it
    // got from the table, while one in a piece gets 0.
    textSpace += object->InitLoaded(id,
                                    order    ? *order
                                    : fPiece ? 0
                                             : object->GetOrder(),
                                    lastModified, name, nameEnd, nameBytes, textSpace);
    frame.object = object;
    return textSpace;
}

// Finds the field of each gathered attribute and adds up the bytes that the name and the texts
// need in the object's memory. It must run before MakeObject, which allocates that many, and
// before ApplyObjectAttributes, which uses the fields found.
size_t TProjectLoader::ResolveAttributeFields(const TFrame& frame, const TLoadValue* name) {
    size_t bytes =
        name && name->kind == TLoadValue::kText ? TCountedString::RangeBytes(name->text, name->text + name->length) : 0;
    for (TAttribute& attribute : fAttributes) {
        const int32_t id = attribute.nameId;
        const TDataField* field = nullptr;
        if (id != kNameName && id != kNameId && id != kNameOrder && id != kNameLastModified) {
            field = LookUpName(frame, id).field;
            // Types outside the range from kFieldBool to kFieldFloat are not stored from
            // attributes. The comparison rests on the order of the type constants: string and path
            // must lie inside the range, or their texts would be lost.
            if (field && (field->GetType() < kFieldBool || field->GetType() > kFieldFloat)) field = nullptr;
        }
        attribute.field = field;
        // Counts those texts that StoreInto is given room for. Counting fewer than are stored
        // there would let them run past the object's memory.
        if (field && attribute.value.kind == TLoadValue::kText &&
            (field->GetType() == kFieldString || field->GetType() == kFieldPath))
            bytes += TCountedString::RangeBytes(attribute.value.text, attribute.value.text + attribute.value.length);
    }
    return bytes;
}

bool TProjectLoader::ApplyObjectAttributes(TFrame& frame, char* textSpace) {
    TQuillmoranObject* object = frame.object;
    if (!object || !frame.group) return true;
    // textSpace is passed by address, so that each stored text can move it on for the next one.
    for (const TAttribute& attribute : fAttributes) {
        if (!attribute.field) continue;
        if (void* slot = object->GetFieldData(*attribute.field))
            attribute.value.StoreInto(attribute.field->GetType(), slot, textSpace ? &textSpace : nullptr);
    }
    return true;
}

// ---------------------------------------------------------------- ends

void TProjectLoader::ObjectDone(TFrame& frame) {
    // Runs when all attributes, lists and links of the object are in, so the second callback sees
    // it complete. Objects of a savegame state get no such callback.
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

void TProjectLoader::ResetOmittedLists(TQuillmoranObject* object) {
    // The writers leave empty bool and text lists out entirely, so in a
    // savegame state their absence means empty: clear them before the state
    // is applied, else the values of the running game would survive.
    TTypeGroup* group = object->GetTypeGroup();
    if (!group) return;
    for (const TDataField& field : group->GetFieldList()) {
        if (field.GetType() != kFieldBoolList && field.GetType() != kFieldTextList) continue;
        // A field that savegames do not hold is missing from the state for that reason, not
        // because it is empty, so it keeps the game's value.
        if (!field.IsSavedIn(true) || !field.IsActive()) continue;
        if (void* slot = object->GetFieldData(field)) ResetValue(field.GetType(), slot);
    }
}

// Reports a table about to be loaded, to the signal receiver if there is one and to the progress
// target. arg1 and arg2 read as "table 3 of 40"; the count covers the tables that are loaded, not
// those skipped.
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

// Ends the walk with the checks that need the whole input, then makes the changes that waited for
// them. The order matters: whatever can refuse the input comes before the owners are handed over
// and the game object is replayed.
bool TProjectLoader::Finish() {
    if (!fRootSeen) return Fail(L"the input holds no root element");
    if (!fRootEnded || !fStack.empty()) return Fail(L"the input ends inside an element");
    // An owner may be named before or after what it owns, so a cycle shows once all owners are
    // known.
    if (fCheck && !CheckOwnershipCycles()) return false;
    const TFileSchema* schema = fOptions.schema;
    if (fCheck && schema) {
        // A negative count means that the header declares none. The comparison uses all tables
        // seen, including those this load did not want.
        if (schema->tableCount >= 0 && schema->tableCount != fTablesSeen)
            return Fail(
                Format(L"the header declares %lld tables, the data holds %lld", schema->tableCount, fTablesSeen));
        if (schema->objectCount >= 0 && schema->objectCount != fObjectsSeen)
            return Fail(
                Format(L"the header declares %lld objects, the data holds %lld", schema->objectCount, fObjectsSeen));
        // Compared when both sides name a version; a data version filled in by RootStarted proves
        // nothing about the header.
        if (schema->versionDeclared && fVersionSeen && schema->dataVersion != fDataVersion)
            return Fail(
                Format(L"the header declares version %d, the data version %d", schema->dataVersion, fDataVersion));
    }
    // The input passed: the owners the objects store are their pending
    // parents (those of the game object follow as it is replayed).
    if (fCheck && fLoad && !fPiece) fDataSet->TakePendingParents(fOwners);
    // Comes last because it changes the game object in place, which cannot be taken back.
    if (fGameRecorded) return ReplayGameObject();
    return true;
}
