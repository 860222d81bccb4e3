#pragma once
// The call log and options every stand-in store library keeps; the tests
// read and reset them through the two exported functions.
#include <string>

namespace standin {

inline std::string gCalls;
inline std::string gOptions;

inline void Call(const std::string& line) { gCalls += line + "\n"; }
inline bool Option(const char* name) {
    // The added spaces make only whole words match: "fails" is not found in "set_fails", nor is a
    // bare name found in "name=value".
    return (" " + gOptions + " ").find(std::string(" ") + name + " ") != std::string::npos;
}
// The value of "name=value" in the options, or fallback.
inline std::string OptionValue(const char* name, const std::string& fallback = {}) {
    const std::string key = std::string(name) + "=";
    const std::string padded = " " + gOptions;
    const size_t at = padded.find(" " + key);
    if (at == std::string::npos) return fallback;
    // For "auth_fails=2" the match is at 0 and the key has 11 characters, so the value starts at
    // 12. The last option has no space after it; substr then stops at the end.
    const size_t start = at + 1 + key.size();
    return padded.substr(start, padded.find(' ', start) - start);
}

}  // namespace standin

// The returned log pointer holds only until the next Call or reset. Null options mean none.
// ResetBody runs last, with the new options already in place.
#define QM_STANDIN_CONTROL(ResetBody)                                                                                  \
    extern "C" __attribute__((visibility("default"))) const char* qm_standin_calls() {                                 \
        return standin::gCalls.c_str();                                                                                \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) void qm_standin_reset(const char* options) {                     \
        standin::gCalls.clear();                                                                                       \
        standin::gOptions = options ? options : "";                                                                    \
        ResetBody                                                                                                      \
    }
