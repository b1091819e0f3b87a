// Seeded near-degenerate arc pairs against a 256-bit oracle: meeting points and
// distances of arcs with segments, circumferences and arcs, with argument swap
// and reversal.
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Arc.h"
#include "math/geometry/ArcRelations.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Segment.h"

#include "math/geometry/tests/ArcOracle.h"
#include "math/geometry/tests/ArcShapes.h"
#include "math/geometry/tests/RandomRounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using ArcIntersectionRandomTest = kstest::AssertTest;
using oracle::ArcX;

// Seventeen significant digits restore each double exactly, so a failing pair can be rebuilt from
// the message alone.
std::string Describe(const Arc& a)
{
    // A double printed this way takes at most 24 characters, so five of them and the fixed text
    // fit without truncation.
    char text[200];
    std::snprintf(text, sizeof text, "arc (%.17g, %.17g)-(%.17g, %.17g) h %.17g", a.GetStart().m_X,
                  a.GetStart().m_Y, a.GetEnd().m_X, a.GetEnd().m_Y, a.GetHeight().GetValue());
    return text;
}

std::string Describe(const Segment& s)
{
    char text[160];
    std::snprintf(text, sizeof text, "segment (%.17g, %.17g)-(%.17g, %.17g)", s.GetStart().m_X,
                  s.GetStart().m_Y, s.GetEnd().m_X, s.GetEnd().m_Y);
    return text;
}

// Values count up from 0 so that round % k_KindCount cycles through them, which is why k_KindCount
// stays last. Inserting a kind changes which kind and accuracy each round gets. Kinds without a
// case of their own in the Maker functions take the default branch.
enum Kind
{
    k_Generic,
    k_Tangent,      // touching within the accuracy, either side
    k_NearEnd,      // the other shape starts within half the accuracy of an end
    k_NearCircle,   // arcs on circles equal within the accuracy
    k_NearStraight, // huge radii over short chords
    k_Far,          // coordinates near 1e6
    k_KindCount
};

// What a failing round reports: its number, kind and accuracy, then the pair.
std::string WhereInRound(int round, Kind kind, double accuracy, const std::string& pair)
{
    return "round " + std::to_string(round) + " kind " + std::to_string(kind) + " accuracy " +
           std::to_string(accuracy) + ": " + pair;
}

// Draws all the shapes of a test from one generator, so within one build the seed and the order of
// calls fix every round, and an added draw changes all later shapes. Call MakeFirst before the
// others: the centre and radius it reports are what MakeSegment and MakeSecond place their shapes
// around.
class Maker
{
public:
    explicit Maker(unsigned seed) : m_Random(seed) {}

    double Uniform(double lo, double hi)
    {
        return std::uniform_real_distribution<double>(lo, hi)(m_Random);
    }
    // The size stays away from 0 and below a full turn of about 6.283, so the arc is neither a
    // point nor closed; the sign is drawn with equal chance.
    double Sweep() { return (Uniform(0, 1) < 0.5 ? -1 : 1) * Uniform(0.1, 6.1); }

    // The centre c and radius r are outputs: whatever the caller had in them is overwritten.
    Arc MakeFirst(Kind kind, Point& c, double& r)
    {
        c = Point(Uniform(-10, 10), Uniform(-10, 10));
        // Near 1e6 neighbouring doubles lie about 1.2e-10 apart, so an accuracy of 1e-9 spans
        // fewer than ten steps.
        if (kind == k_Far)
            c = c + Vector(1e6, -1e6);
        r = Uniform(0.5, 8);
        if (kind == k_NearStraight)
        {
            // Drawing the exponent spreads the radii evenly over the orders of magnitude from 1e5
            // to 1e9.
            r = std::pow(10, Uniform(5, 9));
            // Dividing by r keeps the arc's length between 2 and 20: at r = 1e6 a length of 10 is
            // a sweep of 1e-5.
            const double sweep = (Uniform(0, 1) < 0.5 ? -1 : 1) * Uniform(2, 20) / r;
            const double a0 = Uniform(0, 6.283185307179586);
            // Centred so that the chord lies near the origin.
            c = Point(-r * std::cos(a0 + sweep / 2), -r * std::sin(a0 + sweep / 2));
            return MakeArc(c, r, a0, sweep);
        }
        return MakeArc(c, r, Uniform(0, 6.283185307179586), Sweep());
    }

