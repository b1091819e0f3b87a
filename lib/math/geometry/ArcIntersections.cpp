// Where an arc meets circumferences, segments and other arcs, and the common
// pieces of two arcs on one circle.
//
// Every answer pair is packed: a single answer stands in `first`. Tests at
// accuracy 0 come before those at the given accuracy, so exact answers win;
// IntersectsWith (x, 0) is the one exact predicate that both the meeting
// points and the distances branch on, which keeps the two from calling each
// other in a loop.
#include "math/geometry/ArcRelations.h"

#include "kscore/Assert.h"
#include "math/geometry/Arc.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomStl.h"

#include <utility>

namespace geom
{
namespace
{
// The crossing points of two circumferences. A crossing that is not a point is
// impossible after the same-circle test every caller makes first; it is
// reported and taken as the origin.
struct CrossingPoints
{
    Point m_Points[2];
    int m_Count = 0;
};

CrossingPoints GetCrossingPoints(const Circumference& a, const Circumference& b,
                                 const Unit& accuracy)
{
    const base::IntersectionPair_T<Arc> intersections = a.GetCrossings(b, accuracy);
    CrossingPoints ret;
    Point p;
    if (intersections.first.m_Success)
    {
        if (!KS_ASSERT_TEXT(intersections.first.m_Value.IsPoint(accuracy, &p),
                            "intersections.first.m_Value.IsPoint (accuracy, &p)"))
            p = Point(0, 0);
        ret.m_Points[ret.m_Count++] = p;
    }
    if (intersections.second.m_Success)
    {
        if (!KS_ASSERT_TEXT(intersections.second.m_Value.IsPoint(accuracy, &p),
                            "intersections.second.m_Value.IsPoint (accuracy, &p)"))
            p = Point(0, 0);
        ret.m_Points[ret.m_Count++] = p;
    }
    return ret;
}

// A shared end lies on both shapes, so it is one of their crossings: the
// computed crossing nearest to it is that one, off by rounding, and the end
// takes its place (or stands alone when rounding lost the crossing).
void KeepSharedEnd(CrossingPoints& x, const base::Result_T<Point>& end)
{
    if (!end.m_Success)
        return;
    if (x.m_Count == 0)
    {
        x.m_Points[x.m_Count++] = end.m_Value;
        return;
    }
    const Point& e = end.m_Value;
    const int nearest =
        x.m_Count == 2 && x.m_Points[1].GetDistanceSquareTo(e) < x.m_Points[0].GetDistanceSquareTo(e)
            ? 1
            : 0;
    x.m_Points[nearest] = e;
}

CrossingPoints ToCrossingPoints(const base::IntersectionPair_T<Point>& pair)
{
    CrossingPoints ret;
    for (const base::Result_T<Point>* r : {&pair.first, &pair.second})
    {
        if (r->m_Success)
            ret.m_Points[ret.m_Count++] = r->m_Value;
    }
    return ret;
}

template <typename T> void Pack(base::IntersectionPair_T<T>& pair)
{
    if (!pair.first.m_Success && pair.second.m_Success)
        std::swap(pair.first, pair.second);
}

template <typename T> void Add(base::IntersectionPair_T<T>& pair, const T& value)
{
    if (!pair.first.m_Success)
        pair.first = value;
    else
        pair.second = value;
}

// The piece of the common circle m from u to v turning like b1.
Arc GetOverlapPiece(const Point& u, const Point& v, const Arc& b1, const Arc& b2,
                    const Circumference& m, const Unit& accuracy, bool within)
{
    const Arc piece = u.IsEqualTo(v, accuracy)
                          ? Arc(GetMidPoint_G(u, v))
                          : Arc(Segment(u, v), b1.GetDirection(), m.GetCenter());
    const Unit la = piece.GetLength();
    const Unit la1 = b1.GetLength();
    const Unit la2 = b2.GetLength();
    KS_ASSERT(la <= la1 * 1.01 && la <= la2 * 1.01);
    if (within)
        KS_ASSERT(la <= la1 && la <= la2);
    return piece;
}
} // namespace

base::Result_T<Arc> ToArcResult_G(const base::Result_T<Point>& point)
{
    return base::Result_T<Arc>(point.m_Success, Arc(point.m_Value));
}

base::Result_T<Arc> ToArcResult_G(const base::Result_T<Segment>& segment)
{
    return base::Result_T<Arc>(segment.m_Success, Arc(segment.m_Value, k_NullUnit));
}

base::IntersectionPair_T<Arc> ToArcIntersectionPair_G(const base::IntersectionPair_T<Point>& pair)
{
    base::IntersectionPair_T<Arc> ret;
    ret.first = ToArcResult_G(pair.first);
    ret.second = ToArcResult_G(pair.second);
    return ret;
}

base::IntersectionPair_T<Arc>
ToArcIntersectionPair_G(const base::IntersectionPair_T<Segment>& pair)
{
    base::IntersectionPair_T<Arc> ret;
    ret.first = ToArcResult_G(pair.first);
    ret.second = ToArcResult_G(pair.second);
    return ret;
}

bool Arc::IntersectsWith(const Circumference& c, const Unit& accuracy) const
{
    if (GetHeight().GetAbs() <= accuracy)
        return c.IntersectsWith(GetStartEndSegment(), accuracy);
    if (!GetRoughBBox().IntersectsWith(GetExpandedBBox_T(c.GetBBox(), accuracy)))
        return false;
    const Circumference circ = GetCircumference();
    if (circ.IsEqualTo(c, accuracy))
        return true;
    if (GetStart() == GetEnd())
        return circ.IntersectsWith(c, accuracy);
    const CrossingPoints x = GetCrossingPoints(circ, c, accuracy);
    for (int i = 0; i < x.m_Count; ++i)
    {
        if (IsInSweep(x.m_Points[i], accuracy))
            return true;
    }
    return false;
}

bool Arc::IntersectsWith(const Segment& s, const Unit& accuracy) const
{
    if (GetHeight().GetAbs() <= accuracy)
        return GetStartEndSegment().IntersectsWith(s, accuracy);
    if (IsEndPoint(s.GetStart(), accuracy) || IsEndPoint(s.GetEnd(), accuracy))
        return true;
    if (!GetRoughBBox().IntersectsWith(GetExpandedBBox_T(s, accuracy)))
        return false;
    const Circumference circ = GetCircumference();
    if (GetStart() == GetEnd())
        return circ.IntersectsWith(s, accuracy);
    const base::IntersectionPair_T<Point> x = circ.GetCrossings(s, accuracy);
    return (x.first.m_Success && IsInSweep(x.first.m_Value, accuracy)) ||
           (x.second.m_Success && IsInSweep(x.second.m_Value, accuracy));
}

bool Arc::IntersectsWith(const Arc& o, const Unit& accuracy) const
{
    if (GetHeight().GetAbs() <= accuracy)
        return o.IntersectsWith(GetStartEndSegment(), accuracy);
    if (o.GetHeight().GetAbs() <= accuracy)
        return IntersectsWith(o.GetStartEndSegment(), accuracy);
    if (GetStart() == GetEnd())
        return o.IntersectsWith(GetCircumference(), accuracy);
    if (o.GetStart() == o.GetEnd())
        return IntersectsWith(o.GetCircumference(), accuracy);
    if (IsEndPoint(o.GetStart(), accuracy) || IsEndPoint(o.GetEnd(), accuracy))
        return true;
    if (!GetRoughBBox().IntersectsWith(GetExpandedBBox_T(o.GetRoughBBox(), accuracy)))
        return false;
    const Circumference c1 = GetCircumference();
    const Circumference c2 = o.GetCircumference();
    if (c1.IsEqualTo(c2, accuracy))
        return IsInSweep(o.GetStart(), accuracy) || IsInSweep(o.GetEnd(), accuracy) ||
               o.IsInSweep(GetStart(), accuracy) || o.IsInSweep(GetEnd(), accuracy);
    const CrossingPoints x = GetCrossingPoints(c1, c2, accuracy);
    for (int i = 0; i < x.m_Count; ++i)
    {
        if (IsInSweep(x.m_Points[i], accuracy) && o.IsInSweep(x.m_Points[i], accuracy))
            return true;
    }
    return false;
}

base::IntersectionPair_T<Segment> Arc::GetIntersections(const Segment& s,
                                                        const Unit& accuracy) const
{
    base::IntersectionPair_T<Segment> ret;
    if (!GetRoughBBox().IntersectsWith(GetExpandedBBox_T(s, accuracy)))
        return ret;
    const Segment chord = GetStartEndSegment();
    if (GetHeight().GetAbs() <= accuracy)
        return MakeIntersectionPair_G(chord.GetIntersection(s, accuracy));
    if (!IntersectsWith(s, 0))
    {
        const Distance d = GetDistance(s, Distance(k_InfiniteUnit));
        if (accuracy < d.GetLength())
            return ret;
        ret.first = Segment(d.GetLink().GetMidPoint());
        return ret;
    }
    const Circumference circ = GetCircumference();
    if (GetStart() == GetEnd())
        return ToSegmentIntersectionPair_G(circ.GetCrossings(s, accuracy));
    Point p;
    if (s.IsPoint(accuracy, &p))
        return MakeIntersectionPair_G(ToSegmentResult_G(GetProjection(p, accuracy)));
    const base::IntersectionPair_T<Point> common = chord.GetCommonEndPoints(s, 0);
    if (common.second.m_Success || (common.first.m_Success && HasSimpleSharedEnd_G(*this, s)))
        return ToSegmentIntersectionPair_G(common);
    base::IntersectionPair_T<Point> crossings = circ.GetCrossings(s, 0);
    if (!crossings.first.m_Success)
        crossings = circ.GetCrossings(s, accuracy);
    CrossingPoints x = ToCrossingPoints(crossings);
    KeepSharedEnd(x, common.first);
    for (int i = 0; i < x.m_Count; ++i)
    {
        if (IsInSweep(x.m_Points[i], accuracy))
            Add(ret, Segment(x.m_Points[i]));
    }
    return ret;
}

base::IntersectionPair_T<Arc> Arc::GetIntersections(const Circumference& c,
                                                    const Unit& accuracy) const
{
    base::IntersectionPair_T<Arc> ret;
    const Box cbox = GetExpandedBBox_T(c.GetBBox(), accuracy);
    if (!GetRoughBBox().IntersectsWith(cbox) || !GetBBox().IntersectsWith(cbox))
        return ret;
    if (GetHeight().GetAbs() <= accuracy)
        return ToArcIntersectionPair_G(c.GetCrossings(GetStartEndSegment(), accuracy));
    const Circumference circ = GetCircumference();
    if (circ.IsEqualTo(c, accuracy))
        return MakeIntersectionPair_G(base::Result_T<Arc>(*this));
    const CrossingPoints x = GetCrossingPoints(circ, c, accuracy);
    for (int i = 0; i < x.m_Count; ++i)
    {
        if (IsInSweep(x.m_Points[i], accuracy))
            Add(ret, Arc(x.m_Points[i]));
    }
    return ret;
}

base::IntersectionPair_T<Arc> Arc::GetIntersections(const Arc& o, const Unit& accuracy) const
{
    base::IntersectionPair_T<Arc> ret;
    if (!IntersectsWith(o, accuracy))
        return ret;
    if (IsEqualTo(o, accuracy))
        return MakeIntersectionPair_G(base::Result_T<Arc>(GetInterpolated(o, 0.5)));
    const Arc reversed = o.GetReversed();
    if (IsEqualTo(reversed, accuracy))
        return MakeIntersectionPair_G(base::Result_T<Arc>(GetInterpolated(reversed, 0.5)));
    if (o.GetHeight().GetAbs() <= accuracy)
        return ToArcIntersectionPair_G(GetIntersections(o.GetStartEndSegment(), accuracy));
    if (GetHeight().GetAbs() <= accuracy)
        return ToArcIntersectionPair_G(o.GetIntersections(GetStartEndSegment(), accuracy));
    const bool circle1 = GetStart() == GetEnd();
    const bool circle2 = o.GetStart() == o.GetEnd();
    const Circumference c1 = GetCircumference();
    const Circumference c2 = o.GetCircumference();
    const bool oneCircle = c1.IsEqualTo(c2, accuracy);
    // Circles equal within the accuracy but not exactly rarely meet exactly,
    // yet they share pieces, not a single point.
    if (oneCircle && !circle1 && !circle2 && !c1.IsEqualTo(c2, 0))
    {
        ret = GetArcOverlap_G(*this, o, c1.GetInterpolated(c2, 0.5), accuracy);
        if (ret.first.m_Success)
            return ret;
    }
    if (!IntersectsWith(o, 0))
    {
        const Distance d = GetDistance(o, Distance(k_InfiniteUnit));
        return MakeIntersectionPair_G(base::Result_T<Arc>(Arc(d.GetLink().GetMidPoint())));
    }
    const Segment chord = GetStartEndSegment();
    const base::IntersectionPair_T<Point> common = chord.GetCommonEndPoints(o.GetStartEndSegment(), 0);
    if (common.second.m_Success || (common.first.m_Success && HasSimpleSharedEnd_G(*this, o)))
        return ToArcIntersectionPair_G(common);
    if (circle1)
        return o.GetIntersections(c1, accuracy);
    if (circle2)
        return GetIntersections(c2, accuracy);
    if (!oneCircle)
    {
        const base::IntersectionPair_T<Point> ends =
            chord.GetCommonEndPoints(o.GetStartEndSegment(), accuracy);
        if (ends.second.m_Success)
            return ToArcIntersectionPair_G(ends);
        CrossingPoints x = GetCrossingPoints(c1, c2, accuracy);
        KeepSharedEnd(x, ends.first);
        for (int i = 0; i < x.m_Count; ++i)
        {
            const Point& p = x.m_Points[i];
            if (IsInSweep(p, accuracy) && o.IsInSweep(p, accuracy))
                Add(ret, Arc(p));
        }
        return ret;
    }
    return GetArcOverlap_G(*this, o, c1.GetInterpolated(c2, 0.5), accuracy);
}

base::IntersectionPair_T<Arc> GetArcOverlap_G(const Arc& a1, const Arc& a2, const Circumference& m,
                                              const Unit& accuracy)
{
    const Arc second = a1.GetDirection() != a2.GetDirection() ? a2.GetReversed() : a2;
    const std::pair<Arc, Arc> snapped = SnapArcPairEnds_G(std::make_pair(a1, second), accuracy);
    const Arc b1 = snapped.first.GetProjectedOnto(m);
    const Arc b2 = snapped.second.GetProjectedOnto(m);
    const double r1 = b1.GetRate(b2.GetStart(), accuracy);
    const double r2 = b1.GetRate(b2.GetEnd(), accuracy);
    base::IntersectionPair_T<Arc> ret;
    if (r2 >= r1)
    {
        if (r1 > 1)
            return ret;
        if (r2 <= 1)
            ret.first = b2;
        else
            ret.first = GetOverlapPiece(b2.GetStart(), b1.GetEnd(), b1, b2, m, accuracy, true);
        return ret;
    }
    if (r1 <= 1)
        Add(ret, GetOverlapPiece(b2.GetStart(), b1.GetEnd(), b1, b2, m, accuracy, false));
    if (r2 <= 1)
        Add(ret, GetOverlapPiece(b1.GetStart(), b2.GetEnd(), b1, b2, m, accuracy, false));
    if (r1 > 1 && r2 > 1)
        ret.first = b1;
    return ret;
}

bool GetNearestIntersection_G(const Arc& a1, const Arc& a2, Point& point, const Unit& accuracy)
{
    const base::IntersectionPair_T<Arc> r = a1.GetIntersections(a2, accuracy);
    if (!r.first.m_Success)
        return false;
    point = r.first.m_Value.GetStart();
    if (r.second.m_Success)
    {
        const Point& q = r.second.m_Value.GetStart();
        if (q.GetDistanceSquareTo(a1.GetEnd()) < point.GetDistanceSquareTo(a1.GetEnd()))
            point = q;
    }
    return true;
}

std::vector<Arc> IntersectionsToArcs_G(const base::IntersectionPair_T<Arc>& pair)
{
    std::vector<Arc> ret;
    if (!pair.first.m_Success)
        return ret;
    ret.push_back(pair.first.m_Value);
    if (pair.second.m_Success)
        ret.push_back(pair.second.m_Value);
    return ret;
}
} // namespace geom
