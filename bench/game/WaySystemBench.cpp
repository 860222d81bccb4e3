// Path finding on a scene-sized way system: FindPath over 200 way points
// inside a 500-vertex border, the same search run as a plain Dijkstra over an
// adjacency array (the reference: what the search costs without the data
// model), and the per-frame stepping of 20 walking characters.
//
// The corner search (no way point in sight) in the same border, against a
// plain visibility-graph search: every border vertex a node, a link wherever
// the segment stays in the area (tested edge by edge), Dijkstra. Both keep
// the links between border vertices from one query to the next, so a query
// costs the links of start and goal plus the search; building those links
// once per border is timed apart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <queue>
#include <vector>

#include "../BenchClocks.h"
#include "base/Random.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/scene/WaySystem.h"

namespace {

// A wavy circular border of 500 vertices around (2000, 2000): 25 bulges.
TPointList WavyBorder() {
    TPointList border;
    for (int i = 0; i < 500; ++i) {
        const double a = 2 * M_PI * i / 500;
        const double r = 1800 + 60 * std::sin(a * 25);
        border.push_back({static_cast<int32_t>(2000 + r * std::cos(a)), static_cast<int32_t>(2000 + r * std::sin(a))});
    }
    return border;
}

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
        ways.SetPointList(NameId::WaySystemBorder, WavyBorder());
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

// The same border without way points.
struct TCornerScene {
    TQuillmoranGame game;
    TQulObjRef ways;
    TPolygon border;
    std::vector<std::pair<TPoint, TPoint>> queries;

    TCornerScene() {
        TQulObjRef scene;
        game.CreateObject(scene, eScenes, game.GetGameObject(), NameId::GameSceneLinks, false);
        game.CreateObject(ways, eWaySystems, scene, NameId::SceneWaySystems, false);
        const TPointList points = WavyBorder();
        ways.SetPointList(NameId::WaySystemBorder, points);
        border.assign(points.begin(), points.end());
        // Deep in the bulges, one and two bulges apart: the troughs between
        // cut off the straight line, so every walk goes round their tips.
        auto bulge = [](int k) {
            const double a = (M_PI / 2 + 2 * M_PI * k) / 25;
            return TPoint{static_cast<int32_t>(2000 + 1850 * std::cos(a)),
                          static_cast<int32_t>(2000 + 1850 * std::sin(a))};
        };
        for (int k = 0; k < 25; ++k)
            for (int j = 1; j <= 2; ++j) queries.push_back({bulge(k), bulge(k + j)});
    }
};

TCornerScene& CornerScene() {
    static TCornerScene scene;
    return scene;
}

// The plain form of the walkable-segment test: every edge, then one point of
// each piece between the places where the border touches the segment.
int64_t PlainCross(const TPoint& o, const TPoint& a, const TPoint& b) {
    return (int64_t(a.x) - o.x) * (int64_t(b.y) - o.y) - (int64_t(a.y) - o.y) * (int64_t(b.x) - o.x);
}

bool PlainInside(const TPolygon& ring, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const TPoint &p = ring[j], &q = ring[i];
        if ((p.y > y) != (q.y > y) && p.x + (y - p.y) * (double(q.x) - p.x) / (double(q.y) - p.y) > x) inside = !inside;
    }
    return inside;
}

bool PlainCovers(const TPolygon& ring, const TPoint& a, const TPoint& b) {
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y, length2 = dx * dx + dy * dy;
    std::vector<int64_t> stops{0, length2};
    std::vector<std::pair<int64_t, int64_t>> along;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const TPoint &p = ring[j], &q = ring[i];
        const int64_t sp = PlainCross(a, b, p), sq = PlainCross(a, b, q);
        if ((sp > 0 && sq > 0) || (sp < 0 && sq < 0)) continue;
        if ((sp > 0) != (sq > 0) && sp != 0 && sq != 0) {
            const int64_t sa = PlainCross(p, q, a), sb = PlainCross(p, q, b);
            if ((sa > 0 && sb < 0) || (sa < 0 && sb > 0)) return false;
            continue;
        }
        const int64_t tp = (int64_t(p.x) - a.x) * dx + (int64_t(p.y) - a.y) * dy;
        const int64_t tq = (int64_t(q.x) - a.x) * dx + (int64_t(q.y) - a.y) * dy;
        if (sp == 0 && tp > 0 && tp < length2) stops.push_back(tp);
        if (sq == 0 && tq > 0 && tq < length2) stops.push_back(tq);
        if (sp == 0 && sq == 0) along.push_back({std::min(tp, tq), std::max(tp, tq)});
    }
    std::sort(stops.begin(), stops.end());
    for (size_t s = 1; s < stops.size(); ++s) {
        if (stops[s] == stops[s - 1]) continue;
        bool onEdge = false;
        for (auto [lo, hi] : along) onEdge = onEdge || (lo <= stops[s - 1] && stops[s] <= hi);
        if (onEdge) continue;
        const double t = (double(stops[s - 1]) + double(stops[s])) / (2.0 * double(length2));
        if (!PlainInside(ring, a.x + t * double(dx), a.y + t * double(dy))) return false;
    }
    return true;
}

