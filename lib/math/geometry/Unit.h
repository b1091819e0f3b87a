// geom::Unit: a length, a coordinate difference or a signed height.
#pragma once

#include "math/geometry/GeomFwd.h"

namespace geom
{
// A forward declaration is enough while the functions returning Area are only declared here; an
// inline body would need Area.h.
class Area;

class Unit
{
public:
    // Not explicit, so a plain double converts wherever a Unit is expected, which is what lets
    // callers write accuracy == 0.
    constexpr Unit(double value = 0) : m_Value(value) {}

    constexpr double GetValue() const { return m_Value; }

    // Exact comparisons of the stored doubles.
    friend constexpr bool operator<(const Unit& a, const Unit& b) { return a.m_Value < b.m_Value; }
    friend constexpr bool operator<=(const Unit& a, const Unit& b) { return a.m_Value <= b.m_Value; }
    friend constexpr bool operator>(const Unit& a, const Unit& b) { return a.m_Value > b.m_Value; }
    friend constexpr bool operator>=(const Unit& a, const Unit& b) { return a.m_Value >= b.m_Value; }
    // Computed lengths rarely pass this: 0.1 + 0.2 is not equal to 0.3. IsEqualTo takes an
    // accuracy for such cases.
    friend constexpr bool operator==(const Unit& a, const Unit& b) { return a.m_Value == b.m_Value; }
    friend constexpr bool operator!=(const Unit& a, const Unit& b) { return a.m_Value != b.m_Value; }

    constexpr bool IsNull() const { return m_Value == 0; }
    // Negative zero is not below 0, so it comes back with its sign kept.
    constexpr Unit GetAbs() const { return m_Value < 0 ? Unit(-m_Value) : *this; }
    // |other - this| <= accuracy.
    bool IsEqualTo(const Unit& other, const Unit& accuracy) const;
    Area GetSquare() const;
    // The relative tolerance of this magnitude: |x| 2^-52 (the smallest normal
    // double for 0), times 1000.
    Unit GetEpsilon() const;

    friend constexpr Unit operator+(const Unit& a, const Unit& b) { return Unit(a.m_Value + b.m_Value); }
    friend constexpr Unit operator-(const Unit& a, const Unit& b) { return Unit(a.m_Value - b.m_Value); }
    constexpr Unit operator-() const { return Unit(-m_Value); }
    friend constexpr Unit operator*(const Unit& a, double f) { return Unit(a.m_Value * f); }
    friend constexpr Unit operator*(double f, const Unit& a) { return Unit(f * a.m_Value); }
    // Length times length changes the type to Area, while the overloads taking a double only scale
    // and stay a Unit.
    friend Area operator*(const Unit& a, const Unit& b);
    constexpr Unit operator/(double d) const { return Unit(m_Value / d); }
    // The ratio of two lengths is a bare number: 6 over 3 gives 2. Nothing is asserted about the
    // divisor, so a null one yields an infinity or a NaN.
    constexpr double operator/(const Unit& d) const { return m_Value / d.m_Value; }
    constexpr Unit& operator+=(const Unit& other)
    {
        m_Value += other.m_Value;
        return *this;
    }
    constexpr Unit& operator-=(const Unit& other)
    {
        m_Value -= other.m_Value;
        return *this;
    }

private:
    double m_Value;
};
} // namespace geom
