/*
 * Joins version, build date and number into one line, which the argumentless InstallCrashHandler
 * passes to the platform's overload.
 */
#include "game/control/CrashReport.h"

#include "game/control/BuildInfo.h"

std::string CrashExecutableLine() {
    return std::string("Executable: Quillmoran ") + QuillmoranVersion() + " (Build date: " + QuillmoranBuildDate() +
           ", Build " + std::to_string(QuillmoranBuildNumber()) + ")";
}

bool InstallCrashHandler() { return InstallCrashHandler(CrashExecutableLine()); }
