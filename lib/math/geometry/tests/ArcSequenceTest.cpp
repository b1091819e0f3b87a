// Arc sequences: the chain test, appends, merging with exact joints, splits by
// points and by point trees, pair snapping, and the arc lookups in trees.
#include "math/geometry/ArcSequence.h"
#include "containers/PointTree.h"
#include "containers/RangeAvlTree.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Arc.h"
#include "math/geometry/ArcRelations.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Segment.h"
#include "math/geometry/tests/ArcShapes.h"
#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace geom
{
namespace
{
using ArcSequenceTest = kstest::AssertTest;

Arc Straight(const Point& a, const Point& b)
{
    return Arc(Segment(a, b), k_NullUnit);
}

// The full circle of radius 1 around the origin starting at (1, 0), counter-clockwise.
Arc UnitCircle()
{
    return Arc(Circumference(Point(0, 0), 1), k_Azimuth_0, k_CCW);
}

TEST_F(ArcSequenceTest, SequenceTestTable)
{
    const Point a(0, 0), b(1, 0), c(1, 1);
    const Point bNext(std::nextafter(1.0, 2.0), 0);
    struct Row
    {
        const char* name;
        std::vector<Arc> arcs;
        bool open, closed;
    } rows[] = {
        {"empty", {}, true, true},
        {"single_open_arc", {Straight(a, b)}, true, false},
        {"single_full_circle", {UnitCircle()}, true, true},
        {"chained", {Straight(a, b), Straight(b, c)}, true, false},
        {"closed_triangle", {Straight(a, b), Straight(b, c), Straight(c, a)}, true, true},
        {"joint_off_by_one_bit", {Straight(a, b), Straight(bNext, c)}, false, false},
        {"closing_off_by_one_bit",
         {Straight(a, b), Straight(b, c), Straight(c, Point(0, 1e-300))},
         true,
         false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(IsPolyArcSequence_G(row.arcs, k_Open), row.open) << row.name;
        EXPECT_EQ(IsPolyArcSequence_G(row.arcs, k_Closed), row.closed) << row.name;
    }
}

TEST_F(ArcSequenceTest, AppendsBridgeGapsAndDropPoints)
{
    std::vector<Arc> seq = SegmentsToArcs_G({Segment({0, 0}, {1, 0})});
    ASSERT_EQ(seq.size(), 1u);
    EXPECT_EQ(seq[0].GetHeight(), 0);
    AppendToPolyArcSequence_G(seq, Arc(Point(1, 0)));
    EXPECT_EQ(seq.size(), 1u);
    const Arc away(Segment({1.5, 0}, {2, 1}), Unit(0.2));
    AppendToPolyArcSequence_G(seq, away);
    ASSERT_EQ(seq.size(), 2u);
    EXPECT_EQ(seq[1], Arc(Segment({1, 0}, {2, 1}), Unit(0.2)));
    AppendToPolyArcSequence_G(seq, {Arc(Point(5, 5)), Straight({3, 3}, {4, 4})});
    ASSERT_EQ(seq.size(), 3u);
    EXPECT_EQ(seq[2], Straight({2, 1}, {4, 4}));
    EXPECT_TRUE(IsPolyArcSequence_G(seq, k_Open));
    const std::vector<Arc> back = GetReversedPolyArcSequence_G(seq);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], seq[2].GetReversed());
    EXPECT_EQ(back[2], seq[0].GetReversed());
    EXPECT_TRUE(IsPolyArcSequence_G(back, k_Open));
}

TEST_F(ArcSequenceTest, MergesOfPairs)
{
    const double a = 1e-6;
    // Collinear straights: one straight from the first start to the second end.
    const base::Result_T<Arc> line =
        MergeArcs_G(Straight({0, 0}, {1, 1}), Straight({1, 1}, {3, 3}), a);
    ASSERT_TRUE(line.m_Success);
    EXPECT_EQ(line.m_Value, Straight({0, 0}, {3, 3}));
    // Two pieces of one circle: the arc through both.
    const Arc p1 = MakeArc(Point(1, 2), 3, 0.2, 1);
    const Arc p2 = MakeArc(Point(1, 2), 3, 1.2, 1.5);
    // Started exactly at p1's end.
    const Arc second(Segment(p1.GetEnd(), p2.GetEnd()), p2.GetHeight());
    const base::Result_T<Arc> arc = MergeArcs_G(p1, second, a);
    ASSERT_TRUE(arc.m_Success);
    EXPECT_SAME_POINT(p1.GetStart(), arc.m_Value.GetStart());
    EXPECT_SAME_POINT(second.GetEnd(), arc.m_Value.GetEnd());
    EXPECT_NEAR(arc.m_Value.GetRadius().GetValue(), 3, 1e-6);
    // A corner does not merge.
    EXPECT_FALSE(MergeArcs_G(Straight({0, 0}, {1, 0}), Straight({1, 0}, {1, 1}), a).m_Success);
    // Two halves of one circle meeting again at the first start: the full
    // circle, placed exactly there.
    const Arc upper(Segment({1, 0}, {-1, 0}), Unit(-1));
    const Arc lower(Segment({-1, 0}, {1, 0}), Unit(-1));
    const base::Result_T<Arc> full = MergeArcs_G(upper, lower, a);
    ASSERT_TRUE(full.m_Success);
    EXPECT_TRUE(full.m_Value.IsCircle());
    EXPECT_SAME_POINT(Point(1, 0), full.m_Value.GetStart());
    EXPECT_NEAR(full.m_Value.GetCenter().m_X, 0, 1e-12);
    EXPECT_NEAR(full.m_Value.GetCenter().m_Y, 0, 1e-12);
    EXPECT_TRUE(full.m_Value.IsCCW());
    // Meeting again only within the accuracy: no full circle, which would
    // break the joint after the pair.
    const Arc lowerOff(Segment({-1, 0}, {1, 1e-9}), Unit(-1));
    const base::Result_T<Arc> open = MergeArcs_G(upper, lowerOff, a);
    if (open.m_Success)
    {
        EXPECT_SAME_POINT(upper.GetStart(), open.m_Value.GetStart());
        EXPECT_SAME_POINT(lowerOff.GetEnd(), open.m_Value.GetEnd());
    }
}

// Every point of the merged chain lies within the accuracy of the original
// chain, every joint is an exact copy of an original joint, and the chain stays one.
void ExpectSameGeometry(const std::vector<Arc>& original, const std::vector<Arc>& merged,
                        OpenClosed mode, double accuracy)
{
    ASSERT_TRUE(IsPolyArcSequence_G(merged, mode));
    std::vector<Point> joints;
    for (const Arc& arc : original)
        joints.push_back(arc.GetStart());
    for (const Arc& arc : merged)
    {
        bool found = false;
        for (const Point& j : joints)
            found = found || j == arc.GetStart();
        EXPECT_TRUE(found) << "joint " << arc.GetStart().m_X << ", " << arc.GetStart().m_Y;
        for (int i = 0; i <= 16; ++i)
        {
            const Point p = arc.GetPointAt(i / 16.0);
            Unit best = k_InfiniteUnit;
            for (const Arc& o : original)
                best = o.GetDistanceTo(p, best);
            EXPECT_LE(best.GetValue(), accuracy * 2) << "point " << p.m_X << ", " << p.m_Y;
        }
    }
}

TEST_F(ArcSequenceTest, MergedChainsKeepGeometryAndExactJoints)
{
    const double a = 1e-6;
    // Closed square from a corner: stays four sides.
    const std::vector<Arc> square = {Straight({0, 0}, {1, 0}), Straight({1, 0}, {1, 1}),
                                     Straight({1, 1}, {0, 1}), Straight({0, 1}, {0, 0})};
    const base::Result_T<std::vector<Arc>> s = MergePolyArcSequence_G(square, k_Closed, a);
    EXPECT_FALSE(s.m_Success);
    EXPECT_EQ(s.m_Value, square);
    // The seam inside the bottom side: that side becomes one arc.
    const std::vector<Arc> seam = {Straight({0.5, 0}, {1, 0}), Straight({1, 0}, {1, 1}),
                                   Straight({1, 1}, {0, 1}), Straight({0, 1}, {0, 0}),
                                   Straight({0, 0}, {0.5, 0})};
    const base::Result_T<std::vector<Arc>> m = MergePolyArcSequence_G(seam, k_Closed, a);
    EXPECT_TRUE(m.m_Success);
    ASSERT_EQ(m.m_Value.size(), 4u);
    EXPECT_EQ(m.m_Value.front(), Straight({0, 0}, {1, 0}));
    ExpectSameGeometry(seam, m.m_Value, k_Closed, a);
    // Two half circles: one full circle already in the forward pass.
    const std::vector<Arc> halves = {Arc(Segment({1, 0}, {-1, 0}), Unit(-1)),
                                     Arc(Segment({-1, 0}, {1, 0}), Unit(-1))};
    const base::Result_T<std::vector<Arc>> c = MergePolyArcSequence_G(halves, k_Closed, a);
    EXPECT_TRUE(c.m_Success);
    ASSERT_EQ(c.m_Value.size(), 1u);
    EXPECT_TRUE(c.m_Value[0].IsCircle());
    // A zigzag whose every joint lies well within the accuracy of a long
    // chord: the budget cuts the runs, so more than one arc remains.
    std::vector<Arc> zigzag;
    for (int i = 0; i < 40; ++i)
        zigzag.push_back(
            Straight({double(i), i % 2 ? 0.3 * a : 0}, {double(i + 1), i % 2 ? 0 : 0.3 * a}));
    const base::Result_T<std::vector<Arc>> z = MergePolyArcSequence_G(zigzag, k_Open, a);
    EXPECT_TRUE(z.m_Success);
    EXPECT_GT(z.m_Value.size(), 1u);
    EXPECT_LT(z.m_Value.size(), zigzag.size() / 2);
    ExpectSameGeometry(zigzag, z.m_Value, k_Open, a);
    // Runs of pieces of one circle each, with corners between: runs merge,
    // corners stay.
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> u(0, 1);
    for (int round = 0; round < 30; ++round)
    {
        std::vector<Arc> chain;
        Point at(0, 0);
        for (int run = 0; run < 3; ++run)
        {
            const double r = 1 + 4 * u(random);
            const double az = 6.283185307179586 * u(random);
            const Point c0 = at - Vector(r * std::cos(az), r * std::sin(az));
            const int n = 2 + round % 4;
            for (int k = 1; k <= n; ++k)
            {
                const double t = az + 0.3 * k;
                const Point next(c0.m_X + r * std::cos(t), c0.m_Y + r * std::sin(t));
                const double q = std::sin(0.075);
                chain.emplace_back(Segment(at, next), Unit(-2 * r * q * q));
                at = next;
            }
        }
        const base::Result_T<std::vector<Arc>> merged = MergePolyArcSequence_G(chain, k_Open, a);
        ExpectSameGeometry(chain, merged.m_Value, k_Open, a);
        EXPECT_SAME_POINT(chain.front().GetStart(), merged.m_Value.front().GetStart());
        EXPECT_SAME_POINT(chain.back().GetEnd(), merged.m_Value.back().GetEnd());
        EXPECT_LE(merged.m_Value.size(), chain.size());
    }
}

TEST_F(ArcSequenceTest, SplitsByPoints)
{
    const Arc circle = UnitCircle();
    // At its own start: the circle itself.
    const std::vector<Arc> same = circle.Split(std::vector<Point>{Point(1, 0)});
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0], circle);
    // At two points: three pieces from the start round to the start.
    const std::vector<Arc> three = circle.Split({Point(-1, 0), Point(0, 1)});
    ASSERT_EQ(three.size(), 3u);
    EXPECT_SAME_POINT(Point(1, 0), three[0].GetStart());
    EXPECT_SAME_POINT(Point(0, 1), three[0].GetEnd());
    EXPECT_SAME_POINT(Point(-1, 0), three[1].GetEnd());
    EXPECT_SAME_POINT(Point(1, 0), three[2].GetEnd());
    EXPECT_TRUE(IsPolyArcSequence_G(three, k_Closed));
    // Duplicates and points outside the sweep cut nothing twice.
    const Arc quarter(Segment({1, 0}, {0, 1}), Unit(-(1 - std::sqrt(0.5))));
    const Point mid = quarter.GetMiddlePoint();
    const std::vector<Arc> two = quarter.Split({mid, Point(0, -1), mid, Point(1, 0)});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_SAME_POINT(mid, two[0].GetEnd());
    EXPECT_SAME_POINT(mid, two[1].GetStart());
    EXPECT_TRUE(IsPolyArcSequence_G(two, k_Open));
    EXPECT_NEAR(two[0].GetLength().GetValue() + two[1].GetLength().GetValue(),
                quarter.GetLength().GetValue(), 1e-12);
    // Points rounded off the ends still sort by their place along the arc.
    const Point nearEnd(std::cos(1.5707963267948963), std::sin(1.5707963267948963));
    const Point nearStart(std::cos(1e-17), std::sin(1e-17));
    const std::vector<Arc> ordered = quarter.Split({nearEnd, mid, nearStart});
    EXPECT_TRUE(IsPolyArcSequence_G(ordered, k_Open));
    EXPECT_SAME_POINT(Point(1, 0), ordered.front().GetStart());
    EXPECT_SAME_POINT(Point(0, 1), ordered.back().GetEnd());
    // The order predicate agrees with the pieces.
    const IsBeforeAlongArc_G before(quarter);
    EXPECT_TRUE(before(Point(1, 0), mid));
    EXPECT_FALSE(before(mid, Point(1, 0)));
    EXPECT_FALSE(before(mid, mid));
    // A straight arc splits as its chord.
    const std::vector<Arc> cut = Straight({0, 0}, {2, 0}).Split({Point(1, 0)});
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1], Straight({1, 0}, {2, 0}));
}

