// Polygon containment and relations, and the filleting of arc sequences, over
// a gear outline of n edges (teeth of two straight flanks and a curved tip).
#include "math/geometry/Fillets.h"
#include "math/geometry/Polygon.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace
{
using geom::Arc;
using geom::Point;
using geom::Polygon;
using geom::Unit;

constexpr double k_TwoPi = 6.283185307179586;

// About sqrt(n) across, so that a point's neighbourhood holds about the same
// number of edges at every n; teeth 1 deep.
const std::vector<Arc>& GearArcs(int n)
{
    static std::map<int, std::vector<Arc>> cache;
    std::vector<Arc>& arcs = cache[n];
    if (!arcs.empty())
        return arcs;
    const double radius = std::sqrt(static_cast<double>(n)) * 0.5;
    std::vector<Point> points;
    for (int i = 0; i < n; ++i)
    {
        const double r = i % 3 == 0 ? radius - 1 : radius;
        const double t = k_TwoPi * i / n;
        points.emplace_back(r * std::cos(t), r * std::sin(t));
    }
    for (int i = 0; i < n; ++i)
    {
        const geom::Segment chord(points[i], points[(i + 1) % n]);
        const double h = i % 3 == 1 ? -0.2 * chord.GetLength().GetValue() : 0;
        arcs.emplace_back(chord, Unit(h));
    }
    return arcs;
}

const Polygon& Gear(int n)
{
    static std::map<int, Polygon> cache;
    auto it = cache.find(n);
    if (it == cache.end())
        it = cache.emplace(n, Polygon(GearArcs(n), false)).first;
    return it->second;
}

// Points anywhere across the gear; level_with_vertices puts each on the
// horizontal through a vertex, where the first count fails and random
// probes decide.
std::vector<Point> QueryPoints(int n, bool level_with_vertices)
{
    const std::vector<Arc>& arcs = GearArcs(n);
    const double radius = std::sqrt(static_cast<double>(n)) * 0.5;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-1.2 * radius, 1.2 * radius);
    std::vector<Point> points;
    for (int i = 0; i < 256; ++i)
    {
        Point p(coordinate(random), coordinate(random));
        if (level_with_vertices)
            p.m_Y = arcs[random() % arcs.size()].GetStart().m_Y;
        points.push_back(p);
    }
    return points;
}

void BM_Contains(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Polygon& gear = Gear(n);
    const std::vector<Point> points = QueryPoints(n, state.range(1) != 0);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(gear.Contains(points[i++ % points.size()], Unit(0)));
}
BENCHMARK(BM_Contains)->ArgsProduct({{1000, 10000, 100000}, {0, 1}});

// A small square that lies apart from the outline, inside or outside: the
// outline test finds nothing near it, and one containment test decides.
void BM_RelationOfSmallSquare(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Polygon& gear = Gear(n);
    std::vector<Polygon> squares;
    for (const Point& p : QueryPoints(n, false))
        squares.emplace_back(geom::Box(p, Point(p.m_X + 0.1, p.m_Y + 0.1)), Unit(0));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(gear.GetRelationTo(squares[i++ % squares.size()], Unit(0)));
}
BENCHMARK(BM_RelationOfSmallSquare)->RangeMultiplier(10)->Range(1000, 100000);

void BM_FilletPolyArcSequence(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<Arc>& arcs = GearArcs(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            geom::FilletPolyArcSequence_G(arcs, Unit(0.2), Unit(0.025), geom::k_Closed).size());
    state.counters["per_corner"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilletPolyArcSequence)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
} // namespace
