#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "langservices/LuaFrontEnd.h"
#include "langservices/LuaSourceScans.h"
#include "langservices/LuaTestSupport.h"

namespace {

std::vector<std::string> Literals(const std::string& text) {
    std::vector<std::string> found;
    ForEachLuaStringLiteral(text, [&found](const std::string& literal) { found.push_back(literal); });
    return found;
}

// The value a literal without escapes stands for.
std::string Content(const std::string& literal) {
    if (literal[0] != '[') return literal.substr(1, literal.size() - 2);
    const size_t level = literal.find('[', 1) + 1;
    return literal.substr(level, literal.size() - 2 * level);
}

}  // namespace

TEST(LuaSourceScans, StringLiteralsAsWritten) {
    EXPECT_EQ(Literals("x = \"a\\n\" .. 'b' .. [==[c]]==] -- \"not\"\n--[[ 'nor' ]]"),
              (std::vector<std::string>{"\"a\\n\"", "'b'", "[==[c]]==]"}));
    EXPECT_TRUE(Literals("").empty());
    // Bytes that are not UTF-8 are repaired, never thrown.
    EXPECT_EQ(Literals("x = '\xff' y = \"\xc3\""), (std::vector<std::string>{"'\xef\xbf\xbd'", "\"\xef\xbf\xbd\""}));
}

// The literals of a fixture are the string constants the stock compiler lists.
TEST(LuaSourceScans, StringLiteralsMatchTheCompilersConstants) {
    const std::string fixture = std::string(QM_TEST_DATA_DIR) + "/strings.lua";
    const std::string listing = RunCommand("luac5.4 -l -l -p '" + fixture + "'");
    if (listing.find("constants") == std::string::npos) GTEST_SKIP() << "luac5.4 is missing";
    std::vector<std::string> constants;
    for (size_t at = listing.find("\tS\t\""); at != std::string::npos; at = listing.find("\tS\t\"", at + 1)) {
        const size_t begin = at + 4;
        constants.push_back(listing.substr(begin, listing.find('\n', begin) - begin - 1));
    }
    std::vector<std::string> ours;
    for (const std::string& literal : Literals(ReadLuaFile(fixture))) ours.push_back(Content(literal));
    // The compiler lists each function's constants after its code: the inner
    // function's one string comes last there and in the text alike. Escapes
    // are compared as the compiler prints them.
    ASSERT_EQ(ours.size(), constants.size()) << listing;
    for (size_t i = 0; i < ours.size(); ++i) {
        std::string expected = ours[i];
        if (expected == "quote\\'s") expected = "quote's";
        if (expected.rfind("a\\z", 0) == 0) expected = "ab";
        EXPECT_EQ(expected, constants[i]) << i;
    }
}

TEST(LuaSourceScans, CrossReferencesAndModules) {
    std::vector<std::string> reports;
    std::vector<std::string> modules = {"stale"};
    ScanLuaCrossReferences(
        "g = 1\nrequire('a.b')\nprint(g)\ngame.scene.name = 'x'\nrequire 'c'\nrequire(name)\n",
        [&reports](const std::vector<LuaEntryStep>& path, size_t line, bool isWrite) {
            std::string name;
            for (const LuaEntryStep& step : path) name += (name.empty() ? "" : ".") + step.Name();
            reports.push_back(std::to_string(line) + (isWrite ? " write " : " read ") + name);
        },
        modules);
    EXPECT_EQ(modules, std::vector<std::string>{"a.b"});
    EXPECT_EQ(reports, (std::vector<std::string>{"3 read g", "1 write g", "2 read require", "5 read require",
                                                 "6 read require", "3 read print", "4 write game", "4 read game.scene",
                                                 "4 read game.scene.name", "6 read name"}));
}

// A front end that has parsed already (as the scan tool's, for its syntax
// errors) is scanned without a second parse, with the same reports, errors
// kept, and syntax errors not stopping the scan.
TEST(LuaSourceScans, CrossReferencesOverAParsedFrontEnd) {
    const std::string text = "g = 1\nrequire('m')\nlocal = 2\nprint(g)\n";
    auto scan = [](auto&& source) {
        std::vector<std::string> reports, modules;
        ScanLuaCrossReferences(
            source,
            [&reports](const std::vector<LuaEntryStep>& path, size_t line, bool isWrite) {
                reports.push_back(std::to_string(line) + (isWrite ? " write " : " read ") + path.back().Name());
            },
            modules);
        reports.insert(reports.end(), modules.begin(), modules.end());
        return reports;
    };
    LuaFrontEnd front(text);
    LuaParser::ChunkContext* tree = front.Parse();
    const size_t errors = front.Errors().size();
    ASSERT_GT(errors, 0u);
    const std::vector<std::string> fromFront = scan(front);
    EXPECT_EQ(fromFront, scan(std::string_view(text)));
    EXPECT_NE(std::find(fromFront.begin(), fromFront.end(), "1 write g"), fromFront.end());
    EXPECT_EQ(front.Parse(), tree);
    EXPECT_EQ(front.Errors().size(), errors);
}

TEST(LuaSourceScans, ReplaceAll) {
    EXPECT_EQ(ReplaceAll("a.b.c", ".", ".."), "a..b..c");
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}
