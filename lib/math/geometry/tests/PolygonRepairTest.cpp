// Polygon self-intersection removal: the repaired regions against an exact winding area, the
// re-linking's lookups and turn test, and the failure that hands the input back.
#include "math/geometry/PolygonRepair.h"

#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Angle.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/tests/PolygonChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using PolygonRepairTest = kstest::AssertTest;

// Each point is joined to the next and the modulo joins the last back to the first, so n points
// give n edges. Repeated points are kept and yield an arc whose start equals its end, which the
// repeated-vertex case relies on.
std::vector<Arc> Straight(const std::vector<Point>& pts)
{
    std::vector<Arc> arcs;
    for (std::size_t i = 0; i < pts.size(); ++i)
        arcs.emplace_back(pts[i], pts[(i + 1) % pts.size()]);
    return arcs;
}

// The area where a closed chain of straight edges winds counter-clockwise at
// least once, by vertical slabs: between consecutive abscissae of vertices
// and crossings no two edges cross, so each slab falls into trapezoids of
// known winding.
double PositiveWindingArea(const std::vector<Point>& pts)
{
    // This serves as the reference for the repair tests, so it works on the bare points and uses
    // none of the polygon code. Clockwise parts have negative winding and count for nothing, and
    // parts wound twice count once.
    const std::size_t n = pts.size();
    std::vector<double> xs;
    for (const Point& p : pts)
        xs.push_back(p.m_X);
    for (std::size_t i = 0; i < n; ++i)
    {
        const Point a = pts[i], b = pts[(i + 1) % n];
        for (std::size_t j = i + 1; j < n; ++j)
        {
            const Point c = pts[j], d = pts[(j + 1) % n];
            // The cross product of the two edge directions. It is zero for parallel edges and for
            // an edge of no length. Skipping those loses no abscissa, because collinear edges that
            // overlap begin and end their overlap at vertices, which are already in the list.
            const double den =
                (b.m_X - a.m_X) * (d.m_Y - c.m_Y) - (b.m_Y - a.m_Y) * (d.m_X - c.m_X);
            if (den == 0)
                continue;
            // Solves a + t(b - a) = c + u(d - c). For the bow tie's edges (2,0)-(0,2) and
            // (2,2)-(0,0), den is 8 and t and u are both 4/8, so the crossing lies at x = 2 - 0.5
            // * 2 = 1.
            const double t =
                ((c.m_X - a.m_X) * (d.m_Y - c.m_Y) - (c.m_Y - a.m_Y) * (d.m_X - c.m_X)) / den;
            const double u =
                ((c.m_X - a.m_X) * (b.m_Y - a.m_Y) - (c.m_Y - a.m_Y) * (b.m_X - a.m_X)) / den;
            // Strict bounds keep only crossings inside both edges; a meeting at an end point is a
            // vertex and already listed.
            if (t > 0 && t < 1 && u > 0 && u < 1)
                xs.push_back(a.m_X + t * (b.m_X - a.m_X));
        }
    }
    // std::unique drops only neighbouring equals, so the sort has to come first. Crossings that
    // differ by rounding alone stay and make slabs too thin to matter.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    double area = 0;
    for (std::size_t s = 0; s + 1 < xs.size(); ++s)
    {
        const double x0 = xs[s], x1 = xs[s + 1], xm = 0.5 * (x0 + x1);
        struct Cut
        {
            // Heights of an edge at the slab's left side, right side and middle; w is what the
            // winding number gains on passing the edge upwards.
            double y0, y1, ym;
            int w;
        };
        std::vector<Cut> cuts;
        for (std::size_t i = 0; i < n; ++i)
        {
            const Point a = pts[i], b = pts[(i + 1) % n];
            // Every vertex abscissa bounds a slab, so an edge that reaches past the middle spans
            // the whole slab. Vertical edges always fail this test, which keeps the division by
            // b.m_X - a.m_X below from being by zero.
            if (std::min(a.m_X, b.m_X) >= xm || std::max(a.m_X, b.m_X) <= xm)
                continue;
            const auto y = [&](double x)
            { return a.m_Y + (b.m_Y - a.m_Y) * (x - a.m_X) / (b.m_X - a.m_X); };
            // Below a counter-clockwise region the edge runs towards +x.
            cuts.push_back({y(x0), y(x1), y(xm), a.m_X < b.m_X ? 1 : -1});
        }
        // Edges may meet at a slab's sides, where their heights tie, so the order is taken in the
        // middle. Edges that coincide tie there too, but the strip between them has no height and
        // adds nothing.
        std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.ym < b.ym; });
        int w = 0;
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k)
        {
            // Going upwards from outside, w is the winding of the strip between cut k and the
            // next. In the bow tie's slab from 0 to 1 the cuts lie at 0, 0.5, 1.5 and 2 with steps
            // +1, -1, -1, +1, so the strips wind 1, 0 and -1. Only the lowest counts, with area
            // 0.5 * (0 + 1) * 1 = 0.5; the second slab adds the other half.
            w += cuts[k].w;
            if (w > 0)
                area += 0.5 * ((cuts[k + 1].y0 - cuts[k].y0) + (cuts[k + 1].y1 - cuts[k].y1)) *
                        (x1 - x0);
        }
    }
    return area;
}

