// Poly-arcs: construction, queries, area, winding, intersection tests, transforms,
// iteration with box filters, the end-iterator cache and iterator lifetime.
#include "math/geometry/PolyArc.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/AvlPolyArcImplementation.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Line.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"
#include "math/geometry/Segment.h"
#include "math/geometry/tests/PolyArcChecks.h"
#include "math/geometry/tests/RandomChains.h"
#include "math/geometry/tests/RandomRounds.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using PolyArcTest = kstest::AssertTest;

constexpr double k_Pi_ = 3.141592653589793;

PolyArc Square(double x0, double y0, double side, bool ccw = true)
{
    std::vector<Point> pts{Point(x0, y0), Point(x0 + side, y0), Point(x0 + side, y0 + side),
                           Point(x0, y0 + side)};
    // The clockwise square keeps the same first vertex and visits the other three in reverse, so
    // both directions start at (x0, y0).
    if (!ccw)
        pts = {pts[0], pts[3], pts[2], pts[1]};
    return PolyArc(k_Closed, pts);
}

// A counter-clockwise square of side 2 from (0, 0) whose sides bulge by the
// height (negative: outwards, a counter-clockwise arc on each side).
PolyArc BulgingSquare(double height)
{
    const std::vector<Point> c{Point(0, 0), Point(2, 0), Point(2, 2), Point(0, 2)};
    std::vector<Arc> arcs;
    // The index wraps, so the fourth arc runs from (0, 2) back to (0, 0) and closes the outline.
    // At height -1 each chord of 2 carries a half circle of radius 1.
    for (int i = 0; i < 4; ++i)
        arcs.push_back(Arc(Segment(c[i], c[(i + 1) % 4]), Unit(height)));
    return PolyArc(k_Closed, arcs);
}

// One way to construct a poly-arc, with the mode and the exact arcs it has to give.
struct ConstructionCase
{
    std::string name;
    // A function instead of a finished poly-arc, so that the constructor under test runs inside
    // the test body and not while the table is set up.
    std::function<PolyArc()> build;
    OpenClosed mode;
    std::vector<Arc> arcs;
};

class PolyArcConstruction : public kstest::AssertTestWithParam<ConstructionCase>
{
};

TEST_P(PolyArcConstruction, GivesTheArcs)
{
    const ConstructionCase& c = GetParam();
    const PolyArc p = c.build();
    // The chain check comes on top of comparing the arcs: it also looks at the mode, the joints,
    // the tree and the cached boxes.
    EXPECT_VALID_CHAIN(p, c.mode);
    EXPECT_EQ(c.arcs, p.GetArcs());
}

// Three corners of the unit square, also used by later tests. The path from k_A over k_B to k_C
// has a right angle at k_B.
const Point k_A(0, 0), k_B(1, 0), k_C(1, 1);

// Closing a single arc or segment adds its way back, but closing a single point adds nothing. A
// closed point list gets a closing arc only if it does not already return to its first point,
// which avoids a point arc at the end. A circle is one arc starting at the given azimuth, and with
// radius 0 it shrinks to a point arc at its centre.
INSTANTIATE_TEST_SUITE_P(
    Table, PolyArcConstruction,
    ::testing::Values(
        ConstructionCase{"closed_arc_goes_there_and_back",
                         [] { return PolyArc(k_Closed, Arc(k_A, k_B)); },
                         k_Closed,
                         {Arc(k_A, k_B), Arc(k_B, k_A)}},
        ConstructionCase{"open_arc_is_one_arc",
                         [] { return PolyArc(k_Open, Arc(k_A, k_B)); },
                         k_Open,
                         {Arc(k_A, k_B)}},
        ConstructionCase{"closed_points_repeating_the_first_get_no_closing_arc",
                         [] {
                             return PolyArc(k_Closed, std::vector<Point>{k_A, k_B, k_C, k_A});
                         },
                         k_Closed,
                         {Arc(k_A, k_B), Arc(k_B, k_C), Arc(k_C, k_A)}},
        ConstructionCase{"closed_points_get_a_closing_arc",
                         [] {
                             return PolyArc(k_Closed, std::vector<Point>{k_A, k_B, k_C});
                         },
                         k_Closed,
                         {Arc(k_A, k_B), Arc(k_B, k_C), Arc(k_C, k_A)}},
        ConstructionCase{"open_points",
                         [] {
                             return PolyArc(k_Open, std::vector<Point>{k_A, k_B, k_C});
                         },
                         k_Open,
                         {Arc(k_A, k_B), Arc(k_B, k_C)}},
        ConstructionCase{"one_open_point_is_a_point_arc",
                         [] { return PolyArc(k_Open, std::vector<Point>{k_C}); },
                         k_Open,
                         {Arc(k_C)}},
        ConstructionCase{"no_points_is_the_empty_chain",
                         [] { return PolyArc(k_Closed, std::vector<Point>{}); },
                         k_Closed,
                         {}},
        ConstructionCase{"point", [] { return PolyArc(k_Closed, k_C); }, k_Closed, {Arc(k_C)}},
        ConstructionCase{"closed_segment",
                         [] { return PolyArc(k_Closed, Segment(k_A, k_C)); },
                         k_Closed,
                         {Arc(k_A, k_C), Arc(k_C, k_A)}},
        ConstructionCase{
            "segments",
            [] {
                return PolyArc(k_Open, std::vector<Segment>{Segment(k_A, k_B), Segment(k_B, k_C)});
            },
            k_Open,
            {Arc(k_A, k_B), Arc(k_B, k_C)}},
        ConstructionCase{"zero_circumference_is_its_centre",
                         [] { return PolyArc(Circumference(k_C, Unit(0)), k_CCW, k_Azimuth_0); },
                         k_Closed,
                         {Arc(k_C)}},
        ConstructionCase{"circumference",
                         [] { return PolyArc(Circumference(k_A, Unit(2)), k_CW, k_Azimuth_90); },
                         k_Closed,
                         {Arc(Circumference(k_A, Unit(2)), k_Azimuth_90, k_CW)}}),
    [](const auto& info) { return info.param.name; });

