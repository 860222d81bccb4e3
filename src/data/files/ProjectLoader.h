#pragma once
// The one loader of project data. The XML reader and the binary reader each
// turn their input into the same stream of calls that the writers receive
// (elements by name id, attributes, complete list and composite values), and
// this loader stores that stream in a data set. So both forms load alike.
//
// A read checks the input whole (structure, nesting, object ids, ownership
// cycles, and for the binary form its schema and counts) before it counts as
// loaded: a broken input changes no table. Normally one walk checks and loads
// at once and a refusal takes back what it added (new objects, their links,
// counters); the game object is changed only once the whole input passed.
// Where changes cannot be taken back (a savegame state changes the game's
// objects in place; a project of another version lays the data set out
// anew), a first walk only checks and a second loads.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "data/model/FieldValues.h"
#include "data/files/ProjectProgress.h"
#include "data/files/XMLNames.h"
#include "data/model/LinkKey.h"
#include "data/model/ObjectPool.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"

class TQuillmoran;
class TQuillmoranObject;
class TQztFile;
class TSignalSlot;
class TTable;
class TTypeGroup;
class TDataField;

// The table whose objects a load in mode 0 reads on its own (Loadings).
constexpr int32_t kLoadingsTableId = 21;
// Load modes.
enum : int32_t { kLoadFirstPass = 0, kLoadSecondPass = 1, kLoadAll = 2 };
// Elements may nest at most this deep (the format itself needs five levels).
constexpr int kMaxProjectDepth = 64;

// One attribute value as a reader hands it over: the text of an XML
// attribute, or a typed value of the binary form.
struct TLoadValue {
    enum Kind : uint8_t { kText, kInt, kFloat, kBool };
    Kind kind = kText;
    // kText: UTF-8 bytes [text, text + length); terminated tells that a zero
    // byte follows them.
    const char* text = "";
    size_t length = 0;
    bool terminated = false;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;

    // Inline: the readers make one per attribute.
    static TLoadValue Text(const char* text, size_t length, bool terminated) {
        TLoadValue v;
        v.kind = kText;
        v.text = text ? text : "";
        v.length = text ? length : 0;
        v.terminated = text ? terminated : true;
        return v;
    }
    static TLoadValue Int(int32_t value) {
        TLoadValue v;
        v.kind = kInt;
        v.intValue = value;
        return v;
    }
    static TLoadValue Float(float value) {
        TLoadValue v;
        v.kind = kFloat;
        v.floatValue = value;
        return v;
    }
    static TLoadValue Bool(bool value) {
        TLoadValue v;
        v.kind = kBool;
        v.boolValue = value;
        return v;
    }

    // The value as the loader needs it: typed values convert as their XML
    // text would read.
    int32_t AsInt() const;
    bool AsBool() const;
    // Stores the value into a slot of a simple field type (0 to 4); a text
    // of a string or path takes its bytes from textSpace when there is one
    // (ParseAttributeValue).
    void StoreInto(int32_t type, void* slot, char** textSpace = nullptr) const;
};

// The calls a reader makes. A start tag opens with BeginElement, receives
// its attributes and ends with CloseStartTag; without children the element
// ends there, else its children follow and EndElement closes it. A parent
// element of the binary form is BeginElement and CloseStartTag(true). Every
// call answers false when the input is refused; the reader then stops.
class TProjectSink {
public:
    virtual bool BeginElement(int32_t nameId) = 0;
    virtual bool Attribute(int32_t nameId, const TLoadValue& value) = 0;
    virtual bool CloseStartTag(bool children) = 0;
    virtual bool EndElement(int32_t nameId) = 0;
    // A complete list or composite value of one field (type codes 6 to 15,
    // 18, 20). The sink may take the value over.
    virtual bool Value(int32_t nameId, int32_t type, void* value) = 0;
    // The types of the values Value receives.
    static bool IsValueType(int32_t type) {
        return (type >= kFieldRectList && type <= kFieldSprite) || type == kFieldTextList || type == kFieldBoolList;
    }
    // The type of a field of the object being read, or -1 when the next
    // element is no field of an object the loader reads. The XML reader
    // decodes list and composite elements by it.
    virtual int32_t GetFieldType(int32_t nameId) const = 0;
    // False when Value needs only the type and name of a value, not its
    // content (a check without a schema): a reader may then pass null
    // instead of decoding it.
    virtual bool WantsValueContent() const { return true; }
    // True when of the attributes of the start tag just begun only those
    // named "id" matter (a check of an object without a schema): a reader
    // may then leave the others out.
    virtual bool WantsOnlyIdAttribute() const { return false; }
    // Why the stream was refused.
    virtual const std::wstring& GetError() const = 0;

protected:
    ~TProjectSink() = default;
};

// The schema the binary form carries: per element name of an object, its
// fields as written with their type codes.
struct TFileSchema {
    struct TEntry {
        int32_t tableId = -1;
        int32_t tableNameId = -1;
        std::unordered_map<int32_t, int32_t> fieldTypes;
        // The same fields in the order the file lists them, which is the
        // order its writer wrote them in.
        std::vector<std::pair<int32_t, int32_t>> fieldOrder;
        // The type of a field by name id, -1 for none.
        int32_t TypeOf(int32_t nameId) const;
        // The check asks per attribute and value, so the reader turns the map
        // into a table by name id once it is read (name ids are small; a
        // schema naming larger ones keeps the map). Loaders on several
        // threads read it then, so it is never built on first use.
        void Index();

    private:
        std::vector<int8_t> fDense;
    };
    bool present = false;
    std::unordered_map<int32_t, TEntry> byObjectName;       // object element name id -> entry
    std::unordered_map<int32_t, int32_t> tableObjectNames;  // table element name id -> object element name id
    int32_t gameObjectNameId = -1;
    // What the header declares; counts of -1 when there is no header.
    int64_t tableCount = -1;
    int64_t objectCount = -1;
    bool versionDeclared = false;
    int32_t dataVersion = -1;
};