// Steps of 144 degrees visit every second corner of a regular pentagon and close after 720
// degrees, so the outline laps the centre twice, counter-clockwise.
std::vector<Point> Pentagram()
{
    std::vector<Point> pts;
    for (int k = 0; k < 5; ++k)
    {
        const double a = (90.0 + 144.0 * k) * M_PI / 180.0;
        pts.emplace_back(10 * std::cos(a), 10 * std::sin(a));
    }
    return pts;
}

// One outline with the two options of the call and the result expected from it. The area is the
// total over the returned regions with their holes taken off, and changed is the value the call
// must report.
struct RepairCase
{
    std::string name;
    std::vector<Point> points; // straight edges; empty when arcs are given
    std::vector<Arc> arcs;
    bool largest_only;
    bool skip_holes;
    int polygons;
    int holes;
    double area;
    bool changed;
};

const double k_Pi = M_PI;

std::vector<RepairCase> RepairCases()
{
    // The crossing at (1, 1) splits this into a lower lobe run counter-clockwise and an upper one
    // run clockwise. Only the lower one, of area 1, survives.
    const std::vector<Point> bow_tie = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
    // Both triangles meeting at (1, 1) run counter-clockwise, so both stay, as two polygons of
    // area 1 each.
    const std::vector<Point> touching = {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}};
    // The stretch from (0, 5) to (3, 5) is walked in and out again and cancels. The inner 4 by 4
    // square runs clockwise, leaving 100 - 16 = 84, or 100 when holes are skipped.
    const std::vector<Point> bridged_hole = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {3, 5},
                                             {3, 7}, {7, 7},  {7, 3},   {3, 3},  {3, 5}, {0, 5}};
    // Lobes of opposite sense: the left one counter-clockwise, the right one clockwise.
    const std::vector<Arc> eight_of_arcs = {
        Arc(Point(0, 0), Point(4, 4)),
        Arc(Segment(Point(4, 4), Point(4, 0)), Unit(2)),
        Arc(Point(4, 0), Point(0, 4)),
        Arc(Segment(Point(0, 4), Point(0, 0)), Unit(-2)),
    };
    // In the figure eight only the left lobe counts: a triangle of area 4 and a half disc of
    // radius 2, hence 4 + 2 pi. In the stretch shared in one sense, the triangle on the bottom
    // side lies inside the square and winds twice, so the area stays 16.
    return {
        {"bow_tie", bow_tie, {}, false, false, 1, 0, 1, true},
        {"bow_tie_with_repeated_vertex",
         {{0, 0}, {2, 0}, {2, 0}, {0, 2}, {2, 2}},
         {},
         false,
         false,
         1,
         0,
         1,
         true},
        {"figure_eight_of_arcs", {}, eight_of_arcs, false, false, 1, 0, 4 + 2 * k_Pi, true},
        {"touching_at_a_vertex", touching, {}, false, false, 2, 0, 2, true},
        {"touching_at_a_vertex_largest", touching, {}, true, false, 1, 0, 1, true},
        {"spike_outwards",
         {{0, 0}, {4, 0}, {4, 2}, {7, 2}, {4, 2}, {4, 4}, {0, 4}},
         {},
         false,
         false,
         1,
         0,
         16,
         true},
        {"spike_inwards",
         {{0, 0}, {4, 0}, {4, 2}, {1, 2}, {4, 2}, {4, 4}, {0, 4}},
         {},
         false,
         false,
         1,
         0,
         16,
         true},
        {"square_run_twice",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}},
         {},
         false,
         false,
         1,
         0,
         1,
         true},
        {"stretch_shared_in_one_sense",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {2, 2}},
         {},
         false,
         false,
         1,
         0,
         16,
         true},
        {"clockwise_loop_inside_is_a_hole", bridged_hole, {}, false, false, 1, 1, 84, true},
        {"clockwise_loop_inside_skipped", bridged_hole, {}, false, true, 1, 0, 100, true},
        {"pentagram_wound_twice_in_the_middle",
         Pentagram(),
         {},
         false,
         false,
         1,
         0,
         PositiveWindingArea(Pentagram()),
         true},
        {"pentagram_largest",
         Pentagram(),
         {},
         true,
         false,
         1,
         0,
         PositiveWindingArea(Pentagram()),
         true},
    };
}

