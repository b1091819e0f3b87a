/*
 * Builds distances so that length and link agree: the public constructors measure the link or make
 * one to fit, and reversal and ordering rely on that pair.
 */
#include "math/geometry/Distance.h"

namespace geom
{
Distance::Distance(const Unit& length)
    : Distance(length, Segment(Point(0, 0), Point(0, length.GetValue())))
{
}

Distance::Distance(const Point& point) : Distance(Unit(0), Segment(point)) {}

Distance::Distance(const Segment& link) : Distance(link.GetLength(), link) {}

Distance::Distance(const Point& a, const Point& b) : Distance(Segment(a, b)) {}

Distance Distance::GetReversed() const
{
    // Swapping the ends keeps the length, so it is not measured again.
    return Distance(m_Length, m_Link.GetReversed());
}

bool operator<(const Distance& a, const Distance& b)
{
    if (a.m_Length != b.m_Length)
        return a.m_Length < b.m_Length;
    return a.m_Link < b.m_Link;
}
} // namespace geom
