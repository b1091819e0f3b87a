// Poly-arc self-intersection, crossing records and points, snapping, splitting at points
// and duplicate merging.
#include "containers/PointTree.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Segment.h"
#include "math/geometry/tests/PolyArcChecks.h"
#include "math/geometry/tests/RandomChains.h"
#include "math/geometry/tests/RandomRounds.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using PolyArcSelfIntersectionTest = kstest::AssertTest;

// The constructor adds the closing arc when the last point differs from the first, so the lists
// passed here name each corner once: three points give three arcs.
PolyArc Closed(const std::vector<Point>& pts)
{
    return PolyArc(k_Closed, pts);
}

// No closing arc is added, so n points give n - 1 arcs, and a chain whose ends should meet has to
// repeat its first point.
PolyArc Open(const std::vector<Point>& pts)
{
    return PolyArc(k_Open, pts);
}

// The self-intersection rule over every pair of arcs, without the tree.
bool BruteForceSelfIntersects(const std::vector<Arc>& arcs, const Unit& accuracy)
{
    const int n = static_cast<int>(arcs.size());
    // Each unordered pair is visited once with i < j, so a is the earlier arc of the chain. A
    // chain of one arc has no pairs and cannot intersect itself here.
    for (int i = 0; i + 1 < n; ++i)
    {
        const Arc& a = arcs[i];
        // Arcs that shrink to a point within the accuracy take no part, neither here as a nor
        // below as b.
        if (a.IsPoint(accuracy))
            continue;
        for (int j = i + 1; j < n; ++j)
        {
            const Arc& b = arcs[j];
            if (b.IsPoint(accuracy) || !a.IntersectsWith(b, accuracy))
                continue;
            // In a chain of two arcs the pair (0, 1) is both next and closing, because the arcs
            // meet at both ends. The mode is not consulted, so an open chain may also end on its
            // own start.
            const bool next = j == i + 1;
            const bool closing = i == 0 && j == n - 1;
            for (const Arc& x : IntersectionsToArcs_G(a.GetIntersections(b, accuracy)))
            {
                // Filled by the IsPoint call that opens the condition. The later operands read it
                // only when that call has answered true, so the order of the operands matters.
                Point p;
                // A meeting is harmless only as a joint: one point, near an end of both arcs, of a
                // pair that is next or closing. If it is a's end, b must follow and start exactly
                // there; if it is b's end, the pair must be closing and a must start there. In the
                // triangle, (3, 0) ends arc 0 and starts arc 1, so it passes. In the figure eight,
                // (1, 1) lies on arcs 0 and 2, which are not neighbours, so the answer is true. An
                // overlap is no point and counts at once.
                if (!x.IsPoint(k_NullUnit, &p) || !a.IsEndPoint(p, accuracy) ||
                    !b.IsEndPoint(p, accuracy) || (!next && !closing) ||
                    (p == a.GetEnd() && (!next || p != b.GetStart())) ||
                    (p == b.GetEnd() && (!closing || p != a.GetStart())))
                    return true;
            }
        }
    }
    return false;
}

struct SelfIntersectionCase
{
    std::string name;
    PolyArc chain;
    double accuracy;
    bool intersects;
    // The expected crossing points. An empty list on an intersecting row means that the points are
    // not checked; on a row without intersections it requires that none are found.
    std::vector<Point> points;
};

class PolyArcSelfIntersection : public kstest::AssertTestWithParam<SelfIntersectionCase>
{
};

