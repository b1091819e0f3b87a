/*
 * Tests AvlTree against independent models: a vector for the order, strings for the shape, and
 * subtree sums that an update callback caches in each Item and CheckSums recomputes. Insertion,
 * building, copying, assignment, clearing and iterator steps are each covered, along with the
 * reports for misuse. Payload lifetimes are followed through the static counters of Counted, which
 * outlive a test and so are set before use. Node pool figures show when storage is taken and when
 * it is reused.
 */
#include "containers/AvlTree.h"
#include "kscore/testing/AssertRecorder.h"

#include "TreeChecks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

namespace
{
using kstest::Counted;
using kstest::IsSoundTree;
using kstest::ShapeOf;

// A payload with subtree data: the sum of the values below and at the node.
struct Item
{
    int m_Value;
    // Meaningful only after the callback has run on the node; a tree without a callback leaves it
    // at 0.
    long m_Sum = 0;
    // Left implicit so that plain ints can be passed where the tree expects an Item.
    Item(int value) : m_Value(value) {}
};
using ItemTree = AvlTree<Item>;

// Shared by all trees that use UpdateSum, so a test that measures one operation zeroes it just
// before.
int g_UpdateCalls = 0;

// The update callback. It reads the children's cached sums instead of walking the subtree, so it
// is right only when the tree updates children before their parent.
void UpdateSum(const ItemTree::Iterator& it)
{
    ++g_UpdateCalls;
    long sum = it->m_Value;
    // A missing child comes back as the end position, which must not be dereferenced.
    if (ItemTree::Iterator l = it.GetLeftChild(); l != it.m_TreePtr->End())
        sum += l->m_Sum;
    if (ItemTree::Iterator r = it.GetRightChild(); r != it.m_TreePtr->End())
        sum += r->m_Sum;
    it->m_Sum = sum;
}

// Recomputes the sums from the values alone and returns the recomputed figure, not the cached one,
// so a wrong cache in a child cannot hide or cause a mismatch in its parent. An empty subtree
// counts as 0.
long CheckSums(const AvlNode* node, bool& ok)
{
    if (!node)
        return 0;
    const long sum = static_cast<const ItemTree::Node*>(node)->m_Data.m_Value +
                     CheckSums(node->GetLeft(), ok) + CheckSums(node->GetRight(), ok);
    // ok is only ever lowered, so the caller must start it at true.
    ok = ok && sum == static_cast<const ItemTree::Node*>(node)->m_Data.m_Sum;
    return sum;
}

// Collects the values by iterator, so a comparison with a model tests ++ and the end position as
// well as the stored order.
std::vector<int> ValuesOf(const ItemTree& tree)
{
    std::vector<int> values;
    for (ItemTree::Iterator it = tree.Begin(); it != tree.End(); ++it)
        values.push_back(it->m_Value);
    return values;
}

class AvlTreeTest : public kstest::AssertTest
{
};

// Every way of inserting, at random positions, against a vector: after each
// insertion the order, the shape facts and the cached sums must all hold.
TEST_F(AvlTreeTest, RandomInsertionsMatchAVectorModel)
{
#ifdef NDEBUG
    // Each step checks the whole tree, so the work grows with the square of the step count.
    const int steps = 220;
#else
    const int steps = 90;
#endif
    for (unsigned seed : {1u, 2u, 3u})
    {
        // The standard fixes the output of mt19937, so the seed and step in a failure message are
        // enough to replay it.
        std::mt19937 random(seed);
        ItemTree tree(&UpdateSum);
        std::vector<int> model;
        for (int value = 0; value < steps; ++value)
        {
            const int size = static_cast<int>(model.size());
            // An empty model would make this a modulo by zero. Position 0 of an empty tree is its
            // end, which the insertions below accept.
            const int at = size ? static_cast<int>(random() % size) : 0;
            const ItemTree::Iterator it = tree.Begin().Advance(at);
            g_UpdateCalls = 0;
            switch (random() % 6)
            {
            case 0:
                tree.PushFront(tree.NewNode(value));
                model.insert(model.begin(), value);
                break;
            case 1:
                tree.PushBack(tree.NewNode(value));
                model.push_back(value);
                break;
            case 2:
                tree.InsertBefore(it, value);
                model.insert(model.begin() + at, value);
                break;
            case 3:
                tree.InsertAfter(it, value);
                // In an empty tree the iterator is the end, and inserting after the end means
                // first place; begin() + 1 would lie outside the empty vector.
                model.insert(model.begin() + (size ? at + 1 : 0), value);
                break;
            case 4:
                tree.InsertBefore(tree.End(), value);
                model.push_back(value);
                break;
            default:
                // The end serves as a position on both sides: before it is the last place, after
                // it is the first.
                tree.InsertAfter(tree.End(), value);
                model.insert(model.begin(), value);
                break;
            }
            ASSERT_TRUE(IsSoundTree(tree)) << "seed " << seed << " step " << value;
            // Only the changed paths are recomputed: the new node's ancestors
            // and the nodes a rotation moved.
            std::ostringstream ignored;
            // Called for the height alone; IsSoundTree has already judged the shape, so the
            // messages are dropped.
            const int height = kstest::CheckSubTree(tree.GetRoot().m_CurrentNode, ignored);
            // The path from the new node to the root accounts for the height, and the 2 leaves
            // room for nodes that a rotation moved off that path.
            ASSERT_LE(g_UpdateCalls, height + 2) << "seed " << seed << " step " << value;
            ASSERT_EQ(model, ValuesOf(tree)) << "seed " << seed << " step " << value;
            bool sumsOk = true;
            CheckSums(tree.GetRoot().m_CurrentNode, sumsOk);
            ASSERT_TRUE(sumsOk) << "seed " << seed << " step " << value;
        }
    }
}

TEST_F(AvlTreeTest, BuiltShapes)
{
    // Entry n is the shape for n values. Each pair of parentheses holds a left subtree, the node's
    // position in order, and a right subtree. The root is at position n / 2 and the halves follow
    // the same rule: 6 values put 3 at the root, with three nodes to its left and two to its
    // right.
    const char* shapes[] = {
        "",
        "(0)",
        "((0)1)",
        "((0)1(2))",
        "(((0)1)2(3))",
        "(((0)1)2((3)4))",
        "(((0)1(2))3((4)5))",
        "(((0)1(2))3((4)5(6)))",
        "((((0)1)2(3))4((5)6(7)))",
    };
    for (int n = 0; n <= 8; ++n)
    {
        std::vector<int> values(n);
        // Values are ten times their positions, so the two cannot be mistaken for each other in
        // the shape strings.
        for (int i = 0; i < n; ++i)
            values[i] = 10 * i;
        ItemTree tree(&UpdateSum);
        tree.BuildFromArray(values.begin(), values.end());
        EXPECT_EQ(shapes[n], ShapeOf(tree)) << n;
        EXPECT_TRUE(IsSoundTree(tree)) << n;
        EXPECT_EQ(values, ValuesOf(tree)) << n;
        bool sumsOk = true;
        CheckSums(tree.GetRoot().m_CurrentNode, sumsOk);
        EXPECT_TRUE(sumsOk) << n;
    }
}

TEST_F(AvlTreeTest, BuildingANonEmptyTreeIsRefused)
{
    ExpectAssert("AvlTree", "IsEmpty()", 1);
    std::vector<int> values{1, 2, 3};
    ItemTree tree(&UpdateSum);
    tree.PushBack(tree.NewNode(7));
    // Refused after one report; the 7 stays and none of the new values gets in.
    tree.BuildFromArray(values.begin(), values.end());
    EXPECT_EQ(std::vector<int>{7}, ValuesOf(tree));
}

// A random-access range of counted values, none stored.
struct Counting
{
    using iterator_category = std::random_access_iterator_tag;
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = const int*;
    using reference = int;
    // The position and the value at it are the same number, so a range of any length needs no
    // storage.
    int m_Value;
    int operator[](difference_type k) const { return m_Value + static_cast<int>(k); }
    Counting operator+(difference_type k) const { return {m_Value + static_cast<int>(k)}; }
    // Gives the length of a range without walking it, which is what lets a huge one be measured at
    // once.
    difference_type operator-(const Counting& other) const { return m_Value - other.m_Value; }
};

// The 27-bit counts cannot hold more: such a build is refused before any
// node is made.
TEST_F(AvlTreeTest, BuildBeyondTheCountLimitIsRefused)
{
    ExpectAssert("AvlTree", "n <= AvlNode::k_MaxSubTreeNodesCount", 1);
    AvlTree<int> tree;
    // The ends differ by k_MaxSubTreeNodesCount + 1, exactly one value too many.
    tree.BuildFromArray(Counting{0}, Counting{AvlNode::k_MaxSubTreeNodesCount + 1});
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(0, tree.GetNodePool().GetBlockCount());
}

TEST_F(AvlTreeTest, ThreeAppendsRotateLeftOnce)
{
    ItemTree tree(&UpdateSum);
    for (int v : {1, 2, 3})
        tree.PushBack(tree.NewNode(v));
    const AvlNode* root = tree.GetRoot().m_CurrentNode;
    // The third append leaves 1 with two nodes on its right and none on its left; one left
    // rotation lifts 2 above it.
    EXPECT_EQ(2, tree.GetRoot()->m_Value);
    EXPECT_EQ(0, root->GetBalance());
    EXPECT_EQ(3, root->GetSubTreeNodesCount());
    // Node 1 had the sum 3 before the rotation and must drop to 1 before node 2 is recomputed as 1
    // + 2 + 3.
    EXPECT_EQ(6, tree.GetRoot()->m_Sum);
}

// A copy has the source's order, shape and balances, recomputes the cached
// data, and takes its nodes from one block sized to the source.
TEST_F(AvlTreeTest, CopyKeepsShapeInOneBlock)
{
    for (int n : {0, 1, 5, 37})
    {
        ItemTree source(&UpdateSum);
        std::mt19937 random(n);
        // With v nodes present, the index runs from 0 to v. Index v is the end, and inserting
        // after that means first place, so all v + 1 gaps can be hit.
        for (int v = 0; v < n; ++v)
            source.InsertAfter(source.Begin().Advance(random() % (v + 1)), v);
        ItemTree copy(source);
        EXPECT_EQ(ShapeOf(source), ShapeOf(copy)) << n;
        EXPECT_EQ(ValuesOf(source), ValuesOf(copy)) << n;
        EXPECT_TRUE(IsSoundTree(copy)) << n;
        EXPECT_EQ(n ? 1 : 0, copy.GetNodePool().GetBlockCount()) << n;
        // A copy of an empty tree takes no block, and its pool still reports a capacity of 1, not
        // 0.
        EXPECT_EQ(n ? n : 1, copy.GetNodePool().GetInitialCapacity()) << n;
        bool sumsOk = true;
        CheckSums(copy.GetRoot().m_CurrentNode, sumsOk);
        EXPECT_TRUE(sumsOk) << n;
        // The copy's callback is the source's.
        copy.PushBack(copy.NewNode(1000));
        // A rotation may give the copy a new root node, but the root's sum covers the whole tree
        // whichever node it is. The source must not have gained the 1000.
        EXPECT_EQ(source.GetSize() ? source.GetRoot()->m_Sum + 1000 : 1000, copy.GetRoot()->m_Sum);
    }
}

TEST_F(AvlTreeTest, AssignmentReplacesAndSelfAssignmentKeeps)
{
    ItemTree a(&UpdateSum);
    ItemTree b;
    for (int v : {1, 2, 3, 4})
        a.PushBack(a.NewNode(v));
    b.PushBack(b.NewNode(9));
    b = a;
    EXPECT_EQ(ValuesOf(a), ValuesOf(b));
    // b started without a callback and with a 9; the root must now hold 1 + 2 + 3 + 4.
    EXPECT_EQ(10, b.GetRoot()->m_Sum);
    // Assigning through a reference avoids the compiler warning that a plain a = a can raise.
    const ItemTree& same = a;
    a = same;
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), ValuesOf(a));
    EXPECT_TRUE(IsSoundTree(a));
}

