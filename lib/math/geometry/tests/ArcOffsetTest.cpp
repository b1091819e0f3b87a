// Arc offsets: single arcs, the joint test, rays, the joints of each type, the
// trimming of neighbours, the joining and loop cutting of chains, open sides
// and closed outlines, checked for validity, for the distance of every offset
// piece from the input, and under translation, quarter turns and reversal.
#include "math/geometry/ArcOffset.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Arc.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/RotationAbout.h"

#include "math/geometry/tests/ArcOracle.h"
#include "math/geometry/tests/PolyArcChecks.h"
#include "math/geometry/tests/RandomChains.h"
#include "math/geometry/tests/RandomRounds.h"
#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using ArcOffsetTest = kstest::AssertTest;

constexpr double k_Pi = std::numbers::pi;
constexpr double k_Near = 1e-9;
// The mitre limit of thick lines: fourteen decimals of the square root of 2.
constexpr double k_MitreFactor = 1.41421356237309;

// The part of the circle from one angle (degrees) to the other.
Arc CircleArc(const Point& c, double r, double from, double to, Direction dir)
{
    return Arc(Circumference(c, r), Azimuth(k_Degrees, from), Azimuth(k_Degrees, to), dir);
}

// The counter-clockwise square of the side with its first corner at the point.
PolyArc Square(const Point& corner, double side)
{
    const Point& c = corner;
    return PolyArc(k_Closed, std::vector<Point>{c,
                                                {c.m_X + side, c.m_Y},
                                                {c.m_X + side, c.m_Y + side},
                                                {c.m_X, c.m_Y + side}});
}

// A counter-clockwise outline with both kinds of edges and both kinds of
// corners: a 10 x 6 box whose right side bulges out, whose top bulges in and
// whose bottom has a notch.
std::vector<Arc> MixedOutline(const Point& o)
{
    const auto p = [&](double x, double y) { return Point(o.m_X + x, o.m_Y + y); };
    return {
        Arc(p(0, 0), p(4, 0)),
        Arc(p(4, 0), p(5, 1)),
        Arc(p(5, 1), p(6, 0)),
        Arc(p(6, 0), p(10, 0)),
        Arc(Segment(p(10, 0), p(10, 6)), -1.5),
        Arc(Segment(p(10, 6), p(0, 6)), 1),
        Arc(p(0, 6), p(0, 0)),
    };
}

// What closed results are compared by.
struct Signature
{
    int arcs;
    double area, length;
    Box box;
};

Signature SignatureOf(const std::vector<Arc>& arcs, OpenClosed mode)
{
    Signature s{static_cast<int>(arcs.size()), 0, 0, Box()};
    for (const Arc& a : arcs)
    {
        s.length += a.GetLength().GetValue();
        s.box = s.box | a.GetBBox();
    }
    if (mode == k_Closed)
        s.area = PolyArc(k_Closed, arcs).GetArea().GetValue();
    return s;
}

// Equal up to a relative tolerance; boxes after moving the expected one.
::testing::AssertionResult SameSignature(const Signature& expected, const Signature& actual,
                                         const Vector& shift, double tolerance)
{
    const double scale = 1 + std::fabs(expected.length);
    std::ostringstream errors;
    if (expected.arcs != actual.arcs)
        errors << "arcs " << actual.arcs << " instead of " << expected.arcs << "; ";
    if (std::fabs(expected.area - actual.area) > tolerance * scale * scale)
        errors << "area " << actual.area << " instead of " << expected.area << "; ";
    if (std::fabs(expected.length - actual.length) > tolerance * scale)
        errors << "length " << actual.length << " instead of " << expected.length << "; ";
    const Box moved(expected.box.GetMin() + shift, expected.box.GetMax() + shift);
    // Coordinates far out carry their own rounding of a few units in the last place.
    const double far = std::max(std::fabs(moved.GetMin().m_X), std::fabs(moved.GetMax().m_Y));
    if (!moved.IsEqualTo(actual.box, tolerance * scale + 8 * far * 0x1p-52))
        errors << "box differs; ";
    if (errors.tellp() > 0)
        return ::testing::AssertionFailure() << errors.str();
    return ::testing::AssertionSuccess();
}

