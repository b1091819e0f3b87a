// geom::Angle: a turn in radians, with the units in which angles are given.
#pragma once

#include "math/geometry/Unit.h"

namespace geom
{
enum AngleUnit : int
{
    k_Degrees = 0,
    k_Radians = 1,
    k_Quadrants = 2,
    k_Octants = 3
};

// The doubles nearest pi and 2 pi, used throughout for turns.
inline constexpr double k_Pi = 3.141592653589793;
inline constexpr double k_TwoPi = 6.283185307179586;

// Radians per unit, and units per radian: a conversion multiplies, never divides.
inline constexpr double k_RadiansPerDegree = 0.017453292519943295;
inline constexpr double k_DegreesPerRadian = 57.29577951308232;
inline constexpr double k_RadiansPerQuadrant = 1.5707963267948966;
inline constexpr double k_QuadrantsPerRadian = 0.6366197723675814;
inline constexpr double k_RadiansPerOctant = 0.7853981633974483;
inline constexpr double k_OctantsPerRadian = 1.2732395447351628;

class Angle
{
public:
    constexpr Angle() : m_Radians(0) {}
    Angle(AngleUnit unit, double value);

    // Exact constant from radians (the constants table uses it).
    static constexpr Angle FromRadians(double radians) { return Angle(radians, RawTag{}); }

    constexpr double GetRadians() const { return m_Radians; }
    double GetValue(AngleUnit unit) const;
    // Exact at 0, +-90, +-180, 270 and +360 degrees; -360 is not among them.
    double GetCos() const;
    double GetSin() const;
    // Reduced into [reference, reference + 2 pi).
    Angle GetNormalized(const Angle& reference) const;

    friend constexpr bool operator<(const Angle& a, const Angle& b) { return a.m_Radians < b.m_Radians; }
    friend constexpr bool operator<=(const Angle& a, const Angle& b) { return a.m_Radians <= b.m_Radians; }
    friend constexpr bool operator>(const Angle& a, const Angle& b) { return a.m_Radians > b.m_Radians; }
    friend constexpr bool operator>=(const Angle& a, const Angle& b) { return a.m_Radians >= b.m_Radians; }
    friend constexpr bool operator==(const Angle& a, const Angle& b) { return a.m_Radians == b.m_Radians; }
    friend constexpr bool operator!=(const Angle& a, const Angle& b) { return a.m_Radians != b.m_Radians; }

    friend constexpr Angle operator+(const Angle& a, const Angle& b) { return FromRadians(a.m_Radians + b.m_Radians); }
    friend constexpr Angle operator-(const Angle& a, const Angle& b) { return FromRadians(a.m_Radians - b.m_Radians); }
    constexpr Angle operator-() const { return FromRadians(-m_Radians); }
    friend constexpr Angle operator*(const Angle& a, double f) { return FromRadians(a.m_Radians * f); }
    friend constexpr Angle operator*(double f, const Angle& a) { return FromRadians(f * a.m_Radians); }
    constexpr Angle& operator+=(const Angle& other)
    {
        m_Radians += other.m_Radians;
        return *this;
    }
    constexpr Angle& operator-=(const Angle& other)
    {
        m_Radians -= other.m_Radians;
        return *this;
    }

private:
    struct RawTag
    {
    };
    constexpr Angle(double radians, RawTag) : m_Radians(radians) {}

    double m_Radians;
};

// The angle opposite side a in a triangle with sides a, b and c.
Angle GetAngleFromSides_G(const Unit& a, const Unit& b, const Unit& c);
} // namespace geom
