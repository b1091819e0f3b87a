// Polygon repair and expansion: a self-crossing outline repaired, and a board outline expanded
// with and without the repair, at growing sizes.
#include "GeomShapes.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/PolygonWithHoles.h"
#include "math/geometry/PolygonWithHolesCollection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace
{
using bench::k_TwoPi;
using geom::Arc;
using geom::Point;
using geom::Polygon;
using geom::Unit;

// Self-crossing ring: two laps of n / 2 edges of about unit length around a
// wavy ring, the second in antiphase, so that the laps cross at every half
// wave of 4 edges: about n / 8 crossings, each seen at the same scale at
// every size.
Polygon CrossingRing(int n)
{
    const int lap = n / 2;
    const int waves = lap / 8;
    const double radius = lap / k_TwoPi;
    const double amplitude = 2.4;
    std::vector<Point> points;
    for (int l = 0; l < 2; ++l)
    {
        for (int i = 0; i < lap; ++i)
        {
            const double t = k_TwoPi * (i + 0.5 * l) / lap;
            const double wave = amplitude * std::sin(waves * t);
            const double r = radius + (l == 0 ? wave : -wave);
            points.push_back(Point(r * std::cos(t), r * std::sin(t)));
        }
    }
    return Polygon(geom::PolyArc(geom::k_Closed, points), geom::Polygon::AsGiven());
}

const Polygon& CrossingRingOf(int n)
{
    static std::map<int, Polygon> cache;
    auto it = cache.find(n);
    if (it == cache.end())
        it = cache.emplace(n, CrossingRing(n)).first;
    return it->second;
}

const Polygon& BoardOf(int n)
{
    static std::map<int, Polygon> cache;
    auto it = cache.find(n);
    if (it == cache.end())
        it = cache.emplace(n, Polygon(bench::BoardOutlineArcs(n), false)).first;
    return it->second;
}

void PerArc(benchmark::State& state, std::int64_t arcs, double out)
{
    state.counters["per_arc"] = benchmark::Counter(static_cast<double>(arcs),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    state.counters["out"] = out;
}

// range(0): arcs. Every polygon of the result counted in "out".
void BM_RepairCrossingRing(benchmark::State& state)
{
    const Polygon& ring = CrossingRingOf(static_cast<int>(state.range(0)));
    int pieces = 0;
    for (auto _ : state)
    {
        const geom::PolygonWithHolesCollection repaired =
            ring.RemoveSelfIntersections(Unit(1e-9), false, false);
        pieces = repaired.size();
        benchmark::DoNotOptimize(pieces);
    }
    PerArc(state, ring.GetPolyArc().size(), pieces);
}
BENCHMARK(BM_RepairCrossingRing)
    ->ArgNames({"arcs"})
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMicrosecond);

// range(0): arcs, range(1): repair, range(2): distance in hundredths. At
// 0.1 the grown teeth stay apart; at 0.35 the gaps between them close and
// the grown outline crosses itself there. The outline's arcs in "out".
void BM_ExpandBoard(benchmark::State& state)
{
    const Polygon& board = BoardOf(static_cast<int>(state.range(0)));
    const bool repair = state.range(1) != 0;
    const Unit by(0.01 * static_cast<double>(state.range(2)));
    int arcs = 0;
    for (auto _ : state)
    {
        const geom::PolygonWithHoles grown = board.Expand(by, Unit(1e-9), repair, false, 0, 0);
        arcs = grown.GetPolygon().GetPolyArc().size();
        benchmark::DoNotOptimize(arcs);
    }
    PerArc(state, board.GetPolyArc().size(), arcs);
}
BENCHMARK(BM_ExpandBoard)
    ->ArgNames({"arcs", "repair", "by"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}, {10, 35}})
    ->Unit(benchmark::kMicrosecond);
} // namespace
