/*
 * Checks how an outline with holes, and a plain collection of polygons, answer for area, bounding
 * box and position relative to points, boxes and polygons. Positions come back as codes: 0 for
 * apart, 1 when the argument contains the region, 2 when the argument lies inside it and 3 when
 * boundaries meet or the overlap is partial. Hand-picked cases come first. A random test then
 * compares the same queries with a small model built from plain rectangle comparisons, which
 * shares no geometry code with the classes under test.
 */
#include "math/geometry/PolygonWithHoles.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Circle.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/PolygonCollection.h"

#include "math/geometry/tests/RandomRounds.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace geom
{
namespace
{
using PolygonWithHolesTest = kstest::AssertTest;

// A radius of 0 keeps the corners sharp.
Polygon Rect(double x0, double y0, double x1, double y1)
{
    return Polygon(Box::FromCorners(x0, y0, x1, y1), k_NullUnit);
}

// A square of side 10 with a hole of side 2 in its middle.
PolygonWithHoles SquareWithHole()
{
    // The outline has to be in place before a hole is added, since AddHole asserts on an empty
    // one.
    PolygonWithHoles region(Rect(0, 0, 10, 10));
    region.AddHole(Rect(4, 4, 6, 6));
    return region;
}

TEST_F(PolygonWithHolesTest, HolesAreAddedUnderAnOutlineOnly)
{
    PolygonWithHoles region = SquareWithHole();
    // An empty hole is dropped, so the count stays at 1.
    region.AddHole(Polygon());
    EXPECT_EQ(1, region.GetHoles().size());
    EXPECT_TRUE(region.HasHoles());
    EXPECT_FALSE(region.empty());
    // 10 * 10 for the outline less 2 * 2 for the hole. The boxes below ignore the hole, which
    // cannot reach past the outline.
    EXPECT_DOUBLE_EQ(96, region.GetArea().GetValue());
    EXPECT_EQ(Box::FromCorners(0, 0, 10, 10), region.GetBBox());
    EXPECT_EQ(region.GetBBox(), region.GetPolygon().GetBBox());
    EXPECT_EQ(Box::FromCorners(-1, -1, 11, 11), GetExpandedBBox_T(region, Unit(1)));
    EXPECT_FALSE(PolygonWithHoles(Rect(0, 0, 1, 1)).HasHoles());

    const PolygonWithHoles nothing;
    for (double expansion : {0.0, 5.0})
        EXPECT_TRUE(GetExpandedBBox_T(nothing, Unit(expansion)).IsEmpty());
    EXPECT_TRUE(nothing.empty());
    EXPECT_EQ(k_Area_0, nothing.GetArea());
    EXPECT_FALSE(nothing.IntersectsWith(k_BigBox, Unit(1)));

    // The missing outline is reported, yet the hole is stored all the same.
    ExpectAssert("PolygonWithHoles", "!m_Polygon.empty()", 1);
    PolygonWithHoles no_outline;
    no_outline.AddHole(Rect(0, 0, 1, 1));
    EXPECT_EQ(1, no_outline.GetHoles().size());
    // A negative expansion is reported and still applied, pulling each side in by 1.
    ExpectAssert("GeomStl", "expansion >= k_NullUnit", 1);
    EXPECT_EQ(Box::FromCorners(1, 1, 9, 9), GetExpandedBBox_T(region, Unit(-1)));
}

TEST_F(PolygonWithHolesTest, RelationsOfPointsBoxesAndPolygons)
{
    const PolygonWithHoles region = SquareWithHole();
    const struct PointRow
    {
        const char* name;
        Point p;
        double accuracy;
        // Inside the hole counts as outside the region, hence 0. The hole's outline belongs to the
        // boundary: x = 4.05 is 0.05 from the side at x = 4, within the accuracy of 0.1, and gives
        // 3.
        int expected;
    } points[] = {
        {"inside_the_hole", {5, 5}, 0, 0},
        {"on_the_hole_outline", {4, 5}, 0, 3},
        {"near_the_hole_outline", {4.05, 5}, 0.1, 3},
        {"in_the_region", {2, 2}, 0, 2},
        {"on_the_outline", {10, 3}, 0, 3},
        {"outside_the_outline", {12, 3}, 0, 0},
        {"far_away", {100, 100}, 1, 0},
    };
    for (const PointRow& row : points)
        EXPECT_EQ(row.expected, region.GetRelationTo(row.p, Unit(row.accuracy))) << row.name;

    const struct BoxRow
    {
        const char* name;
        Box box;
        // Only a box strictly inside the hole, outside the outline, or empty misses the region.
        // One that reaches the hole's side at x = 6 already meets it.
        bool meets;
    } boxes[] = {
        {"inside_the_hole", Box::FromCorners(4.5, 4.5, 5.5, 5.5), false},
        {"straddling_the_hole_outline", Box::FromCorners(3, 4.5, 5, 5.5), true},
        {"touching_the_hole_outline", Box::FromCorners(4.5, 4.5, 6, 5.5), true},
        {"covering_the_hole", Box::FromCorners(3, 3, 7, 7), true},
        {"in_the_region", Box::FromCorners(1, 1, 2, 2), true},
        {"around_everything", Box::FromCorners(-1, -1, 11, 11), true},
        {"outside", Box::FromCorners(11, 11, 12, 12), false},
        {"empty", Box(), false},
    };
    for (const BoxRow& row : boxes)
        EXPECT_EQ(row.meets, region.IntersectsWith(row.box, k_NullUnit)) << row.name;

    const struct PolygonRow
    {
        const char* name;
        Polygon polygon;
        // Covering the hole gives 3 and not 2, because the part over the hole is not in the
        // region.
        int expected;
    } polygons[] = {
        {"covers_the_hole_inside_the_outline", Rect(3, 3, 7, 7), 3},
        {"inside_the_hole", Rect(4.5, 4.5, 5.5, 5.5), 0},
        {"inside_the_region_beside_the_hole", Rect(1, 1, 2, 2), 2},
        {"crosses_the_hole_outline", Rect(3, 4.5, 5, 5.5), 3},
        {"crosses_the_outline", Rect(9, 1, 11, 2), 3},
        {"contains_the_region", Rect(-1, -1, 11, 11), 1},
        {"disjoint", Rect(20, 20, 21, 21), 0},
        {"disc_in_the_hole", Polygon(Circle(Point(5, 5), Unit(0.5))), 0},
    };
    for (const PolygonRow& row : polygons)
        EXPECT_EQ(row.expected, region.GetRelationTo(row.polygon, k_NullUnit)) << row.name;
    // Without holes the outline's relation stands.
    EXPECT_EQ(
        2,
        PolygonWithHoles(Rect(0, 0, 10, 10)).GetRelationTo(Rect(4.5, 4.5, 5.5, 5.5), k_NullUnit));
}

TEST_F(PolygonWithHolesTest, HoleCollectionRelationsByCase)
{
    // Holes A and B far apart.
    const PolygonCollection holes(std::vector<Polygon>{Rect(0, 0, 2, 2), Rect(50, 50, 52, 52)});
    // The codes of the single polygons have to be merged. Containing one hole and missing the
    // other is a partial overlap, 3, and only containing both gives 1. In the last row the gap of
    // 0.015 exceeds the accuracy of 0.01.
    const struct Row
    {
        const char* name;
        Polygon x;
        int expected;
    } rows[] = {
        {"contains_a_not_b", Rect(-1, -1, 3, 3), 3},
        {"contains_both", Rect(-1, -1, 53, 53), 1},
        {"inside_a", Rect(0.5, 0.5, 1.5, 1.5), 2},
        {"meets_a", Rect(1, 1, 3, 3), 3},
        {"between_them", Rect(20, 20, 30, 30), 0},
        {"beside_a_beyond_the_accuracy", Rect(2.015, 0, 3, 2), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, holes.GetRelationTo(row.x, Unit(0.01))) << row.name;
    // Here the gap is 0.005, within the accuracy, so the two count as touching.
    EXPECT_EQ(3, holes.GetRelationTo(Rect(2.005, 0, 3, 2), Unit(0.01)));
    EXPECT_EQ(2, holes.GetRelationTo(Point(1, 1), k_NullUnit));
    EXPECT_EQ(3, holes.GetRelationTo(Point(2, 1), k_NullUnit));
    EXPECT_EQ(0, holes.GetRelationTo(Point(3, 1), k_NullUnit));
    EXPECT_EQ(2, holes.GetRelationTo(Box::FromCorners(0.5, 0.5, 1, 1), k_NullUnit));
    EXPECT_EQ(3, holes.GetRelationTo(Box::FromCorners(1, 1, 3, 3), k_NullUnit));
    // The same square passed as a polygon answered 1 above. As a box it answers 3.
    EXPECT_EQ(3, holes.GetRelationTo(Box::FromCorners(-1, -1, 53, 53), k_NullUnit));
    EXPECT_EQ(0, holes.GetRelationTo(Box::FromCorners(20, 20, 30, 30), k_NullUnit));
}

// Axis-parallel rectangles, closed.
struct Rectangle
{
    // Callers keep x0 <= x1 and y0 <= y1, as the comparisons below rely on it. Equal values
    // describe a point.
    double x0, y0, x1, y1;
};

// Strict on all four sides, so a shared edge does not count as inside.
bool InOpen(const Rectangle& inner, const Rectangle& outer)
{
    return outer.x0 < inner.x0 && inner.x1 < outer.x1 && outer.y0 < inner.y0 && inner.y1 < outer.y1;
}

// Touching edges or corners count as meeting, since the rectangles are closed.
bool Meet(const Rectangle& a, const Rectangle& b)
{
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The relation code of rectangle a to rectangle b.
int RelationOf(const Rectangle& a, const Rectangle& b)
{
    if (!Meet(a, b))
        return 0;
    // The strict tests leave 3 for the rest: crossing, touching from within, and equal rectangles.
    if (InOpen(b, a))
        return 2;
    if (InOpen(a, b))
        return 1;
    return 3;
}

// The relation of the region (outline minus the holes' open interiors) to a
// rectangle x, said directly: where x lies, not how the code decides it.
int RegionRelationOf(const Rectangle& outline, const std::vector<Rectangle>& holes,
                     const Rectangle& x)
{
    const int r = RelationOf(outline, x);
    // Holes matter only when x lies strictly inside the outline. Apart, around or across the
    // outline, the answer is already settled.
    if (r != 2)
        return r;
    bool meets_any = false;
    for (const Rectangle& h : holes)
    {
        // Strictly inside a hole means outside the region. Touching the hole's side from within
        // falls through to Meet and ends as 3.
        if (InOpen(x, h))
            return 0;
        meets_any = meets_any || Meet(h, x);
    }
    return meets_any ? 3 : 2;
}

Polygon PolygonOf(const Rectangle& r)
{
    return Rect(r.x0, r.y0, r.x1, r.y1);
}

TEST_F(PolygonWithHolesTest, RelationsMatchADirectOracleOnRandomRegions)
{
    // A fixed seed repeats the same draws from run to run, so a failure can be reproduced from the
    // printed round and coordinates.
    std::mt19937_64 random(17);
    // Coordinates on a grid of quarters make touching edges common.
    std::uniform_int_distribution<int> quarter(0, 160);
    const auto q = [&] { return quarter(random) * 0.25; };
    const Rectangle outline{0, 0, 40, 40};
    // Integer division: a k_RandomRounds below 20 would run no rounds at all.
    for (int round = 0; round < k_RandomRounds / 20; ++round)
    {
        // Holes in cells of a 4 x 4 grid, some cells empty.
        std::vector<Rectangle> holes;
        PolygonWithHoles region(PolygonOf(outline));
        for (int cell = 0; cell < 16; ++cell)
        {
            // Leaves about a third of the cells without a hole.
            if (quarter(random) % 3 == 0)
                continue;
            const double cx = 10 * (cell % 4), cy = 10 * (cell / 4);
            // q() / 10 lies in 0..4, so the low side falls in cx + 1..cx + 5 and the high side in
            // cx + 5..cx + 9. The sides never need swapping, and holes of neighbouring cells stay
            // at least 2 apart.
            const Rectangle h{cx + 1 + q() / 10, cy + 1 + q() / 10, cx + 9 - q() / 10,
                              cy + 9 - q() / 10};
            holes.push_back(h);
            region.AddHole(PolygonOf(h));
        }
        for (int query = 0; query < 10; ++query)
        {
            // Values run from -0.5 to 39.5, so some queries cross or touch the outline's left and
            // bottom sides, but none can contain it.
            double x0 = q() - 0.5, y0 = q() - 0.5, x1 = q() - 0.5, y1 = q() - 0.5;
            if (x1 < x0)
                std::swap(x0, x1);
            if (y1 < y0)
                std::swap(y0, y1);
            // A rectangle without width or height would make a degenerate polygon, so the query is
            // skipped.
            if (x0 == x1 || y0 == y1)
                continue;
            // Small ones too, so that some fall inside a hole.
            if (query % 2 == 1)
            {
                // Shrinks towards the lower left corner, which leaves x0 and y0 as drawn.
                x1 = x0 + (x1 - x0) * 0.1;
                y1 = y0 + (y1 - y0) * 0.1;
            }
            const Rectangle x{x0, y0, x1, y1};
            EXPECT_EQ(RegionRelationOf(outline, holes, x),
                      region.GetRelationTo(PolygonOf(x), k_NullUnit))
                << round << " " << x0 << " " << y0 << " " << x1 << " " << y1;
            const Point p(x0, y0);
            // The model treats the point as a rectangle of size 0, so the same strict and closed
            // comparisons apply to it.
            EXPECT_EQ(RegionRelationOf(outline, holes, Rectangle{x0, y0, x0, y0}),
                      region.GetRelationTo(p, k_NullUnit))
                << round << " " << x0 << " " << y0;
        }
    }
}
} // namespace
} // namespace geom
