// geom::Distance: the length of the shortest link between two shapes, with the link.
#pragma once

#include "math/geometry/Segment.h"
#include "math/geometry/Unit.h"

namespace geom
{
// The link runs from the shape asked to the shape passed in. Ordered by length,
// ties by the links, so a query keeps its current record on a tie.
class Distance
{
public:
    // The link (0, 0) to (0, length), so that it has the recorded length.
    explicit Distance(const Unit& length);
    // Length 0 at the point.
    explicit Distance(const Point& point);
    explicit Distance(const Segment& link);
    Distance(const Point& a, const Point& b);

    const Unit& GetLength() const { return m_Length; }
    const Segment& GetLink() const { return m_Link; }
    Distance GetReversed() const;

    friend bool operator==(const Distance& a, const Distance& b)
    {
        return a.m_Length == b.m_Length && a.m_Link == b.m_Link;
    }
    friend bool operator!=(const Distance& a, const Distance& b) { return !(a == b); }
    friend bool operator<(const Distance& a, const Distance& b);
    friend bool operator>(const Distance& a, const Distance& b) { return b < a; }

private:
    Distance(const Unit& length, const Segment& link) : m_Length(length), m_Link(link) {}

    Unit m_Length;
    Segment m_Link;
};
} // namespace geom
