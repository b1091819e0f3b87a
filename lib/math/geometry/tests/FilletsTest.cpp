// Fillets: corners of segments, of an arc and a segment and of two arcs, the
// radius search and the filleting of whole sequences. Every fillet found is
// checked against 256-bit arithmetic from its stored doubles: it starts on
// the first edge and ends on the second, running along each edge where it
// touches it.
#include "math/geometry/Fillets.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Angle.h"
#include "math/geometry/Arc.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/Azimuth.h"
#include "math/geometry/CircleSlice.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Line.h"
#include "math/geometry/tests/ArcOracle.h"
#include "math/geometry/tests/RandomRounds.h"
#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using FilletsTest = kstest::AssertTest;
using oracle::ArcX;
using oracle::P;

Arc Straight(const Point& a, const Point& b)
{
    return Arc(a, b);
}

// The part of the circle from one azimuth to the other (degrees).
Arc OnCircle(const Point& c, double r, double from, double to, Direction d)
{
    return Arc(Circumference(c, r), Azimuth(k_Degrees, from), Azimuth(k_Degrees, to), d);
}

// The unit direction of travel of the arc at a point of its circle.
P TangentAt(const ArcX& a, const P& q)
{
    P t = oracle::Sub(a.e, a.s);
    if (!a.straight)
    {
        const P v = oracle::Sub(q, a.c);
        t = a.h < 0 ? P{-v.y, v.x} : P{v.y, -v.x};
    }
    return oracle::Scale(t, 1 / oracle::Length(t));
}

// The two directions agree within the angle (radians).
bool AreAlong(const P& t1, const P& t2, double angle)
{
    return oracle::Dot(t1, t2) > 0 && abs(oracle::Cross(t1, t2)) <= angle;
}

// f starts on e1 and ends on e2 within `tol`, and runs along each where it
// touches it, within tol / (fillet radius).
::testing::AssertionResult IsTangentFillet(const Arc& e1, const Arc& f, const Arc& e2, double tol)
{
    const ArcX x1(e1), xf(f), x2(e2);
    if (xf.straight)
        return ::testing::AssertionFailure() << "the fillet is straight";
    const double angle = tol / xf.r.get_d();
    const double d1 = x1.Dist(xf.s).get_d(), d2 = x2.Dist(xf.e).get_d();
    if (d1 > tol || d2 > tol)
        return ::testing::AssertionFailure()
               << "touch points off the edges by " << d1 << " and " << d2;
    if (!AreAlong(TangentAt(x1, xf.s), TangentAt(xf, xf.s), angle))
        return ::testing::AssertionFailure() << "does not leave the first edge along it";
    if (!AreAlong(TangentAt(xf, xf.e), TangentAt(x2, xf.e), angle))
        return ::testing::AssertionFailure() << "does not reach the second edge along it";
    return ::testing::AssertionSuccess();
}

// The chain's arcs meet exactly, and each joint is one of the corners
// (exactly) or smooth within the angle.
::testing::AssertionResult IsSmoothExceptAt(const std::vector<Arc>& chain, OpenClosed mode,
                                            const std::vector<Point>& corners, double angle)
{
    if (!IsPolyArcSequence_G(chain, mode))
        return ::testing::AssertionFailure() << "joints are not exact";
    const std::size_t n = chain.size();
    for (std::size_t i = 0; i + (mode == k_Closed ? 0 : 1) < n; ++i)
    {
        const Arc& a = chain[i];
        const Arc& b = chain[(i + 1) % n];
        bool corner = false;
        for (const Point& c : corners)
            corner = corner || c == a.GetEnd();
        if (corner)
            continue;
        const ArcX xa(a), xb(b);
        if (!AreAlong(TangentAt(xa, xa.e), TangentAt(xb, xb.s), angle))
            return ::testing::AssertionFailure() << "kink after arc " << i;
    }
    return ::testing::AssertionSuccess();
}