// What each object of one table writes into its start tag, in the writer's
// order: the object's own attributes (name, id, order, last modified), then
// its simple fields, each by name id and the kind of value the binary form
// gives it (in a plan of a text, the kind its field reads). A reader that finds a start tag exactly so hands its values
// over in one call (TProjectLoader::PlannedObject); any other goes through the calls one by one.
struct TObjectPlan {
    struct TStep {
        int32_t nameId;
        TLoadValue::Kind kind;
    };
    // The four own attributes come first.
    std::vector<TStep> steps;
    // The elements that follow the start tag, in the writer's order: lists,
    // composites and links.
    struct TElement {
        int32_t nameId;
        // The schema's type of a value; kFieldLink or kFieldLinkList for a
        // link field and a link list as the loader opens them; -1 for an
        // element read one by one.
        int32_t type;
        // Of a value that goes straight into it (null: through Value).
        const TDataField* field;
        // A link the object's field does not take.
        bool noStore;
        // Left out by the writer when empty (bool and text lists).
        bool optional;
        // Of a link field the object stores its link in (null: found by id).
        const TDataField* linkField = nullptr;
    };
    std::vector<TElement> elements;

private:
    friend class TProjectLoader;
    // How PlannedObject stores each step's value (in the order of steps).
    enum class EStore : uint8_t { kNone, kBool, kInt, kFloat, kText, kConvert };
    struct TStore {
        const TDataField* field = nullptr;
        EStore store = EStore::kNone;
        int32_t type = -1;  // the field's
    };
    std::vector<TStore> stores;
    // The steps whose values are stored, each with its store, and of those
    // the texts the object keeps in its own memory, listed from the stores
    // once they are all there (false: too many steps to list).
    struct TStored {
        const TDataField* field;
        uint16_t step;
        EStore store;
        int32_t type;  // the field's
    };
    // The bools first, then the ints, then the floats (as many as the
    // counts say), then the texts and conversions in the steps' order (they
    // fill the object's text space in turn): each kind stored in a loop of
    // its own, with no branch per value on what its kind is, which the
    // processor cannot foresee from one step to the next. In the steps'
    // order with counts of 0 where a field is stored twice (the last
    // store counts).
    std::vector<TStored> stored;
    uint16_t storedBools = 0;
    uint16_t storedInts = 0;
    uint16_t storedFloats = 0;
    std::vector<uint16_t> textSteps;
    // How a value of its field's own kind is stored.
    static EStore StoreOfKind(TLoadValue::Kind kind);
    bool ListStores();
    // The schema entry an object frame of this plan checks by (null when
    // the load does not check).
    const TFileSchema::TEntry* schema = nullptr;
};

struct TLoadOptions {
    int32_t rootNameId = 100;
    int32_t loadMode = kLoadAll;
    bool savegame = false;
    TProgressReceiver progress;
    int32_t tableCount = 0;    // for progress: the tables of the data set
    TQztFile* file = nullptr;  // receives the data version as read version
    const TFileSchema* schema = nullptr;
    // Reads the game object and no table (start-up wants the game's names and
    // resolution before the rest of the project).
    bool gameObjectOnly = false;
};

// The values of a start tag a reader took whole, as PlannedObject reads
// them: by step, each of its step's kind (Value: the same as the calls one
// by one would give it). These are a reader's values in an array; a reader
// may hand its own over that reads them where they are.
struct TPlannedValues {
    const TLoadValue* values;
    int32_t Int(size_t i) const { return values[i].intValue; }
    float Float(size_t i) const { return values[i].floatValue; }
    bool Bool(size_t i) const { return values[i].boolValue; }
    const char* Text(size_t i, size_t& length) const {
        length = values[i].length;
        return values[i].text;
    }
    const TLoadValue& Value(size_t i) const { return values[i]; }
};

// Where a value of a start tag lies in the bytes a reader took the tag
// from, when the reader reads its values where they lie: in which of the
// tag's runs of bytes, and where in it. A reader's values that tell their
// places (Places, Runs, and IntAt, FloatAt and BoolAt to read a value at
// its place) let the loader store the plan's bools, ints and floats from
// there straight into their slots, with no look-up per value.
struct TPlannedPlace {
    uint32_t run = 0;
    uint32_t at = 0;
};

class TProjectLoader final : public TProjectSink {
public:
    enum class EPass : uint8_t {
        kCheck,         // checks, changes nothing
        kLoad,          // loads input a check pass accepted
        kCheckAndLoad,  // both in one walk; Rollback takes a refusal back
    };
    TProjectLoader(TQuillmoran* dataSet, const TLoadOptions& options, EPass pass);
    ~TProjectLoader();
    TProjectLoader(const TProjectLoader&) = delete;
    TProjectLoader& operator=(const TProjectLoader&) = delete;

    // Whether one walk can check and load this input: not for a savegame
    // state or the game object alone.
    static bool CanLoadInOneWalk(const TLoadOptions& options);

    bool BeginElement(int32_t nameId) override;
    // Inline for the attributes of objects and links, the most frequent
    // calls of all: a reader that calls the loader itself builds the value in
    // place.
    [[gnu::always_inline]] bool Attribute(int32_t nameId, const TLoadValue& value) override {
        if (!fStack.empty() && !(fRecordDepth && fStack.size() >= fRecordDepth)) {
            const TFrame& frame = fStack.back();
            if (frame.tagOpen) {
                switch (frame.kind) {
                case EFrame::kObject:
                case EFrame::kGame: fAttributes.emplace_back(nameId, value); return true;
                case EFrame::kLinkField:
                case EFrame::kLinkEntry: LinkAttribute(nameId, value); return true;
                default: break;
                }
            }
        }
        return OtherAttribute(nameId, value);
    }
    bool CloseStartTag(bool children) override;
    bool EndElement(int32_t nameId) override;
    bool Value(int32_t nameId, int32_t type, void* value) override;
    // Inline: the XML reader asks for every element, and the QBIN walk
    // for every list.
    int32_t GetFieldType(int32_t nameId) const override {
        if (fStack.empty()) return -1;
        const TFrame& frame = fStack.back();
        if ((frame.kind != EFrame::kObject && frame.kind != EFrame::kGame) || frame.tagOpen || !frame.group) return -1;
        if (!fCheck && !frame.object) return -1;
        const TDataField* field = LookUpName(frame, nameId).field;
        return field ? field->GetType() : -1;
    }
    // GetFieldType and ValueSlot in one lookup: the type of the field named
    // so of the object being read (-1: none), and with slot where its list
    // or composite value goes straight into the object, as ValueSlot would
    // answer for that type (null: through Value).
    int32_t FieldTypeAndSlot(int32_t nameId, void*& slot) const;
    bool WantsValueContent() const override {
        // Objects of a table a one-walk load skips are only checked.
        return fLoad && (fStack.empty() || !fStack.back().noStore);
    }
    bool WantsOnlyIdAttribute() const override {
        // Without a schema the check of an object reads its id and nothing
        // else of its start tag.
        if (fLoad || fOptions.schema || fStack.empty() || !fStack.back().tagOpen) return false;
        return fStack.back().kind == EFrame::kObject || fStack.back().kind == EFrame::kGame;
    }
    const std::wstring& GetError() const override { return fError; }

