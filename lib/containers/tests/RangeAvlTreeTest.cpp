/*
 * Tests a tree of points in which each node caches a box around its subtree, together with the
 * searches that use those boxes to skip parts of the tree. The helpers recompute slowly and
 * plainly what the tree answers quickly: boxes by recursion, queries by judging the nodes one by
 * one, exact lookups by a scan. The main test runs these checks over trees made in four ways from
 * seeded random points, so a failure can be repeated. The smaller tests pin down borders, ties,
 * insertion positions, a bad filter mode and throwing copies. The last ones cover the
 * nearest-point search and the removal of adjacent duplicates.
 */
#include "containers/RangeAvlTree.h"
#include "containers/PointTree.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Box.h"
#include "rodude/ksutils/Result_T.h"

#include "TreeChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using geom::Box;
using geom::Point;
using geom::PointTree;
using kstest::IsSoundTree;

std::vector<Point> ValuesOf(const PointTree& tree)
{
    std::vector<Point> values;
    for (PointTree::Iterator it = tree.Begin(); it != tree.End(); ++it)
        values.push_back(*it);
    return values;
}

std::vector<const AvlNode*> NodesOf(const PointTree& tree)
{
    // CollectInOrder recurses through the child links and does not use the tree's iterator, so the
    // result can serve to judge the iterator. It fills a vector of non-const pointers, which does
    // not convert to the returned type; the range constructor copies the pointers across.
    std::vector<AvlNode*> nodes;
    kstest::CollectInOrder(tree.GetRoot().m_CurrentNode, nodes);
    return {nodes.begin(), nodes.end()};
}

const PointTree::Node* AsNode(const AvlNode* n)
{
    // An unchecked downcast: it holds only for nodes taken from a PointTree.
    return static_cast<const PointTree::Node*>(n);
}

// The union of the value boxes of a subtree, recomputed from scratch.
Box UnionOfSubTree(const AvlNode* n)
{
    // The empty box has to be neutral under the union, or a missing child would enlarge its
    // parent's result.
    if (!n)
        return Box();
    return UnionOfSubTree(n->GetLeft()) | AsNode(n)->m_Data.m_Value.GetBBox() |
           UnionOfSubTree(n->GetRight());
}

::testing::AssertionResult CachedBoxesAreUnions(const PointTree& tree)
{
    for (const AvlNode* n : NodesOf(tree))
    {
        // Equality rather than containment: a box left too large after a change would still give
        // correct queries, only with less pruning, and this catches it too.
        if (!(AsNode(n)->m_Data.m_Box == UnionOfSubTree(n)))
            return ::testing::AssertionFailure() << "stale box at index " << n->GetIndex();
    }
    return ::testing::AssertionSuccess();
}

// Whether the consumers keep a value with this box: the per-value rule that
// the tree's pruning must never contradict.
bool ValuePasses(const Box& value, const Box& query, int mode)
{
    if (mode == base::k_SkipOutside)
        return value.IntersectsWith(query);
    // Relation 1 is the only one dropped here, so a value that crosses or touches the query's
    // border still passes.
    if (mode == base::k_SkipInside)
        return value.GetRelationTo(query, geom::k_NullUnit) != 1;
    return true;
}

