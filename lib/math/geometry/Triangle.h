// geom::Triangle: three points a, b, c in order.
#pragma once

#include "math/geometry/Area.h"
#include "math/geometry/Point.h"

namespace geom
{
class Triangle
{
public:
    Triangle(const Point& a, const Point& b, const Point& c) : m_A(a), m_B(b), m_C(c) {}

    const Point& GetA() const { return m_A; }
    const Point& GetB() const { return m_B; }
    const Point& GetC() const { return m_C; }

    // Positive for a counter-clockwise triangle.
    Area GetSignedArea() const;
    Area GetArea() const;

private:
    Point m_A;
    Point m_B;
    Point m_C;
};
} // namespace geom
