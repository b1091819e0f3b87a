// The sign of a value as -1, 0 or +1.
#pragma once

namespace base
{
enum Sign : int
{
    k_Negative = -1,
    k_Zero = 0,
    k_Positive = 1
};

template <typename T> Sign GetSignOf_T(const T& value)
{
    if (value < T(0))
        return k_Negative;
    if (T(0) < value)
        return k_Positive;
    return k_Zero;
}
} // namespace base
