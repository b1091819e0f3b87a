#include "math/geometry/ThickArc.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Azimuth.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/RotationAbout.h"

#include "math/geometry/tests/PolyArcChecks.h"
#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using ThickArcTest = kstest::AssertTest;

constexpr double k_Pi = std::numbers::pi;
constexpr double k_Accuracy = 1e-9;

// Every polygon built here: a closed chain with exact joints, counter-clockwise
// (holes too) and free of self-intersections.
// A pointed end is a cusp of two tangent sides, whose crossing point is
// known to within the square root of the rounding only: there the test
// allows that much.
void ExpectValidPolygon(const Polygon& polygon, const std::string& what, bool cusps = false)
{
    SCOPED_TRACE(what);
    EXPECT_VALID_CHAIN(polygon.GetPolyArc(), k_Closed);
    EXPECT_GT(polygon.GetArea().GetValue(), 0);
    const double size = polygon.GetBBox().GetMaxSize();
    const Unit accuracy(cusps ? std::sqrt(polygon.GetEpsilon().GetValue() * size) : 0);
    EXPECT_FALSE(polygon.HasSelfIntersections(accuracy));
}

void ExpectValidRegion(const PolygonWithHoles& region, const std::string& what, bool cusps = false)
{
    ExpectValidPolygon(region.GetPolygon(), what + " outline", cusps);
    const PolygonCollection& holes = region.GetHoles();
    for (auto it = holes.Begin(RangeFilter(k_BigBox, base::k_NoSkip)); it != holes.End(); ++it)
        ExpectValidPolygon(*it, what + " hole", cusps);
}

int HoleCount(const PolygonWithHoles& region)
{
    return region.GetHoles().size();
}

// The counter-clockwise arc of the circle from one azimuth (degrees) on by the sweep.
Arc CcwArc(const Point& center, double radius, double from_degrees, double sweep_degrees)
{
    return Arc(Circumference(Unit(radius), center), Azimuth(k_Degrees, from_degrees),
               Azimuth(k_Degrees, from_degrees + sweep_degrees), k_CCW);
}

// Arc by arc within the tolerance, in chain order.
::testing::AssertionResult NearArcs(const std::vector<Arc>& expected,
                                    const std::vector<Arc>& actual, double tolerance)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << expected.size() << " arcs expected, " << actual.size() << " given";
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        if (!expected[i].IsEqualTo(actual[i], Unit(tolerance)))
            return ::testing::AssertionFailure() << "arc " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

std::vector<Arc> Translated(const std::vector<Arc>& arcs, const Vector& v)
{
    std::vector<Arc> ret;
    for (const Arc& a : arcs)
        ret.push_back(a.GetTranslated(v));
    return ret;
}

std::vector<Arc> Rotated(const std::vector<Arc>& arcs, const Angle& angle)
{
    std::vector<Arc> ret;
    for (const Arc& a : arcs)
        ret.push_back(a.GetRotated(RotationAbout(Point(), angle)));
    return ret;
}

// The outline's and the holes' arcs of a region, outline first.
std::vector<Arc> AllArcs(const PolygonWithHoles& region)
{
    std::vector<Arc> ret = region.GetPolygon().GetArcs();
    const PolygonCollection& holes = region.GetHoles();
    for (auto it = holes.Begin(RangeFilter(k_BigBox, base::k_NoSkip)); it != holes.End(); ++it)
    {
        const std::vector<Arc> arcs = it->GetArcs();
        ret.insert(ret.end(), arcs.begin(), arcs.end());
    }
    return ret;
}

// Built far from the origin and a quarter turn round it, then moved back: the
// same arcs within the rounding of the offset.
// Full circles start at the same azimuth however they are turned: for them
// only the moved copy compares arc by arc.
void ExpectInvariant(const std::function<PolygonWithHoles(const Vector&, const Angle&)>& build,
                     const std::string& what, bool compare_turned = true, bool cusps = false)
{
    SCOPED_TRACE(what);
    const std::vector<Arc> here = AllArcs(build(Vector(), k_Angle_0));
    const Vector far(3.0e7, -1.1e7);
    const PolygonWithHoles moved = build(far, k_Angle_0);
    ExpectValidRegion(moved, what + " far", cusps);
    EXPECT_TRUE(NearArcs(here, Translated(AllArcs(moved), -far), 1e-7));
    const PolygonWithHoles turned = build(Vector(), k_Degree_90);
    ExpectValidRegion(turned, what + " turned", cusps);
    if (compare_turned)
    {
        EXPECT_TRUE(NearArcs(here, Rotated(AllArcs(turned), -k_Degree_90), 1e-12));
    }
    EXPECT_NEAR(1, turned.GetArea() / build(Vector(), k_Angle_0).GetArea(), 1e-14);
}

