// Thick arcs: the areas a pen of linearly changing width sweeps along an arc,
// a straight piece or a whole circle, as polygons with holes.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Point.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/PolygonWithHoles.h"
#include "math/geometry/Segment.h"
#include "math/geometry/Unit.h"
#include "rodude/ksutils/Result_T.h"

#include <vector>

namespace geom
{
// Widths are full widths; cap code 1 asks for a straight cap, every other
// code for a half circle.
inline constexpr int k_StraightCap = 1;

// The four edges of a thick counter-clockwise arc, together a closed
// counter-clockwise chain. Each end's outer and inner points lie on the ray
// from the centre through that end, half the end's width outside and inside.
class ThickArcOutline
{
public:
    // The edges in chain order; every point edge except the outside edge left
    // out, so that a zero width gives a pointed end.
    std::vector<Arc> GetEdges() const;

    Arc m_StartEdge;   // inner start -> outer start: straight or a cap bulging backwards
    Arc m_OutsideEdge; // outer start -> outer end, counter-clockwise, never straight
    Arc m_EndEdge;     // outer end -> inner end: straight or a cap bulging forwards
    Arc m_InsideEdge;  // inner end -> inner start, clockwise, straight when the inner side vanishes
};

// The area of the centre arc thickened from the start width to the end width:
// a straight centre (height within the accuracy) as a straight piece, both
// widths 0 as the arc itself, a full circle as a ring, either sense of travel.
PolygonWithHoles ThickArcToPolygons_G(const Arc& center_arc, const Unit& start_width, int start_cap,
                                      const Unit& end_width, int end_cap, const Unit& accuracy);
// The same for a counter-clockwise arc that is neither straight nor a full
// circle: the outline, with one hole where the caps cross twice, or cut at
// the caps' crossing when the inner side has vanished. A tapered arc beyond a
// half turn that keeps its inner side is built in two halves.
PolygonWithHoles ThickCcwArcToPolygons_G(const Arc& center_arc, const Unit& start_width,
                                         int start_cap, const Unit& end_width, int end_cap,
                                         const Unit& accuracy);
ThickArcOutline GetThickArcOutline_G(const Arc& center_arc, const Unit& start_width, int start_cap,
                                     const Unit& end_width, int end_cap, const Unit& accuracy);
Polygon ThickArcOutlineToPolygon_G(const ThickArcOutline& outline);
// The outline whose caps cross at the two point arcs: the outside part as
// the outline, the inside part as its one hole.
PolygonWithHoles ThickArcOutlineWithHole_G(const ThickArcOutline& outline,
                                           const std::vector<Arc>& intersections);
// The outline cut at the one point where its caps cross.
Polygon SelfCrossingThickArcOutline_G(const ThickArcOutline& outline, const Point& p);

// The straight piece a pen sweeps whose width changes linearly from the start
// width to the end width; a cap code of 1 gives a straight cap, any other a
// half circle, and a zero width leaves that end pointed.
Polygon ThickSegmentToPolygon_G(const Segment& center_segment, const Unit& start_width,
                                int start_cap, const Unit& end_width, int end_cap);
// The ring a pen of the width draws along the circle line, filled up to the
// centre when the width reaches it.
PolygonWithHoles ThickCircleToPolygon_G(const Circumference& circumference, const Unit& width);

// The polygon of the arc-vector constructor; never fails.
base::Result_T<Polygon> TryMakePolygon_G(const std::vector<Arc>& arcs, bool orient);
} // namespace geom
