// Polygon containment and relations: the cases that decide the rules, the
// random probes behind undecided counts, and seeded comparisons against
// winding numbers and outline distances in 256-bit arithmetic.
#include "kscore/Random.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Arc.h"
#include "math/geometry/Box.h"
#include "math/geometry/Circle.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/tests/ArcOracle.h"
#include "math/geometry/tests/RandomChains.h"
#include "math/geometry/tests/RandomRounds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using PolygonRelationsTest = kstest::AssertTest;
using oracle::ArcX;
using oracle::P;

Polygon Outline(const std::vector<Point>& points)
{
    return Polygon(PolyArc(k_Closed, points), Polygon::AsGiven{});
}

Polygon Square(double x0, double y0, double side)
{
    return Outline({{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}});
}

// The next number of the C library's generator after `seed`, were nothing
// drawn: tells whether a call in between drew any.
int FirstRandAfter(unsigned seed)
{
    std::srand(seed);
    return std::rand();
}

TEST_F(PolygonRelationsTest, ContainsByTheNonZeroRule)
{
    const Polygon ccw = Square(0, 0, 1);
    const Polygon cw = Outline({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Around the square twice: a count of 8.
    const Polygon twice = Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // A square with a square hole, the hole walked the other way and joined
    // to the right side along y = 0.5: inside the hole the count is 0.
    const Polygon keyhole = Outline({{0, 0},
                                     {2, 0},
                                     {2, 0.5},
                                     {0.5, 0.5},
                                     {0.5, 1.5},
                                     {1.5, 1.5},
                                     {1.5, 0.5},
                                     {2, 0.5},
                                     {2, 2},
                                     {0, 2}});
    const Polygon disc(Circle(Point(1, 1), 2));
    struct Row
    {
        const char* name;
        const Polygon& polygon;
        Point p;
        double accuracy;
        bool inside;
    } rows[] = {
        {"inside", ccw, {0.5, 0.5}, 0, true},
        {"outside_beyond_the_box", ccw, {2, 2}, 0, false},
        {"outside_level_with_a_side", ccw, {0.5, 2}, 0, false},
        {"on_an_edge", ccw, {1, 0.5}, 0, true},
        {"on_a_corner", ccw, {1, 1}, 0, true},
        {"within_the_accuracy_of_an_edge", ccw, {1.05, 0.5}, 0.1, true},
        {"at_exactly_the_accuracy", ccw, {1.125, 0.5}, 0.125, true},
        {"beyond_the_accuracy", ccw, {1.2, 0.5}, 0.1, false},
        {"clockwise_inside", cw, {0.5, 0.5}, 0, true},
        {"clockwise_outside", cw, {1.5, 0.5}, 0, false},
        {"wound_twice", twice, {0.5, 0.5}, 0, true},
        {"in_the_hole", keyhole, {1, 1}, 0, false},
        {"around_the_hole", keyhole, {0.25, 1}, 0, true},
        {"in_the_disc", disc, {2.9, 1}, 0, true},
        {"outside_the_disc_inside_its_box", disc, {2.9, 2.9}, 0, false},
        {"empty", Polygon(), {0, 0}, 1, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.polygon.Contains(row.p, row.accuracy), row.inside) << row.name;
}

TEST_F(PolygonRelationsTest, UndecidedCountsAreSettledByRandomProbes)
{
    // Both outlines start at (0.5, 0), straight below (0.5, 0.5): the first
    // count fails and the probes, within half the epsilon, decide; the
    // point lies inside the square and in the notch of the U.
    const Polygon square = Outline({{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    const Polygon u = Outline({{0.5, 0},
                               {1, 0},
                               {1, 1},
                               {0.75, 1},
                               {0.75, 0.25},
                               {0.25, 0.25},
                               {0.25, 1},
                               {0, 1},
                               {0, 0}});
    const int fresh = FirstRandAfter(11);
    base::SeedRandom_G(3);
    std::srand(11);
    EXPECT_TRUE(square.Contains(Point(0.5, 0.5), 0));
    EXPECT_NE(std::rand(), fresh);
    std::srand(11);
    EXPECT_FALSE(u.Contains(Point(0.5, 0.5), 0));
    EXPECT_NE(std::rand(), fresh);

    // Level with the start within the accuracy but not exactly: the count is
    // tried again exactly, which decides before any probe is drawn.
    const Polygon near = Outline({{0.45, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    std::srand(11);
    EXPECT_TRUE(near.Contains(Point(0.5, 0.5), 0.1));
    EXPECT_EQ(std::rand(), fresh);
    // A decided count draws nothing either.
    std::srand(11);
    EXPECT_TRUE(Square(0, 0, 1).Contains(Point(0.3, 0.6), 0));
    EXPECT_EQ(std::rand(), fresh);
}

TEST_F(PolygonRelationsTest, BoxesPointsAndPolygons)
{
    const Polygon unit = Square(0, 0, 1);
    const Polygon large = Square(0, 0, 10);
    const Polygon small = Square(4, 4, 2);
    const Polygon neighbour = Square(10, 0, 10);
    // An L whose notch holds the second square: their boxes overlap.
    const Polygon ell = Outline({{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}});
    const Polygon inNotch = Square(5, 5, 2);
    struct BoxRow
    {
        const char* name;
        Box box;
        double accuracy;
        bool meets;
        int relation;
    } boxes[] = {
        {"inside", Box(Point(0.25, 0.25), Point(0.75, 0.75)), 0, true, 2},
        {"own_box", unit.GetBBox(), 0, true, 3},
        {"holding_the_polygon", Box(Point(-1, -1), Point(2, 2)), 0, true, 3},
        {"across_an_edge", Box(Point(0.5, 0.5), Point(1.5, 0.75)), 0, true, 3},
        {"outside", Box(Point(2, 2), Point(3, 3)), 0, false, 0},
        {"outside_within_the_accuracy", Box(Point(1.05, 0), Point(2, 1)), 0.1, true, 3},
        {"empty", Box(), 10, false, 0},
    };
    for (const BoxRow& row : boxes)
    {
        EXPECT_EQ(unit.IntersectsWith(row.box, row.accuracy), row.meets) << row.name;
        EXPECT_EQ(unit.GetRelationTo(row.box, row.accuracy), row.relation) << row.name;
    }
    struct PointRow
    {
        const char* name;
        Point p;
        double accuracy;
        int relation;
    } points[] = {
        {"inside", {0.5, 0.5}, 0, 2},
        {"on_the_outline", {1, 0.5}, 0, 3},
        {"within_the_accuracy", {0.5, -0.05}, 0.1, 3},
        {"far_away", {5, 5}, 0, 0},
    };
    for (const PointRow& row : points)
        EXPECT_EQ(unit.GetRelationTo(row.p, row.accuracy), row.relation) << row.name;
    EXPECT_EQ(Polygon().GetRelationTo(Point(0, 0), Unit(1)), 0);
    // Inside the grown box, 0.55 off the circle.
    const Polygon disc(Circle(Point(1, 1), 2));
    EXPECT_EQ(disc.GetRelationTo(Point(2.8, 2.8), 0.5), 0);
    EXPECT_EQ(disc.GetRelationTo(Point(2.8, 2.8), 0.6), 3);

    struct PolygonRow
    {
        const char* name;
        const Polygon& a;
        const Polygon& b;
        int relation, classified;
    } pairs[] = {
        {"large_holds_small", large, small, 2, 2},
        {"small_inside_large", small, large, 1, 0},
        {"shared_edge", large, neighbour, 3, 3},
        {"apart_in_overlapping_boxes", ell, inNotch, 0, 0},
        {"apart_within_the_accuracy_of_each_other", unit, Square(1.5, 0, 1), 0, 0},
        {"same_outline", unit, Square(0, 0, 1), 3, 3},
        {"empty", unit, Polygon(), 0, 0},
    };
    for (const PolygonRow& row : pairs)
    {
        EXPECT_EQ(row.a.GetRelationTo(row.b, 0), row.relation) << row.name;
        EXPECT_EQ(row.a.Classify(row.b, 0), row.classified) << row.name;
    }
    EXPECT_EQ(unit.GetRelationTo(Square(1.5, 0, 1), 0.5), 3);
}

TEST_F(PolygonRelationsTest, NegativeAccuracyIsReportedAndUsed)
{
    ExpectAssert("PolygonRelations", "accuracy >= 0", 1);
    ExpectAssert("GeomStl", "expansion >= k_NullUnit", 1);
    // Shrunk by the accuracy, the box no longer holds the corner.
    EXPECT_FALSE(Square(0, 0, 1).Contains(Point(1, 1), -0.1));
}

// Winding number in whole turns of the closed chain around q: the chord
// polygon's crossings of the ray towards +x, plus one per slice between an
// arc and its chord that holds q, counter-clockwise arcs counting +1.
int OracleWinding(const std::vector<ArcX>& chain, const P& q)
{
    int w = 0;
    for (const ArcX& a : chain)
    {
        const mpf_class side = oracle::Cross(oracle::Sub(a.e, a.s), oracle::Sub(q, a.s));
        const bool up = a.s.y <= q.y && a.e.y > q.y;
        const bool down = a.s.y > q.y && a.e.y <= q.y;
        w += (up && side > 0) - (down && side < 0);
        if (a.straight || oracle::Dist(a.c, q) >= a.r)
            continue;
        if (a.full || (side != 0 && (side > 0) == (a.h > 0)))
            w += a.h < 0 ? 1 : -1;
    }
    return w;
}

mpf_class OutlineDistance(const std::vector<ArcX>& chain, const P& q)
{
    mpf_class best = chain.front().Dist(q);
    for (const ArcX& a : chain)
        best = std::min(best, a.Dist(q));
    return best;
}

std::vector<ArcX> Exact(const Polygon& polygon)
{
    std::vector<ArcX> ret;
    for (const Arc& a : polygon.GetArcs())
        ret.emplace_back(a);
    return ret;
}

// Wobbly rings with curved edges, either way round, near the origin and far
// from it; points anywhere in their boxes, level with their vertices (where
// the first count fails) and on them. Away from a band of a few epsilons
// about the outline, or about the accuracy's reach, the answer is the
// oracle's.
TEST_F(PolygonRelationsTest, ContainmentMatchesTheOracle)
{
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> unit(0, 1);
    base::SeedRandom_G(20261219);
    std::srand(20261219);
    int compared = 0, level = 0;
    for (int round = 0; round < k_RandomRounds / 40; ++round)
    {
        const Point center = round % 3 == 2 ? Point(1e6, -7e5) : Point(0, 0);
        std::vector<Arc> arcs = RandomRingArcs(random, 4 + round % 9, center, 10, 0.4, k_Closed);
        if (round % 2)
            arcs = GetReversedPolyArcSequence_G(arcs);
        const Polygon polygon(arcs, false);
        const std::vector<ArcX> exact = Exact(polygon);
        const Box box = polygon.GetBBox().GetExpanded(1);
        const double band = 8 * polygon.GetEpsilon().GetValue();
        const double accuracy = round % 4 == 3 ? 0.25 : 0;
        for (int k = 0; k < 30; ++k)
        {
            Point q(box.GetXRange().GetMin() + box.GetWidth() * unit(random),
                    box.GetYRange().GetMin() + box.GetHeight() * unit(random));
            const Point& v = arcs[random() % arcs.size()].GetEnd();
            if (k % 3 == 1)
                (k % 2 ? q.m_X : q.m_Y) = k % 2 ? v.m_X : v.m_Y;
            if (k % 10 == 9)
                q = v;
            const P x = oracle::Exact(q);
            const double d = OutlineDistance(exact, x).get_d();
            if (d != 0 && (d < band || std::fabs(d - accuracy) < band))
                continue;
            const bool inside = OracleWinding(exact, x) != 0 || d <= accuracy;
            ASSERT_EQ(polygon.Contains(q, accuracy), inside)
                << "round " << round << " point " << k << " distance " << d;
            const int relation = d <= accuracy ? 3 : inside ? 2 : 0;
            ASSERT_EQ(polygon.GetRelationTo(q, accuracy), relation)
                << "round " << round << " point " << k;
            ++compared;
            level += k % 3 == 1;
        }
    }
    EXPECT_GT(compared, k_RandomRounds / 40 * 25);
    EXPECT_GT(level, k_RandomRounds / 40 * 8);
}

// Whether the outlines of the two chains meet, or come nearer than the band
// (which makes the pair too close to call).
enum class Meeting
{
    apart,
    meet,
    unclear
};

Meeting GetMeeting(const std::vector<ArcX>& a, const std::vector<ArcX>& b, double band)
{
    mpf_class best = oracle::Dist(a.front(), b.front());
    for (const ArcX& x : a)
        for (const ArcX& y : b)
            best = std::min(best, oracle::Dist(x, y));
    if (best == 0)
        return Meeting::meet;
    return best.get_d() < band ? Meeting::unclear : Meeting::apart;
}

// Pairs of rings at random offsets and sizes, nested, crossing and apart, and
// boxes against rings: each relation is the oracle's.
TEST_F(PolygonRelationsTest, RelationsMatchTheOracle)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    int seen[4] = {0, 0, 0, 0};
    int boxSeen[4] = {0, 0, 0, 0};
    for (int round = 0; round < k_RandomRounds / 20; ++round)
    {
        const Point c1(20 * unit(random), 20 * unit(random));
        const Point c2(c1.m_X + 30 * (unit(random) - 0.5), c1.m_Y + 30 * (unit(random) - 0.5));
        const Polygon a(
            RandomRingArcs(random, 5 + round % 7, c1, 2 + 10 * unit(random), 0.3, k_Closed), true);
        const Polygon b(
            RandomRingArcs(random, 5 + round % 5, c2, 2 + 10 * unit(random), 0.3, k_Closed), true);
        const std::vector<ArcX> xa = Exact(a), xb = Exact(b);
        const double band = 8 * (a.GetEpsilon().GetValue() + b.GetEpsilon().GetValue());
        const Meeting m = GetMeeting(xa, xb, band);
        if (m != Meeting::unclear)
        {
            int expected = 3;
            if (m == Meeting::apart)
                expected = OracleWinding(xa, oracle::Exact(b.GetStart())) != 0   ? 2
                           : OracleWinding(xb, oracle::Exact(a.GetStart())) != 0 ? 1
                                                                                 : 0;
            ASSERT_EQ(a.GetRelationTo(b, 0), expected) << "round " << round;
            ++seen[expected];
        }

        // A box around the second ring's centre, as four straight sides.
        const double w = 12 * unit(random), h = 12 * unit(random);
        const Box box(Point(c2.m_X - w, c2.m_Y - h), Point(c2.m_X + w, c2.m_Y + h));
        std::vector<ArcX> sides;
        for (int i = 0; i < 4; ++i)
            sides.emplace_back(Arc(box.GetCorner(i + 1), box.GetCorner((i + 1) % 4 + 1)));
        Meeting bm = GetMeeting(xa, sides, band);
        // An outline wholly inside the box meets it too.
        if (bm == Meeting::apart && box.Contains(a.GetStart()))
            bm = Meeting::meet;
        if (bm == Meeting::unclear)
            continue;
        const int expected = bm == Meeting::meet                                   ? 3
                             : OracleWinding(xa, oracle::Exact(box.GetMin())) != 0 ? 2
                                                                                   : 0;
        ASSERT_EQ(a.GetRelationTo(box, 0), expected) << "round " << round;
        ASSERT_EQ(a.IntersectsWith(box, 0), expected != 0) << "round " << round;
        ++boxSeen[expected];
    }
    // Every relation came up.
    for (int r : {0, 1, 2, 3})
        EXPECT_GT(seen[r], 0) << "relation " << r;
    for (int r : {0, 2, 3})
        EXPECT_GT(boxSeen[r], 0) << "box relation " << r;
}
} // namespace
} // namespace geom