TEST_F(ThickArcTest, StraightPieces)
{
    struct Row
    {
        const char* name;
        double w1;
        int cap1;
        double w2;
        int cap2;
        int arcs;
        double area;
        Box box;
    };
    const Row rows[] = {
        {"rectangle", 2, 1, 2, 1, 4, 20, Box::FromCorners(0, -1, 10, 1)},
        {"round_caps", 2, 0, 2, 0, 4, 20 + k_Pi, Box::FromCorners(-1, -1, 11, 1)},
        {"cap_code_2_is_round", 2, 2, 2, 2, 4, 20 + k_Pi, Box::FromCorners(-1, -1, 11, 1)},
        {"pointed_end", 2, 1, 0, 1, 3, 10, Box::FromCorners(0, -1, 10, 1)},
        {"pointed_start_round_end", 0, 0, 2, 0, 3, 10 + k_Pi / 2, Box::FromCorners(0, -1, 11, 1)},
        // Trapezoid plus the two half discs on the end chords.
        {"tapered_round", 4, 0, 2, 0, 4, 30 + k_Pi * (4 + 1) / 2, Box::FromCorners(-2, -2, 11, 2)},
        {"zero_widths", 0, 0, 0, 0, 2, 0, Box::FromCorners(0, 0, 10, 0)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto build = [&](const Vector& v, const Angle& turn)
        {
            const Segment centre = Segment(Point(0, 0), Point(10, 0)).GetRotated(Point(), turn) + v;
            return PolygonWithHoles(
                ThickSegmentToPolygon_G(centre, Unit(row.w1), row.cap1, Unit(row.w2), row.cap2));
        };
        const Polygon p = build(Vector(), k_Angle_0).GetPolygon();
        EXPECT_VALID_CHAIN(p.GetPolyArc(), k_Closed);
        EXPECT_EQ(row.arcs, p.GetPolyArc().size());
        EXPECT_NEAR(row.area, p.GetArea().GetValue(), 1e-12);
        EXPECT_TRUE(p.GetBBox().IsEqualTo(row.box, Unit(1e-12)));
        if (row.area > 0)
        {
            ExpectValidPolygon(p, row.name);
            ExpectInvariant(build, row.name);
        }
    }

    // The corners exactly, walked counter-clockwise from the right side.
    const std::vector<Arc> rect =
        ThickSegmentToPolygon_G(Segment(Point(0, 0), Point(10, 0)), Unit(2), 1, Unit(2), 1)
            .GetArcs();
    const Point corners[] = {{0, -1}, {10, -1}, {10, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_SAME_POINT(corners[i], rect[i].GetStart());
        EXPECT_EQ(0, rect[i].GetHeight());
    }
    // The triangle's sides meet at the end without a cap.
    const std::vector<Arc> triangle =
        ThickSegmentToPolygon_G(Segment(Point(0, 0), Point(10, 0)), Unit(2), 1, Unit(0), 1)
            .GetArcs();
    EXPECT_SAME_POINT(Point(10, 0), triangle[1].GetStart());
    // Round caps reach one half width beyond each end.
    const Polygon round =
        ThickSegmentToPolygon_G(Segment(Point(0, 0), Point(10, 0)), Unit(2), 0, Unit(2), 0);
    EXPECT_SAME_POINT(Point(11, 0), round.GetArcs()[1].GetMiddlePoint());
    EXPECT_SAME_POINT(Point(-1, 0), round.GetArcs()[3].GetMiddlePoint());
}

TEST_F(ThickArcTest, PointSegmentGivesTheCircleOfTheStartWidth)
{
    ExpectAssert("ThickArc", "!center_segment.IsPoint(0, NULL)", 1);
    const Polygon p =
        ThickSegmentToPolygon_G(Segment(Point(3, 4), Point(3, 4)), Unit(2), 1, Unit(6), 1);
    EXPECT_NEAR(k_Pi, p.GetArea().GetValue(), 1e-12);
    EXPECT_TRUE(p.GetBBox().IsEqualTo(Box::FromCorners(2, 3, 4, 5), Unit(1e-12)));
}

TEST_F(ThickArcTest, Rings)
{
    struct Row
    {
        const char* name;
        double width;
        double outer;
        double hole; // 0: none
        bool far;    // far away the circumference's tolerance grows
    };
    const Row rows[] = {
        {"ring", 2, 11, 9, true},
        {"filled_to_the_centre", 20, 20, 0, true},
        // Within the circumference's tolerance of the centre: no hole.
        {"filled_just_short_of_the_centre", 20 - 1e-12, 20 - 0.5e-12, 0, false},
        {"hole_beyond_the_tolerance", 20 - 1e-9, 20 - 0.5e-9, 0.5e-9, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto build = [&](const Vector& v, const Angle& turn)
        {
            return ThickCircleToPolygon_G(
                Circumference(Unit(10), Point(3, 4).GetRotated(RotationAbout(Point(), turn)) + v),
                Unit(row.width));
        };
        const PolygonWithHoles ring = build(Vector(), k_Angle_0);
        ExpectValidRegion(ring, row.name);
        EXPECT_TRUE(ring.GetBBox().IsEqualTo(
            Box::FromCorners(3 - row.outer, 4 - row.outer, 3 + row.outer, 4 + row.outer),
            Unit(1e-12)));
        EXPECT_EQ(row.hole > 0 ? 1 : 0, HoleCount(ring));
        EXPECT_NEAR(k_Pi * (row.outer * row.outer - row.hole * row.hole), ring.GetArea().GetValue(),
                    1e-10);
        if (row.far)
            ExpectInvariant(build, row.name, false);
    }

    ExpectAssert("ThickArc", "half_width >= epsilon", 1);
    EXPECT_EQ(1, HoleCount(ThickCircleToPolygon_G(Circumference(Unit(10), Point()), Unit(0))));
}

// The entry's dispatch, each row against the builder it must reach.
TEST_F(ThickArcTest, EntryDispatch)
{
    const Point o(1, 2);
    const Arc quarter = CcwArc(o, 10, 30, 90);
    const Arc flat(Segment(Point(0, 0), Point(10, 0)), Unit(-1e-10));
    const Arc circle(Circumference(Unit(10), o), k_Azimuth_0, k_CCW);

    const PolygonWithHoles straight =
        ThickArcToPolygons_G(flat, Unit(2), 1, Unit(4), 0, Unit(1e-9));
    EXPECT_TRUE(
        NearArcs(ThickSegmentToPolygon_G(Segment(Point(0, 0), Point(10, 0)), Unit(2), 1, Unit(4), 0)
                     .GetArcs(),
                 straight.GetPolygon().GetArcs(), 0));
    EXPECT_FALSE(straight.HasHoles());

    const PolygonWithHoles bare = ThickArcToPolygons_G(quarter, Unit(0), 1, Unit(0), 1, Unit(1e-9));
    EXPECT_EQ(std::vector<Arc>({quarter, quarter.GetReversed()}), bare.GetPolygon().GetArcs());
    EXPECT_EQ(0, bare.GetArea().GetValue());

    for (const Arc& c : {circle, circle.GetReversed()})
    {
        const PolygonWithHoles ring = ThickArcToPolygons_G(c, Unit(2), 0, Unit(2), 1, Unit(1e-9));
        ExpectValidRegion(ring, "ring");
        EXPECT_EQ(1, HoleCount(ring));
        EXPECT_NEAR(k_Pi * (121 - 81), ring.GetArea().GetValue(), 1e-10);
    }
    // A tapered full circle: the ring of the mean width.
    const PolygonWithHoles tapered =
        ThickArcToPolygons_G(circle, Unit(1), 0, Unit(3), 0, Unit(1e-9));
    EXPECT_NEAR(k_Pi * (121 - 81), tapered.GetArea().GetValue(), 1e-10);

    // A clockwise arc is its reversal with the ends' widths and caps swapped.
    const PolygonWithHoles ccw = ThickArcToPolygons_G(quarter, Unit(1), 0, Unit(3), 1, Unit(1e-9));
    const PolygonWithHoles cw =
        ThickArcToPolygons_G(quarter.GetReversed(), Unit(3), 1, Unit(1), 0, Unit(1e-9));
    EXPECT_EQ(ccw.GetPolygon().GetArcs(), cw.GetPolygon().GetArcs());
}

// Constant widths: an annular sector of area width x centre-line length, plus
// a half disc for each round cap.
TEST_F(ThickArcTest, ConstantWidthSectors)
{
    struct Row
    {
        const char* name;
        double sweep;
        double width;
        int cap;
    };
    const Row rows[] = {
        {"small", 30, 2, 1},    {"quarter", 90, 2, 0}, {"half", 180, 4, 1},  {"big", 270, 2, 0},
        {"cw_big", -300, 1, 1}, {"thin", 10, 1e-6, 0}, {"wide", 120, 19, 1},
    };
    const double radius = 10;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto build = [&](const Vector& v, const Angle& turn)
        {
            Arc c = CcwArc(Point(5, -7), radius, 40, std::fabs(row.sweep));
            if (row.sweep < 0)
                c = c.GetReversed();
            c = c.GetRotated(RotationAbout(Point(), turn)).GetTranslated(v);
            return ThickArcToPolygons_G(c, Unit(row.width), row.cap, Unit(row.width), row.cap,
                                        Unit(k_Accuracy));
        };
        const PolygonWithHoles region = build(Vector(), k_Angle_0);
        ExpectValidRegion(region, row.name);
        EXPECT_FALSE(region.HasHoles());
        const double h = row.width / 2;
        const double length = radius * std::fabs(row.sweep) * k_Pi / 180;
        const double caps = row.cap == 1 ? 0 : k_Pi * h * h;
        EXPECT_NEAR(row.width * length + caps, region.GetArea().GetValue(), 1e-10);
        EXPECT_EQ(4, region.GetPolygon().GetPolyArc().size());
        ExpectInvariant(build, row.name);
    }
}

// The outline's edges and their shapes.
TEST_F(ThickArcTest, OutlineEdges)
{
    const Arc c = CcwArc(Point(), 10, 0, 90);
    const ThickArcOutline round = GetThickArcOutline_G(c, Unit(2), 0, Unit(2), 2, Unit(k_Accuracy));
    EXPECT_SAME_POINT(Point(9, 0), round.m_StartEdge.GetStart());
    EXPECT_SAME_POINT(Point(11, 0), round.m_StartEdge.GetEnd());
    EXPECT_EQ(-1, round.m_StartEdge.GetHeight());
    EXPECT_EQ(-1, round.m_EndEdge.GetHeight());
    EXPECT_NEAR(0, round.m_StartEdge.GetMiddlePoint().m_X - 10, 1e-15);
    EXPECT_NEAR(-1, round.m_StartEdge.GetMiddlePoint().m_Y, 1e-15);
    EXPECT_TRUE(round.m_OutsideEdge.IsCCW());
    EXPECT_FALSE(round.m_InsideEdge.IsCCW());
    EXPECT_NEAR(11, round.m_OutsideEdge.GetRadius().GetValue(), 1e-12);
    EXPECT_NEAR(9, round.m_InsideEdge.GetRadius().GetValue(), 1e-12);

    // A straight cap code, or a half width within the accuracy, is straight.
    const ThickArcOutline flat =
        GetThickArcOutline_G(c, Unit(2), 1, Unit(1e-9), 0, Unit(k_Accuracy));
    EXPECT_EQ(0, flat.m_StartEdge.GetHeight());
    EXPECT_EQ(0, flat.m_EndEdge.GetHeight());

    // A zero start width: a pointed start, three edges.
    const ThickArcOutline pointed =
        GetThickArcOutline_G(c, Unit(0), 0, Unit(2), 0, Unit(k_Accuracy));
    EXPECT_EQ(3, pointed.GetEdges().size());
    EXPECT_SAME_POINT(Point(10, 0), pointed.m_OutsideEdge.GetStart());
    ExpectValidPolygon(ThickArcOutlineToPolygon_G(pointed), "pointed");

    // Different widths: both sides leave the narrower end square to its
    // radius, whichever end that is.
    for (const bool start_narrow : {true, false})
    {
        SCOPED_TRACE(start_narrow);
        const ThickArcOutline tapered = GetThickArcOutline_G(
            c, Unit(start_narrow ? 1 : 3), 1, Unit(start_narrow ? 3 : 1), 1, Unit(k_Accuracy));
        const Vector radial = start_narrow ? Vector(1, 0) : Vector(0, 1);
        const Vector outside = start_narrow ? tapered.m_OutsideEdge.GetStartTangentVector()
                                            : tapered.m_OutsideEdge.GetEndTangentVector();
        const Vector inside = start_narrow ? tapered.m_InsideEdge.GetEndTangentVector()
                                           : tapered.m_InsideEdge.GetStartTangentVector();
        EXPECT_NEAR(0, radial.GetScalarProductWith(outside) / outside.GetLength().GetValue(),
                    1e-12);
        EXPECT_NEAR(0, radial.GetScalarProductWith(inside) / inside.GetLength().GetValue(), 1e-12);
        ExpectValidPolygon(ThickArcOutlineToPolygon_G(tapered), "tapered");
    }
}

// The preconditions report their texts and the construction goes on.
TEST_F(ThickArcTest, OutlinePreconditions)
{
    const Arc c = CcwArc(Point(), 10, 0, 90);
    struct Row
    {
        const char* expression;
        Arc arc;
        double ws;
        double we;
    };
    const Row rows[] = {
        {"!center_arc.IsSegment(accuracy, NULL)", Arc(Point(0, 0), Point(1, 0)), 1, 1},
        {"center_arc.IsCCW()", c.GetReversed(), 1, 1},
        {"start_width >= 0 && end_width >= 0", c, -1, 1},
        {"start_width > 0 || end_width > 0", c, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.expression);
        ExpectAssert("ThickArc", row.expression, 1);
        // A straight centre has no circle to build on.
        if (std::string(row.expression) == "!center_arc.IsSegment(accuracy, NULL)")
        {
            ExpectAssert("ThickArc", "center_arc.IsCCW()", 1);
            ExpectAssert("Arc", "m_Height != k_NullUnit");
        }
        GetThickArcOutline_G(row.arc, Unit(row.ws), 1, Unit(row.we), 1, Unit(k_Accuracy));
        m_Recorder.Verify();
    }
    ExpectAssert("ThickArc", "max_width > 0", 1);
    ExpectAssert("ThickArc", "start_width > 0 || end_width > 0", 1);
    ThickCcwArcToPolygons_G(c, Unit(0), 1, Unit(0), 1, Unit(k_Accuracy));
}

// A thick arc sweeping almost a full turn whose round caps overlap: the caps
// cross twice, and the region is one outline with one hole. The oracle is the
// swept region itself: the annular sector and the two half discs.
TEST_F(ThickArcTest, CapsCrossingTwiceLeaveOneHole)
{
    const double radius = 10;
    const double h = 2;
    const double sweep = 350;
    const auto build = [&](const Vector& v, const Angle& turn)
    {
        const Arc c = CcwArc(Point(), radius, 0, sweep)
                          .GetRotated(RotationAbout(Point(), turn))
                          .GetTranslated(v);
        return ThickArcToPolygons_G(c, Unit(2 * h), 0, Unit(2 * h), 0, Unit(k_Accuracy));
    };
    const PolygonWithHoles region = build(Vector(), k_Angle_0);
    ExpectValidRegion(region, "ring");
    ASSERT_EQ(1, HoleCount(region));
    ExpectInvariant(build, "ring");

    const double end_angle = sweep * k_Pi / 180;
    const Point start(radius, 0);
    const Point end(radius * std::cos(end_angle), radius * std::sin(end_angle));
    const Vector start_tangent(0, 1);
    const Vector end_tangent(-std::sin(end_angle), std::cos(end_angle));
    const auto swept = [&](const Point& q)
    {
        const double r = q.GetVector().GetLength().GetValue();
        double phi = std::atan2(q.m_Y, q.m_X);
        if (phi < 0)
            phi += 2 * k_Pi;
        if (phi <= end_angle && std::fabs(r - radius) <= h)
            return true;
        if ((q - start).GetLength().GetValue() <= h &&
            (q - start).GetScalarProductWith(start_tangent) <= 0)
            return true;
        return (q - end).GetLength().GetValue() <= h &&
               (q - end).GetScalarProductWith(end_tangent) >= 0;
    };
    int mismatches = 0;
    int inside = 0;
    const int n = 200;
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < n; ++j)
        {
            // Off the axes and the caps' ends, so that no sample lies on an edge.
            const Point q(-12.5 + 25.0 * (i + 0.377) / n, -12.5 + 25.0 * (j + 0.613) / n);
            const int relation = region.GetRelationTo(q, Unit(k_Accuracy));
            ASSERT_NE(3, relation);
            const bool in = relation == 2;
            inside += in;
            mismatches += in != swept(q);
        }
    }
    EXPECT_EQ(0, mismatches);
    EXPECT_GT(inside, n * n / 3);
}