// One query against brute force: the walk visits, in tree order, exactly the
// nodes whose cached box the filter takes, and among them every value that
// passes on its own.
::testing::AssertionResult QueryMatchesOracle(const PointTree& tree, const Box& query, int mode)
{
    const RangeFilter filter(query, mode);
    std::vector<const AvlNode*> expected;
    for (const AvlNode* n : NodesOf(tree))
    {
        // A Test result of 2 means the box is taken. The node's own value need not pass: a node
        // can be expected because of its descendants alone. The reverse is an error, since a
        // rejected box must not contain a passing value.
        if (filter.Test(AsNode(n)->m_Data.m_Box) == 2)
            expected.push_back(n);
        else if (ValuePasses(AsNode(n)->m_Data.m_Value.GetBBox(), query, mode))
            return ::testing::AssertionFailure()
                   << "a passing value is pruned at index " << n->GetIndex();
    }
    std::vector<const AvlNode*> visited;
    for (PointTree::Iterator it = tree.Find(query, mode); it != tree.End(); ++it)
        visited.push_back(it.m_CurrentNode);
    // Nodes are compared by address and in order, so two equal points swapped or visited twice do
    // not go unnoticed.
    if (visited != expected)
        return ::testing::AssertionFailure()
               << visited.size() << " visited, " << expected.size() << " expected";
    // FindLast gets the same filter and must end on the node the forward walk reached last, or on
    // null when nothing was taken.
    const PointTree::Node* last = PointTree::FindLast(tree.GetRoot().m_CurrentNode, filter);
    if (last != (expected.empty() ? nullptr : expected.back()))
        return ::testing::AssertionFailure() << "FindLast is not the last visited node";
    return ::testing::AssertionSuccess();
}

// FindEqual against a scan in tree order: the first node holding exactly the
// probe, or the end. Probes: the cells of the grid set (stored, repeated or
// missing) and stored points moved by one bit.
::testing::AssertionResult FindEqualMatchesScan(const PointTree& tree)
{
    std::vector<Point> probes;
    for (int x = 0; x <= 6; ++x)
        for (int y = 0; y <= 6; ++y)
            probes.push_back(Point(x, y));
    // Negative zero compares equal to zero, so this probe must find a stored (0, 0) just as the
    // scan does.
    probes.push_back(Point(-0.0, 0.0));
    int taken = 0;
    // At most 20 stored points are used, which limits the cost: each probe needs a full scan, and
    // there are at most 49 + 1 + 40 = 90 probes.
    for (PointTree::Iterator it = tree.Begin(); it != tree.End() && taken < 20; ++it, ++taken)
    {
        probes.push_back(*it);
        // The neighbouring double towards 100 is the smallest possible change of x, so a lookup
        // with any tolerance would give itself away.
        probes.push_back(Point(std::nextafter(it->m_X, 100.0), it->m_Y));
    }
    for (const Point& p : probes)
    {
        // Starting at the end makes "not found" the answer when the scan meets no match.
        PointTree::Iterator first = tree.End();
        for (PointTree::Iterator it = tree.Begin(); it != tree.End(); ++it)
        {
            if (it->m_X == p.m_X && it->m_Y == p.m_Y)
            {
                first = it;
                // Stopping here keeps the first of several equal points; going on would leave the
                // last one.
                break;
            }
        }
        if (!(tree.FindEqual(p) == first))
            return ::testing::AssertionFailure()
                   << "FindEqual differs from the scan at (" << p.m_X << ", " << p.m_Y << ")";
    }
    return ::testing::AssertionSuccess();
}

struct PointSet
{
    const char* name;
    std::vector<Point> points;
};

// Chain order (a random walk: neighbours in the sequence are neighbours in
// the plane), shuffled uniform points, and a small integer grid with repeats
// and points on every query border.
std::vector<PointSet> MakePointSets(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    // Seven values per axis give 49 cells, so a grid of 64 or 300 points is certain to contain
    // repeats.
    std::uniform_int_distribution<int> cell(0, 6);
    PointSet chain{"chain", {}}, shuffled{"shuffled", {}}, grid{"grid", {}};
    Point at(0, 0);
    for (int i = 0; i < n; ++i)
    {
        at = Point(at.m_X + unit(random), at.m_Y + unit(random));
        chain.points.push_back(at);
        shuffled.points.push_back(Point(50 * unit(random), 50 * unit(random)));
        grid.points.push_back(Point(cell(random), cell(random)));
    }
    return {chain, shuffled, grid};
}

