// Internal to the arc relations. The distance of an arc to a segment or an arc
// from the ends and the line of centres alone, without asking whether the two
// meet: the meeting points fall back on it where the exact meeting test and
// the computed crossings disagree by rounding, and it never calls them back.
// The rate of a point of the sweep, kept in [0, 1].
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/Distance.h"

namespace geom::detail
{
Distance GetApartDistance(const Arc& arc, const Segment& s, const Distance& cur_distance);
Distance GetApartDistance(const Arc& arc, const Arc& o, const Distance& cur_distance);
// A point in the sweep whose rate rounds above 1 lies at one of the ends: the
// nearer one by angle.
double GetRateInSweep(const Arc& arc, const Point& p);
} // namespace geom::detail
