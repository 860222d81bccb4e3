// Force feedback for scripts: effects built from script numbers, run and
// stopped by id, and the simple rumble every haptic controller has. The
// controllers do the SDL work; these commands check and convert.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "base/Log.h"
#include "game/control/GameControl.h"
#include "game/control/GameControllers.h"
#include "lua/commands/CommandSet.h"

namespace {

constexpr const wchar_t* kVersion = L"4.3";

struct TWord {
    const wchar_t* word;
    int32_t code;
};

// The type code of a word of the family, compared whole and with case; -1
// with the warning when it is none of them.
int32_t TypeCode(const std::wstring& word, std::span<const TWord> family) {
    for (const TWord& entry : family)
        if (word == entry.word) return entry.code;
    if (LogLevel > 0) LogMessage(1, L"Unsupported property '%s'.", word.c_str());
    return -1;
}

// 0 none, 1 polar, 2 cartesian, 3 spherical. Another word would leave the
// direction undefined for the device; it is refused like a wrong type word.
constexpr TWord kDirections[] = {{L"none", 0}, {L"polar", 1}, {L"cartesian", 2}, {L"spherical", 3}};
int32_t DirectionKind(const std::wstring& word) { return TypeCode(word, kDirections); }

constexpr TWord kConditionTypes[] = {{L"spring", 7}, {L"damper", 8}, {L"inertia", 9}, {L"friction", 10}};
constexpr TWord kConstantTypes[] = {{L"constant", 0}};
constexpr TWord kLeftRightTypes[] = {{L"leftright", 2}};
constexpr TWord kPeriodicTypes[] = {
    {L"sine", 1}, {L"leftright", 2}, {L"triangle", 3}, {L"sawtoothup", 4}, {L"sawtoothdown", 5}};
constexpr TWord kRampTypes[] = {{L"ramp", 6}};

TGameController* Controllers() {
    TGameControl* control = GetGameControl();
    return control ? control->GetGameController() : nullptr;
}

// The create commands: the type word, the integer arguments in order (-1
// by default) and, for the directed families, the direction word and up to
// three direction values (0 by default).
class CmdCreateHapticEffect : public TCommand {
public:
    bool TakeArguments() override {
        numbers.fill(-1);
        direction[0] = direction[1] = direction[2] = 0;
        directionKind = 0;
        type = TypeCode(StringOr(Argument(0)), Family());
        if (type < 0) return false;
        const size_t count = NumberCount();
        for (size_t i = 0; i < count; ++i) numbers[i] = IntOr(Argument(1 + i), -1);
        if (Directed()) {
            directionKind = DirectionKind(StringOr(Argument(1 + count)));
            if (directionKind < 0) return false;
            for (size_t i = 0; i < 3; ++i) direction[i] = IntOr(Argument(2 + count + i), 0);
        }
        return Execute();
    }
    bool Execute() override {
        TGameController* controllers = Controllers();
        CommandResult.SetInt(controllers ? Create(*controllers) : -1);
        return PushResult();
    }

protected:
    virtual std::span<const TWord> Family() const = 0;
    virtual size_t NumberCount() const = 0;
    virtual bool Directed() const { return true; }
    virtual int32_t Create(TGameController& controllers) = 0;

