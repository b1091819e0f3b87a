/*
 * Pins down the arithmetic of vectors, points, distance records and point lists, often to the last
 * bit, so that a rewrite which rounds differently shows up. Most tests walk a table of named rows,
 * and the name is printed when a row fails. Calls with null vectors, zero divisors or negative
 * accuracies must both raise the announced reports and return a fixed fallback, so each
 * ExpectAssert precedes its call. The point merge is also compared with a plain scan written here
 * as the reference.
 */
#include "kscore/testing/AssertRecorder.h"
#include "kscore/testing/SameBits.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Point.h"
#include "math/geometry/PointList.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"
#include "rodude/ksutils/MakeVector_T.h"

#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace geom
{
namespace
{
using VectorTest = kstest::AssertTest;
using PointListTest = kstest::AssertTest;

TEST_F(VectorTest, AxisShortcutsAreExact)
{
    // Azimuths run from 0 up to a full turn: atan2 gives -pi / 4 for (1, -1), and adding k_TwoPi
    // makes it 7 pi / 4. Each quadrant includes the axis it starts at, so +y belongs to 2 and -x
    // to 3.
    struct Row
    {
        const char* name;
        Vector v;
        double length;
        double azimuth;
        int quadrant;
    } rows[] = {
        {"plus_x", {5, 0}, 5, 0, 1},
        {"plus_y", {0, 5}, 5, k_Azimuth_90.GetRadians(), 2},
        {"minus_x", {-2, 0}, 2, k_Pi, 3},
        {"minus_y", {0, -3}, 3, k_Azimuth_270.GetRadians(), 4},
        {"through_square_root", {3, 4}, 5, std::atan2(4.0, 3.0), 1},
        {"fourth_diagonal", {1, -1}, std::sqrt(2.0), std::atan2(-1.0, 1.0) + k_TwoPi, 4},
        {"third_diagonal", {-1, -1}, std::sqrt(2.0), std::atan2(-1.0, -1.0) + k_TwoPi, 3},
        {"second_open", {-1, 2}, std::sqrt(5.0), std::atan2(2.0, -1.0), 2},
    };
    for (const Row& r : rows)
    {
        EXPECT_BITS_EQ(r.length, r.v.GetLength().GetValue()) << r.name;
        EXPECT_BITS_EQ(r.azimuth, r.v.GetAzimuth().GetRadians()) << r.name;
        EXPECT_EQ(r.quadrant, r.v.GetQuadrant()) << r.name;
    }
    // Length and quadrant of the null vector are defined without a report; its azimuth is not, as
    // a later test shows.
    EXPECT_EQ(1, k_NullVector.GetQuadrant());
    EXPECT_BITS_EQ(0.0, k_NullVector.GetLength().GetValue());
    // The +y axis direction is exactly pi/2.
    EXPECT_BITS_EQ(1.5707963267948966, Vector(0, 1).GetAzimuth().GetRadians());
}

TEST_F(VectorTest, ResizeIsExactOnTheAxes)
{
    // The square of 1e-300 underflows to 0, so the "right" row fails if the length goes through a
    // square root of squares. The slanted row fixes the order of operations: the ratio 10 / 5
    // comes first and then scales each coordinate.
    struct Row
    {
        const char* name;
        Vector v;
        double length;
        Vector expected;
    } rows[] = {
        {"down", {0, -7}, 2, {0, -2}},
        {"left", {-3, 0}, 2, {-2, 0}},
        {"right", {1e-300, 0}, 4, {4, 0}},
        {"slanted", {3, 4}, 10, {3 * (10 / 5.0), 4 * (10 / 5.0)}},
    };
    for (const Row& r : rows)
    {
        const Vector got = r.v.GetResized(r.length);
        EXPECT_BITS_EQ(r.expected.m_X, got.m_X) << r.name;
        EXPECT_BITS_EQ(r.expected.m_Y, got.m_Y) << r.name;
    }
    // The perpendicular points to the left of the vector, and its zero coordinate must be
    // positive.
    const Vector up = Vector(1, 0).GetPerpendicular(1);
    EXPECT_BITS_EQ(0.0, up.m_X);
    EXPECT_BITS_EQ(1.0, up.m_Y);
}

TEST_F(VectorTest, NullVectorReportsAndFallsBack)
{
    ExpectAssert("Vector", "!IsNull()", 1);
    ExpectAssert("Vector", "!\"This should never happen!\"", 1);
    EXPECT_BITS_EQ(0.0, k_NullVector.GetAzimuth().GetRadians());

    // One report for each of the two calls below; both return the null vector whatever length is
    // asked for.
    ExpectAssert("Vector", "*this != k_NullVector", 2);
    EXPECT_EQ(k_NullVector, k_NullVector.GetResized(3));
    EXPECT_EQ(k_NullVector, k_NullVector.GetPerpendicular(3));
}

TEST_F(VectorTest, QuadrantWithinATolerance)
{
    EXPECT_EQ(-1, Vector(0.05, 3).GetQuadrantWithin(0.1));
    // A coordinate exactly at the tolerance still counts as lying on the axis, which gives -1.
    EXPECT_EQ(-1, Vector(3, -0.1).GetQuadrantWithin(0.1));
    EXPECT_EQ(4, Vector(0.2, -3).GetQuadrantWithin(0.1));
    EXPECT_EQ(2, Vector(-0.2, 3).GetQuadrantWithin(0.1));
    EXPECT_EQ(3, Point(-1, -1).GetQuadrantWithin(0));
    // A negative tolerance lets an axis through to the sign test.
    EXPECT_EQ(2, Vector(0, 5).GetQuadrantWithin(-1));

    // With tolerance -1 even the null vector passes the axis check and reaches the sign test,
    // which finds no quadrant, reports twice and returns -1.
    ExpectAssert("Vector", "sx != base::k_Zero || sy != base::k_Zero", 1);
    ExpectAssert("Vector", "!\"This should never happen!\"", 1);
    EXPECT_EQ(-1, k_NullVector.GetQuadrantWithin(-1));
}

TEST_F(VectorTest, DivisionMultipliesByTheReciprocal)
{
    // 5 / 3 and 5 * (1 / 3) differ in the last bit.
    ASSERT_NE(5.0 / 3.0, 5.0 * (1.0 / 3.0));
    const Vector v = Vector(5, 7) / 3;
    EXPECT_BITS_EQ(5.0 * (1.0 / 3.0), v.m_X);
    EXPECT_BITS_EQ(7.0 * (1.0 / 3.0), v.m_Y);

    // The division is reported but still carried out: 1 x (1 / 0) is infinite. The y coordinate
    // would be 0 x infinity, which is NaN, so x alone is checked.
    ExpectAssert("Vector", "div", 1);
    EXPECT_TRUE(std::isinf((Vector(1, 0) / 0).m_X));
}

TEST_F(VectorTest, RotationUsesExactQuarterTurns)
{
    const Vector v(2, 3);
    const Vector quarter = v.GetRotated(k_Degree_90);
    EXPECT_BITS_EQ(-3.0, quarter.m_X);
    EXPECT_BITS_EQ(2.0, quarter.m_Y);
    // The second argument reverses the turn: (2, 3) goes to (3, -2) instead of (-3, 2).
    const Vector back = v.GetRotated(k_Degree_90, true);
    EXPECT_BITS_EQ(3.0, back.m_X);
    EXPECT_BITS_EQ(-2.0, back.m_Y);
    Vector w = v;
    w.Rotate(k_Degree_180);
    EXPECT_EQ(Vector(-2, -3), w);
    EXPECT_BITS_EQ(1.5, v.GetSlope());
    // A vertical vector has slope 0 rather than infinity, and a horizontal one has inverse slope
    // 0, so callers cannot tell these cases from a true zero by the value alone.
    EXPECT_BITS_EQ(0.0, Vector(0, 3).GetSlope());
    EXPECT_BITS_EQ(0.0, Vector(3, 0).GetInverseSlope());
    EXPECT_NEAR(k_Pi / 2, Vector(1, 0).GetAngleTo(Vector(0, 2), k_CCW).GetRadians(), 1e-15);
    EXPECT_TRUE(Vector(1, 0).IsAcuteTo(Vector(1, 5)));
    // A right angle does not count as acute.
    EXPECT_FALSE(Vector(1, 0).IsAcuteTo(Vector(0, 5)));
}

TEST_F(VectorTest, Parallelism)
{
    // Opposite vectors are parallel too, so two directions are at most 90 degrees apart and an
    // accuracy of 90 accepts every pair. The vector (1, 0.001) is about 0.057 degrees off the
    // axis: inside 1 degree, outside 0.
    struct Row
    {
        const char* name;
        Vector v, w;
        double degrees;
        bool expected;
    } angular[] = {
        {"quarter_turn_accuracy_accepts_all", {1, 0}, {0, 1}, 90, true},
        {"opposite_exactly", {1, 0}, {-1, 0}, 0, true},
        {"slightly_off_exact", {1, 0}, {1, 0.001}, 0, false},
        {"slightly_off_one_degree", {1, 0}, {1, 0.001}, 1, true},
        {"nearly_opposite_one_degree", {1, 0}, {-1, 0.001}, 1, true},
        {"perpendicular_one_degree", {1, 0}, {0, 1}, 1, false},
        {"ten_degrees_apart", {1, 0}, {1, std::tan(0.1745)}, 5, false},
    };
    for (const Row& r : angular)
        EXPECT_EQ(r.expected, r.v.IsParallelTo(r.w, Angle(k_Degrees, r.degrees))) << r.name;

    // Here the accuracy is a length. The vector (0.005, 0.005) is about 0.0071 long, below 0.01,
    // so it counts as null and is parallel to anything. A sideways drift of 0.001 over length 1
    // passes at 0.01 and fails at 0.0001.
    struct LinearRow
    {
        const char* name;
        Vector v, w;
        double accuracy;
        bool expected;
    } linear[] = {
        {"short_vector_counts_as_null", {1, 0}, {0.005, 0.005}, 0.01, true},
        {"within_combined_angle", {1, 0}, {1, 0.001}, 0.01, true},
        {"outside_combined_angle", {1, 0}, {1, 0.001}, 0.0001, false},
        {"zero_accuracy_is_exact", {2, 0}, {1, 1e-12}, 0, false},
        {"zero_accuracy_exact_parallel", {2, 0}, {-1, 0}, 0, true},
    };
    for (const LinearRow& r : linear)
        EXPECT_EQ(r.expected, r.v.IsParallelTo(r.w, Unit(r.accuracy))) << r.name;

    // A negative accuracy is reported and answered with false.
    ExpectAssert("Vector", "accuracy >= k_Degree_0", 1);
    EXPECT_FALSE(Vector(1, 0).IsParallelTo(Vector(1, 1), Angle(k_Degrees, -1)));
}

TEST_F(VectorTest, PointToleranceShapes)
{
    // A square per coordinate for IsEqualTo, a disc for IsWithin; the
    // accuracy itself counts as inside.
    struct Row
    {
        const char* name;
        Point p, q;
        double accuracy;
        // For (0.9, 0.9) each coordinate is within 1, but the distance is about 1.27, so the two
        // checks disagree.
        bool equal, within;
    } rows[] = {
        {"diagonal_inside_square_outside_disc", {0, 0}, {0.9, 0.9}, 1, true, false},
        {"at_the_accuracy", {0, 0}, {1, 0}, 1, true, true},
        {"beyond_in_one_coordinate", {0, 0}, {1.0000001, 0}, 1, false, false},
        {"exact", {2, 3}, {2, 3}, 0, true, true},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.equal, r.p.IsEqualTo(r.q, r.accuracy)) << r.name;
        EXPECT_EQ(r.within, r.p.IsWithin(r.q, r.accuracy)) << r.name;
    }

    const Point p(1, 1);
    // The second argument is the best distance so far, and the smaller one is returned. The points
    // are 3 and 4 apart per axis, hence 5: it beats 7 but not 4.
    EXPECT_BITS_EQ(5.0, p.GetDistanceTo(Point(4, 5), 7).GetValue());
    EXPECT_BITS_EQ(4.0, p.GetDistanceTo(Point(4, 5), 4).GetValue());
    // A tie keeps the current distance.
    EXPECT_BITS_EQ(5.0, p.GetDistanceTo(Point(4, 5), 5).GetValue());
    // A negative current distance is reported and handed back unchanged.
    ExpectAssert("Point", "cur_distance >= k_NullUnit", 1);
    EXPECT_BITS_EQ(-1.0, p.GetDistanceTo(Point(4, 5), -1).GetValue());
}

TEST_F(VectorTest, DistanceRecordTies)
{
    const Point p(0, 0);
    // Same length, the link starting at (0, 0) orders first.
    const Distance other(Point(0, 1), Point(1, 1));
    // Both links are 1 long, so the tie is settled by the link order, and the new link replaces
    // the record because (0, 0) comes before (0, 1).
    const Distance fromP = p.GetDistanceTo(Point(1, 0), other);
    EXPECT_EQ(Segment(Point(0, 0), Point(1, 0)), fromP.GetLink());
    // The other way round the current record stays.
    const Distance current(Point(0, 0), Point(0, 1));
    EXPECT_EQ(current, Point(1, 1).GetDistanceTo(Point(2, 1), current));
    EXPECT_TRUE(Distance(Point(0, 0), Point(1, 0)) < Distance(Point(0, 1), Point(1, 1)));
    EXPECT_TRUE(Distance(Point(0, 1), Point(1, 1)) > Distance(Point(0, 0), Point(1, 0)));
    // Length decides before the links are looked at: 2 is less than 3.
    EXPECT_TRUE(Distance(Unit(2)) < Distance(Point(0, 0), Point(3, 0)));

    ExpectAssert("Point", "cur_distance.GetLength() >= k_NullUnit", 1);
    const Distance negative(Unit(-1));
    EXPECT_EQ(negative, p.GetDistanceTo(Point(3, 4), negative));
}

TEST_F(VectorTest, DistanceRecordConstructors)
{
    const Distance byLength(Unit(3));
    // A record made from a length alone still needs a link that agrees with it, so it gets one
    // from the origin up the y axis.
    EXPECT_EQ(Segment(Point(0, 0), Point(0, 3)), byLength.GetLink());
    EXPECT_BITS_EQ(3.0, byLength.GetLink().GetLength().GetValue());
    const Distance atPoint(Point(2, 5));
    EXPECT_BITS_EQ(0.0, atPoint.GetLength().GetValue());
    EXPECT_EQ(Segment(Point(2, 5)), atPoint.GetLink());
    const Distance link(Segment(Point(1, 1), Point(4, 5)));
    EXPECT_BITS_EQ(5.0, link.GetLength().GetValue());
    EXPECT_EQ(Segment(Point(4, 5), Point(1, 1)), link.GetReversed().GetLink());
    // Reversing swaps the ends of the link and must leave the length exactly as it was.
    EXPECT_EQ(link.GetLength(), link.GetReversed().GetLength());
}

TEST_F(VectorTest, MidpointsAndCentroidsHaveFixedForms)
{
    // The sums start from 0: negative zeros come out positive.
    const Point mid = GetMidPoint_G(Point(-0.0, 1), Point(-0.0, 4));
    EXPECT_BITS_EQ(0.0, mid.m_X);
    EXPECT_BITS_EQ(2.5, mid.m_Y);
    // Multiplied by the double nearest 1/3: 5 x that differs from 5 / 3.
    const Point c = GetCentroid_G(Point(1, 2), Point(2, 2), Point(2, 3));
    EXPECT_BITS_EQ(5 * 0.3333333333333333, c.m_X);
    EXPECT_BITS_EQ(7 * 0.3333333333333333, c.m_Y);
    // Guards the choice of points: with a sum for which both forms round alike, the checks above
    // could not tell them apart.
    EXPECT_NE(5.0 / 3, c.m_X);
    const Point c4 = GetCentroid_G(Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 3));
    EXPECT_SAME_POINT(Point(0.5, 1), c4) << "four_points";
}

