// Test support: the validity of a poly-arc as every chain-producing operation promises it.
#pragma once

#include "containers/tests/TreeChecks.h"
#include "kscore/testing/SameBits.h"
#include "math/geometry/AvlPolyArcImplementation.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Polygon.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace geom
{
inline constexpr int k_SoundTreeCheckLimit = 300;

inline bool SameBitsPoint(const Point& a, const Point& b)
{
    return kstest::SameBits(a.m_X, b.m_X) && kstest::SameBits(a.m_Y, b.m_Y);
}

// The cached box of every node against the union recomputed from its value
// and its children; answers the recomputed box.
inline Box CheckCachedBoxes(const ArcTree::Node* node, std::ostringstream& errors)
{
    if (!node)
        return Box();
    const Box left = CheckCachedBoxes(static_cast<const ArcTree::Node*>(node->GetLeft()), errors);
    const Box right = CheckCachedBoxes(static_cast<const ArcTree::Node*>(node->GetRight()), errors);
    const Box expected = node->m_Data.m_Value.GetBBox() | left | right;
    if (!(node->m_Data.m_Box == expected))
        errors << "cached box of the node at index " << node->GetIndex()
               << " differs from its subtree's union; ";
    return expected;
}

// A poly-arc sequence in the expected mode with bit-identical joints, over a
// sound tree whose cached boxes are the unions of their subtrees.
inline ::testing::AssertionResult IsValidChain(const PolyArc& polyarc, OpenClosed mode)
{
    std::ostringstream errors;
    const AvlPolyArcImplementation* impl = polyarc.GetImplementation();
    if (!impl)
        return ::testing::AssertionFailure() << "no implementation";
    if (impl->GetOpenClosed() != mode)
        errors << "mode " << impl->GetOpenClosed() << " instead of " << mode << "; ";
    const std::vector<Arc> arcs = polyarc.GetArcs();
    if (static_cast<int>(arcs.size()) != polyarc.size())
        errors << "GetArcs gives " << arcs.size() << " arcs of " << polyarc.size() << "; ";
    for (std::size_t i = 0; i + 1 < arcs.size(); ++i)
    {
        if (!SameBitsPoint(arcs[i].GetEnd(), arcs[i + 1].GetStart()))
            errors << "joint " << i << " -> " << i + 1 << " is not bit-identical; ";
    }
    if (mode == k_Closed && !arcs.empty() &&
        !SameBitsPoint(arcs.back().GetEnd(), arcs.front().GetStart()))
        errors << "the closing joint is not bit-identical; ";
    if (!IsPolyArcSequence_G(arcs, mode))
        errors << "not a poly-arc sequence; ";
    // The full tree check steps between every pair of nodes: small trees only.
    if (polyarc.size() <= k_SoundTreeCheckLimit)
    {
        const ::testing::AssertionResult tree = kstest::IsSoundTree(impl->GetTree());
        if (!tree)
            errors << tree.message() << "; ";
    }
    CheckCachedBoxes(impl->GetTree().GetRoot().m_CurrentNode, errors);
    if (errors.tellp() > 0)
        return ::testing::AssertionFailure() << errors.str();
    return ::testing::AssertionSuccess();
}

// A valid closed outline that runs counter-clockwise (area not negative) and
// does not cross itself within the accuracy.
inline ::testing::AssertionResult IsValidPolygon(const Polygon& polygon, const Unit& accuracy)
{
    const ::testing::AssertionResult chain = IsValidChain(polygon.GetPolyArc(), k_Closed);
    if (!chain)
        return chain;
    const double area = polygon.GetPolyArc().GetArea().GetValue();
    if (area < 0)
        return ::testing::AssertionFailure() << "runs clockwise, area " << area;
    if (polygon.HasSelfIntersections(accuracy))
        return ::testing::AssertionFailure() << "crosses itself within " << accuracy.GetValue();
    return ::testing::AssertionSuccess();
}
} // namespace geom

#define EXPECT_VALID_CHAIN(polyarc, mode) EXPECT_TRUE(::geom::IsValidChain((polyarc), (mode)))
#define EXPECT_VALID_POLYGON(polygon, accuracy)                                                    \
    EXPECT_TRUE(::geom::IsValidPolygon((polygon), (accuracy)))
