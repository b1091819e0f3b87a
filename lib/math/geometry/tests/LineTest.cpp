/*
 * Checks directed lines stored as coefficients of a*x + b*y + c = 0 with a unit normal (a, b)
 * pointing left of the direction of travel. That sign convention runs through the tests: signed
 * values, azimuths, segment sides and tangent circle centres all depend on it. Exact cases are
 * compared bit for bit, rounded ones with a small tolerance. Where a call breaks a precondition,
 * ExpectAssert is set up before it, and some tests then also check the fallback result.
 */
#include "math/geometry/Line.h"
#include "kscore/testing/AssertRecorder.h"
#include "kscore/testing/SameBits.h"
#include "math/geometry/Box.h"
#include "math/geometry/Segment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace geom
{
namespace
{
using LineTest = kstest::AssertTest;

TEST_F(LineTest, ConstructorsBitForBit)
{
    // For a direction (dx, dy) of length len, a is -dy/len and b is dx/len. Going up x = 2 gives a
    // = -1, b = 0, and c = 2 makes -x + 2 vanish on the line.
    struct Row
    {
        const char* name;
        Point pa, pb;
        double a, b, c;
    } rows[] = {
        // The line y = 0 with its normal up has a negative zero constant.
        {"rightwards_x_axis", {0, 0}, {1, 0}, 0, 1, -0.0},
        {"leftwards_x_axis", {1, 0}, {0, 0}, 0, -1, 0},
        {"upwards_x_2", {2, 0}, {2, 5}, -1, 0, 2},
        {"downwards_x_2", {2, 5}, {2, 0}, 1, 0, -2},
        {"rightwards_y_3", {-1, 3}, {4, 3}, 0, 1, -3},
    };
    for (const Row& r : rows)
    {
        const Line l(r.pa, r.pb);
        EXPECT_BITS_EQ(r.a, l.GetA()) << r.name;
        EXPECT_BITS_EQ(r.b, l.GetB()) << r.name;
        EXPECT_BITS_EQ(r.c, l.GetC()) << r.name;
        const Line fromSegment(Segment(r.pa, r.pb));
        EXPECT_BITS_EQ(r.c, fromSegment.GetC()) << r.name;
    }
    const Line slanted({0, 0}, {3, 4});
    EXPECT_NEAR(-0.8, slanted.GetA(), 1e-15);
    EXPECT_NEAR(0.6, slanted.GetB(), 1e-15);
    EXPECT_BITS_EQ(0.0, slanted.GetC());
    // The point (0, 1) lies left of the direction (3, 4), so its value is positive: 0.6 * 1 = 0.6.
    EXPECT_GT(slanted.GetSignedValue({0, 1}).GetValue(), 0);
    const Line offset({1, 0}, {4, 4});
    EXPECT_NEAR(0, offset.GetSignedValue({1, 0}).GetValue(), 1e-15);
    EXPECT_NEAR(0, offset.GetSignedValue({4, 4}).GetValue(), 1e-15);

    // Through a point along an azimuth or across it.
    const Line along({1, 1}, k_Azimuth_0, true);
    EXPECT_BITS_EQ(1.0, along.GetB());
    EXPECT_BITS_EQ(-1.0, along.GetC());
    // With false the line runs perpendicular to the vector, turned left from it: (2, 0) gives the
    // upward line x = 1. The vector's length drops out, as a is -1 and not -2.
    const Line across({1, 1}, Vector(2, 0), false);
    EXPECT_BITS_EQ(-1.0, across.GetA());
    EXPECT_BITS_EQ(1.0, across.GetC());

    // Coinciding points give no direction. After the assertion the line falls back to a leftward
    // horizontal through the point, here -y + 3 = 0.
    ExpectAssert("Line", "!pa.IsEqualTo (pb, GetCombinedEpsilon_T (pa, pb))", 1);
    const Line degenerate({2, 3}, {2, 3});
    EXPECT_BITS_EQ(0.0, degenerate.GetA());
    EXPECT_BITS_EQ(-1.0, degenerate.GetB());
    EXPECT_BITS_EQ(3.0, degenerate.GetC());
}

TEST_F(LineTest, Evaluation)
{
    const Line l({0, 1}, {2, 3});
    EXPECT_NEAR(4, l.GetXAt(5), 1e-14);
    EXPECT_NEAR(5, l.GetYAt(4), 1e-14);
    const Line horizontal({0, 1}, {1, 1});
    // Solving for x divides by a, which is zero on a horizontal line; solving for y has the same
    // limit with b on a vertical one.
    ExpectAssert("Line", "m_A", 1);
    horizontal.GetXAt(3);
    const Line vertical({1, 0}, {1, 1});
    ExpectAssert("Line", "m_B", 1);
    vertical.GetYAt(3);
    // The given point becomes the origin. It lies on the line, so c drops to zero while the normal
    // stays bit for bit the same.
    const Line moved = l.GetRelativeTo({0, 1});
    EXPECT_BITS_EQ(l.GetA(), moved.GetA());
    EXPECT_NEAR(0, moved.GetC(), 1e-15);
    const Line reversed = -l;
    EXPECT_BITS_EQ(-l.GetA(), reversed.GetA());
    EXPECT_BITS_EQ(-l.GetC(), reversed.GetC());
    EXPECT_FALSE(l.IsAcuteTo(reversed));
    EXPECT_TRUE(l.IsAcuteTo(l));
}

TEST_F(LineTest, AzimuthsOnTheAxes)
{
    // The normal is the direction plus 90 degrees, wrapped to stay below 360: downwards is 270, so
    // its normal is 0.
    struct Row
    {
        const char* name;
        Point pa, pb;
        Azimuth normal, direction;
    } rows[] = {
        {"rightwards", {0, 0}, {1, 0}, k_Azimuth_90, k_Azimuth_0},
        {"leftwards", {1, 0}, {0, 0}, k_Azimuth_270, k_Azimuth_180},
        {"upwards", {0, 0}, {0, 1}, k_Azimuth_180, k_Azimuth_90},
        {"downwards", {0, 1}, {0, 0}, k_Azimuth_0, k_Azimuth_270},
    };
    for (const Row& r : rows)
    {
        const Line l(r.pa, r.pb);
        EXPECT_EQ(r.normal, l.GetNormalAzimuth()) << r.name;
        EXPECT_EQ(r.direction, l.GetDirectionAzimuth()) << r.name;
    }
    const Line diagonal({0, 0}, {1, 1});
    EXPECT_NEAR(45, diagonal.GetDirectionAzimuth().GetDegrees(), 1e-12);
    EXPECT_NEAR(135, diagonal.GetNormalAzimuth().GetDegrees(), 1e-12);
    // Mirroring gives twice the line's direction minus the azimuth: 0 - 30 wraps to 330, and 90 -
    // 30 is 60 for the diagonal.
    EXPECT_NEAR(330, Line({0, 0}, {1, 0}).GetMirroredAzimuth(k_Azimuth_30).GetDegrees(), 1e-12);
    EXPECT_NEAR(60, diagonal.GetMirroredAzimuth(k_Azimuth_30).GetDegrees(), 1e-12);
}

TEST_F(LineTest, PointsAgainstTheLine)
{
    const Line l({0, 0}, {1, 0});
    EXPECT_EQ(Point(1, -1), l.GetMirrorOf({1, 1}));
    EXPECT_EQ(Point(1, -1), Point(1, 1).GetMirrored(l));
    EXPECT_EQ(Point(3, 0), l.GetProjectionOf({3, 5}));
    // The limit is inclusive, and the distance counts without its sign on either side of the line.
    EXPECT_TRUE(l.IsNear({5, 0.5}, 0.5));
    EXPECT_FALSE(l.IsNear({5, -0.6}, 0.5));
    // The second argument caps the result: the distance is 2, so a cap of 3 returns 2 and a cap of
    // 1 returns 1.
    EXPECT_BITS_EQ(2.0, l.GetDistanceTo({5, -2}, 3).GetValue());
    EXPECT_BITS_EQ(1.0, l.GetDistanceTo({5, -2}, 1).GetValue());
    ExpectAssert("Line", "cur_distance >= k_NullUnit", 1);
    l.GetDistanceTo({5, -2}, -1);
}

TEST_F(LineTest, EqualityHasNoToleranceOnTheNormal)
{
    const Line l({0, 0}, {3, 4});
    // Direction is ignored, so a line equals its reverse. The tolerance applies to the offset
    // between the lines and is inclusive.
    EXPECT_TRUE(l.IsEqualTo(-l, 0));
    EXPECT_TRUE(l.IsEqualTo(l.GetOffset(0.5), 0.5));
    EXPECT_FALSE(l.IsEqualTo(l.GetOffset(0.5), 0.25));
    const Line nudged({0, 0}, {3, std::nextafter(4.0, 5.0)});
    // Rounding could give both lines the same normal, and the check below would then prove
    // nothing.
    ASSERT_TRUE(l.GetA() != nudged.GetA() || l.GetB() != nudged.GetB());
    EXPECT_FALSE(l.IsEqualTo(nudged, 1e9));
}

TEST_F(LineTest, Crossings)
{
    const Line xAxis({0, 0}, {1, 0});
    const Line x2({2, 0}, {2, 5});
    const Point p = xAxis.GetIntersection(x2);
    EXPECT_BITS_EQ(2.0, p.m_X);
    EXPECT_BITS_EQ(0.0, p.m_Y);
    // Parallel lines have no crossing, so both coordinates come back as the infinite unit.
    const Point far = xAxis.GetIntersection(Line({0, 1}, {1, 1}));
    EXPECT_EQ(Point(k_InfiniteUnit.GetValue(), k_InfiniteUnit.GetValue()), far);
    const Point slanted = Line({0, 0}, {1, 1}).GetIntersection(Line({0, 2}, {2, 0}));
    EXPECT_NEAR(1, slanted.m_X, 1e-15);
    EXPECT_NEAR(1, slanted.m_Y, 1e-15);

    struct Row
    {
        const char* name;
        Line a, b;
        bool intersects;
    } rows[] = {
        {"crossing", xAxis, x2, true},
        {"same_line_reversed", xAxis, -xAxis, true},
        {"exactly_parallel", xAxis, Line({0, 1}, {1, 1}), false},
        // Not exactly parallel (they cross at the origin), but the
        // determinant, 1e-60, is below the threshold: the crossing is the far
        // point, which must not count.
        {"nearly_parallel", xAxis, Line({0, 0}, {1e60, 1}), false},
    };
    // Both orders are tried because the answer must be symmetric. A line meets its own reverse
    // although the two are parallel.
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.intersects, r.a.IntersectsWith(r.b, 0)) << r.name;
        EXPECT_EQ(r.intersects, r.b.IntersectsWith(r.a, 0)) << r.name;
    }
    // Makes sure the tiny slope did not round to zero, which would turn the nearly parallel row
    // into an exactly parallel one.
    EXPECT_NE(0, Line({0, 0}, {1e60, 1}).GetA());
}

