/*
 * Gives compiled scripts their view of the data model: counted wrapper objects around references,
 * link lists, enumerators and the native functions that read and write fields. A script object
 * starts with a pointer to a function table, so the natives here are reached through table slots
 * or through the addresses FieldGetter and FieldSetter hand out. Values are copied between model
 * types and script types on the way, and a link list read from a field remembers its owner so that
 * changes can be written back. The data set, the class tables and the installed hooks are shared
 * global state. The data set and class tables should be set before scripts ask for objects, since
 * a wrapper takes its table when it is made.
 */
#include "orvek/runtime/EngineObjects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/Log.h"
#include "base/Utf8.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/ScriptHooks.h"
#include "data/model/Table.h"
#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/RecordNatives.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringArrayNatives.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/runtime/TextForms.h"
#include "orvek/runtime/ValueTypes.h"
#include "orvek/runtime/WideStrings.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/TypeRecords.h"

namespace orvekrt {

namespace {

// Null until SetEngineDataSet is called; the table lookups, LinksToArray and GetGame test it
// first.
TQuillmoran* gDataSet = nullptr;

// The record in front of the plain tables: the object starts at its table.
const OrvekObjectLocator kLocator{0, 0, 0, nullptr, nullptr, 0, nullptr};

// An object's table pointer is set to entry 1, so the destructor is slot 0 and the locator lies
// just before it at index -1.
void* const kPlainWrapperTable[] = {const_cast<OrvekObjectLocator*>(&kLocator),
                                    reinterpret_cast<void*>(&bridge::Destroy)};
// Same layout as the wrapper table, with GetEnumerator in slot 1 after the destructor.
void* const kPlainLinksTable[] = {const_cast<OrvekObjectLocator*>(&kLocator),
                                  reinterpret_cast<void*>(&bridge::LinksDestroy),
                                  reinterpret_cast<void*>(&bridge::LinksGetEnumerator)};

// The slot is the table id plus 2, which lets the negative ids -2 and -1 index an array.
constexpr int32_t kTableSlots = 46;  // table ids -2 to 43
// Null means no script class has supplied a wrapper table, and the plain one serves instead.
void** gWrapperTable = nullptr;
// A null entry means the table has no class of its own yet, so TableFor gives the caller's
// fallback.
void** gTableClassTables[kTableSlots] = {};
// Slot 0, table id -2, doubles as the general list class that NewLinks falls back to.
void** gListClassTables[kTableSlots] = {};

// The + 1 steps over the locator to the first function.
void** WrapperTable() { return gWrapperTable ? gWrapperTable : const_cast<void**>(kPlainWrapperTable + 1); }

// Id -2 gives slot 0 and id 43 gives slot 45; id 44 gives slot 46, which is outside the array and
// yields the fallback, as does an unset entry.
void** TableFor(void** const* tables, int32_t tableId, void** fallback) {
    const int32_t slot = tableId + 2;
    if (slot < 0 || slot >= kTableSlots || !tables[slot]) return fallback;
    return tables[slot];
}

// A function static, so that Ref can return a reference that stays valid after the call.
const TQulObjRef& EmptyReference() {
    static const TQulObjRef empty;
    return empty;
}

// The count starts at 1 and that reference belongs to the caller. The model reference is
// constructed in place because the allocation is raw memory; a plain assignment would act on an
// object that does not exist yet.
QulObj* MakeWrapper(const TQulObjRef& reference, void** table) {
    auto* wrapper = static_cast<QulObj*>(orvekgen::ScriptAllocate(sizeof(QulObj)));
    wrapper->table = table;
    wrapper->count = 1;
    new (&wrapper->ref) TQulObjRef(reference);
    return wrapper;
}

// The key's table id picks the script class, so a wrapper for an object of table 5 gets slot 7, or
// the general wrapper table if that slot is unset.
void** ClassTableOf(const TQulObjRef& reference) {
    return TableFor(gTableClassTables, reference.GetObjectKey().tableId, WrapperTable());
}

// This is what lets the natives take a null wrapper: they then work on the empty reference instead
// of following a null pointer.
const TQulObjRef& Ref(const QulObj* wrapper) { return wrapper ? wrapper->ref : EmptyReference(); }

// The model's size includes the terminator and the script's length does not: "abc" has size 4 and
// is compared as 3 bytes. Null text equals an empty name, and memcmp is skipped for length 0
// because text may be null there. The comparison is by bytes, so case matters.
bool SameName(const TCountedString& name, const OrvekString* text) {
    const uint64_t length = text ? text->length : 0;
    const int64_t size = name.GetSize();
    const uint64_t own = size > 0 ? uint64_t(size - 1) : 0;
    return own == length && (length == 0 || std::memcmp(name.CStr(), text->text, length) == 0);
}

// ---- enumerators

struct TableEnumerator {
    void** table;
    uint64_t count;
    int32_t tableId;
    // -1 stands before the first object; MoveNext must run once before Current.
    int32_t index;
};

struct LinksEnumerator {
    void** table;
    uint64_t count;
    // Holds one counted reference, taken in LinksGetEnumerator and given back in
    // LinksEnumeratorDestroy.
    QulLinks* links;
    int32_t index;
};

// Bit 0 of flags asks for the memory to be freed as well; without it the storage stays with the
// caller. The other destroy functions here read the flag the same way.
void TableEnumeratorDestroy(void* self, int32_t flags) {
    if (flags & 1) std::free(self);
}
// The length is asked again at each step, so objects added to the end during a loop are still
// visited. A missing table has length 0 and ends the loop at once.
bool TableEnumeratorMoveNext(TableEnumerator* e) {
    ++e->index;
    return e->index < bridge::TableLen(e->tableId);
}
void TableEnumeratorReset(TableEnumerator* e) { e->index = -1; }
// The table is looked up again by id on each call, since the enumerator keeps no table pointer. A
// failed lookup gives null, and a found object comes as its shared cached wrapper.
QulObj* TableEnumeratorCurrent(TableEnumerator* e) {
    TTable* table = nullptr;
    TQuillmoranObject* object = nullptr;
    if (!gDataSet || !gDataSet->GetTableByIndex(e->tableId, table) || !table || !table->GetObjectAt(object, e->index))
        return nullptr;
    return GetScriptWrapper(TQulObjRef(object));
}

void LinksEnumeratorDestroy(void* self, int32_t flags) {
    auto* e = static_cast<LinksEnumerator*>(self);
    QulLinks* links = e->links;
    // The field is cleared before the release, so the enumerator no longer points at a list that
    // the release may destroy.
    e->links = nullptr;
    ScriptObjectRelease(links);
    if (flags & 1) std::free(self);
}
// From -1 the first step reaches index 0, which is already past the end for an empty list. The
// size is read afresh at each step.
bool LinksEnumeratorMoveNext(LinksEnumerator* e) {
    ++e->index;
    return e->links && size_t(e->index) < e->links->entries.size();
}
void LinksEnumeratorReset(LinksEnumerator* e) { e->index = -1; }
// Read before the first MoveNext or after the last, the entry would lie
// outside the list.
QulObj* LinksEnumeratorCurrent(LinksEnumerator* e) {
    if (!e->links || e->index < 0 || size_t(e->index) >= e->links->entries.size()) RaiseRangeCheckFail();
    return GetScriptWrapper(e->links->entries[size_t(e->index)]);
}

// Tables and the field accessors store functions as untyped addresses; the caller has to use the
// matching signature again.
template <typename F> void* Code(F* function) { return reinterpret_cast<void*>(function); }

// Slots are called by position: destroy, MoveNext, Reset, Current. Changing the order here would
// send compiled calls to the wrong function.
void* const kTableEnumeratorTable[] = {const_cast<OrvekObjectLocator*>(&kLocator), Code(&TableEnumeratorDestroy),
                                       Code(&TableEnumeratorMoveNext), Code(&TableEnumeratorReset),
                                       Code(&TableEnumeratorCurrent)};
void* const kLinksEnumeratorTable[] = {const_cast<OrvekObjectLocator*>(&kLocator), Code(&LinksEnumeratorDestroy),
                                       Code(&LinksEnumeratorMoveNext), Code(&LinksEnumeratorReset),
                                       Code(&LinksEnumeratorCurrent)};

// Writes a list bound to a link-list field back to it.
void WriteBack(QulLinks* links) {
    // An ownerField of -1 marks a free list, as LinksNew makes, which has no field to update.
    if (links->ownerField == -1) return;
    // The whole list is stored, not just the changed entry, so the field ends up with exactly the
    // entries of this list.
    TQulObjRef(links->owner).SetLinkList(links->ownerField, links->entries, true);
}

// ---- arrays made from list fields

template <typename T> ScriptArray* NumberArray(const char* className, const std::vector<T>& values) {
    // The elements are copied as raw bytes, so T must have the same size and layout as the
    // script's element type. For an empty vector the copy is skipped, as its data pointer may be
    // null.
    ScriptArray* array = NewScriptArray(className, int64_t(values.size()), int64_t(sizeof(T)));
    if (!values.empty()) std::memcpy(array->Elements<T>(), values.data(), values.size() * sizeof(T));
    return array;
}

ScriptArray* StringArray(const TStringList& values) {
    ScriptArray* array = NewScriptArray("string[]", int64_t(values.size()), int64_t(sizeof(OrvekString)));
    auto* elements = array->Elements<OrvekString>();
    for (size_t i = 0; i < values.size(); ++i) {
        const int64_t size = values[i].GetSize();
        // The terminator is taken off the size, so a stored size of 1 gives an empty string.
        MakeString(&elements[i], values[i].CStr(), size > 0 ? uint64_t(size - 1) : 0);
    }
    return array;
}

// A null array counts as empty, so assigning null to an array-valued field stores an empty list.
// SetLinkList differs and raises an error.
int64_t Length(const void* array) { return array ? static_cast<const ScriptArray*>(array)->length : 0; }

// The reverse of NumberArray, with the same demand that T match the element layout byte for byte.
template <typename T> std::vector<T> ArrayValues(void* array) {
    std::vector<T> values(size_t(Length(array)));
    if (!values.empty())
        std::memcpy(values.data(), static_cast<ScriptArray*>(array)->Elements<T>(), values.size() * sizeof(T));
    return values;
}

TStringList StringValues(void* array) {
    TStringList values(size_t(Length(array)));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] =
            TCountedString::FromCString(StringText(&static_cast<ScriptArray*>(array)->Elements<OrvekString>()[i]));
    return values;
}

// ---- the field getters, by data type; each takes the field id last

bool GetBool(QulObj* self, int32_t field) { return Ref(self).GetBool(field); }
int32_t GetInt(QulObj* self, int32_t field) { return Ref(self).GetInt(field); }
float GetFloat(QulObj* self, int32_t field) { return Ref(self).GetFloat(field); }
// The result goes into storage the caller supplies as out; the string, path, point, rect and
// sprite getters share this form.
OrvekString* GetString(OrvekString* out, QulObj* self, int32_t field) {
    return NativeGuard([&] { return MakeString(out, WideToUTF8(Ref(self).GetString(field))); });
}
OrvekWString* GetPath(OrvekWString* out, QulObj* self, int32_t field) {
    // The path passes through UTF-8 because the script's wide string is built here from UTF-8
    // text.
    return NativeGuard([&] { return WStringInitUtf8(out, WideToUTF8(Ref(self).GetPath(field)).c_str()); });
}
OrvekPoint* GetPoint(OrvekPoint* out, QulObj* self, int32_t field) {
    const TPoint& p = Ref(self).GetPoint(field);
    *out = {p.x, p.y};
    return out;
}
OrvekRect* GetRect(OrvekRect* out, QulObj* self, int32_t field) {
    const TRect& r = Ref(self).GetRect(field);
    *out = {r.x, r.y, r.width, r.height};
    return out;
}
TSprite* GetSprite(TSprite* out, QulObj* self, int32_t field) {
    // The sprite is copy-constructed in out, so out must be raw storage: a live sprite there would
    // be overwritten without its destructor running.
    new (out) TSprite(Ref(self).GetSprite(field));
    return out;
}
QulObj* GetLink(QulObj* self, int32_t field) { return GetScriptWrapper(Ref(self).GetLink(field)); }
QulLinks* GetLinkList(QulObj* self, int32_t field) {
    return NativeGuard([&] {
        const TQulObjRef& owner = Ref(self);
        TObjectList objects;
        owner.GetLinkList(field, 1, objects);
        // The list gets the owner and field, which is what makes later LinksAdd and LinksRemove
        // calls reach the field. The field's target table decides the script class of the list.
        return NewLinks(objects, owner, field, owner.GetLinkTargetTable(field));
    });
}
// The array is a copy, as with the other array getters: changing its elements leaves the field
// alone until the script assigns the array back.
void* GetRectList(QulObj* self, int32_t field) {
    return NativeGuard([&] {
        TRectList list;
        Ref(self).GetRectList(field, list);
        return NumberArray("rect[]", list);
    });
}
void* GetPointList(QulObj* self, int32_t field) {
    return NativeGuard([&] {
        TPointList list;
        Ref(self).GetPointList(field, list);
        return NumberArray("point[]", list);
    });
}
void* GetIntList(QulObj* self, int32_t field) {
    return NativeGuard([&] {
        TIntList list;
        Ref(self).GetIntList(field, list);
        return NumberArray("int[]", list);
    });
}
void* GetFloatList(QulObj* self, int32_t field) {
    return NativeGuard([&] {
        TFloatList list;
        Ref(self).GetFloatList(field, list);
        return NumberArray("float[]", list);
    });
}
void* GetStringList(QulObj* self, int32_t field) {
    return NativeGuard([&] {
        TStringList list;
        Ref(self).GetStringList(field, list);
        return StringArray(list);
    });
}
void* GetPathList(QulObj* self, int32_t field) {
    return NativeGuard([&] {
        TStringList list;
        Ref(self).GetPathList(field, list);
        return StringArray(list);
    });
}
void* GetSpriteList(QulObj* self, int32_t field) {
    return NativeGuard([&] {
        TSpriteList list;
        Ref(self).GetSpriteList(field, list);
        ScriptArray* array = NewScriptArray("sprite[]", int64_t(list.size()), int64_t(sizeof(TSprite)));
        // Each sprite is copy-constructed rather than copied as bytes, so its copy constructor
        // runs for the array's own element.
        for (size_t i = 0; i < list.size(); ++i) new (&array->Elements<TSprite>()[i]) TSprite(list[i]);
        return array;
    });
}
void* GetTextList(QulObj* self, int32_t field) {
    return NativeGuard([&] {
        const TTextList* list = nullptr;
        const int32_t count = Ref(self).GetTextListView(field, list);
        // The view may come back null or with no entries; both give an empty array.
        const size_t n = list && count > 0 ? list->size() : 0;
        ScriptArray* array = NewScriptArray("text[]", int64_t(n), int64_t(sizeof(OrvekTextRecord)));
        for (size_t i = 0; i < n; ++i) {
            // The record is constructed first because the assignments below need live members to
            // assign to.
            auto* record = new (&array->Elements<OrvekTextRecord>()[i]) OrvekTextRecord();
            record->text = (*list)[i].text;
            record->sound = (*list)[i].path;
            record->language = (*list)[i].languageId;
        }
        return array;
    });
}
void* GetBoolList(QulObj* self, int32_t field) {
    return NativeGuard([&] {
        TBoolList list;
        Ref(self).GetBoolList(field, list);
        ScriptArray* array = NewScriptArray("bool[]", list.count, 1);
        // The model's list is read through Get and spread out to one byte per element, holding 0
        // or 1.
        for (int64_t i = 0; i < list.count; ++i) array->Elements<uint8_t>()[i] = list.Get(i) ? 1 : 0;
        return array;
    });
}

// ---- the field setters: the notification is on

TQulObjRef Target(QulObj* self) { return TQulObjRef(Ref(self)); }

// The setters work on a copy of the reference, since Ref gives a const one. The copy still names
// the same object, so the change reaches it.
void SetBool(QulObj* self, bool value, int32_t field) { Target(self).SetBool(field, value); }
void SetInt(QulObj* self, int32_t value, int32_t field) { Target(self).SetInt(field, value); }
void SetFloat(QulObj* self, float value, int32_t field) { Target(self).SetFloat(field, value); }
void SetString(QulObj* self, const OrvekString* value, int32_t field) {
    NativeGuard([&] {
        std::wstring wide;
        FromUTF8(wide, StringText(value));
        Target(self).SetString(field, wide);
    });
}
void SetPath(QulObj* self, const OrvekWString* value, int32_t field) {
    NativeGuard([&] { Target(self).SetPath(field, WStringWide(value)); });
}
void SetPoint(QulObj* self, const OrvekPoint* value, int32_t field) {
    Target(self).SetPoint(field, TPoint(value->x, value->y));
}
void SetRect(QulObj* self, const OrvekRect* value, int32_t field) {
    Target(self).SetRect(field, TRect(value->x, value->y, value->w, value->h));
}
void SetSprite(QulObj* self, const TSprite* value, int32_t field) {
    NativeGuard([&] { Target(self).SetSprite(field, *value); });
}
// A null value is passed on as the empty reference, so the field then links to no object.
void SetLink(QulObj* self, QulObj* value, int32_t field) { Target(self).SetLink(field, Ref(value), true); }
void SetLinkList(QulObj* self, QulLinks* value, int32_t field) {
    // Storing no list would silently empty the field.
    if (!value) RaiseFail("links is null");
    // The entries are copied to this field, but the list keeps its own binding: a later LinksAdd
    // on it writes to the field it was read from, not to this one.
    NativeGuard([&] { Target(self).SetLinkList(field, value->entries, true); });
}
void SetRectList(QulObj* self, void* value, int32_t field) {
    NativeGuard([&] { Target(self).SetRectList(field, ArrayValues<TRect>(value)); });
}
void SetPointList(QulObj* self, void* value, int32_t field) {
    NativeGuard([&] { Target(self).SetPointList(field, ArrayValues<TPoint>(value)); });
}
void SetIntList(QulObj* self, void* value, int32_t field) {
    NativeGuard([&] { Target(self).SetIntList(field, ArrayValues<int32_t>(value)); });
}
void SetFloatList(QulObj* self, void* value, int32_t field) {
    NativeGuard([&] { Target(self).SetFloatList(field, ArrayValues<float>(value)); });
}
void SetStringList(QulObj* self, void* value, int32_t field) {
    NativeGuard([&] { Target(self).SetStringList(field, StringValues(value)); });
}
void SetPathList(QulObj* self, void* value, int32_t field) {
    NativeGuard([&] { Target(self).SetPathList(field, StringValues(value)); });
}
void SetSpriteList(QulObj* self, void* value, int32_t field) {
    NativeGuard([&] {
        TSpriteList list;
        // Sprites are copied one at a time through their copy constructor, as in GetSpriteList.
        for (int64_t i = 0; i < Length(value); ++i)
            list.push_back(static_cast<ScriptArray*>(value)->Elements<TSprite>()[i]);
        Target(self).SetSpriteList(field, list);
    });
}
void SetTextList(QulObj* self, void* value, int32_t field) {
    NativeGuard([&] {
        // Sized up front, then filled by index; the record's sound goes to path and its language
        // to languageId, the mirror of GetTextList.
        TTextList list(size_t(Length(value)));
        for (size_t i = 0; i < list.size(); ++i) {
            const OrvekTextRecord& record = static_cast<ScriptArray*>(value)->Elements<OrvekTextRecord>()[i];
            list[i].text = record.text;
            list[i].path = record.sound;
            list[i].languageId = record.language;
        }
        Target(self).SetTextList(field, list);
    });
}
void SetBoolList(QulObj* self, void* value, int32_t field) {
    NativeGuard([&] {
        TBoolList list;
        for (int64_t i = 0; i < Length(value); ++i)
            list.Append(static_cast<ScriptArray*>(value)->Elements<uint8_t>()[i] != 0);
        Target(self).SetBoolList(field, list);
    });
}

// ---- the data model's script hooks

class TScriptObjectHooks : public IScriptObjectHooks {
public:
    // The model knows script objects as opaque pointers and counts them through these two calls.
    void AddRef(TScriptObject* object) override { ScriptObjectAddRef(object); }
    void Release(TScriptObject* object) override { ScriptObjectRelease(object); }
    // A listener's one slot: OnEvent(QulField field, QulObjPtr ptr).
    void CallChangeHandler(TScriptObject* handler, int32_t fieldId, TQuillmoranObject* object) override {
        // No handler means nothing to call, and this is not an error.
        if (!handler) return;
        // The function given to TrapCall captures nothing, so the arguments travel through this
        // struct by address.
        struct TCall {
            void* handler;
            int32_t field;
            TQuillmoranObject* object;
        } call{handler, fieldId, object};
        // A script error inside the handler is noticed by comparing this count afterwards: 3
        // before and 4 after means the handler failed.
        const uint64_t errors = RuntimeErrorCount();
        TrapCall(
            [](void* data) -> uint64_t {
                auto* c = static_cast<TCall*>(data);
                // The first word of a script object is its table pointer, and entry 0 is the
                // handler's one method.
                void** table = *static_cast<void***>(c->handler);
                // The object is passed as the address of a pointer, the same form PtrGetObj reads.
                reinterpret_cast<void (*)(void*, int32_t, TQuillmoranObject* const*)>(table[0])(c->handler, c->field,
                                                                                                &c->object);
                return 1;
            },
            &call);
        // Thrown after TrapCall has returned, so the C++ exception starts in the model's calling
        // code and not inside the script call.
        if (RuntimeErrorCount() != errors) throw TScriptRuntimeError(LastRuntimeError());
    }
};

TScriptObjectHooks gHooks;
// What was installed before, kept so that RemoveScriptObjectHooks can put it back.
IScriptObjectHooks* gPreviousHooks = nullptr;
bool gHooksInstalled = false;

}  // namespace

