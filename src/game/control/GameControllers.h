#pragma once
// The game controllers: SDL game controllers opened at start (with the
// user's mapping file "gamecontrollerdb.txt"), the sticks that move the
// cursor (right) and walk the active character (left), and rumble and haptic
// effects. Without a device every haptic call answers false or -1.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"

class TGameControl;

// The haptic calls the controllers make: SDL's unless a test puts a device of
// its own behind them (SDL's virtual joysticks have no haptic side).
struct THapticBackend {
    bool (*isHaptic)(SDL_Joystick* joystick);
    SDL_Haptic* (*open)(SDL_Joystick* joystick);
    void (*close)(SDL_Haptic* haptic);
    int (*numEffects)(SDL_Haptic* haptic);
    unsigned (*query)(SDL_Haptic* haptic);
    int (*numAxes)(SDL_Haptic* haptic);
    int (*newEffect)(SDL_Haptic* haptic, SDL_HapticEffect* effect);
    int (*updateEffect)(SDL_Haptic* haptic, int effect, SDL_HapticEffect* data);
    int (*run)(SDL_Haptic* haptic, int effect, Uint32 iterations);
    int (*stop)(SDL_Haptic* haptic, int effect);
    int (*stopAll)(SDL_Haptic* haptic);
};
// Null goes back to SDL's. Not owned; set it before controllers are opened.
void SetHapticBackend(const THapticBackend* backend);

class TGameController {
public:
    // Dead zone and cursor acceleration of a real right stick (scripts drive
    // the sticks with their own values).
    static constexpr int32_t kStickDeadZone = 8000;
    static constexpr int32_t kStickAcceleration = 0;

    TGameController() = default;
    ~TGameController();
    TGameController(const TGameController&) = delete;
    TGameController& operator=(const TGameController&) = delete;

    // Adds the mappings of the file (one "GUID,name,mapping,..." per line,
    // "#" comments). A line that is not a mapping is logged with its number
    // and left out; answers the number of mappings SDL took, -1 when the file
    // cannot be read.
    static int32_t LoadMappings(const std::wstring& path);
    // Opens the device when it is a game controller, with its haptic device
    // and rumble effect when it has them; answers the joystick instance id or
    // -1.
    int32_t OpenController(int32_t deviceIndex);
    void OpenAttachedControllers();
    void CloseAll();
    size_t GetControllerCount() const { return fControllers.size(); }

    // Per axis: a deflection beyond the dead zone gives the cursor speed
    // deflection / (dead zone - acceleration), else 0. A dead zone equal to
    // the acceleration gives 0.
    void SetRightStick(TPoint position, int32_t deadZone, int32_t acceleration);
    // Per axis: a deflection beyond the dead zone is the walk direction,
    // else 0.
    void SetLeftStick(TPoint position, int32_t deadZone);
    TPoint GetCursorSpeed() const { return fCursorSpeed; }
    TPoint GetWalkDirection() const { return fWalkDirection; }
    static TPoint CursorSpeedOf(TPoint position, int32_t deadZone, int32_t acceleration);
    static TPoint WalkDirectionOf(TPoint position, int32_t deadZone);

    // Once per frame: the open controllers' sticks are read, the cursor moves
    // by its speed and the active character walks the left stick's way.
    void Update(TGameControl& control);

    // ---- haptics
    // Type codes are SDL's effect bits as shifts (0 constant, 1 sine, 2
    // left/right, 3 triangle, 4 and 5 sawtooth up and down, 6 ramp, 7 to 10
    // spring, damper, inertia, friction); direction kinds 0 none, 1 polar,
    // 2 cartesian, 3 spherical. -1 stands for an absent number (0). Each
    // answers the new effect id, -1 when no controller took the effect.
    int32_t CreateLeftRightEffect(int32_t type, int32_t length, int32_t largeMagnitude, int32_t smallMagnitude);
    int32_t CreateConstantEffect(int32_t type, int32_t directionKind, const int32_t direction[3], int32_t length,
                                 int32_t delay, int32_t level, int32_t attackLength, int32_t attackLevel,
                                 int32_t fadeLength, int32_t fadeLevel);
    int32_t CreatePeriodicEffect(int32_t type, int32_t directionKind, const int32_t direction[3], int32_t length,
                                 int32_t delay, int32_t period, int32_t magnitude, int32_t offset, int32_t phase,
                                 int32_t attackLength, int32_t attackLevel, int32_t fadeLength, int32_t fadeLevel);
    int32_t CreateRampEffect(int32_t type, int32_t directionKind, const int32_t direction[3], int32_t length,
                             int32_t delay, int32_t start, int32_t end, int32_t attackLength, int32_t attackLevel,
                             int32_t fadeLength, int32_t fadeLevel);
    int32_t CreateConditionEffect(int32_t type, int32_t length, int32_t delay, int32_t rightSat, int32_t leftSat,
                                  int32_t rightCoeff, int32_t leftCoeff, int32_t deadband, int32_t center);
    bool StartHapticEffect(int32_t id);
    bool StopHapticEffect(int32_t id);
    bool StopAllHapticEffects();
    bool StartRumble(float large, float small, int32_t length);
    bool StopRumble();

private:
    struct TOpenController {
        SDL_GameController* controller = nullptr;
        SDL_Haptic* haptic = nullptr;
        int32_t rumble = -1;
    };
    struct TEffect {
        int32_t id;
        int32_t index;
        SDL_Haptic* haptic;
    };
    int32_t CreateEffect(SDL_HapticEffect& effect);

    std::vector<TOpenController> fControllers;
    std::vector<TEffect> fEffects;
    TPoint fCursorSpeed;
    TPoint fWalkDirection;
};

// Installs the controllers on the game control: opened attached ones, and
// the per-frame update.
void InstallGameControllers(TGameControl& control, TGameController& controllers);
