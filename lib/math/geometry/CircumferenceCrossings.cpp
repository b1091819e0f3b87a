// Two circumferences against each other: their crossings as arcs, their
// distance and the circles that touch both.
#include "kscore/Assert.h"
#include "math/geometry/Arc.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Orientation.h"

#include <cmath>

namespace geom
{
namespace
{
// The foot of the radical axis on the line of centres, for distinct centres.
// The disc's radical point puts it between the centres for nested circles
// that do not touch; circles nested within the accuracy touch near this foot.
Point GetRadicalFoot(const Circumference& a, const Circumference& b)
{
    const Vector u = b.GetCenter() - a.GetCenter();
    const double length = ((a.GetRadius().GetSquare() - b.GetRadius().GetSquare()) +
                           a.GetCenter().GetDistanceSquareTo(b.GetCenter()))
                              .GetValue() /
                          u.GetLength().GetValue() * 0.5;
    return a.GetCenter() + u.GetResized(length);
}
} // namespace

base::IntersectionPair_T<Arc> Circumference::GetCrossings(const Circumference& other,
                                                          const Unit& accuracy) const
{
    base::IntersectionPair_T<Arc> pair;
    if (!IntersectsWith(other, accuracy))
        return pair;
    if (IsEqualTo(other, accuracy * 0.5))
    {
        const Circumference mean(GetMidPoint_G(m_Center, other.m_Center),
                                 (other.m_Radius + m_Radius) * 0.5);
        pair.first = Arc(mean, k_Azimuth_0, k_CCW);
        return pair;
    }
    // Only concentric circles have no line of crossings. A radical point at
    // this centre is no such case: the common chord is then a diameter.
    if (other.m_Center.IsEqualTo(m_Center, accuracy))
        return pair;
    // The foot and the half chord from the smaller circle: from the larger
    // one, r^2 - |v|^2 cancels to a few digits when it is much larger.
    const bool thisSmaller = !(other.m_Radius < m_Radius);
    const Circumference& small = thisSmaller ? *this : other;
    const Point foot = GetRadicalFoot(small, thisSmaller ? other : *this);
    const Vector v = foot - m_Center;
    const double g =
        (small.m_Radius.GetSquare() - (foot - small.m_Center).GetLengthSquare()).GetValue();
    Unit h = g > 0 ? Unit(std::sqrt(g)) : Unit(0);
    if (accuracy > h)
        h = 0;
    // Across the line of centres, taken from the centres themselves: the
    // foot's own offset is short, or null, when the chord is near a diameter.
    const Vector line = other.m_Center - m_Center;
    const Vector along = v.GetScalarProductWith(line) < 0 ? -line : line;
    const Vector w = along.GetPerpendicular(h);
    const Point p1 = foot + w;
    const Point p2 = foot - w;
    if (p1.IsEqualTo(p2, accuracy))
    {
        pair.first = Arc(GetMidPoint_G(p1, p2));
        return pair;
    }
    pair.first = Arc(p1);
    pair.second = Arc(p2);
    return pair;
}

Distance Circumference::GetDistanceTo(const Circumference& other,
                                      const Distance& cur_distance) const
{
    const Unit len = cur_distance.GetLength();
    KS_ASSERT(len >= k_NullUnit);
    if (len == 0 || !GetExpandedBBox_T(GetBBox(), len).IntersectsWith(other.GetBBox()))
        return cur_distance;
    const Point& c1 = m_Center;
    const Point& c2 = other.m_Center;
    const double r1 = m_Radius.GetValue();
    const double r2 = other.m_Radius.GetValue();
    const Point q1(c1.m_X - r1, c1.m_Y);
    if (r1 == r2 && c1 == c2)
        return Distance(q1);
    if (IntersectsWith(other, 0))
    {
        const base::IntersectionPair_T<Arc> crosses = GetCrossings(other, 0);
        if (KS_ASSERT(crosses.first.m_Success))
            return Distance(crosses.first.m_Value.GetStart());
    }
    if (c1 == c2)
        return q1.GetDistanceTo(Point(c2.m_X - r2, c2.m_Y), cur_distance);
    const Vector u = c2 - c1;
    const double D = u.GetLength().GetValue();
    const Vector p = u * (r1 / D);
    const Vector q = u * (r2 / D);
    double gap = 0;
    Segment link;
    if (D >= r1 && D >= r2)
    {
        gap = D - (r2 + r1);
        link = Segment(c1 + p, c2 - q);
    }
    else if (r1 > r2)
    {
        gap = r1 - (D + r2);
        link = Segment(c1 + p, c2 + q);
    }
    else
    {
        gap = r2 - (D + r1);
        link = Segment(c1 - p, c2 - q);
    }
    return gap < len ? Distance(link) : cur_distance;
}

namespace
{
// The crossing of (first, second) on the chosen side of the line from the
// first centre to the second: false left, true right. A single crossing, or
// one on that line, is taken as it is.
base::Result_T<Point> GetCrossingOnSide(const Circumference& first, const Circumference& second,
                                        bool side)
{
    const base::IntersectionPair_T<Arc> crossings = first.GetCrossings(second, 0);
    if (!crossings.first.m_Success)
        return {};
    const Point p = crossings.first.m_Value.GetStart();
    const Direction o = GetOrientation_G(first.GetCenter(), second.GetCenter(), p);
    if (crossings.second.m_Success && ((!side && o == k_CW) || (side && o == k_CCW)))
        return crossings.second.m_Value.GetStart();
    return p;
}
} // namespace

base::Result_T<Point> GetTangentCircleCenter_G(const Circumference& c1, bool grow1,
                                               const Circumference& c2, bool grow2,
                                               const Unit& radius, bool side)
{
    const Unit& r1 = c1.GetRadius();
    const Unit& r2 = c2.GetRadius();
    const Point& m1 = c1.GetCenter();
    const Point& m2 = c2.GetCenter();
    if (grow1 && grow2)
        return GetCrossingOnSide(Circumference(r1 + radius, m1), Circumference(r2 + radius, m2),
                                 side);
    if (!grow1 && !grow2)
    {
        if (radius > r1 || radius > r2)
            return {};
        return GetCrossingOnSide(Circumference(r1 - radius, m1), Circumference(r2 - radius, m2),
                                 side);
    }
    if (grow1)
    {
        if (radius > r2)
            return {};
        return GetCrossingOnSide(Circumference(r2 - radius, m2), Circumference(r1 + radius, m1),
                                 !side);
    }
    if (radius > r1)
        return {};
    return GetCrossingOnSide(Circumference(r1 - radius, m1), Circumference(r2 + radius, m2), side);
}
} // namespace geom