TEST_F(VectorTest, PointTransforms)
{
    EXPECT_SAME_POINT(Point(1, 1), Point(2, 0).GetRotated(RotationAbout(Point(1, 0), k_Degree_90)))
        << "quarter_turn_about_1_0";
    EXPECT_SAME_POINT(Point(3, 3), Point(2, 2).GetScaledAbout(ScalingAbout(Point(1, 1), 2)))
        << "scaled_about";
    // Each axis has its own factor about the centre (1, 1): x is 1 + 2 x 1 = 3 and y is 1 - 2 x 1
    // = -1.
    EXPECT_SAME_POINT(Point(3, -1), Point(2, 2).GetScaledAbout(Point(1, 1), 2, -2))
        << "scaled_per_axis";
    EXPECT_SAME_POINT(Point(0.25, 0.75), Point(0, 0).GetInterpolated(Point(1, 3), 0.25))
        << "interpolated";
    EXPECT_EQ(Box(Point(3, 4), Point(3, 4)), Point(3, 4).GetBBox());
}

TEST_F(PointListTest, MergeClosePoints)
{
    // In the first row (0.5, 0) is 0.5 from both kept points and joins the earlier one, giving
    // (0.25, 0), which is then 0.75 from (1, 0) and stays apart. In the third row (0.8, 0) moves
    // the first point to (0.4, 0), now only 0.8 from (1.2, 0), so a second pass joins them at
    // (0.8, 0).
    struct Row
    {
        const char* name;
        std::vector<Point> points;
        double tolerance;
        std::vector<Point> expected;
    } rows[] = {
        {"later_point_merges_into_first_match",
         {{0, 0}, {1, 0}, {0.5, 0}},
         0.6,
         {{0.25, 0}, {1, 0}}},
        {"exactly_the_tolerance_apart", {{0, 0}, {1, 0}}, 1, {{0.5, 0}}},
        {"second_pass_merges_moved_points", {{0, 0}, {1.2, 0}, {0.8, 0}}, 1, {{0.8, 0}}},
        {"nothing_close", {{0, 0}, {3, 0}, {0, 3}}, 1, {{0, 0}, {3, 0}, {0, 3}}},
        {"empty", {}, 1, {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.expected, MergeClosePoints_G(r.points, r.tolerance)) << r.name;
}

// The merge by its definition: every pass merges each point into the
// earliest kept point within the tolerance, until a pass merges nothing.
std::vector<Point> MergeByScan(std::vector<Point> pts, double tolerance)
{
    // Ends for any input, because each pass that merges leaves fewer points than it was given.
    for (;;)
    {
        std::vector<Point> kept;
        bool merged = false;
        for (const Point& p : pts)
        {
            // Kept points may already have moved in this pass, so the distance is taken to the
            // current midpoint and not to the point first stored. The search order matters: the
            // earliest match wins, not the nearest.
            auto q = std::find_if(kept.begin(), kept.end(),
                                  [&](const Point& k) { return k.IsWithin(p, tolerance); });
            if (q == kept.end())
            {
                kept.push_back(p);
                continue;
            }
            *q = GetMidPoint_G(*q, p);
            merged = true;
        }
        if (!merged)
            return kept;
        // The next pass works on the merged points in the order they were kept.
        pts.swap(kept);
    }
}

TEST_F(PointListTest, MergeClosePointsAgreesWithTheScanOfKeptPoints)
{
    // Clusters near a far-off corner, so that chains of merges and moved
    // points cross cell borders.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> spread(0, 10);
    for (int round = 0; round < 300; ++round)
    {
        // Cycles through three tolerances over a square of side 10, from few merges at 0.05 to
        // long chains of them at 2.
        const double tolerance = round % 3 == 0 ? 0.05 : round % 3 == 1 ? 0.5 : 2;
        std::vector<Point> pts;
        for (int i = 0; i < 60; ++i)
            pts.emplace_back(1e6 + spread(rng), -3e6 + spread(rng));
        // Midpoints depend on the order of merging, so equal lists require the same merges in the
        // same sequence, not just similar clusters.
        EXPECT_EQ(MergeByScan(pts, tolerance), MergeClosePoints_G(pts, tolerance)) << round;
    }
}

TEST_F(PointListTest, AppendAndMake)
{
    std::vector<Point> to{{1, 1}};
    AppendPoints_G(to, {{2, 2}, {3, 3}});
    EXPECT_EQ((std::vector<Point>{{1, 1}, {2, 2}, {3, 3}}), to);
    // MakeVector_T accepts single elements as well as whole vectors, which it joins in argument
    // order.
    EXPECT_EQ((std::vector<Point>{{1, 1}, {2, 2}}), base::MakeVector_T(Point(1, 1), Point(2, 2)));
    EXPECT_EQ((std::vector<Point>{{1, 1}, {2, 2}, {3, 3}}),
              base::MakeVector_T(std::vector<Point>{{1, 1}}, std::vector<Point>{{2, 2}, {3, 3}}));
    base::AppendVector_T(to, std::vector<Point>{{4, 4}});
    // Three points were there after the first append, so the new one is the fourth and last.
    EXPECT_EQ(4u, to.size());
    EXPECT_EQ(Point(4, 4), to.back());
}
} // namespace
} // namespace geom
