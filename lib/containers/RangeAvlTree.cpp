#include "containers/RangeAvlTree.h"

int RangeFilter::Test(const geom::Box& cachedBox) const
{
    switch (m_FilterMode)
    {
    case base::k_NoSkip:
        return 2;
    case base::k_SkipOutside:
        return TestSkipOutside(cachedBox);
    case base::k_SkipInside:
        return TestSkipInside(cachedBox);
    default:
        KS_ASSERT(!"This should never happen!");
        return 3;
    }
}

int RangeFilter::TestSkipOutside(const geom::Box& cachedBox) const
{
    return m_QueryBox.IntersectsWith(cachedBox) ? 2 : 0;
}

int RangeFilter::TestSkipInside(const geom::Box& cachedBox) const
{
    // The same rule as the consumers' test of one value: strictly inside.
    // A subtree touching the query box's border from inside may hold values
    // that the consumer keeps, so it must not be pruned; and a subtree whose
    // box is empty holds no value that lies inside anything.
    return cachedBox.GetRelationTo(m_QueryBox, geom::k_NullUnit) == 1 ? 0 : 2;
}
