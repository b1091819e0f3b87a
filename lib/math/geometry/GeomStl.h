// The grown boxes that spatial queries start from, and the combined tolerance of two shapes.
#pragma once

#include "math/geometry/Box.h"
#include "math/geometry/Unit.h"

namespace geom
{
// The box itself grown by a non-negative expansion; an empty box stays empty.
Box GetExpandedBBox_T(const Box& box, const Unit& expansion);

// The box of a shape grown by a non-negative expansion. Shapes whose query box
// is not their GetBBox add an overload of their own.
template <typename Shape> Box GetExpandedBBox_T(const Shape& shape, const Unit& expansion)
{
    return GetExpandedBBox_T(shape.GetBBox(), expansion);
}

// The tolerance of the box spanning both shapes.
template <typename A, typename B> Unit GetCombinedEpsilon_T(const A& a, const B& b)
{
    return (a.GetBBox() | b.GetBBox()).GetEpsilon();
}
// The free form of a shape's IsEqualTo.
template <typename Shape> bool IsEqualTo_T(const Shape& a, const Shape& b, const Unit& accuracy)
{
    return a.IsEqualTo(b, accuracy);
}
} // namespace geom
