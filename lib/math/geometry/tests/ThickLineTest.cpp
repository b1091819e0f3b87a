// Thick lines: caps, areas against closed forms by joint code and cap style,
// the outline's distance from the centre line, mitre limits, short end pieces
// and the reported fallbacks, under translation far out, quarter turns and
// reversed travel.
#include "math/geometry/ThickLine.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/RotationAbout.h"

#include "math/geometry/tests/ArcOracle.h"
#include "math/geometry/tests/PolyArcChecks.h"
#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using ThickLineTest = kstest::AssertTest;

constexpr double k_Pi = std::numbers::pi;
constexpr double k_Accuracy = 1e-9;
// The mitre limit of thick lines in half widths.
constexpr double k_MitreFactor = 1.41421356237309;

// The open chain through the points, straight.
std::vector<Arc> Chain(const std::vector<Point>& points)
{
    std::vector<Arc> arcs;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        arcs.push_back(Arc(points[i], points[i + 1]));
    return arcs;
}

// The part of the circle from one angle (degrees) to the other.
Arc CircleArc(const Point& c, double r, double from, double to, Direction dir)
{
    return Arc(Circumference(c, r), Azimuth(k_Degrees, from), Azimuth(k_Degrees, to), dir);
}

// Every outline arc whose ends and middle lie at half the width from the
// centre line is a side (or a round cap) and lies there all along (dense
// samples, distances in 256-bit arithmetic); every other arc (a flat or
// square cap, a joint) stays within `limit` of the centre line.
::testing::AssertionResult LiesAtHalfWidth(const std::vector<Arc>& centre, const Polygon& polygon,
                                           double width, double limit, double tolerance)
{
    constexpr int k_Samples = 32;
    const double half = width * 0.5;
    std::ostringstream errors;
    const std::vector<Arc> outline = polygon.GetArcs();
    for (std::size_t k = 0; k < outline.size(); ++k)
    {
        const Arc& a = outline[k];
        const auto at_half = [&](const Point& p)
        { return std::fabs(oracle::ChainDistance(centre, p) - half) <= tolerance; };
        const bool side =
            at_half(a.GetStart()) && at_half(a.GetEnd()) && at_half(a.GetPointAt(0.5));
        for (int i = 0; i <= k_Samples; ++i)
        {
            const Point p = a.GetPointAt(static_cast<double>(i) / k_Samples);
            const double got = oracle::ChainDistance(centre, p);
            if (side && std::fabs(got - half) > tolerance)
                errors << "side arc " << k << " at rate " << i << "/" << k_Samples << " lies "
                       << got << " away; ";
            if (!side && got > limit + tolerance)
                errors << "arc " << k << " reaches " << got << "; ";
        }
    }
    if (errors.tellp() > 0)
        return ::testing::AssertionFailure() << errors.str();
    return ::testing::AssertionSuccess();
}

// What the invariance checks compare.
struct Signature
{
    int arcs;
    double area, length;
    Box box;
};

Signature SignatureOf(const Polygon& polygon)
{
    Signature s{static_cast<int>(polygon.GetPolyArc().size()), 0, 0, polygon.GetBBox()};
    s.area = polygon.GetPolyArc().GetArea().GetValue();
    for (const Arc& a : polygon.GetArcs())
        s.length += a.GetLength().GetValue();
    return s;
}

// Equal up to the tolerance; the expected box taken through `to_actual`
// (box corners are exact for translations and quarter turns of the input, up
// to the rounding of coordinates far out).
template <typename BoxMap>
::testing::AssertionResult SameSignature(const Signature& expected, const Signature& actual,
                                         bool same_arcs, BoxMap to_actual, double tolerance)
{
    std::ostringstream errors;
    if (same_arcs && expected.arcs != actual.arcs)
        errors << "arcs " << actual.arcs << " instead of " << expected.arcs << "; ";
    const double scale = 1 + expected.length;
    if (std::fabs(expected.area - actual.area) > tolerance * scale * scale)
        errors << "area " << actual.area << " instead of " << expected.area << "; ";
    if (std::fabs(expected.length - actual.length) > tolerance * scale)
        errors << "length " << actual.length << " instead of " << expected.length << "; ";
    const Box moved = to_actual(expected.box);
    const double far = std::max({std::fabs(moved.GetMin().m_X), std::fabs(moved.GetMax().m_X),
                                 std::fabs(moved.GetMin().m_Y), std::fabs(moved.GetMax().m_Y)});
    if (!moved.IsEqualTo(actual.box, tolerance * scale + 8 * far * 0x1p-52))
        errors << "box differs; ";
    if (errors.tellp() > 0)
        return ::testing::AssertionFailure() << errors.str();
    return ::testing::AssertionSuccess();
}

