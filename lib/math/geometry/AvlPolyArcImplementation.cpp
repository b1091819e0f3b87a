/*
 * Builds the arc tree of a poly-arc and hands out iterator states at its first accepted arc, its
 * last arc or its end. The position for the last arc and the end comes from this object's tree
 * while the share that keeps the tree alive comes from the owner, so the owner passed in must be
 * the one holding this implementation.
 */
#include "math/geometry/AvlPolyArcImplementation.h"

#include "kscore/Assert.h"

namespace geom
{
namespace
{
PolyArcImplHandle HandleOf(const PolyArc* owner)
{
    // A null owner gives a default handle, so End can be asked for without an owner.
    return owner ? owner->GetImplementationHandle() : PolyArcImplHandle();
}
} // namespace

AvlPolyArcImplementation::AvlPolyArcImplementation(OpenClosed mode, const std::vector<Arc>& edges)
    : m_OpenClosed(mode), m_Tree(edges, true)
{
    // An empty vector skips the sequence check and is accepted in either mode.
    if (!edges.empty())
        KS_ASSERT_TEXT(IsPolyArcSequence_G(edges, mode), "IsPolyArcSequence_G (edges, mode)");
}

AvlPolyArcIteratorImplementation AvlPolyArcImplementation::Begin(const PolyArc* owner,
                                                                 const RangeFilter& filter) const
{
    KS_ASSERT(owner);
    return AvlPolyArcIteratorImplementation(owner, filter);
}

AvlPolyArcIteratorImplementation AvlPolyArcImplementation::GetLast(const PolyArc* owner) const
{
    // An empty tree has no last arc to stand on, so callers test empty() first.
    KS_ASSERT(!empty());
    return AvlPolyArcIteratorImplementation(owner, HandleOf(owner),
                                            ArcTree::Iterator(m_Tree.GetLast(), RangeFilter()));
}

AvlPolyArcIteratorImplementation AvlPolyArcImplementation::End(const PolyArc* owner) const
{
    return AvlPolyArcIteratorImplementation(owner, HandleOf(owner), m_Tree.End());
}

std::vector<Arc> AvlPolyArcImplementation::GetArcs() const
{
    std::vector<Arc> arcs;
    arcs.reserve(static_cast<std::size_t>(m_Tree.GetSize()));
    for (ArcTree::Iterator it = m_Tree.Begin(); it != m_Tree.End(); ++it)
        arcs.push_back(*it);
    return arcs;
}
} // namespace geom
