// Trees of points: building, appending, inserting, box queries against a linear scan,
// iteration, positional steps and point lookups.
#include "GeomShapes.h"
#include "containers/PointTree.h"
#include "math/geometry/Box.h"
#include "rodude/ksutils/Result_T.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <new>
#include <random>
#include <vector>

namespace
{
using geom::Box;
using geom::Point;
using geom::PointTree;

// n points spread uniformly over a square of area n, so that a box of area k
// holds about k of them. Chain order follows a Z-order curve (neighbours in
// the sequence are neighbours in the plane, as along an outline); shuffled
// order is random.
enum Order
{
    // These values are also the benchmark argument "order" and part of the cache key in PointsOf.
    // QueryTree casts the argument back to Order and gives 2 a meaning of its own, so renumbering
    // here changes what a benchmark run measures.
    k_Chain = 0,
    k_Shuffled = 1,
};

using bench::ZOrderOf;

// The vectors stay in a static map until the program ends, and a map does not move its entries
// when others are added, so callers may hold the reference across later calls. Both orders of one
// n start from the same seed and hold the same points; only the sequence differs.
const std::vector<Point>& PointsOf(int n, Order order)
{
    static std::map<std::pair<int, int>, std::vector<Point>> cache;
    // operator[] makes an empty vector for a new key, so an empty vector means the points have not
    // been drawn yet.
    std::vector<Point>& points = cache[{n, order}];
    if (!points.empty())
        return points;
    // A million points lie in a square of side 1000, which is one point per unit of area for every
    // n.
    const double side = std::sqrt(static_cast<double>(n));
    std::mt19937 random(42);
    std::uniform_real_distribution<double> coordinate(0, side);
    for (int i = 0; i < n; ++i)
        points.push_back(Point(coordinate(random), coordinate(random)));
    if (order == k_Chain)
        std::sort(points.begin(), points.end(),
                  [side](const Point& a, const Point& b)
                  { return ZOrderOf(a, side) < ZOrderOf(b, side); });
    return points;
}

// Call this with the number of elements one iteration handles. The first flag multiplies by the
// iterations and divides by the time, and the second inverts the rate into time per element: 1000
// elements in 10 microseconds are 100 million per second, shown as 10 ns.
void PerElement(benchmark::State& state, std::int64_t elements)
{
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(elements),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A fresh tree per round, so the pool's blocks are new memory each time;
// the destruction is not timed.
void BM_BuildFromArray(benchmark::State& state)
{
    // Fetched before the loop, so drawing and sorting the points is never part of the measured
    // time.
    const std::vector<Point>& points = PointsOf(static_cast<int>(state.range(0)), k_Chain);
    for (auto _ : state)
    {
        // The tree is on the heap so that its destruction can be placed inside the paused stretch;
        // a local tree would be destroyed with the clock running.
        auto* tree = new PointTree(points, true);
        benchmark::DoNotOptimize(tree->GetRoot().m_CurrentNode);
        state.PauseTiming();
        delete tree;
        state.ResumeTiming();
    }
    PerElement(state, state.range(0));
}
BENCHMARK(BM_BuildFromArray)->RangeMultiplier(10)->Range(1000, 1000000);

// Building again into a cleared tree: every node comes from the pool's free
// list; the clearing is not timed.
void BM_RebuildFromArray(benchmark::State& state)
{
    const std::vector<Point>& points = PointsOf(static_cast<int>(state.range(0)), k_Chain);
    // The tree outlives the rounds, so from the second round on the build can use the nodes that
    // Clear gave back.
    PointTree tree;
    for (auto _ : state)
    {
        tree.BuildFromArray(points.begin(), points.end());
        benchmark::DoNotOptimize(tree.GetRoot().m_CurrentNode);
        state.PauseTiming();
        // Clear has to come before the next round, which must start from an empty tree again.
        tree.Clear();
        state.ResumeTiming();
    }
    PerElement(state, state.range(0));
}
BENCHMARK(BM_RebuildFromArray)->RangeMultiplier(10)->Range(1000, 1000000);

// The machine's floor for the build: writing records of a node's size into
// fresh memory, in order, with nothing else to do.
void BM_FillFreshMemory(benchmark::State& state)
{
    struct Record
    {
        void* m_Links[2];
        std::uint32_t m_Bits;
        Point m_Point;
        Box m_Box;
    };
    const std::vector<Point>& points = PointsOf(static_cast<int>(state.range(0)), k_Chain);
    for (auto _ : state)
    {
        // Raw operator new leaves the memory unwritten, so the placement new below is the first
        // write to each record.
        auto* records = static_cast<Record*>(::operator new(points.size() * sizeof(Record)));
        for (std::size_t i = 0; i < points.size(); ++i)
            ::new (&records[i]) Record{{nullptr, records + i}, 1, points[i], Box(points[i])};
        benchmark::DoNotOptimize(records);
        // The matching raw delete returns the memory without running destructors, and outside the
        // measured time.
        state.PauseTiming();
        ::operator delete(records);
        state.ResumeTiming();
    }
    PerElement(state, state.range(0));
}
BENCHMARK(BM_FillFreshMemory)->RangeMultiplier(10)->Range(1000, 1000000);

// The tree is local to the loop body, so its destruction is timed along with the appending. Keep
// this in mind when comparing with BM_BuildFromArray, where the deletion is left out.
void BM_PushBack(benchmark::State& state)
{
    const std::vector<Point>& points = PointsOf(static_cast<int>(state.range(0)), k_Chain);
    for (auto _ : state)
    {
        PointTree tree;
        for (const Point& p : points)
            tree.PushBack(p);
        benchmark::DoNotOptimize(tree.GetRoot().m_CurrentNode);
    }
    PerElement(state, state.range(0));
}
BENCHMARK(BM_PushBack)->RangeMultiplier(10)->Range(10, 1000000);

// Takes the points in random order, so neighbours in the input are not neighbours in the plane. As
// in BM_PushBack, the time includes destroying the tree.
void BM_Insert(benchmark::State& state)
{
    const std::vector<Point>& points = PointsOf(static_cast<int>(state.range(0)), k_Shuffled);
    for (auto _ : state)
    {
        PointTree tree;
        for (const Point& p : points)
            tree.Insert(p);
        benchmark::DoNotOptimize(tree.GetRoot().m_CurrentNode);
    }
    PerElement(state, state.range(0));
}
BENCHMARK(BM_Insert)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMillisecond);

// Box queries over 10^6 points returning about k of them (range 1), the tree
// built from the array in the given order (range 0), or by least-growth
// insertion of the shuffled points (order 2). Each visited value is tested
// as a consumer would.
constexpr int k_QueryPoints = 1000000;

// Each tree is built on first request and then shared by all values of k, so the million
// insertions are done once per program run. The reference stays valid because map entries do not
// move.
const PointTree& QueryTree(int how)
{
    static std::map<int, PointTree> trees;
    auto found = trees.find(how);
    if (found != trees.end())
        return found->second;
    // The tree is created in its map entry and filled there, so it never has to be copied or
    // moved.
    PointTree& tree = trees[how];
    // 2 is no Order value and must be caught before the cast below. In the other branch both
    // PointsOf calls return the same cached vector, which is what makes begin and end a valid
    // pair.
    if (how == 2)
    {
        for (const Point& p : PointsOf(k_QueryPoints, k_Shuffled))
            tree.Insert(p);
    }
    else
        tree.BuildFromArray(PointsOf(k_QueryPoints, Order(how)).begin(),
                            PointsOf(k_QueryPoints, Order(how)).end());
    return tree;
}

// The centres keep half a side away from the border, so each box lies wholly inside the square and
// its area is a fair estimate of its count. For k = 10000 the half side is 50, the centres run
// from 50 to 950, and the box covers 100 by 100. The fixed seed gives the tree and the linear scan
// the same boxes.
std::vector<Box> QueryBoxes(int k)
{
    std::vector<Box> boxes;
    const double side = std::sqrt(static_cast<double>(k_QueryPoints));
    const double half = 0.5 * std::sqrt(static_cast<double>(k));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(half, side - half);
    for (int i = 0; i < 256; ++i)
        boxes.push_back(Box::FromCenterAndSide(Point(at(random), at(random)), 2 * half));
    return boxes;
}

void BM_BoxQueryTree(benchmark::State& state)
{
    const PointTree& tree = QueryTree(static_cast<int>(state.range(0)));
    const std::vector<Box> boxes = QueryBoxes(static_cast<int>(state.range(1)));
    // visited counts what the iterator yields and results counts what lies in the box; the gap
    // between them is the number of values yielded in vain.
    std::int64_t results = 0, visited = 0;
    std::size_t i = 0;
    for (auto _ : state)
    {
        // One iteration is one query, and the 256 boxes are used in turn.
        const Box& q = boxes[i++ % boxes.size()];
        for (PointTree::Iterator it = tree.Find(q, base::k_SkipOutside); it != tree.End(); ++it)
        {
            ++visited;
            results += q.Contains(*it);
        }
    }
    // kAvgIterations divides the total by the iterations, giving the mean per query, to be held
    // against k.
    state.counters["results"] =
        benchmark::Counter(double(results), benchmark::Counter::kAvgIterations);
    state.counters["visited"] =
        benchmark::Counter(double(visited), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoxQueryTree)
    ->ArgNames({"order", "k"})
    ->ArgsProduct({{k_Chain, k_Shuffled, 2}, {1, 10, 100, 1000, 10000, 100000}});

// Tests all million points for each box, so the number of tests does not depend on k. The sum goes
// into the counter below, which keeps the compiler from dropping the scan.
void BM_BoxQueryLinearScan(benchmark::State& state)
{
    const std::vector<Point>& points = PointsOf(k_QueryPoints, k_Chain);
    const std::vector<Box> boxes = QueryBoxes(static_cast<int>(state.range(0)));
    std::int64_t results = 0;
    std::size_t i = 0;
    for (auto _ : state)
    {
        const Box& q = boxes[i++ % boxes.size()];
        for (const Point& p : points)
            results += q.Contains(p);
    }
    state.counters["results"] =
        benchmark::Counter(double(results), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoxQueryLinearScan)
    ->ArgName("k")
    ->Arg(1)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

void BM_IterateTree(benchmark::State& state)
{
    const PointTree tree(PointsOf(static_cast<int>(state.range(0)), k_Chain), true);
    for (auto _ : state)
    {
        double sum = 0;
        for (PointTree::Iterator it = tree.Begin(); it != tree.End(); ++it)
            sum += it->m_X;
        benchmark::DoNotOptimize(sum);
    }
    PerElement(state, state.range(0));
}
// The steps between the ends are powers of the multiplier, so this runs 1000, 10000 and 1000000.
BENCHMARK(BM_IterateTree)->RangeMultiplier(100)->Range(1000, 1000000);

// The baseline for BM_IterateTree: the same points in the same order, summed the same way, but
// from contiguous memory.
void BM_IterateVector(benchmark::State& state)
{
    const std::vector<Point>& points = PointsOf(static_cast<int>(state.range(0)), k_Chain);
    for (auto _ : state)
    {
        double sum = 0;
        for (const Point& p : points)
            sum += p.m_X;
        benchmark::DoNotOptimize(sum);
    }
    PerElement(state, state.range(0));
}
BENCHMARK(BM_IterateVector)->RangeMultiplier(100)->Range(1000, 1000000);

// Random nodes of a tree of n points, and random steps from them.
struct Positions
{
    explicit Positions(int n) : m_Tree(PointsOf(n, k_Chain), true)
    {
        std::mt19937 random(3);
        // Both ends are inclusive, so n must be at least 1.
        std::uniform_int_distribution<int> index(0, n - 1);
        for (int i = 0; i < 1024; ++i)
        {
            const int from = index(random);
            m_Nodes.push_back(m_Tree.Begin().Advance(from));
            // The step is a random target minus the start, so it may be negative or zero but
            // always lands inside the tree: with n = 100, start 70 and target 20 the step is -50.
            m_Steps.push_back(index(random) - from);
        }
    }
    PointTree m_Tree;
    // These point into m_Tree and must not outlive it. Entry i belongs with entry i of m_Steps; a
    // step taken from another node could leave the tree.
    std::vector<PointTree::BaseTree::Iterator> m_Nodes;
    std::vector<int> m_Steps;
};

void BM_Advance(benchmark::State& state)
{
    const Positions positions(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state)
    {
        // One index for both vectors keeps each node with the step drawn for it.
        const std::size_t j = i++ % positions.m_Nodes.size();
        benchmark::DoNotOptimize(positions.m_Nodes[j].Advance(positions.m_Steps[j]).m_CurrentNode);
    }
}
BENCHMARK(BM_Advance)->RangeMultiplier(100)->Range(100, 1000000);

void BM_GetIndex(benchmark::State& state)
{
    const Positions positions(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(positions.m_Nodes[i++ % positions.m_Nodes.size()].GetIndex());
}
BENCHMARK(BM_GetIndex)->RangeMultiplier(100)->Range(100, 1000000);

// Hits and misses: both walk only the subtrees whose cached box holds the point.
void BM_FindEqual(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool hit = state.range(1) != 0;
    const std::vector<Point>& points = PointsOf(n, k_Chain);
    const PointTree tree(points, true);
    std::size_t i = 0;
    for (auto _ : state)
    {
        // 7919 shares no factor with 1000 or 1000000, so the stride reaches every point once
        // before repeating, while jumping far along the chain between lookups. The point is copied
        // because a miss changes it.
        Point p = points[(i++ * 7919) % points.size()];
        // The miss moves x one representable step down; the coordinates start at 0, so -1 lies
        // below them all. A point this close to a stored one still falls into almost the same
        // boxes, so the search cannot give up early.
        if (!hit)
            p.m_X = std::nextafter(p.m_X, -1.0);
        benchmark::DoNotOptimize(tree.FindEqual(p).m_CurrentNode);
    }
}
BENCHMARK(BM_FindEqual)->ArgNames({"n", "hit"})->ArgsProduct({{1000, 1000000}, {1, 0}});

void BM_GetClosestIn(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const PointTree tree(PointsOf(n, k_Chain), true);
    std::mt19937 random(9);
    // The same square as in PointsOf, so the starting points lie among the tree's points at every
    // n.
    std::uniform_real_distribution<double> at(0, std::sqrt(static_cast<double>(n)));
    std::vector<Point> from;
    for (int i = 0; i < 1024; ++i)
        from.push_back(Point(at(random), at(random)));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(from[i++ % from.size()].GetClosestIn(tree, 3.0).m_Value);
}
BENCHMARK(BM_GetClosestIn)->RangeMultiplier(100)->Range(100, 1000000);
} // namespace
