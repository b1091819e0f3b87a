// AvlTree: the position-ordered balanced sequence, its iterators and its node pool.
#pragma once

#include "containers/AvlNode.h"
#include "kscore/Assert.h"
#include "rodude/ksutils/Allocators_T.h"

#include <iterator>
#include <utility>

// A sequence, not a search tree: values go in before or after a position, at
// either end or all at once from an array, and leave only all together. Each
// node may cache data summarising its subtree; the update callback recomputes
// it, children before parents, on exactly the nodes an insertion touched.
template <typename T> class AvlTree
{
public:
    class Node : public AvlNode
    {
    public:
        template <typename Arg> explicit Node(const Arg& value) : m_Data(value) {}
        T m_Data;
    };

    class Iterator
    {
    public:
        Iterator() = default;
        Iterator(const AvlTree* tree, Node* node) : m_TreePtr(tree), m_CurrentNode(node) {}

        // Only the nodes are compared, so all end iterators are equal.
        friend bool operator==(const Iterator& a, const Iterator& b)
        {
            return a.m_CurrentNode == b.m_CurrentNode;
        }
        // By in-order position; both must walk the same tree.
        bool operator<(const Iterator& to) const;

        int GetIndex() const;
        // The end iterator when there is no such child.
        Iterator GetLeftChild() const;
        Iterator GetRightChild() const;
        // The iterator incr positions away; the end when that runs off either
        // end. From the end only a negative step is allowed.
        Iterator Advance(int incr) const;
        // The in-order successor.
        Iterator& operator++();

        T& operator*() const { return *operator->(); }
        // Null at the end position, after the report.
        T* operator->() const
        {
            if (!KS_ASSERT(m_CurrentNode))
                return nullptr;
            return &m_CurrentNode->m_Data;
        }

        const AvlTree* m_TreePtr = nullptr;
        Node* m_CurrentNode = nullptr; // null at the end position
    };

    // Recomputes a node's cached subtree data from its payload and children.
    using UpdateNodeCallback = void (*)(const Iterator&);

    explicit AvlTree(UpdateNodeCallback callback = nullptr)
        : m_UpdateNodeCallback(callback), m_NodePool(k_InitialPoolCapacity)
    {
    }
    // The copy's pool holds the whole source in its first block.
    AvlTree(const AvlTree& other)
        : m_UpdateNodeCallback(other.m_UpdateNodeCallback),
          m_NodePool(other.GetSize() > 0 ? other.GetSize() : 1)
    {
        *this = other;
    }
    AvlTree& operator=(const AvlTree& other);
    ~AvlTree() { Clear(); }

    // Gives every node back to the pool; the callback stays.
    void Clear();

    int GetSize() const { return m_Root ? m_Root->GetSubTreeNodesCount() : 0; }
    bool IsEmpty() const { return !m_Root; }

    Iterator Begin() const { return Iterator(this, m_First); }
    Iterator GetLast() const { return Iterator(this, m_Last); }
    Iterator GetRoot() const { return Iterator(this, m_Root); }
    Iterator End() const { return Iterator(this, nullptr); }

    // Insertion of a node taken from this tree's pool (NewNode); each answers
    // an iterator on the inserted node.
    Iterator PushFront(Node* node);
    Iterator PushBack(Node* node);
    Iterator InsertNodeBefore(const Iterator& before_what_it, Node* node);
    Iterator InsertNodeAfter(const Iterator& after_what_it, Node* node);

    // Insertion of a value copied into a new node.
    template <typename Arg> Iterator InsertBefore(const Iterator& it, const Arg& value)
    {
        Node* node = NewNode(value);
        KS_ASSERT(node);
        return InsertNodeBefore(it, node);
    }
    template <typename Arg> Iterator InsertAfter(const Iterator& it, const Arg& value)
    {
        return InsertNodeAfter(it, NewNode(value));
    }
    // A node from the pool with the payload built from the value.
    template <typename Arg> Node* NewNode(const Arg& value) { return m_NodePool.Construct(value); }

    // Builds the balanced tree whose in-order sequence is the range's order;
    // the tree must be empty. A throw frees the nodes built so far.
    template <typename RandomIt> void BuildFromArray(RandomIt first, RandomIt last);

    // Runs the callback over the flagged part of the subtree, children first,
    // and clears the flags.
    void UpdateNodes(Node* node);
    void UpdateAll();

    const base::BlockAllocator_T<Node>& GetNodePool() const { return m_NodePool; }

private:
    static constexpr int k_InitialPoolCapacity = 4;

    static Node* NodeOf(AvlNode* node) { return static_cast<Node*>(node); }
    // Checks a node handed to an insertion; a node the tree cannot count any
    // more goes back to the pool.
    bool Accepts(Node* node);
    // Links an accepted node after (before) another, null in an empty tree.
    Iterator Link(Node* node, Node* beside, bool after);
    void FreeSubTree(AvlNode* node);
    Node* CloneSubTree(const Node* source);
    template <typename RandomIt> Node* BuildBalanced(RandomIt first, int n, int& height);
    // The callback on one node whose children are up to date; clears its flag.
    void UpdateNode(Node* node);

    Node* m_First = nullptr; // leftmost node, null when empty
    Node* m_Last = nullptr;  // rightmost node, null when empty
    Node* m_Root = nullptr;
    UpdateNodeCallback m_UpdateNodeCallback;
    base::BlockAllocator_T<Node> m_NodePool;
};

