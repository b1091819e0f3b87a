/*
 * Checks the signed area of the slice between an arc and its chord, and whether points lie in it.
 * Known areas come first, then nearly straight arcs compared with series summed in 512 bits.
 * Counter-clockwise arcs have positive area and clockwise ones negative. The containment table
 * uses slices smaller and larger than a half disc, a full circle and a straight arc.
 */
#include "math/geometry/CircleSlice.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/tests/RandomRounds.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace geom
{
namespace
{
using CircleSliceTest = kstest::AssertTest;

TEST_F(CircleSliceTest, Areas)
{
    const Circumference unit({0, 0}, 1);
    // A quarter slice is the sector pi / 4 less the triangle 1 / 2. The three-quarter slice is the
    // sector 3 pi / 4 plus that triangle, negative when clockwise. The far row has the same area
    // at a centre a million units out.
    struct Row
    {
        const char* name;
        Arc arc;
        double area;
    } rows[] = {
        {"half_ccw", Arc(unit, k_Azimuth_0, k_Azimuth_180, k_CCW), k_Pi / 2},
        {"half_cw", Arc(unit, k_Azimuth_0, k_Azimuth_180, k_CW), -k_Pi / 2},
        {"straight", Arc(Point(0, 0), Point(2, 0)), 0},
        {"point", Arc(Point(1, 1)), 0},
        {"quarter_ccw", Arc(unit, k_Azimuth_0, k_Azimuth_90, k_CCW), k_Pi / 4 - 0.5},
        {"three_quarters_cw", Arc(unit, k_Azimuth_0, k_Azimuth_90, k_CW), -(3 * k_Pi / 4 + 0.5)},
        {"full_circle_ccw", Arc(Circumference({5, 5}, 2), k_Azimuth_30, k_CCW), 4 * k_Pi},
        {"far_three_quarters_cw",
         Arc(Circumference({1e6, -1e6}, 1), k_Azimuth_0, k_Azimuth_90, k_CW),
         -(3 * k_Pi / 4 + 0.5)},
    };
    for (const Row& r : rows)
    {
        EXPECT_NEAR(r.area, CircleSlice(r.arc).GetArea().GetValue(), 1e-9) << r.name;
        // Reversed travel flips the sign.
        EXPECT_NEAR(-r.area, CircleSlice(r.arc.GetReversed()).GetArea().GetValue(), 1e-9) << r.name;
    }
}

// The series of sweep - sin (sweep), in 512-bit floating point.
mpf_class SweepMinusSine(const mpf_class& x)
{
    // The sum leaves out the leading x, which would cancel against the sweep. At k = 1 the term is
    // -x^3 / 6, and subtracting it adds x^3 / 6, the first term of the difference.
    mpf_class term(x, 512), sum(0, 512);
    for (int k = 1; k < 60; ++k)
    {
        term *= -x * x / ((2 * k) * (2 * k + 1));
        sum -= term;
    }
    return sum;
}

// 4 atan (t) for |t| < 0.2 by its series, in 512-bit floating point.
mpf_class FourArcTangent(const mpf_class& t)
{
    // With |t| below 0.2 each power is at least 25 times smaller than the last, so 200 terms reach
    // well past 512 bits.
    mpf_class power(t, 512), sum(0, 512);
    for (int k = 0; k < 200; ++k)
    {
        sum += power / (2 * k + 1);
        power *= -t * t;
    }
    return 4 * sum;
}

// Slices of near-straight arcs against R^2 / 2 (sweep - sin (sweep)) computed
// in 512 bits: the sector and the triangle of such a slice agree in most of
// their digits.
TEST_F(CircleSliceTest, AreasOfNearlyStraightArcs)
{
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> exponent(-9, -1);
    for (int round = 0; round < k_RandomRounds / 4; ++round)
    {
        const Point start(unit(random) * 1000, unit(random) * 1000);
        const Point end = start + Vector(1 + unit(random) * 0.5, unit(random));
        // This is the tangent of a quarter of the sweep, at most 0.1 in size. The height passed
        // below is t / 2 chord lengths, so 2 h / chord gives |t| back, within the range of
        // FourArcTangent.
        const double t = unit(random) * std::pow(10.0, exponent(random));
        const Segment chord(start, end);
        const Arc arc(chord, chord.GetLength() * (t / 2));
        if (arc.IsSegment(arc.GetEpsilon()))
            continue;
        const mpq_class dx = mpq_class(end.m_X) - start.m_X, dy = mpq_class(end.m_Y) - start.m_Y;
        // The squared chord comes from the exact end points, as a rounded length would spoil the
        // reference.
        const mpf_class c2(dx * dx + dy * dy, 512);
        const mpf_class h(std::fabs(arc.GetHeight().GetValue()), 512);
        // The radius follows from height and chord: a chord of 6 with height 1 gives (1 + 36 / 4)
        // / 2 = 5.
        const mpf_class r = (h + c2 / (4 * h)) / 2;
        const mpf_class sweep = FourArcTangent(2 * h / sqrt(c2));
        const double expected = mpf_class(r * r / 2 * SweepMinusSine(sweep)).get_d();
        const double got = CircleSlice(arc).GetArea().GetValue();
        // The tolerance is relative because these areas can be tiny, and a fixed one would accept
        // almost any answer for them.
        EXPECT_NEAR(arc.IsCCW() ? expected : -expected, got, 1e-12 * expected) << round;
    }
}

TEST_F(CircleSliceTest, Containment)
{
    // Counter-clockwise from (3, 0) to (-3, 0) over the top, centre (0, -4).
    const CircleSlice small(Arc(Segment({3, 0}, {-3, 0}), -1));
    // Height 9 over the same chord also gives radius 5, but with the centre above the chord, so
    // the slice is more than half the disc.
    const CircleSlice big(Arc(Segment({3, 0}, {-3, 0}), -9));
    const CircleSlice circle(Arc(Circumference({0, 0}, 1), k_Azimuth_0, k_CW));
    const CircleSlice straight(Arc(Point(0, 0), Point(2, 0)));
    struct Row
    {
        const char* name;
        // The rows refer to the slices declared above, which must therefore outlive the table.
        const CircleSlice& slice;
        Point p;
        double accuracy;
        bool inside;
    } rows[] = {
        {"inside_small", small, {0, 0.5}, 0, true},
        {"on_the_chord", small, {1, 0}, 0, true},
        {"below_the_chord_within_the_accuracy", small, {1, -0.01}, 0.01, true},
        {"below_the_chord", small, {1, -0.5}, 0, false},
        {"above_the_arc", small, {0, 1.2}, 0.1, false},
        {"on_the_arc_within_the_accuracy", small, {0, 1.05}, 0.1, true},
        // The big arc's centre is (0, 4): its slice is the disc above the chord.
        {"big_above_the_centre", big, {0, 5}, 0, true},
        {"big_below_the_chord", big, {0, -0.5}, 0, false},
        {"big_outside_the_disc", big, {6, 4}, 0, false},
        {"circle_inside", circle, {0.5, 0.5}, 0, true},
        {"circle_outside", circle, {1, 1}, 0, false},
        {"straight_off_the_chord", straight, {1, 0.5}, 0.1, false},
        {"straight_on_the_chord", straight, {1, 0.05}, 0.1, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.inside, r.slice.Contains(r.p, r.accuracy)) << r.name;

    EXPECT_TRUE(circle.IsCircle());
    EXPECT_FALSE(small.IsCircle());
    Circle disc({9, 9}, 9);
    EXPECT_TRUE(small.GetCircle().GetCenter().IsEqualTo(Point(0, -4), 1e-12));
    // The call must overwrite the unrelated disc set up above, which the next check confirms.
    EXPECT_TRUE(circle.IsCircle(&disc));
    EXPECT_TRUE(disc.GetCenter().IsEqualTo(Point(0, 0), 1e-12));
    EXPECT_EQ(small.GetArc().GetRoughBBox().GetExpanded(0.5), GetExpandedBBox_T(small, 0.5));
    // One call with a negative accuracy raises both reports, so both are announced first.
    ExpectAssert("CircleSlice", "accuracy >= 0", 1);
    ExpectAssert("GeomStl", "expansion >= k_NullUnit", 1);
    small.Contains(Point(0, 0.5), -1);
}
} // namespace
} // namespace geom
