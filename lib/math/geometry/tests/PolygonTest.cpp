/*
 * Builds outlines from points, arcs, circles, segments and boxes, then moves, mirrors and scales
 * them and compares the results with values worked out by hand. Several tests are tables: a row
 * holds a finished polygon or its inputs beside the expected numbers, and one loop checks the rows
 * and prints the row's name on failure. Signed area is the main probe, positive for a
 * counter-clockwise outline and negative for a clockwise one. Where a call is meant to raise an
 * assertion, the test registers it with ExpectAssert first, then makes the call.
 */
#include "math/geometry/Polygon.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Arc.h"
#include "math/geometry/Circle.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Line.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"
#include "math/geometry/Segment.h"

#include "math/geometry/tests/PolyArcChecks.h"
#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using PolygonTest = kstest::AssertTest;

constexpr double k_Pi = std::numbers::pi;
// Room for rounding where pi or a curved edge enters the result. Rows with a tolerance of 0 ask
// for exact equality instead.
constexpr double k_Near = 1e-12;

// Both orders start at the origin and visit the same corners, so only the sign of the area tells
// them apart: 1 when ccw is true, -1 when it is false.
std::vector<Point> UnitSquare(bool ccw)
{
    if (ccw)
        return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
}

// The chain is closed, so the edge from the last point back to the first is implied and the first
// point must not be repeated.
PolyArc Chain(const std::vector<Point>& points)
{
    return PolyArc(k_Closed, points);
}

// A counter-clockwise outline with curved and straight edges: a 4 x 2 box
// whose right side bulges out by 1 and whose top bulges in by 0.5.
Polygon MixedPolygon()
{
    // The number after a segment is the signed height of the arc over its chord. Negative bulges
    // to the right of travel: going up from (4, 0) to (4, 2), -1 reaches x = 5. Positive bulges to
    // the left: going from (4, 2) to (0, 2), 0.5 dips to y = 1.5.
    const std::vector<Arc> arcs = {
        Arc(Point(0, 0), Point(4, 0)),
        Arc(Segment(Point(4, 0), Point(4, 2)), -1),
        Arc(Segment(Point(4, 2), Point(0, 2)), 0.5),
        Arc(Point(0, 2), Point(0, 0)),
    };
    // With false the arcs are taken as listed, so the list itself has to run counter-clockwise.
    return Polygon(arcs, false);
}

