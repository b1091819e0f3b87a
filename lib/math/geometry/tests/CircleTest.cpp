/*
 * Checks discs (Circle) and circle lines (Circumference) against points, lines, segments, boxes
 * and each other: chords, crossings, inside parts, distances and transforms. Tables fix the
 * hand-worked answers, including those where an accuracy turns a near miss into a touch. Seeded
 * random cases are then compared with counts and distances worked out in rationals, with roots
 * taken in 256 bits. MakeCircleCases feeds two of these tests, CountExactly judges their
 * crossings, and ExpectExactDistances holds both shapes to ExactDistance. Other tests move, turn
 * or transpose a configuration and expect the answers to follow.
 */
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

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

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
    // Returning an AssertionResult lets a failure print the segment that was found, to which the
    // callers add the name of their row.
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
    // Half the chord at y = 6.95, which is 4.95 above the centre: sqrt(25 - 24.5025), about 0.705.
    const double w = std::sqrt(25 - 4.95 * 4.95);
    // A line that misses by no more than the accuracy still has a chord, shrunk to one point on
    // the line itself: y = 7.05 gives (1, 7.05), not the circle's (1, 7). At y = 7.2 the gap of
    // 0.2 exceeds the accuracy of 0.1 and there is none.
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
        // This stops the test on a mismatch, so the value is never read from a failed result.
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

// The two points serve both as the ends of a segment and as points on an endless line, so one case
// tests both kinds of crossing.
struct CircleCase
{
    Circumference c;
    Point p1, p2;
};

// Seeded circles and segments (or lines through two points) over [-10, 10].
std::vector<CircleCase> MakeCircleCases(int n)
{
    // With a fixed seed, both tests that ask for 500 cases work on the same ones, and a failing
    // round can be run again.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    std::vector<CircleCase> cases;
    for (int round = 0; round < n; ++round)
    {
        // The added 0.5 keeps the radius between 0.5 and 10.5. Point-sized circles have tests of
        // their own.
        const Circumference c({coordinate(random), coordinate(random)},
                              std::fabs(coordinate(random)) + 0.5);
        const Point p1(coordinate(random), coordinate(random));
        const Point p2(coordinate(random), coordinate(random));
        cases.push_back({c, p1, p2});
    }
    return cases;
}

// Square roots are generally not rational, so they are taken in floats of this many bits. Their
// error is far below the margins and tolerances used here.
constexpr int k_Precision = 256;

// How often the carrier of p1 to p2, and the segment between them, meet the
// circle line, exactly; undecided when the carrier lies within `margin` of a
// tangent or a crossing lies within it of p1 or p2, where the floating-point
// answer may go either way.
struct ExactCrossings
{
    // The counts mean something only while this stays true. Near a tangent the function returns
    // early and leaves them at 0.
    bool decided = true;
    int onLine = 0;
    int onSegment = 0;
};

ExactCrossings CountExactly(const Circumference& c, const Point& p1, const Point& p2, double margin)
{
    const mpq_class dx = mpq_class(p2.m_X) - p1.m_X, dy = mpq_class(p2.m_Y) - p1.m_Y;
    const mpq_class ex = mpq_class(p1.m_X) - c.GetCenter().m_X;
    const mpq_class ey = mpq_class(p1.m_Y) - c.GetCenter().m_Y;
    const mpq_class r = c.GetRadius().GetValue();
    // The points must differ: a is the squared length of p1 to p2, and the steps below divide by
    // it.
    const mpq_class a = dx * dx + dy * dy, b = dx * ex + dy * ey;
    // The points p1 + t * (dx, dy) on the circle solve a t^2 + 2 b t + e^2 - r^2 = 0, where e is
    // the offset from the centre. For radius 5 at the origin and (-9, 3) to (9, 3), a = 324, b =
    // -162 and disc = 5184, so t = (162 -+ 72) / 324 and x = -4 and 4.
    const mpq_class disc = b * b - a * (ex * ex + ey * ey - r * r);
    // The distance from the centre to the carrier, against the radius.
    const mpf_class height =
        sqrt(mpf_class(mpq_class((dx * ey - dy * ex) * (dx * ey - dy * ex) / a), k_Precision));
    ExactCrossings x;
    // This has to come before the sign of disc is read, because near a tangent that sign settles
    // nothing for the code under test.
    if (abs(height - mpf_class(r, k_Precision)) <= margin)
    {
        x.decided = false;
        return x;
    }
    if (disc < 0)
        return x;
    // A tangent was ruled out above, so a value that is not negative means two separate crossings.
    x.onLine = 2;
    const mpf_class root = sqrt(mpf_class(disc, k_Precision));
    const mpf_class length = sqrt(mpf_class(a, k_Precision));
    for (const mpf_class t : {mpf_class((-b - root) / a), mpf_class((-b + root) / a)})
    {
        // The parameter runs from 0 to 1 over the segment. Multiplying by the length gives a
        // distance from p1 or p2 that can be compared with the margin.
        if (abs(t) * length <= margin || abs(t - 1) * length <= margin)
            x.decided = false;
        if (t > 0 && t < 1)
            ++x.onSegment;
    }
    return x;
}