// Tapered and almost closed, built in halves: the caps of different sizes
// still cross twice and leave one hole.
TEST_F(ThickArcTest, TaperedCapsCrossingTwiceLeaveOneHole)
{
    const auto build = [](const Vector& v, const Angle& turn)
    {
        const Arc c =
            CcwArc(Point(), 10, 0, 350).GetRotated(RotationAbout(Point(), turn)).GetTranslated(v);
        return ThickArcToPolygons_G(c, Unit(3.6), 0, Unit(4), 2, Unit(k_Accuracy));
    };
    const PolygonWithHoles region = build(Vector(), k_Angle_0);
    ExpectValidRegion(region, "tapered ring");
    EXPECT_EQ(1, HoleCount(region));
    // Two arcs on each side, one piece of each cap on the outline and on the hole.
    EXPECT_EQ(4, region.GetPolygon().GetPolyArc().size());
    ExpectInvariant(build, "tapered ring");
    // More than the band of the narrower width, less than the full annulus of
    // the wider one.
    const double area = region.GetArea().GetValue();
    EXPECT_GT(area, 3.6 * 10 * 350 * k_Pi / 180);
    EXPECT_LT(area, k_Pi * (12 * 12 - 8 * 8));
}

// When half the larger width reaches the radius the inner side vanishes: the
// caps cross once and the outline is cut there.
TEST_F(ThickArcTest, VanishedInnerSide)
{
    struct Row
    {
        const char* name;
        double radius;
        double sweep;
        double width;
        double area;
    };
    const Row rows[] = {
        // Straight caps crossing at the centre: the quarter disc of the outer radius.
        {"caps_cross_inside", 1, 90, 4, 9 * k_Pi / 4},
        // The inner points both fall on the centre: cut at their midpoint.
        {"caps_meet_at_their_ends", 2, 90, 4, 4 * k_Pi},
        {"no_crossing", 2, 60, 4, 16 * k_Pi / 6},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto build = [&](const Vector& v, const Angle& turn)
        {
            const Arc c = CcwArc(Point(), row.radius, 0, row.sweep)
                              .GetRotated(RotationAbout(Point(), turn))
                              .GetTranslated(v);
            return ThickArcToPolygons_G(c, Unit(row.width), 1, Unit(row.width), 1,
                                        Unit(k_Accuracy));
        };
        const PolygonWithHoles region = build(Vector(), k_Angle_0);
        ExpectValidRegion(region, row.name);
        EXPECT_FALSE(region.HasHoles());
        EXPECT_NEAR(row.area, region.GetArea().GetValue(), 1e-9);
        ExpectInvariant(build, row.name);
    }

    // Straight caps on one line overlap along a piece: reported, and cut at
    // its middle, which leaves the half disc.
    ExpectAssert("ThickArc", "intersections.front().IsPoint (NULL, &p)", 1);
    const PolygonWithHoles half =
        ThickArcToPolygons_G(CcwArc(Point(), 1, 0, 180), Unit(4), 1, Unit(4), 1, Unit(k_Accuracy));
    ExpectValidRegion(half, "half");
    EXPECT_NEAR(4.5 * k_Pi, half.GetArea().GetValue(), 1e-9);
}

