#pragma once
// The classes scripts see the game's data model through: QulObj and one
// class per table (the game object's included) whose properties read and
// write the object's fields, a plural companion per table whose static
// members index the table, a list class per table for link lists (and the
// general QulObjList), the enumeration QulField of every field id, the raw
// pointer QulObjPtr and the two text hook lists. The registration builds
// them from the data set's own tables and fields.
#include <cstdint>
#include <string>
#include <vector>

class TQuillmoran;

namespace orvekrt {

// Registers the classes before the built-in registration resolves its
// classes (the behaviour classes derive from table classes).
void RegisterEngineClasses(const TQuillmoran& dataSet);
// Once the library units are loaded: the enumerators of lists and tables
// (they answer the library's Enumerator<T>), the class tables the wrappers
// take, and the global "game".
void FinishEngineClasses(TQuillmoran& dataSet);
void ShutdownEngineClasses();

// Beside each item of QulField, in item order: the table the field belongs
// to (-1 for the game object) and its data type.
struct TFieldTableType {
    int32_t tableId;
    int32_t dataType;
};
const std::vector<TFieldTableType>& QulFieldTableTypes();

// The property name a field gets on its table's class (the field's name
// without its table's prefix, renamed where it would meet a member of
// QulObj); empty for a field without a property.
std::string EnginePropertyName(const TQuillmoran& dataSet, int32_t tableId, int32_t fieldId, int32_t dataType);

}  // namespace orvekrt
