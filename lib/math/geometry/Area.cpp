/*
 * Turns an area back into a length by taking its square root.
 */
#include "math/geometry/Area.h"

#include "kscore/Assert.h"

#include <cmath>

namespace geom
{
Unit Area::GetSquareRoot() const
{
    KS_ASSERT(m_Value >= 0);
    // A negative value that gets past the assertion gives 0 instead of NaN.
    if (m_Value <= 0)
        return Unit(0);
    if (m_Value == 1)
        return Unit(1);
    if (m_Value == 4)
        return Unit(2);
    return Unit(std::sqrt(m_Value));
}
} // namespace geom
