// Polygon collections: building, box-filtered walks and relations over
// collections of 10^3 to 10^5 polygons, per query; a linear scan beside the
// tree walk for scale.
#include "math/geometry/Circle.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/PolygonCollection.h"
#include "math/geometry/PolygonWithHolesCollection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace
{
using geom::Box;
using geom::Point;
using geom::Polygon;
using geom::PolygonCollection;
using geom::PolygonWithHoles;
using geom::PolygonWithHolesCollection;
using geom::Unit;
using geom::Vector;

// One polygon per cell of side 10 on a square grid, in row order: squares,
// discs and rounded boxes of random size. A query box of side 15 then meets
// about the same few polygons at every n.
const std::vector<Polygon>& PolygonsOf(int n)
{
    static std::map<int, std::vector<Polygon>> cache;
    std::vector<Polygon>& polygons = cache[n];
    if (!polygons.empty())
        return polygons;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    const int columns = static_cast<int>(std::ceil(std::sqrt(n)));
    for (int i = 0; i < n; ++i)
    {
        const Point c(10.0 * (i % columns) + 5, 10.0 * (i / columns) + 5);
        const double size = 1 + 3 * unit(random);
        switch (i % 3)
        {
        case 0:
            polygons.push_back(Polygon(Box::FromCenterAndSide(c, 2 * size), geom::k_NullUnit));
            break;
        case 1:
            polygons.push_back(Polygon(geom::Circle(c, Unit(size))));
            break;
        default:
            polygons.push_back(Polygon(Box::FromCenterAndSide(c, size), Unit(0.5)));
            break;
        }
    }
    return polygons;
}

// Each polygon with a square hole in its middle.
const std::vector<PolygonWithHoles>& RegionsOf(int n)
{
    static std::map<int, std::vector<PolygonWithHoles>> cache;
    std::vector<PolygonWithHoles>& regions = cache[n];
    if (!regions.empty())
        return regions;
    for (const Polygon& p : PolygonsOf(n))
    {
        PolygonWithHoles region(p);
        region.AddHole(
            Polygon(Box::FromCenterAndSide(p.GetBBox().GetCenter(), 0.5), geom::k_NullUnit));
        regions.push_back(region);
    }
    return regions;
}

std::vector<Box> QueryBoxes(int n, int count, double side)
{
    std::mt19937 random(13);
    const double extent = 10 * std::ceil(std::sqrt(n));
    std::uniform_real_distribution<double> coordinate(0, extent);
    std::vector<Box> boxes;
    for (int i = 0; i < count; ++i)
        boxes.push_back(
            Box::FromCenterAndSide(Point(coordinate(random), coordinate(random)), side));
    return boxes;
}

void BM_PolygonCollectionBuild(benchmark::State& state)
{
    const std::vector<Polygon>& polygons = PolygonsOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const PolygonCollection c(polygons);
        benchmark::DoNotOptimize(c.GetBBox());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename Collection, typename Values>
void RunBoxQueries(benchmark::State& state, const Values& values)
{
    const Collection c(values);
    const std::vector<Box> boxes = QueryBoxes(static_cast<int>(state.range(0)), 256, 15);
    std::size_t next = 0;
    int visited = 0;
    for (auto _ : state)
    {
        const Box& box = boxes[next++ % boxes.size()];
        for (auto it = c.Begin(box), end = c.End(); it != end; ++it)
            ++visited;
    }
    benchmark::DoNotOptimize(visited);
    state.counters["visited"] = benchmark::Counter(visited, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}

// Per query: the polygons meeting a box of side 15.
void BM_PolygonCollectionBoxQuery(benchmark::State& state)
{
    RunBoxQueries<PolygonCollection>(state, PolygonsOf(static_cast<int>(state.range(0))));
}

// Per query, with the hole test on every polygon the box meets.
void BM_PolygonWithHolesCollectionBoxQuery(benchmark::State& state)
{
    RunBoxQueries<PolygonWithHolesCollection>(state, RegionsOf(static_cast<int>(state.range(0))));
}

// The same answers by testing every polygon's box first: the scale the tree
// walk is measured against.
void BM_PolygonBoxQueryByScan(benchmark::State& state)
{
    const std::vector<Polygon>& polygons = PolygonsOf(static_cast<int>(state.range(0)));
    const std::vector<Box> boxes = QueryBoxes(static_cast<int>(state.range(0)), 256, 15);
    std::size_t next = 0;
    int visited = 0;
    for (auto _ : state)
    {
        const Box& box = boxes[next++ % boxes.size()];
        for (const Polygon& p : polygons)
        {
            if (p.GetBBox().IntersectsWith(box) && p.IntersectsWith(box, geom::k_NullUnit))
                ++visited;
        }
    }
    benchmark::DoNotOptimize(visited);
    state.SetItemsProcessed(state.iterations());
}

// Per query: the relation of the collection to a small square.
void BM_PolygonCollectionRelationToPolygon(benchmark::State& state)
{
    const PolygonCollection c(PolygonsOf(static_cast<int>(state.range(0))));
    std::vector<Polygon> queries;
    for (const Box& box : QueryBoxes(static_cast<int>(state.range(0)), 256, 3))
        queries.push_back(Polygon(box, geom::k_NullUnit));
    std::size_t next = 0;
    int sum = 0;
    for (auto _ : state)
        sum += c.GetRelationTo(queries[next++ % queries.size()], Unit(1e-9));
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PolygonCollectionBuild)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_PolygonCollectionBoxQuery)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_PolygonWithHolesCollectionBoxQuery)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_PolygonBoxQueryByScan)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_PolygonCollectionRelationToPolygon)->RangeMultiplier(10)->Range(1000, 100000);
} // namespace
