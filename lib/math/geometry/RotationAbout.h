// geom::RotationAbout: a turn about a centre, from which shapes build their rotation.
#pragma once

#include "math/geometry/Angle.h"
#include "math/geometry/Point.h"

namespace geom
{
struct RotationAbout
{
    RotationAbout(const Point& center, const Angle& angle) : m_Center(center), m_Angle(angle) {}

    Point m_Center;
    Angle m_Angle;
};
} // namespace geom
