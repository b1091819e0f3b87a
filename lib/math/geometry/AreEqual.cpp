/*
 * Compares two doubles by absolute tolerance first, then by a scaled relative one; the shorter
 * overload derives the scale and forwards.
 */
#include "math/geometry/AreEqual.h"

#include <algorithm>
#include <cmath>

namespace base
{
bool AreEqual_G(double a, double b, double scale, double relative, double absolute)
{
    // Equal infinities must match here, because their difference below would be NaN.
    if (!std::isfinite(a) || !std::isfinite(b))
        return a == b;
    // With absolute 1, the values -1 and 1 match here despite differing by 2.
    if (std::fabs(a) <= absolute && std::fabs(b) <= absolute)
        return true;
    const double diff = std::fabs(a - b);
    if (diff <= absolute)
        return true;
    if (relative == 0)
        return false;
    return diff <= relative * scale;
}

bool AreEqual_G(double a, double b, double relative, double absolute)
{
    return AreEqual_G(a, b, std::max(std::fabs(a), std::fabs(b)), relative, absolute);
}
} // namespace base
