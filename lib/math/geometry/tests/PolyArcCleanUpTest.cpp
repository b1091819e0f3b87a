// Poly-arc clean-up: merged runs, folds and slits, kept arcs, tiny outlines, the area it
// keeps, and long outlines of tiny pieces.
#include "math/geometry/PolyArcCleanUp.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Segment.h"
#include "math/geometry/tests/ArcShapes.h"
#include "math/geometry/tests/PolyArcChecks.h"
#include "math/geometry/tests/RandomRounds.h"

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
using PolyArcCleanUpTest = kstest::AssertTest;

// One row of the table: a chain built from mode and arcs goes through GetSimplified at the given
// accuracy, and both the success flag and the exact list of resulting arcs must match.
struct CleanUpCase
{
    std::string name;
    OpenClosed mode;
    std::vector<Arc> arcs;
    double accuracy;
    // The expected m_Success. The row "empty" sets it although its arcs are the same before and
    // after, so true does not imply a difference.
    bool changed;
    std::vector<Arc> expected;
};

class PolyArcCleanUp : public kstest::AssertTestWithParam<CleanUpCase>
{
};

TEST_P(PolyArcCleanUp, GivesTheExpectedChain)
{
    const CleanUpCase& c = GetParam();
    const PolyArc p(c.mode, c.arcs);
    const base::Result_T<PolyArc> r = p.GetSimplified(Unit(c.accuracy));
    EXPECT_EQ(c.changed, r.m_Success);
    EXPECT_VALID_CHAIN(r.m_Value, r.m_Value.GetOpenClosed());
    EXPECT_EQ(c.expected, r.m_Value.GetArcs());
    // A chain that needs no change must come back with the same implementation object; an equal
    // copy would fail here.
    if (!c.changed)
    {
        EXPECT_EQ(p.GetImplementation(), r.m_Value.GetImplementation());
    }
}

// Against the accuracy of 0.1 used below, the height 0.3 is too much to flatten, so k_Bulge stays
// curved, while the height 0.05 of k_Flat lets it become its chord.
const Arc k_Bulge(Segment(Point(1, 0), Point(2, 0)), Unit(-0.3));
const Arc k_Flat(Segment(Point(1, 0), Point(2, 0)), Unit(-0.05));