TEST_F(AvlTreeTest, ClearDestroysEveryPayloadAndMarksNodesDead)
{
    // The inner scope ends before the last check, so that the destructors of the tree and the
    // vector are counted too.
    Counted::s_Live = 0;
    {
        AvlTree<Counted> tree;
        std::vector<Counted> values;
        for (int i = 0; i < 20; ++i)
            values.emplace_back(i);
        tree.BuildFromArray(values.begin(), values.end());
        // Twenty in the vector and twenty copies in the tree.
        EXPECT_EQ(40, Counted::s_Live);
        // Raw addresses, kept because no iterator can reach the nodes once the tree is cleared.
        std::vector<const AvlNode*> nodes;
        for (auto it = tree.Begin(); it != tree.End(); ++it)
            nodes.push_back(it.m_CurrentNode);

        tree.Clear();
        EXPECT_EQ(20, Counted::s_Live);
        EXPECT_TRUE(tree.IsEmpty());
        EXPECT_EQ(0, tree.GetNodePool().GetUsedBlocks());
        // The marks must be read before the rebuild below, which puts new nodes into the same
        // storage.
        for (const AvlNode* node : nodes)
            EXPECT_EQ(AvlNode::k_DeadNodeCount, kstest::ReadReleasedCount(node));

        // The storage is reused: rebuilding adds no block.
        const int blocks = tree.GetNodePool().GetBlockCount();
        tree.BuildFromArray(values.begin(), values.end());
        EXPECT_EQ(blocks, tree.GetNodePool().GetBlockCount());
        EXPECT_EQ(40, Counted::s_Live);
        EXPECT_TRUE(IsSoundTree(tree));
    }
    EXPECT_EQ(0, Counted::s_Live);
}