// The signed area of a closed chain: its chord polygon plus its slices.
double GetArea(const std::vector<Arc>& chain)
{
    double twice = 0;
    double slices = 0;
    for (const Arc& a : chain)
    {
        twice += a.GetStart().m_X * a.GetEnd().m_Y - a.GetEnd().m_X * a.GetStart().m_Y;
        if (!a.IsSegment(0))
            slices += CircleSlice(a).GetArea().GetValue();
    }
    return twice / 2 + slices;
}

std::vector<Arc> Polyline(const std::vector<Point>& points, bool closed)
{
    std::vector<Arc> ret;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        ret.push_back(Straight(points[i], points[i + 1]));
    if (closed)
        ret.push_back(Straight(points.back(), points.front()));
    return ret;
}

TEST_F(FilletsTest, CornersOfSegments)
{
    struct Row
    {
        const char* name;
        Point p, q, r;
        double radius;
        bool complement;
        bool success;
        Point start, end;
        Direction direction;
    } rows[] = {
        {"left_turn", {0, 0}, {10, 0}, {10, 10}, 2, false, true, {8, 0}, {10, 2}, k_CCW},
        {"right_turn", {0, 0}, {10, 0}, {10, -10}, 2, false, true, {8, 0}, {10, -2}, k_CW},
        {"complement_long_way", {0, 0}, {10, 0}, {10, 10}, 2, true, true, {8, 0}, {10, 2}, k_CW},
        {"radius_as_long_as_the_legs",
         {0, 0},
         {2, 0},
         {2, 2},
         2,
         false,
         true,
         {0, 0},
         {2, 2},
         k_CCW},
        {"collinear_needs_none",
         {0, 0},
         {5, 0},
         {10, 0},
         2,
         false,
         true,
         {5, 0},
         {5, 0},
         k_Collinear},
        {"turning_back_is_collinear",
         {0, 0},
         {5, 0},
         {1, 0},
         2,
         false,
         true,
         {5, 0},
         {5, 0},
         k_Collinear},
        {"radius_beyond_the_second_leg",
         {0, 0},
         {10, 0},
         {10, 1},
         2,
         false,
         false,
         {},
         {},
         k_Collinear},
        {"radius_beyond_the_first_leg",
         {9, 0},
         {10, 0},
         {10, 10},
         2,
         false,
         false,
         {},
         {},
         k_Collinear},
        {"far_from_origin",
         {1e9, 7e8},
         {1e9 + 10, 7e8},
         {1e9 + 10, 7e8 + 10},
         2,
         false,
         true,
         {1e9 + 8, 7e8},
         {1e9 + 10, 7e8 + 2},
         k_CCW},
    };
    for (const Row& row : rows)
    {
        const base::Result_T<Arc> f =
            FilletSegments_G(row.p, row.q, row.r, row.radius, row.complement);
        ASSERT_EQ(f.m_Success, row.success) << row.name;
        if (!row.success)
        {
            EXPECT_EQ(f.m_Value, Arc()) << row.name;
            continue;
        }
        EXPECT_SAME_POINT(row.start, f.m_Value.GetStart()) << row.name;
        EXPECT_SAME_POINT(row.end, f.m_Value.GetEnd()) << row.name;
        EXPECT_EQ(f.m_Value.GetDirection(), row.direction) << row.name;
        if (row.direction != k_Collinear)
        {
            const double r = f.m_Value.GetRadius().GetValue();
            EXPECT_NEAR(r, row.radius, 1e-12 * row.radius) << row.name;
        }
        if (row.direction != k_Collinear && !row.complement)
        {
            EXPECT_TRUE(IsTangentFillet(Straight(row.p, row.q), f.m_Value, Straight(row.q, row.r),
                                        1e-15 * (std::fabs(row.q.m_X) + 16)))
                << row.name;
        }
    }
}