    int32_t type = -1;
    std::array<int32_t, 10> numbers{};
    int32_t direction[3] = {0, 0, 0};
    int32_t directionKind = 0;
};

class CmdCreateHapticEffectCondition : public CmdCreateHapticEffect {
public:
    static constexpr const char* kName = "createHapticEffectCondition";

protected:
    std::span<const TWord> Family() const override { return kConditionTypes; }
    size_t NumberCount() const override { return 8; }
    bool Directed() const override { return false; }
    int32_t Create(TGameController& c) override {
        const auto& n = numbers;
        return c.CreateConditionEffect(type, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
    }
};

class CmdCreateHapticEffectConstant : public CmdCreateHapticEffect {
public:
    static constexpr const char* kName = "createHapticEffectConstant";

protected:
    std::span<const TWord> Family() const override { return kConstantTypes; }
    size_t NumberCount() const override { return 7; }
    int32_t Create(TGameController& c) override {
        const auto& n = numbers;
        return c.CreateConstantEffect(type, directionKind, direction, n[0], n[1], n[2], n[3], n[4], n[5], n[6]);
    }
};

class CmdCreateHapticEffectLeftRight : public CmdCreateHapticEffect {
public:
    static constexpr const char* kName = "createHapticEffectLeftRight";

protected:
    std::span<const TWord> Family() const override { return kLeftRightTypes; }
    size_t NumberCount() const override { return 3; }
    bool Directed() const override { return false; }
    int32_t Create(TGameController& c) override {
        return c.CreateLeftRightEffect(type, numbers[0], numbers[1], numbers[2]);
    }
};

class CmdCreateHapticEffectPeriodic : public CmdCreateHapticEffect {
public:
    static constexpr const char* kName = "createHapticEffectPeriodic";

protected:
    std::span<const TWord> Family() const override { return kPeriodicTypes; }
    size_t NumberCount() const override { return 10; }
    int32_t Create(TGameController& c) override {
        const auto& n = numbers;
        return c.CreatePeriodicEffect(type, directionKind, direction, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7],
                                      n[8], n[9]);
    }
};

class CmdCreateHapticEffectRamp : public CmdCreateHapticEffect {
public:
    static constexpr const char* kName = "createHapticEffectRamp";

protected:
    std::span<const TWord> Family() const override { return kRampTypes; }
    size_t NumberCount() const override { return 8; }
    int32_t Create(TGameController& c) override {
        const auto& n = numbers;
        return c.CreateRampEffect(type, directionKind, direction, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
    }
};

class CmdStartHapticEffect : public TCommand {
public:
    static constexpr const char* kName = "startHapticEffect";
    bool TakeArguments() override {
        id = IntOr(Argument(0), -1);
        return Execute();
    }
    bool Execute() override {
        TGameController* controllers = Controllers();
        CommandResult.SetBool(id != -1 && controllers && controllers->StartHapticEffect(id));
        return PushResult();
    }
    int32_t id = -1;
};

class CmdStopHapticEffect : public TCommand {
public:
    static constexpr const char* kName = "stopHapticEffect";
    bool TakeArguments() override {
        id = IntOr(Argument(0), -1);
        return Execute();
    }
    bool Execute() override {
        TGameController* controllers = Controllers();
        bool stopped = false;
        if (controllers) stopped = id == -1 ? controllers->StopAllHapticEffects() : controllers->StopHapticEffect(id);
        CommandResult.SetBool(stopped);
        return PushResult();
    }
    int32_t id = -1;
};

class CmdStartHapticRumble : public TCommand {
public:
    static constexpr const char* kName = "startHapticRumble";
    bool TakeArguments() override {
        strength = IntOr(Argument(0), -1);
        if (uint32_t(strength) > 100) {
            if (LogLevel > 0) LogMessage(1, L"Strength is out of range.");
            return false;
        }
        smallStrength = IntOr(Argument(1), -1);
        if (uint32_t(smallStrength) > 100) {
            if (LogLevel > 0) LogMessage(1, L"Small strength is out of range.");
            return false;
        }
        length = IntOr(Argument(2), 0);
        return Execute();
    }
    bool Execute() override {
        TGameController* controllers = Controllers();
        CommandResult.SetBool(
            controllers && controllers->StartRumble(float(strength) / 100.0f, float(smallStrength) / 100.0f, length));
        return PushResult();
    }
    int32_t strength = -1, smallStrength = -1, length = 0;
};

class CmdStopHapticRumble : public TCommand {
public:
    static constexpr const char* kName = "stopHapticRumble";
    bool TakeArguments() override { return Execute(); }
    bool Execute() override {
        TGameController* controllers = Controllers();
        CommandResult.SetBool(controllers && controllers->StopRumble());
        return PushResult();
    }
};

// ---------------------------------------------------------------- syntax records

struct TIntArgument {
    const wchar_t* name;
    const wchar_t* doc;
};

const wchar_t* const kLengthDoc = L"Duration of the effect.\n";
const wchar_t* const kDelayDoc = L"Delay before starting the effect.\n";
const TIntArgument kEnvelope[] = {
    {L"attack_length", L"Duration of the attack.\n"},
    {L"attack_level", L"Level at the start of the attack.\n"},
    {L"fade_length", L"Duration of the fade.\n"},
    {L"fade_level", L"Level at the end of the fade.\n"},
};
const wchar_t* const kEffectIdDoc =
    L"Unique id of the effect or -1 if effect was not supported on connected controller.";
const wchar_t* const kDirectionDoc =
    L"Type of the direction.\npossible directions: none, polar, cartesian, spherical.\nnone = do not use any "
    L"direction.\npolar = uses the first dir parameter.\ncartesian = uses the first three dir parameters. The Z axis "
    L"represents the height of the effect if supported, otherwise it's unused.\nspherical = uses the first two dir "
    L"parameters.\n";
const wchar_t* const kPeriodicDirectionDoc =
    L"Type of the direction.\npossible directions: none, polar, cartesian, spherical.\nnone = do not use any "
    L"direction.\npolar = uses the first dir parameter.\ncartesian = uses the first three dir parameters. Dir four "
    L"parameter is the height of the effect if supported, otherwise it's unused\nspherical = uses the first two dir "
    L"parameters.\n";

void AddInts(TArgSyntax& s, std::initializer_list<TIntArgument> arguments) {
    for (const TIntArgument& a : arguments) {
        s.AddArgument(kScriptInt, true);
        s.AddArgumentDoc(a.name, a.doc);
    }
}

void AddEnvelope(TArgSyntax& s) {
    for (const TIntArgument& a : kEnvelope) {
        s.AddArgument(kScriptInt, true);
        s.AddArgumentDoc(a.name, a.doc);
    }
}

void AddDirection(TArgSyntax& s, const wchar_t* doc) {
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"effectDirection", doc);
    for (const wchar_t* name : {L"dir0", L"dir1", L"dir2"}) {
        s.AddArgument(kScriptInt, false);
        s.AddArgumentDoc(name, std::wstring(L"0 to not use ") + name + L" param.\n");
    }
}

void StartCreate(TArgSyntax& s, const wchar_t* description, const wchar_t* typeDoc) {
    s.SetVersion(kVersion);
    s.SetDescription(description);
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"effectType", typeDoc);
}

