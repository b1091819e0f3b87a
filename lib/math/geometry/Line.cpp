/*
 * Keeps a directed line as m_A * x + m_B * y + m_C = 0, where (m_A, m_B) is the unit normal on the
 * left of the direction (m_B, -m_A). Putting a point into the left-hand side therefore gives its
 * signed distance, positive on the left, and projections, mirror images and nearness tests all
 * build on that value. Shifting m_C moves the line sideways, which is how the centre of a circle
 * tangent to two lines becomes a plain crossing of two shifted lines.
 */
#include "math/geometry/Line.h"

#include "kscore/Assert.h"
#include "math/geometry/Box.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Segment.h"
#include "rodude/ksutils/SignOf_T.h"

#include <cmath>

namespace geom
{
namespace
{
// Below this determinant (the double just below 1e-50) two lines count as
// parallel: their crossing would lie beyond any coordinate the library keeps.
constexpr double k_ParallelDeterminant = 9.999999999999999e-51;

// Turns counter-clockwise: (1, 0) becomes (0, 1).
Vector QuarterTurn(const Vector& v)
{
    return Vector(-v.m_Y, v.m_X);
}
} // namespace

// Swapping the points negates all three coefficients: same line, opposite direction. Axis-parallel
// lines are handled apart so that their coefficients are exactly 0 and 1 or -1, which the azimuth
// getters test for with ==.
Line::Line(const Point& pa, const Point& pb) : m_A(0), m_B(0), m_C(0)
{
    // The reported text keeps its spaces.
    // clang-format off
    KS_ASSERT(!pa.IsEqualTo (pb, GetCombinedEpsilon_T (pa, pb)));
    // clang-format on
    if (pa.m_Y == pb.m_Y)
    {
        // Exactly equal points land here too, with m_B = -1.
        if (pa.m_X < pb.m_X)
        {
            m_B = 1;
            m_C = -pa.m_Y;
        }
        else
        {
            m_B = -1;
            m_C = pa.m_Y;
        }
    }
    else if (pa.m_X == pb.m_X)
    {
        if (pa.m_Y < pb.m_Y)
        {
            m_A = -1;
            m_C = pa.m_X;
        }
        else
        {
            m_A = 1;
            m_C = -pa.m_X;
        }
    }
    else
    {
        const Vector v = pb - pa;
        // Chosen so that pa gives 0. From (1, 0) to (4, 4), v is (3, 4) and m_C is 4 / 5 = 0.8;
        // with m_A = -0.8 and m_B = 0.6, pa yields -0.8 + 0.8 = 0.
        m_C = pa.GetVector().GetVectorProductWith(v) / v.GetLength().GetValue();
        const Vector u = v.GetResized(1);
        m_A = -u.m_Y;
        m_B = u.m_X;
    }
}

Line::Line(const Segment& segment) : Line(segment.GetStart(), segment.GetEnd()) {}

Line::Line(const Point& point, const Azimuth& azimuth, bool along)
    : Line(point, Vector(azimuth, Unit(1)), along)
{
}

// With along false the vector is a normal, and it points to the line's negative side: (1, 0) gives
// a line running up, whose positive side is at smaller x.
Line::Line(const Point& point, const Vector& vector, bool along)
    : Line(point, point + (along ? vector : QuarterTurn(vector)))
{
}

// Signed values of the result are distances only if a * a + b * b is 1.
Line Line::FromCoefficients(double a, double b, double c)
{
    return Line(a, b, c);
}

Line Line::operator-() const
{
    return Line(-m_A, -m_B, -m_C);
}

// The same line in coordinates whose origin is the point; the new constant is the point's signed
// value. For y = 5 seen from (0, 2), -5 becomes -3, that is y = 3.
Line Line::GetRelativeTo(const Point& point) const
{
    return Line(m_A, m_B, m_A * point.m_X + m_C + m_B * point.m_Y);
}

// A positive offset moves the line to its right, since every signed value grows by it: y = 0
// running towards +x, offset by 2, becomes y = -2.
Line Line::GetOffset(double offset) const
{
    return Line(m_A, m_B, m_C + offset);
}

// Needs a line that is not horizontal, as m_A is the divisor; GetYAt likewise needs one that is
// not vertical.
double Line::GetXAt(double y) const
{
    KS_ASSERT(m_A);
    return -(m_B * y + m_C) / m_A;
}

double Line::GetYAt(double x) const
{
    KS_ASSERT(m_B);
    return (m_A * x + m_C) / (-m_B);
}

Azimuth Line::GetNormalAzimuth() const
{
    if (m_A == 0)
        return m_B > 0 ? k_Azimuth_90 : k_Azimuth_270;
    if (m_B == 0)
        return m_A < 0 ? k_Azimuth_180 : k_Azimuth_0;
    return Azimuth(k_Radians, std::atan2(m_B, m_A));
}

Azimuth Line::GetDirectionAzimuth() const
{
    if (m_A == 0)
        return m_B > 0 ? k_Azimuth_0 : k_Azimuth_180;
    if (m_B == 0)
        return m_A < 0 ? k_Azimuth_90 : k_Azimuth_270;
    return Azimuth(k_Radians, std::atan2(-m_A, m_B));
}

// Applies the turn from the azimuth to the line's direction a second time, past the line:
// direction 90 and azimuth 30 give 90 + 60 = 150.
Azimuth Line::GetMirroredAzimuth(const Azimuth& azimuth) const
{
    const Azimuth d = GetDirectionAzimuth();
    const Angle t = azimuth.GetAngleTo(d, k_CCW);
    return Azimuth(k_Radians, d.GetRadians() + t.GetRadians());
}

// The product of the normals has the sign of the cosine between the directions, so perpendicular
// lines answer false.
bool Line::IsAcuteTo(const Line& other) const
{
    return m_A * other.m_A + m_B * other.m_B > 0;
}

Unit Line::GetSignedValue(const Point& p) const
{
    return Unit(m_A * p.m_X + m_B * p.m_Y + m_C);
}

Point Line::GetProjectionOf(const Point& p) const
{
    // The signed distance; stepping back by it along the unit normal lands on the line.
    const double e = p.m_X * m_A + m_B * p.m_Y + m_C;
    return Point(p.m_X - e * m_A, p.m_Y - e * m_B);
}

Point Line::GetMirrorOf(const Point& p) const
{
    const Point f = GetProjectionOf(p);
    return f + (f - p);
}

bool Line::IsNear(const Point& p, const Unit& accuracy) const
{
    return GetSignedValue(p).GetAbs() <= accuracy;
}

// Never answers more than cur_distance, so a nearest search can pass its best value so far through
// successive calls.
Unit Line::GetDistanceTo(const Point& p, const Unit& cur_distance) const
{
    KS_ASSERT(cur_distance >= k_NullUnit);
    const Unit d = GetSignedValue(p).GetAbs();
    return d < cur_distance ? d : cur_distance;
}

// The accuracy covers only the constant; the normals must match exactly. Opposite directions count
// as equal: (0, 1, -1) and (0, -1, 1) are both y = 1.
bool Line::IsEqualTo(const Line& other, const Unit& accuracy) const
{
    if (m_A == other.m_A && m_B == other.m_B)
        return std::fabs(other.m_C - m_C) <= accuracy.GetValue();
    if (m_A == -other.m_A && m_B == -other.m_B)
        return std::fabs(-other.m_C - m_C) <= accuracy.GetValue();
    return false;
}

Point Line::GetIntersection(const Line& other) const
{
    // The sine of the angle between the lines. For y = 2 as (0, 1, -2) and x = 3 as (-1, 0, 3) it
    // is 1, and the formulas below give (3, 2).
    const double det = m_A * other.m_B - m_B * other.m_A;
    if (std::fabs(det) < k_ParallelDeterminant)
        return Point(k_InfiniteUnit.GetValue(), k_InfiniteUnit.GetValue());
    const double inverse = 1 / det;
    const double x = inverse * (m_B * other.m_C - other.m_B * m_C);
    const double y = inverse * (other.m_A * m_C - other.m_C * m_A);
    // Moved half-way to each line along its normal, spreading the rounding
    // error over both lines.
    const double e1 = GetSignedValue(Point(x, y)).GetValue();
    const double e2 = other.GetSignedValue(Point(x, y)).GetValue();
    return Point(x - 0.5 * e1 * m_A - 0.5 * e2 * other.m_A,
                 y - 0.5 * e1 * m_B - 0.5 * e2 * other.m_B);
}

bool Line::IntersectsWith(const Line& other, const Unit& accuracy) const
{
    if (IsEqualTo(other, accuracy))
        return true;
    if (m_B * other.m_A == other.m_B * m_A)
        return false;
    // Nearly parallel lines get the far point, which lies on k_BigBox's
    // corner and would pass the closed test: they do not cross.
    if (std::fabs(m_A * other.m_B - m_B * other.m_A) < k_ParallelDeterminant)
        return false;
    return k_BigBox.Contains(GetIntersection(other));
}

// A segment lying in the line also answers true, as both values are 0. Either output pointer may
// be null.
bool Line::IsOnOneSide(const Segment& segment, Unit* startValue, Unit* endValue) const
{
    const Unit s = GetSignedValue(segment.GetStart());
    const Unit e = GetSignedValue(segment.GetEnd());
    if (startValue)
        *startValue = s;
    if (endValue)
        *endValue = e;
    return base::GetSignOf_T(s.GetValue()) == base::GetSignOf_T(e.GetValue());
}

bool Line::IntersectsWith(const Segment& segment, const Unit& accuracy) const
{
    // The end tests must come before the side test, which would report a segment lying in the line
    // as not crossing.
    if (IsNear(segment.GetStart(), accuracy))
        return true;
    if (!segment.GetStart().IsEqualTo(segment.GetEnd(), accuracy) &&
        IsNear(segment.GetEnd(), accuracy))
        return true;
    return !IsOnOneSide(segment);
}

// Extends past the box by twice its size at both ends, along the axis the line follows more
// closely, so the division is by the larger coefficient. For y = 0 and a box from 0 to 10 both
// ways it runs from x = -20 to 30.
Segment Line::GetSegmentAcross(const Box& box) const
{
    KS_ASSERT(!box.IsEmpty());
    const double r = 2 * box.GetMaxSize();
    Point p1;
    Point p2;
    if (std::fabs(m_A) > std::fabs(m_B))
    {
        const double y1 = box.GetYRange().GetMin() - r;
        const double y2 = box.GetYRange().GetMax() + r;
        p1 = Point(GetXAt(y1), y1);
        p2 = Point(GetXAt(y2), y2);
    }
    else
    {
        const double x1 = box.GetXRange().GetMin() - r;
        const double x2 = box.GetXRange().GetMax() + r;
        p1 = Point(x1, GetYAt(x1));
        p2 = Point(x2, GetYAt(x2));
    }
    KS_ASSERT(p1 != p2);
    const Segment s(p1, p2);
    // The ends were taken by rising coordinate, so a line running the other way needs them
    // swapped.
    if (s.GetVector().GetScalarProductWith(GetDirection()) < 0)
        return s.GetReversed();
    return s;
}

Point GetTangentCircleCenter_G(const Line& line1, bool right1, const Line& line2, bool right2,
                               const Unit& radius)
{
    KS_ASSERT(radius >= 0);
    // The reported text keeps its spaces.
    // clang-format off
    KS_ASSERT(line1.IntersectsWith (line2, 0));
    // clang-format on
    const double r = radius.GetValue();
    // The centre lies at the radius from both lines, on the chosen sides. With y = 0 running
    // right, x = 0 running up, both sides left and radius 2, the shifted lines are y = 2 and x =
    // -2, so the centre is (-2, 2).
    return line1.GetOffset(right1 ? r : -r).GetIntersection(line2.GetOffset(right2 ? r : -r));
}
} // namespace geom
