// Shortest distances from an arc to segments, circumferences and other arcs.
//
// Each query takes the best record found so far, tests the arc's rough box
// grown by it first, and hands it back unchanged unless it finds one strictly
// shorter. Links start on the arc asked. Between the ends, the nearest pair of
// points of two curves lies on the line through the centres, so besides the
// end distances only the circles' own distance is a candidate, and only when
// its link starts (and ends) in the sweeps.
#include "kscore/Assert.h"
#include "math/geometry/Arc.h"
#include "math/geometry/ArcDetail.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomStl.h"

#include <array>
#include <cstddef>

namespace geom
{
namespace
{
Distance Shorter(const Distance& candidate, const Distance& cur)
{
    return candidate < cur ? candidate : cur;
}

// The points of the circle on the line through its centre and `toward`, the
// near one first; both at the centre's own place for a concentric `toward`,
// where the ends decide alone.
std::array<Point, 2> GetPointsOnCenterLine(const Circumference& c, const Point& toward)
{
    const Point& m = c.GetCenter();
    if (toward == m)
        return {m, m};
    const Vector v = (toward - m).GetResized(c.GetRadius());
    return {m + v, m - v};
}
} // namespace

Distance Arc::GetDistance(const Segment& s, const Distance& cur_distance) const
{
    const Unit len = cur_distance.GetLength();
    if (len == 0)
        return cur_distance;
    const Segment chord = GetStartEndSegment();
    if (GetHeight() == 0)
        return chord.GetDistanceToSegment(s, cur_distance);
    if (!GetExpandedBBox_T(*this, len).IntersectsWith(s.GetBBox()))
        return cur_distance;
    const Circumference circ = GetCircumference();
    if (GetStart() == GetEnd())
        return circ.GetDistanceTo(s, cur_distance);
    if (IntersectsWith(s, 0))
    {
        const base::IntersectionPair_T<Segment> x = GetIntersections(s, 0);
        // An exact meeting the crossings did not confirm falls through to the
        // distance apart, which then finds it.
        if (x.first.m_Success)
        {
            const Segment& ss = x.first.m_Value;
            // The reported text keeps its spaces.
            // clang-format off
            KS_ASSERT(ss.IsPoint(0, NULL));
            // clang-format on
            return Distance(ss.GetStart());
        }
    }
    return detail::GetApartDistance(*this, s, cur_distance);
}

Distance Arc::GetDistance(const Circumference& c, const Distance& cur_distance) const
{
    const Unit len = cur_distance.GetLength();
    if (len == 0)
        return cur_distance;
    if (GetHeight() == 0)
        return c.GetDistanceTo(GetStartEndSegment(), cur_distance.GetReversed()).GetReversed();
    if (!GetExpandedBBox_T(*this, len).IntersectsWith(c.GetBBox()))
        return cur_distance;
    const base::IntersectionPair_T<Arc> x = GetIntersections(c, 0);
    if (x.first.m_Success)
        return Distance(x.first.m_Value.GetStart());
    // Besides the ends, only the two points of the arc's circle on the line
    // of centres can be nearest, and only where they lie on the arc (the
    // crossings, if any, lie outside the sweep, and a nested circle is
    // nearest on the far side).
    Distance best = c.GetDistanceTo(GetStart(), cur_distance.GetReversed()).GetReversed();
    best = c.GetDistanceTo(GetEnd(), best.GetReversed()).GetReversed();
    const Circumference circ = GetCircumference();
    for (const Point& p : GetPointsOnCenterLine(circ, c.GetCenter()))
    {
        if (IsInSweep(p, 0))
            best = c.GetDistanceTo(p, best.GetReversed()).GetReversed();
    }
    return best;
}

Distance Arc::GetDistance(const Arc& o, const Distance& cur_distance) const
{
    const Unit len = cur_distance.GetLength();
    if (len == 0)
        return cur_distance;
    if (GetHeight() == 0)
        return o.GetDistance(GetStartEndSegment(), cur_distance.GetReversed()).GetReversed();
    if (o.GetHeight() == 0)
        return GetDistance(o.GetStartEndSegment(), cur_distance);
    if (!GetExpandedBBox_T(*this, len).IntersectsWith(o.GetRoughBBox()))
        return cur_distance;
    const Circumference c1 = GetCircumference();
    if (GetStart() == GetEnd())
        return o.GetDistance(c1, cur_distance.GetReversed()).GetReversed();
    if (IntersectsWith(o, 0))
    {
        const base::IntersectionPair_T<Arc> x = GetIntersections(o, 0);
        if (x.first.m_Success)
            return Distance(x.first.m_Value.GetStart());
    }
    return detail::GetApartDistance(*this, o, cur_distance);
}

Distance detail::GetApartDistance(const Arc& arc, const Segment& s, const Distance& cur_distance)
{
    const Circumference circ = arc.GetCircumference();
    Distance best = s.GetDistanceTo(arc.GetStart(), cur_distance.GetReversed()).GetReversed();
    best = s.GetDistanceTo(arc.GetEnd(), best.GetReversed()).GetReversed();
    best = arc.GetDistance(s.GetStart(), best);
    best = arc.GetDistance(s.GetEnd(), best);
    // The radial link through the segment's point nearest to the centre. It
    // is the disc's distance when the disc misses the segment; when the disc
    // meets it, it is still a pair of points of the two shapes, so it can
    // only improve the answer, and it finds a tangent touch that the
    // crossings lost to rounding.
    const Point f = s.GetClosestPoint(circ.GetCenter());
    if (f != circ.GetCenter())
    {
        const Point q = circ.GetCenter() + (f - circ.GetCenter()).GetResized(circ.GetRadius());
        if (arc.IsInSweep(q, 0))
            best = Shorter(Distance(q, f), best);
    }
    return best;
}

Distance detail::GetApartDistance(const Arc& arc, const Arc& o, const Distance& cur_distance)
{
    const Circumference c1 = arc.GetCircumference();
    Distance best = o.GetDistance(arc.GetStart(), cur_distance.GetReversed()).GetReversed();
    best = o.GetDistance(arc.GetEnd(), best.GetReversed()).GetReversed();
    best = arc.GetDistance(o.GetStart(), best);
    best = arc.GetDistance(o.GetEnd(), best);
    // Between the ends, the nearest pair lies on the line of centres: the
    // circles' own nearest pair, or, for circles that touch within rounding,
    // a pair next to the touch. Every such pair of points on both arcs is a
    // valid candidate.
    const Circumference c2 = o.GetCircumference();
    const std::array<Point, 2> p1 = GetPointsOnCenterLine(c1, c2.GetCenter());
    const std::array<Point, 2> p2 = GetPointsOnCenterLine(c2, c1.GetCenter());
    const bool in1[2] = {arc.IsInSweep(p1[0], 0), arc.IsInSweep(p1[1], 0)};
    const bool in2[2] = {o.IsInSweep(p2[0], 0), o.IsInSweep(p2[1], 0)};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            if (in1[i] && in2[j])
                best = Shorter(Distance(p1[i], p2[j]), best);
        }
    return best;
}
} // namespace geom
