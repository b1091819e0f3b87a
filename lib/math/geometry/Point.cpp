/*
 * Measures distances between points, and moves and averages them. The distance forms rest on
 * squared coordinate differences and take a square root only when a length is asked for. Mirroring
 * and rotation are handed to Line and Transformation, while scaling works on the offset from the
 * centre.
 */
#include "math/geometry/Point.h"

#include "kscore/Assert.h"
#include "math/geometry/Box.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Line.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"
#include "math/geometry/Transformation.h"

#include <cmath>

namespace geom
{
bool Point::IsEqualTo(const Point& q, const Unit& accuracy) const
{
    return std::fabs(q.m_X - m_X) <= accuracy.GetValue() &&
           std::fabs(q.m_Y - m_Y) <= accuracy.GetValue();
}

bool Point::IsWithin(const Point& q, const Unit& accuracy) const
{
    const double dx = q.m_X - m_X;
    const double dy = q.m_Y - m_Y;
    // Compares squares, so no root is needed. For (0, 0) and (1, 1) with accuracy 1 this is false,
    // as 2 > 1, while IsEqualTo is true.
    return accuracy * accuracy >= Area(dx * dx + dy * dy);
}

Area Point::GetDistanceSquareTo(const Point& q) const
{
    const double dx = q.m_X - m_X;
    const double dy = q.m_Y - m_Y;
    return Area(dy * dy + dx * dx);
}

Unit Point::GetDistanceTo(const Point& q, const Unit& cur_distance) const
{
    KS_ASSERT(cur_distance >= k_NullUnit);
    const Unit d = GetDistanceSquareTo(q).GetSquareRoot();
    // A running minimum: feeding each result into the next call finds the nearest of several
    // points. At a true distance of 5, a current 10 gives 5 and a current 2 stays 2.
    return cur_distance > d ? d : cur_distance;
}

Distance Point::GetDistanceTo(const Point& q, const Distance& cur_distance) const
{
    KS_ASSERT(cur_distance.GetLength() >= k_NullUnit);
    const Distance candidate(*this, q);
    return candidate < cur_distance ? candidate : cur_distance;
}

int Point::GetQuadrantWithin(const Unit& tolerance) const
{
    return GetVector().GetQuadrantWithin(tolerance);
}

Point Point::GetInterpolated(const Point& b, double t) const
{
    // t is not clamped, so values outside 0 to 1 extrapolate. From 2 to 6 at t = 0.25 this gives
    // 1.5 + 1.5 = 3.
    return Point((1 - t) * m_X + t * b.m_X, (1 - t) * m_Y + t * b.m_Y);
}

Point Point::GetScaledAbout(const ScalingAbout& scaling) const
{
    return scaling.m_Center + (*this - scaling.m_Center) * scaling.m_Factor;
}

Point Point::GetScaledAbout(const Point& center, double xScale, double yScale) const
{
    const Vector d = *this - center;
    // Each axis scales by its own factor: (3, 4) about (1, 1) by 2 and 0.5 has offset (2, 3),
    // scaled to (4, 1.5), giving (5, 2.5).
    return center + Vector(d.m_X * xScale, d.m_Y * yScale);
}

Point Point::GetRotated(const RotationAbout& rotation) const
{
    // Sets up a Transformation per call; for many points, build one and apply it repeatedly, as
    // Path::GetRotated does.
    return Transformation(rotation).Apply(*this);
}

Point Point::GetMirrored(const Line& line) const
{
    return line.GetMirrorOf(*this);
}

Point GetMidPoint_G(const Point& a, const Point& b)
{
    double x = 0;
    double y = 0;
    x += a.m_X;
    y += a.m_Y;
    x += b.m_X;
    y += b.m_Y;
    return Point(x * 0.5, y * 0.5);
}

Point GetCentroid_G(const Point& a, const Point& b, const Point& c)
{
    double x = 0;
    double y = 0;
    for (const Point* p : {&a, &b, &c})
    {
        x += p->m_X;
        y += p->m_Y;
    }
    return Point(x * 0.3333333333333333, y * 0.3333333333333333);
}

Point GetCentroid_G(const Point& a, const Point& b, const Point& c, const Point& d)
{
    double x = 0;
    double y = 0;
    for (const Point* p : {&a, &b, &c, &d})
    {
        x += p->m_X;
        y += p->m_Y;
    }
    // The mean of the four corners, which in a general quadrilateral differs from the centroid of
    // its area.
    return Point(x * 0.25, y * 0.25);
}
} // namespace geom
