/*
 * Does box arithmetic as two independent ranges, x and y, so most operations handle each axis
 * alone and combine the results. Emptiness is settled first where bounds are compared or grown,
 * since an empty box has no meaningful bounds. The accuracy-aware overlap test underlies
 * GetRelationTo, and the union operators build up the box of transformed corners.
 */
#include "math/geometry/Box.h"

#include "kscore/Assert.h"
#include "math/geometry/Transformation.h"

#include <algorithm>
#include <cmath>

namespace geom
{
namespace
{
// Accepts the ends either way round: 5 and 2 give the range 2 to 5.
Range Ordered(double a, double b)
{
    return b < a ? Range(b, a) : Range(a, b);
}
} // namespace


Box::Box(const Point& a, const Point& b)
    : m_XRange(Ordered(a.m_X, b.m_X)), m_YRange(Ordered(a.m_Y, b.m_Y))
{
}

// Quadrant 2 seen from (3, 5) spans x from minus infinity to 3 and y from 5 upwards. A number
// outside 1 to 4 is reported and leaves the box empty.
Box::Box(int quadrant, const Point& p)
{
    const double inf = k_InfiniteUnit.GetValue();
    switch (quadrant)
    {
    case 1:
        *this = Box(Range(p.m_X, inf), Range(p.m_Y, inf));
        break;
    case 2:
        *this = Box(Range(-inf, p.m_X), Range(p.m_Y, inf));
        break;
    case 3:
        *this = Box(Range(-inf, p.m_X), Range(-inf, p.m_Y));
        break;
    case 4:
        *this = Box(Range(p.m_X, inf), Range(-inf, p.m_Y));
        break;
    default:
        KS_ASSERT(!"This should never happen!");
        break;
    }
}

Box Box::FromCorners(double x1, double y1, double x2, double y2)
{
    return Box(Ordered(x1, x2), Ordered(y1, y2));
}

Box Box::FromCenterAndSide(const Point& center, double side)
{
    const double half = side * 0.5;
    // Ordering the ends makes a negative side act like a positive one: -4 around 0 still gives -2
    // to 2.
    return Box(Ordered(center.m_X - half, center.m_X + half),
               Ordered(center.m_Y - half, center.m_Y + half));
}

Box Box::FromCenterAndSize(const Point& center, double width, double height)
{
    return Box(Range(center.m_X, center.m_X).GetExpanded(width * 0.5),
               Range(center.m_Y, center.m_Y).GetExpanded(height * 0.5));
}

// For a box of 0 to 4 by 0 to 2, corners 1 to 4 are (4, 2), (0, 2), (0, 0) and (4, 0). Another
// index is reported and answers the origin.
Point Box::GetCorner(int i) const
{
    KS_ASSERT(!IsEmpty());
    switch (i)
    {
    case 1:
        return Point(m_XRange.GetMax(), m_YRange.GetMax());
    case 2:
        return Point(m_XRange.GetMin(), m_YRange.GetMax());
    case 3:
        return Point(m_XRange.GetMin(), m_YRange.GetMin());
    case 4:
        return Point(m_XRange.GetMax(), m_YRange.GetMin());
    }
    KS_ASSERT(!"This should never happen!");
    return Point(0, 0);
}

Point Box::GetMin() const
{
    return Point(m_XRange.GetMin(), m_YRange.GetMin());
}

Point Box::GetMax() const
{
    return Point(m_XRange.GetMax(), m_YRange.GetMax());
}

Point Box::GetCenter() const
{
    return Point(m_XRange.GetCenter(), m_YRange.GetCenter());
}

Area Box::GetArea() const
{
    return Area(GetWidth() * GetHeight());
}

double Box::GetMaxSize() const
{
    const double width = GetWidth();
    const double height = GetHeight();
    return width > height ? width : height;
}

Box operator|(const Box& a, const Box& b)
{
    return Box(a.m_XRange.GetUnion(b.m_XRange), a.m_YRange.GetUnion(b.m_YRange));
}

Box operator|(const Box& a, const Point& p)
{
    return a | Box(p);
}

Box& Box::operator|=(const Box& b)
{
    return *this = *this | b;
}

Box& Box::operator|=(const Point& p)
{
    return *this = *this | p;
}

Box operator&(const Box& a, const Box& b)
{
    return Box(a.m_XRange.GetIntersection(b.m_XRange), a.m_YRange.GetIntersection(b.m_YRange));
}

Box Box::GetExpanded(const Unit& margin) const
{
    // An empty box stays empty, so no margin can grow it into a real one.
    if (IsEmpty() || margin == 0)
        return *this;
    const double m = margin.GetValue();
    // A shrink takes the margin off both sides. A 4 by 4 box with margin -2 still leaves a point,
    // while -3 would need 6 and gives the empty box.
    if (m < 0 && (-m * 2 > GetWidth() || std::fabs(m) * 2 > GetHeight()))
        return Box();
    const Range dx = m_XRange.GetExpanded(m);
    const Range dy = m_YRange.GetExpanded(m);
    if (!KS_ASSERT(!dx.IsEmpty() && !dy.IsEmpty()))
        return Box();
    return Box(dx, dy);
}

void Box::Expand(const Unit& margin)
{
    *this = GetExpanded(margin);
}

Box Box::GetTranslated(const Vector& v) const
{
    return FromCorners(m_XRange.GetMin() + v.m_X, m_YRange.GetMin() + v.m_Y,
                       m_XRange.GetMax() + v.m_X, m_YRange.GetMax() + v.m_Y);
}

double Box::GetMagnitude() const
{
    // The sizes count as well as the bounds: a box from -3 to 3 has no bound beyond 3 but is 6
    // wide.
    return std::max({std::fabs(m_XRange.GetMin()), std::fabs(m_XRange.GetMax()),
                     std::fabs(m_YRange.GetMin()), std::fabs(m_YRange.GetMax()), GetWidth(),
                     GetHeight()});
}

Unit Box::GetEpsilon() const
{
    if (IsEmpty())
        return Unit(0);
    return Unit(GetMagnitude()).GetEpsilon();
}

bool Box::IsEqualTo(const Box& other, const Unit& accuracy) const
{
    // Two empty boxes are equal and an empty one never equals a non-empty one, whatever the
    // accuracy; the bounds are not consulted.
    if (IsEmpty() || other.IsEmpty())
        return IsEmpty() && other.IsEmpty();
    return Unit(m_XRange.GetMin()).IsEqualTo(other.m_XRange.GetMin(), accuracy) &&
           Unit(m_XRange.GetMax()).IsEqualTo(other.m_XRange.GetMax(), accuracy) &&
           Unit(m_YRange.GetMin()).IsEqualTo(other.m_YRange.GetMin(), accuracy) &&
           Unit(m_YRange.GetMax()).IsEqualTo(other.m_YRange.GetMax(), accuracy);
}

bool Box::IsPoint(const Unit& accuracy, Point* center) const
{
    // On a false answer the caller's centre is left untouched.
    if (IsEmpty() || GetWidth() > accuracy.GetValue() || GetHeight() > accuracy.GetValue())
        return false;
    if (center)
        *center = GetCenter();
    return true;
}

bool Box::Contains(const Point& p) const
{
    return !IsEmpty() && m_XRange.Compare(p.m_X) == 0 && m_YRange.Compare(p.m_Y) == 0;
}

bool Box::IntersectsSquare(const Point& p, const Unit& r) const
{
    const double d = r.GetValue();
    // With r = 0 the square shrinks to p itself, which is how GetQuadrantFrom tests for contact.
    return IntersectsWith(Box(Range(p.m_X - d, p.m_X + d), Range(p.m_Y - d, p.m_Y + d)));
}

bool Box::IntersectsWith(const Box& other) const
{
    return m_XRange.IntersectsWith(other.m_XRange) && m_YRange.IntersectsWith(other.m_YRange);
}

bool Box::IntersectsWith(const Box& other, const Unit& accuracy) const
{
    if (IsEmpty() || other.IsEmpty())
        return false;
    // Only this box is grown, so the accuracy is the whole gap allowed and is not counted twice: x
    // ranges 0 to 1 and 1.5 to 2 meet at accuracy 0.6.
    return m_XRange.GetExpanded(accuracy.GetValue()).IntersectsWith(other.m_XRange) &&
           m_YRange.GetExpanded(accuracy.GetValue()).IntersectsWith(other.m_YRange);
}

int Box::GetRelationTo(const Box& other, const Unit& accuracy) const
{
    if (!IntersectsWith(other, accuracy))
        return 0;
    const double a = accuracy.GetValue();
    const double xMin = m_XRange.GetMin();
    const double xMax = m_XRange.GetMax();
    const double yMin = m_YRange.GetMin();
    const double yMax = m_YRange.GetMax();
    const double oxMin = other.m_XRange.GetMin();
    const double oxMax = other.m_XRange.GetMax();
    const double oyMin = other.m_YRange.GetMin();
    const double oyMax = other.m_YRange.GetMax();
    // Inside means clear of all four sides by more than the accuracy. At 0.1, a box of 1 to 2 on
    // both axes is inside one of 0 to 3. Equal boxes, or boxes sharing a side, fall through to 3
    // for any accuracy of zero or more.
    if (oxMin + a < xMin && oyMin + a < yMin && oxMax - a > xMax && oyMax - a > yMax)
        return 1;
    if (oxMin - a > xMin && oyMin - a > yMin && oxMax + a < xMax && oyMax + a < yMax)
        return 2;
    return 3;
}

bool Box::GetQuadrantFrom(const Point& p, int* quadrant) const
{
    if (IntersectsSquare(p, 0))
        return false;
    // Moves p to the origin, so the quadrant follows from the signs of the bounds.
    const Box b = GetTranslated(-p.GetVector());
    const double xMin = b.m_XRange.GetMin();
    const double xMax = b.m_XRange.GetMax();
    const double yMin = b.m_YRange.GetMin();
    const double yMax = b.m_YRange.GetMax();
    int q = 0;
    // The mix of strict and non-strict tests gives each half-axis to one quadrant: relative to p,
    // (5, 0) is in 1, (0, 5) in 2, (-5, 0) in 3 and (0, -5) in 4.
    if (xMin > 0 && yMin >= 0)
        q = 1;
    else if (xMax <= 0 && yMin > 0)
        q = 2;
    else if (xMax < 0 && yMax <= 0)
        q = 3;
    else if (xMin >= 0 && yMax < 0)
        q = 4;
    else
        return false;
    // Written only on success; a false answer leaves the caller's value as it was.
    if (quadrant)
        *quadrant = q;
    return true;
}

Box Box::GetTransformed(const Transformation& t, bool* exact) const
{
    // The unbounded box is returned as it is instead of sending its infinite bounds through the
    // transformation.
    if (IsEmpty() || t.IsIdentity() || *this == k_BigBox)
    {
        if (exact)
            *exact = true;
        return *this;
    }
    const Point c1 = t.Apply(GetCorner(1));
    const Point c2 = t.Apply(GetCorner(2));
    const Point c3 = t.Apply(GetCorner(3));
    const Point c4 = t.Apply(GetCorner(4));
    // Starts empty, so the first union yields just c1 and the origin does not slip into the
    // result.
    Box ret;
    ret |= c1;
    ret |= c2;
    ret |= c3;
    ret |= c4;
    // Checks that the two sides meeting at c1 are still horizontal or vertical, by exact
    // comparison. A unit square turned by 45 degrees gives false, and its box is about 1.414 wide,
    // larger than the shape.
    if (exact)
        *exact = (c1.m_Y == c4.m_Y || c1.m_X == c4.m_X) && (c2.m_Y == c1.m_Y || c2.m_X == c1.m_X);
    return ret;
}
} // namespace geom
