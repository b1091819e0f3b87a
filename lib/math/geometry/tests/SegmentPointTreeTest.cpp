/*
 * Checks splitting and snapping a segment against the points held in a PointTree. Both tests build
 * a tree per row and ask the same base segment with an accuracy of 0.01. The two calls differ on
 * failure: a split without pieces leaves an empty list, while a snap that moves nothing still
 * returns the segment.
 */
#include "containers/PointTree.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Segment.h"

#include <gtest/gtest.h>

#include <vector>

namespace geom
{
namespace
{
using SegmentPointTreeTest = kstest::AssertTest;

const Segment k_Base({0, 0}, {10, 0});

TEST_F(SegmentPointTreeTest, SplitAtTreePoints)
{
    struct Row
    {
        const char* name;
        std::vector<Point> points;
        bool onSegment;
        std::vector<Segment> pieces; // empty: nothing to split at
    } rows[] = {
        {"near_points_in_order",
         {{7, 0}, {20, 0}, {3, 0.005}, {5, 1}},
         true,
         {{{0, 0}, {3, 0.005}}, {{3, 0.005}, {7, 0}}, {{7, 0}, {10, 0}}}},
        {"repeated_point", {{4, 0}, {4, 0}}, true, {{{0, 0}, {4, 0}}, {{4, 0}, {10, 0}}}},
        {"only_the_own_end", {{10, 0}, {30, 30}}, true, {}},
        {"beyond_the_end_within_accuracy", {{10.005, 0}}, true, {}},
        {"off_the_segment", {{5, 0.5}}, false, {}},
        {"far_away", {{50, 50}}, false, {}},
        {"empty_tree", {}, false, {}},
    };
    for (const Row& r : rows)
    {
        const PointTree tree(r.points, true);
        // True for a point near an end as well, even though such a point splits nothing, so this
        // flag and the success of the split are listed separately.
        EXPECT_EQ(r.onSegment, k_Base.HasPointOnSegment(tree, 0.01)) << r.name;
        const base::Result_T<std::vector<Segment>> got = k_Base.Split(tree, 0.01);
        EXPECT_EQ(!r.pieces.empty(), got.m_Success) << r.name;
        EXPECT_EQ(r.pieces, got.m_Value) << r.name;
    }
}

TEST_F(SegmentPointTreeTest, SnapToTreePoints)
{
    struct Row
    {
        const char* name;
        std::vector<Point> points;
        bool moved;
        Segment snapped;
    } rows[] = {
        {"both_ends_to_the_nearest",
         {{0.005, 0}, {10, 0.003}, {10, 0.001}},
         true,
         {{0.005, 0}, {10, 0.001}}},
        {"one_end", {{10.002, 0}, {5, 0}}, true, {{0, 0}, {10.002, 0}}},
        {"exactly_at_the_ends", {{0, 0}, {10, 0}}, false, k_Base},
        {"too_far", {{0.02, 0}}, false, k_Base},
        {"empty_tree", {}, false, k_Base},
    };
    for (const Row& r : rows)
    {
        // Each end moves on its own to its nearest point: (10, 0.001) wins over (10, 0.003).
        // Points exactly at the ends do not count as a move.
        const base::Result_T<Segment> got = k_Base.GetSnapped(PointTree(r.points, true), 0.01);
        EXPECT_EQ(r.moved, got.m_Success) << r.name;
        EXPECT_EQ(r.snapped, got.m_Value) << r.name;
    }
}
} // namespace
} // namespace geom