// Every output arc whose ends and middle lie at the distance from the input
// is an offset piece and must lie at that distance all along (dense samples,
// distances in 256-bit arithmetic); any other arc must be a straight joint
// piece no farther than `joint_limit`. Points of a closed input's offset lie
// outside it for a positive distance, inside for a negative one; the cut of a
// clipped joint (type 3) may pass the corner's vertex, so its side is not
// checked.
::testing::AssertionResult LiesAtOffset(const std::vector<Arc>& input, OpenClosed mode,
                                        const std::vector<Arc>& output, double distance,
                                        double joint_limit, double tolerance, int type)
{
    constexpr int k_Samples = 24;
    const double d = std::fabs(distance);
    const PolyArc outline(mode, input);
    std::ostringstream errors;
    for (std::size_t k = 0; k < output.size(); ++k)
    {
        const Arc& a = output[k];
        if (a.IsPoint(0))
            continue;
        const bool offset =
            std::fabs(oracle::ChainDistance(input, a.GetStart()) - d) <= tolerance &&
            std::fabs(oracle::ChainDistance(input, a.GetEnd()) - d) <= tolerance &&
            std::fabs(oracle::ChainDistance(input, a.GetPointAt(0.5)) - d) <= tolerance;
        if (!offset && a.GetHeight() != 0)
        {
            errors << "arc " << k << " is curved but not at the distance; ";
            continue;
        }
        for (int i = 0; i <= k_Samples; ++i)
        {
            const Point p = a.GetPointAt(static_cast<double>(i) / k_Samples);
            const double got = oracle::ChainDistance(input, p);
            if (offset && std::fabs(got - d) > tolerance)
                errors << "arc " << k << " at rate " << i << "/" << k_Samples << " lies " << got
                       << " away; ";
            if (!offset && got > joint_limit + tolerance)
                errors << "joint arc " << k << " reaches " << got << "; ";
            if (mode == k_Closed && got > tolerance && (offset || type != 3))
            {
                const base::Result_T<int> w = outline.GetWindingCount(p, Unit(tolerance));
                if (w.m_Success && (w.m_Value == 0) != (distance > 0))
                    errors << "arc " << k << " on the wrong side; ";
            }
        }
    }
    if (errors.tellp() > 0)
        return ::testing::AssertionFailure() << errors.str();
    return ::testing::AssertionSuccess();
}

TEST_F(ArcOffsetTest, SingleArcs)
{
    const Point o(0, 0);
    const Arc ccw = CircleArc(o, 10, 0, 90, k_CCW);
    const Arc halfCircle(Segment(Point(10, 0), Point(-10, 0)), -10);
    struct Row
    {
        const char* name;
        Arc arc;
        double distance, accuracy;
        bool success;
        double radius; // 0: straight
    } rows[] = {
        {"ccw_grows", ccw, 2, 0.01, true, 12},
        {"cw_shrinks", ccw.GetReversed(), 2, 0.01, true, 8},
        {"ccw_negative_shrinks", ccw, -3, 0.01, true, 7},
        {"cw_collapses", CircleArc(o, 2, 0, 90, k_CW), 2, 0.01, false, 0},
        {"cw_within_accuracy", CircleArc(o, 2, 0, 90, k_CW), 1.995, 0.01, false, 0},
        {"half_circle", halfCircle, 2, 0, true, 12},
        {"full_circle_ccw", Arc(Circumference(o, 1), k_Azimuth_90, k_CCW), 0.5, 0, true, 1.5},
        {"full_circle_cw", Arc(Circumference(o, 1), k_Azimuth_90, k_CW), 0.5, 0, true, 0.5},
        {"straight", Arc(Point(0, 0), Point(10, 0)), 1, 0, true, 0},
        {"flat_within_accuracy", Arc(Segment(Point(0, 0), Point(10, 0)), 0.001), 1, 0.01, true, 0},
        {"point", Arc(Point(3, 4)), 1, 0, false, 0},
        {"point_within_accuracy", Arc(Point(3, 4), Point(3.001, 4)), 1, 0.01, false, 0},
    };
    for (const Row& row : rows)
    {
        const base::Result_T<Arc> r = row.arc.GetOffset(Unit(row.distance), Unit(row.accuracy));
        ASSERT_EQ(r.m_Success, row.success) << row.name;
        if (!r.m_Success)
            continue;
        const Arc& a = r.m_Value;
        // Walked backwards with the distance negated: the same arc reversed,
        // bit for bit, so that a chain and its reverse offset alike.
        const base::Result_T<Arc> back =
            row.arc.GetReversed().GetOffset(Unit(-row.distance), Unit(row.accuracy));
        EXPECT_TRUE(back.m_Success && back.m_Value == a.GetReversed()) << row.name;
        if (row.radius == 0)
        {
            EXPECT_EQ(a.GetHeight(), 0) << row.name;
            continue;
        }
        EXPECT_NEAR(a.GetRadius().GetValue(), row.radius, k_Near) << row.name;
        EXPECT_EQ(a.GetDirection(), row.arc.GetDirection()) << row.name;
        EXPECT_TRUE(a.GetCenter().IsEqualTo(row.arc.GetCenter(), k_Near)) << row.name;
        EXPECT_NEAR(a.GetAngle().GetRadians(), row.arc.GetAngle().GetRadians(), k_Near) << row.name;
    }
    // Exact where the input makes it exact: axis-parallel chords and radii.
    const Arc line = Arc(Point(0, 0), Point(10, 0)).GetOffset(Unit(1), Unit(0)).m_Value;
    EXPECT_SAME_POINT(Point(0, -1), line.GetStart());
    EXPECT_SAME_POINT(Point(10, -1), line.GetEnd());
    const Arc half = halfCircle.GetOffset(Unit(2), Unit(0)).m_Value;
    EXPECT_SAME_POINT(Point(12, 0), half.GetStart());
    EXPECT_SAME_POINT(Point(-12, 0), half.GetEnd());
    EXPECT_EQ(half.GetHeight(), -12);
    const Arc circle =
        Arc(Circumference(o, 1), k_Azimuth_90, k_CCW).GetOffset(Unit(0.5), Unit(0)).m_Value;
    EXPECT_SAME_POINT(Point(0, 1.5), circle.GetStart());
    EXPECT_SAME_POINT(Point(0, 1.5), circle.GetEnd());
    EXPECT_EQ(circle.GetHeight(), -3);
}

