// The constants the geometry reads: constexpr, so no static start-up order matters.
#pragma once

#include "math/geometry/Angle.h"
#include "math/geometry/Area.h"
#include "math/geometry/Azimuth.h"
#include "math/geometry/Unit.h"

#include <cfloat>

namespace geom
{
// This and k_Unit_0 hold the same 0, so a test against either gives the same answer; a null length
// can't be told from a real length of 0.
inline constexpr Unit k_NullUnit{0};
inline constexpr Unit k_Unit_0{0};
// Start of nearest-distance searches, bound of unbounded boxes, arc height limit.
inline constexpr Unit k_InfiniteUnit{DBL_MAX / 1000000};

inline constexpr Area k_Area_0{0};
inline constexpr Area k_NullArea{0};

inline constexpr Angle k_Degree_0 = Angle::FromRadians(0);
inline constexpr Angle k_Angle_0 = Angle::FromRadians(0);
// The factor turns degrees into radians at compile time: 22.5 degrees becomes about 0.3927.
inline constexpr Angle k_Degree_22_5 = Angle::FromRadians(22.5 * k_RadiansPerDegree);
inline constexpr Angle k_Degree_30 = Angle::FromRadians(30 * k_RadiansPerDegree);
inline constexpr Angle k_Degree_45 = Angle::FromRadians(45 * k_RadiansPerDegree);
inline constexpr Angle k_Degree_60 = Angle::FromRadians(60 * k_RadiansPerDegree);
// The fillet code splits outward from inward here: an edge leaving its joint at less than this
// from the circle's radial direction heads out of the circle.
inline constexpr Angle k_Degree_90 = Angle::FromRadians(90 * k_RadiansPerDegree);
inline constexpr Angle k_Degree_135 = Angle::FromRadians(135 * k_RadiansPerDegree);
inline constexpr Angle k_Degree_180 = Angle::FromRadians(180 * k_RadiansPerDegree);
inline constexpr Angle k_Degree_270 = Angle::FromRadians(270 * k_RadiansPerDegree);
// Built from about 6.2832 radians, not from 0: as an amount of rotation a full turn differs from
// none, while as a direction it is the same as 0, and the azimuths below end at 315.
inline constexpr Angle k_Degree_360 = Angle::FromRadians(360 * k_RadiansPerDegree);

// Each equals Azimuth (k_Degrees, value); all lie below 2 pi, so the
// constructor's normalisation leaves the product unchanged.
inline constexpr Azimuth k_Azimuth_0 = Azimuth::FromNormalized(0);
// A new entry must be written within 0 up to, but not including, 360 degrees; a direction of -45
// goes in as 315.
inline constexpr Azimuth k_Azimuth_22_5 = Azimuth::FromNormalized(22.5 * k_RadiansPerDegree);
inline constexpr Azimuth k_Azimuth_30 = Azimuth::FromNormalized(30 * k_RadiansPerDegree);
inline constexpr Azimuth k_Azimuth_45 = Azimuth::FromNormalized(45 * k_RadiansPerDegree);
inline constexpr Azimuth k_Azimuth_60 = Azimuth::FromNormalized(60 * k_RadiansPerDegree);
// Line's azimuth getters return the quarter-turn constants for axis-parallel lines, without the
// rounding of an arc tangent.
inline constexpr Azimuth k_Azimuth_90 = Azimuth::FromNormalized(90 * k_RadiansPerDegree);
inline constexpr Azimuth k_Azimuth_135 = Azimuth::FromNormalized(135 * k_RadiansPerDegree);
inline constexpr Azimuth k_Azimuth_180 = Azimuth::FromNormalized(180 * k_RadiansPerDegree);
inline constexpr Azimuth k_Azimuth_225 = Azimuth::FromNormalized(225 * k_RadiansPerDegree);
inline constexpr Azimuth k_Azimuth_270 = Azimuth::FromNormalized(270 * k_RadiansPerDegree);
inline constexpr Azimuth k_Azimuth_315 = Azimuth::FromNormalized(315 * k_RadiansPerDegree);
} // namespace geom
