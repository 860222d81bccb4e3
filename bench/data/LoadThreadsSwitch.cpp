// QM_BENCH_SPREAD_THREADS=N runs every benchmark of this program with the
// loads and saves spread over N threads, whatever the machine and the
// thread-count policy would choose: the curve of CPU and wall time against
// the number of threads, measured with the benchmarks as they stand.
#include <cstdlib>
#include <memory>

#include "base/TaskThreads.h"

namespace {

struct TSpreadThreadsSwitch {
    std::unique_ptr<TSpreadThreadsOverride> fixed;
    TSpreadThreadsSwitch() {
        const char* threads = std::getenv("QM_BENCH_SPREAD_THREADS");
        const long n = threads ? std::strtol(threads, nullptr, 10) : 0;
        if (n > 0) fixed = std::make_unique<TSpreadThreadsOverride>(size_t(n));
    }
};

const TSpreadThreadsSwitch gSwitch;

}  // namespace
