// The design's numbers are written as std::to_chars writes them, for every kind of value, and
// in JSON with ".0" after a whole number.
#include "JsonNumber.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
// Compares the number writers of JsonNumber.h, character for character, with std::to_chars, over a
// fixed list of edge values and about 2.4 million generated ones. Expected gives the reference
// text, while Written and WrittenForJson give the texts under test, cut at the end pointer the
// writer returns. Comparing text and not values also tells "-0" from "0".
std::string Expected(double value)
{
    char text[kestrum::k_DoubleTextBytes];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string Written(double value)
{
    char text[kestrum::k_DoubleTextBytes];
    return std::string(text, kestrum::WriteDouble_G(text, value));
}

std::string WrittenForJson(double value)
{
    char text[kestrum::k_DoubleTextBytes];
    return std::string(text, kestrum::WriteJsonDouble_G(text, value));
}

TEST(JsonNumberTest, SameTextAsToChars)
{
    // The shortest form of std::to_chars switches between plain and exponent notation, so the list
    // crowds around powers of ten and their nearest neighbours. It also holds both zeros, the
    // smallest subnormal 5e-324, the smallest normal and the largest double.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.1,
                                  0.5,
                                  3.0,
                                  10.0,
                                  100.0,
                                  123456.0,
                                  1e14,
                                  1e15,
                                  1e16,
                                  1e20,
                                  1e21,
                                  1e22,
                                  1e23,
                                  1.5e14,
                                  999999999999999.0,
                                  1e-5,
                                  1e-6,
                                  1e-7,
                                  1e-8,
                                  0.00086211,
                                  0.0001,
                                  -3.518138125,
                                  -3.6705489790000003,
                                  1.8613999999999998e-05,
                                  0.5007701967629429,
                                  123456789012345.0,
                                  12345678901234.5,
                                  0.30000000000000004,
                                  5e-324,
                                  1.7976931348623157e308,
                                  2.2250738585072014e-308,
                                  9.999999999999999e-8,
                                  1.0000000000000002,
                                  0.1 + 0.2,
                                  std::nextafter(1e15, 0.0),
                                  std::nextafter(1e-7, 1.0),
                                  std::nextafter(1e-7, 0.0)};
    // The fixed seed makes a failing run repeat with the same values.
    std::mt19937_64 random(20261219);
    std::uniform_int_distribution<std::int64_t> mantissa(-999999999999999, 999999999999999);
    std::uniform_int_distribution<int> places(0, 22);
    std::uniform_int_distribution<int> digits(1, 16);
    // The mantissa used with this is an integer below 2^53, hence the "- 53": the products stay
    // below 2^-24 at the low end and below 2^50 at the high end.
    std::uniform_int_distribution<int> exponent(-24 - 53, 50 - 53);
    for (int i = 0; i < 400000; ++i)
    {
        // Short decimals of every size, as drawings hold them, and their scaled values.
        std::int64_t m = mantissa(random);
        // Cuts the mantissa to at most d - 1 digits: d = 4 divides twelve times and leaves up to
        // three digits, d = 1 leaves 0.
        const int d = digits(random);
        for (int k = d; k < 16; ++k)
            m /= 10;
        // A double holds powers of ten exactly up to 10^22, which is why the places stop at 22.
        const double decimal = static_cast<double>(m) / std::pow(10.0, places(random));
        values.push_back(decimal);
        values.push_back(decimal * 0.001);
        values.push_back(decimal * 25.4);
        values.push_back(std::nextafter(decimal, 1e300));
        // Any double of the range written without std::to_chars, most of them needing 16 or 17
        // digits.
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), exponent(random)));
        // Any bit pattern of a finite double.
        const double any = std::bit_cast<double>(random());
        // Infinities and NaNs are left out.
        if (std::isfinite(any))
            values.push_back(any);
    }
    int mismatches = 0;
    for (const double value : values)
    {
        const std::string expected = Expected(value);
        const std::string written = Written(value);
        // The count goes up for each mismatch, but only the first ten are printed, over both
        // checks together.
        if (expected != written && ++mismatches <= 10)
            ADD_FAILURE() << expected << " written as " << written;
        // "100" must become "100.0" in JSON, while "0.5" and "1e+20" stay as they are.
        const bool whole = expected.find_first_of(".e") == std::string::npos;
        const std::string json = WrittenForJson(value);
        if (json != (whole ? expected + ".0" : expected) && ++mismatches <= 10)
            ADD_FAILURE() << expected << " written for JSON as " << json;
    }
    EXPECT_EQ(0, mismatches);
}
} // namespace
