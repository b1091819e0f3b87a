// geom::Vector: a displacement in the plane, x then y.
#pragma once

#include "math/geometry/Angle.h"
#include "math/geometry/Area.h"
#include "math/geometry/Azimuth.h"
#include "math/geometry/Direction.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Unit.h"

namespace geom
{
class Vector
{
public:
    constexpr Vector() : m_X(0), m_Y(0) {}
    constexpr Vector(double x, double y) : m_X(x), m_Y(y) {}
    // b - a.
    Vector(const Point& a, const Point& b);
    // (cos, sin) x length, exact on the axes.
    Vector(const Azimuth& azimuth, const Unit& length);
    // end - start.
    explicit Vector(const Segment& segment);

    constexpr double GetX() const { return m_X; }
    constexpr double GetY() const { return m_Y; }
    Point GetPoint() const;

    friend constexpr bool operator==(const Vector& a, const Vector& b)
    {
        return a.m_X == b.m_X && a.m_Y == b.m_Y;
    }
    friend constexpr bool operator!=(const Vector& a, const Vector& b) { return !(a == b); }

    friend constexpr Vector operator+(const Vector& a, const Vector& b)
    {
        return Vector(a.m_X + b.m_X, a.m_Y + b.m_Y);
    }
    friend constexpr Vector operator-(const Vector& a, const Vector& b)
    {
        return Vector(a.m_X - b.m_X, a.m_Y - b.m_Y);
    }
    constexpr Vector operator-() const { return Vector(-m_X, -m_Y); }
    friend constexpr Vector operator*(const Vector& v, double f)
    {
        return Vector(v.m_X * f, v.m_Y * f);
    }
    // Multiplies by the reciprocal 1 / div: never divides each coordinate.
    Vector operator/(double div) const;

    // The cross product x * v.y - y * v.x.
    constexpr double GetVectorProductWith(const Vector& v) const
    {
        return m_X * v.m_Y - m_Y * v.m_X;
    }
    constexpr double GetScalarProductWith(const Vector& v) const
    {
        return m_X * v.m_X + m_Y * v.m_Y;
    }
    Area GetLengthSquare() const;
    // Exact for axis-parallel vectors.
    Unit GetLength() const;
    constexpr bool IsNull() const { return m_X == 0 && m_Y == 0; }
    // The scalar product is strictly positive.
    bool IsAcuteTo(const Vector& v) const;

    // Turned by the angle counter-clockwise, or by its negation when `negated`.
    Vector GetRotated(const Angle& angle, bool negated = false) const;
    void Rotate(const Angle& angle, bool negated = false);

    // y / x and x / y; 0 when the divisor coordinate is 0.
    double GetSlope() const;
    double GetInverseSlope() const;

    // Exact on the axes; the null vector reports and gives 0.
    Azimuth GetAzimuth() const;
    Angle GetAngleTo(const Vector& v, Direction direction) const;

    // 1 to 4 counter-clockwise from +x; the +x, +y, -x and -y axes belong to
    // quadrants 1, 2, 3 and 4, and the null vector to 1.
    int GetQuadrant() const;
    // -1 when either coordinate lies within the tolerance of 0.
    int GetQuadrantWithin(const Unit& tolerance) const;

    // The same direction with the given length, exact on the axes.
    Vector GetResized(const Unit& length) const;
    // (-y, x) resized: a quarter turn counter-clockwise.
    Vector GetPerpendicular(const Unit& length) const;

    bool IsParallelTo(const Vector& v, const Angle& accuracy) const;
    // Either vector within the accuracy of null counts as parallel; otherwise the
    // accuracy becomes the angle accuracy / |this| + accuracy / |v|.
    bool IsParallelTo(const Vector& v, const Unit& accuracy) const;

    double m_X;
    double m_Y;
};

inline constexpr Vector k_NullVector{0, 0};
} // namespace geom
