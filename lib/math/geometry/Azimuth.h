// geom::Azimuth: a direction, counter-clockwise from +x, kept in [0, 2 pi).
#pragma once

#include "math/geometry/Angle.h"
#include "math/geometry/Direction.h"

namespace geom
{
class Azimuth
{
public:
    constexpr Azimuth() : m_Radians(0) {}
    // Normalised: exactly 0 gives +0; otherwise fmod by 2 pi, plus 2 pi when
    // negative. An exact negative multiple of 2 pi thus gives -0, and a tiny
    // negative value gives exactly 2 pi.
    Azimuth(AngleUnit unit, double value);

    // Exact constant from radians already in [0, 2 pi) (the constants table).
    static constexpr Azimuth FromNormalized(double radians) { return Azimuth(radians, RawTag{}); }

    constexpr double GetRadians() const { return m_Radians; }
    Angle GetAngle() const { return Angle::FromRadians(m_Radians); }
    Azimuth GetOpposite() const;
    double GetCos() const;
    double GetSin() const;
    double GetDegrees() const;

    Azimuth operator+(const Angle& angle) const;
    Azimuth& operator+=(const Angle& angle);
    Azimuth& operator-=(const Angle& angle);

    // The turn to other in the given sense: [0, 2 pi) counter-clockwise,
    // (-2 pi, 0] clockwise.
    Angle GetAngleTo(const Azimuth& other, Direction direction) const;
    // The shorter turn, signed; a half turn gives -pi.
    Angle GetSmallestAngleTo(const Azimuth& other) const;
    Angle GetAbsAngleTo(const Azimuth& other) const;
    // On the shorter turn between this (t = 1) and other (t = 0); a half turn
    // goes clockwise.
    Azimuth GetInterpolated(const Azimuth& other, double t) const;

    friend constexpr bool operator==(const Azimuth& a, const Azimuth& b) { return a.m_Radians == b.m_Radians; }
    friend constexpr bool operator!=(const Azimuth& a, const Azimuth& b) { return a.m_Radians != b.m_Radians; }
    friend constexpr bool operator<(const Azimuth& a, const Azimuth& b) { return a.m_Radians < b.m_Radians; }
    friend constexpr bool operator<=(const Azimuth& a, const Azimuth& b) { return a.m_Radians <= b.m_Radians; }
    friend constexpr bool operator>(const Azimuth& a, const Azimuth& b) { return a.m_Radians > b.m_Radians; }
    friend constexpr bool operator>=(const Azimuth& a, const Azimuth& b) { return a.m_Radians >= b.m_Radians; }

private:
    struct RawTag
    {
    };
    constexpr Azimuth(double radians, RawTag) : m_Radians(radians) {}

    double m_Radians;
};

// Whether azimuth lies on the counter-clockwise sweep from `from` to `to`
// (ends included); swap exchanges from and to first.
bool IsAzimuthBetween_G(const Azimuth& azimuth, const Azimuth& from, const Azimuth& to, bool swap);
} // namespace geom
