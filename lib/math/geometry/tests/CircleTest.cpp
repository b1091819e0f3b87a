#include "math/geometry/Circle.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Line.h"
#include "math/geometry/Segment.h"
#include "math/geometry/Triangle.h"
#include "math/geometry/tests/SamePoint.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace geom
{
namespace
{
using CircleTest = kstest::AssertTest;
using CircumferenceTest = kstest::AssertTest;

constexpr double k_Near = 1e-12;

::testing::AssertionResult NearSegment(const Segment& expected, const Segment& actual,
                                       double tolerance)
{
    if (actual.IsEqualTo(expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.GetStart().m_X << ", " << actual.GetStart().m_Y << ")-("
           << actual.GetEnd().m_X << ", " << actual.GetEnd().m_Y << ")";
}

TEST_F(CircleTest, ChordsCutByLines)
{
    const Circle c({1, 2}, 5);
    const double a = 0.1;
    const double w = std::sqrt(25 - 4.95 * 4.95);
    struct Row
    {
        const char* name;
        Line line;
        std::optional<Segment> chord;
    } rows[] = {
        {"tangent_at_r", Line({0, 7}, {1, 7}), Segment(Point(1, 7))},
        {"missing_by_half_the_accuracy", Line({0, 7.05}, {1, 7.05}), Segment(Point(1, 7.05))},
        {"cutting_by_half_the_accuracy", Line({0, 6.95}, {1, 6.95}),
         Segment({1 - w, 6.95}, {1 + w, 6.95})},
        {"cutting_leftwards", Line({1, 6.95}, {0, 6.95}), Segment({1 + w, 6.95}, {1 - w, 6.95})},
        {"missing_by_twice_the_accuracy", Line({0, 7.2}, {1, 7.2}), std::nullopt},
        {"vertical_up_through_centre", Line({1, 0}, {1, 1}), Segment({1, -3}, {1, 7})},
        {"vertical_down_through_centre", Line({1, 1}, {1, 0}), Segment({1, 7}, {1, -3})},
        {"diagonal_through_centre", Line({0, 1}, {2, 3}),
         Segment({1 - 5 / std::sqrt(2.0), 2 - 5 / std::sqrt(2.0)},
                 {1 + 5 / std::sqrt(2.0), 2 + 5 / std::sqrt(2.0)})},
        {"steep_tangent_on_the_left", Line({-4, 3}, {-4, 0}), Segment(Point(-4, 2))},
    };
    for (const Row& r : rows)
    {
        const base::Result_T<Segment> got = c.GetIntersection(r.line, a);
        ASSERT_EQ(r.chord.has_value(), got.m_Success) << r.name;
        if (!r.chord)
            continue;
        EXPECT_TRUE(NearSegment(*r.chord, got.m_Value, k_Near)) << r.name;
        // The chord runs along the line's direction.
        EXPECT_GE(got.m_Value.GetVector().GetScalarProductWith(r.line.GetDirection()), 0) << r.name;
    }
    ExpectAssert("Circle", "accuracy >= 0", -1);
    c.GetIntersection(Line({0, 0}, {1, 0}), -1);
}

TEST_F(CircleTest, CrossingsLieOnBothShapes)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    int crossings = 0;
    for (int round = 0; round < 500; ++round)
    {
        const Circumference c({coordinate(random), coordinate(random)},
                              std::fabs(coordinate(random)) + 0.5);
        const Point p1(coordinate(random), coordinate(random));
        const Point p2(coordinate(random), coordinate(random));
        const Line line(p1, p2);
        const base::IntersectionPair_T<Point> onLine = c.GetCrossings(line, 0);
        const base::IntersectionPair_T<Point> onSegment = c.GetCrossings(Segment(p1, p2), 0);
        for (const base::Result_T<Point>* r :
             {&onLine.first, &onLine.second, &onSegment.first, &onSegment.second})
        {
            if (!r->m_Success)
                continue;
            ++crossings;
            const double scale =
                1e-12 * (1 + c.GetRadius().GetValue() + std::fabs(c.GetCenter().m_X) +
                         std::fabs(c.GetCenter().m_Y));
            EXPECT_NEAR(0, c.GetSignedDistance(r->m_Value).GetValue(), scale) << round;
            EXPECT_NEAR(0, line.GetSignedValue(r->m_Value).GetValue(), scale) << round;
        }
        if (onSegment.first.m_Success)
        {
            EXPECT_TRUE(Segment(p1, p2).Contains(onSegment.first.m_Value, 1e-9)) << round;
        }
        // A single crossing stands in the first half.
        EXPECT_TRUE(onLine.first.m_Success || !onLine.second.m_Success) << round;
        EXPECT_TRUE(onSegment.first.m_Success || !onSegment.second.m_Success) << round;
    }
    EXPECT_GT(crossings, 200);
}

TEST_F(CircumferenceTest, ZeroRadiusAgainstALine)
{
    const Circumference dot({0, 0}, 0);
    const Line above({0, 1}, {1, 1});
    const Line through({-1, 0}, {1, 0});
    // Only lines through the centre meet a point-sized circle at accuracy 0.
    EXPECT_FALSE(dot.IntersectsWith(above, 0));
    EXPECT_EQ(0, dot.GetCrossings(above, 0).GetCount());
    EXPECT_TRUE(dot.IntersectsWith(above, 1));
    EXPECT_TRUE(dot.IntersectsWith(through, 0));
    const base::IntersectionPair_T<Point> at = dot.GetCrossings(through, 0);
    EXPECT_EQ(1, at.GetCount());
    EXPECT_EQ(Point(0, 0), at.first.m_Value);
    EXPECT_FALSE(Circle({0, 0}, 0).GetIntersection(above, 0).m_Success);
}

TEST_F(CircleTest, RadicalPoints)
{
    struct Row
    {
        const char* name;
        Circle a, b;
        Point expected;
    } rows[] = {
        {"same_centre", {{2, 3}, 1}, {{2, 3}, 4}, {2, 3}},
        {"nested", {{0, 0}, 1}, {{1, 0}, 3}, {1.0 / 3, 0}},
        {"nested_larger_first", {{1, 0}, 3}, {{0, 0}, 1}, {1.0 / 3, 0}},
        {"crossing", {{0, 0}, 5}, {{6, 0}, 5}, {3, 0}},
        // Touching from inside: the foot lies behind this centre.
        {"touching_inside", {{0, 0}, 1}, {{4, 0}, 5}, {-1, 0}},
        {"apart", {{0, 0}, 1}, {{0, 10}, 2}, {0, 4.85}},
    };
    for (const Row& r : rows)
    {
        const Point got = r.a.GetRadicalPoint(r.b);
        EXPECT_NEAR(r.expected.m_X, got.m_X, k_Near) << r.name;
        EXPECT_NEAR(r.expected.m_Y, got.m_Y, k_Near) << r.name;
    }
}

TEST_F(CircleTest, CircumscribedCircles)
{
    const Circle right = Triangle({0, 0}, {2, 0}, {0, 2}).GetCircumscribedCircle();
    EXPECT_NEAR(1, right.GetCenter().m_X, k_Near);
    EXPECT_NEAR(1, right.GetCenter().m_Y, k_Near);
    EXPECT_NEAR(std::sqrt(2.0), right.GetRadius().GetValue(), k_Near);
    // Flat: the circle on the longest side, c to a.
    const Circle flat = Triangle({0, 0}, {1, 0}, {3, 0}).GetCircumscribedCircle();
    EXPECT_EQ(Point(1.5, 0), flat.GetCenter());
    EXPECT_EQ(1.5, flat.GetRadius().GetValue());

    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    for (int round = 0; round < 300; ++round)
    {
        const Point a(coordinate(random), coordinate(random));
        const Point b(coordinate(random), coordinate(random));
        const Point c(coordinate(random), coordinate(random));
        const mpq_class ax = a.m_X, ay = a.m_Y, bx = b.m_X, by = b.m_Y, cx = c.m_X, cy = c.m_Y;
        const mpq_class d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        // Keep clear of nearly flat triangles, whose centres run away.
        if (abs(d) < 100)
            continue;
        const mpq_class a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
        const mpq_class ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
        const mpq_class uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
        const Circle got = Triangle(a, b, c).GetCircumscribedCircle();
        const double scale = 1e-9 * (1 + std::fabs(ux.get_d()) + std::fabs(uy.get_d()));
        EXPECT_NEAR(ux.get_d(), got.GetCenter().m_X, scale) << round;
        EXPECT_NEAR(uy.get_d(), got.GetCenter().m_Y, scale) << round;
        EXPECT_NEAR((got.GetCenter() - c).GetLength().GetValue(), got.GetRadius().GetValue(), scale)
            << round;
    }
}

// The whole configuration turned by quarter turns about the origin, and
// transposed: the answers turn and transpose with it.
TEST_F(CircleTest, InvariantUnderQuarterTurnsAndTransposition)
{
    const std::function<Point(const Point&)> maps[] = {
        [](const Point& p) { return Point(-p.m_Y, p.m_X); },
        [](const Point& p) { return Point(-p.m_X, -p.m_Y); },
        [](const Point& p) { return Point(p.m_Y, -p.m_X); },
        [](const Point& p) { return Point(p.m_Y, p.m_X); },
    };
    struct Row
    {
        const char* name;
        Point center;
        double radius;
        Segment s;
        double accuracy;
    } rows[] = {
        {"chord_across", {1, 2}, 5, {{-7, 0}, {8, 3}}, 0},
        {"one_end_inside", {1, 2}, 5, {{1, 1}, {9, 4}}, 0.01},
        {"tangent_within", {0, 0}, 2, {{-3, 2.005}, {3, 2.005}}, 0.01},
        {"steep", {3, -1}, 1.5, {{3.2, -5}, {2.9, 4}}, 0},
    };
    for (const Row& r : rows)
    {
        const Circle c(r.center, r.radius);
        const base::Result_T<Segment> chord = c.GetIntersection(Line(r.s), r.accuracy);
        const base::Result_T<Segment> inside = c.GetInsidePart(r.s, r.accuracy);
        const base::IntersectionPair_T<Point> cross =
            c.GetCircumference().GetCrossings(r.s, r.accuracy);
        ASSERT_TRUE(chord.m_Success) << r.name;
        ASSERT_TRUE(inside.m_Success) << r.name;
        for (const auto& map : maps)
        {
            const Circle mc(map(r.center), r.radius);
            const Segment ms(map(r.s.GetStart()), map(r.s.GetEnd()));
            const Segment mappedChord(map(chord.m_Value.GetStart()), map(chord.m_Value.GetEnd()));
            const base::Result_T<Segment> mchord = mc.GetIntersection(Line(ms), r.accuracy);
            ASSERT_TRUE(mchord.m_Success) << r.name;
            EXPECT_TRUE(NearSegment(mappedChord, mchord.m_Value, 1e-12)) << r.name;
            const base::Result_T<Segment> minside = mc.GetInsidePart(ms, r.accuracy);
            ASSERT_TRUE(minside.m_Success) << r.name;
            EXPECT_TRUE(
                NearSegment(Segment(map(inside.m_Value.GetStart()), map(inside.m_Value.GetEnd())),
                            minside.m_Value, 1e-12))
                << r.name;
            const base::IntersectionPair_T<Point> mcross =
                mc.GetCircumference().GetCrossings(ms, r.accuracy);
            ASSERT_EQ(cross.GetCount(), mcross.GetCount()) << r.name;
            if (cross.first.m_Success)
            {
                EXPECT_TRUE(map(cross.first.m_Value).IsEqualTo(mcross.first.m_Value, 1e-12))
                    << r.name;
            }
        }
    }
}

TEST_F(CircleTest, Tests)
{
    const Circle dot({1, 1}, 0);
    EXPECT_TRUE(dot.Contains({1, 1}, 0));
    EXPECT_FALSE(dot.Contains({1, 1.000001}, 0));
    const Circle c({0, 0}, 2);
    EXPECT_TRUE(c.Contains({2, 0}, 0));
    EXPECT_TRUE(c.Contains({2.1, 0}, 0.1));
    EXPECT_TRUE(c.IntersectsWith(Circle({5, 0}, 3), 0));
    EXPECT_FALSE(c.IntersectsWith(Circle({5, 0}, 2.9), 0));
    EXPECT_TRUE(c.IntersectsWith(Line({0, 2}, {1, 2}), 0));
    EXPECT_FALSE(c.IntersectsWith(Line({0, 2.1}, {1, 2.1}), 0));
    struct Row
    {
        const char* name;
        Circle circle;
        Segment s;
        double accuracy;
        bool expected;
    } rows[] = {
        {"crossing", c, {{-3, 1}, {3, 1}}, 0, true},
        {"inside", c, {{-1, 0}, {1, 0}}, 0, true},
        {"outside_boxes_meet", c, {{1.5, 3}, {3, 1.5}}, 0, false},
        {"outside_within", c, {{0, 2.05}, {3, 2.05}}, 0.1, true},
        {"short_segment", c, {{2.05, 0}, {2.06, 0}}, 0.1, true},
        {"point_circle_on_segment", dot, {{0, 0}, {2, 2}}, 0, true},
        {"point_circle_off_segment", dot, {{0, 0}, {2, 2.1}}, 0.01, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.expected, r.circle.IntersectsWith(r.s, r.accuracy)) << r.name;
    Point center;
    EXPECT_TRUE(Circle({3, 4}, 0.1).IsPoint(0.1, &center));
    EXPECT_EQ(Point(3, 4), center);
    EXPECT_FALSE(c.IsPoint(1));
    EXPECT_EQ(Box::FromCorners(-2, -2, 2, 2), c.GetBBox());
    EXPECT_EQ(c.GetBBox(), c.GetCircumference().GetBBox());
    EXPECT_EQ(Point(4, 3), Circle({3, 4}, 1).GetTransposed().GetCenter());
    const Circle diameter(Segment({3, 0}, {0, 0}));
    EXPECT_EQ(Point(1.5, 0), diameter.GetCenter());
    EXPECT_EQ(1.5, diameter.GetRadius().GetValue());
    ExpectAssert("Circle", "m_Radius >= k_Unit_0", 1);
    Circle({0, 0}, -1);
}

TEST_F(CircleTest, InsidePointsAndParts)
{
    const Circle c({0, 0}, 2);
    EXPECT_EQ(Point(1, 1), c.GetInsidePoint({1, 1}, 0).m_Value);
    EXPECT_EQ(Point(2.05, 0), c.GetInsidePoint({2.1, 0}, 0.1).m_Value);
    EXPECT_FALSE(c.GetInsidePoint({2.2, 0}, 0.1).m_Success);
    struct Row
    {
        const char* name;
        Segment s;
        double accuracy;
        std::optional<Segment> part;
    } rows[] = {
        {"both_ends_inside", {{-1, 0}, {1, 0.5}}, 0, Segment({-1, 0}, {1, 0.5})},
        {"from_an_inside_end", {{0, 0}, {0, -5}}, 0, Segment({0, 0}, {0, -2})},
        {"through_both_sides", {{-5, 0}, {5, 0}}, 0, Segment({-2, 0}, {2, 0})},
        {"backwards_through", {{5, 0}, {-5, 0}}, 0, Segment({2, 0}, {-2, 0})},
        {"outside", {{-5, 3}, {5, 3}}, 0, std::nullopt},
        {"touching_within", {{-5, 2.05}, {5, 2.05}}, 0.1, Segment(Point(0, 2.05))},
        {"short_near_the_line", {{2.05, 0}, {2.06, 0}}, 0.1, Segment(Point(2.025, 0))},
    };
    for (const Row& r : rows)
    {
        const base::Result_T<Segment> got = c.GetInsidePart(r.s, r.accuracy);
        ASSERT_EQ(r.part.has_value(), got.m_Success) << r.name;
        if (r.part)
        {
            EXPECT_TRUE(NearSegment(*r.part, got.m_Value, k_Near)) << r.name;
        }
    }
    const base::Result_T<Segment> atDot =
        Circle({1, 0}, 0.05).GetInsidePart(Segment({0, 0}, {2, 0}), 0.1);
    ASSERT_TRUE(atDot.m_Success);
    EXPECT_EQ(Segment(Point(1, 0)), atDot.m_Value);
}

TEST_F(CircleTest, Distances)
{
    const Circle c({0, 0}, 2);
    const Distance far(k_InfiniteUnit);
    EXPECT_EQ(Distance(Point(1, 1)), c.GetDistanceTo(Point(1, 1), far));
    const Distance toPoint = c.GetDistanceTo(Point(5, 0), far);
    EXPECT_EQ(Segment({2, 0}, {5, 0}), toPoint.GetLink());
    const Distance closer(Unit(1));
    EXPECT_EQ(closer, c.GetDistanceTo(Point(5, 0), closer));
    const Distance zero(Point(9, 9));
    EXPECT_EQ(zero, c.GetDistanceTo(Point(5, 0), zero));

    // Crossing: the zero record where the inside part starts.
    const Distance crossing = c.GetDistanceTo(Segment({-5, 1}, {5, 1}), far);
    EXPECT_EQ(0, crossing.GetLength().GetValue());
    EXPECT_TRUE(crossing.GetLink().GetStart().IsEqualTo(Point(-std::sqrt(3.0), 1), k_Near));
    const Distance toSegment = c.GetDistanceTo(Segment({-5, 4}, {5, 4}), far);
    EXPECT_EQ(Segment({0, 2}, {0, 4}), toSegment.GetLink());
    // A point-sized circle: the link still runs from the circle to the segment.
    const Distance fromDot = Circle({0, 0}, 0).GetDistanceTo(Segment({-5, 3}, {5, 3}), far);
    EXPECT_EQ(Segment({0, 0}, {0, 3}), fromDot.GetLink());
    ExpectAssert("Circle", "len >= k_NullUnit", 1);
    ExpectAssert("GeomStl", "expansion >= k_NullUnit", 1);
    c.GetDistanceTo(Point(5, 0), Distance(Unit(-1)));
}

// Touching within rounding: the test says they meet but the crossing, or the
// inside part, comes out empty. After the report the answer is the
// closest-point record, never a zeroed record at the origin.
TEST_F(CircleTest, MissingCrossingsFallBackToClosestPointRecords)
{
    const Distance far(k_InfiniteUnit);
    {
        const Circumference c({8.2271609582235357, -2.982037724341609}, 1.0849573501953529);
        const Segment s({8.4093396131904203, -3.4930113543952421},
                        {7.5640850855564707, -3.8407942898651175});
        ExpectAssert("Circumference", "cross.first.m_Success", 1);
        const Distance d = c.GetDistanceTo(s, far);
        EXPECT_LT(d.GetLength().GetValue(), 1e-12);
        EXPECT_NEAR(0, c.GetSignedDistance(d.GetLink().GetStart()).GetValue(), 1e-12);
        EXPECT_TRUE(s.Contains(d.GetLink().GetEnd(), 1e-12));
    }
    {
        const Circle c({8.2271609582235357, -2.982037724341609}, 1.0849573501953529);
        const Segment s({5.189549629294846, -2.007332709423248},
                        {9.1471087230642212, -5.0631020101596969});
        ExpectAssert("Circle", "cross.m_Success", 1);
        const Distance d = c.GetDistanceTo(s, far);
        EXPECT_LT(d.GetLength().GetValue(), 1e-12);
        EXPECT_NEAR(0, c.GetCircumference().GetSignedDistance(d.GetLink().GetStart()).GetValue(),
                    1e-12);
        EXPECT_TRUE(s.Contains(d.GetLink().GetEnd(), 1e-12));
    }
}

TEST_F(CircleTest, LineWithoutANormal)
{
    // The chord formula divides by A; a line whose A and B are both 0 reports
    // and gives the centre.
    ExpectAssert("Circle", "false", 1);
    const base::Result_T<Segment> chord =
        Circle({1, 2}, 1).GetIntersection(Line::FromCoefficients(0, 0, 0.5), 0);
    ASSERT_TRUE(chord.m_Success);
    EXPECT_EQ(Segment(Point(1, 2)), chord.m_Value);
}

TEST_F(CircleTest, Transforms)
{
    const Circle c({1, 0}, 2);
    EXPECT_EQ(Point(2, 3), (c + Vector(1, 3)).GetCenter());
    EXPECT_EQ(Point(0, 1), c.GetRotated({0, 0}, k_Degree_90).GetCenter());
    EXPECT_EQ(Point(1, -2), Circle({1, 2}, 1).GetMirrored(Line({0, 0}, {1, 0})).GetCenter());
    const Circle scaled = c.GetScaledAbout({0, 0}, -2);
    EXPECT_EQ(Point(-2, 0), scaled.GetCenter());
    EXPECT_EQ(4, scaled.GetRadius().GetValue());
}

TEST_F(CircumferenceTest, PointsAndRings)
{
    EXPECT_EQ(Point(3, 1), Circumference({1, 1}, 2).GetClosestPoint({1, 1}));
    EXPECT_EQ(Point(1, 3), Circumference({1, 1}, 2).GetClosestPoint({1, 7}));
    EXPECT_EQ(Point(1, 1), Circumference({1, 1}, 0).GetClosestPoint({4, 7}));
    EXPECT_SAME_POINT(Point(1, 3), Circumference({1, 1}, 2).GetPointAt(k_Azimuth_90));
    struct Row
    {
        const char* name;
        double radius;
        Point p;
        double accuracy;
        bool expected;
    } rows[] = {
        {"on_the_ring", 5, {5, 0}, 0.1, true},
        {"outside_the_ring", 5, {5.2, 0}, 0.1, false},
        {"inside_the_ring", 5, {4.8, 0}, 0.1, false},
        {"at_the_ring_edge", 5, {0, 4.9}, 0.1, true},
        {"small_circle_whole_disc", 0.05, {0.1, 0.1}, 0.1, true},
        {"small_circle_centre", 0.05, {0, 0}, 0.1, true},
        {"small_circle_beyond", 0.05, {0.151, 0}, 0.1, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.expected, Circumference({0, 0}, r.radius).Contains(r.p, r.accuracy)) << r.name;
    EXPECT_EQ(Point(5.05, 0), Circumference({0, 0}, 5).GetTouchPoint({5.1, 0}, 0.1).m_Value);
    EXPECT_FALSE(Circumference({0, 0}, 5).GetTouchPoint({4, 0}, 0.1).m_Success);
    ExpectAssert("Circumference", "radius >= k_NullUnit", 1);
    Circumference({0, 0}, -1);
}

TEST_F(CircumferenceTest, Tests)
{
    const Circumference c({0, 0}, 5);
    struct CircleRow
    {
        const char* name;
        Circumference other;
        double accuracy;
        bool expected;
    } circles[] = {
        {"crossing", {{6, 0}, 2}, 0, true},        {"apart", {{8, 0}, 2}, 0, false},
        {"apart_within", {{8, 0}, 2}, 1, true},    {"nested", {{1, 0}, 2}, 0, false},
        {"nested_touching", {{3, 0}, 2}, 0, true}, {"same", {{0, 0}, 5}, 0, true},
    };
    for (const CircleRow& r : circles)
        EXPECT_EQ(r.expected, c.IntersectsWith(r.other, r.accuracy)) << r.name;
    struct SegmentRow
    {
        const char* name;
        Segment s;
        bool expected;
    } segments[] = {
        {"crossing_out", {{0, 0}, {0, 9}}, true},
        {"inside", {{-1, 0}, {1, 0}}, false},
        {"outside_passing", {{-6, 6}, {6, 6}}, false},
        {"outside_cutting", {{-6, 4}, {6, 4}}, true},
        {"ending_on_the_line", {{5, 0}, {9, 0}}, true},
    };
    for (const SegmentRow& r : segments)
        EXPECT_EQ(r.expected, c.IntersectsWith(r.s, 0)) << r.name;
    struct BoxRow
    {
        const char* name;
        Box box;
        bool expected;
    } boxes[] = {
        {"inside_the_disc", Box::FromCorners(-1, -1, 1, 1), false},
        {"across_the_line", Box::FromCorners(4, -1, 6, 1), true},
        {"holding_the_circle", Box::FromCorners(-6, -6, 6, 6), true},
        {"apart", Box::FromCorners(6, 6, 7, 7), false},
        {"at_the_leftmost_point", Box::FromCorners(-5.5, -0.5, -4.5, 0.5), true},
    };
    for (const BoxRow& r : boxes)
        EXPECT_EQ(r.expected, c.IntersectsWithBox(r.box, 0)) << r.name;
    EXPECT_TRUE(c.IsEqualTo(Circumference({0.05, 0}, 5), 0.05));
    EXPECT_FALSE(c.IsEqualTo(Circumference({0, 0}, 5.1), 0.05));
    EXPECT_TRUE(IsEqualTo_T(c, Circumference({0, 0}, 5.04), 0.05));
    const Circumference mid = c.GetInterpolated(Circumference({2, 2}, 1), 0.5);
    EXPECT_EQ(Point(1, 1), mid.GetCenter());
    EXPECT_EQ(3, mid.GetRadius().GetValue());
}

TEST_F(CircumferenceTest, Crossings)
{
    const Circumference c({0, 0}, 5);
    const base::IntersectionPair_T<Point> two = c.GetCrossings(Line({-1, 3}, {1, 3}), 0.01);
    ASSERT_EQ(2, two.GetCount());
    EXPECT_TRUE(two.first.m_Value.IsEqualTo(Point(-4, 3), k_Near));
    EXPECT_TRUE(two.second.m_Value.IsEqualTo(Point(4, 3), k_Near));
    const base::IntersectionPair_T<Point> one = c.GetCrossings(Line({-1, 5}, {1, 5}), 0.01);
    ASSERT_EQ(1, one.GetCount());
    EXPECT_TRUE(one.first.m_Value.IsEqualTo(Point(0, 5), k_Near));

    struct Row
    {
        const char* name;
        Segment s;
        double accuracy;
        int count;
        Point first;
    } rows[] = {
        {"ending_inside", {{-9, 3}, {0, 3}}, 0.01, 1, {-4, 3}},
        {"starting_inside", {{0, 3}, {9, 3}}, 0.01, 1, {4, 3}},
        {"through", {{-9, 3}, {9, 3}}, 0.01, 2, {-4, 3}},
        {"inside", {{-1, 3}, {1, 3}}, 0.01, 0, {}},
        {"short_on_the_line", {{5.005, 0}, {5.006, 0}}, 0.01, 1, {5.0025, 0}},
    };
    for (const Row& r : rows)
    {
        const base::IntersectionPair_T<Point> got = c.GetCrossings(r.s, r.accuracy);
        ASSERT_EQ(r.count, got.GetCount()) << r.name;
        if (r.count > 0)
        {
            EXPECT_TRUE(got.first.m_Value.IsEqualTo(r.first, 1e-9)) << r.name;
        }
    }
    // A point-sized circle on a segment: the touch point.
    const base::IntersectionPair_T<Point> dot =
        Circumference({2, 0.004}, 0.001).GetCrossings(Segment({0, 0}, {5, 0}), 0.01);
    ASSERT_EQ(1, dot.GetCount());
    EXPECT_TRUE(dot.first.m_Value.IsEqualTo(Point(2, 0.002), k_Near));
}

TEST_F(CircumferenceTest, Distances)
{
    const Circumference c({0, 0}, 5);
    EXPECT_EQ(2, c.GetDistanceToPoint({3, 0}, 9).GetValue());
    EXPECT_EQ(1, c.GetDistanceToPoint({3, 0}, 1).GetValue());
    EXPECT_EQ(3, c.GetDistanceToPoint({0, 8}, 9).GetValue());
    const Distance far(k_InfiniteUnit);
    EXPECT_EQ(Segment({5, 0}, {3, 0}), c.GetDistanceTo(Point(3, 0), far).GetLink());
    EXPECT_EQ(Distance(Point(5, 0)), c.GetDistanceTo(Point(5, 0), far));
    // Crossing: the zero record at the first crossing.
    EXPECT_EQ(Distance(Point(-4, 3)), c.GetDistanceTo(Segment({-9, 3}, {0, 3}), far));
    // Inside: the nearer end, linked from the circle.
    EXPECT_EQ(Segment({0, 5}, {0, 4}), c.GetDistanceTo(Segment({0, 4}, {0, -1}), far).GetLink());
    // Outside: from the circle towards the segment's nearest point.
    EXPECT_EQ(Segment({0, 5}, {0, 7}), c.GetDistanceTo(Segment({-3, 7}, {3, 7}), far).GetLink());
    const Distance closer(Unit(1));
    EXPECT_EQ(closer, c.GetDistanceTo(Segment({-3, 7}, {3, 7}), closer));
    ExpectAssert("Circumference", "cur_distance >= k_NullUnit", 1);
    ExpectAssert("GeomStl", "expansion >= k_NullUnit", 1);
    c.GetDistanceToPoint({3, 0}, -1);
}

TEST_F(CircumferenceTest, TangentCircleCentres)
{
    const Line xAxis({0, 0}, {1, 0});
    const base::Result_T<Point> first =
        GetTangentCircleCenter_G(Circumference({0, 0}, 5), true, xAxis, false, 1, 1);
    ASSERT_TRUE(first.m_Success);
    EXPECT_NEAR(-std::sqrt(35.0), first.m_Value.m_X, k_Near);
    EXPECT_NEAR(1, first.m_Value.m_Y, k_Near);
    const base::Result_T<Point> second =
        GetTangentCircleCenter_G(Circumference({0, 0}, 5), true, xAxis, false, 2, 1);
    EXPECT_NEAR(std::sqrt(35.0), second.m_Value.m_X, k_Near);
    const base::Result_T<Point> inside =
        GetTangentCircleCenter_G(Circumference({0, 0}, 5), false, xAxis, true, 1, 1);
    ASSERT_TRUE(inside.m_Success);
    EXPECT_NEAR(-std::sqrt(15.0), inside.m_Value.m_X, k_Near);
    EXPECT_NEAR(-1, inside.m_Value.m_Y, k_Near);
    EXPECT_FALSE(
        GetTangentCircleCenter_G(Circumference({0, 0}, 1), false, xAxis, true, 1, 2).m_Success);
    EXPECT_FALSE(
        GetTangentCircleCenter_G(Circumference({0, 9}, 1), true, xAxis, false, 1, 1).m_Success);
}
} // namespace
} // namespace geom