void SetEngineDataSet(TQuillmoran* dataSet) { gDataSet = dataSet; }
TQuillmoran* EngineDataSet() { return gDataSet; }

// Repeated calls for one object return the same wrapper while it stays cached, so scripts can
// share it. An empty reference has no object to cache on and gets a new wrapper each time. In both
// cases the caller owns one reference.
QulObj* GetScriptWrapper(const TQulObjRef& reference) {
    if (reference.IsEmpty()) return MakeWrapper(reference, WrapperTable());
    TQuillmoranObject* object = reference.Get();
    auto* cached = reinterpret_cast<QulObj*>(object->GetCachedWrapper());
    if (!cached) {
        // The object's slot holds this first reference.
        cached = MakeWrapper(reference, ClassTableOf(reference));
        object->SetCachedWrapper(reinterpret_cast<TScriptObject*>(cached));
    }
    // This second reference is the caller's: a wrapper just made leaves with a count of 2, one for
    // the object's slot and one for the caller.
    ScriptObjectAddRef(cached);
    return cached;
}

// Skips the cache in both directions: it neither looks for a cached wrapper nor stores the new
// one. The single reference is the caller's.
QulObj* NewScriptWrapper(const TQulObjRef& reference) {
    return MakeWrapper(reference, reference.IsEmpty() ? WrapperTable() : ClassTableOf(reference));
}