TEST_F(FilletsTest, LinesTakeTheirSidesFromTheFlags)
{
    // y = 0 and x = 0, both directed up their axis: each flag pair gives the
    // fillet in its own quadrant, and keep_direction its complement.
    const Line x_axis(Point(0, 0), Point(1, 0)), y_axis(Point(0, 0), Point(0, 1));
    struct Row
    {
        bool right1, right2;
        Point start, end;
    } rows[] = {
        {false, false, {-1, 0}, {0, 1}},
        {true, false, {-1, 0}, {0, -1}},
        {false, true, {1, 0}, {0, 1}},
        {true, true, {1, 0}, {0, -1}},
    };
    for (const Row& row : rows)
    {
        const Arc f = FilletLines_G(x_axis, row.right1, y_axis, row.right2, 1, false);
        const Arc c = FilletLines_G(x_axis, row.right1, y_axis, row.right2, 1, true);
        EXPECT_SAME_POINT(row.start, f.GetStart());
        EXPECT_SAME_POINT(row.end, f.GetEnd());
        EXPECT_SAME_POINT(row.start, c.GetStart());
        EXPECT_SAME_POINT(row.end, c.GetEnd());
        // The fillet bulges towards the lines' crossing; the complement is
        // the other three quarters.
        EXPECT_FALSE(f.IsBig());
        EXPECT_TRUE(c.IsBig());
        EXPECT_NE(f.GetDirection(), c.GetDirection());
        EXPECT_NEAR(std::fabs(f.GetAngle().GetRadians()) + std::fabs(c.GetAngle().GetRadians()),
                    k_TwoPi, 1e-12);
    }
}

// Arc-then-segment and arc-then-arc corners: the arc of radius 10 around the
// origin ending at (0, 10), in both senses, meets edges leaving the joint
// outwards, inwards, turning left and right.
struct JointRow
{
    std::string name;
    Arc a1, a2;
};

std::vector<JointRow> GetJointRows()
{
    const Point j(0, 10);
    const Arc ccw = OnCircle({0, 0}, 10, 0, 90, k_CCW); // arrives heading -x
    const Arc cw = OnCircle({0, 0}, 10, 180, 90, k_CW); // arrives heading +x
    std::vector<JointRow> rows;
    const struct
    {
        const char* name;
        Arc arc;
        double heading; // of the travel at the joint, degrees
    } firsts[] = {{"ccw", ccw, 180}, {"cw", cw, 0}};
    for (const auto& first : firsts)
    {
        for (double turn : {-120.0, -60.0, -20.0, 20.0, 60.0, 120.0})
        {
            const double az = (first.heading + turn) * k_RadiansPerDegree;
            const Point far(j.m_X + 8 * std::cos(az), j.m_Y + 8 * std::sin(az));
            const std::string name = std::string(first.name) + "_turn_" + std::to_string(int(turn));
            rows.push_back({name + "_segment", first.arc, Straight(j, far)});
            // Arcs leaving along the same heading, bulging either way, on
            // circles bigger and smaller than the first one. Half circles
            // bulging back at the sharpest turns are among the joints that
            // cannot be filleted.
            for (double height : {-1.5, 1.5, -4.0, 4.0})
                if (std::fabs(turn) < 100 || std::fabs(height) < 2)
                    rows.push_back({name + "_arc_" + std::to_string(int(height * 10)), first.arc,
                                    Arc(Segment(j, far), height)});
        }
    }
    return rows;
}

