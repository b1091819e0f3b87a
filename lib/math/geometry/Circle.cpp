/*
 * Geometry of a disc given by centre and radius: containment and intersection tests, chords,
 * clipped segments, shortest links and simple transforms, plus the circle through a triangle's
 * corners. The tests compare distances with the radius grown by the accuracy. GetInsidePart runs
 * them first and then cuts the segment with the chord from GetIntersection; the segment form of
 * GetDistanceTo builds on GetInsidePart in turn. The distance methods take the best link so far
 * and hand it back unless they find a shorter one, so calls can be chained over several shapes.
 */
#include "math/geometry/Circle.h"

#include "kscore/Assert.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Line.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/Segment.h"
#include "math/geometry/Triangle.h"

#include <cmath>

namespace geom
{
Circle::Circle(const Point& center, const Unit& radius) : m_Center(center), m_Radius(radius)
{
    KS_ASSERT(m_Radius >= k_Unit_0);
}

Circle::Circle(const Segment& diameter)
    : m_Center(diameter.GetMidPoint()), m_Radius(diameter.GetLength() * 0.5)
{
    KS_ASSERT(m_Radius >= k_NullUnit);
}

bool Circle::Contains(const Point& p, const Unit& accuracy) const
{
    return m_Center.GetDistanceSquareTo(p) <= (m_Radius + accuracy).GetSquare();
}

bool Circle::IntersectsWith(const Circle& other, const Unit& accuracy) const
{
    // A disc wholly inside the other also counts: radii 5 and 1 with centres 2 apart give 4 <= 36
    // at accuracy 0. Circumference's test of the same name rejects that pair.
    return m_Center.GetDistanceSquareTo(other.m_Center) <=
           (m_Radius + other.m_Radius + accuracy).GetSquare();
}

bool Circle::IntersectsWith(const Line& line, const Unit& accuracy) const
{
    return line.GetDistanceTo(m_Center, k_InfiniteUnit) <= m_Radius + accuracy;
}

bool Circle::IntersectsWith(const Segment& segment, const Unit& accuracy) const
{
    if (!GetExpandedBBox_T(segment, accuracy).IntersectsWith(GetBBox()))
        return false;
    const Point& start = segment.GetStart();
    const Point& end = segment.GetEnd();
    if (start.IsEqualTo(end, accuracy))
        return Contains(start, accuracy);
    if (m_Radius == 0)
        return segment.Contains(m_Center, accuracy);
    if (Contains(start, accuracy) || Contains(end, accuracy))
        return true;
    // Both ends are outside by now, so only a middle stretch can reach the disc, and the segment's
    // point nearest the centre decides.
    return segment.GetDistanceSquareTo(m_Center) <= (m_Radius + accuracy).GetSquare();
}

bool Circle::IsPoint(const Unit& accuracy, Point* center) const
{
    if (m_Radius > accuracy)
        return false;
    if (center)
        *center = m_Center;
    return true;
}

Circumference Circle::GetCircumference() const
{
    return Circumference(m_Radius, m_Center);
}

Box Circle::GetBBox() const
{
    const double r = m_Radius.GetValue();
    return Box(Range(m_Center.m_X - r, m_Center.m_X + r),
               Range(m_Center.m_Y - r, m_Center.m_Y + r));
}

Circle Circle::GetTransposed() const
{
    return Circle(Point(m_Center.m_Y, m_Center.m_X), m_Radius);
}

Point Circle::GetRadicalPoint(const Circle& other) const
{
    // Concentric circles have no line of centres; leaving here also keeps d from being zero in the
    // division below.
    if (m_Center == other.m_Center)
        return m_Center;
    const Unit d = (other.m_Center - m_Center).GetLength();
    if (IntersectsWith(other, 0) && !GetCircumference().IntersectsWith(other.GetCircumference(), 0))
    {
        // One disc inside the other without touching: no radical axis between
        // them, so a point on the line of centres by the ratio of the radii.
        const bool thisSmaller = !(m_Radius > other.m_Radius);
        const Circle& small = thisSmaller ? *this : other;
        const Circle& large = thisSmaller ? other : *this;
        // Radii 1 and 4 with centres 2 apart give 2 * 1 / 4 = 0.5, measured from the smaller
        // disc's centre towards the larger one's.
        const Unit length = d * small.m_Radius.GetValue() / large.m_Radius.GetValue();
        return small.m_Center + (large.m_Center - small.m_Center).GetResized(length);
    }
    // The foot lies (r1^2 - r2^2 + d^2) / (2d) from this centre. Radii 5 and 3 with centres 4
    // apart give (25 - 9 + 16) / 8 = 4, which is the other centre.
    const Area center_dist_square = m_Center.GetDistanceSquareTo(other.m_Center);
    KS_ASSERT(center_dist_square != k_Area_0);
    // A negative length is right: the foot lies behind this centre.
    const double length =
        ((m_Radius.GetSquare() - other.m_Radius.GetSquare()) + center_dist_square).GetValue() /
        d.GetValue() * 0.5;
    return m_Center + (other.m_Center - m_Center).GetResized(length);
}

base::Result_T<Point> Circle::GetInsidePoint(const Point& p, const Unit& accuracy) const
{
    if (!Contains(p, accuracy))
        return {};
    if (Contains(p, 0))
        return p;
    return GetMidPoint_G(p, GetCircumference().GetClosestPoint(p));
}

base::Result_T<Segment> Circle::GetIntersection(const Line& line, const Unit& accuracy) const
{
    KS_ASSERT(accuracy >= 0);
    if (!IntersectsWith(line, accuracy))
        return {};
    // A line that cuts the circle gets its exact chord; only a line missing
    // by at most the accuracy is taken as touching.
    if (accuracy > 0)
    {
        const base::Result_T<Segment> exact = GetIntersection(line, 0);
        if (exact.m_Success)
            return exact;
    }
    const double a = line.GetA();
    const double b = line.GetB();
    if (std::fabs(a) < std::fabs(b))
    {
        // Closer to horizontal: solve for the transposed line, where |A| >= |B|.
        const base::Result_T<Segment> t =
            GetTransposed().GetIntersection(Line::FromCoefficients(b, a, line.GetC()), accuracy);
        if (!t.m_Success)
            return {};
        // Exchanging x and y mirrors the plane and so turns the line's direction round; the chord
        // is reversed to undo that. The swapped coefficients have |A| > |B|, so the inner call
        // does not transpose again.
        const Segment chord = t.m_Value.GetTransposed().GetReversed();
        const Vector tang_l = line.GetDirection();
        const Vector tang_s = chord.GetVector();
        // The reported text keeps its spaces.
        // clang-format off
        KS_ASSERT(tang_l.GetScalarProductWith (tang_s) >= k_NullArea);
        // clang-format on
        return chord;
    }
    if (m_Radius == 0)
        return line.GetIntersection(Segment(m_Center), accuracy);
    const Unit delta = line.GetDistanceTo(m_Center, (m_Radius + accuracy) * 2);
    if (delta > m_Radius + accuracy)
        return {};
    if ((delta - m_Radius).GetAbs() <= accuracy)
        return Segment(line.GetProjectionOf(m_Center));
    if (a == 0)
    {
        // Only a line without a normal gets here with |A| >= |B|: the formula
        // below divides by A.
        KS_ASSERT(false);
        return Segment(m_Center);
    }
    const double r = m_Radius.GetValue();
    // With a unit normal (a, b), the foot of the perpendicular is centre - cp * (a, b), and the
    // ends lie sqrt(r^2 - cp^2) to either side. For the line x = 3, centre at the origin and r =
    // 5: a = 1, b = 0, cp = -3, g = 16, m = 4, and the ends are (3, 4) and (3, -4).
    const double cp = line.GetSignedValue(m_Center).GetValue();
    const double g = a * a * (r * r - cp * cp);
    const double m = g > 0 ? std::sqrt(g) : 0;
    const Point p1((-a * a * cp - b * m) / a + m_Center.m_X, -b * cp + m + m_Center.m_Y);
    const Point p2((-a * a * cp + b * m) / a + m_Center.m_X, -b * cp - m + m_Center.m_Y);
    const Segment chord(p1, p2);
    // Which of p1 and p2 comes first along the line depends on the sign of A, so the order is
    // settled here.
    if (chord.GetVector().GetScalarProductWith(line.GetDirection()) < 0)
        return chord.GetReversed();
    return chord;
}

base::Result_T<Segment> Circle::GetInsidePart(const Segment& segment, const Unit& accuracy) const
{
    if (!IntersectsWith(segment, accuracy))
        return {};
    const Point& start = segment.GetStart();
    const Point& end = segment.GetEnd();
    if (start.IsEqualTo(end, accuracy))
        return ToSegmentResult_G(GetInsidePoint(start, accuracy));
    if (IsPoint(accuracy))
        return ToSegmentResult_G(segment.GetTouchPoint(m_Center, accuracy));
    const bool start_in = Contains(start, 0);
    const bool end_in = Contains(end, 0);
    if (start_in && end_in)
        return segment;
    const base::Result_T<Segment> chord = GetIntersection(Line(segment), accuracy);
    if (!chord.m_Success)
    {
        KS_ASSERT(!start_in && !end_in);
        return {};
    }
    // From (0, 0) to (10, 0) with radius 5 at the origin, the chord is (-5, 0) to (5, 0): the
    // start stays and the end becomes (5, 0).
    const Point newStart = start_in ? start : chord.m_Value.GetClosestPoint(start);
    const Point newEnd = end_in ? end : chord.m_Value.GetClosestPoint(end);
    // A segment that only grazes the disc from outside, such as (5.05, 0) to (9, 0) at accuracy
    // 0.1, has both ends mapped to (5, 0) and comes back as a point.
    if (newStart.IsEqualTo(newEnd, accuracy))
        return Segment(GetMidPoint_G(newStart, newEnd));
    return Segment(newStart, newEnd);
}

Distance Circle::GetDistanceTo(const Point& p, const Distance& cur_distance) const
{
    const Unit len = cur_distance.GetLength();
    KS_ASSERT(len >= k_NullUnit);
    // A point outside the box grown by len is farther than len from the disc, so it cannot beat
    // the current link.
    if (len == 0 || !GetExpandedBBox_T(*this, len).Contains(p))
        return cur_distance;
    if (Contains(p, 0))
        return Distance(p);
    const Distance record(m_Center + (p - m_Center).GetResized(m_Radius), p);
    return record < cur_distance ? record : cur_distance;
}

Distance Circle::GetDistanceTo(const Segment& segment, const Distance& cur_distance) const
{
    const Unit len = cur_distance.GetLength();
    KS_ASSERT(len >= k_NullUnit);
    if (len == 0 || !GetExpandedBBox_T(*this, len).IntersectsWith(segment.GetBBox()))
        return cur_distance;
    if (segment.GetStart() == segment.GetEnd())
        return GetDistanceTo(segment.GetStart(), cur_distance);
    // The segment's record runs from the segment: turn it to run from the circle.
    if (m_Radius == 0)
        return segment.GetDistanceTo(m_Center, cur_distance.GetReversed()).GetReversed();
    if (IntersectsWith(segment, 0))
    {
        const base::Result_T<Segment> cross = GetInsidePart(segment, 0);
        if (cross.m_Success)
            return Distance(cross.m_Value.GetStart());
        // Touching within rounding: the segment's test and the chord of its
        // line decide the last bit differently. The disc's record to the
        // segment's point nearest the centre is then about 0; anything longer
        // than the tolerance means the two tests truly disagree.
        const Point q = segment.GetClosestPoint(m_Center);
        const Distance touch =
            Contains(q, 0) ? Distance(q) : Distance(GetCircumference().GetClosestPoint(q), q);
        KS_ASSERT_TEXT(touch.GetLength() <= GetBBox().GetEpsilon(), "cross.m_Success");
        return touch < cur_distance ? touch : cur_distance;
    }
    // Clear of the disc, the segment's point nearest the centre is also its nearest to the circle
    // line. The strict comparison below keeps the current link on a tie.
    const Point q = segment.GetClosestPoint(m_Center);
    const Distance record(GetCircumference().GetClosestPoint(q), q);
    return record < cur_distance ? record : cur_distance;
}

Circle operator+(const Circle& c, const Vector& v)
{
    return Circle(c.m_Center + v, c.m_Radius);
}

Circle Circle::GetRotated(const Point& center, const Angle& angle) const
{
    return Circle(m_Center.GetRotated(RotationAbout(center, angle)), m_Radius);
}

Circle Circle::GetMirrored(const Line& line) const
{
    return Circle(line.GetMirrorOf(m_Center), m_Radius);
}

Circle Circle::GetScaledAbout(const Point& center, double factor) const
{
    // A negative factor carries the centre through to the other side: -2 about the origin takes
    // centre (3, 0) and radius 1 to (-6, 0) and 2.
    return Circle(center + (m_Center - center) * factor, m_Radius * std::fabs(factor));
}

Circle Triangle::GetCircumscribedCircle() const
{
    Segment longest;
    // Corners on one line have parallel bisectors that never cross at one point, so they get the
    // circle on their longest side instead.
    if (IsSegment(0, &longest))
        return Circle(longest);
    // A bisector's points are equally far from its two corners, so the crossing is equally far
    // from all three. Corners (0, 0), (4, 0) and (0, 3) give x = 2 and y = 1.5, hence radius 2.5.
    const Point center = Segment(m_A, m_B).GetPerpendicularBisector().GetIntersection(
        Segment(m_A, m_C).GetPerpendicularBisector());
    return Circle(center, (center - m_A).GetLength());
}
} // namespace geom