const TQulObjRef& WrappedReference(const void* wrapper) { return Ref(static_cast<const QulObj*>(wrapper)); }

// Copies the entries and the owner, so the new list does not depend on the arguments afterwards.
// Pass -1 as ownerField for a list that belongs to no field.
QulLinks* NewLinks(const TObjectList& objects, const TQulObjRef& owner, int32_t ownerField, int32_t tableId) {
    auto* links = static_cast<QulLinks*>(orvekgen::ScriptAllocate(sizeof(QulLinks)));
    // The class table is found in three steps: the one for tableId, then the general one under id
    // -2, then the plain table. With only id -2 registered, a list for table 7 gets the general
    // class.
    void** general = TableFor(gListClassTables, -2, const_cast<void**>(kPlainLinksTable + 1));
    links->table = TableFor(gListClassTables, tableId, general);
    links->count = 1;
    new (&links->entries) TObjectList(objects);
    new (&links->owner) TQulObjRef(owner);
    links->ownerField = ownerField;
    return links;
}

// An id outside -2 to 43 is ignored. The new table applies to wrappers made from now on; a cached
// wrapper keeps the one it was given.
void SetTableClassTable(int32_t tableId, void** table) {
    if (tableId + 2 >= 0 && tableId + 2 < kTableSlots) gTableClassTables[tableId + 2] = table;
}
void SetListClassTable(int32_t tableId, void** table) {
    if (tableId + 2 >= 0 && tableId + 2 < kTableSlots) gListClassTables[tableId + 2] = table;
}
void SetWrapperTable(void** table) { gWrapperTable = table; }
// Resets where new objects find their tables, so later ones use the plain tables. Objects that
// already exist keep their pointers.
void ForgetEngineTables() {
    gWrapperTable = nullptr;
    for (int32_t i = 0; i < kTableSlots; ++i) gTableClassTables[i] = gListClassTables[i] = nullptr;
}