TEST_F(FilletsTest, JointsOfArcsAreTangent)
{
    for (const JointRow& row : GetJointRows())
    {
        for (double radius : {0.25, 1.0})
        {
            const base::Result_T<Arc> f = FilletArcs_G(row.a1, row.a2, radius, false, true);
            ASSERT_TRUE(f.m_Success) << row.name << " radius " << radius;
            EXPECT_TRUE(IsTangentFillet(row.a1, f.m_Value, row.a2, 1e-12)) << row.name;
            EXPECT_NEAR(f.m_Value.GetRadius().GetValue(), radius, 1e-12) << row.name;
            // Travelling the joint backwards gives the same fillet, reversed.
            const base::Result_T<Arc> back =
                FilletArcs_G(row.a2.GetReversed(), row.a1.GetReversed(), radius, false, true);
            ASSERT_TRUE(back.m_Success) << row.name;
            EXPECT_TRUE(back.m_Value.GetReversed().IsEqualTo(f.m_Value, 1e-12)) << row.name;
            // Far from the origin the fillet keeps its digits: it is the
            // fillet of the near joint, moved (worked out in place, the
            // heights differ by some 6e-7).
            const Vector far(1e9, 7e8);
            const base::Result_T<Arc> moved = FilletArcs_G(
                row.a1.GetTranslated(far), row.a2.GetTranslated(far), radius, false, true);
            ASSERT_TRUE(moved.m_Success) << row.name;
            EXPECT_TRUE(moved.m_Value.IsEqualTo(f.m_Value.GetTranslated(far), 1e-8)) << row.name;
            // The complement is the rest of the fillet's circle.
            const base::Result_T<Arc> rest = FilletArcs_G(row.a1, row.a2, radius, true, true);
            ASSERT_TRUE(rest.m_Success) << row.name;
            EXPECT_NEAR(std::fabs(rest.m_Value.GetAngle().GetRadians()) +
                            std::fabs(f.m_Value.GetAngle().GetRadians()),
                        k_TwoPi, 1e-9)
                << row.name;
            EXPECT_TRUE(rest.m_Value.GetCenter().IsEqualTo(f.m_Value.GetCenter(), 1e-9))
                << row.name;
        }
    }
}

TEST_F(FilletsTest, JointsThatCannotBeFilleted)
{
    const Point j(0, 10);
    const Arc ccw = OnCircle({0, 0}, 10, 0, 90, k_CCW);
    struct Row
    {
        const char* name;
        Arc a1, a2;
        double radius;
    } rows[] = {
        // A short segment leaves no room for the touch point.
        {"segment_too_short", ccw, Straight(j, {-0.1, 10.1}), 2},
        // A short first arc leaves no room either.
        {"arc_too_short", OnCircle({0, 0}, 10, 89, 90, k_CCW), Straight(j, {-8, 14}), 2},
        // Inwards, a fillet bigger than the circle cannot touch it from inside.
        {"bigger_than_the_circle", ccw, Straight(j, {-10, 0}), 11},
        {"point_segment", ccw, Arc(j), 1},
        // The half circle leaves the joint heading 330 degrees and dips into
        // the first circle only 0.4 deep: no circle of radius 0.25 fits
        // between the two.
        {"lens_too_thin", ccw, Arc(Segment(j, {4, 10 + 4 * std::sqrt(3.0)}), -4), 0.25},
        // Two arcs of one circle meeting smoothly.
        {"smooth_on_one_circle", ccw, OnCircle({0, 0}, 10, 90, 180, k_CCW), 1},
    };
    for (const Row& row : rows)
    {
        const base::Result_T<Arc> f = FilletArcs_G(row.a1, row.a2, row.radius, false, true);
        EXPECT_FALSE(f.m_Success) << row.name;
        EXPECT_EQ(f.m_Value, Arc()) << row.name;
    }
}

TEST_F(FilletsTest, CuspOnTheLineOfCentres)
{
    // Two half circles of radius 1 around (-1, 0) and (1, 0) meeting at the
    // origin, both above the axis: the joint lies on the line of centres and
    // the fillet must sit above it, where both arcs are.
    const Arc a1 = OnCircle({-1, 0}, 1, 180, 0, k_CW);
    const Arc a2 = OnCircle({1, 0}, 1, 180, 0, k_CW);
    ASSERT_EQ(a1.GetEnd(), a2.GetStart());
    const base::Result_T<Arc> f = FilletArcs_G(a1, a2, 0.25, false, true);
    ASSERT_TRUE(f.m_Success);
    EXPECT_GT(f.m_Value.GetCenter().m_Y, 0);
    EXPECT_TRUE(IsTangentFillet(a1, f.m_Value, a2, 1e-12));
    const base::Result_T<Arc> back =
        FilletArcs_G(a2.GetReversed(), a1.GetReversed(), 0.25, false, true);
    ASSERT_TRUE(back.m_Success);
    EXPECT_TRUE(IsTangentFillet(a2.GetReversed(), back.m_Value, a1.GetReversed(), 1e-12));
}

