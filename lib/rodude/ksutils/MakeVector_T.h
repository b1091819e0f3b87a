// Building and appending the small lists of points and arcs the geometry passes around.
#pragma once

#include <vector>

namespace base
{
template <typename T> std::vector<T> MakeVector_T(const T& a, const T& b)
{
    return std::vector<T>{a, b};
}

template <typename T> std::vector<T> MakeVector_T(const T& a, const T& b, const T& c)
{
    return std::vector<T>{a, b, c};
}

// The concatenation of two lists.
template <typename T>
std::vector<T> MakeVector_T(const std::vector<T>& first, const std::vector<T>& second)
{
    std::vector<T> ret;
    ret.reserve(first.size() + second.size());
    ret.insert(ret.end(), first.begin(), first.end());
    ret.insert(ret.end(), second.begin(), second.end());
    return ret;
}

// Appends `from` to `to` after reserving room for both.
template <typename T> void AppendVector_T(std::vector<T>& to, const std::vector<T>& from)
{
    to.reserve(to.size() + from.size());
    to.insert(to.end(), from.begin(), from.end());
}
} // namespace base
