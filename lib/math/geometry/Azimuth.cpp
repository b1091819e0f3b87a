/*
 * Keeps directions within one turn and measures the turns between them. Sums go back through the
 * constructor, which normalises them, and GetAngleTo is the base on which the shortest turn, the
 * interpolation and the sweep test are built.
 */
#include "math/geometry/Azimuth.h"

#include "kscore/Assert.h"
#include "math/geometry/GeomConstants.h"

#include <cmath>

namespace geom
{
Azimuth::Azimuth(AngleUnit unit, double value) : m_Radians(0)
{
    if (value == 0)
        return;
    const double r = std::fmod(Angle(unit, value).GetRadians(), k_TwoPi);
    // fmod keeps the sign of its input, so -90 degrees arrives as -pi/2 and becomes 3 pi/2.
    m_Radians = r < 0 ? r + k_TwoPi : r;
}

Azimuth Azimuth::GetOpposite() const
{
    double r = m_Radians + k_Pi;
    // One subtraction is enough, as the sum cannot exceed 3 pi: 270 degrees becomes 450, then 90.
    if (r >= k_TwoPi)
        r -= k_TwoPi;
    return FromNormalized(r);
}

double Azimuth::GetCos() const
{
    return GetAngle().GetCos();
}

double Azimuth::GetSin() const
{
    return GetAngle().GetSin();
}

double Azimuth::GetDegrees() const
{
    return m_Radians * k_DegreesPerRadian;
}

Azimuth Azimuth::operator+(const Angle& angle) const
{
    return Azimuth(k_Radians, m_Radians + angle.GetRadians());
}

Azimuth& Azimuth::operator+=(const Angle& angle)
{
    return *this = *this + angle;
}

Azimuth& Azimuth::operator-=(const Angle& angle)
{
    return *this = *this + -angle;
}

Angle Azimuth::GetAngleTo(const Azimuth& other, Direction direction) const
{
    KS_ASSERT(direction == k_CW || direction == k_CCW);
    const Angle d = Angle::FromRadians(other.m_Radians - m_Radians).GetNormalized(k_Angle_0);
    // From 350 to 10 degrees the counter-clockwise turn is 20, so the clockwise one is 20 - 360 =
    // -340. Equal directions give 0 in both senses because 0 is not shifted.
    if (direction == k_CW && d > k_Angle_0)
        return d - Angle::FromRadians(k_TwoPi);
    return d;
}

Angle Azimuth::GetSmallestAngleTo(const Azimuth& other) const
{
    const Angle ccw = GetAngleTo(other, k_CCW);
    const Angle cw = -GetAngleTo(other, k_CW);
    KS_ASSERT(ccw >= k_Angle_0 && cw >= k_Angle_0);
    // From 10 to 350 degrees, ccw is 340 and cw is 20, so the answer is -20.
    return cw > ccw ? ccw : -cw;
}

Angle Azimuth::GetAbsAngleTo(const Azimuth& other) const
{
    const Angle ccw = GetAngleTo(other, k_CCW);
    const Angle cw = -GetAngleTo(other, k_CW);
    return cw < ccw ? cw : ccw;
}

Azimuth Azimuth::GetInterpolated(const Azimuth& other, double t) const
{
    double d = GetAngleTo(other, k_CCW).GetRadians();
    // Picks the shorter way: from 0 to 270 degrees d becomes -90, and t = 0.5 gives -45, which the
    // constructor turns into 315.
    if (d >= k_Pi)
        d = d - k_TwoPi;
    return Azimuth(k_Radians, m_Radians + (1 - t) * d);
}

bool IsAzimuthBetween_G(const Azimuth& azimuth, const Azimuth& from, const Azimuth& to, bool swap)
{
    if (azimuth == from || azimuth == to)
        return true;
    const Azimuth& start = swap ? to : from;
    const Azimuth& end = swap ? from : to;
    // Measuring both turns from start handles a sweep across 0: from 350 to 10 degrees, azimuth 0
    // gives 10 <= 20. With swap it is 350 <= 340, which fails.
    return start.GetAngleTo(azimuth, k_CCW) <= start.GetAngleTo(end, k_CCW);
}
} // namespace geom
