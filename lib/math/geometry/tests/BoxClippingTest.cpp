/*
 * Checks how a box numbers its sides and diagonals, and how it meets and clips lines and segments
 * within an accuracy. Tables with known answers come first, mostly against one unit box. Seeded
 * random segments are then compared with a clip worked out in exact rationals: ExactClip gives the
 * part inside the grown box as two parameters, and PointAt turns them into points. Rounds whose
 * exact verdict changes within a small margin are skipped, since rounding may decide them either
 * way. The last case passes a corner more closely than doubles can resolve.
 */
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Box.h"
#include "math/geometry/Line.h"
#include "math/geometry/Segment.h"

#include "math/geometry/tests/RandomRounds.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <utility>

namespace geom
{
namespace
{
using BoxClippingTest = kstest::AssertTest;

const Box k_Unit = Box::FromCorners(0, 0, 1, 1);

TEST_F(BoxClippingTest, SidesAndDiagonals)
{
    // Side 0 is the right side travelled upwards. The next indices go on counter-clockwise, each
    // side starting where the one before it ends.
    EXPECT_EQ(Segment({1, 0}, {1, 1}), k_Unit.GetSide(0));
    EXPECT_EQ(Segment({1, 1}, {0, 1}), k_Unit.GetSide(1));
    EXPECT_EQ(Segment({0, 1}, {0, 0}), k_Unit.GetSide(2));
    EXPECT_EQ(Segment({0, 0}, {1, 0}), k_Unit.GetSide(3));
    // Diagonals count from 1, not 0. Numbers 3 and 4 are 1 and 2 travelled backwards.
    EXPECT_EQ(Segment({0, 0}, {1, 1}), k_Unit.GetDiagonal(1));
    EXPECT_EQ(Segment({1, 0}, {0, 1}), k_Unit.GetDiagonal(2));
    EXPECT_EQ(Segment({1, 1}, {0, 0}), k_Unit.GetDiagonal(3));
    EXPECT_EQ(Segment({0, 1}, {1, 0}), k_Unit.GetDiagonal(4));
    // The list starts at the top side, so ccw[0] is GetSide(1) and ccw[3] is GetSide(0).
    const std::vector<Segment> ccw = k_Unit.GetSides(k_CCW);
    ASSERT_EQ(4u, ccw.size());
    EXPECT_EQ(Segment({1, 1}, {0, 1}), ccw[0]);
    EXPECT_EQ(Segment({1, 0}, {1, 1}), ccw[3]);
    // The clockwise list starts at the same corner (1, 1) as the counter-clockwise one, but leaves
    // it down the right side.
    const std::vector<Segment> cw{
        {{1, 1}, {1, 0}}, {{1, 0}, {0, 0}}, {{0, 0}, {0, 1}}, {{0, 1}, {1, 1}}};
    EXPECT_EQ(cw, k_Unit.GetSides(k_CW));
    // The ends of the segment may come in either order: x from 2 down to 0 still gives the range 0
    // to 2.
    EXPECT_EQ(Box(Range(0, 2), Range(1, 3)), Box(Segment({2, 1}, {0, 3})));

    Segment diagonal;
    // A height of 0.1 is flat at accuracy 0.1. The segment handed back is the diagonal, not a line
    // at mid-height.
    EXPECT_TRUE(Box::FromCorners(0, 0, 5, 0.1).IsSegment(0.1, &diagonal));
    EXPECT_EQ(Segment({0, 0}, {5, 0.1}), diagonal);
    EXPECT_FALSE(k_Unit.IsSegment(0.5));

    // Expected reports are announced before the calls that raise them. Each call must still return
    // a defined answer: a default segment for index 4, the clockwise list for k_Collinear, and no
    // sides for an empty box.
    ExpectAssert("BoxClipping", "!\"This should never happen!\"", 1);
    EXPECT_EQ(Segment(), k_Unit.GetSide(4));
    ExpectAssert("BoxClipping", "direction == k_CW || direction == k_CCW", 1);
    EXPECT_EQ(cw, k_Unit.GetSides(k_Collinear));
    ExpectAssert("BoxClipping", "!IsEmpty()", 1);
    EXPECT_TRUE(Box().GetSides(k_CCW).empty());
}

TEST_F(BoxClippingTest, AgainstLines)
{
    // The corner rows use the line x + y = 2.1, which passes the corner (1, 1) at 0.1 / sqrt(2),
    // about 0.071. That is within 0.1 but not within 0.04.
    struct Row
    {
        const char* name;
        Line line;
        double accuracy;
        bool expected;
    } rows[] = {
        {"horizontal_through", Line({0, 0.5}, {1, 0.5}), 0, true},
        {"horizontal_above_within", Line({0, 1.05}, {1, 1.05}), 0.1, true},
        {"horizontal_above", Line({0, 1.05}, {1, 1.05}), 0.01, false},
        {"steep_through", Line({0.5, 0}, {0.6, 1}), 0, true},
        {"steep_left_of_it", Line({-0.5, 0}, {-0.4, 1}), 0.3, false},
        {"corner_within", Line({2.1, 0}, {0, 2.1}), 0.1, true},
        {"corner_missed", Line({2.1, 0}, {0, 2.1}), 0.04, false},
        {"through_a_corner", Line({2, 0}, {0, 2}), 0, true},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.expected, k_Unit.IntersectsWith(r.line, r.accuracy)) << r.name;
        // Reversing the line swaps its two sides, which must not change whether the box is met.
        EXPECT_EQ(r.expected, k_Unit.IntersectsWith(-r.line, r.accuracy)) << r.name;
    }
    // A flat box is tested through its diagonal.
    EXPECT_TRUE(Box::FromCorners(0, 0, 4, 0).IntersectsWith(Line({2, -1}, {2, 1}), 0));
    // The line x = 5 cuts the carrier of the flat box but lies past its end at x = 4, so the
    // diagonal must count as a segment, not as an endless line.
    EXPECT_FALSE(Box::FromCorners(0, 0, 4, 0).IntersectsWith(Line({5, -1}, {5, 1}), 0));
    EXPECT_FALSE(Box().IntersectsWith(Line({0, 0}, {1, 1}), 0));
}

TEST_F(BoxClippingTest, AgainstSegments)
{
    // In "past_a_corner" the bounding boxes overlap, yet x + y = 2.5 stays beyond the corner sum
    // of 2. Grown by 0.25, the corner is (1.25, 1.25) with the sum 2.5, so the clip is that single
    // point.
    struct Row
    {
        const char* name;
        Segment s;
        double accuracy;
        bool intersects;
        std::optional<Segment> clipped;
    } rows[] = {
        {"left_to_right", {{-1, 0.5}, {2, 0.5}}, 0, true, Segment({0, 0.5}, {1, 0.5})},
        {"right_to_left_keeps_direction",
         {{2, 0.5}, {-1, 0.5}},
         0,
         true,
         Segment({1, 0.5}, {0, 0.5})},
        {"downwards", {{0.5, 3}, {0.5, -3}}, 0, true, Segment({0.5, 1}, {0.5, 0})},
        {"diagonal", {{-1, -1}, {2, 2}}, 0, true, Segment({0, 0}, {1, 1})},
        {"diagonal_backwards", {{2, 2}, {-1, -1}}, 0, true, Segment({1, 1}, {0, 0})},
        {"touching_a_corner", {{0, 2}, {2, 0}}, 0, true, Segment(Point(1, 1))},
        {"inside", {{0.25, 0.25}, {0.75, 0.5}}, 0, true, Segment({0.25, 0.25}, {0.75, 0.5})},
        {"one_end_inside", {{0.5, 0.5}, {0.5, 2}}, 0, true, Segment({0.5, 0.5}, {0.5, 1})},
        {"boxes_miss", {{2, 2}, {3, 3}}, 0, false, std::nullopt},
        {"past_a_corner", {{0.5, 2}, {2, 0.5}}, 0, false, std::nullopt},
        {"past_a_corner_within", {{0.5, 2}, {2, 0.5}}, 0.25, true, Segment(Point(1.25, 1.25))},
        {"grown_box", {{-1, 1.25}, {2, 1.25}}, 0.25, true, Segment({-0.25, 1.25}, {1.25, 1.25})},
        // Ends equal within the accuracy: only where the grown box holds the
        // start, as IntersectsWith says; not up to twice the accuracy out.
        {"short_inside_the_grown_box",
         {{1.05, 0.5}, {1.15, 0.5}},
         0.1,
         true,
         Segment(Point(1.05, 0.5))},
        {"short_outside_the_grown_box", {{1.15, 0.5}, {1.05, 0.5}}, 0.1, false, std::nullopt},
    };
    for (const Row& r : rows)
    {
        // The yes-or-no test and the clip must agree: in each row the clip has a value exactly
        // where the segment intersects.
        EXPECT_EQ(r.intersects, k_Unit.IntersectsWith(r.s, r.accuracy)) << r.name;
        const base::Result_T<Segment> got = k_Unit.GetClippedSegment(r.s, r.accuracy);
        EXPECT_EQ(r.clipped.has_value(), got.m_Success) << r.name;
        // A mismatch in success is already reported above, so the ends are compared only where
        // both sides have them.
        if (r.clipped && got.m_Success)
        {
            // Start is compared with start and end with end, so a clip that turned the segment
            // round would fail.
            EXPECT_NEAR(r.clipped->GetStart().m_X, got.m_Value.GetStart().m_X, 1e-15) << r.name;
            EXPECT_NEAR(r.clipped->GetStart().m_Y, got.m_Value.GetStart().m_Y, 1e-15) << r.name;
            EXPECT_NEAR(r.clipped->GetEnd().m_X, got.m_Value.GetEnd().m_X, 1e-15) << r.name;
            EXPECT_NEAR(r.clipped->GetEnd().m_Y, got.m_Value.GetEnd().m_Y, 1e-15) << r.name;
        }
    }
    // A point-sized box is met where the segment contains its centre.
    const Box dot = Box::FromCorners(0.5, 0.5, 0.5, 0.5);
    EXPECT_TRUE(dot.IntersectsWith(Segment({0, 0}, {1, 1}), 0));
    EXPECT_EQ(Segment(Point(0.5, 0.5)), dot.GetClippedSegment(Segment({0, 0}, {1, 1}), 0).m_Value);
    // At x = 0.5 this segment is at y = 0.45, about 0.037 from the point, which is more than the
    // accuracy of 0.01.
    EXPECT_FALSE(dot.GetClippedSegment(Segment({0, 0}, {1, 0.9}), 0.01).m_Success);
    EXPECT_FALSE(Box().IntersectsWith(Segment({0, 0}, {1, 1}), 0));
}

// The exact part of a segment inside a box grown by d (shrunk for d < 0), as
// parameters along the segment.
std::optional<std::pair<mpq_class, mpq_class>> ExactClip(const Segment& s, const Box& box,
                                                         const mpq_class& d)
{
    // A double converts to a rational without rounding, so the grown edges are exact.
    const mpq_class x0 = mpq_class(box.GetXRange().GetMin()) - d;
    const mpq_class x1 = mpq_class(box.GetXRange().GetMax()) + d;
    const mpq_class y0 = mpq_class(box.GetYRange().GetMin()) - d;
    const mpq_class y1 = mpq_class(box.GetYRange().GetMax()) + d;
    // Shrinking by more than half the size turns a range inside out. The range 0 to 1 with d =
    // -0.6 gives x0 = 0.6 and x1 = 0.4, and nothing is left.
    if (x0 > x1 || y0 > y1)
        return std::nullopt;
    const mpq_class sx = s.GetStart().m_X, sy = s.GetStart().m_Y;
    const mpq_class dx = mpq_class(s.GetEnd().m_X) - sx, dy = mpq_class(s.GetEnd().m_Y) - sy;
    mpq_class t0 = 0, t1 = 1;
    // Each pair (p, q) stands for the condition t * p <= q at one edge: left, right, bottom, top.
    // For (-1, 0.5) to (2, 0.5) and the unit box, left gives (-3, -1), so t >= 1/3, and right
    // gives (3, 2), so t <= 2/3.
    const std::pair<mpq_class, mpq_class> edges[] = {
        {-dx, sx - x0}, {dx, x1 - sx}, {-dy, sy - y0}, {dy, y1 - sy}};
    for (const auto& [p, q] : edges)
    {
        // The segment runs parallel to this edge, so there is no parameter to divide out. It is
        // either outside for its whole length or not limited by this edge.
        if (p == 0)
        {
            if (q < 0)
                return std::nullopt;
            continue;
        }
        const mpq_class r = q / p;
        if (p < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    // Equal parameters are kept: a segment that touches one corner has a clip of a single point.
    if (t0 > t1)
        return std::nullopt;
    return std::make_pair(t0, t1);
}

Point PointAt(const Segment& s, const mpq_class& t)
{
    // The arithmetic stays rational and is rounded once, on conversion to double, so this point is
    // a fair reference for a tolerance near 1e-11.
    const mpq_class x =
        mpq_class(s.GetStart().m_X) + t * (mpq_class(s.GetEnd().m_X) - s.GetStart().m_X);
    const mpq_class y =
        mpq_class(s.GetStart().m_Y) + t * (mpq_class(s.GetEnd().m_Y) - s.GetStart().m_Y);
    return Point(x.get_d(), y.get_d());
}

TEST_F(BoxClippingTest, RandomSegmentsAgainstExactRationals)
{
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> corner(-5, 5);
    std::uniform_real_distribution<double> end(-12, 12);
    const double accuracies[] = {0, 1e-6, 0.01, 0.3};
    int checked = 0;
    for (int round = 0; round < k_RandomRounds; ++round)
    {
        // The accuracy cycles with period 4 and the forced directions below with period 7. These
        // have no common factor, so horizontal and vertical segments meet each accuracy.
        const double a = accuracies[round % 4];
        const Box box =
            Box::FromCorners(corner(random), corner(random), corner(random), corner(random));
        Point p1(end(random), end(random));
        Point p2(end(random), end(random));
        if (round % 7 == 0)
            p2.m_Y = p1.m_Y;
        else if (round % 7 == 1)
            p2.m_X = p1.m_X;
        const Segment s(p1, p2);
        // Keep to the strip and outcode paths: no point-like box or segment.
        if (box.GetWidth() <= 2 * a || box.GetHeight() <= 2 * a || p1.IsEqualTo(p2, 2 * a))
            continue;
        // For accuracy 0.3 the margin is 0.03, and for accuracy 0 it is 1e-9. If the box narrowed
        // and the box widened by it disagree, the segment only grazes the edge and the round is
        // skipped.
        const double margin = std::max(a * 0.1, 1e-9);
        const bool lo = ExactClip(s, box, mpq_class(a) - margin).has_value();
        const bool hi = ExactClip(s, box, mpq_class(a) + margin).has_value();
        if (lo != hi)
            continue;
        ++checked;
        const std::string where = "round " + std::to_string(round);
        ASSERT_EQ(hi, box.IntersectsWith(s, a)) << where;
        const base::Result_T<Segment> got = box.GetClippedSegment(s, a);
        ASSERT_EQ(hi, got.m_Success) << where;
        if (!hi)
            continue;
        // This must have a value: the narrower box, which lies inside this one, was already met.
        const auto exact = ExactClip(s, box, mpq_class(a));
        ASSERT_TRUE(exact.has_value()) << where;
        const Point e1 = PointAt(s, exact->first);
        const Point e2 = PointAt(s, exact->second);
        const double tolerance = 1e-12 * 16;
        // The larger coordinate difference decides the form of the answer. Below the accuracy the
        // clip collapses to the midpoint, above it both ends are kept, and the band of 0.1 percent
        // around the limit is left unchecked because rounding picks the form there.
        const double spread = std::max(std::fabs(e1.m_X - e2.m_X), std::fabs(e1.m_Y - e2.m_Y));
        if (spread < a * 0.999)
        {
            const Point mid = GetMidPoint_G(e1, e2);
            EXPECT_EQ(got.m_Value.GetStart(), got.m_Value.GetEnd()) << where;
            EXPECT_TRUE(got.m_Value.GetStart().IsEqualTo(mid, tolerance)) << where;
        }
        else if (spread > a * 1.001)
        {
            EXPECT_TRUE(got.m_Value.GetStart().IsEqualTo(e1, tolerance)) << where;
            EXPECT_TRUE(got.m_Value.GetEnd().IsEqualTo(e2, tolerance)) << where;
        }

        // The carrier line against the box, exactly: some corner of the grown
        // box on each side.
        if (a > 0 || round % 2 == 0)
        {
            const Line line(s);
            // Evaluates the line's equation at the four corners of the box grown by d. A corner
            // exactly on the line sets both flags, so a mere touch counts as meeting.
            auto sides = [&](const mpq_class& d, bool& neg, bool& pos)
            {
                const mpq_class xs[] = {mpq_class(box.GetXRange().GetMin()) - d,
                                        mpq_class(box.GetXRange().GetMax()) + d};
                const mpq_class ys[] = {mpq_class(box.GetYRange().GetMin()) - d,
                                        mpq_class(box.GetYRange().GetMax()) + d};
                neg = pos = false;
                for (const mpq_class& x : xs)
                {
                    for (const mpq_class& y : ys)
                    {
                        const mpq_class v =
                            mpq_class(line.GetA()) * x + mpq_class(line.GetB()) * y + line.GetC();
                        neg = neg || v <= 0;
                        pos = pos || v >= 0;
                    }
                }
            };
            bool n1, p1s, n2, p2s;
            sides(mpq_class(a) - margin, n1, p1s);
            sides(mpq_class(a) + margin, n2, p2s);
            // As with the segment, only verdicts that hold for both the narrowed and the widened
            // box are compared.
            if ((n1 && p1s) == (n2 && p2s))
            {
                EXPECT_EQ(n2 && p2s, box.IntersectsWith(line, a)) << where;
            }
        }
    }
    // Guards against a test that passes because the skips above left hardly any rounds to check.
    EXPECT_GT(checked, k_RandomRounds / 2);
}

// A segment that passes a corner by 4e-19: rounding moves its end back and
// forth between two sides, and without the bound on its moves the clipping
// loop runs past 100,000 of them. It stops, and what it answers lies on the
// segment and in the box within rounding.
TEST_F(BoxClippingTest, CornerRoundingEndsAtTheMoveBound)
{
    const Box box = Box::FromCorners(0.21138896590324985, 0.24066245207746684, 1.0765769932182994,
                                     1.1520683275428005);
    const Segment s({0.10315291449519304, 0.29818438770141592},
                    {0.62475256884826968, 0.020980800275106765});
    const base::Result_T<Segment> got = box.GetClippedSegment(s, 0);
    // Either verdict is accepted, because the gap is far below the spacing of doubles of this
    // size. Only a clip that claims success is checked further.
    if (!got.m_Success)
        return;
    for (const Point& end : {got.m_Value.GetStart(), got.m_Value.GetEnd()})
    {
        EXPECT_TRUE(s.Contains(end, 1e-15));
        EXPECT_TRUE(box.GetExpanded(1e-15).Contains(end));
    }
}
} // namespace
} // namespace geom
