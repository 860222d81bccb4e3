#pragma once
// The crash handler. When the program is killed by a fault (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL) or aborts (SIGABRT: failed assertions and C++ exceptions
// nobody caught), a handler running on its own stack writes "qmplayer.dmp"
// into the log folder: a text report with the signal, the faulting address,
// the build, a backtrace and the memory map to resolve it with. It then logs
// "Abnormal program termination. Saved dump file to '<path>'" and the
// program's executable line to standard output and the log file, and lets the
// signal kill the process as it would have without the handler.
//
// The handler uses async-signal-safe calls only; everything it needs (paths,
// texts, the log file's descriptor) is prepared here, outside the signal.
#include <cstdio>
#include <string>

// Installs the handlers for the process (the alternate stack for the calling
// thread). Safe to call again; the executable line ("Executable: ..."), which
// names the build, is taken from the first call. True when every handler is
// in place.
bool InstallCrashHandler(const std::string& executableLine);
// Restores the default actions.
void UninstallCrashHandler();

// The folder the report is written to (an engine path; the report is
// folder + "qmplayer.dmp"). Until it is set the current folder is used.
void SetCrashReportFolder(const std::wstring& folder);
// The log file the two lines go to besides standard output; null for none.
// The start-up calls it whenever it opens the log elsewhere.
void SetCrashLogFile(FILE* file);

// The report's file name.
inline constexpr const char kCrashDumpName[] = "qmplayer.dmp";
