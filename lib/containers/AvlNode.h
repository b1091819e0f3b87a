// AvlNode: the threaded, order-statistic AVL node under every tree of the library.
#pragma once

#include "kscore/Assert.h"

#include <cstdint>

// The trees are sequences: a node's place is its in-order position, never a
// key. Two links per node: m_Child is the left child when there is one, else
// the right child; m_Parent of a left child that has a right sibling points
// at that sibling (whose own m_Parent is the parent), otherwise at the parent.
//
//          P            P.m_Child    = L
//         / \           L.m_Parent   = R   (the sibling)
//        L   R          R.m_Parent   = P
//
// Side, balance, subtree count and update flag share one 32-bit word; the
// payload of the owning tree follows the header directly.
class AvlNode
{
public:
    // A count no live node can have, written when a node is released.
    static constexpr int k_DeadNodeCount = -12345;
    // The packed word: bit 0 side, bits 1-3 balance (signed), bits 4-30
    // subtree count (signed), bit 31 update flag.
    static constexpr std::uint32_t k_IsLeftMask = 0x1u;
    static constexpr int k_BalanceShift = 1;
    static constexpr std::uint32_t k_BalanceMask = 0x7u << k_BalanceShift;
    static constexpr int k_CountShift = 4;
    static constexpr std::uint32_t k_CountMask = 0x7FFFFFFu << k_CountShift;
    static constexpr std::uint32_t k_NeedsUpdateMask = 0x80000000u;
    // The largest subtree the 27-bit count can hold.
    static constexpr int k_MaxSubTreeNodesCount = 0x3FFFFFF;

    AvlNode() : m_Child(nullptr), m_Parent(nullptr), m_Bits(0) { Reset(); }
    ~AvlNode()
    {
        Reset();
        SetSubTreeNodesCount(k_DeadNodeCount);
    }
    AvlNode(const AvlNode&) = delete;
    AvlNode& operator=(const AvlNode&) = delete;

    // Both links null, balance 0, count 1, update flag set; the side stays.
    void Reset()
    {
        m_Child = nullptr;
        m_Parent = nullptr;
        m_Bits = (m_Bits & k_IsLeftMask) | k_NeedsUpdateMask;
        SetSubTreeNodesCount(1);
    }

    // The fields of the packed word.
    bool IsLeft() const { return (m_Bits & k_IsLeftMask) != 0; }
    void SetIsLeft(bool isLeft)
    {
        m_Bits = (m_Bits & ~k_IsLeftMask) | (isLeft ? k_IsLeftMask : 0u);
    }
    int GetBalance() const
    {
        const int raw = static_cast<int>((m_Bits & k_BalanceMask) >> k_BalanceShift);
        return raw >= 4 ? raw - 8 : raw;
    }
    void SetBalance(int balance)
    {
        const std::uint32_t raw = static_cast<std::uint32_t>(balance) & 0x7u;
        m_Bits = (m_Bits & ~k_BalanceMask) | (raw << k_BalanceShift);
    }
    int GetSubTreeNodesCount() const
    {
        const int raw = static_cast<int>((m_Bits & k_CountMask) >> k_CountShift);
        return raw > k_MaxSubTreeNodesCount ? raw - 0x8000000 : raw;
    }
    void SetSubTreeNodesCount(int count)
    {
        const std::uint32_t raw = static_cast<std::uint32_t>(count) & 0x7FFFFFFu;
        m_Bits = (m_Bits & ~k_CountMask) | (raw << k_CountShift);
    }
    bool NeedsUpdate() const { return (m_Bits & k_NeedsUpdateMask) != 0; }
    void SetNeedsUpdate(bool needsUpdate)
    {
        m_Bits = (m_Bits & ~k_NeedsUpdateMask) | (needsUpdate ? k_NeedsUpdateMask : 0u);
    }

    // Navigation.
    AvlNode* GetLeft() const { return m_Child && m_Child->IsLeft() ? m_Child : nullptr; }
    AvlNode* GetRight() const;
    AvlNode* GetParent() const;
    AvlNode* GetSibling() const;
    // The first ancestor reached from a left child: the in-order successor of
    // a node without a right subtree.
    AvlNode* GetNextAncestor() const;
    AvlNode* GetLeftMost();
    AvlNode* GetRightMost();
    AvlNode* GetNext();

