/*
 * Keeps a sequence in a height-balanced tree ordered by position alone and finds nodes by
 * counting. InsertAfter and InsertBefore place a node next to its neighbour, then FinishInsertion
 * climbs, re-linking ancestors and rotating while the subtree has grown. SetChildren sums the
 * count from the children, so a child must be complete before its parent is linked. Balances are
 * set separately by the insertion and rotation code. GetSubTreeNode, Advance and GetIndex rely on
 * correct counts along their path.
 */
#include "containers/AvlNode.h"

namespace
{
int CountOf(const AvlNode* node)
{
    return node ? node->GetSubTreeNodesCount() : 0;
}
} // namespace

// Climbs while the node is a right child, since such parents come earlier in the order; the last
// node gives null. The side is read only after a parent is found, because a root may keep an old
// side bit.
AvlNode* AvlNode::GetNextAncestor() const
{
    const AvlNode* n = this;
    for (AvlNode* p = n->GetParent(); p; p = n->GetParent())
    {
        if (n->IsLeft())
            return p;
        n = p;
    }
    return nullptr;
}

// Changes the links of the children but not this node's own parent link or side, so a node that
// moves must still be linked by its new parent. Either child may be null.
void AvlNode::SetChildren(AvlNode* left, AvlNode* right)
{
    m_Child = left ? left : right;
    if (left)
    {
        left->SetIsLeft(true);
        left->m_Parent = right ? right : this;
    }
    if (right)
    {
        right->SetIsLeft(false);
        right->m_Parent = this;
    }
    // UpdateSubTreeNodesCount, from the children at hand.
    SetSubTreeNodesCount(1 + CountOf(left) + CountOf(right));
    SetNeedsUpdate(true);
}

void AvlNode::UpdateSubTreeNodesCount()
{
    SetSubTreeNodesCount(1 + CountOf(GetLeft()) + CountOf(GetRight()));
    SetNeedsUpdate(true);
}

// Goes from the bottom up because each count is summed from the children. It also flags the whole
// path, which AvlTree::UpdateNodes needs, as that pass does not look below an unflagged node.
AvlNode* AvlNode::UpdateCountsToRoot()
{
    AvlNode* n = this;
    for (;;)
    {
        n->UpdateSubTreeNodesCount();
        AvlNode* p = n->GetParent();
        if (!p)
            return n;
        n = p;
    }
}

void AvlNode::MarkSubTreeForUpdate()
{
    if (AvlNode* left = GetLeft())
        left->MarkSubTreeForUpdate();
    if (AvlNode* right = GetRight())
        right->MarkSubTreeForUpdate();
    KS_ASSERT_TEXT(GetSubTreeNodesCount() > 0, "this->m_SubTreeNodesCount > 0");
    SetNeedsUpdate(true);
}

// At each node the left count is that node's own position within its subtree, so one comparison
// picks the way down.
AvlNode* AvlNode::GetSubTreeNode(int j)
{
    KS_ASSERT(j >= 0);
    KS_ASSERT_TEXT(j < GetSubTreeNodesCount(), "j < m_SubTreeNodesCount");
    AvlNode* n = this;
    for (;;)
    {
        // An index past the end runs into a missing right child and gives null here.
        if (!KS_ASSERT(n) || !KS_ASSERT(j >= 0))
            return nullptr;
        const int a = CountOf(n->GetLeft());
        if (j < a)
            n = n->GetLeft();
        else if (j == a)
            return n;
        else
        {
            // Skips the left subtree and the node itself: with 3 nodes on the left, position 5
            // becomes position 1 of the right subtree.
            j -= a + 1;
            n = n->GetRight();
        }
    }
}

AvlNode* AvlNode::GetSubTreeNodeFromEnd(int j)
{
    // In a subtree of 5 nodes, 0 from the end is position 4 and 1 from the end is position 3.
    return GetSubTreeNode(GetSubTreeNodesCount() - j - 1);
}

