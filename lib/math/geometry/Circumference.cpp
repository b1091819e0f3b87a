/*
 * Geometry of a circle line, not its disc: tests against points, lines, segments, boxes and other
 * circles, crossing points, and shortest links from the line to another shape. A point counts as
 * on the line when it lies in the ring from radius minus accuracy to radius plus accuracy.
 * Crossings take the chord from Circle, then drop or merge its ends to suit the segment. A pair of
 * crossings fills its first slot before the second, and the code that uses pairs relies on that.
 * The distance methods return the link passed in unless they find a shorter one.
 */
#include "math/geometry/Circumference.h"

#include "kscore/Assert.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Line.h"
#include "math/geometry/Segment.h"
#include "rodude/ksutils/MinOf_T.h"
#include "rodude/ksutils/SignOf_T.h"

#include <cmath>
#include <utility>

namespace geom
{
Circumference::Circumference(const Point& center, const Unit& radius)
    : m_Center(center), m_Radius(radius)
{
    KS_ASSERT(radius >= k_NullUnit);
}

Circle Circumference::GetCircle() const
{
    return Circle(m_Center, m_Radius);
}

Point Circumference::GetPointAt(const Azimuth& azimuth) const
{
    return m_Center + Vector(azimuth, m_Radius);
}

Circumference Circumference::GetInterpolated(const Circumference& other, double t) const
{
    // Outside 0 to 1, t can drive the radius below zero, which the constructor reports: radii 2
    // and 6 at t = -1 give -2.
    return Circumference(m_Center.GetInterpolated(other.m_Center, t),
                         Unit((1 - t) * m_Radius.GetValue() + t * other.m_Radius.GetValue()));
}

Range Circumference::GetXRange() const
{
    const double r = m_Radius.GetValue();
    const double lo = m_Center.m_X - r;
    const double hi = m_Center.m_X + r;
    return hi < lo ? Range(hi, lo) : Range(lo, hi);
}

Range Circumference::GetYRange() const
{
    return Range(m_Center.m_Y, m_Center.m_Y).GetExpanded(m_Radius.GetValue());
}

Box Circumference::GetBBox() const
{
    return Box(GetXRange(), GetYRange());
}

Unit Circumference::GetEpsilon() const
{
    return GetBBox().GetEpsilon();
}

bool Circumference::IsEqualTo(const Circumference& other, const Unit& accuracy) const
{
    // Comparing boxes checks centre and radius together, so their differences add up: a centre
    // moved 0.1 to the right and a radius larger by 0.1 shift the right side by 0.2.
    return GetBBox().IsEqualTo(other.GetBBox(), accuracy);
}

Point Circumference::GetClosestPoint(const Point& p) const
{
    if (m_Radius == 0)
        return m_Center;
    // From the centre every point of the line is equally near and there is no direction to resize,
    // so the point with the largest x is chosen.
    if (p == m_Center)
        return Point(m_Center.m_X + m_Radius.GetValue(), m_Center.m_Y);
    return m_Center + (p - m_Center).GetResized(m_Radius);
}

Unit Circumference::GetSignedDistance(const Point& p) const
{
    return (p - m_Center).GetLength() - m_Radius;
}

bool Circumference::Contains(const Point& p, const Unit& accuracy) const
{
    const Area d2 = m_Center.GetDistanceSquareTo(p);
    if (d2 > (accuracy + m_Radius).GetSquare())
        return false;
    // The inner radius stops at 0 because squaring would lose its sign: radius 1 with accuracy 3
    // would give (-2)^2 = 4 and wrongly reject a point at distance 1.
    const Unit m = m_Radius - accuracy > 0 ? m_Radius - accuracy : Unit(0);
    return d2 >= m.GetSquare();
}

base::Result_T<Point> Circumference::GetTouchPoint(const Point& p, const Unit& accuracy) const
{
    if (!Contains(p, accuracy))
        return {};
    return GetMidPoint_G(p, GetClosestPoint(p));
}

bool Circumference::IntersectsWith(const Circumference& other, const Unit& accuracy) const
{
    const Area d2 = m_Center.GetDistanceSquareTo(other.m_Center);
    if (d2 > (m_Radius + other.m_Radius + accuracy).GetSquare())
        return false;
    // Nested circles stay apart when their centres are closer than the difference of the radii.
    // Radii 5 and 2 at accuracy 0 meet for centres 3 to 7 apart; at 1 apart the gap of 3 rejects
    // them.
    const Unit gap = (other.m_Radius - m_Radius).GetAbs() - accuracy;
    const Unit m = gap > 0 ? gap : Unit(0);
    return m.GetSquare() <= d2;
}

bool Circumference::IntersectsWith(const Line& line, const Unit& accuracy) const
{
    // Uncapped: a cap at 2 (r + a) would be 0 for a point-sized circle at
    // accuracy 0 and let it meet every line.
    return m_Radius + accuracy >= line.GetDistanceTo(m_Center, k_InfiniteUnit);
}

bool Circumference::IntersectsWith(const Segment& segment, const Unit& accuracy) const
{
    if (!GetBBox().IntersectsWith(GetExpandedBBox_T(segment, accuracy)))
        return false;
    const Point& start = segment.GetStart();
    const Point& end = segment.GetEnd();
    if (start.IsEqualTo(end, accuracy))
        return Contains(start, accuracy);
    // A point-sized circle meets the segment where the segment's own test
    // says it holds the centre: the same question as Circle asks, and the
    // one GetCrossings answers with the touch point.
    if (m_Radius == 0)
        return segment.Contains(m_Center, accuracy);
    if (Contains(start, accuracy) || Contains(end, accuracy))
        return true;
    // Neither end is within the accuracy of the line here, so the signs tell on which side each
    // one lies.
    const Unit s1 = GetSignedDistance(start);
    const Unit s2 = GetSignedDistance(end);
    // One end inside and one outside.
    if (base::GetSignOf_T(s1.GetValue()) != base::GetSignOf_T(s2.GetValue()) || s1 == 0)
        return true;
    // Both ends are inside, and a disc is convex, so nothing between them can reach the circle
    // line.
    if (s1 < 0)
        return false;
    return segment.GetDistanceSquareTo(m_Center) <= (m_Radius + accuracy).GetSquare();
}

bool Circumference::IntersectsWithBox(const Box& box, const Unit& accuracy) const
{
    if (!GetExpandedBBox_T(*this, accuracy).IntersectsWith(box))
        return false;
    // One point of the circle is enough to catch a circle lying wholly inside the box, which
    // crosses no side. If that point is outside, any contact must cross a side, and a box wholly
    // inside the circle gives false.
    if (box.IntersectsSquare(Point(m_Center.m_X - m_Radius.GetValue(), m_Center.m_Y), accuracy))
        return true;
    for (int side : {0, 2, 1, 3})
    {
        if (IntersectsWith(box.GetSide(side), accuracy))
            return true;
    }
    return false;
}

base::IntersectionPair_T<Point> Circumference::GetCrossings(const Line& line,
                                                            const Unit& accuracy) const
{
    base::IntersectionPair_T<Point> pair;
    if (!IntersectsWith(line, accuracy))
        return pair;
    const base::Result_T<Segment> cross = GetCircle().GetIntersection(line, accuracy);
    if (!KS_ASSERT(cross.m_Success))
        return pair;
    const Segment& chord = cross.m_Value;
    pair.first = chord.GetStart();
    // A chord no longer than the accuracy counts as one crossing, and its start stands for it.
    // Otherwise the two crossings follow the line's direction.
    if (!chord.IsPoint(accuracy))
        pair.second = chord.GetEnd();
    return pair;
}

base::IntersectionPair_T<Point> Circumference::GetCrossings(const Segment& segment,
                                                            const Unit& accuracy) const
{
    base::IntersectionPair_T<Point> pair;
    if (!GetBBox().IntersectsWith(GetExpandedBBox_T(segment, accuracy)) ||
        !IntersectsWith(segment, accuracy))
        return pair;
    if (segment.IsPoint(accuracy))
    {
        pair.first = GetTouchPoint(segment.GetStart(), accuracy);
        return pair;
    }
    if (m_Radius <= accuracy)
    {
        pair.first = segment.GetTouchPoint(m_Center, accuracy);
        return pair;
    }
    const base::IntersectionPair_T<Point> onLine = GetCrossings(Line(segment), accuracy);
    // The line runs on past the segment, so each crossing must also project onto it. For radius 5
    // at the origin and a segment from (0, 0) to (10, 0), (-5, 0) is dropped and (5, 0) kept.
    if (onLine.first.m_Success && segment.ProjectsInside(onLine.first.m_Value, accuracy))
        pair.first = onLine.first;
    if (onLine.second.m_Success && segment.ProjectsInside(onLine.second.m_Value, accuracy))
        pair.second = onLine.second;
    // Only the second crossing may have survived, as in that example; it moves to the front
    // because GetDistanceTo looks at the first slot alone to learn whether there is a crossing.
    if (!pair.first.m_Success)
        std::swap(pair.first, pair.second);
    else if (pair.second.m_Success && pair.first.m_Value.IsEqualTo(pair.second.m_Value, accuracy))
        pair = MakeIntersectionPair_G(
            base::Result_T<Point>(GetMidPoint_G(pair.first.m_Value, pair.second.m_Value)));
    return pair;
}

Unit Circumference::GetDistanceToPoint(const Point& p, const Unit& cur_distance) const
{
    KS_ASSERT(cur_distance >= k_NullUnit);
    // A point outside the grown box is farther away than cur_distance, so the root is saved.
    if (!GetExpandedBBox_T(*this, cur_distance).Contains(p))
        return cur_distance;
    const Unit d = GetSignedDistance(p).GetAbs();
    return d < cur_distance ? d : cur_distance;
}

Distance Circumference::GetDistanceTo(const Point& p, const Distance& cur_distance) const
{
    const Unit len = cur_distance.GetLength();
    KS_ASSERT(len >= k_NullUnit);
    if (len == 0 || !GetExpandedBBox_T(*this, len).Contains(p))
        return cur_distance;
    if (Contains(p, 0))
        return Distance(p);
    const Distance q(GetClosestPoint(p), p);
    return q < cur_distance ? q : cur_distance;
}

Distance Circumference::GetDistanceTo(const Segment& segment, const Distance& cur_distance) const
{
    KS_ASSERT(cur_distance.GetLength() >= k_NullUnit);
    const Unit len = cur_distance.GetLength();
    if (len == 0 || !GetExpandedBBox_T(*this, len).IntersectsWith(segment.GetBBox()))
        return cur_distance;
    const Point& start = segment.GetStart();
    const Point& end = segment.GetEnd();
    if (start == end)
        return GetDistanceTo(start, cur_distance);
    // From the circle line towards the segment's point nearest the centre;
    // GetClosestPoint keeps a point-sized circle, or a nearest point at the
    // centre, from resizing a null vector.
    const auto nearest = [this, &segment]()
    {
        const Point p = segment.GetClosestPoint(m_Center);
        return Distance(GetClosestPoint(p), p);
    };
    if (IntersectsWith(segment, 0))
    {
        const base::IntersectionPair_T<Point> cross = GetCrossings(segment, 0);
        if (cross.first.m_Success)
            return Distance(cross.first.m_Value);
        // Touching within rounding: the segment's test and the chord of its
        // line decide the last bit differently (a tangent dipping 1e-16 into
        // the disc). The nearest of the end records and the closest-point
        // record is then about 0; anything longer than the tolerance means
        // the two tests truly disagree.
        const Distance touch = base::GetMinOf_T(Distance(GetClosestPoint(start), start),
                                                Distance(GetClosestPoint(end), end), nearest());
        KS_ASSERT_TEXT(touch.GetLength() <= GetEpsilon(), "cross.first.m_Success");
        return base::GetMinOf_T(touch, cur_distance);
    }
    // The segment meets the disc but not its edge, so it lies wholly inside, where the end
    // farthest from the centre is nearest the line. For radius 5 at the origin, (-1, 0) to (3, 0)
    // gives links of 4 and 2, and the 2 wins.
    if (GetCircle().IntersectsWith(segment, 0))
        return base::GetMinOf_T(Distance(GetClosestPoint(start), start),
                                Distance(GetClosestPoint(end), end), cur_distance);
    return base::GetMinOf_T(nearest(), cur_distance);
}

base::Result_T<Point> GetTangentCircleCenter_G(const Circumference& circumference, bool grow,
                                               const Line& line, bool right, int which,
                                               const Unit& radius)
{
    KS_ASSERT(radius >= 0);
    const Unit reach =
        grow ? circumference.GetRadius() + radius : circumference.GetRadius() - radius;
    // A circle larger than the circumference cannot touch it from inside.
    if (reach < 0)
        return {};
    const double r = radius.GetValue();
    const base::IntersectionPair_T<Point> cross =
        Circumference(reach, circumference.GetCenter())
            .GetCrossings(line.GetOffset(right ? r : -r), 0);
    if (!cross.first.m_Success)
        return {};
    // A which other than 1 asks for the second crossing along the line, but gets the first when
    // there is only one.
    if (which == 1 || !cross.second.m_Success)
        return cross.first;
    return cross.second;
}
} // namespace geom