// A nearly straight arc (radius about 1e9) far from the origin: its offset
// ends lie the distance from the input ends along their radii. Rebuilt from
// the centre and the new radius they would be off by about 1e-7.
TEST_F(ArcOffsetTest, NearlyStraightArcFarOutKeepsItsDigits)
{
    const Point s(1e6, 2e6), e(1e6 + 10, 2e6);
    const Arc arc(Segment(s, e), -1e-8);
    const base::Result_T<Arc> r = arc.GetOffset(Unit(1), Unit(1e-12));
    ASSERT_TRUE(r.m_Success);
    const oracle::ArcX exact(arc);
    for (const auto& [from, to] : {std::pair{s, r.m_Value.GetStart()}, {e, r.m_Value.GetEnd()}})
    {
        const oracle::P v = oracle::Sub(oracle::Exact(from), exact.c);
        const oracle::P expected =
            oracle::Add(oracle::Exact(from), oracle::Scale(v, 1 / oracle::Length(v)));
        EXPECT_LT(oracle::Dist(expected, oracle::Exact(to)).get_d(), 1e-9);
    }
}

TEST_F(ArcOffsetTest, JointNeededWhereOffsetsSeparate)
{
    const Point a(0, 0), b(1, 0);
    struct Row
    {
        const char* name;
        Arc second;
        bool positive, negative;
    } rows[] = {
        {"left_turn", Arc(b, Point(1, 1)), true, false},
        {"right_turn", Arc(b, Point(1, -1)), false, true},
        {"straight_on", Arc(b, Point(2, 0)), false, false},
        {"reversal", Arc(b, a), true, true},
        {"ccw_arc_turning_left", Arc(Segment(b, Point(2, 1)), -0.2), true, false},
    };
    const Arc first(a, b);
    for (const Row& row : rows)
    {
        EXPECT_EQ(NeedsOffsetJoint_G(first, row.second, Unit(1)), row.positive) << row.name;
        EXPECT_EQ(NeedsOffsetJoint_G(first, row.second, Unit(-1)), row.negative) << row.name;
    }
}

TEST_F(ArcOffsetTest, RaysTable)
{
    const Point o(0, 0);
    const Vector x(1, 0);
    struct Row
    {
        const char* name;
        Point p1;
        Vector p;
        bool meet;
        double t, u;
    } rows[] = {
        {"crossing", {2, 2}, {0, -1}, true, 2, 2},
        {"crossing_behind", {2, 2}, {0, 1}, false, 0, 0},
        {"origins_within_accuracy", {0.0005, 0}, {0, 1}, true, 0, 0},
        {"parallel_apart", {0, 1}, {1, 0}, false, 0, 0},
        {"collinear_ahead", {5, 0}, {-1, 0}, true, 5, 0},
        {"collinear_same_way", {5, 0}, {2, 0}, true, 5, 0},
        {"collinear_behind_running_back", {-5, 0}, {1, 0}, true, 0, 5},
        {"collinear_apart", {-5, 0}, {-1, 0}, false, 0, 0},
        {"null_direction", {2, 2}, {0, 0}, false, 0, 0},
    };
    for (const Row& row : rows)
    {
        double t = -1, u = -1;
        const bool meet = IntersectRays_G(Unit(0.001), o, x, row.p1, row.p, t, u);
        EXPECT_EQ(meet, row.meet) << row.name;
        if (meet && row.meet)
        {
            EXPECT_NEAR(t, row.t, k_Near) << row.name;
            EXPECT_NEAR(u, row.u, k_Near) << row.name;
        }
    }
}

