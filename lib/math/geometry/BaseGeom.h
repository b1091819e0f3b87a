// geom::BaseGeom: the polymorphic geometry object the conversion keeps its shapes in.
#pragma once

#include "kscore/AString.h"
#include "math/geometry/Box.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Unit.h"

#include <map>

namespace geom
{
// The kind codes GetGeomType answers; the codes in between are unused.
enum GeomType : int
{
    k_ArcGeomType = 0,
    k_CircleGeomType = 2,
    k_PathGeomType = 4,
    k_PolygonGeomType = 7,
    k_SegmentGeomType = 8,
};

using NamedGeomObjects = std::map<AString, BaseGeom*>;

// Each object class derives first from its shape, then from this class, and
// holds nothing but the shape; consumers dispatch on GetGeomType and cast to
// the object class.
class BaseGeom
{
public:
    virtual ~BaseGeom() = default;
    virtual int GetGeomType() const = 0;
    virtual Box GetBBox() const = 0;
    // The name of the smallest named shape enclosing this one; empty when
    // there is none. This version encloses nothing.
    virtual AString FindEnclosingObjectName(const NamedGeomObjects& objects, const Unit& expansion,
                                            const Unit& accuracy) const;
};
} // namespace geom
