// geom::Line: the infinite line m_A x + m_B y + m_C = 0 with (m_A, m_B) its left-hand unit normal.
#pragma once

#include "math/geometry/Azimuth.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Point.h"
#include "math/geometry/Unit.h"
#include "math/geometry/Vector.h"
#include "rodude/ksutils/Result_T.h"

namespace geom
{
// The signed value of a point is its signed distance from the line: positive on
// the left of the direction (m_B, -m_A), negative on the right.
class Line
{
public:
    // Directed from pa to pb; exact on the axes.
    Line(const Point& pa, const Point& pb);
    explicit Line(const Segment& segment);
    // Through the point along the unit vector at the azimuth, or across it
    // (a quarter turn counter-clockwise) when `along` is false.
    Line(const Point& point, const Azimuth& azimuth, bool along);
    Line(const Point& point, const Vector& vector, bool along);
    // The coefficients as given, unnormalised.
    static Line FromCoefficients(double a, double b, double c);

    double GetA() const { return m_A; }
    double GetB() const { return m_B; }
    double GetC() const { return m_C; }
    // The same set of points in the opposite direction.
    Line operator-() const;
    // The same normal, seen from coordinates whose origin is the point.
    Line GetRelativeTo(const Point& point) const;
    // The same normal moved by `offset` along it: m_C + offset.
    Line GetOffset(double offset) const;

    double GetXAt(double y) const;
    double GetYAt(double x) const;
    Vector GetNormal() const { return Vector(m_A, m_B); }
    Vector GetDirection() const { return Vector(m_B, -m_A); }
    Azimuth GetNormalAzimuth() const;
    Azimuth GetDirectionAzimuth() const;
    // The azimuth mirrored in the line's direction.
    Azimuth GetMirroredAzimuth(const Azimuth& azimuth) const;
    bool IsAcuteTo(const Line& other) const;

    Unit GetSignedValue(const Point& p) const;
    // The foot of the perpendicular from p.
    Point GetProjectionOf(const Point& p) const;
    Point GetMirrorOf(const Point& p) const;
    bool IsNear(const Point& p, const Unit& accuracy) const;
    // The smaller of |signed value| and the current distance.
    Unit GetDistanceTo(const Point& p, const Unit& cur_distance) const;

    // Normals exactly equal or exactly opposite, constants within the accuracy.
    bool IsEqualTo(const Line& other, const Unit& accuracy) const;
    // The crossing point; (k_InfiniteUnit, k_InfiniteUnit) for lines counted parallel.
    Point GetIntersection(const Line& other) const;
    bool IntersectsWith(const Line& other, const Unit& accuracy) const;
    // Both ends' signed values (handed back) have the same sign, 0 a sign of its own.
    bool IsOnOneSide(const Segment& segment, Unit* startValue = nullptr,
                     Unit* endValue = nullptr) const;
    bool IntersectsWith(const Segment& segment, const Unit& accuracy) const;
    // A segment of the line crossing the whole box, directed along the line.
    Segment GetSegmentAcross(const Box& box) const;

    // The piece along which the two lines lie within a of each other near their
    // crossing, inside the square of half side `size` around the origin.
    base::Result_T<Segment> GetCrossingSegment(const Line& other, double size,
                                               const Unit& accuracy) const;
    // Where the segment meets the line within a.
    base::Result_T<Segment> GetIntersection(const Segment& segment, const Unit& accuracy) const;

private:
    Line(double a, double b, double c) : m_A(a), m_B(b), m_C(c) {}

    double m_A;
    double m_B;
    double m_C;
};

// The centre of the circle of the radius touching both lines, right of each
// line's direction when its flag is set, left otherwise.
Point GetTangentCircleCenter_G(const Line& line1, bool right1, const Line& line2, bool right2,
                               const Unit& radius);
} // namespace geom