double PlainDistance(const TPoint& a, const TPoint& b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// The links between border vertices, as the oracle builds them once per room.
std::vector<std::vector<std::pair<int, double>>> PlainVertexLinks(const TPolygon& ring) {
    std::vector<std::vector<std::pair<int, double>>> links(ring.size() + 2);
    for (size_t i = 0; i < ring.size(); ++i)
        for (size_t j = i + 1; j < ring.size(); ++j)
            if (PlainCovers(ring, ring[i], ring[j])) {
                links[i].push_back({int(j), PlainDistance(ring[i], ring[j])});
                links[j].push_back({int(i), PlainDistance(ring[i], ring[j])});
            }
    return links;
}

// Dijkstra over the border's vertices, start and goal: the links between
// vertices are read where they lie, start's and goal's own ones are worked out
// per query into small lists of their own.
double PlainVisibilitySearch(const TPolygon& ring, const std::vector<std::vector<std::pair<int, double>>>& links,
                             const TPoint& from, const TPoint& to) {
    const int n = int(ring.size()), start = n, goal = n + 1;
    std::vector<std::pair<int, double>> fromStart;
    std::vector<double> toGoal(n, -1);
    for (int v = 0; v < n; ++v) {
        if (PlainCovers(ring, from, ring[v])) fromStart.push_back({v, PlainDistance(from, ring[v])});
        if (PlainCovers(ring, to, ring[v])) toGoal[v] = PlainDistance(to, ring[v]);
    }
    if (PlainCovers(ring, from, to)) fromStart.push_back({goal, PlainDistance(from, to)});
    std::vector<double> dist(n + 2, std::numeric_limits<double>::infinity());
    std::priority_queue<std::pair<double, int>, std::vector<std::pair<double, int>>, std::greater<>> open;
    dist[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        auto [d, v] = open.top();
        open.pop();
        if (d > dist[v]) continue;
        if (v == goal) break;
        for (auto [w, len] : v == start ? fromStart : links[v])
            if (d + len < dist[w]) open.push({dist[w] = d + len, w});
        if (v < n && toGoal[v] >= 0 && d + toGoal[v] < dist[goal]) open.push({dist[goal] = d + toGoal[v], goal});
    }
    return dist[goal];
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

int64_t PlainDijkstra(const std::vector<std::vector<std::pair<int, int64_t>>>& adjacency, int from, int to) {
    std::vector<int64_t> dist(adjacency.size(), INT64_MAX);
    std::priority_queue<std::pair<int64_t, int>, std::vector<std::pair<int64_t, int>>, std::greater<>> open;
    dist[from] = 0;
    open.push({0, from});
    while (!open.empty()) {
        auto [d, n] = open.top();
        open.pop();
        if (d > dist[n]) continue;
        if (n == to) break;
        for (auto [m, w] : adjacency[n])
            if (d + w < dist[m]) open.push({dist[m] = d + w, m});
    }
    return dist[to];
}

void BM_PlainDijkstraReference(benchmark::State& state) {
    TScene& s = Scene();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainDijkstra(s.adjacency, i % 200, (i * 7 + 13) % 200));
        ++i;
    }
}
BENCHMARK(BM_PlainDijkstraReference);

// Both searches over the same 200 queries in each iteration: `ratio` (wall)
// and `ratio_cpu`, ours over the plain Dijkstra, hold on a loaded machine.
void BM_FindPathVsPlainDijkstra(benchmark::State& state) {
    TScene& s = Scene();
    TGWaySystem ways;
    ways.Build(s.waySystem);
    benchclocks::TSpans ours, plain;
    for (auto _ : state) {
        ours.Time([&] {
            for (int i = 0; i < 200; ++i)
                benchmark::DoNotOptimize(ways.SearchWayPoints(s.points[i], s.points[(i * 7 + 13) % 200]));
        });
        plain.Time([&] {
            for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(PlainDijkstra(s.adjacency, i, (i * 7 + 13) % 200));
        });
    }
    benchclocks::PublishRatio(state, "ratio", "ours", ours, "plain", plain);
}
BENCHMARK(BM_FindPathVsPlainDijkstra)->Unit(benchmark::kMillisecond);

