/*
 * Connects container archives to the running game in two separate ways. For play, an archive is
 * first probed for its project and then registered, so that later look-ups can reach its entries;
 * the listed containers join the same registry, and closing empties it again. Decoding a savegame
 * leaves that registry alone: it reads the archive through a local object and writes plain files
 * to disk.
 */
#include "game/control/GameContainers.h"

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "base/WString.h"
#include "data/files/ComposedFile.h"
#include "data/files/ContainerRegistry.h"
#include "game/control/GameControl.h"

namespace {

// The test runs on a lower-case copy, so "Game.QZB" counts as well, and the caller's name keeps
// its case.
bool IsProjectEntry(const std::wstring& name) {
    std::wstring lower = name;
    MakeLower(lower);
    return EndsWith(lower, L".qzb") || EndsWith(lower, L".qzt");
}

}  // namespace

// The scan follows entry order and stops at the first match; entry is left as it was when the
// answer is -1.
int FindContainerProject(const std::wstring& path, const std::wstring& password, std::wstring& entry) {
    TComposedFile container;
    if (!container.Open(path, password)) return -1;
    for (int i = 0; i < container.GetEntryCount(); ++i) {
        if (!IsProjectEntry(container.GetEntry(i).name)) continue;
        entry = container.GetEntry(i).name;
        return i;
    }
    if (LogLevel >= 0)
        LogMessage(0, L"OpenGameContainer: %s holds no project (no entry ending in .qzb or .qzt)",
                   ShownPath(path).c_str());
    return -1;
}

bool OpenGameContainer(TGameFile& file, const std::wstring& password) {
    std::wstring project;
    // Probing comes before registering, so an archive without a project changes neither the
    // registry nor file.
    if (FindContainerProject(file.path, password, project) < 0) return false;
    if (!RegisterContainer(file.path, password)) return false;
    file.projectEntry = project;
    SetContainerRoot(file.folder);
    SetContainersEnabled(true);
    if (LogLevel > 1)
        LogMessage(2, L"Project %s in container %s", ShownPath(file.projectEntry).c_str(),
                   ShownPath(file.path).c_str());
    return true;
}

int RegisterListedContainers(const std::vector<std::wstring>& names, const std::wstring& folder,
                             const std::wstring& password, TGameControl* control) {
    int registered = 0;
    for (const std::wstring& name : names) {
        std::wstring path;
        // A refused name costs only itself: the loop goes on with the next one.
        if (!ResolveContainedPath(folder, name, path, L"open the container")) continue;
        if (!FileExists(path)) {
            if (LogLevel > 0)
                LogMessage(1, L"RegisterListedContainers: container %s is missing", ShownPath(path).c_str());
            if (control) control->QueueEngineEvent(L"ComposedFileMissing", name);
            continue;
        }
        if (RegisterContainer(path, password)) ++registered;
    }
    return registered;
}

void CloseGameContainers() {
    UnregisterContainers();
    CloseAuxContainer();
    SetContainersEnabled(false);
}

bool DecodeSavegame(const std::wstring& savegame, const std::wstring& password, std::wstring& folder) {
    TComposedFile container;
    if (!container.Open(savegame, password)) return false;
    folder = savegame + L".decoded";
    // Remembered before the folder is made, because a failure may remove only a folder that this
    // call created.
    const bool madeFolder = !DirExists(folder);
    if (madeFolder && !MakeDir(folder)) return false;
    std::vector<std::wstring> written;
    // A failed decode takes back what it wrote, so no half-decoded or empty
    // folder is left behind.
    auto fail = [&]() {
        for (const std::wstring& file : written) RemoveFile(file);
        if (madeFolder) RemoveEmptyFolders(folder);
        return false;
    };
    for (int i = 0; i < container.GetEntryCount(); ++i) {
        const std::wstring& name = container.GetEntry(i).name;
        std::wstring target;
        // Unlike a listed container, one refused name here ends the whole decode.
        if (!ResolveContainedPath(folder, name, target, L"decode the savegame entry")) return fail();
        TMemoryBuffer content;
        if (!container.ReadEntry(i, content)) return fail();
        if (!CreateFolderOf(target)) return fail();
        if (!WriteFileAtomically(target, content.GetData(), content.GetLength())) return fail();
        // Listed only once fully written: if the third entry fails, the first two files are
        // removed.
        written.push_back(target);
        if (LogLevel > 1) LogMessage(2, L"Decoded %s to %s", ShownPath(name).c_str(), ShownPath(target).c_str());
    }
    return true;
}