void BuildCondition(TArgSyntax& s) {
    StartCreate(s, L"Create an new haptic condition effect.",
                L"Type of the effect.\npossible effects: spring, damper, inertia, friction.\n");
    AddInts(s, {{L"length", kLengthDoc},
                {L"delay", kDelayDoc},
                {L"right_sat", L"Level when joystick is to the positive side; max 0xFFFF.\n"},
                {L"left_sat", L"Level when joystick is to the negative side; max 0xFFFF.\n"},
                {L"right_coeff", L"How fast to increase the force towards the positive side.\n"},
                {L"left_coeff", L"How fast to increase the force towards the negative side.\n"},
                {L"deadband", L"Size of the dead zone; max 0xFFFF: whole axis-range when 0-centered.\n"},
                {L"center", L"Position of the dead zone.\n"}});
    s.SetReturnDoc(L"effectID", kEffectIdDoc);
    s.AddExample(L"", L"local effectID = createHapticEffectCondition('spring', 5000, -1, 0xFFFF, 0xFFFF, 0x2000, "
                      L"0x2000, -1, 0x1000)\nstartHapticEffect(effectID)");
}

void BuildConstant(TArgSyntax& s) {
    StartCreate(s, L"Create an new haptic constant effect.", L"Type of the effect.\npossible effects: constant.\n");
    AddInts(s, {{L"length", kLengthDoc}, {L"delay", kDelayDoc}, {L"level", L"Strength of the constant effect.\n"}});
    AddEnvelope(s);
    AddDirection(s, kDirectionDoc);
    s.SetReturnDoc(L"effectID", kEffectIdDoc);
    s.AddExample(L"", L"local effectID = createHapticEffectConstant('constant', 1000, -1, 0x6000, 1000, -1, 1000, -1, "
                      L"'polar', 20000)\nstartHapticEffect(effectID)");
}

void BuildLeftRight(TArgSyntax& s) {
    StartCreate(s, L"Create an new haptic Left/Right effect.", L"Type of the effect.\npossible effects: leftright.\n");
    AddInts(s, {{L"length", kLengthDoc},
                {L"large_magnitude", L"Control of the large controller motor.\n"},
                {L"small_magnitude", L"Control of the small controller motor.\n"}});
    s.SetReturnDoc(L"effectID", kEffectIdDoc);
    s.AddExample(L"", L"local effectID = createHapticEffectLeftRight('leftright', 5000, 0x3000, 0xFFFF)\n"
                      L"startHapticEffect(effectID)");
}

