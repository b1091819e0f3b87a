// geom::Area: a squared length or an area, signed where a turning sense applies.
#pragma once

#include "math/geometry/Unit.h"

namespace geom
{
// The result type of each operator follows the dimension: an area over an area is a plain ratio,
// an area over a length is a length, and an area scaled by a number stays an area.
class Area
{
public:
    // Not explicit, so a bare number converts where an area is expected, as in a comparison with
    // 0.
    constexpr Area(double value = 0) : m_Value(value) {}

    constexpr double GetValue() const { return m_Value; }

    // Requires a non-negative value: 4 gives exactly 2, 1 exactly 1.
    Unit GetSquareRoot() const;

    // The divisor is not checked; under IEEE arithmetic a zero area gives an infinity or NaN.
    constexpr double operator/(const Area& a) const { return m_Value / a.m_Value; }
    constexpr Unit operator/(const Unit& u) const { return Unit(m_Value / u.GetValue()); }
    constexpr Area operator/(double d) const { return Area(m_Value / d); }

    // These comparisons are exact, without tolerance; callers that need one must bring it
    // themselves.
    friend constexpr bool operator<(const Area& a, const Area& b) { return a.m_Value < b.m_Value; }
    friend constexpr bool operator<=(const Area& a, const Area& b) { return a.m_Value <= b.m_Value; }
    friend constexpr bool operator>(const Area& a, const Area& b) { return a.m_Value > b.m_Value; }
    friend constexpr bool operator>=(const Area& a, const Area& b) { return a.m_Value >= b.m_Value; }
    friend constexpr bool operator==(const Area& a, const Area& b) { return a.m_Value == b.m_Value; }
    friend constexpr bool operator!=(const Area& a, const Area& b) { return a.m_Value != b.m_Value; }

    friend constexpr Area operator+(const Area& a, const Area& b) { return Area(a.m_Value + b.m_Value); }
    friend constexpr Area operator-(const Area& a, const Area& b) { return Area(a.m_Value - b.m_Value); }
    constexpr Area operator-() const { return Area(-m_Value); }
    friend constexpr Area operator*(const Area& a, double f) { return Area(a.m_Value * f); }
    friend constexpr Area operator*(double f, const Area& a) { return Area(f * a.m_Value); }
    constexpr Area& operator+=(const Area& other)
    {
        m_Value += other.m_Value;
        return *this;
    }
    constexpr Area& operator-=(const Area& other)
    {
        m_Value -= other.m_Value;
        return *this;
    }

    // May be negative, since subtraction and negation keep the sign; GetSquareRoot is the member
    // that requires otherwise.
    double m_Value;
};
} // namespace geom
