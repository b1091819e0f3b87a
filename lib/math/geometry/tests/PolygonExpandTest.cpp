// Polygon expansion: closed forms for squares and circles, far translations, the degenerate
// inputs, and repaired expansions of notched outlines against Boost.Geometry's buffer.
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Circle.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/tests/PolygonChecks.h"

// The library's envelope code trips g++'s flow analysis; the warning is not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#pragma GCC diagnostic pop
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using PolygonExpandTest = kstest::AssertTest;
namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
using BoostPolygon = bg::model::polygon<BoostPoint>;
using BoostRegions = bg::model::multi_polygon<BoostPolygon>;

Polygon Rect(double x0, double y0, double x1, double y1)
{
    return Polygon(Box::FromCorners(x0, y0, x1, y1), k_NullUnit);
}

struct ExpandCase
{
    std::string name;
    Polygon polygon;
    double by;
    bool remove;
    int type;
    double parameter;
    double area;
    Box box;
};

std::vector<ExpandCase> ExpandCases()
{
    const Polygon square = Rect(0, 0, 1, 1);
    const Box grown = Box::FromCorners(-0.5, -0.5, 1.5, 1.5);
    const double quarter_discs = M_PI * 0.25;
    return {
        // Quarter circles of radius 0.5 around the corners.
        {"square_round", square, 0.5, false, 0, 0, 1 + 2 + quarter_discs, grown},
        {"square_round_repaired", square, 0.5, true, 0, 0, 1 + 2 + quarter_discs, grown},
        {"square_bevel", square, 0.5, false, 1, 0, 1 + 2 + 0.5, grown},
        {"square_mitre", square, 0.5, true, 2, 10, 4, grown},
        {"circle", Polygon(Circle(Point(1, 1), Unit(2))), 1, false, 0, 0, 9 * M_PI,
         Box::FromCorners(-2, -2, 4, 4)},
        {"circle_repaired", Polygon(Circle(Point(1, 1), Unit(2))), 1, true, 0, 0, 9 * M_PI,
         Box::FromCorners(-2, -2, 4, 4)},
        {"by_zero", square, 0, true, 0, 0, 1, Box::FromCorners(0, 0, 1, 1)},
        // A point grows into the disc around it.
        {"point", Polygon(Point(3, 4)), 2, false, 0, 0, 4 * M_PI, Box::FromCorners(1, 2, 5, 6)},
    };
}

class Expand : public kstest::AssertTestWithParam<ExpandCase>
{
};

