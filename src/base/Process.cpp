#include "base/Process.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/Log.h"
#include "base/Path.h"
#include "base/SystemError.h"
#include "base/Utf8.h"

extern char** environ;

TClipboard gClipboard;

namespace {

std::mutex gChildLock;
std::vector<pid_t> gDetachedChildren;  // started without waiting; reaped later
std::string gShellOpener = "xdg-open";

// Children that nobody waits for would stay zombies until we exit; collect
// the ones that have ended whenever another one is started.
void ReapDetachedChildren() {
    std::lock_guard<std::mutex> lock(gChildLock);
    std::erase_if(gDetachedChildren, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void RememberDetachedChild(pid_t pid) {
    std::lock_guard<std::mutex> lock(gChildLock);
    gDetachedChildren.push_back(pid);
}

// Starts arguments[0] with the given descriptor actions. The child gets a clean
// signal mask and default handling of the signals a program expects to find
// at their defaults, and no descriptors beyond 0, 1 and 2.
int Spawn(const std::vector<std::wstring>& arguments, posix_spawn_file_actions_t* actions, pid_t* pid) {
    if (arguments.empty() || arguments[0].empty()) return ENOENT;
    std::vector<std::string> narrow;
    narrow.reserve(arguments.size());
    for (const std::wstring& a : arguments) narrow.push_back(ToUTF8(a));
    std::vector<char*> argv;
    for (std::string& a : narrow) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attr, &mask);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGALRM, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    posix_spawn_file_actions_addclosefrom_np(actions, 3);
    const int error = posix_spawnp(pid, argv[0], actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    return error;
}

int SpawnDetached(const std::vector<std::wstring>& arguments) {
    ReapDetachedChildren();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    pid_t pid = 0;
    const int error = Spawn(arguments, &actions, &pid);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) RememberDetachedChild(pid);
    return error;
}

void CloseQuietly(int fd) {
    if (fd >= 0) close(fd);
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine) {
    std::vector<std::wstring> args;
    std::wstring current;
    bool inArgument = false;
    bool inQuotes = false;
    const size_t n = commandLine.size();
    size_t i = 0;
    while (i < n) {
        const wchar_t c = commandLine[i];
        if ((c == L' ' || c == L'\t') && !inQuotes) {
            if (inArgument) {
                args.push_back(current);
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        inArgument = true;
        if (c == L'\\') {
            size_t count = 0;
            while (i < n && commandLine[i] == L'\\') {
                ++count;
                ++i;
            }
            if (i < n && commandLine[i] == L'"') {
                // 2n backslashes and a quote: n backslashes, and the quote
                // delimits; 2n+1: n backslashes and a literal quote.
                current.append(count / 2, L'\\');
                if (count % 2 == 1) {
                    current.push_back(L'"');
                    ++i;
                }
            } else {
                current.append(count, L'\\');
            }
            continue;
        }
        if (c == L'"') {
            if (inQuotes && i + 1 < n && commandLine[i + 1] == L'"') {
                current.push_back(L'"');
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        current.push_back(c);
        ++i;
    }
    if (inArgument) args.push_back(current);
    return args;
}

int RunProgram(const std::vector<std::wstring>& arguments) { return SpawnDetached(arguments); }

int RunProgram(const std::wstring& commandLine) { return RunProgram(SplitCommandLine(commandLine)); }

int RunProgramPiped(const std::vector<std::wstring>& arguments, std::string& output) {
    // Both pipes are close-on-exec: only the ends duplicated onto the child's
    // 0, 1 and 2 reach it, and no other child started meanwhile inherits them.
    int out[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0) {
        if (LogLevel >= 0) LogMessage(0, L"StdoutRd CreatePipe: %s", SystemErrorTextWide(errno).c_str());
        return -1;
    }
    int in[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC) != 0) {
        if (LogLevel >= 0) LogMessage(0, L"Stdin CreatePipe: %s", SystemErrorTextWide(errno).c_str());
        CloseQuietly(out[0]);
        CloseQuietly(out[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    pid_t pid = 0;
    const int error = Spawn(arguments, &actions, &pid);
    posix_spawn_file_actions_destroy(&actions);
    // Our copies go at once: the child sees end of file on its input (nothing
    // is ever written to it), and we see end of file on the output when the
    // child and whatever inherited its output have closed it.
    CloseQuietly(in[0]);
    CloseQuietly(in[1]);
    CloseQuietly(out[1]);
    if (error != 0) {
        CloseQuietly(out[0]);
        if (LogLevel >= 0) {
            const std::wstring program = arguments.empty() ? std::wstring() : arguments[0];
            LogMessage(0, L"CreateProcess: %s: %s", program.c_str(), SystemErrorTextWide(error).c_str());
        }
        return -1;
    }
    // Read while the child runs: a child whose output fills the pipe would
    // otherwise block and never end.
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;
    }
    CloseQuietly(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

int RunProgramPiped(const std::wstring& commandLine, std::string& output) {
    return RunProgramPiped(SplitCommandLine(commandLine), output);
}

bool OpenWithShell(const std::wstring& pathOrAddress) {
    std::wstring opener;
    {
        std::lock_guard<std::mutex> lock(gChildLock);
        FromUTF8(opener, gShellOpener.c_str());
    }
    const int error = SpawnDetached({opener, pathOrAddress});
    if (error != 0 && LogLevel >= 1)
        LogMessage(1, L"OpenWithShell: cannot start %s: %s", opener.c_str(), SystemErrorTextWide(error).c_str());
    return true;
}

void SetShellOpener(const std::string& program) {
    std::lock_guard<std::mutex> lock(gChildLock);
    gShellOpener = program.empty() ? "xdg-open" : program;
}

std::wstring GetUserName() {
    for (const char* variable : {"username", "USERNAME", "USER", "LOGNAME"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::wstring name;
            FromUTF8(name, value);
            return name;
        }
    }
    return std::wstring();
}

std::wstring MakeLibraryFileName(const std::wstring& baseName) { return L"lib" + baseName + L".so"; }

HMODULE LoadLibraryWithDllDir(const std::wstring& path, int flags) {
    // dlopen of an empty name would hand out the main program.
    if (path.empty()) return nullptr;
    const std::string os = ToOSPathExact(path);
    if (flags & kLoadLibraryIfLoaded) {
        void* handle = dlopen(os.c_str(), RTLD_NOW | RTLD_NOLOAD);
        // The probe must not keep a use of its own: the library stays loaded
        // for as long as whoever loaded it keeps it.
        if (handle) dlclose(handle);
        return handle;
    }
    return dlopen(os.c_str(), RTLD_NOW | RTLD_LOCAL);
}

bool LoadDynamicLibrary(HMODULE& handle, const std::wstring& path, int flags) {
    handle = LoadLibraryWithDllDir(path, flags);
    if (!handle && !(flags & kLoadLibraryIfLoaded) && LogLevel >= 0) {
        const char* reason = dlerror();
        std::wstring why;
        FromUTF8(why, reason ? reason : "empty library name");
        LogMessage(0, L"LoadDynamicLibrary: cannot load '%s': %s", ShownPath(path).c_str(), why.c_str());
    }
    return handle != nullptr;
}

void* GetLibrarySymbol(const HMODULE& handle, const std::wstring& name, bool* found) {
    // A null handle would make dlsym search the whole process.
    void* address = handle ? dlsym(handle, ToUTF8(name).c_str()) : nullptr;
    if (found) *found = address != nullptr;
    return address;
}

void* GetLibrarySymbol(const HMODULE& handle, const std::wstring& name) {
    return GetLibrarySymbol(handle, name, nullptr);
}

bool FreeDynamicLibrary(HMODULE handle) { return handle && dlclose(handle) == 0; }

bool TClipboard::SetText(const std::wstring& text) {
    SDL_SetClipboardText(ToUTF8(text).c_str());
    return true;
}

bool TClipboard::GetText(std::wstring& out) {
    out.clear();
    char* text = SDL_GetClipboardText();
    if (text) {
        FromUTF8(out, text);
        SDL_free(text);
    }
    return true;
}
