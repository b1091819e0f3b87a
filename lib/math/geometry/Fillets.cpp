// Fillets of joints between edges, the radius search and the filleting of
// arc sequences.
//
// Terminology:
//   joint    the point where the first edge ends and the second starts
//   fillet   the arc of the asked radius that touches both edges, from its
//            touch point on the first edge to its touch point on the second
//   grow     the fillet circle touches an edge's circle from outside
//
//        first edge            .-- fillet
//      ---------------+----.  /
//                     joint  `.
//                              \  second edge
//
// Every fillet but that of two given lines is worked out relative to the
// joint: the lines' constants and the circles' crossings then keep their
// digits when the drawing lies far from the origin, and a result that was
// exact stays exact.
#include "math/geometry/Fillets.h"

#include "kscore/Assert.h"
#include "math/geometry/ArcDetail.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Line.h"
#include "math/geometry/Orientation.h"
#include "math/geometry/Vector.h"

#include <cstddef>
#include <utility>

namespace geom
{
namespace
{
// Halving any finite radius reaches 0 in fewer steps than this, so the search
// stops here only when its bounds were broken (a reported precondition).
constexpr int k_MaxRadiusTries = 2200;

Vector ToOrigin(const Point& joint)
{
    return Vector(-joint.m_X, -joint.m_Y);
}

// A fillet worked out about the joint, moved back to it.
base::Result_T<Arc> MovedToJoint(const base::Result_T<Arc>& fillet, const Point& joint)
{
    if (!fillet.m_Success)
        return fillet;
    return fillet.m_Value.GetTranslated(joint.GetVector());
}

// The fillet on the chord (t1, t2) around the centre, turning as the first
// edge does or, when the second edge leaves towards the outside of the first
// one's circle, the other way. Touch points that coincide give the point arc:
// the chord constructor would make a full circle of them.
Arc GetFilletArc(const Arc& first, bool outwards, const Point& t1, const Point& t2,
                 const Point& center, const Unit& radius, bool complement)
{
    if (t1 == t2)
        return Arc(t1);
    const Direction direction =
        outwards ? first.GetReversed().GetDirection() : first.GetDirection();
    Arc ret(Segment(t1, t2), direction, center);
    KS_ASSERT(ret.GetRadius() <= radius * 1.1);
    if (complement)
        ret = ret.GetComplement();
    return ret;
}

// The corner p -> O -> r at the origin, for points that are not collinear.
base::Result_T<Arc> FilletSegmentsAtOrigin(const Point& p, const Point& r, const Unit& radius,
                                           bool complement)
{
    const Point o(0, 0);
    if (AreCollinear_G(p, o, r))
        return Arc(o);
    // Both lines get the inside of the corner on their positive (left) side.
    Line l1(p, o);
    Line l2(o, r);
    if (l1.GetSignedValue(r) < 0)
        l1 = -l1;
    if (l2.GetSignedValue(p) < 0)
        l2 = -l2;
    const Arc ret = FilletLines_G(l1, false, l2, false, radius, complement);
    if (!Segment(p, o).ProjectsInside(ret.GetStart(), 0) ||
        !Segment(o, r).ProjectsInside(ret.GetEnd(), 0))
        return {};
    return ret;
}

// The curved arc a ending at the origin, then s from the origin.
base::Result_T<Arc> FilletArcAndSegmentAtOrigin(const Arc& a, const Segment& s, const Unit& radius,
                                                bool complement)
{
    const Line line(s);
    // s leaves towards the outside of a's circle.
    const bool f = a.GetEndRadialAzimuth().GetAbsAngleTo(Vector(s).GetAzimuth()) < k_Degree_90;
    // a, seen back from the joint, lies right of s's line.
    const bool g =
        a.GetEndTangent().GetOpposite().GetAbsAngleTo(line.GetNormalAzimuth()) >= k_Degree_90;
    const Circumference circ = a.GetCircumference();
    const base::Result_T<Point> center =
        GetTangentCircleCenter_G(circ, f, line, g, f ? 0 : 1, radius);
    if (!center.m_Success)
        return {};
    const Point t1 = circ.GetClosestPoint(center.m_Value);
    const Point t2 = line.GetProjectionOf(center.m_Value);
    if (!a.IsInSweep(t1, 0) || !s.ProjectsInside(t2, 0))
        return {};
    return GetFilletArc(a, f, t1, t2, center.m_Value, radius, complement);
}

// Two curved arcs, a1 ending and a2 starting at the origin.
base::Result_T<Arc> FilletArcsAtOrigin(const Arc& a1, const Arc& a2, const Unit& radius,
                                       bool complement, bool try_all_sides)
{
    // a2 leaves towards the outside of a1's circle; a1, seen back from the
    // joint, lies outside a2's circle.
    bool d = a1.GetEndRadialAzimuth().GetAbsAngleTo(a2.GetStartTangent()) <= k_Degree_90;
    const bool e =
        a2.GetStartRadialAzimuth().GetAbsAngleTo(a1.GetEndTangent().GetOpposite()) <= k_Degree_90;
    const Circumference c1 = a1.GetCircumference();
    const Circumference c2 = a2.GetCircumference();
    // The fillet lies on the joint's side of the line of centres; a joint on
    // that line decides by a1's middle point, which lies on the same side as
    // the piece of a1 next to the joint (a1 sweeps less than a full turn).
    Direction k = GetOrientation_G(c1.GetCenter(), c2.GetCenter(), a1.GetEnd());
    if (k == k_Collinear)
        k = GetOrientation_G(c1.GetCenter(), c2.GetCenter(), a1.GetMiddlePoint());
    const bool side = k != k_CCW;
    base::Result_T<Point> center = GetTangentCircleCenter_G(c1, d, c2, e, radius, side);
    if (!center.m_Success && try_all_sides)
    {
        const std::pair<bool, bool> sides[] = {
            {false, false}, {false, true}, {true, false}, {true, true}};
        for (const auto& [grow1, grow2] : sides)
        {
            center = GetTangentCircleCenter_G(c1, grow1, c2, grow2, radius, side);
            if (center.m_Success)
            {
                d = grow1;
                break;
            }
        }
    }
    if (!center.m_Success)
        return {};
    const Point t1 = c1.GetClosestPoint(center.m_Value);
    const Point t2 = c2.GetClosestPoint(center.m_Value);
    if (!a1.IsInSweep(t1, 0) || !a2.IsInSweep(t2, 0))
        return {};
    return GetFilletArc(a1, d, t1, t2, center.m_Value, radius, complement);
}

// The arc restarted at the point or ended at it, keeping its height: how the
// replacing chain of a joint keeps the ends of the arcs it replaces exactly.
Arc StartingAt(const Arc& arc, const Point& start)
{
    return arc.GetStart() == start ? arc : Arc(Segment(start, arc.GetEnd()), arc.GetHeight());
}

Arc EndingAt(const Arc& arc, const Point& end)
{
    return arc.GetEnd() == end ? arc : Arc(Segment(arc.GetStart(), end), arc.GetHeight());
}

// The chain that replaces a1 and a2 once the fillet f was found.
std::vector<Arc> GetFilletedJoint(const Arc& a1, const Arc& a2, const Arc& f)
{
    // Rates of touch points that rounding moved just past an end are taken at
    // that end, never on the far side of the circle.
    const double ra = detail::GetRateInSweep(a1, f.GetStart());
    const double rb = detail::GetRateInSweep(a2, f.GetEnd());
    std::vector<Arc> ret;
    ret.reserve(3);
    if (ra > 0)
        ret.push_back(a1.GetSubArc(0, ra));
    const auto append = [&](const Arc& arc)
    { AppendToPolyArcSequence_G(ret, ret.empty() ? StartingAt(arc, a1.GetStart()) : arc); };
    if (!f.IsPoint(0))
        append(f);
    if (rb < 1)
        append(a2.GetSubArc(rb, 1));
    else if (!ret.empty())
        ret.back() = EndingAt(ret.back(), a2.GetEnd());
    KS_ASSERT_TEXT(IsPolyArcSequence_G(ret, k_Open), "IsPolyArcSequence_G (ret, k_Open)");
    return ret;
}

// The open chain a sequence's fillets are collected in. Appends and the
// sequence check look only at what changed since the last check (and the
// arc before it), so each corner costs its own few arcs and the whole
// sequence stays linear; the chain's verdict is the same as a check of all
// of it, since the arcs before stay as they were checked.
class FilletedChain
{
public:
    explicit FilletedChain(std::size_t capacity) { m_Arcs.reserve(capacity); }

