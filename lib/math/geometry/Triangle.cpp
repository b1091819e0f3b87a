#include "math/geometry/Triangle.h"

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
} // namespace geom
