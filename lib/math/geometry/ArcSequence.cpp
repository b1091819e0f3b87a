// Arc sequences: the chain test, appends, reversal, merging, snapping of arc
// pairs and the splitting of one arc at points.
//
// Joints are compared exactly: a merge or a split keeps every joint point it
// does not remove as a copy of the stored point.
#include "math/geometry/ArcSequence.h"

#include "containers/PointTree.h"
#include "kscore/Assert.h"
#include "math/geometry/Arc.h"
#include "math/geometry/ArcDetail.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/GeomStl.h"

#include <algorithm>
#include <cstddef>

namespace geom
{
namespace
{
bool IsPointArc(const Arc& arc)
{
    return arc.IsPoint(0);
}

bool KeepsEnds(const Arc& merged, const Arc& a1, const Arc& a2)
{
    return merged.GetStart() == a1.GetStart() && merged.GetEnd() == a2.GetEnd();
}

// Points in the sweep, ordered along the arc and framed by its ends, without
// exact repeats.
std::vector<Point> GetCutEnds(const Arc& arc, std::vector<Point> cuts)
{
    // Each rate once, as the sort key.
    std::vector<std::pair<double, Point>> keyed;
    keyed.reserve(cuts.size());
    for (const Point& p : cuts)
        keyed.emplace_back(detail::GetRateInSweep(arc, p), p);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Point> ends;
    ends.reserve(keyed.size() + 2);
    ends.push_back(arc.GetStart());
    for (const auto& k : keyed)
        ends.push_back(k.second);
    ends.push_back(arc.GetEnd());
    RemoveAdjacentDuplicates_G(ends);
    return ends;
}

// One piece per pair of consecutive ends, around the arc's centre; pieces no
// higher than `flat` become straight.
std::vector<Arc> GetPieces(const Arc& arc, const std::vector<Point>& ends, const Unit* flat)
{
    KS_ASSERT(ends.front() == arc.GetStart() && ends.back() == arc.GetEnd());
    const Point center = arc.GetCenter();
    const Direction direction = arc.GetDirection();
    std::vector<Arc> ret;
    ret.reserve(ends.size() - 1);
    for (std::size_t j = 0; j + 1 < ends.size(); ++j)
    {
        Arc a(Segment(ends[j], ends[j + 1]), direction, center);
        if (flat && a.GetHeight().GetAbs() <= *flat)
            a = Arc(Segment(ends[j], ends[j + 1]), k_NullUnit);
        KS_ASSERT(a.GetStart() == ends[j] && a.GetEnd() == ends[j + 1]);
        if (flat)
        {
            // The reported text keeps its spaces.
            // clang-format off
            KS_ASSERT(!a.IsCircumference (NULL));
            // clang-format on
        }
        ret.push_back(a);
    }
    KS_ASSERT(ret.front().GetStart() == arc.GetStart());
    KS_ASSERT(ret.back().GetEnd() == arc.GetEnd());
    return ret;
}
} // namespace

bool IsPolyArcSequence_G(const std::vector<Arc>& arcs, OpenClosed open_closed)
{
    if (arcs.empty())
        return true;
    for (std::size_t i = 0; i + 1 < arcs.size(); ++i)
    {
        if (arcs[i].GetEnd() != arcs[i + 1].GetStart())
            return false;
    }
    return open_closed != k_Closed || arcs.back().GetEnd() == arcs.front().GetStart();
}

std::vector<Arc> SegmentsToArcs_G(const std::vector<Segment>& segments)
{
    std::vector<Arc> ret;
    ret.reserve(segments.size());
    for (const Segment& s : segments)
        ret.emplace_back(s, k_NullUnit);
    return ret;
}

void AppendToPolyArcSequence_G(std::vector<Arc>& to, const Arc& arc)
{
    // The reported text keeps its spaces.
    // clang-format off
    KS_ASSERT(IsPolyArcSequence_G (to, k_Open));
    // clang-format on
    ExtendPolyArcSequence_G(to, arc);
}

void AppendToPolyArcSequence_G(std::vector<Arc>& to, const std::vector<Arc>& arcs)
{
    // clang-format off
    KS_ASSERT(IsPolyArcSequence_G (to, k_Open));
    // clang-format on
    to.reserve(to.size() + arcs.size());
    for (const Arc& a : arcs)
        ExtendPolyArcSequence_G(to, a);
}

void ExtendPolyArcSequence_G(std::vector<Arc>& to, const Arc& arc)
{
    if (IsPointArc(arc))
        return;
    if (!to.empty() && to.back().GetEnd() != arc.GetStart())
    {
        to.emplace_back(Segment(to.back().GetEnd(), arc.GetEnd()), arc.GetHeight());
        return;
    }
    to.push_back(arc);
}

std::vector<Arc> GetReversedPolyArcSequence_G(const std::vector<Arc>& arcs)
{
    std::vector<Arc> ret;
    ret.reserve(arcs.size());
    for (auto it = arcs.rbegin(); it != arcs.rend(); ++it)
        ret.push_back(it->GetReversed());
    return ret;
}

base::Result_T<Arc> MergeArcs_G(const Arc& a1, const Arc& a2, const Unit& accuracy)
{
    KS_ASSERT(a1.GetEnd() == a2.GetStart());
    const bool straight1 = a1.GetHeight().GetAbs() <= accuracy;
    const bool straight2 = a2.GetHeight().GetAbs() <= accuracy;
    if (straight1 && straight2)
    {
        const base::Result_T<Segment> j =
            JoinSegments_G(a1.GetStartEndSegment(), a2.GetStartEndSegment(), accuracy);
        if (!j.m_Success)
            return {};
        return Arc(j.m_Value, k_NullUnit);
    }
    KS_ASSERT(a1.GetHeight().GetAbs() < k_InfiniteUnit);
    KS_ASSERT(a2.GetHeight().GetAbs() < k_InfiniteUnit);
    const Unit bound = accuracy + accuracy.GetEpsilon();
    if (a1.GetStart().IsEqualTo(a2.GetEnd(), accuracy))
    {
        // A full circle cannot replace two arcs whose outer ends differ: it
        // would break one of the joints around them.
        if (a1.GetStart() != a2.GetEnd())
            return {};
        const Arc& carrier = straight1 ? a2 : a1;
        const Arc& other = straight1 ? a1 : a2;
        // Placed exactly at a1's start, so that both outer joints stay exact.
        const Circumference circ = carrier.GetCircumference();
        const Point& start = a1.GetStart();
        const Unit diameter = circ.GetRadius() * 2;
        const Arc full(Segment(start, start),
                       carrier.GetDirection() == k_CCW ? -diameter : diameter,
                       Vector(start, circ.GetCenter()).GetAzimuth());
        if (!(full.GetDistanceTo(other.GetMiddlePoint(), bound) < accuracy))
            return {};
        return full;
    }
    const Segment chord(a1.GetStart(), a2.GetEnd());
    if (a1.GetBBox().GetMaxSize() <= accuracy.GetValue())
        return Arc(chord, a2.GetHeight());
    if (a2.GetBBox().GetMaxSize() <= accuracy.GetValue())
        return Arc(chord, a1.GetHeight());
    const Point& joint = a1.GetEnd();
    const bool straight = chord.Contains(joint, accuracy) ||
                          Segment(a1.GetStart(), joint).Contains(a2.GetEnd(), accuracy) ||
                          Segment(a2.GetEnd(), joint).Contains(a1.GetStart(), accuracy);
    const Arc candidate =
        straight ? Arc(chord, k_NullUnit) : Arc(a1.GetStart(), joint, a2.GetEnd());
    KS_ASSERT(candidate.GetHeight().GetAbs() < k_InfiniteUnit);
    if (!(candidate.GetDistanceTo(a1.GetMiddlePoint(), bound) < accuracy))
        return {};
    if (!(candidate.GetDistanceTo(a2.GetMiddlePoint(), bound) < accuracy))
        return {};
    return candidate;
}

base::Result_T<std::vector<Arc>>
MergePolyArcSequence_G(const std::vector<Arc>& arcs, OpenClosed open_closed, const Unit& accuracy)
{
    // clang-format off
    KS_ASSERT(IsPolyArcSequence_G (arcs, open_closed));
    // clang-format on
    base::Result_T<std::vector<Arc>> ret(false, arcs);
    if (arcs.size() < 2)
        return ret;
    ret.m_Value.clear();
    ret.m_Value.reserve(arcs.size());
    Arc cur_arc = arcs.front();
    Unit budget = accuracy;
    const Unit twice = accuracy * 2;
    // A merge counts only where the merged arc starts and ends exactly where
    // the pair did.
    const auto merge = [](const Arc& a1, const Arc& a2, const Unit& b) -> base::Result_T<Arc>
    {
        if (b < 0)
            return {};
        const base::Result_T<Arc> m = MergeArcs_G(a1, a2, b);
        if (!m.m_Success || !KeepsEnds(m.m_Value, a1, a2))
            return {};
        return m;
    };
    for (auto i = arcs.begin() + 1; i != arcs.end(); ++i)
    {
        // The output grows by whole arcs whose joints were checked when they
        // went in, so the newest joint is the only one to check again.
        KS_ASSERT_TEXT(ret.m_Value.empty() || ret.m_Value.back().GetEnd() == cur_arc.GetStart(),
                       "IsPolyArcSequence_G (ret.m_Value, k_Open)");
        KS_ASSERT(cur_arc.GetEnd() == i->GetStart());
        const base::Result_T<Arc> m = merge(cur_arc, *i, budget);
        if (m.m_Success)
        {
            const Point joint = cur_arc.GetEnd();
            cur_arc = m.m_Value;
            budget -= cur_arc.GetDistanceTo(joint, twice);
            ret.m_Success = true;
            continue;
        }
        ret.m_Value.push_back(cur_arc);
        cur_arc = *i;
        budget = accuracy;
    }
    KS_ASSERT(ret.m_Value.empty() || ret.m_Value.back().GetEnd() == cur_arc.GetStart());
    ret.m_Value.push_back(cur_arc);
    // clang-format off
    KS_ASSERT(IsPolyArcSequence_G (ret.m_Value, open_closed));
    // clang-format on
    std::vector<Arc>& out = ret.m_Value;
    if (open_closed == k_Closed && out.size() > 1)
    {
        const base::Result_T<Arc> m = merge(out.back(), out.front(), budget);
        if (m.m_Success)
        {
            out.front() = m.m_Value;
            out.pop_back();
            ret.m_Success = true;
        }
    }
    // clang-format off
    KS_ASSERT(IsPolyArcSequence_G (ret.m_Value, open_closed));
    // clang-format on
    return ret;
}

std::pair<Arc, Arc> SnapArcPairEnds_G(const std::pair<Arc, Arc>& arcs, const Unit& accuracy)
{
    std::pair<Arc, Arc> ret = arcs;
    for (int k = 0; k < 2; ++k)
    {
        const Point p = k == 0 ? ret.first.GetStart() : ret.first.GetEnd();
        if (p.IsEqualTo(ret.second.GetStart(), accuracy) ||
            p.IsEqualTo(ret.second.GetEnd(), accuracy))
        {
            ret.first = ret.first.GetSnapped(p, accuracy);
            ret.second = ret.second.GetSnapped(p, accuracy);
        }
    }
    return ret;
}

std::vector<Arc> Arc::Split(const std::vector<Point>& points) const
{
    if (points.empty())
        return {*this};
    if (GetHeight() == 0)
        return SegmentsToArcs_G(GetStartEndSegment().Split(points));
    std::vector<Point> cuts;
    cuts.reserve(points.size());
    for (const Point& p : points)
    {
        if (IsInSweep(p, 0))
            cuts.push_back(p);
    }
    const std::vector<Point> ends = GetCutEnds(*this, std::move(cuts));
    // No point inside the arc: the arc itself, not a rebuilt copy.
    if (ends.size() <= 2)
        return {*this};
    return GetPieces(*this, ends, nullptr);
}

base::Result_T<std::vector<Arc>> Arc::Split(const PointTree& tree, const Unit& accuracy) const
{
    const Box box = GetExpandedBBox_T(GetBBox(), accuracy);
    if (!box.IntersectsWith(tree.GetBBox()) || !HasPointOnArc(tree, accuracy))
        return {};
    if (GetHeight().GetAbs() <= accuracy * 0.5)
    {
        const base::Result_T<std::vector<Segment>> s = GetStartEndSegment().Split(tree, accuracy);
        if (!s.m_Success)
            return {};
        return SegmentsToArcs_G(s.m_Value);
    }
    const Unit bound = accuracy * 2 + accuracy.GetEpsilon();
    std::vector<Point> cuts;
    for (PointTree::Iterator it = tree.Find(box, base::k_SkipOutside); it != tree.End(); ++it)
    {
        const Point& p = *it;
        if (box.Contains(p) && IsOnArc(p, accuracy) && GetDistanceTo(p, bound) <= accuracy &&
            IsInSweep(p, 0))
            cuts.push_back(p);
    }
    if (cuts.empty())
        return {};
    const std::vector<Point> ends = GetCutEnds(*this, std::move(cuts));
    if (ends.size() == 1)
        return std::vector<Arc>{*this};
    // Cuts only at the ends leave the arc whole.
    if (ends.size() == 2)
        return {};
    std::vector<Arc> ret = GetPieces(*this, ends, &accuracy);
    // clang-format off
    KS_ASSERT(IsPolyArcSequence_G (ret, k_Open));
    // clang-format on
    if (ret.size() == 1 && ret.front() == *this)
        return {};
    return ret;
}
} // namespace geom
