/*
 * Measures a straight segment between two points, tests it against points and other segments, and
 * builds moved or cut copies of it. The tests run from cheap to costly: bounding boxes first, then
 * closeness to the ends, then cross products. Contains carries the tolerance rule that the
 * intersection, crossing and touch tests build on. The distance queries take the best distance so
 * far and hand it back when they can't improve it, so calls can be chained over many segments.
 * Segments with equal ends are caught before a division by the length.
 */
#include "math/geometry/Segment.h"

#include "kscore/Assert.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Line.h"
#include "math/geometry/Orientation.h"
#include "math/geometry/ScalingAbout.h"
#include "math/geometry/Transformation.h"
#include "math/geometry/Triangle.h"
#include "rodude/ksutils/SignOf_T.h"

#include <cmath>

namespace geom
{
namespace
{
// The midpoint coordinate: the common value when both are equal.
double MidCoordinate(double first, double second)
{
    if (first == second)
        return first;
    return (first + second) * 0.5;
}

// Squared distances from p to the ends and the squared length; `beyond` names
// the end whose angle is not acute (p lies past it), the end first.
enum class Beyond
{
    k_None,
    k_Start,
    k_End
};

struct EndSquares
{
    Area dS;
    Area dE;
    Area l2;
    Beyond beyond;
};

// An angle at an end is right or obtuse when the square of the side facing it reaches the sum of
// the other two. For the segment (0,0)-(4,0) and p (5,1), dS is 26, dE 2 and l2 16, so 26 >= 18
// gives k_End. With zero length dS equals dE and l2 is 0, which also gives k_End and keeps callers
// from dividing by l2.
EndSquares MeasureEnds(const Segment& s, const Point& p)
{
    EndSquares e{p.GetDistanceSquareTo(s.GetStart()), p.GetDistanceSquareTo(s.GetEnd()),
                 s.GetLengthSquare(), Beyond::k_None};
    if (e.dS >= e.dE + e.l2)
        e.beyond = Beyond::k_End;
    else if (e.dE >= e.dS + e.l2)
        e.beyond = Beyond::k_Start;
    return e;
}

// The sides of `of`'s ends seen along `from`: the signs of the cross products.
struct SideSigns
{
    base::Sign first;
    base::Sign second;
};

// The signs take no accuracy: an end counts as on the carrier line only when its product is zero.
// Seen along (0,0)-(4,0), the ends of (1,2)-(3,-1) get opposite signs.
SideSigns GetSideSigns(const Segment& from, const Segment& of)
{
    const Vector v = from.GetVector();
    return {base::GetSignOf_T(v.GetVectorProductWith(of.GetStart() - from.GetStart())),
            base::GetSignOf_T(v.GetVectorProductWith(of.GetEnd() - from.GetStart()))};
}
} // namespace

// Swapping x and y mirrors at the line y = x, so the left and right sides of the segment change
// places.
Segment Segment::GetTransposed() const
{
    return Segment(Point(m_Start.m_Y, m_Start.m_X), Point(m_End.m_Y, m_End.m_X));
}

// Exact lexicographic order, start before end. A segment and its reverse are different keys unless
// the ends coincide.
bool operator<(const Segment& a, const Segment& b)
{
    if (a.m_Start.m_X != b.m_Start.m_X)
        return a.m_Start.m_X < b.m_Start.m_X;
    if (a.m_Start.m_Y != b.m_Start.m_Y)
        return a.m_Start.m_Y < b.m_Start.m_Y;
    if (a.m_End.m_X != b.m_End.m_X)
        return a.m_End.m_X < b.m_End.m_X;
    return a.m_End.m_Y < b.m_End.m_Y;
}

Segment Segment::GetInterpolated(const Segment& other, double t) const
{
    return Segment(m_Start.GetInterpolated(other.m_Start, t),
                   m_End.GetInterpolated(other.m_End, t));
}

Area Segment::GetLengthSquare() const
{
    return m_Start.GetDistanceSquareTo(m_End);
}

// Axis-parallel segments skip the squaring and the root, so (1,2)-(1,7) gives 5 without their
// rounding.
Unit Segment::GetLength() const
{
    if (m_Start == m_End)
        return Unit(0);
    if (m_Start.m_X == m_End.m_X)
        return Unit(std::fabs(m_End.m_Y - m_Start.m_Y));
    if (m_Start.m_Y == m_End.m_Y)
        return Unit(std::fabs(m_End.m_X - m_Start.m_X));
    return GetLengthSquare().GetSquareRoot();
}

// The recursion goes one level deep, because the reversed segment fails the strict comparison.
Point Segment::GetMidPoint() const
{
    // Canonical order, so that the reversed edge gives the same bits.
    if (m_Start.m_X > m_End.m_X || (m_Start.m_X == m_End.m_X && m_Start.m_Y > m_End.m_Y))
        return GetReversed().GetMidPoint();
    return Point(MidCoordinate(m_Start.m_X, m_End.m_X), MidCoordinate(m_Start.m_Y, m_End.m_Y));
}

// The parameters 0 and 1 return the stored ends, since start plus the full difference may round to
// a neighbouring value. Values outside 0 to 1 are not clamped and extrapolate along the carrier
// line.
Point Segment::GetPointAt(double t) const
{
    if (t == 0)
        return m_Start;
    if (t == 1)
        return m_End;
    if (t == 0.5)
        return GetMidPoint();
    if (m_Start == m_End)
        return m_Start;
    return m_Start + (m_End - m_Start) * t;
}

Segment Segment::GetSubSegment(double t1, double t2) const
{
    return Segment(GetPointAt(t1), GetPointAt(t2));
}

Box Segment::GetBBox() const
{
    return Box(m_Start, m_End);
}

base::Range_T<double> Segment::GetXRange() const
{
    return GetBBox().GetXRange();
}

base::Range_T<double> Segment::GetYRange() const
{
    return GetBBox().GetYRange();
}

Unit Segment::GetEpsilon() const
{
    return GetBBox().GetEpsilon();
}

// The foot of p's perpendicular as a fraction of the length, not clamped: for (0,0)-(4,0) and p
// (6,3) it is 24 / 16 = 1.5. Zero length answers 0 instead of dividing by zero.
double Segment::GetOffsetOf(const Point& p) const
{
    if (m_Start == m_End)
        return 0;
    const Vector v = m_End - m_Start;
    return v.GetScalarProductWith(p - m_Start) / v.GetLengthSquare().GetValue();
}

// The output point may be null and is written only on success; it receives the start, not the
// middle.
bool Segment::IsPoint(const Unit& accuracy, Point* point) const
{
    if (!m_Start.IsEqualTo(m_End, accuracy))
        return false;
    if (point)
        *point = m_Start;
    return true;
}

bool Segment::IsEndPoint(const Point& p, const Unit& accuracy) const
{
    const Area a2 = accuracy * accuracy;
    return p.GetDistanceSquareTo(m_Start) <= a2 || p.GetDistanceSquareTo(m_End) <= a2;
}

// Direction counts: a segment is compared start to start, so its reverse does not match unless the
// ends are that close.
bool Segment::IsEqualTo(const Segment& other, const Unit& accuracy) const
{
    return m_Start.IsEqualTo(other.m_Start, accuracy) && m_End.IsEqualTo(other.m_End, accuracy);
}

bool Segment::IsParallelTo(const Segment& other, const Unit& accuracy) const
{
    return GetVector().IsParallelTo(other.GetVector(), accuracy);
}

// Strictly positive, so perpendicular segments and those of zero length answer false.
bool Segment::IsAcuteTo(const Segment& other) const
{
    return GetVector().GetScalarProductWith(other.GetVector()) > 0;
}

bool Segment::Contains(const Point& p, const Unit& accuracy) const
{
    if (IsPoint(accuracy))
        return p.GetDistanceSquareTo(m_Start) <= accuracy * accuracy;
    // The cross product below measures only the height over the endless carrier line; this box
    // keeps p near the segment itself.
    if (!GetBBox().GetExpanded(accuracy).Contains(p))
        return false;
    if (IsEndPoint(p, accuracy))
        return true;
    // The cross product is height times length, so the height is compared without dividing. For
    // (0,0)-(4,0), p (2,0.5) and accuracy 1, 2 <= 4 holds.
    const double cross = GetVector().GetVectorProductWith(p - m_Start);
    return std::fabs(cross) <= accuracy.GetValue() * GetLength().GetValue();
}

bool Segment::IntersectsWith(const Segment& other, const Unit& accuracy) const
{
    if (!GetBBox().IntersectsWith(GetExpandedBBox_T(other, accuracy)))
        return false;
    if (ContainsAnEndOf(other, accuracy) || other.ContainsAnEndOf(*this, accuracy))
        return true;
    const SideSigns s = GetSideSigns(*this, other);
    // Two ends strictly on one side rule out a meeting. A zero sign does not, since that end is on
    // the carrier line; for collinear segments it was the box test that told apart those lying
    // away from each other.
    if (s.first != base::k_Zero && s.first == s.second)
        return false;
    const SideSigns t = GetSideSigns(other, *this);
    return !(t.first != base::k_Zero && t.first == t.second);
}

// A proper crossing only: each segment must have its ends strictly on both sides of the other, and
// contact at an end within the accuracy doesn't count. So (2,0)-(2,3) intersects (0,0)-(4,0) but
// does not cross it.
bool Segment::Crosses(const Segment& other, const Unit& accuracy) const
{
    if (IsPoint(accuracy) || other.IsPoint(accuracy))
        return false;
    if (ContainsAnEndOf(other, accuracy) || other.ContainsAnEndOf(*this, accuracy))
        return false;
    const SideSigns s = GetSideSigns(*this, other);
    if (s.first == base::k_Zero || s.second == base::k_Zero || s.first == s.second)
        return false;
    const SideSigns t = GetSideSigns(other, *this);
    return t.first != base::k_Zero && t.second != base::k_Zero && t.first != t.second;
}

bool Segment::ContainsAnEndOf(const Segment& other, const Unit& accuracy) const
{
    return Contains(other.m_Start, accuracy) || Contains(other.m_End, accuracy);
}

bool Segment::ProjectsInside(const Point& p, const Unit& accuracy) const
{
    if (accuracy > 0 && Contains(p, accuracy))
        return true;
    const Area l2 = GetLengthSquare();
    const Area dS = p.GetDistanceSquareTo(m_Start);
    const Area dE = p.GetDistanceSquareTo(m_End);
    // Strict comparisons keep a right angle at an end inside, unlike MeasureEnds. For (0,0)-(4,0)
    // and p (4,3), dS is 25 and l2 + dE is 25, so p still projects inside.
    if (dS > l2 + dE)
        return false;
    return !(dE > dS + l2);
}

// Counts the quadrants passed when looking from p and following the segment from start to end,
// positive counter-clockwise. An empty result means that p is on the segment or an end has no
// clear quadrant, which differs from a valid 0.
base::Result_T<int> Segment::GetQuarterTurns(const Point& p, const Unit& accuracy) const
{
    if (Contains(p, accuracy))
        return {};
    const int q1 = (m_Start - p).GetQuadrantWithin(accuracy);
    const int q2 = (m_End - p).GetQuadrantWithin(accuracy);
    if (q1 == -1 || q2 == -1)
        return {};
    if (m_Start == m_End)
        return 0;
    // The difference is taken modulo 4: from quadrant 3 to 0 it is -3, which becomes 1, one step
    // forward. From 0 to 3 it stays 3, which is one step back.
    int k = q2 - q1;
    if (k < 0)
        k += 4;
    switch (k)
    {
    case 0:
        return 0;
    case 1:
        return 1;
    case 3:
        return -1;
    }
    // Opposite quadrants leave the direction open, so the side on which the segment passes p
    // decides. From (2,1) to (-1,-2) about the origin it passes below, which is clockwise and
    // gives -2.
    const Direction turn = GetOrientation_G(m_Start, m_End, p);
    if (turn == k_CCW)
        return 2;
    if (turn == k_CW)
        return -2;
    // With the ends in opposite quadrants, collinearity would put p on the segment, and Contains
    // has already answered that.
    KS_ASSERT(!"This should never happen!");
    return {};
}

Segment operator+(const Segment& s, const Vector& v)
{
    return Segment(s.m_Start + v, s.m_End + v);
}

Segment Segment::GetRotated(const Point& center, const Angle& angle) const
{
    const Transformation t(angle, center);
    const Point start = t.Apply(m_Start);
    if (m_Start == m_End)
        return Segment(start);
    return Segment(start, t.Apply(m_End));
}

Segment Segment::GetScaledAbout(const Point& center, double factor) const
{
    const ScalingAbout scaling(center, factor);
    return Segment(m_Start.GetScaledAbout(scaling), m_End.GetScaledAbout(scaling));
}

Segment Segment::GetScaledAbout(const Point& center, double xScale, double yScale) const
{
    return Segment(m_Start.GetScaledAbout(center, xScale, yScale),
                   m_End.GetScaledAbout(center, xScale, yScale));
}

Segment Segment::GetMirrored(const Line& line) const
{
    return Segment(line.GetMirrorOf(m_Start), line.GetMirrorOf(m_End));
}

Line Segment::GetPerpendicularBisector() const
{
    return Line(GetMidPoint(), GetVector(), false);
}

Point Segment::GetClosestPoint(const Point& p) const
{
    if (m_Start == m_End)
        return m_Start;
    // A point exactly on the segment comes back unchanged, free of the rounding of the projection.
    if (Contains(p, 0))
        return p;
    const EndSquares ends = MeasureEnds(*this, p);
    if (ends.beyond == Beyond::k_End)
        return m_End;
    if (ends.beyond == Beyond::k_Start)
        return m_Start;
    const double offset = GetOffsetOf(p);
    // MeasureEnds has already placed p between the ends, so the offset can leave 0 to 1 only by
    // rounding; the clamps below absorb that.
    KS_ASSERT(offset >= -0.1 && offset <= 1.1);
    if (offset <= 0)
        return m_Start;
    if (offset >= 1)
        return m_End;
    return m_Start + (m_End - m_Start) * offset;
}

Area Segment::GetDistanceSquareTo(const Point& p) const
{
    const EndSquares ends = MeasureEnds(*this, p);
    if (ends.beyond == Beyond::k_End)
        return ends.dE;
    if (ends.beyond == Beyond::k_Start)
        return ends.dS;
    // The squared height of p over the carrier line.
    const double a = Triangle(p, m_Start, m_End).GetArea().GetValue();
    // The height is 2a over the length, so its square is 4a² / l2. For (0,0)-(4,0) and p (1,3), a
    // is 6 and 4 * 6 * (6 / 16) gives 9. Here l2 is not 0, because zero length was answered as
    // k_End.
    return Area(4 * a * (a / ends.l2.GetValue()));
}

// The bound must not be negative, and it is returned whenever p is no nearer. A point outside the
// box grown by the bound can't beat it, and comparing squares saves the root for a real
// improvement.
Unit Segment::GetDistanceTo(const Point& p, const Unit& cur_distance) const
{
    KS_ASSERT(cur_distance >= k_Unit_0);
    if (m_Start == m_End)
        return m_Start.GetDistanceTo(p, cur_distance);
    if (!GetExpandedBBox_T(*this, cur_distance).Contains(p))
        return cur_distance;
    if (Contains(p, 0))
        return Unit(0);
    const Area d2 = GetDistanceSquareTo(p);
    if (d2 >= cur_distance * cur_distance)
        return cur_distance;
    return d2.GetSquareRoot();
}

Distance Segment::GetDistanceTo(const Point& p, const Distance& cur_distance) const
{
    const Unit len = cur_distance.GetLength();
    KS_ASSERT(len >= k_NullUnit);
    if (len == 0 || !GetExpandedBBox_T(*this, len).Contains(p))
        return cur_distance;
    if (m_Start == m_End)
        return m_Start.GetDistanceTo(p, cur_distance);
    if (Contains(p, 0))
        return Distance(p);
    const Distance q(GetClosestPoint(p), p);
    // The link runs from the segment to p. On a tie the earlier record stays.
    return q < cur_distance ? q : cur_distance;
}

// When the segments don't meet, a shortest link touches an end of one of them, so four point
// queries are enough.
Distance Segment::GetDistanceToSegment(const Segment& other, const Distance& cur_distance) const
{
    const Unit len = cur_distance.GetLength();
    KS_ASSERT(len >= k_NullUnit);
    if (!GetExpandedBBox_T(*this, len).IntersectsWith(other.GetBBox()))
        return cur_distance;
    if (m_Start == m_End)
        return other.GetDistanceTo(m_Start, cur_distance.GetReversed()).GetReversed();
    if (other.m_Start == other.m_End)
        return GetDistanceTo(other.m_Start, cur_distance);
    // The end queries alone would miss a crossing: (-2,0)-(2,0) and (0,-2)-(0,2) meet at the
    // origin, yet each end is 2 away from the other segment.
    if (IntersectsWith(other, 0))
        return Distance(GetCrossingPoint(other));
    // Each query starts from the answer before it; the last two run from the
    // other segment, so their records are turned to keep the link's direction.
    Distance d = GetDistanceTo(other.m_Start, cur_distance);
    d = GetDistanceTo(other.m_End, d);
    d = other.GetDistanceTo(m_Start, d.GetReversed()).GetReversed();
    d = other.GetDistanceTo(m_End, d.GetReversed()).GetReversed();
    return d;
}

// Splits the difference between p and the segment instead of favouring either. A segment no longer
// than the accuracy has no useful direction, so the centroid of both ends and p is taken.
base::Result_T<Point> Segment::GetTouchPoint(const Point& p, const Unit& accuracy) const
{
    if (!Contains(p, accuracy))
        return {};
    if (IsPoint(accuracy))
        return GetCentroid_G(m_Start, m_End, p);
    return GetMidPoint_G(p, GetClosestPoint(p));
}

// On a match the answer is p itself, not the stored end.
base::Result_T<Point> Segment::MatchEndPoint(const Point& p, const Unit& accuracy) const
{
    if (!IsEndPoint(p, accuracy))
        return {};
    return p;
}

// The segments must meet exactly, with accuracy 0. Special cases go first and return stored
// coordinates where they can; only a true interior crossing reaches the determinant.
Point Segment::GetCrossingPoint(const Segment& seg) const
{
    KS_ASSERT_TEXT(IntersectsWith(seg, 0), "IntersectsWith (seg, 0)");
    // Shared exact ends come out exactly.
    if (m_Start == seg.m_Start || m_Start == seg.m_End)
        return m_Start;
    if (m_End == seg.m_Start || m_End == seg.m_End)
        return m_End;
    // A zero-length segment that meets the other is itself the crossing.
    if (seg.m_Start == seg.m_End)
        return seg.m_Start;
    if (m_Start == m_End)
        return m_Start;
    // Parallel segments that meet are collinear, so the middle of the shared stretch is chosen:
    // (0,0)-(4,0) and (2,0)-(6,0) give (3,0).
    if (IsParallelTo(seg, 0))
        return Point(GetXRange().GetIntersection(seg.GetXRange()).GetCenter(),
                     GetYRange().GetIntersection(seg.GetYRange()).GetCenter());
    // An end on the other's carrier, by the side test that IntersectsWith
    // reads, is the crossing itself: T-junctions come out exactly.
    const SideSigns s = GetSideSigns(*this, seg);
    if (s.first == base::k_Zero)
        return seg.m_Start;
    if (s.second == base::k_Zero)
        return seg.m_End;
    const SideSigns t = GetSideSigns(seg, *this);
    if (t.first == base::k_Zero)
        return m_Start;
    if (t.second == base::k_Zero)
        return m_End;
    // The products c1 and c2 lose their digits far from the origin: they are
    // formed about this start, where the coordinates carry only the segments'
    // own extent, and the answer is moved back. The differences a and b, and
    // so det, are those of the inputs.
    const Point& o = m_Start;
    const double x1 = m_Start.m_X - o.m_X, y1 = m_Start.m_Y - o.m_Y;
    const double x2 = m_End.m_X - o.m_X, y2 = m_End.m_Y - o.m_Y;
    const double x3 = seg.m_Start.m_X - o.m_X, y3 = seg.m_Start.m_Y - o.m_Y;
    const double x4 = seg.m_End.m_X - o.m_X, y4 = seg.m_End.m_Y - o.m_Y;
    const double a1 = m_End.m_X - m_Start.m_X;
    const double b1 = m_Start.m_Y - m_End.m_Y;
    const double c1 = x1 * y2 - x2 * y1;
    const double a2 = seg.m_End.m_X - seg.m_Start.m_X;
    const double b2 = seg.m_Start.m_Y - seg.m_End.m_Y;
    const double c2 = x3 * y4 - x4 * y3;
    // For (1,1)-(5,5) and (1,5)-(5,1), c1 is 0, c2 is -16 and det is -32. The vector (-64,-64) /
    // -32 is (2,2), and moved back by o it gives (3,3).
    const double det = a2 * b1 - b2 * a1;
    // The parallel test above keeps det from being 0.
    Point crossing = o + Vector(c2 * a1 - c1 * a2, b2 * c1 - c2 * b1) / det;
    // An axis-parallel segment fixes one coordinate of the crossing exactly.
    if (a1 == 0)
        crossing.m_X = m_Start.m_X;
    else if (a2 == 0)
        crossing.m_X = seg.m_Start.m_X;
    if (b1 == 0)
        crossing.m_Y = m_Start.m_Y;
    else if (b2 == 0)
        crossing.m_Y = seg.m_Start.m_Y;
    return crossing;
}

// The flag may be null and is written in both outcomes. When both ends are within the accuracy of
// p, both become p and the segment shrinks to a point.
Segment Segment::GetSnapped(const Point& p, const Unit& accuracy, bool* snapped) const
{
    const bool isEnd = IsEndPoint(p, accuracy);
    if (snapped)
        *snapped = isEnd;
    if (!isEnd)
        return *this;
    return Segment(m_Start.IsEqualTo(p, accuracy) ? p : m_Start,
                   m_End.IsEqualTo(p, accuracy) ? p : m_End);
}

// Both the order and each segment are reversed, so a connected chain stays connected: A-B, B-C
// becomes C-B, B-A.
std::vector<Segment> GetReversedSegments_G(const std::vector<Segment>& segments)
{
    std::vector<Segment> ret;
    ret.reserve(segments.size());
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        ret.push_back(it->GetReversed());
    return ret;
}
} // namespace geom
