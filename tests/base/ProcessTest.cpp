#include "base/Process.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the build tree for files the children make.
fs::path ScratchDir(const char* name) {
    fs::path dir = fs::path(QM_BINARY_DIR) / "test-scratch" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Detached children finish in their own time.
bool WaitForFile(const fs::path& path) {
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::wstring Wide(const fs::path& p) { return p.wstring(); }

}  // namespace

TEST(CommandLine, SplitsLikeAProgramsArgumentParser) {
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> args;
    };
    const Case cases[] = {
        {L"prog a  b\tc", {L"prog", L"a", L"b", L"c"}},
        {L"  prog   ", {L"prog"}},
        {L"", {}},
        {L"\"C:\\Program Files\\x.exe\" \"two words\"", {L"C:\\Program Files\\x.exe", L"two words"}},
        {L"a\\\\b c\\d", {L"a\\\\b", L"c\\d"}},    // backslashes not before a quote stay
        {L"say \\\"hi\\\"", {L"say", L"\"hi\""}},  // \" is a literal quote
        {L"x \"a\\\\\" y", {L"x", L"a\\", L"y"}},  // \\" is one backslash, then the quote ends
        {L"\"\"", {L""}},                          // an empty quoted argument counts
        {L"\"a \"\"b\"\" c\"", {L"a \"b\" c"}},    // "" inside quotes is a quote
        {L"ab\"c d\"e", {L"abc de"}},
        {L"$(rm -rf x); `y` | *", {L"$(rm", L"-rf", L"x);", L"`y`", L"|", L"*"}},
    };
    for (const Case& k : cases) EXPECT_EQ(SplitCommandLine(k.line), k.args) << k.line;
}

TEST(Process, MissingProgramGivesItsErrorAndStartsNothing) {
    EXPECT_EQ(RunProgram(std::vector<std::wstring>{L"/nonexistent/qm-no-such-program", L"x"}), ENOENT);
    EXPECT_EQ(RunProgram(L"qm-no-such-program-anywhere --flag"), ENOENT);
    EXPECT_NE(RunProgram(L""), 0);

    LogCapture log;
    std::string out = "kept";
    EXPECT_EQ(RunProgramPiped(L"qm-no-such-program-anywhere", out), -1);
    EXPECT_EQ(out, "kept");
    EXPECT_NE(log.Text().find("CreateProcess: qm-no-such-program-anywhere"), std::string::npos) << log.Text();
}

TEST(Process, RunProgramStartsWithoutWaiting) {
    const fs::path dir = ScratchDir("run");
    const fs::path target = dir / "made by child";
    EXPECT_EQ(RunProgram(std::vector<std::wstring>{L"touch", Wide(target)}), 0);
    EXPECT_TRUE(WaitForFile(target));
}

TEST(Process, PipedOutputIsAppended) {
    std::string out = "before:";
    EXPECT_EQ(RunProgramPiped(L"printf 0123456789", out), 0);
    EXPECT_EQ(out, "before:0123456789");

    // Standard error is collected too, and arguments reach the child exactly
    // as given: no shell expands or splits them.
    out.clear();
    EXPECT_EQ(RunProgramPiped(std::vector<std::wstring>{L"sh", L"-c", L"echo out; echo err >&2"}, out), 0);
    EXPECT_EQ(out, "out\nerr\n");
    out.clear();
    EXPECT_EQ(RunProgramPiped(std::vector<std::wstring>{L"printf", L"[%s]", L"$(echo hi); `x` | * \"q\""}, out), 0);
    EXPECT_EQ(out, "[$(echo hi); `x` | * \"q\"]");
    out.clear();
    EXPECT_EQ(RunProgramPiped(L"printf \"%s|\" \"a b\" c\\\"d", out), 0);
    EXPECT_EQ(out, "a b|c\"d|");
}

TEST(Process, PipedChildSeesEndOfInput) {
    // cat copies its standard input: it must end at once, not wait forever.
    std::string out;
    EXPECT_EQ(RunProgramPiped(L"cat", out), 0);
    EXPECT_EQ(out, "");
}

TEST(Process, PipedCollectsLargeOutput) {
    // Far beyond a pipe's buffer, in one stream...
    std::string out;
    EXPECT_EQ(RunProgramPiped(L"head -c 3000000 /dev/zero", out), 0);
    EXPECT_EQ(out.size(), 3000000u);
    EXPECT_EQ(out.find_first_not_of('\0'), std::string::npos);

    // ...and in many small writes over time.
    out.clear();
    const wchar_t* script = L"i=0; while [ $i -lt 2000 ]; do printf '%0600d' $i; i=$((i+1)); done";
    EXPECT_EQ(RunProgramPiped(std::vector<std::wstring>{L"sh", L"-c", script}, out), 0);
    ASSERT_EQ(out.size(), 2000u * 600u);
    EXPECT_EQ(out.substr(1999 * 600), std::string(596, '0') + "1999");
}