void BM_CornerSearch(benchmark::State& state) {
    TCornerScene& s = CornerScene();
    TGWaySystem ways;
    ways.Build(s.ways);
    ways.FindPath(TQulObjRef(), s.queries[0].first, s.queries[0].second);  // the corner links, once
    size_t i = 0, found = 0, legs = 0;
    for (auto _ : state) {
        const auto& [from, to] = s.queries[i++ % s.queries.size()];
        const bool ok = ways.FindPath(TQulObjRef(), from, to);
        benchmark::DoNotOptimize(ok);
        found += ok;
        legs += ways.GetPath().size();
    }
    // Every query goes round corners: more than one leg each. And every
    // length agrees with the plain search's.
    state.counters["found"] = benchmark::Counter(double(found) / double(i));
    state.counters["legs"] = benchmark::Counter(double(legs) / double(i));
    const auto links = PlainVertexLinks(s.border);
    int agree = 0;
    for (const auto& [from, to] : s.queries) {
        ways.FindPath(TQulObjRef(), from, to);
        double length = 0;
        TPoint at = from;
        for (const TPoint& p : ways.GetPath()) {
            length += PlainDistance(at, p);
            at = p;
        }
        agree += std::abs(length - PlainVisibilitySearch(s.border, links, from, to)) < 1e-6;
    }
    state.counters["agree"] = benchmark::Counter(double(agree) / double(s.queries.size()));
}
BENCHMARK(BM_CornerSearch)->MeasureProcessCPUTime()->UseRealTime();

void BM_PlainVisibilitySearchReference(benchmark::State& state) {
    TCornerScene& s = CornerScene();
    const auto links = PlainVertexLinks(s.border);
    size_t i = 0;
    for (auto _ : state) {
        const auto& [from, to] = s.queries[i++ % s.queries.size()];
        benchmark::DoNotOptimize(PlainVisibilitySearch(s.border, links, from, to));
    }
}
BENCHMARK(BM_PlainVisibilitySearchReference)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Both corner searches over the same queries in each iteration: `ratio`
// (wall) and `ratio_cpu`, ours over the plain visibility search.
void BM_CornerSearchVsPlainVisibility(benchmark::State& state) {
    TCornerScene& s = CornerScene();
    TGWaySystem ways;
    ways.Build(s.ways);
    ways.FindPath(TQulObjRef(), s.queries[0].first, s.queries[0].second);  // the corner links, once
    const auto links = PlainVertexLinks(s.border);
    benchclocks::TSpans ours, plain;
    for (auto _ : state) {
        ours.Time([&] {
            for (const auto& [from, to] : s.queries) benchmark::DoNotOptimize(ways.FindPath(TQulObjRef(), from, to));
        });
        plain.Time([&] {
            for (const auto& [from, to] : s.queries)
                benchmark::DoNotOptimize(PlainVisibilitySearch(s.border, links, from, to));
        });
    }
    benchclocks::PublishRatio(state, "ratio", "ours", ours, "plain", plain);
}
BENCHMARK(BM_CornerSearchVsPlainVisibility)->Unit(benchmark::kMillisecond);

// The first corner search after a build also links the reflex corners.
void BM_CornerSearchFirstAfterBuild(benchmark::State& state) {
    TCornerScene& s = CornerScene();
    TGWaySystem ways;
    for (auto _ : state) {
        ways.Build(s.ways);
        benchmark::DoNotOptimize(ways.FindPath(TQulObjRef(), s.queries[0].first, s.queries[0].second));
    }
}
BENCHMARK(BM_CornerSearchFirstAfterBuild)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BuildOnly(benchmark::State& state) {
    TCornerScene& s = CornerScene();
    TGWaySystem ways;
    for (auto _ : state) benchmark::DoNotOptimize(ways.Build(s.ways));
}
BENCHMARK(BM_BuildOnly)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainVertexLinksReference(benchmark::State& state) {
    TCornerScene& s = CornerScene();
    for (auto _ : state) benchmark::DoNotOptimize(PlainVertexLinks(s.border));
}
BENCHMARK(BM_PlainVertexLinksReference)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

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
