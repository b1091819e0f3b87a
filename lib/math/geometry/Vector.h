// geom::Vector: a displacement in the plane, x then y.
#pragma once

#include "math/geometry/GeomFwd.h"

namespace geom
{
class Vector
{
public:
    constexpr Vector() : m_X(0), m_Y(0) {}
    constexpr Vector(double x, double y) : m_X(x), m_Y(y) {}

    constexpr double GetX() const { return m_X; }
    constexpr double GetY() const { return m_Y; }

    // The cross product x * v.y - y * v.x.
    constexpr double GetVectorProductWith(const Vector& v) const { return m_X * v.m_Y - m_Y * v.m_X; }

    friend constexpr bool operator==(const Vector& a, const Vector& b) { return a.m_X == b.m_X && a.m_Y == b.m_Y; }
    friend constexpr bool operator!=(const Vector& a, const Vector& b) { return !(a == b); }

    double m_X;
    double m_Y;
};
} // namespace geom
