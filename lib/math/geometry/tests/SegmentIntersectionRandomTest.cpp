// Seeded near-degenerate segment pairs against exact rationals.
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Segment.h"

#include "math/geometry/tests/RandomRounds.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

namespace geom
{
namespace
{
using SegmentIntersectionRandomTest = kstest::AssertTest;

struct ExactPoint
{
    mpq_class x, y;
};

ExactPoint Exact(const Point& p)
{
    return {mpq_class(p.m_X), mpq_class(p.m_Y)};
}

mpq_class Cross(const ExactPoint& o, const ExactPoint& a, const ExactPoint& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

mpq_class SquaredDistance(const ExactPoint& p, const Segment& s)
{
    const ExactPoint a = Exact(s.GetStart()), b = Exact(s.GetEnd());
    const mpq_class dx = b.x - a.x, dy = b.y - a.y;
    const mpq_class len2 = dx * dx + dy * dy;
    mpq_class t = 0;
    if (len2 != 0)
        t = std::clamp(mpq_class(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2), mpq_class(0),
                       mpq_class(1));
    const mpq_class ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

int Sign(const mpq_class& v)
{
    return sgn(v);
}

// The single exact crossing point of two segments, when they meet in one point.
std::optional<ExactPoint> ExactCrossing(const Segment& a, const Segment& b)
{
    const ExactPoint p1 = Exact(a.GetStart()), p2 = Exact(a.GetEnd());
    const ExactPoint q1 = Exact(b.GetStart()), q2 = Exact(b.GetEnd());
    const int s1 = Sign(Cross(p1, p2, q1)), s2 = Sign(Cross(p1, p2, q2));
    const int t1 = Sign(Cross(q1, q2, p1)), t2 = Sign(Cross(q1, q2, p2));
    if (s1 == 0 && s2 == 0)
        return std::nullopt;
    if ((s1 != 0 && s1 == s2) || (t1 != 0 && t1 == t2))
        return std::nullopt;
    const mpq_class d = (p2.x - p1.x) * (q2.y - q1.y) - (p2.y - p1.y) * (q2.x - q1.x);
    const mpq_class t = ((q1.x - p1.x) * (q2.y - q1.y) - (q1.y - p1.y) * (q2.x - q1.x)) / d;
    return ExactPoint{p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y)};
}

mpq_class SegmentDistanceSquare(const Segment& a, const Segment& b)
{
    if (ExactCrossing(a, b))
        return 0;
    return std::min({SquaredDistance(Exact(a.GetStart()), b), SquaredDistance(Exact(a.GetEnd()), b),
                     SquaredDistance(Exact(b.GetStart()), a),
                     SquaredDistance(Exact(b.GetEnd()), a)});
}

std::string Describe(const Segment& s)
{
    char text[160];
    std::snprintf(text, sizeof text, "(%.17g, %.17g)-(%.17g, %.17g)", s.GetStart().m_X,
                  s.GetStart().m_Y, s.GetEnd().m_X, s.GetEnd().m_Y);
    return text;
}

// Near-degenerate pairs: ends within half the accuracy, collinear overlaps,
// T-junctions and shallow crossings.
class PairMaker
{
public:
    explicit PairMaker(unsigned seed) : m_Random(seed) {}

    std::pair<Segment, Segment> Make(int kind, double a)
    {
        const Point p(Uniform(-10, 10), Uniform(-10, 10));
        const Vector d = Direction() * Uniform(1, 8);
        const Segment first(p, p + d);
        switch (kind)
        {
        case 0: // the second starts within a / 2 of an end of the first
        {
            const Point end = Uniform(0, 1) < 0.5 ? first.GetStart() : first.GetEnd();
            const Point start = end + Direction() * Uniform(0, a * 0.5);
            return {first, Segment(start, start + Direction() * Uniform(1, 8))};
        }
        case 1: // a collinear overlap, each end nudged off the line
        {
            const Vector n = d.GetPerpendicular(1);
            const Point s = p + d * Uniform(-0.5, 0.8) + n * Uniform(-a * 0.5, a * 0.5);
            const Point e = p + d * Uniform(0.9, 1.6) + n * Uniform(-a * 0.5, a * 0.5);
            return {first, Uniform(0, 1) < 0.5 ? Segment(s, e) : Segment(e, s)};
        }
        case 2: // a T-junction, the foot nudged
        {
            const Point foot = p + d * Uniform(0.05, 0.95) + Direction() * Uniform(0, a * 0.5);
            return {first, Segment(foot, foot + Direction() * Uniform(1, 8))};
        }
        case 3: // an exactly collinear overlap on a slanted line of the grid
        {
            const Point g(Integer(-20, 20), Integer(-20, 20));
            const Vector step(Integer(1, 9), Integer(-9, 9));
            const Segment on(g, g + step * Integer(2, 6));
            const Point s = g + step * Integer(-3, 4);
            const Point e = g + step * Integer(5, 9);
            return {on, Uniform(0, 1) < 0.5 ? Segment(s, e) : Segment(e, s)};
        }
        default: // a shallow crossing
        {
            const Point x = p + d * Uniform(0.2, 0.8);
            const Vector w =
                d.GetRotated(Angle(k_Radians, Uniform(-0.2, 0.2))) * (1 / d.GetLength().GetValue());
            return {first, Segment(x - w * Uniform(0.5, 6), x + w * Uniform(0.5, 6))};
        }
        }
    }

private:
    double Integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_Random); }
    double Uniform(double lo, double hi)
    {
        return std::uniform_real_distribution<double>(lo, hi)(m_Random);
    }
    Vector Direction()
    {
        const double t = Uniform(0, 6.283185307179586);
        return Vector(std::cos(t), std::sin(t));
    }

