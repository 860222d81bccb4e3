#include "platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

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

namespace {
// /proc counts in clock ticks of sysconf(_SC_CLK_TCK) per second.
uint64_t TicksTo100ns(unsigned long long ticks) {
    const long perSecond = sysconf(_SC_CLK_TCK);
    return uint64_t(ticks) * (10000000ull / uint64_t(perSecond > 0 ? perSecond : 100));
}
}  // namespace

bool GetSystemTimes(uint64_t& idle, uint64_t& kernel, uint64_t& user) {
    std::FILE* stat = std::fopen("/proc/stat", "r");
    if (!stat) return false;
    unsigned long long v[8] = {};
    const int read = std::fscanf(stat, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4],
                                 &v[5], &v[6], &v[7]);
    std::fclose(stat);
    if (read < 4) return false;
    // user nice system idle iowait irq softirq steal
    idle = TicksTo100ns(v[3] + v[4]);
    user = TicksTo100ns(v[0] + v[1]);
    kernel = TicksTo100ns(v[2] + v[5] + v[6] + v[7]) + idle;
    return true;
}

bool GetProcessTimes(uint64_t& kernel, uint64_t& user) {
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat) return false;
    char buffer[1024];
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    buffer[length] = 0;
    // The command name in parentheses may hold blanks: the fields follow the
    // last closing parenthesis.
    const char* rest = std::strrchr(buffer, ')');
    if (!rest) return false;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return false;
    user = TicksTo100ns(utime);
    kernel = TicksTo100ns(stime);
    return true;
}
