// Where two segments, two lines, or a line and a segment meet within an accuracy.
//
// Every end of an answer that is built from a line crossing lies within 0.8 times
// the accuracy of each input it came from (an accuracy of 0 skips the check).
// Answers taken from the inputs' own ends are not constructed and lie within the
// accuracy of the other input; they are not held to 0.8.
#include "math/geometry/Segment.h"

#include "containers/PointTree.h"
#include "kscore/Assert.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Line.h"
#include "math/geometry/Orientation.h"
#include "math/geometry/ProjectionLess.h"
#include "rodude/ksutils/MinOf_T.h"

#include <algorithm>
#include <cmath>

namespace geom
{
namespace
{
// A meeting piece, and whether its ends are input ends rather than constructed.
struct Meeting
{
    Segment m_Piece;
    bool m_FromInputEnds;
};

Meeting Constructed(const Segment& piece)
{
    return {piece, false};
}

// The 0.8 rule for a constructed answer: d1, d2 are the distances of its start
// from the first and the second segment, d3, d4 those of its end.
void CheckWithinFourFifths(const Point& start, const Point& end, const Segment& first,
                           const Segment& second, const Unit& accuracy)
{
    const Unit d1 = first.GetDistanceTo(start, k_InfiniteUnit);
    const Unit d2 = second.GetDistanceTo(start, k_InfiniteUnit);
    const Unit d3 = first.GetDistanceTo(end, k_InfiniteUnit);
    const Unit d4 = second.GetDistanceTo(end, k_InfiniteUnit);
    KS_ASSERT_TEXT(accuracy == 0 || (d1 <= accuracy * 0.8 && d2 <= accuracy * 0.8 &&
                                     d3 <= accuracy * 0.8 && d4 <= accuracy * 0.8),
                   "accuracy == 0 || d1 <= accuracy * 0.8 && d2 <= accuracy * 0.8 && "
                   "d3 <= accuracy * 0.8 && d4 <= accuracy * 0.8");
}

// The piece from the later start to the earlier end of two segments running the
// same way (ties to the first), or the point at their midpoint when within a.
Segment GetOverlapOfEnds(const Point& ts, const Point& te, const Point& os, const Point& oe,
                         const Unit& accuracy)
{
    const Point start = ts.GetDistanceSquareTo(te) <= os.GetDistanceSquareTo(te) ? ts : os;
    const Point end = os.GetDistanceSquareTo(te) <= os.GetDistanceSquareTo(oe) ? te : oe;
    if (start.IsEqualTo(end, accuracy))
        return Segment(GetMidPoint_G(start, end));
    return Segment(start, end);
}

// The overlap from the unprojected ends of `self` and `s` (the other input taken
// in self's direction). Segments counted parallel within the accuracy may
// still diverge along that piece; when one of its ends lies farther than the
// accuracy from an input, the two only come close, and the answer is the
// middle of their shortest link.
Meeting GetEndOverlapOrLink(const Segment& self, const Segment& s, const Unit& accuracy)
{
    const Segment piece =
        GetOverlapOfEnds(self.GetStart(), self.GetEnd(), s.GetStart(), s.GetEnd(), accuracy);
    for (const Point& end : {piece.GetStart(), piece.GetEnd()})
    {
        if (self.GetDistanceTo(end, k_InfiniteUnit) > accuracy ||
            s.GetDistanceTo(end, k_InfiniteUnit) > accuracy)
            return Constructed(Segment(
                self.GetDistanceToSegment(s, Distance(k_InfiniteUnit)).GetLink().GetMidPoint()));
    }
    return {piece, true};
}

// Exactly shared ends: the piece between two of them, or from one of them along
// a fold-back, or the shared point. Empty when nothing is shared exactly.
base::Result_T<Segment> GetSharedEndPiece(const Segment& self, const Segment& other,
                                          const Unit& accuracy)
{
    const base::IntersectionPair_T<Point> common = self.GetCommonEndPoints(other, 0);
    if (!common.first.m_Success)
        return {};
    if (common.second.m_Success)
        return Segment(common.first.m_Value, common.second.m_Value);
    const Point c = common.first.m_Value;
    const Point f1 = c == self.GetStart() ? self.GetEnd() : self.GetStart();
    const Point f2 = c == other.GetStart() ? other.GetEnd() : other.GetStart();
    const Segment f1c(f1, c);
    if (f1c.Contains(f2, accuracy))
        return Segment(c, GetMidPoint_G(f2, f1c.GetClosestPoint(f2)));
    if (Segment(c, f2).Contains(f1, accuracy))
        return Segment(c, GetMidPoint_G(f1, Segment(f2, c).GetClosestPoint(f1)));
    return Segment(c);
}

bool AreExactlyCollinear(const Segment& a, const Segment& b)
{
    return AreCollinear_G(a.GetStart(), a.GetEnd(), b.GetStart()) &&
           AreCollinear_G(a.GetStart(), a.GetEnd(), b.GetEnd()) &&
           AreCollinear_G(b.GetStart(), b.GetEnd(), a.GetStart()) &&
           AreCollinear_G(b.GetStart(), b.GetEnd(), a.GetEnd());
}

// The overlap of two segments that meet exactly, projected onto the piece
// along which their lines run within the accuracy.
Meeting GetProjectedOverlap(const Segment& self, const Segment& s, const Unit& accuracy)
{
    // Exactly collinear segments need no projection: their lines may still
    // differ in the last bit and cross anywhere.
    if (AreExactlyCollinear(self, s))
        return GetEndOverlapOrLink(self, s, accuracy);
    const double size = (self.GetBBox() | s.GetBBox()).GetMagnitude() + accuracy.GetValue();
    const base::Result_T<Segment> ls = Line(self).GetCrossingSegment(Line(s), size, accuracy);
    if (!KS_ASSERT(ls.m_Success))
        return GetEndOverlapOrLink(self, s, accuracy);
    const Segment& l = ls.m_Value;
    const Point ts = l.GetClosestPoint(self.GetStart());
    const Point te = l.GetClosestPoint(self.GetEnd());
    const Point os = l.GetClosestPoint(s.GetStart());
    const Point oe = l.GetClosestPoint(s.GetEnd());
    const Area a11 = ts.GetDistanceSquareTo(te);
    const Area a12 = ts.GetDistanceSquareTo(oe);
    const Area a21 = os.GetDistanceSquareTo(te);
    const Area a22 = os.GetDistanceSquareTo(oe);
    const Point start = a11 <= a21 ? ts : os;
    const Point end = a21 <= a22 ? te : oe;
    // The reported text keeps its spaces.
    // clang-format off
    KS_ASSERT(start.GetDistanceSquareTo (end) == base::GetMinOf_T (a11, a12, a21, a22));
    // clang-format on
    CheckWithinFourFifths(start, end, self, s, accuracy);
    if (start.IsEqualTo(end, accuracy))
        return Constructed(Segment(GetMidPoint_G(start, end)));
    return Constructed(Segment(start, end));
}

Meeting GetContactMeeting(const Segment& self, const Segment& input, const Unit& accuracy)
{
    const base::Result_T<Segment> shared = GetSharedEndPiece(self, input, accuracy);
    if (shared.m_Success)
        return Constructed(shared.m_Value);
    const Segment s = self.IsAcuteTo(input) ? input : input.GetReversed();
    // Reported in the words of the member this serves.
    KS_ASSERT_TEXT((self.GetBBox() & k_BigBox) == self.GetBBox(),
                   "(GetBBox() & k_BigBox) == GetBBox()");
    KS_ASSERT((s.GetBBox() & k_BigBox) == s.GetBBox());
    KS_ASSERT_TEXT(self.IntersectsWith(s, accuracy), "IntersectsWith (s, accuracy)");
    if (self.IsEqualTo(s, accuracy))
        return Constructed(Segment(GetMidPoint_G(self.GetStart(), s.GetStart()),
                                   GetMidPoint_G(self.GetEnd(), s.GetEnd())));
    const bool selfIsPoint = self.IsPoint(accuracy);
    const bool otherIsPoint = s.IsPoint(accuracy);
    if (selfIsPoint && otherIsPoint)
        return Constructed(
            Segment(GetCentroid_G(self.GetStart(), self.GetEnd(), s.GetStart(), s.GetEnd())));
    if (selfIsPoint)
        return Constructed(
            Segment(GetMidPoint_G(self.GetStart(), input.GetClosestPoint(self.GetStart()))));
    if (otherIsPoint)
        return Constructed(
            Segment(GetMidPoint_G(s.GetStart(), self.GetClosestPoint(s.GetStart()))));
    return GetProjectedOverlap(self, s, accuracy);
}

Meeting GetParallelMeeting(const Segment& self, const Segment& input, const Unit& accuracy)
{
    const bool selfIsPoint = self.IsPoint(accuracy);
    const bool otherIsPoint = input.IsPoint(accuracy);
    if (selfIsPoint && otherIsPoint)
        return Constructed(Segment(
            GetCentroid_G(self.GetStart(), self.GetEnd(), input.GetStart(), input.GetEnd())));
    if (selfIsPoint)
        return Constructed(
            Segment(GetMidPoint_G(self.GetStart(), input.GetClosestPoint(self.GetStart()))));
    if (otherIsPoint)
        return Constructed(
            Segment(GetMidPoint_G(input.GetStart(), self.GetClosestPoint(input.GetStart()))));
    const base::Result_T<Segment> shared = GetSharedEndPiece(self, input, accuracy);
    if (shared.m_Success)
        return Constructed(shared.m_Value);
    const Segment ss = self.IsAcuteTo(input) ? input : input.GetReversed();
    if (self.IsEqualTo(ss, accuracy))
        return Constructed(Segment(GetMidPoint_G(self.GetStart(), ss.GetStart()),
                                   GetMidPoint_G(self.GetEnd(), ss.GetEnd())));
    // The second continues the first, or the first continues the second.
    const Area a2 = accuracy * accuracy;
    if (ss.GetStart().GetDistanceSquareTo(self.GetEnd()) < a2)
        return Constructed(Segment(GetMidPoint_G(ss.GetStart(), self.GetEnd())));
    if (self.GetStart().GetDistanceSquareTo(ss.GetEnd()) < a2)
        return Constructed(Segment(GetMidPoint_G(self.GetStart(), ss.GetEnd())));
    return GetEndOverlapOrLink(self, ss, accuracy);
}
} // namespace

base::IntersectionPair_T<Point> Segment::GetCommonEndPoints(const Segment& other,
                                                            const Unit& accuracy) const
{
    base::IntersectionPair_T<Point> pair;
    if (other.IsPoint(accuracy))
    {
        pair.first = MatchEndPoint(other.m_Start, accuracy);
        return pair;
    }
    if (IsPoint(accuracy))
    {
        pair.first = other.MatchEndPoint(m_Start, accuracy);
        return pair;
    }
    if (IsEndPoint(other.m_Start, accuracy))
        pair.first = other.m_Start;
    if (IsEndPoint(other.m_End, accuracy))
        pair.second = other.m_End;
    if (!pair.first.m_Success)
        std::swap(pair.first, pair.second);
    return pair;
}

Segment Segment::GetContactIntersection(const Segment& s, const Unit& accuracy) const
{
    return GetContactMeeting(*this, s, accuracy).m_Piece;
}

Segment Segment::GetParallelIntersection(const Segment& ss, const Unit& accuracy) const
{
    KS_ASSERT(IsParallelTo(ss, accuracy) && IntersectsWith(ss, accuracy));
    return GetParallelMeeting(*this, ss, accuracy).m_Piece;
}

base::Result_T<Segment> Segment::GetIntersection(const Segment& other, const Unit& accuracy) const
{
    if (!IntersectsWith(other, accuracy))
        return {};
    Meeting meeting{Segment(), false};
    if (!IntersectsWith(other, 0))
    {
        if (IsParallelTo(other, accuracy))
            meeting = GetParallelMeeting(*this, other, accuracy);
        else
            meeting = Constructed(Segment(
                GetDistanceToSegment(other, Distance(k_InfiniteUnit)).GetLink().GetMidPoint()));
    }
    else if (Crosses(other, accuracy))
    {
        meeting = Constructed(Segment(GetCrossingPoint(other)));
    }
    else
    {
        meeting = GetContactMeeting(*this, other, accuracy);
    }
    if (!meeting.m_FromInputEnds)
    {
        CheckWithinFourFifths(meeting.m_Piece.GetStart(), meeting.m_Piece.GetEnd(), *this, other,
                              accuracy);
    }
    return meeting.m_Piece;
}

std::vector<Segment> Segment::Split(const std::vector<Point>& points) const
{
    if (points.empty())
        return {*this};
    std::vector<Point> cuts{m_Start};
    for (const Point& p : points)
    {
        if (ProjectsInside(p, 0))
            cuts.push_back(p);
    }
    std::sort(cuts.begin() + 1, cuts.end(), ProjectionLess(*this));
    cuts.push_back(m_End);
    RemoveAdjacentDuplicates_G(cuts);
    if (cuts.size() == 1)
        return {*this};
    std::vector<Segment> pieces;
    pieces.reserve(cuts.size() - 1);
    for (std::size_t i = 1; i < cuts.size(); ++i)
        pieces.emplace_back(cuts[i - 1], cuts[i]);
    return pieces;
}

base::Result_T<Segment> JoinSegments_G(const Segment& s1, const Segment& s2, const Unit& accuracy)
{
    KS_ASSERT(s1.GetEnd() == s2.GetStart());
    const Segment j(s1.GetStart(), s2.GetEnd());
    // A piece no larger than the accuracy joins without the bend test.
    if (accuracy.GetValue() < s1.GetBBox().GetMaxSize() &&
        accuracy.GetValue() < s2.GetBBox().GetMaxSize())
    {
        const Unit d = j.GetDistanceTo(s1.GetEnd(), accuracy + accuracy.GetEpsilon());
        if (accuracy < d)
            return {};
    }
    return j;
}

base::Result_T<Segment> ToSegmentResult_G(const base::Result_T<Point>& point)
{
    return base::Result_T<Segment>(point.m_Success, Segment(point.m_Value));
}

base::IntersectionPair_T<Segment>
ToSegmentIntersectionPair_G(const base::IntersectionPair_T<Point>& pair)
{
    base::IntersectionPair_T<Segment> ret;
    ret.first = ToSegmentResult_G(pair.first);
    ret.second = ToSegmentResult_G(pair.second);
    return ret;
}

base::Result_T<Segment> Line::GetCrossingSegment(const Line& other, double size,
                                                 const Unit& accuracy) const
{
    // The other line with its normal on this normal's side.
    const Line o = IsAcuteTo(other) ? other : -other;
    const Box box = Box::FromCenterAndSize(Point(0, 0), 2 * size, 2 * size);
    const base::Result_T<Segment> s1 = box.GetClippedSegment(GetSegmentAcross(box), accuracy);
    const base::Result_T<Segment> s2 = box.GetClippedSegment(o.GetSegmentAcross(box), accuracy);
    if (!KS_ASSERT(s1.m_Success && s2.m_Success))
        return {};
    if (s1.m_Value.IsEqualTo(s2.m_Value, accuracy))
        return s1.m_Value.GetInterpolated(s2.m_Value, 0.5);
    if (!IntersectsWith(o, accuracy))
        return {};
    const Point x = GetIntersection(o);
    const Angle t = GetDirectionAzimuth().GetSmallestAngleTo(o.GetDirectionAzimuth());
    const double theta = std::fabs(t.GetRadians());
    // Beyond about 5.7 degrees the lines part quickly: the crossing alone.
    if (theta >= 0.1)
        return Segment(x);
    // Closer, they run within the accuracy of each other along their bisector
    // for about accuracy / theta on either side of the crossing.
    const Azimuth beta = GetDirectionAzimuth() + t * 0.5;
    double h = theta * k_InfiniteUnit.GetValue() <= accuracy.GetValue()
                   ? k_InfiniteUnit.GetValue()
                   : accuracy.GetValue() / theta;
    if (size <= h)
        h = size;
    const Vector w(beta, Unit(1));
    const Point p1 = x - w * h;
    const Point p2 = x + w * h;
    const Unit d3 = GetSignedValue(p1);
    const Unit d4 = o.GetSignedValue(p1);
    const Unit d5 = GetSignedValue(p2);
    const Unit d6 = o.GetSignedValue(p2);
    KS_ASSERT(accuracy == 0 || d3.GetAbs() <= accuracy * 0.8);
    KS_ASSERT(accuracy == 0 || d4.GetAbs() <= accuracy * 0.8);
    KS_ASSERT(accuracy == 0 || d5.GetAbs() <= accuracy * 0.8);
    KS_ASSERT(accuracy == 0 || d6.GetAbs() <= accuracy * 0.8);
    if (p1.IsEqualTo(p2, accuracy))
        return Segment(x);
    return Segment(p1, p2);
}

base::Result_T<Segment> Line::GetIntersection(const Segment& segment, const Unit& accuracy) const
{
    if (!IntersectsWith(segment, accuracy))
        return {};
    const Point& start = segment.GetStart();
    const Point& end = segment.GetEnd();
    if (segment.IsPoint(accuracy))
        return Segment(GetMidPoint_G(start, GetProjectionOf(start)));
    const bool startNear = IsNear(start, accuracy);
    const bool endNear = IsNear(end, accuracy);
    if (startNear || endNear)
    {
        const Point m1 = GetMidPoint_G(start, GetProjectionOf(start));
        const Point m2 = GetMidPoint_G(end, GetProjectionOf(end));
        if (startNear && endNear)
            return Segment(m1, m2);
        return Segment(startNear ? m1 : m2);
    }
    const double size = segment.GetBBox().GetMagnitude();
    const base::Result_T<Segment> r0 = GetCrossingSegment(Line(segment), size, accuracy);
    if (!KS_ASSERT(r0.m_Success))
        return {};
    const Segment& r = r0.m_Value;
    if (r.IsPoint(accuracy))
        return r0;
    return Segment(r.GetClosestPoint(start), r.GetClosestPoint(end));
}
} // namespace geom
