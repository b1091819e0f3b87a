// Arc relations per call: meetings, distances and the sweep test against
// segments and arcs, and the split of one arc by a tree of points.
#include "GeomShapes.h"
#include "containers/PointTree.h"
#include "math/geometry/Arc.h"
#include "math/geometry/ArcRelations.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Segment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
using geom::Arc;
using geom::Point;
using geom::Segment;
using geom::Unit;

using bench::k_TwoPi;
constexpr std::size_t k_Pool = 1024;
const Unit k_Accuracy(1e-9);

using bench::MakeArc;
using bench::ZOrderOf;

// Arcs of radius 1 to 5 with centres in a 10 x 10 square, so that about half
// of the pairs come near each other; segments of length 1 to 10 likewise.
struct Pool
{
    std::vector<Arc> arcs;
    std::vector<Segment> segments;
    std::vector<Point> points;

    Pool()
    {
        std::mt19937_64 random(17);
        std::uniform_real_distribution<double> u(0, 1);
        for (std::size_t i = 0; i < k_Pool; ++i)
        {
            const Point c(10 * u(random), 10 * u(random));
            const double sweep = (u(random) < 0.5 ? -1 : 1) * (0.2 + 5.8 * u(random));
            arcs.push_back(MakeArc(c, 1 + 4 * u(random), k_TwoPi * u(random), sweep));
            const Point p(10 * u(random), 10 * u(random));
            const double t = k_TwoPi * u(random);
            const double l = 1 + 9 * u(random);
            segments.emplace_back(p, p + geom::Vector(l * std::cos(t), l * std::sin(t)));
            points.emplace_back(12 * u(random) - 1, 12 * u(random) - 1);
        }
    }
};

const Pool& GetPool()
{
    static const Pool pool;
    return pool;
}

void BM_ArcArcIntersections(benchmark::State& state)
{
    const Pool& pool = GetPool();
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            pool.arcs[i % k_Pool].GetIntersections(pool.arcs[(i * 7 + 3) % k_Pool], k_Accuracy));
        ++i;
    }
}
BENCHMARK(BM_ArcArcIntersections);

void BM_ArcSegmentIntersections(benchmark::State& state)
{
    const Pool& pool = GetPool();
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pool.arcs[i % k_Pool].GetIntersections(
            pool.segments[(i * 7 + 3) % k_Pool], k_Accuracy));
        ++i;
    }
}
BENCHMARK(BM_ArcSegmentIntersections);

void BM_ArcArcDistance(benchmark::State& state)
{
    const Pool& pool = GetPool();
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pool.arcs[i % k_Pool].GetDistance(
            pool.arcs[(i * 7 + 3) % k_Pool], geom::Distance(geom::k_InfiniteUnit)));
        ++i;
    }
}
BENCHMARK(BM_ArcArcDistance);

void BM_ArcSegmentDistance(benchmark::State& state)
{
    const Pool& pool = GetPool();
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pool.arcs[i % k_Pool].GetDistance(
            pool.segments[(i * 7 + 3) % k_Pool], geom::Distance(geom::k_InfiniteUnit)));
        ++i;
    }
}
BENCHMARK(BM_ArcSegmentDistance);

void BM_ArcInSweep(benchmark::State& state)
{
    const Pool& pool = GetPool();
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            pool.arcs[i % k_Pool].IsInSweep(pool.points[(i * 7 + 3) % k_Pool], k_Accuracy));
        ++i;
    }
}
BENCHMARK(BM_ArcInSweep);

// One arc of radius 100 across a square of side sqrt(n) (area n, so about one
// point per unit of area) holding n points in chain order, every 1000th of
// them on the arc.
void BM_SplitByPointTree(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const double side = std::sqrt(static_cast<double>(n));
    const Point c(side / 2, -100 + side / 2);
    const Arc arc = MakeArc(c, 100, 1.4, 0.35);
    std::mt19937_64 random(23);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Point> points;
    points.reserve(n);
    for (int k = 0; k < n; ++k)
    {
        if (k % 1000 == 0)
        {
            const double t = 1.4 + 0.35 * u(random);
            points.emplace_back(c.m_X + 100 * std::cos(t), c.m_Y + 100 * std::sin(t));
        }
        else
            points.emplace_back(side * u(random), side * u(random));
    }
    std::sort(points.begin(), points.end(),
              [side](const Point& a, const Point& b)
              { return ZOrderOf(a, side) < ZOrderOf(b, side); });
    const geom::PointTree tree(points, true);
    const Unit accuracy(1e-6);
    // What the split walks: the points in the subtrees its grown box reaches.
    const geom::Box box = geom::GetExpandedBBox_T(arc.GetBBox(), accuracy);
    std::size_t visited = 0;
    for (geom::PointTree::Iterator it = tree.Find(box, base::k_SkipOutside); it != tree.End(); ++it)
        ++visited;
    std::size_t pieces = 0;
    for (auto _ : state)
    {
        const base::Result_T<std::vector<Arc>> r = arc.Split(tree, accuracy);
        pieces = r.m_Value.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["points"] = n;
    state.counters["visited"] = static_cast<double>(visited);
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_SplitByPointTree)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
