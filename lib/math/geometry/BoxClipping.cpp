// Boxes against segments and lines: sides, diagonals, tests and clipping.
//
// Outcode of a point against a box: 1 left of the x range, 2 right of it,
// 4 below the y range, 8 above it; 0 inside or on the boundary.
#include "math/geometry/Box.h"

#include "kscore/Assert.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Line.h"
#include "math/geometry/Segment.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace geom
{
namespace
{
enum Outcode : int
{
    k_Left = 1,
    k_Right = 2,
    k_Below = 4,
    k_Above = 8
};

// Floating-point error near a corner can move an end back and forth; a clean
// clip needs at most two moves per end.
constexpr int k_MaxClipMoves = 8;

int GetOutcode(const Point& p, const Range& gx, const Range& gy)
{
    int code = 0;
    const int cx = gx.Compare(p.m_X);
    const int cy = gy.Compare(p.m_Y);
    if (cx < 0)
        code |= k_Left;
    else if (cx > 0)
        code |= k_Right;
    if (cy < 0)
        code |= k_Below;
    else if (cy > 0)
        code |= k_Above;
    return code;
}

// Whether a line that is at `atNear` on the near edge of the grown box and at
// `atFar` on the far edge passes the band [lo, hi] between them.
bool CrossesBand(double atNear, double atFar, double lo, double hi)
{
    if (atNear >= lo && atNear <= hi)
        return true;
    if (atNear > hi)
        return atFar <= hi;
    return atFar >= lo;
}

double Clamp(double v, const Range& r)
{
    return std::min(std::max(v, r.GetMin()), r.GetMax());
}
} // namespace

Box::Box(const Segment& segment) : Box(segment.GetStart(), segment.GetEnd()) {}

Segment Box::GetSide(int i) const
{
    switch (i)
    {
    case 0:
        return Segment(GetCorner(4), GetCorner(1));
    case 1:
        return Segment(GetCorner(1), GetCorner(2));
    case 2:
        return Segment(GetCorner(2), GetCorner(3));
    case 3:
        return Segment(GetCorner(3), GetCorner(4));
    }
    KS_ASSERT(!"This should never happen!");
    return Segment();
}

Segment Box::GetDiagonal(int i) const
{
    KS_ASSERT(!IsEmpty());
    return Segment(GetCorner((i + 1) % 4 + 1), GetCorner(i));
}

std::vector<Segment> Box::GetSides(Direction direction) const
{
    KS_ASSERT(direction == k_CW || direction == k_CCW);
    if (!KS_ASSERT(!IsEmpty()))
        return {};
    if (direction == k_CCW)
        return {GetSide(1), GetSide(2), GetSide(3), GetSide(0)};
    return {GetSide(0).GetReversed(), GetSide(3).GetReversed(), GetSide(2).GetReversed(),
            GetSide(1).GetReversed()};
}

bool Box::IsSegment(const Unit& accuracy, Segment* segment) const
{
    if (IsEmpty() || (GetWidth() > accuracy.GetValue() && GetHeight() > accuracy.GetValue()))
        return false;
    if (segment)
        *segment = GetDiagonal(1);
    return true;
}

bool Box::IntersectsWith(const Line& line, const Unit& accuracy) const
{
    KS_ASSERT(accuracy >= 0);
    if (IsEmpty())
        return false;
    Segment diagonal;
    if (IsSegment(accuracy, &diagonal))
        return line.IntersectsWith(diagonal, accuracy);
    const double a = accuracy.GetValue();
    const double x0 = m_XRange.GetMin() - a;
    const double x1 = m_XRange.GetMax() + a;
    const double y0 = m_YRange.GetMin() - a;
    const double y1 = m_YRange.GetMax() + a;
    // Walk along the axis the line is closer to.
    if (std::fabs(line.GetA()) > std::fabs(line.GetB()))
        return CrossesBand(line.GetXAt(y0), line.GetXAt(y1), x0, x1);
    return CrossesBand(line.GetYAt(x0), line.GetYAt(x1), y0, y1);
}

bool Box::IntersectsWith(const Segment& segment, const Unit& accuracy) const
{
    if (IsEmpty())
        return false;
    if (!IntersectsWith(GetExpandedBBox_T(segment, accuracy)))
        return false;
    if (segment.IsPoint(accuracy))
        return IntersectsSquare(segment.GetStart(), accuracy);
    Point center;
    if (IsPoint(accuracy, &center))
        return segment.Contains(center, accuracy);
    const Range gx = m_XRange.GetExpanded(accuracy.GetValue());
    const Range gy = m_YRange.GetExpanded(accuracy.GetValue());
    const int c1 = GetOutcode(segment.GetStart(), gx, gy);
    const int c2 = GetOutcode(segment.GetEnd(), gx, gy);
    if (c1 == 0 || c2 == 0)
        return true;
    if (c1 & c2)
        return false;
    // Left and right of the box within its y range, or below and above it
    // within its x range.
    if ((c1 | c2) == (k_Left | k_Right) || (c1 | c2) == (k_Below | k_Above))
        return true;
    return IntersectsWith(Line(segment), accuracy);
}

base::Result_T<Segment> Box::GetClippedSegment(const Segment& segment, const Unit& accuracy) const
{
    KS_ASSERT(!IsEmpty());
    if (!IntersectsWith(GetExpandedBBox_T(segment, accuracy)))
        return {};
    const Point& start = segment.GetStart();
    const Point& end = segment.GetEnd();
    if (start.IsEqualTo(end, accuracy))
    {
        // A point-like segment is kept only where IntersectsWith would accept
        // it: its start within the box grown by the accuracy.
        if (!IntersectsSquare(start, accuracy))
            return {};
        return Segment(start);
    }
    Point center;
    if (IsPoint(accuracy, &center))
    {
        if (segment.Contains(center, accuracy))
            return Segment(center);
        return {};
    }
    const Range gx = m_XRange.GetExpanded(accuracy.GetValue());
    const Range gy = m_YRange.GetExpanded(accuracy.GetValue());
    Point p1 = start;
    Point p2 = end;
    if (p1.m_X == p2.m_X)
    {
        const Range y = segment.GetYRange().GetIntersection(gy);
        if (y.IsEmpty())
            return {};
        p1 = Point(p1.m_X, y.GetMin());
        p2 = Point(p1.m_X, y.GetMax());
        if (end.m_Y < start.m_Y)
            std::swap(p1, p2);
    }
    else if (p1.m_Y == p2.m_Y)
    {
        const Range x = segment.GetXRange().GetIntersection(gx);
        if (x.IsEmpty())
            return {};
        p1 = Point(x.GetMin(), p1.m_Y);
        p2 = Point(x.GetMax(), p1.m_Y);
        if (start.m_X > end.m_X)
            std::swap(p1, p2);
    }
    else
    {
        const Vector v = segment.GetVector();
        const double slope = v.GetSlope();
        const double inverseSlope = v.GetInverseSlope();
        int exchanges = 0;
        for (int moves = 0;; ++moves)
        {
            int c1 = GetOutcode(p1, gx, gy);
            const int c2 = GetOutcode(p2, gx, gy);
            if (c1 & c2)
                return {};
            if (c1 == 0 && c2 == 0)
                break;
            if (moves == k_MaxClipMoves)
            {
                // Still outside after the bound: the ends are within rounding
                // of the grown box, so clamping them in loses nothing.
                p1 = Point(Clamp(p1.m_X, gx), Clamp(p1.m_Y, gy));
                p2 = Point(Clamp(p2.m_X, gx), Clamp(p2.m_Y, gy));
                break;
            }
            if (c1 == 0)
            {
                std::swap(p1, p2);
                c1 = c2;
                ++exchanges;
            }
            if (c1 & k_Below)
                p1 = Point(p1.m_X + (gy.GetMin() - p1.m_Y) * inverseSlope, gy.GetMin());
            else if (c1 & k_Above)
                p1 = Point(p1.m_X + (gy.GetMax() - p1.m_Y) * inverseSlope, gy.GetMax());
            else if (c1 & k_Left)
                p1 = Point(gx.GetMin(), p1.m_Y + (gx.GetMin() - p1.m_X) * slope);
            else if (c1 & k_Right)
                p1 = Point(gx.GetMax(), p1.m_Y + (gx.GetMax() - p1.m_X) * slope);
        }
        if (exchanges % 2 == 1)
            std::swap(p1, p2);
    }
    if (p1.IsEqualTo(p2, accuracy))
        return Segment(GetMidPoint_G(p1, p2));
    return Segment(p1, p2);
}
} // namespace geom
