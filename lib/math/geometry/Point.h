// geom::Point: a position in the plane, x then y.
#pragma once

#include "math/geometry/GeomFwd.h"
#include "math/geometry/Vector.h"

namespace geom
{
class Point
{
public:
    constexpr Point() : m_X(0), m_Y(0) {}
    constexpr Point(double x, double y) : m_X(x), m_Y(y) {}

    constexpr double GetX() const { return m_X; }
    constexpr double GetY() const { return m_Y; }
    constexpr Vector GetVector() const { return Vector(m_X, m_Y); }

    // Exact, both coordinates.
    friend constexpr bool operator==(const Point& a, const Point& b) { return a.m_X == b.m_X && a.m_Y == b.m_Y; }
    friend constexpr bool operator!=(const Point& a, const Point& b) { return !(a == b); }

    // The vector from b to a.
    friend constexpr Vector operator-(const Point& a, const Point& b) { return Vector(a.m_X - b.m_X, a.m_Y - b.m_Y); }

    double m_X;
    double m_Y;
};
} // namespace geom