// The offsets by 1 of the corner (0, 0) -> (10, 0) -> (10, 10): E = (10, -1),
// S = (11, 0), vertex (10, 0), mitre point (11, -1).
TEST_F(ArcOffsetTest, JointsAtASquareCorner)
{
    const Arc a1(Point(0, -1), Point(10, -1));
    const Arc a2(Point(11, 0), Point(11, 10));
    const Point e = a1.GetEnd(), s = a2.GetStart();
    struct Row
    {
        const char* name;
        int type;
        double x;
        std::vector<Point> corners; // the joint's points from E to S
    } rows[] = {
        {"straight", 1, 0, {e, s}},
        {"mitre_unlimited", 2, 100, {e, {11, -1}, s}},
        {"mitre_bevel_at_zero", 2, 0, {e, s}},
        {"mitre_at_its_limit", 2, k_MitreFactor, {e, {11, -1}, s}},
        {"mitre_cut",
         2,
         1.2,
         {e,
          {10 + (1.2 - std::sqrt(0.5)) / std::sqrt(0.5), -1},
          {11, -(1.2 - std::sqrt(0.5)) / std::sqrt(0.5)},
          s}},
        {"mitre_limit_inside_the_bevel", 2, 0.5, {e, s}},
        {"mitre_without_limit", 2, -1, {e, {11, -1}, s}},
        {"clipped", 3, 0.6, {{8.6, -1}, {11, 1.4}}},
    };
    for (const Row& row : rows)
    {
        const std::vector<Arc> j = GetOffsetJoint_G(row.type, Unit(1), row.x, a1, a2, Unit(1e-6));
        ASSERT_EQ(j.size() + 1, row.corners.size()) << row.name;
        for (std::size_t i = 0; i < j.size(); ++i)
        {
            EXPECT_EQ(j[i].GetHeight(), 0) << row.name;
            EXPECT_TRUE(j[i].GetStart().IsEqualTo(row.corners[i], k_Near)) << row.name << i;
            EXPECT_TRUE(j[i].GetEnd().IsEqualTo(row.corners[i + 1], k_Near)) << row.name << i;
        }
        if (row.type != 3)
        {
            EXPECT_SAME_POINT(e, j.front().GetStart());
            EXPECT_SAME_POINT(s, j.back().GetEnd());
        }
    }
    // Type 0: the quarter circle around the vertex.
    const std::vector<Arc> round = GetOffsetJoint_G(0, Unit(1), 0, a1, a2, Unit(1e-6));
    ASSERT_EQ(round.size(), 1u);
    EXPECT_SAME_POINT(e, round[0].GetStart());
    EXPECT_SAME_POINT(s, round[0].GetEnd());
    EXPECT_TRUE(round[0].GetCenter().IsEqualTo(Point(10, 0), k_Near));
    EXPECT_NEAR(round[0].GetAngle().GetRadians(), k_Pi / 2, k_Near);
    // At accuracy 0 an end exactly on the tangent line gets the straight arc,
    // without asking the tangent constructor for one.
    const Arc ahead = GetTangentJoinArc_G(a1, Arc(Point(12, -1), Point(12, 5)), Unit(0));
    EXPECT_EQ(ahead, Arc(e, Point(12, -1)));
    // Meeting exactly: no joint; curved arcs: no clipping.
    EXPECT_TRUE(GetOffsetJoint_G(2, Unit(1), 5, a1, Arc(e, Point(10, 5)), Unit(0)).empty());
    const Arc curved(Segment(s, Point(11, 10)), -0.5);
    const std::vector<Arc> clipped = GetOffsetJoint_G(3, Unit(1), 0.6, a1, curved, Unit(1e-6));
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_EQ(clipped[0], Arc(e, s));
    // Unknown types are reported and add nothing.
    ExpectAssert("ArcOffset", "!\"There is something to do here!\"", 1);
    EXPECT_TRUE(GetOffsetJoint_G(7, Unit(1), 0, a1, a2, Unit(1e-6)).empty());
}

// A hairpin: the mitre point lies at infinity, the legs are extended by the limit.
TEST_F(ArcOffsetTest, MitreAtAHairpinExtendsByTheLimit)
{
    const Arc a1(Point(0, -1), Point(10, -1));
    const Arc a2(Point(10, 1), Point(0, 1));
    const std::vector<Arc> j = GetMitreJoint_G(Unit(1), 3, a1, a2, Unit(1e-6));
    ASSERT_EQ(j.size(), 3u);
    EXPECT_SAME_POINT(Point(13, -1), j[0].GetEnd());
    EXPECT_SAME_POINT(Point(13, 1), j[1].GetEnd());
    EXPECT_TRUE(IsPolyArcSequence_G(j, k_Open));
}

