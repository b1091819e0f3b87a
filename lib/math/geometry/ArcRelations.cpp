// An arc against points and boxes: sweep and on-arc tests, projections, point
// distances, order along the arc, winding and the joint tests.
//
// Terms: the sweep is the closed angular sector seen from the centre between the
// radial lines through the two ends, on the side the arc turns; the slice is the
// region between the arc and its chord. Winding is counted in quarter turns.
#include "math/geometry/ArcRelations.h"

#include "kscore/Assert.h"
#include "math/geometry/Arc.h"
#include "math/geometry/ArcDetail.h"
#include "math/geometry/CircleSlice.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Orientation.h"

#include <cmath>
#include <utility>

namespace geom
{
namespace
{
// The closed sector from s to e around c turning in sense d; both end
// directions belong to it.
bool IsInSector(const Point& p, const Point& c, const Point& s, const Point& e, Direction d)
{
    const Direction ccw = d;
    KS_ASSERT(ccw == k_CW || ccw == k_CCW);
    const Direction o1 = GetOrientation_G(c, s, p);
    const Direction o2 = GetOrientation_G(c, p, e);
    const Direction o3 = GetOrientation_G(c, s, e);
    if (o1 != k_Collinear && o2 != k_Collinear)
    {
        if (o3 == k_Collinear)
            return d == o1;
        if (o1 == o2 && o2 == o3)
            return d == o3;
        return d != o3;
    }
    if (o1 != k_Collinear)
    {
        if (d != o3 || o3 == k_Collinear)
            return true;
        return (e - c).IsAcuteTo(p - c);
    }
    if (o2 == k_Collinear || d != o3 || o3 == k_Collinear)
        return true;
    return (s - c).IsAcuteTo(p - c);
}

Distance Shorter(const Distance& candidate, const Distance& cur)
{
    return candidate < cur ? candidate : cur;
}

// 1e-50 radians: widens a wedge past the rounding of its own end azimuths.
const Angle k_WedgeMargin = Angle::FromRadians(1e-50);

// The directions the arc occupies next to its end, seen from the end: from the
// backward tangent to the backward chord, counter-clockwise.
struct Wedge
{
    Azimuth m_From;
    Azimuth m_To;
};

Wedge GetEndWedge(const Arc& arc)
{
    Azimuth t = arc.GetEndTangent().GetOpposite();
    Azimuth b = arc.GetStartEndSegment().GetReversed().GetVector().GetAzimuth();
    if (arc.GetDirection() == k_CCW)
        std::swap(t, b);
    return {t + -k_WedgeMargin, b + k_WedgeMargin};
}

bool IsInWedge(const Azimuth& azimuth, const Wedge& wedge)
{
    return IsAzimuthBetween_G(azimuth, wedge.m_From, wedge.m_To, false);
}
} // namespace

bool Arc::IsEndPoint(const Point& point, const Unit& accuracy) const
{
    return GetStartEndSegment().IsEndPoint(point, accuracy);
}

bool Arc::IsInSweep(const Point& point, const Unit& accuracy) const
{
    if (GetStart() == GetEnd())
        return true;
    if (GetHeight().GetAbs() <= accuracy)
        return GetStartEndSegment().ProjectsInside(point, accuracy);
    if (IsEndPoint(point, accuracy))
        return true;
    const Point center = GetCenter();
    if (center.IsWithin(point, accuracy))
        return true;
    const Direction d = GetDirection();
    if (IsInSector(point, center, GetStart(), GetEnd(), d))
        return true;
    if (accuracy == 0)
        return false;
    // One step along the tangent either way: the band of width accuracy
    // beyond each end's radial line.
    const Vector t = (point - center).GetPerpendicular(accuracy);
    return IsInSector(point + t, center, GetStart(), GetEnd(), d) ||
           IsInSector(point - t, center, GetStart(), GetEnd(), d);
}

bool Arc::IsOnArc(const Point& point, const Unit& accuracy) const
{
    if (GetHeight().GetAbs() <= accuracy)
        return GetStartEndSegment().Contains(point, accuracy);
    if (IsEndPoint(point, accuracy))
        return true;
    if (!GetRoughBBox().IntersectsSquare(point, accuracy) ||
        !GetBBox().IntersectsSquare(point, accuracy))
        return false;
    const Circumference circ = GetCircumference();
    if (!circ.Contains(point, accuracy) || !IsInSweep(point, 0))
        return false;
    const Point q = circ.GetClosestPoint(point);
    return IsInSweep(q, 0) && q.IsEqualTo(point, accuracy);
}

Point Arc::GetProjection(const Point& point) const
{
    if (point == GetStart() || point == GetEnd() || point == GetMiddlePoint())
        return point;
    return GetDistance(point, Distance(k_InfiniteUnit)).GetLink().GetStart();
}

base::Result_T<Point> Arc::GetProjection(const Point& point, const Unit& accuracy) const
{
    if (!IsOnArc(point, accuracy))
        return {};
    return GetMidPoint_G(point, GetProjection(point));
}

Arc Arc::GetSubArc(const Point& p1, const Point& p2) const
{
    return GetSubArc(detail::GetRateInSweep(*this, GetProjection(p1)),
                     detail::GetRateInSweep(*this, GetProjection(p2)));
}

double detail::GetRateInSweep(const Arc& arc, const Point& p)
{
    const double rate = arc.GetRate(p, 0);
    if (rate <= 1)
        return rate < 0 ? 0 : rate;
    const double fullTurnRate = k_TwoPi / std::fabs(arc.GetAngle().GetRadians());
    return rate - 1 <= fullTurnRate - rate ? 1 : 0;
}

Unit Arc::GetDistanceTo(const Point& point, const Unit& cur_distance) const
{
    if (cur_distance == 0)
        return cur_distance;
    if (GetHeight() == 0)
        return GetStartEndSegment().GetDistanceTo(point, cur_distance);
    if (IsEndPoint(point, 0))
        return Unit(0);
    if (!GetExpandedBBox_T(*this, cur_distance).Contains(point))
        return cur_distance;
    const Circumference circ = GetCircumference();
    // Every point of the arc is nearest to its centre: measure to the start,
    // as the record form links it.
    if (point != circ.GetCenter() && IsInSweep(point, 0))
        return circ.GetDistanceToPoint(point, cur_distance);
    const Unit d = GetStart().GetDistanceTo(point, cur_distance);
    return GetEnd().GetDistanceTo(point, d);
}

Distance Arc::GetDistance(const Point& point, const Distance& cur_distance) const
{
    const Unit len = cur_distance.GetLength();
    if (len == 0)
        return cur_distance;
    if (GetHeight() == 0)
        return GetStartEndSegment().GetDistanceTo(point, cur_distance);
    if (IsEndPoint(point, 0))
        return Distance(point);
    if (!GetExpandedBBox_T(*this, len).Contains(point))
        return cur_distance;
    const Circumference circ = GetCircumference();
    // The centre has no closest point of its own; the link starts at the
    // start so that the answer is deterministic.
    if (point == circ.GetCenter())
        return Shorter(Distance(GetStart(), point), cur_distance);
    if (IsInSweep(point, 0))
        return circ.GetDistanceTo(point, cur_distance);
    return Shorter(Distance(GetStart(), point), Shorter(Distance(GetEnd(), point), cur_distance));
}

bool Arc::IntersectsWith(const Box& box, const Unit& accuracy) const
{
    if (box.IsEmpty())
        return false;
    const Segment chord = GetStartEndSegment();
    const Unit h = GetHeight().GetAbs();
    if (h <= accuracy)
        return box.IntersectsWith(chord, accuracy);
    if (box.IntersectsSquare(GetStart(), accuracy) || box.IntersectsSquare(GetEnd(), accuracy))
        return true;
    if (!GetRoughBBox().IntersectsWith(box, accuracy))
        return false;
    // Every point of the chord has a point of the arc within |h| on its
    // perpendicular, so a box that still meets the chord after shrinking by
    // |h| meets the arc.
    const Box inner = box.GetExpanded(-(h + accuracy));
    if (!inner.IsEmpty() && inner.IntersectsWith(chord, 0))
        return true;
    const Circumference circ = GetCircumference();
    if (!circ.IntersectsWithBox(box, accuracy))
        return false;
    if (GetStart() == GetEnd())
        return true;
    for (int side = 0; side < 4; ++side)
    {
        const Segment s = box.GetSide(side);
        if (circ.IntersectsWith(s, accuracy) && IntersectsWith(s, accuracy))
            return true;
    }
    return false;
}

bool IsBeforeAlongArc_G::operator()(const Point& a, const Point& b) const
{
    const double ra1 = m_Arc.GetRate(a, 0);
    const double ra2 = m_Arc.GetRate(b, 0);
    KS_ASSERT(0.0 <= ra1);
    KS_ASSERT(0.0 <= ra2);
    return ra1 < ra2;
}

base::Result_T<int> GetWindingContribution_G(const Arc& arc, const Point& point,
                                             const Unit& accuracy)
{
    const base::Result_T<int> undecided(false, 0);
    if (arc.IsOnArc(point, accuracy))
        return undecided;
    // Seen from the point, so that the quadrant and orientation tests run
    // near the origin.
    const Arc a = arc.GetTranslated(Point(0, 0) - point);
    const Point o(0, 0);
    KS_ASSERT(accuracy >= 0);
    if (a.IsOnArc(o, accuracy))
        return undecided;
    const int qs = a.GetStart().GetQuadrantWithin(accuracy);
    const int qe = a.GetEnd().GetQuadrantWithin(accuracy);
    if (qs == -1 || qe == -1)
        return undecided;
    if (qs == qe && accuracy > 0 && GetExpandedBBox_T(a.GetBBox(), accuracy).GetQuadrantFrom(o))
        return 0;
    const Segment chord = a.GetStartEndSegment();
    const bool ccw = a.GetDirection() == k_CCW;
    if (chord.Contains(o, accuracy))
        return ccw ? 2 : -2;
    const base::Result_T<int> as_segment = chord.GetQuarterTurns(o, accuracy);
    KS_ASSERT(as_segment.m_Success);
    if (a.GetHeight() == 0)
        return as_segment;
    const CircleSlice slice{a};
    if (!slice.Contains(o, accuracy))
        return as_segment.m_Value;
    const int ret = as_segment.m_Value + (ccw ? 4 : -4);
    KS_ASSERT(-4 <= ret && ret <= 4);
    return ret;
}

bool IsSimpleJoint_G(const Arc& arc, const Segment& seg)
{
    KS_ASSERT(arc.GetEnd() == seg.GetStart());
    return !IsInWedge(seg.GetVector().GetAzimuth(), GetEndWedge(arc));
}

bool IsSimpleJoint_G(const Arc& arc1, const Arc& arc2)
{
    KS_ASSERT(arc1.GetEnd() == arc2.GetStart());
    if (arc1.IsCircle() || arc2.IsCircle())
        return false;
    const Wedge w1 = GetEndWedge(arc1);
    const Azimuth t1 = arc1.GetEndTangent().GetOpposite();
    const Azimuth b1 = arc1.GetStartEndSegment().GetReversed().GetVector().GetAzimuth();
    const Azimuth s2 = arc2.GetStartTangent();
    const Azimuth c2 = arc2.GetStartEndSegment().GetVector().GetAzimuth();
    // The second arc's wedge, not widened: from its start tangent to its chord,
    // the other way round for an arc that does not turn counter-clockwise.
    const bool swap = arc2.GetDirection() != k_CCW;
    const auto inWedge2 = [&](const Azimuth& az) { return IsAzimuthBetween_G(az, s2, c2, swap); };
    return !inWedge2(t1) && !inWedge2(b1) && !IsInWedge(s2, w1) && !IsInWedge(c2, w1);
}

bool HasSimpleSharedEnd_G(const Arc& arc, const Segment& seg)
{
    if (arc.GetEnd() == seg.GetStart())
        return IsSimpleJoint_G(arc, seg);
    if (arc.GetEnd() == seg.GetEnd())
        return IsSimpleJoint_G(arc, seg.GetReversed());
    const Arc reversed = arc.GetReversed();
    if (arc.GetStart() == seg.GetStart())
        return IsSimpleJoint_G(reversed, seg);
    if (arc.GetStart() == seg.GetEnd())
        return IsSimpleJoint_G(reversed, seg.GetReversed());
    return false;
}

bool HasSimpleSharedEnd_G(const Arc& arc1, const Arc& arc2)
{
    if (arc1.GetEnd() == arc2.GetStart())
        return IsSimpleJoint_G(arc1, arc2);
    if (arc1.GetEnd() == arc2.GetEnd())
        return IsSimpleJoint_G(arc1, arc2.GetReversed());
    if (arc1.GetStart() == arc2.GetEnd())
        return IsSimpleJoint_G(arc2, arc1);
    if (arc1.GetStart() == arc2.GetStart())
        return IsSimpleJoint_G(arc1.GetReversed(), arc2);
    return false;
}
} // namespace geom
