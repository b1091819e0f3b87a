// Paths of styled vertices: the box the joining asks for, reversal, joining, transforms and
// the polygon of a closed path, over a wavy ring profile.
#include "GeomShapes.h"
#include "math/geometry/Path.h"
#include "math/geometry/Polygon.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace
{
using geom::Path;
using geom::Point;

// A closed ring of n pieces whose radius waves; every fourth piece is a
// shallow arc, and the width grows along the ring. The last vertex repeats
// the first, as a closed path from a drawing does.
const Path& WavyRing(int n)
{
    static std::map<int, Path> cache;
    Path& path = cache[n];
    if (!path.empty())
        return path;
    const double radius = bench::RingRadius(n);
    for (int i = 0; i <= n; ++i)
    {
        StyledVertex v;
        v.mVertex = bench::RingPoint(radius, i % n, n, true);
        v.mChordHeight = i > 0 && i % 4 == 0 ? -0.01 : 0;
        v.mEndWidth = 0.01 * (i % 7);
        v.mStartWidth = i == 0 ? v.mEndWidth : 0.01 * ((i + 1) % 7);
        path.AddVertex(v);
    }
    return path;
}

void PerVertex(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What the joining loop asks of every candidate: the cached box is O(1).
void BM_PathBBoxCached(benchmark::State& state)
{
    const Path& path = WavyRing(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(path.GetBBox());
    state.SetItemsProcessed(state.iterations());
}

// The walk over the vertices that the cached box spares the joining loop.
void BM_PathBBoxComputed(benchmark::State& state)
{
    const Path& path = WavyRing(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(path.ComputeBBox());
    PerVertex(state);
}

void BM_PathReverse(benchmark::State& state)
{
    Path path = WavyRing(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        path.Reverse();
        benchmark::ClobberMemory();
    }
    PerVertex(state);
}

// Two halves of the ring joined end to end; copying and freeing them is not timed.
void BM_PathJoinHalves(benchmark::State& state)
{
    const Path& ring = WavyRing(static_cast<int>(state.range(0)));
    Path first;
    Path second;
    std::size_t i = 0;
    const std::size_t half = ring.size() / 2;
    for (const StyledVertex& v : ring)
    {
        if (i <= half)
            first.AddVertex(v);
        if (i >= half)
            second.AddVertex(v);
        ++i;
    }
    // A path starts with height 0.
    second.front().mChordHeight = 0;
    Path a;
    Path b;
    for (auto _ : state)
    {
        state.PauseTiming();
        a = first;
        b = second;
        state.ResumeTiming();
        benchmark::DoNotOptimize(a.Join(b, 1e-9));
    }
    PerVertex(state);
}

void BM_PathScaled(benchmark::State& state)
{
    const Path& path = WavyRing(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(path.GetScaledAbout(Point(1, 2), -2.5));
    PerVertex(state);
}

void BM_PathGetPolygon(benchmark::State& state)
{
    const Path& path = WavyRing(static_cast<int>(state.range(0)));
    geom::Polygon polygon;
    for (auto _ : state)
        benchmark::DoNotOptimize(path.GetPolygon(polygon));
    PerVertex(state);
}

BENCHMARK(BM_PathBBoxCached)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_PathBBoxComputed)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_PathReverse)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_PathJoinHalves)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_PathScaled)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_PathGetPolygon)->RangeMultiplier(10)->Range(1000, 100000);
} // namespace