TEST_F(FilletsTest, BrokenPreconditionsAreReported)
{
    const Arc a = OnCircle({0, 0}, 10, 0, 90, k_CCW);
    const Arc apart = Straight({5, 5}, {6, 6});

    ExpectAssert("Fillets", "arc.GetEnd() == segment.GetStart()", 1);
    FilletArcAndSegment_G(a, apart.GetStartEndSegment(), 1, false);
    m_Recorder.Verify();

    // A point segment with radius 0 is the point fillet, after the report.
    ExpectAssert("Fillets", "radius > 0", 1);
    const base::Result_T<Arc> zero = FilletArcAndSegment_G(a, Segment(a.GetEnd()), 0, false);
    EXPECT_TRUE(zero.m_Success);
    EXPECT_EQ(zero.m_Value, Arc(a.GetEnd()));
    m_Recorder.Verify();

    // The straight second arc is handed on as a segment, which reports again.
    ExpectAssert("Fillets", "a1.GetEnd() == a2.GetStart()", 1);
    ExpectAssert("Fillets", "arc.GetEnd() == segment.GetStart()", 1);
    FilletArcs_G(a, apart, 1, false, true);
    m_Recorder.Verify();

    // Bounds the wrong way round try no radius at all.
    ExpectAssert("Fillets", "prefered_radius >= min_radius && min_radius > 0", 1);
    const Arc b = Straight(a.GetEnd(), {-5, 10});
    const base::Result_T<std::vector<Arc>> none = FilletArcs_G(a, b, 1, 2);
    EXPECT_FALSE(none.m_Success);
    ASSERT_EQ(none.m_Value.size(), 2u);
    EXPECT_EQ(none.m_Value[0], a);
    EXPECT_EQ(none.m_Value[1], b);
    m_Recorder.Verify();

    ExpectAssert("Fillets", "IsPolyArcSequence_G (arcs, open_closed)", 1);
    // The broken joint reaches the corner's own checks too.
    ExpectAssert("Fillets", "a1.GetEnd() == a2.GetStart()");
    ExpectAssert("Fillets", "arc.GetEnd() == segment.GetStart()");
    const std::vector<Arc> gap = {Straight({0, 0}, {1, 0}), Straight({2, 0}, {3, 0})};
    const std::vector<Arc> bridged = FilletPolyArcSequence_G(gap, 1, 1, k_Open);
    EXPECT_TRUE(IsPolyArcSequence_G(bridged, k_Open));
}