// The first arc ends at (1, 0) and the second starts at (1, 1). The constructor reports the gap
// once but keeps both arcs as given.
TEST_F(PolyArcTest, ChainOfArcsThatDoNotJoinIsReportedAndKept)
{
    ExpectAssert("AvlPolyArcImplementation", "IsPolyArcSequence_G (edges, mode)", 1);
    const std::vector<Arc> arcs{Arc(k_A, k_B), Arc(k_C, k_A)};
    EXPECT_EQ(arcs, PolyArc(k_Open, arcs).GetArcs());
}

TEST_F(PolyArcTest, PointsAndQueries)
{
    const PolyArc open(k_Open, std::vector<Point>{k_A, k_B, k_C});
    // An open chain lists its start and then the end of each arc, so two arcs give three points. A
    // closed chain leaves out the last end, because it repeats the start.
    EXPECT_EQ((std::vector<Point>{k_A, k_B, k_C}), open.GetPoints());
    const PolyArc closed(k_Closed, std::vector<Point>{k_A, k_B, k_C});
    EXPECT_EQ((std::vector<Point>{k_A, k_B, k_C}), closed.GetPoints());
    const PolyArc point(k_Open, k_C);
    // One point arc in an open chain gives its start and its end, so the same point appears twice.
    EXPECT_EQ((std::vector<Point>{k_C, k_C}), point.GetPoints());
    Point centre;
    EXPECT_TRUE(point.IsPoint(k_NullUnit, &centre));
    EXPECT_EQ(k_C, centre);
    // The chain spans 1 in each direction. Accuracy 1 is enough to call it a point and 0.99 is
    // not, so the width and height decide and not the diagonal of 1.41. The point given is the
    // centre of that extent.
    EXPECT_FALSE(open.IsPoint(Unit(0.99)));
    EXPECT_TRUE(open.IsPoint(Unit(1), &centre));
    EXPECT_EQ(Point(0.5, 0.5), centre);
    EXPECT_EQ(Box(k_A, k_C), closed.GetBBox());
    EXPECT_EQ(k_A, closed.GetStart());
    EXPECT_EQ(3, closed.size());

    const PolyArc empty(k_Open);
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(empty.GetBBox().IsEmpty());
    EXPECT_TRUE(empty.GetPoints().empty());
    // An empty chain is no point, even at an accuracy of 1.
    EXPECT_FALSE(empty.IsPoint(Unit(1)));
}

// The calls on an empty chain are expected to report three times in all, and still have to return
// fixed values: the origin, area 0 and winding 0 with success.
TEST_F(PolyArcTest, EmptyChainFallbacksAreDefined)
{
    ExpectAssert("PolyArc", "!empty()", 3);
    const PolyArc empty(k_Closed);
    EXPECT_EQ(Point(0, 0), empty.GetStart());
    EXPECT_EQ(0, empty.GetArea().GetValue());
    const base::Result_T<int> w = empty.GetWindingCount(Point(1, 1), k_NullUnit);
    EXPECT_TRUE(w.m_Success);
    EXPECT_EQ(0, w.m_Value);
    // An empty chain touches nothing, on either side of the test, even where the accuracy would
    // reach the origin.
    EXPECT_FALSE(empty.IntersectsWith(Point(0, 0), Unit(1)));
    EXPECT_FALSE(empty.IntersectsWith(Box(k_A, k_C), Unit(1)));
    EXPECT_FALSE(empty.IntersectsWith(Arc(k_A, k_C), Unit(1)));
    EXPECT_FALSE(Square(0, 0, 1).IntersectsWith(empty, Unit(1)));
}

// An outline and its signed area from the closed formula: positive for counter-clockwise, negative
// for clockwise.
struct AreaCase
{
    std::string name;
    std::function<PolyArc()> build;
    double area;
};