AvlNode* AvlNode::Advance(int incr)
{
    if (incr == 0)
        return this;
    if (incr == 1)
        return GetNext();
    return incr > 0 ? AdvanceForward(incr) : AdvanceBackward(-static_cast<std::int64_t>(incr));
}

// Here j is the distance still to go from n. The walk climbs until the target lies in a right
// subtree or is the parent itself; null means the root was reached first.
AvlNode* AvlNode::AdvanceForward(std::int64_t j)
{
    if (!KS_ASSERT(j > 0))
        return nullptr;
    AvlNode* n = this;
    for (;;)
    {
        AvlNode* right = n->GetRight();
        const int b = CountOf(right);
        if (b >= j)
            return right->GetSubTreeNode(static_cast<int>(j - 1));
        AvlNode* p = n->GetParent();
        if (!p)
            return nullptr;
        // A left child's parent lies b + 1 places ahead, so the distance shrinks: with b = 2, j =
        // 3 becomes 0 and the parent is the target. A right child's parent lies behind by its left
        // count plus one, which is its subtree count minus b, so the distance grows.
        if (n->IsLeft())
            j = j - 1 - b;
        else
            j = j + n->GetSubTreeNodesCount() - b;
        if (j == 0)
            return p;
        n = p;
    }
}

// Mirror of AdvanceForward: j counts places towards the front, and b is the left count.
AvlNode* AvlNode::AdvanceBackward(std::int64_t j)
{
    if (!KS_ASSERT(j > 0))
        return nullptr;
    AvlNode* n = this;
    for (;;)
    {
        AvlNode* left = n->GetLeft();
        const int b = CountOf(left);
        if (b >= j)
            return left->GetSubTreeNodeFromEnd(static_cast<int>(j - 1));
        AvlNode* p = n->GetParent();
        if (!p)
            return nullptr;
        // The parent of a left child lies further from the target, by the right count plus one;
        // the parent of a right child is b + 1 places nearer.
        if (n->IsLeft())
            j = j + n->GetSubTreeNodesCount() - b;
        else
            j = j - 1 - b;
        if (j == 0)
            return p;
        n = p;
    }
}

int AvlNode::GetIndex() const
{
    // index (n) = index (parent) + the offset of n from its parent.
    int index = 0;
    const AvlNode* n = this;
    for (const AvlNode* p = n->GetParent(); p; p = n->GetParent())
    {
        const int a = CountOf(n->GetLeft());
        // A left child stands before its parent by its right count plus one, a right child after
        // it by its left count plus one. With 3 nodes left of the root, a right child that has 1
        // node on its left gets 2 + 3 = 5.
        index += n->IsLeft() ? a - n->GetSubTreeNodesCount() : a + 1;
        n = p;
    }
    return index + CountOf(n->GetLeft());
}

bool AvlNode::Rebalance(AvlNode*& root)
{
    switch (root->GetBalance())
    {
    // The new node filled the shorter side, so the height is unchanged and the ancestors keep
    // their balances.
    case 0:
        return true;
    case -1:
    case +1:
        return false;
    case +2:
        return FixRightHeavy(root);
    case -2:
        return FixLeftHeavy(root);
    default:
        // A balance beyond 2 either way breaks the rules of the tree; it is reported and counted
        // as grown.
        KS_ASSERT(false);
        return false;
    }
}

bool AvlNode::FixRightHeavy(AvlNode*& root)
{
    KS_ASSERT_TEXT(root && root->GetBalance() == +2, "root && root->m_Balance == +2");
    AvlNode* right = root ? root->GetRight() : nullptr;
    if (!KS_ASSERT(right))
        return false;
    // A right child leaning left would still be uneven after a single rotation, so its left child
    // is brought to the top instead.
    if (right->GetBalance() != -1)
        return RotateLeft(root);
    RotateRightLeft(root);
    return true;
}