    // Places a segment in the position the kind asks for, relative to the arc and its circle; a is
    // the accuracy of the round and sets the size of the near misses.
    Segment MakeSegment(Kind kind, const Arc& arc, const Point& c, double r, double a)
    {
        // Drawn for every kind, so k_Tangent also uses up this number although it has no need of
        // dir.
        const double t = Uniform(0, 6.283185307179586);
        const Vector dir(std::cos(t), std::sin(t));
        switch (kind)
        {
        case k_Tangent:
        {
            // Along the tangent at a point of the circle, moved off by up to a.
            const double az = Uniform(0, 6.283185307179586);
            const Vector n(std::cos(az), std::sin(az));
            // The touching angle ignores the arc's sweep, so the segment may touch the circle
            // where the arc does not run; the oracle's gap decides what is expected. At accuracy 0
            // the offset is 0 and only rounding separates the two.
            const Point foot = c + n * (r + Uniform(-a, a));
            // The normal turned by a quarter gives the tangent direction; the segment extends at
            // least 0.5 to both sides of the foot.
            const Vector along(-n.m_Y, n.m_X);
            return Segment(foot - along * Uniform(0.5, 4), foot + along * Uniform(0.5, 4));
        }
        case k_NearEnd:
        {
            const Point end = Uniform(0, 1) < 0.5 ? arc.GetStart() : arc.GetEnd();
            // The gap stays below half the accuracy apart from rounding, which is where
            // ExpectFoundWhenClear insists on a meeting.
            const Point s = end + dir * Uniform(0, a * 0.5);
            const double u = Uniform(0, 6.283185307179586);
            return Segment(s, s + Vector(std::cos(u), std::sin(u)) * Uniform(0.5, 6));
        }
        case k_NearStraight:
        {
            // MakeFirst puts the chord of this kind near the origin, so a start within 10 of it on
            // each axis gives the two a chance to cross.
            const Point p(Uniform(-10, 10), Uniform(-10, 10));
            return Segment(p, p + dir * Uniform(1, 20));
        }
        default:
        {
            // The start lies up to 1.5 r from the centre on each axis, so it may fall inside or
            // outside the circle.
            const Point p = c + Vector(Uniform(-r, r), Uniform(-r, r)) * 1.5;
            return Segment(p, p + dir * Uniform(1, 3 * r));
        }
        }
    }

