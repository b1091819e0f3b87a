// Forward declarations of the geometry value types and shapes. Headers that
// only pass a type by reference include this instead of the type's header,
// so the value layer has no include cycles.
#pragma once

namespace geom
{
class Unit;
class Area;
class Angle;
class Azimuth;
class Vector;
class Point;
struct RotationAbout;
struct ScalingAbout;
class Transformation;
class Box;
class Segment;
class Distance;
class Line;
class Triangle;
class Circumference;
class Circle;
class CircleSlice;
class Arc;
class PolyArc;
class Path;
class Polygon;
class PolygonWithHoles;
class PolygonCollection;
class PolygonWithHolesCollection;
class BaseGeom;
} // namespace geom
