// The turning sense of three points or of an arc.
#pragma once

namespace geom
{
enum Direction : int
{
    k_CCW = 0,      // counter-clockwise, a left turn
    k_CW = 1,       // clockwise, a right turn
    k_Collinear = 2 // no turn; also the direction of a straight arc
};
} // namespace geom