TEST_F(AvlTreeTest, ClearKeepsTheCallback)
{
    ItemTree tree(&UpdateSum);
    tree.PushBack(tree.NewNode(1));
    tree.Clear();
    tree.PushBack(tree.NewNode(5));
    tree.PushBack(tree.NewNode(6));
    // 5 + 6, without the cleared 1. Had Clear dropped the callback, the sum would still be 0.
    EXPECT_EQ(11, tree.GetRoot()->m_Sum);
}

// A payload copy that throws half-way leaves no node and no payload behind.
TEST_F(AvlTreeTest, ThrowWhileBuildingOrCopyingFreesHalfBuiltNodes)
{
    Counted::s_Live = 0;
    {
        std::vector<Counted> values;
        for (int i = 0; i < 13; ++i)
            values.emplace_back(i);
        // The build makes 13 copies: 0 fails at its very start, and 12 still fails before it
        // completes.
        for (int failAt : {0, 1, 6, 12})
        {
            AvlTree<Counted> tree;
            Counted::s_CopiesUntilThrow = failAt;
            EXPECT_THROW(tree.BuildFromArray(values.begin(), values.end()), std::runtime_error);
            // -1 turns the failure off again, so that the copies made outside the tested call
            // succeed.
            Counted::s_CopiesUntilThrow = -1;
            EXPECT_TRUE(tree.IsEmpty()) << failAt;
            EXPECT_EQ(0, tree.GetNodePool().GetUsedBlocks()) << failAt;
            // Just the vector's own values are left: the copies made before the throw have been
            // destroyed.
            EXPECT_EQ(13, Counted::s_Live) << failAt;
        }
        AvlTree<Counted> source;
        source.BuildFromArray(values.begin(), values.end());
        for (int failAt : {0, 4, 12})
        {
            Counted::s_CopiesUntilThrow = failAt;
            // A constructor that throws gets no destructor call, so the half-built copy has to be
            // released on the way out. The live count at the end of the round covers this.
            EXPECT_THROW(AvlTree<Counted> copy(source), std::runtime_error);
            Counted::s_CopiesUntilThrow = -1;
            AvlTree<Counted> target;
            // Done before the failure is armed, since making this node copies a Counted as well.
            target.PushBack(target.NewNode(Counted(99)));
            Counted::s_CopiesUntilThrow = failAt;
            EXPECT_THROW(target = source, std::runtime_error);
            Counted::s_CopiesUntilThrow = -1;
            // A failed assignment does not restore the old contents: the 99 is gone and the target
            // is empty, but still usable.
            EXPECT_TRUE(target.IsEmpty()) << failAt;
            EXPECT_EQ(0, target.GetNodePool().GetUsedBlocks()) << failAt;
            // 13 in the vector and 13 in the source.
            EXPECT_EQ(26, Counted::s_Live) << failAt;
        }
    }
    EXPECT_EQ(0, Counted::s_Live);
}