class PolyArcArea : public kstest::AssertTestWithParam<AreaCase>
{
};

TEST_P(PolyArcArea, MatchesTheClosedFormAndItsInvariances)
{
    const AreaCase& c = GetParam();
    const PolyArc p = c.build();
    // The tolerance grows with the area, and the added 1 keeps it above zero for the rows whose
    // area is 0.
    const double tolerance = 1e-12 * (1 + std::fabs(c.area));
    EXPECT_NEAR(c.area, p.GetArea().GetValue(), tolerance);
    EXPECT_NEAR(-c.area, p.GetReversed().GetArea().GetValue(), tolerance);
    // A reflection turns the direction of travel around, so the sign flips just as it does for the
    // reversed chain. The slanted mirror line brings rounding with it, hence the wider tolerance.
    EXPECT_NEAR(-c.area, p.GetMirrored(Line(Point(3, -1), Point(-2, 5))).GetArea().GetValue(),
                1e-9 * (1 + std::fabs(c.area)));
    // Products of the shifted coordinates reach about 2e12, where neighbouring doubles are about
    // 2e-4 apart. A tolerance near 1e-6 is therefore stricter than a plain sum of such products
    // could be relied on to meet.
    EXPECT_NEAR(c.area, (p + Vector(1e6, -2e6)).GetArea().GetValue(),
                1e-6 * (1 + std::fabs(c.area)));
    EXPECT_NEAR(c.area, p.GetRotated(RotationAbout(Point(1, 1), k_Degree_90)).GetArea().GetValue(),
                tolerance);
    // Scaling by -2 multiplies the area by 4. The sign stays, because a negative factor in the
    // plane is a half turn and not a reflection.
    EXPECT_NEAR(4 * c.area, p.GetScaled(ScalingAbout(Point(7, 7), -2)).GetArea().GetValue(),
                4 * tolerance);
}

// The half disc has radius 1 and area pi / 2. Four such halves outside a square of side 2 add 2 *
// pi to its 4. For the inward arcs the radius is (1 + 0.25) / (2 * 0.5) = 1.25, so each slice is
// the sector 1.25 * 1.25 * asin(0.8) less the triangle 0.75, about 0.70, which leaves an area of
// about 1.20.
INSTANTIATE_TEST_SUITE_P(
    Table, PolyArcArea,
    ::testing::Values(
        AreaCase{"unit_square", [] { return Square(0, 0, 1); }, 1},
        AreaCase{"clockwise_square", [] { return Square(0, 0, 1, false); }, -1},
        AreaCase{"there_and_back", [] { return PolyArc(k_Closed, Arc(k_A, k_B)); }, 0},
        AreaCase{"circle",
                 [] { return PolyArc(Circumference(Point(5, 5), Unit(2)), k_CCW, k_Azimuth_45); },
                 4 * k_Pi_},
        AreaCase{"clockwise_circle",
                 [] { return PolyArc(Circumference(Point(5, 5), Unit(2)), k_CW, k_Azimuth_0); },
                 -4 * k_Pi_},
        AreaCase{"half_disc",
                 []
                 {
                     return PolyArc(k_Closed, std::vector<Arc>{
                                                  Arc(Segment(Point(1, 0), Point(-1, 0)), Unit(-1)),
                                                  Arc(Point(-1, 0), Point(1, 0))});
                 },
                 k_Pi_ / 2},
        AreaCase{"square_with_outward_half_circles", [] { return BulgingSquare(-1); },
                 4 + 2 * k_Pi_},
        AreaCase{"square_with_inward_arcs", [] { return BulgingSquare(0.5); },
                 // Each slice of height 0.5 on a chord of 2: radius 1.25.
                 4 - 4 * (1.25 * 1.25 * std::asin(0.8) - 0.75)},
        AreaCase{"point", [] { return PolyArc(k_Closed, k_C); }, 0}),
    [](const auto& info) { return info.param.name; });

// The report does not stop the computation: the result is the area that the chain and the straight
// line from its end to its start would enclose, here a triangle of 0.5.
TEST_F(PolyArcTest, AreaOfAnOpenChainIsReportedAndComputed)
{
    ExpectAssert("PolyArc", "GetOpenClosed() == k_Closed", 1);
    const PolyArc open(k_Open, std::vector<Point>{k_A, k_B, k_C});
    EXPECT_DOUBLE_EQ(0.5, open.GetArea().GetValue());
}

// A probe point against an outline. When success is false the count still has to be 0, so a failed
// query has a defined value.
struct WindingCase
{
    std::string name;
    std::function<PolyArc()> build;
    Point point;
    double accuracy;
    bool success;
    // Counted in quarter turns: 4 is once around counter-clockwise, -4 once clockwise, 8 twice
    // around.
    int count;
};

class PolyArcWinding : public kstest::AssertTestWithParam<WindingCase>
{
};