TEST_F(ArcOffsetTest, TrimmingNeighbours)
{
    const Arc a1(Point(0, 0), Point(2, 0));
    struct Row
    {
        const char* name;
        Arc a2;
        bool success, needs_joint;
        Arc first, second;
    } rows[] = {
        {"touch_within_accuracy_glued", Arc(Segment(Point(2.0004, 0), Point(3, 1)), -0.2), true,
         false, a1, Arc(Segment(Point(2, 0), Point(3, 1)), -0.2)},
        {"crossing_cuts_both", Arc(Point(1, 1), Point(1, -1)), true, false,
         Arc(Point(0, 0), Point(1, 0)), Arc(Point(1, 0), Point(1, -1))},
        {"crossing_at_first_start", Arc(Point(0, 1), Point(0, -1)), true, false, Arc(Point(0, 0)),
         Arc(Point(0, 0), Point(0, -1))},
        {"separating", Arc(Point(3, 0), Point(3, 1)), false, true, Arc(), Arc()},
        {"reversal", Arc(Point(2, 1), Point(0, 1)), false, true, Arc(), Arc()},
        {"apart_without_crossing", Arc(Point(3, 1), Point(3, -1)), false, false, Arc(), Arc()},
    };
    for (const Row& row : rows)
    {
        bool needs_joint = !row.needs_joint;
        const base::Result_T<std::pair<Arc, Arc>> r =
            TrimOffsetArcPair_G(a1, row.a2, Unit(1), Unit(0.001), needs_joint);
        EXPECT_EQ(r.m_Success, row.success) << row.name;
        EXPECT_EQ(needs_joint, row.needs_joint) << row.name;
        if (!r.m_Success || !row.success)
            continue;
        EXPECT_EQ(r.m_Value.first, row.first) << row.name;
        EXPECT_EQ(r.m_Value.second, row.second) << row.name;
        if (!r.m_Value.first.IsPoint(0))
        {
            EXPECT_SAME_POINT(r.m_Value.first.GetEnd(), r.m_Value.second.GetStart());
        }
    }
}

TEST_F(ArcOffsetTest, JoiningEdgeCases)
{
    std::vector<Arc> out{Arc(Point(5, 5))};
    EXPECT_FALSE(JoinOffsetArcs_G({}, Unit(1), Unit(0.001), k_Closed, 0, 0, out));
    EXPECT_TRUE(out.empty());
    // A single full circle comes back unchanged, in both modes.
    const Arc circle(Circumference(Point(1e6, -3), 2.5), k_Azimuth_30, k_CW);
    for (const OpenClosed mode : {k_Open, k_Closed})
    {
        ASSERT_TRUE(JoinOffsetArcs_G({circle}, Unit(1), Unit(0.001), mode, 2, 1, out));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], circle);
    }
    // Points within the accuracy are skipped; every arc a point leaves nothing.
    const std::vector<Arc> points{Arc(Point(0, 0), Point(0.0001, 0)),
                                  Arc(Point(0.0001, 0), Point(0.0001, 0.0001))};
    EXPECT_TRUE(JoinOffsetArcs_G(points, Unit(1), Unit(0.001), k_Closed, 1, 0, out));
    EXPECT_TRUE(out.empty());
    // An unknown type: reported at every joint, the gaps bridged by the appends.
    ExpectAssert("ArcOffset", "!\"There is something to do here!\"", 1);
    const std::vector<Arc> corner{Arc(Point(0, -1), Point(10, -1)),
                                  Arc(Point(11, 0), Point(11, 10))};
    ASSERT_TRUE(JoinOffsetArcs_G(corner, Unit(1), Unit(0.001), k_Closed, 9, 0, out));
    EXPECT_TRUE(IsPolyArcSequence_G(out, k_Closed));
}

// The connector from (10, -1) up to (8, 1) crosses the arc two places back at
// (9, 0): the loop (9, 0) -> (10, 0) -> (10, -1) -> (9, 0) is cut out and the
// chain keeps every other part of its arcs.
TEST_F(ArcOffsetTest, ConnectorLoopIsCutAtItsCrossing)
{
    const std::vector<Arc> offsets{Arc(Point(0, 0), Point(10, 0)), Arc(Point(10, 0), Point(10, -1)),
                                   Arc(Point(8, 1), Point(0, 1))};
    std::vector<Arc> out;
    ASSERT_TRUE(JoinOffsetArcs_G(offsets, Unit(1), Unit(0.001), k_Open, 1, 0, out));
    const std::vector<Arc> expected{Arc(Point(0, 0), Point(9, 0)), Arc(Point(9, 0), Point(8, 1)),
                                    Arc(Point(8, 1), Point(0, 1))};
    EXPECT_EQ(out, expected);
    // The loop removal on its own leaves the point arc for the merge.
    std::vector<Arc> arcs{offsets[0], offsets[1], Arc(Point(10, -1), Point(8, 1)), offsets[2]};
    EXPECT_TRUE(RemoveOffsetLoops_G(arcs, {2, 17, -1}, Unit(0.001), k_Open));
    ASSERT_EQ(arcs.size(), 4u);
    EXPECT_EQ(arcs[1], Arc(Point(9, 0)));
    EXPECT_TRUE(IsPolyArcSequence_G(arcs, k_Open));
    // Looking ahead: the connector crosses the arc two places on.
    std::vector<Arc> ahead{Arc(Point(0, 1), Point(8, 1)), Arc(Point(8, 1), Point(10, -1)),
                           Arc(Point(10, -1), Point(10, 0)), Arc(Point(10, 0), Point(0, 0))};
    EXPECT_TRUE(RemoveOffsetLoops_G(ahead, {1}, Unit(0.001), k_Open));
    const std::vector<Arc> cut{Arc(Point(0, 1), Point(8, 1)), Arc(Point(8, 1), Point(9, 0)),
                               Arc(Point(9, 0)), Arc(Point(9, 0), Point(0, 0))};
    EXPECT_EQ(ahead, cut);
    // A crossing at the start of the arc two back leaves nothing of it to
    // keep: the loop collapses into one straight arc.
    std::vector<Arc> whole{offsets[0], offsets[1], Arc(Point(10, -1), Point(-10, 1)),
                           Arc(Point(-10, 1), Point(-20, 1))};
    EXPECT_TRUE(RemoveOffsetLoops_G(whole, {2}, Unit(0.001), k_Open));
    const std::vector<Arc> collapsed{Arc(Point(0, 0)), Arc(Point(0, 0), Point(-10, 1)),
                                     Arc(Point(-10, 1)), Arc(Point(-10, 1), Point(-20, 1))};
    EXPECT_EQ(whole, collapsed);
    // In a closed chain of three the arcs two away are neighbours: nothing to cut.
    std::vector<Arc> triangle{Arc(Point(0, 0), Point(4, 0)), Arc(Point(4, 0), Point(0, 3)),
                              Arc(Point(0, 3), Point(0, 0))};
    const std::vector<Arc> unchanged = triangle;
    EXPECT_TRUE(RemoveOffsetLoops_G(triangle, {0, 1, 2}, Unit(0.001), k_Closed));
    EXPECT_EQ(triangle, unchanged);
}

