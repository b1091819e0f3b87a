/*
 * Pins down what the one-dimensional ranges and the two-dimensional boxes built from them answer,
 * above all on empty operands, touching edges and gaps exactly as large as the tolerance. Both
 * suites hold to the same idea: an inverted range is empty, and a box is empty as soon as one of
 * its axes is. Most checks compare whole values, while bitwise checks cover single numbers. Where
 * a call is meant to trip an assertion, the expectation is registered first, with a count matching
 * the calls that follow.
 */
#include "kscore/testing/AssertRecorder.h"
#include "kscore/testing/SameBits.h"
#include "math/geometry/Box.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Segment.h"

#include <gtest/gtest.h>

namespace geom
{
namespace
{
using RangeTest = kstest::AssertTest;
using BoxTest = kstest::AssertTest;

TEST_F(RangeTest, EmptyOperands)
{
    // The two empties are inverted by different bounds, so the rows show that an empty range is
    // neutral in a union and swallows an intersection whatever it stores.
    const Range empty;
    const Range otherEmpty(5, 2);
    struct Row
    {
        const char* name;
        Range got;
        Range expected;
    } rows[] = {
        {"union_with_empty_left", empty.GetUnion(Range(2, 3)), Range(2, 3)},
        {"union_with_empty_right", Range(2, 3).GetUnion(empty), Range(2, 3)},
        {"union_of_empties", empty.GetUnion(otherEmpty), empty},
        {"union", Range(0, 1).GetUnion(Range(3, 4)), Range(0, 4)},
        {"intersection_touching", Range(0, 1).GetIntersection(Range(1, 2)), Range(1, 1)},
        {"intersection_disjoint", Range(0, 1).GetIntersection(Range(2, 3)), empty},
        {"intersection_with_empty", empty.GetIntersection(Range(0, 1)), empty},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.expected, r.got) << r.name;

    // Empty ranges compare equal even with different bounds. Range(1, 1) is a single value and not
    // empty, which is why touching ranges intersect in it.
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty, otherEmpty);
    EXPECT_NE(empty, Range(1, 1));
    EXPECT_FALSE(empty.IntersectsWith(Range(0, 5)));
    EXPECT_FALSE(Range(0, 5).IntersectsWith(otherEmpty));
    // The disjoint intersection is the canonical empty range (1, 0).
    const Range disjoint = Range(0, 1).GetIntersection(Range(2, 3));
    // Reading a bound of an empty range asserts but still answers, once for each of the two reads
    // below. Taking the larger minimum and the smaller maximum alone would leave (2, 1) here, so
    // the bits show that the result is replaced by the canonical pair.
    ExpectAssert("Range_T", "!IsEmpty()", 2);
    EXPECT_BITS_EQ(1.0, disjoint.GetMin());
    EXPECT_BITS_EQ(0.0, disjoint.GetMax());
}

TEST_F(RangeTest, Operations)
{
    // A shrink past the middle turns the range inside out, still non-empty.
    EXPECT_EQ(Range(1, 3), Range(0, 4).GetExpanded(-3));
    EXPECT_EQ(Range(-1, 5), Range(0, 4).GetExpanded(1));
    EXPECT_BITS_EQ(2.0, Range(2, 2).GetCenter());
    EXPECT_BITS_EQ(1.5, Range(1, 2).GetCenter());
    EXPECT_BITS_EQ(3.0, Range(1, 4).GetLength());
    // Compare tells where the value lies: -1 below the range, 0 inside, 1 above. The upper bound 4
    // counts as inside.
    EXPECT_EQ(-1, Range(1, 4).Compare(0));
    EXPECT_EQ(0, Range(1, 4).Compare(4));
    EXPECT_EQ(1, Range(1, 4).Compare(5));
    // Extending needs no first value as a seed: the empty range becomes (3, 3), then stretches
    // down to -1.
    Range r;
    r.Extend(3);
    EXPECT_EQ(Range(3, 3), r);
    r.Extend(-1);
    EXPECT_EQ(Range(-1, 3), r);
}

TEST_F(BoxTest, EmptyOperands)
{
    const Box empty;
    const Box box = Box::FromCorners(0, 0, 2, 1);
    EXPECT_TRUE(empty.IsEmpty());
    // One empty axis empties the box, though the other spans 0 to 1.
    EXPECT_TRUE(Box(Range(0, 1), Range()).IsEmpty());
    EXPECT_EQ(box, box | empty);
    EXPECT_EQ(box, empty | box);
    EXPECT_TRUE((empty | empty).IsEmpty());
    EXPECT_TRUE((box & Box::FromCorners(3, 3, 4, 4)).IsEmpty());
    EXPECT_TRUE((box & empty).IsEmpty());
    // The boxes share only the line y = 1, so the result has no height but is not empty.
    EXPECT_EQ(Box(Range(1, 2), Range(1, 1)), box & Box::FromCorners(1, 1, 3, 3));
    // Two empties are equal at tolerance 0 despite different bounds. An empty box never equals the
    // real one here, even at tolerance 10, which is larger than both its sides.
    EXPECT_TRUE(empty.IsEqualTo(Box(Range(3, 2), Range(0, 1)), 0));
    EXPECT_FALSE(empty.IsEqualTo(box, 10));
    EXPECT_FALSE(box.IsEqualTo(empty, 10));
    EXPECT_FALSE(empty.IntersectsWith(box));
    EXPECT_FALSE(box.IntersectsWith(empty, 10));
    EXPECT_FALSE(empty.Contains(Point(1, 0)));
    // Emptiness has to be tested before the tolerance is applied: bounds of (1, 0) merely widened
    // by 10 would become (-9, 11) and take in the point.
    EXPECT_FALSE(empty.IntersectsSquare(Point(1, 0), 10));
    EXPECT_FALSE(empty.IsPoint(10));
    // Growing must not revive an empty box, though (1, 0) widened by 1 would read as the valid
    // range (0, 1).
    EXPECT_TRUE(empty.GetExpanded(1).IsEmpty());
    EXPECT_BITS_EQ(0.0, empty.GetEpsilon().GetValue());
    EXPECT_TRUE(GetExpandedBBox_T(empty, 1).IsEmpty());
    Box grown;
    grown |= Point(1, 2);
    EXPECT_EQ(Point(1, 2).GetBBox(), grown);
    grown |= Point(-1, 3);
    EXPECT_EQ(Box::FromCorners(-1, 2, 1, 3), grown);
}

TEST_F(BoxTest, Constructors)
{
    // The corners may come in any order; each axis is sorted, giving x from 0 to 2 and y from 1 to
    // 3.
    EXPECT_EQ(Box::FromCorners(0, 1, 2, 3), Box(Point(2, 1), Point(0, 3)));
    EXPECT_EQ(Box::FromCorners(1, 1, 3, 5), Box::FromCenterAndSize(Point(2, 3), 2, 4));
    EXPECT_EQ(Box::FromCorners(1, 2, 3, 4), Box::FromCenterAndSide(Point(2, 3), 2));
    // A negative side gives the same box as its positive counterpart, 1 to each side of the
    // centre.
    EXPECT_EQ(Box::FromCorners(1, 2, 3, 4), Box::FromCenterAndSide(Point(2, 3), -2));
    const double inf = k_InfiniteUnit.GetValue();
    // The numbers 1 to 4 select the quadrant that opens from the point, counterclockwise from the
    // upper right. The far bounds are the large finite k_InfiniteUnit, not a floating-point
    // infinity.
    EXPECT_EQ(Box(Range(1, inf), Range(2, inf)), Box(1, Point(1, 2)));
    EXPECT_EQ(Box(Range(-inf, 1), Range(2, inf)), Box(2, Point(1, 2)));
    EXPECT_EQ(Box(Range(-inf, 1), Range(-inf, 2)), Box(3, Point(1, 2)));
    EXPECT_EQ(Box(Range(1, inf), Range(-inf, 2)), Box(4, Point(1, 2)));
    // The number 5 is no quadrant and no corner. Each call asserts once, then falls back to an
    // empty box or to the origin.
    ExpectAssert("Box", "!\"This should never happen!\"", 2);
    EXPECT_TRUE(Box(5, Point(1, 2)).IsEmpty());
    EXPECT_EQ(Point(0, 0), Box::FromCorners(1, 1, 2, 2).GetCorner(5));
}

TEST_F(BoxTest, CornersAndMeasures)
{
    const Box box = Box::FromCorners(0, 0, 4, 1);
    // Corners are numbered like the quadrants around the centre, counterclockwise from the upper
    // right.
    EXPECT_EQ(Point(4, 1), box.GetCorner(1));
    EXPECT_EQ(Point(0, 1), box.GetCorner(2));
    EXPECT_EQ(Point(0, 0), box.GetCorner(3));
    EXPECT_EQ(Point(4, 0), box.GetCorner(4));
    EXPECT_EQ(Point(2, 0.5), box.GetCenter());
    EXPECT_EQ(4.0, box.GetArea().m_Value);
    EXPECT_EQ(4.0, box.GetMaxSize());
    EXPECT_EQ(Box::FromCorners(1, -1, 5, 0), box.GetTranslated(Vector(1, -1)));
}

TEST_F(BoxTest, GrowingAndShrinking)
{
    const Box box = Box::FromCorners(0, 0, 4, 1);
    // Taking 0.5 off each side of height 1 leaves a flat, non-empty box. At 0.6 the y bounds would
    // cross, at 0.6 and 0.4, and the box becomes empty, whereas a lone range swaps its ends.
    EXPECT_EQ(Box(Range(0.5, 3.5), Range(0.5, 0.5)), box.GetExpanded(-0.5));
    EXPECT_TRUE(box.GetExpanded(-0.6).IsEmpty());
    EXPECT_EQ(box, box.GetExpanded(0));
    EXPECT_EQ(Box::FromCorners(-1, -1, 5, 2), box.GetExpanded(1));
    Box b = box;
    b.Expand(2);
    EXPECT_EQ(Box::FromCorners(-2, -2, 6, 3), b);
    EXPECT_EQ(Box::FromCorners(-1, -1, 5, 2), GetExpandedBBox_T(box, 1));
    // A negative expansion asserts in this helper but still shrinks the box just as GetExpanded
    // does.
    ExpectAssert("GeomStl", "expansion >= k_NullUnit", 1);
    EXPECT_EQ(box.GetExpanded(-0.1), GetExpandedBBox_T(box, -0.1));
}

TEST_F(BoxTest, Epsilon)
{
    // The width 10 is the largest magnitude.
    EXPECT_BITS_EQ(Unit(10).GetEpsilon().GetValue(),
                   Box::FromCorners(-8, 0, 2, 1).GetEpsilon().GetValue());
    // The height, 1 - (-7) = 8, outweighs every coordinate, so the size of the box counts as well
    // as its position.
    EXPECT_BITS_EQ(Unit(8).GetEpsilon().GetValue(),
                   Box::FromCorners(-1, -7, 2, 1).GetEpsilon().GetValue());
}

TEST_F(BoxTest, PointTests)
{
    const Box box = Box::FromCorners(0, 0, 1, 1);
    EXPECT_TRUE(box.Contains(Point(1, 0.5)));
    EXPECT_FALSE(box.Contains(Point(1.0000001, 0.5)));
    // The second argument is half the side of the square: 0.5 reaches from (1.5, 1.5) exactly to
    // the corner (1, 1), and touching counts. With 0.4 it stops at 1.1.
    EXPECT_TRUE(box.IntersectsSquare(Point(1.5, 1.5), 0.5));
    EXPECT_FALSE(box.IntersectsSquare(Point(1.5, 1.5), 0.4));
    EXPECT_TRUE(box.IntersectsWith(Box::FromCorners(1.5, 0, 2, 1), 0.5));
    EXPECT_FALSE(box.IntersectsWith(Box::FromCorners(1.5, 0, 2, 1), 0.4));
    Point center;
    // The longer side, 0.2, decides and may equal the tolerance. The centre is an optional output.
    EXPECT_TRUE(Box::FromCorners(0, 0, 0.1, 0.2).IsPoint(0.2, &center));
    EXPECT_EQ(Point(0.05, 0.1), center);
    EXPECT_FALSE(Box::FromCorners(0, 0, 0.1, 0.2).IsPoint(0.1));
    // Bounds are compared one by one: the largest difference is exactly 0.25 here, but the top
    // edge is 0.5 off in the next line.
    EXPECT_TRUE(box.IsEqualTo(Box::FromCorners(0.25, -0.25, 1, 1.25), 0.25));
    EXPECT_FALSE(box.IsEqualTo(Box::FromCorners(0.25, -0.25, 1, 1.5), 0.25));
}

TEST_F(BoxTest, RelationBothWays)
{
    const Box small = Box::FromCorners(1, 1, 2, 2);
    const Box large = Box::FromCorners(0, 0, 3, 3);
    struct Row
    {
        const char* name;
        Box a, b;
        double accuracy;
        // 0 is disjoint, 1 is a inside b, 2 is a containing b, and 3 is anything not clearly one
        // of these. The margin must exceed the accuracy: small lies 1 inside large, which is
        // enough at 0.5 but not at 1. Likewise a gap of 0.5 at accuracy 0.5 gives 3, not 0.
        int expected;
    } rows[] = {
        {"inside", small, large, 0.5, 1},
        {"inside_not_clear_of_accuracy", small, large, 1, 3},
        {"contains", large, small, 0.5, 2},
        {"contains_not_clear_of_accuracy", large, small, 1, 3},
        {"equal", small, small, 0, 3},
        {"overlapping", small, Box::FromCorners(1.5, 1.5, 4, 4), 0, 3},
        {"disjoint", small, Box::FromCorners(5, 5, 6, 6), 0, 0},
        {"disjoint_within_accuracy", small, Box::FromCorners(2.5, 1, 3, 2), 0.5, 3},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.expected, r.a.GetRelationTo(r.b, r.accuracy)) << r.name;
}

TEST_F(BoxTest, QuadrantFromAPointAgreesWithVectorQuadrants)
{
    struct Row
    {
        const char* name;
        Box box;      // relative to the point
        int quadrant; // 0: none
    } rows[] = {
        {"on_plus_x_axis", Box::FromCorners(1, 0, 2, 1), 1},
        {"on_plus_y_axis", Box::FromCorners(-2, 1, 0, 2), 2},
        {"on_minus_x_axis", Box::FromCorners(-2, -1, -1, 0), 3},
        {"on_minus_y_axis", Box::FromCorners(0, -2, 1, -1), 4},
        {"open_third", Box::FromCorners(-3, -3, -1, -1), 3},
        {"straddles_y_axis", Box::FromCorners(-1, 1, 1, 2), 0},
        {"touches_the_point", Box::FromCorners(0, 0, 1, 1), 0},
        {"contains_the_point", Box::FromCorners(-1, -1, 1, 1), 0},
    };
    // Only the position relative to the point may matter, so the same rows run from a second
    // point. The small whole coordinates translate without rounding.
    for (const Point& p : {Point(0, 0), Point(10, -3)})
    {
        for (const Row& r : rows)
        {
            const Box box = r.box.GetTranslated(p.GetVector());
            int quadrant = 0;
            EXPECT_EQ(r.quadrant != 0, box.GetQuadrantFrom(p, &quadrant)) << r.name;
            // Without a common quadrant the output value is left unchecked.
            if (r.quadrant == 0)
                continue;
            EXPECT_EQ(r.quadrant, quadrant) << r.name;
            // All four corners must report the box's quadrant, including those on an axis: (1, 0)
            // belongs to quadrant 1 and (0, 1) to quadrant 2.
            for (int i = 1; i <= 4; ++i)
                EXPECT_EQ(r.quadrant, (box.GetCorner(i) - p).GetQuadrant())
                    << r.name << " corner " << i;
        }
    }
}
} // namespace
} // namespace geom
