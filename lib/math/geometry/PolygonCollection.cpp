/*
 * Keeps polygons, with or without holes, behind a counted implementation and walks them through
 * filtered iterators. Copies of a collection share the implementation until one of them adds a
 * value; copies of an iterator share theirs until one moves. A collection built from nothing has
 * no implementation at all, so each query treats a null one as empty. Relation queries visit only
 * the polygons near the shape and combine their separate codes into one for the whole collection.
 */
#include "math/geometry/PolygonCollection.h"

#include "kscore/Assert.h"
#include "math/geometry/AvlPolygonCollectionImplementation.h"
#include "math/geometry/AvlPolygonWithHolesCollectionImplementation.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/PolygonWithHoles.h"

namespace geom
{
template <typename V>
PolygonCollectionIterator_T<V>::PolygonCollectionIterator_T(IteratorImplementation* impl_ptr)
{
    // The pointer must come from new and belong to nobody else, because the counter takes it over.
    KS_ASSERT(impl_ptr);
    m_ImplRefCounter.Attach(impl_ptr);
}

template <typename V>
PolygonCollectionIterator_T<V>::PolygonCollectionIterator_T(
    const base::RefCounter_T<IteratorImplementation>& impl)
    : m_ImplRefCounter(impl)
{
}

template <typename V>
PolygonCollectionIterator_T<V>::PolygonCollectionIterator_T(
    const PolygonCollectionIterator_T& other) = default;
template <typename V>
PolygonCollectionIterator_T<V>&
PolygonCollectionIterator_T<V>::operator=(const PolygonCollectionIterator_T& other) = default;
template <typename V> PolygonCollectionIterator_T<V>::~PolygonCollectionIterator_T() = default;

template <typename V> bool PolygonCollectionIterator_T<V>::IsDereferenceable() const
{
    return !m_ImplRefCounter.IsNull() && m_ImplRefCounter.GetData()->IsDereferenceable();
}

template <typename V> const V& PolygonCollectionIterator_T<V>::operator*() const
{
    // The answer is a reference, so a null iterator needs a lasting value to refer to after the
    // report.
    if (!KS_ASSERT(!m_ImplRefCounter.IsNull()))
        return IteratorImplementation::GetNoValue();
    return **m_ImplRefCounter.GetData();
}

template <typename V> PolygonCollectionIterator_T<V>& PolygonCollectionIterator_T<V>::operator++()
{
    if (!KS_ASSERT(!m_ImplRefCounter.IsNull()))
        return *this;
    // Detaches first, so that copies of this iterator, and the cached end it may share, stay where
    // they are.
    m_ImplRefCounter.MakeUnique();
    ++*m_ImplRefCounter.GetData();
    return *this;
}

template <typename V>
bool PolygonCollectionIterator_T<V>::IsSameAs(const PolygonCollectionIterator_T& other) const
{
    const IteratorImplementation* x = GetImplementation();
    const IteratorImplementation* y = other.GetImplementation();
    if (x == y)
        return true;
    if (!x || !y)
        return false;
    // Filters play no part: two iterators on the same node are the same, and so are two ends. A
    // null iterator equals only another null one.
    return x->m_CurrentNode == y->m_CurrentNode;
}

template <typename V>
const AvlCollectionIteratorImplementation_T<V>*
PolygonCollectionIterator_T<V>::GetImplementation() const
{
    return m_ImplRefCounter.IsNull() ? nullptr : m_ImplRefCounter.GetData();
}

template <typename V> PolygonCollectionHandle_T<V>::PolygonCollectionHandle_T() = default;

template <typename V>
PolygonCollectionHandle_T<V>::PolygonCollectionHandle_T(const std::vector<V>& values)
{
    // An empty list creates nothing; empty, size and GetBBox answer for the missing
    // implementation.
    if (!values.empty())
        m_ImplRefCounter.Attach(new Implementation(values));
}

// Only the implementation is shared. The end cache is not copied, because the iterator in it was
// made with the other handle as its owner.
template <typename V>
PolygonCollectionHandle_T<V>::PolygonCollectionHandle_T(const PolygonCollectionHandle_T& other)
    : m_ImplRefCounter(other.m_ImplRefCounter)
{
}

template <typename V>
PolygonCollectionHandle_T<V>&
PolygonCollectionHandle_T<V>::operator=(const PolygonCollectionHandle_T& other)
{
    // The end cache stays with this handle for the same reason; End checks it against the new end
    // before use.
    m_ImplRefCounter = other.m_ImplRefCounter;
    return *this;
}

// Members go in reverse order: the end cache, then the implementation.
template <typename V> PolygonCollectionHandle_T<V>::~PolygonCollectionHandle_T() = default;

template <typename V> bool PolygonCollectionHandle_T<V>::empty() const
{
    const Implementation* impl = GetImplementation();
    return !impl || impl->empty();
}

template <typename V> int PolygonCollectionHandle_T<V>::size() const
{
    const Implementation* impl = GetImplementation();
    return impl ? impl->size() : 0;
}

template <typename V> Box PolygonCollectionHandle_T<V>::GetBBox() const
{
    const Implementation* impl = GetImplementation();
    return impl ? impl->GetBBox() : Box();
}

template <typename V>
PolygonCollectionIterator_T<V> PolygonCollectionHandle_T<V>::Begin(const RangeFilter& filter) const
{
    if (const Implementation* impl = GetImplementation())
        return Iterator(new IteratorImplementation(impl->Begin(this, filter)));
    // Without an implementation the iterator stands on no node, just like the end, so a loop over
    // the collection stops at once.
    return Iterator(new IteratorImplementation(this, filter));
}

template <typename V>
PolygonCollectionIterator_T<V> PolygonCollectionHandle_T<V>::Begin(const Box& box) const
{
    return Begin(RangeFilter(box, base::k_SkipOutside));
}

template <typename V> PolygonCollectionIterator_T<V> PolygonCollectionHandle_T<V>::End() const
{
    const Implementation* impl = GetImplementation();
    // This end is built on the stack for the comparison; a heap copy is made only when the cache
    // cannot serve.
    const IteratorImplementation e =
        impl ? impl->End(this) : IteratorImplementation(this, UnfilteredRangeFilter());
    // Every end has no node, so once made the cache serves every later call.
    if (!m_EndIteratorCache.IsNull() &&
        m_EndIteratorCache.GetData()->m_CurrentNode == e.m_CurrentNode)
        return Iterator(m_EndIteratorCache);
    m_EndIteratorCache.Attach(new IteratorImplementation(e));
    return Iterator(m_EndIteratorCache);
}

template <typename V> void PolygonCollectionHandle_T<V>::AddValue(const V& value)
{
    // Other handles may share the implementation; detaching before the add keeps the new value out
    // of their collections.
    m_ImplRefCounter.MakeUnique();
    // The first value of an empty collection creates the implementation, the counterpart of the
    // constructor that leaves it out.
    if (m_ImplRefCounter.IsNull())
        m_ImplRefCounter.Attach(new Implementation(value));
    else
        m_ImplRefCounter.GetData()->Add(value);
}

// The member definitions are in this source file, so other sources can link only against the types
// listed here. A further element type needs its own two lines.
template class PolygonCollectionIterator_T<Polygon>;
template class PolygonCollectionHandle_T<Polygon>;
template class PolygonCollectionIterator_T<PolygonWithHoles>;
template class PolygonCollectionHandle_T<PolygonWithHoles>;

namespace
{
// The collection's relation to a point, a box or a polygon. Polygons the
// filtered walk does not visit count as disjoint.
template <typename Shape>
int GetRelationOf(const PolygonCollection& collection, const Shape& shape, const Unit& accuracy)
{
    // Works for a shape type that has both a GetExpandedBBox_T overload and a matching
    // GetRelationTo in Polygon.
    if (collection.empty())
        return 0;
    // Growing the box by the accuracy makes the walk visit polygons that touch the shape only
    // within the tolerance.
    const Box query = GetExpandedBBox_T(shape, accuracy);
    if (!collection.GetBBox().IntersectsWith(query))
        return 0;
    // Counts the polygons that lie inside the shape; no single one of them can decide the answer.
    int inside = 0;
    const PolygonCollectionIterator end = collection.End();
    for (PolygonCollectionIterator it = collection.Begin(query); it != end; ++it)
    {
        switch (it->GetRelationTo(shape, accuracy))
        {
        // One polygon that contains the shape is enough for the whole collection to contain it, so
        // the walk ends here.
        case 2:
            return 2;
        // A crossed outline settles the answer as well, whatever the remaining polygons would say.
        case 3:
            return 3;
        case 1:
            ++inside;
            break;
        // A disjoint polygon is not counted, which later shows as a difference between the count
        // and the size.
        default:
            break;
        }
    }
    if (inside == 0)
        return 0;
    // The whole collection is inside only if each polygon is. Of three polygons, three inside give
    // 1; two inside and one outside or unvisited give 3, because the shape covers just a part of
    // the collection.
    return inside == collection.size() ? 1 : 3;
}
} // namespace

void PolygonCollection::Add(const Polygon& new_polygon)
{
    KS_ASSERT(!new_polygon.empty());
    AddValue(new_polygon);
}

Area PolygonCollection::GetArea() const
{
    Area area = k_Area_0;
    const PolygonCollectionIterator end = End();
    // The areas are simply added up, so a region covered by two polygons counts twice. An empty
    // collection gives 0.
    for (PolygonCollectionIterator it = Begin(UnfilteredRangeFilter()); it != end; ++it)
        area += it->GetArea();
    return area;
}

int PolygonCollection::GetRelationTo(const Point& p, const Unit& accuracy) const
{
    return GetRelationOf(*this, p, accuracy);
}

int PolygonCollection::GetRelationTo(const Box& box, const Unit& accuracy) const
{
    return GetRelationOf(*this, box, accuracy);
}

int PolygonCollection::GetRelationTo(const Polygon& polygon, const Unit& accuracy) const
{
    return GetRelationOf(*this, polygon, accuracy);
}
} // namespace geom