    // The counterpart of MakeSegment for a second arc, with the same meaning of c, r and a.
    Arc MakeSecond(Kind kind, const Arc& arc, const Point& c, double r, double a)
    {
        switch (kind)
        {
        case k_Tangent:
        {
            // Circles touching from outside or inside, within the accuracy.
            const double az = Uniform(0, 6.283185307179586);
            const Vector n(std::cos(az), std::sin(az));
            const double r2 = Uniform(0.5, 8);
            const bool inside = Uniform(0, 1) < 0.5;
            // Centres of touching circles lie the sum of the radii apart from outside and their
            // difference apart from inside: radii 5 and 3 give 8 or 2. The last term then moves
            // them by up to the accuracy.
            const double d = (inside ? std::fabs(r - r2) : r + r2) + Uniform(-a, a);
            const Point c2 = c + n * d;
            const double back = inside && r2 > r ? az : az + 3.141592653589793;
            return MakeArc(c2, r2, back - Uniform(0.1, 1.5),
                           Uniform(0.2, 3) * (Uniform(0, 1) < 0.5 ? -1 : 1));
        }
        case k_NearEnd:
        {
            const Point end = Uniform(0, 1) < 0.5 ? arc.GetStart() : arc.GetEnd();
            const double t = Uniform(0, 6.283185307179586);
            const Point s = end + Vector(std::cos(t), std::sin(t)) * Uniform(0, a * 0.5);
            const double u = Uniform(0, 6.283185307179586);
            const Point e = s + Vector(std::cos(u), std::sin(u)) * Uniform(0.5, 6);
            // The height is drawn independently of the chord, so a short chord with a large
            // height, such as 0.5 with 3, makes more than a half circle.
            return Arc(Segment(s, e), Unit(Uniform(-3, 3)));
        }
        case k_NearCircle:
        {
            // The centre moves by at most 0.25 a on each axis and the radius by as much, so the
            // circles stay within about 0.6 a of each other.
            const Point c2 = c + Vector(Uniform(-a, a), Uniform(-a, a)) * 0.25;
            return MakeArc(c2, r + Uniform(-a, a) * 0.25, Uniform(0, 6.283185307179586), Sweep());
        }
        case k_NearStraight:
        {
            // Only the arc is wanted here; the centre and radius that MakeFirst reports are
            // dropped. Both chords end up near the origin and so within reach of each other.
            Point c2;
            double r2;
            return MakeFirst(k_NearStraight, c2, r2);
        }
        default:
        {
            // With the centre up to 2 r away on each axis, the circles may cross, lie apart or lie
            // one inside the other.
            const Point c2 = c + Vector(Uniform(-r, r), Uniform(-r, r)) * 2;
            return MakeArc(c2, Uniform(0.5, 8), Uniform(0, 6.283185307179586), Sweep());
        }
        }
    }

private:
    std::mt19937_64 m_Random;
};

// The largest magnitude that enters the arithmetic. The tests multiply it by 1e-14 to get their
// rounding tolerance: coordinates near 1e6 allow 1e-8, a radius of 1e9 allows 1e-5. The floor of 1
// keeps the tolerance from shrinking away for small shapes.
double Scale(const Arc& a)
{
    // A straight arc has no finite radius, so 0 leaves the decision to the coordinates.
    const double r = a.GetHeight() == 0 ? 0 : a.GetRadius().GetValue();
    return std::max({std::fabs(a.GetStart().m_X), std::fabs(a.GetStart().m_Y),
                     std::fabs(a.GetEnd().m_X), std::fabs(a.GetEnd().m_Y), r, 1.0});
}

double Scale(const Segment& s)
{
    return std::max({std::fabs(s.GetStart().m_X), std::fabs(s.GetStart().m_Y),
                     std::fabs(s.GetEnd().m_X), std::fabs(s.GetEnd().m_Y), 1.0});
}

// Points of a result: a point's one, a piece's ends and middle.
std::vector<Point> PointsOf(const Arc& a)
{
    // Otherwise a piece shrunk to a point would be listed three times.
    if (a.IsPoint(0))
        return {a.GetStart()};
    return {a.GetStart(), a.GetEnd(), a.GetMiddlePoint()};
}

std::vector<Point> PointsOf(const Segment& s)
{
    return {s.GetStart(), s.GetEnd()};
}

// Collects the points of the successful results in order, choosing the overload for arcs or
// segments by T. Nothing found gives an empty list.
template <typename T> std::vector<Point> PointsOf(const base::IntersectionPair_T<T>& pair)
{
    std::vector<Point> ret;
    for (const base::Result_T<T>* r : {&pair.first, &pair.second})
    {
        if (r->m_Success)
            for (const Point& p : PointsOf(r->m_Value))
                ret.push_back(p);
    }
    return ret;
}

// Fails only for a second result without a first, so the tests can read first.m_Success as whether
// anything was found.
template <typename T> bool IsPacked(const base::IntersectionPair_T<T>& pair)
{
    return pair.first.m_Success || !pair.second.m_Success;
}

// Every point of one answer has one of the other within the distance.
bool Covers(const std::vector<Point>& a, const std::vector<Point>& b, double within)
{
    // The check runs one way: an empty list a is covered by anything, and surplus points in b go
    // unnoticed. The tests therefore compare success separately.
    for (const Point& p : a)
    {
        bool found = false;
        for (const Point& q : b)
            found = found || p.IsWithin(q, within);
        if (!found)
            return false;
    }
    return true;
}

