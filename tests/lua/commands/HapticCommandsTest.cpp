// The haptic commands over the game controllers: SDL's virtual game
// controllers stand for the pads, and a fake haptic device behind the
// controllers' haptic calls records what SDL would be asked.
#include <SDL.h>

#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "game/control/GameControllers.h"

namespace testlua {
namespace {

// One fake device. supported is the bit mask given for a capability query, and each entry of runs
// is an effect index with its number of iterations.
struct TFakeHaptic {
    unsigned supported = 0;
    int axes = 2;
    std::vector<SDL_HapticEffect> effects;  // by SDL index
    std::vector<std::pair<int, Uint32>> runs;
    std::vector<int> stops;
    int stopAlls = 0;
};

// The devices in the order the controllers open them.
std::vector<TFakeHaptic> gDevices;
size_t gOpened = 0;

// A handle is the device's position plus one, cast to a pointer and never dereferenced. Starting
// at one keeps the first device from looking like a null handle, which SDL uses for a failed open.
TFakeHaptic& Device(SDL_Haptic* haptic) { return gDevices[reinterpret_cast<uintptr_t>(haptic) - 1]; }

// The entries are matched by position, so their order must follow THapticBackend. The first one
// reports haptics only while unopened fakes remain, so with an empty gDevices a pad has none.
const THapticBackend kFake = {
    [](SDL_Joystick*) { return gOpened < gDevices.size(); },
    [](SDL_Joystick*) { return reinterpret_cast<SDL_Haptic*>(uintptr_t(++gOpened)); },
    [](SDL_Haptic*) {},
    [](SDL_Haptic* h) { return int(Device(h).effects.size()); },
    [](SDL_Haptic* h) { return Device(h).supported; },
    [](SDL_Haptic* h) { return Device(h).axes; },
    [](SDL_Haptic* h, SDL_HapticEffect* e) {
        // The effect is copied, so a test can read it after the caller's structure is gone. The
        // index returned is its place in the vector, as SDL numbers effects per device.
        Device(h).effects.push_back(*e);
        return int(Device(h).effects.size()) - 1;
    },
    [](SDL_Haptic* h, int index, SDL_HapticEffect* e) {
        // An update overwrites the slot and keeps its index. at() throws for an index that was
        // never uploaded.
        Device(h).effects.at(size_t(index)) = *e;
        return 0;
    },
    [](SDL_Haptic* h, int index, Uint32 iterations) {
        Device(h).runs.emplace_back(index, iterations);
        return 0;
    },
    [](SDL_Haptic* h, int index) {
        Device(h).stops.push_back(index);
        return 0;
    },
    [](SDL_Haptic* h) {
        ++Device(h).stopAlls;
        return 0;
    },
};

class HapticCommands : public TCommandsTest {
protected:
    void SetUp() override {
        TCommandsTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // Has to be in place before a controller is opened, because opening one also opens its
        // haptic device through the backend.
        SetHapticBackend(&kFake);
        control->Services().gameController = &controllers;
    }
    void TearDown() override {
        // The controllers are closed while the fake backend and gDevices still exist, since
        // closing may call into them. The globals are reset afterwards, as they would otherwise
        // carry handles and counts into the next test.
        controllers.CloseAll();
        for (int index : attached) SDL_JoystickDetachVirtual(index);
        SetHapticBackend(nullptr);
        gDevices.clear();
        gOpened = 0;
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        TCommandsTest::TearDown();
    }
    // Pads with these haptic devices, opened by the controllers.
    void Attach(std::vector<TFakeHaptic> devices) {
        // Filled before the first pad is opened, because the backend reads gDevices to decide
        // whether a pad has haptics.
        gDevices = std::move(devices);
        for (size_t i = 0; i < gDevices.size(); ++i) {
            // The pad has 6 axes, 15 buttons and no hats.
            const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
            ASSERT_GE(index, 0) << SDL_GetError();
            // Noted before the controller is opened, so that TearDown detaches the pad even if
            // opening it fails.
            attached.push_back(index);
            ASSERT_GE(controllers.OpenController(index), 0);
        }
    }

