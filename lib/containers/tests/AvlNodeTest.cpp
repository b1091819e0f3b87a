/*
 * Checks the tree node on its own, with nodes on the stack and no tree or pool around them. The
 * tests pin the bit layout of the packed word, the links that SetChildren threads between parent,
 * child and sibling, and the index arithmetic built on the subtree counts. The last test breaks
 * preconditions on purpose and holds each call to its report and its fallback result.
 */
#include "containers/AvlNode.h"
#include "kscore/testing/AssertRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
class AvlNodeTest : public kstest::AssertTest
{
};

// The packed word's layout is fixed: side in bit 0, balance in bits 1-3,
// count in bits 4-30, update flag in bit 31, signed fields sign-extended.
TEST_F(AvlNodeTest, PackedWordLayout)
{
    // In left_heavy_rotating, -2 is 6 in three bits, so the word is 1 + (6 << 1) + (3 << 4) =
    // 0x3D. The count of dead_mark is negative, so it reads back equal only if bit 30 is taken as
    // the sign.
    struct Row
    {
        const char* name;
        bool isLeft;
        int balance;
        int count;
        bool needsUpdate;
        std::uint32_t bits;
    } rows[] = {
        {"fresh", false, 0, 1, true, 0x80000010u},
        {"left_heavy_rotating", true, -2, 3, false, 0x0000003Du},
        {"right_heavy", false, +1, 2, false, 0x00000022u},
        {"dead_mark", false, 0, AvlNode::k_DeadNodeCount, true, 0xFFFCFC70u},
        {"largest_count", true, +2, AvlNode::k_MaxSubTreeNodesCount, true, 0xBFFFFFF5u},
    };
    for (const Row& r : rows)
    {
        AvlNode node;
        node.SetIsLeft(r.isLeft);
        node.SetBalance(r.balance);
        node.SetSubTreeNodesCount(r.count);
        node.SetNeedsUpdate(r.needsUpdate);
        EXPECT_EQ(r.bits, node.m_Bits) << r.name;
        EXPECT_EQ(r.isLeft, node.IsLeft()) << r.name;
        EXPECT_EQ(r.balance, node.GetBalance()) << r.name;
        EXPECT_EQ(r.count, node.GetSubTreeNodesCount()) << r.name;
        EXPECT_EQ(r.needsUpdate, node.NeedsUpdate()) << r.name;
    }
    // Two links and the word, nothing more.
    static_assert(sizeof(AvlNode) == 3 * sizeof(void*));
}

TEST_F(AvlNodeTest, InsertIntoNothingGivesALoneRoot)
{
    AvlNode n;
    // Stale values: the insertion has to reset both the balance and the count.
    n.SetBalance(1);
    n.SetSubTreeNodesCount(9);
    EXPECT_EQ(&n, AvlNode::InsertAfter(&n, nullptr));
    EXPECT_EQ(1, n.GetSubTreeNodesCount());
    EXPECT_EQ(0, n.GetBalance());
    EXPECT_EQ(nullptr, n.m_Child);
    EXPECT_EQ(nullptr, n.m_Parent);
    EXPECT_TRUE(n.NeedsUpdate());
}

