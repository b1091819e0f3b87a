// Thick lines: open chains of constant width turned into outline polygons by
// joint code, and paths with widths thickened whole, over named line
// profiles, per piece.
#include "math/geometry/Path.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/Segment.h"
#include "math/geometry/ThickLine.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using geom::Arc;
using geom::Point;
using geom::Segment;
using geom::Unit;

// Line profiles of n pieces.
//   wavy line    arcs of alternating sense, each chord 1 long, tangent at every
//                joint: an S-curve drawn n times; width 0.3, below every radius
//   board trace  straight pieces with 45-degree bends, east, north-east, east,
//                south-east; width 0.5, so that the mitre limit cuts no bend
enum Profile
{
    k_WavyLine = 0,
    k_BoardTrace = 1,
};

struct Line
{
    std::vector<Arc> arcs;
    double width;
};

Line WavyLine(int n)
{
    Line line{{}, 0.3};
    line.arcs.reserve(n);
    for (int i = 0; i < n; ++i)
        line.arcs.push_back(
            Arc(Segment(Point(i, 0), Point(i + 1, 0)), Unit(i % 2 == 0 ? -0.2 : 0.2)));
    return line;
}

Line BoardTrace(int n)
{
    Line line{{}, 0.5};
    line.arcs.reserve(n);
    Point p(0, 0);
    const double steps[4][2] = {{2, 0}, {1, 1}, {2, 0}, {1, -1}};
    for (int i = 0; i < n; ++i)
    {
        const Point q(p.m_X + steps[i % 4][0], p.m_Y + steps[i % 4][1]);
        line.arcs.push_back(Arc(p, q));
        p = q;
    }
    return line;
}

Line MakeLine(int profile, int n)
{
    return profile == k_WavyLine ? WavyLine(n) : BoardTrace(n);
}

// Arguments: profile, joint code (0 mitre, 1 cut mitre, 3 filleted), pieces.
void BM_ThickLine(benchmark::State& state)
{
    const int profile = static_cast<int>(state.range(0));
    const int joint = static_cast<int>(state.range(1));
    const int n = static_cast<int>(state.range(2));
    const Line line = MakeLine(profile, n);
    for (auto _ : state)
    {
        geom::Polygon polygon;
        const bool ok = geom::ComputeThickLinePolygonFast_G(line.arcs, Unit(line.width), Unit(1e-9),
                                                            joint, 2, polygon);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(polygon);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(profile == k_WavyLine ? "wavy line" : "board trace");
}

// The line as a path of round-capped mitred pieces: of the line's width
// throughout (one run), or with every piece tapering between the width and
// half of it (one thick arc each).
geom::Path MakePath(const Line& line, bool tapered)
{
    geom::Path path;
    StyledVertex v;
    v.mCapStyle = 2;
    const auto width = [&](std::size_t i)
    { return tapered && i % 2 == 1 ? line.width * 0.5 : line.width; };
    v.mVertex = line.arcs.front().GetStart();
    v.mEndWidth = v.mStartWidth = width(0);
    path.AddVertex(v);
    for (std::size_t i = 0; i < line.arcs.size(); ++i)
    {
        v.mVertex = line.arcs[i].GetEnd();
        v.mChordHeight = line.arcs[i].GetHeight();
        v.mEndWidth = v.mStartWidth = width(i + 1);
        path.AddVertex(v);
    }
    return path;
}

// Arguments: profile, tapered (0 or 1), pieces.
void BM_PathThicken(benchmark::State& state)
{
    const int profile = static_cast<int>(state.range(0));
    const bool tapered = state.range(1) != 0;
    const int n = static_cast<int>(state.range(2));
    const geom::Path path = MakePath(MakeLine(profile, n), tapered);
    for (auto _ : state)
    {
        std::vector<geom::Polygon> polygons;
        std::vector<geom::PolyArc> polyarcs;
        const bool ok = path.Thicken(polygons, polyarcs, Point(0, 0), 1, 1, Unit(0), Unit(1e-9));
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(polygons);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(std::string(profile == k_WavyLine ? "wavy line" : "board trace") +
                   (tapered ? ", tapered" : ", one run"));
}

void PathSizes(benchmark::internal::Benchmark* b)
{
    for (int profile : {k_WavyLine, k_BoardTrace})
        for (int tapered : {0, 1})
            for (int n : {1000, 10000, 100000})
                b->Args({profile, tapered, n});
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int profile : {k_WavyLine, k_BoardTrace})
        for (int joint : {0, 1, 3})
            for (int n : {1000, 10000, 100000})
                b->Args({profile, joint, n});
}
} // namespace

BENCHMARK(BM_ThickLine)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathThicken)->Apply(PathSizes)->Unit(benchmark::kMicrosecond);