// Centre lines of the table.
const Point k_O(0, 0);
const std::vector<Arc> k_Straight = {Arc(Point(0, 0), Point(10, 0))};
const std::vector<Arc> k_Quarter = {CircleArc(k_O, 10, 0, 90, k_CCW)};
const std::vector<Arc> k_CwQuarter = {CircleArc(k_O, 10, 90, 0, k_CW)};
const std::vector<Arc> k_Ell = Chain({{0, 0}, {10, 0}, {10, 10}});
// The same corner filleted at radius 5, which joint code 3 follows.
const std::vector<Arc> k_RoundedEll = {Arc(Point(0, 0), Point(5, 0)),
                                       CircleArc(Point(5, 5), 5, -90, 0, k_CCW),
                                       Arc(Point(10, 5), Point(10, 10))};
// The corner with its vertex repeated, as drawings often hold it.
const std::vector<Arc> k_EllRepeated = {Arc(Point(0, 0)), Arc(Point(0, 0), Point(10, 0)),
                                        Arc(Point(10, 0)), Arc(Point(10, 0), Point(10, 10))};
// A first piece shorter than half the width (2 / 2): its cap crosses the
// cap of the next piece, and it goes.
const std::vector<Arc> k_ShortStart = Chain({{0, 0}, {0.5, 0}, {0.5, 10}});
const std::vector<Arc> k_ShortEnd = Chain({{0.5, 10}, {0.5, 0}, {0, 0}});
// A straight piece into a half circle and out again: a tangent chain.
const std::vector<Arc> k_Hook = {Arc(Point(0, 0), Point(10, 0)),
                                 Arc(Segment(Point(10, 0), Point(10, 8)), -4),
                                 Arc(Point(10, 8), Point(4, 8))};

// Arcs of alternating sense on unit chords with heights 0.2, tangent at
// every joint; each is 0.725 x 4 atan (0.4) long.
std::vector<Arc> WavyLine(int n)
{
    std::vector<Arc> arcs;
    for (int i = 0; i < n; ++i)
        arcs.push_back(Arc(Segment(Point(i, 0), Point(i + 1, 0)), i % 2 == 0 ? -0.2 : 0.2));
    return arcs;
}
const int k_WavyPieces = 24;
const std::vector<Arc> k_Wavy = WavyLine(k_WavyPieces);
const double k_WavyLength = k_WavyPieces * 0.725 * 4 * std::atan(0.4);
// A board trace: east 2, north-east, east 2, south-east, six times over.
const std::vector<Arc> k_Trace =
    Chain({{0, 0},  {2, 0},  {3, 1},  {5, 1},  {6, 0},  {8, 0},  {9, 1},  {11, 1}, {12, 0},
           {14, 0}, {15, 1}, {17, 1}, {18, 0}, {20, 0}, {21, 1}, {23, 1}, {24, 0}, {26, 0},
           {27, 1}, {29, 1}, {30, 0}, {32, 0}, {33, 1}, {35, 1}, {36, 0}});
const double k_TraceLength = 6 * (4 + 2 * std::sqrt(2.0));

struct Row
{
    const char* name;
    const std::vector<Arc>* centre;
    // The centre line that the sides follow, when it is not the centre.
    const std::vector<Arc>* along;
    double width;
    int joint, cap;
    double area;
    // Farthest reach of caps and joints from the centre line.
    double limit;
    // Reports the row provokes.
    const char* report;
};