TEST_F(FilletsTest, RadiusSearchTriesHalvesDownToTheMinimum)
{
    // Right-angle corners whose legs allow a fillet of at most `leg`: the
    // radii tried from 10 down to 1 are 10, 5, 2.5, 1.25 and 1.
    struct Row
    {
        const char* name;
        double leg, prefered, min;
        bool success;
        double radius;
        std::size_t pieces;
    } rows[] = {
        {"first_radius_fits", 20, 10, 1, true, 10, 3},
        {"second_fits", 7, 10, 1, true, 5, 3},
        {"fourth_fits", 1.3, 10, 1, true, 1.25, 3},
        {"minimum_fits", 1.1, 10, 1, true, 1, 3},
        {"nothing_fits", 0.9, 10, 1, false, 0, 2},
        {"radius_uses_up_both_legs", 10, 10, 1, true, 10, 1},
        {"one_radius_fits", 3, 2, 2, true, 2, 3},
        {"one_radius_does_not", 1.9, 2, 2, false, 0, 2},
    };
    for (const Row& row : rows)
    {
        const Point o(0, 0), q(row.leg, 0), r(row.leg, row.leg);
        const Arc a1 = Straight(o, q), a2 = Straight(q, r);
        const base::Result_T<std::vector<Arc>> s = FilletArcs_G(a1, a2, row.prefered, row.min);
        EXPECT_EQ(s.m_Success, row.success) << row.name;
        ASSERT_EQ(s.m_Value.size(), row.pieces) << row.name;
        ASSERT_TRUE(IsPolyArcSequence_G(s.m_Value, k_Open)) << row.name;
        EXPECT_EQ(s.m_Value.front().GetStart(), o) << row.name;
        EXPECT_EQ(s.m_Value.back().GetEnd(), r) << row.name;
        if (!row.success)
        {
            EXPECT_EQ(s.m_Value[0], a1) << row.name;
            EXPECT_EQ(s.m_Value[1], a2) << row.name;
            continue;
        }
        const Arc& f = s.m_Value[row.pieces == 3 ? 1 : 0];
        EXPECT_NEAR(f.GetRadius().GetValue(), row.radius, 1e-12) << row.name;
        EXPECT_TRUE(IsTangentFillet(a1, f, a2, 1e-12)) << row.name;
    }
}

TEST_F(FilletsTest, RadiusSearchOnAStraightCornerChangesNothing)
{
    const Arc a1 = Straight({0, 0}, {5, 0}), a2 = Straight({5, 0}, {9, 0});
    const base::Result_T<std::vector<Arc>> s = FilletArcs_G(a1, a2, 2, 1);
    EXPECT_FALSE(s.m_Success);
    ASSERT_EQ(s.m_Value.size(), 2u);
    EXPECT_EQ(s.m_Value[0], a1);
    EXPECT_EQ(s.m_Value[1], a2);
}

TEST_F(FilletsTest, SequencesKeepTheirEndsAndSplitOnlyFilletedArcs)
{
    const std::vector<Arc> square = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    const std::vector<Arc> tiny = Polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    const std::vector<Arc> hook = Polyline({{0, 0}, {10, 0}, {10, 10}, {11, 10}}, false);
    const Arc one = OnCircle({0, 0}, 3, 0, 120, k_CCW);
    struct Row
    {
        const char* name;
        std::vector<Arc> arcs;
        OpenClosed mode;
        double prefered, min;
        // Indexes of input arcs expected unchanged in the output, and where.
        std::vector<std::pair<std::size_t, std::size_t>> kept;
        std::size_t pieces;
        double area; // of a closed result; 0 skips the check
    } rows[] = {
        {"one_arc", {one}, k_Open, 2, 1, {{0, 0}}, 1, 0},
        {"two_arcs_nothing_fits", {tiny[0], tiny[1]}, k_Open, 2, 1, {{0, 0}, {1, 1}}, 2, 0},
        {"closed_nothing_fits", tiny, k_Closed, 2, 1, {{1, 1}, {2, 2}, {3, 3}}, 5, 1},
        // Each corner of the square takes a fillet of radius 2.
        {"closed_square", square, k_Closed, 2, 1, {}, 12, 100 - (4 - k_Pi) * 4},
        // The second corner's legs are too short: the last arc stays whole.
        {"open_hook", hook, k_Open, 2, 1, {{2, 5}}, 6, 0},
    };
    for (const Row& row : rows)
    {
        const std::vector<Arc> out =
            FilletPolyArcSequence_G(row.arcs, row.prefered, row.min, row.mode);
        ASSERT_EQ(out.size(), row.pieces) << row.name;
        EXPECT_TRUE(IsPolyArcSequence_G(out, row.mode)) << row.name;
        for (const auto& [in, at] : row.kept)
            EXPECT_EQ(out[at], row.arcs[in]) << row.name << " arc " << in;
        if (row.mode == k_Open)
        {
            EXPECT_EQ(out.front().GetStart(), row.arcs.front().GetStart()) << row.name;
            EXPECT_EQ(out.back().GetEnd(), row.arcs.back().GetEnd()) << row.name;
        }
        else
        {
            // A closed result starts and ends at the middle of the first arc.
            EXPECT_EQ(out.front().GetStart(), row.arcs[0].GetMiddlePoint()) << row.name;
        }
        if (row.area != 0)
        {
            EXPECT_NEAR(GetArea(out), row.area, 1e-12 * row.area) << row.name;
        }
    }
}

