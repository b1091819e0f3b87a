// geom::Circle: the disc, centre then radius.
#pragma once

#include "math/geometry/Box.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Point.h"
#include "math/geometry/Unit.h"
#include "rodude/ksutils/Result_T.h"

namespace geom
{
class Circle
{
public:
    // Reports a negative radius.
    Circle(const Point& center, const Unit& radius);
    // The circle on a diameter.
    explicit Circle(const Segment& diameter);

    const Point& GetCenter() const { return m_Center; }
    const Unit& GetRadius() const { return m_Radius; }

    bool Contains(const Point& p, const Unit& accuracy) const;
    bool IntersectsWith(const Circle& other, const Unit& accuracy) const;
    bool IntersectsWith(const Line& line, const Unit& accuracy) const;
    bool IntersectsWith(const Segment& segment, const Unit& accuracy) const;
    // The radius within the accuracy; the centre goes out.
    bool IsPoint(const Unit& accuracy, Point* center = nullptr) const;

    Circumference GetCircumference() const;
    Box GetBBox() const;
    // x and y of the centre exchanged.
    Circle GetTransposed() const;
    // The foot of the radical axis on the line of centres; for nested discs,
    // a point between the centres.
    Point GetRadicalPoint(const Circle& other) const;
    // p, or half-way from p to the circle line, when the disc holds p within the accuracy.
    base::Result_T<Point> GetInsidePoint(const Point& p, const Unit& accuracy) const;
    // The chord the line cuts from the disc, along the line's direction.
    base::Result_T<Segment> GetIntersection(const Line& line, const Unit& accuracy) const;
    // The part of the segment inside the disc, in the segment's direction.
    base::Result_T<Segment> GetInsidePart(const Segment& segment, const Unit& accuracy) const;

    // The links run from the disc to the other shape.
    Distance GetDistanceTo(const Point& p, const Distance& cur_distance) const;
    Distance GetDistanceTo(const Segment& segment, const Distance& cur_distance) const;

    friend Circle operator+(const Circle& c, const Vector& v);
    Circle GetRotated(const Point& center, const Angle& angle) const;
    Circle GetMirrored(const Line& line) const;
    // The radius scales by |factor|.
    Circle GetScaledAbout(const Point& center, double factor) const;
    // The disc under the map that scales x and y apart about the centre,
    // counter-clockwise: a circle, an ellipse of chords within the accuracy
    // (not above 0: a default from the size), a segment there and back or a
    // point. Built with the polygons (Polygon.cpp).
    void GetScaledPolygon(Polygon& out, const Point& center, double x_scale, double y_scale,
                          double accuracy) const;

private:
    Point m_Center;
    Unit m_Radius;
};
} // namespace geom