TEST_F(ArcSequenceTest, SplitsByPointTrees)
{
    const double a = 1e-6;
    const Arc quarter(Segment({1, 0}, {0, 1}), Unit(-(1 - std::sqrt(0.5))));
    const PointTree off(std::vector<Point>{Point(0.5, 0.5), Point(0, -1), Point(3, 3)}, true);
    EXPECT_FALSE(quarter.Split(off, a).m_Success);
    EXPECT_FALSE(quarter.HasPointOnArc(off, a));
    EXPECT_FALSE(quarter.HasPointOnArc(PointTree(), a));
    // A point within the accuracy of the arc cuts it there.
    const Point near(std::sqrt(0.5) + 4e-7, std::sqrt(0.5));
    const PointTree on(std::vector<Point>{Point(0, -1), near, Point(1, 0)}, true);
    EXPECT_TRUE(quarter.HasPointOnArc(on, a));
    const base::Result_T<std::vector<Arc>> pieces = quarter.Split(on, a);
    ASSERT_TRUE(pieces.m_Success);
    ASSERT_EQ(pieces.m_Value.size(), 2u);
    EXPECT_SAME_POINT(near, pieces.m_Value[0].GetEnd());
    EXPECT_TRUE(IsPolyArcSequence_G(pieces.m_Value, k_Open));
    // Cuts only at the ends leave the arc whole.
    const PointTree ends(std::vector<Point>{Point(1, 0), Point(0, 1)}, true);
    EXPECT_FALSE(quarter.Split(ends, a).m_Success);
    // A point within the accuracy of a straight arc cuts it.
    const PointTree mid(std::vector<Point>{Point(1, 5e-7)}, true);
    const base::Result_T<std::vector<Arc>> line = Straight({0, 0}, {2, 0}).Split(mid, a);
    ASSERT_TRUE(line.m_Success);
    EXPECT_EQ(line.m_Value.size(), 2u);
    // Just outside the exact box but within the accuracy: still found.
    const PointTree outside(std::vector<Point>{Point(-5e-7, 1)}, true);
    EXPECT_TRUE(quarter.HasPointOnArc(outside, a));
}

