// The geometry object classes: each shape the conversion produces, carried as a geom::BaseGeom.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/BaseGeom.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Path.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/Segment.h"

#include <utility>

namespace geom
{
class ArcObject : public Arc, public BaseGeom
{
public:
    explicit ArcObject(const Arc& arc) : Arc(arc) {}

    int GetGeomType() const override { return k_ArcGeomType; }
    // The exact box, bulge included.
    Box GetBBox() const override { return Arc::GetBBox(); }
};

class CircleObject : public Circle, public BaseGeom
{
public:
    explicit CircleObject(const Circle& circle) : Circle(circle) {}

    int GetGeomType() const override { return k_CircleGeomType; }
    Box GetBBox() const override { return Circle::GetBBox(); }
    // The search of the circle's polygon; an entry holding this very object
    // is a candidate like any other.
    AString FindEnclosingObjectName(const NamedGeomObjects& objects, const Unit& expansion,
                                    const Unit& accuracy) const override;
};

class PathObject : public Path, public BaseGeom
{
public:
    PathObject() = default;
    explicit PathObject(const Path& path) : Path(path) {}
    explicit PathObject(Path&& path) : Path(std::move(path)) {}

    int GetGeomType() const override { return k_PathGeomType; }
    // Walked afresh: the object's vertex list may have been edited as a list.
    Box GetBBox() const override { return ComputeBBox(); }
};

class PolygonObject : public Polygon, public BaseGeom
{
public:
    // The empty polygon.
    PolygonObject() = default;
    explicit PolygonObject(const Polygon& polygon) : Polygon(polygon) {}

    int GetGeomType() const override { return k_PolygonGeomType; }
    Box GetBBox() const override { return Polygon::GetBBox(); }
    // The smallest circle or polygon of the map that contains this polygon,
    // or that does once grown by the expansion where the outlines meet;
    // among equal areas the first in key order.
    AString FindEnclosingObjectName(const NamedGeomObjects& objects, const Unit& expansion,
                                    const Unit& accuracy) const override;
};

class SegmentObject : public Segment, public BaseGeom
{
public:
    explicit SegmentObject(const Segment& segment) : Segment(segment) {}

    int GetGeomType() const override { return k_SegmentGeomType; }
    Box GetBBox() const override { return Segment::GetBBox(); }
};
} // namespace geom
