/*
 * Runs Lua calls against small probe commands to pin down how TArgParser checks and converts
 * arguments and flags. The fixture registers the probes with their syntax, the tests call them
 * through ErrorOf, and an accepted call leaves its converted values in the global gSeen for
 * comparison. A refused call is judged by the error that Lua gets and by the log. The last test
 * uses no command: it builds a Lua stack by hand and gives it to a parser directly.
 */
#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "lua/commands/ArgSyntax.h"
#include "lua/commands/Command.h"

namespace {

// What the last test command saw: the type of each converted argument and
// of the flag "volume", and values worth comparing.
struct TSeen {
    std::vector<int32_t> types;
    // Stays -1 when the call carried no volume flag, which tells a missing flag from one whose
    // value is 0.
    int32_t volumeType = -1;
    int32_t volume = 0;
    int32_t firstInt = 0;
    bool linkEmpty = false;
};
TSeen gSeen;

class CmdProbe : public TCommand {
public:
    // Recording happens while the arguments are taken. A further Execute on the same parser would
    // reset gSeen and fill it with the same values again.
    bool TakeArguments() override { return Execute(); }
    bool Execute() override {
        // Starts from an empty record, so nothing of an earlier call leaks in.
        // FlagsByLongOrShortName relies on this when it expects -1 right after two calls that did
        // pass a volume.
        gSeen = TSeen();
        const TScriptValue* value = nullptr;
        // GetArgument fails at the first index past the given arguments, which ends the loop. The
        // flags table is not among them, so the size of types is the plain argument count.
        for (size_t i = 0; fParser.GetArgument(i, value); ++i) {
            gSeen.types.push_back(value->GetType());
            if (i == 0 && value->GetType() == kScriptInt) gSeen.firstInt = value->GetInt();
            if (value->GetType() == kScriptLink) gSeen.linkEmpty = value->GetLink().IsEmpty();
        }
        // Asks by the long name, which also finds a value that the script passed as vol.
        if (fParser.GetFlag(L"volume", value)) {
            gSeen.volumeType = value->GetType();
            gSeen.volume = value->GetInt();
        }
        return true;
    }
};

// The class name doubles as the Lua command name through #NAME, so renaming a probe means changing
// the call strings in the tests too.
#define PROBE(NAME)                                                                                                    \
    class NAME : public CmdProbe {                                                                                     \
    public:                                                                                                            \
        static constexpr const char* kName = #NAME;                                                                    \
    };
PROBE(oneMandatory)  // (string, [int]) {vol/volume int}
PROBE(twoMandatory)  // (string, string)
PROBE(intArg)        // (int)
PROBE(variantArg)    // (variant)
PROBE(linkArg)       // (object)

class TArgParserTest : public testlua::TCommandsTest {
protected:
    void SetUp() override {
        TCommandsTest::SetUp();
        Define<oneMandatory>([](TArgSyntax& s) {
            s.AddArgument(kScriptString, true);
            s.AddArgument(kScriptInt, false);
            s.AddFlag(L"vol", L"volume", kScriptInt, false);
            s.AddFlag(L"mut", L"muted", kScriptBool, false);
        });
        Define<twoMandatory>([](TArgSyntax& s) {
            s.AddArgument(kScriptString, true);
            s.AddArgument(kScriptString, true);
        });
        Define<intArg>([](TArgSyntax& s) { s.AddArgument(kScriptInt, true); });
        Define<variantArg>([](TArgSyntax& s) { s.AddArgument(kScriptVariant, true); });
        Define<linkArg>([](TArgSyntax& s) { s.AddArgument(kScriptLink, true); });
    }
    // build is a plain function pointer, so the lambdas given to it must not capture anything.
    template <class Cmd> void Define(void (*build)(TArgSyntax&)) {
        RegisterCommand(L, TCommandDefinition{Cmd::kName, &CommandEntry<Cmd>, build, L"test"});
    }
};

// A nil counts as absent only at the end: ('a', nil) is one argument, but in ('a', nil, 3) the nil
// sits in slot 2 and fails the int check. The two {flags=1} rows differ because one value is too
// few for two mandatory slots, whereas for one slot the number fits and the table is then
// recognised as flags.
TEST_F(TArgParserTest, TrailingNilsAndFlagsPlacement) {
    const struct {
        const char* call;
        bool ok;
        const char* logged;
        size_t arguments;
    } cases[] = {
        {"oneMandatory('a', nil)", true, "", 1},
        {"oneMandatory('a', nil, 3)", false, "Wrong argument type for Argument #2 (expected int)", 0},
        {"twoMandatory('a', 'b', 'c')", false, "Command has more arguments than defined in command syntax.", 0},
        {"oneMandatory(nil, 3)", false, "Wrong argument type for Argument #1 (expected string)", 0},
        {"twoMandatory({flags=1})", false, "Command has too few arguments.", 0},
        {"oneMandatory({flags=1})", false, "Command has too few arguments, flags found instead of Argument #1.", 0},
        {"oneMandatory('a', {flags=1, vol=70}, 'b')", false, "Flags must be last parameter.", 0},
        {"oneMandatory('a', {flags=1, vol=70}, nil)", true, "", 1},
        {"oneMandatory('a', {flags=1, vol='loud'})", false, "Wrong argument type for Flag volume (expected int)", 0},
        {"intArg('3')", false, "Wrong argument type for Argument #1 (expected int)", 0},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.call);
        if (c.ok) {
            EXPECT_EQ(error, "") << c.call;
            // Compared for accepted rows only; the 0 in the refused rows is a filler.
            EXPECT_EQ(gSeen.types.size(), c.arguments) << c.call;
        } else {
            // The Lua error carries just the general text with the command; the precise reason
            // goes to the log, so both are checked.
            EXPECT_NE(error.find("Invalid syntax for command "), std::string::npos) << c.call << ": " << error;
            EXPECT_TRUE(fLog.Contains(c.logged)) << c.call;
        }
    }
}

