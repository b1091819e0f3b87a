/*
 * Computes lengths, turns, azimuths, quadrants, resized vectors and parallelism for plane vectors.
 * Coordinates equal to 0 take their own branches in the length, azimuth and resizing code, so
 * axis-parallel vectors avoid the square root and the arctangent. GetPerpendicular relies on
 * GetResized, GetAngleTo on GetAzimuth, and the parallel test with a length accuracy converts it
 * to an angle for the other overload. GetAzimuth, GetAngleTo and GetResized assert that there is a
 * direction to work with.
 */
#include "math/geometry/Vector.h"

#include "kscore/Assert.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Point.h"
#include "math/geometry/Segment.h"
#include "rodude/ksutils/SignOf_T.h"

#include <cmath>

namespace geom
{
Vector::Vector(const Point& a, const Point& b) : Vector(b - a) {}

Vector::Vector(const Azimuth& azimuth, const Unit& length)
    : m_X(azimuth.GetCos() * length.GetValue()), m_Y(azimuth.GetSin() * length.GetValue())
{
}

Vector::Vector(const Segment& segment) : Vector(segment.GetEnd() - segment.GetStart()) {}

Point Vector::GetPoint() const
{
    return Point(m_X, m_Y);
}

Vector Vector::operator/(double div) const
{
    KS_ASSERT(div);
    const double inverse = 1 / div;
    return Vector(m_X * inverse, m_Y * inverse);
}

Area Vector::GetLengthSquare() const
{
    return Area(m_X * m_X + m_Y * m_Y);
}

Unit Vector::GetLength() const
{
    // Squaring rounds, and overflows for coordinates above about 1.3e154, so a vector along an
    // axis returns its coordinate directly.
    if (m_X == 0)
        return Unit(std::fabs(m_Y));
    if (m_Y == 0)
        return Unit(std::fabs(m_X));
    return GetLengthSquare().GetSquareRoot();
}

bool Vector::IsAcuteTo(const Vector& v) const
{
    // A right angle gives 0 and so does a null vector; neither counts as acute.
    return GetScalarProductWith(v) > 0;
}

Vector Vector::GetRotated(const Angle& angle, bool negated) const
{
    const Angle turn = negated ? -angle : angle;
    const double c = turn.GetCos();
    const double s = turn.GetSin();
    return Vector(c * m_X - s * m_Y, m_X * s + c * m_Y);
}

void Vector::Rotate(const Angle& angle, bool negated)
{
    *this = GetRotated(angle, negated);
}

double Vector::GetSlope() const
{
    return m_X == 0 ? 0 : m_Y / m_X;
}

double Vector::GetInverseSlope() const
{
    return m_Y == 0 ? 0 : m_X / m_Y;
}

Azimuth Vector::GetAzimuth() const
{
    KS_ASSERT(!IsNull());
    if (m_X == 0)
    {
        if (m_Y < 0)
            return k_Azimuth_270;
        if (m_Y > 0)
            return k_Azimuth_90;
    }
    else if (m_Y == 0)
    {
        return m_X < 0 ? k_Azimuth_180 : k_Azimuth_0;
    }
    else
    {
        return Azimuth(k_Radians, std::atan2(m_Y, m_X));
    }
    // Reached only when x is 0 and y is neither below nor above 0: a null vector that got past the
    // first assertion, or a NaN.
    KS_ASSERT(!"This should never happen!");
    return k_Azimuth_0;
}

Angle Vector::GetAngleTo(const Vector& v, Direction direction) const
{
    KS_ASSERT(!IsNull() && !v.IsNull());
    return GetAzimuth().GetAngleTo(v.GetAzimuth(), direction);
}

namespace
{
// The quadrant by the signs, each axis in its fixed quadrant; 0 for the null vector.
int GetQuadrantOfSigns(base::Sign sx, base::Sign sy)
{
    // Strict and loose comparisons alternate so that each half axis matches one test: signs (1, 0)
    // pass only this one, (0, 1) only the next.
    if (sx > 0 && sy >= 0)
        return 1;
    if (sx <= 0 && sy > 0)
        return 2;
    if (sx < 0 && sy <= 0)
        return 3;
    if (sx >= 0 && sy < 0)
        return 4;
    return 0;
}
} // namespace

int Vector::GetQuadrant() const
{
    if (IsNull())
        return 1;
    return GetQuadrantOfSigns(base::GetSignOf_T(m_X), base::GetSignOf_T(m_Y));
}

int Vector::GetQuadrantWithin(const Unit& tolerance) const
{
    // One small coordinate is enough, however long the vector: with tolerance 0.01, (5, 0.005)
    // gives -1.
    if (std::fabs(m_X) <= tolerance.GetValue() || std::fabs(m_Y) <= tolerance.GetValue())
        return -1;
    const base::Sign sx = base::GetSignOf_T(m_X);
    const base::Sign sy = base::GetSignOf_T(m_Y);
    const int quadrant = GetQuadrantOfSigns(sx, sy);
    if (quadrant != 0)
        return quadrant;
    // Only the null vector, reached through a negative tolerance.
    KS_ASSERT(sx != base::k_Zero || sy != base::k_Zero);
    KS_ASSERT(!"This should never happen!");
    return -1;
}

Vector Vector::GetResized(const Unit& length) const
{
    KS_ASSERT(*this != k_NullVector);
    // The sign times the length avoids a rounded ratio: (0, -3) resized to 2 is (0, -2). A
    // negative length would flip the direction.
    if (m_X == 0)
        return Vector(0, static_cast<int>(base::GetSignOf_T(m_Y)) * length.GetValue());
    if (m_Y == 0)
        return Vector(static_cast<int>(base::GetSignOf_T(m_X)) * length.GetValue(), 0);
    return *this * (length / GetLength());
}

Vector Vector::GetPerpendicular(const Unit& length) const
{
    // For (3, 4) and length 10 the turned vector (-4, 3) has length 5 and is doubled to (-8, 6).
    return Vector(-m_Y, m_X).GetResized(length);
}

bool Vector::IsParallelTo(const Vector& v, const Angle& accuracy) const
{
    KS_ASSERT(accuracy >= k_Degree_0);
    if (accuracy >= k_Degree_90)
        return true;
    // This also accepts a null vector on either side, before any angle is measured.
    if (GetVectorProductWith(v) == 0)
        return true;
    if (accuracy == k_Degree_0)
        return false;
    const Unit a = GetLength();
    const Unit b = v.GetLength();
    const Unit c = (*this - v).GetLength();
    // Lengths that do not form a triangle numerically: the vectors are too
    // close in direction for the angle to be measured.
    if (b > a + c || c + b < a || c > a + b)
        return true;
    // The angle comes from the triangle that the two vectors form with their difference; the
    // second comparison below accepts vectors pointing opposite ways.
    const Angle t = GetAngleFromSides_G(c, a, b);
    return t <= accuracy || t >= k_Degree_180 - accuracy;
}

bool Vector::IsParallelTo(const Vector& v, const Unit& accuracy) const
{
    const Point origin;
    // With an accuracy of 0 or more, this keeps null vectors away from the divisions by length
    // below.
    if (GetPoint().IsEqualTo(origin, accuracy) || v.GetPoint().IsEqualTo(origin, accuracy))
        return true;
    if (accuracy == 0)
        return IsParallelTo(v, k_Degree_0);
    // Accuracy 0.01 with lengths 1 and 2 gives 0.01 + 0.005 = 0.015 radians, roughly the turn made
    // by moving an end of each vector sideways by the accuracy.
    return IsParallelTo(v, Angle(k_Radians, accuracy / GetLength() + accuracy / v.GetLength()));
}
} // namespace geom
