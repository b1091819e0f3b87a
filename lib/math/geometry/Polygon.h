// geom::Polygon: a region bounded by one closed outline of straight and circular edges.
#pragma once

#include "math/geometry/Area.h"
#include "math/geometry/Box.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Unit.h"

#include <vector>

namespace geom
{
// The outline runs counter-clockwise, so the area is never negative, where a
// constructor promises it: those from a circle, a widened segment and a box
// build it so, those from arcs or a poly-arc with the orientation flag set
// reverse a clockwise chain, and the transforms that would turn the sense
// (mirroring, opposite-sign factors) reverse their result. The forms that take
// their outline as given keep the sense they are given. A degenerate polygon
// may go there and back (area 0).
class Polygon
{
public:
    // Selects the constructor that takes the outline unchanged.
    struct AsGiven
    {
    };

    // The empty closed chain.
    Polygon();
    // The outline unchanged: mode and sense as they are.
    Polygon(const PolyArc& outline, AsGiven);
    // The one-point chain.
    explicit Polygon(const Point& p);
    // One arc for a full circle or a point arc, any other arc there and back.
    explicit Polygon(const Arc& arc);
    // The counter-clockwise full circle from the centre plus (radius, 0); the
    // one-point chain of the centre for a radius of 0 or less.
    explicit Polygon(const Circle& circle);
    // The closed chain of the arcs, reversed when `orient` is set and it runs clockwise.
    Polygon(const std::vector<Arc>& arcs, bool orient);
    // A copy of the chain (its mode kept), reversed when `orient` is set and it runs clockwise.
    Polygon(const PolyArc& outline, bool orient);
    // The stadium of the segment widened to the width; two arcs there and back
    // for width 0, a circle for a point segment.
    Polygon(const Segment& segment, const Unit& width);
    // The box grown by the radius with quarter-circle corners; the stadium of
    // a box of zero width or height; the rectangle for radius 0.
    Polygon(const Box& box, const Unit& corner_radius);

    virtual ~Polygon() = default;
    Polygon(const Polygon&) = default;
    Polygon(Polygon&&) = default;
    Polygon& operator=(const Polygon&) = default;
    Polygon& operator=(Polygon&&) = default;

    bool empty() const { return m_PolyArc.empty(); }
    // Requires a non-empty polygon.
    Point GetStart() const { return m_PolyArc.GetStart(); }
    Box GetBBox() const { return m_PolyArc.GetBBox(); }
    const PolyArc& GetPolyArc() const { return m_PolyArc; }
    std::vector<Arc> GetArcs() const { return m_PolyArc.GetArcs(); }
    // 0 when empty; a negative area is reported and answered.
    Area GetArea() const;
    // The tolerance of the outline's box.
    Unit GetEpsilon() const;
    bool HasSelfIntersections(const Unit& accuracy) const;

    // Containment and relations (PolygonRelations.cpp). Relation codes: 0
    // disjoint, 1 this polygon lies inside the other, 2 it contains the other
    // (or the point or box), 3 the outline meets or crosses the other shape;
    // 4 only after the report of a case that cannot happen.
    // Inside by the non-zero rule, or on the outline within the accuracy.
    bool Contains(const Point& p, const Unit& accuracy) const;
    bool IntersectsWith(const Box& box, const Unit& accuracy) const;
    int GetRelationTo(const Point& p, const Unit& accuracy) const;
    int GetRelationTo(const Box& box, const Unit& accuracy) const;
    int GetRelationTo(const Polygon& other, const Unit& accuracy) const;
    // The one-way test from this polygon's side: 0, 2 or 3.
    int Classify(const Polygon& other, const Unit& accuracy) const;

    friend Polygon operator+(const Polygon& polygon, const Vector& v);
    Polygon GetRotated(const RotationAbout& rotation) const;
    // A negative factor is a half turn and keeps the turning sense.
    Polygon GetScaledAbout(const ScalingAbout& scaling) const;
    // x and y scaled apart; unequal factors make every edge straight. The
    // outline is reversed when the factors have opposite signs.
    Polygon GetScaledAbout(const Point& center, double x_scale, double y_scale,
                           const Unit& accuracy) const;
    Polygon GetMirrored(const Line& line) const;

private:
    PolyArc m_PolyArc;
};

// The outline's box grown by a non-negative expansion; an empty box stays empty.
Box GetExpandedBBox_T(const Polygon& polygon, const Unit& expansion);

// The signed curvature of the arc's circle, 8h / (4h^2 + c^2): positive
// clockwise, 0 straight; 0 for an arc whose 4h^2 + c^2 is below the square of
// the tolerance.
double GetArcCurvature_G(const Arc& arc, const Unit& tolerance);
} // namespace geom
