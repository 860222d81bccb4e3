/*
 * Raises a breakpoint signal only when the kernel's status text for this process names a tracer,
 * so a run without a debugger goes on undisturbed.
 */
#include "platform/DebuggerBreak.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

int64_t TracerPidFromStatus(std::string_view status) {
    constexpr std::string_view kField = "TracerPid:";
    size_t at = 0;
    while (at < status.size()) {
        size_t end = status.find('\n', at);
        if (end == std::string_view::npos) end = status.size();
        const std::string_view line = status.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, kField.size()) != kField) continue;
        int64_t pid = 0;
        bool digits = false;
        for (char c : line.substr(kField.size())) {
            if (c == ' ' || c == '\t') {
                if (digits) break;
                continue;
            }
            // The bound is tested before multiplying, so pid * 10 + 9 cannot overflow. A stray
            // character makes the result 0, while a blank after digits ends the number: "\t12 x"
            // gives 12.
            if (c < '0' || c > '9' || pid > (INT64_MAX - 9) / 10) return 0;
            pid = pid * 10 + (c - '0');
            digits = true;
        }
        return pid;
    }
    return 0;
}

bool DebuggerAttached() {
    std::ifstream file("/proc/self/status");
    // An unreadable status counts as no debugger.
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    return TracerPidFromStatus(text.str()) != 0;
}

bool BreakIntoDebugger() {
    if (!DebuggerAttached()) return false;
    std::raise(SIGTRAP);
    return true;
}

}  // namespace platform
