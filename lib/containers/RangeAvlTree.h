// RangeAvlTree: an AVL tree whose nodes cache their subtree's box, with box filters.
#pragma once

#include "containers/AvlTree.h"
#include "kscore/Assert.h"
#include "math/geometry/Box.h"
#include "math/geometry/Point.h"

#include <concepts>
#include <vector>

// Vocabulary of the descent. A filter decides on cached subtree boxes only:
// a query yields every value whose own box passes and possibly more values
// of the same subtrees, so each consumer still tests the values it gets.
//   0  prune: nothing in this subtree is wanted
//   1  descend, but do not take this node
//   2  take this node, and descend
//   3  the filter mode was invalid (after a report)

namespace base
{
enum FilterMode
{
    k_NoSkip = 0,      // visit everything
    k_SkipOutside = 1, // skip what lies outside the query box
    k_SkipInside = 2,  // skip what lies inside the query box
};
} // namespace base

class RangeFilter
{
public:
    RangeFilter() = default;
    RangeFilter(const geom::Box& queryBox, int filterMode)
        : m_QueryBox(queryBox), m_FilterMode(filterMode)
    {
    }

    // The code for a node whose subtree has the given cached box.
    int Test(const geom::Box& cachedBox) const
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
    int TestSkipOutside(const geom::Box& cachedBox) const;
    int TestSkipInside(const geom::Box& cachedBox) const;

    geom::Box m_QueryBox; // never consulted in k_NoSkip
    int m_FilterMode = base::k_NoSkip;
};

// The payload of a range tree's node: the value and its subtree's box, empty
// until the update pass fills it.
template <typename V> struct BoxedValue_T
{
    BoxedValue_T(const V& value) : m_Value(value) {}

    V m_Value;
    geom::Box m_Box;
};

// The value's own box is its GetBBox, declared with each value type: a point's
// degenerate box, an arc's exact box, a polygon's outline box.
template <typename V> class RangeAvlTree : public AvlTree<BoxedValue_T<V>>
{
public:
    using BoxedValue = BoxedValue_T<V>;
    using BaseTree = AvlTree<BoxedValue>;
    using Node = typename BaseTree::Node;

    // A tree position with a filter; ++ moves to the next node the filter
    // lets through. Equality is that of the tree position only.
    class Iterator : public BaseTree::Iterator
    {
    public:
        using ParentClass = typename BaseTree::Iterator;

        Iterator() = default;
        Iterator(const ParentClass& it, const RangeFilter& filter)
            : ParentClass(it), m_Filter(filter)
        {
        }
        // No tree and no node yet: the state before a walk is positioned.
        explicit Iterator(const RangeFilter& filter) : m_Filter(filter) {}

        Iterator& operator++();
        const V& operator*() const { return *operator->(); }
        // Null at the end position, after the report.
        const V* operator->() const
        {
            if (!KS_ASSERT(ParentClass::m_CurrentNode))
                return nullptr;
            return &ParentClass::m_CurrentNode->m_Data.m_Value;
        }

        // Its query box may be replaced in place to narrow the rest of a walk.
        RangeFilter m_Filter;
    };

    RangeAvlTree() : BaseTree(&UpdateBBox) {}
    // With build set, the balanced build in the vector's order; otherwise one
    // Insert per value. A throw half-way destroys the part already built.
    RangeAvlTree(const std::vector<V>& values, bool build);

    // The root's cached box; empty for an empty tree.
    geom::Box GetBBox() const
    {
        return this->IsEmpty() ? geom::Box() : this->GetRoot().m_CurrentNode->m_Data.m_Box;
    }

    // Places the value where it enlarges the subtree boxes least.
    Iterator Insert(const V& value);
    // Appends the value after the last one.
    Iterator PushBack(const V& value) { return Unfiltered(BaseTree::InsertBefore(End(), value)); }

    // A walk over what the filter {box, mode} lets through, in tree order.
    Iterator Find(const geom::Box& box, int mode) const;
    Iterator Begin() const { return Unfiltered(BaseTree::Begin()); }
    Iterator End() const { return Unfiltered(BaseTree::End()); }

    // A node holding exactly this point, or the end.
    Iterator FindEqual(const geom::Point& point) const requires std::same_as<V, geom::Point>;

    // The update callback: the node value's box united with its children's.
    static void UpdateBBox(const typename BaseTree::Iterator& it);

    // The first (last) node of the subtree that the filter takes, or null.
    static Node* FindFirst(Node* node, const RangeFilter& filter);
    static Node* FindLast(Node* node, const RangeFilter& filter);
    // The next node after start that the filter takes, or null.
    static Node* FindNext(Node* start, const RangeFilter& filter);

    // Half-perimeter: the size measure of the insertion's cost test.
    static double GetHalfPerimeter(const geom::Box& box);
    // Whether B is better grouped with A than C is; ties go to C.
    static bool GoesRight(const geom::Box& a, const geom::Box& b, const geom::Box& c);

private:
    Iterator Unfiltered(const typename BaseTree::Iterator& it) const
    {
        return Iterator(it, RangeFilter());
    }
    // The node the new box goes beside, and on which side.
    static Node* FindInsertPosition(Node* node, const geom::Box& newBox, bool& after);
    static const geom::Box& CachedBoxOf(const Node* node) { return node->m_Data.m_Box; }
    // The box union (range by range, empty operands ignored), inline on the
    // update path that every insertion and build runs.
    static geom::Box Unite(const geom::Box& a, const geom::Box& b)
    {
        return geom::Box(a.GetXRange().GetUnion(b.GetXRange()),
                         a.GetYRange().GetUnion(b.GetYRange()));
    }
    static Node* LeftOf(const Node* node) { return static_cast<Node*>(node->GetLeft()); }
    static Node* RightOf(const Node* node) { return static_cast<Node*>(node->GetRight()); }
};