// When both names are given the long one wins, here 70 over 20. An unknown key in the flags table
// does not make the call fail.
TEST_F(TArgParserTest, FlagsByLongOrShortName) {
    ASSERT_EQ(ErrorOf("oneMandatory('a', {flags=1, volume=70, vol=20})"), "");
    EXPECT_EQ(gSeen.volume, 70);
    ASSERT_EQ(ErrorOf("oneMandatory('a', 2, {flags=1, vol=20, unknown=1})"), "");
    EXPECT_EQ(gSeen.volume, 20);
    EXPECT_EQ(gSeen.types, (std::vector<int32_t>{kScriptString, kScriptInt}));
    ASSERT_EQ(ErrorOf("oneMandatory('a')"), "");
    EXPECT_EQ(gSeen.volumeType, -1);
}

// A float with a fraction becomes 0 and is not rounded, so 2.5 gives 0 and not 2, while 3.0 is
// exact and gives 3. Values beyond 32 bits keep their low half: 4294967297 is 2^32 + 1 and arrives
// as 1.
TEST_F(TArgParserTest, IntegersTruncateToZeroWhenInexact) {
    const struct {
        const char* call;
        int32_t value;
    } cases[] = {{"intArg(2.5)", 0}, {"intArg(3.0)", 3}, {"intArg(-7)", -7}, {"intArg(4294967297)", 1}};
    for (const auto& c : cases) {
        ASSERT_EQ(ErrorOf(c.call), "") << c.call;
        EXPECT_EQ(gSeen.firstInt, c.value) << c.call;
    }
}

