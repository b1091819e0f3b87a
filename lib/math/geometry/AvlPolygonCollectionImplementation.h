// The trees behind the polygon collections and the iterator state over them.
#pragma once

#include "containers/RangeAvlTree.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/PolygonCollectionHandle_T.h"
#include "rodude/ksutils/RefCounter_T.h"

#include <vector>

namespace geom
{
// The values in collection order; every node caches the box of its subtree.
template <typename V> class AvlCollectionImplementation_T
{
public:
    using Tree = RangeAvlTree<V>;
    using Owner = PolygonCollectionHandle_T<V>;
    using IteratorImplementation = AvlCollectionIteratorImplementation_T<V>;

    // The balanced build in the vector's order.
    explicit AvlCollectionImplementation_T(const std::vector<V>& values) : m_Tree(values, true) {}
    explicit AvlCollectionImplementation_T(const V& value) { m_Tree.Insert(value); }

    // Appends after the last value, so the collection keeps insertion order.
    void Add(const V& value) { m_Tree.PushBack(value); }

    IteratorImplementation Begin(const Owner* owner, const RangeFilter& filter) const;
    // The end position, unfiltered, for that owner.
    IteratorImplementation End(const Owner* owner) const;

    const Tree& GetTree() const { return m_Tree; }
    bool empty() const { return m_Tree.IsEmpty(); }
    int size() const { return m_Tree.GetSize(); }
    Box GetBBox() const { return m_Tree.GetBBox(); }

private:
    Tree m_Tree;
};

// A tree position with its filter, and the collection handle it was made
// for. While on a value it also holds a share of the implementation it
// walks: adding to the collection then copies the tree instead of changing
// it under the walk, and destroying the collection never frees it. The owner
// is only compared, never followed. End positions hold no share, so the
// cached end never makes an addition copy the tree.
template <typename V> class AvlCollectionIteratorImplementation_T : public RangeAvlTree<V>::Iterator
{
public:
    using Tree = RangeAvlTree<V>;
    using ParentClass = typename Tree::Iterator;
    using Owner = PolygonCollectionHandle_T<V>;
    using Implementation = AvlCollectionImplementation_T<V>;

    // At the first value the filter accepts; at the end for a null owner or
    // an owner without implementation.
    AvlCollectionIteratorImplementation_T(const Owner* owner, const RangeFilter& filter);
    // At the tree's end, unfiltered.
    AvlCollectionIteratorImplementation_T(const Owner* owner, const Tree& tree);

    bool IsDereferenceable() const;
    const V& operator*() const;
    // The exact per-value decision after the tree's pruning by subtree boxes.
    bool Accept() const;
    AvlCollectionIteratorImplementation_T& operator++();

    // What a dereference without a value answers after its report.
    static const V& GetNoValue();

    const Owner* GetOwner() const { return m_Owner; }
    // Null at the end.
    const Implementation* GetImplementation() const
    {
        return m_Impl.IsNull() ? nullptr : m_Impl.GetData();
    }

private:
    // Lets go of the walked tree once there is nothing left to read in it.
    void ReleaseAtEnd();

    const Owner* m_Owner = nullptr;
    base::RefCounter_T<Implementation> m_Impl; // keeps the walked tree alive
};

using AvlPolygonCollectionImplementation = AvlCollectionImplementation_T<Polygon>;
using AvlPolygonCollectionIteratorImplementation = AvlCollectionIteratorImplementation_T<Polygon>;
} // namespace geom