TEST_F(AvlTreeTest, EndPositionsOfInsertion)
{
    ItemTree tree(&UpdateSum);
    tree.PushBack(tree.NewNode(2));
    tree.InsertNodeAfter(tree.End(), tree.NewNode(1));  // after the end: first
    tree.InsertNodeBefore(tree.End(), tree.NewNode(3)); // before the end: last
    tree.InsertAfter(tree.GetLast(), 4);
    tree.InsertBefore(tree.Begin(), 0);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), ValuesOf(tree));
    EXPECT_TRUE(IsSoundTree(tree));

    ItemTree other;
    // End positions compare equal even across trees, so equality alone does not show which tree an
    // iterator belongs to.
    EXPECT_TRUE(tree.End() == other.End());
    EXPECT_TRUE(tree.Begin() < tree.GetLast());
    EXPECT_FALSE(tree.GetLast() < tree.Begin());
    // The end sorts after the last node.
    EXPECT_TRUE(tree.GetLast() < tree.End());
}

// An iterator of another tree counts as this tree's end, after the report:
// neither tree is changed beyond the one insertion.
TEST_F(AvlTreeTest, IteratorOfAnotherTreeActsAsEnd)
{
    ExpectAssert("AvlTree", "before_what_it.m_TreePtr == this", 1);
    ExpectAssert("AvlTree", "after_what_it.m_TreePtr == this", 1);
    ItemTree a(&UpdateSum);
    ItemTree b(&UpdateSum);
    for (int v : {1, 2, 3})
    {
        a.PushBack(a.NewNode(v));
        b.PushBack(b.NewNode(10 * v));
    }
    // Stands on 20, a real node, so an insertion that trusted the iterator would change b.
    const ItemTree::Iterator inB = b.Begin().Advance(1);
    // Taken as the end, "before" puts 4 last and the "after" that follows puts 0 first; the final
    // order 0 to 4 fits no other reading.
    a.InsertBefore(inB, 4);
    a.InsertAfter(inB, 0);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), ValuesOf(a));
    EXPECT_EQ((std::vector<int>{10, 20, 30}), ValuesOf(b));
    EXPECT_TRUE(IsSoundTree(a));
    EXPECT_TRUE(IsSoundTree(b));
}

