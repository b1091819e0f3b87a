// The object behind every poly-arc (its mode and its tree of arcs) and the iterator state over it.
#pragma once

#include "containers/RangeAvlTree.h"
#include "math/geometry/Arc.h"
#include "math/geometry/PolyArc.h"
#include "rodude/ksutils/RefCounter_T.h"

#include <vector>

namespace geom
{
using ArcTree = RangeAvlTree<Arc>;

// The arcs in chain order; every node caches the box of its subtree. Never
// changed once built: operations that yield another chain build another one.
class AvlPolyArcImplementation
{
public:
    explicit AvlPolyArcImplementation(OpenClosed mode) : m_OpenClosed(mode) {}
    // The balanced build in vector order; reports a vector that is not a
    // poly-arc sequence in the mode and keeps it as it is.
    AvlPolyArcImplementation(OpenClosed mode, const std::vector<Arc>& edges);

    OpenClosed GetOpenClosed() const { return m_OpenClosed; }
    const ArcTree& GetTree() const { return m_Tree; }
    bool empty() const { return m_Tree.IsEmpty(); }
    int size() const { return m_Tree.GetSize(); }

    // Iterator states for an owner whose implementation this is.
    AvlPolyArcIteratorImplementation Begin(const PolyArc* owner, const RangeFilter& filter) const;
    AvlPolyArcIteratorImplementation GetLast(const PolyArc* owner) const;
    AvlPolyArcIteratorImplementation End(const PolyArc* owner) const;

    std::vector<Arc> GetArcs() const;

private:
    OpenClosed m_OpenClosed;
    ArcTree m_Tree;
};

using PolyArcImplHandle = base::RefCounter_T<AvlPolyArcImplementation>;

// A tree position with its filter, and the poly-arc it was made for. The
// state also holds a share of the implementation it walks: reassigning or
// destroying the owner never frees the tree under a live iterator, and the
// owner pointer is only compared, never followed.
class AvlPolyArcIteratorImplementation : public ArcTree::Iterator
{
public:
    using ParentClass = ArcTree::Iterator;

    // At the first arc that the filter accepts; at the end for a null owner
    // or an owner without implementation.
    AvlPolyArcIteratorImplementation(const PolyArc* owner, const RangeFilter& filter);
    AvlPolyArcIteratorImplementation(const PolyArc* owner, const PolyArcImplHandle& impl,
                                     const ArcTree::Iterator& position);

    bool IsDereferenceable() const;
    const Arc& operator*() const;
    // The exact per-arc decision after the tree's pruning by subtree boxes.
    bool Accept() const;
    AvlPolyArcIteratorImplementation& operator++();
    AvlPolyArcIteratorImplementation GetCyclicNext() const;
    void SetQueryBox(const Box& box) { m_Filter.m_QueryBox = box; }

    const PolyArc* GetOwner() const { return m_Owner; }
    const AvlPolyArcImplementation* GetImplementation() const
    {
        return m_Impl.IsNull() ? nullptr : m_Impl.GetData();
    }

private:
    const PolyArc* m_Owner = nullptr;
    PolyArcImplHandle m_Impl; // keeps the walked tree alive
};
} // namespace geom