// The tests pick an entry with a literal % 4, which must match this length. With six kinds, every
// pairing of kind and accuracy comes round once in 24 rounds.
const double k_Accuracies[] = {0, 1e-9, 1e-6, 1e-3};
// Swapped or reversed arguments give the same points up to the rounding of a
// crossing, which grows as the curves cross more shallowly.
const double k_Symmetry = 1e-10;

// The distance has the oracle's length and its link runs from the first
// curve to the second.
void ExpectDistanceLinks(const Distance& d, double gap, double tol, const ArcX& from,
                         const ArcX& to, const std::string& where)
{
    EXPECT_NEAR(d.GetLength().GetValue(), gap, tol) << where;
    EXPECT_LE(from.Dist(oracle::Exact(d.GetLink().GetStart())).get_d(), tol) << where;
    EXPECT_LE(to.Dist(oracle::Exact(d.GetLink().GetEnd())).get_d(), tol) << where;
}

// Shapes clearly apart give nothing; shapes clearly within the accuracy meet.
void ExpectFoundWhenClear(bool found, double gap, double a, double tol, const std::string& where)
{
    // Between the two limits either answer passes, since the accuracy leaves it open. For a = 1e-3
    // a meeting is required below a gap of 0.0005 and forbidden above 0.002 plus the tolerance; at
    // accuracy 0 only the upper limit applies.
    if (gap > 2 * a + tol)
    {
        EXPECT_FALSE(found) << where;
    }
    if (a > 0 && gap < 0.5 * a)
    {
        EXPECT_TRUE(found) << where;
    }
}

// An exact touch at accuracy 0 is decided by rounding, differently for
// swapped or reversed arguments.
bool IsTangentAtZero(Kind kind, double a)
{
    // For these rounds only the comparisons with swapped or reversed arguments are dropped; the
    // checks against the oracle still run.
    return a == 0 && (kind == k_Tangent || kind == k_NearStraight);
}

// Each round takes its expected gap from the oracle and holds the distance, the meeting points and
// the plain yes-or-no test against it, then repeats the calls with both shapes reversed.
TEST_F(ArcIntersectionRandomTest, ArcSegmentMeetingsAndDistancesAgreeWithTheOracle)
{
    Maker maker(11);
    for (int round = 0; round < k_RandomRounds; ++round)
    {
        // A segment has no nearly equal circle, so those rounds become generic and the cycle of
        // accuracies keeps its step.
        const Kind kind =
            Kind(round % k_KindCount == k_NearCircle ? k_Generic : round % k_KindCount);
        const double a = k_Accuracies[(round / k_KindCount) % 4];
        Point c;
        double r;
        const Arc arc = maker.MakeFirst(kind, c, r);
        const Segment seg = maker.MakeSegment(kind, arc, c, r, a);
        const std::string where =
            WhereInRound(round, kind, a, Describe(arc) + " and " + Describe(seg));
        const ArcX x(arc);
        const oracle::Seg sx = oracle::Exact(seg);
        const double gap = oracle::Dist(x, sx).get_d();
        const double tol = 1e-14 * std::max(Scale(arc), Scale(seg));

        // Distances: the oracle's length, links from the arc to the segment.
        const Distance d = arc.GetDistance(seg, Distance(k_InfiniteUnit));
        EXPECT_NEAR(d.GetLength().GetValue(), gap, tol) << where;
        EXPECT_LE(x.Dist(oracle::Exact(d.GetLink().GetStart())).get_d(), tol) << where;
        EXPECT_LE(oracle::Dist(sx, oracle::Exact(d.GetLink().GetEnd())).get_d(), tol) << where;
        const Distance dr =
            arc.GetReversed().GetDistance(seg.GetReversed(), Distance(k_InfiniteUnit));
        EXPECT_NEAR(dr.GetLength().GetValue(), gap, tol) << where;
        // A current record that cannot be beaten comes back unchanged.
        if (gap > tol)
        {
            // For a gap of 4 the record has length 2, which no link between the shapes can beat.
            // Touching shapes are left out because half of nothing is no shorter record.
            const Distance cur(Point(0, 0), Point(0, gap * 0.5));
            EXPECT_EQ(arc.GetDistance(seg, cur), cur) << where;
        }

        // Meeting points lie within the accuracy of both shapes.
        const base::IntersectionPair_T<Segment> got = arc.GetIntersections(seg, a);
        const base::IntersectionPair_T<Segment> rev =
            arc.GetReversed().GetIntersections(seg.GetReversed(), a);
        EXPECT_TRUE(IsPacked(got)) << where;
        const std::vector<Point> pts = PointsOf(got);
        // Allows an error of a on both axes at once, whose length is a times the square root of 2,
        // plus rounding.
        const double bound = a * std::sqrt(2.0) + tol;
        for (const Point& p : pts)
        {
            EXPECT_LE(x.Dist(oracle::Exact(p)).get_d(), bound) << where;
            EXPECT_LE(oracle::Dist(sx, oracle::Exact(p)).get_d(), bound) << where;
        }
        ExpectFoundWhenClear(got.first.m_Success, gap, a, tol, where);
        // Meeting by the test means meeting points.
        if (arc.IntersectsWith(seg, a))
        {
            EXPECT_TRUE(got.first.m_Success) << where;
        }
        if (!IsTangentAtZero(kind, a))
        {
            EXPECT_EQ(got.first.m_Success, rev.first.m_Success) << where;
            // Each answer may stray from the shapes by the bound, so two answers may differ by
            // twice that, and the last term covers the rounding of a shallow crossing.
            EXPECT_TRUE(Covers(pts, PointsOf(rev), 2 * bound + k_Symmetry * Scale(arc))) << where;
        }
    }
}