TEST_F(LineTest, AgainstSegments)
{
    const Line l({0, 0}, {1, 0});
    Unit s, e;
    // The optional outputs receive the signed values of the start and end points.
    EXPECT_TRUE(l.IsOnOneSide(Segment({0, 1}, {5, 2}), &s, &e));
    EXPECT_BITS_EQ(1.0, s.GetValue());
    EXPECT_BITS_EQ(2.0, e.GetValue());
    EXPECT_FALSE(l.IsOnOneSide(Segment({0, 1}, {5, -2})));
    // One end on the line and the other off it does not count as one side, but both ends on the
    // line does.
    EXPECT_FALSE(l.IsOnOneSide(Segment({0, 0}, {5, -2})));
    EXPECT_TRUE(l.IsOnOneSide(Segment({0, 0}, {5, 0})));

    struct Row
    {
        const char* name;
        Segment s;
        double accuracy;
        bool intersects;
    } rows[] = {
        {"crossing", {{1, -1}, {1, 1}}, 0, true},
        {"above", {{1, 0.5}, {1, 1}}, 0, false},
        {"start_near", {{1, 0.5}, {1, 1}}, 0.5, true},
        {"end_near", {{1, 2}, {1, 0.5}}, 0.5, true},
        // Ends within the accuracy of each other: only the side test counts.
        {"short_segment_near", {{1, 1}, {1, 0.5}}, 0.5, false},
        {"touching_at_an_end", {{1, 0}, {1, 1}}, 0, true},
    };
    // The rows start_near and short_segment_near use the same two points in opposite order. A
    // start within the accuracy is enough by itself, while a near end counts only if the segment
    // is longer than the accuracy; here its length is 0.5, equal to the accuracy.
    for (const Row& r : rows)
        EXPECT_EQ(r.intersects, l.IntersectsWith(r.s, r.accuracy)) << r.name;
}