// Areas in closed form: a constant-width piece covers width x centre-line
// length; square caps add width x half width each, round caps a half disc.
const double k_R2 = std::sqrt(2.0);
const Row k_Rows[] = {
    {"straight_flat", &k_Straight, nullptr, 2, 0, 0, 20, 1, nullptr},
    {"straight_square", &k_Straight, nullptr, 2, 0, 1, 24, k_R2, nullptr},
    {"straight_round", &k_Straight, nullptr, 2, 0, 2, 20 + k_Pi, 1, nullptr},
    {"quarter_flat", &k_Quarter, nullptr, 2, 0, 0, 2 * 5 * k_Pi, 1, nullptr},
    {"quarter_square", &k_Quarter, nullptr, 2, 1, 1, 10 * k_Pi + 4, k_R2, nullptr},
    {"quarter_round", &k_Quarter, nullptr, 2, 3, 2, 10 * k_Pi + k_Pi, 1, nullptr},
    {"cw_quarter_round", &k_CwQuarter, nullptr, 1, 0, 2, 5 * k_Pi + 0.25 * k_Pi, 0.5, nullptr},
    {"hook_round", &k_Hook, nullptr, 1, 0, 2, 16 + 4 * k_Pi + 0.25 * k_Pi, 0.5, nullptr},
    // The mitre corner of a right angle adds as much as the inner corner loses.
    {"ell_mitre", &k_Ell, nullptr, 2, 0, 0, 40, k_R2, nullptr},
    // The cut across the mitre lies 2.4 from its point: ((2 d) / s) x 0.6 / c.
    {"ell_cut_mitre", &k_Ell, nullptr, 2, 1, 0, 40 - 0.5 * 2.4 * 2.4, k_R2, nullptr},
    // The corner filleted at 2.5 x 2: the centre line is 10 + 5 pi / 2 long.
    {"ell_fillet", &k_Ell, &k_RoundedEll, 2, 3, 0, 2 * (10 + 2.5 * k_Pi), 1, nullptr},
    {"ell_fillet_repeated_vertices", &k_EllRepeated, &k_RoundedEll, 2, 3, 0, 2 * (10 + 2.5 * k_Pi),
     1, nullptr},
    {"ell_mitre_repeated_vertices", &k_EllRepeated, nullptr, 2, 0, 0, 40, k_R2, nullptr},
    {"joint_code_2_is_mitre", &k_Ell, nullptr, 2, 2, 0, 40, k_R2,
     "!\"ComputeThickLinePolygonFast_G invalid joint type\""},
    {"cap_style_5_is_flat", &k_Straight, nullptr, 2, 0, 5, 20, 1,
     "!\"ComputeThickLinePolygonFast_G invalid cap style\""},
    // Mitred bends cover width x length too; their points lie 0.25 / cos 22.5
    // degrees from the vertex, within the mitre limit.
    {"trace_mitre_round", &k_Trace, nullptr, 0.5, 0, 2, 0.5 * k_TraceLength + k_Pi / 16,
     0.25 / std::cos(k_Pi / 8), nullptr},
    {"wavy_round", &k_Wavy, nullptr, 0.3, 0, 2, 0.3 * k_WavyLength + k_Pi * 0.0225, 0.15, nullptr},
    {"wavy_filleted_flat", &k_Wavy, nullptr, 0.3, 3, 0, 0.3 * k_WavyLength, 0.15, nullptr},
    {"short_start_dropped", &k_ShortStart, nullptr, 2, 0, 0, 20, 1, nullptr},
    {"short_end_dropped", &k_ShortEnd, nullptr, 2, 0, 0, 20, 1, nullptr},
};

Polygon Thick(const Row& row, const std::vector<Arc>& centre)
{
    Polygon out(Point(1, 2));
    EXPECT_TRUE(ComputeThickLinePolygonFast_G(centre, Unit(row.width), Unit(k_Accuracy), row.joint,
                                              row.cap, out))
        << row.name;
    return out;
}