bool AvlNode::FixLeftHeavy(AvlNode*& root)
{
    KS_ASSERT_TEXT(root && root->GetBalance() == -2, "root && root->m_Balance == -2");
    AvlNode* left = root ? root->GetLeft() : nullptr;
    if (!KS_ASSERT(left))
        return false;
    // Mirror case: only a left child leaning right needs the double rotation.
    if (left->GetBalance() != +1)
        return RotateRight(root);
    RotateLeftRight(root);
    return true;
}

// Every rotation reads all the links it needs before the first SetChildren:
// afterwards the old links answer for the new shape.

bool AvlNode::RotateLeft(AvlNode*& root)
{
    AvlNode* x = root;
    AvlNode* y = x->GetRight();
    AvlNode* xLeft = x->GetLeft();
    AvlNode* yLeft = y->GetLeft();
    AvlNode* yRight = y->GetRight();
    const int b = y->GetBalance();
    // x goes first, since y's count is summed from x's new count. The new root y keeps its old
    // parent link and side until the caller links it.
    x->SetChildren(xLeft, yLeft);
    y->SetChildren(x, yRight);
    // With b = 1 both balances become 0 and the height drops by one. With b = 0, y gets -1 and x
    // gets +1, and the height stays, hence the false answer.
    y->SetBalance(b - 1);
    x->SetBalance(1 - b);
    root = y;
    return b != 0;
}

bool AvlNode::RotateRight(AvlNode*& root)
{
    AvlNode* x = root;
    AvlNode* y = x->GetLeft();
    AvlNode* xRight = x->GetRight();
    AvlNode* yLeft = y->GetLeft();
    AvlNode* yRight = y->GetRight();
    const int b = y->GetBalance();
    x->SetChildren(yRight, xRight);
    y->SetChildren(yLeft, x);
    // Mirror of RotateLeft: b = -1 leaves both at 0, while b = 0 leaves y at +1 and x at -1.
    y->SetBalance(b + 1);
    x->SetBalance(-1 - b);
    root = y;
    return b != 0;
}

void AvlNode::RotateRightLeft(AvlNode*& root)
{
    AvlNode* x = root;
    AvlNode* z = x->GetRight();
    // Not null: z has balance -1, so its left subtree holds at least one node.
    AvlNode* g = z->GetLeft();
    AvlNode* xLeft = x->GetLeft();
    AvlNode* zRight = z->GetRight();
    AvlNode* gLeft = g->GetLeft();
    AvlNode* gRight = g->GetRight();
    const int gb = g->GetBalance();
    x->SetChildren(xLeft, gLeft);
    z->SetChildren(gRight, zRight);
    g->SetChildren(x, z);
    // The side of g that was shorter leaves a gap where it lands. With gb = +1, x takes the short
    // left part and gets -1; with gb = -1, z takes the short right part and gets +1.
    x->SetBalance(gb <= 0 ? 0 : -gb);
    z->SetBalance(gb <= 0 ? -gb : 0);
    g->SetBalance(0);
    root = g;
}

void AvlNode::RotateLeftRight(AvlNode*& root)
{
    AvlNode* x = root;
    AvlNode* w = x->GetLeft();
    AvlNode* g = w->GetRight();
    AvlNode* wLeft = w->GetLeft();
    AvlNode* xRight = x->GetRight();
    AvlNode* gLeft = g->GetLeft();
    AvlNode* gRight = g->GetRight();
    const int gb = g->GetBalance();
    w->SetChildren(wLeft, gLeft);
    x->SetChildren(gRight, xRight);
    g->SetChildren(w, x);
    // With gb = -1, x takes the short right part of g and gets +1; with gb = +1, w takes the short
    // left part and gets -1.
    x->SetBalance(gb < 0 ? -gb : 0);
    w->SetBalance(gb < 0 ? 0 : -gb);
    g->SetBalance(0);
    root = g;
}

bool AvlNode::InsertAsFirst(AvlNode* node, AvlNode*& root)
{
    return InsertAtEnd(node, root, false);
}

bool AvlNode::InsertAsLast(AvlNode* node, AvlNode*& root)
{
    return InsertAtEnd(node, root, true);
}