TEST_P(PolyArcWinding, CountsQuarterTurns)
{
    const WindingCase& c = GetParam();
    const base::Result_T<int> w = c.build().GetWindingCount(c.point, Unit(c.accuracy));
    EXPECT_EQ(c.success, w.m_Success);
    EXPECT_EQ(c.count, w.m_Value);
}

// A count fails when a point cannot be assigned to a quadrant around the probe. That happens with
// a probe on the outline, and also with the start (0.5, 0) straight below the probe (0.5, 0.5).
// Seen from (-5, -5) the whole square lies in one quadrant, so no turn is made. The bulges move
// the boundary: outwards the bottom side reaches y = -1 and takes in (1, -0.8), inwards it rises
// to y = 0.5 and leaves (1, 0.3) outside.
INSTANTIATE_TEST_SUITE_P(
    Table, PolyArcWinding,
    ::testing::Values(
        WindingCase{"inside", [] { return Square(0, 0, 1); }, Point(0.5, 0.5), 0, true, 4},
        WindingCase{"outside_corner", [] { return Square(0, 0, 1); }, Point(2, 2), 0, true, 0},
        WindingCase{"outside_above", [] { return Square(0, 0, 1); }, Point(0.5, 2), 0, true, 0},
        WindingCase{"on_the_outline_fails", [] { return Square(0, 0, 1); }, Point(1, 0.5), 0, false,
                    0},
        WindingCase{"clockwise_inside", [] { return Square(0, 0, 1, false); }, Point(0.5, 0.5), 0,
                    true, -4},
        WindingCase{"start_on_an_axis_fails",
                    []
                    {
                        return PolyArc(k_Closed,
                                       std::vector<Point>{Point(0.5, 0), Point(1, 0), Point(1, 1),
                                                          Point(0, 1), Point(0, 0)});
                    },
                    Point(0.5, 0.5), 0, false, 0},
        WindingCase{"far_in_one_quadrant_with_accuracy", [] { return Square(0, 0, 1); },
                    Point(-5, -5), 0.1, true, 0},
        WindingCase{"inside_with_accuracy", [] { return Square(0, 0, 1); }, Point(0.3, 0.6), 0.01,
                    true, 4},
        WindingCase{"twice_around",
                    []
                    {
                        const Circumference c(Point(0, 0), Unit(1));
                        return PolyArc(k_Closed, std::vector<Arc>{Arc(c, k_Azimuth_30, k_CCW),
                                                                  Arc(c, k_Azimuth_30, k_CCW)});
                    },
                    Point(0.1, 0.2), 0, true, 8},
        WindingCase{"inside_an_outward_bulge", [] { return BulgingSquare(-1); }, Point(1, -0.8), 0,
                    true, 4},
        WindingCase{"outside_an_inward_bulge", [] { return BulgingSquare(0.5); }, Point(1, 0.3), 0,
                    true, 0}),
    [](const auto& info) { return info.param.name; });

// Winding number of a straight-edged closed chain around p, in exact rationals.
int ExactWinding(const std::vector<Point>& pts, const Point& p)
{
    int w = 0;
    // A double converts to a rational without rounding, so the signs below are exact even for a
    // probe very close to an edge.
    const mpq_class px(p.m_X), py(p.m_Y);
    for (std::size_t i = 0; i < pts.size(); ++i)
    {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % pts.size()];
        const mpq_class ax(a.m_X), ay(a.m_Y), bx(b.m_X), by(b.m_Y);
        // Positive when p lies to the left of the way from a to b, negative to the right, zero on
        // the line through both.
        const mpq_class side = (bx - ax) * (py - ay) - (px - ax) * (by - ay);
        // Edges are half-open in height: the lower end belongs to the edge and the upper end does
        // not, so a vertex level with p is not counted twice. For the unit square and p = (0.5,
        // 0.5), the right side goes up with p on its left and adds 1. The left side goes down,
        // also with p on its left, and adds nothing. The total is 1.
        if (ay <= py)
        {
            if (by > py && side > 0)
                ++w;
        }
        else if (by <= py && side < 0)
        {
            --w;
        }
    }
    return w;
}

bool IsOnOutlineExactly(const std::vector<Point>& pts, const Point& p)
{
    const mpq_class px(p.m_X), py(p.m_Y);
    for (std::size_t i = 0; i < pts.size(); ++i)
    {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % pts.size()];
        const mpq_class ax(a.m_X), ay(a.m_Y), bx(b.m_X), by(b.m_Y);
        // On the line and inside the box of both ends means on the edge. Both ranges are needed,
        // since one of them alone says nothing for a level or an upright edge. Comparing doubles
        // is exact, so only the product needs rationals.
        if ((bx - ax) * (py - ay) - (px - ax) * (by - ay) == 0 && std::min(a.m_X, b.m_X) <= p.m_X &&
            p.m_X <= std::max(a.m_X, b.m_X) && std::min(a.m_Y, b.m_Y) <= p.m_Y &&
            p.m_Y <= std::max(a.m_Y, b.m_Y))
            return true;
    }
    return false;
}

