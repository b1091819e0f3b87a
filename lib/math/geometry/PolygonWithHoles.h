// geom::PolygonWithHoles: a region bounded by one outline and cut by hole polygons.
#pragma once

#include "math/geometry/Area.h"
#include "math/geometry/Box.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/PolygonCollection.h"
#include "math/geometry/Unit.h"

namespace geom
{
// A plain value: copies share the outline's and the holes' trees until one
// changes. No empty hole is stored, and holes are added only under an
// outline. Nothing checks that the holes lie inside the outline or apart from
// each other: the relations assume it.
class PolygonWithHoles
{
public:
    PolygonWithHoles() = default;
    explicit PolygonWithHoles(const Polygon& outline,
                              const PolygonCollection& holes = PolygonCollection())
        : m_Polygon(outline), m_Holes(holes)
    {
    }

    Polygon GetPolygon() const { return m_Polygon; }
    const PolygonCollection& GetHoles() const { return m_Holes; }
    // The outline is empty.
    bool empty() const { return m_Polygon.empty(); }
    bool HasHoles() const { return !m_Holes.empty(); }
    // The outline's box.
    Box GetBBox() const { return m_Polygon.GetBBox(); }

    // An empty polygon is ignored; a hole under an empty outline is reported
    // and added.
    void AddHole(const Polygon& polygon);

    // The outline's area less the holes'.
    Area GetArea() const;

    // Whether the region meets the box: a box inside a hole does not.
    bool IntersectsWith(const Box& box, const Unit& accuracy) const;
    // 0 outside, 2 inside, 3 on the outline or a hole's outline.
    int GetRelationTo(const Point& p, const Unit& accuracy) const;
    // 0 disjoint (also inside a hole), 1 the region lies inside the polygon,
    // 2 the region contains it, 3 the boundaries meet or the polygon spans
    // holes.
    int GetRelationTo(const Polygon& polygon, const Unit& accuracy) const;

private:
    template <typename Shape>
    int GetRelationToShape(const Shape& shape, const Unit& accuracy) const;

    Polygon m_Polygon;         // the outline, counter-clockwise
    PolygonCollection m_Holes; // each counter-clockwise
};

// The outline's box grown by a non-negative expansion; an empty box stays empty.
Box GetExpandedBBox_T(const PolygonWithHoles& polygon, const Unit& expansion);
} // namespace geom