    // Plans: a reader that knows how the writer lays out what it writes
    // hands whole start tags, values and links over at once where they are
    // laid out so, and takes the calls one by one where they are not. Each
    // of these answers false or null, having changed nothing, when the calls
    // one by one must read what follows; those then word any refusal.
    //
    // The plan of the object element that begins here, when the loader
    // stands between two objects of a table whose start tags it can take
    // whole.
    // Inline, as the table's plan is asked for every object once it is
    // made; the first asks out of line.
    const TObjectPlan* PlanFor(int32_t nameId) {
        if (!fStack.empty() && !fRecordDepth && fPlans) {
            const TFrame& tableFrame = fStack.back();
            const TNameTable* names = tableFrame.names;
            if (names && names->planTried && tableFrame.kind == EFrame::kTable && !tableFrame.tagOpen &&
                !tableFrame.existing && tableFrame.group && nameId == tableFrame.group->GetNameId() &&
                fOptions.schema && fOptions.schema->present)
                return names->plan.get();
            // Elements within objects (links, mostly) have none.
            if (tableFrame.kind != EFrame::kTable) return nullptr;
        }
        return FirstPlanFor(nameId);
    }
    // The same for a text that carries no schema (the XML form). Its plan
    // comes from the type group's fields as the writer writes them: the
    // own attributes, then the fields it writes as attributes in its order,
    // each of the kind its field reads, and the other fields as elements
    // after the start tag. A reader that finds a start tag so reads each
    // attribute's text as the calls one by one would read it into that kind
    // and hands the values over through PlannedObject.
    const TObjectPlan* TextPlanFor(int32_t nameId);
    // The start tag of an object, its values in the plan's order (as
    // BeginElement, an Attribute per step and CloseStartTag would give
    // them).
    bool PlannedObject(const TObjectPlan& plan, const TLoadValue* values, bool children) {
        return PlannedObject(plan, TPlannedValues{values}, children);
    }
    // The same with the values read as TPlannedValues reads them.
    template <typename TValues>
    requires(!std::is_pointer_v<TValues>) bool PlannedObject(const TObjectPlan& plan, const TValues& values,
                                                             bool children);
    // Where a list or composite value of this name and type goes straight
    // into the object being read (as Value would move it there), or null.
    void* ValueSlot(int32_t nameId, int32_t type);
    // The end of the object being read, of its name, as EndElement would
    // end it; false, having changed nothing, where EndElement must.
    bool PlannedObjectEnd(int32_t nameId);
    // A link element read whole: a link field of the object being read, or
    // an entry of the link list being read (nameId kNameLink), with the
    // link's attributes as the writer writes them.
    bool PlannedLink(int32_t nameId, const TLink& link);
    // The object whose start tag PlannedObject just read, when what follows
    // may go straight into it as its plan's elements say (null: one by
    // one).
    TQuillmoranObject* PlannedBody() const;
    // Where a text of bytes of a value of that object goes in the object's
    // own memory, which it was made with room for (the plan's last object
    // needed that much); null when it does not fit, and the text takes
    // memory of its own.
    char* PlannedBodyText(size_t bytes);
    // What the texts of the next planned object's elements take there, as
    // its reader counted them ahead in its bytes: the object is made with
    // that much room. SIZE_MAX: not counted, the room is what the plan's last
    // object needed.
    void PlannedBodyTextAhead(size_t bytes) { fElementTextAhead = bytes; }
    // Whether a text of the elements of the planned object made last, of
    // that plan, found no room there, where the room was what the plan's
    // object before needed.
    bool PlannedBodyTextFellShort(const TObjectPlan& plan) const {
        return fElementTextShort && fElementTextPlan == &plan;
    }
    // A link field of the plan's elements, read whole, of the object
    // PlannedBody answered.
    void PlannedElementLink(const TObjectPlan::TElement& element, const TLink& link);
    // The same with the slot the object holds the element's link field in
    // (element.linkField's, as the object's GetFieldData answers it).
    void PlannedElementLink(const TObjectPlan::TElement& element, const TLink& link, TLink* slot);
    // A link list begins (as BeginElement and CloseStartTag(true) would open
    // it), and with empty ends at once (as EndElement would end it); entries:
    // how many the reader saw ahead, which the list makes room for.
    bool PlannedLinkList(int32_t nameId, bool empty, size_t entries = 0);
    // A link list of the plan's elements, not empty, of the object
    // PlannedBody answered: opened as PlannedLinkList opens it, with the
    // field the plan found for it.
    bool PlannedElementLinkList(const TObjectPlan::TElement& element, size_t entries);
    // An entry of the link list PlannedElementLinkList opened, taken as
    // PlannedLink takes it; entries in a row, each so.
    bool PlannedElementLinkEntry(const TLink& link);
    bool PlannedElementLinkEntries(const TLink* links, size_t count);
    // The end of that link list, of its name, right after the entries it
    // took: ended as EndElement ends it.
    void PlannedElementLinkListEnd();
    // A link list of the plan's elements whose entries (count, not none)
    // all read whole and whose end follows them: opened, its entries taken
    // and ended as the three above do, without a frame of its own. False,
    // with nothing changed, where they would refuse.
    bool PlannedElementLinks(const TObjectPlan::TElement& element, const TLink* links, size_t count);
    // One attribute of a link element into the link, as the loader reads
    // them one by one (the last id counts, a flag once set stays; other
    // names are passed over): for a reader that hands the link over whole.
    [[gnu::always_inline]] static void ReadLinkAttribute(TLink& link, int32_t nameId, const TLoadValue& value) {
        switch (nameId) {
        case kNameParentLink:
            if (value.kind == TLoadValue::kBool ? value.boolValue : value.AsBool()) link.flags |= TLink::kParentLink;
            break;
        case kNameId: link.key.id = value.kind == TLoadValue::kInt ? value.intValue : value.AsInt(); break;
        case kNameTableId: link.key.tableId = value.kind == TLoadValue::kInt ? value.intValue : value.AsInt(); break;
        case kNameLinkAny:
            if (value.kind == TLoadValue::kBool ? value.boolValue : value.AsBool()) link.flags |= TLink::kLinkAny;
            break;
        default: break;
        }
    }
    // For tests that compare what the calls one by one load: with false,
    // PlanFor, ValueSlot and PlannedLink answer as for input laid out
    // otherwise. Not for use while a load runs.
    static void SetPlansEnabled(bool enabled);

    // After the stream: false (with the error set) when the root never ended
    // or the declared counts do not match. A one-walk load then applies the
    // game object.
    bool Finish();
    // After a refused one-walk load: takes back every change it made.
    void Rollback();
    // True when a one-walk load stopped before changing anything because the
    // input needs the data set laid out anew: check and load in two walks
    // then.
    bool NeedsTwoWalks() const { return fNeedsTwoWalks; }
    int32_t GetDataVersion() const { return fDataVersion; }

