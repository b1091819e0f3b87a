/*
 * Exercises how two segments, two lines, or a line and a segment meet within an accuracy, and how
 * segments join and split. An intersection comes back as a result with a success flag and a
 * segment, and a meeting in a single point is a segment whose two ends are that point. Several
 * tests walk a local table, where a row with a name prints it on failure. Where a call breaks a
 * precondition, ExpectAssert first states the category, text and count of the report, and the call
 * that raises it follows.
 */
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Line.h"
#include "math/geometry/Segment.h"
#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using SegmentIntersectionTest = kstest::AssertTest;

// The same piece, either way round, within the tolerance (square per point).
bool IsSamePiece(const Segment& a, const Segment& b, double tolerance)
{
    // IsEqualTo compares start with start and end with end, so a reversed segment is unequal to
    // it; the second test covers the other direction.
    return a.IsEqualTo(b, tolerance) || a.IsEqualTo(b.GetReversed(), tolerance);
}

// Runs each row with the operands in both orders. Which points are found must not depend on the
// order, only the direction of the piece may, so the comparison ignores direction.
TEST_F(SegmentIntersectionTest, TableBothWays)
{
    struct Row
    {
        const char* name;
        Segment a, b;
        double accuracy;
        // nullopt means the call must fail. Where two ends are merely near, the expected point
        // lies halfway between them: 10 and 10.005 give 10.0025, and a foot 0.005 above the other
        // segment gives y = 0.0025.
        std::optional<Segment> expected;
    } rows[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 0.01, Segment(Point(1, 1))},
        {"overlap", {{0, 0}, {10, 0}}, {{5, 0}, {20, 0}}, 0.01, Segment({5, 0}, {10, 0})},
        {"overlap_other_reversed",
         {{0, 0}, {10, 0}},
         {{20, 0}, {5, 0}},
         0.01,
         Segment({5, 0}, {10, 0})},
        {"end_to_start_within",
         {{0, 0}, {10, 0}},
         {{10.005, 0}, {20, 0}},
         0.01,
         Segment(Point(10.0025, 0))},
        {"near_t_junction",
         {{0, 0}, {10, 0}},
         {{5, 0.005}, {5, 3}},
         0.01,
         Segment(Point(5, 0.0025))},
        {"l_corner", {{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, 0.01, Segment(Point(4, 0))},
        {"fold_back_from_a_shared_end",
         {{0, 0}, {4, 0}},
         {{4, 0}, {1, 0}},
         0.01,
         Segment({4, 0}, {1, 0})},
        {"exact_t_junction", {{0, 0}, {2, 0}}, {{1, 0}, {1, 2}}, 0, Segment(Point(1, 0))},
        {"exact_t_junction_within", {{0, 0}, {2, 0}}, {{1, 0}, {1, 2}}, 0.01, Segment(Point(1, 0))},
        {"identical", {{0, 0}, {3, 1}}, {{0, 0}, {3, 1}}, 0, Segment({0, 0}, {3, 1})},
        {"contained", {{0, 0}, {10, 0}}, {{2, 0}, {3, 0}}, 0.01, Segment({2, 0}, {3, 0})},
        {"apart", {{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, 0.01, std::nullopt},
        {"apart_crossing_lines", {{0, 0}, {1, 1}}, {{3, 0}, {2, 1}}, 0.01, std::nullopt},
        // Exactly collinear, slanted: the two lines differ in the last bit.
        {"slanted_collinear_overlap_exact",
         {{0, 0}, {6, 2}},
         {{3, 1}, {12, 4}},
         0,
         Segment({3, 1}, {6, 2})},
        {"slanted_collinear_overlap",
         {{0, 0}, {6, 2}},
         {{3, 1}, {12, 4}},
         0.01,
         Segment({3, 1}, {6, 2})},
        {"parallel_offset_within",
         {{0, 0}, {10, 0}},
         {{4, 0.009}, {14, 0.009}},
         0.01,
         Segment({4, 0.009}, {10, 0})},
        // Parallel within the accuracy but parting: the overlap of the ends
        // would start 0.15 from the second; they only come close at x = 2.
        {"parallel_within_but_parting",
         {{0, 0}, {2, 0}},
         {{2, 0.01}, {0, 0.15}},
         0.1,
         Segment(Point(2, 0.005))},
    };
    for (const Row& r : rows)
    {
        for (bool swapped : {false, true})
        {
            // Bound by reference to the row, so both passes use the very same coordinates and
            // differ only in which segment is asked.
            const Segment& first = swapped ? r.b : r.a;
            const Segment& second = swapped ? r.a : r.b;
            const std::string name = std::string(r.name) + (swapped ? "_swapped" : "");
            const base::Result_T<Segment> got = first.GetIntersection(second, r.accuracy);
            // An ASSERT leaves the whole test function, so a wrong success flag ends the table
            // here, before a value that was not produced is compared.
            ASSERT_EQ(r.expected.has_value(), got.m_Success) << name;
            // Dereferencing an empty optional is undefined, so rows without an expected piece must
            // stop at the flag.
            if (!r.expected)
                continue;
            // Taken in the first segment's direction; the swap may turn it.
            EXPECT_TRUE(IsSamePiece(*r.expected, got.m_Value, 1e-12))
                << name << ": " << got.m_Value.GetStart().m_X << "," << got.m_Value.GetStart().m_Y
                << " " << got.m_Value.GetEnd().m_X << "," << got.m_Value.GetEnd().m_Y;
        }
    }
}

// With accuracy 0 the answer has to be the input coordinates themselves, so the comparisons take
// no tolerance, unlike the table above.
TEST_F(SegmentIntersectionTest, ExactCrossingsAreExact)
{
    const base::Result_T<Segment> corner =
        Segment({0, 0}, {4, 0}).GetIntersection(Segment({4, 0}, {4, 3}), 0);
    ASSERT_TRUE(corner.m_Success);
    // The end of one segment is the start of the other, so both ends of the result must be that
    // shared point, not a computed crossing that could be off by rounding.
    EXPECT_SAME_POINT(Point(4, 0), corner.m_Value.GetStart());
    EXPECT_SAME_POINT(Point(4, 0), corner.m_Value.GetEnd());
    // Exactly collinear slanted overlaps whose lines differ in the last bits
    // and would cross anywhere; the overlap is the inputs' own ends.
    struct Row
    {
        // In the second row a runs by (30, 50), and b starts (12, 20) from a's start, which is 0.4
        // of the way along. The overlap therefore starts at b's start (25, 3) and stops at a's end
        // (43, 33).
        Segment a, b, overlap;
    } rows[] = {
        {{{0, 0}, {6, 2}}, {{3, 1}, {12, 4}}, {{3, 1}, {6, 2}}},
        {{{13, -17}, {43, 33}}, {{25, 3}, {67, 73}}, {{25, 3}, {43, 33}}},
        {{{-11, -18}, {49, 38}}, {{19, 10}, {124, 108}}, {{19, 10}, {49, 38}}},
    };
    for (const Row& r : rows)
    {
        const base::Result_T<Segment> got = r.a.GetIntersection(r.b, 0);
        ASSERT_TRUE(got.m_Success);
        EXPECT_EQ(r.overlap, got.m_Value);
        // A positive accuracy must not shift the ends either: the same overlap is expected at 0.01
        // as at 0.
        EXPECT_EQ(r.overlap, r.a.GetIntersection(r.b, 0.01).m_Value);
    }
}

// Ends that coincide within the accuracy are reported with the coordinates of the segment passed
// in, its start before its end. A lone match takes the first slot even when it is the other
// segment's end.
TEST_F(SegmentIntersectionTest, CommonEndPoints)
{
    const Segment s({0, 0}, {10, 0});
    struct Row
    {
        const char* name;
        Segment other;
        int count;
        // Left at its default in the row with count 0, where it is not compared. In the last row
        // both ends of the other lie within 0.01 of (10, 0), yet they count once, because that
        // segment is itself a point at this accuracy.
        Point first;
    } rows[] = {
        {"both", {{10, 0.005}, {0, 0}}, 2, {10, 0.005}},
        {"end_only_moves_to_first", {{5, 5}, {0.005, 0}}, 1, {0.005, 0}},
        {"start_only", {{10, 0}, {5, 5}}, 1, {10, 0}},
        {"none", {{5, 5}, {6, 6}}, 0, {}},
        {"point_segment_at_an_end", {{10, 0}, {10, 0.001}}, 1, {10, 0}},
    };
    for (const Row& r : rows)
    {
        const base::IntersectionPair_T<Point> got = s.GetCommonEndPoints(r.other, 0.01);
        EXPECT_EQ(r.count, got.GetCount()) << r.name;
        if (r.count > 0)
        {
            EXPECT_TRUE(got.first.m_Success) << r.name;
            EXPECT_EQ(r.first, got.first.m_Value) << r.name;
        }
    }
    // With the point segment as the one asked, its own point (0, 0.005) is reported rather than
    // the end (0, 0) of the segment passed in.
    const base::IntersectionPair_T<Point> fromPoint =
        Segment(Point(0, 0.005)).GetCommonEndPoints(s, 0.01);
    EXPECT_EQ(1, fromPoint.GetCount());
    EXPECT_EQ(Point(0, 0.005), fromPoint.first.m_Value);
}

// Goes through the shapes a parallel intersection can take: both segments shorter than the
// accuracy, one of them short, both pairs of ends matching, a single pair matching, and a true
// overlap.
TEST_F(SegmentIntersectionTest, ParallelCases)
{
    const Segment s({0, 0}, {10, 0});
    // Both segments are shorter than 0.01, so they shrink to one point, the centroid of all four
    // ends: (0.0015, 0.0025).
    EXPECT_EQ(Segment(GetCentroid_G({0, 0}, {0.001, 0}, {0.002, 0.005}, {0.003, 0.005})),
              Segment({0, 0}, {0.001, 0})
                  .GetParallelIntersection(Segment({0.002, 0.005}, {0.003, 0.005}), 0.01));
    // Only the other segment is short. It counts as its start (5, 0.005), and the result is
    // halfway from there to this segment.
    EXPECT_EQ(Segment(Point(5, 0.0025)),
              s.GetParallelIntersection(Segment({5, 0.005}, {5.001, 0.005}), 0.01));
    // The ends match crosswise, and each pair gives its mean: 0 and 0.005 give x = 0.0025 at the
    // start, 0 and 0.005 give y = 0.0025 at the end. The piece keeps the direction of the segment
    // asked.
    EXPECT_EQ(Segment({0.0025, 0}, {10, 0.0025}),
              s.GetParallelIntersection(Segment({10, 0.005}, {0.005, 0}), 0.01));
    // Only one pair of ends matches, so the result is a point. The mean of 10 and 10.005 is
    // subject to rounding, hence the tolerance of 1e-12.
    EXPECT_TRUE(
        Segment(Point(10.0025, 0))
            .IsEqualTo(s.GetParallelIntersection(Segment({10.005, 0}, {20, 0}), 0.01), 1e-12));
    EXPECT_TRUE(
        Segment(Point(-0.0025, 0))
            .IsEqualTo(s.GetParallelIntersection(Segment({-5, 0}, {-0.005, 0}), 0.01), 1e-12));
    // The overlap from the unprojected ends, whose ends lie up to the accuracy
    // (not 0.8 times it) from the other segment, reports nothing.
    EXPECT_EQ(Segment({4, 0.009}, {10, 0}),
              s.GetParallelIntersection(Segment({4, 0.009}, {14, 0.009}), 0.01));
    // The segment passed below rises by 1 over a length of 10 and starts 1 above this one, so it
    // breaks the precondition. One report is expected.
    ExpectAssert("SegmentIntersection",
                 "IsParallelTo(ss, accuracy) && IntersectsWith(ss, accuracy)", 1);
    // The returned segment is dropped on purpose: only the report matters here.
    s.GetParallelIntersection(Segment({0, 1}, {10, 2}), 0.01);
}

// When the segments share an end and lie along each other, the piece starts at the shared end,
// even against the direction of the segment asked. Without a shared end it runs in the direction
// of the segment asked.
TEST_F(SegmentIntersectionTest, ContactCases)
{
    const Segment s({0, 0}, {10, 0});
    EXPECT_EQ(Segment({4, 0}, {0, 0}),
              Segment({0, 0}, {4, 0})
                  .GetContactIntersection(Segment({0, 0}, {4, 0}).GetReversed(), 0.01));
    // A corner shares just its end point, so the contact is that point.
    EXPECT_EQ(Segment(Point(10, 0)), s.GetContactIntersection(Segment({10, 0}, {10, 3}), 0.01));
    // The other folds back along this one from the shared end.
    EXPECT_EQ(Segment({10, 0}, {6, 0}), s.GetContactIntersection(Segment({10, 0}, {6, 0}), 0.01));
    // Both start at (0, 0), so the piece begins there and stops where the shorter segment ends.
    EXPECT_EQ(Segment({0, 0}, {4, 0}),
              Segment({0, 0}, {4, 0}).GetContactIntersection(Segment({0, 0}, {10, 0}), 0.01));
    // The other lies inside with no shared end, so its piece is turned round to follow this
    // segment.
    EXPECT_EQ(Segment({2, 0}, {3, 0}), s.GetContactIntersection(Segment({3, 0}, {2, 0}), 0.01));
    // Parallel and apart: the precondition reports, and so does the crossing
    // of the two lines that follows from it.
    ExpectAssert("SegmentIntersection", "IntersectsWith (s, accuracy)", 1);
    ExpectAssert("SegmentIntersection", "ls.m_Success", 1);
    const Segment far = s.GetContactIntersection(Segment({0, 5}, {10, 5}), 0.01);
    // The call still returns a value after both reports: the point halfway between the starts (0,
    // 0) and (0, 5).
    EXPECT_EQ(Segment(Point(0, 2.5)), far);
}

// Two consecutive segments become one if the joint stays within the accuracy of the straight
// piece. In the first row it is about 0.0005 off, in the bent one about 0.5. Folding back is
// refused although the joint lies on the same line, because it would be beyond the new end.
TEST_F(SegmentIntersectionTest, Joins)
{
    struct Row
    {
        const char* name;
        Segment s1, s2;
        double accuracy;
        bool joins;
    } rows[] = {
        {"nearly_straight", {{0, 0}, {5, 0}}, {{5, 0}, {10, 0.001}}, 0.01, true},
        {"bent", {{0, 0}, {5, 0}}, {{5, 0}, {10, 1}}, 0.01, false},
        {"short_piece_joins_anyway", {{0, 0}, {5, 0}}, {{5, 0}, {5.005, 0.005}}, 0.01, true},
        {"folding_back", {{0, 0}, {5, 0}}, {{5, 0}, {1, 0}}, 0.01, false},
    };
    for (const Row& r : rows)
    {
        const base::Result_T<Segment> got = JoinSegments_G(r.s1, r.s2, r.accuracy);
        EXPECT_EQ(r.joins, got.m_Success) << r.name;
        if (r.joins)
        {
            // The joined piece keeps the two outer ends unchanged; only the joint disappears.
            EXPECT_EQ(Segment(r.s1.GetStart(), r.s2.GetEnd()), got.m_Value) << r.name;
        }
    }
    // Joining requires the same point at the joint; here s1 ends at (1, 0) and s2 starts at (2,
    // 0).
    ExpectAssert("SegmentIntersection", "s1.GetEnd() == s2.GetStart()", 1);
    JoinSegments_G(Segment({0, 0}, {1, 0}), Segment({2, 0}, {3, 0}), 0.01);
}

// Points are taken in order of their projection on the segment, whatever their order in the list.
// The pieces go through the points themselves, so a point off the segment bends the chain.
TEST_F(SegmentIntersectionTest, SplitAtPoints)
{
    const Segment s({0, 0}, {10, 0});
    struct Row
    {
        const char* name;
        std::vector<Point> points;
        // In the first row the repeated (7, 1) splits once and (12, 0) projects past the end,
        // which leaves three pieces. Points at or beyond the ends leave the segment whole, without
        // pieces of zero length.
        std::vector<Segment> pieces;
    } rows[] = {
        {"through_the_points_themselves",
         {{7, 1}, {3, -1}, {7, 1}, {12, 0}},
         {{{0, 0}, {3, -1}}, {{3, -1}, {7, 1}}, {{7, 1}, {10, 0}}}},
        {"no_points", {}, {s}},
        {"only_outside", {{-1, 0}, {11, 5}}, {s}},
        {"at_the_ends", {{0, 0}, {10, 0}}, {s}},
        {"one_inside", {{4, 0}}, {{{0, 0}, {4, 0}}, {{4, 0}, {10, 0}}}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.pieces, s.Split(r.points)) << r.name;
    // A point segment stays one piece. The extra parentheses keep the macro from splitting its
    // arguments at the commas inside the braces.
    EXPECT_EQ((std::vector<Segment>{Segment(Point(1, 1))}), Segment(Point(1, 1)).Split({{1, 1}}));
}

// Two lines that cross at a small angle stay close over a stretch, and that stretch is the result,
// limited by a square. The size is the reach of the square to either side of the origin, not its
// full width.
TEST_F(SegmentIntersectionTest, CrossingSegmentsOfLines)
{
    const Line xAxis({0, 0}, {1, 0});
    const base::Result_T<Segment> square =
        xAxis.GetCrossingSegment(Line({2, -1}, {2, 1}), 10, 0.01);
    ASSERT_TRUE(square.m_Success);
    EXPECT_EQ(Segment(Point(2, 0)), square.m_Value);

    // At 0.05 rad the lines stay within 0.01 of each other for 0.2 either
    // side of the crossing, along their bisector.
    const Line shallow({0, 0}, Vector(std::cos(0.05), std::sin(0.05)), true);
    // Both sizes reach beyond the 0.2 where the lines part, so the size must not influence the
    // piece.
    for (double size : {10.0, 0.5})
    {
        const base::Result_T<Segment> piece = xAxis.GetCrossingSegment(shallow, size, 0.01);
        ASSERT_TRUE(piece.m_Success) << size;
        // 0.01 / 0.05 = 0.2 to either side of the crossing gives a length of 0.4.
        EXPECT_NEAR(0.4, piece.m_Value.GetLength().GetValue(), 1e-12) << size;
        EXPECT_NEAR(0, GetMidPoint_G(piece.m_Value.GetStart(), piece.m_Value.GetEnd()).m_X, 1e-12)
            << size;
        // The bisector of the directions 0 and 0.05 runs at 0.025.
        EXPECT_NEAR(0.025, piece.m_Value.GetVector().GetAzimuth().GetRadians(), 1e-12) << size;
    }
    // Within a small square the two clipped lines are equal within the
    // accuracy: their mean across the square grown by the accuracy.
    const base::Result_T<Segment> small = xAxis.GetCrossingSegment(shallow, 0.1, 0.01);
    ASSERT_TRUE(small.m_Success);
    // The grown square reaches 0.1 + 0.01 = 0.11. The lines are only about 0.0055 apart there,
    // still under the accuracy, so the piece ends at the square and not where the lines part.
    EXPECT_NEAR(-0.11, small.m_Value.GetStart().m_X, 1e-12);
    EXPECT_NEAR(0.11, small.m_Value.GetEnd().m_X, 1e-12);
    // Identical lines, either way round: their common piece across the square.
    for (const Line& same : {xAxis, -xAxis})
    {
        const base::Result_T<Segment> along = xAxis.GetCrossingSegment(same, 5, 0.01);
        ASSERT_TRUE(along.m_Success);
        // Compared without regard to direction, since the second line runs the opposite way. The
        // ends lie at 5 + 0.01.
        EXPECT_TRUE(IsSamePiece(Segment({-5.01, 0}, {5.01, 0}), along.m_Value, 1e-12));
    }
    EXPECT_FALSE(xAxis.GetCrossingSegment(Line({0, 1}, {1, 1}), 5, 0.01).m_Success);
    // A line that misses the square cannot be clipped to it: reported, and
    // empty rather than a zeroed piece.
    ExpectAssert("SegmentIntersection", "s1.m_Success && s2.m_Success", 1);
    EXPECT_FALSE(xAxis.GetCrossingSegment(Line({0, 100}, {1, 101}), 5, 0.01).m_Success);
}

// The line has no ends, so only the segment limits the result. A segment end near the line gives
// the point halfway between them: a height of 0.004 becomes 0.002.
TEST_F(SegmentIntersectionTest, LineAgainstSegment)
{
    const Line xAxis({0, 0}, {1, 0});
    struct Row
    {
        const char* name;
        Segment s;
        double accuracy;
        std::optional<Segment> expected;
    } rows[] = {
        {"crossing", {{3, -1}, {3, 1}}, 0.01, Segment(Point(3, 0))},
        {"apart", {{3, 1}, {4, 1}}, 0.01, std::nullopt},
        {"along_within", {{0, 0.005}, {4, -0.005}}, 0.01, Segment({0, 0.0025}, {4, -0.0025})},
        {"start_near", {{1, 0.004}, {1, 3}}, 0.01, Segment(Point(1, 0.002))},
        {"end_near", {{1, 3}, {1, -0.004}}, 0.01, Segment(Point(1, -0.002))},
        {"short_segment", {{1, 0.004}, {1.002, 0.006}}, 0.01, Segment(Point(1, 0.002))},
        // About accuracy / angle either side of the crossing, on the bisector.
        {"shallow_crossing", {{-10, -0.1}, {10, 0.1}}, 0.01, Segment({-1, -0.005}, {1, 0.005})},
    };
    for (const Row& r : rows)
    {
        const base::Result_T<Segment> got = xAxis.GetIntersection(r.s, r.accuracy);
        ASSERT_EQ(r.expected.has_value(), got.m_Success) << r.name;
        if (r.expected)
        {
            // The shallow row slopes by 0.01, so 0.01 / 0.01 puts the ends near x = -1 and 1, at
            // half the slope. That value is approximate, hence the wide tolerance. Direction
            // counts here.
            EXPECT_TRUE(got.m_Value.IsEqualTo(*r.expected, 1e-4)) << r.name;
        }
    }
}

// Converting from points to segments must carry the success flag along: a found point becomes a
// point segment, and an empty result stays empty.
TEST_F(SegmentIntersectionTest, ResultConversions)
{
    const base::Result_T<Segment> s = ToSegmentResult_G(base::Result_T<Point>(Point(1, 2)));
    EXPECT_TRUE(s.m_Success);
    EXPECT_EQ(Segment(Point(1, 2)), s.m_Value);
    EXPECT_FALSE(ToSegmentResult_G(base::Result_T<Point>()).m_Success);
    base::IntersectionPair_T<Point> pair;
    // Assigning a point marks this slot as found, which is why the pair counts 1 afterwards.
    pair.first = Point(3, 4);
    const base::IntersectionPair_T<Segment> segments = ToSegmentIntersectionPair_G(pair);
    EXPECT_EQ(1, segments.GetCount());
    EXPECT_EQ(Segment(Point(3, 4)), segments.first.m_Value);
    // A single result fills only the first slot of the pair.
    const base::IntersectionPair_T<Point> made =
        MakeIntersectionPair_G(base::Result_T<Point>(Point(5, 6)));
    EXPECT_EQ(1, made.GetCount());
    EXPECT_EQ(Point(5, 6), made.first.m_Value);
}
} // namespace
} // namespace geom
