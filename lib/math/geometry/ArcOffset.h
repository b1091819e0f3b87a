// Offsets of chains of arcs to one side: the joints that close the gaps between
// offset neighbours, the trimming of neighbours that overlap, the collapse of
// small loops, the one-sided offset of open chains and the thickening of
// closed outlines.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/OpenClosed.h"
#include "math/geometry/Point.h"
#include "math/geometry/Segment.h"
#include "math/geometry/Unit.h"
#include "math/geometry/Vector.h"
#include "rodude/ksutils/Result_T.h"

#include <utility>
#include <vector>

namespace geom
{
class PolyArc;

// A positive distance moves an arc to the right of its travel: a
// counter-clockwise arc grows, a clockwise one shrinks, a counter-clockwise
// outline grows.
//
// Joint types, used where two offset neighbours separate (E the end of the
// first, S the start of the second):
//   0  one arc leaving E along the first arc's tangent and ending at S: for
//      the two offsets of one vertex, the arc around the vertex
//   1  the straight arc E to S
//   2  a mitre corner; the joint parameter is the largest distance of the
//      mitre point from the vertex before offsetting
//   3  between two straight arcs a cut across the mitre corner, the joint
//      parameter its factor; otherwise as 1
// Any other type is reported and adds no joint arcs.

// The offset neighbours a1 and a2 separate: a left turn for a positive
// distance, a right turn for a negative one, or a reversal.
bool NeedsOffsetJoint_G(const Arc& a1, const Arc& a2, const Unit& distance);
// t, u >= 0 with p0 + t q = p1 + u p; collinear rays meet at the nearer
// origin. Points within the accuracy of each other meet at t = u = 0.
bool IntersectRays_G(const Unit& accuracy, const Point& p0, const Vector& q, const Point& p1,
                     const Vector& p, double& t, double& u);
// Joint type 0: the arc leaving a1's end along its tangent and ending at
// a2's start; straight when a2's start lies within the accuracy of the
// tangent line.
Arc GetTangentJoinArc_G(const Arc& a1, const Arc& a2, const Unit& accuracy);
// Joint type 2 for the distance magnitude d and the limit x: straight pieces
// from a1's end to a2's start over the mitre point, or over a cut at the
// limit; x = 0 gives the bevel, x < 0 the mitre point without limit.
std::vector<Arc> GetMitreJoint_G(const Unit& d, double x, const Arc& a1, const Arc& a2,
                                 const Unit& accuracy);
// Joint type 3: the cut across the mitre corner of two straight arcs, which
// may end inside both arcs; otherwise a1's end to a2's start.
Segment GetClippedJointSegment_G(const Unit& d, double x, const Unit& accuracy, const Arc& a1,
                                 const Arc& a2);
// The joint arcs of the type from a1's end to a2's start, an open sequence;
// empty when the two meet exactly.
std::vector<Arc> GetOffsetJoint_G(int type, const Unit& distance, double x, const Arc& a1,
                                  const Arc& a2, const Unit& accuracy);
// Two offset neighbours made to meet exactly: glued when they touch within
// the accuracy, else cut at their crossing nearest to a1's end. Unsuccessful
// when they separate (needs_joint set) or do not cross.
base::Result_T<std::pair<Arc, Arc>> TrimOffsetArcPair_G(const Arc& a1, const Arc& a2,
                                                        const Unit& distance, const Unit& accuracy,
                                                        bool& needs_joint);
// Chains offset arcs into `out`: trims, joints of the type, straight
// connectors where neighbours neither cross nor separate, the collapse of the
// loops those make, and a final merge. False only without arcs, or after a
// report when no valid chain could be made (out then empty). An empty out
// with true means every arc collapsed to a point.
bool JoinOffsetArcs_G(const std::vector<Arc>& arcs, const Unit& distance, const Unit& accuracy,
                      OpenClosed open_closed, int type, double x, std::vector<Arc>& out);
// At each listed connector position, a connector that meets the arc two
// places back (or ahead) closes a loop: the loop is cut out at the crossing,
// its arcs left as point arcs for the merge. Always true.
bool RemoveOffsetLoops_G(std::vector<Arc>& arcs, const std::vector<int>& indices,
                         const Unit& accuracy, OpenClosed open_closed);
// One side of an open chain at half the width: side 0 the right-hand side in
// travel order, side 1 the left-hand side walked backwards. False without
// arcs or when every offset collapses.
bool OffsetPolyArcSequence_G(const std::vector<Arc>& arcs, const Unit& width, int type, double x,
                             const Unit& accuracy, int side, std::vector<Arc>& out);
// The outline offset as a closed chain, whatever the poly-arc's own mode.
// False for an empty poly-arc, a distance of 0, or when every offset collapses.
bool ThickenPolyArc_G(const PolyArc& polyarc, const Unit& distance, const Unit& accuracy, int type,
                      double x, std::vector<Arc>& out);
} // namespace geom
