#pragma once
// The store clients the game reports achievements and statistics to: one
// wrapper per store, each on only when its library lies beside the program.
// Callers ask every loaded wrapper in the order Steam, Galaxy, Epic; the last
// answer counts.
#include <memory>
#include <type_traits>

#include "store/EosSDK.h"
#include "store/GalaxySDK.h"
#include "store/SteamSDK.h"

class TGameClientSDK {
public:
    // Creates the three wrappers in the order Steam, Galaxy, Epic.
    TGameClientSDK();
    ~TGameClientSDK();
    TGameClientSDK(const TGameClientSDK&) = delete;
    TGameClientSDK& operator=(const TGameClientSDK&) = delete;

    TSteamSDK* GetSteam() const { return fSteam; }
    TGalaxySDK* GetGalaxy() const { return fGalaxy; }
    TEosSDK* GetEos() const { return fEos; }

    bool SteamLoaded() const { return fSteam && fSteam->IsLoaded(); }
    bool GalaxyLoaded() const { return fGalaxy && fGalaxy->IsLoaded(); }
    bool EosLoaded() const { return fEos && fEos->IsLoaded(); }

    // Asks each loaded store in the order Steam, Galaxy, Epic (steam may be
    // nullptr: a question Steam has no part in); each answer replaces the
    // one before, starting from answer.
    template <typename T, typename Steam, typename Galaxy, typename Eos>
    T Ask(T answer, Steam steam, Galaxy galaxy, Eos eos) const {
        if constexpr (!std::is_null_pointer_v<Steam>) {
            if (SteamLoaded()) answer = steam(*fSteam);
        }
        if (GalaxyLoaded()) answer = galaxy(*fGalaxy);
        if (EosLoaded()) answer = eos(*fEos);
        return answer;
    }

    // Each loaded wrapper's per-tick call, in the order Steam, Galaxy, Epic.
    void Tick();
    // A savegame slot's file is going: Steam's cloud copy goes too.
    void DeleteCloudFile(const std::wstring& path);
    // "steam_initialized", "galaxy_initialized", "galaxy_ready",
    // "eos_initialized", "eos_ready"; false for any other name.
    bool Property(const std::wstring& name) const;
    // The combined overlay answer: Steam's, replaced by Galaxy's, replaced
    // by Epic's (which opens nothing).
    bool OpenOverlayWebPage(const std::wstring& url);

private:
    TSteamSDK* fSteam = nullptr;
    TGalaxySDK* fGalaxy = nullptr;
    TEosSDK* fEos = nullptr;
};

// The store clients of the running player: created with the game control's
// services, ticked with the game, destroyed at shutdown.
void InstallStoreClients();
// The running player's holder; null when none.
TGameClientSDK* RunningGameClientSDK();
