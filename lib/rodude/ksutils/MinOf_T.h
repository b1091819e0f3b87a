// The minimum with a fixed tie rule: of two equal values the later argument wins.
#pragma once

namespace base
{
template <typename T> T GetMinOf_T(const T& x, const T& y)
{
    return x < y ? x : y;
}

template <typename T> T GetMinOf_T(const T& x, const T& y, const T& z)
{
    return GetMinOf_T(GetMinOf_T(x, y), z);
}

template <typename T> T GetMinOf_T(const T& w, const T& x, const T& y, const T& z)
{
    return GetMinOf_T(GetMinOf_T(GetMinOf_T(w, x), y), z);
}
} // namespace base
