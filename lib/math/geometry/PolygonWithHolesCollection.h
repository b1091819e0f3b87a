// geom::PolygonWithHolesCollection: a shared, copy-on-write set of polygons with holes.
#pragma once

#include "math/geometry/GeomFwd.h"
#include "math/geometry/PolygonCollectionHandle_T.h"
#include "math/geometry/PolygonWithHoles.h"

#include <vector>

namespace geom
{
using PolygonWithHolesCollectionIterator = PolygonCollectionIterator_T<PolygonWithHoles>;

// What self-intersection removal yields and expansion takes; a walk filtered
// by a box visits the regions that meet it, holes considered.
class PolygonWithHolesCollection : public PolygonCollectionHandle_T<PolygonWithHoles>
{
public:
    PolygonWithHolesCollection() = default;
    // The polygon without holes; empty for an empty polygon.
    explicit PolygonWithHolesCollection(const Polygon& polygon);
    explicit PolygonWithHolesCollection(const std::vector<PolygonWithHoles>& polygons)
        : PolygonCollectionHandle_T<PolygonWithHoles>(polygons)
    {
    }
};
} // namespace geom
