// Arc offsets and their joints.
//
// Terminology:
//   offset arc  an arc moved sideways by the distance: a straight arc along
//               its chord's right normal, a circular arc around its own centre
//   joint       arcs that close the gap where two offset neighbours separate
//   connector   a straight arc where two neighbours neither cross nor
//               separate; it may close a small loop
//
//        offset of a1        E   joint   S
//      ------------------->  +---------+ |
//                                        | offset of a2
//      ---------------------+ V          v
//              a1           |
//                           | a2          (a left turn, positive distance)
//
// Every joint of the output is exact: a crossing shared by both pieces, or a
// point copied from the arc before it by the gap-bridging append.
#include "math/geometry/ArcOffset.h"

#include "containers/RangeAvlTree.h"
#include "kscore/Assert.h"
#include "math/geometry/ArcRelations.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/Azimuth.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/PolyArc.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace geom
{
namespace
{
// Below this sine (or cosine) of the half corner angle the mitre's cut line
// is taken as parallel to the corner's legs (or to its chord).
constexpr double k_MitreAngleLimit = 0.0001;
// The same limit for the clipped joint's half angle.
constexpr double k_ClipAngleLimit = 0.001;
// The clipped joint's cut must leave a margin of each arc before its crossing:
// its length squared stays below this share of the arc's length squared.
constexpr double k_ClipLengthShare = 0.99;
// Factor at or below which the clipped joint is cut even when the mitre legs
// do not fit into the arcs.
constexpr double k_ClipSmallFactor = 0.5;

// Half the unsigned angle between the two directions.
double GetHalfAngle(const Vector& a, const Vector& b)
{
    return a.GetAzimuth().GetAbsAngleTo(b.GetAzimuth()).GetRadians() * 0.5;
}

// The output reserve per input arc, by joint type.
std::size_t GetReservePerArc(int type)
{
    if (type == 3)
        return 3;
    if (type == 2)
        return 4;
    return 2;
}

// Replaces the arcs of the loop from `first` over `middle` to `last`: cut at
// their crossing when the crossing splits both, else collapsed into one
// straight arc from first's start to last's end. Point arcs stay in place.
void CutLoop(std::vector<Arc>& arcs, std::size_t first, std::size_t middle, std::size_t last,
             const Unit& accuracy)
{
    const Arc a = arcs[first];
    const Arc b = arcs[last];
    Point x;
    if (GetNearestIntersection_G(a, b, x, accuracy))
    {
        const std::vector<Arc> p1 = a.Split(std::vector<Point>{x});
        const std::vector<Arc> p2 = b.Split(std::vector<Point>{x});
        // Both split at x itself, so the new joints are x on both sides.
        if (p1.size() == 2 && p2.size() == 2 && p1.front().GetEnd() == x &&
            p2.back().GetStart() == x)
        {
            arcs[first] = p1.front();
            arcs[middle] = Arc(x);
            arcs[last] = p2.back();
            return;
        }
    }
    arcs[first] = Arc(a.GetStart());
    arcs[middle] = Arc(a.GetStart(), b.GetEnd());
    arcs[last] = Arc(b.GetEnd());
}

// A closed chain whose first arc was replaced at the end of the joining may
// be a rounding (or a dropped point) away from its neighbours: the arcs after
// and before the seam are re-started where their predecessors end.
void SealClosedChain(std::vector<Arc>& out)
{
    if (out.size() < 2)
        return;
    if (out[0].GetEnd() != out[1].GetStart())
        out[1] = Arc(Segment(out[0].GetEnd(), out[1].GetEnd()), out[1].GetHeight());
    if (out.back().GetEnd() != out[0].GetStart())
        out[0] = Arc(Segment(out.back().GetEnd(), out[0].GetEnd()), out[0].GetHeight());
}
} // namespace

base::Result_T<Arc> Arc::GetOffset(const Unit& distance, const Unit& accuracy) const
{
    Segment chord;
    if (IsSegment(accuracy, &chord))
    {
        if (IsPoint(accuracy))
            return {};
        // The chord's direction turned by -90 degrees.
        const Vector v = chord.GetVector();
        return Arc(chord + Vector(v.m_Y, -v.m_X).GetResized(distance), k_NullUnit);
    }
    const Unit r = GetRadius();
    // How far the arc moves away from its centre.
    const Unit shift = IsCCW() ? distance : -distance;
    const Unit radius = r + shift;
    if (accuracy >= radius)
        return {};
    if (m_Start == m_End)
    {
        // A full circle moves its start along the radius and keeps the
        // azimuth towards its centre.
        const Point start = m_Start - Vector(m_CenterAzimuth, shift);
        const Unit diameter = radius * 2;
        return Arc(Segment(start, start), m_Height < 0 ? -diameter : diameter, m_CenterAzimuth);
    }
    // Each end moves along its own radius, and the height scales with the
    // radius. Measured from the stored ends rather than rebuilt from the centre
    // and the new radius: the error then scales with the distance, not with the
    // radius, which is huge on nearly straight arcs and far from the origin.
    const Point center = GetCenter();
    const Point start = m_Start + (m_Start - center).GetResized(shift);
    const Point end = m_End + (m_End - center).GetResized(shift);
    // Distinct ends that round onto one point leave no chord to build on.
    if (start == end)
        return {};
    return Arc(Segment(start, end), m_Height + shift * (m_Height / r));
}

bool NeedsOffsetJoint_G(const Arc& a1, const Arc& a2, const Unit& distance)
{
    const Vector t1 = a1.GetEndTangentVector();
    const Vector t2 = a2.GetStartTangentVector();
    double c = t1.GetVectorProductWith(t2);
    if (distance < 0)
        c = -c;
    return c > 0 || (c == 0 && t1.GetScalarProductWith(t2) < 0);
}

bool IntersectRays_G(const Unit& accuracy, const Point& p0, const Vector& q, const Point& p1,
                     const Vector& p, double& t, double& u)
{
    const Vector w = p1 - p0;
    const double a2 = accuracy.GetValue() * accuracy.GetValue();
    if (a2 > w.GetLengthSquare().GetValue())
    {
        t = u = 0;
        return true;
    }
    const double qq = q.GetLengthSquare().GetValue();
    const double pp = p.GetLengthSquare().GetValue();
    if (qq == 0 || pp == 0)
        return false;
    const double e = std::min(pp, qq) * a2;
    const Vector perpP(-p.m_Y, p.m_X);
    const Vector perpQ(-q.m_Y, q.m_X);
    const double d = q.GetScalarProductWith(perpP);
    if (std::fabs(d) < e)
    {
        if (std::fabs(w.GetScalarProductWith(perpP)) >= e)
            return false;
        const double wq = w.GetScalarProductWith(q);
        if (wq >= 0)
        {
            u = 0;
            t = wq / qq;
            return true;
        }
        const double wp = -w.GetScalarProductWith(p);
        if (wp >= 0)
        {
            t = 0;
            u = wp / pp;
            return true;
        }
        return false;
    }
    t = w.GetScalarProductWith(perpP) / d;
    u = w.GetScalarProductWith(perpQ) / d;
    return t >= 0 && u >= 0;
}

Arc GetTangentJoinArc_G(const Arc& a1, const Arc& a2, const Unit& accuracy)
{
    const Point& e = a1.GetEnd();
    const Point& s = a2.GetStart();
    const Vector tangent = a1.GetEndTangentVector().GetResized(Unit(1));
    // An end exactly on the tangent line counts as within the accuracy of it,
    // so that accuracy 0 never asks the tangent constructor for a straight arc.
    if (std::fabs((s - e).GetVectorProductWith(tangent)) <= accuracy.GetValue())
        return Arc(e, s);
    return Arc(Segment(e, s), tangent.GetAzimuth());
}

std::vector<Arc> GetMitreJoint_G(const Unit& d, double x, const Arc& a1, const Arc& a2,
                                 const Unit& accuracy)
{
    const Point& e = a1.GetEnd();
    const Point& s = a2.GetStart();
    const Vector t1 = a1.GetEndTangentVector();
    const Vector t2 = a2.GetStartTangentVector();
    const std::vector<Arc> bevel{Arc(e, s)};
    if (x == 0)
        return bevel;
    // The mitre point where the two tangent rays meet.
    const auto mitre = [&]() -> std::vector<Arc>
    {
        double t = 0, u = 0;
        if (!IntersectRays_G(accuracy, e, t1, s, -t2, t, u))
            return bevel;
        const Point p = e + t1 * t;
        return {Arc(e, p), Arc(p, s)};
    };
    if (x < 0)
        return mitre();
    const double h = GetHalfAngle(t1, -t2);
    const double sinH = std::sin(h);
    const double cosH = std::cos(h);
    const double dd = d.GetValue();
    double b = x;
    if (sinH >= k_MitreAngleLimit)
    {
        if (!(x < dd / sinH))
            return mitre();
        if (x < sinH * dd)
            return bevel;
        if (!(cosH > k_MitreAngleLimit))
            return mitre();
        b = (x - sinH * dd) / cosH;
    }
    if (!(b > 0))
        return mitre();
    // The cut at the limit: both legs extended by b.
    const Point l = e + t1.GetResized(Unit(b));
    const Point m = s + (-t2).GetResized(Unit(b));
    if (!(l.GetDistanceSquareTo(m).GetValue() > accuracy.GetValue() * accuracy.GetValue()))
        return mitre();
    return {Arc(e, l), Arc(l, m), Arc(m, s)};
}

Segment GetClippedJointSegment_G(const Unit& d, double x, const Unit& accuracy, const Arc& a1,
                                 const Arc& a2)
{
    const Point& e = a1.GetEnd();
    const Point& s = a2.GetStart();
    const Segment fallback(e, s);
    if (a1.GetHeight() != 0 || a2.GetHeight() != 0)
        return fallback;
    const std::vector<Arc> m = GetMitreJoint_G(d, -1, a1, a2, accuracy);
    if (m.size() != 2)
        return fallback;
    const Point p = m.front().GetEnd();
    const Vector back = e - p;
    const Vector ahead = s - p;
    if (back.IsNull() || ahead.IsNull())
        return fallback;
    const double h = GetHalfAngle(back, ahead);
    const double sinH = std::sin(h);
    const double cosH = std::cos(h);
    if (!(sinH >= k_ClipAngleLimit && cosH >= k_ClipAngleLimit))
        return fallback;
    const double dd = d.GetValue();
    const double l = ((2 * dd) / sinH) * x / cosH;
    const double toStart = p.GetDistanceSquareTo(a1.GetStart()).GetValue();
    const double toEnd = p.GetDistanceSquareTo(a2.GetEnd()).GetValue();
    if (!(l * l <= k_ClipLengthShare * toStart && l * l <= k_ClipLengthShare * toEnd))
        return fallback;
    const double legs = (dd * cosH / sinH) * (dd * cosH / sinH);
    if ((legs <= toStart && legs <= toEnd) || x <= k_ClipSmallFactor)
        return Segment(p + back.GetResized(Unit(l)), p + ahead.GetResized(Unit(l)));
    return fallback;
}

std::vector<Arc> GetOffsetJoint_G(int type, const Unit& distance, double x, const Arc& a1,
                                  const Arc& a2, const Unit& accuracy)
{
    std::vector<Arc> ret;
    if (a1.GetEnd() == a2.GetStart())
        return ret;
    const Unit d = distance.GetAbs();
    switch (type)
    {
    case 0:
        ret.push_back(GetTangentJoinArc_G(a1, a2, accuracy));
        break;
    case 1:
        ret.push_back(Arc(a1.GetEnd(), a2.GetStart()));
        break;
    case 2:
        ret = GetMitreJoint_G(d, x, a1, a2, accuracy);
        break;
    case 3:
        ret.push_back(Arc(GetClippedJointSegment_G(d, x, accuracy, a1, a2), k_NullUnit));
        break;
    default:
        KS_ASSERT(!"There is something to do here!");
        return ret;
    }
    KS_ASSERT(!ret.empty());
    // The reported text keeps its spaces.
    // clang-format off
    KS_ASSERT(IsPolyArcSequence_G (ret, k_Open));
    // clang-format on
    return ret;
}

base::Result_T<std::pair<Arc, Arc>> TrimOffsetArcPair_G(const Arc& a1, const Arc& a2,
                                                        const Unit& distance, const Unit& accuracy,
                                                        bool& needs_joint)
{
    needs_joint = false;
    if (a1.GetEnd().IsEqualTo(a2.GetStart(), accuracy))
    {
        std::vector<Arc> glued{a1};
        AppendToPolyArcSequence_G(glued, a2);
        // An exact point is not appended: it stands at a1's end.
        return std::make_pair(a1, glued.size() == 2 ? glued.back() : Arc(a1.GetEnd()));
    }
    needs_joint = NeedsOffsetJoint_G(a1, a2, distance);
    if (needs_joint)
        return {};
    Point x;
    if (!GetNearestIntersection_G(a1, a2, x, accuracy))
        return {};
    // Arcs that only come within the accuracy of each other meet at the middle
    // of their shortest link, off both circles: each is cut at its own closest
    // point, and the append that follows closes the gap.
    const bool exact = a1.IntersectsWith(a2, Unit(0));
    const std::vector<Arc> p1 = a1.Split(std::vector<Point>{exact ? x : a1.GetProjection(x)});
    const std::vector<Arc> p2 = a2.Split(std::vector<Point>{exact ? x : a2.GetProjection(x)});
    if (p1.front().GetEnd().IsEqualTo(p2.back().GetStart(), accuracy))
        return std::make_pair(p1.front(), p2.back());
    if (p1.size() == 1 && p2.size() == 2)
    {
        // The crossing lies at a1's start: nothing of a1 is left.
        if (a1.GetStart().IsEqualTo(x, accuracy))
            return std::make_pair(Arc(a1.GetStart()), p2.back());
        return {};
    }
    if (p2.size() == 1 && p1.size() == 2)
    {
        if (a2.GetEnd().IsEqualTo(x, accuracy))
            return std::make_pair(p1.front(), Arc(a2.GetEnd()));
        return {};
    }
    return {};
}

bool JoinOffsetArcs_G(const std::vector<Arc>& arcs, const Unit& distance, const Unit& accuracy,
                      OpenClosed open_closed, int type, double x, std::vector<Arc>& out)
{
    out.clear();
    if (arcs.empty())
        return false;
    const std::size_t n = arcs.size();
    if (n == 1 && arcs.front().GetStart().IsEqualTo(arcs.front().GetEnd(), accuracy))
    {
        out.push_back(arcs.front());
        return true;
    }
    out.reserve(n * GetReservePerArc(type));
    std::vector<int> connectors;
    Arc cur = arcs.front();
    // Closed, the last joint runs from the last arc to the first output arc,
    // so that the first arc is trimmed too.
    const std::size_t joints = open_closed == k_Closed ? n : n - 1;
    for (std::size_t i = 0; i < joints; ++i)
    {
        Arc next;
        if (i + 1 < n)
            next = arcs[i + 1];
        else if (n == 1)
            next = arcs.front();
        else if (out.empty())
            break; // nothing left to close with: the output stays empty
        else
            next = out.front();
        if (next.IsPoint(accuracy))
            continue;
        if (cur.IsPoint(accuracy))
        {
            cur = next;
            continue;
        }
        bool needs_joint = false;
        const base::Result_T<std::pair<Arc, Arc>> trimmed =
            TrimOffsetArcPair_G(cur, next, distance, accuracy, needs_joint);
        if (trimmed.m_Success)
        {
            ExtendPolyArcSequence_G(out, trimmed.m_Value.first);
            cur = trimmed.m_Value.second;
            // A second arc trimmed away: its predecessor meets the next arc.
            if (cur.IsPoint(accuracy) && !out.empty())
            {
                cur = out.back();
                out.pop_back();
            }
            continue;
        }
        if (needs_joint)
        {
            const std::vector<Arc> joint = GetOffsetJoint_G(type, distance, x, cur, next, accuracy);
            // The clipped joint may cut into both arcs.
            if (type == 3 && !joint.empty())
            {
                cur = cur.GetSubArc(cur.GetStart(), joint.front().GetStart());
                next = next.GetSubArc(joint.back().GetEnd(), next.GetEnd());
            }
            ExtendPolyArcSequence_G(out, cur);
            for (const Arc& a : joint)
                ExtendPolyArcSequence_G(out, a);
            cur = next;
            continue;
        }
        Arc connector;
        if (type == 0)
        {
            connector = GetTangentJoinArc_G(cur, next, accuracy);
        }
        else
        {
            connector = Arc(cur.GetEnd(), next.GetStart());
            connectors.push_back(static_cast<int>(out.size()) + 1);
        }
        ExtendPolyArcSequence_G(out, cur);
        ExtendPolyArcSequence_G(out, connector);
        cur = next;
    }
    if (open_closed == k_Open)
    {
        ExtendPolyArcSequence_G(out, cur);
    }
    else if (!out.empty())
    {
        out.front() = cur;
        SealClosedChain(out);
    }
    RemoveOffsetLoops_G(out, connectors, accuracy, open_closed);
    base::Result_T<std::vector<Arc>> merged = MergePolyArcSequence_G(out, open_closed, accuracy);
    if (merged.m_Success)
        out.swap(merged.m_Value);
    // A chain that could not be closed is no result: reported, and the caller
    // falls back as for a failed offset.
    if (!KS_ASSERT_TEXT(IsPolyArcSequence_G(out, open_closed),
                        "IsPolyArcSequence_G (ret, open_or_closed)"))
    {
        out.clear();
        return false;
    }
    return true;
}

bool RemoveOffsetLoops_G(std::vector<Arc>& arcs, const std::vector<int>& indices,
                         const Unit& accuracy, OpenClosed open_closed)
{
    const int n = static_cast<int>(arcs.size());
    // In a closed chain of three arcs or fewer the arcs two places away are
    // neighbours, or the arc itself, and always meet it.
    if (indices.empty() || (open_closed == k_Closed && n < 4))
        return true;
    for (const int t : indices)
    {
        if (t < 0 || t >= n)
            continue;
        int i = t - 2;
        if (open_closed == k_Closed && i < 0)
            i += n;
        if (i >= 0 && arcs[t].IntersectsWith(arcs[i], accuracy))
        {
            CutLoop(arcs, i, (i + 1) % n, t, accuracy);
            continue;
        }
        int j = t + 2;
        if (open_closed == k_Closed && j >= n)
            j -= n;
        if (j < n && arcs[t].IntersectsWith(arcs[j], accuracy))
            CutLoop(arcs, t, (j + n - 1) % n, j, accuracy);
    }
    return true;
}

bool OffsetPolyArcSequence_G(const std::vector<Arc>& arcs, const Unit& width, int type, double x,
                             const Unit& accuracy, int side, std::vector<Arc>& out)
{
    KS_ASSERT(width >= 0);
    out.clear();
    if (arcs.empty())
        return false;
    // Side 1 of no width is the chain walked backwards, as for any width.
    if (width == 0)
    {
        out = side == 0 ? arcs : GetReversedPolyArcSequence_G(arcs);
        return true;
    }
    const Unit half = width * 0.5;
    std::vector<Arc> offsets;
    offsets.reserve(arcs.size());
    const auto add = [&](const Arc& a)
    {
        const base::Result_T<Arc> o = a.GetOffset(half, accuracy);
        if (o.m_Success)
            offsets.push_back(o.m_Value);
    };
    if (side == 0)
    {
        for (const Arc& a : arcs)
            add(a);
    }
    else
    {
        for (auto it = arcs.rbegin(); it != arcs.rend(); ++it)
            add(it->GetReversed());
    }
    if (offsets.empty())
        return false;
    return JoinOffsetArcs_G(offsets, half, accuracy, k_Open, type, x, out);
}

bool ThickenPolyArc_G(const PolyArc& polyarc, const Unit& distance, const Unit& accuracy, int type,
                      double x, std::vector<Arc>& out)
{
    out.clear();
    if (polyarc.empty() || distance == 0)
        return false;
    std::vector<Arc> offsets;
    offsets.reserve(static_cast<std::size_t>(polyarc.size()));
    const PolyArcIterator end = polyarc.End();
    for (PolyArcIterator it = polyarc.Begin(RangeFilter()); it != end; ++it)
    {
        const base::Result_T<Arc> o = it->GetOffset(distance, accuracy);
        if (o.m_Success)
            offsets.push_back(o.m_Value);
    }
    if (offsets.empty())
        return false;
    return JoinOffsetArcs_G(offsets, distance, accuracy, k_Closed, type, x, out);
}
} // namespace geom
