#include "kscore/Random.h"

#include <random>

namespace
{
std::mt19937_64& Generator()
{
    static std::mt19937_64 generator(5489u);
    return generator;
}
} // namespace

namespace base
{
double GetRandomDouble_G()
{
    // 53 random bits scaled by 2^-53: never reaches 1.
    return static_cast<double>(Generator()() >> 11) * 0x1.0p-53;
}

void SeedRandom_G(std::uint64_t seed)
{
    Generator().seed(seed);
}
} // namespace base