template <typename V>
RangeAvlTree<V>::RangeAvlTree(const std::vector<V>& values, bool build) : BaseTree(&UpdateBBox)
{
    if (build)
    {
        this->BuildFromArray(values.begin(), values.end());
        return;
    }
    for (const V& v : values)
        Insert(v);
}

template <typename V> void RangeAvlTree<V>::UpdateBBox(const typename BaseTree::Iterator& it)
{
    const BaseTree* tree = it.m_TreePtr;
    Node* node = it.m_CurrentNode;
    if (!KS_ASSERT(tree) || !KS_ASSERT_TEXT(node, "m_CurrentNode"))
        return;
    geom::Box box = node->m_Data.m_Value.GetBBox();
    if (const Node* left = LeftOf(node))
        box = Unite(box, CachedBoxOf(left));
    if (const Node* right = RightOf(node))
        box = Unite(box, CachedBoxOf(right));
    node->m_Data.m_Box = box;
}

template <typename V>
typename RangeAvlTree<V>::Node* RangeAvlTree<V>::FindFirst(Node* node, const RangeFilter& filter)
{
    if (!node)
        return nullptr;
    const int t = filter.Test(CachedBoxOf(node));
    if (t == 0)
        return nullptr;
    if (Node* r = FindFirst(LeftOf(node), filter))
        return r;
    return t == 1 ? FindFirst(RightOf(node), filter) : node;
}

template <typename V>
typename RangeAvlTree<V>::Node* RangeAvlTree<V>::FindLast(Node* node, const RangeFilter& filter)
{
    if (!node)
        return nullptr;
    const int t = filter.Test(CachedBoxOf(node));
    if (t == 0)
        return nullptr;
    if (Node* r = FindLast(RightOf(node), filter))
        return r;
    return t == 2 ? node : FindLast(LeftOf(node), filter);
}

template <typename V>
typename RangeAvlTree<V>::Node* RangeAvlTree<V>::FindNext(Node* start, const RangeFilter& filter)
{
    if (!KS_ASSERT(start))
        return nullptr;
    // Each round climbs at most to the root; the climbs only go up, so the
    // walk ends.
    for (Node* node = start;;)
    {
        if (Node* r = FindFirst(RightOf(node), filter))
            return r;
        int t = 0;
        while (t == 0)
        {
            node = static_cast<Node*>(node->GetNextAncestor());
            if (!node)
                return nullptr;
            t = filter.Test(CachedBoxOf(node));
        }
        if (t == 2)
            return node;
        if (t == 3)
            KS_ASSERT(!"This should never happen!");
    }
}

