#pragma once
// The player's crash report: the platform's crash handler with the line that
// names this build ("Executable: Quillmoran <version> (Build date: <date>,
// Build <number>)").
#include <string>

#include "platform/CrashHandler.h"

// The line the report and the log show for this build.
std::string CrashExecutableLine();

// Installs the crash handler with this build's executable line.
bool InstallCrashHandler();
