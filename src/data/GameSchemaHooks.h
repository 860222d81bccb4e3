#pragma once

#include <cstdint>

#include "data/QulObjRef.h"

class TQuillmoran;
class TQuillmoranObject;
class TTypeGroup;

// A new object of the table, created under the parent into its field (a
// child it owns), with the table's create hook run on it; empty when the
// parent is empty or the table does not exist.
TQulObjRef CreateChildObject(TQuillmoranObject* parent, int32_t tableId, int32_t fieldId);
// The objects of a table in id order, or sorted by order.
void ListObjectsOfTable(const TQuillmoran& dataSet, int32_t tableId, TObjectList& out, bool sorted);

// The per-object hooks of the game tables: the create hook gives a new
// object its starting values and children, the second hook gives an object
// read from a project its play-state values, the display-name hook the text
// an editor shows. Each installer sets the hooks its table has.
void InstallScenesHooks(TTypeGroup& group);
void InstallObjectsHooks(TTypeGroup& group);
void InstallConditionsHooks(TTypeGroup& group);
void InstallActionsHooks(TTypeGroup& group);
void InstallActionPartsHooks(TTypeGroup& group);
void InstallActiveActionsHooks(TTypeGroup& group);
void InstallCharactersHooks(TTypeGroup& group);
void InstallInterfacesHooks(TTypeGroup& group);
void InstallButtonsHooks(TTypeGroup& group);
void InstallAnimationsHooks(TTypeGroup& group);
void InstallActiveAnimationsHooks(TTypeGroup& group);
void InstallTextsHooks(TTypeGroup& group);
void InstallActiveTextsHooks(TTypeGroup& group);
