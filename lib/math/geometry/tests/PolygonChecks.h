// Test support: the validity of polygons and polygons with holes that repairs promise.
#pragma once

#include "math/geometry/PolygonWithHoles.h"
#include "math/geometry/PolygonWithHolesCollection.h"
#include "math/geometry/tests/PolyArcChecks.h"

#include <gtest/gtest.h>

namespace geom
{
// A valid closed chain, counter-clockwise with a positive area, that does
// not meet itself within the accuracy.
inline ::testing::AssertionResult IsSimplePolygon(const Polygon& polygon, const Unit& accuracy)
{
    const ::testing::AssertionResult chain = IsValidChain(polygon.GetPolyArc(), k_Closed);
    if (!chain)
        return chain;
    if (!(polygon.GetPolyArc().GetArea() > k_Area_0))
        return ::testing::AssertionFailure()
               << "area " << polygon.GetPolyArc().GetArea().GetValue() << " is not positive";
    if (polygon.HasSelfIntersections(accuracy))
        return ::testing::AssertionFailure() << "the outline meets itself";
    return ::testing::AssertionSuccess();
}

// The outline and every hole simple polygons.
inline ::testing::AssertionResult IsValidRegion(const PolygonWithHoles& region,
                                                const Unit& accuracy)
{
    const ::testing::AssertionResult outline = IsSimplePolygon(region.GetPolygon(), accuracy);
    if (!outline)
        return ::testing::AssertionFailure() << "outline: " << outline.message();
    int index = 0;
    const PolygonCollection& holes = region.GetHoles();
    for (auto it = holes.Begin(UnfilteredRangeFilter()); it != holes.End(); ++it, ++index)
    {
        const ::testing::AssertionResult hole = IsSimplePolygon(*it, accuracy);
        if (!hole)
            return ::testing::AssertionFailure() << "hole " << index << ": " << hole.message();
    }
    return ::testing::AssertionSuccess();
}

// Every member valid; answers the total area.
inline double CheckRegions(const PolygonWithHolesCollection& regions, const Unit& accuracy)
{
    double area = 0;
    for (auto it = regions.Begin(UnfilteredRangeFilter()); it != regions.End(); ++it)
    {
        EXPECT_TRUE(IsValidRegion(*it, accuracy));
        area += it->GetArea().GetValue();
    }
    return area;
}
} // namespace geom