TEST_F(PolyArcTest, WindingCountMatchesAnExactOracleNearVerticesAndEdges)
{
    // The fixed seed repeats the same sequence of random numbers on each run, so a failing round
    // and probe can be found again.
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> unit(0, 1);
    int decided = 0;
    int checked = 0;
    for (int round = 0; round < k_RandomRounds / 100; ++round)
    {
        // A tangle winds more than once around some points.
        std::vector<Point> pts;
        for (int i = 0; i < 12; ++i)
            pts.push_back(Point(100 * unit(random), 100 * unit(random)));
        const PolyArc p(k_Closed, pts);
        for (int probe = 0; probe < 20; ++probe)
        {
            const std::size_t i = random() % pts.size();
            const Point& a = pts[i];
            const Point& b = pts[(i + 1) % pts.size()];
            // Odd probes sit at the vertex a itself, even ones somewhere along the edge from a to
            // b.
            const double t = probe % 2 ? 0 : unit(random);
            // The scale runs from 1 down to 1e-9, spread evenly over the powers of ten. The probe
            // is then moved by at most half of it along each axis, so many probes end up extremely
            // close to the outline.
            const double scale = std::pow(10.0, -9 * unit(random));
            const Point q(a.m_X + t * (b.m_X - a.m_X) + scale * (unit(random) - 0.5),
                          a.m_Y + t * (b.m_Y - a.m_Y) + scale * (unit(random) - 0.5));
            // The winding number is not defined on the outline itself, so such probes are not
            // counted as checked.
            if (IsOnOutlineExactly(pts, q))
                continue;
            ++checked;
            const base::Result_T<int> w = p.GetWindingCount(q, k_NullUnit);
            // Failing to decide is allowed here, but a decided answer has to be right. The share
            // of undecided probes is limited at the end.
            if (!w.m_Success)
                continue;
            ++decided;
            // The oracle counts whole turns and the poly-arc counts quarter turns, hence the
            // factor 4.
            EXPECT_EQ(4 * ExactWinding(pts, q), w.m_Value)
                << "round " << round << " probe " << probe;
        }
    }
    // Only points exactly level with a vertex stay undecided at accuracy 0.
    EXPECT_GT(decided, checked * 9 / 10);
}

TEST_F(PolyArcTest, WindingCountAroundCurvedOutlinesMatchesTheirDiscs)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.5, 1.5);
    const PolyArc disc(Circumference(Point(0, 0), Unit(1)), k_CCW, k_Azimuth_30);
    // The first arc is the right half of the unit circle, going up from (0, -1) to (0, 1). The
    // second goes back down and bulges to the left as far as x = -0.5.
    const PolyArc lens(k_Closed,
                       std::vector<Arc>{Arc(Segment(Point(0, -1), Point(0, 1)), Unit(-1)),
                                        Arc(Segment(Point(0, 1), Point(0, -1)), Unit(-0.5))});
    for (int i = 0; i < k_RandomRounds / 10; ++i)
    {
        const Point q(unit(random), unit(random));
        const double r = std::hypot(q.m_X, q.m_Y);
        // Probes within 1e-9 of the circle or exactly on an axis are left out, because the query
        // has to succeed for those that remain.
        if (std::fabs(r - 1) < 1e-9 || q.m_X == 0 || q.m_Y == 0)
            continue;
        const base::Result_T<int> w = disc.GetWindingCount(q, k_NullUnit);
        ASSERT_TRUE(w.m_Success);
        EXPECT_EQ(r < 1 ? 4 : 0, w.m_Value) << q.m_X << ", " << q.m_Y;
        // The lens: the right half disc and a slice of radius 1.25 centred at (0.75, 0).
        const double rs = std::hypot(q.m_X - 0.75, q.m_Y);
        if (std::fabs(rs - 1.25) < 1e-9)
            continue;
        // The upright line x = 0 divides the lens, so each half is tested against its own circle.
        // The slice's circle also covers ground to the right of that line, which is why the sign
        // of x has to choose.
        const bool inside = (q.m_X >= 0 && r < 1) || (q.m_X < 0 && rs < 1.25);
        const base::Result_T<int> l = lens.GetWindingCount(q, k_NullUnit);
        ASSERT_TRUE(l.m_Success);
        EXPECT_EQ(inside ? 4 : 0, l.m_Value) << q.m_X << ", " << q.m_Y;
    }
}

