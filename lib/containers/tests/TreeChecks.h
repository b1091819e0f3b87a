// Test support: structural checks of AVL trees against recomputed facts.
#pragma once

#include "containers/AvlNode.h"
#include "containers/AvlTree.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kstest
{
// Checks one subtree: links both ways, balance against the heights, count,
// no update flag left. Answers the subtree's height (-1 after a failure).
inline int CheckSubTree(const AvlNode* node, std::ostringstream& errors)
{
    if (!node)
        return 0;
    const AvlNode* left = node->GetLeft();
    const AvlNode* right = node->GetRight();
    if (left &&
        (left->GetParent() != node || !left->IsLeft() || left->m_Parent != (right ? right : node)))
        errors << "bad left link under node at index " << node->GetIndex() << "; ";
    if (right && (right->GetParent() != node || right->IsLeft() || right->m_Parent != node))
        errors << "bad right link under node at index " << node->GetIndex() << "; ";
    const int lh = CheckSubTree(left, errors);
    const int rh = CheckSubTree(right, errors);
    if (lh < 0 || rh < 0)
        return -1;
    const int count =
        1 + (left ? left->GetSubTreeNodesCount() : 0) + (right ? right->GetSubTreeNodesCount() : 0);
    if (node->GetBalance() != rh - lh || rh - lh < -1 || rh - lh > 1)
        errors << "balance " << node->GetBalance() << " with heights " << lh << "/" << rh << "; ";
    if (node->GetSubTreeNodesCount() != count)
        errors << "count " << node->GetSubTreeNodesCount() << " instead of " << count << "; ";
    if (node->NeedsUpdate())
        errors << "update flag left set; ";
    return errors.tellp() > 0 ? -1 : 1 + (lh > rh ? lh : rh);
}

inline void CollectInOrder(AvlNode* node, std::vector<AvlNode*>& out)
{
    if (!node)
        return;
    CollectInOrder(node->GetLeft(), out);
    out.push_back(node);
    CollectInOrder(node->GetRight(), out);
}

// Everything a tree at rest promises: the shape checks above, first, last and
// root agree, the threaded successor walk, GetIndex and Advance by every step
// in both directions (from the end as well) match the in-order sequence.
template <typename T>::testing::AssertionResult IsSoundTree(const AvlTree<T>& tree)
{
    std::ostringstream errors;
    AvlNode* root = tree.GetRoot().m_CurrentNode;
    if (root && root->m_Parent)
        errors << "root has a parent; ";
    CheckSubTree(root, errors);
    std::vector<AvlNode*> nodes;
    CollectInOrder(root, nodes);
    const int n = static_cast<int>(nodes.size());
    if (tree.GetSize() != n)
        errors << "size " << tree.GetSize() << " of " << n << " nodes; ";
    if (tree.Begin().m_CurrentNode != (n ? nodes.front() : nullptr) ||
        tree.GetLast().m_CurrentNode != (n ? nodes.back() : nullptr))
        errors << "first or last misplaced; ";
    for (int i = 0; i < n && errors.tellp() == 0; ++i)
    {
        if (nodes[i]->GetIndex() != i)
            errors << "GetIndex " << nodes[i]->GetIndex() << " at " << i << "; ";
        if (nodes[i]->GetNext() != (i + 1 < n ? nodes[i + 1] : nullptr))
            errors << "GetNext wrong at " << i << "; ";
        for (int d = -n - 1; d <= n + 1; ++d)
        {
            const int j = i + d;
            AvlNode* expected = j >= 0 && j < n ? nodes[j] : nullptr;
            if (nodes[i]->Advance(d) != expected)
                errors << "Advance (" << d << ") wrong at " << i << "; ";
        }
    }
    for (int d = 1; d <= n && errors.tellp() == 0; ++d)
    {
        if (tree.End().Advance(-d).m_CurrentNode != nodes[n - d])
            errors << "Advance (" << -d << ") from the end wrong; ";
    }
    if (errors.tellp() > 0)
        return ::testing::AssertionFailure() << errors.str();
    return ::testing::AssertionSuccess();
}

// The shape as nested parentheses of in-order positions: "((0)1(2))".
inline std::string ShapeOf(const AvlNode* node)
{
    if (!node)
        return "";
    std::ostringstream out;
    out << "(" << ShapeOf(node->GetLeft()) << node->GetIndex() << ShapeOf(node->GetRight()) << ")";
    return out.str();
}

template <typename T> std::string ShapeOf(const AvlTree<T>& tree)
{
    return ShapeOf(tree.GetRoot().m_CurrentNode);
}

// The subtree count stored in a released node's slot, read as raw bytes: the
// node's lifetime has ended, the pool's storage has not.
inline int ReadReleasedCount(const AvlNode* node)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, reinterpret_cast<const char*>(node) + offsetof(AvlNode, m_Bits),
                sizeof bits);
    const int raw = static_cast<int>((bits & AvlNode::k_CountMask) >> AvlNode::k_CountShift);
    return raw > AvlNode::k_MaxSubTreeNodesCount ? raw - 0x8000000 : raw;
}

// A payload that counts its live instances and can be told to fail a copy.
struct Counted
{
    static inline int s_Live = 0;
    static inline int s_CopiesUntilThrow = -1; // negative: never throw

    int m_Value = 0;

    explicit Counted(int value) : m_Value(value) { ++s_Live; }
    Counted(const Counted& other) : m_Value(other.m_Value)
    {
        if (s_CopiesUntilThrow == 0)
            throw std::runtime_error("copy refused");
        if (s_CopiesUntilThrow > 0)
            --s_CopiesUntilThrow;
        ++s_Live;
    }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --s_Live; }
};
} // namespace kstest
