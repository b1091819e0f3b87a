// The tree behind a collection of polygons with holes and the iterator state over it.
#pragma once

#include "math/geometry/AvlPolygonCollectionImplementation.h"
#include "math/geometry/PolygonWithHoles.h"

namespace geom
{
using AvlPolygonWithHolesCollectionImplementation = AvlCollectionImplementation_T<PolygonWithHoles>;
using AvlPolygonWithHolesCollectionIteratorImplementation =
    AvlCollectionIteratorImplementation_T<PolygonWithHoles>;
} // namespace geom