TEST_F(PolyArcTest, IntersectsWithPointsBoxesAndArcs)
{
    const PolyArc square = Square(0, 0, 2);
    EXPECT_TRUE(square.IntersectsWith(Point(1, 0), k_NullUnit));
    // Only the outline counts and not the area inside: the centre is 1 away from each side, so
    // accuracy 0.5 does not reach. The point (1, 1.6) is 0.4 below the top side and is reached.
    EXPECT_FALSE(square.IntersectsWith(Point(1, 1), Unit(0.5)));
    EXPECT_TRUE(square.IntersectsWith(Point(1, 1.6), Unit(0.5)));
    EXPECT_FALSE(square.IntersectsWith(Point(1, -0.1), Unit(0.05)));
    // A box inside the outline meets no arc; grown by the accuracy it does.
    EXPECT_FALSE(square.IntersectsWith(Box(Point(0.5, 0.5), Point(1.5, 1.5)), k_NullUnit));
    // The box keeps a distance of 0.5 from each side. Exactly 0.5 counts as touching, 0.49 does
    // not.
    EXPECT_TRUE(square.IntersectsWith(Box(Point(0.5, 0.5), Point(1.5, 1.5)), Unit(0.5)));
    EXPECT_FALSE(square.IntersectsWith(Box(Point(0.5, 0.5), Point(1.5, 1.5)), Unit(0.49)));
    // An empty box meets nothing, however large the accuracy.
    EXPECT_FALSE(square.IntersectsWith(Box(), Unit(10)));
    EXPECT_TRUE(square.IntersectsWith(Arc(Point(1, 1), Point(3, 1)), k_NullUnit));
    // An arc wholly inside the square does not meet the outline. Its nearest point is 0.5 from a
    // side, which is why the next check succeeds.
    EXPECT_FALSE(square.IntersectsWith(Arc(Point(0.5, 1), Point(1.5, 1)), k_NullUnit));
    EXPECT_TRUE(square.IntersectsWith(Arc(Point(0.5, 1), Point(1.5, 1)), Unit(0.5)));
    // The bulge of a half circle over the chord (0.5, 1)-(1.5, 1) reaches y = 0.5 only.
    EXPECT_FALSE(
        square.IntersectsWith(Arc(Segment(Point(0.5, 1), Point(1.5, 1)), Unit(-0.5)), Unit(0.4)));
}

TEST_F(PolyArcTest, PolyArcIntersectionMatchesAllArcPairs)
{
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> offset(-30, 30);
    int hits = 0;
    const int rounds = k_RandomRounds / 100;
    for (int round = 0; round < rounds; ++round)
    {
        const std::vector<Arc> a = RandomRingArcs(random, 40, Point(0, 0), 20, 0.3, k_Closed);
        const std::vector<Arc> b = RandomRingArcs(random, 25, Point(offset(random), offset(random)),
                                                  8, 0.3, round % 2 ? k_Open : k_Closed);
        const PolyArc pa(k_Closed, a);
        const PolyArc pb(round % 2 ? k_Open : k_Closed, b);
        // Two rounds out of three are exact and the third uses 0.5, while the second chain
        // alternates between closed and open.
        const Unit accuracy(round % 3 ? 0 : 0.5);
        bool brute = false;
        // The plain answer: the chains meet if any arc of one meets any arc of the other. The
        // search in the trees may leave out pairs but has to reach the same result.
        for (const Arc& x : a)
            for (const Arc& y : b)
                brute = brute || y.IntersectsWith(x, accuracy);
        EXPECT_EQ(brute, pa.IntersectsWith(pb, accuracy)) << "round " << round;
        hits += brute;
    }
    // Both answers have to occur often enough, between one and four fifths of the rounds, for the
    // agreement to mean something.
    EXPECT_GT(hits, rounds / 5);
    EXPECT_LT(hits, rounds * 4 / 5);
}

TEST_F(PolyArcTest, TransformsThatChangeNothingShareTheImplementation)
{
    const PolyArc p = BulgingSquare(-0.3);
    // Comparing the pointers shows that a shift by zero, a turn by zero and a scale of 1 give back
    // the same tree instead of building an equal one. Reversing an empty chain does the same.
    EXPECT_EQ(p.GetImplementation(), (p + Vector(0, 0)).GetImplementation());
    EXPECT_EQ(p.GetImplementation(),
              p.GetRotated(RotationAbout(k_C, k_Angle_0)).GetImplementation());
    EXPECT_EQ(p.GetImplementation(), p.GetScaled(ScalingAbout(k_C, 1)).GetImplementation());
    const PolyArc empty(k_Open);
    EXPECT_EQ(empty.GetImplementation(), empty.GetReversed().GetImplementation());

    // The shift by 1e6 rounds the coordinates. Neighbouring arcs must round their common point in
    // the same way, because the chain check wants joints that agree to the last bit.
    const PolyArc moved = p + Vector(0.1, 1e6);
    EXPECT_VALID_CHAIN(moved, k_Closed);
    EXPECT_VALID_CHAIN(p.GetReversed(), k_Closed);
    EXPECT_VALID_CHAIN(p.GetRotated(RotationAbout(k_C, k_Degree_30)), k_Closed);
    EXPECT_VALID_CHAIN(p.GetScaled(ScalingAbout(k_C, 3.7)), k_Closed);
    EXPECT_VALID_CHAIN(p.GetMirrored(Line(Point(0, 0.3), Point(1, 0.9))), k_Closed);
    // A shift moves both ends of the chord and leaves the height of -0.3 alone.
    EXPECT_EQ(Arc(Segment(Point(0.1, 1e6), Point(2.1, 1e6)), Unit(-0.3)), moved.GetArcs()[0]);
    const std::vector<Arc> reversed = p.GetReversed().GetArcs();
    // Reversing changes the order of the arcs as well as the direction of each, so the old last
    // arc comes first, running backwards.
    EXPECT_EQ(p.GetArcs().back().GetReversed(), reversed.front());
    EXPECT_EQ(p.GetArcs().front().GetReversed(), reversed.back());
}

