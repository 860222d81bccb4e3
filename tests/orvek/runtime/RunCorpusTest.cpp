// The run corpus (tests/orvek/data/run): each source is compiled and its
// static Main() run by qm_orvek_run. "// expect: LINE" gives each printed
// line in order; "// expect runtime error: MESSAGE" a run that stops with
// that error (exit status 2, the message on standard error).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "orvek/codegen/CodeGen.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"

extern char** environ;
// Every free of the test executable passes here (RefCountTest.cpp).
extern void (*gOrvekFreeObserver)(void* pointer);

namespace {

struct RunCase {
    std::string name;
    std::string path;
    std::vector<std::string> lines;
    std::string runtimeError;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<RunCase> LoadRunCorpus() {
    std::vector<RunCase> cases;
    const std::string folder = QM_ORVEK_RUN_CORPUS;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return cases;
    while (dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.size() < 4 || file.compare(file.size() - 3, 3, ".ok") != 0) continue;
        RunCase c;
        c.name = file.substr(0, file.size() - 3);
        c.path = folder + "/" + file;
        std::istringstream text(ReadAll(c.path));
        const std::string expect = "// expect: ", error = "// expect runtime error: ";
        for (std::string line; std::getline(text, line);) {
            if (line.rfind(expect, 0) == 0) c.lines.push_back(line.substr(expect.size()));
            if (line.rfind(error, 0) == 0) c.runtimeError = line.substr(error.size());
        }
        cases.push_back(c);
    }
    closedir(dir);
    std::sort(cases.begin(), cases.end(), [](const RunCase& a, const RunCase& b) { return a.name < b.name; });
    return cases;
}

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Runs the tool on the file; with a wrapper (a program and its options), the
// wrapper runs the tool.
ToolRun RunTool(const std::string& path, const std::vector<std::string>& wrapper = {}) {
    char pattern[] = "/tmp/orvekrunXXXXXX";
    ToolRun run;
    if (!mkdtemp(pattern)) return run;
    const std::string folder = pattern, outPath = folder + "/out", errPath = folder + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<const char*> argv;
    for (const std::string& word : wrapper) argv.push_back(word.c_str());
    argv.push_back(QM_ORVEK_RUN_PATH);
    argv.push_back(path.c_str());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv.data()), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(folder.c_str());
    return run;
}

class RunCorpus : public testing::TestWithParam<RunCase> {};

TEST_P(RunCorpus, PrintsTheExpectedLines) {
    const RunCase& c = GetParam();
    const ToolRun run = RunTool(c.path);
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(run.out, expected) << run.err;
    if (c.runtimeError.empty()) {
        EXPECT_EQ(run.status, 0) << run.err;
    } else {
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.runtimeError), std::string::npos) << run.err;
    }
}

std::string CaseName(const testing::TestParamInfo<RunCase>& info) {
    std::string name;
    for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Orvek, RunCorpus, testing::ValuesIn(LoadRunCorpus()), CaseName);

// The same programs compiled and run in this process, with every block that
// generated code allocates (objects, arrays, boxes, closures) watched until
// it is freed.
std::unordered_set<void*>* gLive = nullptr;
size_t gAllocated = 0, gFreed = 0;
std::vector<std::string>* gPrinted = nullptr;

void OnAllocate(void* memory) {
    gLive->insert(memory);
    ++gAllocated;
}
void OnFree(void* pointer) {
    if (gLive && gLive->erase(pointer)) ++gFreed;
}
void OnPrint(const char* text) { gPrinted->push_back(text); }

class RunCorpusObjects : public orvektest::PreludeRuntime, public testing::WithParamInterface<RunCase> {
protected:
    void SetUp() override {
        PreludeRuntime::SetUp();
        gLive = &live;
        gPrinted = &printed;
        gAllocated = gFreed = 0;
        orvekrt::SetDebugPrintSink(&OnPrint);
    }
    void TearDown() override {
        orvekgen::SetScriptAllocationObserver(nullptr);
        gOrvekFreeObserver = nullptr;
        orvekrt::SetDebugPrintSink(nullptr);
        gLive = nullptr;
        gPrinted = nullptr;
        PreludeRuntime::TearDown();
    }
    std::unordered_set<void*> live;
    std::vector<std::string> printed;
};

TEST_P(RunCorpusObjects, FreesEveryObjectOnce) {
    const RunCase& c = GetParam();
    ASSERT_TRUE(Compile(ReadAll(c.path)));
    const FunctionDef* main = nullptr;
    for (ClassDef* cls : result.classes)
        for (FunctionDef* function : cls->methods)
            if (function->isStatic && std::string(NameOfId(function->name)) == "Main" && function->compiledCode)
                main = function;
    ASSERT_NE(main, nullptr);
    orvekgen::SetScriptAllocationObserver(&OnAllocate);
    gOrvekFreeObserver = &OnFree;
    orvektest::RuntimeLog log;
    const uint64_t errors = orvekrt::RuntimeErrorCount();
    orvekrt::CallStatic(*main);
    orvekgen::SetScriptAllocationObserver(nullptr);
    gOrvekFreeObserver = nullptr;
    EXPECT_EQ(printed, c.lines);
    EXPECT_EQ(orvekrt::RuntimeErrorCount() != errors, !c.runtimeError.empty()) << log.Text();
    // A runtime error lets go of what the frames it leaves held, so a run
    // that stops frees everything too.
    EXPECT_EQ(gFreed, gAllocated) << live.size() << " objects never freed";
}