    TGameController controllers;
    std::vector<int> attached;
};

TEST_F(HapticCommands, WithoutAHapticDeviceCreatesGiveMinusOneAndRunsFalse) {
    // A pad without haptics, and none at all, answer alike.
    for (bool pad : {false, true}) {
        if (pad) {
            const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
            attached.push_back(index);
            ASSERT_GE(controllers.OpenController(index), 0);
        }
        // gDevices is empty throughout this test, so the pad of the second round opens without a
        // haptic device.
        for (const char* call :
             {"createHapticEffectConstant('constant', 1000, -1, 0x6000, 1000, -1, 1000, -1, 'polar', 20000)",
              "createHapticEffectPeriodic('sine', 5000, -1, 500, 0x5000, -1, -1, 1000, -1, 1000, -1, 'none')",
              "createHapticEffectCondition('spring', 5000, -1, 0xFFFF, 0xFFFF, 0x2000, 0x2000, -1, 0x1000)",
              "createHapticEffectRamp('ramp', 5000, -1, 0x4000, -0x4000, 1000, -1, 1000, -1, 'cartesian', 1, -1)",
              "createHapticEffectLeftRight('leftright', 5000, 0x3000, 0xFFFF)"})
            EXPECT_EQ(Eval(call), "-1") << call;
        for (const char* call : {"startHapticEffect(-1)", "startHapticEffect(1)", "stopHapticEffect(-1)",
                                 "stopHapticEffect(1)", "startHapticRumble(50, 50, 100)", "stopHapticRumble()"})
            EXPECT_EQ(Eval(call), "false") << call;
    }
}

// An id is one more than the number of script effects uploaded so far, summed over the devices.
// The two sines go to both devices and get 1 and 3. The constant, spring and ramp go to the second
// device alone and get 5, 6 and 7, and the left-right effect gets 8.
TEST_F(HapticCommands, EffectsAreBuiltFromTheScriptNumbersAndNumberedByUploads) {
    TFakeHaptic sineOnly;
    // Left-right support is included because the rumble effect made at opening uses that type. It
    // takes index 0, so the first script effect on each device has index 1.
    sineOnly.supported = SDL_HAPTIC_SINE | SDL_HAPTIC_LEFTRIGHT;
    TFakeHaptic full;
    full.supported = SDL_HAPTIC_SINE | SDL_HAPTIC_CONSTANT | SDL_HAPTIC_RAMP | SDL_HAPTIC_SPRING | SDL_HAPTIC_LEFTRIGHT;
    full.axes = 5;
    Attach({sineOnly, full});
    // Each device holds its rumble effect from the opening.
    ASSERT_EQ(gDevices[0].effects.size(), 1u);
    EXPECT_EQ(gDevices[0].effects[0].type, SDL_HAPTIC_LEFTRIGHT);

    // Both devices take the sine: ids step by two.
    EXPECT_EQ(Eval("createHapticEffectPeriodic('sine', -1, 7, 500, -2, 3, 9000, 1, 2, 3, 4, 'polar', 20000)"), "1");
    EXPECT_EQ(Eval("createHapticEffectPeriodic('sine', 10, -1, 1, 1, 1, 1, 1, 1, 1, 1, 'none')"), "3");
    // The reference is taken after both uploads and used before the next one, as a further
    // push_back could move the effects.
    const SDL_HapticPeriodic& sine = gDevices[1].effects[1].periodic;
    EXPECT_EQ(sine.type, SDL_HAPTIC_SINE);
    EXPECT_EQ(sine.direction.type, SDL_HAPTIC_POLAR);
    EXPECT_EQ(sine.direction.dir[0], 20000);
    EXPECT_EQ(sine.length, 0u);  // -1 gives 0
    EXPECT_EQ(sine.delay, 7);
    EXPECT_EQ(sine.period, 500);
    EXPECT_EQ(sine.magnitude, -2);
    EXPECT_EQ(sine.phase, 9000);
    EXPECT_EQ(sine.fade_level, 4);
    // 'none' leaves the direction type at 0. This is the second sine, at index 2 behind the rumble
    // and the first sine.
    EXPECT_EQ(gDevices[1].effects[2].periodic.direction.type, 0);

    // Only the second device has the constant effect; the first is named.
    EXPECT_EQ(Eval("createHapticEffectConstant('constant', 1000, -1, 0x6000, 1000, -1, 1000, -1, 'cartesian', 1, "
                   "2, 3)"),
              "5");
    EXPECT_TRUE(fLog.Contains("does not support this effect"));
    const SDL_HapticConstant& constant = gDevices[1].effects.back().constant;
    EXPECT_EQ(constant.direction.type, SDL_HAPTIC_CARTESIAN);
    EXPECT_EQ(constant.direction.dir[2], 3);
    EXPECT_EQ(constant.level, 0x6000);

    // The spring fills three axes of a five-axis device, not more.
    EXPECT_EQ(Eval("createHapticEffectCondition('spring', 5000, -1, 0xFFFF, 0x1000, 0x2000, -0x2000, -1, 0x10)"), "6");
    const SDL_HapticCondition& spring = gDevices[1].effects.back().condition;
    EXPECT_EQ(spring.type, SDL_HAPTIC_SPRING);
    // SDL's condition structure holds three values per field, so filling it for all five axes
    // would write past its arrays. The deadband was given as -1 and becomes 0, like the length
    // above.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(spring.right_sat[axis], 0xFFFF);
        EXPECT_EQ(spring.left_coeff[axis], -0x2000);
        EXPECT_EQ(spring.deadband[axis], 0);
        EXPECT_EQ(spring.center[axis], 0x10);
    }
    EXPECT_EQ(Eval("createHapticEffectRamp('ramp', 5000, -1, 0x4000, -0x4000, 1000, -1, 1000, -1, 'spherical', 1, "
                   "2, 3)"),
              "7");
    const SDL_HapticRamp& ramp = gDevices[1].effects.back().ramp;
    EXPECT_EQ(ramp.end, -0x4000);
    EXPECT_EQ(ramp.direction.type, SDL_HAPTIC_SPHERICAL);
    EXPECT_EQ(ramp.direction.dir[2], 0);  // spherical takes two values
    EXPECT_EQ(Eval("createHapticEffectLeftRight('leftright', 5000, 0x3000, 0xFFFF)"), "8");
    EXPECT_EQ(gDevices[0].effects.back().leftright.small_magnitude, 0xFFFF);

