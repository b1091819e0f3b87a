// The exact turning sense of three points.
#pragma once

#include "math/geometry/Direction.h"
#include "math/geometry/Point.h"

namespace geom
{
// The turn p -> q -> r by the sign of (q - p) x (r - p); no tolerance.
Direction GetOrientation_G(const Point& p, const Point& q, const Point& r);
bool AreCollinear_G(const Point& p, const Point& q, const Point& r);
} // namespace geom
