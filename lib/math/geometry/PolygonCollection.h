// geom::PolygonCollection: a shared, copy-on-write set of polygons in a tree of boxes.
#pragma once

#include "math/geometry/Area.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/PolygonCollectionHandle_T.h"
#include "math/geometry/Unit.h"

#include <vector>

namespace geom
{
using PolygonCollectionIterator = PolygonCollectionIterator_T<Polygon>;

// The holes of every polygon with holes. Relation codes to another shape:
// 0 disjoint, 1 every polygon lies inside it, 2 a polygon contains it,
// 3 some polygon meets it or only some lie inside it.
class PolygonCollection : public PolygonCollectionHandle_T<Polygon>
{
public:
    PolygonCollection() = default;
    explicit PolygonCollection(const std::vector<Polygon>& polygons)
        : PolygonCollectionHandle_T<Polygon>(polygons)
    {
    }

    // After the last polygon; an empty polygon is reported and added.
    void Add(const Polygon& new_polygon);

    // The sum of the polygons' areas.
    Area GetArea() const;

    int GetRelationTo(const Point& p, const Unit& accuracy) const;
    int GetRelationTo(const Box& box, const Unit& accuracy) const;
    int GetRelationTo(const Polygon& polygon, const Unit& accuracy) const;
};
} // namespace geom