void BuildPeriodic(TArgSyntax& s) {
    StartCreate(s, L"Create an new haptic periodic effect.",
                L"Type of the effect.\npossible effects: sine, leftright, triangle, sawtoothup, sawtoothdown.\n");
    AddInts(s, {{L"length", kLengthDoc},
                {L"delay", kDelayDoc},
                {L"peroid", L"Period of the wave.\n"},
                {L"magnitude", L"Peak value; if negative, equivalent to 180 degrees extra phase shift.\n"},
                {L"offset", L"Mean value of the wave.\n"},
                {L"phase", L"Positive phase shift given by hundredth of a degree.\n"}});
    AddEnvelope(s);
    AddDirection(s, kPeriodicDirectionDoc);
    s.SetReturnDoc(L"effectID", kEffectIdDoc);
    s.AddExample(L"", L"local effectID = createHapticEffectPeriodic('sawtoothup', 5000, -1, 500, 0x5000, -1, -1, 1000, "
                      L"-1, 1000, -1, 'none')\nstartHapticEffect(effectID)");
}

void BuildRamp(TArgSyntax& s) {
    StartCreate(s, L"Create an new haptic ramp effect.", L"Type of the effect.\npossible effects: ramp.\n");
    AddInts(s, {{L"length", kLengthDoc},
                {L"delay", kDelayDoc},
                {L"start", L"Beginning strength level.\n"},
                {L"end", L"Ending strength level.\n"}});
    AddEnvelope(s);
    AddDirection(s, kDirectionDoc);
    s.SetReturnDoc(L"effectID", kEffectIdDoc);
    s.AddExample(L"", L"local effectID = createHapticEffectRamp('ramp', 5000, -1, 0x4000, -0x4000, 1000, -1, 1000, -1, "
                      L"'cartesian', 1, -1)\nstartHapticEffect(effectID)");
}

void BuildStartEffect(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Start the specified haptic effect.");
    AddInts(s, {{L"effectID", L"ID of the effect which should be started"}});
    s.SetReturnDoc(L"status", L"True if effect was started successfully, false otherwise.");
    s.AddExample(L"", L"local effectID = createHapticEffectConstant('constant', 1000, -1, 0x6000, 1000, -1, 1000, -1, "
                      L"'polar', 20000)\nstartHapticEffect(effectID)");
}

void BuildStopEffect(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Stop the specified haptic effect.");
    AddInts(s, {{L"effectID", L"ID of the effect which should be stopped\n-1 to stop all effects"}});
    s.SetReturnDoc(L"status", L"True if effect was stopped successfully, false otherwise.");
    s.AddExample(L"", L"stopHapticEffect(effectID)");
}

void BuildStartRumble(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Start an basic haptic rumble effect.");
    AddInts(s, {{L"strength", L"Strength of the rumble to play (0 to 100)"},
                {L"smallstrength", L"Strength of the high freq rumble to play (0 to 100)"},
                {L"length", L"Length of the rumble to play in milliseconds\n-1 for infinite"}});
    s.SetReturnDoc(L"status", L"True if rumble was executed, false otherwise.");
    s.AddExample(L"", L"local rumble = startHapticRumble(50, 5000)\n");
}

void BuildStopRumble(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Stop the simple haptic rumble effect.");
    s.SetReturnDoc(L"status", L"True if rumble was stopped, false otherwise.");
    s.AddExample(L"", L"local rumble = stopHapticRumble()\n");
}

}  // namespace

const TCommandDefinition kStartHapticRumbleCommand = DefineCommand<CmdStartHapticRumble>(BuildStartRumble);
const TCommandDefinition kStopHapticRumbleCommand = DefineCommand<CmdStopHapticRumble>(BuildStopRumble);
const TCommandDefinition kStartHapticEffectCommand = DefineCommand<CmdStartHapticEffect>(BuildStartEffect);
const TCommandDefinition kStopHapticEffectCommand = DefineCommand<CmdStopHapticEffect>(BuildStopEffect);
const TCommandDefinition kCreateHapticEffectConstantCommand =
    DefineCommand<CmdCreateHapticEffectConstant>(BuildConstant);
const TCommandDefinition kCreateHapticEffectPeriodicCommand =
    DefineCommand<CmdCreateHapticEffectPeriodic>(BuildPeriodic);
const TCommandDefinition kCreateHapticEffectConditionCommand =
    DefineCommand<CmdCreateHapticEffectCondition>(BuildCondition);
const TCommandDefinition kCreateHapticEffectRampCommand = DefineCommand<CmdCreateHapticEffectRamp>(BuildRamp);
const TCommandDefinition kCreateHapticEffectLeftRightCommand =
    DefineCommand<CmdCreateHapticEffectLeftRight>(BuildLeftRight);