::testing::AssertionResult NearBox(const Box& expected, const Box& actual, double tolerance)
{
    if (actual.IsEqualTo(expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got x " << actual.GetXRange().GetMin() << ".." << actual.GetXRange().GetMax()
           << ", y " << actual.GetYRange().GetMin() << ".." << actual.GetYRange().GetMax();
}

TEST_F(PolygonTest, EveryConstructorAndTransformRunsCounterClockwise)
{
    const Polygon mixed = MixedPolygon();
    // The transform rows are checked against the source's own area. Moves, turns and mirrorings
    // must keep it, and a scale of k multiplies it by k * k, so 2 and -2 both give 4 times the
    // area. Mirroring reverses the direction of travel, so a positive result there also shows that
    // the outline was turned round again.
    const double mixed_area = mixed.GetArea().GetValue();
    const Polygon square(Chain(UnitSquare(true)), false);
    const Point c(1, -3);
    struct Row
    {
        const char* name;
        Polygon polygon;
        double area;
        // Allowed error of the area. The translated row gets 1e-6 because coordinates near 1e6
        // leave a double far fewer digits for the fraction.
        double tolerance;
    } rows[] = {
        {"default", Polygon(), 0, 0},
        {"point", Polygon(Point(2, 3)), 0, 0},
        {"straight_arc_there_and_back", Polygon(Arc(Point(0, 0), Point(1, 0))), 0, 0},
        {"curved_arc_there_and_back", Polygon(Arc(Segment(Point(0, 0), Point(1, 1)), -0.3)), 0,
         k_Near},
        {"full_circle_arc", Polygon(Arc(Circumference(Point(1, 1), 2), k_Azimuth_90, k_CCW)),
         4 * k_Pi, k_Near},
        {"circle", Polygon(Circle(Point(1, 1), 2)), 4 * k_Pi, k_Near},
        {"circle_of_radius_0", Polygon(Circle(Point(1, 1), 0)), 0, 0},
        {"clockwise_arcs_oriented", Polygon(Chain(UnitSquare(false)).GetArcs(), true), 1, 0},
        {"clockwise_poly_arc_oriented", Polygon(Chain(UnitSquare(false)), true), 1, 0},
        {"counter_clockwise_oriented", Polygon(Chain(UnitSquare(true)), true), 1, 0},
        {"empty_arcs_oriented", Polygon(std::vector<Arc>(), true), 0, 0},
        {"empty_poly_arc_oriented", Polygon(PolyArc(k_Closed), true), 0, 0},
        {"stadium", Polygon(Segment(Point(0, 0), Point(10, 0)), 2), 20 + k_Pi, k_Near},
        {"stadium_of_width_0", Polygon(Segment(Point(0, 0), Point(10, 0)), 0), 0, 0},
        {"stadium_of_a_point", Polygon(Segment(Point(3, 4), Point(3, 4)), 2), k_Pi, k_Near},
        {"rectangle", Polygon(Box::FromCorners(0, 0, 10, 20), 0), 200, 0},
        {"rounded_box", Polygon(Box::FromCorners(0, 0, 10, 20), 1), 260 + k_Pi, 1e-11},
        {"flat_box", Polygon(Box::FromCorners(0, 5, 10, 5), 1), 20 + k_Pi, k_Near},
        {"translated", mixed + Vector(1e6, -1e6), mixed_area, 1e-6},
        {"rotated", mixed.GetRotated(RotationAbout(c, Angle::FromRadians(2.5))), mixed_area, 1e-11},
        {"scaled_by_2", mixed.GetScaledAbout(ScalingAbout(c, 2)), 4 * mixed_area, 1e-11},
        {"scaled_by_minus_2", mixed.GetScaledAbout(ScalingAbout(c, -2)), 4 * mixed_area, 1e-11},
        {"mirrored", mixed.GetMirrored(Line(c, Point(3, 0))), mixed_area, 1e-11},
        {"square_scaled_2_minus_1", square.GetScaledAbout(c, 2, -1, 0.01), 2, k_Near},
        {"square_scaled_minus_2_1", square.GetScaledAbout(c, -2, 1, 0.01), 2, k_Near},
        {"square_scaled_minus_2_minus_3", square.GetScaledAbout(c, -2, -3, 0.01), 6, k_Near},
        {"square_scaled_equal_negative", square.GetScaledAbout(c, -2, -2, 0.01), 4, k_Near},
        // Chords inside the scaled curves: the area lies within the accuracy
        // times the perimeter of the exact image.
        {"mixed_scaled_2_minus_1", mixed.GetScaledAbout(c, 2, -1, 0.001), 2 * mixed_area, 0.03},
        {"mixed_scaled_minus_1_3", mixed.GetScaledAbout(c, -1, 3, 0.001), 3 * mixed_area, 0.03},
    };
    for (const Row& r : rows)
    {
        EXPECT_VALID_CHAIN(r.polygon.GetPolyArc(), k_Closed) << r.name;
        const double area = r.polygon.GetArea().GetValue();
        // Stricter than the next check: a tiny negative area would pass within k_Near for the
        // there-and-back rows, but fails here. Zero is allowed because degenerate outlines enclose
        // nothing.
        EXPECT_GE(area, 0) << r.name;
        EXPECT_NEAR(r.area, area, r.tolerance) << r.name;
    }
}

// Unequal scales turn a circular edge into a piece of an ellipse, which is replaced by chords
// within the given accuracy. Equal scales keep circles circular, even when negative, so those
// edges must stay curved.
TEST_F(PolygonTest, UnequalScalesMakeEveryEdgeStraight)
{
    const Polygon mixed = MixedPolygon();
    const Point c(1, -3);
    struct Row
    {
        const char* name;
        Polygon polygon;
        bool straight;
    } rows[] = {
        {"unequal", mixed.GetScaledAbout(c, 2, -1, 0.001), true},
        {"unequal_same_sign", mixed.GetScaledAbout(c, 2, 3, 0.001), true},
        {"equal_negative", mixed.GetScaledAbout(c, -2, -2, 0.001), false},
    };
    for (const Row& r : rows)
    {
        // Each comparison adds 1 or 0. The equal_negative row only needs one curved edge to
        // survive, whatever the exact count.
        int curved = 0;
        for (const Arc& arc : r.polygon.GetArcs())
            curved += arc.GetHeight() != k_NullUnit;
        EXPECT_EQ(r.straight, curved == 0) << r.name;
    }
}

TEST_F(PolygonTest, SenseIsKeptWhereTheOutlineIsTakenAsGiven)
{
    // One report for each of the three GetArea calls below, since all three outlines run
    // clockwise. The registration has to come before the first of them.
    ExpectAssert("Polygon", "ret >= k_Area_0", 3);
    EXPECT_EQ(-1, Polygon(Chain(UnitSquare(false)), false).GetArea().GetValue());
    // The AsGiven tag must act like passing false: the clockwise order survives.
    EXPECT_EQ(-1, Polygon(Chain(UnitSquare(false)), Polygon::AsGiven()).GetArea().GetValue());
    // A clockwise full circle stays clockwise; the area is answered after the report.
    const Polygon cw(Arc(Circumference(Point(0, 0), 1), k_Azimuth_0, k_CW));
    EXPECT_EQ(1, cw.GetPolyArc().size());
    EXPECT_NEAR(-k_Pi, cw.GetArea().GetValue(), k_Near);
}

TEST_F(PolygonTest, StadiumAndRoundedBoxAgainstClosedForms)
{
    // The second argument of a stadium is its full width, so the radius is half of it: length 6
    // and width 1 give 6 * 1 + pi * 0.25. A box takes a radius: a 1 x 1 box with radius 3 has 1
    // for itself, 4 sides of 1 * 3 = 12 and four quarter discs making 9 * pi.
    struct Row
    {
        const char* name;
        Polygon polygon;
        double area;
        Box box;
        // A stadium has two sides and two half circles, a rounded box four sides and four corners.
        // Degenerate input must drop the empty edges: a point leaves one arc, a width of 0 leaves
        // two edges there and back, and a flat box falls back to the four arcs of a stadium.
        int arcs;
    } rows[] = {
        {"horizontal", Polygon(Segment(Point(0, 0), Point(10, 0)), 2), 20 + k_Pi,
         Box::FromCorners(-1, -1, 11, 1), 4},
        {"vertical_downwards", Polygon(Segment(Point(2, 5), Point(2, -1)), 1), 6 + k_Pi / 4,
         Box::FromCorners(1.5, -1.5, 2.5, 5.5), 4},
        {"diagonal", Polygon(Segment(Point(0, 0), Point(3, 4)), 2), 10 + k_Pi,
         Box::FromCorners(-1, -1, 4, 5), 4},
        {"far_from_the_origin", Polygon(Segment(Point(1e6, 1e6), Point(1e6 + 3, 1e6 + 4)), 2),
         10 + k_Pi, Box::FromCorners(1e6 - 1, 1e6 - 1, 1e6 + 4, 1e6 + 5), 4},
        {"point_is_a_circle", Polygon(Segment(Point(3, 4), Point(3, 4)), 2), k_Pi,
         Box::FromCorners(2, 3, 4, 5), 1},
        {"width_0_goes_there_and_back", Polygon(Segment(Point(0, 0), Point(10, 0)), 0), 0,
         Box::FromCorners(0, 0, 10, 0), 2},
        {"rounded_box", Polygon(Box::FromCorners(0, 0, 10, 20), 1), 200 + 2 * 30 + k_Pi,
         Box::FromCorners(-1, -1, 11, 21), 8},
        {"rounded_box_radius_3", Polygon(Box::FromCorners(-5, 1, -4, 2), 3),
         1 + 2 * 3 * 2 + 9 * k_Pi, Box::FromCorners(-8, -2, -1, 5), 8},
        {"rectangle", Polygon(Box::FromCorners(0, 0, 10, 20), 0), 200,
         Box::FromCorners(0, 0, 10, 20), 4},
        {"flat_box_is_a_stadium", Polygon(Box::FromCorners(0, 5, 10, 5), 1), 20 + k_Pi,
         Box::FromCorners(-1, 4, 11, 6), 4},
        {"point_box_is_a_circle", Polygon(Box::FromCorners(2, 3, 2, 3), 1), k_Pi,
         Box::FromCorners(1, 2, 3, 4), 1},
        {"point_box_radius_0", Polygon(Box::FromCorners(2, 3, 2, 3), 0), 0,
         Box::FromCorners(2, 3, 2, 3), 1},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.arcs, r.polygon.GetPolyArc().size()) << r.name;
        // One tolerance serves the whole table, including the row near 1e6 where rounding is
        // coarsest.
        EXPECT_NEAR(r.area, r.polygon.GetArea().GetValue(), 1e-9) << r.name;
        EXPECT_TRUE(NearBox(r.box, r.polygon.GetBBox(), 1e-9)) << r.name;
    }
    // An empty box is not a point box: with a radius of 1 the latter becomes a circle, while the
    // former must stay empty.
    EXPECT_TRUE(Polygon(Box(), 1).empty()) << "empty_box";
}

TEST_F(PolygonTest, StadiumAndRoundedBoxArcs)
{
    const std::vector<Arc> stadium = Polygon(Segment(Point(0, 0), Point(10, 0)), 2).GetArcs();
    // The order is part of the check, so the same shape starting at another edge would fail. It
    // begins with the half circle round the segment's start: going down from (0, 1) to (0, -1), a
    // height of -1 bulges out to x = -1.
    const std::vector<Arc> expected = {
        Arc(Segment(Point(0, 1), Point(0, -1)), -1),
        Arc(Point(0, -1), Point(10, -1)),
        Arc(Segment(Point(10, -1), Point(10, 1)), -1),
        Arc(Point(10, 1), Point(0, 1)),
    };
    EXPECT_EQ(expected, stadium);

    const std::vector<Arc> rounded = Polygon(Box::FromCorners(0, 0, 10, 20), 1).GetArcs();
    ASSERT_EQ(8u, rounded.size());
    EXPECT_SAME_POINT(Point(11, 20), rounded[0].GetStart());
    EXPECT_SAME_POINT(Point(10, 21), rounded[0].GetEnd());
    // A quarter circle of radius 1 rises 1 - cos(45 degrees), about 0.293, above its chord. The
    // minus sign marks the outward bulge of a counter-clockwise outline.
    EXPECT_DOUBLE_EQ(-(1 - 1 / std::sqrt(2.0)), rounded[0].GetHeight().GetValue());
    // Corners sit at even indices and straight sides at odd ones, beginning with the top right
    // corner.
    for (std::size_t i = 0; i < rounded.size(); ++i)
        EXPECT_EQ(i % 2 == 1, rounded[i].GetHeight() == k_NullUnit) << i;

    // Radius 0 drops the corners, so the list opens with the top side, still leaving from the top
    // right.
    const std::vector<Arc> rectangle = Polygon(Box::FromCorners(0, 0, 10, 20), 0).GetArcs();
    ASSERT_EQ(4u, rectangle.size());
    EXPECT_SAME_POINT(Point(10, 20), rectangle[0].GetStart());
    EXPECT_SAME_POINT(Point(0, 20), rectangle[0].GetEnd());
}

TEST_F(PolygonTest, NegativeWidthIsReportedAndRunsClockwise)
{
    // The constructor reports the width and GetArea reports the negative result, one report each.
    // The outline is still built, with the area of a stadium of width 2 and the sign flipped.
    ExpectAssert("Polygon", "width > k_NullUnit", 1);
    ExpectAssert("Polygon", "ret >= k_Area_0", 1);
    const Polygon stadium(Segment(Point(0, 0), Point(10, 0)), -2);
    EXPECT_NEAR(-(20 + k_Pi), stadium.GetArea().GetValue(), k_Near);
}

TEST_F(PolygonTest, QueriesAndTheExpandedBox)
{
    const Polygon empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(0, empty.GetArea().GetValue());
    EXPECT_EQ(0, empty.GetEpsilon().GetValue());
    // Growing an empty box by 1 must not produce a real box around some default point.
    EXPECT_TRUE(GetExpandedBBox_T(empty, 1).IsEmpty());

    const Polygon circle(Circle(Point(1, 1), 2));
    // A circle's outline starts at its rightmost point, here x = 1 + 2.
    EXPECT_SAME_POINT(Point(3, 1), circle.GetStart());
    EXPECT_EQ(Box::FromCorners(-1, -1, 3, 3), circle.GetBBox());
    EXPECT_EQ(Box::FromCorners(-1.5, -1.5, 3.5, 3.5), GetExpandedBBox_T(circle, 0.5));
    EXPECT_GT(circle.GetEpsilon().GetValue(), 0);

    // The edges (0, 0)-(1, 1) and (1, 0)-(0, 1) cross at (0.5, 0.5), away from any vertex.
    const Polygon bow_tie(Chain({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), false);
    EXPECT_TRUE(bow_tie.HasSelfIntersections(0)) << "bow_tie";
    EXPECT_FALSE(MixedPolygon().HasSelfIntersections(0)) << "mixed";
}

TEST_F(PolygonTest, ArcCurvature)
{
    // For chord c and height h the curvature is 8h / (c^2 + 4h^2), with the sign of h: c = 4 and h
    // = 2 give 16 / 32 = 0.5. When sqrt(c^2 + 4h^2) is below the tolerance the answer is 0, as for
    // sqrt(8), about 2.83, against 10.
    struct Row
    {
        const char* name;
        Arc arc;
        double tolerance;
        double curvature;
    } rows[] = {
        {"ccw_half_circle", Arc(Segment(Point(0, 0), Point(2, 0)), -1), 0, -1},
        {"cw_half_circle_radius_2", Arc(Segment(Point(0, 0), Point(4, 0)), 2), 0, 0.5},
        {"straight", Arc(Point(0, 0), Point(2, 0)), 0, 0},
        {"too_small_for_the_tolerance", Arc(Segment(Point(0, 0), Point(2, 0)), -1), 10, 0},
        // 4h^2 + c^2 = 25: a tolerance of exactly 5 still gives the curvature.
        {"at_the_tolerance", Arc(Segment(Point(0, 0), Point(3, 0)), 2), 5, 0.64},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(r.curvature, GetArcCurvature_G(r.arc, r.tolerance)) << r.name;
}

TEST_F(PolygonTest, ScaledCirclePolygons)
{
    const Circle circle(Point(1, 1), 1);
    const Point c(0, 0);
    const double accuracy = 0.001;
    struct Row
    {
        const char* name;
        double x_scale;
        double y_scale;
        int arcs; // -1: chords of an ellipse
        double area;
        Box box;
    } rows[] = {
        {"equal", 2, 2, 1, 4 * k_Pi, Box::FromCorners(0, 0, 4, 4)},
        {"equal_negative", -2, -2, 1, 4 * k_Pi, Box::FromCorners(-4, -4, 0, 0)},
        {"y_zero", 2, 0, 2, 0, Box::FromCorners(0, 0, 4, 0)},
        {"x_zero", 0, 3, 2, 0, Box::FromCorners(0, 0, 0, 6)},
        {"both_zero", 0, 0, 1, 0, Box::FromCorners(0, 0, 0, 0)},
        {"ellipse", 2, 1, -1, 2 * k_Pi, Box::FromCorners(0, 0, 4, 2)},
        {"ellipse_mirrored_in_y", 2, -1, -1, 2 * k_Pi, Box::FromCorners(0, -2, 4, 0)},
        {"ellipse_mirrored_in_x", -1, 3, -1, 3 * k_Pi, Box::FromCorners(-2, 0, 0, 6)},
        {"ellipse_half_turned", -3, -1, -1, 3 * k_Pi, Box::FromCorners(-6, -2, 0, 0)},
    };
    for (const Row& r : rows)
    {
        if (r.x_scale == 0 || r.y_scale == 0)
            ExpectAssert("Polygon", "x_scale != 0.0 && y_scale != 0.0", 1);
        // Starts as an unrelated point, so anything left over from it would show up in the box or
        // the arc count.
        Polygon out(Point(9, 9));
        circle.GetScaledPolygon(out, c, r.x_scale, r.y_scale, accuracy);
        // Checked inside the loop, so a missing report is tied to the row that should have raised
        // it.
        m_Recorder.Verify();
        EXPECT_VALID_CHAIN(out.GetPolyArc(), k_Closed) << r.name;
        const double area = out.GetArea().GetValue();
        // Equal or zero scales have exact results: one circle, a flat pair of edges, or a single
        // point when both scales are 0.
        if (r.arcs >= 0)
        {
            EXPECT_EQ(r.arcs, out.GetPolyArc().size()) << r.name;
            EXPECT_NEAR(r.area, area, k_Near) << r.name;
            EXPECT_TRUE(NearBox(r.box, out.GetBBox(), k_Near)) << r.name;
            continue;
        }
        // Chords of the ellipse: every vertex on it, every edge straight, the
        // area short of the ellipse's by at most the accuracy times its perimeter.
        const double a = std::fabs(r.x_scale);
        const double b = std::fabs(r.y_scale);
        // The circle's centre (1, 1) scaled about the origin lands on the two scales themselves.
        const Point center(r.x_scale, r.y_scale);
        EXPECT_GT(out.GetPolyArc().size(), 16) << r.name;
        for (const Arc& edge : out.GetArcs())
        {
            EXPECT_EQ(k_NullUnit, edge.GetHeight()) << r.name;
            const Vector d = edge.GetStart() - center;
            // Puts the vertex into the ellipse equation, which gives 1 on the curve. The semi-axes
            // are the absolute scales because the radius is 1.
            EXPECT_NEAR(1, d.m_X * d.m_X / (a * a) + d.m_Y * d.m_Y / (b * b), 1e-12) << r.name;
        }
        EXPECT_LE(area, r.area) << r.name;
        // The circle on the larger semi-axis is at least as long as the ellipse, so it bounds the
        // perimeter. For 2 by 1 the loss may reach 0.001 * 2 * pi * 2, about 0.0126.
        EXPECT_GT(area, r.area - accuracy * 2 * k_Pi * std::max(a, b)) << r.name;
        // The vertices need not hit the extreme points of the ellipse, so the box is only as good
        // as the accuracy.
        EXPECT_TRUE(NearBox(r.box, out.GetBBox(), accuracy)) << r.name;
    }
}
} // namespace
} // namespace geom
