// Test support: bit-for-bit comparison of points, for results the code promises exact.
#pragma once

#include "kscore/testing/SameBits.h"
#include "math/geometry/Point.h"

#include <gtest/gtest.h>

namespace geom
{
inline ::testing::AssertionResult SamePoint(const Point& expected, const Point& actual)
{
    if (kstest::SameBits(expected.m_X, actual.m_X) && kstest::SameBits(expected.m_Y, actual.m_Y))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << std::hexfloat << "expected (" << expected.m_X << ", " << expected.m_Y << "), got ("
           << actual.m_X << ", " << actual.m_Y << ")";
}
} // namespace geom

#define EXPECT_SAME_POINT(expected, actual) EXPECT_TRUE(::geom::SamePoint((expected), (actual)))