class RemoveSelfIntersections : public kstest::AssertTestWithParam<RepairCase>
{
};

// Sums over all regions, since the expected count is for the whole result and not for one polygon.
int CountHoles(const PolygonWithHolesCollection& regions)
{
    int holes = 0;
    for (auto it = regions.Begin(UnfilteredRangeFilter()); it != regions.End(); ++it)
        holes += it->GetHoles().size();
    return holes;
}

// Runs each case in three placements, so that a result depending on the edges' directions or on
// closeness to the origin shows up.
TEST_P(RemoveSelfIntersections, GivesSimpleRegionsOfTheWindingArea)
{
    const RepairCase& c = GetParam();
    const std::vector<Arc> arcs = c.points.empty() ? c.arcs : Straight(c.points);
    // Keeping every piece with its holes is the region where the outline winds
    // counter-clockwise.
    if (!c.points.empty() && !c.largest_only && !c.skip_holes)
    {
        // Checks the table itself: the area written down for the case has to agree with the slab
        // computation before it is used to judge the repair. Cases made of arcs, or with an option
        // that discards pieces, have no such reference.
        EXPECT_NEAR(c.area, PositiveWindingArea(c.points), 1e-12 * std::max(1.0, c.area));
    }
    // Quarter turns are exact; a far translation keeps the digits that matter
    // when the accuracy follows the coordinates' size.
    const struct
    {
        Vector offset;
        int quarter_turns;
        double accuracy;
    } placements[] = {
        {Vector(0, 0), 0, 1e-9}, {Vector(0, 0), 1, 1e-9}, {Vector(1e6, -2e6), 3, 1e-6}};
    for (const auto& placement : placements)
    {
        // The three placements have different turns, so the number alone identifies the failing
        // one.
        SCOPED_TRACE(placement.quarter_turns);
        // The turn is about the origin and comes before the shift; the other way round, the offset
        // would be turned as well.
        const Polygon input =
            Polygon(PolyArc(k_Closed, arcs), Polygon::AsGiven())
                .GetRotated(
                    RotationAbout(Point(0, 0), Angle(k_Degrees, 90.0 * placement.quarter_turns))) +
            placement.offset;
        const Unit accuracy(placement.accuracy);
        // Starts as the opposite of the expected value, so a call that leaves the flag unwritten
        // fails.
        bool changed = !c.changed;
        const PolygonWithHolesCollection regions =
            input.RemoveSelfIntersections(accuracy, c.largest_only, c.skip_holes, &changed);
        EXPECT_EQ(c.polygons, regions.size());
        EXPECT_EQ(c.holes, CountHoles(regions));
        // The tolerance is relative for areas above 1 and absolute below.
        EXPECT_NEAR(c.area, CheckRegions(regions, accuracy), 1e-9 * std::max(1.0, c.area));
        EXPECT_EQ(c.changed, changed);
    }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Outlines, RemoveSelfIntersections, ::testing::ValuesIn(RepairCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(PolygonRepairTest, EqualOutersUnderLargestOnlyKeepTheFirstFound)
{
    // Both lobes have area 1; the bottom one is found first.
    const Polygon input(Straight({{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}), false);
    const PolygonWithHolesCollection regions =
        input.RemoveSelfIntersections(Unit(1e-9), true, false);
    // Has to stop the test on failure, as the next line dereferences the first region.
    ASSERT_EQ(1, regions.size());
    // The areas are equal, so the box tells the lobes apart: the bottom one spans y from 0 to 1,
    // the top one from 1 to 2.
    EXPECT_EQ(Box::FromCorners(0, 0, 2, 1), regions.Begin(UnfilteredRangeFilter())->GetBBox());
}

TEST_F(PolygonRepairTest, OutlineWithoutCrossingsComesBackAsItIs)
{
    // A counter-clockwise triangle whose right side bulges outwards, so the untouched path is
    // tried with a curved edge too.
    const std::vector<Arc> arcs = {Arc(Point(0, 0), Point(3, 0)),
                                   Arc(Segment(Point(3, 0), Point(3, 3)), Unit(-1)),
                                   Arc(Point(3, 3), Point(0, 0))};
    const Polygon input(arcs, false);
    bool changed = true;
    const PolygonWithHolesCollection regions =
        input.RemoveSelfIntersections(Unit(1e-9), false, false, &changed);
    EXPECT_FALSE(changed);
    ASSERT_EQ(1, regions.size());
    // Compares the arcs themselves and not just the area, so a changed starting point, order or
    // direction would fail.
    EXPECT_EQ(arcs, regions.Begin(UnfilteredRangeFilter())->GetPolygon().GetArcs());
    EXPECT_TRUE(Polygon().RemoveSelfIntersections(Unit(1e-9), false, false).empty());
}

TEST_F(PolygonRepairTest, LoopsOfNoAreaBoundNothingAtAccuracyZero)
{
    // The inward spike comes off as a loop there and back; exact arithmetic
    // gives it area 0, which is not below 0 squared.
    const Polygon input(Straight({{0, 0}, {4, 0}, {4, 2}, {1, 2}, {4, 2}, {4, 4}, {0, 4}}), false);
    const PolygonWithHolesCollection regions =
        input.RemoveSelfIntersections(k_NullUnit, false, false);
    ASSERT_EQ(1, regions.size());
    EXPECT_EQ(0, CountHoles(regions));
    // Exact equality is meant: the coordinates are small integers and no tolerance should be
    // needed.
    EXPECT_EQ(16, CheckRegions(regions, k_NullUnit));
}

TEST_F(PolygonRepairTest, OutlineThatCannotBeRelinkedComesBackCounterClockwise)
{
    // An open chain crossing itself: nothing starts where it ends.
    const std::vector<Point> pts = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    // The edges (0,0)-(2,2) and (2,0)-(0,2) cross at (1, 1), so there is something to re-link, but
    // the missing closing edge leaves the chain with a loose end.
    const Polygon input(PolyArc(k_Open, pts), Polygon::AsGiven());
    ExpectAssert("PolygonRepair", "!\"Failed to re-link in Polygon::RemoveSelfIntersections\"", 1);
    ExpectAssert("PolyArc", "GetOpenClosed() == k_Closed");
    bool changed = true;
    const PolygonWithHolesCollection regions =
        input.RemoveSelfIntersections(Unit(1e-9), false, false, &changed);
    // The flag starts as true, so the failing path has to write false itself.
    EXPECT_FALSE(changed);
    ASSERT_EQ(1, regions.size());
    EXPECT_EQ(input.GetArcs(), regions.Begin(UnfilteredRangeFilter())->GetPolygon().GetArcs());
}

TEST_F(PolygonRepairTest, RandomOutlinesRepairToTheirWindingArea)
{
    // Two laps around the centre, each seen from it along rays that meet it
    // once: twice counter-clockwise (windings 1 and 2), or out
    // counter-clockwise and back clockwise (windings -1 to 1). The laps cross
    // many times, and every loop nests at most one deep in one of the other
    // sense.
    std::mt19937 rng(20261219);
    std::uniform_real_distribution<double> outer(6, 10);
    std::uniform_real_distribution<double> inner(1, 7);
    // In radians. With steps below 1.2 and the limits of the loops below, each edge, including
    // those joining the laps, sweeps less than half a turn around the centre; a wider one would
    // pass it on the wrong side and spoil the windings.
    std::uniform_real_distribution<double> step(0.2, 1.2);
    const Unit accuracy(1e-9);
    for (int round = 0; round < 400; ++round)
    {
        const bool back = round % 2 == 1;
        std::vector<Point> pts;
        // Stopping 0.2 short of the full turn leaves room for the next lap's first vertex, at 0.1
        // past the turn or, going back, at 0.1 before it.
        for (double angle = 0; angle < 2 * k_Pi - 0.2; angle += step(rng))
        {
            const double r = outer(rng);
            pts.emplace_back(r * std::cos(angle), r * std::sin(angle));
        }
        for (double angle = 0.1; angle < 2 * k_Pi - 0.1; angle += step(rng))
        {
            // Mirroring the angle makes the second lap run clockwise with the same spacing.
            const double a = back ? 2 * k_Pi - angle : angle;
            const double r = inner(rng);
            pts.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        SCOPED_TRACE(round);
        const Polygon input(Straight(pts), false);
        const PolygonWithHolesCollection regions =
            input.RemoveSelfIntersections(accuracy, false, false);
        const double expected = PositiveWindingArea(pts);
        EXPECT_NEAR(expected, CheckRegions(regions, accuracy), 1e-9 * expected);
    }
}

TEST_F(PolygonRepairTest, FindFromMeetsTheArcsAsABackwardWalkDoes)
{
    // Few distinct points, so that many arcs share each one.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coordinate(0, 3);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<Arc> arcs;
        for (int i = 0; i < 40; ++i)
            arcs.emplace_back(Point(coordinate(rng), coordinate(rng)),
                              Point(coordinate(rng), coordinate(rng)));
        ArcList list(arcs);
        // A plain model of the list: the numbers of the arcs still in it, in order. Every removal
        // is made in both, and the lookups are compared in between.
        std::vector<int> alive(arcs.size());
        for (std::size_t i = 0; i < alive.size(); ++i)
            alive[i] = static_cast<int>(i);
        // Stops at one arc, so front, back and the range of pick are defined throughout.
        while (alive.size() > 1)
        {
            std::uniform_int_distribution<std::size_t> pick(0, alive.size() - 1);
            const int cursor = alive[pick(rng)];
            const Point p(coordinate(rng), coordinate(rng));
            for (bool by_start : {true, false})
            {
                // Back from the cursor to the first, from the last back to
                // the cursor's successor, then the cursor.
                std::vector<int> order;
                // With 0, 2, 5, 7, 9 alive and the cursor at 5, the steps below append 2, 0, then
                // 9, 7, then 5. A reverse iterator refers to the element before its base, which is
                // why the first range starts at the predecessor and the second ends just before
                // the cursor. With the cursor at either end of the list, one range is empty.
                const auto at = std::find(alive.begin(), alive.end(), cursor);
                order.insert(order.end(), std::make_reverse_iterator(at), alive.rend());
                order.insert(order.end(), alive.rbegin(), std::make_reverse_iterator(at + 1));
                order.push_back(cursor);
                // Stays so when no living arc has the point at the end asked for, and the list
                // must then give the same.
                int expected = ArcList::k_NoNode;
                for (int node : order)
                {
                    if ((by_start ? arcs[node].GetStart() : arcs[node].GetEnd()) == p)
                    {
                        expected = node;
                        break;
                    }
                }
                EXPECT_EQ(expected, list.FindFrom(cursor, p, by_start));
            }
            // Drawn afresh, so the arc removed may be the cursor, the first or the last.
            const std::size_t gone = pick(rng);
            // The list goes first, because the erase below discards the arc number it needs.
            list.Remove(alive[gone]);
            alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(gone));
            ASSERT_EQ(static_cast<int>(alive.size()), list.size());
            // Removing an arc at either end has to move the list's own first or last along with
            // it.
            EXPECT_EQ(alive.front(), list.GetFirst());
            EXPECT_EQ(alive.back(), list.GetLast());
        }
    }
}

// Three arcs with a common start, and whether a counter-clockwise turn from the first meets the
// second before the third.
struct BetweenCase
{
    std::string name;
    Arc arc1, arc2, arc3;
    bool between;
};

class IsArcBetween : public kstest::AssertTestWithParam<BetweenCase>
{
};

TEST_P(IsArcBetween, OrdersArcsCounterClockwise)
{
    const BetweenCase& c = GetParam();
    EXPECT_EQ(c.between, IsArcBetween_G(c.arc1, c.arc2, c.arc3, Unit(1e-9)));
}

// Objects in one file are initialised from top to bottom, so this point has to stand above the
// arcs built from it.
const Point k_O(0, 0);
// Arcs leaving the origin along +x: bending left, straight, bending right.
const Arc k_Left(Segment(k_O, Point(2, 1)), k_Azimuth_0);
// Leaves in the same direction as the two bending arcs, so only the bend can order the three:
// counter-clockwise they come as right, ahead, left.
const Arc k_Ahead(k_O, Point(2, 0));
const Arc k_Right(Segment(k_O, Point(2, -1)), k_Azimuth_0);
const Arc k_Back(k_O, Point(-1, 0));
const Arc k_Up(k_O, Point(0, 1));

// The second case fails because the turn from 0 degrees meets the third arc at 180 before the
// second at 270. In the last one, the turn from the straight arc meets the left bend at once and
// the right bend only after almost a full turn, so the right bend is not between them.
INSTANTIATE_TEST_SUITE_P(
    Turns, IsArcBetween,
    ::testing::Values(BetweenCase{"by_angle", k_Ahead, k_Up, k_Back, true},
                      BetweenCase{"by_angle_past", k_Ahead, Arc(k_O, Point(0, -1)), k_Back, false},
                      BetweenCase{"tangent_second_and_third", k_Back, k_Right, k_Left, true},
                      BetweenCase{"tangent_second_and_third_swapped", k_Back, k_Left, k_Right,
                                  false},
                      BetweenCase{"tangent_first_and_second", k_Ahead, k_Left, k_Back, true},
                      BetweenCase{"tangent_first_and_third", k_Ahead, k_Up, k_Right, true},
                      BetweenCase{"all_tangent", k_Right, k_Ahead, k_Left, true},
                      BetweenCase{"all_tangent_wrapping", k_Ahead, k_Right, k_Left, false}),
    [](const auto& info) { return info.param.name; });
} // namespace
} // namespace geom
