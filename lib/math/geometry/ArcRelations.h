// Free relations of arcs: overlaps on one circle, result conversions, order along an arc,
// winding in quarter turns and the touch-only tests of edges that share an end.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Point.h"
#include "math/geometry/Segment.h"
#include "math/geometry/Unit.h"
#include "rodude/ksutils/Result_T.h"

#include <vector>

namespace geom
{
// A point result as the point arc, a segment result as the straight arc on it.
base::Result_T<Arc> ToArcResult_G(const base::Result_T<Point>& point);
base::Result_T<Arc> ToArcResult_G(const base::Result_T<Segment>& segment);
base::IntersectionPair_T<Arc> ToArcIntersectionPair_G(const base::IntersectionPair_T<Point>& pair);
base::IntersectionPair_T<Arc>
ToArcIntersectionPair_G(const base::IntersectionPair_T<Segment>& pair);

// The common pieces of two arcs that lie on one circle, m the circle between them.
base::IntersectionPair_T<Arc> GetArcOverlap_G(const Arc& a1, const Arc& a2, const Circumference& m,
                                              const Unit& accuracy);
// The meeting point of the two arcs nearest to a1's end.
bool GetNearestIntersection_G(const Arc& a1, const Arc& a2, Point& point, const Unit& accuracy);
// The successful arcs of the pair, first first.
std::vector<Arc> IntersectionsToArcs_G(const base::IntersectionPair_T<Arc>& pair);

// Orders points by the arc's rate of them (accuracy 0).
class IsBeforeAlongArc_G
{
public:
    explicit IsBeforeAlongArc_G(const Arc& arc) : m_Arc(arc) {}
    bool operator()(const Point& a, const Point& b) const;

private:
    const Arc& m_Arc;
};

// The signed quarter turns the direction from the point sweeps along the arc;
// unsuccessful (0) when the point lies on the arc or an end lies within the
// accuracy of an axis through the point.
base::Result_T<int> GetWindingContribution_G(const Arc& arc, const Point& point,
                                             const Unit& accuracy);

// For edges where the first ends exactly where the second starts: the second
// leaves the joint outside the region the first occupies next to it.
bool IsSimpleJoint_G(const Arc& arc, const Segment& seg);
bool IsSimpleJoint_G(const Arc& arc1, const Arc& arc2);
// The joint test at an end the two share exactly, after orienting them; false
// when they share none.
bool HasSimpleSharedEnd_G(const Arc& arc, const Segment& seg);
bool HasSimpleSharedEnd_G(const Arc& arc1, const Arc& arc2);
} // namespace geom
