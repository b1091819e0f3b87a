// Fillets: the arc of a given radius tangent to two edges at their joint, the
// search over radii and the filleting of every corner of an arc sequence.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/OpenClosed.h"
#include "math/geometry/Point.h"
#include "math/geometry/Segment.h"
#include "math/geometry/Unit.h"
#include "rodude/ksutils/Result_T.h"

#include <vector>

namespace geom
{
// Every fillet takes a complement flag: when set, the answer is the rest of
// the fillet circle (the long way about) instead of the fillet arc. A radius
// that does not fit answers an unsuccessful result with a zeroed arc.

// The arc of the radius between the two lines, around the centre of the circle
// that touches them on the given sides, from its touch on line1 to its touch on
// line2. keep_direction false gives the fillet of the corner the lines make,
// true its complement.
Arc FilletLines_G(const Line& line1, bool right1, const Line& line2, bool right2,
                  const Unit& radius, bool keep_direction);
// The fillet of the corner q of the path p -> q -> r; the point arc at q when
// the three points are collinear.
base::Result_T<Arc> FilletSegments_G(const Point& p, const Point& q, const Point& r,
                                     const Unit& radius, bool complement);
// The fillet of the joint where the arc ends and the segment starts.
base::Result_T<Arc> FilletArcAndSegment_G(const Arc& arc, const Segment& segment,
                                          const Unit& radius, bool complement);
// The fillet of the joint where a1 ends and a2 starts; try_all_sides tries every
// pair of touching sides when the expected pair has no circle.
base::Result_T<Arc> FilletArcs_G(const Arc& a1, const Arc& a2, const Unit& radius, bool complement,
                                 bool try_all_sides);
// Tries prefered_radius first, then halves it down to min_radius, which is tried
// last. The value is an open sequence from a1's start to a2's end that replaces
// the two arcs; m_Success tells whether a fillet went in ([a1, a2] when not).
base::Result_T<std::vector<Arc>> FilletArcs_G(const Arc& a1, const Arc& a2,
                                              const Unit& prefered_radius, const Unit& min_radius);
// Every corner of the sequence filleted by the radius search. An arc is split
// at its middle only when a corner next to it was filleted; a closed result
// starts at the middle of the first arc.
std::vector<Arc> FilletPolyArcSequence_G(const std::vector<Arc>& arcs, const Unit& prefered_radius,
                                         const Unit& min_radius, OpenClosed open_closed);
} // namespace geom
