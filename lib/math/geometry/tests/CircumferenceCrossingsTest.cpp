/*
 * Checks circle-to-circle geometry: where two circles cross, how near they come, and where a
 * circle touching both has its centre. Most tests walk a table of hand-worked cases. One random
 * test instead builds pairs close to tangency or coincidence and compares the double results with
 * GMP arithmetic. Crossing answers pass through one helper that turns a pair of optional arcs into
 * a list of points, so the list size is the number of crossings. The tests share no state and may
 * run in any order.
 */
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Arc.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Distance.h"
#include "math/geometry/tests/RandomRounds.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace geom
{
namespace
{
using CrossingsTest = kstest::AssertTest;

// Absolute tolerance, fit for table values of ordinary size. The random test scales its tolerances
// instead, since near 1e6 neighbouring doubles are already about 1.2e-10 apart.
constexpr double k_Near = 1e-12;

// Keeps the pair's order, first before second, which the callers rely on. A whole-circle answer
// must be handled before calling, because each successful arc is expected to be a single point.
std::vector<Point> PointsOf(const base::IntersectionPair_T<Arc>& pair)
{
    std::vector<Point> points;
    for (const base::Result_T<Arc>* r : {&pair.first, &pair.second})
    {
        if (!r->m_Success)
            continue;
        EXPECT_TRUE(r->m_Value.IsPoint(0));
        points.push_back(r->m_Value.GetStart());
    }
    return points;
}

// For radii 5 and 5 with centres 8 apart, the chord's foot lies (64 + 25 - 25) / 16 = 4 from a's
// centre and the half chord is sqrt(25 - 16) = 3, giving (4, 3) and (4, -3).
TEST_F(CrossingsTest, CrossingPoints)
{
    struct Row
    {
        const char* name;
        // Crossings are asked of a, so swapping the two can reverse the order. In the row with
        // radii 1 and 2 the foot is at (1 - 4 + 2.25) / 3 = -0.25, behind a's centre; left of that
        // direction is downwards, so the negative y comes first.
        Circumference a, b;
        // Pairs that miss or overlap by little merge into one point midway between the two edges:
        // at distance 2.01 the edges are at 1 and 1.01, giving 1.005. In the last two rows it
        // exceeds both the centre distance and the radius difference, yet no crossing is expected.
        double accuracy;
        std::vector<Point> expected; // in order, first left of a's centre towards the crossings
    } rows[] = {
        {"two_crossings", {{0, 0}, 5}, {{8, 0}, 5}, 0, {{4, 3}, {4, -3}}},
        // The common chord is a diameter of the first circle.
        {"diameter_of_the_first", {{0, 0}, 3}, {{4, 0}, 5}, 0, {{0, 3}, {0, -3}}},
        {"diameter_of_the_second", {{4, 0}, 5}, {{0, 0}, 3}, 0, {{0, -3}, {0, 3}}},
        {"diameter_within_the_accuracy", {{0, 0}, 3}, {{4, 0}, 5}, 0.01, {{0, 3}, {0, -3}}},
        {"behind_the_first_centre",
         {{0, 0}, 1},
         {{1.5, 0}, 2},
         0,
         {{-0.25, -std::sqrt(0.9375)}, {-0.25, std::sqrt(0.9375)}}},
        {"touching_outside", {{0, 0}, 1}, {{2, 0}, 1}, 0, {{1, 0}}},
        {"touching_inside", {{0, 0}, 2}, {{1, 0}, 1}, 0, {{2, 0}}},
        {"missing_within_the_accuracy", {{0, 0}, 1}, {{2.01, 0}, 1}, 0.02, {{1.005, 0}}},
        {"crossing_within_the_accuracy", {{0, 0}, 1}, {{1.99, 0}, 1}, 0.2, {{0.995, 0}}},
        {"apart", {{0, 0}, 1}, {{2.01, 0}, 1}, 0, {}},
        {"nested", {{0, 0}, 3}, {{1, 0}, 1}, 0, {}},
        {"concentric", {{1, 1}, 3}, {{1, 1}, 2}, 0, {}},
        {"concentric_within_the_accuracy", {{1, 1}, 3}, {{1, 1}, 3.8}, 1, {}},
        {"centres_within_the_accuracy", {{1, 1}, 3}, {{1.5, 1}, 3.9}, 1, {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        const std::vector<Point> got = PointsOf(r.a.GetCrossings(r.b, r.accuracy));
        // Must be fatal: the loop below indexes the expected points by the size of the result.
        ASSERT_EQ(r.expected.size(), got.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].IsEqualTo(r.expected[i], k_Near))
                << i << ": (" << got[i].m_X << ", " << got[i].m_Y << ")";
    }
}

TEST_F(CrossingsTest, EqualCirclesGiveTheirMeanCircle)
{
    const Circumference a({0, 0}, 2);
    // The first partner is the circle itself, whose mean is unchanged. The second is shifted and
    // enlarged by 1/1024, a quarter of the accuracy of 1/256, so the mean has centre x 1/2048 and
    // radius 2 + 1/2048.
    for (const Circumference& b : {a, Circumference({0.0009765625, 0}, 2.0009765625)})
    {
        const base::IntersectionPair_T<Arc> pair = a.GetCrossings(b, 0.00390625);
        ASSERT_TRUE(pair.first.m_Success);
        // A whole circle is one answer, so the second slot has to stay empty.
        EXPECT_FALSE(pair.second.m_Success);
        const Arc& circle = pair.first.m_Value;
        EXPECT_TRUE(circle.IsCircle());
        EXPECT_TRUE(circle.IsCCW());
        const Circumference mean = circle.GetCircumference();
        // Halving b's x gives the mean centre because a is centred on the origin.
        EXPECT_TRUE(mean.GetCenter().IsEqualTo(Point(b.GetCenter().m_X / 2, 0), k_Near));
        EXPECT_NEAR((2 + b.GetRadius().GetValue()) / 2, mean.GetRadius().GetValue(), k_Near);
        // The arc starts at azimuth 0 of the mean circle.
        EXPECT_NEAR(0, circle.GetStartRadialAzimuth().GetRadians(), k_Near);
    }
}

// Near-degenerate pairs against crossings computed exactly (the classification
// in rationals, the points in 512-bit floating point), with the arguments
// swapped and the whole pair moved far from the origin.
TEST_F(CrossingsTest, CrossingsAgainstAnExactOracle)
{
    // The fixed seed makes a failing round repeatable with the same standard library. Adding or
    // reordering draws changes every later round.
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_real_distribution<double> radius(0.5, 10);
    std::uniform_int_distribution<int> kinds(0, 5);
    const double offsets[] = {0, 1e6};
    int checked = 0;
    for (int round = 0; round < k_RandomRounds / 4; ++round)
    {
        const double offset = offsets[round % 2];
        const double r1 = radius(random);
        double r2 = radius(random);
        const double angle = unit(random) * k_Pi;
        const Vector dir(std::cos(angle), std::sin(angle));
        // Puts a tangent pair within a few dozen rounding units of true contact, on either side of
        // it.
        const double wobble = 1 + unit(random) * 1e-14;
        double d = 0;
        const int kind = kinds(random);
        switch (kind)
        {
        case 0: // anywhere
            d = std::fabs(unit(random)) * 20;
            break;
        case 1: // touching outside
            d = (r1 + r2) * wobble;
            break;
        case 2: // touching inside
            // A ratio between 0.2 and 0.8 keeps the second circle smaller, so the distance r1 - r2
            // stays positive and well away from zero.
            r2 = r1 * (0.2 + 0.6 * std::fabs(unit(random)));
            d = (r1 - r2) * wobble;
            break;
        case 3: // nearly the same circle
            d = 1e-9 * std::fabs(unit(random));
            r2 = r1 * wobble;
            break;
        case 4: // the common chord near a diameter of the first
            d = radius(random);
            // The foot is at the centre when r2² = r1² + d², as with 3, 4 and 5; the wobble moves
            // it slightly to either side.
            r2 = std::sqrt(r1 * r1 + d * d) * wobble;
            break;
        default: // a huge second circle, crossing on the first's far side
            r2 = r1 * 1e6;
            d = r2 + r1 * (0.5 + 0.5 * std::fabs(unit(random)));
            break;
        }
        // Where the crossings move far for a rounding of the inputs, only
        // that each answer lies on both circles is checked.
        const bool wellConditioned = kind == 0 || kind == 4 || kind == 5;
        const Point c1(offset + unit(random), offset + unit(random));
        const Point c2 = c1 + dir * d;
        const Circumference a(c1, r1), b(c2, r2);
        // Sum of the magnitudes involved. Rounding error grows with it, so the tolerances below
        // are multiples of it.
        const double scale = std::fabs(c1.m_X) + std::fabs(c1.m_Y) + r1 + r2 + d;

        // Built from the stored coordinates, not from d, because adding the offset rounds c2.
        // Doubles convert to rationals exactly, so the differences and their squares carry no
        // error.
        const mpq_class dx = mpq_class(c2.m_X) - c1.m_X, dy = mpq_class(c2.m_Y) - c1.m_Y;
        const mpq_class d2 = dx * dx + dy * dy;
        const mpq_class sum = mpq_class(r1) + r2, diff = mpq_class(r1) - r2;
        // Tests |r1 - r2| <= D <= r1 + r2 on squares, which needs no root and stays exact.
        // Coinciding centres are excluded, which also protects the divisions by D below.
        const bool crosses = d2 != 0 && d2 <= sum * sum && d2 >= diff * diff;
        const mpf_class D = sqrt(mpf_class(d2, 512));
        // How far apart the circles stay when they do not cross.
        const double separation =
            std::max(mpf_class(D - sum).get_d(), mpf_class(abs(diff) - D).get_d());
        double h = 0;
        double foot = 0; // the foot's signed offset from a's centre towards b's
        std::vector<Point> exact;
        if (crosses)
        {
            const mpf_class along =
                (mpf_class(d2, 512) + mpf_class(r1) * r1 - mpf_class(r2) * r2) / (2 * D);
            const mpf_class hh = sqrt(mpf_class(mpf_class(r1) * r1 - along * along, 512));
            h = hh.get_d();
            foot = along.get_d();
            const mpf_class ux = mpf_class(dx, 512) / D, uy = mpf_class(dy, 512) / D;
            // Side 1 is left of the line from a's centre towards b's: for direction (1, 0) it
            // gives (along, h). So exact[0] is the left point and exact[1] the right one.
            for (int side : {1, -1})
            {
                const mpf_class x = c1.m_X + along * ux - side * hh * uy;
                const mpf_class y = c1.m_Y + along * uy + side * hh * ux;
                exact.emplace_back(x.get_d(), y.get_d());
            }
        }

        const base::IntersectionPair_T<Arc> pair = a.GetCrossings(b, 0);
        // Near-equal circles may come out as their mean circle.
        if (pair.first.m_Success && pair.first.m_Value.IsCircle())
        {
            // Such an answer is acceptable only for nearly equal circles, and the round ends here
            // because the point checks don't apply to it.
            EXPECT_EQ(3, kind) << round;
            continue;
        }
        const std::vector<Point> got = PointsOf(pair);
        const std::vector<Point> swapped = PointsOf(b.GetCrossings(a, 0));
        EXPECT_EQ(got.size(), swapped.size()) << round;
        for (const std::vector<Point>* answer : {&got, &swapped})
        {
            for (const Point& p : *answer)
            {
                EXPECT_NEAR(0, a.GetSignedDistance(p).GetValue(), 1e-12 * scale) << round;
                EXPECT_NEAR(0, b.GetSignedDistance(p).GetValue(), 1e-12 * scale) << round;
            }
        }
        // Between this limit and the next one lies a band around tangency where either count is
        // accepted. Far from the origin the scale is at least about 2e6, so a half chord must
        // exceed about 2 before two points are demanded.
        if (crosses && h > 1e-6 * scale)
            EXPECT_EQ(2u, got.size()) << round;
        if (!crosses && separation > 1e-9 * scale)
            EXPECT_TRUE(got.empty()) << round;
        if (wellConditioned && crosses && h > 1e-3 * std::min(r1, r2))
        {
            ++checked;
            ASSERT_EQ(2u, got.size()) << round;
            for (const std::vector<Point>* answer : {&got, &swapped})
                for (const Point& p : *answer)
                    EXPECT_TRUE(p.IsEqualTo(exact[0], 1e-11 * scale) ||
                                p.IsEqualTo(exact[1], 1e-11 * scale))
                        << round;
            // The first lies left of the line from a's centre towards the
            // foot; a foot at the centre leaves the order open.
            if (std::fabs(foot) > 1e-9 * scale)
                EXPECT_TRUE(got[0].IsEqualTo(exact[foot > 0 ? 0 : 1], 1e-11 * scale)) << round;
        }
        // Within an accuracy well above the wobble, tangent pairs touch once.
        const double accuracy = 1e-4 * (r1 + r2 + d);
        // Nearly equal or nearly concentric pairs are left out, since they have no single touching
        // point. The factor 0.25 keeps the remaining pairs clear of the limit where merging stops.
        if (kind != 3 && d > accuracy &&
            (crosses ? h < 0.25 * accuracy : separation < 0.25 * accuracy))
        {
            const std::vector<Point> touch = PointsOf(a.GetCrossings(b, accuracy));
            ASSERT_EQ(1u, touch.size()) << round;
            EXPECT_NEAR(0, a.GetSignedDistance(touch[0]).GetValue(), accuracy) << round;
            EXPECT_NEAR(0, b.GetSignedDistance(touch[0]).GetValue(), accuracy) << round;
        }
    }
    // Keeps the test from passing without comparing much: more than about a tenth of the rounds
    // must reach the comparison with the exact points.
    EXPECT_GT(checked, k_RandomRounds / 40);
}

TEST_F(CrossingsTest, Distances)
{
    struct Row
    {
        const char* name;
        Circumference a, b;
        double length;
        // Runs from a to b, so swapping the circles reverses it. Where many links tie, the
        // expected one is fixed: concentric and equal circles use the point at the left of the
        // centre, and crossing circles use the first crossing.
        Segment link;
    } rows[] = {
        {"apart", {{0, 0}, 1}, {{5, 0}, 1}, 3, Segment({1, 0}, {4, 0})},
        {"second_inside", {{0, 0}, 5}, {{1, 0}, 1}, 3, Segment({5, 0}, {2, 0})},
        {"first_inside", {{1, 0}, 1}, {{0, 0}, 5}, 3, Segment({2, 0}, {5, 0})},
        {"concentric", {{1, 1}, 1}, {{1, 1}, 3}, 2, Segment({0, 1}, {-2, 1})},
        {"same_circle", {{1, 1}, 2}, {{1, 1}, 2}, 0, Segment(Point(-1, 1))},
        {"crossing", {{0, 0}, 5}, {{8, 0}, 5}, 0, Segment(Point(4, 3))},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // An infinite current distance is beaten by whatever the circles give.
        const Distance got = r.a.GetDistanceTo(r.b, Distance(k_InfiniteUnit));
        EXPECT_NEAR(r.length, got.GetLength().GetValue(), k_Near);
        EXPECT_TRUE(got.GetLink().IsEqualTo(r.link, k_Near));
        // A current distance that is not beaten comes back unchanged.
        const Distance shorter(Point(7, 7), Point(7, 7.5));
        // Rows of length 0 are skipped because they do beat the current 0.5.
        if (r.length > 0.5)
            EXPECT_EQ(shorter, r.a.GetDistanceTo(r.b, shorter));
    }
    // Nothing is shorter than zero, so the gap of 3 must not replace it.
    const Distance none(Unit(0));
    EXPECT_EQ(none, Circumference({0, 0}, 1).GetDistanceTo(Circumference({5, 0}, 1), none));
    // Far apart: the grown box misses the other and the current one stays.
    const Distance near(Unit(1));
    EXPECT_EQ(near, Circumference({0, 0}, 1).GetDistanceTo(Circumference({50, 0}, 1), near));
}

// The centre sought lies where two resized circles cross: radius + r when touching from outside,
// radius - r from inside. Radii 1 and 1 with r = 1.5 become 2.5 each; with centres 4 apart this
// gives (2, sqrt(6.25 - 4)) = (2, 1.5).
TEST_F(CrossingsTest, TangentCircleCentres)
{
    struct Row
    {
        const char* name;
        Circumference c1;
        bool grow1;
        Circumference c2;
        bool grow2;
        double r;
        // False picks the centre left of the line from c1 to c2, true the right one. Unlike the
        // order of crossings, this doesn't flip when the foot falls behind c1: at x = -0.25 false
        // still gives the positive y.
        bool side;
        // Empty when r exceeds the radius of a circle to be touched from inside, or when the
        // resized circles don't meet, as with 2 + 2 against a distance of 10.
        std::optional<Point> expected;
    } rows[] = {
        {"both_outside_left", {{0, 0}, 1}, true, {{4, 0}, 1}, true, 1.5, false, Point(2, 1.5)},
        {"both_outside_right", {{0, 0}, 1}, true, {{4, 0}, 1}, true, 1.5, true, Point(2, -1.5)},
        {"both_inside",
         {{0, 0}, 5},
         false,
         {{2, 0}, 5},
         false,
         1,
         false,
         Point(1, std::sqrt(15.0))},
        {"both_inside_too_big", {{0, 0}, 5}, false, {{2, 0}, 1}, false, 1.5, false, std::nullopt},
        {"first_outside",
         {{0, 0}, 1},
         true,
         {{2, 0}, 4},
         false,
         1,
         false,
         Point(-0.25, std::sqrt(3.9375))},
        {"first_outside_right",
         {{0, 0}, 1},
         true,
         {{2, 0}, 4},
         false,
         1,
         true,
         Point(-0.25, -std::sqrt(3.9375))},
        {"first_outside_too_big", {{0, 0}, 1}, true, {{2, 0}, 4}, false, 5, false, std::nullopt},
        {"second_outside",
         {{2, 0}, 4},
         false,
         {{0, 0}, 1},
         true,
         1,
         false,
         Point(-0.25, -std::sqrt(3.9375))},
        {"out_of_reach", {{0, 0}, 1}, true, {{10, 0}, 1}, true, 1, false, std::nullopt},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        const base::Result_T<Point> got =
            GetTangentCircleCenter_G(r.c1, r.grow1, r.c2, r.grow2, Unit(r.r), r.side);
        ASSERT_EQ(r.expected.has_value(), got.m_Success);
        if (!r.expected)
            continue;
        EXPECT_TRUE(got.m_Value.IsEqualTo(*r.expected, k_Near))
            << got.m_Value.m_X << ", " << got.m_Value.m_Y;
        // The circle touches each circumference from the side asked for.
        for (const auto& [c, grow] : {std::pair(r.c1, r.grow1), std::pair(r.c2, r.grow2)})
            EXPECT_NEAR(grow ? c.GetRadius().GetValue() + r.r : c.GetRadius().GetValue() - r.r,
                        (got.m_Value - c.GetCenter()).GetLength().GetValue(), k_Near);
    }
}
} // namespace
} // namespace geom