// Tapered arcs against the swept region of the linearly widening pen, sampled
// densely: the sides are circular arcs that stand in for the spirals, and
// they keep within a quarter of the half widths' difference of them.
TEST_F(ThickArcTest, TaperedArcsFollowTheSweptRegion)
{
    struct Row
    {
        const char* name;
        double radius;
        double sweep;
        double ws;
        double we;
        double deviation; // the bound, in half widths' differences
    };
    const Row rows[] = {
        {"gentle", 10, 90, 1, 2, 0.25},
        {"narrowing", 10, 90, 3, 1, 0.25},
        {"pointed_start", 10, 120, 0, 4, 0.25},
        // The width grows faster than the arc bends away: squared at the
        // narrower end, the outside edge would loop back round it.
        {"steep_short", 10, 10, 1, 4, 0.4},
        {"steep_short_narrowing", 10, 10, 4, 1, 0.4},
        // Beyond a half turn: built in halves, each side closer to its spiral.
        {"pointed_end_big", 10, 270, 3, 0, 0.1},
        {"almost_closed", 10, 340, 1, 2, 0.1},
        {"steep_almost_closed", 10, 340, 1, 3, 0.1},
        {"pointed_almost_closed", 10, 350, 0, 3, 0.1},
        // The straight inside edge cuts across the spiral towards the centre.
        {"wide_inner_vanishing", 3, 100, 1, 6, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto build = [&](const Vector& v, const Angle& turn)
        {
            const Arc c = CcwArc(Point(), row.radius, 0, row.sweep)
                              .GetRotated(RotationAbout(Point(), turn))
                              .GetTranslated(v);
            return ThickArcToPolygons_G(c, Unit(row.ws), 1, Unit(row.we), 1, Unit(k_Accuracy));
        };
        const PolygonWithHoles region = build(Vector(), k_Angle_0);
        const bool cusps = row.ws == 0 || row.we == 0;
        ExpectValidRegion(region, row.name, cusps);
        ExpectInvariant(build, row.name, true, cusps);

        const double hs = row.ws / 2;
        const double he = row.we / 2;
        const double theta = row.sweep * k_Pi / 180;
        const double reach = row.radius + std::max(hs, he) + 1;
        // Samples off the cap rays (the caps are exact) where the region and
        // the swept region disagree must lie within the bound of a spiral
        // side, measured radially.
        const double ray_margin = 1e-9;
        double worst = 0;
        int inside = 0;
        const int n = 160;
        for (int i = 0; i < n; ++i)
        {
            for (int j = 0; j < n; ++j)
            {
                const Point q(-reach + 2 * reach * (i + 0.377) / n,
                              -reach + 2 * reach * (j + 0.613) / n);
                const double r = q.GetVector().GetLength().GetValue();
                double phi = std::atan2(q.m_Y, q.m_X);
                if (phi < 0)
                    phi += 2 * k_Pi;
                const bool in = region.GetRelationTo(q, Unit(k_Accuracy)) != 0;
                inside += in;
                if (phi > theta)
                {
                    const double past = std::min(phi - theta, 2 * k_Pi - phi);
                    if (r * std::sin(std::min(past, k_Pi / 2)) >= ray_margin)
                    {
                        EXPECT_FALSE(in) << "past the caps at (" << q.m_X << ", " << q.m_Y << ")";
                    }
                    continue;
                }
                if (r * std::sin(std::min(phi, k_Pi / 2)) < ray_margin ||
                    r * std::sin(std::min(theta - phi, k_Pi / 2)) < ray_margin)
                    continue;
                // The vanishing inner side leaves the part beyond the centre out.
                if (row.radius <= std::max(hs, he) && r < std::max(hs, he) - row.radius)
                    continue;
                const double half = hs + (he - hs) * phi / theta;
                const double off = std::fabs(r - row.radius) - half;
                if ((off < 0) != in)
                    worst = std::max(worst, std::fabs(off));
            }
        }
        EXPECT_LE(worst, row.deviation * std::fabs(he - hs)) << worst / std::fabs(he - hs);
        EXPECT_GT(inside, 100);
    }
}
} // namespace
} // namespace geom
