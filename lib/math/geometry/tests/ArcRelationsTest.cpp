// Arcs against points, boxes, segments, circumferences and arcs: the cases that
// tell the branches apart, and the winding count of closed chains.
#include "math/geometry/ArcRelations.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Arc.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Segment.h"
#include "math/geometry/tests/ArcShapes.h"
#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace geom
{
namespace
{
using ArcRelationsTest = kstest::AssertTest;

const double k_Sqrt2 = std::sqrt(2.0);
const double k_Tol = 1e-12;

// Quarter circles of the unit circle from (1, 0) to (0, 1): the small one
// counter-clockwise, the big one clockwise through (0, -1).
const Arc k_Small(Segment({1, 0}, {0, 1}), Unit(-(1 - std::sqrt(0.5))));
const Arc k_Big(Segment({1, 0}, {0, 1}), Unit(1 + std::sqrt(0.5)));
// The upper half of the unit circle, counter-clockwise: its centre is exact.
const Arc k_Half(Segment({1, 0}, {-1, 0}), Unit(-1));

TEST_F(ArcRelationsTest, SweepIsTheClosedSectorWithATangentialBand)
{
    struct Row
    {
        const char* name;
        const Arc& arc;
        Point p;
        double accuracy;
        bool expected;
    } rows[] = {
        {"centre", k_Small, {0, 0}, 0, true},
        {"beyond_the_end_on_its_radial_line", k_Half, {-2, 0}, 0, true},
        {"behind_the_centre_of_a_small_arc", k_Small, {0, -2}, 0, false},
        {"behind_the_centre_of_a_big_arc", k_Big, {0, -2}, 0, true},
        {"on_the_start_ray", k_Half, {3, 0}, 0, true},
        {"just_outside_the_start_ray", k_Half, {3, -1e-9}, 0, false},
        {"just_outside_within_the_band", k_Half, {3, -1e-9}, 1e-6, true},
        {"outside_beyond_the_band", k_Half, {3, -1e-3}, 1e-6, false},
        {"inside_the_small_sector", k_Small, {5, 5}, 0, true},
        {"inside_the_big_sector", k_Big, {-5, 0.5}, 0, true},
        {"outside_the_big_sector", k_Big, {0.5, 0.5}, 0, false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.arc.IsInSweep(row.p, row.accuracy), row.expected) << row.name;
        // The reversed arc has the same sweep.
        EXPECT_EQ(row.arc.GetReversed().IsInSweep(row.p, row.accuracy), row.expected) << row.name;
    }
}

TEST_F(ArcRelationsTest, OnArcNeedsTheSweepOrAnEnd)
{
    const double a = 1e-3;
    struct Row
    {
        const char* name;
        Point p;
        bool expected;
    } rows[] = {
        {"on_the_circle_inside", {std::sqrt(0.5), std::sqrt(0.5)}, true},
        {"near_the_circle_inside", {std::sqrt(0.5) + 5e-4, std::sqrt(0.5)}, true},
        {"off_the_circle", {0.6, 0.6}, false},
        {"on_the_circle_outside_near_an_end", {std::cos(-5e-4), std::sin(-5e-4)}, true},
        {"on_the_circle_outside_far_from_the_ends", {0, -1}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(k_Small.IsOnArc(row.p, a), row.expected) << row.name;
}

TEST_F(ArcRelationsTest, PointDistancesLinkFromTheArc)
{
    const Distance inf(k_InfiniteUnit);
    // An end: length 0, a link of zero length.
    const Distance atEnd = k_Small.GetDistance(Point(0, 1), inf);
    EXPECT_EQ(atEnd.GetLength(), 0);
    EXPECT_SAME_POINT(Point(0, 1), atEnd.GetLink().GetStart());
    EXPECT_SAME_POINT(Point(0, 1), atEnd.GetLink().GetEnd());
    // A current record of length 0 comes back unchanged.
    const Distance zero(Point(7, 7));
    EXPECT_EQ(k_Small.GetDistance(Point(5, 5), zero), zero);
    EXPECT_EQ(k_Small.GetDistanceTo(Point(5, 5), 0), 0);
    // In the sweep: along the radius; outside: to the nearer end.
    const Distance inside = k_Small.GetDistance(Point(2, 2), inf);
    EXPECT_NEAR(inside.GetLength().GetValue(), 2 * k_Sqrt2 - 1, k_Tol);
    EXPECT_NEAR(inside.GetLink().GetStart().m_X, std::sqrt(0.5), k_Tol);
    const Distance outside = k_Small.GetDistance(Point(1, -1), inf);
    EXPECT_EQ(outside.GetLink(), Segment({1, 0}, {1, -1}));
    EXPECT_NEAR(k_Small.GetDistanceTo(Point(1, -1), k_InfiniteUnit).GetValue(), 1, k_Tol);
    // The centre: every point is nearest; the link starts at the start.
    const Distance centre = k_Half.GetDistance(Point(0, 0), inf);
    EXPECT_EQ(centre.GetLink(), Segment({1, 0}, {0, 0}));
    EXPECT_SAME_POINT(Point(1, 0), k_Half.GetProjection(Point(0, 0)));
    // A record that is already shorter stays.
    const Distance shorter(Point(0, 0), Point(0, 0.5));
    EXPECT_EQ(k_Small.GetDistance(Point(2, 2), shorter), shorter);
}

TEST_F(ArcRelationsTest, ProjectionsKeepStoredPoints)
{
    EXPECT_SAME_POINT(k_Small.GetMiddlePoint(), k_Small.GetProjection(k_Small.GetMiddlePoint()));
    EXPECT_SAME_POINT(Point(0, 1), k_Small.GetProjection(Point(0, 1)));
    const base::Result_T<Point> near = k_Small.GetProjection(Point(0, 1.001), 0.01);
    ASSERT_TRUE(near.m_Success);
    EXPECT_NEAR(near.m_Value.m_Y, 1.0005, k_Tol);
    EXPECT_FALSE(k_Small.GetProjection(Point(0, 1.1), 0.01).m_Success);
    // The sub-arc between projections: from the start to the middle point.
    const Arc quarter = k_Half.GetSubArc(Point(2, -1), Point(0, 5));
    EXPECT_SAME_POINT(Point(1, 0), quarter.GetStart());
    EXPECT_SAME_POINT(k_Half.GetMiddlePoint(), quarter.GetEnd());
    EXPECT_NEAR(quarter.GetLength().GetValue(), k_Pi / 2, 1e-12);
}

TEST_F(ArcRelationsTest, SegmentMeetingsAtSharedEnds)
{
    // Only touching at the arc's end, leaving it outward: one point.
    const base::IntersectionPair_T<Segment> touch =
        k_Small.GetIntersections(Segment({0, 1}, {-1, 2}), 0);
    ASSERT_TRUE(touch.first.m_Success);
    EXPECT_FALSE(touch.second.m_Success);
    EXPECT_EQ(touch.first.m_Value, Segment(Point(0, 1)));
    // Sharing the end and running into the slice: the shortcut is not taken
    // and both crossings come out.
    const Arc half(Segment({1, 0}, {-1, 0}), Unit(-1));
    const base::IntersectionPair_T<Segment> into =
        half.GetIntersections(Segment({1, 0}, {-0.6, 1.2}), 1e-9);
    ASSERT_EQ(into.GetCount(), 2);
    for (const base::Result_T<Segment>* r : {&into.first, &into.second})
        EXPECT_TRUE(half.IsOnArc(r->m_Value.GetStart(), 1e-9));
    EXPECT_FALSE(HasSimpleSharedEnd_G(half, Segment({1, 0}, {-0.6, 1.2})));
    EXPECT_TRUE(HasSimpleSharedEnd_G(half, Segment({1, 0}, {2, 1})));
}

TEST_F(ArcRelationsTest, ExactMeetingLostByRoundingStillAnswers)
{
    // The segment starts exactly at the arc's end and turns into the slice;
    // the crossing at the shared end rounds out of the sweep.
    const Arc arc(
        Segment({15.656621145749796, 8.676523988126819}, {10.36205699957358, 2.5644106171124843}),
        Unit(1.3563526846070253));
    const Segment s({10.36205699957358, 2.5644106171124843},
                    {12.115425365518554, 3.3532763269962107});
    ASSERT_TRUE(arc.IntersectsWith(s, 0));
    const base::IntersectionPair_T<Segment> r = arc.GetIntersections(s, 0);
    ASSERT_TRUE(r.first.m_Success);
    bool shared = false;
    for (const base::Result_T<Segment>* x : {&r.first, &r.second})
        shared = shared || (x->m_Success && x->m_Value.GetStart() == s.GetStart());
    EXPECT_TRUE(shared);
    EXPECT_EQ(arc.GetDistance(s, Distance(k_InfiniteUnit)).GetLength(), 0);
}

TEST_F(ArcRelationsTest, ArcsOnOneCircleOverlap)
{
    const Point c(0, 0);
    const double a = 1e-9;
    const Arc longer = MakeArc(c, 2, 0, 2);
    const Arc inner = MakeArc(c, 2, 0.5, 1);
    // Either asked, and in either direction: the shorter arc.
    for (const Arc& o : {inner, inner.GetReversed()})
    {
        for (const base::IntersectionPair_T<Arc>& r :
             {longer.GetIntersections(o, a), o.GetIntersections(longer, a)})
        {
            ASSERT_EQ(r.GetCount(), 1);
            EXPECT_NEAR(r.first.m_Value.GetLength().GetValue(), 2, 1e-9);
        }
    }
    // Partly overlapping: the common piece.
    const base::IntersectionPair_T<Arc> part = longer.GetIntersections(MakeArc(c, 2, 1.5, 1), a);
    ASSERT_EQ(part.GetCount(), 1);
    EXPECT_NEAR(part.first.m_Value.GetLength().GetValue(), 1, 1e-9);
    // Covering the circle and overlapping at both ends: two pieces.
    const base::IntersectionPair_T<Arc> both =
        MakeArc(c, 2, 0, 4).GetIntersections(MakeArc(c, 2, 3.5, 3.5), a);
    ASSERT_EQ(both.GetCount(), 2);
    EXPECT_NEAR(both.first.m_Value.GetLength().GetValue() +
                    both.second.m_Value.GetLength().GetValue(),
                2 * (0.5 + (7 - 2 * k_Pi)), 1e-9);
    // Equal within the accuracy, in either direction: the arc half-way.
    const Arc shifted = longer.GetTranslated(Vector(4e-10, 0));
    for (const Arc& o : {shifted, shifted.GetReversed()})
    {
        const base::IntersectionPair_T<Arc> r = longer.GetIntersections(o, a);
        ASSERT_EQ(r.GetCount(), 1);
        EXPECT_NEAR(r.first.m_Value.GetStart().m_X, 2 + 2e-10, 1e-15);
    }
}

TEST_F(ArcRelationsTest, NearCirclesGiveTheirCommonPieces)
{
    // Circles equal within the accuracy but not exactly: the overlap, not a point.
    const double a = 1e-6;
    const Arc a1 = MakeArc(Point(0, 0), 2, 0, 2);
    const Arc a2 = MakeArc(Point(2e-7, -1e-7), 2 + 1e-7, 1, 2);
    const base::IntersectionPair_T<Arc> r = a1.GetIntersections(a2, a);
    ASSERT_EQ(r.GetCount(), 1);
    EXPECT_NEAR(r.first.m_Value.GetLength().GetValue(), 2, 1e-5);
}

TEST_F(ArcRelationsTest, ArcsWithinTheAccuracyMeetAtTheLinkMidpoint)
{
    const Arc a1 = MakeArc(Point(0, 0), 1, 0, 1.5);
    const Arc a2 = MakeArc(Point(2.0005, 0), 1, 2.5, 1.5);
    EXPECT_FALSE(a1.IntersectsWith(a2, 0));
    const base::IntersectionPair_T<Arc> r = a1.GetIntersections(a2, 1e-3);
    ASSERT_EQ(r.GetCount(), 1);
    EXPECT_TRUE(r.first.m_Value.IsPoint(0));
    EXPECT_NEAR(r.first.m_Value.GetStart().m_X, 1.00025, 1e-9);
    EXPECT_NEAR(r.first.m_Value.GetStart().m_Y, 0, 1e-9);
}

TEST_F(ArcRelationsTest, CircumferenceDistanceLooksAtTheArcOnly)
{
    const Arc top = MakeArc(Point(0, 0), 1, 0.5, 2); // above the x axis
    const Distance inf(k_InfiniteUnit);
    struct Row
    {
        const char* name;
        Circumference c;
    } rows[] = {
        // Crossing the arc's circle below, away from the arc.
        {"crossing_outside_the_sweep", Circumference(Point(0, -1.5), 1)},
        // A big circle around the arc: nearest on the far side of the arc's circle.
        {"arc_inside_a_big_circle", Circumference(Point(0, -3), 5)},
        {"small_circle_inside_the_arc", Circumference(Point(0, 0.2), 0.3)},
        {"apart", Circumference(Point(0, 4), 1)},
    };
    // The oracle: the nearest of densely sampled arc points.
    for (const Row& row : rows)
    {
        double best = 1e300;
        for (int i = 0; i <= 200000; ++i)
        {
            const double t = 0.5 + 2.0 * i / 200000;
            const Point p(std::cos(t), std::sin(t));
            best = std::min(best, std::fabs((p - row.c.GetCenter()).GetLength().GetValue() -
                                            row.c.GetRadius().GetValue()));
        }
        const Distance d = top.GetDistance(row.c, inf);
        EXPECT_NEAR(d.GetLength().GetValue(), best, 1e-9) << row.name;
        EXPECT_TRUE(top.IsOnArc(d.GetLink().GetStart(), 1e-12)) << row.name;
    }
}

TEST_F(ArcRelationsTest, NearestIntersectionAndConversions)
{
    EXPECT_TRUE(IntersectionsToArcs_G(base::IntersectionPair_T<Arc>()).empty());
    // Of two crossings, the one nearer to a1's end.
    const Arc a1(Segment({-2, 0}, {2, 0}), Unit(-2)); // lower half circle
    const Arc a2(Segment({0, -3}, {0, 1}), Unit(0));
    const Arc a3 = MakeArc(Point(0, -2), 2, 0, k_Pi);
    Point p;
    ASSERT_TRUE(GetNearestIntersection_G(a1, a2, p, 1e-9));
    EXPECT_NEAR(p.m_Y, -2, 1e-9);
    const base::IntersectionPair_T<Arc> r = a1.GetIntersections(a3, 1e-9);
    ASSERT_EQ(r.GetCount(), 2);
    ASSERT_TRUE(GetNearestIntersection_G(a1, a3, p, 1e-9));
    EXPECT_NEAR(p.m_X, std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(p.m_Y, -1, 1e-9);
    EXPECT_EQ(IntersectionsToArcs_G(r).size(), 2u);
}

TEST_F(ArcRelationsTest, BoxMeetings)
{
    const double a = 1e-9;
    struct Row
    {
        const char* name;
        Box box;
        bool expected;
    } rows[] = {
        {"empty", Box(), false},
        {"holding_an_end", Box::FromCenterAndSide(Point(0, 1), 0.1), true},
        {"on_the_middle_of_the_arc", Box::FromCenterAndSide(Point(0.7, 0.7), 0.05), true},
        {"inside_the_slice", Box::FromCenterAndSide(Point(0.6, 0.6), 0.05), false},
        {"outside_near_the_bulge", Box::FromCenterAndSide(Point(0.75, 0.75), 0.05), false},
        {"across_the_whole_arc", Box::FromCorners(-2, -2, 2, 2), true},
        {"straddling_the_arc", Box::FromCorners(0.5, 0.5, 0.8, 0.9), true},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(k_Small.IntersectsWith(row.box, a), row.expected) << row.name;
        EXPECT_EQ(k_Small.GetReversed().IntersectsWith(row.box, a), row.expected) << row.name;
    }
}

TEST_F(ArcRelationsTest, WindingContributions)
{
    const Arc half = k_Half;
    // A half circle over a slanted chord, so that no end lies on an axis
    // through the chord's points.
    const Arc slanted(Segment({1, 1}, {-1, -1}), Unit(-std::sqrt(2.0)));
    struct Row
    {
        const char* name;
        Arc arc;
        Point p;
        bool success;
        int value;
    } rows[] = {
        {"half_circle_around_a_point_of_its_chord", slanted, {0.5, 0.5}, true, 2},
        {"inside_the_slice", half, {0.2, 0.5}, true, -1 + 4},
        {"on_the_arc", half, {0, 1}, false, 0},
        {"clockwise_over_the_chord", slanted.GetReversed(), {0.5, 0.5}, true, -2},
        {"an_end_on_an_axis_through_the_point", half, {1, -3}, false, 0},
        {"far_away", half, {5, 5}, true, 0},
    };
    // Inside the slice the chord turns back by a quarter and the arc adds a full turn.
    for (const Row& row : rows)
    {
        const base::Result_T<int> w = GetWindingContribution_G(row.arc, row.p, 1e-9);
        EXPECT_EQ(w.m_Success, row.success) << row.name;
        EXPECT_EQ(w.m_Value, row.value) << row.name;
    }
}

// The winding number of a closed chain from densely sampled turning angles.
int SampledWinding(const std::vector<Arc>& chain, const Point& q)
{
    double turn = 0;
    for (const Arc& a : chain)
    {
        Point prev = a.GetStart();
        const int n = 512;
        for (int i = 1; i <= n; ++i)
        {
            const Point next = a.GetPointAt(double(i) / n);
            const Vector u = prev - q;
            const Vector v = next - q;
            turn += std::atan2(u.GetVectorProductWith(v), u.GetScalarProductWith(v));
            prev = next;
        }
    }
    return int(std::lround(turn / (2 * k_Pi)));
}

TEST_F(ArcRelationsTest, WindingOverAClosedChainCountsTurns)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int chain_no = 0; chain_no < 40; ++chain_no)
    {
        // A closed chain through points on a wobbly loop, each edge bulging.
        std::vector<Point> corners;
        const int n = 3 + chain_no % 5;
        for (int i = 0; i < n; ++i)
        {
            const double t = 2 * k_Pi * i / n;
            const double r = 3 + u(random);
            corners.emplace_back(r * std::cos(t), r * std::sin(t));
        }
        std::vector<Arc> chain;
        for (int i = 0; i < n; ++i)
            chain.emplace_back(Segment(corners[i], corners[(i + 1) % n]), Unit(u(random) * 1.5));
        for (int k = 0; k < 200; ++k)
        {
            const Point q(u(random) * 6, u(random) * 6);
            bool near = false;
            for (const Arc& a : chain)
                near = near || a.GetDistanceTo(q, 0.05) < 0.05;
            if (near)
                continue;
            int sum = 0;
            bool decided = true;
            for (const Arc& a : chain)
            {
                const base::Result_T<int> w = GetWindingContribution_G(a, q, 0);
                decided = decided && w.m_Success;
                sum += w.m_Value;
            }
            if (!decided)
                continue;
            EXPECT_EQ(sum, 4 * SampledWinding(chain, q))
                << "chain " << chain_no << " point " << q.m_X << ", " << q.m_Y;
        }
    }
}

TEST_F(ArcRelationsTest, SimpleJoints)
{
    // The upper half circle, counter-clockwise, ends at (-1, 0) heading down.
    const Arc half(Segment({1, 0}, {-1, 0}), Unit(-1));
    struct Row
    {
        const char* name;
        Segment seg;
        bool expected;
    } rows[] = {
        {"along_the_end_tangent", Segment({-1, 0}, {-1, -1}), true},
        {"back_into_the_chord_region", Segment({-1, 0}, {0, 0.5}), false},
        {"back_along_the_chord", Segment({-1, 0}, {0, 0}), false},
        {"outward", Segment({-1, 0}, {-2, 0.5}), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsSimpleJoint_G(half, row.seg), row.expected) << row.name;
    // Arc then arc: continuing outward, or turning back into the slice.
    EXPECT_TRUE(IsSimpleJoint_G(half, Arc(Segment({-1, 0}, {-3, 0}), Unit(1))));
    EXPECT_FALSE(IsSimpleJoint_G(half, Arc(Segment({-1, 0}, {0.5, 0}), Unit(0.3))));
    // A full circle never joins simply.
    EXPECT_FALSE(IsSimpleJoint_G(half, Arc(Segment({-1, 0}, {-1, 0}), Unit(-1))));
}
} // namespace
} // namespace geom
