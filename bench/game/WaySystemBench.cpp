// Path finding on a scene-sized way system: FindPath over 200 way points
// inside a 500-vertex border, the same search run as a plain Dijkstra over an
// adjacency array (the reference: what the search costs without the data
// model), and the per-frame stepping of 20 walking characters.
#include <benchmark/benchmark.h>

#include <cmath>
#include <queue>
#include <vector>

#include "base/Random.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/scene/WaySystem.h"

namespace {

struct TScene {
    TQuillmoranGame game;
    TQulObjRef waySystem;
    std::vector<TQulObjRef> points;
    std::vector<std::vector<std::pair<int, int64_t>>> adjacency;

    TScene() {
        TQulObjRef scene, ways;
        game.CreateObject(scene, eScenes, game.GetGameObject(), NameId::GameSceneLinks, false);
        game.CreateObject(ways, eWaySystems, scene, NameId::SceneWaySystems, false);
        waySystem = ways;
        // A wavy circular border of 500 vertices around (2000, 2000).
        TPointList border;
        for (int i = 0; i < 500; ++i) {
            const double a = 2 * M_PI * i / 500;
            const double r = 1800 + 60 * std::sin(a * 25);
            border.push_back(
                {static_cast<int32_t>(2000 + r * std::cos(a)), static_cast<int32_t>(2000 + r * std::sin(a))});
        }
        ways.SetPointList(NameId::WaySystemBorder, border);
        TRandom random(5);
        for (int i = 0; i < 200; ++i) {
            TQulObjRef p;
            game.CreateObject(p, ePoints, scene, NameId::ScenePoints, false);
            p.SetPoint(NameId::PointPosition, {1000 + random.Next() % 2000, 1000 + random.Next() % 2000});
            points.push_back(p);
        }
        adjacency.resize(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            TObjectList relations;
            for (int k = 0; k < 4; ++k) {
                const int j = random.Next() % 200;
                relations.push_back(points[j]);
                const TPoint a = points[i].GetPoint(NameId::PointPosition),
                             b = points[j].GetPoint(NameId::PointPosition);
                adjacency[i].push_back({j, static_cast<int64_t>(std::hypot(a.x - b.x, a.y - b.y))});
            }
            points[i].SetLinkList(NameId::PointRelations, relations, false);
        }
        TObjectList all(points.begin(), points.end());
        ways.SetLinkList(NameId::WaySystemPoints, all, false);
    }
};

TScene& Scene() {
    static TScene scene;
    return scene;
}

void BM_FindPath(benchmark::State& state) {
    TScene& s = Scene();
    TGWaySystem ways;
    ways.Build(s.waySystem);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ways.SearchWayPoints(s.points[i % 200], s.points[(i * 7 + 13) % 200]));
        ++i;
    }
}
BENCHMARK(BM_FindPath);

void BM_PlainDijkstraReference(benchmark::State& state) {
    TScene& s = Scene();
    int i = 0;
    for (auto _ : state) {
        const int from = i % 200, to = (i * 7 + 13) % 200;
        std::vector<int64_t> dist(200, INT64_MAX);
        std::priority_queue<std::pair<int64_t, int>, std::vector<std::pair<int64_t, int>>, std::greater<>> open;
        dist[from] = 0;
        open.push({0, from});
        while (!open.empty()) {
            auto [d, n] = open.top();
            open.pop();
            if (d > dist[n]) continue;
            if (n == to) break;
            for (auto [m, w] : s.adjacency[n])
                if (d + w < dist[m]) open.push({dist[m] = d + w, m});
        }
        benchmark::DoNotOptimize(dist[to]);
        ++i;
    }
}
BENCHMARK(BM_PlainDijkstraReference);

void BM_TwentyCharactersStepOneFrame(benchmark::State& state) {
    TScene& s = Scene();
    std::vector<TGWaySystem> ways(20);
    std::vector<std::pair<float, float>> positions(20, {2000.0f, 2000.0f});
    for (auto& w : ways) w.Build(s.waySystem);
    int frame = 0;
    for (auto _ : state) {
        for (size_t c = 0; c < ways.size(); ++c) {
            int32_t direction = -1;
            if (ways[c].GetPath().empty() || ways[c].Step(positions[c].first, positions[c].second, direction, 4.0f))
                ways[c].SetDirectTarget({1200 + static_cast<int32_t>((frame * 37 + c * 101) % 1600),
                                         1200 + static_cast<int32_t>((frame * 53 + c * 17) % 1600)});
        }
        ++frame;
    }
}
BENCHMARK(BM_TwentyCharactersStepOneFrame);

}  // namespace
