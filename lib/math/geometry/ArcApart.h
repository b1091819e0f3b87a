// Internal to the arc relations: the distance of an arc to a segment or an
// arc from the ends and the line of centres alone, without asking whether the
// two meet. The meeting points fall back on it where the exact meeting test
// and the computed crossings disagree by rounding; it never calls them back.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/Distance.h"

namespace geom::detail
{
Distance GetApartDistance(const Arc& arc, const Segment& s, const Distance& cur_distance);
Distance GetApartDistance(const Arc& arc, const Arc& o, const Distance& cur_distance);
} // namespace geom::detail