    // Pieces: runs of whole objects of one table that another thread loads
    // apart from this walk (before it, or while it goes on), and that go
    // into the table when the walk reaches them. A loader for a piece of the table element with this name,
    // made on the walking thread before the walk; null when this load cannot
    // take that table's objects apart from its walk (a check or a load of a
    // second walk, a savegame state, a table the load skips).
    // With the size of the piece's binary tokens (0: not known), its
    // records are given room for what so many bytes can hold at most, so
    // that they grow without moving (the room a piece does not fill is
    // never touched).
    std::unique_ptr<TProjectLoader> MakePieceLoader(int32_t tableNameId, size_t tokenBytes = 0) const;
    // Before any piece of the table element with this name loads: its
    // loaders then share the walk's table of the names and the plan of that
    // table's objects instead of each making its own. Not while pieces load.
    void ShareWithPieces(int32_t tableNameId);
    // Whether MakePieceLoader can answer a loader for some table.
    bool MayLoadPieces() const {
        return !fPiece && fOneWalk && fCheck && fLoad && !fOptions.savegame && !fOptions.gameObjectOnly;
    }
    // A piece loader whose input ended: its objects go into the table in
    // their order, with their links, as this walk would have made them. The
    // walk must stand in that table's element. False when the piece was
    // refused or does not follow what the walk read: its objects are gone
    // and the walk reads the piece itself, which words the refusal.
    bool CommitPiece(TProjectLoader& piece);
    // Runs load, the calls of one piece to this piece loader on the thread
    // that makes its objects, with their memory taken from the data set's
    // pool through a cache of that thread's rather than from the thread's
    // own heap (whose fresh memory the kernel faults in at every first
    // load); the blocks the cache did not hand out go back to the pool when
    // load returns or throws, for the pieces after it.
    template <typename Load> bool LoadFromPool(Load&& load);

private:
    enum class EFrame : uint8_t { kRoot, kGame, kTable, kObject, kLinkField, kLinkList, kLinkEntry, kSkip };
    struct TTableState {
        int32_t lastId = -1;
        // The highest id the table held before this load (-1: none).
        int32_t lastIdBefore = -1;
        bool seeded = false;
    };
    // The field of the group and the type in the schema of every name id
    // the objects of one table may use, in one entry each: the loader asks
    // for both for every attribute and value it reads. Made the first time
    // a table's objects are read (the layout holds still from then on).
    struct TNameEntry {
        const TDataField* field = nullptr;
        int32_t schemaType = -1;
        // The type of a list or composite value that goes straight into the
        // field (ValueSlot); -1 for none.
        int16_t valueType = -1;
    };
    struct TNameTable {
        const TTypeGroup* group;
        const TFileSchema::TEntry* schema;
        std::vector<TNameEntry> byName;
        // The plan of the objects that use these names, made when they are
        // first read (planTried: null when they cannot have one).
        mutable std::unique_ptr<TObjectPlan> plan;
        mutable bool planTried = false;
        // The plan of a text without a schema (TextPlanFor).
        mutable std::unique_ptr<TObjectPlan> textPlan;
        mutable bool textPlanTried = false;
    };
    const TObjectPlan* MakePlan(const TNameTable& names, const TFileSchema::TEntry* order) const;
    // PlanFor where the table frame has no plan yet (or none at all).
    const TObjectPlan* FirstPlanFor(int32_t nameId);
    const TObjectPlan* MakeTextPlan(const TNameTable& names) const;
    static std::unique_ptr<TObjectPlan> PlanOfOwnAttributes();
    TObjectPlan::TElement PlanElement(const TNameTable& names, int32_t fieldId, int32_t type) const;
    // Null when the names are too sparse for a table by name id.
    const TNameTable* NameTableFor(const TTypeGroup* group, const TFileSchema::TEntry* schema);
    std::vector<std::unique_ptr<TNameTable>> fNameTables;
    // Of the walk: the tables ShareWithPieces readied, which no loader
    // changes from then on. Of a piece: the walk's.
    std::vector<const TNameTable*> fPieceNames;
    const std::vector<const TNameTable*>* fSharedNames = nullptr;

    // Pointers first, so that a frame packs into 64 bytes: one is pushed
    // for every element read.
    struct TFrame {
        TFrame(EFrame frameKind, int32_t frameNameId) : nameId(frameNameId), kind(frameKind) {}

        TTable* table = nullptr;
        TQuillmoranObject* object = nullptr;
        TTypeGroup* group = nullptr;
        const TFileSchema::TEntry* schema = nullptr;
        // The check's state of the table being read (table and object
        // frames).
        TTableState* tableState = nullptr;
        // Of the table and object frames (null: ask the group and schema).
        const TNameTable* names = nullptr;
        // The object's key, known in the check pass before any object exists.
        TLinkKey key;
        int32_t nameId;
        EFrame kind;
        bool tagOpen = true;
        bool existing = false;
        // A link field whose type the schema and the object's fields give
        // differently: checked by the one, not stored.
        bool noStore = false;
    };

