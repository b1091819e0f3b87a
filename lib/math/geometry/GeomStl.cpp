/*
 * Grows a box by a non-negative expansion and hands an empty one back unchanged.
 */
#include "math/geometry/GeomStl.h"

#include "kscore/Assert.h"

namespace geom
{
Box GetExpandedBBox_T(const Box& box, const Unit& expansion)
{
    KS_ASSERT(expansion >= k_NullUnit);
    if (box.IsEmpty())
        return box;
    return box.GetExpanded(expansion);
}
} // namespace geom