TEST_F(ArcOffsetTest, SquareOutlineByJointType)
{
    const PolyArc square = Square(Point(0, 0), 10);
    const std::vector<Arc> input = square.GetArcs();
    struct Row
    {
        const char* name;
        double distance;
        int type;
        double x;
        int arcs;
        double area;
        double joint_limit;
    } rows[] = {
        {"round", 1, 0, 0, 8, 140 + k_Pi, 1},
        {"bevel", 1, 1, 0, 8, 142, 1},
        {"mitre_sharp", 1, 2, 100, 4, 144, std::sqrt(2.0)},
        {"mitre_bevel", 1, 2, 0, 8, 142, 1},
        {"mitre_thick_line_limit", 1, 2, k_MitreFactor, 4, 144, std::sqrt(2.0)},
        {"mitre_cut", 1, 2, 1.2, 8, 144 - 4 * std::pow(std::sqrt(2.0) - 1.2, 2),
         std::hypot(1, (1.2 - std::sqrt(0.5)) / std::sqrt(0.5))},
        {"clipped", 1, 3, 0.6, 8, 144 - 4 * 0.5 * 2.4 * 2.4, 1},
        {"shrink_round", -1, 0, 0, 4, 64, 1},
        {"shrink_mitre", -1, 2, 100, 4, 64, 1},
        {"shrink_to_a_tiny_square", -4.9999, 1, 0, 4, 0.0002 * 0.0002, 1},
    };
    for (const Row& row : rows)
    {
        std::vector<Arc> out;
        ASSERT_TRUE(ThickenPolyArc_G(square, Unit(row.distance), Unit(1e-6), row.type, row.x, out))
            << row.name;
        ASSERT_FALSE(out.empty()) << row.name;
        const PolyArc result(k_Closed, out);
        EXPECT_VALID_CHAIN(result, k_Closed) << row.name;
        EXPECT_EQ(static_cast<int>(out.size()), row.arcs) << row.name;
        EXPECT_NEAR(result.GetArea().GetValue(), row.area, 1e-9) << row.name;
        EXPECT_TRUE(
            LiesAtOffset(input, k_Closed, out, row.distance, row.joint_limit, 1e-9, row.type))
            << row.name;
    }
}