    bool Fail(const std::wstring& error);
    bool OtherAttribute(int32_t nameId, const TLoadValue& value);
    [[gnu::always_inline]] void LinkAttribute(int32_t nameId, const TLoadValue& value) {
        ReadLinkAttribute(fLink, nameId, value);
    }
    bool Push(EFrame kind, int32_t nameId);
    bool OpenRootChild(int32_t nameId);
    bool OpenObject(int32_t nameId);
    // Pushes the frame of an object of the table frame on top.
    bool PushObject(int32_t nameId, const TFileSchema::TEntry* entry);
    // Makes the new object of the frame with its own attributes (order null:
    // none given) and room for textBytes of texts; answers where the texts
    // after its name go, or null (the frame then skips) when the table
    // refused it.
    // name: the bytes [name, nameEnd) (null: no name given), nameBytes of
    // the room as TCountedString::RangeBytes counts them.
    char* MakeObject(TFrame& frame, int32_t id, const int32_t* order, int32_t lastModified, const char* name,
                     const char* nameEnd, size_t nameBytes, size_t textBytes);
    // MakeObject for the objects of a run, which mostly take the same way:
    // made in one call (TQuillmoranObject::CreateLoaded) where the table
    // appends them from its cache, else by MakeObject.
    char* MakeObjectAtOnce(TFrame& frame, int32_t id, const int32_t* order, int32_t lastModified, const char* name,
                           const char* nameEnd, size_t nameBytes, size_t textBytes);
    // A piece's new object, which make makes apart from the table, kept
    // and chained in the order made: CommitPiece places it.
    template <typename Make> TQuillmoranObject* KeepPieceObject(int32_t id, bool ordered, Make&& make) {
        TQuillmoranObject* before = fPieceObjects.empty() ? nullptr : fPieceObjects.back().object;
        TPieceObject& kept = fPieceObjects.emplace_back(TPieceObject{nullptr, id, ordered, false});
        kept.object = make();
        TQuillmoranObject::ChainDetached(kept.object, before);
        return kept.object;
    }
    // PlannedObject's parts. The frame of an object of the plan's table
    // with that id, pushed with its start tag closed; null, having changed
    // nothing, when the calls one by one must read it.
    TFrame* PushPlannedObject(const TObjectPlan& plan, int32_t id);
    // MakeObject for the plan's object, with room for the texts of its
    // elements too. Always inline: the compiler would else keep it a call
    // of its own for every object.
    [[gnu::always_inline]] char* MakePlannedObject(TFrame& frame, const TObjectPlan& plan, int32_t id, int32_t order,
                                                   int32_t lastModified, const char* name, size_t nameLength,
                                                   size_t nameBytes, size_t textBytes);
    // The one store of a plan's values into the object both walks make:
    // each where the calls one by one would store it.
    template <typename TValues>
    void StorePlannedValues(const TObjectPlan& plan, TQuillmoranObject& object, const TValues& values,
                            char*& textSpace);
    // Where the plan's stored values go in objects laid out as this one,
    // into fSlots: per stored step its slot from the object's text space
    // (below 0), kNoSlot where the object has none, kAskSlot for a field of
    // the dynamic block. The fields hold still while a load makes objects,
    // and a table's new objects are laid out alike: found once per plan
    // rather than per value.
    void FindPlannedSlots(const TObjectPlan& plan, const TQuillmoranObject& object, ptrdiff_t textSpaceAt);
    static constexpr int32_t kNoSlot = 0;
    static constexpr int32_t kAskSlot = 1;
    const TObjectPlan* fSlotsPlan = nullptr;
    ptrdiff_t fSlotsTextSpaceAt = 0;
    std::vector<int32_t> fSlots;
    // The plan's bools, ints and floats with their slots and the places
    // their values lie at in a reader's tokens, made from fSlots for the
    // places given (fDirectPlaces); empty where some of them has no slot
    // from the text space, and they are stored through fSlots.
    struct TDirectStore {
        int32_t slot;  // from the text space
        uint32_t run;
        uint32_t at;
    };
    void FindDirectStores(const TObjectPlan& plan, const TPlannedPlace* places);
    std::vector<TDirectStore> fDirect;
    const TPlannedPlace* fDirectPlaces = nullptr;
    bool OpenField(int32_t nameId);
    bool StartTagDone(TFrame& frame);
    bool ElementDone();
    bool RootStarted();
    bool TableStarted(TFrame& frame);
    bool ObjectStarted(TFrame& frame);
    bool LinkDone(const TFrame& frame);
    // A link as read, into the field fieldId of the innermost object frame.
    // field: the object's field of that id when the caller has it; slot:
    // where that field's link lies in the object, when the caller has it.
    // The walks make read with TLink::SetParts, in the stores its whole
    // copies read at once.
    // Inline: most links read are empty, and store no more than themselves.
    void LinkRead(const TLink& read, int32_t fieldId, bool noStore, TFrame* objectFrame,
                  const TDataField* field = nullptr, TLink* slot = nullptr);
    // LinkRead's parts for links to an object: the check's record of an
    // ownership link, and what follows once the object stored the link.
    // Inline: made for every ownership link of the input.
    TPendingParent* OwnerRecord(const TLink& read, const TFrame& objectFrame);
    TLinkKey GameObjectKey() const;
    void LinkStored(const TQuillmoranObject& object, const TLink& read, int32_t fieldId, TPendingParent* owner);
    // What OpenField opens for a link element of the object frame: the
    // type it reads (-1: none) and the type the object's field has.
    int32_t LinkFieldType(const TFrame& objectFrame, int32_t nameId, int32_t& fieldType) const;
    // A link list's frame over the object frame on top; its entries go
    // straight into the list in field (null: none the object stores).
    void OpenPlannedLinkList(int32_t nameId, bool noStore, const TDataField* field, size_t entries);
    // The list in the object's field, with room for entries more (null:
    // none the object stores).
    TLinkList* EntryList(TQuillmoranObject* object, const TDataField* field, size_t entries);
    // The entries of a link list whose end followed them into the list of
    // the object of objectFrame (loaded and stored), as LinkRead stores each
    // and with the same records, in their order.
    void StoreListEntries(const TFrame& objectFrame, TLinkList& list, int32_t fieldId, const TLink* links,
                          size_t count);
    void ObjectDone(TFrame& frame);
    // Sets the field of each attribute of the start tag just closed (null
    // for the object's own attributes and those naming no simple field), and
    // answers the bytes its texts (name, strings, paths) take borrowed from
    // the object.
    size_t ResolveAttributeFields(const TFrame& frame, const TLoadValue* name);
    // The field of the frame's group named so (null: none), and the type
    // the frame's schema gives it (-1: none, or no schema). Inline: asked
    // for every attribute and value.
    TNameEntry LookUpName(const TFrame& frame, int32_t nameId) const {
        if (const TNameTable* names = frame.names)
            return static_cast<uint32_t>(nameId) < names->byName.size() ? names->byName[size_t(nameId)] : TNameEntry();
        return LookUpNameInGroup(frame, nameId);
    }
    TNameEntry LookUpNameInGroup(const TFrame& frame, int32_t nameId) const;
    bool ApplyObjectAttributes(TFrame& frame, char* textSpace);
    bool CheckSchemaType(const TFrame& frame, int32_t fieldId, int32_t type) const;
    void ClearExistingLinks(TQuillmoranObject* object, int32_t fieldId, int32_t type);
    void ResetOmittedLists(TQuillmoranObject* object);
    void ReportTable(const TTable* table);
    TTable* FindTableByName(int32_t nameId) const;
    TFrame* ObjectFrame();
    const TFrame* ObjectFrame() const;
    bool WantsTable(int32_t tableId) const;

