// Fuzzy equality of plain doubles, used where the conversion compares widths.
#pragma once

namespace base
{
// Equal when either value is not finite and they compare equal; when both lie
// within `absolute` of 0 or of each other; or when they differ by at most
// relative x scale (never when relative is exactly 0).
bool AreEqual_G(double a, double b, double scale, double relative, double absolute);

// As above with scale = max(|a|, |b|).
bool AreEqual_G(double a, double b, double relative, double absolute);
} // namespace base