TEST_F(ArcSequenceTest, FindsEqualArcsInEitherDirection)
{
    const double a = 1e-9;
    const Arc quarter(Segment({1, 0}, {0, 1}), Unit(-(1 - std::sqrt(0.5))));
    EXPECT_FALSE(quarter.FindEqualIn(RangeAvlTree<Arc>(), a).m_Success);
    const RangeAvlTree<Arc> tree(
        std::vector<Arc>{Straight({5, 5}, {6, 6}), quarter.GetReversed(), Straight({0, 0}, {1, 1})},
        true);
    const base::Result_T<Arc> found = quarter.FindEqualIn(tree, a);
    ASSERT_TRUE(found.m_Success);
    EXPECT_EQ(found.m_Value, quarter);
    const Arc other = Straight({7, 7}, {8, 8});
    const base::Result_T<Arc> missing = other.FindEqualIn(tree, a);
    EXPECT_FALSE(missing.m_Success);
    EXPECT_EQ(missing.m_Value, other);
}

TEST_F(ArcSequenceTest, SnappingPairEnds)
{
    const double a = 1e-6;
    const Arc a1(Segment({0, 0}, {2, 0}), Unit(0.5));
    const Arc a2(Segment({2 + 5e-7, 0}, {4, 1}), Unit(-0.5));
    const std::pair<Arc, Arc> s = SnapArcPairEnds_G({a1, a2}, a);
    EXPECT_EQ(s.first, a1);
    EXPECT_SAME_POINT(Point(2, 0), s.second.GetStart());
    EXPECT_SAME_POINT(Point(4, 1), s.second.GetEnd());
    EXPECT_EQ(s.second.GetHeight(), a2.GetHeight());
    // Nothing within the accuracy: unchanged.
    const std::pair<Arc, Arc> t = SnapArcPairEnds_G({a1, a2.GetTranslated(Vector(1, 0))}, a);
    EXPECT_EQ(t.second, a2.GetTranslated(Vector(1, 0)));
}
} // namespace
} // namespace geom