    // What a one-walk load changed, to take back on a refusal.
    struct TTableMark {
        TTable* table;
        int32_t objectCount;
        int32_t nextId;
        int32_t versionedId;
    };
    // The game object's part of the input, kept until the whole input
    // passed (texts and values copied).
    struct TRecordedCall {
        // kLink: an entry of a link list read whole (PlannedLink).
        enum Kind : uint8_t { kBegin, kAttribute, kClose, kEnd, kValue, kLink };
        Kind kind;
        int32_t nameId;
        int32_t type = -1;      // kValue
        bool children = false;  // kClose
        TLoadValue value;       // kAttribute; text points into fRecordedTexts
        void* slot = nullptr;   // kValue: owned
        TLink link;             // kLink
    };
    void Record(const TRecordedCall& call);
    bool ReplayGameObject();
    // A recorded link entry as the calls one by one give it.
    bool ReplayLink(int32_t nameId, const TLink& link);
    // The list of the link list frame on top, found for the recorded link
    // entries from next on, with room for them.
    void ReplayEntryList(size_t next);
    void DropRecording();
    void MarkTable(TTable* table);

    // A piece loader: made detached from its table, the objects, owners and
    // links wait here for CommitPiece.
    struct TPieceObject {
        TQuillmoranObject* object;
        int32_t id;
        bool ordered;  // the input gave its order
        // Its second defaults are stored (StoreSecondDefaultsApart): its
        // second callback has only the data set left to mark.
        bool defaulted;
    };
    TProjectLoader(const TProjectLoader& walk, TTable* table, int32_t tableNameId);
    // The record vectors of a piece, emptied, their memory kept: a committed
    // piece hands them to the next piece loader, so that the records a load
    // writes take the memory of the pieces in flight rather than new memory
    // for every piece (which the kernel would fault in page by page).
    struct TPieceRecords {
        std::vector<TPieceObject> objects;
        std::vector<TPendingParent> owners;
        std::vector<TBackLink> links;
    };
    // Of the walk; piece loaders are made on other threads.
    void TakeSpareRecords(TProjectLoader& piece) const;
    void KeepSpareRecords(TProjectLoader& piece);
    mutable std::mutex fSpareMutex;
    mutable std::vector<TPieceRecords> fSpareRecords;
    void DropPieceObjects();
    // chained: the objects are still only chained among themselves.
    void DeletePieceObjects(bool chained);
    TObjectPool* GetObjectPool() const;
    bool fPiece = false;
    TObjectPool::TCache* fBlockCache = nullptr;  // while LoadFromPool runs (null: the heap)
    // Where the objects this loader appends to the tables take their memory
    // (a batch of blocks at a time, not one lock of the pool per block).
    std::unique_ptr<TObjectPool::TCache> fTableBlocks;
    TTableState fPieceState;
    std::vector<TPieceObject> fPieceObjects;
    // Its ownership links as fOwners holds them, and its other links'
    // back-link records.
    std::vector<TPendingParent> fPieceOwners;
    std::vector<TBackLink> fPieceLinks;

    TQuillmoran* fDataSet;
    TLoadOptions fOptions;
    bool fCheck;
    bool fLoad;
    bool fOneWalk;
    bool fNeedsTwoWalks = false;
    bool fPlans;  // SetPlansEnabled when the loader was made
    std::vector<TTableMark> fTableMarks;
    size_t fBackLinkMark = 0;
    // Whether the data set keeps back links (not in player mode), asked
    // once for the links the load reads.
    bool fKeepBackLinks = true;
    size_t fPendingParentMark = 0;
    int32_t fProjectTypeMark = -1;
    int32_t fRevisionMark = -1;
    bool fFileVersionsSet = false;
    int fFileReadVersionMark = -1;
    int fFileWriteVersionMark = -1;
    // Depth of the game object's frame while its calls are recorded (0: not
    // recording).
    size_t fRecordDepth = 0;
    bool fGameRecorded = false;
    std::vector<TRecordedCall> fRecorded;
    std::deque<std::string> fRecordedTexts;
    std::vector<TFrame> fStack;
    struct TAttribute {
        // Made in place, the value copied member by member: a copy of the
        // whole value in wide moves read what the reader had just written
        // in narrow ones, which the processor cannot forward (a stall per
        // attribute).
        TAttribute(int32_t id, const TLoadValue& v) : nameId(id) {
            value.kind = v.kind;
            value.text = v.text;
            value.length = v.length;
            value.terminated = v.terminated;
            value.intValue = v.intValue;
            value.floatValue = v.floatValue;
            value.boolValue = v.boolValue;
        }
        int32_t nameId;
        TLoadValue value;
        // Set by ResolveAttributeFields.
        const TDataField* field = nullptr;
    };
    std::vector<TAttribute> fAttributes;
    std::unordered_map<int32_t, TTable*> fTablesByName;
    std::unordered_map<int32_t, TTableState> fTableStates;
    TLink fLink;
    // The list of the link list PlannedLinkList opened, while its frame is
    // the one at this depth on top (0: none; any frame pushed ends it): the
    // entries LinkRead reads then are that list's.
    TLinkList* fEntryList = nullptr;
    size_t fEntryListDepth = 0;
    // Owner of each object that an ownership link of the input names, as the
    // check pass reads them: a cycle is refused before anything changes.
    struct TKeyHash {
        size_t operator()(const TLinkKey& k) const {
            return std::hash<int64_t>()((int64_t(k.tableId) << 32) ^ uint32_t(k.id));
        }
    };
    // Owner (parent) and owned object (child), in input order (a later link
    // of the same object counts). A one-walk load keeps one record per
    // ownership link: of a link an object stores, the record carries its
    // field (else kNoParentField) and is the pending parent SetupParents
    // sets once the input passed (Finish hands the records over).
    std::vector<TPendingParent> fOwners;
    bool CheckOwnershipCycles();
    // The tables (bit 1 + table id; bit 0: the game object) that a cycle
    // among fOwners can only lie within, by the links' tables and ids alone;
    // false when those cannot tell.
    bool CycleTables(uint64_t& core) const;
    // Whether the owners form a cycle, and the object it was met at.
    bool FindOwnershipCycle(const std::vector<TPendingParent>& owners, TLinkKey& through) const;
    int32_t fDataVersion = -1;
    bool fVersionSeen = false;
    int32_t fTableNewId = -1;
    int32_t fTableVersionedId = -1;
    bool fTableVersionedIdSeen = false;
    int32_t fProjectType = -1;
    int32_t fRevision = -1;
    bool fRootSeen = false;
    bool fRootEnded = false;
    int64_t fTablesSeen = 0;
    int64_t fObjectsSeen = 0;
    // The room left in the object PlannedObject made last for the texts of
    // its elements, the bytes they asked for, and its plan (kept by each
    // loader: loaders on other threads share the plans); the bytes the
    // reader counted ahead for the next (PlannedBodyTextAhead), whether the
    // room followed the object before, and whether a text found no room.
    char* fElementText = nullptr;
    char* fElementTextEnd = nullptr;
    size_t fElementTextAsked = 0;
    const TObjectPlan* fElementTextPlan = nullptr;
    size_t fElementTextAhead = SIZE_MAX;
    bool fElementTextFollowed = false;
    bool fElementTextShort = false;
    int32_t fTablesReported = 0;
    std::wstring fError;
};

