/*
 * Opens SDL game controllers, turns their sticks into cursor motion and walking, and plays rumble
 * and haptic effects through a replaceable table of calls. Each frame Update stores the first open
 * controller's sticks as a cursor speed and a walk direction, then acts on whatever those two
 * hold. The Create methods fill an SDL effect record for CreateEffect, which uploads it to the
 * capable devices and files their indices under one id for starting and stopping. Those entries
 * borrow the haptic handles of the open controllers, so CloseAll empties both lists together.
 */
#include "game/control/GameControllers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "game/control/GameControl.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterSetup.h"

namespace {

// SDL answers a negative number on error, so comparing with SDL_TRUE makes an error count as not
// haptic.
bool SdlIsHaptic(SDL_Joystick* joystick) { return SDL_JoystickIsHaptic(joystick) == SDL_TRUE; }

// The entries are matched to the members of THapticBackend by position alone, so both must keep
// the same order.
const THapticBackend kSdlHaptics = {
    SdlIsHaptic,         SDL_HapticOpenFromJoystick, SDL_HapticClose,     SDL_HapticNumEffects,
    SDL_HapticQuery,     SDL_HapticNumAxes,          SDL_HapticNewEffect, SDL_HapticUpdateEffect,
    SDL_HapticRunEffect, SDL_HapticStopEffect,       SDL_HapticStopAll,
};
// Handles are closed through whichever table is current, which is why the table must not change
// while devices are open.
const THapticBackend* gHaptics = &kSdlHaptics;

// Needs no null check: the pointer starts at SDL's table and SetHapticBackend replaces null with
// it.
const THapticBackend& Haptics() { return *gHaptics; }

// Keeps the low 16 bits of anything but -1. Signed fields cast the result back: a level of -2
// becomes 65534 and then -2 again, while -1 ends as 0.
Uint16 Field16(int32_t value) { return value == -1 ? Uint16(0) : Uint16(value); }
// Without the test, -1 would turn into the largest Uint32, which SDL takes as an endless effect.
Uint32 Length(int32_t value) { return value == -1 ? 0 : Uint32(value); }

// The direction of the constant, periodic and ramp records.
void SetDirection(SDL_HapticDirection& out, int32_t kind, const int32_t direction[3]) {
    // Kind 0 leaves the zeroed direction of the record alone and never reads the array, so the
    // array may be null then.
    if (kind == 0) return;
    out.type = kind == 1 ? SDL_HAPTIC_POLAR : kind == 2 ? SDL_HAPTIC_CARTESIAN : kind == 3 ? SDL_HAPTIC_SPHERICAL : 255;
    // The number of values follows the kind: a spherical direction reads two entries and leaves
    // the third unread. A kind outside 0 to 3 reads none.
    const int values = kind == 1 ? 1 : kind == 2 ? 3 : kind == 3 ? 2 : 0;
    for (int i = 0; i < values; ++i) out.dir[i] = direction[i];
}

// A template because SDL's constant, periodic and ramp records are unrelated types that merely
// share these field names.
template <class Record>
void SetEnvelope(Record& record, int32_t attackLength, int32_t attackLevel, int32_t fadeLength, int32_t fadeLevel) {
    record.attack_length = Field16(attackLength);
    record.attack_level = Field16(attackLevel);
    record.fade_length = Field16(fadeLength);
    record.fade_level = Field16(fadeLevel);
}

// Answers the opposite of its argument, so that a caller can pass the accepted range and return -1
// when this is true.
bool RefuseType(bool accepted) {
    if (!accepted && LogLevel > 0) LogMessage(1, L"Unsupported property for haptic constant effect");
    return !accepted;
}

}  // namespace

void SetHapticBackend(const THapticBackend* backend) { gHaptics = backend ? backend : &kSdlHaptics; }

