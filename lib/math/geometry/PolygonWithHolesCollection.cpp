/*
 * Wraps a single non-empty polygon as a region without holes and stores it through AddValue.
 */
#include "math/geometry/PolygonWithHolesCollection.h"

#include "math/geometry/AvlPolygonWithHolesCollectionImplementation.h"

namespace geom
{
PolygonWithHolesCollection::PolygonWithHolesCollection(const Polygon& polygon)
{
    if (!polygon.empty())
        AddValue(PolygonWithHoles(polygon));
}
} // namespace geom