std::vector<Box> MakeQueries(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(-8, 8);
    // The fixed queries are the empty box, the big box, a single grid cell, the grid's full
    // extent, and an inner box whose border runs through grid cells. With the 30 random ones that
    // makes 35.
    std::vector<Box> queries{Box(), geom::k_BigBox, Box(Point(3, 3)), Box(Point(0, 0), Point(6, 6)),
                             Box(Point(1, 1), Point(5, 5))};
    for (int i = 0; i < 30; ++i)
        queries.push_back(Box(Point(coordinate(random), coordinate(random)),
                              Point(coordinate(random), coordinate(random))));
    return queries;
}

std::vector<Point> Visit(const PointTree& tree, const Box& query, int mode)
{
    std::vector<Point> visited;
    // The iterator returned by Find carries the filter, so the increment moves to the next node
    // taken and not simply to the next in order.
    for (PointTree::Iterator it = tree.Find(query, mode); it != tree.End(); ++it)
        visited.push_back(*it);
    return visited;
}

class RangeAvlTreeTest : public kstest::AssertTest
{
};

// Trees built every way, queried in every mode: the oracle above, the cached
// boxes, and the shape facts of the underlying tree.
TEST_F(RangeAvlTreeTest, QueriesMatchABruteForceOracle)
{
    const std::vector<Box> queries = MakeQueries(11);
    // The sizes include the empty tree, a single node, and 7, which exactly fills three levels.
    for (int n : {0, 1, 2, 7, 64, 300})
    {
        for (const PointSet& set : MakePointSets(n, 100 + n))
        {
            // The flag selects how the tree is made: true keeps the order of the input, false
            // inserts the points one at a time and lets the tree choose their places.
            PointTree built(set.points, true);
            PointTree inserted(set.points, false);
            PointTree appended;
            for (const Point& p : set.points)
                appended.PushBack(p);
            const PointTree copied(inserted);
            const std::pair<const char*, const PointTree*> trees[] = {{"built", &built},
                                                                      {"inserted", &inserted},
                                                                      {"appended", &appended},
                                                                      {"copied", &copied}};
            EXPECT_EQ(set.points, ValuesOf(built)) << set.name;
            EXPECT_EQ(set.points, ValuesOf(appended)) << set.name;
            // The inserted tree has an order of its own, so it is not compared with the input; the
            // copy only has to reproduce that order.
            EXPECT_EQ(ValuesOf(inserted), ValuesOf(copied)) << set.name;
            for (const auto& [how, tree] : trees)
            {
                const std::string where =
                    std::string(set.name) + " " + how + " n=" + std::to_string(n);
                // Soundness comes first and ends the test on failure, because the checks after it
                // walk the tree through these links and cached boxes.
                ASSERT_TRUE(IsSoundTree(*tree)) << where;
                ASSERT_TRUE(CachedBoxesAreUnions(*tree)) << where;
                EXPECT_EQ(UnionOfSubTree(tree->GetRoot().m_CurrentNode), tree->GetBBox()) << where;
                EXPECT_TRUE(FindEqualMatchesScan(*tree)) << where;
                for (const Box& q : queries)
                {
                    // Three modes by 35 queries by 4 trees by 3 point sets by 6 sizes comes to
                    // 7560 comparisons with the oracle.
                    for (int mode : {base::k_NoSkip, base::k_SkipOutside, base::k_SkipInside})
                        ASSERT_TRUE(QueryMatchesOracle(*tree, q, mode))
                            << where << " mode " << mode;
                }
            }
        }
    }
}

TEST_F(RangeAvlTreeTest, BoxOfEmptyAndOfOnePoint)
{
    PointTree tree;
    EXPECT_TRUE(tree.GetBBox().IsEmpty());
    EXPECT_TRUE(tree.Find(geom::k_BigBox, base::k_NoSkip) == tree.End());
    tree.Insert(Point(2, -3));
    EXPECT_EQ(Box(Point(2, -3)), tree.GetBBox());
}