TEST_F(LineTest, SegmentAcrossABox)
{
    const Box box = Box::FromCorners(0, 0, 10, 5);
    // The result follows the line's direction and overshoots the box by 20 at each end: x from 0 -
    // 20 to 10 + 20, and below y from 5 + 20 to 0 - 20.
    EXPECT_EQ(Segment({-20, 1}, {30, 1}), Line({0, 1}, {1, 1}).GetSegmentAcross(box));
    EXPECT_EQ(Segment({30, 1}, {-20, 1}), Line({1, 1}, {0, 1}).GetSegmentAcross(box));
    EXPECT_EQ(Segment({2, 25}, {2, -20}), Line({2, 1}, {2, 0}).GetSegmentAcross(box));
    ExpectAssert("Line", "!box.IsEmpty()", 1);
    ExpectAssert("Range_T", "!IsEmpty()", -1);
    Line({0, 1}, {1, 1}).GetSegmentAcross(Box());
}

TEST_F(LineTest, TangentCircleCentres)
{
    const Line xAxis({0, 0}, {1, 0});
    const Line yAxis({0, 0}, {0, 1});
    // Sides are taken along each line's direction. Left of the x axis is above it and left of the
    // upward y axis is negative x, so left of both at radius 1 gives (-1, 1).
    struct Row
    {
        const char* name;
        bool right1, right2;
        Point center;
    } rows[] = {
        {"left_of_both", false, false, {-1, 1}},
        {"right_of_both", true, true, {1, -1}},
        {"right_of_x_left_of_y", true, false, {-1, -1}},
        {"left_of_x_right_of_y", false, true, {1, 1}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.center, GetTangentCircleCenter_G(xAxis, r.right1, yAxis, r.right2, 1))
            << r.name;
    // One call breaks both preconditions, a negative radius and parallel lines, so the first
    // assertion must not end the function before the second.
    ExpectAssert("Line", "radius >= 0", 1);
    ExpectAssert("Line", "line1.IntersectsWith (line2, 0)", 1);
    GetTangentCircleCenter_G(xAxis, true, Line({0, 1}, {1, 1}), true, -1);
}
} // namespace
} // namespace geom
