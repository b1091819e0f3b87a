/*
 * Walks the arcs of a poly-arc in chain order, whole or through a box filter, in two layers. The
 * inner iterator steps through the tree, which prunes by boxes, and then tests each arc it lands
 * on against the filter itself. The outer iterator is a counted handle that forwards to the inner
 * one and detaches from its copies before it moves or changes its query box. Using an iterator
 * that has no arc is reported and then answered with a harmless value, so callers compare with the
 * end first.
 */
#include "math/geometry/PolyArcIterator.h"

#include "kscore/Assert.h"
#include "math/geometry/AvlPolyArcImplementation.h"

namespace geom
{
namespace
{
// What a dereference without an arc answers after its report.
const Arc& NoArc()
{
    // Callers get a reference, so the fallback has to outlive the call; one static arc serves all
    // such answers.
    static const Arc s_NoArc;
    return s_NoArc;
}
} // namespace

AvlPolyArcIteratorImplementation::AvlPolyArcIteratorImplementation(const PolyArc* owner,
                                                                   const RangeFilter& filter)
    : m_Owner(owner)
{
    if (!owner || !owner->GetImplementation())
        return;
    // The handle must be set before the search: Accept below asks IsDereferenceable, which
    // compares the tree of the position with the tree of this handle.
    m_Impl = owner->GetImplementationHandle();
    static_cast<ParentClass&>(*this) =
        m_Impl.GetData()->GetTree().Find(filter.m_QueryBox, filter.m_FilterMode);
    // The first node found has only passed the tree's box pruning, so it may still fail the exact
    // test.
    if (m_CurrentNode && !Accept())
        operator++();
}

// Takes the position as it is, without the acceptance test. HasSelfIntersections relies on this to
// stand on one arc and step on to the later ones.
AvlPolyArcIteratorImplementation::AvlPolyArcIteratorImplementation(
    const PolyArc* owner, const PolyArcImplHandle& impl, const ArcTree::Iterator& position)
    : ParentClass(position), m_Owner(owner), m_Impl(impl)
{
}

bool AvlPolyArcIteratorImplementation::IsDereferenceable() const
{
    // A position taken from another tree than the handle's does not count, even when it has a
    // node.
    return m_Owner && !m_Impl.IsNull() && m_TreePtr == &m_Impl.GetData()->GetTree() &&
           m_CurrentNode;
}

const Arc& AvlPolyArcIteratorImplementation::operator*() const
{
    if (!KS_ASSERT(IsDereferenceable()) || !KS_ASSERT(ParentClass::m_CurrentNode))
        return NoArc();
    return m_CurrentNode->m_Data.m_Value;
}

bool AvlPolyArcIteratorImplementation::Accept() const
{
    if (!KS_ASSERT(IsDereferenceable()))
        return false;
    const Arc& arc = m_CurrentNode->m_Data.m_Value;
    const int filter_mode = m_Filter.m_FilterMode;
    if (filter_mode == base::k_NoSkip)
        return true;
    if (filter_mode == base::k_SkipOutside)
    {
        // The rough box first: no circle is computed for most rejections.
        if (!arc.GetRoughBBox().IntersectsWith(m_Filter.m_QueryBox))
            return false;
        // An arc can miss the query box although the two boxes overlap: the segment (0,0) to
        // (10,10) has a box that covers (8,1) to (9,2), yet the segment passes it by.
        return arc.IntersectsWith(m_Filter.m_QueryBox, k_NullUnit);
    }
    KS_ASSERT(filter_mode == base::k_SkipInside);
    return arc.GetBBox().GetRelationTo(m_Filter.m_QueryBox, k_NullUnit) != 1;
}

AvlPolyArcIteratorImplementation& AvlPolyArcIteratorImplementation::operator++()
{
    if (!KS_ASSERT(IsDereferenceable()))
        return *this;
    // Each step moves forward in the tree, so the loop ends at the end.
    do
        ParentClass::operator++();
    while (m_CurrentNode && !Accept());
    return *this;
}

AvlPolyArcIteratorImplementation AvlPolyArcIteratorImplementation::GetCyclicNext() const
{
    AvlPolyArcIteratorImplementation c(*this);
    if (!KS_ASSERT(IsDereferenceable()))
        return c;
    // The parent's step is called by name to bypass this class's operator++, which would go on to
    // the next accepted arc.
    c.ParentClass::operator++();
    const AvlPolyArcImplementation& impl = *m_Impl.GetData();
    // A closed chain of one arc therefore answers that same arc, and an open chain answers the end
    // after its last arc.
    if (!c.m_CurrentNode && impl.GetOpenClosed() == k_Closed)
        static_cast<ParentClass&>(c) = impl.GetTree().Begin();
    return c;
}

PolyArcIterator::PolyArcIterator(AvlPolyArcIteratorImplementation* impl_ptr)
{
    KS_ASSERT(impl_ptr);
    m_ImplRefCounter.Attach(impl_ptr);
}

PolyArcIterator::PolyArcIterator(const base::RefCounter_T<AvlPolyArcIteratorImplementation>& impl)
    : m_ImplRefCounter(impl)
{
}

PolyArcIterator::PolyArcIterator(const PolyArcIterator& other) = default;
PolyArcIterator& PolyArcIterator::operator=(const PolyArcIterator& other) = default;
PolyArcIterator::~PolyArcIterator() = default;

bool PolyArcIterator::IsDereferenceable() const
{
    return !m_ImplRefCounter.IsNull() && m_ImplRefCounter.GetData()->IsDereferenceable();
}

const Arc& PolyArcIterator::operator*() const
{
    if (!KS_ASSERT(!m_ImplRefCounter.IsNull()))
        return NoArc();
    return **m_ImplRefCounter.GetData();
}

PolyArcIterator& PolyArcIterator::operator++()
{
    if (!KS_ASSERT(!m_ImplRefCounter.IsNull()))
        return *this;
    // Detaching has to come before the step; otherwise every copy that shares the implementation
    // would move too.
    m_ImplRefCounter.MakeUnique();
    ++*m_ImplRefCounter.GetData();
    return *this;
}

PolyArcIterator PolyArcIterator::GetCyclicNext() const
{
    if (!KS_ASSERT(!m_ImplRefCounter.IsNull()))
        return PolyArcIterator();
    return PolyArcIterator(
        new AvlPolyArcIteratorImplementation(m_ImplRefCounter.GetData()->GetCyclicNext()));
}

void PolyArcIterator::SetQueryBox(const Box& box)
{
    if (!KS_ASSERT(!m_ImplRefCounter.IsNull()))
        return;
    m_ImplRefCounter.MakeUnique();
    // The current arc is not tested against the new box; the box takes effect from the next step.
    m_ImplRefCounter.GetData()->SetQueryBox(box);
}

bool operator==(const PolyArcIterator& a, const PolyArcIterator& b)
{
    const AvlPolyArcIteratorImplementation* x = a.GetImplementation();
    const AvlPolyArcIteratorImplementation* y = b.GetImplementation();
    if (x == y)
        return true;
    if (!x || !y)
        return false;
    // Only nodes are compared, so iterators with different filters can be equal, and so are two
    // ends. A null iterator and an end differ, because only one of them has an implementation.
    return x->m_CurrentNode == y->m_CurrentNode;
}

bool PolyArcIterator::operator<(const PolyArcIterator& other) const
{
    const AvlPolyArcIteratorImplementation* x = GetImplementation();
    const AvlPolyArcIteratorImplementation* y = other.GetImplementation();
    // Nothing comes before a null iterator, and no iterator comes before itself, as a strict order
    // requires.
    if (!y || x == y)
        return false;
    if (!x)
        return true;
    return static_cast<const ArcTree::Iterator::ParentClass&>(*x) < *y;
}

const AvlPolyArcIteratorImplementation* PolyArcIterator::GetImplementation() const
{
    return m_ImplRefCounter.IsNull() ? nullptr : m_ImplRefCounter.GetData();
}
} // namespace geom