// Follows the plan of the segment test and adds swapped arguments and a run with one arc reversed.
TEST_F(ArcIntersectionRandomTest, ArcArcMeetingsAndDistancesAgreeWithTheOracle)
{
    // A seed of its own keeps these shapes unchanged when the draws of another test are edited.
    Maker maker(12);
    for (int round = 0; round < k_RandomRounds; ++round)
    {
        const Kind kind = Kind(round % k_KindCount);
        // Integer division holds an accuracy for a whole cycle of kinds: rounds 0 to 5 use 0,
        // rounds 6 to 11 use 1e-9.
        const double a = k_Accuracies[(round / k_KindCount) % 4];
        // Circles equal within accuracy 0 are exactly equal: not near-degenerate.
        if (kind == k_NearCircle && a == 0)
            continue;
        Point c;
        double r;
        const Arc a1 = maker.MakeFirst(kind, c, r);
        const Arc a2 = maker.MakeSecond(kind, a1, c, r, a);
        const std::string where =
            WhereInRound(round, kind, a, Describe(a1) + " and " + Describe(a2));
        const ArcX x1(a1), x2(a2);
        const double gap = oracle::Dist(x1, x2).get_d();
        const double tol = 1e-14 * std::max(Scale(a1), Scale(a2));

        const Distance d = a1.GetDistance(a2, Distance(k_InfiniteUnit));
        ExpectDistanceLinks(d, gap, tol, x1, x2, where);
        // The link of the swapped call runs the other way, so only its length is compared.
        const Distance swapped = a2.GetDistance(a1, Distance(k_InfiniteUnit));
        EXPECT_NEAR(swapped.GetLength().GetValue(), gap, tol) << where;
        const Distance dr =
            a1.GetReversed().GetDistance(a2.GetReversed(), Distance(k_InfiniteUnit));
        EXPECT_NEAR(dr.GetLength().GetValue(), gap, tol) << where;

        const base::IntersectionPair_T<Arc> got = a1.GetIntersections(a2, a);
        const base::IntersectionPair_T<Arc> sw = a2.GetIntersections(a1, a);
        // Only the second arc is reversed, which changes the directions of travel relative to each
        // other; the distance check above reverses both.
        const base::IntersectionPair_T<Arc> rev = a1.GetIntersections(a2.GetReversed(), a);
        EXPECT_TRUE(IsPacked(got)) << where;
        // One percent wider than the bound in the segment test.
        const double bound = a * std::sqrt(2.0) * 1.01 + tol;
        const std::vector<Point> pts = PointsOf(got);
        for (const Point& p : pts)
        {
            EXPECT_LE(x1.Dist(oracle::Exact(p)).get_d(), bound) << where;
            EXPECT_LE(x2.Dist(oracle::Exact(p)).get_d(), bound) << where;
        }
        ExpectFoundWhenClear(got.first.m_Success, gap, a, tol, where);
        if (a1.IntersectsWith(a2, a))
        {
            EXPECT_TRUE(got.first.m_Success) << where;
        }
        if (!IsTangentAtZero(kind, a))
        {
            EXPECT_EQ(got.first.m_Success, sw.first.m_Success) << where;
            EXPECT_EQ(got.first.m_Success, rev.first.m_Success) << where;
        }
        // Points lie near the other answer's points (pieces of one circle are
        // compared by their own checks above).
        if (kind != k_NearCircle && !IsTangentAtZero(kind, a))
        {
            const double within = 2 * bound + k_Symmetry * std::max(Scale(a1), Scale(a2));
            EXPECT_TRUE(Covers(pts, PointsOf(sw), within)) << where;
            EXPECT_TRUE(Covers(pts, PointsOf(rev), within)) << where;
        }
    }
}

