// Segments against the points stored in a point tree: splitting and snapping.
#include "math/geometry/Segment.h"

#include "containers/PointTree.h"
#include "kscore/Assert.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/ProjectionLess.h"

#include <algorithm>
#include <cstddef>

namespace geom
{
// Walks the tree's points in the segment's box grown by the accuracy and stops at the first hit; a
// point at either end counts as well.
bool Segment::HasPointOnSegment(const PointTree& tree, const Unit& accuracy) const
{
    const Box box = GetExpandedBBox_T(*this, accuracy);
    for (PointTree::Iterator it = tree.Find(box, base::k_SkipOutside); it != tree.End(); ++it)
    {
        if (box.Contains(*it) && Contains(*it, accuracy))
            return true;
    }
    return false;
}

// Pieces run through the tree points themselves, not their projections: with accuracy 1, (0, 0) to
// (10, 0) and a stored (4, 0.5) give (0, 0)-(4, 0.5) and (4, 0.5)-(10, 0).
base::Result_T<std::vector<Segment>> Segment::Split(const PointTree& tree,
                                                    const Unit& accuracy) const
{
    const Box box = GetExpandedBBox_T(*this, accuracy);
    if (!box.IntersectsWith(tree.GetBBox()) || !HasPointOnSegment(tree, accuracy))
        return {};
    std::vector<Point> cuts;
    for (PointTree::Iterator it = tree.Find(box, base::k_SkipOutside); it != tree.End(); ++it)
    {
        const Point& p = *it;
        // Contains alone also accepts points slightly beyond an end, such as (-0.5, 0) here; the
        // exact projection test drops them, since such a cut would make a piece run backwards.
        if (box.Contains(p) && p != m_Start && p != m_End && Contains(p, accuracy) &&
            ProjectsInside(p, 0))
            cuts.push_back(p);
    }
    if (cuts.empty())
        return {};
    // Only the inner cuts are sorted; the ends are added afterwards, so they stay outermost
    // whatever the projections.
    std::sort(cuts.begin(), cuts.end(), ProjectionLess(*this));
    cuts.insert(cuts.begin(), m_Start);
    cuts.push_back(m_End);
    RemoveAdjacentDuplicates_G(cuts);
    if (cuts.size() == 1)
        return {};
    std::vector<Segment> pieces;
    pieces.reserve(cuts.size() - 1);
    for (std::size_t i = 1; i < cuts.size(); ++i)
    {
        const Segment s(cuts[i - 1], cuts[i]);
        // The reported text keeps its spaces.
        // clang-format off
        KS_ASSERT(!s.IsPoint (k_NullUnit, NULL));
        // clang-format on
        pieces.push_back(s);
    }
    if (pieces.size() == 1 && pieces.front() == *this)
        return {};
    return pieces;
}

// The ends are looked up independently, so both may land on one tree point and give a point
// segment.
base::Result_T<Segment> Segment::GetSnapped(const PointTree& tree, const Unit& accuracy) const
{
    const base::Result_T<Point> start = m_Start.GetClosestIn(tree, accuracy);
    const base::Result_T<Point> end = m_End.GetClosestIn(tree, accuracy);
    const Segment snapped(start.m_Success ? start.m_Value : m_Start,
                          end.m_Success ? end.m_Value : m_End);
    // Moved means differs exactly.
    return base::Result_T<Segment>(snapped != *this, snapped);
}
} // namespace geom
