// geom::ScalingAbout: a uniform scaling about a centre, from which shapes build their scaling.
#pragma once

#include "math/geometry/Point.h"

namespace geom
{
struct ScalingAbout
{
    ScalingAbout(const Point& center, double factor) : m_Center(center), m_Factor(factor) {}

    Point m_Center;
    double m_Factor;
};
} // namespace geom
