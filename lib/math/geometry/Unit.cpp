/*
 * Compares lengths within a tolerance, multiplies them into areas and derives a tolerance from a
 * length's own magnitude.
 */
#include "math/geometry/Unit.h"

#include "kscore/Assert.h"
#include "kscore/Numeric.h"
#include "math/geometry/Area.h"

#include <cfloat>
#include <cmath>

namespace geom
{
bool Unit::IsEqualTo(const Unit& other, const Unit& accuracy) const
{
    return std::fabs(other.m_Value - m_Value) <= accuracy.m_Value;
}

Area Unit::GetSquare() const
{
    return Area(m_Value * m_Value);
}

Area operator*(const Unit& a, const Unit& b)
{
    return Area(a.m_Value * b.m_Value);
}

Unit Unit::GetEpsilon() const
{
    KS_ASSERT(base::GetAbsOf_T (*this) <= DBL_MAX / 1000000 * 1001);
    double e = std::fabs(m_Value) * 0x1.0p-52;
    // Zero would otherwise get a zero tolerance; a length of 1 gets about 2.2e-13.
    if (m_Value == 0)
        e = DBL_MIN;
    return Unit(e * 1000);
}

} // namespace geom
