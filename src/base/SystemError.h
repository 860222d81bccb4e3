#pragma once
// The operating system's description of an errno value, for log lines.
// Thread-safe (any thread may log a failed call).
#include <string>

std::string SystemErrorText(int error);
std::wstring SystemErrorTextWide(int error);