    bool empty() const { return m_Arcs.empty(); }

    void Append(const Arc& arc) { Append(std::vector<Arc>{arc}); }

    // With gap bridging and point arcs dropped, as the sequence append does:
    // it sees the chain's last arc only.
    void Append(const std::vector<Arc>& arcs)
    {
        std::vector<Arc> tail;
        if (!m_Arcs.empty())
        {
            tail.push_back(m_Arcs.back());
            Pop();
        }
        AppendToPolyArcSequence_G(tail, arcs);
        m_Arcs.insert(m_Arcs.end(), tail.begin(), tail.end());
    }

    // Replaces the first half of `whole`, which ends the chain, by the whole
    // arc; a first half that was dropped as a point leaves the chain at the
    // whole arc's start.
    void RejoinFirstHalf(const Arc& whole)
    {
        if (!m_Arcs.empty() && m_Arcs.back() == whole.GetSubArc(0, 0.5))
            Pop();
        Append(whole);
    }

    void Check()
    {
        const std::size_t from = m_Checked > 0 ? m_Checked - 1 : 0;
        const std::vector<Arc> recent(m_Arcs.begin() + static_cast<std::ptrdiff_t>(from),
                                      m_Arcs.end());
        KS_ASSERT_TEXT(IsPolyArcSequence_G(recent, k_Open), "IsPolyArcSequence_G (ret, k_Open)");
        m_Checked = m_Arcs.size();
    }