TEST_F(RangeAvlTreeTest, SkipOutsideVisitsWhatTouchesTheBorder)
{
    // Three balanced nodes put (5, 5) at the root with the box (0, 0) to (10, 5). That meets the
    // query only along the edge y = 5, and the value itself only at a corner; both must count as
    // touching. The two leaves lie outside.
    const PointTree tree({Point(0, 0), Point(5, 5), Point(10, 0)}, true);
    EXPECT_EQ(std::vector<Point>{Point(5, 5)},
              Visit(tree, Box(Point(5, 5), Point(8, 9)), base::k_SkipOutside));
}

// A value on the query box's border does not lie inside it: pruning must not
// hide it because its subtree's box fits the query box exactly.
TEST_F(RangeAvlTreeTest, SkipInsideKeepsValuesOnTheBorder)
{
    const PointTree tree({Point(0, 0), Point(1, 1), Point(2, 2)}, true);
    const std::vector<Point> visited =
        Visit(tree, Box(Point(0, 0), Point(2, 2)), base::k_SkipInside);
    // The middle point (1, 1) is strictly inside but sits at the root, whose box equals the query
    // box, so it is visited as well and the count is three.
    ASSERT_EQ(3u, visited.size());
    EXPECT_EQ(Point(0, 0), visited.front());
    EXPECT_EQ(Point(2, 2), visited.back());
}

// A subtree strictly inside is skipped whole; a node whose own value is
// inside is still visited while its subtree reaches outside.
TEST_F(RangeAvlTreeTest, SkipInsidePrunesWholeSubtrees)
{
    // The root is (1, 1), with (5, 5) on its left and (1.5, 1.5) on its right. Its box reaches (5,
    // 5), outside the query, so the root is visited although its own value is inside; the right
    // leaf is skipped.
    const PointTree tree({Point(5, 5), Point(1, 1), Point(1.5, 1.5)}, true);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<Point>{Point(5, 5), Point(1, 1)}),
              Visit(tree, Box(Point(0, 0), Point(2, 2)), base::k_SkipInside));
}

// The second value goes before the first wherever it lies; from the third on
// the cost test places it, ties going right.
TEST_F(RangeAvlTreeTest, InsertPlacesByLeastGrowth)
{
    // When the third point arrives, (10, 10) is at index 0 and (0, 0) at index 1. An expected
    // index of 1 therefore means between the two, 2 after both and 0 before both.
    struct Row
    {
        const char* name;
        Point third;
        int index;
    } rows[] = {
        {"near_the_root_value_before_it", Point(1, 1), 1},
        {"tie_with_the_root_value_goes_after_it", Point(0, 0), 2},
        {"tie_with_the_left_leaf_goes_before_it", Point(10, 10), 0},
    };
    for (const Row& r : rows)
    {
        PointTree tree;
        EXPECT_EQ(0, tree.Insert(Point(0, 0)).GetIndex());
        EXPECT_EQ(0, tree.Insert(Point(10, 10)).GetIndex()) << r.name;
        EXPECT_EQ(r.index, tree.Insert(r.third).GetIndex()) << r.name;
        EXPECT_TRUE(IsSoundTree(tree)) << r.name;
        EXPECT_TRUE(CachedBoxesAreUnions(tree)) << r.name;
    }
}

TEST_F(RangeAvlTreeTest, FindEqualIsExact)
{
    std::vector<Point> points;
    // The x values rise strictly, so no point repeats and the index found must equal the position
    // in the input.
    for (int i = 0; i < 50; ++i)
        points.push_back(Point(0.1 * i, 1.0 / (i + 1)));
    const PointTree tree(points, true);
    for (int i : {0, 17, 49})
    {
        const PointTree::Iterator it = tree.FindEqual(points[i]);
        ASSERT_TRUE(it != tree.End()) << i;
        EXPECT_EQ(i, it.GetIndex());
    }
    const Point offByOneBit(std::nextafter(points[17].m_X, 10.0), points[17].m_Y);
    EXPECT_TRUE(tree.FindEqual(offByOneBit) == tree.End());
    // The two iterators come from separate temporary trees, so this also needs the ends of
    // different empty trees to compare equal.
    EXPECT_TRUE(PointTree().FindEqual(Point(0, 0)) == PointTree().End());
}

