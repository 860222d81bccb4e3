#pragma once
// The sequence of writer calls that a whole data set makes, shared by the XML
// and the binary form: the root element ("SaveGame" with only its version
// for a savegame writer, else "QuillmoranAdventure" with projectType,
// revision and version), the game object, then every table in registration
// order that takes part in the writer's kind of file.
#include <cstdint>

class TQuillmoran;
class TProjectFileWriter;
class TProgressTarget;

// Lays the data set out for its own version first, sets the writer's read and
// write versions to it, and posts "ProgressSave%s" to the progress target
// before the game object (table id -1) and before each table. False when the
// game object is missing or cannot be written; the root is then left open.
bool WriteProjectElements(TQuillmoran* dataSet, TProjectFileWriter* writer, TProgressTarget* progressTarget);

// Lays every type group out for the version when it is laid out for another
// one. Only the dynamic blocks of objects differ between such layouts: the
// objects that exist give theirs up before and get new ones after.
void LayOutDataSetFor(TQuillmoran* dataSet, int32_t version);