template <typename T> AvlTree<T>& AvlTree<T>::operator=(const AvlTree& other)
{
    if (&other == this)
        return *this;
    Clear();
    m_UpdateNodeCallback = other.m_UpdateNodeCallback;
    if (other.IsEmpty())
        return *this;
    m_Root = CloneSubTree(other.m_Root);
    m_First = NodeOf(m_Root->GetLeftMost());
    m_Last = NodeOf(m_Root->GetRightMost());
    UpdateNodes(m_Root);
    return *this;
}

template <typename T> void AvlTree<T>::Clear()
{
    FreeSubTree(m_Root);
    m_First = nullptr;
    m_Last = nullptr;
    m_Root = nullptr;
}

template <typename T> void AvlTree<T>::FreeSubTree(AvlNode* node)
{
    if (!node)
        return;
    // Both children are read first: freeing one rewrites links the other is
    // found through.
    AvlNode* left = node->GetLeft();
    AvlNode* right = node->GetRight();
    FreeSubTree(left);
    FreeSubTree(right);
    m_NodePool.FreeObject(NodeOf(node));
}

template <typename T> typename AvlTree<T>::Node* AvlTree<T>::CloneSubTree(const Node* source)
{
    Node* copy = NewNode(source->m_Data);
    Node* left = nullptr;
    try
    {
        if (AvlNode* l = source->GetLeft())
            left = CloneSubTree(NodeOf(l));
        Node* right = nullptr;
        if (AvlNode* r = source->GetRight())
            right = CloneSubTree(NodeOf(r));
        copy->SetChildren(left, right);
    }
    catch (...)
    {
        FreeSubTree(left);
        m_NodePool.FreeObject(copy);
        throw;
    }
    copy->SetBalance(source->GetBalance());
    return copy;
}

template <typename T> bool AvlTree<T>::Accepts(Node* node)
{
    if (!KS_ASSERT(node))
        return false;
    if (!KS_ASSERT(GetSize() < AvlNode::k_MaxSubTreeNodesCount))
    {
        m_NodePool.FreeObject(node);
        return false;
    }
    return true;
}

template <typename T> typename AvlTree<T>::Iterator AvlTree<T>::PushFront(Node* node)
{
    if (!Accepts(node))
        return End();
    return Link(node, m_First, false);
}

template <typename T> typename AvlTree<T>::Iterator AvlTree<T>::PushBack(Node* node)
{
    if (!Accepts(node))
        return End();
    return Link(node, m_Last, true);
}

// A position of another tree would link the nodes of two trees together: it
// counts as this tree's end.
template <typename T>
typename AvlTree<T>::Iterator AvlTree<T>::InsertNodeBefore(const Iterator& before_what_it,
                                                           Node* node)
{
    const bool ours = KS_ASSERT(before_what_it.m_TreePtr == this);
    if (!Accepts(node))
        return End();
    Node* before = ours ? before_what_it.m_CurrentNode : nullptr;
    return before ? Link(node, before, false) : Link(node, m_Last, true);
}

template <typename T>
typename AvlTree<T>::Iterator AvlTree<T>::InsertNodeAfter(const Iterator& after_what_it, Node* node)
{
    const bool ours = KS_ASSERT(after_what_it.m_TreePtr == this);
    if (!Accepts(node))
        return End();
    // After the end comes the first position.
    Node* after = ours ? after_what_it.m_CurrentNode : nullptr;
    return after ? Link(node, after, true) : Link(node, m_First, false);
}

template <typename T>
typename AvlTree<T>::Iterator AvlTree<T>::Link(Node* node, Node* beside, bool after)
{
    m_Root =
        NodeOf(after ? AvlNode::InsertAfter(node, beside) : AvlNode::InsertBefore(node, beside));
    if (!m_First || (!after && beside == m_First))
        m_First = node;
    if (!m_Last || (after && beside == m_Last))
        m_Last = node;
    UpdateNodes(m_Root);
    return Iterator(this, node);
}