// Inline: made for every object, planned or not, in both walks.
inline bool TProjectLoader::PushObject(int32_t nameId, const TFileSchema::TEntry* entry) {
    // Push words the refusal.
    if (fStack.size() >= size_t(kMaxProjectDepth)) return Push(EFrame::kObject, nameId);
    // The table's frame, with what an object's has of its own: one copy
    // rather than a frame made empty and filled member by member.
    TFrame& frame = fStack.emplace_back(fStack.back());
    frame.kind = EFrame::kObject;
    frame.nameId = nameId;
    frame.object = nullptr;
    frame.schema = entry;
    frame.key = TLinkKey();
    frame.tagOpen = true;
    return true;
}

inline TProjectLoader::TFrame* TProjectLoader::PushPlannedObject(const TObjectPlan& plan, int32_t id) {
    const TFrame& tableFrame = fStack.back();
    // What the calls one by one refuse, they word.
    if (fStack.size() >= size_t(kMaxProjectDepth)) return nullptr;
    if (fCheck && (id < 0 || id > TTable::kMaxObjectId || id <= tableFrame.tableState->lastId)) return nullptr;
    ++fObjectsSeen;
    if (!PushObject(tableFrame.group->GetNameId(), plan.schema)) return nullptr;
    TFrame& frame = fStack.back();
    frame.tagOpen = false;
    if (fCheck) {
        frame.key = TLinkKey(id, frame.table->GetTableId());
        frame.tableState->lastId = id;
    }
    return &frame;
}

[[gnu::always_inline]] inline char* TProjectLoader::MakeObjectAtOnce(TFrame& frame, int32_t id, const int32_t* order,
                                                                     int32_t lastModified, const char* name,
                                                                     const char* nameEnd, size_t nameBytes,
                                                                     size_t textBytes) {
    if (order) {
        const TQuillmoranObject::TLoadedParts parts{id, *order, lastModified, name, nameEnd, nameBytes, textBytes};
        char* textSpace = nullptr;
        TQuillmoranObject* object = nullptr;
        if (!fPiece) {
            if (fTableBlocks) object = frame.table->AppendNewLoadedObject(parts, *fTableBlocks, textSpace);
        } else if (fBlockCache) {
            object = KeepPieceObject(id, true, [&] {
                return TQuillmoranObject::CreateLoaded(parts, frame.table->GetTableId(), fDataSet, frame.group,
                                                       *fBlockCache, true, textSpace);
            });
        }
        if (object) {
            frame.object = object;
            return textSpace;
        }
    }
    return MakeObject(frame, id, order, lastModified, name, nameEnd, nameBytes, textBytes);
}

inline char* TProjectLoader::MakePlannedObject(TFrame& frame, const TObjectPlan& plan, int32_t id, int32_t order,
                                               int32_t lastModified, const char* name, size_t nameLength,
                                               size_t nameBytes, size_t textBytes) {
    // Where the reader did not count the texts ahead: the objects of a
    // table mostly have texts of like sizes, room for as many as the one
    // before had, in the same block.
    constexpr size_t kMostElementText = 1024;
    const size_t elementText = fElementTextAhead != SIZE_MAX ? fElementTextAhead
                               : fElementTextPlan == &plan   ? std::min(fElementTextAsked, kMostElementText)
                                                             : 0;
    fElementTextFollowed = fElementTextAhead == SIZE_MAX && fElementTextPlan == &plan;
    fElementTextAhead = SIZE_MAX;
    fElementTextShort = false;
    fElementTextPlan = &plan;
    fElementTextAsked = 0;
    fElementText = fElementTextEnd = nullptr;
    char* textSpace =
        MakeObjectAtOnce(frame, id, &order, lastModified, name, name + nameLength, nameBytes, textBytes + elementText);
    if (frame.object) fElementTextEnd = frame.object->GetTextSpace() + textBytes + elementText;
    return textSpace;
}

template <typename TValues>
requires(!std::is_pointer_v<TValues>) bool TProjectLoader::PlannedObject(const TObjectPlan& plan, const TValues& values,
                                                                         bool children) {
    const int32_t id = values.Int(1);
    TFrame* frame = PushPlannedObject(plan, id);
    if (!frame) return false;
    if (fLoad && !frame->noStore) {
        size_t nameLength = 0;
        const char* name = values.Text(0, nameLength);
        const size_t nameBytes = TCountedString::RangeBytes(name, name + nameLength);
        size_t textBytes = nameBytes;
        for (const uint16_t i : plan.textSteps) {
            size_t length = 0;
            const char* text = values.Text(i, length);
            textBytes += TCountedString::RangeBytes(text, text + length);
        }
        char* textSpace =
            MakePlannedObject(*frame, plan, id, values.Int(2), values.Int(3), name, nameLength, nameBytes, textBytes);
        if (TQuillmoranObject* object = frame->object) {
            StorePlannedValues(plan, *object, values, textSpace);
            fElementText = textSpace;
        }
    }
    return children || ElementDone();
}

