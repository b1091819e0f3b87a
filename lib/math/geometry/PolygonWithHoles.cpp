#include "math/geometry/PolygonWithHoles.h"

#include "kscore/Assert.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/GeomStl.h"

namespace geom
{
void PolygonWithHoles::AddHole(const Polygon& polygon)
{
    if (polygon.empty())
        return;
    KS_ASSERT(!m_Polygon.empty());
    m_Holes.Add(polygon);
}

Area PolygonWithHoles::GetArea() const
{
    return m_Polygon.GetArea() - m_Holes.GetArea();
}

bool PolygonWithHoles::IntersectsWith(const Box& box, const Unit& accuracy) const
{
    if (empty())
        return false;
    if (!GetBBox().IntersectsWith(GetExpandedBBox_T(box, accuracy)))
        return false;
    if (!m_Polygon.IntersectsWith(box, accuracy))
        return false;
    // A box lying wholly inside one hole misses the region.
    return m_Holes.GetRelationTo(box, accuracy) != 2;
}

template <typename Shape>
int PolygonWithHoles::GetRelationToShape(const Shape& shape, const Unit& accuracy) const
{
    if (!GetBBox().GetExpanded(accuracy).IntersectsWith(shape.GetBBox()))
        return 0;
    const int r = m_Polygon.GetRelationTo(shape, accuracy);
    if (r != 2 || !HasHoles())
        return r;
    switch (m_Holes.GetRelationTo(shape, accuracy))
    {
    case 0: // no hole meets it: the region contains it
        return 2;
    case 1: // it spans every hole
    case 3: // a hole's outline meets it, or it spans only some holes
        return 3;
    case 2: // it lies in a hole, outside the region
        return 0;
    default:
        KS_ASSERT(!"This should never happen!");
        return 4;
    }
}

int PolygonWithHoles::GetRelationTo(const Point& p, const Unit& accuracy) const
{
    return GetRelationToShape(p, accuracy);
}

int PolygonWithHoles::GetRelationTo(const Polygon& polygon, const Unit& accuracy) const
{
    return GetRelationToShape(polygon, accuracy);
}

Box GetExpandedBBox_T(const PolygonWithHoles& polygon, const Unit& expansion)
{
    return GetExpandedBBox_T(polygon.GetBBox(), expansion);
}
} // namespace geom