INSTANTIATE_TEST_SUITE_P(
    Table, PolyArcCleanUp,
    ::testing::Values(
        CleanUpCase{
            "nearly_straight_run",
            k_Open,
            StraightChain({Point(0, 0), Point(1, 0.01), Point(2, 0), Point(3, 0.02), Point(4, 0)}),
            0.1,
            true,
            {Arc(Point(0, 0), Point(4, 0))}},
        CleanUpCase{"corner_stays", k_Open,
                    StraightChain({Point(0, 0), Point(1, 0.5), Point(2, 0)}), 0.1, false,
                    StraightChain({Point(0, 0), Point(1, 0.5), Point(2, 0)})},
        CleanUpCase{
            "vertex_in_the_middle_of_a_side", k_Closed,
            StraightChain({Point(1, 0), Point(2, 0), Point(2, 2), Point(0, 2), Point(0, 0),
                           Point(1, 0)}),
            0.1, true,
            StraightChain({Point(0, 0), Point(2, 0), Point(2, 2), Point(0, 2), Point(0, 0)})},
        CleanUpCase{"curved_arc_keeps_both_ends",
                    k_Open,
                    {Arc(Point(0, 0), Point(0.5, 0.01)), Arc(Point(0.5, 0.01), Point(1, 0)),
                     k_Bulge, Arc(Point(2, 0), Point(3, 0.01)), Arc(Point(3, 0.01), Point(4, 0))},
                    0.1,
                    true,
                    {Arc(Point(0, 0), Point(1, 0)), k_Bulge, Arc(Point(2, 0), Point(4, 0))}},
        CleanUpCase{"spike", k_Open,
                    StraightChain({Point(0, 0), Point(2, 0), Point(1, 0.001), Point(1, 5)}), 0.01,
                    true, StraightChain({Point(0, 0), Point(1, 0.001), Point(1, 5)})},
        CleanUpCase{"slit", k_Closed,
                    StraightChain({Point(0, 0), Point(4, 0), Point(4, 4), Point(0, 4), Point(0, 2),
                                   Point(3, 2), Point(0, 2.001), Point(0, 0)}),
                    0.01, true,
                    StraightChain({Point(0, 0), Point(4, 0), Point(4, 4), Point(0, 4),
                                   Point(0, 2.001), Point(0, 0)})},
        CleanUpCase{"tiny_triangle",
                    k_Closed,
                    StraightChain({Point(0, 0), Point(0.05, 0), Point(0.05, 0.05), Point(0, 0)}),
                    0.1,
                    true,
                    {Arc(Point(0.025, 0.025))}},
        CleanUpCase{"empty", k_Open, {}, 0.1, true, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PolyArcCleanUpTest, NearlyStraightArcAloneBecomesItsChord)
{
    // A corner, the nearly straight arc, a corner: the arc's ends both stay.
    const std::vector<Arc> arcs{Arc(Point(0, 1), Point(1, 0)), k_Flat,
                                Arc(Point(2, 0), Point(3, 1))};
    const base::Result_T<PolyArc> r = PolyArc(k_Open, arcs).GetSimplified(Unit(0.1));
    ASSERT_TRUE(r.m_Success);
    EXPECT_VALID_CHAIN(r.m_Value, k_Open);
    EXPECT_EQ((std::vector<Arc>{arcs[0], Arc(Point(1, 0), Point(2, 0)), arcs[2]}),
              r.m_Value.GetArcs());
}

// The outline is only 0.05 wide, so at accuracy 0.1 it would shrink to a point. A listed arc
// prevents that. The reversal makes keep run from (0.05, 0) to (0.05, 0.05), the direction in
// which the chain holds it.
TEST_F(PolyArcCleanUpTest, ListedArcsStay)
{
    const std::vector<Point> pts{Point(0, 0), Point(0.03, 0.02), Point(0.05, 0), Point(0.05, 0.05),
                                 Point(0, 0)};
    const PolyArc tiny(k_Closed, StraightChain(pts));
    const std::vector<Arc> keep{Arc(Point(0.05, 0.05), Point(0.05, 0)).GetReversed()};
    const base::Result_T<PolyArc> r = tiny.GetSimplified(Unit(0.1), &keep, Unit(0));
    EXPECT_VALID_CHAIN(r.m_Value, k_Closed);
    // Not collapsed to a point, and the listed side is still there.
    const std::vector<Arc> arcs = r.m_Value.GetArcs();
    EXPECT_NE(arcs.end(), std::find(arcs.begin(), arcs.end(), keep[0]));
    const std::vector<Arc> nothing;
    // A list that is present but empty protects nothing, so the same outline does collapse to one
    // arc.
    EXPECT_EQ(1, tiny.GetSimplified(Unit(0.1), &nothing, Unit(0)).m_Value.size());
}

TEST_F(PolyArcCleanUpTest, AreaStaysWithinTheAccuracyTimesThePerimeter)
{
    std::mt19937_64 random(77);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < k_RandomRounds / 1000; ++round)
    {
        // A wavy ring of tiny pieces, some of them slightly curved.
        const int n = 500 + static_cast<int>(2000 * unit(random));
        const double waves = 3 + std::floor(10 * unit(random));
        std::vector<Point> pts;
        for (int i = 0; i < n; ++i)
        {
            const double t = 6.283185307179586 * i / n;
            const double r = 10 + 0.5 * std::sin(waves * t) + 0.002 * unit(random);
            // The centre lies at x = 1e5 while the ring's radius is about 10, so the pieces are
            // small next to their coordinates and rounding has a chance to show.
            pts.push_back(Point(1e5 + r * std::cos(t), r * std::sin(t)));
        }
        std::vector<Arc> arcs;
        double perimeter = 0;
        for (int i = 0; i < n; ++i)
        {
            const Segment chord(pts[i], pts[(i + 1) % n]);
            // Every seventh piece is curved, by a height of at most 0.0005 to either side; the
            // others are straight.
            const double h = i % 7 == 0 ? 0.001 * (unit(random) - 0.5) : 0;
            arcs.push_back(Arc(chord, Unit(h)));
            perimeter += chord.GetLength().GetValue();
        }
        const PolyArc p(k_Closed, arcs);
        const double accuracy = std::pow(10.0, -3 + 2 * unit(random));
        const base::Result_T<PolyArc> r = p.GetSimplified(Unit(accuracy));
        ASSERT_TRUE(r.m_Success);
        EXPECT_VALID_CHAIN(r.m_Value, k_Closed);
        EXPECT_LT(r.m_Value.size(), p.size());
        // An outline that shifts by no more than the accuracy sweeps about accuracy times
        // perimeter at most: 0.01 and 65 would allow the area to change by 0.65.
        EXPECT_NEAR(p.GetArea().GetValue(), r.m_Value.GetArea().GetValue(), accuracy * perimeter)
            << "round " << round;
    }
}

// A method that recursed once per piece would go a million calls deep on such a run, so this also
// guards the stack use.
TEST_F(PolyArcCleanUpTest, MillionTinyPiecesNeedNoDeepStack)
{
    const int n = 1000000;
    std::vector<Point> pts;
    pts.reserve(n + 1);
    // A staircase of tiny steps along a gentle curve: every run is long.
    for (int i = 0; i <= n; ++i)
        pts.push_back(Point(i * 1e-3, (i % 2) * 1e-7 + 1e-9 * i * i * 1e-3));
    const PolyArc p(k_Open, pts);
    const base::Result_T<PolyArc> r = p.GetSimplified(Unit(1e-3));
    ASSERT_TRUE(r.m_Success);
    EXPECT_VALID_CHAIN(r.m_Value, k_Open);
    // The points follow y = 1e-6 * x * x for x up to 1000, with steps of 1e-7. A chord of length
    // 63 strays about 1e-3 from that curve, so some 16 chords could do and 1000 leaves wide room.
    EXPECT_LT(r.m_Value.size(), 1000);
    EXPECT_EQ(pts.front(), r.m_Value.GetStart());
    EXPECT_EQ(pts.back(), r.m_Value.GetArcs().back().GetEnd());
}

// With one record, 0 is the only valid index. Each call passes 1 in one of the two positions and
// must answer false, but only one of them breaks the condition on last, hence the single report.
TEST_F(PolyArcCleanUpTest, RunOutsideTheListIsReported)
{
    ExpectAssert("PolyArcCleanUp", "last >= 0 && last < arcs_with_info.size()", 1);
    std::vector<ArcWithInfo> records{ArcWithInfo{Arc(Point(0, 0), Point(1, 0))}};
    EXPECT_FALSE(SimplifyArcRun_G(records, Unit(0.1), 0.01, 0, 1));
    EXPECT_FALSE(SimplifyArcRun_G(records, Unit(0.1), 0.01, 1, 0));
}
} // namespace
} // namespace geom
