/*
 * Checks the segment's own geometry: midpoints, lengths, tolerance tests, crossings, distances,
 * snapping, transforms and ordering, and also the collapse of a flat triangle to a segment. Many
 * expectations demand the exact value, because shared ends, midpoints and copies must not pick up
 * rounding. Distance queries take the shortest distance found so far and return it unless they
 * find a shorter one, so calls can be chained over many segments. Expected assertion reports are
 * announced just before the call that raises them.
 */
#include "math/geometry/Segment.h"
#include "kscore/testing/AssertRecorder.h"
#include "kscore/testing/SameBits.h"
#include "math/geometry/Distance.h"
#include "math/geometry/Line.h"
#include "math/geometry/ProjectionLess.h"
#include "math/geometry/Triangle.h"

#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <vector>

namespace geom
{
namespace
{
using SegmentTest = kstest::AssertTest;

// The midpoint must be the same from either direction, and the rates 0, 0.5 and 1 must give the
// start, the midpoint and the end without the error of a general interpolation.
TEST_F(SegmentTest, CanonicalMidpointsAndCopiesAtFixedRates)
{
    struct Row
    {
        const char* name;
        Segment s;
        Point mid;
    } rows[] = {
        {"slanted", {{1, 2}, {3, 4}}, {2, 3}},
        {"equal_x_is_copied", {{1, 5}, {1, 7}}, {1, 6}},
        {"negative_zero_kept", {{-0.0, 0}, {-0.0, 2}}, {-0.0, 1}},
        // The sum would overflow; equal coordinates are copied.
        {"huge_equal_x", {{DBL_MAX, 0}, {DBL_MAX, 1}}, {DBL_MAX, 0.5}},
        // start + (end - start) x 0.5 would give -0.9500000000000002.
        {"half_rate_is_the_midpoint", {{-3, 0}, {1.1, 0}}, {-0.95, 0}},
    };
    for (const Row& r : rows)
    {
        EXPECT_SAME_POINT(r.mid, r.s.GetMidPoint()) << r.name;
        // Swapping the ends must not change the midpoint; a formula that starts from one end can
        // round differently from the other.
        EXPECT_SAME_POINT(r.mid, r.s.GetReversed().GetMidPoint())
            << std::string(r.name) + "_reversed";
        EXPECT_SAME_POINT(r.mid, r.s.GetPointAt(0.5)) << std::string(r.name) + "_at_half";
        EXPECT_SAME_POINT(r.s.GetStart(), r.s.GetPointAt(0)) << r.name;
        EXPECT_SAME_POINT(r.s.GetEnd(), r.s.GetPointAt(1)) << r.name;
    }
    // start + (end - start) x 1 would give 0 here.
    const Segment tiny({-1, 0}, {1e-17, 0});
    EXPECT_SAME_POINT(Point(1e-17, 0), tiny.GetPointAt(1)) << "end_copied";
    EXPECT_SAME_POINT(Point(-0.5, 0), tiny.GetPointAt(0.5 * 1)) << "half";
    EXPECT_EQ(Point(0.25, 0), Segment({0, 0}, {1, 0}).GetPointAt(0.25));
    // On a point segment any rate must give that very point.
    EXPECT_EQ(Point(3, 3), Segment(Point(3, 3)).GetPointAt(0.25));
    // The rate 1 again takes the end as it stands, so only the start is interpolated.
    EXPECT_EQ(Segment({0.25, 0}, {1, 0}), Segment({0, 0}, {1, 0}).GetSubSegment(0.25, 1));
}

// The lengths here are exactly representable, so no tolerance is needed. The last segment spans
// (3, 4), which gives 5 and the square 25, and the downward one still has a positive length.
TEST_F(SegmentTest, Lengths)
{
    EXPECT_BITS_EQ(3.0, Segment({0, 0}, {0, -3}).GetLength().GetValue());
    EXPECT_BITS_EQ(2.5, Segment({0.5, 7}, {3, 7}).GetLength().GetValue());
    EXPECT_BITS_EQ(0.0, Segment({1, 1}, {1, 1}).GetLength().GetValue());
    EXPECT_BITS_EQ(5.0, Segment({1, 1}, {4, 5}).GetLength().GetValue());
    EXPECT_BITS_EQ(25.0, Segment({1, 1}, {4, 5}).GetLengthSquare().m_Value);
}

TEST_F(SegmentTest, ToleranceShapes)
{
    // IsPoint is a square test, IsEndPoint a disc about each end, Contains a
    // strip along the segment cut by its box grown by the accuracy.
    const Segment s({0, 0}, {10, 0});
    struct Row
    {
        const char* name;
        Point p;
        // With accuracy 1 the box reaches from -1 to 11 in x. (10.7, 0.7) is about 0.99 from the
        // end and inside the disc; (10.8, 0.8) is about 1.13 away, outside the disc but still in
        // the box. The limits themselves count as inside.
        bool endPoint, contains;
    } rows[] = {
        {"on_the_strip_edge", {5, 1}, false, true},
        {"off_the_strip", {5, 1.01}, false, false},
        {"disc_about_end", {10.7, 0.7}, true, true},
        {"outside_disc_inside_corner", {10.8, 0.8}, false, true},
        {"diagonal_beyond_an_end", {11, 1}, false, true},
        {"beyond_the_grown_box", {11.01, 0}, false, false},
        {"before_the_start", {-0.6, -0.6}, true, true},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.endPoint, s.IsEndPoint(r.p, 1)) << r.name;
        EXPECT_EQ(r.contains, s.Contains(r.p, 1)) << r.name;
    }
    Point out;
    // The span (1, 1) is longer than 1, but each coordinate is tested by itself, so it counts as a
    // point. The point handed out is the start.
    EXPECT_TRUE(Segment({0, 0}, {1, 1}).IsPoint(1, &out));
    EXPECT_EQ(Point(0, 0), out);
    EXPECT_FALSE(Segment({0, 0}, {1.01, 0}).IsPoint(1));
    // For a point segment Contains turns into a disc: (0.9, 0.9) is about 1.27 away and fails,
    // although a box would accept it.
    const Segment dot(Point(0, 0));
    EXPECT_FALSE(dot.IsEndPoint({1, 1}, 1));
    EXPECT_FALSE(dot.Contains({0.9, 0.9}, 1));
    EXPECT_TRUE(dot.Contains({0.7, 0.7}, 1));
}

// Covers the relations to another segment first, then the position of a point along the segment.
TEST_F(SegmentTest, Predicates)
{
    const Segment s({0, 0}, {4, 0});
    EXPECT_TRUE(s.IsEqualTo(Segment({0.5, 0}, {4, 0.5}), 0.5));
    // Equality within a tolerance depends on direction, while the parallel test below does not.
    EXPECT_FALSE(s.IsEqualTo(s.GetReversed(), 0.5));
    EXPECT_TRUE(s.IsParallelTo(Segment({0, 1}, {-4, 1}), 0));
    EXPECT_TRUE(s.IsAcuteTo(Segment({0, 1}, {1, 5})));
    // Perpendicular does not count as acute: the dot product is 0, whereas the segment before
    // gives 4.
    EXPECT_FALSE(s.IsAcuteTo(Segment({0, 1}, {0, 5})));
    // The offset is the projection as a fraction of the length, 1 / 4 here; the distance sideways
    // has no influence.
    EXPECT_BITS_EQ(0.25, s.GetOffsetOf({1, 7}));
    // Not clamped to the segment: -2 / 4 lies before the start.
    EXPECT_BITS_EQ(-0.5, s.GetOffsetOf({-2, 7}));
    // A point segment has no length to divide by, so its offset is defined as 0.
    EXPECT_BITS_EQ(0.0, Segment(Point(1, 1)).GetOffsetOf({5, 7}));

    struct Row
    {
        const char* name;
        Point p;
        double accuracy;
        // In the last row the projection falls 0.1 past the end, yet the point is within the
        // accuracy of 0.2 and still counts as inside.
        bool inside;
    } rows[] = {
        {"over_the_middle", {2, 3}, 0, true},
        {"over_an_end", {4, 3}, 0, true},
        {"past_the_end", {4.1, 3}, 0, false},
        {"past_the_start", {-0.1, 3}, 0, false},
        {"past_the_end_but_contained", {4.1, 0}, 0.2, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.inside, s.ProjectsInside(r.p, r.accuracy)) << r.name;
}

// Intersecting includes touching; crossing requires that the segments pass through each other away
// from their ends. Overlaps, shared ends and T junctions therefore intersect without crossing.
TEST_F(SegmentTest, IntersectsAndCrosses)
{
    struct Row
    {
        const char* name;
        Segment a, b;
        double accuracy;
        bool intersects, crosses;
    } rows[] = {
        {"proper_crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 0, true, true},
        {"t_junction", {{0, 0}, {2, 0}}, {{1, 0}, {1, 2}}, 0, true, false},
        {"shared_end", {{0, 0}, {2, 0}}, {{2, 0}, {2, 5}}, 0, true, false},
        {"near_miss", {{0, 0}, {2, 0}}, {{1, 0.1}, {1, 2}}, 0, false, false},
        {"near_miss_within_accuracy", {{0, 0}, {2, 0}}, {{1, 0.1}, {1, 2}}, 0.1, true, false},
        {"collinear_overlap", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, 0, true, false},
        {"parallel_apart", {{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, 0, false, false},
        {"boxes_apart", {{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}, 0, false, false},
        {"crossing_away_from_the_ends", {{0, 0}, {4, 4}}, {{0, 4}, {4, 0}}, 0.1, true, true},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.intersects, r.a.IntersectsWith(r.b, r.accuracy)) << r.name;
        // Asked both ways round, because neither relation may depend on which segment comes first.
        EXPECT_EQ(r.intersects, r.b.IntersectsWith(r.a, r.accuracy)) << r.name;
        EXPECT_EQ(r.crosses, r.a.Crosses(r.b, r.accuracy)) << r.name;
        EXPECT_EQ(r.crosses, r.b.Crosses(r.a, r.accuracy)) << r.name;
    }
}

// Counts the quadrants passed on the way from start to end as seen from a point, positive
// counter-clockwise.
TEST_F(SegmentTest, QuarterTurns)
{
    const Point o(0, 0);
    struct Row
    {
        const char* name;
        Segment s;
        bool success;
        // A half turn takes its sign from the side on which the segment passes the point: (2, -1)
        // to (-1, 2) goes through the quadrant of positive x and y, which gives 2, and the reverse
        // gives -2.
        int turns;
    } rows[] = {
        {"one_counter_clockwise", {{1, -1}, {1, 1}}, true, 1},
        {"one_clockwise", {{1, 1}, {1, -1}}, true, -1},
        {"half_counter_clockwise", {{2, -1}, {-1, 2}}, true, 2},
        {"half_clockwise", {{-1, 2}, {2, -1}}, true, -2},
        {"same_quadrant", {{1, 1}, {2, 3}}, true, 0},
        {"through_the_point", {{-1, -1}, {1, 1}}, false, 0},
        {"end_near_an_axis", {{1, 1}, {0.05, 3}}, false, 0},
    };
    for (const Row& r : rows)
    {
        const base::Result_T<int> got = r.s.GetQuarterTurns(o, 0.1);
        EXPECT_EQ(r.success, got.m_Success) << r.name;
        // Without success the number of turns has no meaning: the segment runs through the point,
        // or an end is too near an axis to tell its quadrant, such as x = 0.05 at an accuracy of
        // 0.1.
        if (r.success)
        {
            EXPECT_EQ(r.turns, got.m_Value) << r.name;
        }
    }
    EXPECT_EQ(0, Segment(Point(1, 1)).GetQuarterTurns(Point(5, 5), 0).m_Value);
}

// The closest point is clamped to the ends, and the distances follow from it.
TEST_F(SegmentTest, ClosestPointsAndDistances)
{
    const Segment s({0, 0}, {10, 0});
    EXPECT_SAME_POINT(Point(10, 0), s.GetClosestPoint({12, 3})) << "beyond_the_end";
    EXPECT_SAME_POINT(Point(0, 0), s.GetClosestPoint({-1, -3})) << "before_the_start";
    EXPECT_SAME_POINT(Point(3.5, 0), s.GetClosestPoint({3.5, 0})) << "on_the_segment";
    EXPECT_SAME_POINT(Point(4, 0), s.GetClosestPoint({4, 2})) << "over_the_middle";
    EXPECT_BITS_EQ(4.0, s.GetDistanceSquareTo({4, 2}).m_Value);
    // The nearest point is the end (10, 0), so the square is 2 x 2 + 3 x 3 = 13.
    EXPECT_BITS_EQ(13.0, s.GetDistanceSquareTo({12, 3}).m_Value);
    // The second argument is the shortest distance so far; the true distance 2 replaces 3.
    EXPECT_BITS_EQ(2.0, s.GetDistanceTo({4, 2}, 3).GetValue());
    // The true distance equals the current one: the current stays.
    EXPECT_BITS_EQ(2.0, s.GetDistanceTo({4, 2}, 2).GetValue());
    EXPECT_BITS_EQ(1.5, s.GetDistanceTo({4, 2}, 1.5).GetValue());
    EXPECT_BITS_EQ(0.0, s.GetDistanceTo({4, 0}, 1).GetValue());
    EXPECT_BITS_EQ(5.0, Segment(Point(1, 1)).GetDistanceTo({4, 5}, 9).GetValue());

    // A Distance also keeps the link it was measured along, from the segment to the point.
    // Starting from infinity guarantees that the first candidate is taken.
    const Distance record = s.GetDistanceTo({4, 2}, Distance(k_InfiniteUnit));
    EXPECT_EQ(Segment({4, 0}, {4, 2}), record.GetLink());
    EXPECT_EQ(Distance(Point(4, 0)), s.GetDistanceTo({4, 0}, Distance(k_InfiniteUnit)));
    // Nothing is shorter than zero, so the earlier contact at (9, 9) must survive.
    const Distance zero(Point(9, 9));
    EXPECT_EQ(zero, s.GetDistanceTo({4, 2}, zero));
    const Distance shorter(Unit(1));
    EXPECT_EQ(shorter, s.GetDistanceTo({4, 2}, shorter));

    ExpectAssert("Segment", "cur_distance >= k_Unit_0", 1);
    // The negative distance is reported a second time under another category, where it is used as
    // an expansion.
    ExpectAssert("GeomStl", "expansion >= k_NullUnit", 1);
    // After the reports the negative distance comes back unchanged.
    EXPECT_BITS_EQ(-1.0, s.GetDistanceTo({4, 2}, -1).GetValue());
}

// Same rule for two segments: the shorter link wins, and a crossing gives a zero distance located
// at the crossing point.
TEST_F(SegmentTest, DistanceBetweenSegments)
{
    const Distance far(k_InfiniteUnit);
    const Distance crossing =
        Segment({0, 0}, {2, 2}).GetDistanceToSegment(Segment({0, 2}, {2, 0}), far);
    EXPECT_EQ(Distance(Point(1, 1)), crossing);
    // Links of equal length later in the walk are not lexicographically smaller.
    const Distance parallel =
        Segment({0, 0}, {2, 0}).GetDistanceToSegment(Segment({0, 1}, {2, 1}), far);
    EXPECT_BITS_EQ(1.0, parallel.GetLength().GetValue());
    // The links at x = 0 and x = 2 are both 1 long; the tie goes to the one at x = 0.
    EXPECT_EQ(Segment({0, 0}, {0, 1}), parallel.GetLink());
    // The link runs from the segment asked to the one passed in.
    const Distance fromPoint =
        Segment(Point(5, 3)).GetDistanceToSegment(Segment({0, 0}, {10, 0}), far);
    EXPECT_EQ(Segment({5, 3}, {5, 0}), fromPoint.GetLink());
    const Distance toPoint =
        Segment({0, 0}, {10, 0}).GetDistanceToSegment(Segment(Point(5, 3)), far);
    EXPECT_EQ(Segment({5, 0}, {5, 3}), toPoint.GetLink());
    const Distance skew =
        Segment({0, 0}, {1, 0}).GetDistanceToSegment(Segment({3, 1}, {3, 5}), far);
    // Neither segment has an inner point that is nearer, so the link joins two ends.
    EXPECT_EQ(Segment({1, 0}, {3, 1}), skew.GetLink());
    const Distance fromOther =
        Segment({3, 1}, {3, 5}).GetDistanceToSegment(Segment({0, 0}, {1, 0}), far);
    EXPECT_EQ(Segment({3, 1}, {1, 0}), fromOther.GetLink());
    const Distance close(Unit(0.5));
    // The segments are 1 apart, more than the 0.5 already known, so that record is returned.
    EXPECT_EQ(close, Segment({0, 0}, {2, 0}).GetDistanceToSegment(Segment({0, 1}, {2, 1}), close));
}

TEST_F(SegmentTest, CrossingPoints)
{
    EXPECT_EQ(Point(1, 1), Segment({0, 0}, {2, 2}).GetCrossingPoint(Segment({0, 2}, {2, 0})));
    // A shared end must come out as that exact point, whichever ends of the two segments meet.
    EXPECT_SAME_POINT(Point(2, 0),
                      Segment({0, 0}, {2, 0}).GetCrossingPoint(Segment({2, 0}, {2, 5})))
        << "shared_end";
    EXPECT_SAME_POINT(Point(2, 0),
                      Segment({2, 0}, {0, 0}).GetCrossingPoint(Segment({2, 5}, {2, 0})))
        << "shared_start";
    // Overlapping segments have no single crossing, so the centre of the common part from 1 to 2
    // is taken.
    EXPECT_SAME_POINT(Point(1.5, 0),
                      Segment({0, 0}, {2, 0}).GetCrossingPoint(Segment({1, 0}, {3, 0})))
        << "overlap_centre";
    EXPECT_SAME_POINT(Point(1, 0), Segment({0, 0}, {2, 0}).GetCrossingPoint(Segment(Point(1, 0))))
        << "point_segment";
    // Here the segments do not meet, the second starting 1 above the first, so the precondition
    // reports.
    ExpectAssert("Segment", "IntersectsWith (seg, 0)", 1);
    Segment({0, 0}, {1, 0}).GetCrossingPoint(Segment({0, 1}, {1, 2}));
}

TEST_F(SegmentTest, TouchSnapAndMatch)
{
    const Segment s({0, 0}, {10, 0});
    EXPECT_FALSE(s.GetTouchPoint({5, 2}, 1).m_Success);
    const base::Result_T<Point> touch = s.GetTouchPoint({5, 1}, 1);
    ASSERT_TRUE(touch.m_Success);
    // The touch point lies halfway between the point and the segment.
    EXPECT_EQ(Point(5, 0.5), touch.m_Value);
    // This segment is shorter than the accuracy, so both ends and the point are averaged: (0.25,
    // 0.25).
    const base::Result_T<Point> centroid = Segment({0, 0}, {0.5, 0}).GetTouchPoint({0.25, 0.75}, 1);
    EXPECT_EQ(GetCentroid_G({0, 0}, {0.5, 0}, {0.25, 0.75}), centroid.m_Value);
    EXPECT_TRUE(s.MatchEndPoint({10.5, 0.5}, 1).m_Success);
    // On the segment, but more than 1 from either end.
    EXPECT_FALSE(s.MatchEndPoint({5, 0}, 1).m_Success);

    bool snapped = false;
    EXPECT_EQ(Segment({0, 0}, {10.5, 0.5}), s.GetSnapped({10.5, 0.5}, 1, &snapped));
    EXPECT_TRUE(snapped);
    // The flag is still true from the call before, so this also shows that it is cleared when
    // nothing moves.
    EXPECT_EQ(s, s.GetSnapped({5, 0}, 1, &snapped));
    EXPECT_FALSE(snapped);
    // Both ends within the accuracy of the point move to it.
    EXPECT_EQ(Segment(Point(0.25, 0)), Segment({0, 0}, {0.5, 0}).GetSnapped({0.25, 0}, 1));
}

TEST_F(SegmentTest, Transforms)
{
    const Segment s({1, 0}, {2, 0});
    EXPECT_EQ(Segment({0, 1}, {0, 2}), s.GetRotated({0, 0}, k_Degree_90));
    // Both ends must be rounded alike, or a point segment would become a tiny segment after a
    // rotation.
    const Segment dot = Segment(Point(0.1, 0.3)).GetRotated({1, 1}, Angle(k_Degrees, 33));
    EXPECT_EQ(dot.GetStart(), dot.GetEnd());
    EXPECT_EQ(Segment({3, 2}, {4, 2}), s + Vector(2, 2));
    // The end at the centre stays, the other goes from 1 to 2 away from it.
    EXPECT_EQ(Segment({1, 0}, {3, 0}), s.GetScaledAbout({1, 0}, 2));
    EXPECT_EQ(Segment({1, 0}, {3, 0}), s.GetScaledAbout({1, 0}, 2, 5));
    EXPECT_EQ(Segment({0, 1}, {0, 2}), s.GetTransposed());
    EXPECT_EQ(Segment({1, -2}, {2, -4}), Segment({1, 2}, {2, 4}).GetMirrored(Line({0, 0}, {1, 0})));
    // Start is averaged with start and end with end: (1, 0) and (0, 1) give (0.5, 0.5).
    EXPECT_EQ(Segment({0.5, 0.5}, {1.5, 1.5}), s.GetInterpolated(Segment({0, 1}, {1, 3}), 0.5));
    const Line bisector = Segment({0, 0}, {2, 0}).GetPerpendicularBisector();
    // The coefficients describe -x + 1 = 0, the vertical line through the midpoint (1, 0).
    EXPECT_BITS_EQ(-1.0, bisector.GetA());
    EXPECT_BITS_EQ(0.0, bisector.GetB());
    EXPECT_BITS_EQ(1.0, bisector.GetC());
}

TEST_F(SegmentTest, OrderReversalAndProjectionSort)
{
    // The start decides first; the end matters only for equal starts, as in the next case.
    EXPECT_TRUE(Segment({0, 0}, {5, 5}) < Segment({0, 1}, {0, 0}));
    EXPECT_TRUE(Segment({0, 1}, {0, 0}) < Segment({0, 1}, {0, 2}));
    // A segment must not be less than itself, which std::sort and ordered containers rely on.
    EXPECT_FALSE(Segment({0, 1}, {0, 2}) < Segment({0, 1}, {0, 2}));
    const std::vector<Segment> chain{{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}};
    const std::vector<Segment> back{{{1, 1}, {1, 0}}, {{1, 0}, {0, 0}}};
    // Reversing a chain turns round each segment as well as their order, so the pieces still join
    // end to start.
    EXPECT_EQ(back, GetReversedSegments_G(chain));
    std::vector<Point> points{{7, 1}, {3, -1}, {12, 0}, {-1, 4}};
    // Sorted by the position along the segment alone, including points before its start and past
    // its end; y plays no part.
    std::sort(points.begin(), points.end(), ProjectionLess(Segment({0, 0}, {10, 0})));
    EXPECT_EQ((std::vector<Point>{{-1, 4}, {3, -1}, {7, 1}, {12, 0}}), points);
}

// A triangle counts as a segment if its third corner is within the accuracy of its longest side,
// and that side is handed out.
TEST_F(SegmentTest, FlatTriangles)
{
    Segment side;
    // The corner is exactly 0.1 from the side, so the limit itself still counts.
    EXPECT_TRUE(Triangle({0, 0}, {4, 0}, {2, 0.1}).IsSegment(0.1, &side));
    EXPECT_EQ(Segment({0, 0}, {4, 0}), side);
    EXPECT_FALSE(Triangle({0, 0}, {4, 0}, {2, 0.1}).IsSegment(0.05));
    // Sides b-c and c-a tie for the longest: the earlier one goes out.
    EXPECT_TRUE(Triangle({0, 0}, {2, 0}, {1, -10}).IsSegment(2, &side));
    // Both sides are about 10.05 long, and the remaining corner is about 1.99 from the side b-c,
    // just within 2.
    EXPECT_EQ(Segment({2, 0}, {1, -10}), side);
    EXPECT_TRUE(Triangle({0, 0}, {1, 1}, {3, 3}).IsSegment(0, &side));
    // The longest side is c-a, and it is handed out in that direction, from the third corner to
    // the first.
    EXPECT_EQ(Segment({3, 3}, {0, 0}), side);
}
} // namespace
} // namespace geom