// An invalid mode is reported; the descent then takes the node, the step
// reports again and searches on past it.
TEST_F(RangeAvlTreeTest, InvalidFilterModeIsReported)
{
    // The expectation is set before the query, since the reports come while Find and the
    // increments run.
    ExpectAssert("RangeAvlTree", "!\"This should never happen!\"");
    const PointTree tree({Point(0, 0), Point(1, 0), Point(2, 0)}, true);
    std::vector<int> visited;
    for (auto it = tree.Find(geom::k_BigBox, 7); it != tree.End(); ++it)
        visited.push_back(it.GetIndex());
    // The root is at index 1. The search starts on the leaf at 0 and the next step lands on 2, so
    // the root is passed over.
    EXPECT_EQ((std::vector<int>{0, 2}), visited);
}

TEST_F(RangeAvlTreeTest, IteratorWithAFilterAlone)
{
    const PointTree::Iterator it(RangeFilter(Box(Point(1, 1)), base::k_SkipOutside));
    EXPECT_EQ(nullptr, it.m_TreePtr);
    EXPECT_EQ(nullptr, it.m_CurrentNode);
    EXPECT_EQ(base::k_SkipOutside, it.m_Filter.m_FilterMode);
}

// A point whose copies are counted and can be made to fail.
struct CountedPoint
{
    explicit CountedPoint(const Point& p) : m_Count(0), m_Point(p) {}
    Box GetBBox() const { return m_Point.GetBBox(); }

    // Declared before the point, so it is copied first and a refused copy stops the construction
    // of the whole value.
    kstest::Counted m_Count;
    Point m_Point;
};

TEST_F(RangeAvlTreeTest, ConstructionThatThrowsLeavesNothing)
{
    using kstest::Counted;
    // The counter is static and shared with other users of Counted, so it is reset here. The inner
    // block destroys the values before the final check for zero.
    Counted::s_Live = 0;
    {
        std::vector<CountedPoint> values;
        for (int i = 0; i < 9; ++i)
            values.emplace_back(Point(i, -i));
        for (bool build : {true, false})
        {
            // The number is how many copies succeed before one throws: 0 fails on the first copy,
            // 3 on the fourth and 8 on the ninth, with nine values to store.
            for (int failAt : {0, 3, 8})
            {
                Counted::s_CopiesUntilThrow = failAt;
                EXPECT_THROW(RangeAvlTree<CountedPoint> tree(values, build), std::runtime_error);
                // The countdown stands at 0 after the throw, and any later copy would fail too; a
                // negative value switches it off.
                Counted::s_CopiesUntilThrow = -1;
                // The nine live instances are those in the vector; a node left behind by the
                // failed constructor would raise the count.
                EXPECT_EQ(9, Counted::s_Live) << build << " " << failAt;
            }
        }
    }
    EXPECT_EQ(0, Counted::s_Live);
}

TEST_F(RangeAvlTreeTest, ClosestIn)
{
    const PointTree empty;
    const base::Result_T<Point> none = Point(0, 0).GetClosestIn(empty, 10);
    EXPECT_FALSE(none.m_Success);
    EXPECT_EQ(Point(0, 0), none.m_Value);

    // The distance is inclusive: (3, 4) is at exactly 5 and is found with 5 but not with 4.999999.
    // (4, 4) fits in the square of half-width 5 but is about 5.66 away. In the last row the
    // squared distances are 16, 9, 8 and 5, so the nearest point comes last in order.
    struct Row
    {
        const char* name;
        std::vector<Point> stored;
        double distance;
        bool found;
        Point expected;
    } rows[] = {
        {"tie_keeps_the_first_in_order", {Point(1, 0), Point(-1, 0)}, 5, true, Point(1, 0)},
        {"tie_keeps_the_first_reversed", {Point(-1, 0), Point(1, 0)}, 5, true, Point(-1, 0)},
        {"exactly_at_the_distance", {Point(3, 4), Point(9, 9)}, 5, true, Point(3, 4)},
        {"just_beyond_the_distance", {Point(3, 4)}, 4.999999, false, Point(0, 0)},
        {"inside_the_square_outside_the_disc", {Point(4, 4)}, 5, false, Point(0, 0)},
        {"nearest_of_many",
         {Point(4, 0), Point(0, 3), Point(2, 2), Point(-1, -2)},
         5,
         true,
         Point(-1, -2)},
    };
    for (const Row& r : rows)
    {
        const PointTree tree(r.stored, true);
        const base::Result_T<Point> got = Point(0, 0).GetClosestIn(tree, r.distance);
        EXPECT_EQ(r.found, got.m_Success) << r.name;
        EXPECT_EQ(r.expected, got.m_Value) << r.name;
    }
}

