#include "store/GameClientSDK.h"

#include "base/CmdLine.h"
#include "base/Utf8.h"
#include "game/actions/SavegameFiles.h"
#include "game/control/GameControl.h"
#include "game/control/Player.h"
#include "store/StoreSettings.h"

namespace {
std::string gEosEncryptionKey;
std::unique_ptr<TGameClientSDK> gRunning;
}  // namespace

void SetEosEncryptionKey(const std::string& key) { gEosEncryptionKey = key; }
const std::string& EosEncryptionKey() { return gEosEncryptionKey; }

TGameClientSDK::TGameClientSDK() {
    fSteam = new TSteamSDK();
    fGalaxy = new TGalaxySDK();
    fEos = new TEosSDK();
}

TGameClientSDK::~TGameClientSDK() {
    // Every wrapper goes; one that is not loaded shuts nothing down (its
    // destructor checks), so its SDK is never told to stop what never ran.
    delete fSteam;
    fSteam = nullptr;
    delete fGalaxy;
    fGalaxy = nullptr;
    delete fEos;
    fEos = nullptr;
}

void TGameClientSDK::Tick() {
    if (SteamLoaded()) fSteam->Tick();
    if (GalaxyLoaded()) fGalaxy->ProcessData();
    if (EosLoaded()) fEos->Tick();
}

void TGameClientSDK::DeleteCloudFile(const std::wstring& path) {
    if (SteamLoaded()) fSteam->DeleteCloudFile(path);
}

bool TGameClientSDK::Property(const std::wstring& name) const {
    if (name == L"steam_initialized") return SteamLoaded();
    if (name == L"galaxy_initialized") return GalaxyLoaded() && fGalaxy->IsAvailable(false);
    if (name == L"galaxy_ready") return GalaxyLoaded() && fGalaxy->IsAvailable(true);
    if (name == L"eos_initialized") return EosLoaded() && fEos->IsAvailable(false);
    if (name == L"eos_ready") return EosLoaded() && fEos->IsAvailable(true);
    return false;
}

bool TGameClientSDK::OpenOverlayWebPage(const std::wstring& url) {
    return Ask(
        false, [&](TSteamSDK& steam) { return steam.OpenOverlayWebPage(url); },
        [&](TGalaxySDK& galaxy) { return galaxy.OpenOverlayWebPage(url); },
        [&](TEosSDK& eos) { return eos.OpenOverlayWebPage(url); });
}

TGameClientSDK* RunningGameClientSDK() { return gRunning.get(); }

void InstallStoreClients() {
    TPlayerHooks& player = PlayerHooks();
    auto startBefore = player.startServices;
    player.startServices = [startBefore](TGameControl& control, const TPlayerSettings& settings) {
        if (startBefore) startBefore(control, settings);
        SetEosEncryptionKey(WideToUTF8(settings.eosEncryptionKey));
        if (const TPlayer* running = GetPlayer()) {
            const TCmdLineParser& line = running->GetCmdLine();
            TEosSDK::SetLoginArguments(line.GetNameValue("AUTH_TYPE"), line.GetNameValue("AUTH_PASSWORD"),
                                       line.HasNameValue("AUTH_TYPE"));
        }
        gRunning = std::make_unique<TGameClientSDK>();
        control.Services().gameClientSDK = gRunning.get();
        control.Hooks().storeClients = [](int32_t) {
            if (gRunning) gRunning->Tick();
        };
        PlayerHooks().windowAfterStoreScripts = [] { return gRunning && gRunning->EosLoaded(); };
        SetSavegameDeleteListener([](const std::wstring& path) {
            if (gRunning) gRunning->DeleteCloudFile(path);
        });
    };
    auto stopBefore = player.stopServices;
    player.stopServices = [stopBefore] {
        if (stopBefore) stopBefore();
        SetSavegameDeleteListener(nullptr);
        PlayerHooks().windowAfterStoreScripts = nullptr;
        gRunning.reset();
    };
}
