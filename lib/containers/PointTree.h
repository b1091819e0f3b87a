// Trees of points: the nearest stored point, and the clean-up of sorted point lists.
#pragma once

#include "containers/RangeAvlTree.h"
#include "math/geometry/Point.h"

#include <vector>

namespace geom
{
using PointTree = RangeAvlTree<Point>;

// Removes every point whose coordinates both equal exactly those of the point
// before it, keeping the first of each run. Sort first to remove all repeats.
void RemoveAdjacentDuplicates_G(std::vector<Point>& points);
} // namespace geom
