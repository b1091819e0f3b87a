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
#include "math/geometry/ArcDetail.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/Distance.h"
#include "math/geometry/GeomStl.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace geom
{
namespace
{
// A circle line as the zero set of an equation that stays well conditioned
// for the huge radii of near-straight arcs: written around the chord's
// midpoint M with the chord's left normal L, |p - M|^2 - k (p - M).L - c^2/4
// vanishes on the circle (k = (h^2 - c^2/4) / h), and scaled by 1 / 2R it is
// the signed distance to first order. Crossings computed through a far-away
// centre are refined on it.
class CircleEquation
{
public:
    explicit CircleEquation(const Circumference& c)
        : m_Origin(c.GetCenter()), m_Normal(1, 0), m_K(0),
          m_Q(c.GetRadius().GetSquare().GetValue()),
          m_Scale(c.GetRadius() > 0 ? 0.5 / c.GetRadius().GetValue() : 0)
    {
    }
    explicit CircleEquation(const Arc& arc) : CircleEquation(arc.GetCircumference())
    {
        if (arc.GetStart() == arc.GetEnd() || arc.GetHeight() == 0)
            return;
        const Segment chord = arc.GetStartEndSegment();
        const Vector v = chord.GetVector();
        const double h = arc.GetHeight().GetValue();
        m_Origin = chord.GetMidPoint();
        m_Normal = v.GetPerpendicular(1);
        m_Q = v.GetLengthSquare().GetValue() * 0.25;
        m_K = (h * h - m_Q) / h;
        m_Scale = std::fabs(h) / (m_Q + h * h);
    }

    bool IsUsable() const { return m_Scale > 0; }
    double GetValue(const Point& p) const
    {
        const Vector d = p - m_Origin;
        return (d.GetScalarProductWith(d) - m_K * d.GetScalarProductWith(m_Normal) - m_Q) * m_Scale;
    }
    Vector GetGradient(const Point& p) const
    {
        return ((p - m_Origin) * 2 - m_Normal * m_K) * m_Scale;
    }

private:
    Point m_Origin;
    Vector m_Normal;
    double m_K;
    double m_Q;
    double m_Scale;
};

// Newton steps are skipped where the two curves run nearly parallel: there the
// crossing is ill-conditioned and the first answer is as good as any.
constexpr double k_MinSine = 1e-6;
constexpr int k_RefineSteps = 3;

Point Refine(Point p, const CircleEquation& e1, const CircleEquation& e2)
{
    if (!e1.IsUsable() || !e2.IsUsable())
        return p;
    for (int i = 0; i < k_RefineSteps; ++i)
    {
        const double g1 = e1.GetValue(p);
        const double g2 = e2.GetValue(p);
        const Vector n1 = e1.GetGradient(p);
        const Vector n2 = e2.GetGradient(p);
        const double det = n1.GetVectorProductWith(n2);
        if (!(std::fabs(det) > k_MinSine * n1.GetLength().GetValue() * n2.GetLength().GetValue()))
            break;
        const Point q =
            p + Vector((g2 * n1.m_Y - g1 * n2.m_Y) / det, (g1 * n2.m_X - g2 * n1.m_X) / det);
        if (q == p)
            break;
        p = q;
    }
    return p;
}

Point Refine(Point p, const CircleEquation& e, const Segment& s)
{
    const Vector v = s.GetVector();
    if (!e.IsUsable() || v.IsNull())
        return p;
    const Vector d = v.GetResized(1);
    for (int i = 0; i < k_RefineSteps; ++i)
    {
        const Vector n = e.GetGradient(p);
        const double along = n.GetScalarProductWith(d);
        if (!(std::fabs(along) > k_MinSine * n.GetLength().GetValue()))
            break;
        const Point q = p - d * (e.GetValue(p) / along);
        if (q == p)
            break;
        p = q;
    }
    return p;
}

// The crossing points of two circumferences. A crossing that is not a point is
// impossible after the same-circle test every caller makes first; it is
// reported and taken as the origin.
struct CrossingPoints
{
    Point m_Points[2];
    int m_Count = 0;
};

// Circles that touch within the accuracy without crossing can come back with
// crossings far off both circles (the radical point of nested discs is not on
// their radical axis); such a crossing is replaced by the touch point on the
// line of centres, or dropped when there is none.
bool FixTouch(Point& p, const Circumference& a, const Circumference& b, const CircleEquation& ea,
              const CircleEquation& eb, const Unit& accuracy)
{
    const double bound = accuracy.GetValue() + (GetCombinedEpsilon_T(a, b)).GetValue();
    if (std::fabs(ea.GetValue(p)) <= bound && std::fabs(eb.GetValue(p)) <= bound)
        return true;
    const Vector line = b.GetCenter() - a.GetCenter();
    if (line.IsNull())
        return false;
    const Vector u = line.GetResized(a.GetRadius());
    const Point near = a.GetCenter() + u;
    const Point far = a.GetCenter() - u;
    const Point t = std::fabs(eb.GetValue(near)) <= std::fabs(eb.GetValue(far)) ? near : far;
    if (!(std::fabs(eb.GetValue(t)) <= bound))
        return false;
    p = GetMidPoint_G(t, b.GetClosestPoint(t));
    return true;
}

// Refines a crossing of the circles on both equations and keeps it unless
// the touch check drops it.
void AddRefinedCrossing(CrossingPoints& ret, const Point& rough, const Circumference& a,
                        const Circumference& b, const CircleEquation& ea, const CircleEquation& eb,
                        const Unit& accuracy)
{
    Point p = Refine(rough, ea, eb);
    if (FixTouch(p, a, b, ea, eb, accuracy))
        ret.m_Points[ret.m_Count++] = p;
}

CrossingPoints GetCrossingPoints(const Circumference& a, const Circumference& b,
                                 const CircleEquation& ea, const CircleEquation& eb,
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
        AddRefinedCrossing(ret, p, a, b, ea, eb, accuracy);
    }
    if (intersections.second.m_Success)
    {
        if (!KS_ASSERT_TEXT(intersections.second.m_Value.IsPoint(accuracy, &p),
                            "intersections.second.m_Value.IsPoint (accuracy, &p)"))
            p = Point(0, 0);
        AddRefinedCrossing(ret, p, a, b, ea, eb, accuracy);
    }
    return ret;
}

// The circle's crossings with the segment, refined on the arc's equation.
CrossingPoints GetSegmentCrossings(const Circumference& circ, const CircleEquation& e,
                                   const Segment& s, const Unit& accuracy)
{
    const base::IntersectionPair_T<Point> pair = circ.GetCrossings(s, accuracy);
    CrossingPoints ret;
    for (const base::Result_T<Point>* r : {&pair.first, &pair.second})
    {
        if (r->m_Success)
            ret.m_Points[ret.m_Count++] = Refine(r->m_Value, e, s);
    }
    return ret;
}

// A shared end lies on both shapes, so it is one of their crossings. A
// computed crossing near it is that one, off by rounding, and the end takes
// its place; otherwise rounding lost it and the end is added. Near tangency a
// crossing through the centre can be off by about the square root of the
// rounding error: `near` allows that many box tolerances.
constexpr double k_SameCrossing = 1e5;

void KeepSharedEnd(CrossingPoints& x, const base::Result_T<Point>& end, const Unit& accuracy,
                   const Unit& epsilon)
{
    if (!end.m_Success)
        return;
    const Point& e = end.m_Value;
    const Unit near = std::max(accuracy, epsilon * k_SameCrossing);
    int nearest = -1;
    for (int i = 0; i < x.m_Count; ++i)
    {
        if (nearest < 0 ||
            x.m_Points[i].GetDistanceSquareTo(e) < x.m_Points[nearest].GetDistanceSquareTo(e))
            nearest = i;
    }
    // Two crossings and the end make three meetings where a circle allows
    // two: the one nearest to the end is the end.
    if (nearest >= 0 && (x.m_Count == 2 || x.m_Points[nearest].IsWithin(e, near)))
        x.m_Points[nearest] = e;
    else
        x.m_Points[x.m_Count++] = e;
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

base::IntersectionPair_T<Arc> ToArcIntersectionPair_G(const base::IntersectionPair_T<Segment>& pair)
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
    // Near a touch of the two circles, an end within the accuracy of c meets
    // it even when the single touch point lies beyond the sweep.
    if (c.Contains(GetStart(), accuracy) || c.Contains(GetEnd(), accuracy))
        return true;
    const CrossingPoints x =
        GetCrossingPoints(circ, c, CircleEquation(*this), CircleEquation(c), accuracy);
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
    const CrossingPoints x = GetSegmentCrossings(circ, CircleEquation(*this), s, accuracy);
    for (int i = 0; i < x.m_Count; ++i)
    {
        if (IsInSweep(x.m_Points[i], accuracy))
            return true;
    }
    // At a shallow crossing just beyond an end, the single crossing point can
    // lie outside the sweep's band while that end is within the accuracy of
    // the other shape.
    return IsOnArc(s.GetStart(), accuracy) || IsOnArc(s.GetEnd(), accuracy) ||
           s.Contains(GetStart(), accuracy) || s.Contains(GetEnd(), accuracy);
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
    const CrossingPoints x =
        GetCrossingPoints(c1, c2, CircleEquation(*this), CircleEquation(o), accuracy);
    for (int i = 0; i < x.m_Count; ++i)
    {
        if (IsInSweep(x.m_Points[i], accuracy) && o.IsInSweep(x.m_Points[i], accuracy))
            return true;
    }
    // As for segments: an end within the accuracy of the other arc meets it.
    return IsOnArc(o.GetStart(), accuracy) || IsOnArc(o.GetEnd(), accuracy) ||
           o.IsOnArc(GetStart(), accuracy) || o.IsOnArc(GetEnd(), accuracy);
}

namespace
{
// The meeting points of an arc and a segment that meet exactly.
base::IntersectionPair_T<Segment> GetMeetingPoints(const Arc& arc, const Segment& s,
                                                   const Unit& accuracy)
{
    base::IntersectionPair_T<Segment> ret;
    const Segment chord = arc.GetStartEndSegment();
    const Circumference circ = arc.GetCircumference();
    if (arc.GetStart() == arc.GetEnd())
        return ToSegmentIntersectionPair_G(circ.GetCrossings(s, accuracy));
    Point p;
    if (s.IsPoint(accuracy, &p))
        return MakeIntersectionPair_G(ToSegmentResult_G(arc.GetProjection(p, accuracy)));
    const base::IntersectionPair_T<Point> common = chord.GetCommonEndPoints(s, 0);
    if (common.second.m_Success || (common.first.m_Success && HasSimpleSharedEnd_G(arc, s)))
        return ToSegmentIntersectionPair_G(common);
    const CircleEquation e(arc);
    CrossingPoints x = GetSegmentCrossings(circ, e, s, 0);
    if (x.m_Count == 0)
        x = GetSegmentCrossings(circ, e, s, accuracy);
    KeepSharedEnd(x, common.first, accuracy, GetCombinedEpsilon_T(arc, s));
    for (int i = 0; i < x.m_Count; ++i)
    {
        if (arc.IsInSweep(x.m_Points[i], accuracy))
            Add(ret, Segment(x.m_Points[i]));
    }
    return ret;
}
} // namespace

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
    ret = GetMeetingPoints(*this, s, accuracy);
    // They meet exactly, so an empty answer is rounding: the meeting is
    // where the two come nearest.
    if (!ret.first.m_Success)
        ret.first = Segment(
            detail::GetApartDistance(*this, s, Distance(k_InfiniteUnit)).GetLink().GetMidPoint());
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
    const CrossingPoints x =
        GetCrossingPoints(circ, c, CircleEquation(*this), CircleEquation(c), accuracy);
    for (int i = 0; i < x.m_Count; ++i)
    {
        if (IsInSweep(x.m_Points[i], accuracy))
            Add(ret, Arc(x.m_Points[i]));
    }
    if (ret.first.m_Success)
        return ret;
    for (const Point* end : {&GetStart(), &GetEnd()})
    {
        if (c.Contains(*end, accuracy))
            Add(ret, Arc(GetMidPoint_G(*end, c.GetClosestPoint(*end))));
    }
    return ret;
}