TEST_F(ThickLineTest, AreasAndDistancesByJointAndCap)
{
    for (const Row& row : k_Rows)
    {
        if (row.report)
            ExpectAssert("ThickLine", row.report);
        const Polygon p = Thick(row, *row.centre);
        EXPECT_VALID_POLYGON(p, Unit(k_Accuracy)) << row.name;
        EXPECT_NEAR(p.GetPolyArc().GetArea().GetValue(), row.area, 1e-9) << row.name;
        const std::vector<Arc>& along = row.along ? *row.along : *row.centre;
        EXPECT_TRUE(LiesAtHalfWidth(along, p, row.width, row.limit, 1e-9)) << row.name;
    }
}

// Far out, turned by quarter turns and walked backwards, each row gives the
// same outline; the reversed chain may start its fillets elsewhere, so only
// its arc count may differ.
TEST_F(ThickLineTest, Invariances)
{
    const Vector far(3e7, -7e6);
    for (const Row& row : k_Rows)
    {
        if (row.report)
            ExpectAssert("ThickLine", row.report);
        const Signature expected = SignatureOf(Thick(row, *row.centre));

        std::vector<Arc> moved;
        for (const Arc& a : *row.centre)
            moved.push_back(a.GetTranslated(far));
        const Polygon shifted = Thick(row, moved);
        EXPECT_VALID_CHAIN(shifted.GetPolyArc(), k_Closed) << row.name;
        EXPECT_TRUE(SameSignature(
            expected, SignatureOf(shifted), true,
            [&](const Box& b) { return Box(b.GetMin() + far, b.GetMax() + far); }, 1e-8))
            << row.name << " far out";

        for (int quarter = 1; quarter < 4; ++quarter)
        {
            const RotationAbout turn(k_O, Angle(k_Quadrants, quarter));
            std::vector<Arc> turned;
            for (const Arc& a : *row.centre)
                turned.push_back(a.GetRotated(turn));
            const Polygon p = Thick(row, turned);
            EXPECT_VALID_POLYGON(p, Unit(k_Accuracy)) << row.name << " turn " << quarter;
            const auto turn_box = [&](const Box& b)
            {
                const Point c1 = b.GetMin().GetRotated(turn);
                const Point c2 = b.GetMax().GetRotated(turn);
                return Box(Point(std::min(c1.m_X, c2.m_X), std::min(c1.m_Y, c2.m_Y)),
                           Point(std::max(c1.m_X, c2.m_X), std::max(c1.m_Y, c2.m_Y)));
            };
            EXPECT_TRUE(SameSignature(expected, SignatureOf(p), true, turn_box, 1e-12))
                << row.name << " turn " << quarter;
        }

        const Polygon reversed = Thick(row, GetReversedPolyArcSequence_G(*row.centre));
        EXPECT_VALID_POLYGON(reversed, Unit(k_Accuracy)) << row.name << " reversed";
        EXPECT_TRUE(SameSignature(
            expected, SignatureOf(reversed), row.joint != 3, [](const Box& b) { return b; }, 1e-12))
            << row.name << " reversed";
    }
}

