/*
 * Applies translations, turns and scalings to fixed points, vectors and boxes and compares the
 * images with exact expected values, since quarter turns and identities must add no rounding
 * error. A table drives points, vectors and the identity flag together, and the box test also
 * reads the exactness flag that GetTransformed writes through its pointer. A test that provokes a
 * report announces it with ExpectAssert before the call that raises it.
 */
#include "math/geometry/Transformation.h"
#include "kscore/testing/AssertRecorder.h"
#include "kscore/testing/SameBits.h"
#include "math/geometry/Box.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"

#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

namespace geom
{
namespace
{
using TransformationTest = kstest::AssertTest;

TEST_F(TransformationTest, IdentityReturnsItsInputBitForBit)
{
    const Transformation identity;
    EXPECT_TRUE(identity.IsIdentity());
    EXPECT_SAME_POINT(Point(-0.0, 0.1), identity.Apply(Point(-0.0, 0.1)))
        << "point_with_negative_zero";
    // Multiplying by one and adding zero products would turn -0.0 into +0.0, so this holds only
    // while the identity leaves the sign of zero alone.
    const Vector v = identity.Apply(Vector(-0.0, 1e-310));
    EXPECT_BITS_EQ(-0.0, v.m_X);
    EXPECT_BITS_EQ(1e-310, v.m_Y);
}

TEST_F(TransformationTest, Table)
{
    struct Row
    {
        const char* name;
        Transformation t;
        Point p;
        Point image;
        Vector v;
        Vector vImage;
        // A zero turn or a scaling by one counts as identity wherever its centre lies. Going
        // through the centre would cost bits: (0.1 - 5) + 5 is not 0.1.
        bool identity;
    } rows[] = {
        {"translation", Transformation(Vector(2, 3)), {1, 1}, {3, 4}, {1, 0}, {1, 0}, false},
        {"quarter_turn_about_1_0",
         Transformation(RotationAbout(Point(1, 0), k_Degree_90)),
         {2, 0},
         {1, 1},
         {1, 0},
         {0, 1},
         false},
        {"half_turn_about_origin",
         Transformation(k_Degree_180, Point(0, 0)),
         {2, 3},
         {-2, -3},
         {1, 0},
         {-1, 0},
         false},
        {"zero_turn_is_identity",
         Transformation(RotationAbout(Point(3, 7), k_Angle_0)),
         {5, 6},
         {5, 6},
         {0.1, 0.7},
         {0.1, 0.7},
         true},
        {"scaling_by_two",
         Transformation(ScalingAbout(Point(1, 1), 2)),
         {2, 2},
         {3, 3},
         {1, 2},
         {2, 4},
         false},
        {"scaling_by_one_is_identity",
         Transformation(ScalingAbout(Point(5, 5), 1)),
         {0.1, 0.3},
         {0.1, 0.3},
         {0.1, 0.7},
         {0.1, 0.7},
         true},
    };
    for (const Row& r : rows)
    {
        EXPECT_SAME_POINT(r.image, r.t.Apply(r.p)) << r.name;
        // Vectors ignore the translation part, so (1, 0) stays (1, 0) under the shift by (2, 3).
        // Comparing bits also rejects a cosine of 6e-17 where a quarter turn needs 0.
        const Vector got = r.t.Apply(r.v);
        EXPECT_BITS_EQ(r.vImage.m_X, got.m_X) << r.name;
        EXPECT_BITS_EQ(r.vImage.m_Y, got.m_Y) << r.name;
        EXPECT_EQ(r.identity, r.t.IsIdentity()) << r.name;
    }
}

TEST_F(TransformationTest, ScalingByZeroReportsAndCollapsesToTheCentre)
{
    ExpectAssert("Transformation", "m_Scaling > 0.0", 1);
    const Transformation t(ScalingAbout(Point(1, 2), 0));
    EXPECT_EQ(Point(1, 2), t.Apply(Point(5, 9)));
    EXPECT_FALSE(t.IsIdentity());
}

TEST_F(TransformationTest, BoxesStayExactUnderQuarterTurns)
{
    // The box spans x 1 to 4 and y 2 to 3. A quarter turn maps (x, y) to (-y, x), giving x -3 to
    // -2 and y 1 to 4.
    const Box box = Box::FromCorners(1, 2, 4, 3);
    struct Row
    {
        const char* name;
        double degrees;
        Box expected;
        bool exact;
    } rows[] = {
        {"quarter", 90, Box::FromCorners(-3, 1, -2, 4), true},
        {"half", 180, Box::FromCorners(-4, -3, -1, -2), true},
        {"three_quarters", 270, Box::FromCorners(2, -4, 3, -1), true},
    };
    for (const Row& r : rows)
    {
        // Preset to the opposite of the expected value, so the check fails if the call leaves the
        // flag unwritten.
        bool exact = false;
        const Box got =
            box.GetTransformed(Transformation(Angle(k_Degrees, r.degrees), Point(0, 0)), &exact);
        EXPECT_EQ(r.expected, got) << r.name;
        EXPECT_EQ(r.exact, exact) << r.name;
    }
    bool exact = true;
    const Box turned = box.GetTransformed(Transformation(k_Degree_45, Point(0, 0)), &exact);
    EXPECT_FALSE(exact);
    // The 3 by 1 box at 45 degrees needs a square of side 4 / sqrt(2), so the area grows from 3 to
    // 8.
    EXPECT_GT(turned.GetArea(), box.GetArea());

    // The big box maps to itself and counts as exact even at 45 degrees, and an empty box stays
    // empty.
    exact = false;
    EXPECT_EQ(k_BigBox, k_BigBox.GetTransformed(Transformation(k_Degree_45, Point(1, 1)), &exact));
    EXPECT_TRUE(exact);
    exact = false;
    EXPECT_TRUE(Box().GetTransformed(Transformation(Vector(1, 1)), &exact).IsEmpty());
    EXPECT_TRUE(exact);
    EXPECT_EQ(box.GetTranslated(Vector(1, -1)), box.GetTransformed(Transformation(Vector(1, -1))));
}
} // namespace
} // namespace geom
