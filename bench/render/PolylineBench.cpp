// Polyline vertices per second for a 10,000-point line: a wavy curve (smooth
// runs) with a sharp corner every 50 points (exact runs with joints).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "render/polyline/Polyline.h"

namespace {

// Builds the point, colour and weight arrays once, then tessellates the whole line into a new
// TVertexHolder in each pass and sums the vertex counts, which become rates after the loop.
void BM_PolylineTessellate(benchmark::State& state) {
    constexpr int32_t kPoints = 10000;
    std::vector<TPointD> points(kPoints);
    // Even and odd blocks of 50 points differ by 15 in y: i = 49 adds 0 and i = 50 adds 15, a
    // steep jump over half a unit of x.
    for (int32_t i = 0; i < kPoints; ++i)
        points[size_t(i)] = {double(i) * 0.5, 20.0 * std::sin(double(i) * 0.05) + ((i / 50) % 2 ? 15.0 : 0.0)};
    std::vector<TColourF> colours(kPoints, TColourF{0.7f, 0.7f, 0.7f, 1.0f});
    std::vector<double> weights(kPoints, 5.0);
    int64_t vertices = 0;
    for (auto _ : state) {
        TVertexHolder holder;
        TTessellateOptions tessellation{true, &holder};
        TPolylineOptions options;
        options.tessellation = &tessellation;
        options.joint = JointBevel;
        options.cap = CapRound;
        TessellatePolyline(points.data(), colours.data(), weights.data(), kPoints, &options);
        vertices += holder.count;
        benchmark::DoNotOptimize(holder.data.data());
    }
    // kIsRate divides the total by the measured time.
    state.counters["vertices/s"] = benchmark::Counter(double(vertices), benchmark::Counter::kIsRate);
    state.counters["points/s"] = benchmark::Counter(double(state.iterations()) * kPoints, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PolylineTessellate)->Unit(benchmark::kMillisecond);

}  // namespace