// The outline of a straight piece starts at the left start point and runs
// counter-clockwise; flat caps give exactly the rectangle's corners.
TEST_F(ThickLineTest, FlatRectangleCorners)
{
    Polygon p;
    ASSERT_TRUE(ComputeThickLinePolygonFast_G(k_Straight, Unit(2), Unit(0), 0, 0, p));
    const std::vector<Arc> arcs = p.GetArcs();
    ASSERT_EQ(arcs.size(), 4u);
    const Point corners[] = {{0, 1}, {0, -1}, {10, -1}, {10, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_SAME_POINT(corners[i], arcs[i].GetStart()) << i;
        EXPECT_EQ(arcs[i].GetHeight(), Unit(0)) << i;
    }
}

TEST_F(ThickLineTest, CapsByStyle)
{
    const Arc east(Point(0, 0), Point(10, 0));
    struct CapRow
    {
        const char* name;
        double width;
        int style;
        std::vector<Point> points;
        double height;
    };
    const CapRow rows[] = {
        {"flat", 2, 0, {{0, 1}, {0, -1}}, 0},
        {"square", 2, 1, {{0, 1}, {-1, 1}, {-1, -1}, {0, -1}}, 0},
        {"round", 2, 2, {{0, 1}, {0, -1}}, -1},
        {"width_0", 0, 2, {}, 0},
        {"unknown_style", 2, 3, {}, 0},
    };
    ExpectAssert("ThickLine", "!\"There is something to do here!\"", 1);
    for (const CapRow& row : rows)
    {
        const std::vector<Arc> cap = GetThickLineCap_G(Unit(row.width), east, row.style);
        ASSERT_EQ(cap.size() + (row.points.empty() ? 0 : 1), row.points.size()) << row.name;
        for (std::size_t i = 0; i < cap.size(); ++i)
        {
            EXPECT_SAME_POINT(row.points[i], cap[i].GetStart()) << row.name << i;
            EXPECT_SAME_POINT(row.points[i + 1], cap[i].GetEnd()) << row.name << i;
            EXPECT_EQ(cap[i].GetHeight(), Unit(row.height)) << row.name << i;
        }
    }
    // The round cap bulges backwards, away from the piece.
    const std::vector<Arc> round = GetThickLineCap_G(Unit(2), east, 2);
    EXPECT_NEAR(round.front().GetPointAt(0.5).m_X, -1, 1e-15);
}

// A right angle keeps its sharp mitre corner; a 10-degree hairpin is cut
// where the mitre limit lies, width x 1.41421356237309 x 0.5 from the vertex.
// Its legs are long enough for the inner sides to cross before the ends.
TEST_F(ThickLineTest, MitreCornerAndHairpinCut)
{
    Polygon corner;
    ASSERT_TRUE(ComputeThickLinePolygonFast_G(k_Ell, Unit(2), Unit(k_Accuracy), 0, 0, corner));
    bool sharp = false;
    for (const Arc& a : corner.GetArcs())
        sharp = sharp || a.GetEnd().IsEqualTo(Point(11, -1), Unit(1e-12));
    EXPECT_TRUE(sharp);

    const double angle = 10 * k_Pi / 180;
    const Point v(10, 0);
    const std::vector<Arc> hairpin =
        Chain({{-10, 0}, v, {10 - 20 * std::cos(angle), 20 * std::sin(angle)}});
    Polygon cut;
    ASSERT_TRUE(ComputeThickLinePolygonFast_G(hairpin, Unit(2), Unit(k_Accuracy), 0, 0, cut));
    EXPECT_VALID_POLYGON(cut, Unit(k_Accuracy));
    // Outwards along the corner's bisector.
    const Vector bisector = Vector(1 + std::cos(angle), -std::sin(angle)).GetResized(Unit(1));
    double reach = -1;
    for (const Arc& a : cut.GetArcs())
    {
        for (int i = 0; i <= 16; ++i)
            reach = std::max(reach, (a.GetPointAt(i / 16.0) - v).GetScalarProductWith(bisector));
    }
    EXPECT_NEAR(reach, 2 * k_MitreFactor * 0.5, 1e-12);
}

// Corners rounded at width x 2.5: the sides of the filleted corner are arcs
// of radius 2.5 x width plus and minus half the width.
TEST_F(ThickLineTest, FilletedCornerRadii)
{
    Polygon p;
    ASSERT_TRUE(ComputeThickLinePolygonFast_G(k_Ell, Unit(2), Unit(k_Accuracy), 3, 0, p));
    std::vector<double> radii;
    for (const Arc& a : p.GetArcs())
    {
        if (a.GetHeight() != 0)
            radii.push_back(a.GetRadius().GetValue());
    }
    ASSERT_EQ(radii.size(), 2u);
    std::sort(radii.begin(), radii.end());
    EXPECT_NEAR(radii[0], 4, 1e-12);
    EXPECT_NEAR(radii[1], 6, 1e-12);
}

TEST_F(ThickLineTest, EmptyChain)
{
    Polygon p(Point(1, 1));
    EXPECT_FALSE(ComputeThickLinePolygonFast_G({}, Unit(2), Unit(0), 0, 0, p));
    EXPECT_TRUE(p.empty());
    std::vector<Arc> out = k_Straight;
    EXPECT_FALSE(ComputeThickLineOutline_G({}, Unit(2), Unit(0), 2, 0, out));
    EXPECT_TRUE(out.empty());
}
} // namespace
} // namespace geom