    std::vector<Arc> Release() { return std::move(m_Arcs); }

private:
    void Pop()
    {
        m_Arcs.pop_back();
        if (m_Checked > m_Arcs.size())
            m_Checked = m_Arcs.size();
    }

    std::vector<Arc> m_Arcs;
    // The leading arcs whose joints were checked.
    std::size_t m_Checked = 0;
};
} // namespace

Arc FilletLines_G(const Line& line1, bool right1, const Line& line2, bool right2,
                  const Unit& radius, bool keep_direction)
{
    const Point center = GetTangentCircleCenter_G(line1, right1, line2, right2, radius);
    const Point p1 = line1.GetProjectionOf(center);
    const Point p2 = line2.GetProjectionOf(center);
    const Point x = line1.GetIntersection(line2);
    Direction ccw = GetOrientation_G(p1, p2, x);
    KS_ASSERT(ccw == k_CCW || ccw == k_CW);
    if (!keep_direction && ccw != k_Collinear)
        ccw = ccw == k_CCW ? k_CW : k_CCW;
    return Arc(Segment(p1, p2), ccw, center);
}

base::Result_T<Arc> FilletSegments_G(const Point& p, const Point& q, const Point& r,
                                     const Unit& radius, bool complement)
{
    if (AreCollinear_G(p, q, r))
        return Arc(q);
    const Vector v = ToOrigin(q);
    return MovedToJoint(FilletSegmentsAtOrigin(p + v, r + v, radius, complement), q);
}

base::Result_T<Arc> FilletArcAndSegment_G(const Arc& arc, const Segment& segment,
                                          const Unit& radius, bool complement)
{
    KS_ASSERT(arc.GetEnd() == segment.GetStart());
    KS_ASSERT(radius > 0);
    if (arc.IsSegment(0))
        return FilletSegments_G(arc.GetStart(), arc.GetEnd(), segment.GetEnd(), radius, complement);
    if (segment.GetStart() == segment.GetEnd())
    {
        if (radius == 0)
            return Arc(segment.GetStart());
        return {};
    }
    const Point& joint = arc.GetEnd();
    const Vector v = ToOrigin(joint);
    return MovedToJoint(
        FilletArcAndSegmentAtOrigin(arc.GetTranslated(v), segment + v, radius, complement), joint);
}

base::Result_T<Arc> FilletArcs_G(const Arc& a1, const Arc& a2, const Unit& radius, bool complement,
                                 bool try_all_sides)
{
    KS_ASSERT(a1.GetEnd() == a2.GetStart());
    if (a2.IsSegment(0))
        return FilletArcAndSegment_G(a1, a2.GetStartEndSegment(), radius, complement);
    if (a1.IsSegment(0))
    {
        base::Result_T<Arc> ret = FilletArcAndSegment_G(
            a2.GetReversed(), a1.GetStartEndSegment().GetReversed(), radius, complement);
        if (ret.m_Success)
            ret.m_Value = ret.m_Value.GetReversed();
        return ret;
    }
    const Point& joint = a1.GetEnd();
    const Vector v = ToOrigin(joint);
    return MovedToJoint(FilletArcsAtOrigin(a1.GetTranslated(v), a2.GetTranslated(v), radius,
                                           complement, try_all_sides),
                        joint);
}

base::Result_T<std::vector<Arc>> FilletArcs_G(const Arc& a1, const Arc& a2,
                                              const Unit& prefered_radius, const Unit& min_radius)
{
    KS_ASSERT(prefered_radius >= min_radius && min_radius > 0);
    KS_ASSERT(a1.GetEnd() == a2.GetStart());
    Unit r = prefered_radius;
    for (int tries = 0; r >= min_radius; ++tries)
    {
        if (!KS_ASSERT(tries < k_MaxRadiusTries))
            break;
        const base::Result_T<Arc> f = FilletArcs_G(a1, a2, r, false, true);
        if (!f.m_Success)
        {
            if (r == min_radius)
                break;
            r = r > min_radius * 2 ? r / 2 : min_radius;
            continue;
        }
        std::vector<Arc> ret = GetFilletedJoint(a1, a2, f.m_Value);
        const bool unchanged = ret.size() == 2 && ret[0] == a1 && ret[1] == a2;
        return base::Result_T<std::vector<Arc>>(!unchanged, ret);
    }
    return base::Result_T<std::vector<Arc>>(false, {a1, a2});
}

std::vector<Arc> FilletPolyArcSequence_G(const std::vector<Arc>& arcs, const Unit& prefered_radius,
                                         const Unit& min_radius, OpenClosed open_closed)
{
    KS_ASSERT_TEXT(IsPolyArcSequence_G(arcs, open_closed),
                   "IsPolyArcSequence_G (arcs, open_closed)");
    const std::size_t n = arcs.size();
    if (n < 2)
        return arcs;
    const bool open = open_closed != k_Closed;
    FilletedChain chain(2 * n + 1);
    if (open)
        chain.Append(arcs[0].GetSubArc(0, 0.5));
    bool previousFilleted = false;
    const std::size_t corners = open ? n - 1 : n;
    for (std::size_t i = 0; i < corners; ++i)
    {
        chain.Check();
        const Arc& current = arcs[i];
        const Arc h1 = current.GetSubArc(0.5, 1);
        const Arc h2 = arcs[(i + 1) % n].GetSubArc(0, 0.5);
        const base::Result_T<std::vector<Arc>> joint =
            FilletArcs_G(h1, h2, prefered_radius, min_radius);
        if (!joint.m_Success && !previousFilleted && !chain.empty())
        {
            // Neither corner of the current arc was filleted: undo its split.
            chain.RejoinFirstHalf(current);
            chain.Check();
            chain.Append(h2);
        }
        else
        {
            chain.Append(joint.m_Value);
            chain.Check();
            previousFilleted = joint.m_Success;
        }
    }
    if (open)
    {
        if (previousFilleted)
            chain.Append(arcs[n - 1].GetSubArc(0.5, 1));
        else
            chain.RejoinFirstHalf(arcs[n - 1]);
    }
    const std::vector<Arc> ret = chain.Release();
    KS_ASSERT_TEXT(IsPolyArcSequence_G(ret, open_closed), "IsPolyArcSequence_G (ret, open_closed)");
    return ret;
}
} // namespace geom
