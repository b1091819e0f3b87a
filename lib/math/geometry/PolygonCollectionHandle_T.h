// The handle and iterator templates shared by the polygon collections: a cheap
// copyable handle over a reference-counted tree, copied before a change.
#pragma once

#include "containers/RangeAvlTree.h"
#include "math/geometry/Box.h"
#include "rodude/ksutils/RefCounter_T.h"

#include <vector>

namespace geom
{
template <typename V> class AvlCollectionImplementation_T;
template <typename V> class AvlCollectionIteratorImplementation_T;
template <typename V> class PolygonCollectionHandle_T;

// A position in a collection with its box filter. Copies share one
// implementation until one of them moves; the one that moves copies first.
template <typename V> class PolygonCollectionIterator_T
{
public:
    using IteratorImplementation = AvlCollectionIteratorImplementation_T<V>;

    PolygonCollectionIterator_T() = default;
    // Takes ownership of a newly created implementation.
    explicit PolygonCollectionIterator_T(IteratorImplementation* impl_ptr);
    PolygonCollectionIterator_T(const PolygonCollectionIterator_T& other);
    PolygonCollectionIterator_T& operator=(const PolygonCollectionIterator_T& other);
    ~PolygonCollectionIterator_T();

    bool IsNull() const { return m_ImplRefCounter.IsNull(); }
    bool IsDereferenceable() const;
    // The current value; a default value after the report when there is none.
    const V& operator*() const;
    const V* operator->() const { return &operator*(); }
    // To the next value the filter accepts, or the end.
    PolygonCollectionIterator_T& operator++();

    // The same implementation, or both set and on the same node.
    bool IsSameAs(const PolygonCollectionIterator_T& other) const;
    friend bool operator==(const PolygonCollectionIterator_T& a,
                           const PolygonCollectionIterator_T& b)
    {
        return a.IsSameAs(b);
    }
    friend bool operator!=(const PolygonCollectionIterator_T& a,
                           const PolygonCollectionIterator_T& b)
    {
        return !a.IsSameAs(b);
    }

    const IteratorImplementation* GetImplementation() const;
    // Iterators sharing this one's implementation, 0 for the null iterator.
    int GetShareCount() const { return m_ImplRefCounter.GetCount(); }

private:
    friend class PolygonCollectionHandle_T<V>;
    // Shares an existing implementation: the collection's cached end.
    explicit PolygonCollectionIterator_T(const base::RefCounter_T<IteratorImplementation>& impl);

    base::RefCounter_T<IteratorImplementation> m_ImplRefCounter;
};

// A collection without implementation (one that never held anything) is
// empty everywhere. Copies share the tree until one of them adds to it.
template <typename V> class PolygonCollectionHandle_T
{
public:
    using Implementation = AvlCollectionImplementation_T<V>;
    using IteratorImplementation = AvlCollectionIteratorImplementation_T<V>;
    using Iterator = PolygonCollectionIterator_T<V>;

    PolygonCollectionHandle_T();
    // The balanced build in the vector's order; no implementation for an
    // empty vector.
    explicit PolygonCollectionHandle_T(const std::vector<V>& values);
    // Shares the implementation; the copy's end cache starts empty.
    PolygonCollectionHandle_T(const PolygonCollectionHandle_T& other);
    // Assigns the implementation only; the end cache stays.
    PolygonCollectionHandle_T& operator=(const PolygonCollectionHandle_T& other);
    ~PolygonCollectionHandle_T();

    bool empty() const;
    int size() const;
    // The box of every value; empty without implementation.
    Box GetBBox() const;

    // The values the filter accepts, in collection order.
    Iterator Begin(const RangeFilter& filter) const;
    // Only the values that meet the box.
    Iterator Begin(const Box& box) const;
    // One cached end serves every call.
    Iterator End() const;

    const Implementation* GetImplementation() const
    {
        return m_ImplRefCounter.IsNull() ? nullptr : m_ImplRefCounter.GetData();
    }
    const base::RefCounter_T<Implementation>& GetImplementationHandle() const
    {
        return m_ImplRefCounter;
    }

protected:
    // Appends after the last value, on a private copy of a shared tree.
    void AddValue(const V& value);

private:
    base::RefCounter_T<Implementation> m_ImplRefCounter;
    mutable base::RefCounter_T<IteratorImplementation> m_EndIteratorCache;
};

// The filter of walks that must see every value; its box is never consulted.
inline RangeFilter UnfilteredRangeFilter()
{
    return RangeFilter(k_BigBox, base::k_NoSkip);
}
} // namespace geom
