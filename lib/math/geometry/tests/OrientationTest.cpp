/*
 * Checks the turn direction of three points, the signed area of a triangle, which argument a
 * minimum returns on a tie, and what a result without a value holds. The tests share no state: the
 * first walks a table, the others state their cases inline. Comparisons are exact, with no
 * tolerance.
 */
#include "math/geometry/Orientation.h"
#include "math/geometry/Triangle.h"
#include "rodude/ksutils/MinOf_T.h"
#include "rodude/ksutils/Result_T.h"

#include <gtest/gtest.h>

namespace geom
{
namespace
{
TEST(OrientationTest, Table)
{
    struct Row
    {
        const char* name;
        Point p, q, r;
        Direction expected;
    } rows[] = {
        {"left_turn", {0, 0}, {1, 0}, {1, 1}, k_CCW},
        {"right_turn", {0, 0}, {1, 1}, {1, 0}, k_CW},
        {"on_a_line", {0, 0}, {1, 1}, {3, 3}, k_Collinear},
        {"two_equal_points", {2, 5}, {2, 5}, {7, 1}, k_Collinear},
        // Subnormal products must survive: no flush to zero.
        {"off_by_1e-300_left", {0, 0}, {1, 0}, {0.5, 1e-300}, k_CCW},
        {"off_by_1e-300_right", {0, 0}, {1e-10, 0}, {0.5, -1e-300}, k_CW},
    };
    // In the last row the cross product is 1e-10 * -1e-300 = -1e-310, below the smallest normal
    // double of about 2.2e-308. Flushed to zero, it would read as collinear.
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.expected, GetOrientation_G(r.p, r.q, r.r)) << r.name;
        EXPECT_EQ(r.expected == k_Collinear, AreCollinear_G(r.p, r.q, r.r)) << r.name;
    }
}

TEST(TriangleTest, SignedArea)
{
    EXPECT_EQ(0.5, Triangle({0, 0}, {1, 0}, {0, 1}).GetSignedArea().m_Value);
    // Swapping the last two corners makes the triangle clockwise, which flips the sign; GetArea
    // below drops it.
    EXPECT_EQ(-0.5, Triangle({0, 0}, {0, 1}, {1, 0}).GetSignedArea().m_Value);
    EXPECT_EQ(0.5, Triangle({0, 0}, {0, 1}, {1, 0}).GetArea().m_Value);
}

// A value with an identity beside the compared key shows which argument won.
struct Tagged
{
    int key;
    char id;
    friend bool operator<(const Tagged& a, const Tagged& b) { return a.key < b.key; }
};

TEST(MinOfTest, LaterArgumentWinsTies)
{
    EXPECT_EQ('b', base::GetMinOf_T(Tagged{1, 'a'}, Tagged{1, 'b'}).id);
    EXPECT_EQ('a', base::GetMinOf_T(Tagged{0, 'a'}, Tagged{1, 'b'}).id);
    EXPECT_EQ('c', base::GetMinOf_T(Tagged{1, 'a'}, Tagged{1, 'b'}, Tagged{1, 'c'}).id);
    EXPECT_EQ('b', base::GetMinOf_T(Tagged{1, 'a'}, Tagged{0, 'b'}, Tagged{1, 'c'}).id);
    // b and c tie at key 1, and the later of them wins although it is not the last argument.
    EXPECT_EQ('c', base::GetMinOf_T(Tagged{2, 'a'}, Tagged{1, 'b'}, Tagged{1, 'c'}, Tagged{3, 'd'}).id);
    EXPECT_EQ('d', base::GetMinOf_T(Tagged{1, 'a'}, Tagged{1, 'b'}, Tagged{1, 'c'}, Tagged{1, 'd'}).id);
}

TEST(ResultTest, FailureHoldsAZeroedValue)
{
    const base::Result_T<Point> none;
    EXPECT_FALSE(none.m_Success);
    EXPECT_EQ(Point(0, 0), none.m_Value);
    const base::Result_T<Point> some(Point(3, 4));
    EXPECT_TRUE(some.m_Success);
    EXPECT_EQ(Point(3, 4), some.m_Value);

    base::IntersectionPair_T<Point> pair;
    EXPECT_EQ(0, pair.GetCount());
    // The count follows the results that succeeded, so filling one side raises it to 1.
    pair.first = some;
    EXPECT_EQ(1, pair.GetCount());
}
} // namespace
} // namespace geom
