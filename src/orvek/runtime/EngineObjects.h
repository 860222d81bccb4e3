#pragma once
// The engine object bridge: how scripts see the objects of the game's data
// set. Every engine object handed to a script becomes a counted wrapper that
// holds one reference to it; the wrapper is made once and cached in the
// object, so the same object always reaches scripts as the same wrapper.
// Link-list fields come as links objects that remember their owner and field
// and write themselves back when they change; tables and links are walked by
// enumerators with the Enumerator<T> slot order (destructor, MoveNext,
// Reset, Current).
#include <cstdint>

#include "data/model/QulObjRef.h"
#include "orvek/semantic/FrontEndSupport.h"

class TQuillmoran;

namespace orvekrt {

// Ids of the data model the bridge names (the data model's own name header
// clashes with the script names' NameId).
inline constexpr int32_t kCharactersTable = 0;
inline constexpr int32_t kButtonsTable = 2;
inline constexpr int32_t kObjectsTable = 6;
inline constexpr int32_t kActionPartCommandField = 179;
inline constexpr int32_t kShaderCompiledField = 823;
inline constexpr int32_t kBlockContainerCodeField = 903;

struct QulObj {
    void** table;
    uint64_t count;
    TQulObjRef ref;  // the script field "__obj"
};

struct QulLinks {
    void** table;
    uint64_t count;
    TObjectList entries;
    TQulObjRef owner;  // empty for a free-standing list
    int32_t ownerField;
};

// The data set scripts see (the tables of the plural classes, the game
// object); null while no game runs.
void SetEngineDataSet(TQuillmoran* dataSet);
TQuillmoran* EngineDataSet();

// The wrapper of the referenced object with one reference for the caller:
// the object's cached wrapper (made and cached on first use, with the class
// of its table), or a fresh uncached one for an empty reference.
QulObj* GetScriptWrapper(const TQulObjRef& reference);
// A new uncached wrapper (count 1) with the class of the object's table.
QulObj* NewScriptWrapper(const TQulObjRef& reference);
// The referenced object of a wrapper; empty for null.
const TQulObjRef& WrappedReference(const void* wrapper);

// A new links object (count 1) with the list class of the table (-2 the
// general list); a list with an owner field writes itself back there when
// it changes.
QulLinks* NewLinks(const TObjectList& objects, const TQulObjRef& owner, int32_t ownerField, int32_t tableId);

// The class tables the objects take: the wrappers by table id (-1 the game
// object), the links objects by the table of their entries (-2 the general
// list). Until the classes are generated the plain tables serve.
void SetTableClassTable(int32_t tableId, void** table);
void SetListClassTable(int32_t tableId, void** table);
void SetWrapperTable(void** table);
void ForgetEngineTables();

// ---- natives (by the member they implement)
namespace bridge {
void Destroy(void* self, int32_t flags);
void LinksDestroy(void* self, int32_t flags);
OrvekString* Name(OrvekString* out, QulObj* self);
int32_t Id(QulObj* self);
int32_t TableId(QulObj* self);
QulObj* Parent(QulObj* self);
int32_t ParentField(QulObj* self);
bool Eq(QulObj* self, QulObj* other);
bool Neq(QulObj* self, QulObj* other);
OrvekString* ToString(OrvekString* out, QulObj* self);
// The accessors of a field of that data type (null for the types without
// a script property); each takes the field id last.
void* FieldGetter(int32_t dataType);
void* FieldSetter(int32_t dataType);

QulLinks* LinksNew(void* array);
void LinksAdd(QulLinks* self, QulObj* object);
void LinksRemove(QulLinks* self, QulObj* object);
QulObj* LinksIndex(QulLinks* self, int32_t index);
QulObj* LinksIndexName(QulLinks* self, const OrvekString* name);
int32_t LinksLen(QulLinks* self);
void* LinksToArray(QulLinks* self);
void* LinksGetEnumerator(QulLinks* self);

QulObj* TableIndexName(const OrvekString* name, int32_t tableId);
QulObj* TableIndex(int32_t index, int32_t tableId);
int32_t TableLen(int32_t tableId);
void* TableGetEnumerator(int32_t tableId);

QulObj* PtrGetObj(void* const* pointer);
void* GetGame();
}  // namespace bridge

// ---- the data model's hooks for script objects (counted references and
// change handlers).
void InstallScriptObjectHooks();
void RemoveScriptObjectHooks();

// Drops the wrappers cached in the data set's objects (the cycle object ->
// wrapper -> object would keep both alive past the data set).
void ReleaseCachedWrappers(TQuillmoran& dataSet);

}  // namespace orvekrt
