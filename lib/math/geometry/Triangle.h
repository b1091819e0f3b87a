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
    // Flat within the accuracy: its height over the longest side is at most the
    // accuracy. The longest side (the first of a-b, b-c, c-a on ties) goes out.
    bool IsSegment(const Unit& accuracy, Segment* segment = nullptr) const;
    // The circle through the three points; a flat triangle gives the circle on
    // its longest side.
    Circle GetCircumscribedCircle() const;

private:
    Point m_A;
    Point m_B;
    Point m_C;
};
} // namespace geom
