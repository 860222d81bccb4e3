#pragma once
#include <string>
#include <vector>

// Child processes, the desktop opener, dynamic libraries and the clipboard.
//
// Programs are always started from an argument vector with posix_spawn: no
// shell ever sees the command, so nothing in it is expanded or interpreted.
// Command lines given as one string are split into arguments by the usual
// Windows command-line rules (blanks separate, double quotes group, backslashes
// escape quotes), never by a shell.

// Splits a command line into its arguments (see above).
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

// Starts a program (searched in PATH when the first argument has no '/') and
// does not wait for it. Returns 0 when the process started, else the error
// code (errno value), and then nothing was started. The child gets no file
// descriptors of ours beyond standard input, output and error.
int RunProgram(const std::vector<std::wstring>& arguments);
int RunProgram(const std::wstring& commandLine);

// Runs a program and appends everything it writes to its standard output and
// standard error to output (bytes as they come; output is read while the child
// runs, so any amount works). The child's standard input is at end of file.
// Returns 0 when the program ran, else -1 after logging the failing step.
int RunProgramPiped(const std::vector<std::wstring>& arguments, std::string& output);
int RunProgramPiped(const std::wstring& commandLine, std::string& output);

// Asks the desktop to open a file or an address: the opener program
// ("xdg-open") gets it as its one argument. Always returns true.
bool OpenWithShell(const std::wstring& pathOrAddress);
// Replaces the opener program (tests); an empty name restores "xdg-open".
void SetShellOpener(const std::string& program);

// The user's login name from the environment ("username", then "USERNAME",
// "USER" and "LOGNAME"); empty when none is set.
std::wstring GetUserName();

// A loaded library; null stands for one that is not loaded.
using HMODULE = void*;

// Only a library the process has already loaded is returned; nothing is loaded.
inline constexpr int kLoadLibraryIfLoaded = 0x40;

// "lib" + baseName + ".so".
std::wstring MakeLibraryFileName(const std::wstring& baseName);
// handle = LoadLibraryWithDllDir(path, flags); true when not null. A library
// that cannot be loaded is logged with the loader's reason.
bool LoadDynamicLibrary(HMODULE& handle, const std::wstring& path, int flags);
// The handle of the library at path (or of that name in the system's search
// order), or null. With kLoadLibraryIfLoaded only an already loaded library
// is returned and the library's use count is left as it was.
HMODULE LoadLibraryWithDllDir(const std::wstring& path, int flags);
// The address of an exported symbol, or null (also for a null handle). found,
// when given, tells whether the address is not null.
void* GetLibrarySymbol(const HMODULE& handle, const std::wstring& name, bool* found);
void* GetLibrarySymbol(const HMODULE& handle, const std::wstring& name);
// Releases one use of the library; true on success, false for a null handle.
bool FreeDynamicLibrary(HMODULE handle);

// The system clipboard through SDL (the video subsystem must be up). Only
// SetText and GetText do anything; the rest keep a conventional clipboard's
// calling order working.
class TClipboard {
public:
    bool Open() { return true; }
    void Clear() {}
    bool IsSupported() { return true; }
    // Text travels as UTF-8, so characters above U+FFFF survive. Returns true
    // whatever SDL reports.
    bool SetText(const std::wstring& text);
    // out = the clipboard text, empty when there is none; returns true.
    bool GetText(std::wstring& out);
    void Close() {}
};

// The one clipboard everyone uses.
extern TClipboard gClipboard;
