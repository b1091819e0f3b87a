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

TEST_F(SegmentIntersectionRandomTest, AnswersLieWithinTheAccuracyOfTheExactIntersection)
{
    PairMaker maker(7);
    const double accuracies[] = {1e-3, 0.01, 0.1};
    for (int round = 0; round < k_RandomRounds; ++round)
    {
        const int kind = round % 5;
        // Exact collinear overlaps also at accuracy 0.
        const double a = kind == 3 && round % 2 == 0 ? 0 : accuracies[round % 3];
        const auto [s1, s2] = maker.Make(kind, a);
        const std::string where = "round " + std::to_string(round) + " kind " +
                                  std::to_string(kind) + ": " + Describe(s1) + " and " +
                                  Describe(s2) + " within " + std::to_string(a);
        const mpq_class a2 = mpq_class(a) * a;
        const mpq_class gap2 = SegmentDistanceSquare(s1, s2);
        const base::Result_T<Segment> got = s1.GetIntersection(s2, a);
        const base::Result_T<Segment> swapped = s2.GetIntersection(s1, a);
        ASSERT_EQ(got.m_Success, swapped.m_Success) << where;
        if (gap2 <= a2 * 0.81)
        {
            ASSERT_TRUE(got.m_Success) << where;
        }
        if (!got.m_Success)
            continue;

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
    }
}
} // namespace
} // namespace geom
