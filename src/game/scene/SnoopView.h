#pragma once
// The snoop view marks the interactive things of the shown scene: every
// object with a snoop animation and every character with one shows it at its
// position, all faded in and out together. The runtime scene keeps one and
// the main loop advances its fade each tick.
#include <cstdint>
#include <vector>

class TObject;
class TGCharacter;

enum ESnoopState : int32_t {
    kSnoopIdle = 0,
    kSnoopFadingIn = 1,
    kSnoopShown = 2,
    kSnoopFadingOut = 3,
};

class TSnoopView {
public:
    // Fades in (show) or out over ms. A show starts the snoop animations of
    // the objects and characters that have none running yet; a reversal
    // during a fade starts from about the current opacity and lasts as long
    // as the fade had run.
    void Start(const std::vector<TObject*>& objects, const std::vector<TGCharacter*>& characters, bool show,
               int32_t ms);
    // Advances the fade; at the end of a fade-out the objects' snoop
    // animations go (characters keep theirs, at opacity 0).
    void Update(const std::vector<TObject*>& objects, int32_t ms);
    // Entering a scene.
    void Reset() { *this = TSnoopView(); }

    int32_t GetState() const { return fState; }
    float GetAlpha() const { return fAlpha; }
    int32_t GetDuration() const { return fDuration; }

private:
    int32_t fState = kSnoopIdle;
    int32_t fDuration = 0;
    float fAlpha = 0;
    float fStartAlpha = 0;
    float fTargetAlpha = 0;
    int32_t fElapsed = 0;
};
