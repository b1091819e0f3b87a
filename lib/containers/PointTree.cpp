/*
 * Finds the stored point nearest to a given one within a distance, and drops adjacent repeats from
 * a point list. The search walks the tree's filtered iterator and shrinks that iterator's query
 * box whenever a nearer point turns up, so the subtrees still ahead are pruned harder.
 */
#include "containers/PointTree.h"

#include "math/geometry/Box.h"
#include "math/geometry/GeomConstants.h"
#include "rodude/ksutils/Result_T.h"

namespace geom
{
base::Result_T<Point> Point::GetClosestIn(const PointTree& tree, const Unit& distance) const
{
    Unit best = k_InfiniteUnit;
    // Overflows to +infinity, so no candidate is refused by it at first.
    Area bestSquare = best * best;
    Point bestPoint;
    PointTree::Iterator it =
        tree.Find(Box::FromCenterAndSide(*this, (2 * distance).GetValue()), base::k_SkipOutside);
    for (; it != tree.End(); ++it)
    {
        const Point& q = *it;
        if (GetDistanceSquareTo(q) >= bestSquare)
            continue;
        const Unit d = GetDistanceTo(q, best);
        // The distance limit is inclusive, but a tie with best loses: of equally near points the
        // first in tree order stays.
        if (d < best && d <= distance)
        {
            bestPoint = q;
            best = d;
            bestSquare = d * d;
            // The rest of the walk prunes with the smaller box.
            it.m_Filter.m_QueryBox = Box::FromCenterAndSide(*this, (2 * d).GetValue());
        }
    }
    if (best == k_InfiniteUnit)
        return base::Result_T<Point>(false, Point());
    return base::Result_T<Point>(bestPoint);
}

void RemoveAdjacentDuplicates_G(std::vector<Point>& points)
{
    if (points.empty())
        return;
    // The first point stays, so points[kept - 1] exists from the first round on.
    std::size_t kept = 1;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        const Point& last = points[kept - 1];
        if (points[i].m_X == last.m_X && points[i].m_Y == last.m_Y)
            continue;
        points[kept++] = points[i];
    }
    points.resize(kept);
}
} // namespace geom
