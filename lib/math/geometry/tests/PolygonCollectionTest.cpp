#include "math/geometry/PolygonCollection.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/AvlPolygonCollectionImplementation.h"
#include "math/geometry/AvlPolygonWithHolesCollectionImplementation.h"
#include "math/geometry/Circle.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/PolygonWithHolesCollection.h"

#include "math/geometry/tests/RandomRounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace geom
{
namespace
{
using PolygonCollectionTest = kstest::AssertTest;

Polygon Rect(double x0, double y0, double x1, double y1)
{
    return Polygon(Box::FromCorners(x0, y0, x1, y1), k_NullUnit);
}

Polygon Disc(double x, double y, double r)
{
    return Polygon(Circle(Point(x, y), Unit(r)));
}

template <typename Collection> std::vector<Box> WalkedBoxes(const Collection& c, RangeFilter filter)
{
    std::vector<Box> boxes;
    for (auto it = c.Begin(filter), end = c.End(); it != end; ++it)
        boxes.push_back(it->GetBBox());
    return boxes;
}

std::vector<Box> BoxesOf(const std::vector<Polygon>& polygons)
{
    std::vector<Box> boxes;
    for (const Polygon& p : polygons)
        boxes.push_back(p.GetBBox());
    return boxes;
}

TEST_F(PolygonCollectionTest, WithoutImplementationEverythingIsEmpty)
{
    const Polygon square = Rect(0, 0, 1, 1);
    const PolygonCollection from_vector{std::vector<Polygon>()};
    const PolygonCollection by_default;
    const PolygonWithHolesCollection of_empty_polygon{Polygon()};
    const PolygonWithHolesCollection of_empty_vector{std::vector<PolygonWithHoles>()};
    for (const PolygonCollection* c : {&from_vector, &by_default})
    {
        EXPECT_EQ(nullptr, c->GetImplementation());
        EXPECT_TRUE(c->empty());
        EXPECT_EQ(0, c->size());
        EXPECT_TRUE(c->GetBBox().IsEmpty());
        EXPECT_EQ(k_Area_0, c->GetArea());
        EXPECT_EQ(0, c->GetRelationTo(Point(0.5, 0.5), Unit(1)));
        EXPECT_EQ(0, c->GetRelationTo(Box::FromCorners(0, 0, 1, 1), Unit(1)));
        EXPECT_EQ(0, c->GetRelationTo(square, Unit(1)));
        for (int mode : {base::k_NoSkip, base::k_SkipOutside, base::k_SkipInside})
        {
            const PolygonCollectionIterator it = c->Begin(RangeFilter(k_BigBox, mode));
            EXPECT_EQ(c->End(), it);
            EXPECT_FALSE(it.IsDereferenceable());
        }
    }
    for (const PolygonWithHolesCollection* c : {&of_empty_polygon, &of_empty_vector})
    {
        EXPECT_EQ(nullptr, c->GetImplementation());
        EXPECT_TRUE(c->empty());
        EXPECT_EQ(c->End(), c->Begin(RangeFilter(k_BigBox, base::k_NoSkip)));
    }
    const PolygonWithHolesCollection one(square);
    ASSERT_EQ(1, one.size());
    EXPECT_FALSE(one.Begin(k_BigBox)->HasHoles());
    EXPECT_EQ(square.GetBBox(), one.GetBBox());
}

TEST_F(PolygonCollectionTest, KeepsTheOrderGivenAndAddedAndItsBox)
{
    // Far apart and out of spatial order, so a tree placing by box growth
    // would reorder them.
    const std::vector<Polygon> given = {Rect(50, 50, 51, 51), Rect(0, 0, 1, 1), Disc(90, 0, 2),
                                        Rect(49, 0, 50, 1), Rect(0, 90, 3, 91)};
    PolygonCollection c(given);
    std::vector<Polygon> all = given;
    for (const Polygon& p : {Rect(20, 20, 21, 21), Disc(-5, -5, 1), Rect(70, 70, 71, 72)})
    {
        c.Add(p);
        all.push_back(p);
    }
    EXPECT_EQ(BoxesOf(all), WalkedBoxes(c, RangeFilter(k_BigBox, base::k_NoSkip)));
    EXPECT_EQ(static_cast<int>(all.size()), c.size());
    EXPECT_EQ(Box::FromCorners(-6, -6, 92, 91), c.GetBBox());
    double area = 0;
    for (const Polygon& p : all)
        area += p.GetArea().GetValue();
    EXPECT_DOUBLE_EQ(area, c.GetArea().GetValue());

    // Adding to a collection that never held anything makes its tree.
    PolygonCollection fresh;
    fresh.Add(given[0]);
    EXPECT_EQ(BoxesOf({given[0]}), WalkedBoxes(fresh, RangeFilter(k_BigBox, base::k_NoSkip)));
}

TEST_F(PolygonCollectionTest, CopiesShareUntilOneAdds)
{
    PolygonCollection original(std::vector<Polygon>{Rect(0, 0, 1, 1), Rect(2, 0, 3, 1)});
    const PolygonCollection copy = original;
    EXPECT_EQ(original.GetImplementation(), copy.GetImplementation());
    EXPECT_EQ(2, original.GetImplementationHandle().GetCount());

    // A walk that is under way keeps walking the collection as it was.
    PolygonCollectionIterator walk = original.Begin(RangeFilter(k_BigBox, base::k_NoSkip));
    const PolygonCollectionIterator end = original.End();
    original.Add(Rect(4, 0, 5, 1));
    EXPECT_NE(original.GetImplementation(), copy.GetImplementation());
    EXPECT_EQ(3, original.size());
    EXPECT_EQ(2, copy.size());
    EXPECT_EQ(Box::FromCorners(0, 0, 3, 1), copy.GetBBox());
    int walked = 0;
    for (; walk != end; ++walk)
        ++walked;
    EXPECT_EQ(2, walked);

    // Assignment shares again; the unique tree is changed in place.
    PolygonCollection assigned;
    assigned = original;
    EXPECT_EQ(original.GetImplementation(), assigned.GetImplementation());
    original.Add(Rect(6, 0, 7, 1));
    EXPECT_EQ(3, assigned.size());
    const AvlPolygonCollectionImplementation* before = original.GetImplementation();
    original.Add(Rect(8, 0, 9, 1));
    EXPECT_EQ(before, original.GetImplementation());
    EXPECT_EQ(5, original.size());

    // Holes of a copied polygon with holes are copied on write as well.
    PolygonWithHoles region(Rect(0, 0, 10, 10));
    region.AddHole(Rect(1, 1, 2, 2));
    PolygonWithHoles changed = region;
    changed.AddHole(Rect(3, 3, 4, 4));
    EXPECT_EQ(1, region.GetHoles().size());
    EXPECT_EQ(2, changed.GetHoles().size());
    EXPECT_DOUBLE_EQ(99, region.GetArea().GetValue());
}

TEST_F(PolygonCollectionTest, IteratorsCopyOnWriteAndShareOneCachedEnd)
{
    const std::vector<Polygon> given = {Rect(0, 0, 1, 1), Rect(2, 0, 3, 1), Rect(4, 0, 5, 1)};
    const PolygonCollection c(given);
    const PolygonCollectionIterator first = c.Begin(RangeFilter(k_BigBox, base::k_NoSkip));
    PolygonCollectionIterator moved = first;
    EXPECT_EQ(2, first.GetShareCount());
    ++moved;
    EXPECT_EQ(1, first.GetShareCount());
    EXPECT_EQ(given[0].GetBBox(), first->GetBBox());
    EXPECT_EQ(given[1].GetBBox(), moved->GetBBox());
    EXPECT_NE(first, moved);
    // Equality is by node: a differently filtered iterator on the same polygon.
    EXPECT_EQ(moved, c.Begin(Box::FromCorners(2.5, 0.5, 2.6, 0.6)));
    EXPECT_EQ(PolygonCollectionIterator(), PolygonCollectionIterator());
    EXPECT_NE(PolygonCollectionIterator(), first);

    const PolygonCollectionIterator e1 = c.End();
    const PolygonCollectionIterator e2 = c.End();
    EXPECT_EQ(e1.GetImplementation(), e2.GetImplementation());
    EXPECT_EQ(3, e1.GetShareCount());
    // A copy of the collection makes an end of its own.
    const PolygonCollection copy = c;
    EXPECT_NE(e1.GetImplementation(), copy.End().GetImplementation());
    // The cached end holds no share of the tree: adding copies nothing.
    PolygonCollection growing(given);
    const PolygonCollectionIterator grown_end = growing.End();
    const AvlPolygonCollectionImplementation* tree = growing.GetImplementation();
    growing.Add(Rect(6, 0, 7, 1));
    EXPECT_EQ(tree, growing.GetImplementation());
    EXPECT_EQ(grown_end, growing.End());
    EXPECT_EQ(4u, WalkedBoxes(growing, RangeFilter(k_BigBox, base::k_NoSkip)).size());
}

TEST_F(PolygonCollectionTest, IteratorsOutliveTheirCollection)
{
    const std::vector<Polygon> given = {Rect(0, 0, 1, 1), Rect(2, 0, 3, 1)};
    auto owner = std::make_unique<PolygonCollection>(given);
    PolygonCollectionIterator it = owner->Begin(RangeFilter(k_BigBox, base::k_NoSkip));
    const PolygonCollectionIterator end = owner->End();
    // Reassigning the collection drops its share of the tree being walked...
    *owner = PolygonCollection(std::vector<Polygon>{Rect(5, 5, 6, 6)});
    EXPECT_EQ(given[0].GetBBox(), it->GetBBox());
    // ...and destroying it leaves the walk on that tree.
    owner.reset();
    std::vector<Box> walked;
    for (; it != end; ++it)
        walked.push_back(it->GetBBox());
    EXPECT_EQ(BoxesOf(given), walked);
}

TEST_F(PolygonCollectionTest, MisuseIsReportedAndGoesOn)
{
    ExpectAssert("PolygonCollection", "!new_polygon.empty()", 1);
    ExpectAssert("PolygonCollection", "!m_ImplRefCounter.IsNull()", 2);
    ExpectAssert("AvlPolygonCollectionImplementation", "IsDereferenceable()", 2);
    PolygonCollection c;
    c.Add(Polygon());
    EXPECT_EQ(1, c.size());
    PolygonCollectionIterator null;
    EXPECT_TRUE((*null).empty());
    ++null;
    EXPECT_TRUE((*c.End()).empty());
    PolygonCollectionIterator end = c.End();
    ++end;
    EXPECT_EQ(c.End(), end);
}

TEST_F(PolygonCollectionTest, SkipInsideWithABoxAroundEverythingYieldsNothing)
{
    const std::vector<Polygon> given = {Rect(0, 0, 1, 1), Disc(5, 5, 1), Rect(2, 8, 3, 9)};
    const PolygonCollection c(given);
    EXPECT_TRUE(WalkedBoxes(c, RangeFilter(c.GetBBox().GetExpanded(Unit(0.1)), base::k_SkipInside))
                    .empty());
    // Inside means strictly inside: a box on the query box's border is visited,
    // and so is the disc reaching out of it.
    EXPECT_EQ(BoxesOf({given[1], given[2]}),
              WalkedBoxes(c, RangeFilter(Box::FromCorners(-1, -1, 5.5, 9), base::k_SkipInside)));
}

// Random rectangles and discs, some with rectangular or round holes, on a
// grid of cells so that none overlaps another.
struct RandomRegion
{
    bool round; // a disc of radius `size` around `center`, else a square of half side `size`
    Point center;
    double size;
    std::vector<RandomRegion> holes; // inside, apart from each other
};

Polygon PolygonOf(const RandomRegion& r)
{
    if (r.round)
        return Disc(r.center.m_X, r.center.m_Y, r.size);
    return Rect(r.center.m_X - r.size, r.center.m_Y - r.size, r.center.m_X + r.size,
                r.center.m_Y + r.size);
}

// The distance from p to the box (0 inside it).
double DistanceToBox(const Point& p, const Box& b)
{
    const double dx =
        std::max({b.GetXRange().GetMin() - p.m_X, 0.0, p.m_X - b.GetXRange().GetMax()});
    const double dy =
        std::max({b.GetYRange().GetMin() - p.m_Y, 0.0, p.m_Y - b.GetYRange().GetMax()});
    return std::hypot(dx, dy);
}

// Whether the closed shape meets the closed box.
bool ShapeMeets(const RandomRegion& r, const Box& b)
{
    if (r.round)
        return DistanceToBox(r.center, b) <= r.size;
    return PolygonOf(r).GetBBox().IntersectsWith(b);
}

// Whether the box lies in the shape's open interior.
bool InsideOpenShape(const Box& b, const RandomRegion& r)
{
    if (r.round)
    {
        for (int i = 1; i <= 4; ++i)
        {
            if (!(std::hypot(b.GetCorner(i).m_X - r.center.m_X, b.GetCorner(i).m_Y - r.center.m_Y) <
                  r.size))
                return false;
        }
        return true;
    }
    const Box s = PolygonOf(r).GetBBox();
    return s.GetXRange().GetMin() < b.GetXRange().GetMin() &&
           b.GetXRange().GetMax() < s.GetXRange().GetMax() &&
           s.GetYRange().GetMin() < b.GetYRange().GetMin() &&
           b.GetYRange().GetMax() < s.GetYRange().GetMax();
}

// The region meets the box unless the box misses the outline's shape or lies
// in one hole's open interior (the holes' outlines belong to the region).
bool RegionMeets(const RandomRegion& r, const Box& b)
{
    if (!ShapeMeets(r, b))
        return false;
    for (const RandomRegion& h : r.holes)
    {
        if (InsideOpenShape(b, h))
            return false;
    }
    return true;
}

std::vector<RandomRegion> RandomRegions(std::mt19937_64& random, int n, bool with_holes)
{
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<RandomRegion> regions;
    const int columns = static_cast<int>(std::ceil(std::sqrt(n)));
    for (int i = 0; i < n; ++i)
    {
        RandomRegion r;
        r.round = unit(random) < 0.4;
        r.size = 1 + 3 * unit(random);
        r.center = Point(10 * (i % columns) + 5 + unit(random) - 0.5,
                         10 * (i / columns) + 5 + unit(random) - 0.5);
        const int holes = with_holes ? static_cast<int>(unit(random) * 3) : 0;
        // Holes sit left and right of the centre, each within a quarter size.
        for (int k = 0; k < holes; ++k)
        {
            const double side = k == 0 ? -1 : 1;
            RandomRegion h;
            h.round = unit(random) < 0.5;
            h.size = r.size * (0.1 + 0.15 * unit(random));
            h.center = r.center + Vector(side * r.size * 0.4, 0);
            r.holes.push_back(h);
        }
        regions.push_back(r);
    }
    return regions;
}

// Boxes of all sizes over the regions; every third one is small and near a
// hole's centre, so that some fall inside a hole and some straddle its outline.
Box RandomQueryBox(std::mt19937_64& random, const std::vector<RandomRegion>& regions, int query,
                   double extent)
{
    std::uniform_real_distribution<double> unit(0, 1);
    const RandomRegion& r = regions[static_cast<std::size_t>(unit(random) * regions.size())];
    if (query % 3 == 0 && !r.holes.empty())
    {
        const RandomRegion& h = r.holes[0];
        const Point corner = h.center + Vector(h.size * (unit(random) - 0.5) * 2.2,
                                               h.size * (unit(random) - 0.5) * 2.2);
        return Box(corner, corner + Vector(h.size * unit(random), h.size * unit(random)));
    }
    const Point corner((extent + 10) * unit(random) - 5, (extent + 10) * unit(random) - 5);
    return Box(corner, corner + Vector(12 * unit(random), 12 * unit(random)));
}

TEST_F(PolygonCollectionTest, BoxFilteredWalksVisitWhatABruteForceTestSelects)
{
    std::mt19937_64 random(21);
    // Queries that meet an outline but lie in one of its holes.
    int in_holes = 0;
    for (int round = 0; round < k_RandomRounds / 200; ++round)
    {
        const std::vector<RandomRegion> regions = RandomRegions(random, 150, round % 2 == 1);
        std::vector<Polygon> outlines;
        std::vector<PolygonWithHoles> with_holes;
        for (const RandomRegion& r : regions)
        {
            outlines.push_back(PolygonOf(r));
            PolygonWithHoles region(PolygonOf(r));
            for (const RandomRegion& h : r.holes)
                region.AddHole(PolygonOf(h));
            with_holes.push_back(region);
        }
        const PolygonCollection polygons(outlines);
        const PolygonWithHolesCollection regions_collection(with_holes);
        const double extent = 10 * std::ceil(std::sqrt(150));
        for (int query = 0; query < 20; ++query)
        {
            const Box box = RandomQueryBox(random, regions, query, extent);
            std::vector<Box> meets_outline, meets_region, not_inside;
            for (const RandomRegion& r : regions)
            {
                const Box b = PolygonOf(r).GetBBox();
                if (ShapeMeets(r, box))
                    meets_outline.push_back(b);
                if (RegionMeets(r, box))
                    meets_region.push_back(b);
                if (b.GetRelationTo(box, k_NullUnit) != 1)
                    not_inside.push_back(b);
            }
            in_holes += static_cast<int>(meets_outline.size() - meets_region.size());
            EXPECT_EQ(meets_outline, WalkedBoxes(polygons, RangeFilter(box, base::k_SkipOutside)))
                << round << " " << query;
            EXPECT_EQ(meets_region,
                      WalkedBoxes(regions_collection, RangeFilter(box, base::k_SkipOutside)))
                << round << " " << query;
            EXPECT_EQ(not_inside, WalkedBoxes(polygons, RangeFilter(box, base::k_SkipInside)))
                << round << " " << query;
        }
    }
    EXPECT_GT(in_holes, 0);
}
} // namespace
} // namespace geom
