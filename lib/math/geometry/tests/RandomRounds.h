// Test support: how many rounds the seeded random checks run.
#pragma once

namespace geom
{
// Fewer in unoptimised builds.
#ifdef NDEBUG
inline constexpr int k_RandomRounds = 20000;
#else
inline constexpr int k_RandomRounds = 2000;
#endif
} // namespace geom