INSTANTIATE_TEST_SUITE_P(Orvek, RunCorpusObjects, testing::ValuesIn(LoadRunCorpus()), CaseName);

TEST(RunCorpusFiles, TheCorpusIsThere) { EXPECT_GE(LoadRunCorpus().size(), 4u); }

TEST(RunTool, DiagnosticsExitOneAsTheCheckPrintsThem) {
    char path[] = "/tmp/orvekrunsrcXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string source = "class A {\n  static void Main() {\n    int y = \"a\";\n  }\n}\n";
    ASSERT_EQ(write(fd, source.data(), source.size()), ssize_t(source.size()));
    close(fd);
    const ToolRun run = RunTool(path);
    unlink(path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "3: unexpected type string, expected int\n");
}

// A runtime error tells the line of each frame's failing statement, where
// it fails in code run at the top, in a function, a method, a function
// literal or a constructor, and the file the innermost line is in.
TEST(RunTool, ARuntimeErrorNamesItsFileAndTheLineOfEachFrame) {
    struct Case {
        const char* what;
        std::string source;
        std::vector<std::string> frames;  // from the outermost in
        int innermostLine;
    } cases[] = {
        {"in Main",
         "class Main {\n  static void Main() {\n    int[] a = new int[](2);\n\n    a[5] = 1;\n  }\n}\n",
         {"Main::Main+0x@ line 5+"},
         5},
        {"in a function and a method",
         "class Box {\n  int[] items = new int[](1);\n  int Get(int i) {\n    int k = i + 1;\n"
         "    return items[k];\n  }\n}\nclass Main {\n  static int Take(Box b) {\n    return b.Get(3);\n  }\n"
         "  static void Main() {\n    Box b = new Box();\n    int n = Take(b);\n  }\n}\n",
         {"Main::Main+0x@ line 14+", "Main::Take+0x@ line 10+", "Box::Get+0x@ line 5+"},
         5},
        {"in a function literal",
         "class Main {\n  static void Main() {\n    Func<int, int> f = (int i) {\n      int[] none = null;\n"
         "      return none[i];\n    };\n    int x = f(0);\n  }\n}\n",
         {"Main::Main+0x@ line 7+", "Main::<anonymous>+0x@ line 5+"},
         5},
        {"in a constructor",
         "class Box {\n  int v;\n  Box(int d) {\n    v = 10 / d;\n  }\n}\nclass Main {\n"
         "  static void Main() {\n    Box b = new Box(0);\n  }\n}\n",
         {"Main::Main+0x@ line 9+", "Box::+0x@ line 4+"},
         4},
        {"in a field's initialiser",
         "class Box {\n  int[] none;\n  int first = none[0];\n}\nclass Main {\n"
         "  static void Main() {\n    Box b = new Box();\n  }\n}\n",
         {"Main::Main+0x@ line 7+", "Box::+0x@ line 3+"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char path[] = "/tmp/orvekrunsrcXXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, c.source.data(), c.source.size()), ssize_t(c.source.size()));
        close(fd);
        const ToolRun run = RunTool(path);
        unlink(path);
        EXPECT_EQ(run.status, 2) << run.err;
        // The frames in order, each with its line; '@' stands for the offset.
        size_t from = 0;
        for (const std::string& frame : c.frames) {
            const size_t cut = frame.find('@');
            const size_t at = run.err.find(frame.substr(0, cut), from);
            ASSERT_NE(at, std::string::npos) << frame << "\n" << run.err;
            const size_t line = run.err.find(" line ", at);
            ASSERT_NE(line, std::string::npos) << run.err;
            EXPECT_EQ(run.err.substr(line, frame.size() - cut - 1), frame.substr(cut + 1)) << run.err;
            from = line;
        }
        EXPECT_NE(run.err.find("Orvek: line " + std::to_string(c.innermostLine) + " of " + path + "\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("line -1+"), std::string::npos) << run.err;
    }
}

// A script that allocates without end in a process whose address space is
// bounded stops with "fail: out of memory" at its line, and the process ends
// normally although the error's own lines and the release of what the
// script held (a long chain, released recursively) need memory and stack.
TEST(RunTool, AScriptThatAllocatesWithoutEndStopsOutOfMemory) {
    if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is missing";
    char path[] = "/tmp/orvekrunsrcXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string source =
        "class Node {\n  Node next;\n  int[] pad;\n}\nclass Main {\n  static void Main() {\n"
        "    Node head = null;\n    Debug.Print(\"start\");\n    while (true) {\n      Node n = new Node();\n"
        "      n.pad = new int[](16);\n      n.next = head;\n      head = n;\n    }\n  }\n}\n";
    ASSERT_EQ(write(fd, source.data(), source.size()), ssize_t(source.size()));
    close(fd);
    const ToolRun run = RunTool(path, {"/usr/bin/prlimit", "--as=200000000"});
    unlink(path);
    const std::string shown = run.err.substr(0, 2000);
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.out, "start\n");
    EXPECT_EQ(run.err.find("fail: out of memory"), run.err.find("fail:")) << shown;
    // Either allocation of the loop (the object's, line 10, or its
    // array's, line 11) is the one that finds no memory.
    const size_t frame = run.err.find("Main::Main+0x");
    ASSERT_NE(frame, std::string::npos) << shown;
    const std::string line = run.err.substr(run.err.find(" line ", frame), 9);
    EXPECT_TRUE(line == " line 10+" || line == " line 11+") << shown;
}

}  // namespace