// Whether the arc is a piece of one of the arcs: its ends and middle lie on it.
bool IsPieceOf(const Arc& piece, const std::vector<Arc>& arcs, double tol)
{
    const P s = oracle::Exact(piece.GetStart()), m = oracle::Exact(piece.GetMiddlePoint()),
            e = oracle::Exact(piece.GetEnd());
    for (const Arc& a : arcs)
    {
        const ArcX x(a);
        if (x.Dist(s) <= tol && x.Dist(m) <= tol && x.Dist(e) <= tol)
            return true;
    }
    return false;
}

// Closed star-like chains of random arcs around a centre, filleted whole: the
// result is a closed chain with exact joints that is smooth everywhere except
// at input vertices left unfilleted, made of pieces of the input arcs and of
// fillets of a radius the search may try; the same chain far from the origin
// gives the same result, moved.
TEST_F(FilletsTest, RandomChainsComeOutSmooth)
{
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> unit(0, 1);
    const int rounds = k_RandomRounds / 20;
    int filleted = 0;
    for (int round = 0; round < rounds; ++round)
    {
        const int n = 3 + int(unit(random) * 6);
        std::vector<Point> vertices;
        for (int i = 0; i < n; ++i)
        {
            const double az = (i + 0.8 * unit(random)) * k_TwoPi / n;
            const double r = 5 + 10 * unit(random);
            vertices.emplace_back(r * std::cos(az), r * std::sin(az));
        }
        std::vector<Arc> arcs;
        for (int i = 0; i < n; ++i)
        {
            const Segment chord(vertices[i], vertices[(i + 1) % n]);
            const double bulge = unit(random) < 0.3 ? 0 : (unit(random) - 0.5) * 0.8;
            arcs.emplace_back(chord, Unit(bulge * chord.GetLength().GetValue()));
        }
        const double prefered = 0.5 + 3 * unit(random);
        const std::vector<Arc> out =
            FilletPolyArcSequence_G(arcs, prefered, prefered / 8, k_Closed);
        ASSERT_TRUE(IsSmoothExceptAt(out, k_Closed, vertices, 1e-9)) << "round " << round;
        for (const Arc& a : out)
        {
            if (IsPieceOf(a, arcs, 1e-9))
                continue;
            const double r = a.GetRadius().GetValue();
            ASSERT_TRUE(r >= prefered / 8 * (1 - 1e-9) && r <= prefered * (1 + 1e-9))
                << "round " << round << " radius " << r;
            ++filleted;
        }

        const Vector far(1e6, 7e5);
        std::vector<Arc> moved;
        for (const Arc& a : arcs)
            moved.push_back(a.GetTranslated(far));
        const std::vector<Arc> movedOut =
            FilletPolyArcSequence_G(moved, prefered, prefered / 8, k_Closed);
        ASSERT_EQ(movedOut.size(), out.size()) << "round " << round;
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_TRUE(movedOut[i].IsEqualTo(out[i].GetTranslated(far), 1e-7))
                << "round " << round << " arc " << i;
    }
    // Most of the some 5.5 corners of a chain are filleted.
    EXPECT_GT(filleted, rounds * 4);
}
} // namespace
} // namespace geom
