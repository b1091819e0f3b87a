// geom::Circumference: the circle line, centre then radius; it has no inside.
#pragma once

#include "math/geometry/Box.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Point.h"
#include "math/geometry/Unit.h"
#include "rodude/ksutils/Range_T.h"
#include "rodude/ksutils/Result_T.h"

namespace geom
{
class Circumference
{
public:
    // Reports a negative radius.
    Circumference(const Point& center, const Unit& radius);
    // Trusts the caller with the radius.
    Circumference(const Unit& radius, const Point& center) : m_Center(center), m_Radius(radius) {}

    const Point& GetCenter() const { return m_Center; }
    const Unit& GetRadius() const { return m_Radius; }
    Circle GetCircle() const;
    Point GetPointAt(const Azimuth& azimuth) const;
    // Centre coordinates and radius each (1 - t) x this + t x other.
    Circumference GetInterpolated(const Circumference& other, double t) const;
    Range GetXRange() const;
    Range GetYRange() const;
    Box GetBBox() const;
    Unit GetEpsilon() const;
    // The boxes are equal within the accuracy.
    bool IsEqualTo(const Circumference& other, const Unit& accuracy) const;

    Point GetClosestPoint(const Point& p) const;
    // Negative inside.
    Unit GetSignedDistance(const Point& p) const;
    // p lies in the ring of half-width `accuracy` about the line.
    bool Contains(const Point& p, const Unit& accuracy) const;
    base::Result_T<Point> GetTouchPoint(const Point& p, const Unit& accuracy) const;

    bool IntersectsWith(const Circumference& other, const Unit& accuracy) const;
    bool IntersectsWith(const Line& line, const Unit& accuracy) const;
    bool IntersectsWith(const Segment& segment, const Unit& accuracy) const;
    // The circle line meets the box or lies in it; a box inside the disc away
    // from the line does not count.
    bool IntersectsWithBox(const Box& box, const Unit& accuracy) const;

    // Crossings along the line's direction; a single one stands in `first`.
    base::IntersectionPair_T<Point> GetCrossings(const Line& line, const Unit& accuracy) const;
    base::IntersectionPair_T<Point> GetCrossings(const Segment& segment,
                                                 const Unit& accuracy) const;
    // Crossing points as point arcs, the first left of the direction from this
    // centre to the other's; circles equal within half the accuracy give their
    // mean circle as one full-circle arc.
    base::IntersectionPair_T<Arc> GetCrossings(const Circumference& other,
                                               const Unit& accuracy) const;

    Unit GetDistanceToPoint(const Point& p, const Unit& cur_distance) const;
    // The links run from the circumference to the other shape.
    Distance GetDistanceTo(const Point& p, const Distance& cur_distance) const;
    Distance GetDistanceTo(const Segment& segment, const Distance& cur_distance) const;
    Distance GetDistanceTo(const Circumference& other, const Distance& cur_distance) const;

private:
    Point m_Center;
    Unit m_Radius;
};

// The centre of the circle of the radius touching the circumference (from
// outside when `grow`, from inside otherwise) and the line (right of its
// direction when `right`); `which` 1 takes the first crossing along the line.
base::Result_T<Point> GetTangentCircleCenter_G(const Circumference& circumference, bool grow,
                                               const Line& line, bool right, int which,
                                               const Unit& radius);

// The centre of the circle of the radius touching both circumferences, each
// from outside when its `grow` is set and from inside otherwise; `side` false
// takes the centre left of the line from c1's centre to c2's, true the one right of it.
base::Result_T<Point> GetTangentCircleCenter_G(const Circumference& c1, bool grow1,
                                               const Circumference& c2, bool grow2,
                                               const Unit& radius, bool side);
} // namespace geom