// The threaded links answer for the true shape: a lone left child is m_Child
// but no right child; a left child with a right sibling points at it.
TEST_F(AvlNodeTest, ThreadedLinks)
{
    AvlNode p, l, r;
    p.SetChildren(&l, nullptr);
    EXPECT_EQ(&l, p.m_Child);
    EXPECT_EQ(&l, p.GetLeft());
    EXPECT_EQ(nullptr, p.GetRight());
    EXPECT_EQ(&p, l.GetParent());
    EXPECT_EQ(nullptr, l.GetSibling());
    EXPECT_EQ(&p, l.GetNextAncestor());
    EXPECT_EQ(2, p.GetSubTreeNodesCount());

    p.SetChildren(&l, &r);
    // With a right sibling present, the raw m_Parent of the left child leads to that sibling, and
    // GetParent has to go one link further to reach p.
    EXPECT_EQ(&r, l.m_Parent);
    EXPECT_EQ(&p, l.GetParent());
    EXPECT_EQ(&p, r.GetParent());
    EXPECT_EQ(&r, p.GetRight());
    EXPECT_EQ(&r, l.GetSibling());
    EXPECT_EQ(&l, r.GetSibling());
    // The next ancestor is the nearest one that follows in order; p comes before its right child,
    // so there is none.
    EXPECT_EQ(nullptr, r.GetNextAncestor());
    EXPECT_EQ(3, p.GetSubTreeNodesCount());
    EXPECT_EQ(&l, p.GetSubTreeNode(0));
    EXPECT_EQ(&r, p.GetSubTreeNodeFromEnd(0));
    EXPECT_EQ(1, p.GetIndex());
    EXPECT_EQ(&p, l.Advance(1));
    EXPECT_EQ(&r, l.Advance(2));
    EXPECT_EQ(&l, r.Advance(-2));
    EXPECT_EQ(&p, p.Advance(0));
    EXPECT_EQ(nullptr, r.Advance(1));
    EXPECT_EQ(nullptr, l.Advance(-1));

    p.SetChildren(nullptr, &r);
    EXPECT_EQ(&r, p.m_Child);
    // A lone right child sits in m_Child just as a lone left one does, so the child's side bit has
    // to tell them apart.
    EXPECT_EQ(nullptr, p.GetLeft());
    EXPECT_EQ(nullptr, r.GetSibling());
    p.SetChildren(nullptr, nullptr);
    EXPECT_EQ(nullptr, p.m_Child);
    EXPECT_EQ(1, p.GetSubTreeNodesCount());
}

TEST_F(AvlNodeTest, BrokenPreconditionsReport)
{
    // The last argument is the number of reports expected over the whole test, so a changed call
    // below needs its count changed here.
    ExpectAssert("AvlNode", "j >= 0", 2);
    ExpectAssert("AvlNode", "j < m_SubTreeNodesCount", 1);
    ExpectAssert("AvlNode", "n", 1);
    ExpectAssert("AvlNode", "false", 1);
    ExpectAssert("AvlNode", "root && root->m_Balance == +2", 1);
    ExpectAssert("AvlNode", "root && root->m_Balance == -2", 1);
    ExpectAssert("AvlNode", "right", 1);
    ExpectAssert("AvlNode", "left", 1);
    ExpectAssert("AvlNode", "node_to_insert", 2);
    ExpectAssert("AvlNode", "this->m_SubTreeNodesCount > 0", 1);

    AvlNode p, l;
    p.SetChildren(&l, nullptr);
    EXPECT_EQ(nullptr, p.GetSubTreeNode(-1)); // "j >= 0" at the entry and in the walk
    EXPECT_EQ(nullptr, p.GetSubTreeNode(2));  // runs off the subtree: "n"
    AvlNode* root = &p;
    // 3 still fits the three-bit field but is no balance that Rebalance can repair.
    p.SetBalance(3);
    EXPECT_FALSE(AvlNode::Rebalance(root));
    // Two reports come from the next call: the balance is not +2, and the right child is missing.
    p.SetBalance(-1);
    EXPECT_FALSE(AvlNode::FixRightHeavy(root)); // p has no right child
    EXPECT_EQ(&p, root);
    AvlNode lone;
    AvlNode* loneRoot = &lone;
    EXPECT_FALSE(AvlNode::FixLeftHeavy(loneRoot));
    EXPECT_EQ(&lone, loneRoot);
    // With nothing to insert, the result is still the root of the tree that holds the position,
    // here p for l.
    EXPECT_EQ(&p, AvlNode::InsertAfter(nullptr, &l));
    EXPECT_EQ(&p, AvlNode::InsertBefore(nullptr, &p));
    // A count of 0 is impossible in a live node; the marking pass meets it when it descends from
    // p.
    l.SetSubTreeNodesCount(0);
    p.MarkSubTreeForUpdate();
}
} // namespace
