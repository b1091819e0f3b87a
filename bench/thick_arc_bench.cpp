// Thick arcs: the cost of one piece, by profile: a constant-width arc, a
// tapered arc, a tapered arc of three quarter turns, an almost closed arc
// whose caps cross (one hole), a ring and a tapered straight piece, each n
// times at scattered places far from the origin.
#include "math/geometry/Azimuth.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/ThickArc.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using namespace geom;

constexpr double k_Accuracy = 1e-9;

// Piece centres scattered over a square of side 1e6 around (1e6, 1e6).
std::vector<Point> Places(int n)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.5e6, 1.5e6);
    std::vector<Point> places;
    for (int i = 0; i < n; ++i)
        places.emplace_back(coordinate(random), coordinate(random));
    return places;
}

Arc CcwArc(const Point& center, double sweep_degrees)
{
    return Arc(Circumference(Unit(10), center), Azimuth(k_Degrees, 15),
               Azimuth(k_Degrees, 15 + sweep_degrees), k_CCW);
}

void Run(benchmark::State& state, double sweep, double ws, int start_cap, double we, int end_cap)
{
    const std::vector<Point> places = Places(static_cast<int>(state.range(0)));
    std::vector<Arc> arcs;
    for (const Point& p : places)
        arcs.push_back(CcwArc(p, sweep));
    for (auto _ : state)
    {
        for (const Arc& arc : arcs)
            benchmark::DoNotOptimize(ThickArcToPolygons_G(arc, Unit(ws), start_cap, Unit(we),
                                                          end_cap, Unit(k_Accuracy)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_piece"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ConstantWidthArc(benchmark::State& state)
{
    Run(state, 90, 2, 1, 2, 1);
}
void BM_TaperedArc(benchmark::State& state)
{
    Run(state, 90, 1, 0, 3, 0);
}
// Beyond a half turn: built in halves.
void BM_TaperedBigArc(benchmark::State& state)
{
    Run(state, 270, 1, 0, 3, 0);
}
void BM_CapsCrossingArc(benchmark::State& state)
{
    Run(state, 350, 4, 0, 4, 0);
}
// A full circle centre arc: the ring.
void BM_RingArc(benchmark::State& state)
{
    Run(state, 360, 2, 1, 2, 1);
}

void BM_TaperedSegment(benchmark::State& state)
{
    const std::vector<Point> places = Places(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (const Point& p : places)
            benchmark::DoNotOptimize(
                ThickSegmentToPolygon_G(Segment(p, p + Vector(7, 3)), Unit(2), 0, Unit(1), 1));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_piece"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ConstantWidthArc)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TaperedArc)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TaperedBigArc)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CapsCrossingArc)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RingArc)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TaperedSegment)->Arg(1000)->Arg(10000);
} // namespace