TEST_F(CircleTest, CrossingsLieOnBothShapes)
{
    int crossings = 0, decided = 0;
    const std::vector<CircleCase> cases = MakeCircleCases(500);
    for (int round = 0; round < static_cast<int>(cases.size()); ++round)
    {
        const auto& [c, p1, p2] = cases[round];
        const Line line(p1, p2);
        // At accuracy 0 no near miss is allowed for, so the points found may be off either shape
        // by rounding only.
        const base::IntersectionPair_T<Point> onLine = c.GetCrossings(line, 0);
        const base::IntersectionPair_T<Point> onSegment = c.GetCrossings(Segment(p1, p2), 0);
        // The four possible crossings go through the same checks, whether they come from the line
        // or from the segment.
        for (const base::Result_T<Point>* r :
             {&onLine.first, &onLine.second, &onSegment.first, &onSegment.second})
        {
            if (!r->m_Success)
                continue;
            ++crossings;
            // Rounding errors grow with the coordinates, and so does the tolerance: centre (3, 4)
            // with radius 5 allows 13e-12.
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
        // As many crossings as the exact configuration has, away from tangents
        // and ends.
        const ExactCrossings exact = CountExactly(c, p1, p2, 1e-9);
        // The geometric checks above apply to each crossing found, but counts are compared only
        // where the exact answer is clear.
        if (exact.decided)
        {
            ++decided;
            EXPECT_EQ(exact.onLine, onLine.GetCount()) << round;
            EXPECT_EQ(exact.onSegment, onSegment.GetCount()) << round;
        }
    }
    // These two limits keep the test from passing with almost nothing found or almost everything
    // skipped.
    EXPECT_GT(crossings, 200);
    EXPECT_GT(decided, 450);
}

// The seeded cases moved by a large offset, with the accuracy of the moved
// coordinates' tolerance: as many crossings as the exact configuration has,
// and the crossings of the cases in place (with that accuracy) moved by the
// offset, within that accuracy.
TEST_F(CircleTest, CrossingsMoveWithLargeTranslations)
{
    const std::vector<CircleCase> cases = MakeCircleCases(500);
    // Near 1e9 neighbouring doubles are about 1.2e-7 apart, so moving a case rounds its
    // coordinates and slightly changes its shape.
    for (const Vector offset : {Vector(1e6, 7e5), Vector(1e9, 7e8)})
    {
        for (int round = 0; round < static_cast<int>(cases.size()); ++round)
        {
            const auto& [c, p1, p2] = cases[round];
            const Circumference mc(c.GetCenter() + offset, c.GetRadius());
            const Point m1 = p1 + offset, m2 = p2 + offset;
            // The accuracy comes from the box around the moved circle and segment together, so it
            // fits the size of the coordinates in use.
            const double a = (mc.GetBBox() | Box(m1, m2)).GetEpsilon().GetValue();
            const std::string where = std::to_string(round) + " moved by " +
                                      std::to_string(offset.m_X) + " within " + std::to_string(a);
            // The exact count is taken from the moved, already rounded shapes. The margin of 100
            // accuracies drops cases in which the accuracy itself could add or remove a crossing.
            const ExactCrossings exact = CountExactly(mc, m1, m2, 100 * a);
            if (!exact.decided)
                continue;
            const Segment ms(m1, m2);
            const base::IntersectionPair_T<Point> moved[] = {mc.GetCrossings(Line(m1, m2), a),
                                                             mc.GetCrossings(ms, a)};
            // The unmoved case gets the same, coarser accuracy, so that both sides treat near
            // misses alike. Index 0 holds the line and index 1 the segment in both arrays.
            const base::IntersectionPair_T<Point> here[] = {c.GetCrossings(Line(p1, p2), a),
                                                            c.GetCrossings(Segment(p1, p2), a)};
            ASSERT_EQ(exact.onLine, moved[0].GetCount()) << where;
            ASSERT_EQ(exact.onSegment, moved[1].GetCount()) << where;
            for (int i = 0; i < 2; ++i)
            {
                // With equal counts, and single crossings kept in the first half, a value in the
                // moved pair has its partner in the other. That is why only one of them is tested
                // for success below.
                ASSERT_EQ(here[i].GetCount(), moved[i].GetCount()) << where;
                for (const auto& [m, h] : {std::pair(moved[i].first, here[i].first),
                                           std::pair(moved[i].second, here[i].second)})
                {
                    if (m.m_Success)
                    {
                        // The moved crossing is brought back rather than the other one moved out,
                        // so the comparison takes place near the origin.
                        EXPECT_TRUE((m.m_Value + -offset).IsEqualTo(h.m_Value, a)) << where;
                    }
                }
            }
            // An infinite starting record is farther than any gap here, so the call returns the
            // distance it finds and not the record passed in.
            const Distance far(k_InfiniteUnit);
            const Distance d = mc.GetDistanceTo(ms, far), e = c.GetDistanceTo(Segment(p1, p2), far);
            EXPECT_NEAR(e.GetLength().GetValue(), d.GetLength().GetValue(), a) << where;
        }
    }
}

TEST_F(CircumferenceTest, ZeroRadiusAgainstALine)
{
    const Circumference dot({0, 0}, 0);
    const Line above({0, 1}, {1, 1});
    const Line through({-1, 0}, {1, 0});
    // Only lines through the centre meet a point-sized circle at accuracy 0.
    EXPECT_FALSE(dot.IntersectsWith(above, 0));
    EXPECT_EQ(0, dot.GetCrossings(above, 0).GetCount());
    // The line is exactly 1 away, and a distance equal to the accuracy still counts as meeting.
    EXPECT_TRUE(dot.IntersectsWith(above, 1));
    EXPECT_TRUE(dot.IntersectsWith(through, 0));
    const base::IntersectionPair_T<Point> at = dot.GetCrossings(through, 0);
    // A circle of radius 0 gives one crossing at its centre, not two equal ones.
    EXPECT_EQ(1, at.GetCount());
    EXPECT_EQ(Point(0, 0), at.first.m_Value);
    EXPECT_FALSE(Circle({0, 0}, 0).GetIntersection(above, 0).m_Success);
}

TEST_F(CircleTest, RadicalPoints)
{
    // For circles that cross, touch or lie apart, the point is (d^2 + ra^2 - rb^2) / (2 d) from
    // the first centre towards the second, with d between the centres. Radii 1 and 2 at distance
    // 10 give 97 / 20 = 4.85. The nested rows expect the same point whichever circle comes first.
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
    // In a right triangle the centre is the middle of the longest side, here (1, 1), at a distance
    // of sqrt(2) from each corner.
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
        // This is four times the signed area, so the limit of 100 below skips triangles with an
        // area under 25.
        const mpq_class d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        // Keep clear of nearly flat triangles, whose centres run away.
        if (abs(d) < 100)
            continue;
        const mpq_class a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
        // The centre solves the two linear equations that make its distances to the three corners
        // equal. In rationals they are solved without rounding.
        const mpq_class ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
        const mpq_class uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
        const Circle got = Triangle(a, b, c).GetCircumscribedCircle();
        // A flatter triangle has its centre farther out and less exactly known, so the tolerance
        // grows with the centre's coordinates.
        const double scale = 1e-9 * (1 + std::fabs(ux.get_d()) + std::fabs(uy.get_d()));
        EXPECT_NEAR(ux.get_d(), got.GetCenter().m_X, scale) << round;
        EXPECT_NEAR(uy.get_d(), got.GetCenter().m_Y, scale) << round;
        // The radius is compared with the distance from the returned centre, so centre and radius
        // must also agree with each other.
        EXPECT_NEAR((got.GetCenter() - c).GetLength().GetValue(), got.GetRadius().GetValue(), scale)
            << round;
    }
}