TEST(Process, ChildGetsNoOtherDescriptors) {
    // A descriptor opened without close-on-exec, as a library might leave one.
    const int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dup2(fd, 57), 57);
    std::string out;
    EXPECT_EQ(RunProgramPiped(L"ls /proc/self/fd", out), 0);
    close(57);
    close(fd);
    EXPECT_NE(out.find("0\n1\n2\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("57"), std::string::npos) << out;
}

TEST(Process, OpenWithShellPassesOneArgument) {
    const fs::path dir = ScratchDir("open");
    // touch makes exactly the file it is given: one file, with the whole
    // text as its name, proves a single, unexpanded argument.
    SetShellOpener("touch");
    const fs::path target = dir / "a b; touch c $(touch d)";
    EXPECT_TRUE(OpenWithShell(Wide(target)));
    SetShellOpener("");
    ASSERT_TRUE(WaitForFile(target));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);

    SetShellOpener("qm-no-such-opener");
    EXPECT_TRUE(OpenWithShell(L"https://example.invalid/"));
    SetShellOpener("");
}

TEST(Process, UserNameFromEnvironment) {
    const char* vars[] = {"username", "USERNAME", "USER", "LOGNAME"};
    std::vector<std::optional<std::string>> saved;
    for (const char* v : vars) {
        const char* old = std::getenv(v);
        saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
        unsetenv(v);
    }
    EXPECT_EQ(GetUserName(), L"");
    setenv("USER", "alice", 1);
    EXPECT_EQ(GetUserName(), L"alice");
    setenv("username", "J\xC3\xBCrgen", 1);
    EXPECT_EQ(GetUserName(), L"J\u00FCrgen");
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            setenv(vars[i], saved[i]->c_str(), 1);
        else
            unsetenv(vars[i]);
    }
}

TEST(Library, FileNameLoadAndSymbols) {
    EXPECT_EQ(MakeLibraryFileName(L"steam_api64"), L"libsteam_api64.so");

    HMODULE zlib = nullptr;
    ASSERT_TRUE(LoadDynamicLibrary(zlib, L"libz.so.1", 2));
    ASSERT_NE(zlib, nullptr);
    bool found = false;
    auto version = reinterpret_cast<const char* (*)()>(GetLibrarySymbol(zlib, L"zlibVersion", &found));
    EXPECT_TRUE(found);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version()[0], '1');

    found = true;
    EXPECT_EQ(GetLibrarySymbol(zlib, L"qmNoSuchSymbol", &found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(GetLibrarySymbol(zlib, L"qmNoSuchSymbol"), nullptr);
    EXPECT_TRUE(FreeDynamicLibrary(zlib));

    // A null handle finds nothing (it must not search the whole process).
    HMODULE none = nullptr;
    EXPECT_EQ(GetLibrarySymbol(none, L"zlibVersion", &found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_FALSE(FreeDynamicLibrary(none));
}

TEST(Library, MissingLibraryGivesNull) {
    LogCapture log;
    HMODULE handle = reinterpret_cast<HMODULE>(1);
    EXPECT_FALSE(LoadDynamicLibrary(handle, L"/nonexistent/libqm_missing.so", 2));
    EXPECT_EQ(handle, nullptr);
    EXPECT_NE(log.Text().find("LoadDynamicLibrary: cannot load '/nonexistent/libqm_missing.so'"), std::string::npos)
        << log.Text();
    EXPECT_FALSE(LoadDynamicLibrary(handle, L"", 2));
}

TEST(Library, IfLoadedProbeNeitherLoadsNorHolds) {
    const std::wstring name = L"libcrypt.so.1";
    ASSERT_EQ(LoadLibraryWithDllDir(name, kLoadLibraryIfLoaded), nullptr) << "already loaded in the test process";
    HMODULE handle = nullptr;
    ASSERT_TRUE(LoadDynamicLibrary(handle, name, 2));
    EXPECT_EQ(LoadLibraryWithDllDir(name, kLoadLibraryIfLoaded), handle);
    EXPECT_TRUE(FreeDynamicLibrary(handle));
    // The probe kept no use of its own, so the library is gone again.
    EXPECT_EQ(LoadLibraryWithDllDir(name, kLoadLibraryIfLoaded), nullptr);
}

TEST(Clipboard, RoundTripsTextBeyondTheBasicPlane) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    TClipboard& clip = gClipboard;
    std::wstring out = L"stale";
    ASSERT_TRUE(clip.Open());
    clip.Clear();
    EXPECT_TRUE(clip.SetText(L""));
    EXPECT_TRUE(clip.IsSupported());
    EXPECT_TRUE(clip.GetText(out));
    EXPECT_EQ(out, L"");
    clip.Close();

    // U+1F600 as its surrogate pair, with accented and CJK text around it.
    const std::wstring text = L"caf\u00E9 \xD83D\xDE00 \u6F22\u5B57\nline 2";
    EXPECT_TRUE(clip.SetText(text));
    EXPECT_TRUE(clip.GetText(out));
    EXPECT_EQ(out, text);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
