// An arc looked up in range trees: stored points on it, stored arcs equal to it.
#include "containers/PointTree.h"
#include "containers/RangeAvlTree.h"
#include "math/geometry/Arc.h"

namespace geom
{
bool Arc::HasPointOnArc(const RangeAvlTree<Point>& tree, const Unit& accuracy) const
{
    // Grown by the accuracy, since a point within tolerance of the arc can lie just outside its
    // exact box. The box only preselects; IsOnArc decides.
    const Box q = GetBBox().GetExpanded(accuracy);
    for (RangeAvlTree<Point>::Iterator it = tree.Find(q, base::k_SkipOutside); it != tree.End();
         ++it)
    {
        if (IsOnArc(*it, accuracy))
            return true;
    }
    return false;
}

base::Result_T<Arc> Arc::FindEqualIn(const RangeAvlTree<Arc>& tree, const Unit& accuracy) const
{
    const Box q = GetBBox().GetExpanded(accuracy);
    for (RangeAvlTree<Arc>::Iterator it = tree.Find(q, base::k_SkipOutside); it != tree.End(); ++it)
    {
        if (IsEqualTo(*it, accuracy))
            return *it;
        // An arc stored in the opposite direction also matches, and is returned turned round so
        // that it runs the same way as this one.
        const Arc reversed = it->GetReversed();
        if (IsEqualTo(reversed, accuracy))
            return reversed;
    }
    // With no match the value is this arc itself, so only the false flag tells a miss.
    return base::Result_T<Arc>(false, *this);
}
} // namespace geom
