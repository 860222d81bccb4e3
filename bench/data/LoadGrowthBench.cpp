// Loads as projects grow: generated projects of 10,000, 100,000 and
// 1,000,000 objects (things with a name and a handful of values), in QBIN and
// in XML (there the largest is 700,000 objects, about 465 MB: a million
// would pass the reader's size limit of 512 MiB), are each loaded three times into a data set that is emptied before
// every load, and the CPU time per object of the faster of the second and
// third loads is reported for each size.
// growth_1M_over_10k is the per-object time at 1,000,000 objects over the
// one at 10,000 in the same iteration (1.0 is linear; goal: at most 1.3).
// first_load_growth_1M_over_10k compares the first loads of each size, which
// also pay for the memory the process takes from the system.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <time.h>
#include <string>

#include "../../tests/data/ProjectTestSupport.h"
#include "base/Log.h"
#include "data/files/BinaryProject.h"
#include "data/files/ProjectReader.h"
#include "data/files/ProjectWriting.h"
#include "data/files/XMLWriter.h"
#include "LoadProjectFile.h"

using namespace projtest;

namespace {

// CPU time of the process (every thread) in nanoseconds: the machine these
// run on is shared, and wall time there counts the time other processes
// held the core, which says nothing about how the work grows. Memory stalls
// and page faults are CPU time and still count.
double CpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

enum EForm { kQbin, kXML };

constexpr int32_t kSizes[2][3] = {{10000, 100000, 1000000}, {10000, 100000, 700000}};

struct TGrowthProjects {
    EForm form;
    std::string folder;
    std::wstring paths[3];

    explicit TGrowthProjects(EForm f) : form(f) {
        SetLogLevel(0);
        RegisterRootName();
        char pattern[] = "/tmp/qmbench-growth.XXXXXX";
        if (!mkdtemp(pattern)) abort();
        folder = pattern;
        for (int i = 0; i < 3; ++i) {
            TProjectTestSet ds;
            for (int32_t n = 0; n < kSizes[form][i]; ++n) {
                std::string name = "thing " + std::to_string(n);
                TQuillmoranObject* o = ds.Create(kThings, name.c_str());
                o->SetInt(kInt, n);
                o->SetFloat(kFloat, float(n) * 0.5f);
                o->SetStringWide(kString, L"a text of a thing");
                o->SetRect(kRect, TRect(n, n, 64, 48));
            }
            std::string path = Path(i);
            paths[i].assign(path.begin(), path.end());
            if (form == kQbin) {
                if (!WriteBinaryProject(&ds, paths[i], nullptr, false, nullptr)) abort();
            } else {
                TXMLFileWriter writer(paths[i]);
                if (!WriteProjectElements(&ds, &writer, nullptr) || !writer.Finish()) abort();
            }
        }
    }
    ~TGrowthProjects() {
        for (int i = 0; i < 3; ++i) unlink(Path(i).c_str());
        rmdir(folder.c_str());
    }
    std::string Path(int size) const {
        return folder + "/growth" + std::to_string(size) + (form == kQbin ? ".qzb" : ".qzt");
    }
};

// Each form's projects are made when its benchmark first runs.
const TGrowthProjects& Projects(EForm form) {
    if (form == kQbin) {
        static TGrowthProjects qbin(kQbin);
        return qbin;
    }
    static TGrowthProjects xml(kXML);
    return xml;
}

double LoadPerObject(TProjectTestSet& ds, const std::wstring& path, int32_t count) {
    ds.ClearAll();
    double start = CpuNanoseconds();
    const bool loaded = LoadProjectFile(ds, path);
    if (!loaded) return -1;
    double stop = CpuNanoseconds();
    if (ds.Table(kThings)->GetObjectCount() != count) return -1;
    return (stop - start) / count;
}

void Growth(benchmark::State& state, EForm form) {
    const TGrowthProjects& projects = Projects(form);
    // [size][0]: the first load of the size into the data set (memory the
    // process may still have to fault in), [size][1]: the load after it.
    double sums[3][2] = {};
    TProjectTestSet ds;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            // The first load, then the least disturbed of two more: on a
            // shared machine the other processes slow single loads down at
            // random, and the fastest of a few is the load's own cost.
            double best = 0;
            for (int pass = 0; pass < 3; ++pass) {
                double perObject = LoadPerObject(ds, projects.paths[i], kSizes[form][i]);
                if (perObject < 0) {
                    state.SkipWithError("a generated project did not load");
                    return;
                }
                if (pass == 0)
                    sums[i][0] += perObject;
                else if (pass == 1 || perObject < best)
                    best = perObject;
            }
            sums[i][1] += best;
        }
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ns_per_object_10k"] = sums[0][1] / n;
    state.counters["ns_per_object_100k"] = sums[1][1] / n;
    const std::string largest = form == kQbin ? "1M" : "700k";
    state.counters["ns_per_object_" + largest] = sums[2][1] / n;
    state.counters["growth_" + largest + "_over_10k"] = sums[2][1] / sums[0][1];
    state.counters["growth_100k_over_10k"] = sums[1][1] / sums[0][1];
    state.counters["first_load_growth_" + largest + "_over_10k"] = sums[2][0] / sums[0][0];
}

void BM_LoadQbinGrowthPerObject(benchmark::State& state) { Growth(state, kQbin); }
BENCHMARK(BM_LoadQbinGrowthPerObject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadXMLGrowthPerObject(benchmark::State& state) { Growth(state, kXML); }
BENCHMARK(BM_LoadXMLGrowthPerObject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
