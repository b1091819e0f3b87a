/*
 * Measures a triangle by half a cross product, and detects flatness by comparing twice the area
 * with the accuracy times the longest side.
 */
#include "math/geometry/Triangle.h"

#include "math/geometry/Segment.h"

#include <cmath>

namespace geom
{
Area Triangle::GetSignedArea() const
{
    return Area(0.5 * (m_B - m_A).GetVectorProductWith(m_C - m_A));
}

Area Triangle::GetArea() const
{
    return Area(std::fabs(GetSignedArea().m_Value));
}
bool Triangle::IsSegment(const Unit& accuracy, Segment* segment) const
{
    const Segment sides[] = {Segment(m_A, m_B), Segment(m_B, m_C), Segment(m_C, m_A)};
    const Segment* longest = &sides[0];
    for (const Segment& side : sides)
    {
        if (side.GetLengthSquare() > longest->GetLengthSquare())
            longest = &side;
    }
    // Twice the area is the longest side times its height, so no division is needed: three equal
    // points give 0 <= 0 and are flat, while a NaN fails the comparison and returns false.
    if (!(2 * GetArea().GetValue() <= accuracy.GetValue() * longest->GetLength().GetValue()))
        return false;
    if (segment)
        *segment = *longest;
    return true;
}
} // namespace geom
