// Arc offsets: closed outlines thickened outwards and inwards by joint type,
// and one side of an open chain, over named outline profiles.
#include "BenchOutlines.h"
#include "math/geometry/ArcOffset.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Segment.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace
{
using geom::Arc;
using geom::Point;
using geom::PolyArc;
using geom::Segment;
using geom::Unit;

using benchoutlines::Board;
using benchoutlines::k_Board;
using benchoutlines::k_WavyRing;
using benchoutlines::Outline;
using benchoutlines::Profile;
using benchoutlines::WavyRing;

const Outline& OutlineOf(int n, Profile profile)
{
    static std::map<std::pair<int, int>, Outline> cache;
    auto it = cache.find({n, profile});
    if (it == cache.end())
        it = cache.emplace(std::make_pair(n, profile), profile == k_Board ? Board(n) : WavyRing(n))
                 .first;
    return it->second;
}

const PolyArc& PolyArcOf(int n, Profile profile)
{
    static std::map<std::pair<int, int>, PolyArc> cache;
    auto it = cache.find({n, profile});
    if (it == cache.end())
        it = cache
                 .emplace(std::make_pair(n, profile),
                          PolyArc(geom::k_Closed, OutlineOf(n, profile).arcs))
                 .first;
    return it->second;
}

void PerArc(benchmark::State& state, std::int64_t arcs, std::size_t out)
{
    state.counters["per_arc"] = benchmark::Counter(static_cast<double>(arcs),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    state.counters["out_arcs"] = static_cast<double>(out);
}

// range(0): arcs, range(1): profile, range(2): joint type, range(3): +1 out, -1 in.
void BM_Thicken(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Profile profile = static_cast<Profile>(state.range(1));
    const int type = static_cast<int>(state.range(2));
    const double distance = OutlineOf(n, profile).distance * static_cast<double>(state.range(3));
    const PolyArc& outline = PolyArcOf(n, profile);
    const double x = type == 2 ? 1.5 * std::fabs(distance) : 0.6;
    std::vector<Arc> out;
    for (auto _ : state)
    {
        geom::ThickenPolyArc_G(outline, Unit(distance), Unit(1e-9), type, x, out);
        benchmark::DoNotOptimize(out.data());
    }
    PerArc(state, outline.size(), out.size());
}
BENCHMARK(BM_Thicken)
    ->ArgNames({"arcs", "profile", "type", "side"})
    ->ArgsProduct({{1000, 10000, 100000}, {k_WavyRing, k_Board}, {0, 2}, {1, -1}})
    ->Unit(benchmark::kMicrosecond);

// The right-hand side of the wavy ring cut open at its first point.
void BM_OffsetOpenSide(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Outline& o = OutlineOf(n, k_WavyRing);
    std::vector<Arc> out;
    for (auto _ : state)
    {
        geom::OffsetPolyArcSequence_G(o.arcs, Unit(2 * o.distance), 1, 0.6, Unit(1e-9), 0, out);
        benchmark::DoNotOptimize(out.data());
    }
    PerArc(state, n, out.size());
}
BENCHMARK(BM_OffsetOpenSide)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMicrosecond);
} // namespace