TEST_P(PolyArcSelfIntersection, AgreesWithTheCaseAndWithAllPairs)
{
    const SelfIntersectionCase& c = GetParam();
    const Unit accuracy(c.accuracy);
    EXPECT_EQ(c.intersects, c.chain.HasSelfIntersections(accuracy));
    // The tree search and the plain pair loop must both match the table, so a mistake in the
    // oracle shows up here before the random test relies on it.
    EXPECT_EQ(c.intersects, BruteForceSelfIntersects(c.chain.GetArcs(), accuracy));
    if (!c.points.empty() || !c.intersects)
    {
        EXPECT_EQ(c.points, c.chain.GetSelfCrossingPoints(accuracy));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PolyArcSelfIntersection,
    ::testing::Values(
        SelfIntersectionCase{
            "triangle", Closed({Point(0, 0), Point(3, 0), Point(0, 3)}), 0, false, {}},
        SelfIntersectionCase{"triangle_with_accuracy",
                             Closed({Point(0, 0), Point(3, 0), Point(0, 3)}),
                             0.5,
                             false,
                             {}},
        SelfIntersectionCase{
            "square", Closed({Point(0, 0), Point(2, 0), Point(2, 2), Point(0, 2)}), 0, false, {}},
        SelfIntersectionCase{"figure_eight",
                             Closed({Point(0, 0), Point(2, 2), Point(2, 0), Point(0, 2)}),
                             0,
                             true,
                             {Point(1, 1)}},
        SelfIntersectionCase{"bow_tie",
                             Closed({Point(0, 0), Point(4, 0), Point(0, 2), Point(4, 2)}),
                             0,
                             true,
                             {Point(2, 1)}},
        SelfIntersectionCase{
            "touching_at_a_vertex_only",
            Closed({Point(0, 0), Point(2, 0), Point(1, 1), Point(2, 2), Point(0, 2), Point(1, 1)}),
            0,
            true,
            {Point(1, 1)}},
        SelfIntersectionCase{
            "vertex_near_a_side_within_the_accuracy",
            Closed({Point(0, 0), Point(4, 0), Point(4, 4), Point(2, 0.05), Point(0, 4)}),
            0.1,
            true,
            {}},
        SelfIntersectionCase{
            "vertex_near_a_side_beyond_the_accuracy",
            Closed({Point(0, 0), Point(4, 0), Point(4, 4), Point(2, 0.05), Point(0, 4)}),
            0.01,
            false,
            {}},
        SelfIntersectionCase{
            "spike_folding_back",
            Closed({Point(0, 0), Point(2, 0), Point(1, 0), Point(1, 2), Point(0, 2)}),
            0,
            true,
            {}},
        SelfIntersectionCase{
            "there_and_back", PolyArc(k_Closed, Arc(Point(0, 0), Point(1, 1))), 0, true, {}},
        SelfIntersectionCase{"open_chain_whose_ends_meet",
                             Open({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 0)}),
                             0,
                             false,
                             {}},
        SelfIntersectionCase{"open_chain_ending_on_its_first_arc",
                             Open({Point(0, 0), Point(1, 0), Point(1, 1), Point(0.5, 0)}),
                             0,
                             true,
                             {Point(0.5, 0)}},
        SelfIntersectionCase{
            "half_disc",
            PolyArc(k_Closed, std::vector<Arc>{Arc(Segment(Point(1, 0), Point(-1, 0)), Unit(-1)),
                                               Arc(Point(-1, 0), Point(1, 0))}),
            0,
            false,
            {}},
        SelfIntersectionCase{
            "arc_crossing_the_chord",
            PolyArc(k_Closed,
                    std::vector<Arc>{Arc(Segment(Point(0, 0), Point(2, 0)), Unit(-0.5)),
                                     Arc(Point(2, 0), Point(1, -1)), Arc(Point(1, -1), Point(1, 1)),
                                     Arc(Point(1, 1), Point(0, 0))}),
            0,
            true,
            {}},
        SelfIntersectionCase{"one_circle",
                             PolyArc(Circumference(Point(0, 0), Unit(1)), k_CCW, k_Azimuth_0),
                             0,
                             false,
                             {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PolyArcSelfIntersectionTest, RandomChainsAgreeWithAllPairs)
{
    std::mt19937_64 random(2024);
    int intersecting = 0;
    const int rounds = k_RandomRounds / 100;
    for (int round = 0; round < rounds; ++round)
    {
        // The three choices repeat with periods 2, 3 and 4. The accuracy 0.05 falls on multiples
        // of four, which are even rounds, so it is paired with closed chains only.
        const OpenClosed mode = round % 2 ? k_Open : k_Closed;
        const std::vector<Arc> arcs = round % 3
                                          ? RandomRingArcs(random, 60, Point(50, 50), 30, 0.2, mode)
                                          : RandomTangleArcs(random, 12, Point(0, 0), 10, mode);
        const Unit accuracy(round % 4 ? 0 : 0.05);
        const bool brute = BruteForceSelfIntersects(arcs, accuracy);
        EXPECT_EQ(brute, PolyArc(mode, arcs).HasSelfIntersections(accuracy)) << "round " << round;
        intersecting += brute;
    }
    // Agreement would mean little if nearly all chains gave the same answer, so between a quarter
    // and three quarters of them have to intersect.
    EXPECT_GT(intersecting, rounds / 4);
    EXPECT_LT(intersecting, rounds * 3 / 4);
}

// The squares overlap in one corner. The right side of a meets the bottom of b at (2, 1), and the
// top of a meets the left side of b at (1, 2). The records come in the order of a's arcs, 1 and
// then 2.
TEST_F(PolyArcSelfIntersectionTest, CrossingRecordsOfTwoChains)
{
    const PolyArc a = Closed({Point(0, 0), Point(2, 0), Point(2, 2), Point(0, 2)});
    const PolyArc b = Closed({Point(1, 1), Point(3, 1), Point(3, 3), Point(1, 3)});
    const std::vector<ArcCrossing> crossings = a.GetCrossings(b, k_NullUnit);
    ASSERT_EQ(2u, crossings.size());
    EXPECT_EQ(Arc(Point(2, 1)), crossings[0].m_Arc);
    EXPECT_EQ(a.GetArcs()[1], *crossings[0].m_FirstIterator);
    EXPECT_EQ(b.GetArcs()[0], *crossings[0].m_SecondIterator);
    EXPECT_FALSE(crossings[0].m_SameDirection);
    EXPECT_EQ(Arc(Point(1, 2)), crossings[1].m_Arc);
    EXPECT_EQ(a.GetArcs()[2], *crossings[1].m_FirstIterator);
    EXPECT_EQ(b.GetArcs()[3], *crossings[1].m_SecondIterator);

    // The line y = 2 cuts b at x = 1 and x = 3. A single arc belongs to no chain, so the second
    // iterator of these records is null.
    const std::vector<ArcCrossing> one =
        b.GetArcCrossings(Arc(Point(0, 2), Point(4, 2)), k_NullUnit);
    ASSERT_EQ(2u, one.size());
    EXPECT_TRUE(one[0].m_SecondIterator.IsNull());
    EXPECT_TRUE(a.GetArcCrossings(Arc(Point(5, 5), Point(6, 6)), Unit(0.1)).empty());
    // An empty chain crosses nothing, whatever the accuracy.
    EXPECT_TRUE(PolyArc(k_Open).GetCrossings(a, Unit(1)).empty());
}

// Neighbouring sides share a corner, and such joints must not be listed, even with an accuracy
// above zero. In the figure eight only arcs 0 and 2 cross, and the record names the earlier arc
// first.
TEST_F(PolyArcSelfIntersectionTest, SelfCrossingsDropTheJoints)
{
    const PolyArc square = Closed({Point(0, 0), Point(2, 0), Point(2, 2), Point(0, 2)});
    EXPECT_TRUE(square.GetSelfCrossings(Unit(0.01)).empty());
    const PolyArc eight = Closed({Point(0, 0), Point(2, 2), Point(2, 0), Point(0, 2)});
    const std::vector<ArcCrossing> crossings = eight.GetSelfCrossings(k_NullUnit);
    ASSERT_EQ(1u, crossings.size());
    EXPECT_EQ(Arc(Point(1, 1)), crossings[0].m_Arc);
    EXPECT_EQ(eight.GetArcs()[0], *crossings[0].m_FirstIterator);
    EXPECT_EQ(eight.GetArcs()[2], *crossings[0].m_SecondIterator);
}

PointTree TreeOf(const std::vector<Point>& points)
{
    return PointTree(points, true);
}

TEST_F(PolyArcSelfIntersectionTest, SnappingMovesEndsOntoTreePoints)
{
    // The middle point is 0.0004 away from the tree point (1, 0), inside the snapping distance of
    // 0.001; the two outer points are about 1 away and stay.
    const PolyArc p = Open({Point(0, 0), Point(1, 0.0004), Point(2, 0)});
    const base::Result_T<PolyArc> snapped = p.GetSnapped(TreeOf({Point(1, 0)}), Unit(0.001));
    ASSERT_TRUE(snapped.m_Success);
    EXPECT_VALID_CHAIN(snapped.m_Value, k_Open);
    EXPECT_EQ((std::vector<Point>{Point(0, 0), Point(1, 0), Point(2, 0)}),
              snapped.m_Value.GetPoints());

    // With no tree point in reach, snapping reports no success and hands back the same
    // implementation. An empty tree is no success either.
    const base::Result_T<PolyArc> far = p.GetSnapped(TreeOf({Point(5, 5)}), Unit(0.001));
    EXPECT_FALSE(far.m_Success);
    EXPECT_EQ(p.GetImplementation(), far.m_Value.GetImplementation());
    EXPECT_FALSE(p.GetSnapped(PointTree(), Unit(0.001)).m_Success);
}

TEST_F(PolyArcSelfIntersectionTest, SmallArcWhoseEndsSnapTogetherBecomesAPoint)
{
    // The small arc is 0.001 long, and each of its ends is 0.0005 from the tree point, so both
    // land on it.
    const std::vector<Arc> arcs{Arc(Point(0, 0), Point(1, 0)),
                                Arc(Segment(Point(1, 0), Point(1.001, 0)), Unit(-0.0004)),
                                Arc(Point(1.001, 0), Point(2, 0))};
    const base::Result_T<PolyArc> snapped =
        PolyArc(k_Open, arcs).GetSnapped(TreeOf({Point(1.0005, 0)}), Unit(0.001));
    ASSERT_TRUE(snapped.m_Success);
    EXPECT_VALID_CHAIN(snapped.m_Value, k_Open);
    // The collapsed arc stays in the chain as a point arc at index 1, so the neighbours keep their
    // positions and still join through it.
    EXPECT_EQ(Arc(Point(1.0005, 0)), snapped.m_Value.GetArcs()[1]);
}

TEST_F(PolyArcSelfIntersectionTest, SplittingAtTreePoints)
{
    const PolyArc square = Closed({Point(0, 0), Point(2, 0), Point(2, 2), Point(0, 2)});
    // (1, 0) cuts the bottom side and (2, 1.5) the right one, while (7, 7) lies on no side: four
    // points become six.
    const base::Result_T<PolyArc> split =
        square.SplitAtPoints(TreeOf({Point(1, 0), Point(2, 1.5), Point(7, 7)}), k_NullUnit);
    ASSERT_TRUE(split.m_Success);
    EXPECT_VALID_CHAIN(split.m_Value, k_Closed);
    EXPECT_EQ((std::vector<Point>{Point(0, 0), Point(1, 0), Point(2, 0), Point(2, 1.5), Point(2, 2),
                                  Point(0, 2)}),
              split.m_Value.GetPoints());
    // The centre is 1 away from each side, beyond the accuracy of 0.1.
    EXPECT_FALSE(square.SplitAtPoints(TreeOf({Point(1, 1)}), Unit(0.1)).m_Success);
    // A point at a vertex lies on the arcs but cuts nothing.
    EXPECT_FALSE(square.SplitAtPoints(TreeOf({Point(2, 2)}), k_NullUnit).m_Success);
}

TEST_F(PolyArcSelfIntersectionTest, DuplicateArcsBecomeExactTwins)
{
    const Point a(0, 0), b(2, 0), c(2, 2), d(5, 5);
    // a2 is 0.0005 from a and b2 about 0.00045 from b, both within 0.001, so the arc a2 to b2
    // counts as a duplicate of a to b.
    const Point a2(0.0004, 0.0003), b2(2.0002, -0.0004);
    const PolyArc p = Open({a, b, c, a2, b2, d});
    const base::Result_T<PolyArc> merged = p.SnapDuplicateArcs(Unit(0.001));
    ASSERT_TRUE(merged.m_Success);
    EXPECT_VALID_CHAIN(merged.m_Value, k_Open);
    const std::vector<Arc> arcs = merged.m_Value.GetArcs();
    // The later arc takes over the exact points of the earlier one. That moves its ends, so arc 2
    // before it and arc 4 after it must be re-joined to a and b or the chain would break.
    EXPECT_EQ(Arc(a, b), arcs[3]);
    EXPECT_EQ(Arc(c, a), arcs[2]);
    EXPECT_EQ(Arc(b, d), arcs[4]);

    // Running back along an earlier arc gives its exact reverse.
    const PolyArc back = Open({a, b, c, Point(1, 1), b2, a2, d});
    const base::Result_T<PolyArc> reversed = back.SnapDuplicateArcs(Unit(0.001));
    ASSERT_TRUE(reversed.m_Success);
    EXPECT_VALID_CHAIN(reversed.m_Value, k_Open);
    const std::vector<Arc> r = reversed.m_Value.GetArcs();
    EXPECT_EQ(Arc(b, a), r[4]);
    EXPECT_EQ(Arc(Point(1, 1), b), r[3]);
    EXPECT_EQ(Arc(a, d), r[5]);

    // A triangle has no two arcs along the same path, so nothing is merged and the three arcs
    // remain.
    const base::Result_T<PolyArc> none = Closed({a, b, c}).SnapDuplicateArcs(Unit(0.001));
    EXPECT_FALSE(none.m_Success);
    EXPECT_EQ(3, none.m_Value.size());
}

TEST_F(PolyArcSelfIntersectionTest, AdjacentTwinsOfSeparateArcsStayJoined)
{
    // x and y are not neighbours, but x ends within the accuracy of y's start;
    // their twins follow each other, so re-joining x's twin moves y's twin's
    // start, and y's twin must still re-join its own next neighbour.
    const std::vector<Point> pts{Point(0, 0),      Point(2, 0),           Point(3, 1),
                                 Point(2, 0.0005), Point(2, 3),           Point(0.0002, 0),
                                 Point(2.0002, 0), Point(2.0001, 3.0002), Point(5, 5)};
    const base::Result_T<PolyArc> merged = Open(pts).SnapDuplicateArcs(Unit(0.001));
    ASSERT_TRUE(merged.m_Success);
    EXPECT_VALID_CHAIN(merged.m_Value, k_Open);
    const std::vector<Arc> arcs = merged.m_Value.GetArcs();
    // Arcs 0 and 3 are x and y; arcs 5 and 6 are their twins. Arc 5 becomes exactly x and ends at
    // (2, 0), so the valid chain makes arc 6 start there, although y starts at (2, 0.0005).
    EXPECT_EQ(Arc(Point(0, 0), Point(2, 0)), arcs[5]);
    // Arc 7 must start at y's end (2, 3) instead of its old start (2.0001, 3.0002), which shows
    // that the re-joining went on past the second twin.
    EXPECT_EQ(Point(2, 3), arcs[7].GetStart());
}
} // namespace
} // namespace geom
