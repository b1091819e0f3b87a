// Test support: bit-for-bit comparison of doubles, for results the code
// promises to be exact (signed zeros and NaN payloads included).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ios>

namespace kstest
{
inline ::testing::AssertionResult SameBits(double expected, double actual)
{
    if (std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(actual))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << "expected " << expected << ", got "
                                         << actual;
}
} // namespace kstest

// Evaluates each argument once.
#define EXPECT_BITS_EQ(expected, actual) EXPECT_TRUE(::kstest::SameBits((expected), (actual)))
