#include "base/CmdLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

const TCmdLineEntry kTable[] = {
    {kCmdLineSwitch, "w", "window", "windowed mode", 0, 0},  {kCmdLineOption, "r", "resolution", "window size", 0, 0},
    {kCmdLineOption, "s", "savegame", "slot to load", 1, 0}, {kCmdLineOption, "l", "language", "language", 0, 0},
    {7, "x", "bogus", "a kind the parser skips", 0, 0},      {kCmdLineParam, "file", "file", "the game", 0, 0},
    {kCmdLineEnd, nullptr, nullptr, nullptr, 0, 0},          {kCmdLineSwitch, "after", "after", "past the end", 0, 0},
};

// Parses a command line given as its arguments after the program name.
TCmdLineParser ParseArgs(std::initializer_list<const char*> args) {
    std::vector<char*> argv{const_cast<char*>("qmplayer")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    TCmdLineParser parser(static_cast<int>(argv.size()), argv.data());
    parser.SetDesc(kTable);
    EXPECT_EQ(parser.Parse(), 0);
    return parser;
}

}  // namespace

TEST(CmdLine, SwitchesOptionsAndParameter) {
    const TCmdLineParser p = ParseArgs({"-w", "-r", "800x600", "-s", "3", "mygame"});
    EXPECT_TRUE(p.Found(L"w"));
    std::wstring res;
    EXPECT_TRUE(p.FoundString(L"r", res));
    EXPECT_EQ(res, L"800x600");
    int slot = -1;
    EXPECT_TRUE(p.FoundLong(L"s", slot));
    EXPECT_EQ(slot, 3);
    double real = 0;
    EXPECT_TRUE(p.FoundReal(L"s", real));
    EXPECT_EQ(real, 3.0);
    EXPECT_EQ(p.GetParam(), L"mygame");
    EXPECT_EQ(p.GetParamCount(), 1);
    // Only short names are recorded.
    EXPECT_FALSE(p.Found(L"window"));
    EXPECT_FALSE(p.Found(L"W"));
    std::wstring untouched = L"keep";
    EXPECT_FALSE(p.FoundString(L"l", untouched));
    EXPECT_EQ(untouched, L"keep");
    int n = 42;
    EXPECT_FALSE(p.FoundLong(L"l", n));
    EXPECT_EQ(n, 42);
}

TEST(CmdLine, OptionValues) {
    // An option at the end has no value and is not recorded.
    EXPECT_FALSE(ParseArgs({"-r"}).Found(L"r"));

    // The value is taken even when it begins with '-'.
    const TCmdLineParser dash = ParseArgs({"-r", "-w"});
    std::wstring v;
    EXPECT_TRUE(dash.FoundString(L"r", v));
    EXPECT_EQ(v, L"-w");
    EXPECT_FALSE(dash.Found(L"w"));

    int slot = -1;
    EXPECT_TRUE(ParseArgs({"-s", "x"}).FoundLong(L"s", slot));
    EXPECT_EQ(slot, 0);
    // Numbers beyond 32 bits saturate instead of wrapping ("4294967297" was 1).
    EXPECT_TRUE(ParseArgs({"-s", "4294967297"}).FoundLong(L"s", slot));
    EXPECT_EQ(slot, 2147483647);
    EXPECT_TRUE(ParseArgs({"-s", "-4294967297"}).FoundLong(L"s", slot));
    EXPECT_EQ(slot, -2147483647 - 1);

    const TCmdLineParser twice = ParseArgs({"-l", "de", "-l", "en"});
    EXPECT_TRUE(twice.FoundString(L"l", v));
    EXPECT_EQ(v, L"de");

    // UTF-8 arguments arrive as wide text.
    EXPECT_TRUE(ParseArgs({"-l", "fran\xC3\xA7"
                                 "ais"})
                    .FoundString(L"l", v));
    EXPECT_EQ(v, L"fran\u00E7ais");
}