// Walks a filtered iterator to the end, collecting the arcs' positions.
std::vector<int> Visited(const PolyArc& p, const RangeFilter& filter)
{
    std::vector<int> visited;
    const std::vector<Arc> arcs = p.GetArcs();
    // The end iterator is taken once and carries no filter. The comparison still works, because
    // iterators are compared by node and not by filter.
    for (PolyArcIterator it = p.Begin(filter), end = p.End(); it != end; ++it)
        visited.push_back(it.GetImplementation()->GetIndex());
    // The arcs copied before the walk are compared with the chain afterwards, so a walk that
    // changed the chain would be noticed.
    for (int i : visited)
        EXPECT_EQ(arcs[i], p.GetArcs()[i]);
    return visited;
}

TEST_F(PolyArcTest, BoxFilteredIterationVisitsWhatABruteForceTestSelects)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> coordinate(-25, 25);
    std::uniform_real_distribution<double> size(0, 15);
    for (int round = 0; round < k_RandomRounds / 100; ++round)
    {
        const std::vector<Arc> arcs = RandomRingArcs(random, 200, Point(0, 0), 20, 0.5, k_Closed);
        const PolyArc p(k_Closed, arcs);
        const Point corner(coordinate(random), coordinate(random));
        const Box box(corner, corner + Vector(size(random), size(random)));
        std::vector<int> outside, inside;
        for (int i = 0; i < static_cast<int>(arcs.size()); ++i)
        {
            // The two filters are judged differently: skipping the outside looks at the curve of
            // the arc itself, while skipping the inside looks only at its bounding box.
            if (arcs[i].IntersectsWith(box, k_NullUnit))
                outside.push_back(i);
            if (arcs[i].GetBBox().GetRelationTo(box, k_NullUnit) != 1)
                inside.push_back(i);
        }
        // The lists are compared in order, so the walk has to visit the selected arcs in chain
        // order, without gaps or repeats.
        EXPECT_EQ(outside, Visited(p, RangeFilter(box, base::k_SkipOutside))) << round;
        EXPECT_EQ(inside, Visited(p, RangeFilter(box, base::k_SkipInside))) << round;
    }
    // An arc whose rough box meets the box but whose curve passes outside it.
    const PolyArc half(k_Open, Arc(Segment(Point(0, 0), Point(2, 0)), Unit(-1)));
    // The nearest corner of the box to the circle's centre (1, 0) is (1.8, -0.9), about 1.2 away.
    // The radius is 1, so the curve passes inside of it, although the arc's own box reaches down
    // to y = -1 and out to x = 2.
    EXPECT_TRUE(
        Visited(half, RangeFilter(Box(Point(1.8, -0.99), Point(2, -0.9)), base::k_SkipOutside))
            .empty());
}

TEST_F(PolyArcTest, IteratorsCopyOnWriteAndCompareByNode)
{
    const PolyArc p = Square(0, 0, 1);
    const std::vector<Arc> arcs = p.GetArcs();
    PolyArcIterator a = p.Begin(RangeFilter());
    PolyArcIterator b = a;
    // A copy shares its state with the original until one of them moves. Stepping b gives b a
    // state of its own, so a stays on arc 0 and its count drops to 1.
    EXPECT_EQ(2, a.GetShareCount());
    ++b;
    EXPECT_EQ(arcs[0], *a);
    EXPECT_EQ(arcs[1], *b);
    EXPECT_EQ(1, a.GetShareCount());
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a < a);
    // A null iterator sorts before one that stands on an arc, and two null iterators are equal.
    EXPECT_TRUE(PolyArcIterator() < a);
    EXPECT_FALSE(a < PolyArcIterator());
    EXPECT_EQ(PolyArcIterator(), PolyArcIterator());
    EXPECT_NE(PolyArcIterator(), a);
    // Same node, different filters.
    EXPECT_EQ(a, p.Begin(Box(Point(0, 0), Point(0.5, 0.1))));

    const PolyArcIterator last = p.GetLastIterator();
    EXPECT_EQ(arcs[3], *last);
    // On a closed chain the successor of the last arc is the first one. The call gives a new
    // iterator and leaves last where it was; on an open chain the successor is the end.
    EXPECT_EQ(arcs[0], *last.GetCyclicNext());
    EXPECT_EQ(arcs[3], *last);
    const PolyArc open(k_Open, std::vector<Point>{k_A, k_B, k_C});
    EXPECT_EQ(open.End(), open.GetLastIterator().GetCyclicNext());

    // A filtered iterator's successor is the next node the filter's boxes let
    // through, not the next arc of the chain.
    // In the balanced tree of these five arcs the third is the root and the
    // last two form its right subtree, whose box misses the query box.
    const PolyArc line(k_Open, std::vector<Point>{Point(0, 0), Point(1, 0), Point(2, 0),
                                                  Point(2, 1), Point(5, 5), Point(6, 6)});
    // The query box meets the arc from (2, 0) to (2, 1) only. The arcs after it start at y = 1 and
    // go up, above the box's top of 0.6, so the successor is the end although the chain has two
    // more arcs.
    const PolyArcIterator near = line.Begin(Box(Point(1.9, 0.4), Point(2.1, 0.6)));
    EXPECT_EQ(line.GetArcs()[2], *near);
    EXPECT_EQ(line.End(), near.GetCyclicNext());
    // Without a filter the same call goes from arc to arc, so three steps from arc 0 lead to arc
    // 3.
    EXPECT_EQ(line.GetArcs()[3],
              *line.Begin(RangeFilter()).GetCyclicNext().GetCyclicNext().GetCyclicNext());

    const PolyArc empty(k_Closed);
    // On an empty chain the beginning is already the end, whatever filter is given, so a loop over
    // it runs no rounds.
    EXPECT_EQ(empty.End(), empty.Begin(RangeFilter()));
    EXPECT_EQ(empty.End(), empty.Begin(k_BigBox));
    EXPECT_EQ(empty.End(), empty.Begin(RangeFilter(k_BigBox, base::k_SkipInside)));
}

