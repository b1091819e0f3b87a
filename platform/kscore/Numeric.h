// Small numeric helpers of the host's core library.
#pragma once

#include <cmath>

namespace base
{
template <typename T> T GetAbsOf_T(const T& value)
{
    return value < T(0) ? -value : value;
}

// Remainder of value by a positive period, in [0, period). A remainder that
// rounds up to the period itself (tiny negative values) gives 0.
template <typename T> T GetModulo_T(const T& value, const T& period)
{
    T r = std::fmod(value, period);
    if (r < T(0))
        r += period;
    if (r >= period)
        r = T(0);
    return r;
}
} // namespace base
