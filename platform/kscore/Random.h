// The host's random numbers: one process-wide generator.
#pragma once

#include <cstdint>

namespace base
{
// A value in [0, 1).
double GetRandomDouble_G();

// Restarts the sequence; tests seed it to get repeatable draws.
void SeedRandom_G(std::uint64_t seed);
} // namespace base
