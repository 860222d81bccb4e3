#pragma once
// The player's use of the container archives: a game packed into a container,
// the further containers a game lists, and decoding a savegame.
#include <string>
#include <vector>

#include "game/control/GameFileLocator.h"

class TGameControl;

// For a game file that is a container: checks it opens with the password,
// finds its project (the first entry whose name ends in ".qzb" or ".qzt"),
// registers it and turns container look-ups on with the game's folder as
// their root. False, with the reason logged, when it does not open or holds
// no project.
bool OpenGameContainer(TGameFile& file, const std::wstring& password);
// The index of the container's project entry (its name in entry), or -1,
// logged, when the container does not open or holds no project. Nothing is
// registered.
int FindContainerProject(const std::wstring& path, const std::wstring& password, std::wstring& entry);

// Registers the containers a game lists, each named relative to the game's
// folder. A name that leads outside the folder is refused with an error; a
// container that is missing queues the engine event "ComposedFileMissing"
// with its name (when a game control exists) and the game goes on without
// it, as it does without one that does not open (logged). Answers how many
// were registered.
int RegisterListedContainers(const std::vector<std::wstring>& names, const std::wstring& folder,
                             const std::wstring& password, TGameControl* control);

// Forgets every container of the game and turns container look-ups off.
void CloseGameContainers();

// Writes every entry of a savegame file, decoded, into the folder
// savegame + ".decoded" (created when missing), each file under its entry
// name. False, with the reason logged, when the savegame does not open with
// the password or an entry cannot be read or written.
bool DecodeSavegame(const std::wstring& savegame, const std::wstring& password, std::wstring& folder);
