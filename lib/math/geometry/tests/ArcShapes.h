// Test support: arcs built from a circle and angles, and straight chains through points.
#pragma once

#include "math/geometry/Angle.h"
#include "math/geometry/Arc.h"
#include "math/geometry/Azimuth.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Segment.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace geom
{
// The arc of the circle (c, r) from azimuth a0 turning by `sweep` radians
// (positive counter-clockwise), stored as chord and height by its own
// formula, independent of the arc's constructors.
inline Arc MakeArc(const Point& c, double r, double a0, double sweep)
{
    const Point s(c.m_X + r * std::cos(a0), c.m_Y + r * std::sin(a0));
    const Point e(c.m_X + r * std::cos(a0 + sweep), c.m_Y + r * std::sin(a0 + sweep));
    const double q = std::sin(sweep / 4);
    const double h = 2 * r * q * q;
    return Arc(Segment(s, e), Unit(sweep > 0 ? -h : h));
}

// The part of the circle from one azimuth to the other (degrees).
inline Arc CircleArc(const Point& c, double r, double from, double to, Direction dir)
{
    return Arc(Circumference(c, r), Azimuth(k_Degrees, from), Azimuth(k_Degrees, to), dir);
}

// The open chain through the points, straight.
inline std::vector<Arc> StraightChain(const std::vector<Point>& points)
{
    std::vector<Arc> arcs;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        arcs.push_back(Arc(points[i], points[i + 1]));
    return arcs;
}
} // namespace geom
