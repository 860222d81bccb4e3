// qm_orvek_tree --check: every diagnostic of a file on a line of its own as
// "LINE: MESSAGE", exit status 1 with an error and 0 for a clean file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

// Runs the qm_orvek_tree program as a child process on a source text and compares its exit status
// and printed lines with the expected ones. Each test gets a fresh temporary folder; Check writes
// the source there, sends the child's standard output to a file, waits for the child and reads the
// file back. TearDown deletes the files Check recorded and then the folder. The child gets this
// process's environment through environ.
extern char** environ;

namespace {

struct ToolRun {
    // Stays -1 if the tool could not be started, and is also -1 if a signal ended it, so neither
    // case looks like a real exit status.
    int status = -1;
    std::string output;
};

class CheckTool : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvekcheckXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // The files go first because rmdir removes only an empty folder.
        for (const std::string& file : files_) unlink(file.c_str());
        rmdir(folder_.c_str());
    }

    ToolRun Check(const std::string& source) {
        // Each call adds two entries to files_, so the sources are named source0.ok, source2.ok
        // and so on, and several calls in one test never overwrite each other.
        const std::string path = folder_ + "/source" + std::to_string(files_.size()) + ".ok";
        files_.push_back(path);
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the child opens it.
        std::ofstream(path, std::ios::binary) << source;
        const std::string outPath = path + ".out";
        files_.push_back(outPath);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only descriptor 1 is redirected; what the tool writes to standard error does not reach
        // the output compared.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char* argv[] = {QM_ORVEK_TREE_PATH, "--check", path.c_str(), nullptr};
        ToolRun run;
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, QM_ORVEK_TREE_PATH, &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return run;
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(outPath, std::ios::binary);
        run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return run;
    }

private:
    std::string folder_;
    std::vector<std::string> files_;
};

TEST_F(CheckTool, PrintsEachDiagnosticWithItsLine) {
    const ToolRun run = Check("class A {\n"
                              "  int F() { return 1; }\n"
                              "  int G(bool b) {\n"
                              "    if (b) { return \"x\"; }\n"
                              "  }\n"
                              "  void H() { int n = missing; }\n"
                              "}\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "4: unexpected type string, expected int\n"
                          "3: must return something\n"
                          "6: Can't resolve missing\n");
}

TEST_F(CheckTool, CleanFileExitsZeroAndSyntaxErrorsAreDiagnostics) {
    const ToolRun clean = Check("class A {\n  int F(int x) { return x * 2 + 1; }\n}\n");
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.output, "");
    const ToolRun broken = Check("class A {\n  int F( { }\n");
    EXPECT_EQ(broken.status, 1);
    // The parser meets the missing ")" at the end of the text, on line 3.
    EXPECT_EQ(broken.output.rfind("3: ", 0), 0u) << broken.output;
    // One line break means one diagnostic: the missing bracket must not draw follow-up errors.
    EXPECT_EQ(std::count(broken.output.begin(), broken.output.end(), '\n'), 1) << broken.output;
}

}  // namespace

namespace {

// The check knows what the game's check knows: the library's List and Map,
// the built-in classes; a lexer error and a refused nesting name their own
// line, not the first.
TEST_F(CheckTool, ChecksWithTheLibraryAndPlacesEveryErrorOnItsLine) {
    const ToolRun library = Check("class A {\n  static void F() {\n    List<int> l = new List<int>();\n"
                                  "    l.Add(1);\n    Map<string, int> m = new Map<string, int>();\n"
                                  "    Debug.Print(l.Len.ToString());\n  }\n}\n");
    EXPECT_EQ(library.status, 0) << library.output;
    EXPECT_EQ(library.output, "");
    const ToolRun lexer = Check("class A {\n  static void F() {\n    int a = 1 @ 2;\n  }\n}\n");
    EXPECT_EQ(lexer.status, 1);
    EXPECT_EQ(lexer.output.rfind("3: token recognition error", 0), 0u) << lexer.output;
    const ToolRun nested = Check("class A {\n  static void F() {\n    int a = " + std::string(300, '(') + "1" +
                                 std::string(300, ')') + ";\n  }\n}\n");
    EXPECT_EQ(nested.status, 1);
    EXPECT_EQ(nested.output.rfind("3: nesting deeper than", 0), 0u) << nested.output;
}

}  // namespace
