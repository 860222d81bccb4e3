#include "platform/SystemInfo.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>
#include <ctime>

std::string GetSystemDescription() {
    struct utsname name;
    if (uname(&name) != 0) return "Linux";
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

int64_t GetProcessCpuMicroseconds() {
    timespec spent{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent) != 0) return 0;
    return int64_t(spent.tv_sec) * 1000000 + spent.tv_nsec / 1000;
}

int64_t GetProcessPrivateBytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long long kilobytes = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "RssAnon:", 8) == 0) {
            if (std::sscanf(line + 8, "%lld", &kilobytes) != 1) kilobytes = -1;
            break;
        }
    }
    std::fclose(status);
    return kilobytes < 0 ? -1 : int64_t(kilobytes) * 1024;
}