// The whole configuration turned by quarter turns about the origin, and
// transposed: the answers turn and transpose with it.
TEST_F(CircleTest, InvariantUnderQuarterTurnsAndTransposition)
{
    // These maps only swap coordinates and change signs, which doubles do without rounding. The
    // tolerance below therefore covers just the rounding of the methods under test. Some of the
    // maps also turn steep segments into shallow ones.
    const std::function<Point(const Point&)> maps[] = {
        [](const Point& p) { return Point(-p.m_Y, p.m_X); },
        [](const Point& p) { return Point(-p.m_X, -p.m_Y); },
        [](const Point& p) { return Point(p.m_Y, -p.m_X); },
        [](const Point& p) { return Point(p.m_Y, p.m_X); },
    };
    // In "tangent_within" the segment passes 0.005 outside the circle, so it has a chord and an
    // inside part only through its accuracy of 0.01.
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
        // The reference answers must exist before they are mapped, or the comparisons would read
        // failed results.
        ASSERT_TRUE(chord.m_Success) << r.name;
        ASSERT_TRUE(inside.m_Success) << r.name;
        for (const auto& map : maps)
        {
            const Circle mc(map(r.center), r.radius);
            const Segment ms(map(r.s.GetStart()), map(r.s.GetEnd()));
            // Start and end are mapped separately and keep their order. The transposition mirrors
            // the figure, but the chord must still run along the mapped segment.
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
            // Equal counts come first, so a first crossing on one side means there is one on the
            // other.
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
    // At accuracy 0 a circle of radius 0 contains its centre and nothing beside it, not even a
    // millionth away.
    EXPECT_FALSE(dot.Contains({1, 1.000001}, 0));
    const Circle c({0, 0}, 2);
    EXPECT_TRUE(c.Contains({2, 0}, 0));
    EXPECT_TRUE(c.Contains({2.1, 0}, 0.1));
    // The centres are 5 apart and the radii add up to 5, so touching counts as meeting. With 2.9
    // the sum falls short.
    EXPECT_TRUE(c.IntersectsWith(Circle({5, 0}, 3), 0));
    EXPECT_FALSE(c.IntersectsWith(Circle({5, 0}, 2.9), 0));
    EXPECT_TRUE(c.IntersectsWith(Line({0, 2}, {1, 2}), 0));
    EXPECT_FALSE(c.IntersectsWith(Line({0, 2.1}, {1, 2.1}), 0));
    // In "outside_boxes_meet" the segment overlaps the circle's bounding box near its corner but
    // stays about 3.18 from the centre, so a test of boxes alone would be wrong. In
    // "point_circle_off_segment" the gap is about 0.034, over the accuracy of 0.01.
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
    // A radius equal to the accuracy still counts as a point, and the centre is written to the
    // argument.
    EXPECT_TRUE(Circle({3, 4}, 0.1).IsPoint(0.1, &center));
    EXPECT_EQ(Point(3, 4), center);
    EXPECT_FALSE(c.IsPoint(1));
    EXPECT_EQ(Box::FromCorners(-2, -2, 2, 2), c.GetBBox());
    EXPECT_EQ(c.GetBBox(), c.GetCircumference().GetBBox());
    EXPECT_EQ(Point(4, 3), Circle({3, 4}, 1).GetTransposed().GetCenter());
    // A circle made from a segment has that segment as its diameter.
    const Circle diameter(Segment({3, 0}, {0, 0}));
    EXPECT_EQ(Point(1.5, 0), diameter.GetCenter());
    EXPECT_EQ(1.5, diameter.GetRadius().GetValue());
    // The report is expected from the constructor itself, so it is announced before the circle is
    // made.
    ExpectAssert("Circle", "m_Radius >= k_Unit_0", 1);
    Circle({0, 0}, -1);
}

TEST_F(CircleTest, InsidePointsAndParts)
{
    const Circle c({0, 0}, 2);
    EXPECT_EQ(Point(1, 1), c.GetInsidePoint({1, 1}, 0).m_Value);
    // A point outside but within the accuracy is moved halfway to the circle: 2.1 against radius 2
    // gives 2.05. At 2.2 the gap is over 0.1 and there is no point.
    EXPECT_EQ(Point(2.05, 0), c.GetInsidePoint({2.1, 0}, 0.1).m_Value);
    EXPECT_FALSE(c.GetInsidePoint({2.2, 0}, 0.1).m_Success);
    // A part keeps the direction of its segment, as the two "through" rows show. The short segment
    // near the circle gives one point, halfway between its nearer end 2.05 and the circle at 2.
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
    // The radius of 0.05 is below the accuracy of 0.1, so the part is the centre alone and not the
    // piece from 0.95 to 1.05.
    const base::Result_T<Segment> atDot =
        Circle({1, 0}, 0.05).GetInsidePart(Segment({0, 0}, {2, 0}), 0.1);
    ASSERT_TRUE(atDot.m_Success);
    EXPECT_EQ(Segment(Point(1, 0)), atDot.m_Value);
}

TEST_F(CircleTest, Distances)
{
    const Circle c({0, 0}, 2);
    const Distance far(k_InfiniteUnit);
    // A point inside the disc has distance 0, recorded at the point itself.
    EXPECT_EQ(Distance(Point(1, 1)), c.GetDistanceTo(Point(1, 1), far));
    const Distance toPoint = c.GetDistanceTo(Point(5, 0), far);
    // The link starts on the circle and ends at the point. The order matters to whoever reads its
    // two ends.
    EXPECT_EQ(Segment({2, 0}, {5, 0}), toPoint.GetLink());
    // The record passed in is the best so far. The point is 3 away, so a record of 1 comes back
    // unchanged, and a zero record keeps its own place (9, 9).
    const Distance closer(Unit(1));
    EXPECT_EQ(closer, c.GetDistanceTo(Point(5, 0), closer));
    const Distance zero(Point(9, 9));
    EXPECT_EQ(zero, c.GetDistanceTo(Point(5, 0), zero));

    // Crossing: the zero record where the inside part starts.
    const Distance crossing = c.GetDistanceTo(Segment({-5, 1}, {5, 1}), far);
    EXPECT_EQ(0, crossing.GetLength().GetValue());
    // At y = 1 the circle of radius 2 has x = -sqrt(3) and sqrt(3). The segment enters at the
    // first.
    EXPECT_TRUE(crossing.GetLink().GetStart().IsEqualTo(Point(-std::sqrt(3.0), 1), k_Near));
    const Distance toSegment = c.GetDistanceTo(Segment({-5, 4}, {5, 4}), far);
    EXPECT_EQ(Segment({0, 2}, {0, 4}), toSegment.GetLink());
    // A point-sized circle: the link still runs from the circle to the segment.
    const Distance fromDot = Circle({0, 0}, 0).GetDistanceTo(Segment({-5, 3}, {5, 3}), far);
    EXPECT_EQ(Segment({0, 0}, {0, 3}), fromDot.GetLink());
    // One call with a negative record raises both reports, so both are announced first.
    ExpectAssert("Circle", "len >= k_NullUnit", 1);
    ExpectAssert("GeomStl", "expansion >= k_NullUnit", 1);
    c.GetDistanceTo(Point(5, 0), Distance(Unit(-1)));
}

// Touching within rounding: the test says they meet but the crossing, or the
// inside part, comes out empty. The answer is the closest-point record, never
// a zeroed record at the origin, and valid input like this is not reported.
TEST_F(CircleTest, MissingCrossingsFallBackToClosestPointRecords)
{
    // The shapes below are written with enough digits to reproduce the exact doubles, as the
    // effect depends on their last bits.
    const Distance far(k_InfiniteUnit);
    {
        const Circumference c({8.2271609582235357, -2.982037724341609}, 1.0849573501953529);
        const Segment s({8.4093396131904203, -3.4930113543952421},
                        {7.5640850855564707, -3.8407942898651175});
        const Distance d = c.GetDistanceTo(s, far);
        EXPECT_LT(d.GetLength().GetValue(), 1e-12);
        // The circle stays more than 7 units from the origin, so a zeroed record there would pass
        // the length check but fail this one.
        EXPECT_NEAR(0, c.GetSignedDistance(d.GetLink().GetStart()).GetValue(), 1e-12);
        EXPECT_TRUE(s.Contains(d.GetLink().GetEnd(), 1e-12));
    }
    {
        // The same circle as a disc, with another segment. The link must start on the edge of the
        // disc, since the segment touches it from outside.
        const Circle c({8.2271609582235357, -2.982037724341609}, 1.0849573501953529);
        const Segment s({5.189549629294846, -2.007332709423248},
                        {9.1471087230642212, -5.0631020101596969});
        const Distance d = c.GetDistanceTo(s, far);
        EXPECT_LT(d.GetLength().GetValue(), 1e-12);
        EXPECT_NEAR(0, c.GetCircumference().GetSignedDistance(d.GetLink().GetStart()).GetValue(),
                    1e-12);
        EXPECT_TRUE(s.Contains(d.GetLink().GetEnd(), 1e-12));
    }
}

// The exact distance from the circle line (or the disc) to a segment: 0 when
// the distances of the segment's points from the centre span the radius.
double ExactDistance(const Circumference& c, const Segment& s, bool disc)
{
    // Coordinates are taken relative to the centre, so distances from the centre become plain
    // lengths.
    const mpq_class cx = c.GetCenter().m_X, cy = c.GetCenter().m_Y;
    const mpq_class ax = mpq_class(s.GetStart().m_X) - cx, ay = mpq_class(s.GetStart().m_Y) - cy;
    const mpq_class bx = mpq_class(s.GetEnd().m_X) - cx, by = mpq_class(s.GetEnd().m_Y) - cy;
    const mpq_class dx = bx - ax, dy = by - ay;
    const mpq_class len2 = dx * dx + dy * dy;
    // The parameter of the foot of the perpendicular from the centre. A segment of zero length has
    // no direction, so 0 is taken to avoid the division.
    mpq_class t = len2 == 0 ? mpq_class(0) : mpq_class(-(ax * dx + ay * dy) / len2);
    // When the foot falls past an end, that end is the nearest point of the segment.
    t = std::clamp(t, mpq_class(0), mpq_class(1));
    const mpq_class px = ax + t * dx, py = ay + t * dy;
    const mpf_class nearest = sqrt(mpf_class(mpq_class(px * px + py * py), k_Precision));
    // Along a segment the distance from the centre is greatest at one of the two ends, so there is
    // no need to look between them.
    const mpf_class farthest = sqrt(mpf_class(
        std::max(mpq_class(ax * ax + ay * ay), mpq_class(bx * bx + by * by)), k_Precision));
    const mpf_class r(c.GetRadius().GetValue(), k_Precision);
    if (nearest > r)
        return mpf_class(nearest - r).get_d();
    // The disc covers whatever comes within the radius, while the circle line is met only if the
    // segment also reaches out to it. Otherwise the segment is wholly inside: with radius 5 and
    // (0, 4) to (0, -1) the farther end is 4 out and the distance is 1.
    if (disc || farthest >= r)
        return 0;
    return mpf_class(r - farthest).get_d();
}

// One distance of each shape against the exact one, with the link running
// from the shape to the segment. Any report fails the test.
void ExpectExactDistances(const Circumference& c, const Segment& s, const std::string& where)
{
    const double tolerance = 1e-12 * (1 + c.GetRadius().GetValue() + std::fabs(c.GetCenter().m_X) +
                                      std::fabs(c.GetCenter().m_Y));
    const Distance far(k_InfiniteUnit);
    const Distance line = c.GetDistanceTo(s, far);
    EXPECT_NEAR(ExactDistance(c, s, false), line.GetLength().GetValue(), tolerance) << where;
    // The link to the circle line must start on it. For the disc below, being inside is enough,
    // because a segment within the disc is met at an inner point.
    EXPECT_NEAR(0, c.GetSignedDistance(line.GetLink().GetStart()).GetValue(), tolerance) << where;
    EXPECT_TRUE(s.Contains(line.GetLink().GetEnd(), tolerance)) << where;
    const Distance disc = c.GetCircle().GetDistanceTo(s, far);
    EXPECT_NEAR(ExactDistance(c, s, true), disc.GetLength().GetValue(), tolerance) << where;
    EXPECT_TRUE(c.GetCircle().Contains(disc.GetLink().GetStart(), tolerance)) << where;
    EXPECT_TRUE(s.Contains(disc.GetLink().GetEnd(), tolerance)) << where;
}

// A tangent that dips into the disc by rounding, and point-sized circles on
// their segments: the segment test, the chord and the inside part answer one
// question alike, so no branch contradicts the test before it.
TEST_F(CircleTest, TangentsAndPointSizedCirclesAtTheirExactDistances)
{
    // The last row has a true distance of 1 from its point to the segment, so an answer of zero
    // for any circle of radius 0 would fail.
    struct Row
    {
        const char* name;
        Point center;
        double radius;
        Segment s;
    } rows[] = {
        {"tangent_dipping_1e-16_inside",
         {0, 0},
         1,
         {{-1.3424143243450612, -0.44488625714129776}, {0.44488625714129776, -1.3424143243450612}}},
        {"radius_0_through_the_centre",
         {0.67950241780990139, -0.15847385680780249},
         0,
         {{-0.70533525168541455, -0.39995337324642455},
          {0.93381959314927099, -0.11412758440652671}}},
        {"radius_0_nearest_point_at_the_centre",
         {-0.80780427649888242, 0.265201496495092},
         0,
         {{-0.92301077838464185, 0.34612980794285608}, {0.35186437086559952, -0.5494228861042797}}},
        {"radius_0_off_the_segment", {0, 1}, 0, {{-1, 0}, {2, 0}}},
    };
    for (const Row& r : rows)
        ExpectExactDistances(Circumference(r.center, r.radius), r.s, r.name);
}

TEST_F(CircleTest, DistancesAgainstExactRationals)
{
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 2000; ++round)
    {
        const Point center(coordinate(random), coordinate(random));
        // A random angle over the full turn. The vector below is the unit tangent there, at right
        // angles to the radius.
        const double t = 6.283185307179586 * unit(random);
        const Vector along(-std::sin(t), std::cos(t));
        // Tangent at the point of azimuth t, as a drawing would compute it.
        const double radius = 0.5 + 9.5 * unit(random);
        // Rounding leaves this point slightly inside or outside the circle, so the tangent may dip
        // into the disc or just miss it.
        const Point touch = center + Vector(std::cos(t), std::sin(t)) * radius;
        // Each half is at least 0.1 long, so the touch lies between the ends and not at one of
        // them.
        const Segment tangent(touch - along * (0.1 + 5 * unit(random)),
                              touch + along * (0.1 + 5 * unit(random)));
        ExpectExactDistances(Circumference(center, radius), tangent,
                             "tangent " + std::to_string(round));
        // Point-sized circles on a segment (within rounding) and beside it.
        const Segment s(Point(coordinate(random), coordinate(random)),
                        Point(coordinate(random), coordinate(random)));
        // The point on the segment is rounded as well, so its exact distance is tiny but not
        // always 0.
        ExpectExactDistances(Circumference(s.GetPointAt(unit(random)), 0), s,
                             "on " + std::to_string(round));
        ExpectExactDistances(Circumference(center, 0), s, "beside " + std::to_string(round));
        // The helper's checks do not end the loop, so this does, and one faulty round is not
        // followed by reports from the others.
        if (HasFailure())
            return;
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
    // The quarter turn is counter-clockwise: (1, 0) goes to (0, 1).
    EXPECT_EQ(Point(0, 1), c.GetRotated({0, 0}, k_Degree_90).GetCenter());
    EXPECT_EQ(Point(1, -2), Circle({1, 2}, 1).GetMirrored(Line({0, 0}, {1, 0})).GetCenter());
    // A negative factor puts the centre on the other side of the fixed point, but the radius grows
    // by its size: 2 becomes 4, not -4.
    const Circle scaled = c.GetScaledAbout({0, 0}, -2);
    EXPECT_EQ(Point(-2, 0), scaled.GetCenter());
    EXPECT_EQ(4, scaled.GetRadius().GetValue());
}

TEST_F(CircumferenceTest, PointsAndRings)
{
    // From the centre each point of the circle is equally near, and the answer is the one in the
    // direction of positive x. A circle of radius 0 gives its centre, whatever the point.
    EXPECT_EQ(Point(3, 1), Circumference({1, 1}, 2).GetClosestPoint({1, 1}));
    EXPECT_EQ(Point(1, 3), Circumference({1, 1}, 2).GetClosestPoint({1, 7}));
    EXPECT_EQ(Point(1, 1), Circumference({1, 1}, 0).GetClosestPoint({4, 7}));
    EXPECT_SAME_POINT(Point(1, 3), Circumference({1, 1}, 2).GetPointAt(k_Azimuth_90));
    // The circle line widened by the accuracy is a ring, here from 4.9 to 5.1. If the radius is
    // below the accuracy the ring has no hole: radius 0.05 with 0.1 makes a disc of 0.15, which
    // holds (0.1, 0.1) at 0.141 but not 0.151.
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
    // The touch point lies halfway between the point and the circle. A point 1 away from the line
    // has none, even though it is inside the disc.
    EXPECT_EQ(Point(5.05, 0), Circumference({0, 0}, 5).GetTouchPoint({5.1, 0}, 0.1).m_Value);
    EXPECT_FALSE(Circumference({0, 0}, 5).GetTouchPoint({4, 0}, 0.1).m_Success);
    ExpectAssert("Circumference", "radius >= k_NullUnit", 1);
    Circumference({0, 0}, -1);
}

TEST_F(CircumferenceTest, Tests)
{
    const Circumference c({0, 0}, 5);
    // Two circle lines meet when the distance of their centres lies between the difference and the
    // sum of the radii, each widened by the accuracy. Radii 5 and 2 allow 3 to 7: 8 fails at
    // accuracy 0 and passes at 1, while the nested circle at 1 fails.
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
    // Only the line counts here and not the disc, so a segment wholly inside does not meet it,
    // while one that ends on it does.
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
    // A box inside the disc misses the line, but a box that holds the whole circle meets it
    // although none of its sides come near.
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
    // The centre may be off by the accuracy, bound included. The radius is judged too: 5.04 passes
    // within 0.05 and 5.1 does not.
    EXPECT_TRUE(c.IsEqualTo(Circumference({0.05, 0}, 5), 0.05));
    EXPECT_FALSE(c.IsEqualTo(Circumference({0, 0}, 5.1), 0.05));
    EXPECT_TRUE(IsEqualTo_T(c, Circumference({0, 0}, 5.04), 0.05));
    // Centre and radius are both interpolated: halfway between radii 5 and 1 is 3.
    const Circumference mid = c.GetInterpolated(Circumference({2, 2}, 1), 0.5);
    EXPECT_EQ(Point(1, 1), mid.GetCenter());
    EXPECT_EQ(3, mid.GetRadius().GetValue());
}

TEST_F(CircumferenceTest, Crossings)
{
    const Circumference c({0, 0}, 5);
    // Crossings come in the order of the line's direction. At y = 3 a circle of radius 5 is cut at
    // x = -4 and then at x = 4.
    const base::IntersectionPair_T<Point> two = c.GetCrossings(Line({-1, 3}, {1, 3}), 0.01);
    ASSERT_EQ(2, two.GetCount());
    EXPECT_TRUE(two.first.m_Value.IsEqualTo(Point(-4, 3), k_Near));
    EXPECT_TRUE(two.second.m_Value.IsEqualTo(Point(4, 3), k_Near));
    const base::IntersectionPair_T<Point> one = c.GetCrossings(Line({-1, 5}, {1, 5}), 0.01);
    // A tangent gives one crossing, not the same point twice.
    ASSERT_EQ(1, one.GetCount());
    EXPECT_TRUE(one.first.m_Value.IsEqualTo(Point(0, 5), k_Near));

    struct Row
    {
        const char* name;
        Segment s;
        double accuracy;
        int count;
        // Compared only when a crossing is expected, so the empty value in the "inside" row is
        // never read.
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
    // The result lies halfway between the centre at y = 0.004 and the segment at y = 0.
    EXPECT_TRUE(dot.first.m_Value.IsEqualTo(Point(2, 0.002), k_Near));
}

TEST_F(CircumferenceTest, Distances)
{
    const Circumference c({0, 0}, 5);
    // The second argument is an upper limit. The point is 2 from the line, so a limit of 9 gives 2
    // and a limit of 1 gives 1.
    EXPECT_EQ(2, c.GetDistanceToPoint({3, 0}, 9).GetValue());
    EXPECT_EQ(1, c.GetDistanceToPoint({3, 0}, 1).GetValue());
    EXPECT_EQ(3, c.GetDistanceToPoint({0, 8}, 9).GetValue());
    const Distance far(k_InfiniteUnit);
    // The link runs from the circle to the point, inwards for a point inside the disc.
    EXPECT_EQ(Segment({5, 0}, {3, 0}), c.GetDistanceTo(Point(3, 0), far).GetLink());
    EXPECT_EQ(Distance(Point(5, 0)), c.GetDistanceTo(Point(5, 0), far));
    // Crossing: the zero record at the first crossing.
    EXPECT_EQ(Distance(Point(-4, 3)), c.GetDistanceTo(Segment({-9, 3}, {0, 3}), far));
    // Inside: the nearer end, linked from the circle.
    EXPECT_EQ(Segment({0, 5}, {0, 4}), c.GetDistanceTo(Segment({0, 4}, {0, -1}), far).GetLink());
    // Outside: from the circle towards the segment's nearest point.
    EXPECT_EQ(Segment({0, 5}, {0, 7}), c.GetDistanceTo(Segment({-3, 7}, {3, 7}), far).GetLink());
    // The gap is 2, so a record of 1 is already better and comes back unchanged.
    const Distance closer(Unit(1));
    EXPECT_EQ(closer, c.GetDistanceTo(Segment({-3, 7}, {3, 7}), closer));
    ExpectAssert("Circumference", "cur_distance >= k_NullUnit", 1);
    ExpectAssert("GeomStl", "expansion >= k_NullUnit", 1);
    c.GetDistanceToPoint({3, 0}, -1);
}

TEST_F(CircumferenceTest, TangentCircleCentres)
{
    // A circle of radius 1 touching the axis has its centre at y = 1 or -1. Outside the circle of
    // radius 5 the centres are 6 apart, so x^2 = 36 - 1 = 35. Inside they are 4 apart, so x^2 = 16
    // - 1 = 15.
    const Line xAxis({0, 0}, {1, 0});
    const base::Result_T<Point> first =
        GetTangentCircleCenter_G(Circumference({0, 0}, 5), true, xAxis, false, 1, 1);
    ASSERT_TRUE(first.m_Success);
    EXPECT_NEAR(-std::sqrt(35.0), first.m_Value.m_X, k_Near);
    EXPECT_NEAR(1, first.m_Value.m_Y, k_Near);
    // The index picks one of the two mirrored solutions: 1 the left one, 2 the right one.
    const base::Result_T<Point> second =
        GetTangentCircleCenter_G(Circumference({0, 0}, 5), true, xAxis, false, 2, 1);
    EXPECT_NEAR(std::sqrt(35.0), second.m_Value.m_X, k_Near);
    const base::Result_T<Point> inside =
        GetTangentCircleCenter_G(Circumference({0, 0}, 5), false, xAxis, true, 1, 1);
    ASSERT_TRUE(inside.m_Success);
    EXPECT_NEAR(-std::sqrt(15.0), inside.m_Value.m_X, k_Near);
    EXPECT_NEAR(-1, inside.m_Value.m_Y, k_Near);
    // A circle of radius 2 cannot lie inside one of radius 1. In the next case the centre would
    // need y = 1 and a distance of 2 from (0, 9), which is at least 8 away.
    EXPECT_FALSE(
        GetTangentCircleCenter_G(Circumference({0, 0}, 1), false, xAxis, true, 1, 2).m_Success);
    EXPECT_FALSE(
        GetTangentCircleCenter_G(Circumference({0, 9}, 1), true, xAxis, false, 1, 1).m_Success);
}
} // namespace
} // namespace geom
