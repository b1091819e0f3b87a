// geom::Point: a position in the plane, x then y; the midpoint and centroid forms.
#pragma once

#include "math/geometry/GeomFwd.h"
#include "math/geometry/Vector.h"

template <typename V> class RangeAvlTree;
namespace base
{
template <typename T> struct Result_T;
} // namespace base

namespace geom
{
class Point
{
public:
    constexpr Point() : m_X(0), m_Y(0) {}
    constexpr Point(double x, double y) : m_X(x), m_Y(y) {}
    constexpr explicit Point(const Vector& v) : m_X(v.m_X), m_Y(v.m_Y) {}

    constexpr double GetX() const { return m_X; }
    constexpr double GetY() const { return m_Y; }
    constexpr Vector GetVector() const { return Vector(m_X, m_Y); }

    // Exact, both coordinates.
    friend constexpr bool operator==(const Point& a, const Point& b)
    {
        return a.m_X == b.m_X && a.m_Y == b.m_Y;
    }
    friend constexpr bool operator!=(const Point& a, const Point& b) { return !(a == b); }

    friend constexpr Point operator+(const Point& p, const Vector& v)
    {
        return Point(p.m_X + v.m_X, p.m_Y + v.m_Y);
    }
    friend constexpr Point operator-(const Point& p, const Vector& v)
    {
        return Point(p.m_X - v.m_X, p.m_Y - v.m_Y);
    }
    // The vector from b to a.
    friend constexpr Vector operator-(const Point& a, const Point& b)
    {
        return Vector(a.m_X - b.m_X, a.m_Y - b.m_Y);
    }

    // Within a square of half side `accuracy` (each coordinate apart), not a disc.
    bool IsEqualTo(const Point& q, const Unit& accuracy) const;
    // Within a disc of radius `accuracy`.
    bool IsWithin(const Point& q, const Unit& accuracy) const;
    Area GetDistanceSquareTo(const Point& q) const;
    // The distance to q when shorter than `cur_distance`, else `cur_distance`.
    Unit GetDistanceTo(const Point& q, const Unit& cur_distance) const;
    // The record of the link from this point to q when it orders strictly
    // before `cur_distance`, else `cur_distance`.
    Distance GetDistanceTo(const Point& q, const Distance& cur_distance) const;
    int GetQuadrantWithin(const Unit& tolerance) const;
    // ((1 - t) x this + t x b), coordinate by coordinate.
    Point GetInterpolated(const Point& b, double t) const;

    Box GetBBox() const;
    // The stored point nearest this one within `distance`; ties keep the one
    // met first in the tree's order.
    base::Result_T<Point> GetClosestIn(const RangeAvlTree<Point>& tree, const Unit& distance) const;

    Point GetScaledAbout(const ScalingAbout& scaling) const;
    Point GetScaledAbout(const Point& center, double xScale, double yScale) const;
    Point GetRotated(const RotationAbout& rotation) const;
    // The mirror image in the line.
    Point GetMirrored(const Line& line) const;

    double m_X;
    double m_Y;
};

// The sums start from 0 (so -0 coordinates come out as +0) and are halved by
// multiplying with 0.5.
Point GetMidPoint_G(const Point& a, const Point& b);
// Multiplied by the double nearest 1/3, never divided by 3.
Point GetCentroid_G(const Point& a, const Point& b, const Point& c);
Point GetCentroid_G(const Point& a, const Point& b, const Point& c, const Point& d);
} // namespace geom
