// Self-intersection, crossing records, snapping, splitting and duplicate merging of poly-arcs.
//
// Terminology. A joint is the point where an arc ends and the next one
// starts; the closing joint is the first arc's start, which the last arc of
// a closed chain (or of an open chain whose ends touch) reaches again. Arcs
// that are consecutive in the chain may meet at their joint only; any other
// meeting is a self-intersection. A twin is an arc equal within the accuracy
// to an earlier arc of the chain, or to its reverse.
#include "kscore/Assert.h"
#include "math/geometry/AvlPolyArcImplementation.h"
#include "math/geometry/PointList.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Segment.h"

#include <algorithm>
#include <vector>

namespace geom
{
namespace
{
using ArcNode = ArcTree::Node;

bool IsBefore(const Point& a, const Point& b)
{
    // Orders by x, then by y, so that equal points end up side by side.
    return a.m_X < b.m_X || (a.m_X == b.m_X && a.m_Y < b.m_Y);
}

void SortAndDropDuplicates(std::vector<Point>& points)
{
    std::sort(points.begin(), points.end(), IsBefore);
    // std::unique drops only adjacent equals, which is why the sort comes first. Points that are
    // merely close survive.
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

// Whether the crossing piece x of arcs a and b (b after a in the chain) is
// more than the meeting of two arcs at their shared joint.
bool BreaksChain(const Arc& x, const Arc& a, const Arc& b, bool b_follows_a, bool closing_pair,
                 const Unit& accuracy)
{
    Point p;
    // A shared piece longer than a point is an overlap, and that counts even between neighbours.
    if (!x.IsPoint(k_NullUnit, &p))
        return true;
    // The meeting must be at an end of both arcs; an end that touches the middle of the other arc
    // counts.
    if (!a.IsEndPoint(p, accuracy) || !b.IsEndPoint(p, accuracy))
        return true;
    // Arcs that share no joint may not touch at all, not even end to end.
    if (!b_follows_a && !closing_pair)
        return true;
    // At a's end only the joint with its follower is allowed. For a from (0,0) to (10,0) and b
    // from (10,0) to (10,10), p is (10,0), the end of a and the start of b, so the pair passes.
    if (p == a.GetEnd() && (!b_follows_a || p != b.GetStart()))
        return true;
    // The same for the closing joint: the last arc may end only where the first one starts. In a
    // chain of two arcs there and back, both flags are set and both joints pass.
    if (p == b.GetEnd() && (!closing_pair || p != a.GetStart()))
        return true;
    return false;
}
} // namespace

bool PolyArc::HasSelfIntersections(const Unit& accuracy) const
{
    // A single arc has no partner to meet. The test also keeps an empty chain from reaching the
    // implementation below.
    if (size() < 2)
        return false;
    const ArcTree& tree = GetImplementation()->GetTree();
    const ArcNode* first = tree.Begin().m_CurrentNode;
    const ArcNode* last = tree.GetLast().m_CurrentNode;
    // Each arc is compared only with later ones, so a pair is seen once and the last arc needs no
    // turn of its own.
    for (ArcTree::Iterator ia = tree.Begin(); ia.m_CurrentNode != last; ++ia)
    {
        const Arc& a = *ia;
        if (a.IsPoint(accuracy))
            continue;
        // Only the arcs after a whose subtrees meet a's grown box are visited.
        const RangeFilter near(a.GetBBox().GetExpanded(accuracy), base::k_SkipOutside);
        // The inner walk starts on a itself but carries the filter around a, so the first step
        // below leads to a later arc.
        AvlPolyArcIteratorImplementation ib(
            this, GetImplementationHandle(),
            ArcTree::Iterator(static_cast<const ArcTree::Iterator::ParentClass&>(ia), near));
        for (++ib; ib.m_CurrentNode; ++ib)
        {
            const Arc& b = *ib;
            // The yes-or-no test comes first, so crossing pieces are worked out only for pairs
            // that really meet.
            if (b.IsPoint(accuracy) || !a.IntersectsWith(b, accuracy))
                continue;
            const bool b_follows_a = ia.m_CurrentNode->GetNext() == ib.m_CurrentNode;
            // The chain's mode is not asked, so the ends of an open chain may touch as well.
            const bool closing_pair = ia.m_CurrentNode == first && ib.m_CurrentNode == last;
            for (const Arc& x : IntersectionsToArcs_G(a.GetIntersections(b, accuracy)))
            {
                if (BreaksChain(x, a, b, b_follows_a, closing_pair, accuracy))
                    return true;
            }
        }
    }
    return false;
}

std::vector<ArcCrossing> PolyArc::GetArcCrossings(const Arc& a, const Unit& accuracy) const
{
    std::vector<ArcCrossing> crossings;
    // The box is grown so that arcs which come within the accuracy of a, without reaching its own
    // box, are still visited.
    const Box query = a.GetBBox().GetExpanded(accuracy);
    if (empty() || !GetBBox().IntersectsWith(query))
        return crossings;
    for (PolyArcIterator it = Begin(query), end = End(); it != end; ++it)
    {
        for (const Arc& x : IntersectionsToArcs_G(it->GetIntersections(a, accuracy)))
            crossings.push_back(ArcCrossing{x, true, it, PolyArcIterator()});
    }
    return crossings;
}

std::vector<ArcCrossing> PolyArc::GetCrossings(const PolyArc& other, const Unit& accuracy) const
{
    std::vector<ArcCrossing> crossings;
    if (empty() || other.empty())
        return crossings;
    // This chain is walked in full; the pruning by boxes happens inside the other chain's
    // GetArcCrossings.
    for (PolyArcIterator it = Begin(RangeFilter()), end = End(); it != end; ++it)
    {
        // In r the first iterator stands on the other chain's arc. It becomes the second one here,
        // so the first always belongs to this chain.
        for (const ArcCrossing& r : other.GetArcCrossings(*it, accuracy))
            crossings.push_back(ArcCrossing{r.m_Arc, it->HasSameDirectionAs(*r.m_FirstIterator), it,
                                            r.m_FirstIterator});
    }
    return crossings;
}

std::vector<ArcCrossing> PolyArc::GetSelfCrossings(const Unit& accuracy) const
{
    std::vector<ArcCrossing> kept;
    // Crossing the chain with itself yields each pair in both orders and each arc with itself; the
    // order test below keeps one of them. It may compare the iterators because both walk this
    // chain's tree.
    for (const ArcCrossing& r : GetCrossings(*this, accuracy))
    {
        // Each pair of arcs once, and no arc with itself.
        if (!(r.m_FirstIterator < r.m_SecondIterator))
            continue;
        Point p;
        // Only a meeting in a single point can be an ordinary joint; longer overlaps are kept,
        // also between neighbours.
        if (r.m_Arc.IsPoint(k_NullUnit, &p))
        {
            // The first iterator comes from an unfiltered walk, so its cyclic next is the true
            // chain successor. With arcs (0,0) to (10,0) and (10,0) to (10,10), the point (10,0)
            // is the second arc's start and is dropped.
            if (r.m_FirstIterator.GetCyclicNext() == r.m_SecondIterator &&
                p.IsEqualTo(r.m_SecondIterator->GetStart(), accuracy))
                continue;
            if (r.m_SecondIterator.GetCyclicNext() == r.m_FirstIterator &&
                p.IsEqualTo(r.m_FirstIterator->GetStart(), accuracy))
                continue;
        }
        kept.push_back(r);
    }
    return kept;
}

std::vector<Point> PolyArc::GetSelfCrossingPoints(const Unit& accuracy) const
{
    std::vector<Point> points;
    // This test stops at the first hit, so a clean chain is spared the full list of crossings.
    if (!HasSelfIntersections(accuracy))
        return points;
    for (const ArcCrossing& r : GetSelfCrossings(accuracy))
    {
        // Both ends are taken because a crossing may be an overlap. For a point crossing they
        // coincide, and the duplicate is dropped below.
        points.push_back(r.m_Arc.GetStart());
        points.push_back(r.m_Arc.GetEnd());
    }
    SortAndDropDuplicates(points);
    points = MergeClosePoints_G(points, accuracy);
    // Merging may leave the points in another order or make some equal, so they are sorted and
    // thinned out once more.
    SortAndDropDuplicates(points);
    return points;
}

bool PolyArc::HasPointOnArcs(const RangeAvlTree<Point>& tree, const Unit& accuracy) const
{
    if (empty() || tree.IsEmpty())
        return false;
    // Only arcs near the box of all the points are visited; the growth keeps those that pass a
    // point within the accuracy.
    for (PolyArcIterator it = Begin(tree.GetBBox().GetExpanded(accuracy)), end = End(); it != end;
         ++it)
    {
        if (it->HasPointOnArc(tree, accuracy))
            return true;
    }
    return false;
}

base::Result_T<PolyArc> PolyArc::GetSnapped(const RangeAvlTree<Point>& tree,
                                            const Unit& accuracy) const
{
    // The failure answer still carries the chain itself, so a caller may use the value without
    // looking at the flag.
    const base::Result_T<PolyArc> unchanged(false, *this);
    if (empty() || tree.IsEmpty() || !HasPointOnArcs(tree, accuracy))
        return unchanged;
    std::vector<Arc> arcs = GetArcs();
    bool changed = false;
    for (Arc& a : arcs)
    {
        const base::Result_T<Arc> snapped = a.GetSnapped(tree, accuracy);
        // A snap that succeeds but gives back an equal arc is no change. If no arc differs, the
        // caller gets the failure answer.
        if (snapped.m_Success && snapped.m_Value != a)
            changed = true;
        // The value is taken after a failed snap too, so GetSnapped has to answer the arc itself
        // in that case.
        a = snapped.m_Value;
    }
    if (!changed)
        return unchanged;
    return base::Result_T<PolyArc>(true, WithArcs(arcs));
}

base::Result_T<PolyArc> PolyArc::SplitAtPoints(const RangeAvlTree<Point>& tree,
                                               const Unit& accuracy) const
{
    const base::Result_T<PolyArc> unchanged(false, *this);
    // This also covers an empty chain and an empty tree, for which HasPointOnArcs answers false.
    if (!HasPointOnArcs(tree, accuracy))
        return unchanged;
    std::vector<Arc> pieces;
    pieces.reserve(static_cast<std::size_t>(size()));
    bool split = false;
    for (const Arc& a : GetArcs())
    {
        const base::Result_T<std::vector<Arc>> cut = a.Split(tree, accuracy);
        if (cut.m_Success)
        {
            split = true;
            pieces.insert(pieces.end(), cut.m_Value.begin(), cut.m_Value.end());
        }
        else
        {
            // An uncut arc goes in at its own place, so the pieces stay in chain order. One arc
            // that was cut is enough for a new chain.
            pieces.push_back(a);
        }
    }
    if (!split)
        return unchanged;
    return base::Result_T<PolyArc>(true, WithArcs(pieces));
}

base::Result_T<PolyArc> PolyArc::SnapDuplicateArcs(const Unit& accuracy) const
{
    const base::Result_T<PolyArc> unchanged(false, *this);
    ArcTree all;
    ArcTree twins;
    bool found = false;
    for (PolyArcIterator it = Begin(RangeFilter()), end = End(); it != end; ++it)
    {
        // At this moment the tree holds only the arcs before this one, so the earliest of a group
        // of equal arcs sets the form the later ones take.
        const base::Result_T<Arc> twin = it->FindEqualIn(all, accuracy);
        if (twin.m_Success)
        {
            twins.PushBack(twin.m_Value);
            // Each chain arc adds exactly one entry here, replaced or not, so the order and number
            // of arcs stay as they were. Later arcs are compared with the replaced form.
            all.PushBack(twin.m_Value);
            found = true;
        }
        else
        {
            all.PushBack(*it);
        }
    }
    if (!found)
        return unchanged;
    std::vector<Arc> arcs;
    arcs.reserve(static_cast<std::size_t>(all.GetSize()));
    // The neighbours are changed by index below, so the tree is copied into a vector first.
    for (ArcTree::Iterator it = all.Begin(); it != all.End(); ++it)
        arcs.push_back(*it);
    const int n = static_cast<int>(arcs.size());
    // Which arcs are twins is decided before any neighbour moves: a twin
    // whose start a re-join has moved must still re-join its next neighbour.
    std::vector<char> is_twin(arcs.size(), 0);
    for (int i = 0; i < n; ++i)
    {
        // The box search only narrows the candidates; equality decides. An earlier arc that equals
        // a twin's value is marked as well, not just the replaced one.
        for (ArcTree::Iterator d = twins.Find(arcs[i].GetBBox(), base::k_SkipOutside);
             d != twins.End(); ++d)
        {
            if (arcs[i].IsEqualTo(*d, k_NullUnit))
            {
                is_twin[i] = 1;
                break;
            }
        }
    }
    const bool closed = GetOpenClosed() == k_Closed;
    for (int i = 0; i < n; ++i)
    {
        if (!is_twin[i])
            continue;
        // Index -1 stands for no neighbour. With four arcs, the one before index 0 is 3 in a
        // closed chain and -1 in an open one.
        const int previous = i > 0 ? i - 1 : (closed ? n - 1 : -1);
        // Replacing an arc may have shifted its ends by up to the accuracy and opened a gap. The
        // previous arc keeps its start and height and gets a new end: (0,0) to (10,0) before a
        // twin that starts at (10,0.01) becomes (0,0) to (10,0.01).
        if (previous >= 0 && previous != i && arcs[previous].GetEnd() != arcs[i].GetStart())
            arcs[previous] = Arc(Segment(arcs[previous].GetStart(), arcs[i].GetStart()),
                                 arcs[previous].GetHeight());
        const int next = i + 1 < n ? i + 1 : (closed ? 0 : -1);
        // The mirror case: the next arc keeps its end and height, and its start moves to the
        // twin's end. A chain of one arc is its own neighbour and is left alone.
        if (next >= 0 && next != i && arcs[next].GetStart() != arcs[i].GetEnd())
            arcs[next] =
                Arc(Segment(arcs[i].GetEnd(), arcs[next].GetEnd()), arcs[next].GetHeight());
    }
    return base::Result_T<PolyArc>(true, WithArcs(arcs));
}
} // namespace geom