TEST_F(AvlTreeTest, AdvanceEdges)
{
    ItemTree empty;
    // A step of 0 is answered before the check for an empty tree.
    EXPECT_TRUE(empty.End().Advance(0) == empty.End()); // no report

    ItemTree tree;
    for (int v : {1, 2, 3})
        tree.PushBack(tree.NewNode(v));
    // From a node, running off either side gives the end without a report. From the end, steps
    // count back as if it stood at index 3.
    EXPECT_TRUE(tree.GetLast().Advance(1) == tree.End());
    EXPECT_TRUE(tree.Begin().Advance(-1) == tree.End());
    EXPECT_TRUE(tree.End().Advance(-1) == tree.GetLast());
    EXPECT_TRUE(tree.End().Advance(-3) == tree.Begin());
    EXPECT_EQ(2, tree.GetLast().Advance(-1)->m_Value);

    // Registered only here, so the calls above must stay silent. The first count covers the empty
    // tree and the iterator without a tree; the other two cover a forward step from the end and a
    // step back past the first node.
    ExpectAssert("AvlTree", "this && m_TreePtr && !m_TreePtr->IsEmpty()", 2);
    ExpectAssert("AvlTree", "incr < 0", 1);
    ExpectAssert("AvlTree", "ret.m_CurrentNode", 1);
    EXPECT_TRUE(empty.End().Advance(1) == empty.End());
    EXPECT_TRUE(ItemTree::Iterator().Advance(-1) == empty.End());
    EXPECT_TRUE(tree.End().Advance(2) == tree.End());
    EXPECT_TRUE(tree.End().Advance(-4) == tree.End());
}

// Steps at the limits of int run off the tree to the end without overflowing
// an index on the way (INT_MIN cannot be negated in an int).
TEST_F(AvlTreeTest, AdvanceByExtremeStepsAnswersTheEnd)
{
    ItemTree tree;
    for (int v = 0; v < 7; ++v)
        tree.PushBack(tree.NewNode(v));
    // With seven nodes the last index is 6: 6 + (INT_MAX - 6) just fits an int, while 6 + (INT_MAX
    // - 1) does not. At the other end, INT_MIN + 1 can be negated and INT_MIN cannot.
    const int steps[] = {INT_MAX, INT_MAX - 1, INT_MAX - 6, INT_MIN, INT_MIN + 1, INT_MIN + 6};
    for (int from = 0; from < 7; ++from)
    {
        for (int step : steps)
            EXPECT_TRUE(tree.Begin().Advance(from).Advance(step) == tree.End())
                << from << " by " << step;
    }
    // From the end a step back past the first node is reported as before.
    ExpectAssert("AvlTree", "ret.m_CurrentNode", 2);
    // Unlike the steps from a node above, these two are reported, once each.
    EXPECT_TRUE(tree.End().Advance(INT_MIN) == tree.End());
    EXPECT_TRUE(tree.End().Advance(INT_MIN + 1) == tree.End());
}
} // namespace
