/*
 * Supplies the default enclosing-name lookup, which ignores its arguments and answers an empty
 * name.
 */
#include "math/geometry/BaseGeom.h"

namespace geom
{
AString BaseGeom::FindEnclosingObjectName(const NamedGeomObjects&, const Unit&, const Unit&) const
{
    return AString();
}
} // namespace geom
