/*
 * Converts turns between four units and radians, the only form stored, so the other functions work
 * on radians alone. Cosine and sine compare the stored double with exact quarter-turn constants
 * before calling the math library. A free function derives a triangle's angle from its three
 * sides.
 */
#include "math/geometry/Angle.h"

#include "kscore/Assert.h"
#include "kscore/Numeric.h"

#include <cmath>

namespace geom
{
namespace
{
constexpr double k_HalfPi = 1.5707963267948966;
constexpr double k_ThreeHalfPi = 4.71238898038469;
} // namespace

Angle::Angle(AngleUnit unit, double value) : m_Radians(0)
{
    switch (unit)
    {
    case k_Degrees:
        m_Radians = value * k_RadiansPerDegree;
        break;
    case k_Radians:
        m_Radians = value;
        break;
    case k_Quadrants:
        m_Radians = value * k_RadiansPerQuadrant;
        break;
    case k_Octants:
        m_Radians = value * k_RadiansPerOctant;
        break;
    // An unknown unit leaves the angle at the 0 set by the initializer.
    default:
        KS_ASSERT(!"This should never happen!");
        break;
    }
}

double Angle::GetValue(AngleUnit unit) const
{
    switch (unit)
    {
    case k_Degrees:
        return m_Radians * k_DegreesPerRadian;
    case k_Radians:
        return m_Radians;
    case k_Quadrants:
        return m_Radians * k_QuadrantsPerRadian;
    case k_Octants:
        return m_Radians * k_OctantsPerRadian;
    }
    KS_ASSERT(!"This should never happen!");
    return 0;
}

double Angle::GetCos() const
{
    const double a = m_Radians;
    // The doubles nearest these turns are not exact multiples of pi, so std::cos would give about
    // 6e-17 instead of 0 at a quarter turn. The match is exact: a neighbouring double goes to the
    // library.
    if (a == 0 || a == k_TwoPi)
        return 1;
    if (a == k_HalfPi || a == k_ThreeHalfPi || a == -k_HalfPi || a == -k_ThreeHalfPi)
        return 0;
    if (a == k_Pi || a == -k_Pi)
        return -1;
    return std::cos(a);
}

double Angle::GetSin() const
{
    const double a = m_Radians;
    if (a == 0 || a == k_TwoPi || a == k_Pi || a == -k_Pi)
        return 0;
    if (a == k_HalfPi || a == -k_ThreeHalfPi)
        return 1;
    if (a == -k_HalfPi || a == k_ThreeHalfPi)
        return -1;
    return std::sin(a);
}

Angle Angle::GetNormalized(const Angle& reference) const
{
    // With reference 0, -90 degrees becomes 270; with reference -180 it stays -90.
    return FromRadians(base::GetModulo_T(m_Radians - reference.m_Radians, k_TwoPi) +
                       reference.m_Radians);
}

Angle GetAngleFromSides_G(const Unit& a, const Unit& b, const Unit& c)
{
    KS_ASSERT(a >= 0.0 && b >= 0.0 && c >= 0);
    KS_ASSERT(a + b >= c && a + c >= b && b + c >= a);
    // A null b or c would make the divisor below zero.
    if (a.IsNull() || b.IsNull() || c.IsNull())
        return Angle();
    const double av = a.GetValue();
    const double bv = b.GetValue();
    const double cv = c.GetValue();
    // Law of cosines: a = 5, b = 3, c = 4 gives (9 + 16 - 25) / 24 = 0, a right angle.
    const double x = (bv * bv + cv * cv - av * av) / (cv * (bv * 2));
    // Rounding can push a flat triangle's cosine just past 1 or -1, where acos returns NaN.
    if (x >= 1)
        return Angle();
    if (x <= -1)
        return Angle(k_Degrees, 180);
    return Angle(k_Radians, std::acos(x));
}
} // namespace geom