// Measures an arc against a full circle, so only the first shape has ends that can limit a
// meeting.
TEST_F(ArcIntersectionRandomTest, ArcCircumferenceMeetingsAndDistancesAgreeWithTheOracle)
{
    Maker maker(13);
    for (int round = 0; round < k_RandomRounds; ++round)
    {
        // Two kinds alternate and the accuracy changes every second round, so the pattern repeats
        // after eight rounds.
        const Kind kind = Kind(round % 2 == 0 ? k_Tangent : k_Generic);
        const double a = k_Accuracies[(round / 2) % 4];
        Point c;
        double r;
        const Arc arc = maker.MakeFirst(kind, c, r);
        const Arc other = maker.MakeSecond(kind, arc, c, r, a);
        // The circle drops the second arc's ends, so it no longer matters which part of it that
        // arc covered.
        const Circumference circ = other.GetCircumference();
        const std::string where = "round " + std::to_string(round) + " accuracy " +
                                  std::to_string(a) + ": " + Describe(arc) + " and circle (" +
                                  std::to_string(circ.GetCenter().m_X) + ", " +
                                  std::to_string(circ.GetCenter().m_Y) + ") " +
                                  std::to_string(circ.GetRadius().GetValue());
        const ArcX x(arc);
        // Built from the centre and radius of circ, not from the other arc, so the oracle measures
        // the same rounded circle that the tested calls receive.
        const ArcX cx = ArcX::Circle(circ.GetCenter(), circ.GetRadius().GetValue());
        const double gap = oracle::Dist(x, cx).get_d();
        // Scale has no overload for a circumference; the arc it was taken from supplies the radius
        // and coordinates.
        const double tol = 1e-14 * std::max(Scale(arc), Scale(other));

        const Distance d = arc.GetDistance(circ, Distance(k_InfiniteUnit));
        ExpectDistanceLinks(d, gap, tol, x, cx, where);
        const Distance dr = arc.GetReversed().GetDistance(circ, Distance(k_InfiniteUnit));
        EXPECT_NEAR(dr.GetLength().GetValue(), gap, tol) << where;

        const base::IntersectionPair_T<Arc> got = arc.GetIntersections(circ, a);
        const double bound = a * std::sqrt(2.0) + tol;
        for (const Point& p : PointsOf(got))
        {
            EXPECT_LE(x.Dist(oracle::Exact(p)).get_d(), bound) << where;
            EXPECT_LE(cx.Dist(oracle::Exact(p)).get_d(), bound) << where;
        }
        // Success is judged by the gap alone here: reversal is checked for the distance but not
        // for the meeting points.
        ExpectFoundWhenClear(got.first.m_Success, gap, a, tol, where);
    }
}
} // namespace
} // namespace geom
