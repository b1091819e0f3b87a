// Arc offsets: closed outlines thickened outwards and inwards by joint type,
// and one side of an open chain, over named outline profiles.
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

constexpr double k_TwoPi = 6.283185307179586;

// Outline profiles of about n arcs, counter-clockwise.
//   wavy ring  a ring whose radius waves, every fourth edge a shallow arc;
//              offset by half its mean edge length, so that every size sees
//              the same local picture
//   board      a board outline with rounded corners whose bottom edge carries
//              teeth: a drop, a half-circle foot, a rise and a flat, with
//              convex and concave corners; offset by a tenth of a tooth
enum Profile
{
    k_WavyRing = 0,
    k_Board = 1,
};

struct Outline
{
    std::vector<Arc> arcs;
    double distance;
};

Outline WavyRing(int n)
{
    Outline o;
    const double radius = std::sqrt(static_cast<double>(n)) * 0.25;
    std::vector<Point> points;
    for (int i = 0; i < n; ++i)
    {
        const double t = k_TwoPi * i / n;
        const double r = radius * (1 + 0.1 * std::sin(37 * t));
        points.push_back(Point(r * std::cos(t), r * std::sin(t)));
    }
    for (int i = 0; i < n; ++i)
    {
        const Segment chord(points[i], points[(i + 1) % n]);
        const double h = i % 4 == 0 ? -0.1 * chord.GetLength().GetValue() : 0;
        o.arcs.push_back(Arc(chord, Unit(h)));
    }
    o.distance = 0.5 * k_TwoPi * radius / n;
    return o;
}

Outline Board(int n)
{
    Outline o;
    const int teeth = (n - 7) / 4;
    const double corner = 2;
    std::vector<Arc>& a = o.arcs;
    Point p(corner, 0);
    const auto to = [&](double dx, double dy, double h)
    {
        const Point q(p.m_X + dx, p.m_Y + dy);
        a.push_back(Arc(Segment(p, q), Unit(h)));
        p = q;
    };
    for (int i = 0; i < teeth; ++i)
    {
        to(0, -0.5, 0);
        to(0.4, 0, -0.2);
        to(0, 0.5, 0);
        to(0.6, 0, 0);
    }
    const double width = p.m_X + corner;
    const double height = 20;
    const double quarter = -corner * (1 - std::sqrt(0.5));
    to(corner, corner, quarter);
    to(0, height - 2 * corner, 0);
    to(-corner, corner, quarter);
    to(-(width - 2 * corner), 0, 0);
    to(-corner, -corner, quarter);
    to(0, -(height - 2 * corner), 0);
    // Closed exactly onto the first point.
    a.push_back(Arc(Segment(p, a.front().GetStart()), Unit(quarter)));
    o.distance = 0.1;
    return o;
}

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
