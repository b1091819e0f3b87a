// Path thickening: the cut into runs and tapered pieces, their kinds, the
// pieces left out, and the polygons and chains a thickened path appends,
// scaled, far out and turned.
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Arc.h"
#include "math/geometry/Path.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Polygon.h"

#include "math/geometry/tests/PolyArcChecks.h"
#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>
#include <vector>

namespace geom
{
namespace
{
using PathThickeningTest = kstest::AssertTest;

constexpr double k_Pi = std::numbers::pi;

struct V
{
    double x, y, height, end_width, start_width;
    int cap = 0;
};

Path MakePath(const std::vector<V>& vertices, int join = 0)
{
    Path path;
    for (const V& v : vertices)
    {
        StyledVertex s;
        s.mVertex = Point(v.x, v.y);
        s.mChordHeight = v.height;
        s.mEndWidth = v.end_width;
        s.mStartWidth = v.start_width;
        s.mJoinStyle = join;
        s.mCapStyle = v.cap;
        path.AddVertex(s);
    }
    return path;
}

double AreaOf(const Polygon& p)
{
    return p.GetPolyArc().GetArea().GetValue();
}

TEST_F(PathThickeningTest, SplitByWidth)
{
    struct Run
    {
        double width;
        int arcs;
    };
    struct Row
    {
        const char* name;
        std::vector<V> path;
        bool answer;
        int polygons;
        std::vector<Run> runs;
        char first, last;
    };
    const Row rows[] = {
        {"all_widths_0",
         {{0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {5, 5, -1, 0, 0}},
         true,
         0,
         {{0, 2}},
         0,
         0},
        {"every_piece_tapers",
         {{0, 0, 0, 0, 0}, {5, 0, 0, 1, 1}, {5, 5, -1, 2, 2}},
         true,
         2,
         {},
         1,
         1},
        {"jump_at_inner_vertex",
         {{0, 0, 0, 1, 1}, {5, 0, 0, 1, 1}, {5, 5, 0, 1, 2}, {9, 5, 0, 2, 2}},
         true,
         0,
         {{1, 2}, {2, 1}},
         0,
         0},
        {"run_taper_run",
         {{0, 0, 0, 1, 1}, {5, 0, 0, 1, 1}, {5, 5, 0, 3, 3}, {9, 5, 0, 3, 3}},
         true,
         1,
         {{1, 1}, {3, 1}},
         0,
         0},
        {"taper_first",
         {{0, 0, 0, 0, 0}, {5, 0, 0, 2, 2}, {5, 5, 0.5, 2, 2}},
         true,
         1,
         {{2, 1}},
         1,
         0},
        // A height between equal ends: neither run nor polygon.
        {"arc_between_equal_ends_left_out",
         {{0, 0, 0, 1, 1}, {5, 0, 0, 1, 1}, {5, 0, 2, 1, 1}, {5, 5, 0, 1, 1}},
         true,
         0,
         {{1, 2}},
         0,
         0},
        // The piece left out tapers from 1 to 3: the run of width 1 ends
        // before it, and the pieces after it make a run of width 3.
        {"left_out_piece_changes_the_width",
         {{0, 0, 0, 1, 1}, {5, 0, 0, 1, 1}, {5, 0, 2, 3, 3}, {5, 5, 0, 3, 3}},
         true,
         0,
         {{1, 1}, {3, 1}},
         0,
         0},
        {"only_a_left_out_piece", {{0, 0, 0, 1, 1}, {0, 0, 2, 1, 1}}, false, 0, {}, 7, 7},
        {"one_vertex", {{0, 0, 0, 1, 1}}, false, 0, {}, 7, 7},
    };
    for (const Row& row : rows)
    {
        std::vector<Polygon> polygons(3);
        std::vector<std::pair<double, PolyArc>> runs(2, {1.0, PolyArc(k_Open)});
        char first = 7;
        char last = 7;
        EXPECT_EQ(MakePath(row.path).SplitByWidth(polygons, runs, first, last), row.answer)
            << row.name;
        EXPECT_EQ(polygons.size(), static_cast<std::size_t>(row.polygons)) << row.name;
        for (const Polygon& p : polygons)
            EXPECT_VALID_POLYGON(p, Unit(1e-9)) << row.name;
        ASSERT_EQ(runs.size(), row.runs.size()) << row.name;
        for (std::size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ(runs[i].first, row.runs[i].width) << row.name << " run " << i;
            EXPECT_EQ(runs[i].second.size(), row.runs[i].arcs) << row.name << " run " << i;
            EXPECT_VALID_CHAIN(runs[i].second, k_Open) << row.name << " run " << i;
        }
        EXPECT_EQ(first, row.first) << row.name;
        EXPECT_EQ(last, row.last) << row.name;
    }
}

// A tapered piece gets its round cap only at the path's own round end; the
// run after it takes the first vertex's round cap at both of its ends.
TEST_F(PathThickeningTest, TaperedPieceCapsAndRunCaps)
{
    const Path path =
        MakePath({{0, 0, 0, 2, 2, 2}, {10, 0, 0, 4, 4}, {20, 0, 0, 4, 4}, {30, 0, 0, 4, 4, 2}});
    std::vector<Polygon> polygons;
    std::vector<PolyArc> polyarcs;
    ASSERT_TRUE(path.Thicken(polygons, polyarcs, Point(0, 0), 1, 1, Unit(0), Unit(1e-9)));
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_TRUE(polyarcs.empty());
    // A trapezoid and a half disc of radius 1; the run: 20 x 4 and a disc of radius 2.
    EXPECT_NEAR(AreaOf(polygons[0]), 30 + k_Pi / 2, 1e-9);
    EXPECT_NEAR(AreaOf(polygons[1]), 80 + 4 * k_Pi, 1e-9);
    for (const Polygon& p : polygons)
        EXPECT_VALID_POLYGON(p, Unit(1e-9));
}

// A tapered piece, a mitred run and a run of width 0, thickened, scaled by
// (2, 3) about a centre, far out and turned by a quarter; what was in the
// outputs stays in front.
TEST_F(PathThickeningTest, ThickenAppendsScaledPieces)
{
    const Path base = MakePath({{0, 0, 0, 2, 2},
                                {10, 0, 0, 4, 4},
                                {20, 0, 0, 4, 4},
                                {20, 10, 0, 4, 0},
                                {30, 10, 0, 0, 0}});
    const Vector far(4e7, -2e6);
    struct Row
    {
        const char* name;
        Path path;
        Point center;
        // Where (20, 10) and (30, 10) of the zero-width run end up.
        Point run_start, run_end;
    };
    const Row rows[] = {
        {"at_the_origin", base, Point(1, 1), Point(39, 28), Point(59, 28)},
        {"far_out", base + far, Point(1, 1) + far, Point(39, 28) + far, Point(59, 28) + far},
    };
    for (const Row& row : rows)
    {
        std::vector<Polygon> polygons(1, Polygon(Point(5, 5)));
        std::vector<PolyArc> polyarcs(1, PolyArc(k_Open, Point(5, 5)));
        ASSERT_TRUE(row.path.Thicken(polygons, polyarcs, row.center, 2, 3, Unit(0), Unit(1e-9)))
            << row.name;
        ASSERT_EQ(polygons.size(), 3u) << row.name;
        ASSERT_EQ(polyarcs.size(), 2u) << row.name;
        EXPECT_EQ(polygons[0].GetStart(), Point(5, 5)) << row.name;
        EXPECT_EQ(polyarcs[0].GetStart(), Point(5, 5)) << row.name;
        // The trapezoid 10 x (2 + 4) / 2 and the mitred run 20 x 4, both times 6.
        const double tolerance = 1e-6;
        EXPECT_NEAR(AreaOf(polygons[1]), 180, tolerance) << row.name;
        EXPECT_NEAR(AreaOf(polygons[2]), 480, tolerance) << row.name;
        for (std::size_t i = 1; i < polygons.size(); ++i)
            EXPECT_VALID_POLYGON(polygons[i], Unit(1e-9)) << row.name << i;
        ASSERT_EQ(polyarcs[1].size(), 1) << row.name;
        EXPECT_SAME_POINT(row.run_start, polyarcs[1].GetStart()) << row.name;
        EXPECT_SAME_POINT(row.run_end, polyarcs[1].GetArcs().back().GetEnd()) << row.name;
    }

    const Path turned = base.GetRotated(Point(0, 0), Angle(k_Quadrants, 1));
    std::vector<Polygon> polygons;
    std::vector<PolyArc> polyarcs;
    ASSERT_TRUE(turned.Thicken(polygons, polyarcs, Point(0, 0), 1, 1, Unit(0), Unit(1e-9)));
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_NEAR(AreaOf(polygons[0]), 30, 1e-12);
    EXPECT_NEAR(AreaOf(polygons[1]), 80, 1e-12);
}

TEST_F(PathThickeningTest, PathWithoutPiecesAppendsNothing)
{
    for (const Path& path : {Path(), MakePath({{1, 1, 0, 2, 2}})})
    {
        std::vector<Polygon> polygons(1);
        std::vector<PolyArc> polyarcs(1, PolyArc(k_Open));
        EXPECT_FALSE(path.Thicken(polygons, polyarcs, Point(0, 0), 1, 1, Unit(0), Unit(0)));
        EXPECT_EQ(polygons.size(), 1u);
        EXPECT_EQ(polyarcs.size(), 1u);
    }
}
} // namespace
} // namespace geom