    // Running and stopping reach every upload of the id.
    EXPECT_EQ(Eval("startHapticEffect(1)"), "true");
    // Id 1 maps to index 1 on both devices, and each is run for one iteration.
    EXPECT_EQ(gDevices[0].runs, (std::vector<std::pair<int, Uint32>>{{1, 1}}));
    EXPECT_EQ(gDevices[1].runs, (std::vector<std::pair<int, Uint32>>{{1, 1}}));
    // -1 starts nothing, whereas stopHapticEffect(-1) below stops everything on each device.
    EXPECT_EQ(Eval("startHapticEffect(-1)"), "false");
    EXPECT_EQ(Eval("startHapticEffect(99)"), "false");
    EXPECT_EQ(Eval("stopHapticEffect(5)"), "true");
    // Id 5 is the constant, and on the second device it sits at index 3, behind the rumble at 0
    // and the sines at 1 and 2.
    EXPECT_EQ(gDevices[1].stops, (std::vector<int>{3}));
    EXPECT_EQ(Eval("stopHapticEffect(-1)"), "true");
    EXPECT_EQ(gDevices[0].stopAlls + gDevices[1].stopAlls, 2);
}

TEST_F(HapticCommands, RumbleScalesStrengthsAndRefusesThemOutOfRange) {
    TFakeHaptic pad;
    pad.supported = SDL_HAPTIC_LEFTRIGHT;
    Attach({pad});
    EXPECT_EQ(Eval("startHapticRumble(100, 0, 500)"), "true");
    const SDL_HapticLeftRight& rumble = gDevices[0].effects[0].leftright;
    // A strength is a percentage and each percent counts 650, so 100 gives 65000, 50 gives 32500
    // and 25 gives 16250.
    EXPECT_EQ(rumble.large_magnitude, 65000);
    EXPECT_EQ(rumble.small_magnitude, 0);
    EXPECT_EQ(rumble.length, 500u);
    // The rumble reuses the effect from the opening at index 0, which is updated in place and run
    // once.
    EXPECT_EQ(gDevices[0].runs, (std::vector<std::pair<int, Uint32>>{{0, 1}}));
    EXPECT_EQ(Eval("startHapticRumble(50, 25, -1)"), "true");
    // For the rumble a length of -1 means endless, while the created effects above turn -1 into 0.
    EXPECT_EQ(gDevices[0].effects[0].leftright.length, SDL_HAPTIC_INFINITY);
    EXPECT_EQ(gDevices[0].effects[0].leftright.large_magnitude, 32500);
    EXPECT_EQ(gDevices[0].effects[0].leftright.small_magnitude, 16250);
    EXPECT_EQ(Eval("stopHapticRumble()"), "true");
    EXPECT_EQ(gDevices[0].stopAlls, 1);

    struct Case {
        const char* call;
        const char* warning;
    };
    // Strengths outside 0 to 100 are refused, with a separate text for the small motor. Effect
    // names are matched with their case, and a name must belong to its command: 'ramp' is valid
    // for createHapticEffectRamp but not for the periodic one.
    const Case cases[] = {
        {"startHapticRumble(101, 0, 500)", "Strength is out of range."},
        {"startHapticRumble(-1, 0, 500)", "Strength is out of range."},
        {"startHapticRumble(10, 101, 500)", "Small strength is out of range."},
        {"createHapticEffectConstant('Constant', 1, 1, 1, 1, 1, 1, 1, 'none')", "Unsupported property 'Constant'."},
        {"createHapticEffectPeriodic('ramp', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 'none')", "Unsupported property 'ramp'."},
        {"createHapticEffectRamp('ramp', 1, 1, 1, 1, 1, 1, 1, 1, 'diagonal')", "Unsupported property 'diagonal'."},
    };
    const size_t runs = gDevices[0].runs.size(), uploads = gDevices[0].effects.size();
    // A warning given again is counted rather than written again.
    for (const Case& c : cases) {
        EXPECT_NE(ErrorOf(c.call).find("Failed to execute command"), std::string::npos) << c.call;
        EXPECT_NE(fLog.Text().find(c.warning), std::string::npos) << c.call;
    }
    // A refused call must stop before it reaches the device, so neither a run nor an upload may
    // have been added.
    EXPECT_EQ(gDevices[0].runs.size(), runs);
    EXPECT_EQ(gDevices[0].effects.size(), uploads);
}

}  // namespace
}  // namespace testlua
