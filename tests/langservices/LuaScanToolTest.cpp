/*
 * Starts the qm_lua_scan program as a child process on small scripts in a temporary folder and
 * checks its exit status and printed text. The ofstream that writes a script is a temporary, so
 * the file is flushed and closed before the tool opens it. Stderr is joined to the output, which
 * lets one string serve for listings and error messages.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "langservices/LuaTestSupport.h"

namespace {

struct ToolRun {
    int status;
    std::string out;  // stdout, then stderr
};

ToolRun Scan(const std::string& arguments) {
    ToolRun run;
    run.out = RunCommand(std::string(QM_BINARY_DIR) + "/tools/langservices/qm_lua_scan " + arguments, &run.status);
    return run;
}

}  // namespace

TEST(LuaScanTool, PrintsTokensScopesAndGlobals) {
    TempFolder folder;
    const std::string file = (folder.Path() / "ok.lua").string();
    std::ofstream(file) << "g = 1\nlocal t = {}\nprint(t.x, g) -- done\n";

    ToolRun tokens = Scan(file);
    EXPECT_EQ(tokens.status, 0);
    EXPECT_NE(tokens.out.find("0 1:0 NAME g\n"), std::string::npos) << tokens.out;
    EXPECT_NE(tokens.out.find("LINE_COMMENT (hidden) -- done\\n\n"), std::string::npos) << tokens.out;
    EXPECT_NE(tokens.out.find(" EOF\n"), std::string::npos);

    ToolRun scopes = Scan("--scopes " + file);
    EXPECT_EQ(scopes.status, 0);
    EXPECT_NE(scopes.out.find("  2 declare t [local]\n"), std::string::npos) << scopes.out;

    ToolRun globals = Scan("--globals " + file);
    EXPECT_EQ(globals.status, 0);
    EXPECT_EQ(globals.out, "3 read g\n1 write g\n3 read print\n");
}

TEST(LuaScanTool, SyntaxErrorsAsLineAndMessage) {
    TempFolder folder;
    const std::string file = (folder.Path() / "broken.lua").string();
    std::ofstream(file) << "x = 1\nlocal = 2\n";
    ToolRun run = Scan("--scopes " + file);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("\n2: "), std::string::npos) << run.out;

    EXPECT_EQ(Scan((folder.Path() / "missing.lua").string()).status, 2);
    // Status 2 covers a missing file or unknown option, 1 a syntax error.
    EXPECT_EQ(Scan("--bogus " + file).status, 2);
}
