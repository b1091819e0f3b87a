// The enclosing object search of polygon and circle objects.
#include "kscore/Assert.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/GeomObjects.h"
#include "math/geometry/PolygonWithHoles.h"

#include <optional>

namespace geom
{
namespace
{
// The polygon of an entry's shape: boxes, circles and polygons enclose;
// paths, arcs and segments do not.
std::optional<Polygon> GetCandidatePolygon(const BaseGeom& object)
{
    if (const Box* box = dynamic_cast<const Box*>(&object))
        return Polygon(*box, k_NullUnit);
    if (const Circle* circle = dynamic_cast<const Circle*>(&object))
        return Polygon(*circle);
    if (const Polygon* polygon = dynamic_cast<const Polygon*>(&object))
        return *polygon;
    return std::nullopt;
}
} // namespace

AString PolygonObject::FindEnclosingObjectName(const NamedGeomObjects& objects,
                                               const Unit& expansion, const Unit& accuracy) const
{
    const Area own_area = GetArea();
    const Box own_box = GetBBox();
    // Starting from the infinite value lets the first finite area win; with no accepted candidate
    // the name stays as default-constructed.
    Area best(k_InfiniteUnit.GetValue());
    AString result;
    for (const auto& [name, object] : objects)
    {
        if (!object || object == this)
            continue;
        // The box grows by the accuracy as well, so this cheap rejection does not drop candidates
        // that the tolerant outline tests below could still accept.
        const Box grown = object->GetBBox().GetExpanded(expansion + accuracy);
        if (!grown.IntersectsWith(own_box) || own_box.GetRelationTo(grown, k_NullUnit) != 1)
            continue;
        const std::optional<Polygon> candidate = GetCandidatePolygon(*object);
        if (!candidate)
            continue;
        const Area i_area = candidate->GetArea();
        // The smallest encloser wins. The comparison is strict, so for areas 9, 4, 4 the second
        // entry is kept and the third skipped before the costlier relation test.
        if (!(i_area < best))
            continue;
        switch (candidate->GetRelationTo(*this, accuracy))
        {
        case 2:
            best = i_area;
            result = name;
            break;
        case 3:
        {
            // The outlines meet: touching counts as enclosing once the
            // candidate is grown past them.
            const PolygonWithHoles expanded =
                candidate->Expand(expansion, accuracy, true, false, 0, 0);
            const Area expanded_area = expanded.GetArea();
            KS_ASSERT(expanded_area > i_area);
            // Growth would make even a coincident copy enclose this polygon, and two such copies
            // would name each other; requiring different areas prevents that.
            if (expanded.GetRelationTo(*this, accuracy) == 2 && i_area != own_area)
            {
                // The area before expansion is recorded, so later candidates are compared on the
                // same footing as in case 2.
                best = i_area;
                result = name;
            }
            break;
        }
        default:
            break;
        }
    }
    return result;
}

AString CircleObject::FindEnclosingObjectName(const NamedGeomObjects& objects,
                                              const Unit& expansion, const Unit& accuracy) const
{
    // The search runs on a temporary polygon with its own address, so the identity test cannot
    // match this circle's own entry; when the outlines meet, the equal-area test rejects it.
    return PolygonObject(Polygon(static_cast<const Circle&>(*this)))
        .FindEnclosingObjectName(objects, expansion, accuracy);
}
} // namespace geom
