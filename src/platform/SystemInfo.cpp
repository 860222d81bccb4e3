/*
 * Answers questions about the system and this process from uname, sysconf, clock_gettime and the
 * text files under /proc. The functions share no state and can be called in any order; each /proc
 * reader opens its file, scans it and closes it again before it judges what it found. The
 * processor times pass through TicksTo100ns, so system and process figures are in the same unit.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

std::string GetSystemDescription() {
    struct utsname name;
    if (uname(&name) != 0) return "Linux";
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

int64_t GetProcessCpuMicroseconds() {
    timespec spent{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent) != 0) return 0;
    // 2 s and 345678901 ns give 2345678; the part below a microsecond is cut off.
    return int64_t(spent.tv_sec) * 1000000 + spent.tv_nsec / 1000;
}

int64_t GetProcessPrivateBytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long long kilobytes = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "RssAnon:", 8) == 0) {
            // The line counts in kB, so 1234 becomes 1263616 bytes below. A number that cannot be
            // read goes back to -1, the same answer as a missing line.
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
    // At 100 ticks per second one tick is 100000 units, so 250 ticks give 25000000, which is 2.5
    // s. The fallback of 100 also keeps a failed sysconf from dividing by zero.
    return uint64_t(ticks) * (10000000ull / uint64_t(perSecond > 0 ? perSecond : 100));
}
}  // namespace

bool GetSystemTimes(uint64_t& idle, uint64_t& kernel, uint64_t& user) {
    std::FILE* stat = std::fopen("/proc/stat", "r");
    if (!stat) return false;
    // The zeros stand in for columns that fscanf does not fill: four are enough to go on, and the
    // later ones then add nothing.
    unsigned long long v[8] = {};
    const int read = std::fscanf(stat, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4],
                                 &v[5], &v[6], &v[7]);
    std::fclose(stat);
    if (read < 4) return false;
    // user nice system idle iowait irq softirq steal
    idle = TicksTo100ns(v[3] + v[4]);
    user = TicksTo100ns(v[0] + v[1]);
    // Idle is added in because the kernel time includes it; a caller gets the busy time as kernel
    // + user - idle.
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
    // The starred fields are skipped and not counted, so success is exactly 2. They run from the
    // state letter through five signed and five unsigned numbers up to utime and stime.
    if (std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return false;
    user = TicksTo100ns(utime);
    kernel = TicksTo100ns(stime);
    return true;
}

bool GetMemoryStatus(TMemoryStatus& status) {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file) return false;
    struct TKey {
        const char* name;
        int64_t* value;
    };
    const TKey keys[] = {{"MemTotal:", &status.totalPhysical},
                         {"MemAvailable:", &status.availablePhysical},
                         {"SwapTotal:", &status.totalPageFile},
                         {"SwapFree:", &status.availablePageFile}};
    int found = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        for (const TKey& key : keys) {
            const size_t length = std::strlen(key.name);
            long long kilobytes = 0;
            if (std::strncmp(line, key.name, length) == 0 && std::sscanf(line + length, "%lld", &kilobytes) == 1) {
                *key.value = int64_t(kilobytes) * 1024;
                ++found;
            }
        }
    }
    std::fclose(file);
    // All four lines must have been read. On false, the fields that were found have already been
    // overwritten.
    return found == 4;
}

bool GetProcessorModel(std::string& model, int32_t& mhz) {
    std::FILE* file = std::fopen("/proc/cpuinfo", "r");
    if (!file) return false;
    model.clear();
    mhz = 0;
    bool haveModel = false, haveMhz = false;
    char line[512];
    // The file repeats its lines for each processor; the two flags keep the first of each and end
    // the loop early.
    while (std::fgets(line, sizeof line, file) && !(haveModel && haveMhz)) {
        const char* colon = std::strchr(line, ':');
        if (!colon) continue;
        if (!haveModel && std::strncmp(line, "model name", 10) == 0) {
            std::string value(colon + 1);
            const size_t first = value.find_first_not_of(" \t\r\n");
            const size_t last = value.find_last_not_of(" \t\r\n");
            model = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
            haveModel = true;
        } else if (!haveMhz && std::strncmp(line, "cpu MHz", 7) == 0) {
            double value = 0;
            if (std::sscanf(colon + 1, "%lf", &value) == 1) mhz = static_cast<int32_t>(value);
            // Set even when the number cannot be read, so a later processor's clock is not taken
            // instead.
            haveMhz = true;
        }
    }
    std::fclose(file);
    return haveModel;
}

int32_t GetLogicalProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int32_t>(count) : 1;
}
