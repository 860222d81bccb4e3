#include "game/control/ProjectGameLoader.h"
#include "game/scene/ActionAreas.h"
#include "game/scene/RunningAnimations.h"

#include <cwctype>

#include "base/Format.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "data/files/ContainerRegistry.h"
#include "data/game/GameNames.h"
#include "data/files/ProjectLoader.h"
#include "data/files/ProjectReader.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/EmbeddedGame.h"
#include "game/control/GameContainers.h"
#include "game/control/GameControl.h"
#include "game/control/TextLanguage.h"

const wchar_t kSavegameStateKey[] = L"qrn_savedata.xml#g#-01#00000#";

namespace {

// The name the project is opened by: the game's folder is the current folder,
// and a container game's project is found among the container's entries.
std::wstring ProjectName(const TGameFile& file) {
    return file.kind == EGameFileKind::kContainer ? file.projectEntry : GetFullName(file.path);
}

std::wstring NameOf(const TQulObjRef& object) {
    return object.IsEmpty() ? std::wstring(L"(none)") : object.GetName().ToWide();
}

// Rounds of 5000 ms that the actions may run at start-up when the command
// line names the scene to begin in: a start action that waits for something
// that never comes must not hold the start for ever.
constexpr int32_t kStartActionRounds = 200;

// The start action runs at once. With a scene named on the command line the
// actions run to their end first, as if the time had passed, so the game
// begins in that scene with the start action's work done.
void RunStartActions(const TGameStartPoint& start) {
    TGameControl* control = GetGameControl();
    if (!control) return;
    TActionRunner& actions = control->Actions();
    if (!start.action.IsEmpty()) actions.StartAction(start.action);
    actions.RunActions(0, false);
    if (start.sceneFromCommandLine && !actions.RunActionsToEnd(5000, kStartActionRounds) && LogLevel > 0)
        LogMessage(1,
                   L"TProjectGameLoader::StartGame: the start actions still run after %d seconds; the game "
                   L"goes on with them",
                   kStartActionRounds * 5);
}

bool IsSlotNumber(const std::wstring& text) {
    if (text.empty() || text.size() > 9) return false;
    for (wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    return true;
}

}  // namespace

TGameStartHooks& GameStartHooks() {
    static TGameStartHooks hooks;
    return hooks;
}

TGameStartPoint RestoreFromSavegame(TQuillmoranGame& game, const std::wstring& savegame) {
    TGameStartPoint start;
    const TQulObjRef gameObject = game.GetGameObject();
    start.fromSavegame = true;
    start.scene = gameObject.GetLink(NameId::GameCurrentScene);
    start.character = gameObject.GetLink(NameId::GameCurrentCharacter);
    if (start.scene.IsEmpty()) {
        // Without a scene nothing would be drawn and nothing said why.
        start.scene = gameObject.GetLink(NameId::GameFirstScene);
        if (start.scene.IsEmpty() && !start.character.IsEmpty())
            start.scene = start.character.GetLink(NameId::CharacterStartScene);
        if (LogLevel >= 0)
            LogMessage(0,
                       L"Loading a savegame: the savegame %s has no current scene; the game enters its start scene %s",
                       savegame.c_str(), NameOf(start.scene).c_str());
    }
    // Saved in a dialog the updated game no longer has: the game goes on
    // outside it, and the log says why the dialog is gone.
    const TLinkKey dialog = gameObject.HasObject() ? gameObject->GetLinkValueOf(NameId::GameDialog).key : TLinkKey();
    if (dialog.id >= 0 && gameObject.GetLink(NameId::GameDialog).IsEmpty() && LogLevel > 0)
        LogMessage(1,
                   L"Loading a savegame: the savegame %s was saved in dialog %d, which the game no longer has; the "
                   L"game goes on without it",
                   savegame.c_str(), dialog.id);
    RestoreAnimations(game);
    if (TGameControl* control = GetGameControl()) control->Actions().LoadRunningActions(game);
    if (GameStartHooks().restoreSavegame) GameStartHooks().restoreSavegame(game);
    return start;
}

std::wstring SavegamePathFor(const std::wstring& option, const std::wstring& savegameFolder) {
    std::wstring folder = savegameFolder;
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L"\\";
    if (IsSlotNumber(option)) {
        const int32_t slot = int32_t(std::stol(option));
        return NormalizedPath(folder + Format(L"savegame%s%d.dat", slot < 10 ? L"0" : L"", slot));
    }
    if (IsAbsolutePath(option)) return NormalizedPath(option);
    return NormalizedPath(folder + option);
}

namespace {

// The savegame file that the command line's option names.
std::wstring SavegameOptionPath(const std::wstring& option) {
    TStandardPaths paths;
    return SavegamePathFor(option, paths.GetSavegameDir());
}

}  // namespace

TQuillmoranGame* TProjectGameLoader::Game() const {
    TGameControl* control = GetGameControl();
    return control ? control->GetGame() : nullptr;
}

bool TProjectGameLoader::OpenGame(const TGameFile& file, const TPlayerSettings& settings, TGameIdentity& identity) {
    TQuillmoranGame* game = Game();
    if (!game) {
        if (LogLevel >= 0) LogMessage(0, L"TProjectGameLoader::OpenGame: there is no game data set to load into");
        return false;
    }
    fSavegamePassword = settings.savegamePassword;
    const std::wstring name = ProjectName(file);
    const std::wstring password = GameContainerPassword(file, settings);
    int32_t version = -1;
    if (!game->Load(name, password, TLoadOptions{.loadMode = kLoadFirstPass}, version)) {
        if (LogLevel >= 0)
            LogMessage(0, L"TProjectGameLoader::OpenGame: the project %s of %s cannot be read", ShownPath(name).c_str(),
                       ShownPath(file.path).c_str());
        return false;
    }
    // A project from a newer editor still plays; its savegames would not
    // load in this player (they are refused by version).
    if (version > TQuillmoranGame::kCurrentVersion && LogLevel > 0)
        LogMessage(1,
                   L"The project %s has data version %d, newer than the %d this player knows; what it does not know "
                   L"is left out",
                   ShownPath(name).c_str(), version, TQuillmoranGame::kCurrentVersion);
    if (!ReadKeptGameObject(game)) return false;

    const TQulObjRef gameObject = game->GetGameObject();
    identity = TGameIdentity();
    identity.company = gameObject.GetString(NameId::GameCompanyName);
    identity.game = gameObject.GetString(NameId::GameGameName);
    const TPoint resolution = gameObject.GetPoint(NameId::GameWindowResolution);
    if (resolution.x > 0 && resolution.y > 0) {
        identity.width = resolution.x;
        identity.height = resolution.y;
    }
    identity.frameRate = gameObject.GetInt(NameId::GameLimitFramerate);
    if (LogLevel > 1)
        LogMessage(2, L"Game \"%s\" of \"%s\" (data version %d), %dx%d", identity.game.c_str(),
                   identity.company.c_str(), version, identity.width, identity.height);

    // The further containers belong to a packed game; a game of loose files
    // has its files beside it.
    if (file.kind == EGameFileKind::kContainer) {
        TStringList listed;
        gameObject.GetStringList(NameId::GameContainers, listed);
        std::vector<std::wstring> names;
        for (const TCountedString& entry : listed)
            if (entry.IsSet()) names.push_back(entry.ToWide());
        RegisterListedContainers(names, file.folder, password, GetGameControl());
    }
    return true;
}

bool TProjectGameLoader::LoadProject(const TGameFile& file, const TPlayerSettings& settings, TSignalSlot* progress) {
    TQuillmoranGame* game = Game();
    if (!game) return false;
    fSavegamePassword = settings.savegamePassword;
    const std::wstring name = ProjectName(file);
    if (!game->LoadProject(name, GameContainerPassword(file, settings), kLoadSecondPass, false,
                           TProgressReceiver{progress, nullptr})) {
        if (LogLevel >= 0)
            LogMessage(0, L"TProjectGameLoader::LoadProject: the project %s of %s cannot be loaded",
                       ShownPath(name).c_str(), ShownPath(file.path).c_str());
        return false;
    }
    // The language of the settings (-l, "Language") shows the texts from the start.
    SelectTextLanguage(*game, settings.language);
    return true;
}

bool TProjectGameLoader::LoadSavegame(TQuillmoranGame& game, const std::wstring& option) {
    const std::wstring path = SavegameOptionPath(option);
    if (LogLevel > 1) LogMessage(2, L"Loading the savegame %s", ShownPath(path).c_str());
    bool loaded = false;
    // Checked as a load into the running game is, before the state reaches
    // the game's data set: a refused savegame leaves it as the project made it.
    if (SavegameFitsTheGame(path, fSavegamePassword, L"TProjectGameLoader::StartGame",
                            L"the game starts from its beginning") &&
        OpenAuxContainer(path, fSavegamePassword)) {
        loaded = game.LoadFile(kSavegameStateKey, fSavegamePassword);
        if (!loaded && LogLevel >= 0)
            LogMessage(0, L"TProjectGameLoader::StartGame: the state of the savegame %s cannot be read",
                       ShownPath(path).c_str());
        CloseAuxContainer();
    }
    if (TGameControl* control = GetGameControl())
        control->QueueEngineEvent(loaded ? L"LoadingSavegameSuccess" : L"LoadingSavegameFailed", L"");
    return loaded;
}

bool TProjectGameLoader::StartGame(const TGameStart& start) {
    TQuillmoranGame* game = Game();
    if (!game) return false;
    TGameStartHooks& hooks = GameStartHooks();
    if (hooks.setUpGame && !hooks.setUpGame(*game)) {
        if (LogLevel >= 0) LogMessage(0, L"TProjectGameLoader::StartGame: the game cannot be set up");
        return false;
    }
    // Built once from the loaded data; areas added while the game runs do
    // not reach it.
    BuildActionAreaTable(*game);

    fStart = TGameStartPoint();
    const TQulObjRef gameObject = game->GetGameObject();
    if (start.intro) fStart.intro = gameObject.GetPath(NameId::GameIntro);
    if (!fStart.intro.empty() && hooks.playIntro) hooks.playIntro(fStart.intro);
    // A savegame that cannot be read leaves the game's own state, which then
    // starts from its beginning.
    if (!start.savegame.empty() && LoadSavegame(*game, start.savegame)) {
        const std::wstring intro = fStart.intro;
        fStart = RestoreFromSavegame(*game, ShownPath(SavegameOptionPath(start.savegame)));
        fStart.intro = intro;
    } else {
        fStart.character = gameObject.GetLink(NameId::GameFirstCharacter);
        if (!start.scene.empty()) {
            if (game->FindObjectByName(start.scene, eScenes, fStart.scene)) {
                fStart.sceneFromCommandLine = true;
            } else if (LogLevel > 0) {
                LogMessage(1, L"TProjectGameLoader::StartGame: the game has no scene %s; it starts at its first scene",
                           start.scene.c_str());
            }
        }
        if (fStart.scene.IsEmpty()) fStart.scene = gameObject.GetLink(NameId::GameFirstScene);
        if (fStart.scene.IsEmpty() && !fStart.character.IsEmpty())
            fStart.scene = fStart.character.GetLink(NameId::CharacterStartScene);
        fStart.action = gameObject.GetLink(NameId::GameStartAction);
        // The window stays empty until an action changes the scene: the
        // author learns why (a deleted scene, a link into nowhere).
        if (fStart.scene.IsEmpty() && LogLevel > 0)
            LogMessage(1, L"TProjectGameLoader::StartGame: neither the game's first scene nor the start scene of its "
                          L"first character is a scene of the game; it starts without a scene");
    }

    if (LogLevel > 1)
        LogMessage(2, L"The game starts%s at scene %s with character %s and start action %s",
                   fStart.fromSavegame ? L" from the savegame" : L"", NameOf(fStart.scene).c_str(),
                   NameOf(fStart.character).c_str(), NameOf(fStart.action).c_str());
    if (hooks.startGame) hooks.startGame(fStart);
    RunStartActions(fStart);
    return true;
}

void TProjectGameLoader::CloseGame() {
    fStart = TGameStartPoint();
    if (TQuillmoranGame* game = Game()) DiscardKeptProject(game);
}