template <typename T>
template <typename RandomIt>
void AvlTree<T>::BuildFromArray(RandomIt first, RandomIt last)
{
    if (!KS_ASSERT(IsEmpty()))
        return;
    const auto n = std::distance(first, last);
    if (n <= 0 || !KS_ASSERT(n <= AvlNode::k_MaxSubTreeNodesCount))
        return;
    int height = 0;
    // The build runs the update of each node as soon as its children are in
    // place: the same nodes in the same order as an update pass over the
    // whole tree afterwards, without walking a large tree twice more.
    m_Root = BuildBalanced(first, static_cast<int>(n), height);
    m_First = NodeOf(m_Root->GetLeftMost());
    m_Last = NodeOf(m_Root->GetRightMost());
}

template <typename T>
template <typename RandomIt>
typename AvlTree<T>::Node* AvlTree<T>::BuildBalanced(RandomIt first, int n, int& height)
{
    if (n == 0)
    {
        height = 0;
        return nullptr;
    }
    // The left part is never the smaller one.
    const int r = (n - 1) / 2;
    const int l = n - 1 - r;
    int left_height = 0;
    int right_height = 0;
    // Empty parts are not called for: half the calls of a build would be.
    Node* left = l ? BuildBalanced(first, l, left_height) : nullptr;
    Node* node = nullptr;
    Node* right = nullptr;
    try
    {
        node = NewNode(first[l]);
        if (r)
            right = BuildBalanced(first + (l + 1), r, right_height);
    }
    catch (...)
    {
        FreeSubTree(left);
        if (node)
            m_NodePool.FreeObject(node);
        throw;
    }
    node->SetChildren(left, right);
    KS_ASSERT(left_height >= right_height);
    node->SetBalance(right_height < left_height ? -1 : 0);
    height = left_height + 1;
    UpdateNode(node);
    return node;
}

template <typename T> void AvlTree<T>::UpdateNodes(Node* node)
{
    if (!node || !node->NeedsUpdate())
        return;
    UpdateNodes(NodeOf(node->GetLeft()));
    UpdateNodes(NodeOf(node->GetRight()));
    UpdateNode(node);
}

template <typename T> void AvlTree<T>::UpdateNode(Node* node)
{
    if (m_UpdateNodeCallback)
        m_UpdateNodeCallback(Iterator(this, node));
    node->SetNeedsUpdate(false);
}

template <typename T> void AvlTree<T>::UpdateAll()
{
    if (!m_Root)
        return;
    m_Root->MarkSubTreeForUpdate();
    UpdateNodes(m_Root);
}

template <typename T> bool AvlTree<T>::Iterator::operator<(const Iterator& to) const
{
    KS_ASSERT(m_TreePtr == to.m_TreePtr);
    // The end position comes after every node.
    if (!to.m_CurrentNode)
        return m_CurrentNode != nullptr;
    if (!m_CurrentNode)
        return false;
    return m_CurrentNode->GetIndex() < to.m_CurrentNode->GetIndex();
}

template <typename T> int AvlTree<T>::Iterator::GetIndex() const
{
    if (!KS_ASSERT(m_CurrentNode))
        return -1;
    return m_CurrentNode->GetIndex();
}

template <typename T> typename AvlTree<T>::Iterator AvlTree<T>::Iterator::GetLeftChild() const
{
    if (!KS_ASSERT(m_TreePtr && m_CurrentNode))
        return Iterator(m_TreePtr, nullptr);
    return Iterator(m_TreePtr, NodeOf(m_CurrentNode->GetLeft()));
}

template <typename T> typename AvlTree<T>::Iterator AvlTree<T>::Iterator::GetRightChild() const
{
    if (!KS_ASSERT(m_TreePtr && m_CurrentNode))
        return Iterator(m_TreePtr, nullptr);
    return Iterator(m_TreePtr, NodeOf(m_CurrentNode->GetRight()));
}

template <typename T> typename AvlTree<T>::Iterator AvlTree<T>::Iterator::Advance(int incr) const
{
    if (incr == 0)
        return *this;
        // The check names the iterator itself as well; compilers know it is set.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wundefined-bool-conversion"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnonnull-compare"
#pragma GCC diagnostic ignored "-Waddress"
#endif
    if (!KS_ASSERT(this && m_TreePtr && !m_TreePtr->IsEmpty()))
        return Iterator(m_TreePtr, nullptr);
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    if (m_CurrentNode)
        return Iterator(m_TreePtr, NodeOf(m_CurrentNode->Advance(incr)));
    if (!KS_ASSERT(incr < 0))
        return *this;
    // From the end, -1 is the last node.
    Iterator ret = m_TreePtr->GetLast();
    if (incr < -1)
        ret.m_CurrentNode = NodeOf(ret.m_CurrentNode->Advance(incr + 1));
    KS_ASSERT(ret.m_CurrentNode);
    return ret;
}

template <typename T> typename AvlTree<T>::Iterator& AvlTree<T>::Iterator::operator++()
{
    if (KS_ASSERT(m_CurrentNode))
        m_CurrentNode = NodeOf(m_CurrentNode->GetNext());
    return *this;
}