TEST_F(ArcOffsetTest, ThickeningFailures)
{
    std::vector<Arc> out{Arc(Point(1, 1))};
    EXPECT_FALSE(ThickenPolyArc_G(PolyArc(k_Closed), Unit(1), Unit(0.001), 0, 0, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ThickenPolyArc_G(Square(Point(0, 0), 1), Unit(0), Unit(0.001), 0, 0, out));
    // A clockwise circle shrinks below the accuracy: no offset at all.
    const PolyArc circle(Circumference(Point(3, 3), 1), k_CW, k_Azimuth_0);
    EXPECT_FALSE(ThickenPolyArc_G(circle, Unit(1), Unit(0.001), 0, 0, out));
    // The other way it grows; the poly-arc's own mode is not consulted.
    ASSERT_TRUE(ThickenPolyArc_G(circle, Unit(-1), Unit(0.001), 0, 0, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].GetRadius().GetValue(), 2, k_Near);
    const PolyArc open(k_Open, std::vector<Point>{{0, 0}, {4, 0}, {4, 4}});
    ASSERT_TRUE(ThickenPolyArc_G(open, Unit(1), Unit(0.001), 1, 0, out));
    EXPECT_VALID_CHAIN(PolyArc(k_Closed, out), k_Closed);
}

TEST_F(ArcOffsetTest, OpenSides)
{
    const std::vector<Arc> line{Arc(Point(0, 0), Point(10, 0))};
    std::vector<Arc> out;
    ASSERT_TRUE(OffsetPolyArcSequence_G(line, Unit(2), 2, 1, Unit(0.001), 0, out));
    EXPECT_EQ(out, std::vector<Arc>{Arc(Point(0, -1), Point(10, -1))});
    ASSERT_TRUE(OffsetPolyArcSequence_G(line, Unit(2), 2, 1, Unit(0.001), 1, out));
    EXPECT_EQ(out, std::vector<Arc>{Arc(Point(10, 1), Point(0, 1))});
    // No width: the chain itself, walked backwards on side 1.
    const std::vector<Arc> bend{Arc(Point(0, 0), Point(4, 0)), Arc(Point(4, 0), Point(4, 3))};
    ASSERT_TRUE(OffsetPolyArcSequence_G(bend, Unit(0), 0, 0, Unit(0.001), 0, out));
    EXPECT_EQ(out, bend);
    ASSERT_TRUE(OffsetPolyArcSequence_G(bend, Unit(0), 0, 0, Unit(0.001), 1, out));
    EXPECT_EQ(out, GetReversedPolyArcSequence_G(bend));
    EXPECT_FALSE(OffsetPolyArcSequence_G({}, Unit(1), 0, 0, Unit(0.001), 0, out));
    // A clockwise arc of radius 1 collapses on its right side at width 2 and
    // grows on its left.
    const std::vector<Arc> cw{CircleArc(Point(0, 0), 1, 90, 0, k_CW)};
    EXPECT_FALSE(OffsetPolyArcSequence_G(cw, Unit(2), 0, 0, Unit(0.001), 0, out));
    ASSERT_TRUE(OffsetPolyArcSequence_G(cw, Unit(2), 0, 0, Unit(0.001), 1, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].GetRadius().GetValue(), 2, k_Near);
    ExpectAssert("ArcOffset", "width >= 0", 1);
    EXPECT_TRUE(OffsetPolyArcSequence_G(line, Unit(-2), 1, 0, Unit(0.001), 0, out));
}

// Both sides of open chains and the outline of a closed one, every joint
// type: valid chains whose offset pieces lie at the distance.
TEST_F(ArcOffsetTest, OffsetPiecesLieAtTheDistance)
{
    const std::vector<Arc> zigzag = {
        Arc(Point(0, 0), Point(5, 0)), Arc(Segment(Point(5, 0), Point(8, 3)), -0.8),
        Arc(Point(8, 3), Point(8, 7)), Arc(Segment(Point(8, 7), Point(4, 7)), 1.2),
        Arc(Point(4, 7), Point(5, 4)),
    };
    const std::vector<Arc> mixed = MixedOutline(Point(0, 0));
    for (int type = 0; type <= 3; ++type)
    {
        const double x = type == 2 ? 0.5 * k_MitreFactor : 0.6;
        // A mitre cut at x from the vertex has its ends at most hypot (x, d) from it.
        const double limit = type == 2 ? std::hypot(x, 0.5) : 0.5;
        for (int side = 0; side < 2; ++side)
        {
            std::vector<Arc> out;
            ASSERT_TRUE(OffsetPolyArcSequence_G(zigzag, Unit(1), type, x, Unit(1e-6), side, out));
            EXPECT_VALID_CHAIN(PolyArc(k_Open, out), k_Open) << type << side;
            EXPECT_TRUE(LiesAtOffset(zigzag, k_Open, out, 0.5, limit, 1e-9, type)) << type << side;
        }
        for (const double d : {0.5, -0.5})
        {
            std::vector<Arc> out;
            ASSERT_TRUE(
                ThickenPolyArc_G(PolyArc(k_Closed, mixed), Unit(d), Unit(1e-6), type, x, out));
            EXPECT_VALID_CHAIN(PolyArc(k_Closed, out), k_Closed) << type << d;
            EXPECT_TRUE(LiesAtOffset(mixed, k_Closed, out, d, limit, 1e-9, type)) << type << d;
        }
    }
}

// Far from the origin, turned by quarter turns and walked backwards with the
// distance negated, the outline's offset is the same shape.
TEST_F(ArcOffsetTest, Invariances)
{
    const std::vector<Arc> base = MixedOutline(Point(0, 0));
    const Vector far(3e7, -7e6);
    for (int type = 0; type <= 3; ++type)
    {
        const double x = type == 2 ? 0.7 : 0.6;
        for (const double d : {0.5, -0.5})
        {
            std::vector<Arc> ref;
            ASSERT_TRUE(
                ThickenPolyArc_G(PolyArc(k_Closed, base), Unit(d), Unit(1e-6), type, x, ref));
            const Signature expected = SignatureOf(ref, k_Closed);

            std::vector<Arc> moved;
            const PolyArc shifted = PolyArc(k_Closed, base) + far;
            ASSERT_TRUE(ThickenPolyArc_G(shifted, Unit(d), Unit(1e-6), type, x, moved));
            EXPECT_VALID_CHAIN(PolyArc(k_Closed, moved), k_Closed);
            EXPECT_TRUE(SameSignature(expected, SignatureOf(moved, k_Closed), far, 1e-9))
                << "translated, type " << type << " distance " << d;

            std::vector<Arc> reversed;
            ASSERT_TRUE(ThickenPolyArc_G(PolyArc(k_Closed, base).GetReversed(), Unit(-d),
                                         Unit(1e-6), type, x, reversed));
            Signature flipped = expected;
            flipped.area = -flipped.area;
            EXPECT_TRUE(SameSignature(flipped, SignatureOf(reversed, k_Closed), Vector(), 1e-12))
                << "reversed, type " << type << " distance " << d;

            std::vector<Arc> turned;
            const RotationAbout quarter(Point(0, 0), k_Degree_90);
            ASSERT_TRUE(ThickenPolyArc_G(PolyArc(k_Closed, base).GetRotated(quarter), Unit(d),
                                         Unit(1e-6), type, x, turned));
            Signature rotated = SignatureOf(turned, k_Closed);
            // Turned back: (x, y) -> (y, -x).
            const Box b = rotated.box;
            rotated.box =
                Box(Point(b.GetMin().m_Y, -b.GetMax().m_X), Point(b.GetMax().m_Y, -b.GetMin().m_X));
            EXPECT_TRUE(SameSignature(expected, rotated, Vector(), 1e-12))
                << "turned, type " << type << " distance " << d;
        }
    }
}

// Random wobbly rings with a few curved edges, offset outwards and inwards by
// a small distance with round joints: valid closed chains at the distance.
TEST_F(ArcOffsetTest, RandomRingsLieAtTheDistance)
{
    std::mt19937_64 random(2112);
    const int rounds = std::max(20, k_RandomRounds / 200);
    for (int round = 0; round < rounds; ++round)
    {
        const Point center(round % 2 ? 1e6 : 0, round % 3 ? -4e5 : 0);
        const std::vector<Arc> ring = RandomRingArcs(random, 12, center, 10, 0.15, k_Closed);
        const double d = round % 2 ? 0.05 : -0.05;
        std::vector<Arc> out;
        ASSERT_TRUE(ThickenPolyArc_G(PolyArc(k_Closed, ring), Unit(d), Unit(1e-7), 0, 0, out));
        EXPECT_VALID_CHAIN(PolyArc(k_Closed, out), k_Closed) << "round " << round;
        EXPECT_TRUE(LiesAtOffset(ring, k_Closed, out, d, 0, 1e-7, 0)) << "round " << round;
    }
}
} // namespace
} // namespace geom

