// Polygon expansion: the outline offset outwards, and on request its largest repaired piece.
#include "kscore/Assert.h"
#include "math/geometry/ArcOffset.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/PolygonWithHoles.h"
#include "math/geometry/PolygonWithHolesCollection.h"

#include <vector>

namespace geom
{
PolygonWithHoles Polygon::Expand(const Unit& by, const Unit& accuracy, bool remove, bool skip_holes,
                                 int joint_type, double joint_parameter) const
{
    KS_ASSERT(by >= 0 && accuracy >= 0);
    const PolygonWithHoles unchanged(*this);
    if (by == k_NullUnit || empty())
        return unchanged;
    std::vector<Arc> arcs;
    const bool thickened =
        ThickenPolyArc_G(m_PolyArc, by, accuracy, joint_type, joint_parameter, arcs);
    if (arcs.empty())
    {
        // Every offset collapsed. A point grows into the disc around it; the
        // one-point polygon gets here through a failed thickening, since its
        // only arc has no offset.
        const Arc& first = *m_PolyArc.Begin(RangeFilter());
        if (first.GetHeight() == k_NullUnit && first.GetStart() == first.GetEnd())
            return PolygonWithHoles(Polygon(Circle(first.GetStart(), by)));
        return unchanged;
    }
    if (!thickened)
        return unchanged;
    const PolyArc outline(k_Closed, arcs);
    if (!remove)
        return PolygonWithHoles(Polygon(outline, false));
    const PolygonWithHolesCollection repaired =
        Polygon(outline, AsGiven()).RemoveSelfIntersections(accuracy, true, skip_holes);
    if (repaired.empty())
        return unchanged;
    return *repaired.Begin(UnfilteredRangeFilter());
}
} // namespace geom
