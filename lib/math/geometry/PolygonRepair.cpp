// Self-intersection removal of polygon outlines.
//
// Terminology:
//   crossing point  a point where the outline meets itself other than at the
//                   joint of two consecutive arcs; the outline is cut there
//   natural successor  the arc that follows the current one in the outline
//   loop            a closed chain re-linked from the cut outline that
//                   touches the other loops but crosses none
//   walk            a backward step sequence from a crossing point, along the
//                   loop being built or along the list, that finds where two
//                   chains arriving at the point part
//
// At a crossing point P two passes of the outline meet: C arrives and N
// leaves on one pass, X arrives and F leaves on the other. The loop turns
// from C onto F exactly when the pairs (C, F) and (X, N) do not interleave
// around P:
//
//      N       F
//       ^     ^
//        \   /      pass one  C -> P -> N
//          P        pass two  X -> P -> F
//        /   \      re-linked C -> P -> F and X -> P -> N
//       /     \     (they touch at P but do not cross)
//      X       C
#include "math/geometry/PolygonRepair.h"

#include "kscore/Assert.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/PolyArcIterator.h"
#include "math/geometry/PolygonWithHolesCollection.h"
#include "math/geometry/Vector.h"

#include <climits>
#include <cmath>
#include <iterator>

namespace geom
{
namespace
{
// The factor of the accuracy by which an outline's box is grown before it is
// asked whether it holds another's box: boxes of touching loops coincide up
// to rounding.
constexpr double k_BoxContainmentMargin = 100;

bool IsExactPoint(const Arc& arc)
{
    return arc.GetHeight() == k_NullUnit && arc.GetStart() == arc.GetEnd();
}

// A box with the position of its shape in a vector: the value of the range
// trees that find the shapes whose boxes meet a query.
struct IndexedBox
{
    Box m_Box;
    int m_Index;
    Box GetBBox() const { return m_Box; }
};

template <typename Shape> RangeAvlTree<IndexedBox> MakeBoxTree(const std::vector<Shape>& shapes)
{
    std::vector<IndexedBox> boxes;
    boxes.reserve(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i)
        boxes.push_back(IndexedBox{shapes[i].GetBBox(), static_cast<int>(i)});
    return RangeAvlTree<IndexedBox>(boxes, true);
}

// Where the loop lies against the region: the relation (0 outside, 2
// inside) of the middle point of its first arc, or, while that lies on the
// region's boundary (3), of the next arc's. Loops touch along whole
// stretches, so a loop that starts along another's outline is placed by
// the first arc that leaves it; 3 when every arc lies on the boundary (the
// same loop twice).
template <typename Region>
int LocateLoop(const Polygon& loop, const Region& region, const Unit& accuracy)
{
    const PolyArc& arcs = loop.GetPolyArc();
    for (PolyArcIterator it = arcs.Begin(RangeFilter()), end = arcs.End(); it != end; ++it)
    {
        const int r = region.GetRelationTo(it->GetMiddlePoint(), accuracy);
        if (r != 3)
            return r;
    }
    return 3;
}

// The outline's box, grown by the margin, holds the box strictly.
bool GrownBoxHolds(const Box& outline_box, const Box& box, const Unit& accuracy)
{
    return outline_box.GetExpanded(accuracy * k_BoxContainmentMargin)
               .GetRelationTo(box, k_NullUnit) == 2;
}

// Whether the loop turns from C onto F (rather than N) at a crossing; see
// the sketch above. F and N leave the end of the loop's last arc C.
bool TakesFoundArc(const std::vector<Arc>& loop, const ArcList& list, int n_node, int f_node,
                   const Unit& accuracy)
{
    const Arc& c = loop.back();
    const bool first = IsArcBetween_G(c.GetReversed(), list[n_node], list[f_node], accuracy);
    int loop_cursor = ArcList::k_NoNode;
    int loop_index = static_cast<int>(loop.size()) - 1;
    int other_cursor = f_node;
    int other_index = -1;
    Arc a = c;
    Arc x = GetPreviousArc_G(loop, other_cursor, n_node, other_index, list);
    Arc b = list[f_node];
    // The two arriving chains may share a stretch of outline: the choice is
    // made where they part. Two chains that never part (identical closed
    // chains) are stopped after every arc has been seen once.
    const int bound = static_cast<int>(loop.size()) + list.size();
    for (int steps = 0; a.IsEqualTo(x, k_NullUnit); ++steps)
    {
        if (!KS_ASSERT(steps < bound))
            break;
        b = a;
        a = GetPreviousArc_G(loop, loop_cursor, n_node, loop_index, list);
        x = GetPreviousArc_G(loop, other_cursor, n_node, other_index, list);
    }
    const bool second = IsArcBetween_G(a.GetReversed(), x.GetReversed(), b, accuracy);
    return second == first;
}
} // namespace

bool ArcList::EntryLess::operator()(const std::pair<Point, int>& a,
                                    const std::pair<Point, int>& b) const
{
    if (a.first.m_X != b.first.m_X)
        return a.first.m_X < b.first.m_X;
    if (a.first.m_Y != b.first.m_Y)
        return a.first.m_Y < b.first.m_Y;
    return a.second < b.second;
}

ArcList::ArcList(const std::vector<Arc>& arcs)
    : m_Arcs(arcs), m_Next(arcs.size()), m_Previous(arcs.size()),
      m_Size(static_cast<int>(arcs.size()))
{
    for (int i = 0; i < m_Size; ++i)
    {
        m_Next[Index(i)] = i + 1 < m_Size ? i + 1 : k_NoNode;
        m_Previous[Index(i)] = i - 1;
        m_Starts.emplace_hint(m_Starts.end(), arcs[Index(i)].GetStart(), i);
        m_Ends.emplace_hint(m_Ends.end(), arcs[Index(i)].GetEnd(), i);
    }
    if (m_Size > 0)
    {
        m_First = 0;
        m_Last = m_Size - 1;
    }
}

int ArcList::GetCyclicNext(int node) const
{
    const int next = GetNext(node);
    return next == k_NoNode ? m_First : next;
}

int ArcList::GetCyclicPrevious(int node) const
{
    const int previous = GetPrevious(node);
    return previous == k_NoNode ? m_Last : previous;
}

void ArcList::Remove(int node)
{
    const int previous = m_Previous[Index(node)];
    const int next = m_Next[Index(node)];
    if (previous == k_NoNode)
        m_First = next;
    else
        m_Next[Index(previous)] = next;
    if (next == k_NoNode)
        m_Last = previous;
    else
        m_Previous[Index(next)] = previous;
    m_Starts.erase({m_Arcs[Index(node)].GetStart(), node});
    m_Ends.erase({m_Arcs[Index(node)].GetEnd(), node});
    --m_Size;
}

int ArcList::FindFrom(int cursor, const Point& p, bool by_start) const
{
    const PointIndex& index = by_start ? m_Starts : m_Ends;
    // The entries of p sit together, ordered by node: the nearest before the
    // cursor is the one just below it, and failing that the walk from the
    // last node back meets the greatest first, which is the cursor itself
    // only when nothing else meets p.
    auto it = index.lower_bound({p, cursor});
    if (it != index.begin())
    {
        const auto before = std::prev(it);
        if (before->first == p)
            return before->second;
    }
    it = index.lower_bound({p, INT_MAX});
    if (it != index.begin())
    {
        const auto greatest = std::prev(it);
        if (greatest->first == p)
            return greatest->second;
    }
    return k_NoNode;
}

bool FindArcAtPoint_G(int& cursor, const ArcList& list, const Point& p, bool by_start)
{
    const int found = list.FindFrom(cursor, p, by_start);
    if (found == ArcList::k_NoNode)
        return false;
    cursor = found;
    return true;
}

Arc GetPreviousArc_G(const std::vector<Arc>& loop, int& cursor, int stop, int& index,
                     const ArcList& list)
{
    if (index == -1)
    {
        if (cursor == stop)
        {
            index = static_cast<int>(loop.size()) - 1;
            return loop.back();
        }
        const Point left_start = list[cursor].GetStart();
        cursor = list.GetCyclicPrevious(cursor);
        if (list[cursor].GetEnd() != left_start)
            FindArcAtPoint_G(cursor, list, left_start, false);
        return list[cursor];
    }
    if (index == 0)
    {
        index = -1;
        cursor = list.GetLast();
        return list[cursor];
    }
    --index;
    return loop[static_cast<std::size_t>(index)];
}

bool IsArcBetween_G(const Arc& arc1, const Arc& arc2, const Arc& arc3, const Unit& accuracy)
{
    KS_ASSERT(arc1.GetStart().IsEqualTo(arc2.GetStart(), 0));
    KS_ASSERT(arc1.GetStart().IsEqualTo(arc3.GetStart(), 0));
    const Vector t1 = arc1.GetStartTangentVector();
    const Vector t2 = arc2.GetStartTangentVector();
    const Vector t3 = arc3.GetStartTangentVector();
    // Parallel and pointing the same way.
    const auto along = [&accuracy](const Vector& u, const Vector& v)
    { return u.IsParallelTo(v, accuracy) && !(u.GetScalarProductWith(v) < 0); };
    const double k1 = GetArcCurvature_G(arc1, accuracy);
    const double k2 = GetArcCurvature_G(arc2, accuracy);
    const double k3 = GetArcCurvature_G(arc3, accuracy);
    const bool p12 = along(t1, t2);
    const bool p13 = along(t1, t3);
    const bool p23 = along(t2, t3);
    if (p12 && p13 && p23)
        return (k1 > k2 && k2 > k3) || (k3 > k1 && k1 > k2) || (k2 > k3 && k3 > k1);
    if (p23)
        return k2 > k3;
    if (p13)
        return k3 > k1;
    if (p12)
        return k1 > k2;
    return t1.GetAngleTo(t2, k_CCW) < t1.GetAngleTo(t3, k_CCW);
}

bool RelinkLoops_G(ArcList& list, const RangeAvlTree<Point>& tree, const Unit& accuracy,
                   std::vector<PolyArc>& loops)
{
    bool merge = false;
    // Every pass of either loop takes one node off the list: both end.
    while (!list.empty())
    {
        const Arc start_arc = list[list.GetFirst()];
        list.Remove(list.GetFirst());
        if (IsExactPoint(start_arc))
            continue;
        if (!merge && start_arc.IsPoint(accuracy))
            merge = true;
        std::vector<Arc> loop;
        loop.reserve(static_cast<std::size_t>(list.size()) + 1);
        loop.push_back(start_arc);
        const Point s = start_arc.GetStart();
        bool closed = start_arc.GetEnd() == s;
        int cursor = list.GetFirst();
        while (!closed && !list.empty())
        {
            if (IsExactPoint(list[cursor]))
            {
                const int after = list.GetCyclicNext(cursor);
                list.Remove(cursor);
                cursor = after;
                continue;
            }
            const Point p = loop.back().GetEnd();
            const bool crossing = tree.FindEqual(p) != tree.End();
            const bool natural = list[cursor].GetStart() == p;
            int next = cursor;
            if (crossing || !natural)
            {
                int found = cursor;
                if (!FindArcAtPoint_G(found, list, p, true))
                {
                    KS_ASSERT(!"Failed to re-link in Polygon::RemoveSelfIntersections");
                    return false;
                }
                if (!natural || list[found].IsEqualTo(list[cursor], k_NullUnit) ||
                    TakesFoundArc(loop, list, cursor, found, accuracy))
                    next = found;
            }
            const Arc& arc = list[next];
            loop.push_back(arc);
            if (!merge && arc.IsPoint(accuracy))
                merge = true;
            closed = arc.GetEnd() == s;
            const int after = list.GetCyclicNext(next);
            list.Remove(next);
            cursor = after;
        }
        // A list that runs out before the loop closes held no closed outline:
        // the loop is not handed on as one.
        if (!KS_ASSERT(IsPolyArcSequence_G(loop, k_Closed)))
            return false;
        if (merge)
        {
            const base::Result_T<std::vector<Arc>> merged =
                MergePolyArcSequence_G(loop, k_Closed, accuracy);
            if (merged.m_Success)
                loop = merged.m_Value;
        }
        loops.emplace_back(k_Closed, loop);
    }
    return true;
}

void SplitByOrientation_G(const std::vector<PolyArc>& loops, const Unit& accuracy,
                          std::vector<Polygon>& outers, std::vector<Polygon>& holes)
{
    const double threshold = (accuracy * accuracy).GetValue();
    for (const PolyArc& loop : loops)
    {
        const double area = loop.GetArea().GetValue();
        // A loop of no area at all (a stretch run there and back) bounds
        // nothing, also at accuracy 0.
        if (std::abs(area) < threshold || area == 0)
            continue;
        if (area > 0)
            outers.emplace_back(loop, false);
        else
            holes.emplace_back(loop.GetReversed(), false);
    }
}

void MakePolygonsWithHoles_G(const std::vector<Polygon>& outers, const Unit& accuracy,
                             bool largest_only, std::vector<PolygonWithHoles>& result)
{
    if (outers.size() == 1)
    {
        result.emplace_back(outers.front());
        return;
    }
    if (outers.empty())
        return;
    if (largest_only)
    {
        std::size_t best = 0;
        Area best_area = outers.front().GetArea();
        for (std::size_t i = 1; i < outers.size(); ++i)
        {
            const Area area = outers[i].GetArea();
            if (area > best_area)
            {
                best = i;
                best_area = area;
            }
        }
        result.emplace_back(outers[best]);
        return;
    }
    const RangeAvlTree<IndexedBox> boxes = MakeBoxTree(outers);
    const Unit margin = accuracy * k_BoxContainmentMargin;
    for (std::size_t i = 0; i < outers.size(); ++i)
    {
        const Box box = outers[i].GetBBox();
        bool inside = false;
        for (auto it = boxes.Find(box.GetExpanded(margin), base::k_SkipOutside);
             !inside && it != boxes.End(); ++it)
        {
            const std::size_t j = static_cast<std::size_t>(it->m_Index);
            if (j == i || !GrownBoxHolds(it->m_Box, box, accuracy))
                continue;
            // Of two equal loops the first stays.
            const int r = LocateLoop(outers[i], outers[j], accuracy);
            inside = r == 2 || (r == 3 && j < i);
        }
        if (!inside)
            result.emplace_back(outers[i]);
    }
}

void AssignHoles_G(std::vector<PolygonWithHoles>& polygons, const std::vector<Polygon>& holes,
                   const Unit& accuracy)
{
    if (polygons.empty())
        return;
    const RangeAvlTree<IndexedBox> boxes = MakeBoxTree(polygons);
    const Unit margin = accuracy * k_BoxContainmentMargin;
    for (const Polygon& hole : holes)
    {
        const Box box = hole.GetBBox();
        // The walk meets the outlines in their order: the first that holds
        // the hole takes it.
        for (auto it = boxes.Find(box.GetExpanded(margin), base::k_SkipOutside); it != boxes.End();
             ++it)
        {
            PolygonWithHoles& polygon = polygons[static_cast<std::size_t>(it->m_Index)];
            if (GrownBoxHolds(it->m_Box, box, accuracy) && LocateLoop(hole, polygon, accuracy) == 2)
            {
                polygon.AddHole(hole);
                break;
            }
        }
    }
}

PolygonWithHolesCollection Polygon::RemoveSelfIntersections(const Unit& accuracy, bool largest_only,
                                                            bool skip_holes, bool* changed) const
{
    if (changed)
        *changed = false;
    if (empty())
        return PolygonWithHolesCollection();
    PolyArc outline = m_PolyArc;
    const base::Result_T<PolyArc> cleaned = outline.SnapDuplicateArcs(accuracy);
    if (cleaned.m_Success)
        outline = cleaned.m_Value;
    const std::vector<Point> crossings = outline.GetSelfCrossingPoints(accuracy);
    std::vector<PolyArc> loops;
    if (crossings.empty())
    {
        // Nothing crosses: the outline as it came, not the cleaned one.
        loops.push_back(m_PolyArc);
    }
    else
    {
        const RangeAvlTree<Point> tree(crossings, true);
        const base::Result_T<PolyArc> snapped = outline.GetSnapped(tree, accuracy);
        if (snapped.m_Success)
            outline = snapped.m_Value;
        ArcList list(outline.SplitAtPoints(tree, accuracy).m_Value.GetArcs());
        if (!RelinkLoops_G(list, tree, accuracy, loops))
            return PolygonWithHolesCollection(Polygon(m_PolyArc, true));
        if (changed)
            *changed = true;
    }
    std::vector<Polygon> outers;
    std::vector<Polygon> holes;
    SplitByOrientation_G(loops, accuracy, outers, holes);
    if (changed && !holes.empty())
        *changed = true;
    std::vector<PolygonWithHoles> result;
    MakePolygonsWithHoles_G(outers, accuracy, largest_only, result);
    if (!skip_holes)
        AssignHoles_G(result, holes, accuracy);
    return PolygonWithHolesCollection(result);
}
} // namespace geom