namespace {

// How far one frame of a full left stick walks the character towards.
constexpr int32_t kWalkReach = 60;

// The limit itself is still inside the dead zone: with 8000, a deflection of 8000 gives 0 and 8001
// gives the full 8001, not 1.
int32_t Axis(int32_t deflection, int32_t deadZone) { return std::abs(deflection) > deadZone ? deflection : 0; }

// "GUID,name,..." with a GUID of hex digits: what SDL can take as a mapping.
bool IsMappingLine(const std::string& line) {
    const size_t comma = line.find(',');
    // Two commas are required: "03ab,Pad,a:b0" goes on to the digit test, "03ab,Pad" does not.
    if (comma == std::string::npos || comma == 0 || line.find(',', comma + 1) == std::string::npos) return false;
    for (size_t i = 0; i < comma; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(line[i]))) return false;
    return true;
}

}  // namespace

TGameController::~TGameController() { CloseAll(); }

int32_t TGameController::LoadMappings(const std::wstring& path) {
    std::string text;
    {
        TBaseFile file;
        if (!file.Open(path, 1)) return -1;
        const int64_t size = file.Length();
        // Checked before the resize, so that a failed or huge length never becomes an allocation.
        if (size < 0 || size > 16 * 1024 * 1024) {
            if (LogLevel >= 0) LogMessage(0, L"%s: the mapping file is too large", ShownPath(path).c_str());
            return -1;
        }
        text.resize(size_t(size));
        // A short read fails the whole load. An empty file skips the read and ends with 0 mappings
        // rather than -1.
        if (size > 0 && file.Read(text.data(), unsigned(size)) != unsigned(size)) return -1;
    }
    int32_t added = 0;
    int32_t number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed runs to the end of the text; start then lies one past
        // the size and ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines and comments are skipped, so that the logged number is the
        // line's place in the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // SDL answers 1 for a new mapping and 0 for an updated one; both count as added.
        if (!IsMappingLine(line) || SDL_GameControllerAddMapping(line.c_str()) < 0) {
            if (LogLevel > 0)
                LogMessage(1, L"%s: line %d is no controller mapping; it is left out", ShownPath(path).c_str(), number);
            continue;
        }
        ++added;
    }
    return added;
}

int32_t TGameController::OpenController(int32_t deviceIndex) {
    // SDL recognises a controller by its mapping, so LoadMappings has to run first for a device
    // known only from the file.
    if (!SDL_IsGameController(deviceIndex)) return -1;
    TOpenController open;
    open.controller = SDL_GameControllerOpen(deviceIndex);
    if (!open.controller) return -1;
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(open.controller);
    if (joystick && Haptics().isHaptic(joystick)) {
        open.haptic = Haptics().open(joystick);
        if (open.haptic) {
            if (LogLevel > 1) {
                LogMessage(2, L"Haptic Effects: %d", Haptics().numEffects(open.haptic));
                LogMessage(2, L"Haptic Query: %d", int32_t(Haptics().query(open.haptic)));
            }
            // An all-zero effect only reserves a slot on the device; StartRumble fills in the
            // strengths later. If the upload fails, the slot stays negative and rumble is passed
            // over for this controller.
            SDL_HapticEffect rumble{};
            rumble.type = SDL_HAPTIC_LEFTRIGHT;
            open.rumble = Haptics().newEffect(open.haptic, &rumble);
        }
    }
    fControllers.push_back(open);
    return joystick ? SDL_JoystickInstanceID(joystick) : -1;
}

// Entries are appended without looking for devices already listed, so call CloseAll before opening
// the attached ones again.
void TGameController::OpenAttachedControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

void TGameController::CloseAll() {
    for (TOpenController& open : fControllers) {
        // The haptic device was opened from this controller's joystick, so it is closed before the
        // controller.
        if (open.haptic) Haptics().close(open.haptic);
        if (open.controller) SDL_GameControllerClose(open.controller);
    }
    fControllers.clear();
    // The entries hold handles that are now closed. Ids start again at 1, so an id kept from
    // before must not be used any more.
    fEffects.clear();
}

TPoint TGameController::CursorSpeedOf(TPoint position, int32_t deadZone, int32_t acceleration) {
    // With a dead zone of 8000 and no acceleration, a full 32767 gives 4 and -20000 gives -2, as
    // the division drops the fraction. An acceleration of 4000 halves the divisor and gives 8 for
    // the full stick.
    const int32_t divisor = deadZone - acceleration;
    // Such a stick cannot move the cursor: no speed rather than a division
    // by zero.
    if (divisor == 0) return TPoint{0, 0};
    return TPoint{Axis(position.x, deadZone) / divisor, Axis(position.y, deadZone) / divisor};
}

