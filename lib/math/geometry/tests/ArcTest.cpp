/*
 * Checks arcs that are held as a chord from start to end, a signed height and a centre azimuth. A
 * negative height turns counter-clockwise, a positive one clockwise, and zero means a straight
 * edge or a point; where the ends coincide, the centre azimuth tells where the circle lies.
 * Hand-worked tables cover construction, tangents, transforms and snapping, while seeded random
 * arcs are measured against independent calculations in long double or 512-bit arithmetic.
 * Comparisons are exact where chains of arcs rely on identical joints, and use tolerances
 * elsewhere. Expected assertion reports are announced before the call that raises them.
 */
#include "math/geometry/Arc.h"
#include "containers/PointTree.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Line.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"
#include "math/geometry/tests/SamePoint.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using ArcTest = kstest::AssertTest;

// Tolerance for values that take only a few roundings at coordinates near 1. Results that pass
// through longer calculations are compared with 1e-9 instead.
constexpr double k_Near = 1e-12;
const double k_Sqrt2 = std::sqrt(2.0);

::testing::AssertionResult NearPoint(const Point& expected, const Point& actual, double tolerance)
{
    if (actual.IsEqualTo(expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.m_X << ", " << expected.m_Y
                                         << "), got (" << actual.m_X << ", " << actual.m_Y << ")";
}

// All four fields within the tolerance, the centre azimuth too.
::testing::AssertionResult NearArc(const Arc& expected, const Arc& actual, double tolerance)
{
    // The azimuths are compared by plain difference, without wrapping, so a value just below 2 pi
    // does not match 0. Expected arcs must therefore carry the same normalized azimuth as the
    // result.
    if (actual.GetStart().IsEqualTo(expected.GetStart(), tolerance) &&
        actual.GetEnd().IsEqualTo(expected.GetEnd(), tolerance) &&
        actual.GetHeight().IsEqualTo(expected.GetHeight(), tolerance) &&
        std::fabs(actual.GetCenterAzimuth().GetRadians() -
                  expected.GetCenterAzimuth().GetRadians()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.GetStart().m_X << ", " << actual.GetStart().m_Y << ")-("
           << actual.GetEnd().m_X << ", " << actual.GetEnd().m_Y << ") height "
           << actual.GetHeight().GetValue() << " azimuth "
           << actual.GetCenterAzimuth().GetRadians();
}

// Half circles are the border between small and big arcs, where radius equals both height and half
// chord. Whichever way such an arc is specified, its measures must come out exact, so these checks
// use equality and no tolerance.
TEST_F(ArcTest, HalfCirclesAreExact)
{
    // The chord lengths are 2, 4, 5 and 5, so length and half length are exact in binary and the
    // equality checks below are fair.
    const Segment chords[] = {Segment({0, 0}, {2, 0}), Segment({1, 5}, {1, 1}),
                              Segment({0, 0}, {3, 4}), Segment({-7, 2}, {-4, -2})};
    for (const Segment& chord : chords)
    {
        const Unit half = chord.GetLength() * 0.5;
        // Four routes to a half circle: height of either sign, centre at the chord's midpoint, and
        // a radius of 0.1 that is too short to span the chord and is raised to half its length.
        // The last asks for the big arc, which at this border is as large as the small one.
        for (const Arc& arc :
             {Arc(chord, half), Arc(chord, -half), Arc(chord, k_CW, chord.GetMidPoint()),
              Arc(chord, Unit(0.1), k_CCW, true)})
        {
            const double sign = arc.IsCCW() ? 1 : -1;
            EXPECT_EQ(half, arc.GetHeight().GetAbs());
            EXPECT_EQ(half, arc.GetRadius());
            EXPECT_EQ(sign * k_Pi, arc.GetAngle().GetRadians());
            EXPECT_SAME_POINT(chord.GetMidPoint(), arc.GetCenter());
            // The complement turns the same way over the rest of the circle, with height 2r - h.
            // For h = r that is h again, so even the sign stays.
            EXPECT_EQ(arc.GetHeight(), arc.GetComplement().GetHeight());
            EXPECT_EQ(arc.GetEnd(), arc.GetComplement().GetStart());
        }
    }
}

// Each row: the arc a constructor builds, its stored fields and its circle.
TEST_F(ArcTest, Constructors)
{
    // Fields describe the finished arc, not the constructor's arguments. Angles are positive
    // counter-clockwise, the reverse of the height's sign, and reports lists the assertion texts
    // that building the arc must raise.
    struct Row
    {
        const char* name;
        std::function<Arc()> build;
        Point start, end;
        double height;
        double centerAzimuth;
        std::optional<Point> center; // none for straight and point arcs
        double radius;
        double angleDegrees;
        std::vector<const char*> reports;
    };
    // Height of a quarter of the unit circle: 1 - cos 45 degrees, about 0.293. The other three
    // quarters over the same chord reach 2 - 0.293 = 1.707.
    const double quarterSag = 1 - k_Sqrt2 / 2;
    const Circumference unit({0, 0}, 1);
    const Circumference two({1, 1}, 2);
    const Segment six({-3, 0}, {3, 0});
    // Rows on the chord six with radius 5 have their centre at distance sqrt(25 - 9) = 4, so the
    // small arc has height 5 - 4 = 1 and the big one 5 + 4 = 9. A full circle has the diameter as
    // its height, and its centre azimuth points from the start to the centre: from (3, 1) to (1,
    // 1) that is pi.
    const Row rows[] = {
        {"default_point_at_origin", [] { return Arc(); }, {0, 0}, {0, 0}, 0, 0, {}, 0, 0, {}},
        {"point", [] { return Arc(Point(2, 3)); }, {2, 3}, {2, 3}, 0, 0, {}, 0, 0, {}},
        {"straight",
         [] { return Arc(Point(0, 0), Point(2, 3)); },
         {0, 0},
         {2, 3},
         0,
         0,
         {},
         0,
         0,
         {}},
        {"full_circle_ccw",
         [&] { return Arc(two, k_Azimuth_0, k_CCW); },
         {3, 1},
         {3, 1},
         -4,
         k_Pi,
         Point(1, 1),
         2,
         360,
         {}},
        {"full_circle_cw_at_90",
         [&] { return Arc(two, k_Azimuth_90, k_CW); },
         {1, 3},
         {1, 3},
         4,
         3 * k_Pi / 2,
         Point(1, 1),
         2,
         -360,
         {}},
        {"full_circle_of_radius_0",
         [] {
             // With radius 0 the height 2r is 0 as well, so the circle becomes a plain point arc
             // and its centre azimuth goes back to 0 without a report.
             return Arc(Circumference({5, 5}, 0), k_Azimuth_0, k_CCW);
         },
         {5, 5},
         {5, 5},
         0,
         0,
         {},
         0,
         0,
         {}},
        {"quarter_ccw",
         [&] { return Arc(unit, k_Azimuth_0, k_Azimuth_90, k_CCW); },
         {1, 0},
         {0, 1},
         -quarterSag,
         0,
         Point(0, 0),
         1,
         90,
         {}},
        {"three_quarters_cw",
         [&] { return Arc(unit, k_Azimuth_0, k_Azimuth_90, k_CW); },
         {1, 0},
         {0, 1},
         2 - quarterSag,
         0,
         Point(0, 0),
         1,
         -270,
         {}},
        {"half_by_azimuths",
         [&] { return Arc(unit, k_Azimuth_90, k_Azimuth_270, k_CCW); },
         {0, 1},
         {0, -1},
         -1,
         0,
         Point(0, 0),
         1,
         180,
         {}},
        {"equal_azimuths",
         [&] { return Arc(unit, k_Azimuth_90, k_Azimuth_90, k_CCW); },
         {0, 1},
         {0, 1},
         0,
         0,
         {},
         0,
         0,
         {"start != end", "start_point != end_point"}},
        {"radius_small",
         [&] { return Arc(six, Unit(5), k_CCW, false); },
         {-3, 0},
         {3, 0},
         -1,
         0,
         Point(0, 4),
         5,
         2 * std::asin(0.6) / k_RadiansPerDegree,
         {}},
        {"radius_big",
         [&] { return Arc(six, Unit(5), k_CW, true); },
         {-3, 0},
         {3, 0},
         9,
         0,
         Point(0, 4),
         5,
         -360 + 2 * std::asin(0.6) / k_RadiansPerDegree,
         {}},
        {"radius_below_half_chord_is_raised",
         [&] { return Arc(six, Unit(1), k_CW, false); },
         {-3, 0},
         {3, 0},
         3,
         0,
         Point(0, 0),
         3,
         -180,
         {}},
        {"radius_on_a_point_chord",
         [] { return Arc(Segment(Point(1, 1)), Unit(2), k_CW, true); },
         {1, 1},
         {1, 1},
         0,
         0,
         {},
         0,
         0,
         {"!big"}},
        {"centre_above_cw_is_big",
         [&] { return Arc(six, k_CW, Point(0, 4)); },
         {-3, 0},
         {3, 0},
         9,
         0,
         Point(0, 4),
         5,
         -360 + 2 * std::asin(0.6) / k_RadiansPerDegree,
         {}},
        {"centre_above_ccw_is_small",
         [&] { return Arc(six, k_CCW, Point(0, 4)); },
         {-3, 0},
         {3, 0},
         -1,
         0,
         Point(0, 4),
         5,
         2 * std::asin(0.6) / k_RadiansPerDegree,
         {}},
        {"centre_at_midpoint",
         [&] { return Arc(six, k_CCW, Point(0, 0)); },
         {-3, 0},
         {3, 0},
         -3,
         0,
         Point(0, 0),
         3,
         180,
         {}},
        {"centre_that_does_not_fit",
         [&] { return Arc(six, k_CCW, Point(1, 4)); },
         {-3, 0},
         {3, 0},
         0,
         0,
         {},
         0,
         0,
         {"L < .00001"}},
        {"centre_off_a_tiny_chord",
         [] {
             // The ends lie 1e-6 and about 1.41e-6 from this centre, so it fits the chord no
             // better than (1, 4) fits the longer one above. Here the arc also falls back to
             // straight, but without a report.
             return Arc(Segment({0, 0}, {1e-6, 0}), k_CCW, Point(0, 1e-6));
         },
         {0, 0},
         {1e-6, 0},
         0,
         0,
         {},
         0,
         0,
         {}},
        {"centre_of_a_point_chord",
         [] { return Arc(Segment(Point(0, 0)), k_CW, Point(0, 2)); },
         {0, 0},
         {0, 0},
         4,
         k_Pi / 2,
         Point(0, 2),
         2,
         -360,
         {"!\"We haven't expected full circles here in the past - code untested\""}},
        {"tangent_up",
         [] {
             // The angle between the tangent at the start and the chord is half the sweep, so 90
             // degrees gives a half circle. A tangent to the left of the chord makes the arc bend
             // back to the right, which is clockwise.
             return Arc(Segment({0, 0}, {2, 0}), k_Azimuth_90);
         },
         {0, 0},
         {2, 0},
         1,
         0,
         Point(1, 0),
         1,
         -180,
         {}},
        {"tangent_at_45",
         [] {
             // The sweep is 2 * 45 = 90 degrees, the radius 1 / sin 45 = sqrt 2, and the height
             // sqrt 2 * (1 - cos 45) = sqrt 2 - 1.
             return Arc(Segment({0, 0}, {2, 0}), k_Azimuth_45);
         },
         {0, 0},
         {2, 0},
         k_Sqrt2 - 1,
         0,
         Point(1, -1),
         k_Sqrt2,
         -90,
         {}},
        {"tangent_at_315_far_away",
         [] {
             // The mirror image of the row before, moved to 1e6, where neighbouring doubles are
             // about 1.2e-10 apart. The height must still be right to 1e-9, so it has to come from
             // coordinate differences and not from absolute positions.
             return Arc(Segment({1e6, 1e6}, {1e6 + 2, 1e6}), k_Azimuth_315);
         },
         {1e6, 1e6},
         {1e6 + 2, 1e6},
         -(k_Sqrt2 - 1),
         0,
         Point(1e6 + 1, 1e6 + 1),
         k_Sqrt2,
         90,
         {}},
        {"tangent_along_the_chord",
         [] {
             // A tangent along the chord leaves no turn to either side, so the arc is straight and
             // the missing direction is reported.
             return Arc(Segment({0, 0}, {2, 0}), k_Azimuth_0);
         },
         {0, 0},
         {2, 0},
         0,
         0,
         {},
         0,
         0,
         {"ccw == k_CW || ccw == k_CCW"}},
        {"three_points_cw",
         [] { return Arc(Point(0, 0), Point(1, 1), Point(2, 0)); },
         {0, 0},
         {2, 0},
         1,
         0,
         Point(1, 0),
         1,
         -180,
         {}},
        {"three_points_far_away",
         [] { return Arc(Point(1e6 - 3, 1e6), Point(1e6, 1e6 - 1), Point(1e6 + 3, 1e6)); },
         {1e6 - 3, 1e6},
         {1e6 + 3, 1e6},
         -1,
         0,
         Point(1e6, 1e6 + 4),
         5,
         2 * std::asin(0.6) / k_RadiansPerDegree,
         {}},
        {"three_points_collinear",
         [] { return Arc(Point(0, 0), Point(1, 0), Point(3, 0)); },
         {0, 0},
         {3, 0},
         0,
         0,
         {},
         0,
         0,
         {}},
        {"three_points_closed",
         [] { return Arc(Point(0, 0), Point(1, 1), Point(0, 0)); },
         {0, 0},
         {0, 0},
         0,
         0,
         {},
         0,
         0,
         {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Expectations are set before the build, because the constructor itself raises the
        // reports.
        for (const char* report : r.reports)
            ExpectAssert("Arc", report, 1);
        const Arc arc = r.build();
        // Verified before any accessor runs, so that the row's reports are matched against
        // construction alone.
        m_Recorder.Verify();
        EXPECT_TRUE(NearPoint(r.start, arc.GetStart(), k_Near));
        EXPECT_TRUE(NearPoint(r.end, arc.GetEnd(), k_Near));
        EXPECT_NEAR(r.height, arc.GetHeight().GetValue(), 1e-9);
        EXPECT_NEAR(r.centerAzimuth, arc.GetCenterAzimuth().GetRadians(), k_Near);
        EXPECT_NEAR(r.angleDegrees, arc.GetAngle().GetValue(k_Degrees), 1e-9);
        // Straight and point arcs have no usable centre or radius, so their rows end here; asking
        // a straight arc for its radius would raise a report of its own.
        if (!r.center)
        {
            EXPECT_TRUE(arc.IsSegment(0));
            continue;
        }
        EXPECT_TRUE(NearPoint(*r.center, arc.GetCenter(), 1e-9));
        EXPECT_NEAR(r.radius, arc.GetRadius().GetValue(), 1e-9);
        EXPECT_NEAR(r.radius * std::fabs(r.angleDegrees) * k_RadiansPerDegree,
                    arc.GetLength().GetValue(), 1e-9);
        // The sector area is signed like the angle. A counter-clockwise full circle of radius 2
        // gives 2 * 2 * 2 pi / 2 = 4 pi, the clockwise one -4 pi.
        const double sector = r.radius * r.radius * r.angleDegrees * k_RadiansPerDegree / 2;
        EXPECT_NEAR(sector, arc.GetSectorArea().GetValue(), 1e-9);
        // The middle point lies on the circle, half-way along the sweep.
        const Azimuth mid =
            (arc.GetStart() - *r.center).GetAzimuth() + Angle(k_Degrees, r.angleDegrees / 2);
        EXPECT_TRUE(NearPoint(Circumference(*r.center, r.radius).GetPointAt(mid),
                              arc.GetMiddlePoint(), 1e-9));
    }
}

// The two forms with height 0. A point counts as a circumference because its ends coincide, but
// not as a circle, and its measures are 0. A straight edge has no finite circle.
TEST_F(ArcTest, PointAndStraightMeasures)
{
    const Arc point(Point(2, 3));
    EXPECT_TRUE(point.IsCircumference());
    EXPECT_FALSE(point.IsCircle());
    EXPECT_EQ(0, point.GetRadius());
    EXPECT_EQ(k_Angle_0, point.GetAngle());
    EXPECT_EQ(0, point.GetLength());
    EXPECT_EQ(k_Area_0, point.GetSectorArea());
    EXPECT_EQ(Box(Point(2, 3)), point.GetBBox());
    EXPECT_EQ(Point(2, 3), point.GetMiddlePoint());

    const Arc straight(Point(0, 0), Point(3, 4));
    EXPECT_EQ(5, straight.GetLength());
    // The sector of a straight edge is unbounded, and the method answers with this large finite
    // number without a report. The radius below gives infinity instead and does report.
    EXPECT_EQ(DBL_MAX / 1000000, straight.GetSectorArea().GetValue());
    EXPECT_EQ(k_Collinear, straight.GetDirection());
    EXPECT_FALSE(straight.IsCircumference());
    ExpectAssert("Arc", "height > 0", 1);
    EXPECT_TRUE(std::isinf(straight.GetRadius().GetValue()));
}

// A chain built from shared points keeps bit-identical joints through
// reversal, sub-arcs at the exact rates and quarter turns and translations.
TEST_F(ArcTest, JointsStayBitIdentical)
{
    // The last point repeats the first, so the chain closes. Most coordinates have no exact binary
    // form, so any recalculation of an end is likely to show in its last bits.
    const std::vector<Point> points = {{0.1, 0.7},  {3.3, -1.9}, {3.3, 4.1},
                                       {-2.7, 4.1}, {-5.3, 0.3}, {0.1, 0.7}};
    // Both turning senses and both sizes occur: 3.7 stands on a chord of length 6, so it exceeds
    // the half chord of 3 and makes a big arc, while -2.1 on a chord of the same length makes a
    // small one.
    const double heights[] = {0.9, -2.1, 3.7, -0.3, 6.2};
    std::vector<Arc> chain;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        chain.emplace_back(Segment(points[i], points[i + 1]), heights[i]);

    // Also checks the joint from the last arc back to the first, so each list passed in has to be
    // a closed chain in running order.
    const auto expectJoints = [](const std::vector<Arc>& arcs)
    {
        for (std::size_t i = 0; i + 1 < arcs.size(); ++i)
            EXPECT_SAME_POINT(arcs[i].GetEnd(), arcs[i + 1].GetStart()) << i;
        EXPECT_SAME_POINT(arcs.back().GetEnd(), arcs.front().GetStart());
    };
    // Rounding is allowed here, but it must depend on the point alone: the shared point is moved
    // once as an end and once as a start, and both results must agree. An end derived from the
    // moved start and chord would break this.
    const std::function<Arc(const Arc&)> transforms[] = {
        [](const Arc& a) { return a.GetTranslated(Vector(1e6 + 0.3, -7.1)); },
        [](const Arc& a) {
            return a.GetRotated(RotationAbout({0, 0}, k_Degree_90));
        },
        [](const Arc& a) {
            return a.GetRotated(RotationAbout({0, 0}, -k_Degree_180));
        },
        [](const Arc& a) {
            return a.GetRotated(RotationAbout({0.3, 1.7}, k_Degree_270));
        },
        [](const Arc& a) {
            return a.GetScaled(ScalingAbout({1, 1}, -3));
        },
        [](const Arc& a) {
            return a.GetMirrored(Line({0, 1}, {1, 3}));
        },
    };
    for (const auto& transform : transforms)
    {
        std::vector<Arc> moved;
        for (const Arc& a : chain)
            moved.push_back(transform(a));
        expectJoints(moved);
    }
    // Reversing each arc swaps its ends, so the order of the arcs has to be reversed too for end
    // to meet start again.
    std::vector<Arc> reversed;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        reversed.push_back(it->GetReversed());
    expectJoints(reversed);

    for (const Arc& arc : chain)
    {
        const Arc back = arc.GetReversed();
        // Centre and middle point must not depend on which end is taken first. A formula that
        // starts from one end and adds an offset could round differently for the reversed arc.
        EXPECT_SAME_POINT(arc.GetMiddlePoint(), back.GetMiddlePoint());
        EXPECT_SAME_POINT(arc.GetCenter(), back.GetCenter());
        EXPECT_SAME_POINT(arc.GetStart(), arc.GetPointAt(0));
        EXPECT_SAME_POINT(arc.GetEnd(), arc.GetPointAt(1));
        EXPECT_SAME_POINT(arc.GetMiddlePoint(), arc.GetPointAt(0.5));
        // Halves of an arc and of its reverse meet at the same bits.
        const Arc first = arc.GetSubArc(0, 0.5);
        const Arc second = arc.GetSubArc(0.5, 1);
        EXPECT_SAME_POINT(arc.GetStart(), first.GetStart());
        EXPECT_SAME_POINT(first.GetEnd(), second.GetStart());
        EXPECT_SAME_POINT(arc.GetEnd(), second.GetEnd());
        EXPECT_SAME_POINT(first.GetEnd(), back.GetSubArc(0, 0.5).GetEnd());
        // The full range gives back the arc unchanged, and swapped rates give exactly its reverse,
        // so splitting at 0 or 1 adds no rounding.
        EXPECT_EQ(arc, arc.GetSubArc(0, 1));
        EXPECT_EQ(back, arc.GetSubArc(1, 0));
        // Quarter turns about the origin move the derived points exactly.
        const Arc turned = arc.GetRotated(RotationAbout({0, 0}, k_Degree_90));
        // A quarter turn maps (x, y) to (-y, x), which is only a swap and a sign change and so
        // loses no bits. A rotation through a computed cosine of 90 degrees, which is not exactly
        // 0, would fail here.
        const auto turn = [](const Point& p) { return Point(-p.m_Y, p.m_X); };
        EXPECT_SAME_POINT(turn(arc.GetMiddlePoint()), turned.GetMiddlePoint());
        EXPECT_SAME_POINT(turn(arc.GetCenter()), turned.GetCenter());
    }
}

TEST_F(ArcTest, SubArcsAndRates)
{
    // A small counter-clockwise arc, the big clockwise arc on the same chord, a big
    // counter-clockwise arc and a full circle.
    const Arc arcs[] = {Arc(Segment({-3, 0}, {3, 0}), -1), Arc(Segment({-3, 0}, {3, 0}), 9),
                        Arc(Segment({2, 1}, {1, 7}), -5.5),
                        Arc(Circumference({1, 1}, 2), k_Azimuth_30, k_CCW)};
    for (const Arc& arc : arcs)
    {
        const Point center = arc.GetCenter();
        const double radius = arc.GetRadius().GetValue();
        for (double t : {0.1, 0.25, 0.5, 0.8})
        {
            const Point p = arc.GetPointAt(t);
            EXPECT_NEAR(radius, (p - center).GetLength().GetValue(), 1e-12);
            // GetRate is the inverse of GetPointAt: it turns a point on the arc back into its
            // share of the sweep.
            EXPECT_NEAR(t, arc.GetRate(p, 0), 1e-12);
            // A sub-arc keeps the circle; backwards it turns the other way.
            const Arc forward = arc.GetSubArc(0.1, t + 0.1);
            const Arc backward = arc.GetSubArc(t + 0.1, 0.1);
            EXPECT_TRUE(NearPoint(center, forward.GetCenter(), 1e-9));
            EXPECT_NEAR(arc.GetAngle().GetRadians() * t, forward.GetAngle().GetRadians(), 1e-9);
            EXPECT_EQ(arc.GetDirection(), forward.GetDirection());
            EXPECT_TRUE(forward.GetReversed().IsEqualTo(backward, 1e-12));
        }
        // Equal rates give a point, also on the full circle, where equal ends could be mistaken
        // for a whole turn.
        const Arc same = arc.GetSubArc(0.3, 0.3);
        EXPECT_TRUE(same.IsPoint(0));
        EXPECT_EQ(arc.GetPointAt(0.3), same.GetStart());
    }
    // Rates of a small arc: the radial lines through the ends give exactly 0
    // and 1, a point beyond the sweep more than 1.
    const Arc small(Segment({-3, 0}, {3, 0}), -1);
    // The centre is (0, 4) and the radial line through the start (-3, 0) passes (-6, -4). The
    // given point is 0.005 below that, within the accuracy of 0.01, so the rate snaps to exactly
    // 0; the next line mirrors this at the end.
    EXPECT_EQ(0, small.GetRate(Point(-6, -4.005), 0.01));
    EXPECT_EQ(1, small.GetRate(Point(6, -4.005), 0.01));
    // This point lies 0.005 from the centre, where both radial lines are within the accuracy. The
    // start wins, so the rate is 0.
    EXPECT_EQ(0, small.GetRate(Point(0, 4.005), 0.01));
    // Straight above the centre, the turn from the start is about 216.9 degrees against a sweep of
    // about 73.7, so the rate is near 2.9 and is not clamped.
    EXPECT_GT(small.GetRate(Point(0, 10), 0), 1);
    EXPECT_NEAR(0.5, small.GetRate(Point(0, -10), 0), 1e-14);
    const Arc straight(Point(0, 0), Point(4, 0));
    // On a straight edge the rate comes from the foot of the perpendicular: (1, 3) falls on (1,
    // 0), a quarter of the way along.
    EXPECT_EQ(0.25, straight.GetRate(Point(1, 3), 0));
    EXPECT_EQ(Arc(Segment({1, 0}, {3, 0}), 0), straight.GetSubArc(0.25, 0.75));
}

// Radial azimuths point from the centre to an end. The tangent lies 90 degrees further for a
// counter-clockwise arc and 90 degrees back for a clockwise one, so a start radial of 0 gives 90
// or 270.
TEST_F(ArcTest, TangentsAndRadialDirections)
{
    const Circumference unit({0, 0}, 1);
    struct Row
    {
        const char* name;
        Arc arc;
        double startRadial, endRadial, startTangent, endTangent; // degrees
        Vector startVector, endVector;
    } rows[] = {
        {"quarter_ccw",
         Arc(unit, k_Azimuth_0, k_Azimuth_90, k_CCW),
         0,
         90,
         90,
         180,
         {0, 1},
         {-1, 0}},
        {"three_quarters_cw",
         Arc(unit, k_Azimuth_0, k_Azimuth_90, k_CW),
         0,
         90,
         270,
         0,
         {0, -1},
         {1, 0}},
        {"full_circle_ccw",
         Arc(Circumference({1, 1}, 2), k_Azimuth_0, k_CCW),
         0,
         0,
         90,
         90,
         {0, 2},
         {0, 2}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        const auto near = [](double degrees, const Azimuth& got)
        {
            // Also accepts the expected angle plus a full turn, because an azimuth expected at 0
            // may be rounded to just below 2 pi.
            return std::fabs(Angle(k_Degrees, degrees).GetRadians() - got.GetRadians()) < 1e-12 ||
                   std::fabs(Angle(k_Degrees, degrees).GetRadians() + k_TwoPi - got.GetRadians()) <
                       1e-12;
        };
        EXPECT_TRUE(near(r.startRadial, r.arc.GetStartRadialAzimuth()));
        EXPECT_TRUE(near(r.endRadial, r.arc.GetEndRadialAzimuth()));
        EXPECT_TRUE(near(r.startTangent, r.arc.GetStartTangent()));
        EXPECT_TRUE(near(r.endTangent, r.arc.GetEndTangent()));
        // The tangent vector is as long as the radius, which is why the circle of radius 2 expects
        // (0, 2). For a straight edge it is the whole chord.
        EXPECT_TRUE(
            NearPoint(r.startVector.GetPoint(), r.arc.GetStartTangentVector().GetPoint(), k_Near));
        EXPECT_TRUE(
            NearPoint(r.endVector.GetPoint(), r.arc.GetEndTangentVector().GetPoint(), k_Near));
    }
    const Arc straight(Point(0, 0), Point(2, 2));
    EXPECT_EQ(k_Azimuth_45.GetRadians(), straight.GetStartTangent().GetRadians());
    EXPECT_EQ(Vector(2, 2), straight.GetEndTangentVector());

    // Straight edges compare their chords; arcs their turning sense.
    const Arc ccw = rows[0].arc;
    const Arc cw = rows[1].arc;
    EXPECT_TRUE(ccw.HasSameDirectionAs(ccw.GetTranslated(Vector(5, 5))));
    EXPECT_FALSE(ccw.HasSameDirectionAs(cw));
    // One straight edge is enough to switch to comparing chords. Chords 45 degrees apart count as
    // the same direction, those 135 degrees apart in the next line do not.
    EXPECT_TRUE(straight.HasSameDirectionAs(Arc(Segment({0, 0}, {1, 0}), 0.3)));
    EXPECT_FALSE(Arc(Segment({0, 0}, {1, 0}), 0.3).HasSameDirectionAs(straight.GetReversed()));

    // A straight edge has no centre: reported, and the value means nothing.
    ExpectAssert("Arc", "!IsSegment(0, NULL)", 1);
    ExpectAssert("Arc", "m_Height != k_NullUnit", 1);
    straight.GetStartRadialAzimuth();
}

// A full sweep keeps its rate at the 2 pi boundary: the direction a rounding
// before a full circle's start lies at its end, not at its start.
TEST_F(ArcTest, FullSweepAtTheTwoPiBoundary)
{
    for (Direction direction : {k_CCW, k_CW})
    {
        const Arc circle(Circumference({1, 1}, 2), Azimuth(k_Radians, 0.1), direction);
        // Read back from the arc instead of using 0.1, because the arc stores the opposite
        // direction, from start to centre, and the way back can change the last bits.
        const double s = circle.GetStartRadialAzimuth().GetRadians();
        // The neighbouring double on the side the sweep comes from: just below the start when
        // turning counter-clockwise, just above it when turning clockwise. Either way almost a
        // full turn leads there, so the rate is near 1 and not near 0.
        const double before = direction == k_CCW ? std::nextafter(s, 0.0) : std::nextafter(s, 7.0);
        EXPECT_NEAR(1, circle.GetRate(Azimuth::FromNormalized(before)), 1e-15);
        EXPECT_EQ(0, circle.GetRate(circle.GetStartRadialAzimuth()));
    }
}

TEST_F(ArcTest, ProjectedOntoAnotherCircle)
{
    // Clockwise from 30 to 135 degrees is the long way round, 255 degrees. The projection has to
    // keep this big arc and not choose the short one between the projected ends.
    const Arc arc(Circumference({0, 0}, 1), k_Azimuth_30, k_Azimuth_135, k_CW);
    const Circumference to({0.01, 0}, 1.02);
    const Arc projected = arc.GetProjectedOnto(to);
    EXPECT_EQ(k_CW, projected.GetDirection());
    EXPECT_TRUE(NearPoint(to.GetCenter(), projected.GetCenter(), 1e-12));
    EXPECT_NEAR(1.02, projected.GetRadius().GetValue(), 1e-12);
    // Tolerance 0: the ends must be exactly the points that the circle itself gives as closest.
    EXPECT_TRUE(NearPoint(to.GetClosestPoint(arc.GetStart()), projected.GetStart(), 0));
    EXPECT_TRUE(NearPoint(to.GetClosestPoint(arc.GetEnd()), projected.GetEnd(), 0));

    // Projecting a straight edge raises three reports in one call, since it has neither a centre
    // nor a turning sense. Its result is not used.
    ExpectAssert("Arc", "!IsSegment(0, NULL)", 1);
    ExpectAssert("Arc", "ccw == k_CW || ccw == k_CCW", 1);
    ExpectAssert("Arc", "cw_ccw == k_CW || cw_ccw == k_CCW", 1);
    Arc(Point(0, 0), Point(1, 0)).GetProjectedOnto(to);
}

// The exact box against the ends and the axis extremes that the sweep passes,
// measured by angles in long double.
TEST_F(ArcTest, ExactBoxes)
{
    const Arc quarter(Circumference({0, 0}, 1), k_Azimuth_0, k_Azimuth_90, k_CCW);
    // This quarter runs from one axis extreme to the next and passes none between, so its box must
    // equal that of its ends exactly, with no rounding added.
    EXPECT_EQ(quarter.GetStartEndSegment().GetBBox(), quarter.GetBBox());
    const Arc threeQuarters(Circumference({0, 0}, 1), k_Azimuth_0, k_Azimuth_90, k_CW);
    EXPECT_NEAR(-1, threeQuarters.GetBBox().GetXRange().GetMin(), k_Near);
    EXPECT_NEAR(-1, threeQuarters.GetBBox().GetYRange().GetMin(), k_Near);
    // The centre is (0, -2) and the radius 5. The clockwise arc passes its top at y = 3, and the
    // box must be exact.
    const Arc flat(Segment({-3, 2}, {3, 2}), 1);
    EXPECT_EQ(Box::FromCorners(-3, 2, 3, 3), flat.GetBBox());

    // The fixed seed repeats the same arcs on each run, so a failing round number can be found
    // again.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    for (int round = 0; round < 2000; ++round)
    {
        const Arc arc(Segment({coordinate(random), coordinate(random)},
                              {coordinate(random), coordinate(random)}),
                      coordinate(random));
        const Point c = arc.GetCenter();
        const long double r = arc.GetRadius().GetValue();
        const long double from = std::atan2((long double)arc.GetStart().m_Y - c.m_Y,
                                            (long double)arc.GetStart().m_X - c.m_X);
        const long double sweep = arc.GetAngle().GetRadians();
        Box expected = arc.GetStartEndSegment().GetBBox();
        for (int k = 0; k < 4; ++k)
        {
            const long double axis = k * 1.5707963267948966192313216916397514L;
            // The counter-clockwise turn from the start to the axis direction.
            long double turn = std::fmod(axis - from, 2 * 3.14159265358979323846264338327950288L);
            // fmod keeps the sign of its first argument. From 3 radians to the axis at 0 it gives
            // -3, which becomes the turn of about 3.28 after adding 2 pi.
            if (turn < 0)
                turn += 2 * 3.14159265358979323846264338327950288L;
            // For a clockwise arc the turn to the axis is measured the other way round. With a
            // start at 0 and a sweep of -270 degrees, the axis at 180 is reached after 360 - 180 =
            // 180 degrees, so it is passed.
            const bool passed = sweep > 0
                                    ? turn <= sweep
                                    : 2 * 3.14159265358979323846264338327950288L - turn <= -sweep;
            if (passed)
                expected |=
                    Point(double(c.m_X + r * std::cos(axis)), double(c.m_Y + r * std::sin(axis)));
        }
        const Box got = arc.GetBBox();
        EXPECT_TRUE(got.IsEqualTo(expected, 1e-9)) << round;
        // Intersecting with the rough box must change nothing, which means that the rough box
        // covers the exact one, without any tolerance.
        EXPECT_EQ(got, got & arc.GetRoughBBox()) << round;
    }
    EXPECT_EQ(quarter.GetRoughBBox().GetExpanded(0.5), GetExpandedBBox_T(quarter, 0.5));
}

// Each transform against the same transform of points along the arc.
TEST_F(ArcTest, TransformsMovePointsAlongTheArc)
{
    // Both functions of a row describe the same map, once for a whole arc and once for a single
    // point. The point map is the reference.
    struct Row
    {
        const char* name;
        std::function<Arc(const Arc&)> arcMap;
        std::function<Point(const Point&)> pointMap;
    } rows[] = {
        {"translated", [](const Arc& a) { return a.GetTranslated(Vector(3, -2)); },
         [](const Point& p) { return p + Vector(3, -2); }},
        {"scaled",
         [](const Arc& a) {
             return a.GetScaled(ScalingAbout({1, 2}, 2.5));
         },
         [](const Point& p) {
             return p.GetScaledAbout(ScalingAbout({1, 2}, 2.5));
         }},
        {"scaled_negatively",
         [](const Arc& a) {
             // A negative factor is a scaling with a half turn about the centre of scaling. It
             // keeps the turning sense, so the height must shrink in size but not change its sign.
             return a.GetScaled(ScalingAbout({1, 2}, -0.5));
         },
         [](const Point& p) {
             return p.GetScaledAbout(ScalingAbout({1, 2}, -0.5));
         }},
        {"mirrored",
         [](const Arc& a) {
             // A mirror image reverses the turning sense. The start stays the start, so the height
             // has to change its sign or the inner points would land on the wrong side of the
             // chord.
             return a.GetMirrored(Line({0, 1}, {2, 2}));
         },
         [](const Point& p) {
             return p.GetMirrored(Line({0, 1}, {2, 2}));
         }},
        {"rotated",
         [](const Arc& a) {
             return a.GetRotated(RotationAbout({1, -1}, k_Degree_30));
         },
         [](const Point& p) {
             return p.GetRotated(RotationAbout({1, -1}, k_Degree_30));
         }},
    };
    // The third arc is a full circle. Its ends coincide, so rotating or mirroring it must also
    // turn the centre azimuth, otherwise the circle would swing to another side of its start.
    const Arc arcs[] = {Arc(Segment({-3, 0}, {3, 0}), -1), Arc(Segment({2, 1}, {1, 7}), 5.5),
                        Arc(Circumference({1, 1}, 2), k_Azimuth_30, k_CCW),
                        Arc(Circumference({1, 1}, 2), k_Azimuth_0, k_Azimuth_45, k_CW)};
    for (const Row& r : rows)
    {
        for (const Arc& arc : arcs)
        {
            const Arc moved = r.arcMap(arc);
            for (double t : {0.0, 0.25, 0.5, 0.75, 1.0})
                EXPECT_TRUE(NearPoint(r.pointMap(arc.GetPointAt(t)), moved.GetPointAt(t), 1e-9))
                    << r.name << " " << t;
            EXPECT_TRUE(NearPoint(r.pointMap(arc.GetCenter()), moved.GetCenter(), 1e-9)) << r.name;
            // Only full circles carry a centre azimuth.
            if (!moved.IsCircle())
                EXPECT_EQ(k_Azimuth_0, moved.GetCenterAzimuth()) << r.name;
        }
    }
}

TEST_F(ArcTest, ComplementInterpolationAndEquality)
{
    const Arc arc(Segment({-3, 0}, {3, 0}), -1);
    const Arc rest = arc.GetComplement();
    // The complement runs from end to start with the same turning sense. The diameter is 10, so
    // its height is 10 - 1 = 9 with the same sign.
    EXPECT_EQ(Arc(Segment({3, 0}, {-3, 0}), -9), rest);
    EXPECT_NEAR(2 * k_Pi, (arc.GetAngle() + rest.GetAngle()).GetRadians(), k_Near);
    // Nothing remains of a full circle, so its complement is the point at its start.
    EXPECT_EQ(Arc(Point(3, 1)), Arc(Circumference({1, 1}, 2), k_Azimuth_0, k_CW).GetComplement());

    const Arc other(Segment({-2, 1}, {4, 1}), -3);
    const Arc half = arc.GetInterpolated(other, 0.5);
    // Ends and height are blended separately: the starts (-3, 0) and (-2, 1) meet at (-2.5, 0.5),
    // the heights -1 and -3 at -2. Rates 0 and 1 must give back the given arcs exactly.
    EXPECT_EQ(Arc(Segment({-2.5, 0.5}, {3.5, 0.5}), -2), half);
    EXPECT_EQ(arc, arc.GetInterpolated(other, 0));
    EXPECT_EQ(other, arc.GetInterpolated(other, 1));
    // The centre lies opposite the start, so the stored centre azimuths are 135 and 225 degrees
    // and halfway between them is 180.
    const Arc c1(Circumference({0, 0}, 1), k_Azimuth_315, k_CCW);
    const Arc c2(Circumference({0, 0}, 1), k_Azimuth_45, k_CCW);
    // The centre azimuth takes the shorter turn.
    EXPECT_NEAR(k_Pi, c1.GetInterpolated(c2, 0.5).GetCenterAzimuth().GetRadians(), k_Near);

    // A value at exactly the accuracy counts as equal.
    EXPECT_TRUE(arc.IsEqualTo(Arc(Segment({-3, 0.5}, {3.5, 0}), -1.5), 0.5));
    EXPECT_FALSE(arc.IsEqualTo(Arc(Segment({-3, 0.75}, {3, 0}), -1), 0.5));
    EXPECT_FALSE(arc.IsEqualTo(Arc(Segment({-3, 0}, {3, 0}), -1.75), 0.5));
    EXPECT_FALSE(arc.IsEqualTo(arc.GetReversed(), 0.5));
    // The accuracy applies to the ends and the height but not to the centre azimuth: a difference
    // of 1e-15 radians makes the arcs unequal even at accuracy 1.
    EXPECT_FALSE(c1.IsEqualTo(Arc(c1.GetStartEndSegment(), c1.GetHeight(),
                                  c1.GetCenterAzimuth() + Angle(k_Radians, 1e-15)),
                              1));
    // The centre azimuth takes part in equality even where the ends differ and the chord and
    // height already fix the circle. Arcs with distinct ends should therefore keep it at 0.
    EXPECT_NE(arc, Arc(arc.GetStartEndSegment(), arc.GetHeight(), k_Azimuth_90));
}

TEST_F(ArcTest, Snapping)
{
    const Unit a = 0.01;
    // Ends within the accuracy move to the point. If both are, the arc's size decides: the tiny
    // one collapses to the point, while the one sweeping 359.4 degrees, with ends about 0.005 to
    // either side of the point, closes into a full circle. A full circle moves as a whole, so that
    // its start meets the point and its radius stays.
    struct Row
    {
        const char* name;
        Arc arc;
        Point p;
        bool moves;
        Arc expected;
    } rows[] = {
        {"far_point_leaves_it",
         Arc(Segment({0, 0}, {4, 0}), 1),
         {2, 2},
         false,
         Arc(Segment({0, 0}, {4, 0}), 1)},
        {"start_moves",
         Arc(Segment({0, 0}, {4, 0}), 1),
         {0.005, -0.005},
         true,
         Arc(Segment({0.005, -0.005}, {4, 0}), 1)},
        {"straight_edge",
         Arc(Point(0, 0), Point(4, 0)),
         {4.01, 0},
         true,
         Arc(Point(0, 0), Point(4.01, 0))},
        // A tiny arc whose ends meet lies within the accuracy of the point.
        {"tiny_arc_becomes_a_point",
         Arc(Segment({0, 0}, {0.01, 0}), -0.004),
         {0.005, 0.001},
         true,
         Arc(Point(0.005, 0.001))},
        // A nearly closed arc closes into its circle.
        {"big_arc_closes",
         Arc(Circumference({0, 1}, 1), Azimuth(k_Degrees, 270.3), Azimuth(k_Degrees, 269.7), k_CCW),
         {0, 0},
         true,
         Arc(Circumference({0, 1}, 1), k_Azimuth_270, k_CCW)},
        {"full_circle_moves",
         Arc(Circumference({0, 1}, 1), k_Azimuth_270, k_CW),
         {0.01, 0},
         true,
         Arc(Circumference({0.01, 1}, 1), k_Azimuth_270, k_CW)},
    };
    for (const Row& r : rows)
    {
        // Starts with the wrong answer, so a call that leaves the flag untouched fails in either
        // case.
        bool moved = !r.moves;
        const Arc got = r.arc.GetSnapped(r.p, a, &moved);
        EXPECT_EQ(r.moves, moved) << r.name;
        EXPECT_TRUE(NearArc(r.expected, got, 1e-9)) << r.name;

        PointTree tree;
        // A distant second point, so that the tree version has to pick the one near an end.
        tree.Insert(Point(50, 50));
        tree.Insert(r.p);
        const base::Result_T<Arc> fromTree = r.arc.GetSnapped(tree, a);
        EXPECT_EQ(r.moves, fromTree.m_Success) << r.name;
        // The value is checked without success too: the arc then comes back unchanged.
        EXPECT_TRUE(NearArc(r.expected, fromTree.m_Value, 1e-9)) << r.name;
    }
}

// Heights of near-straight and near-half arcs against the exact sagitta,
// computed in 512-bit floating point from the same doubles.
TEST_F(ArcTest, HeightsStayAccurateNearTheDegenerateForms)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(0.5, 2);
    std::uniform_int_distribution<int> exponent(-12, 9);
    // Works from the very doubles given to the arc, which convert to 512 bits without loss, so
    // rounding of the inputs is not counted as an error of the arc.
    const auto exact = [](const Point& s, const Point& e, const Point& center)
    {
        // The circle through both ends whose centre is nearest the given one:
        // radius from the ends, its distance to the chord's line measured.
        mpf_class sx(s.m_X, 512), sy(s.m_Y, 512), ex(e.m_X, 512), ey(e.m_Y, 512);
        mpf_class cx(center.m_X, 512), cy(center.m_Y, 512);
        mpf_class vx = ex - sx, vy = ey - sy;
        mpf_class len = sqrt(vx * vx + vy * vy);
        mpf_class mx = (sx + ex) / 2, my = (sy + ey) / 2;
        // The cross product of the chord with the vector from its middle to the centre, divided by
        // the chord's length, gives the distance from the centre to the chord's line.
        mpf_class dist = abs(vx * (cy - my) - vy * (cx - mx)) / len;
        mpf_class r = sqrt(dist * dist + len * len / 4);
        // The sagitta as a difference of two nearly equal numbers. At a distance of 1e9 and a
        // chord of 1 it is about 1.25e-10, far below the spacing of doubles there, so it needs the
        // long format. Naming mpf_class also forces the evaluation; a bare difference would return
        // a GMP expression that refers to the lambda's locals.
        return mpf_class(r - dist, 512);
    };
    for (int round = 0; round < 2000; ++round)
    {
        const double c = unit(random);
        // The centre's distance from the chord runs from about 5e-13, almost a half circle, to
        // about 2e9, almost straight.
        const double e = unit(random) * std::pow(10.0, exponent(random));
        const Point s(-c / 2, 0.25), end(c / 2, 0.25);
        const Point center(0, 0.25 + e);
        const Arc arc(Segment(s, end), k_CCW, center);
        const double expected = exact(s, end, center).get_d();
        // The centre lies above the chord and the turn is counter-clockwise, so this is the small
        // arc with a negative height. The tolerance is relative, which keeps the check strict for
        // very flat arcs.
        EXPECT_NEAR(-expected, arc.GetHeight().GetValue(), 1e-14 * expected) << round;
        // The same circle by its radius, where the radius fixes the height well.
        if (e < 10 * c)
            continue;
        const Arc byRadius(Segment(s, end), arc.GetRadius(), k_CCW, false);
        // The fixed part of 1e-15 dominates for flat arcs: at a height of 1e-10 the relative part
        // is only 1e-23.
        EXPECT_NEAR(-expected, byRadius.GetHeight().GetValue(), 1e-13 * expected + 1e-15) << round;
    }
}

// Nearly closed and nearly straight sweeps against an angle computed from
// the radius in long double.
TEST_F(ArcTest, AnglesStayAccurateNearAFullTurn)
{
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> unit(0.5, 2);
    // Chords up to a tenth of the height: far from half circles, where the
    // arcsine of the oracle loses its digits.
    std::uniform_int_distribution<int> exponent(-12, -1);
    for (int round = 0; round < 2000; ++round)
    {
        const double c = unit(random) * std::pow(10.0, exponent(random));
        const double h = unit(random);
        // The two heights multiply to (c / 2) squared in size, so they belong to the two arcs into
        // which one chord cuts the same circle. The first is big, clockwise and nearly closed, the
        // second small, counter-clockwise and nearly straight.
        for (double height : {h, -c * c / (4 * h)})
        {
            const Arc arc(Segment({0, 0}, {c, 0}), height);
            const long double a = std::fabs(height);
            // The chord halves cut the diameter into a and 2r - a, with a * (2r - a) = c * c / 4.
            // Solved for r this needs only sums of positive terms, so no digits cancel.
            const long double r = (a + (long double)c * c / (4 * a)) / 2;
            const long double half = std::asin((long double)c / (2 * r));
            // The arcsine gives half the smaller sweep over the chord. A big arc has the rest of
            // the full turn.
            const long double sweep =
                arc.IsBig() ? 2 * 3.14159265358979323846264338327950288L - 2 * half : 2 * half;
            // The tolerance scales with the sweep, so a sweep of 1e-12 has to be right to about
            // 1e-27 and cannot pass by being close to 0.
            EXPECT_NEAR(double(height < 0 ? sweep : -sweep), arc.GetAngle().GetRadians(),
                        1e-15 * double(sweep))
                << round;
        }
    }
}
} // namespace
} // namespace geom