namespace bridge {

// The table goes back to the plain wrapper's (a derived part is gone by now)
// and the reference goes.
void Destroy(void* self, int32_t flags) {
    auto* wrapper = static_cast<QulObj*>(self);
    wrapper->table = WrapperTable();
    // Called by hand because the member was constructed in place; free alone would leave its hold
    // on the object in force.
    wrapper->ref.~TQulObjRef();
    if (flags & 1) std::free(self);
}

void LinksDestroy(void* self, int32_t flags) {
    auto* links = static_cast<QulLinks*>(self);
    // Both members were constructed in place by NewLinks and must be destroyed before the memory
    // goes.
    links->entries.~TObjectList();
    links->owner.~TQulObjRef();
    if (flags & 1) std::free(self);
}

OrvekString* Name(OrvekString* out, QulObj* self) {
    const TCountedString& name = Ref(self).GetName();
    const int64_t size = name.GetSize();
    return MakeString(out, name.CStr(), size > 0 ? uint64_t(size - 1) : 0);
}
int32_t Id(QulObj* self) { return Ref(self).GetObjectKey().id; }
int32_t TableId(QulObj* self) { return Ref(self).GetObjectKey().tableId; }
QulObj* Parent(QulObj* self) { return GetScriptWrapper(Ref(self).GetParent()); }
int32_t ParentField(QulObj* self) { return Ref(self).GetParentField(); }
// A null other gives false whatever self is, so two nulls do not compare equal and Neq gives true
// for them.
bool Eq(QulObj* self, QulObj* other) { return other && Ref(self).Equals(Ref(other)); }
bool Neq(QulObj* self, QulObj* other) { return !Eq(self, other); }
OrvekString* ToString(OrvekString* out, QulObj* self) {
    return NativeGuard([&] {
        const TQulObjRef& ref = Ref(self);
        const TLinkKey key = ref.GetObjectKey();
        char numbers[32];
        // Two 32-bit numbers with signs and commas take at most 24 characters and the terminator,
        // so 32 bytes are enough.
        std::snprintf(numbers, sizeof(numbers), ",%d,%d", key.id, key.tableId);
        // An object named Door with id 12 in table 3 reads "qulobj:Door,12,3".
        return MakeString(out, std::string("qulobj:") + ref.GetName().CStr() + numbers);
    });
}

// The data type decides the signature behind the address: small values and objects are returned
// directly, while strings, paths, points, rects and sprites are written through an out pointer. An
// unlisted type gives null.
void* FieldGetter(int32_t dataType) {
    switch (dataType) {
    case kFieldBool: return Code(&GetBool);
    case kFieldInt: return Code(&GetInt);
    case kFieldString: return Code(&GetString);
    case kFieldPath: return Code(&GetPath);
    case kFieldFloat: return Code(&GetFloat);
    case kFieldRectList: return Code(&GetRectList);
    case kFieldSpriteList: return Code(&GetSpriteList);
    case kFieldPointList: return Code(&GetPointList);
    case kFieldStringList: return Code(&GetStringList);
    case kFieldIntList: return Code(&GetIntList);
    case kFieldPathList: return Code(&GetPathList);
    case kFieldFloatList: return Code(&GetFloatList);
    case kFieldPoint: return Code(&GetPoint);
    case kFieldRect: return Code(&GetRect);
    case kFieldSprite: return Code(&GetSprite);
    case kFieldLink: return Code(&GetLink);
    case kFieldLinkList: return Code(&GetLinkList);
    case kFieldTextList: return Code(&GetTextList);
    case kFieldBoolList: return Code(&GetBoolList);
    default: return nullptr;
    }
}

// Covers the same data types as FieldGetter; a type added to one needs its partner in the other.
// The setters take the object, the value and then the field id.
void* FieldSetter(int32_t dataType) {
    switch (dataType) {
    case kFieldBool: return Code(&SetBool);
    case kFieldInt: return Code(&SetInt);
    case kFieldString: return Code(&SetString);
    case kFieldPath: return Code(&SetPath);
    case kFieldFloat: return Code(&SetFloat);
    case kFieldRectList: return Code(&SetRectList);
    case kFieldSpriteList: return Code(&SetSpriteList);
    case kFieldPointList: return Code(&SetPointList);
    case kFieldStringList: return Code(&SetStringList);
    case kFieldIntList: return Code(&SetIntList);
    case kFieldPathList: return Code(&SetPathList);
    case kFieldFloatList: return Code(&SetFloatList);
    case kFieldPoint: return Code(&SetPoint);
    case kFieldRect: return Code(&SetRect);
    case kFieldSprite: return Code(&SetSprite);
    case kFieldLink: return Code(&SetLink);
    case kFieldLinkList: return Code(&SetLinkList);
    case kFieldTextList: return Code(&SetTextList);
    case kFieldBoolList: return Code(&SetBoolList);
    default: return nullptr;
    }
}

// A null element has no object to hold: it is left out.
QulLinks* LinksNew(void* array) {
    return NativeGuard([&] {
        TObjectList objects;
        for (int64_t i = 0; i < Length(array); ++i)
            if (auto* element = static_cast<QulObj*>(static_cast<ScriptArray*>(array)->Elements<void*>()[i]))
                objects.push_back(element->ref);
        // No owner, field -1 and the general list class: changes to this list stay in the list.
        return NewLinks(objects, TQulObjRef(), -1, -2);
    });
}

// A null or empty object is ignored. Duplicates are kept, so adding the same object twice gives
// two entries.
void LinksAdd(QulLinks* self, QulObj* object) {
    if (!object || Ref(object).IsEmpty()) return;
    NativeGuard([&] {
        self->entries.push_back(object->ref);
        WriteBack(self);
    });
}

void LinksRemove(QulLinks* self, QulObj* object) {
    if (!object || Ref(object).IsEmpty()) return;
    NativeGuard([&] {
        for (auto entry = self->entries.begin(); entry != self->entries.end(); ++entry)
            if (entry->Equals(object->ref)) {
                // Removes the first match and stops, as erase invalidates the iterator: taking A
                // from A, B, A leaves B, A.
                self->entries.erase(entry);
                break;
            }
        // Runs even when nothing matched, so the field is stored again with the same entries.
        WriteBack(self);
    });
}

QulObj* LinksIndex(QulLinks* self, int32_t index) {
    // The cast folds the negative check into the upper one: -1 becomes 4294967295, which is past
    // the end. Scripts get null here, where the enumerator's Current raises an error.
    if (uint32_t(index) >= self->entries.size()) return nullptr;
    return GetScriptWrapper(self->entries[size_t(index)]);
}

// A linear search that returns the first entry with exactly this name; later entries of the same
// name are not reached.
QulObj* LinksIndexName(QulLinks* self, const OrvekString* name) {
    for (const TQulObjRef& entry : self->entries)
        if (SameName(entry.GetName(), name)) return GetScriptWrapper(entry);
    return nullptr;
}

int32_t LinksLen(QulLinks* self) { return int32_t(self->entries.size()); }

void* LinksToArray(QulLinks* self) {
    return NativeGuard([&] {
        std::string className = "object[]";
        // The first entry alone names the element class, so in a list of mixed tables the array is
        // typed after entry 0.
        if (!self->entries.empty() && gDataSet) {
            const std::string singular =
                gDataSet->GetTableSingularName(self->entries.front().GetObjectKey().tableId, false) + "[]";
            // The specific class is used just when a main table exists for it; otherwise the array
            // stays "object[]".
            if (orvekgen::MainTableAddress(GlobalClassTable().Lookup(InternName(std::string_view(singular)))))
                className = singular;
        }
        // The elements are 8-byte pointers, and each holds the reference GetScriptWrapper
        // returned.
        ScriptArray* array = NewScriptArray(className.c_str(), int64_t(self->entries.size()), 8);
        for (size_t i = 0; i < self->entries.size(); ++i)
            array->Elements<void*>()[i] = GetScriptWrapper(self->entries[i]);
        return array;
    });
}

void* LinksGetEnumerator(QulLinks* self) {
    auto* e = static_cast<LinksEnumerator*>(orvekgen::ScriptAllocate(sizeof(LinksEnumerator)));
    e->table = const_cast<void**>(kLinksEnumeratorTable + 1);
    e->count = 1;
    e->links = self;
    e->index = -1;
    // Keeps the list alive for the whole loop, even if the script drops its own reference
    // meanwhile.
    ScriptObjectAddRef(self);
    return e;
}

// The table's own objects come as new wrappers, not the cached ones.
QulObj* TableIndexName(const OrvekString* name, int32_t tableId) {
    return NativeGuard([&]() -> QulObj* {
        TTable* table = nullptr;
        if (!gDataSet || !gDataSet->GetTableByIndex(tableId, table) || !table) return nullptr;
        std::wstring wide;
        FromUTF8(wide, StringText(name));
        TQulObjRef found;
        // A name that is not found gives null, not a wrapper around an empty reference.
        if (!table->FindObjectByName(wide, found) || found.IsEmpty()) return nullptr;
        return NewScriptWrapper(found);
    });
}

// A missing table or a failed index lookup gives null. The caller owns the new wrapper.
QulObj* TableIndex(int32_t index, int32_t tableId) {
    TTable* table = nullptr;
    TQuillmoranObject* object = nullptr;
    if (!gDataSet || !gDataSet->GetTableByIndex(tableId, table) || !table || !table->GetObjectAt(object, index))
        return nullptr;
    return NewScriptWrapper(TQulObjRef(object));
}

// A missing data set or table counts as empty, which also ends a TableEnumerator loop at its first
// step.
int32_t TableLen(int32_t tableId) {
    TTable* table = nullptr;
    if (!gDataSet || !gDataSet->GetTableByIndex(tableId, table) || !table) return 0;
    return table->GetObjectCount();
}

void* TableGetEnumerator(int32_t tableId) {
    auto* e = static_cast<TableEnumerator*>(orvekgen::ScriptAllocate(sizeof(TableEnumerator)));
    e->table = const_cast<void**>(kTableEnumeratorTable + 1);
    e->count = 1;
    // Just the id is kept, so each step finds the table anew in the current data set.
    e->tableId = tableId;
    e->index = -1;
    return e;
}

// Takes the address of an object pointer, as a change listener receives it. A null address is
// treated like a null object.
QulObj* PtrGetObj(void* const* pointer) {
    return GetScriptWrapper(TQulObjRef(static_cast<TQuillmoranObject*>(pointer ? *pointer : nullptr)));
}

void* GetGame() {
    // Without a data set the result is a plain null, not an empty wrapper.
    if (!gDataSet) return nullptr;
    return GetScriptWrapper(gDataSet->GetGameObject());
}

}  // namespace bridge