TPoint TGameController::WalkDirectionOf(TPoint position, int32_t deadZone) {
    return TPoint{Axis(position.x, deadZone), Axis(position.y, deadZone)};
}

void TGameController::SetRightStick(TPoint position, int32_t deadZone, int32_t acceleration) {
    fCursorSpeed = CursorSpeedOf(position, deadZone, acceleration);
}

void TGameController::SetLeftStick(TPoint position, int32_t deadZone) {
    fWalkDirection = WalkDirectionOf(position, deadZone);
}

void TGameController::Update(TGameControl& control) {
    for (const TOpenController& open : fControllers) {
        // Only the first controller with a handle steers; the break ends the search. With none
        // open, values set through SetRightStick and SetLeftStick stay in force frame after frame.
        if (!open.controller) continue;
        auto axis = [&](SDL_GameControllerAxis which) {
            return int32_t(SDL_GameControllerGetAxis(open.controller, which));
        };
        SetRightStick({axis(SDL_CONTROLLER_AXIS_RIGHTX), axis(SDL_CONTROLLER_AXIS_RIGHTY)}, kStickDeadZone,
                      kStickAcceleration);
        SetLeftStick({axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY)}, kStickDeadZone);
        break;
    }
    if (fCursorSpeed.x != 0 || fCursorSpeed.y != 0) {
        // The cursor moves as the mouse would: the event takes the mouse's
        // road (hit test, the scripts' mouse handlers).
        int32_t width = 0, height = 0;
        control.GetGameResolution(width, height);
        const TRect& view = control.GetViewport();
        TPoint to = control.GetMousePosition();
        // The speed is added once per call, so it counts game pixels per frame. The inner max
        // keeps the upper bound from falling below 0, which std::clamp does not allow.
        to.x = std::clamp(to.x + fCursorSpeed.x, 0, std::max(0, width - 1));
        to.y = std::clamp(to.y + fCursorSpeed.y, 0, std::max(0, height - 1));
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        // Maps game pixels to the viewport, multiplying first to keep precision: x 10 in a game
        // 800 wide, shown 1600 wide from 100, becomes 100 + 10 * 1600 / 800 = 120.
        move.motion.x = width > 0 ? view.x + to.x * view.width / width : to.x;
        move.motion.y = height > 0 ? view.y + to.y * view.height / height : to.y;
        // SDL copies the event into its queue, so the local record may go out of scope; the move
        // takes effect when the queue is processed.
        SDL_PushEvent(&move);
    }
    if (fWalkDirection.x != 0 || fWalkDirection.y != 0) {
        TGCharacter* character = control.GetActiveCharacter();
        if (!character) return;
        const TPoint at = character->GetPoint(NameId::CharacterPosition);
        // Only the angle of the stick matters, not how far it is pushed: (12000, 16000) has length
        // 20000 and gives a step of (36, 48). The length cannot be 0 here because one axis is
        // nonzero.
        const double length = std::hypot(double(fWalkDirection.x), double(fWalkDirection.y));
        const TPoint target{at.x + int32_t(fWalkDirection.x / length * kWalkReach),
                            at.y + int32_t(fWalkDirection.y / length * kWalkReach)};
        // Only x is corrected by the scroll: a target x of 500 with a scroll of 200 is passed on
        // as 300.
        WalkActiveCharacterTo(control, TPoint{target.x - int32_t(control.SceneControl().GetScrollX()), target.y});
    }
}

// ---------------------------------------------------------------- haptics

int32_t TGameController::CreateEffect(SDL_HapticEffect& effect) {
    // One id may cover several entries, so ids can skip: after two devices take effect 1, the next
    // is 3. They stay unique because entries are only appended or cleared all at once; removing a
    // single one would break this.
    const int32_t id = int32_t(fEffects.size()) + 1;
    int32_t result = -1;
    for (const TOpenController& open : fControllers) {
        if (!open.haptic) continue;
        // The query answers a mask of supported effects. The type can be read here whichever
        // record was filled, since it is the first member of every record in the union.
        if ((Haptics().query(open.haptic) & effect.type) == 0) {
            if (LogLevel > 0)
                LogMessageUTF8Arg(1, L"controller: %s does not support this effect",
                                  SDL_GameControllerName(open.controller));
            continue;
        }
        const int index = Haptics().newEffect(open.haptic, &effect);
        // A device that supports the type may still refuse the upload, for example when its slots
        // are full; the others are tried all the same.
        if (index < 0) continue;
        fEffects.push_back({id, index, open.haptic});
        result = id;
    }
    return result;
}

