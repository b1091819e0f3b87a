// Poly-arcs: building, the box, box queries, winding counts, the self-intersection test,
// clean-up of tiny pieces and ellipse sampling, over named outline profiles.
#include "GeomShapes.h"
#include "math/geometry/EllipseSampling.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Segment.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace
{
using geom::Arc;
using geom::Box;
using geom::Point;
using geom::PolyArc;
using geom::Segment;
using geom::Unit;

using bench::k_TwoPi;

// Outline profiles of n arcs around the origin, about sqrt(n) across, so
// that a box of a given size meets about the same number of arcs at every n.
//   circle     straight chords of a circle
//   wavy ring  a ring whose radius waves, every fourth edge a shallow arc
//   tiny       a wavy ring of tiny straight pieces with a little noise
enum Profile
{
    k_Circle = 0,
    k_WavyRing = 1,
    k_Tiny = 2,
};

const std::vector<Arc>& ArcsOf(int n, Profile profile)
{
    static std::map<std::pair<int, int>, std::vector<Arc>> cache;
    std::vector<Arc>& arcs = cache[{n, profile}];
    if (!arcs.empty())
        return arcs;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-1, 1);
    const double radius = bench::RingRadius(n);
    std::vector<Point> points;
    for (int i = 0; i < n; ++i)
        points.push_back(bench::RingPoint(radius, i, n, profile != k_Circle,
                                          profile == k_Tiny ? 1e-4 * noise(random) : 0));
    arcs = bench::RingArcs(points, profile == k_WavyRing);
    return arcs;
}

const PolyArc& PolyArcOf(int n, Profile profile)
{
    static std::map<std::pair<int, int>, PolyArc> cache;
    auto it = cache.find({n, profile});
    if (it == cache.end())
        it = cache.emplace(std::make_pair(n, profile), PolyArc(geom::k_Closed, ArcsOf(n, profile)))
                 .first;
    return it->second;
}

void PerElement(benchmark::State& state, std::int64_t elements)
{
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(elements),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Build(benchmark::State& state)
{
    const std::vector<Arc>& arcs = ArcsOf(static_cast<int>(state.range(0)), k_WavyRing);
    for (auto _ : state)
    {
        PolyArc p(geom::k_Closed, arcs);
        benchmark::DoNotOptimize(p.GetImplementation());
    }
    PerElement(state, state.range(0));
}
BENCHMARK(BM_Build)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);

// Read from the tree's root: the same cost at every size.
void BM_GetBBox(benchmark::State& state)
{
    const PolyArc& p = PolyArcOf(static_cast<int>(state.range(0)), k_WavyRing);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.GetBBox());
}
BENCHMARK(BM_GetBBox)->RangeMultiplier(10)->Range(1000, 1000000);

// A box on the outline that meets about 16 arcs, walked to the end.
void BM_BoxQuery(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const PolyArc& p = PolyArcOf(n, k_Circle);
    const std::vector<Arc>& arcs = ArcsOf(n, k_Circle);
    std::mt19937 random(3);
    std::vector<Box> boxes;
    const double side = 16 * (arcs[0].GetEnd() - arcs[0].GetStart()).GetLength().GetValue();
    for (int i = 0; i < 256; ++i)
        boxes.push_back(
            Box::FromCenterAndSide(arcs[random() % arcs.size()].GetStart(), side * 0.7));
    std::int64_t visited = 0;
    std::size_t i = 0;
    for (auto _ : state)
    {
        const geom::PolyArcIterator end = p.End();
        for (geom::PolyArcIterator it = p.Begin(boxes[i++ % boxes.size()]); it != end; ++it)
            ++visited;
    }
    state.counters["arcs_per_query"] =
        static_cast<double>(visited) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoxQuery)->RangeMultiplier(10)->Range(1000, 1000000);

// Points inside and outside the wavy ring; only arcs near the point's
// quadrant borders are measured.
void BM_WindingCount(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const PolyArc& p = PolyArcOf(n, k_WavyRing);
    const double radius = bench::RingRadius(n);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-1.3 * radius, 1.3 * radius);
    std::vector<Point> points;
    for (int i = 0; i < 256; ++i)
        points.push_back(Point(coordinate(random), coordinate(random)));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.GetWindingCount(points[i++ % points.size()], Unit(1e-9)));
}
BENCHMARK(BM_WindingCount)->RangeMultiplier(10)->Range(1000, 100000);

// A simple outline: every arc is paired only with the arcs near its box, so
// the time per arc grows like log n.
void BM_HasSelfIntersections(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const PolyArc& p = PolyArcOf(n, k_WavyRing);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.HasSelfIntersections(Unit(1e-6)));
    PerElement(state, n);
}
BENCHMARK(BM_HasSelfIntersections)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

void BM_GetSimplified(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const PolyArc& p = PolyArcOf(n, k_Tiny);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.GetSimplified(Unit(1e-3)).m_Value.size());
    PerElement(state, n);
}
BENCHMARK(BM_GetSimplified)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

// The whole ellipse at an accuracy that gives about range(0) chords.
void BM_ApproximateEllipse(benchmark::State& state)
{
    const double chords = static_cast<double>(state.range(0));
    // A chord of angle a on the unit circle strays about a^2 / 8.
    const double step = k_TwoPi / chords;
    const double accuracy = step * step / 8 * 100;
    std::int64_t made = 0;
    for (auto _ : state)
    {
        PolyArc out(geom::k_Closed);
        geom::ApproximateEllipse_G(out, Point(1, 2), geom::Vector(100, 30), 0.4, geom::Angle(),
                                   geom::Angle::FromRadians(k_TwoPi), accuracy);
        made += out.size();
    }
    state.counters["per_chord"] = benchmark::Counter(
        static_cast<double>(made), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ApproximateEllipse)->RangeMultiplier(10)->Range(100, 100000);
} // namespace