// One body for both sides: `last` picks the right side and a +1 step.
bool AvlNode::InsertAtEnd(AvlNode* node, AvlNode*& root, bool last)
{
    if (!KS_ASSERT(root))
        return false;
    node->Reset();
    const int step = last ? +1 : -1;
    AvlNode* left = root->GetLeft();
    AvlNode* right = root->GetRight();
    AvlNode*& inner = last ? right : left;
    if (inner)
    {
        // inner refers to the local left or right, so a rotation below replaces the pointer that
        // is linked next.
        const bool grew = InsertAtEnd(node, inner, last);
        // Needed even without growth, because the count has changed and the child may be a new
        // subtree root.
        root->SetChildren(left, right);
        if (!grew)
            return false;
        root->SetBalance(root->GetBalance() + step);
        return HasGrown(root);
    }
    inner = node;
    root->SetChildren(left, right);
    root->SetBalance(root->GetBalance() + step);
    // The height grows only if root was a leaf; with a child on the other side the new node just
    // evens it out.
    return !(last ? left : right);
}

AvlNode* AvlNode::InsertAfter(AvlNode* node_to_insert, AvlNode* node)
{
    return InsertBeside(node_to_insert, node, true);
}

AvlNode* AvlNode::InsertBefore(AvlNode* node_to_insert, AvlNode* node)
{
    return InsertBeside(node_to_insert, node, false);
}

AvlNode* AvlNode::InsertBeside(AvlNode* node_to_insert, AvlNode* node, bool after)
{
    // With nothing to insert, the existing tree is only recounted and its root returned.
    if (!KS_ASSERT(node_to_insert))
        return node ? node->UpdateCountsToRoot() : nullptr;
    node_to_insert->Reset();
    if (!node)
        return node_to_insert;
    // What the walk up needs, read before anything is re-linked.
    AvlNode* parent = node->GetParent();
    AvlNode* sibling = node->GetSibling();
    const bool isLeft = node->IsLeft();
    const int step = after ? +1 : -1;
    AvlNode* left = node->GetLeft();
    AvlNode* right = node->GetRight();
    // The successor goes first into the right subtree, the predecessor last
    // into the left one, or becomes that child when there is none.
    AvlNode*& inner = after ? right : left;
    // Tracks the root of the rebuilt part, which a rotation may change from node to another.
    AvlNode* subTree = node;
    bool grew;
    if (inner)
    {
        grew = InsertAtEnd(node_to_insert, inner, !after);
        node->SetChildren(left, right);
        if (grew)
        {
            node->SetBalance(node->GetBalance() + step);
            grew = HasGrown(subTree);
        }
    }
    else
    {
        inner = node_to_insert;
        node->SetChildren(left, right);
        node->SetBalance(node->GetBalance() + step);
        // No rotation can be needed: with one side empty, the other is at most one level high.
        grew = !(after ? left : right);
    }
    return FinishInsertion(subTree, grew, parent, sibling, isLeft);
}

AvlNode* AvlNode::FinishInsertion(AvlNode* subTree, bool grew, AvlNode* parent, AvlNode* sibling,
                                  bool isLeft)
{
    while (parent)
    {
        if (isLeft)
            parent->SetChildren(subTree, sibling);
        else
            parent->SetChildren(sibling, subTree);
        // Heights further up are unaffected, but the counts there still lack the new node.
        if (!grew)
            return parent->UpdateCountsToRoot();
        parent->SetBalance(parent->GetBalance() + (isLeft ? -1 : +1));
        subTree = parent;
        // The next step's links, read before a rotation changes them.
        parent = subTree->GetParent();
        sibling = subTree->GetSibling();
        isLeft = subTree->IsLeft();
        grew = HasGrown(subTree);
    }
    // A rotation leaves the old parent link in the new top node, so the root's link is cleared
    // here.
    subTree->m_Parent = nullptr;
    return subTree;
}