// Without a declared type the value itself decides. A number becomes a float even when written as
// 5, and x and y make a point until width and height turn it into a rectangle. A list takes its
// type from its elements.
TEST_F(TArgParserTest, VariantGuessesTheTableShape) {
    const struct {
        const char* call;
        int32_t type;
    } cases[] = {
        {"variantArg({x=1, y=2})", kScriptPoint},
        {"variantArg({x=1, y=2, width=3, height=4})", kScriptRect},
        {"variantArg({1, 2, 3})", kScriptFloatList},
        {"variantArg({})", kScriptNone},
        {"variantArg(5)", kScriptFloat},
        {"variantArg(true)", kScriptBool},
        {"variantArg('s')", kScriptString},
        {"variantArg({'a', 'b'})", kScriptStringList},
        {"variantArg({{x=1, y=2}})", kScriptPointList},
        {"variantArg({true})", kScriptBoolList},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(ErrorOf(c.call), "") << c.call;
        // Holds for the empty table as well: it fills its slot with the type kScriptNone and is
        // not dropped like a trailing nil.
        ASSERT_EQ(gSeen.types.size(), 1u) << c.call;
        EXPECT_EQ(gSeen.types[0], c.type) << c.call;
    }
}

// An empty string is a valid way to pass no object, but a path that leads nowhere is refused and
// does not become an empty link.
TEST_F(TArgParserTest, ObjectArguments) {
    ASSERT_EQ(ErrorOf("linkArg('')"), "");
    EXPECT_TRUE(gSeen.linkEmpty);
    ASSERT_EQ(ErrorOf("linkArg(Objects.Door)"), "");
    EXPECT_FALSE(gSeen.linkEmpty);
    ASSERT_EQ(ErrorOf("linkArg('Scenes[Room]')"), "");
    EXPECT_FALSE(gSeen.linkEmpty);
    EXPECT_NE(ErrorOf("linkArg('Scenes[Nowhere]')").find("Invalid syntax for command linkArg"), std::string::npos);
    // Another userdata type ends the call with Lua's own argument error.
    const std::string error = ErrorOf("linkArg(io.stdout)");
    EXPECT_NE(error, "");
    EXPECT_EQ(error.find("Invalid syntax"), std::string::npos) << error;
}

TEST_F(TArgParserTest, FlagLookupByName) {
    TArgParser parser;
    TArgSyntax syntax;
    syntax.AddFlag(L"vol", L"volume", kScriptInt, false);
    lua_settop(L, 0);
    lua_newtable(L);
    lua_pushinteger(L, 1);
    lua_setfield(L, -2, "flags");
    lua_pushinteger(L, 30);
    lua_setfield(L, -2, "vol");
    // A flags table at slot 1 needs an argument slot before it.
    lua_pushstring(L, "a");
    // Moves the string below the table, so the stack reads "a" at slot 1 and the flags at slot 2,
    // as a call would leave it.
    lua_insert(L, 1);
    syntax.AddArgument(kScriptString, true);
    ASSERT_TRUE(parser.Parse(&syntax));
    // The lookups below run on an empty stack, so the parsed values must not depend on it.
    lua_settop(L, 0);
    const TScriptValue* value = nullptr;
    ASSERT_TRUE(parser.GetFlag(L"vol", value));
    EXPECT_EQ(value->GetInt(), 30);
    std::wstring name;
    // Gives the long name although the table used the short one.
    ASSERT_TRUE(parser.GetFlagName(0, name));
    EXPECT_EQ(name, L"volume");
    // The two unknown names fail differently: the five-letter one quietly, the two-letter one with
    // a log entry. The quiet one has to come first, since the check for a missing message looks at
    // the log so far.
    EXPECT_FALSE(parser.GetFlag(L"xyzzy", value));
    EXPECT_FALSE(fLog.Contains("Invalid flag"));
    EXPECT_FALSE(parser.GetFlag(L"zz", value));
    EXPECT_TRUE(fLog.Contains("TArgParser::FindFlagArgument Invalid flag \"zz\"."));
    EXPECT_FALSE(parser.GetFlagName(1, name));
    EXPECT_TRUE(fLog.Contains("TArgParser::GetFlagName Position out of range."));
}

}  // namespace