template <typename TValues>
void TProjectLoader::StorePlannedValues(const TObjectPlan& plan, TQuillmoranObject& object, const TValues& values,
                                        char*& textSpace) {
    char* const end = object.GetTextSpace();
    // The text space follows the values: its place in the object tells how
    // the object is laid out.
    const ptrdiff_t textSpaceAt = end - reinterpret_cast<char*>(&object);
    if (&plan != fSlotsPlan || textSpaceAt != fSlotsTextSpaceAt) FindPlannedSlots(plan, object, textSpaceAt);
    const int32_t* at = fSlots.data();
    const TObjectPlan::TStored* store = plan.stored.data();
    // The slot is there: stored without the data model's views.
    auto slotOf = [&](const TObjectPlan::TStored& s) -> void* {
        const int32_t place = *at++;
        return place < 0 ? end + place : place == kAskSlot ? object.GetFieldData(*s.field) : nullptr;
    };
    bool stored = false;
    if constexpr (requires { values.Places(); }) {
        if (values.Places() != fDirectPlaces) FindDirectStores(plan, values.Places());
        if (!fDirect.empty()) {
            const uint8_t* const* runs = values.Runs();
            const TDirectStore* direct = fDirect.data();
            for (const TDirectStore* to = direct + plan.storedBools; direct != to; ++direct)
                *reinterpret_cast<bool*>(end + direct->slot) = values.BoolAt(runs[direct->run] + direct->at);
            for (const TDirectStore* to = direct + plan.storedInts; direct != to; ++direct)
                *reinterpret_cast<int32_t*>(end + direct->slot) = values.IntAt(runs[direct->run] + direct->at);
            for (const TDirectStore* to = direct + plan.storedFloats; direct != to; ++direct)
                *reinterpret_cast<float*>(end + direct->slot) = values.FloatAt(runs[direct->run] + direct->at);
            at += direct - fDirect.data();
            store += direct - fDirect.data();
            stored = true;
        }
    }
    if (!stored) {
        for (const TObjectPlan::TStored* to = store + plan.storedBools; store != to; ++store)
            if (void* slot = slotOf(*store)) *static_cast<bool*>(slot) = values.Bool(store->step);
        for (const TObjectPlan::TStored* to = store + plan.storedInts; store != to; ++store)
            if (void* slot = slotOf(*store)) *static_cast<int32_t*>(slot) = values.Int(store->step);
        for (const TObjectPlan::TStored* to = store + plan.storedFloats; store != to; ++store)
            if (void* slot = slotOf(*store)) *static_cast<float*>(slot) = values.Float(store->step);
    }
    for (const TObjectPlan::TStored* to = plan.stored.data() + plan.stored.size(); store != to; ++store) {
        void* slot = slotOf(*store);
        if (!slot) continue;
        const size_t i = store->step;
        switch (store->store) {
        case TObjectPlan::EStore::kBool: *static_cast<bool*>(slot) = values.Bool(i); break;
        case TObjectPlan::EStore::kInt: *static_cast<int32_t*>(slot) = values.Int(i); break;
        case TObjectPlan::EStore::kFloat: *static_cast<float*>(slot) = values.Float(i); break;
        case TObjectPlan::EStore::kText: {
            size_t length = 0;
            const char* text = values.Text(i, length);
            // A string or a path, the texts most start tags hold, placed
            // here as ParseAttributeValue would place them.
            if (store->type == kFieldString || store->type == kFieldPath)
                textSpace += PlaceTextAttribute(text, text + length, store->type, slot, textSpace);
            else
                ParseAttributeValue(text, text + length, store->type, slot, &textSpace);
            break;
        }
        default: values.Value(i).StoreInto(store->type, slot, &textSpace); break;
        }
    }
}

inline TPendingParent* TProjectLoader::OwnerRecord(const TLink& read, const TFrame& objectFrame) {
    const TLinkKey ownerKey = objectFrame.kind == EFrame::kGame ? GameObjectKey() : objectFrame.key;
    return &(fPiece ? fPieceOwners : fOwners).emplace_back(TPendingParent{ownerKey, read.key, kNoParentField});
}

[[gnu::always_inline]] inline void TProjectLoader::LinkRead(const TLink& read, int32_t fieldId, bool noStore,
                                                            TFrame* objectFrame, const TDataField* field, TLink* slot) {
    // The check's record of an ownership link; once the object stores the
    // link it names the field too and stands for the pending parent.
    const TLinkKey key = read.key;
    TPendingParent* owner = nullptr;
    if (fCheck && (read.flags & TLink::kParentLink) && !key.IsNone() && objectFrame)
        owner = OwnerRecord(read, *objectFrame);
    if (!fLoad || noStore || !objectFrame || !objectFrame->object) return;
    TLink stored;
    stored.SetParts(key, static_cast<int16_t>(fieldId), read.flags);
    TQuillmoranObject* object = objectFrame->object;
    // An entry of the list PlannedLinkList opened goes straight into it.
    if (fEntryListDepth == fStack.size())
        fEntryList->push_back(stored);
    else if (slot)
        TQuillmoranObject::StoreLoadedLinkAt(*slot, stored);
    else if (!(field ? object->StoreLoadedLink(*field, stored) : object->StoreLoadedLink(fieldId, stored)))
        return;
    if (!key.IsNone()) LinkStored(*object, stored, fieldId, owner);
}

// Inline, as the entries below: the binary walk hands over every link field
// of a planned body so.
inline void TProjectLoader::PlannedElementLink(const TObjectPlan::TElement& element, const TLink& link) {
    LinkRead(link, element.nameId, element.noStore, &fStack.back(), element.linkField);
}

inline void TProjectLoader::PlannedElementLink(const TObjectPlan::TElement& element, const TLink& link, TLink* slot) {
    LinkRead(link, element.nameId, element.noStore, &fStack.back(), element.linkField, slot);
}

inline void TProjectLoader::PlannedElementLinkListEnd() {
    // Its frame is on top with its start tag closed, and no calls are
    // recorded (PlannedElementLinkList opened none under a record).
    fStack.pop_back();
}

// Inline: both walks hand over every entry of a planned link list so.
inline bool TProjectLoader::PlannedElementLinkEntry(const TLink& link) {
    // Where the calls one by one would refuse the entry's element.
    if (fStack.size() >= size_t(kMaxProjectDepth)) return false;
    const TFrame& list = fStack.back();
    LinkRead(link, list.nameId, list.noStore, &fStack[fStack.size() - 2]);
    return true;
}

// Inline: the binary walk ends nearly every object so.
inline bool TProjectLoader::PlannedObjectEnd(int32_t nameId) {
    if (fRecordDepth || fStack.empty() || (fPiece && fStack.size() <= 2)) return false;
    TFrame& frame = fStack.back();
    if (frame.kind != EFrame::kObject || frame.tagOpen || frame.nameId != nameId) return false;
    ObjectDone(frame);
    fStack.pop_back();
    return true;
}

// Inline, as PlannedBodyText: the binary walk asks once for every object.
inline TQuillmoranObject* TProjectLoader::PlannedBody() const {
    if (!fLoad || fStack.empty()) return nullptr;
    const TFrame& frame = fStack.back();
    return frame.kind == EFrame::kObject && !frame.tagOpen && !frame.existing ? frame.object : nullptr;
}

// Inline: the binary walk asks once for every text of the values it reads
// into an object, and most fit.
inline char* TProjectLoader::PlannedBodyText(size_t bytes) {
    fElementTextAsked += bytes;
    if (!fElementText || bytes > size_t(fElementTextEnd - fElementText)) {
        fElementTextShort = fElementTextFollowed;
        return nullptr;
    }
    char* place = fElementText;
    fElementText += bytes;
    return place;
}

template <typename Load> bool TProjectLoader::LoadFromPool(Load&& load) {
    TObjectPool::TCache blocks(GetObjectPool());
    // Unset before the cache goes, however load ends.
    struct TUsing {
        TObjectPool::TCache*& cache;
        ~TUsing() { cache = nullptr; }
    } unset{fBlockCache};
    fBlockCache = &blocks;
    return load();
}