TEST_F(PolyArcTest, EndIsCachedPerImplementation)
{
    PolyArc p = Square(0, 0, 1);
    const PolyArcIterator e1 = p.End();
    const PolyArcIterator e2 = p.End();
    EXPECT_EQ(e1.GetImplementation(), e2.GetImplementation());
    // Three holders share the state: e1, e2 and the cache inside the poly-arc.
    EXPECT_EQ(3, e1.GetShareCount());

    // A copy starts without a cache of its own.
    const PolyArc copy(p);
    EXPECT_NE(e1.GetImplementation(), copy.End().GetImplementation());

    // After assignment the cache of the old implementation is not reused.
    const PolyArc other = Square(5, 5, 1);
    // The cached end belongs to the old tree. Handing it out after the assignment would give loops
    // an end of another chain, so a new one has to be made for the new implementation.
    p = other;
    const PolyArcIterator e3 = p.End();
    EXPECT_NE(e1.GetImplementation(), e3.GetImplementation());
    EXPECT_EQ(other.GetImplementation(), e3.GetImplementation()->GetImplementation());
    int n = 0;
    // The walk must stop at the new end after exactly four arcs; the count afterwards would show a
    // loop that stopped early.
    for (PolyArcIterator it = p.Begin(RangeFilter()); it != e3; ++it)
        EXPECT_EQ(other.GetArcs()[n++], *it);
    EXPECT_EQ(4, n);
    // The end sorts behind an iterator that stands on an arc.
    EXPECT_TRUE(p.Begin(RangeFilter()) < e3);
}

TEST_F(PolyArcTest, IteratorsOutliveTheirPolyArc)
{
    auto owner = std::make_unique<PolyArc>(Square(0, 0, 1));
    const std::vector<Arc> arcs = owner->GetArcs();
    // The iterator and the end are taken while the first square is still in place. They have to
    // keep that tree alive on their own from here on.
    PolyArcIterator it = owner->Begin(RangeFilter());
    const PolyArcIterator end = owner->End();
    // Reassigning the poly-arc drops its last share of the old tree...
    *owner = Square(3, 3, 2);
    EXPECT_EQ(arcs[0], *it);
    // ...and destroying it leaves the iterator on the tree it walks.
    owner.reset();
    int n = 0;
    // The whole old square is still walked after its poly-arc is gone, and the old end is still
    // recognised, so both belong to the same tree.
    for (; it != end; ++it)
        EXPECT_EQ(arcs[n++], *it);
    EXPECT_EQ(4, n);

    std::vector<PolyArc> many;
    many.push_back(Square(0, 0, 1));
    const PolyArcIterator first = many[0].Begin(RangeFilter());
    // The growing vector has to move its elements to new memory several times. The iterator must
    // therefore depend on the shared tree and not on the address of the poly-arc it came from.
    for (int i = 0; i < 100; ++i)
        many.push_back(Square(i, i, 1));
    EXPECT_EQ(arcs[0], *first);
}

// Reading at the end is reported, and then gives a default arc, so the result is defined even
// though the iterator stands on no arc.
TEST_F(PolyArcTest, DereferencingTheEndIsReported)
{
    ExpectAssert("PolyArcIterator", "IsDereferenceable()");
    const PolyArc p = Square(0, 0, 1);
    EXPECT_EQ(Arc(), *p.End());
}
} // namespace
} // namespace geom
