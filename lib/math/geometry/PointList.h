// Lists of points: appending and merging points that lie closer than a tolerance.
#pragma once

#include "math/geometry/Point.h"

#include <vector>

namespace geom
{
// Appends every point of `from` to `to`, one at a time, in order.
void AppendPoints_G(std::vector<Point>& to, const std::vector<Point>& from);

// Each point within the tolerance (a disc) of a point already kept replaces the
// first such point by their midpoint; passes repeat until one merges nothing.
std::vector<Point> MergeClosePoints_G(const std::vector<Point>& points, const Unit& tolerance);
} // namespace geom