    std::mt19937_64 m_Random;
};

// The checks of one pair against exact rationals; answers the intersection.
base::Result_T<Segment> CheckAgainstExact(const Segment& s1, const Segment& s2, double a,
                                          const std::string& where)
{
    const mpq_class a2 = mpq_class(a) * a;
    const mpq_class gap2 = SegmentDistanceSquare(s1, s2);
    const base::Result_T<Segment> got = s1.GetIntersection(s2, a);
    const base::Result_T<Segment> swapped = s2.GetIntersection(s1, a);
    EXPECT_EQ(got.m_Success, swapped.m_Success) << where;
    if (gap2 <= a2 * 0.81)
    {
        EXPECT_TRUE(got.m_Success) << where;
    }
    if (!got.m_Success || !swapped.m_Success)
        return got;

    // Every end of the answer lies within the accuracy of both inputs.
    const mpq_class bound = mpq_class(a * (1 + 1e-9)) * (a * (1 + 1e-9));
    for (const Point& end : {got.m_Value.GetStart(), got.m_Value.GetEnd()})
    {
        EXPECT_LE(SquaredDistance(Exact(end), s1), bound) << where;
        EXPECT_LE(SquaredDistance(Exact(end), s2), bound) << where;
    }
    // The exact crossing, where there is one, lies within the accuracy of the answer.
    if (const std::optional<ExactPoint> x = ExactCrossing(s1, s2))
    {
        EXPECT_LE(SquaredDistance(*x, got.m_Value), bound) << where;
    }
    // Swapping the arguments gives the same point, or the same piece up to
    // direction, within the accuracy.
    const Segment& g = got.m_Value;
    const Segment& h = swapped.m_Value;
    EXPECT_TRUE(g.IsEqualTo(h, a) || g.IsEqualTo(h.GetReversed(), a)) << where;
    return got;
}

std::string Describe(const Segment& s1, const Segment& s2, double a)
{
    return Describe(s1) + " and " + Describe(s2) + " within " + std::to_string(a);
}

// The seeded pairs: every kind in turn, each at one of the accuracies; exact
// collinear overlaps also at accuracy 0. The visit answers false to stop.
template <typename Visit> void ForEachPair(Visit visit)
{
    PairMaker maker(7);
    const double accuracies[] = {1e-3, 0.01, 0.1};
    for (int round = 0; round < k_RandomRounds; ++round)
    {
        const int kind = round % 5;
        const double a = kind == 3 && round % 2 == 0 ? 0 : accuracies[round % 3];
        const auto [s1, s2] = maker.Make(kind, a);
        if (!visit(s1, s2, a, "round " + std::to_string(round) + " kind " + std::to_string(kind)))
            return;
    }
}

TEST_F(SegmentIntersectionRandomTest, AnswersLieWithinTheAccuracyOfTheExactIntersection)
{
    ForEachPair(
        [this](const Segment& s1, const Segment& s2, double a, const std::string& where)
        {
            CheckAgainstExact(s1, s2, a, where + ": " + Describe(s1, s2, a));
            return !HasFailure();
        });
}

// Drawings sit far from the origin. The same pairs moved by a large offset,
// with the accuracy grown by the tolerance of the moved coordinates, meet the
// exact oracle there, and their answers are those of the pairs in place (with
// the same accuracy) moved by the offset, within that accuracy.
TEST_F(SegmentIntersectionRandomTest, AnswersMoveWithLargeTranslations)
{
    for (const Vector offset : {Vector(1e6, 7e5), Vector(1e9, 7e8)})
    {
        ForEachPair(
            [this, offset](const Segment& s1, const Segment& s2, double a, const std::string& round)
            {
                const Segment m1 = s1 + offset, m2 = s2 + offset;
                // The grid pairs of kind 3 move exactly and keep accuracy 0.
                const double ma =
                    a == 0 ? 0 : a + (m1.GetBBox() | m2.GetBBox()).GetEpsilon().GetValue();
                const std::string where = round + " moved by (" + std::to_string(offset.m_X) +
                                          ", " + std::to_string(offset.m_Y) +
                                          "): " + Describe(m1, m2, ma);
                const base::Result_T<Segment> moved = CheckAgainstExact(m1, m2, ma, where);
                const base::Result_T<Segment> here = s1.GetIntersection(s2, ma);
                if (moved.m_Success && here.m_Success)
                {
                    const Segment back = moved.m_Value + -offset;
                    EXPECT_TRUE(back.IsEqualTo(here.m_Value, ma) ||
                                back.IsEqualTo(here.m_Value.GetReversed(), ma))
                        << where << ": " << Describe(back) << " against " << Describe(here.m_Value);
                }
                else if (moved.m_Success != here.m_Success)
                {
                    // Only a pair whose gap lies within the moved rounding of the
                    // accuracy may meet on one side of the move and not the other.
                    const double gap = std::sqrt(SegmentDistanceSquare(s1, s2).get_d());
                    EXPECT_NEAR(ma, gap, ma - a) << where;
                }
                return !HasFailure();
            });
    }
}

// Crossing points far from the origin: the formula's products are formed
// about the first start, so the error is that of the moved coordinates, not
// of the offset squared; axis-parallel segments and ends on the other segment
// give their own coordinates bit for bit.
TEST_F(SegmentIntersectionRandomTest, CrossingPointsFarFromTheOrigin)
{
    struct Row
    {
        const char* name;
        Vector at;
        Segment a, b;
        bool exact;
    } rows[] = {
        {"slanted_near_1e9",
         {1e9 + 0.1, 7e8 + 0.2},
         {{0, 0}, {1, 1.1}},
         {{0, 0.6}, {1, 0.49}},
         false},
        {"slanted_near_1e6",
         {1e6 + 0.1, 7e5 + 0.2},
         {{0, 0}, {1, 1.1}},
         {{0, 0.6}, {1, 0.49}},
         false},
        {"slanted_at_the_origin", {0, 0}, {{0, 0}, {1, 1.1}}, {{0, 0.6}, {1, 0.49}}, false},
        {"axis_parallel_near_1e9",
         {1e9 + 0.1, 7e8 + 0.2},
         {{0.3, -2}, {0.3, 5}},
         {{-1, 0.7}, {4, 0.7}},
         true},
        {"slanted_across_a_vertical",
         {1e9 + 0.1, 7e8 + 0.2},
         {{0.3, -2}, {0.3, 5}},
         {{-1, 0.1}, {4, 1.3}},
         false},
        {"t_junction_near_1e9", {1e9, 7e8}, {{0, 0}, {4, 2}}, {{2, 1}, {1, 5}}, true},
    };
    for (const Row& r : rows)
    {
        const Segment a = r.a + r.at, b = r.b + r.at;
        ASSERT_TRUE(a.IntersectsWith(b, 0)) << r.name;
        const std::optional<ExactPoint> x = ExactCrossing(a, b);
        ASSERT_TRUE(x) << r.name;
        const Point got = a.GetCrossingPoint(b);
        const Point expected(x->x.get_d(), x->y.get_d());
        if (r.exact)
        {
            EXPECT_EQ(expected, got) << r.name;
            continue;
        }
        // Within a few units in the last place of the coordinates.
        const double ulps = 4 * (std::fabs(expected.m_X) + std::fabs(expected.m_Y) + 1) * 0x1p-52;
        EXPECT_NEAR(expected.m_X, got.m_X, ulps) << r.name;
        EXPECT_NEAR(expected.m_Y, got.m_Y, ulps) << r.name;
    }
}
} // namespace
} // namespace geom
