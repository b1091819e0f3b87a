// geom::ProjectionLess: orders points by their projection onto a segment's direction.
#pragma once

#include "math/geometry/Point.h"
#include "math/geometry/Segment.h"
#include "math/geometry/Vector.h"

namespace geom
{
class ProjectionLess
{
public:
    explicit ProjectionLess(const Segment& segment)
        : m_Origin(segment.GetStart()), m_Direction(segment.GetEnd() - segment.GetStart())
    {
    }

    // a's projection comes strictly before b's.
    bool operator()(const Point& a, const Point& b) const
    {
        return m_Direction.GetScalarProductWith(b - m_Origin) >
               m_Direction.GetScalarProductWith(a - m_Origin);
    }

private:
    Point m_Origin;
    Vector m_Direction;
};
} // namespace geom