template <typename V> typename RangeAvlTree<V>::Iterator& RangeAvlTree<V>::Iterator::operator++()
{
    if (!KS_ASSERT(ParentClass::m_CurrentNode))
        return *this;
    // Unfiltered, every node is taken: the next one is the in-order successor.
    if (m_Filter.m_FilterMode == base::k_NoSkip)
        ParentClass::m_CurrentNode = static_cast<Node*>(ParentClass::m_CurrentNode->GetNext());
    else
        ParentClass::m_CurrentNode = FindNext(ParentClass::m_CurrentNode, m_Filter);
    return *this;
}

template <typename V>
typename RangeAvlTree<V>::Iterator RangeAvlTree<V>::Find(const geom::Box& box, int mode) const
{
    const RangeFilter filter(box, mode);
    return Iterator(
        typename BaseTree::Iterator(this, FindFirst(this->GetRoot().m_CurrentNode, filter)),
        filter);
}

template <typename V>
typename RangeAvlTree<V>::Iterator
RangeAvlTree<V>::FindEqual(const geom::Point& point) const requires std::same_as<V, geom::Point>
{
    // A stored point equal to the query has the query's box, so every subtree
    // holding one has a cached box that meets it: the pruned walk meets the
    // equal points in tree order, and a miss needs no look at the other nodes.
    for (Iterator it = Find(point.GetBBox(), base::k_SkipOutside); it != End(); ++it)
    {
        if (it->m_X == point.m_X && it->m_Y == point.m_Y)
            return Unfiltered(it);
    }
    return End();
}

template <typename V> double RangeAvlTree<V>::GetHalfPerimeter(const geom::Box& box)
{
    const double height = box.GetYRange().GetLength();
    const double width = box.GetXRange().GetLength();
    return width + height;
}

template <typename V>
bool RangeAvlTree<V>::GoesRight(const geom::Box& a, const geom::Box& b, const geom::Box& c)
{
    const geom::Box ab = a | b;
    const geom::Box ac = a | c;
    double costB = GetHalfPerimeter(ab) + GetHalfPerimeter(c);
    if (ab.IntersectsWith(c))
        costB *= 2;
    double costC = GetHalfPerimeter(b) + GetHalfPerimeter(ac);
    if (ac.IntersectsWith(b))
        costC *= 2;
    // Equal costs, and NaN, go right.
    return !(costB < costC);
}

template <typename V>
typename RangeAvlTree<V>::Node*
RangeAvlTree<V>::FindInsertPosition(Node* node, const geom::Box& newBox, bool& after)
{
    // Bounded by the tree's height: every step goes one level down.
    while (node)
    {
        Node* left = LeftOf(node);
        Node* right = RightOf(node);
        if (!left && !right)
            return node;
        const geom::Box v = node->m_Data.m_Value.GetBBox();
        const geom::Box l = (left ? CachedBoxOf(left) : geom::Box()) | v;
        const geom::Box r = (right ? CachedBoxOf(right) : geom::Box()) | v;
        Node* candidate;
        if (GoesRight(newBox, l, r))
        {
            after = true;
            candidate = right;
        }
        else
        {
            after = false;
            candidate = left;
        }
        if (!candidate || !GoesRight(v, newBox, CachedBoxOf(candidate)))
            return node;
        node = candidate;
    }
    return nullptr;
}

template <typename V> typename RangeAvlTree<V>::Iterator RangeAvlTree<V>::Insert(const V& value)
{
    bool after = false;
    Node* p = FindInsertPosition(this->GetRoot().m_CurrentNode, value.GetBBox(), after);
    const typename BaseTree::Iterator at(this, p);
    return Unfiltered(after ? BaseTree::InsertAfter(at, value) : BaseTree::InsertBefore(at, value));
}