namespace
{
// The meeting points or common pieces of two arcs, neither straight, that
// meet exactly.
base::IntersectionPair_T<Arc> GetMeetingPieces(const Arc& a1, const Arc& o, const Circumference& c1,
                                               const Circumference& c2, bool oneCircle,
                                               const Unit& accuracy)
{
    base::IntersectionPair_T<Arc> ret;
    const Segment chord = a1.GetStartEndSegment();
    const base::IntersectionPair_T<Point> common =
        chord.GetCommonEndPoints(o.GetStartEndSegment(), 0);
    if (common.second.m_Success || (common.first.m_Success && HasSimpleSharedEnd_G(a1, o)))
        return ToArcIntersectionPair_G(common);
    if (a1.GetStart() == a1.GetEnd())
        return o.GetIntersections(c1, accuracy);
    if (o.GetStart() == o.GetEnd())
        return a1.GetIntersections(c2, accuracy);
    if (!oneCircle)
    {
        const base::IntersectionPair_T<Point> ends =
            chord.GetCommonEndPoints(o.GetStartEndSegment(), accuracy);
        if (ends.second.m_Success)
            return ToArcIntersectionPair_G(ends);
        CrossingPoints x =
            GetCrossingPoints(c1, c2, CircleEquation(a1), CircleEquation(o), accuracy);
        KeepSharedEnd(x, ends.first, accuracy, GetCombinedEpsilon_T(a1, o));
        for (int i = 0; i < x.m_Count; ++i)
        {
            const Point& p = x.m_Points[i];
            if (a1.IsInSweep(p, accuracy) && o.IsInSweep(p, accuracy))
                Add(ret, Arc(p));
        }
        return ret;
    }
    return GetArcOverlap_G(a1, o, c1.GetInterpolated(c2, 0.5), accuracy);
}
} // namespace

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
    ret = GetMeetingPieces(*this, o, c1, c2, oneCircle, accuracy);
    // They meet exactly, so an empty answer is rounding: the meeting is
    // where the two come nearest.
    if (!ret.first.m_Success)
        ret.first = Arc(
            detail::GetApartDistance(*this, o, Distance(k_InfiniteUnit)).GetLink().GetMidPoint());
    return ret;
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