int32_t TGameController::CreateLeftRightEffect(int32_t type, int32_t length, int32_t largeMagnitude,
                                               int32_t smallMagnitude) {
    // Each Create method accepts its own type codes and turns others away before any device is
    // touched.
    if (RefuseType(type == 2)) return -1;
    SDL_HapticEffect effect{};
    effect.type = SDL_HAPTIC_LEFTRIGHT;
    effect.leftright.length = Length(length);
    effect.leftright.large_magnitude = Field16(largeMagnitude);
    effect.leftright.small_magnitude = Field16(smallMagnitude);
    return CreateEffect(effect);
}

int32_t TGameController::CreateConstantEffect(int32_t type, int32_t directionKind, const int32_t direction[3],
                                              int32_t length, int32_t delay, int32_t level, int32_t attackLength,
                                              int32_t attackLevel, int32_t fadeLength, int32_t fadeLevel) {
    if (RefuseType(type == 0)) return -1;
    SDL_HapticEffect effect{};
    SDL_HapticConstant& constant = effect.constant;
    // Shares its storage with effect.type, which CreateEffect tests against the device.
    constant.type = SDL_HAPTIC_CONSTANT;
    SetDirection(constant.direction, directionKind, direction);
    constant.length = Length(length);
    constant.delay = Field16(delay);
    constant.level = Sint16(Field16(level));
    SetEnvelope(constant, attackLength, attackLevel, fadeLength, fadeLevel);
    return CreateEffect(effect);
}

int32_t TGameController::CreatePeriodicEffect(int32_t type, int32_t directionKind, const int32_t direction[3],
                                              int32_t length, int32_t delay, int32_t period, int32_t magnitude,
                                              int32_t offset, int32_t phase, int32_t attackLength, int32_t attackLevel,
                                              int32_t fadeLength, int32_t fadeLevel) {
    if (RefuseType(type >= 1 && type <= 5)) return -1;
    SDL_HapticEffect effect{};
    SDL_HapticPeriodic& periodic = effect.periodic;
    // The code is the bit's position: type 3 gives 8, SDL's triangle wave.
    periodic.type = Uint16(1u << type);
    SetDirection(periodic.direction, directionKind, direction);
    periodic.length = Length(length);
    periodic.delay = Field16(delay);
    periodic.period = Field16(period);
    periodic.magnitude = Sint16(Field16(magnitude));
    periodic.offset = Sint16(Field16(offset));
    periodic.phase = Field16(phase);
    SetEnvelope(periodic, attackLength, attackLevel, fadeLength, fadeLevel);
    return CreateEffect(effect);
}

int32_t TGameController::CreateRampEffect(int32_t type, int32_t directionKind, const int32_t direction[3],
                                          int32_t length, int32_t delay, int32_t start, int32_t end,
                                          int32_t attackLength, int32_t attackLevel, int32_t fadeLength,
                                          int32_t fadeLevel) {
    if (RefuseType(type == 6)) return -1;
    SDL_HapticEffect effect{};
    SDL_HapticRamp& ramp = effect.ramp;
    ramp.type = SDL_HAPTIC_RAMP;
    SetDirection(ramp.direction, directionKind, direction);
    ramp.length = Length(length);
    ramp.delay = Field16(delay);
    ramp.start = Sint16(Field16(start));
    ramp.end = Sint16(Field16(end));
    SetEnvelope(ramp, attackLength, attackLevel, fadeLength, fadeLevel);
    return CreateEffect(effect);
}

