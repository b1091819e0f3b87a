#include "math/geometry/Arc.h"

#include "containers/PointTree.h"
#include "kscore/Assert.h"
#include "math/geometry/AreEqual.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Line.h"
#include "math/geometry/Orientation.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"
#include "math/geometry/Triangle.h"

#include <cmath>
#include <cstddef>

namespace geom
{
namespace
{
// Relative tolerance within which a centre's distances to the two chord ends
// count as one radius.
constexpr double k_CenterFitTolerance = 1e-10;

// The sagitta r - s of a small arc of radius r whose centre lies s from the
// chord, with q = c^2 / 4 = r^2 - s^2. Written as q / (r + s): r - s cancels
// for near-straight arcs, where s is almost r.
double GetSmallMagnitude(double q, double r, double s)
{
    if (s == 0)
        return r;
    return q / (r + s);
}

// The signed turn from one azimuth to another in the arc's sense: [0, 2 pi]
// counter-clockwise, [-2 pi, 0] clockwise. A difference a rounding below 0
// stays a full turn instead of wrapping to an empty one.
double GetTurn(const Azimuth& from, const Azimuth& to, Direction direction)
{
    double turn = to.GetRadians() - from.GetRadians();
    if (direction == k_CCW && turn < 0)
        turn += k_TwoPi;
    else if (direction == k_CW && turn > 0)
        turn -= k_TwoPi;
    return turn;
}

// p lies within the accuracy of the line from the centre through `end`, on
// that end's side. Evaluated relative to the centre, so that coordinates far
// from the origin keep their digits.
bool IsOnRadialLine(const Point& center, const Point& end, const Point& p, const Unit& accuracy)
{
    const Vector radial = end - center;
    const Vector toP = p - center;
    if (radial.IsNull())
        return false;
    return Line(Point(), radial.GetPoint()).IsNear(toP.GetPoint(), accuracy) &&
           radial.IsAcuteTo(toP);
}

Direction GetOpposite(Direction direction)
{
    if (direction == k_CCW)
        return k_CW;
    if (direction == k_CW)
        return k_CCW;
    return direction;
}
} // namespace

Arc::Arc(const Point& p) : m_Start(p), m_End(p) {}

Arc::Arc(const Point& start, const Point& end) : m_Start(start), m_End(end) {}

Arc::Arc(const Segment& chord, const Unit& height)
    : m_Start(chord.GetStart()), m_End(chord.GetEnd()), m_Height(height)
{
}

Arc::Arc(const Segment& chord, const Unit& height, const Azimuth& centerAzimuth)
    : m_Start(chord.GetStart()), m_End(chord.GetEnd()), m_Height(height),
      m_CenterAzimuth(centerAzimuth)
{
}

Arc::Arc(const Circumference& c, const Azimuth& start, Direction cw_ccw)
{
    KS_ASSERT(cw_ccw == k_CCW || cw_ccw == k_CW);
    if (c.GetRadius() == 0)
    {
        m_Start = m_End = c.GetCenter();
        return;
    }
    m_Start = m_End = c.GetPointAt(start);
    m_CenterAzimuth = start.GetOpposite();
    const Unit diameter = c.GetRadius() * 2;
    m_Height = cw_ccw == k_CCW ? -diameter : diameter;
}

Arc::Arc(const Circumference& c, const Azimuth& start, const Azimuth& end, Direction cw_ccw)
{
    KS_ASSERT(cw_ccw == k_CW || cw_ccw == k_CCW);
    KS_ASSERT(start != end);
    if (c.GetRadius() == 0)
    {
        m_Start = m_End = c.GetCenter();
        return;
    }
    const Point start_point = c.GetPointAt(start);
    const Point end_point = c.GetPointAt(end);
    // Equal points (azimuths a rounding apart) leave no chord to build on:
    // the point arc.
    if (!KS_ASSERT(start_point != end_point))
    {
        m_Start = m_End = start_point;
        return;
    }
    m_Start = start_point;
    m_End = end_point;
    const Point& center = c.GetCenter();
    const Unit r = c.GetRadius();
    const Direction o = GetOrientation_G(start_point, end_point, center);
    Unit height = r;
    if (o != k_Collinear)
    {
        const Segment chord(start_point, end_point);
        const Unit d = (center - chord.GetMidPoint()).GetLength();
        const bool big = (o == k_CW) == (cw_ccw == k_CCW);
        const double q = chord.GetLengthSquare().GetValue() * 0.25;
        height = big ? r + d : Unit(GetSmallMagnitude(q, r.GetValue(), d.GetValue()));
    }
    if (!KS_ASSERT(height > k_NullUnit))
        height = k_NullUnit;
    m_Height = cw_ccw == k_CCW ? -height : height;
}

Arc::Arc(const Segment& chord, const Unit& radius, Direction cw_ccw, bool big)
    : m_Start(chord.GetStart()), m_End(chord.GetEnd())
{
    KS_ASSERT(cw_ccw == k_CW || cw_ccw == k_CCW);
    if (m_Start == m_End)
    {
        KS_ASSERT(!big);
        return;
    }
    const double c2 = chord.GetLengthSquare().GetValue();
    const double q = c2 / 4;
    const double r = radius.GetValue();
    const double radicand = r * r - q;
    double magnitude = 0;
    if (radicand <= 0)
    {
        // No circle of that radius reaches both ends: the smallest one that
        // does, the half circle on the chord.
        const double half = std::sqrt(c2) / 2;
        magnitude = r < half ? half : r;
    }
    else
    {
        const double s = std::sqrt(radicand);
        magnitude = big ? r + s : GetSmallMagnitude(q, r, s);
    }
    m_Height = Unit(cw_ccw == k_CCW ? -magnitude : magnitude);
}

Arc::Arc(const Segment& chord, Direction cw_ccw, const Point& center)
    : m_Start(chord.GetStart()), m_End(chord.GetEnd())
{
    KS_ASSERT(cw_ccw == k_CW || cw_ccw == k_CCW);
    if (m_Start == m_End)
    {
        KS_ASSERT(!"We haven't expected full circles here in the past - code untested");
        const double d = (center - m_Start).GetLength().GetValue();
        m_Height = Unit(cw_ccw == k_CW ? 2 * d : -2 * d);
        if (m_Height != 0)
            m_CenterAzimuth = (center - m_Start).GetAzimuth();
        return;
    }
    const double d1 = (m_Start - center).GetLength().GetValue();
    const double d2 = (m_End - center).GetLength().GetValue();
    double r = (d1 + d2) / 2;
    const double c2 = chord.GetLengthSquare().GetValue();
    const double L = std::sqrt(c2);
    if (!base::AreEqual_G(d1, d2, k_CenterFitTolerance, 0))
    {
        const double dr = (d1 - d2) / 2;
        if (L != 0 && 0.1 * L < std::fabs(2 * r * dr / L))
        {
            KS_ASSERT(L < .00001);
            return;
        }
    }
    const double q = c2 / 4;
    if (r * r < q)
        r = L / 2;
    // The centre's distance from the chord's line, measured directly: taken as
    // sqrt (r^2 - c^2 / 4) it loses half its digits near a half circle, where r
    // is almost c / 2.
    const Point mid = chord.GetMidPoint();
    const double s =
        L == 0 ? 0 : std::fabs(chord.GetVector().GetVectorProductWith(center - mid)) / L;
    const Direction o = GetOrientation_G(m_Start, m_End, center);
    const double magnitude = (o == k_CCW) == (cw_ccw == k_CCW) ? GetSmallMagnitude(q, r, s) : r + s;
    m_Height = Unit(cw_ccw == k_CCW ? -magnitude : magnitude);
}

Arc::Arc(const Segment& start_end_seg, const Azimuth& startTangent)
    : m_Start(start_end_seg.GetStart()), m_End(start_end_seg.GetEnd())
{
    // The reported texts keep their spaces.
    // clang-format off
    KS_ASSERT(!start_end_seg.IsPoint (0, NULL));
    // clang-format on
    KS_ASSERT(start_end_seg.GetLength() >= start_end_seg.GetEpsilon());
    const Vector tangent(startTangent, Unit(1));
    const Direction ccw = GetOrientation_G(m_Start, m_Start + tangent, m_End);
    // An end on the tangent line leaves the straight edge.
    if (!KS_ASSERT(ccw == k_CW || ccw == k_CCW))
        return;
    // Both lines relative to the start, so that far coordinates keep their digits.
    const Line normal(Point(), tangent, false);
    const Point localMid = Point(start_end_seg.GetMidPoint() - m_Start);
    const Line bisector(localMid, start_end_seg.GetVector(), false);
    const Point local = normal.GetIntersection(bisector);
    const Point center = local.m_X == k_InfiniteUnit.GetValue() && local.m_Y == local.m_X
                             ? start_end_seg.GetMidPoint()
                             : m_Start + local.GetVector();
    *this = Arc(start_end_seg, ccw, center);
}

Arc::Arc(const Point& start, const Point& middle, const Point& end) : m_Start(start), m_End(end)
{
    const Direction o = GetOrientation_G(start, middle, end);
    if (o == k_Collinear)
        return;
    // Relative to the start, so that far coordinates keep their digits.
    const Point local = Triangle(Point(), Point(middle - start), Point(end - start))
                            .GetCircumscribedCircle()
                            .GetCenter();
    *this = Arc(Segment(start, end), o, start + local.GetVector());
}

bool Arc::IsCCW() const
{
    KS_ASSERT(m_Height != k_Unit_0);
    return m_Height < k_Unit_0;
}

Direction Arc::GetDirection() const
{
    if (m_Height < 0)
        return k_CCW;
    if (m_Height > 0)
        return k_CW;
    return k_Collinear;
}

bool Arc::IsBig() const
{
    return 4 * m_Height.GetSquare() > GetStartEndSegment().GetLengthSquare();
}

bool Arc::IsSegment(const Unit& accuracy, Segment* chord) const
{
    if (!(m_Height.GetAbs() <= accuracy))
        return false;
    if (chord)
        *chord = GetStartEndSegment();
    return true;
}

bool Arc::IsPoint(const Unit& accuracy, Point* point) const
{
    if (!IsSegment(accuracy) || !m_Start.IsEqualTo(m_End, accuracy))
        return false;
    if (point)
        *point = m_Start;
    return true;
}

bool Arc::IsCircumference(Circumference* circumference) const
{
    if (m_Start != m_End)
        return false;
    if (circumference)
        *circumference = GetCircumference();
    return true;
}

bool Arc::IsCircle(Circle* circle) const
{
    if (m_Height == 0 || m_Start != m_End)
        return false;
    if (circle)
        *circle = GetCircumference().GetCircle();
    return true;
}

Unit Arc::GetRadius() const
{
    const Unit height = m_Height.GetAbs();
    if (m_Start == m_End)
        return height / 2;
    KS_ASSERT(height > 0);
    const Area c2 = GetStartEndSegment().GetLengthSquare();
    if ((4 * height) * height == c2)
        return height;
    return (height + c2 / (4 * height)) / 2;
}

Circumference Arc::GetCircumference() const
{
    if (m_Start == m_End)
    {
        if (m_Height == 0)
            return Circumference(Unit(0), m_Start);
        const Unit radius = m_Height.GetAbs() / 2;
        return Circumference(radius, m_Start + Vector(m_CenterAzimuth, radius));
    }
    KS_ASSERT(m_Height != k_NullUnit);
    const Segment chord = GetStartEndSegment();
    const Point mid = chord.GetMidPoint();
    const Area c2 = chord.GetLengthSquare();
    const Unit a = m_Height.GetAbs();
    const Area h2 = 4 * m_Height.GetSquare();
    if (h2 == c2)
        return Circumference(a, mid);
    const Unit radius = (c2 / (4 * a) + a) / 2;
    const Unit d = (radius - a).GetAbs();
    // The centre lies right of start -> end for a small clockwise or a big
    // counter-clockwise arc, left otherwise.
    const Vector u = chord.GetVector().GetPerpendicular(d);
    const bool left = (h2 > c2) == (m_Height > 0);
    return Circumference(radius, left ? mid + u : mid - u);
}

Point Arc::GetCenter() const
{
    return GetCircumference().GetCenter();
}

Angle Arc::GetAngle() const
{
    if (m_Height == k_NullUnit)
        return k_Angle_0;
    if (m_Start == m_End)
        return IsCCW() ? k_Degree_360 : -k_Degree_360;
    const double c2 = GetStartEndSegment().GetLengthSquare().GetValue();
    if (4 * m_Height.GetSquare().GetValue() == c2)
        return IsCCW() ? k_Degree_180 : -k_Degree_180;
    // A quarter of the sweep has the tangent h / (c / 2), small or big alike;
    // unlike the cosine of big arcs this stays well-conditioned near a full turn.
    return Angle(k_Radians, -4 * std::atan(m_Height.GetValue() / (std::sqrt(c2) / 2)));
}

Unit Arc::GetLength() const
{
    if (IsSegment(0))
        return GetStartEndSegment().GetLength();
    const Unit ret = GetRadius() * std::fabs(GetAngle().GetRadians());
    KS_ASSERT(ret >= 0);
    return ret;
}

Area Arc::GetSectorArea() const
{
    if (IsPoint(0))
        return k_Area_0;
    if (IsSegment(0))
        return Area(k_InfiniteUnit.GetValue());
    const double r = GetRadius().GetValue();
    return Area(GetAngle().GetRadians() * (r * r) / 2);
}

Point Arc::GetMiddlePoint() const
{
    // Canonical order, so that the reversed arc gives the same bits.
    if (m_End.m_X < m_Start.m_X || (m_End.m_X == m_Start.m_X && m_End.m_Y < m_Start.m_Y))
        return GetReversed().GetMiddlePoint();
    if (m_Height == 0)
        return GetStartEndSegment().GetMidPoint();
    if (m_Start == m_End)
    {
        const Point center = GetCenter();
        return center + (center - m_Start);
    }
    const Segment chord = GetStartEndSegment();
    return chord.GetMidPoint() + chord.GetVector().GetPerpendicular(m_Height);
}

Azimuth Arc::GetStartRadialAzimuth() const
{
    KS_ASSERT_TEXT(!IsSegment(0), "!IsSegment(0, NULL)");
    if (m_Start == m_End)
        return m_CenterAzimuth.GetOpposite();
    return (m_Start - GetCenter()).GetAzimuth();
}

Azimuth Arc::GetEndRadialAzimuth() const
{
    KS_ASSERT_TEXT(!IsSegment(0), "!IsSegment(0, NULL)");
    if (m_Start == m_End)
        return m_CenterAzimuth.GetOpposite();
    return (m_End - GetCenter()).GetAzimuth();
}

Azimuth Arc::GetStartTangent() const
{
    if (IsSegment(0))
        return GetStartEndSegment().GetVector().GetAzimuth();
    return GetStartRadialAzimuth() + (IsCCW() ? k_Degree_90 : -k_Degree_90);
}

Azimuth Arc::GetEndTangent() const
{
    if (IsSegment(0))
        return GetStartEndSegment().GetVector().GetAzimuth();
    return GetEndRadialAzimuth() + (IsCCW() ? k_Degree_90 : -k_Degree_90);
}

namespace
{
// The radius vector turned a quarter along the travel.
Vector TurnAlongTravel(const Vector& radius, bool ccw)
{
    return ccw ? Vector(-radius.m_Y, radius.m_X) : Vector(radius.m_Y, -radius.m_X);
}
} // namespace

Vector Arc::GetStartTangentVector() const
{
    if (IsSegment(0))
        return GetStartEndSegment().GetVector();
    return TurnAlongTravel(m_Start - GetCenter(), IsCCW());
}

Vector Arc::GetEndTangentVector() const
{
    if (IsSegment(0))
        return GetStartEndSegment().GetVector();
    return TurnAlongTravel(m_End - GetCenter(), IsCCW());
}

bool Arc::HasSameDirectionAs(const Arc& other) const
{
    if (IsSegment(0))
        return GetStartEndSegment().IsAcuteTo(other.GetStartEndSegment());
    if (other.IsSegment(0))
        return other.GetStartEndSegment().IsAcuteTo(GetStartEndSegment());
    return IsCCW() == other.IsCCW();
}

double Arc::GetRate(const Point& p, const Unit& accuracy) const
{
    if (p.IsEqualTo(m_Start, accuracy))
        return 0;
    if (p.IsEqualTo(m_End, accuracy))
        return 1;
    if (IsSegment(accuracy))
        return GetStartEndSegment().GetOffsetOf(p);
    const Point center = GetCenter();
    if (p.IsEqualTo(center, accuracy))
        return 0;
    if (IsOnRadialLine(center, m_Start, p, accuracy))
        return 0;
    if (IsOnRadialLine(center, m_End, p, accuracy))
        return 1;
    return GetRate((p - center).GetAzimuth());
}

double Arc::GetRate(const Azimuth& azimuth) const
{
    // The reported text keeps its spaces.
    KS_ASSERT_TEXT(!IsSegment(0), "!IsSegment (0, NULL)");
    const double turn = GetTurn(GetStartRadialAzimuth(), azimuth, GetDirection());
    const double angle = GetAngle().GetRadians();
    KS_ASSERT_TEXT(angle != 0, "b.m_Value");
    return turn / angle;
}

Point Arc::GetPointAt(double rate) const
{
    if (IsSegment(0))
        return GetStartEndSegment().GetPointAt(rate);
    if (rate == 0)
        return m_Start;
    if (rate == 1)
        return m_End;
    if (rate == 0.5)
        return GetMiddlePoint();
    return GetCircumference().GetPointAt(GetStartRadialAzimuth() + GetAngle() * rate);
}

Arc Arc::GetSubArc(double a, double b) const
{
    if (IsSegment(0))
        return Arc(GetStartEndSegment().GetSubSegment(a, b), k_NullUnit);
    if (a == 0 && b == 1)
        return *this;
    if (a == 1 && b == 0)
        return GetReversed();
    const Point p = GetPointAt(a);
    const Point q = GetPointAt(b);
    if (p == q)
        return Arc(p);
    const Direction direction = a > b ? GetOpposite(GetDirection()) : GetDirection();
    return Arc(Segment(p, q), direction, GetCenter());
}

Box Arc::GetBBox() const
{
    const Segment chord = GetStartEndSegment();
    if (IsSegment(0))
        return chord.GetBBox();
    if (m_Start != m_End && !IsBig() && (m_End.m_Y == m_Start.m_Y || m_End.m_X == m_Start.m_X))
        return chord.GetBBox() | GetMiddlePoint();
    const Circumference circumference = GetCircumference();
    if (IsCircumference())
        return circumference.GetBBox();
    const Point& center = circumference.GetCenter();
    const double r = circumference.GetRadius().GetValue();
    // P is the end from which the arc runs counter-clockwise to Q.
    const Point& p = m_Height < 0 ? m_Start : m_End;
    const Point& q = m_Height < 0 ? m_End : m_Start;
    const int qP = (p - center).GetQuadrant();
    const int qQ = (q - center).GetQuadrant();
    if (qP == qQ)
        return IsBig() ? circumference.GetBBox() : chord.GetBBox();
    // Bit (5 qQ + qP) is set for the quadrant pairs whose counter-clockwise
    // run passes the extreme: leaving quadrant 1 passes the top, 2 the left,
    // 3 the bottom and 4 the right.
    constexpr unsigned k_Top = 0x296800;
    constexpr unsigned k_Left = 0x6b0080;
    constexpr unsigned k_Bottom = 0xe02180;
    constexpr unsigned k_Right = 0x86380;
    const unsigned bit = 1u << (5 * qQ + qP);
    Range x = chord.GetXRange();
    Range y = chord.GetYRange();
    if (k_Top & bit)
        y.Extend(center.m_Y + r);
    if (k_Left & bit)
        x.Extend(center.m_X - r);
    if (k_Bottom & bit)
        y.Extend(center.m_Y - r);
    if (k_Right & bit)
        x.Extend(center.m_X + r);
    return Box(x, y);
}

Box Arc::GetRoughBBox() const
{
    return GetStartEndSegment().GetBBox().GetExpanded(m_Height.GetAbs());
}

Unit Arc::GetEpsilon() const
{
    return GetBBox().GetEpsilon();
}

bool Arc::IsEqualTo(const Arc& other, const Unit& accuracy) const
{
    return m_Start.IsEqualTo(other.m_Start, accuracy) && m_End.IsEqualTo(other.m_End, accuracy) &&
           m_Height.IsEqualTo(other.m_Height, accuracy) && m_CenterAzimuth == other.m_CenterAzimuth;
}

namespace
{
// A produced arc keeps a centre azimuth only when it is a full circle.
Arc MakeArc(const Segment& chord, const Unit& height, const Azimuth& centerAzimuth)
{
    const bool fullCircle = chord.GetStart() == chord.GetEnd() && height != 0;
    return Arc(chord, height, fullCircle ? centerAzimuth : k_Azimuth_0);
}
} // namespace

Arc Arc::GetReversed() const
{
    return Arc(Segment(m_End, m_Start), -m_Height, m_CenterAzimuth);
}

Arc Arc::GetTranslated(const Vector& v) const
{
    return MakeArc(GetStartEndSegment() + v, m_Height, m_CenterAzimuth);
}

Arc Arc::GetScaled(const ScalingAbout& scaling) const
{
    const double f = scaling.m_Factor;
    const Segment chord = GetStartEndSegment().GetScaledAbout(scaling.m_Center, f);
    const Azimuth azimuth = f < 0 ? m_CenterAzimuth.GetOpposite() : m_CenterAzimuth;
    return MakeArc(chord, m_Height * std::fabs(f), azimuth);
}

Arc Arc::GetMirrored(const Line& line) const
{
    const Segment chord = GetStartEndSegment().GetMirrored(line);
    const bool fullCircle = m_Start == m_End && m_Height != 0;
    return MakeArc(chord, -m_Height,
                   fullCircle ? line.GetMirroredAzimuth(m_CenterAzimuth) : m_CenterAzimuth);
}

Arc Arc::GetRotated(const RotationAbout& rotation) const
{
    const Segment chord = GetStartEndSegment().GetRotated(rotation.m_Center, rotation.m_Angle);
    Azimuth azimuth = m_CenterAzimuth;
    if (!IsPoint(0) && IsCircumference())
        azimuth += rotation.m_Angle;
    return MakeArc(chord, m_Height, azimuth);
}

Arc Arc::GetComplement() const
{
    KS_ASSERT_TEXT(!IsSegment(0), "!IsSegment(0, NULL)");
    if (m_Start == m_End)
        return Arc(m_Start);
    const Area c2 = GetStartEndSegment().GetLengthSquare();
    // A half circle's complement is the other half, of the very same height.
    if (4 * m_Height.GetSquare() == c2)
        return Arc(Segment(m_End, m_Start), m_Height);
    return Arc(Segment(m_End, m_Start), c2 / (4 * m_Height));
}

Arc Arc::GetInterpolated(const Arc& other, double rate) const
{
    KS_ASSERT(0.0 <= rate && rate <= 1.0);
    const Segment chord(m_Start.GetInterpolated(other.m_Start, rate),
                        m_End.GetInterpolated(other.m_End, rate));
    const Unit height((1 - rate) * m_Height.GetValue() + rate * other.m_Height.GetValue());
    // Azimuth::GetInterpolated gives its own value at 1 and the other's at 0.
    return MakeArc(chord, height, other.m_CenterAzimuth.GetInterpolated(m_CenterAzimuth, rate));
}

Arc Arc::GetProjectedOnto(const Circumference& to) const
{
    KS_ASSERT_TEXT(!IsSegment(0), "!IsSegment(0, NULL)");
    KS_ASSERT_TEXT(to.GetRadius() != 0, "!to.IsPoint (0, NULL)");
    const Direction ccw = GetDirection();
    KS_ASSERT(ccw == k_CW || ccw == k_CCW);
    const Segment chord(to.GetClosestPoint(m_Start), to.GetClosestPoint(m_End));
    return Arc(chord, ccw, to.GetCenter());
}

Arc Arc::GetSnapped(const Point& p, const Unit& accuracy, bool* moved) const
{
    bool snapped = false;
    const Segment chord = GetStartEndSegment().GetSnapped(p, accuracy, &snapped);
    if (moved)
        *moved = snapped;
    if (!snapped)
        return *this;
    return GetSnappedOnto(chord);
}

base::Result_T<Arc> Arc::GetSnapped(const PointTree& tree, const Unit& accuracy) const
{
    const base::Result_T<Segment> chord = GetStartEndSegment().GetSnapped(tree, accuracy);
    if (!chord.m_Success)
        return base::Result_T<Arc>(false, *this);
    return GetSnappedOnto(chord.m_Value);
}

Arc Arc::GetSnappedOnto(const Segment& snapped) const
{
    if (IsSegment(0))
        return Arc(snapped, k_NullUnit);
    const bool fullCircle = m_Start == m_End;
    if (fullCircle || snapped.GetStart() == snapped.GetEnd())
    {
        // Only an arc of more than half the circle closes into the full
        // circle; a smaller one whose ends met lies within the accuracy of
        // that point.
        if (!fullCircle && !IsBig())
            return Arc(snapped.GetStart());
        const Unit diameter = GetRadius() * 2;
        // A full circle keeps its own azimuth: the midpoint is its start.
        const Vector toCenter = GetCenter() - GetStartEndSegment().GetMidPoint();
        Azimuth azimuth = m_CenterAzimuth;
        if (!fullCircle)
            azimuth = toCenter.IsNull() ? k_Azimuth_0 : toCenter.GetAzimuth();
        return Arc(Segment(snapped.GetStart()), IsCCW() ? -diameter : diameter, azimuth);
    }
    return Arc(snapped, m_Height);
}

Box GetExpandedBBox_T(const Arc& arc, const Unit& expansion)
{
    return GetExpandedBBox_T(arc.GetRoughBBox(), expansion);
}
} // namespace geom
