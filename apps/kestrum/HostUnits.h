// The host's length units and their default, which plug-ins find in the unit system.
#pragma once

namespace kestrum
{
// The unit kind that the plug-in names the import unit with.
inline constexpr int k_ImportUnitKind = 15;

// Defines nanometers to kilometers, microinches, mils, inches, feet, yards and miles, with
// millimeters as the default; safe to call again.
void DefineHostUnits_G();
} // namespace kestrum