TEST_P(Expand, MatchesTheClosedForm)
{
    const ExpandCase& c = GetParam();
    for (const Vector offset : {Vector(0, 0), Vector(1e6, -3e6), Vector(-7e8, 2e8)})
    {
        SCOPED_TRACE(offset.m_X);
        // The accuracy follows the coordinates' spacing: a few units in the
        // last place.
        const double far = std::abs(offset.m_X);
        const Unit accuracy(1e-9 + 4e-15 * far);
        const PolygonWithHoles expanded =
            (c.polygon + offset).Expand(Unit(c.by), accuracy, c.remove, false, c.type, c.parameter);
        EXPECT_TRUE(IsValidRegion(expanded, accuracy));
        EXPECT_FALSE(expanded.HasHoles());
        EXPECT_NEAR(c.area, expanded.GetArea().GetValue(), 1e-14 * far + 1e-12);
        const Box box = expanded.GetBBox();
        const Box expected = c.box.GetTranslated(offset);
        EXPECT_TRUE(box.GetExpanded(accuracy).GetRelationTo(expected, k_NullUnit) == 2 &&
                    expected.GetExpanded(accuracy).GetRelationTo(box, k_NullUnit) == 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Expand, ::testing::ValuesIn(ExpandCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(PolygonExpandTest, ByZeroAndEmptyGiveThePolygonItself)
{
    const Polygon square = Rect(0, 0, 1, 1);
    EXPECT_EQ(square.GetArcs(),
              square.Expand(k_NullUnit, Unit(1e-9), true, false, 0, 0).GetPolygon().GetArcs());
    EXPECT_TRUE(Polygon().Expand(Unit(1), Unit(1e-9), true, false, 0, 0).empty());
    ExpectAssert("PolygonExpand", "by >= 0 && accuracy >= 0", 1);
    square.Expand(Unit(-0.25), Unit(1e-9), true, false, 0, 0);
}

BoostRegions ToBoost(const std::vector<Point>& pts)
{
    BoostPolygon polygon;
    for (const Point& p : pts)
        bg::append(polygon.outer(), BoostPoint(p.m_X, p.m_Y));
    bg::correct(polygon);
    return BoostRegions{polygon};
}

// The region grown by the distance with round corners, from an independent
// library, compared with the repaired expansion. Its round corners are
// chords of at most twice 2 pi / n each (a corner's turn in whole steps), so
// a corner turning by phi comes out short by at most d^2 phi delta^2 / 12.
constexpr int k_CirclePoints = 4096;

void ExpectAgreesWithBuffer(const std::vector<Point>& pts, double by, int holes)
{
    std::vector<Arc> arcs;
    double turning = 0;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        arcs.emplace_back(pts[i], pts[(i + 1) % n]);
        const Vector in(pts[(i + n - 1) % n], pts[i]);
        const Vector out(pts[i], pts[(i + 1) % n]);
        const double turn = std::atan2(in.GetVectorProductWith(out), in.GetScalarProductWith(out));
        turning += std::max(0.0, turn);
    }
    const Unit accuracy(1e-9);
    const PolygonWithHoles expanded =
        Polygon(arcs, false).Expand(Unit(by), accuracy, true, false, 0, 0);
    EXPECT_TRUE(IsValidRegion(expanded, accuracy));

    BoostRegions grown;
    bg::buffer(ToBoost(pts), grown, bg::strategy::buffer::distance_symmetric<double>(by),
               bg::strategy::buffer::side_straight(),
               bg::strategy::buffer::join_round(k_CirclePoints), bg::strategy::buffer::end_flat(),
               bg::strategy::buffer::point_circle(k_CirclePoints));
    int boost_holes = 0;
    for (const BoostPolygon& p : grown)
        boost_holes += static_cast<int>(p.inners().size());
    EXPECT_EQ(1, grown.size());
    EXPECT_EQ(holes, boost_holes);
    EXPECT_EQ(holes, expanded.GetHoles().size());
    const double delta = 2 * 2 * M_PI / k_CirclePoints;
    const double shortfall = by * by * turning * delta * delta / 12;
    const double area = expanded.GetArea().GetValue();
    const double expected = bg::area(grown);
    // The independent buffer also rounds its side crossings: about 1e-7 of
    // the area either way on these shapes.
    const double rounding = 5e-7 * expected;
    EXPECT_GE(area, expected - rounding);
    EXPECT_LE(area, expected + shortfall + rounding);

    const PolygonWithHoles without_holes =
        Polygon(arcs, false).Expand(Unit(by), accuracy, true, true, 0, 0);
    EXPECT_FALSE(without_holes.HasHoles());
    EXPECT_DOUBLE_EQ(expanded.GetPolygon().GetArea().GetValue(),
                     without_holes.GetArea().GetValue());
}

TEST_F(PolygonExpandTest, RepairedExpansionsAgreeWithAnIndependentBuffer)
{
    const struct
    {
        std::string name;
        std::vector<Point> points; // counter-clockwise
        double by;
        int holes;
    } cases[] = {
        // The slot is narrower than twice the distance and fills up.
        {"slot_fills",
         {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 2}, {4, 2}, {4, 10}, {0, 10}},
         1.5,
         0},
        // The mouth closes and the cavity behind it stays a hole.
        {"cavity_closes",
         {{0, 0},
          {10, 0},
          {10, 10},
          {5.5, 10},
          {5.5, 8},
          {8, 8},
          {8, 2},
          {2, 2},
          {2, 8},
          {4.5, 8},
          {4.5, 10},
          {0, 10}},
         1,
         1},
        // Deep zigzag teeth whose offsets cross far from their own corners.
        {"teeth",
         {{0, 0},
          {12, 0},
          {12, 6},
          {11, 1},
          {10, 6},
          {9, 1},
          {8, 6},
          {7, 1},
          {6, 6},
          {5, 1},
          {4, 6},
          {3, 1},
          {2, 6},
          {1, 1},
          {0, 6}},
         0.8,
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectAgreesWithBuffer(c.points, c.by, c.holes);
    }
}

TEST_F(PolygonExpandTest, RandomStarsAgreeWithAnIndependentBuffer)
{
    // Spiky stars whose spikes lie closer together than twice the distance,
    // so that the offset outline crosses itself between them. (Vertices
    // alternate between two bands of radii: nearly straight corners, where
    // the independent buffer is known to bulge, stay out.)
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> outer(7, 10);
    std::uniform_real_distribution<double> inner(2, 5);
    std::uniform_real_distribution<double> distance(0.1, 2);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<Point> pts;
        const int n = 2 * (3 + round % 12);
        for (int k = 0; k < n; ++k)
        {
            const double a = 2 * M_PI * k / n;
            const double r = k % 2 == 0 ? outer(rng) : inner(rng);
            pts.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        SCOPED_TRACE(round);
        ExpectAgreesWithBuffer(pts, distance(rng), 0);
    }
}
} // namespace
} // namespace geom
