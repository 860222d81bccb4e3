// Game controllers: their events on the key road, the sticks' arithmetic,
// the mapping file and the haptic calls without a device.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "base/FileTestSupport.h"
#include "game/control/GameControl.h"
#include "game/control/GameControllers.h"

namespace {

// Feeds hand-made SDL events, stick positions and a mapping file to the controller code, so no
// real controller is needed. Events go through the game's HandleEvent and come out at the console
// hook as kind, key and modifiers. The stick arithmetic is checked first as static functions and
// then through a controller that keeps the last positions. The haptic calls run on a controller
// without a device, and LogCapture shows which bad input was reported. Only the mapping test
// starts an SDL subsystem, and it shuts it down again at its end.
TEST(GameControllers, ControllerEventsReachTheKeyHandlersWithTheirKinds) {
    TGameHarness h;
    std::vector<std::vector<int32_t>> seen;
    h.game.Hooks().console = [&](int32_t kind, const std::wstring&, int32_t key, int32_t modifiers) {
        seen.push_back({kind, key, modifiers});
        return true;
    };
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    h.game.HandleEvent(event);
    // Only the type changes; the button set above still holds for the release.
    event.type = SDL_CONTROLLERBUTTONUP;
    h.game.HandleEvent(event);
    // SDL_Event is a union, so bytes of the button event would otherwise show up in the fields of
    // the axis event.
    event = SDL_Event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    event.caxis.value = -12000;
    h.game.HandleEvent(event);
    event = SDL_Event{};
    event.type = SDL_CONTROLLERDEVICEADDED;
    // The device number arrives as the key just as it is, without the key base that buttons and
    // axes get.
    event.cdevice.which = 3;
    h.game.HandleEvent(event);
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    h.game.HandleEvent(event);
    const std::vector<std::vector<int32_t>> expected{
        {kControllerKeyDown, kControllerKeyBase + SDL_CONTROLLER_BUTTON_A, 0},
        {kControllerKeyUp, kControllerKeyBase + SDL_CONTROLLER_BUTTON_A, 0},
        {kControllerAxis, kControllerKeyBase + SDL_CONTROLLER_AXIS_LEFTY, -12000},
        {kControllerConnected, 3, 0},
        {kControllerDisconnected, 3, 0},
    };
    EXPECT_EQ(seen, expected);
}

TEST(GameControllers, TheSticksTurnDeflectionsIntoCursorSpeedAndWalkDirection) {
    // The speeds fit deflection / (deadZone - acceleration), cut toward zero: 16000 / 8000 = 2,
    // -32768 / 8000 = -4, and 16000 / (8000 - 16000) = -2. A zero divisor gives speed 0. A
    // deflection equal to the dead zone counts as rest. The walk direction is the full deflection,
    // neither scaled nor reduced by the dead zone.
    const struct {
        TPoint deflection;
        int32_t deadZone, acceleration;
        TPoint speed, walk;
    } cases[] = {
        {{16000, -16000}, 8000, 0, {2, -2}, {16000, -16000}},
        {{8000, -8000}, 8000, 0, {0, 0}, {0, 0}},  // on the dead zone: still
        {{-32768, 8001}, 8000, 0, {-4, 1}, {-32768, 8001}},
        {{16000, -16000}, 8000, 16000, {-2, 2}, {16000, -16000}},  // acceleration above the dead zone
        {{30000, -30000}, 100, 100, {0, 0}, {30000, -30000}},      // no division by zero
        {{-500, 500}, 0, 0, {0, 0}, {-500, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.deflection.x) + "," + std::to_string(c.deflection.y) + " dead " +
                     std::to_string(c.deadZone) + " acc " + std::to_string(c.acceleration));
        EXPECT_EQ(TGameController::CursorSpeedOf(c.deflection, c.deadZone, c.acceleration), c.speed);
        EXPECT_EQ(TGameController::WalkDirectionOf(c.deflection, c.deadZone), c.walk);
    }
    TGameController controllers;
    // The right stick drives the cursor and the left one the walking. The axis at 0 lies within
    // the dead zone and stays 0 beside the deflected one.
    controllers.SetRightStick({16000, 0}, 8000, 0);
    controllers.SetLeftStick({0, 9000}, 8000);
    EXPECT_EQ(controllers.GetCursorSpeed(), (TPoint{2, 0}));
    EXPECT_EQ(controllers.GetWalkDirection(), (TPoint{0, 9000}));
}

TEST(GameControllers, WithoutADeviceEveryHapticCallAnswersFalseOrMinusOne) {
    TGameController controllers;
    const int32_t direction[3] = {0, 0, 0};
    EXPECT_FALSE(controllers.StartRumble(0.5f, 0.5f, 100));
    EXPECT_FALSE(controllers.StopRumble());
    EXPECT_FALSE(controllers.StopAllHapticEffects());
    EXPECT_FALSE(controllers.StartHapticEffect(1));
    EXPECT_FALSE(controllers.StopHapticEffect(1));
    EXPECT_EQ(controllers.CreateLeftRightEffect(2, 100, 30000, 30000), -1);
    EXPECT_EQ(controllers.CreateConstantEffect(0, 1, direction, 100, 0, 20000, -1, -1, -1, -1), -1);
    // Capturing starts only here, so the message must come from the call with type 3. The type is
    // therefore checked even when there is no device.
    LogCapture log;
    EXPECT_EQ(controllers.CreateLeftRightEffect(3, 100, 1, 1), -1);
    EXPECT_NE(log.Text().find("Unsupported property for haptic constant effect"), std::string::npos);
}

TEST(GameControllers, AMalformedMappingLineIsReportedAndLeftOut) {
    // Has to be set before SDL_InitSubSystem, since SDL reads it while starting its joystick code.
    ScopedEnv driver{"SDL_JOYSTICK_DISABLE_UDEV", "1"};
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    ScopedTempDir dir;
    // Five lines, of which only the second is a mapping. The comment and the empty line are
    // skipped silently but still counted, so the bad ones are reported as 3 and 5. The last line
    // ends in a Windows line break.
    WriteBytes(dir.OS("gamecontrollerdb.txt"),
               "# mappings\n"
               "03000000de280000ff11000001000000,Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n"
               "not a mapping at all\n"
               "\n"
               "zz000000,Broken,a:b0\r\n");
    LogCapture log;
    EXPECT_EQ(TGameController::LoadMappings(dir.Engine("gamecontrollerdb.txt")), 1);
    EXPECT_NE(log.Text().find("line 3 is no controller mapping"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("line 5 is no controller mapping"), std::string::npos) << log.Text();
    // -1 sets a file that cannot be read apart from one that was read, where the result is the
    // number of mappings taken.
    EXPECT_EQ(TGameController::LoadMappings(dir.Engine("missing.txt")), -1);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
