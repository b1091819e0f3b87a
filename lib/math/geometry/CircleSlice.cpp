#include "math/geometry/CircleSlice.h"

#include "kscore/Assert.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Orientation.h"
#include "math/geometry/Triangle.h"

#include <cmath>

namespace geom
{
namespace
{
// Below this sweep (radians) the sector and the triangle of a slice are
// nearly equal and their difference loses its digits; the slice's area is
// then summed from the series of sweep - sin (sweep).
constexpr double k_SeriesSweep = 0.5;

// x - sin (x) for 0 <= x < k_SeriesSweep: x^3 / 3! - x^5 / 5! + ...; eight
// terms leave a remainder far below the last bit.
double GetSweepMinusSine(double x)
{
    const double x2 = x * x;
    double term = x * x2 / 6;
    double sum = term;
    for (int k = 1; k < 8; ++k)
    {
        term *= -x2 / ((2 * k + 2) * (2 * k + 3));
        sum += term;
    }
    return sum;
}
} // namespace

Circle CircleSlice::GetCircle() const
{
    KS_ASSERT_TEXT(!m_Arc.IsSegment(0), "!IsSegment(0, NULL)");
    return m_Arc.GetCircumference().GetCircle();
}

bool CircleSlice::IsCircle(Circle* circle) const
{
    Circumference circumference(Unit(0), Point());
    if (!m_Arc.IsCircumference(&circumference))
        return false;
    if (circle)
        *circle = circumference.GetCircle();
    return true;
}

Area CircleSlice::GetArea() const
{
    const Point& start = m_Arc.GetStart();
    const Point& end = m_Arc.GetEnd();
    if (m_Arc.IsSegment(GetEpsilon()))
        return Triangle(start, m_Arc.GetMiddlePoint(), end).GetSignedArea();
    const double angle = m_Arc.GetAngle().GetRadians();
    const double sweep = std::fabs(angle);
    Area ret;
    if (sweep < k_SeriesSweep)
    {
        const double r = m_Arc.GetRadius().GetValue();
        const double area = r * r / 2 * GetSweepMinusSine(sweep);
        ret = Area(angle < 0 ? -area : area);
    }
    else
    {
        ret = m_Arc.GetSectorArea() - Triangle(start, end, m_Arc.GetCenter()).GetSignedArea();
    }
    KS_ASSERT_TEXT(m_Arc.IsBig() || std::fabs(ret.GetValue()) <=
                                        m_Arc.GetStartEndSegment().GetLengthSquare().GetValue(),
                   "m_Arc.IsBig() || ret.GetAbs() <= m_Arc.GetStartEndSegment().GetLengthSquare()");
    return ret;
}

bool CircleSlice::Contains(const Point& p, const Unit& accuracy) const
{
    KS_ASSERT(accuracy >= 0);
    if (!GetExpandedBBox_T(m_Arc, accuracy).Contains(p))
        return false;
    if (m_Arc.GetStartEndSegment().Contains(p, accuracy))
        return true;
    if (m_Arc.IsSegment(accuracy))
        return false;
    if (!GetCircle().Contains(p, accuracy))
        return false;
    if (IsCircle())
        return true;
    // The slice lies on the arc's side of the chord.
    return GetOrientation_G(m_Arc.GetStart(), p, m_Arc.GetEnd()) == m_Arc.GetDirection();
}

Box GetExpandedBBox_T(const CircleSlice& slice, const Unit& expansion)
{
    return GetExpandedBBox_T(slice.GetRoughBBox(), expansion);
}
} // namespace geom