// With integer coordinates every squared distance is exact, so the nearest
// point within the distance (first in order among equals) is known without
// the algorithm's own arithmetic.
TEST_F(RangeAvlTreeTest, ClosestInMatchesALinearScan)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coordinate(-50, 50);
    std::uniform_int_distribution<int> radius(0, 30);
    for (int round = 0; round < 40; ++round)
    {
        std::vector<Point> points;
        for (int i = 0; i < 200; ++i)
            points.push_back(Point(coordinate(random), coordinate(random)));
        // Even rounds build in input order and odd rounds insert, so the search meets both kinds
        // of tree.
        const PointTree tree(points, round % 2 == 0);
        // The order is read back from the tree because insertion may rearrange the points, and
        // ties are settled by tree order.
        const std::vector<Point> order = ValuesOf(tree);
        for (int q = 0; q < 20; ++q)
        {
            const Point from(coordinate(random), coordinate(random));
            const int d = radius(random);
            bool found = false;
            Point best;
            double bestSquare = 0;
            for (const Point& p : order)
            {
                const double dx = p.m_X - from.m_X, dy = p.m_Y - from.m_Y;
                const double square = dx * dx + dy * dy;
                // The first comparison lets in a point at exactly the distance, so a radius of 0
                // still finds a coincident point. The strict second one keeps the earlier of two
                // equally near points.
                if (square <= d * d && (!found || square < bestSquare))
                {
                    found = true;
                    best = p;
                    bestSquare = square;
                }
            }
            const base::Result_T<Point> got = from.GetClosestIn(tree, d);
            ASSERT_EQ(found, got.m_Success) << round << " " << q;
            // A failed search yields (0, 0) whatever point it started from, so the value means
            // nothing unless the success flag is set.
            ASSERT_EQ(found ? best : Point(0, 0), got.m_Value) << round << " " << q;
        }
    }
}

TEST_F(RangeAvlTreeTest, RemoveAdjacentDuplicates)
{
    struct Row
    {
        const char* name;
        std::vector<Point> input;
        std::vector<Point> expected;
    } rows[] = {
        {"empty", {}, {}},
        {"only_adjacent_runs_go",
         {Point(0, 0), Point(0, 0), Point(1, 0), Point(0, 0)},
         {Point(0, 0), Point(1, 0), Point(0, 0)}},
        {"one_run", {Point(2, 2), Point(2, 2), Point(2, 2)}, {Point(2, 2)}},
        {"same_x_other_y_stays", {Point(1, 0), Point(1, 1e-300)}, {Point(1, 0), Point(1, 1e-300)}},
        {"sorted_input_loses_every_repeat",
         {Point(0, 1), Point(0, 1), Point(0, 2), Point(3, 0), Point(3, 0)},
         {Point(0, 1), Point(0, 2), Point(3, 0)}},
    };
    // The rows are not const because the function edits the vector in place. Points are equal only
    // if both coordinates match exactly: a y of 1e-300 is kept beside 0, and a repeat separated by
    // another point stays.
    for (Row& r : rows)
    {
        geom::RemoveAdjacentDuplicates_G(r.input);
        EXPECT_EQ(r.expected, r.input) << r.name;
    }
}
} // namespace