TEST(CmdLine, LongNamesCountAsTheirShortOnes) {
    const TCmdLineParser p = ParseArgs({"-window", "-resolution", "800x600", "-language", "de", "-l", "en", "game"});
    EXPECT_TRUE(p.Found(L"w"));
    std::wstring v;
    EXPECT_TRUE(p.FoundString(L"r", v));
    EXPECT_EQ(v, L"800x600");
    EXPECT_TRUE(p.FoundString(L"l", v));
    EXPECT_EQ(v, L"de");
    EXPECT_FALSE(p.Found(L"window")) << "found under the short name only";
    EXPECT_EQ(p.GetParam(), L"game");
    EXPECT_EQ(p.GetParamCount(), 1);
    EXPECT_EQ(p.GetUnknownCount(), 0);
}

TEST(CmdLine, IgnoredArgumentsAndParameters) {
    // Two-dash forms, unknown names, skipped kinds and entries past the end
    // mark are all dropped without becoming parameters.
    const TCmdLineParser p = ParseArgs({"--window", "-x", "--w", "-w=1", "-after", "-file", "-bogus"});
    for (const wchar_t* name : {L"w", L"window", L"x", L"after", L"file", L"-w", L"w=1"})
        EXPECT_FALSE(p.Found(name)) << name;
    EXPECT_EQ(p.GetParamCount(), 0);
    EXPECT_EQ(p.GetUnknownCount(), 6);

    // The argument after an unknown option is that option's, a secret as
    // likely as a game file: never a parameter. One that begins with '-' is
    // read on its own; a name-value pair carries its own value.
    struct Case {
        std::initializer_list<const char*> args;
        const wchar_t* param;
        int unknown;
    };
    const Case cases[] = {
        {{"-AUTH_PASSWORD", "code"}, L"", 1},
        {{"--password", "pw", "game"}, L"game", 1},
        {{"-AUTH_PASSWORD", "code", "game"}, L"game", 1},
        {{"-unknown", "-w", "game"}, L"game", 1},
        {{"-AUTH_TYPE=exchangecode", "game"}, L"game", 0},
        {{"-AUTH_PASSWORD", "-secret", "game"}, L"", 2},
    };
    for (const Case& c : cases) {
        const TCmdLineParser line = ParseArgs(c.args);
        EXPECT_EQ(line.GetParam(), c.param) << *c.args.begin();
        EXPECT_EQ(line.GetParamCount(), *c.param ? 1 : 0) << *c.args.begin();
        EXPECT_EQ(line.GetUnknownCount(), c.unknown) << *c.args.begin();
    }

    const TCmdLineParser single = ParseArgs({"-", "game.qzt"});
    EXPECT_EQ(single.GetParamCount(), 2);
    EXPECT_EQ(single.GetParam(), L"-");

    // "--" alone is looked up under the name "-" and, unknown, ignored.
    EXPECT_EQ(ParseArgs({"--"}).GetParamCount(), 0);

    const TCmdLineParser none = ParseArgs({});
    EXPECT_EQ(none.GetParam(), L"");
    EXPECT_EQ(none.GetParamCount(), 0);
}

TEST(CmdLine, ReparseAndNullArguments) {
    char* argv[] = {const_cast<char*>("prog"), nullptr, const_cast<char*>("-w"), const_cast<char*>("game")};
    TCmdLineParser p;
    p.SetCmdLine(4, argv);
    p.SetDesc(kTable);
    p.Parse();
    EXPECT_EQ(p.Parse(), 0);  // a second parse rebuilds, it does not double
    EXPECT_TRUE(p.Found(L"w"));
    // The null element became an empty parameter.
    EXPECT_EQ(p.GetParamCount(), 2);
    EXPECT_EQ(p.GetParam(), L"");
}

TEST(CmdLine, NameValuePairsOutsideTheTable) {
    // The launcher's sign-in arguments; the value keeps every '=' after the first.
    const TCmdLineParser p =
        ParseArgs({"-AUTH_TYPE=exchangecode", "-AUTH_PASSWORD=a=b", "-w", "--x=1", "-=nameless", "game"});
    EXPECT_TRUE(p.HasNameValue("AUTH_TYPE"));
    EXPECT_EQ(p.GetNameValue("AUTH_TYPE"), "exchangecode");
    EXPECT_EQ(p.GetNameValue("AUTH_PASSWORD"), "a=b");
    EXPECT_FALSE(p.HasNameValue("x"));
    EXPECT_FALSE(p.HasNameValue(""));
    EXPECT_EQ(p.GetNameValue("missing"), "");
    EXPECT_TRUE(p.Found(L"w"));
    EXPECT_EQ(p.GetParam(), L"game");
}