namespace geom
{
namespace
{
// Offsets far larger than the features: loops the local steps leave behind
// are allowed, but every output is a valid chain and nothing is reported.
TEST_F(ArcOffsetTest, LargeOffsetsOfTangledChainsStayValid)
{
    std::mt19937_64 random(5150);
    const int rounds = std::max(50, k_RandomRounds / 40);
    for (int round = 0; round < rounds; ++round)
    {
        const Point corner(round % 2 ? -3e6 : 0, round % 3 ? 1e5 : 0);
        const OpenClosed mode = round % 4 < 2 ? k_Closed : k_Open;
        const std::vector<Arc> arcs = round % 3 == 0
                                          ? RandomTangleArcs(random, 9, corner, 10, mode)
                                          : RandomRingArcs(random, 15, corner, 10, 0.4, mode);
        const double d = (round % 5 + 1) * (round % 2 ? 0.7 : -0.7);
        const int type = round % 4;
        const double x = type == 2 ? 1.5 * std::fabs(d) : 0.6;
        std::vector<Arc> out;
        if (mode == k_Closed)
        {
            if (ThickenPolyArc_G(PolyArc(k_Closed, arcs), Unit(d), Unit(1e-6), type, x, out))
            {
                EXPECT_VALID_CHAIN(PolyArc(k_Closed, out), k_Closed) << "round " << round;
            }
            continue;
        }
        for (int side = 0; side < 2; ++side)
        {
            if (OffsetPolyArcSequence_G(arcs, Unit(std::fabs(d)), type, x, Unit(1e-6), side, out))
            {
                EXPECT_VALID_CHAIN(PolyArc(k_Open, out), k_Open) << "round " << round;
            }
        }
    }
}
} // namespace
} // namespace geom
