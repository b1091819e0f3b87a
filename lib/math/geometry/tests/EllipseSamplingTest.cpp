// Ellipse sampling: whole and partial ellipses, parameters through 2 pi, mirrored ratios,
// the accuracy of every chord, and the non-uniform scaling of arcs and poly-arcs.
#include "math/geometry/EllipseSampling.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/ScalingAbout.h"
#include "math/geometry/Segment.h"
#include "math/geometry/tests/PolyArcChecks.h"
#include "math/geometry/tests/RandomRounds.h"
#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace geom
{
namespace
{
using EllipseSamplingTest = kstest::AssertTest;

// The double nearest to 2 pi. Given as the end parameter with start 0 it asks for the whole
// ellipse, and the parameter helpers below use it to shift by one turn.
constexpr double k_TwoPi_ = 6.283185307179586;

// The chain goes in open, so a test that finds k_Closed knows the sampler set it. The major axis
// is the vector m, the minor one is m turned by +90 degrees and multiplied by k. An accuracy of 0
// or below selects the sampler's default.
PolyArc Sample(const Point& c, const Vector& m, double k, double s, double e, double accuracy)
{
    PolyArc out(k_Open);
    ApproximateEllipse_G(out, c, m, k, Angle::FromRadians(s), Angle::FromRadians(e), accuracy);
    return out;
}

// The ellipse's parameter of a point on it (or near it), in [0, 2 pi).
double ParameterOf(const Point& p, const Point& c, const Vector& m, double k)
{
    const Vector d = p - c;
    const double mm = m.GetScalarProductWith(m);
    // Undoes EllipsePoint: the projection on m over |m| squared is cos t, and the cross product
    // gives k sin t, so dividing by k leaves sin t for either sign of k. With m = (4, 0), k = 0.5
    // and the point (0, 2) from the centre, x = 0 and y = 8 / 16 / 0.5 = 1, so t is pi / 2. Both m
    // and k must be nonzero.
    const double x = d.GetScalarProductWith(m) / mm;
    const double y = m.GetVectorProductWith(d) / mm / k;
    const double t = std::atan2(y, x);
    return t < 0 ? t + k_TwoPi_ : t;
}

// A negative k flips the minor axis, so growing t then runs clockwise.
Point EllipsePoint(const Point& c, const Vector& m, double k, double t)
{
    return c + m * std::cos(t) + Vector(-m.m_Y, m.m_X) * (k * std::sin(t));
}

// The largest distance of the true ellipse from each chord, sampled densely
// over the chord's own parameter range.
double LargestChordDeviation(const PolyArc& chain, const Point& c, const Vector& m, double k)
{
    // An empty chain leaves this at 0 and passes any bound, so callers check the chain itself
    // separately.
    double largest = 0;
    for (const Arc& a : chain.GetArcs())
    {
        const double t1 = ParameterOf(a.GetStart(), c, m, k);
        // A chord spans less than half a turn, whichever way the chain runs.
        double t2 = ParameterOf(a.GetEnd(), c, m, k);
        // Brings both ends onto one continuous stretch. A chord from 6.2 to 0.1 differs by 6.1,
        // more than pi, so its end becomes about 6.383. Without this the samples would run the
        // long way round and report a huge deviation.
        if (t2 - t1 > k_TwoPi_ / 2)
            t2 -= k_TwoPi_;
        else if (t1 - t2 > k_TwoPi_ / 2)
            t2 += k_TwoPi_;
        const Segment chord = a.GetStartEndSegment();
        // The 63 inner samples suffice, since both ends of the range are the chord's own ends.
        for (int i = 1; i < 64; ++i)
        {
            const Point q = EllipsePoint(c, m, k, t1 + (t2 - t1) * i / 64);
            largest = std::max(largest, std::sqrt(chord.GetDistanceSquareTo(q).GetValue()));
        }
    }
    return largest;
}

TEST_F(EllipseSamplingTest, CircleIsSymmetricAndWithinTheAccuracy)
{
    const PolyArc circle = Sample(Point(0, 0), Vector(1, 0), 1, 0, k_TwoPi_, 0.01);
    EXPECT_VALID_CHAIN(circle, k_Closed);
    // The points of a closed chain do not repeat the start at the end, so the closing point is
    // read from the last arc instead.
    const std::vector<Point> points = circle.GetPoints();
    EXPECT_SAME_POINT(Point(1, 0), points.front());
    EXPECT_SAME_POINT(Point(1, 0), circle.GetArcs().back().GetEnd());
    // Exact doubles are compared, so mirrored samples must agree to the last bit. Points on an
    // axis still find themselves, because -0.0 and 0.0 compare equal.
    std::set<std::pair<double, double>> seen;
    for (const Point& p : points)
        seen.insert({p.m_X, p.m_Y});
    for (const Point& p : points)
    {
        EXPECT_TRUE(seen.count({p.m_X, -p.m_Y})) << p.m_X << ", " << p.m_Y;
        EXPECT_TRUE(seen.count({-p.m_X, p.m_Y})) << p.m_X << ", " << p.m_Y;
    }
    for (const Arc& a : circle.GetArcs())
    {
        // On a circle the arc strays furthest from its chord at the middle, so 1 minus the
        // midpoint's distance from the centre is the exact deviation. A bound of 0.01 allows
        // chords of about 0.283 radians, hence at least 23 of them.
        const Point mid = a.GetStartEndSegment().GetMidPoint();
        EXPECT_LE(1 - std::hypot(mid.m_X, mid.m_Y), 0.01);
    }
    EXPECT_LE(LargestChordDeviation(circle, Point(0, 0), Vector(1, 0), 1), 0.01);
    // A positive area means the chain runs counter-clockwise.
    EXPECT_GT(circle.GetArea().GetValue(), 0);
}

TEST_F(EllipseSamplingTest, WholeAndPartialRanges)
{
    const Point c(3, -2);
    const Vector m(2, 1);
    // An end 0.0005 short of a full turn still counts as the whole ellipse. The arcs must equal
    // those for exactly 2 pi, so no sliver is left at the joint.
    const PolyArc almost = Sample(c, m, 0.5, 0, k_TwoPi_ - 0.0005, 0);
    EXPECT_VALID_CHAIN(almost, k_Closed);
    EXPECT_EQ(Sample(c, m, 0.5, 0, k_TwoPi_, 0).GetArcs(), almost.GetArcs());

    const PolyArc quarter = Sample(c, m, 0.5, 0, 1.5707963267948966, 0);
    EXPECT_VALID_CHAIN(quarter, k_Open);
    EXPECT_SAME_POINT(c + m, quarter.GetStart());
    // The minor axis is 0.5 * (-1, 2) = (-0.5, 1), so the quarter ends at c + (-0.5, 1).
    const Point top = quarter.GetArcs().back().GetEnd();
    EXPECT_NEAR(c.m_X - 0.5, top.m_X, 1e-15);
    EXPECT_NEAR(c.m_Y + 1, top.m_Y, 1e-15);
}

TEST_F(EllipseSamplingTest, EqualParametersAndBadFormsGiveAnEmptyClosedChain)
{
    // Parameters 1 and 1.0005 are close enough to count as equal, which gives the single first
    // report. The zero major axis and the zero ratio give the two reports of bad form.
    ExpectAssert("EllipseSampling", "!\"Ellipse has same start and end params\"", 1);
    ExpectAssert("EllipseSampling", "!\"Ellipse has bad form\"", 2);
    for (const PolyArc& p : {Sample(Point(0, 0), Vector(1, 0), 0.5, 1, 1.0005, 0),
                             Sample(Point(0, 0), Vector(0, 0), 0.5, 0, 1, 0),
                             Sample(Point(0, 0), Vector(1, 0), 0, 0, 1, 0)})
    {
        EXPECT_TRUE(p.empty());
        // The chain went in open, so the sampler must set the mode even when it produces no arcs.
        EXPECT_EQ(k_Closed, p.GetOpenClosed());
    }
}

TEST_F(EllipseSamplingTest, DefaultAccuracyFollowsTheMajorAxisAndTheRatio)
{
    const Point c(1, 1);
    const Vector m(6, 8); // |M| = 10
    // With |M| = 10 the default acts as 0.075 for ratio 0.5 and as 0.15 for ratio 2, so it does
    // not simply grow in proportion to the ratio. The later checks show that a negative accuracy
    // selects it too and that the ratio's sign does not matter.
    EXPECT_EQ(Sample(c, m, 0.5, 0, k_TwoPi_, 0.075).GetArcs(),
              Sample(c, m, 0.5, 0, k_TwoPi_, 0).GetArcs());
    EXPECT_EQ(Sample(c, m, 2, 0, k_TwoPi_, 0.15).GetArcs(),
              Sample(c, m, 2, 0, k_TwoPi_, -1).GetArcs());
    EXPECT_EQ(Sample(c, m, -0.5, 0.3, 2, 0.075).GetArcs(), Sample(c, m, -0.5, 0.3, 2, 0).GetArcs());
}

TEST_F(EllipseSamplingTest, ArcThroughParameterZeroRunsForward)
{
    const Point c(0, 0);
    const Vector m(4, 0);
    // An end below the start means going on through 2 pi: the range covers 0.5 + 2 pi - 5.5, about
    // 1.283 radians.
    const PolyArc arc = Sample(c, m, 0.5, 5.5, 0.5, 0.001);
    EXPECT_VALID_CHAIN(arc, k_Open);
    const std::vector<Point> points = arc.GetPoints();
    EXPECT_GT(points.size(), 3u);
    EXPECT_NEAR(4 * std::cos(5.5), points.front().m_X, 1e-12);
    EXPECT_NEAR(4 * std::cos(0.5), points.back().m_X, 1e-12);
    EXPECT_NEAR(2 * std::sin(0.5), points.back().m_Y, 1e-12);
    // Only the short way through parameter 0, never the rest of the ellipse.
    for (const Point& p : points)
    {
        const double t = ParameterOf(p, c, m, 0.5);
        EXPECT_TRUE(t >= 5.5 - 1e-12 || t <= 0.5 + 1e-12) << t;
    }
    EXPECT_LE(LargestChordDeviation(arc, c, m, 0.5), 0.001);
}

TEST_F(EllipseSamplingTest, NegativeRatioMirrorsTheEllipse)
{
    const Point c(0, 0);
    const Vector m(3, 0);
    const PolyArc mirrored = Sample(c, m, -0.5, 0, k_TwoPi_, 0.001);
    const PolyArc plain = Sample(c, m, 0.5, 0, k_TwoPi_, 0.001);
    EXPECT_VALID_CHAIN(mirrored, k_Closed);
    ASSERT_EQ(plain.size(), mirrored.size());
    // Guards against a comparison of just a few points, which would say little about the
    // mirroring.
    EXPECT_GT(mirrored.size(), 40);
    const std::vector<Point> a = plain.GetPoints();
    const std::vector<Point> b = mirrored.GetPoints();
    // Both chains take the same parameters in the same order, so point i differs exactly in the
    // sign of y. That reverses the sense of travel and with it the sign of the area.
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(Point(a[i].m_X, -a[i].m_Y), b[i]);
    EXPECT_NEAR(-plain.GetArea().GetValue(), mirrored.GetArea().GetValue(), 1e-12);
    EXPECT_LE(LargestChordDeviation(mirrored, c, m, -0.5), 0.001);
}

TEST_F(EllipseSamplingTest, EveryChordLiesWithinTheAccuracy)
{
    // The fixed seed repeats the same cases on every run, so a reported round can be reproduced.
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < k_RandomRounds / 200; ++round)
    {
        const Point c(2000 * unit(random) - 1000, 2000 * unit(random) - 1000);
        // Lengths range from 0.1 to 1000, spread evenly over the powers of ten.
        const double length = std::pow(10.0, 4 * unit(random) - 1);
        const double turn = k_TwoPi_ * unit(random);
        const Vector m(length * std::cos(turn), length * std::sin(turn));
        const double k = (unit(random) < 0.5 ? -1 : 1) * (0.05 + 2 * unit(random));
        const double s = k_TwoPi_ * unit(random);
        // Every fourth round is a whole ellipse from an arbitrary start, with an end that may
        // exceed 2 pi. In the others the end is often below the start, which covers ranges through
        // parameter 0.
        const double e = round % 4 == 0 ? s + k_TwoPi_ : k_TwoPi_ * unit(random);
        // Nearly equal parameters can count as the same and give an empty chain with a report,
        // which this test does not expect.
        if (std::fabs(e - s) < 0.01)
            continue;
        const double accuracy = length * std::pow(10.0, -1 - 4 * unit(random));
        const PolyArc p = Sample(c, m, k, s, e, accuracy);
        EXPECT_VALID_CHAIN(p, round % 4 == 0 ? k_Closed : k_Open);
        // The second term absorbs the rounding of coordinates far from the origin. Near 1000
        // doubles are about 1.1e-13 apart, while the slack for length 0.1 is 1e-10.
        EXPECT_LE(LargestChordDeviation(p, c, m, k), accuracy * (1 + 1e-9) + 1e-9 * length)
            << "round " << round;
    }
}

TEST_F(EllipseSamplingTest, TinyAccuracyStopsAtTheSampleLimit)
{
    // One report for the whole ellipse and one for the partial range.
    ExpectAssert("EllipseSampling", "samples.size() < k_MaxEllipseSamples", 2);
    for (const PolyArc& p : {Sample(Point(0, 0), Vector(1, 0), 0.5, 0, k_TwoPi_, 1e-300),
                             Sample(Point(0, 0), Vector(1, 0), 0.5, 0.5, 3, 1e-300)})
    {
        EXPECT_VALID_CHAIN(p, p.GetOpenClosed());
        // A symmetric insertion can add four samples at once, so the count may stop a little to
        // either side of the limit. The chain must still be valid there.
        EXPECT_GE(p.size() + 4, static_cast<int>(k_MaxEllipseSamples));
        EXPECT_LE(p.size(), static_cast<int>(k_MaxEllipseSamples) + 4);
    }
}

TEST_F(EllipseSamplingTest, SymmetricSampleOutsideTheFirstQuarterIsReported)
{
    ExpectAssert("EllipseSampling", "angle > 0 && angle < k_Pi/2.0", 1);
    EllipseSampleMap samples;
    // The angle 2 lies beyond pi / 2, about 1.571. It is reported, yet the sample and its mirror
    // images are still stored, four in all.
    InsertEllipseSample_G(2, true, {std::cos(2), std::sin(2)}, samples);
    EXPECT_EQ(4u, samples.size());
}

TEST_F(EllipseSamplingTest, ChordDeviation)
{
    // The quarter of the unit circle strays 1 - cos 45 degrees from its chord.
    EXPECT_NEAR(1 - std::sqrt(0.5), GetEllipseChordDeviation_G(1, 1, 1, 0, 0, 1), 1e-15);
    // Taken the other way round, the tangent parallel to the chord touches the far side.
    EXPECT_NEAR(1 + std::sqrt(0.5), GetEllipseChordDeviation_G(1, 1, 0, 1, 1, 0), 1e-15);
    ExpectAssert("EllipseSampling", "major_len > 0 && minor_len > 0", 1);
    ExpectAssert("EllipseSampling", "norm_factor > 0", 1);
    // The result -1 marks a failure, as a deviation is not negative. Here the minor length is
    // negative; in the next call start and end coincide, so there is no chord to measure from.
    EXPECT_EQ(-1, GetEllipseChordDeviation_G(1, -1, 1, 0, 0, 1));
    EXPECT_EQ(-1, GetEllipseChordDeviation_G(1, 1, 1, 0, 1, 0));
}

// The circle arcs of the scaling cases, all of radius 2 around (1, 1).
Arc CircleArc(double from_degrees, double to_degrees, Direction d)
{
    // The direction decides which part of the circle is meant: 30 to 120 degrees is a quarter
    // counter-clockwise but three quarters clockwise.
    return Arc(Circumference(Point(1, 1), Unit(2)), Azimuth(k_Degrees, from_degrees),
               Azimuth(k_Degrees, to_degrees), d);
}

// Every point of the image lies on the scaled circle and, scaled back, in the
// arc's sweep; the image runs from the scaled start to the scaled end.
void ExpectImageOf(const Arc& arc, const PolyArc& image, const Point& center, double sx, double sy,
                   double accuracy)
{
    EXPECT_SAME_POINT(arc.GetStart().GetScaledAbout(center, sx, sy), image.GetStart());
    EXPECT_SAME_POINT(arc.GetEnd().GetScaledAbout(center, sx, sy), image.GetArcs().back().GetEnd());
    const Point c = arc.GetCenter().GetScaledAbout(center, sx, sy);
    // The ratio sy / sx makes this hold for negative factors as well. For radius 2, sx = -1.5 and
    // sy = 1, m is (-3, 0) and the ratio -2/3, which gives the minor axis (0, 2), just the radius
    // times sy.
    const Vector m(arc.GetRadius().GetValue() * sx, 0);
    for (const Point& p : image.GetPoints())
    {
        const Point back = p.GetScaledAbout(center, 1 / sx, 1 / sy);
        EXPECT_NEAR(arc.GetRadius().GetValue(), (back - arc.GetCenter()).GetLength().GetValue(),
                    1e-12);
        EXPECT_TRUE(arc.IsInSweep(back, Unit(1e-9)));
    }
    EXPECT_LE(LargestChordDeviation(image, c, m, sy / sx), accuracy * (1 + 1e-9));
}

TEST_F(EllipseSamplingTest, ScaledArcIsTheImageFromItsStartToItsEnd)
{
    const Point center(-3, 2);
    // The cases cover both directions, a sweep through azimuth 0, mirroring in either axis and a
    // nearly full circle. The last arc spans 0.02 degrees, about 0.00035 radians: less than the
    // parameter difference that counts as equal above, yet its image must be an open chain with
    // both ends in place.
    const struct
    {
        Arc arc;
        double sx, sy;
    } cases[] = {
        {CircleArc(30, 120, k_CCW), 2, 1},    {CircleArc(30, 120, k_CW), 2, 1},
        {CircleArc(300, 40, k_CCW), 0.5, 3},  {CircleArc(40, 300, k_CW), 2, -3},
        {CircleArc(10, 350, k_CCW), -1.5, 1}, {CircleArc(100, 100.02, k_CCW), 2, 1},
    };
    for (const auto& c : cases)
    {
        const PolyArc image = c.arc.GetScaledToPolyArc(center, c.sx, c.sy, Unit(0.001));
        EXPECT_VALID_CHAIN(image, k_Open);
        ExpectImageOf(c.arc, image, center, c.sx, c.sy, 0.001);
    }
}

TEST_F(EllipseSamplingTest, ScaledFullCircleIsTheWholeEllipse)
{
    const Point center(0, 0);
    for (Direction d : {k_CCW, k_CW})
    {
        // Starting at 60 degrees shows that the closed image begins at the circle's own start, not
        // at parameter 0 of the ellipse.
        const Arc circle(Circumference(Point(1, 1), Unit(2)), k_Azimuth_60, d);
        for (const auto& [sx, sy] : {std::pair{2.0, 1.0}, std::pair{2.0, -3.0}})
        {
            const PolyArc image = circle.GetScaledToPolyArc(center, sx, sy, Unit(0.001));
            EXPECT_VALID_CHAIN(image, k_Closed);
            EXPECT_SAME_POINT(circle.GetStart().GetScaledAbout(center, sx, sy), image.GetStart());
            // The area of the scaled disc, its sign turned by the direction and the mirror.
            const double sign = (d == k_CCW ? 1 : -1) * (sx * sy > 0 ? 1 : -1);
            // For factors 2 and -3 a counter-clockwise circle gives about -75.4, with a tolerance
            // of 0.24 for the area the chords cut off.
            EXPECT_NEAR(sign * 4 * 3.141592653589793 * std::fabs(sx * sy),
                        image.GetArea().GetValue(), 0.01 * 4 * std::fabs(sx * sy));
        }
    }
}

TEST_F(EllipseSamplingTest, ScalingWithEqualOrZeroFactors)
{
    const Arc circle(Circumference(Point(1, 1), Unit(2)), k_Azimuth_0, k_CCW);
    const PolyArc same = circle.GetScaledToPolyArc(Point(0, 0), 3, 3, k_NullUnit);
    EXPECT_VALID_CHAIN(same, k_Closed);
    // Equal factors keep a circle a circle, so the image is one exact arc without sampling.
    EXPECT_EQ(std::vector<Arc>{circle.GetScaled(ScalingAbout(Point(0, 0), 3))}, same.GetArcs());

    ExpectAssert("EllipseSampling", "x_scale != 0.0 && y_scale != 0.0", 2);
    const Arc quarter = CircleArc(0, 90, k_CCW);
    // The quarter runs from (3, 1) to (1, 3). A zero x factor flattens it to the straight piece
    // from (0, 2) to (0, 6), after a report.
    const PolyArc flat = quarter.GetScaledToPolyArc(Point(0, 0), 0, 2, k_NullUnit);
    EXPECT_VALID_CHAIN(flat, k_Open);
    EXPECT_EQ(std::vector<Arc>{Arc(Point(0, 2), Point(0, 6))}, flat.GetArcs());
    // The full circle starts and ends at (3, 1), which lands on (6, 0), so the flattened image
    // shrinks to one closed point arc.
    const PolyArc dot = circle.GetScaledToPolyArc(Point(0, 0), 2, 0, k_NullUnit);
    EXPECT_VALID_CHAIN(dot, k_Closed);
    EXPECT_EQ(std::vector<Arc>{Arc(Point(6, 0))}, dot.GetArcs());

    // A point and a straight arc map exactly to one arc of their kind and need no chords.
    const PolyArc point = Arc(Point(1, 2)).GetScaledToPolyArc(Point(0, 0), 2, 3, k_NullUnit);
    EXPECT_EQ(std::vector<Arc>{Arc(Point(2, 6))}, point.GetArcs());
    const PolyArc straight =
        Arc(Point(1, 2), Point(2, 2)).GetScaledToPolyArc(Point(0, 0), 2, 3, k_NullUnit);
    EXPECT_EQ(std::vector<Arc>{Arc(Point(2, 6), Point(4, 6))}, straight.GetArcs());
}

TEST_F(EllipseSamplingTest, PolyArcScaledByTwoFactors)
{
    // A square of side 2 whose bottom side bulges out by a half circle.
    const std::vector<Arc> arcs{Arc(Segment(Point(0, 0), Point(2, 0)), Unit(-1)),
                                Arc(Point(2, 0), Point(2, 2)), Arc(Point(2, 2), Point(0, 2)),
                                Arc(Point(0, 2), Point(0, 0))};
    const PolyArc p(k_Closed, arcs);
    const PolyArc scaled = p.GetScaled(Point(1, 1), 2, 1, Unit(0.001));
    EXPECT_VALID_CHAIN(scaled, k_Closed);
    // Unequal factors turn the bulging side into chords, so no arc of the result keeps a height.
    for (const Arc& a : scaled.GetArcs())
        EXPECT_EQ(k_NullUnit, a.GetHeight());
    // The area of 4 + pi / 2 doubles to about 11.14; the tolerance is the accuracy times a rough
    // bound on the outline's length.
    EXPECT_NEAR(2 * p.GetArea().GetValue(), scaled.GetArea().GetValue(), 0.001 * 12);
    EXPECT_SAME_POINT(Point(-1, 0), scaled.GetStart());

    const PolyArc open(k_Open, std::vector<Arc>(arcs.begin(), arcs.begin() + 2));
    const PolyArc mirrored = open.GetScaled(Point(1, 1), -1, 2, Unit(0.001));
    EXPECT_VALID_CHAIN(mirrored, k_Open);
    // The open chain ends at (2, 2), which is (1, 1) from the centre and becomes (-1, 2), hence
    // (0, 3).
    EXPECT_SAME_POINT(Point(0, 3), mirrored.GetArcs().back().GetEnd());

    const PolyArc uniform = p.GetScaled(Point(1, 1), 2, 2, Unit(0.001));
    EXPECT_EQ(p.GetScaled(ScalingAbout(Point(1, 1), 2)).GetArcs(), uniform.GetArcs());
    // Equal factors must not go through sampling, so the half circle is still an arc.
    EXPECT_NE(k_NullUnit, uniform.GetArcs()[0].GetHeight());

    // A full circle inside an open chain: its image ends where it starts, and
    // the chain goes on from there.
    const Arc loop(Circumference(Point(0, 0), Unit(1)), k_Azimuth_0, k_CCW);
    const PolyArc through(k_Open, std::vector<Arc>{Arc(Point(-2, 0), Point(1, 0)), loop,
                                                   Arc(Point(1, 0), Point(3, 0))});
    const PolyArc image = through.GetScaled(Point(0, 0), 2, 1, Unit(0.001));
    EXPECT_VALID_CHAIN(image, k_Open);
    const std::vector<Point> points = image.GetPoints();
    // The point (2, 0) appears where the loop's image begins and again where it closes, and both
    // must be the same doubles for the joints to be exact.
    EXPECT_EQ(2, std::count(points.begin(), points.end(), Point(2, 0)));
    std::vector<Point> ring = loop.GetScaledToPolyArc(Point(0, 0), 2, 1, Unit(0.001)).GetPoints();
    // The image of the loop alone is closed and its points omit the repeated start. Inside the
    // open chain that point is present, so it is added before comparing.
    ring.push_back(ring.front());
    EXPECT_EQ(ring, std::vector<Point>(points.begin() + 1, points.end() - 1));
    EXPECT_EQ(Point(6, 0), points.back());
    // Dividing x by its factor 2 maps the ellipse back to the unit circle. The first and last
    // points belong to the straight pieces and are left out.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_NEAR(1, std::hypot(points[i].m_X / 2, points[i].m_Y), 1e-12);

    const PolyArc circle(Circumference(Point(0, 0), Unit(1)), k_CCW, k_Azimuth_90);
    const PolyArc ellipse = circle.GetScaled(Point(0, 0), 3, 1, Unit(0.001));
    EXPECT_VALID_CHAIN(ellipse, k_Closed);
    EXPECT_NEAR(3 * 3.141592653589793, ellipse.GetArea().GetValue(), 0.02);
}
} // namespace
} // namespace geom
