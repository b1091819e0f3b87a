// geom::CircleSlice: the region between an arc and its chord.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/Area.h"
#include "math/geometry/Box.h"
#include "math/geometry/Direction.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Unit.h"

namespace geom
{
// Its signed area is positive for a counter-clockwise arc. Callers build
// slices from their arcs on the fly.
class CircleSlice
{
public:
    explicit CircleSlice(const Arc& arc) : m_Arc(arc) {}

    const Arc& GetArc() const { return m_Arc; }
    // The disc of the arc's circle; the arc must not be straight.
    Circle GetCircle() const;
    // The arc closes on itself (a full circle, or a point); the disc goes out.
    bool IsCircle(Circle* circle = nullptr) const;
    Unit GetEpsilon() const { return m_Arc.GetEpsilon(); }
    Direction GetDirection() const { return m_Arc.GetDirection(); }
    Box GetRoughBBox() const { return m_Arc.GetRoughBBox(); }

    Area GetArea() const;
    // p in the slice or on its boundary within the accuracy.
    bool Contains(const Point& p, const Unit& accuracy) const;

private:
    Arc m_Arc;
};

// The slice's rough box grown by a non-negative expansion.
Box GetExpandedBBox_T(const CircleSlice& slice, const Unit& expansion);
} // namespace geom