void InstallScriptObjectHooks() {
    // A second install would save our own hooks as the previous ones, and removal would then put
    // them back instead of the real predecessor.
    if (gHooksInstalled) return;
    gPreviousHooks = SetScriptObjectHooks(&gHooks);
    gHooksInstalled = true;
}

void RemoveScriptObjectHooks() {
    // Without a matching install there is nothing saved, and restoring would replace the current
    // hooks with null.
    if (!gHooksInstalled) return;
    SetScriptObjectHooks(gPreviousHooks);
    gPreviousHooks = nullptr;
    gHooksInstalled = false;
}

// Object and wrapper point at each other, through the slot and through the wrapper's reference;
// clearing the slots cuts that circle.
void ReleaseCachedWrappers(TQuillmoran& dataSet) {
    auto drop = [](TQuillmoranObject* object) {
        if (object && object->GetCachedWrapper()) object->SetCachedWrapper(nullptr);
    };
    // The game object is fetched on its own as well as through the table walk; if it turns up in
    // both, the second visit finds an empty slot and does nothing.
    drop(dataSet.GetGameObjectPtr());
    for (TTable* table : dataSet.GetTablesInOrder()) {
        if (!table) continue;
        for (int32_t i = 0; i < table->GetObjectCount(); ++i) {
            TQuillmoranObject* object = nullptr;
            if (table->GetObjectAt(object, i)) drop(object);
        }
    }
}

}  // namespace orvekrt