int32_t TGameController::CreateConditionEffect(int32_t type, int32_t length, int32_t delay, int32_t rightSat,
                                               int32_t leftSat, int32_t rightCoeff, int32_t leftCoeff, int32_t deadband,
                                               int32_t center) {
    if (RefuseType(type >= 7 && type <= 10)) return -1;
    SDL_HapticEffect effect{};
    SDL_HapticCondition& condition = effect.condition;
    // Type 7 gives 128, SDL's spring.
    condition.type = Uint16(1u << type);
    condition.length = Length(length);
    condition.delay = Field16(delay);
    // One record serves every device: it is filled for the most axes any of
    // them has, at most the three the record holds.
    int axes = 0;
    for (const TOpenController& open : fControllers)
        if (open.haptic) axes = std::max(axes, Haptics().numAxes(open.haptic));
    axes = std::min(axes, 3);
    // The same numbers go to every axis, and a -1 keeps the 0 of the cleared record. With no
    // haptic device open the loop does not run and CreateEffect answers -1.
    for (int i = 0; i < axes; ++i) {
        if (rightSat != -1) condition.right_sat[i] = Uint16(rightSat);
        if (leftSat != -1) condition.left_sat[i] = Uint16(leftSat);
        if (rightCoeff != -1) condition.right_coeff[i] = Sint16(rightCoeff);
        if (leftCoeff != -1) condition.left_coeff[i] = Sint16(leftCoeff);
        if (deadband != -1) condition.deadband[i] = Uint16(deadband);
        if (center != -1) condition.center[i] = Sint16(center);
    }
    return CreateEffect(effect);
}

bool TGameController::StartHapticEffect(int32_t id) {
    bool ran = false;
    // No early exit: every device holding the effect must run it, and one success is enough for
    // true. An unknown id gives false.
    for (const TEffect& effect : fEffects)
        if (effect.id == id && Haptics().run(effect.haptic, effect.index, 1) == 0) ran = true;
    return ran;
}

bool TGameController::StopHapticEffect(int32_t id) {
    bool stopped = false;
    for (const TEffect& effect : fEffects)
        if (effect.id == id && Haptics().stop(effect.haptic, effect.index) == 0) stopped = true;
    return stopped;
}

bool TGameController::StopAllHapticEffects() {
    bool any = false;
    for (const TOpenController& open : fControllers) {
        if (!open.haptic) continue;
        // The result is not looked at, so true means that a haptic device is open, not that
        // something was playing.
        Haptics().stopAll(open.haptic);
        any = true;
    }
    return any;
}

bool TGameController::StartRumble(float large, float small, int32_t length) {
    bool any = false;
    for (const TOpenController& open : fControllers) {
        if (!open.haptic || open.rumble == -1) continue;
        SDL_HapticEffect rumble{};
        rumble.type = SDL_HAPTIC_LEFTRIGHT;
        // Here -1 means endless, unlike in the Create methods, where it becomes 0.
        rumble.leftright.length = length == -1 ? SDL_HAPTIC_INFINITY : Uint32(length);
        // Strengths are meant as 0 to 1: 0.5 gives 32500 and 1 gives 65000, which still fits into
        // 16 bits.
        rumble.leftright.large_magnitude = Uint16(std::trunc(large * 65000.0));
        rumble.leftright.small_magnitude = Uint16(std::trunc(small * 65000.0));
        // The slot is rewritten before it runs, because running plays what the device has stored.
        Haptics().updateEffect(open.haptic, open.rumble, &rumble);
        Haptics().run(open.haptic, open.rumble, 1);
        any = true;
    }
    return any;
}

bool TGameController::StopRumble() {
    bool any = false;
    for (const TOpenController& open : fControllers) {
        if (!open.haptic || open.rumble == -1) continue;
        // Stops everything on the device, so effects started by id end along with the rumble.
        Haptics().stopAll(open.haptic);
        any = true;
    }
    return any;
}

// The hook keeps references to both objects, so they must outlive it. Load mappings before this
// call, as the attached devices are opened here.
void InstallGameControllers(TGameControl& control, TGameController& controllers) {
    control.Services().gameController = &controllers;
    controllers.OpenAttachedControllers();
    // The earlier hook is kept and run first. Installing twice would chain two updates, and the
    // sticks would act twice per frame.
    auto before = control.Hooks().frameStart;
    control.Hooks().frameStart = [before, &control, &controllers] {
        if (before) before();
        controllers.Update(control);
    };
}
