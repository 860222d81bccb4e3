#pragma once
// What the program says about its own build: in the log at start-up and in
// crash reports.
#include <cstdint>

// "0.1.0" and the like.
const char* QuillmoranVersion();
// The compiler's date and time of this build, as "Dec 17 2026 08:59:02".
const char* QuillmoranBuildDate();
// The build number the build system gives (0 for a local build).
int32_t QuillmoranBuildNumber();
