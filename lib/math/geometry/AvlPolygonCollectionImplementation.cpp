/*
 * Walks the trees behind the polygon collections and stops only at values that the filter accepts.
 * The tree search proposes candidates by subtree boxes, Accept decides on each one exactly, and
 * operator++ repeats the two until a value passes or the tree ends. A state holds a share of the
 * implementation while it stands on a value, and ReleaseAtEnd drops that share when the walk runs
 * out.
 */
#include "math/geometry/AvlPolygonCollectionImplementation.h"

#include "kscore/Assert.h"
#include "math/geometry/AvlPolygonWithHolesCollectionImplementation.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/PolygonWithHoles.h"

namespace geom
{
template <typename V>
AvlCollectionIteratorImplementation_T<V>
AvlCollectionImplementation_T<V>::Begin(const Owner* owner, const RangeFilter& filter) const
{
    return IteratorImplementation(owner, filter);
}

template <typename V>
AvlCollectionIteratorImplementation_T<V>
AvlCollectionImplementation_T<V>::End(const Owner* owner) const
{
    // Passes the tree rather than a handle, so the end state takes no share.
    return IteratorImplementation(owner, m_Tree);
}

template <typename V>
AvlCollectionIteratorImplementation_T<V>::AvlCollectionIteratorImplementation_T(
    const Owner* owner, const RangeFilter& filter)
    : ParentClass(UnfilteredRangeFilter()), m_Owner(owner)
{
    // Leaves m_Impl null, which makes IsDereferenceable answer false.
    if (!owner || !owner->GetImplementation())
        return;
    // The share comes before the search because Accept below asserts IsDereferenceable, which
    // needs m_Impl and compares the position's tree with the one it holds.
    m_Impl = owner->GetImplementationHandle();
    // Assigns only the base part, so m_Owner and the share just taken stay in place.
    static_cast<ParentClass&>(*this) =
        m_Impl.GetData()->GetTree().Find(filter.m_QueryBox, filter.m_FilterMode);
    // The search may stop at a node that fails the exact test; stepping once then runs on to the
    // first value that passes.
    if (ParentClass::m_CurrentNode && !Accept())
        operator++();
    ReleaseAtEnd();
}

template <typename V>
AvlCollectionIteratorImplementation_T<V>::AvlCollectionIteratorImplementation_T(const Owner* owner,
                                                                                const Tree& tree)
    : ParentClass(tree.End(), UnfilteredRangeFilter()), m_Owner(owner)
{
}

template <typename V> bool AvlCollectionIteratorImplementation_T<V>::IsDereferenceable() const
{
    // The order matters: m_Impl is tested before its tree is read, so a released state answers
    // false without touching the tree.
    return m_Owner && !m_Impl.IsNull() && ParentClass::m_TreePtr == &m_Impl.GetData()->GetTree() &&
           ParentClass::m_CurrentNode;
}

template <typename V> const V& AvlCollectionIteratorImplementation_T<V>::GetNoValue()
{
    // One static value per V, so operator* can return a reference even when there is no value to
    // refer to.
    static const V s_NoValue;
    return s_NoValue;
}

template <typename V> const V& AvlCollectionIteratorImplementation_T<V>::operator*() const
{
    if (!KS_ASSERT(IsDereferenceable()) || !KS_ASSERT(ParentClass::m_CurrentNode))
        return GetNoValue();
    return ParentClass::m_CurrentNode->m_Data.m_Value;
}

template <typename V> bool AvlCollectionIteratorImplementation_T<V>::Accept() const
{
    if (!KS_ASSERT(IsDereferenceable()))
        return false;
    const V& value = ParentClass::m_CurrentNode->m_Data.m_Value;
    const RangeFilter& filter = ParentClass::m_Filter;
    const int filter_mode = filter.m_FilterMode;
    if (filter_mode == base::k_NoSkip)
        return true;
    if (filter_mode == base::k_SkipOutside)
    {
        // The box first: most values near the query are decided without
        // looking at their outlines.
        return value.GetBBox().IntersectsWith(filter.m_QueryBox) &&
               value.IntersectsWith(filter.m_QueryBox, k_NullUnit);
    }
    KS_ASSERT(filter_mode == base::k_SkipInside);
    // Relation 1 means strictly inside the query box. For a query of 0 to 3 on both axes, a value
    // box of 1 to 2 is skipped, while one of 0 to 2 touches the border and is kept, as is a
    // disjoint one.
    return value.GetBBox().GetRelationTo(filter.m_QueryBox, k_NullUnit) != 1;
}

template <typename V>
AvlCollectionIteratorImplementation_T<V>& AvlCollectionIteratorImplementation_T<V>::operator++()
{
    if (!KS_ASSERT(IsDereferenceable()))
        return *this;
    // Each step moves forward in the tree, so the loop ends at the end.
    do
    {
        if (!KS_ASSERT(ParentClass::m_CurrentNode))
            break;
        ParentClass::operator++();
    } while (ParentClass::m_CurrentNode && !Accept());
    ReleaseAtEnd();
    return *this;
}

template <typename V> void AvlCollectionIteratorImplementation_T<V>::ReleaseAtEnd()
{
    // The null test makes a repeated call at the end harmless.
    if (!ParentClass::m_CurrentNode && !m_Impl.IsNull())
        m_Impl.Release();
}

// The member definitions are in this source file, so a further value type needs its own pair of
// instantiations here to link.
template class AvlCollectionImplementation_T<Polygon>;
template class AvlCollectionIteratorImplementation_T<Polygon>;
template class AvlCollectionImplementation_T<PolygonWithHoles>;
template class AvlCollectionIteratorImplementation_T<PolygonWithHoles>;
} // namespace geom