    // Linking and counting. SetChildren never changes the balance.
    void SetChildren(AvlNode* left, AvlNode* right);
    void UpdateSubTreeNodesCount();
    // Recounts this node and every ancestor; answers the root.
    AvlNode* UpdateCountsToRoot();
    void MarkSubTreeForUpdate();

    // Order statistics; positions are 0-based in-order positions.
    AvlNode* GetSubTreeNode(int j);
    AvlNode* GetSubTreeNodeFromEnd(int j);
    // The node incr positions away in the whole tree, null off either end.
    AvlNode* Advance(int incr);
    // The steps count in a wider type than int, so that any int step, INT_MIN
    // negated included, and the offsets added while climbing never overflow.
    AvlNode* AdvanceForward(std::int64_t j);
    AvlNode* AdvanceBackward(std::int64_t j);
    int GetIndex() const;

    // Balancing. Each takes a subtree root by reference and replaces it when
    // it rotates. Rebalance answers whether the subtree did not grow.
    static bool Rebalance(AvlNode*& root);
    static bool HasGrown(AvlNode*& root) { return !Rebalance(root); }
    static bool FixRightHeavy(AvlNode*& root);
    static bool FixLeftHeavy(AvlNode*& root);
    static bool RotateLeft(AvlNode*& root);
    static bool RotateRight(AvlNode*& root);
    static void RotateRightLeft(AvlNode*& root);
    static void RotateLeftRight(AvlNode*& root);

    // Insertion as first (last) node of a subtree; answers whether it grew.
    static bool InsertAsFirst(AvlNode* node, AvlNode*& root);
    static bool InsertAsLast(AvlNode* node, AvlNode*& root);
    // Links node_to_insert as the successor (predecessor) of node, null for
    // an empty tree; answers the root of the whole tree.
    static AvlNode* InsertAfter(AvlNode* node_to_insert, AvlNode* node);
    static AvlNode* InsertBefore(AvlNode* node_to_insert, AvlNode* node);

    AvlNode* m_Child;  // the left child if any, else the right child, else null
    AvlNode* m_Parent; // the parent, or the right sibling of a left child that has one
    std::uint32_t m_Bits;

private:
    static bool InsertAtEnd(AvlNode* node, AvlNode*& root, bool last);
    static AvlNode* InsertBeside(AvlNode* node_to_insert, AvlNode* node, bool after);
    // The upward walk shared by both insertions: re-links the rebuilt
    // subtree under each recorded ancestor and rebalances while it grows.
    static AvlNode* FinishInsertion(AvlNode* subTree, bool grew, AvlNode* parent, AvlNode* sibling,
                                    bool isLeft);
};

inline AvlNode* AvlNode::GetRight() const
{
    if (!m_Child)
        return nullptr;
    if (m_Child->IsLeft())
    {
        AvlNode* ret = m_Child->m_Parent;
        if (ret == this)
            return nullptr;
        KS_ASSERT_TEXT(!ret->IsLeft(), "!ret->m_IsLeft");
        return ret;
    }
    KS_ASSERT(m_Child->m_Parent == this);
    return m_Child;
}

inline AvlNode* AvlNode::GetParent() const
{
    if (m_Parent && IsLeft() && m_Parent->m_Child != this)
    {
        // m_Parent is the right sibling; its m_Parent is the parent.
        AvlNode* ret = m_Parent->m_Parent;
        KS_ASSERT(ret && ret->m_Child == this);
        return ret;
    }
    return m_Parent;
}

inline AvlNode* AvlNode::GetSibling() const
{
    if (!m_Parent || m_Parent->m_Child == this)
        return nullptr;
    return IsLeft() ? m_Parent : m_Parent->m_Child;
}

inline AvlNode* AvlNode::GetLeftMost()
{
    AvlNode* n = this;
    for (AvlNode* l = n->GetLeft(); l; l = n->GetLeft())
        n = l;
    return n;
}

inline AvlNode* AvlNode::GetRightMost()
{
    AvlNode* n = this;
    for (AvlNode* r = n->GetRight(); r; r = n->GetRight())
        n = r;
    return n;
}

inline AvlNode* AvlNode::GetNext()
{
    AvlNode* right = GetRight();
    return right ? right->GetLeftMost() : GetNextAncestor();
}
