/*
 * Fixes the exact results of the scalar geometry values: lengths, areas, angles, azimuths and
 * their constants. Most comparisons are bitwise, so a reordered operation or a changed sign of
 * zero fails a test even when the value looks the same; a few sums that round on the way use a
 * small tolerance instead. Angles keep their sign and may exceed a turn, while azimuths are
 * reduced to one turn on construction and after arithmetic. Calls with invalid arguments must
 * assert and still give a defined fallback, so their expectations are registered beforehand.
 */
#include "kscore/testing/AssertRecorder.h"
#include "kscore/testing/SameBits.h"
#include "math/geometry/AreEqual.h"
#include "math/geometry/GeomConstants.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace geom
{
namespace
{
// Written as literals, so expected values do not depend on the constants under test.
constexpr double k_HalfPi = 1.5707963267948966;
constexpr double k_ThreeHalfPi = 4.71238898038469;


using ScalarTest = kstest::AssertTest;

TEST_F(ScalarTest, EpsilonFollowsMagnitude)
{
    // At zero a relative tolerance would vanish, so the smallest normal double times 1000 serves
    // as the floor. At 1 the result is 1000 * 2^-52, and the sign of the value plays no part.
    EXPECT_BITS_EQ(DBL_MIN * 1000, Unit(0).GetEpsilon().GetValue());
    EXPECT_BITS_EQ(2.220446049250313e-13, Unit(1).GetEpsilon().GetValue());
    EXPECT_BITS_EQ(Unit(8).GetEpsilon().GetValue(), Unit(-8).GetEpsilon().GetValue());

    // The limit is about a thousandth of DBL_MAX, so DBL_MAX itself asserts. The result stays
    // finite because the factor 2^-52 is applied before the 1000.
    ExpectAssert("Unit", "base::GetAbsOf_T (*this) <= DBL_MAX / 1000000 * 1001", 1);
    EXPECT_BITS_EQ(DBL_MAX * 0x1.0p-52 * 1000, Unit(DBL_MAX).GetEpsilon().GetValue());
}

TEST(AreEqualTest, Table)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        const char* name;
        // The relative tolerance is multiplied by the scale: 100 and 101 differ by 1, which 1000 *
        // 1e-3 covers but 100 * 1e-3 does not. Equal infinities must be accepted without
        // subtracting them, since their difference is NaN.
        double a, b, scale, relative, absolute;
        bool expected;
    } rows[] = {
        {"exact_relative_zero", 1, 1.0000001, 1, 0, 0, false},
        {"within_relative", 1, 1.0000001, 1, 1e-6, 0, true},
        {"both_within_absolute", 0.5, -0.5, 1, 0, 1, true},
        {"difference_within_absolute", 10, 10.5, 1, 0, 0.5, true},
        {"relative_uses_scale", 100, 101, 1000, 1e-3, 0, true},
        {"relative_scale_too_small", 100, 101, 100, 1e-3, 0, false},
        {"infinity_equals_itself", inf, inf, 1, 1, 1, true},
        {"infinity_not_other_infinity", inf, -inf, 1, 1, 1e308, false},
        {"infinity_not_finite", inf, 1e308, 1, 1, 1e308, false},
        {"nan_never_equal", nan, nan, 1, 1, 1, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.expected, base::AreEqual_G(r.a, r.b, r.scale, r.relative, r.absolute)) << r.name;

    // The four-argument form scales by the larger magnitude.
    EXPECT_TRUE(base::AreEqual_G(1000, 1001, 1e-3, 0));
    // The allowance is 1002 * 1e-3 = 1.002, less than the difference of 2; above, 1.001 covered a
    // difference of 1.
    EXPECT_FALSE(base::AreEqual_G(1000, 1002, 1e-3, 0));
}

TEST(AngleTest, ExactCosineAndSineAtRightAngles)
{
    struct Row
    {
        double degrees;
        // Exact zeros and ones, where the library cosine of the double nearest to pi / 2 gives
        // about 6e-17. The zeros must be positive, as the comparison is bitwise.
        double cos, sin;
    } rows[] = {
        {0, 1, 0},   {90, 0, 1},  {180, -1, 0}, {270, 0, -1},
        {360, 1, 0}, {-90, 0, -1}, {-180, -1, 0}, {-270, 0, 1},
    };
    for (const Row& r : rows)
    {
        const Angle a(k_Degrees, r.degrees);
        EXPECT_BITS_EQ(r.cos, a.GetCos()) << r.degrees;
        EXPECT_BITS_EQ(r.sin, a.GetSin()) << r.degrees;
    }
    // -360 degrees is -2 pi, which goes to the library functions.
    const Angle minus360(k_Degrees, -360);
    // The sine is therefore a tiny nonzero value of about 2.4e-16, unlike the exact 0 for +360
    // degrees.
    EXPECT_BITS_EQ(std::sin(-6.283185307179586), minus360.GetSin());
    EXPECT_BITS_EQ(std::cos(-6.283185307179586), minus360.GetCos());
    const Angle other(k_Degrees, 30);
    // Degrees are converted by one multiplication with this factor; another route could change the
    // last bit.
    EXPECT_BITS_EQ(std::sin(30 * 0.017453292519943295), other.GetSin());
    // Negative zero counts as 0.
    EXPECT_BITS_EQ(1.0, Angle(k_Radians, -0.0).GetCos());
}

TEST_F(ScalarTest, AngleUnits)
{
    // A quadrant is a quarter turn and an octant an eighth, so pi is 2 quadrants or 4 octants.
    EXPECT_BITS_EQ(k_Pi, Angle(k_Quadrants, 2).GetRadians());
    EXPECT_BITS_EQ(4.0, Angle(k_Radians, k_Pi).GetValue(k_Octants));
    EXPECT_BITS_EQ(180.0, Angle(k_Radians, k_Pi).GetValue(k_Degrees));
    EXPECT_BITS_EQ(0.5 * 0.7853981633974483, Angle(k_Octants, 0.5).GetRadians());

    // Values outside the unit enumeration assert and give 0, both when an angle is built and when
    // it is read.
    ExpectAssert("Angle", "!\"This should never happen!\"", 2);
    EXPECT_BITS_EQ(0.0, Angle(static_cast<AngleUnit>(7), 3).GetRadians());
    EXPECT_BITS_EQ(0.0, Angle(k_Radians, 3).GetValue(static_cast<AngleUnit>(-1)));
}

TEST(AngleTest, Normalized)
{
    // The argument is the lower end of the one-turn interval the result falls in: from 0, -270
    // degrees becomes 90.
    EXPECT_BITS_EQ(k_HalfPi, Angle(k_Degrees, -270).GetNormalized(k_Angle_0).GetRadians());
    const Angle n = Angle(k_Radians, 10).GetNormalized(Angle(k_Radians, -k_Pi));
    EXPECT_GE(n.GetRadians(), -k_Pi);
    EXPECT_LT(n.GetRadians(), k_Pi);
    // The start is subtracted before the remainder and added back after it: 10 + pi leaves about
    // 0.575 after two turns, giving about -2.566.
    EXPECT_BITS_EQ(std::fmod(10 + k_Pi, k_TwoPi) - k_Pi, n.GetRadians());
}

TEST(AzimuthTest, ConstructionBoundaries)
{
    struct Row
    {
        const char* name;
        AngleUnit unit;
        double value;
        // Azimuths run from 0 to a full turn, but code must not rely on staying below 2 pi: -1e-17
        // plus a turn rounds to 2 pi itself. Exactly minus one turn gives negative zero, whereas
        // an input of -0.0 comes out as positive zero.
        double expected;
    } rows[] = {
        {"full_turn_degrees", k_Degrees, 360, 0.0},
        {"minus_quarter", k_Degrees, -90, 4.71238898038469},
        {"minus_two_pi_keeps_sign", k_Radians, -6.283185307179586, -0.0},
        {"tiny_negative_is_two_pi", k_Radians, -1e-17, 6.283185307179586},
        {"zero", k_Radians, 0.0, 0.0},
        {"negative_zero_is_positive", k_Degrees, -0.0, 0.0},
        {"beyond_a_turn", k_Degrees, 450, k_HalfPi},
    };
    for (const Row& r : rows)
        EXPECT_BITS_EQ(r.expected, Azimuth(r.unit, r.value).GetRadians()) << r.name;
}

TEST(AzimuthTest, OppositeAndDegrees)
{
    // Half a turn on from pi wraps to exactly 0 and does not stay at 2 pi.
    EXPECT_BITS_EQ(0.0, Azimuth(k_Radians, k_Pi).GetOpposite().GetRadians());
    EXPECT_BITS_EQ(k_HalfPi, Azimuth(k_Radians, k_ThreeHalfPi).GetOpposite().GetRadians());
    EXPECT_BITS_EQ(90.0, Azimuth(k_Radians, k_HalfPi).GetDegrees());
    EXPECT_BITS_EQ(0.0, Azimuth(k_Degrees, 90).GetCos());
    EXPECT_BITS_EQ(-1.0, Azimuth(k_Degrees, 270).GetSin());
}

TEST(AzimuthTest, Arithmetic)
{
    Azimuth a(k_Degrees, 350);
    // The sum passes north of a full turn, 370 degrees, and wraps to 10; subtracting wraps back
    // below 0 to 350. Conversion and wrapping both round, hence the tolerance.
    a += Angle(k_Degrees, 20);
    EXPECT_NEAR(10.0, a.GetDegrees(), 1e-12);
    a -= Angle(k_Degrees, 20);
    EXPECT_NEAR(350.0, a.GetDegrees(), 1e-12);
    // Adding an angle matches building the azimuth from the plain sum, here 8 radians, which is
    // beyond one turn.
    EXPECT_BITS_EQ(Azimuth(k_Radians, 1.0 + 7.0).GetRadians(), (Azimuth(k_Radians, 1.0) + Angle(k_Radians, 7.0)).GetRadians());
}

TEST_F(ScalarTest, TurnsBetweenAzimuths)
{
    const Azimuth zero(k_Radians, 0);
    const Azimuth quarter(k_Radians, k_HalfPi);
    const Azimuth half(k_Radians, k_Pi);
    struct Row
    {
        const char* name;
        Azimuth from, to;
        // Counterclockwise turns are positive and clockwise ones negative. The two differ by a
        // full turn, except between equal azimuths, where both are 0.
        double ccw, cw, smallest, absolute;
    } rows[] = {
        {"quarter_left", zero, quarter, k_HalfPi, k_HalfPi - k_TwoPi, k_HalfPi, k_HalfPi},
        {"quarter_right", quarter, zero, k_TwoPi - k_HalfPi, -k_HalfPi, -k_HalfPi, k_HalfPi},
        // A tie goes clockwise for the signed turn.
        {"half_turn_tie", zero, half, k_Pi, -k_Pi, -k_Pi, k_Pi},
        {"same", quarter, quarter, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Row& r : rows)
    {
        EXPECT_BITS_EQ(r.ccw, r.from.GetAngleTo(r.to, k_CCW).GetRadians()) << r.name;
        // Adding 0.0 turns a negative zero into a positive one, so here and in the next two checks
        // the sign of a zero turn is ignored. The counterclockwise check above has no such
        // allowance.
        EXPECT_BITS_EQ(r.cw, r.from.GetAngleTo(r.to, k_CW).GetRadians() + 0.0) << r.name;
        EXPECT_BITS_EQ(r.smallest, r.from.GetSmallestAngleTo(r.to).GetRadians() + 0.0) << r.name;
        EXPECT_BITS_EQ(r.absolute, r.from.GetAbsAngleTo(r.to).GetRadians() + 0.0) << r.name;
    }

    // A direction that is neither way round asserts and is then treated as counterclockwise: the
    // clockwise answer would be -3 pi / 2.
    ExpectAssert("Azimuth", "direction == k_CW || direction == k_CCW", 1);
    EXPECT_BITS_EQ(k_HalfPi, zero.GetAngleTo(quarter, k_Collinear).GetRadians());
}

TEST(AzimuthTest, BetweenAndInterpolated)
{
    const Azimuth zero(k_Radians, 0);
    const Azimuth quarter(k_Radians, k_HalfPi);
    const Azimuth half(k_Radians, k_Pi);
    const Azimuth threeQuarters(k_Radians, k_ThreeHalfPi);
    // The last two azimuths bound a sector running counterclockwise from the first of them to the
    // second, here from 3 pi / 2 through 0 to pi / 2. The flag true runs it clockwise instead,
    // through pi. The end of the sector counts as inside.
    EXPECT_TRUE(IsAzimuthBetween_G(zero, threeQuarters, quarter, false));
    EXPECT_FALSE(IsAzimuthBetween_G(half, threeQuarters, quarter, false));
    EXPECT_TRUE(IsAzimuthBetween_G(half, threeQuarters, quarter, true));
    EXPECT_TRUE(IsAzimuthBetween_G(quarter, threeQuarters, quarter, false));

    // The weight belongs to the object, not the argument: 1 gives the object and 0 the argument.
    // Between opposite azimuths the midpoint lies on the clockwise side of 0, at 3 pi / 2,
    // matching the half-turn tie in the turn table.
    EXPECT_BITS_EQ(k_ThreeHalfPi, zero.GetInterpolated(half, 0.5).GetRadians());
    EXPECT_BITS_EQ(quarter.GetRadians(), quarter.GetInterpolated(half, 1).GetRadians());
    EXPECT_BITS_EQ(half.GetRadians(), quarter.GetInterpolated(half, 0).GetRadians());
}

TEST_F(ScalarTest, AreaSquareRoot)
{
    EXPECT_BITS_EQ(2.0, Area(4).GetSquareRoot().GetValue());
    EXPECT_BITS_EQ(1.0, Area(1).GetSquareRoot().GetValue());
    EXPECT_BITS_EQ(0.0, Area(0).GetSquareRoot().GetValue());
    EXPECT_BITS_EQ(std::sqrt(2.0), Area(2).GetSquareRoot().GetValue());
    // A negative area asserts and gives 0, where std::sqrt would give NaN.
    ExpectAssert("Area", "m_Value >= 0", 1);
    EXPECT_BITS_EQ(0.0, Area(-1).GetSquareRoot().GetValue());
}

TEST_F(ScalarTest, AngleFromSides)
{
    // The angle lies opposite the first side, by the law of cosines: sides 5, 3, 4 give (9 + 16 -
    // 25) / 24 = 0, a right angle. A zero adjacent side would make the divisor 0, and the answer
    // is then 0.
    EXPECT_NEAR(k_Pi / 3, GetAngleFromSides_G(1, 1, 1).GetRadians(), 1e-15);
    EXPECT_BITS_EQ(k_Pi, GetAngleFromSides_G(2, 1, 1).GetRadians());
    EXPECT_BITS_EQ(0.0, GetAngleFromSides_G(0, 1, 1).GetRadians());
    EXPECT_BITS_EQ(0.0, GetAngleFromSides_G(1, 0, 1).GetRadians());
    EXPECT_BITS_EQ(std::acos(0.0), GetAngleFromSides_G(5, 3, 4).GetRadians());

    // The two calls below share these expectations. Only -1 breaks the sign rule, but both break
    // the triangle rule: -1 + 1 < 1 and 1 + 1 < 3. The first still computes (1 + 1 - 1) / 2 = 0.5.
    ExpectAssert("Angle", "a >= 0.0 && b >= 0.0 && c >= 0", 1);
    ExpectAssert("Angle", "a + b >= c && a + c >= b && b + c >= a", 2);
    EXPECT_BITS_EQ(std::acos(0.5), GetAngleFromSides_G(-1, 1, 1).GetRadians());
    // Sides that break the triangle inequality clamp to a half turn.
    EXPECT_BITS_EQ(k_Pi, GetAngleFromSides_G(3, 1, 1).GetRadians());
}

TEST(ConstantsTest, LiteralsMatchTheConstructors)
{
    // The infinite length is an ordinary finite double, a millionth of DBL_MAX, so sums and modest
    // multiples of it do not overflow.
    EXPECT_BITS_EQ(DBL_MAX / 1000000, k_InfiniteUnit.GetValue());
    EXPECT_BITS_EQ(1.797693134862316e+302, k_InfiniteUnit.GetValue());
    EXPECT_BITS_EQ(0.0, k_NullUnit.GetValue());
    EXPECT_BITS_EQ(0.0, k_Unit_0.GetValue());
    EXPECT_BITS_EQ(0.0, k_Area_0.m_Value);
    EXPECT_BITS_EQ(0.0, k_NullArea.m_Value);
    EXPECT_BITS_EQ(0.0, k_Angle_0.GetRadians());
    EXPECT_BITS_EQ(0.0, k_Degree_0.GetRadians());

    const struct
    {
        double degrees;
        Angle angle;
    } angles[] = {{22.5, k_Degree_22_5}, {30, k_Degree_30},   {45, k_Degree_45},
                  {60, k_Degree_60},     {90, k_Degree_90},   {135, k_Degree_135},
                  {180, k_Degree_180},   {270, k_Degree_270}, {360, k_Degree_360}};
    // Each constant must have the very bits the constructor yields, so that constants and computed
    // angles can be compared exactly.
    for (const auto& a : angles)
        EXPECT_BITS_EQ(Angle(k_Degrees, a.degrees).GetRadians(), a.angle.GetRadians()) << a.degrees;
    EXPECT_BITS_EQ(k_HalfPi, k_Degree_90.GetRadians());
    EXPECT_BITS_EQ(k_Pi, k_Degree_180.GetRadians());
    EXPECT_BITS_EQ(k_ThreeHalfPi, k_Degree_270.GetRadians());
    EXPECT_BITS_EQ(k_TwoPi, k_Degree_360.GetRadians());

    const struct
    {
        double degrees;
        Azimuth azimuth;
    } azimuths[] = {{0, k_Azimuth_0},     {22.5, k_Azimuth_22_5}, {30, k_Azimuth_30},
                    {45, k_Azimuth_45},   {60, k_Azimuth_60},     {90, k_Azimuth_90},
                    {135, k_Azimuth_135}, {180, k_Azimuth_180},   {225, k_Azimuth_225},
                    {270, k_Azimuth_270}, {315, k_Azimuth_315}};
    // Azimuths get their own pass because their constructor also reduces the value to one turn.
    for (const auto& a : azimuths)
        EXPECT_BITS_EQ(Azimuth(k_Degrees, a.degrees).GetRadians(), a.azimuth.GetRadians()) << a.degrees;
}
} // namespace
} // namespace geom
