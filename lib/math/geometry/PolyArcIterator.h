// geom::PolyArcIterator: a shared, copy-on-write position in a poly-arc's tree of arcs.
#pragma once

#include "math/geometry/GeomFwd.h"
#include "rodude/ksutils/RefCounter_T.h"

namespace geom
{
class AvlPolyArcIteratorImplementation;

// Copies share one implementation until one of them moves (or narrows its
// query box); the one that changes takes its own copy first.
class PolyArcIterator
{
public:
    // The null iterator: a crossing record's second iterator before it is set.
    PolyArcIterator() = default;
    // Takes ownership of a newly created implementation.
    explicit PolyArcIterator(AvlPolyArcIteratorImplementation* impl_ptr);
    PolyArcIterator(const PolyArcIterator& other);
    PolyArcIterator& operator=(const PolyArcIterator& other);
    ~PolyArcIterator();

    bool IsNull() const { return m_ImplRefCounter.IsNull(); }
    // On an arc, not at the end.
    bool IsDereferenceable() const;
    // The current arc; a default arc after the report when there is none.
    const Arc& operator*() const;
    const Arc* operator->() const { return &operator*(); }
    // To the next arc the filter accepts, or the end.
    PolyArcIterator& operator++();
    // The next node the filter's boxes let through, without the acceptance
    // test; past the last arc of a closed chain, the first arc. For a filtered
    // iterator this is not the chain successor.
    PolyArcIterator GetCyclicNext() const;
    // Narrows (or widens) the rest of a filtered walk; the position stays.
    void SetQueryBox(const Box& box);
    void Swap(PolyArcIterator& other) { m_ImplRefCounter.Swap(other.m_ImplRefCounter); }

    // The same implementation, or two positions on the same node.
    friend bool operator==(const PolyArcIterator& a, const PolyArcIterator& b);
    friend bool operator!=(const PolyArcIterator& a, const PolyArcIterator& b) { return !(a == b); }
    // Chain order; both must walk the same tree. A null iterator comes first.
    bool operator<(const PolyArcIterator& other) const;

    const AvlPolyArcIteratorImplementation* GetImplementation() const;
    // Iterators sharing this one's implementation, 0 for the null iterator.
    int GetShareCount() const { return m_ImplRefCounter.GetCount(); }

private:
    friend class PolyArc;
    // Shares an existing implementation: the poly-arc's cached end iterator.
    explicit PolyArcIterator(const base::RefCounter_T<AvlPolyArcIteratorImplementation>& impl);

    base::RefCounter_T<AvlPolyArcIteratorImplementation> m_ImplRefCounter;
};
} // namespace geom
