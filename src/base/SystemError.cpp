#include "base/SystemError.h"

#include <cstring>

#include "base/Utf8.h"

std::string SystemErrorText(int error) {
    char buffer[256];
    // GNU strerror_r answers a pointer that may or may not be buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text ? text : "unknown error";
}

std::wstring SystemErrorTextWide(int error) { return UTF8StringToWide(SystemErrorText(error)); }
