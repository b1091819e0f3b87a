// The entity dispatch and the simple kinds: LINE, CIRCLE, ARC, ELLIPSE, SOLID.
#include "AcadModel.h"

#include "kscore/Assert.h"
#include "math/geometry/Angle.h"
#include "math/geometry/EllipseSampling.h"
#include "math/geometry/GeomObjects.h"
#include "math/geometry/PolyArc.h"

#include <cmath>

namespace
{
// CIRCLE, ARC, ELLIPSE's minor axis, SOLID, the polylines and INSERT keep their coordinates in
// the entity's own system. For the extrusion (0, 0, -1), which CAD programs write for mirrored
// parts, that system's x axis is the world's -x: the entity is mirrored in the y axis.
// Other tilted extrusions are taken as they stand.
bool IsMirrored(const OdtEntityHeader& header)
{
    return header.extrusion[2] < 0;
}

double WorldX(const OdtEntityHeader& header, double x)
{
    return IsMirrored(header) ? -x : x;
}

void Warn(std::vector<AString>& warnings, const char* kind)
{
    warnings.emplace_back(std::string("This file has ASIC data \"") + kind + "\": Not Supported");
}
} // namespace

OdtInsertData GetWorldInsert_G(const OdtEntityHeader& header, const OdtInsertData& insert)
{
    OdtInsertData world = insert;
    if (IsMirrored(header))
    {
        // Mirroring x turns the rotation the other way and flips the block itself.
        world.pt0[0] = -insert.pt0[0];
        world.rotation = -insert.rotation;
        world.xscale = -insert.xscale;
    }
    return world;
}

bool AcadModel::ConvertEntity(const OdtEntityHeader& header, const OdtEntityData& data,
                              OdtEntityList* list, ObjectWidthMap& widths, int& count,
                              std::unique_ptr<geom::BaseGeom>& object, double& width,
                              bool filledPolygons, const char* layerName,
                              const InsertTransformStack& stack, ObjectLayerMap& layers,
                              const LayerSelectionMap& selection)
{
    object.reset();
    switch (header.kind)
    {
    case ODT_KIND_LINE:
        object = ConvertLine(header, data);
        return true;
    case ODT_KIND_CIRCLE:
        object = ConvertCircle(header, data);
        return true;
    case ODT_KIND_ELLIPSE:
        object = ConvertEllipse(header, data);
        return true;
    case ODT_KIND_ARC:
        object = ConvertArc(header, data);
        return true;
    case ODT_KIND_REGION:
        Warn(m_Warnings, "REGION");
        return true;
    case ODT_KIND_SOLID:
        object = ConvertSolid(header, data);
        return true;
    case ODT_KIND_POLYLINE:
        object = ConvertPolyline(header, data, list, width);
        return true;
    case ODT_KIND_SOLID3D:
        Warn(m_Warnings, "SOLID3D");
        return true;
    case ODT_KIND_BODY:
        Warn(m_Warnings, "BODY");
        return true;
    case ODT_KIND_INSERT:
        ConvertInsert(header, data, list, widths, count, layerName, stack, layers, selection);
        return true;
    default:
        break;
    }
    if (header.kind == odtGetLwPolylineType(m_Drawing))
        object = ConvertLwPolyline(header, data, width, filledPolygons);
    return true;
}

bool AcadModel::ConvertInsert(const OdtEntityHeader&, const OdtEntityData&, OdtEntityList*,
                              ObjectWidthMap&, int&, const char*, const InsertTransformStack&,
                              ObjectLayerMap&, const LayerSelectionMap&)
{
    return true;
}

std::unique_ptr<geom::BaseGeom> AcadModel::ConvertLine(const OdtEntityHeader&,
                                                       const OdtEntityData& data) const
{
    geom::Point start(data.line.pt0[0], data.line.pt0[1]);
    geom::Point end(data.line.pt1[0], data.line.pt1[1]);
    RoundPoint(start);
    RoundPoint(end);
    const double length2 = start.GetDistanceSquareTo(end).GetValue();
    if (length2 < m_SizeToleranceSquared || (m_MinFeature && length2 < m_MinFeatureSizeSquared))
        return nullptr;
    return std::make_unique<geom::PathObject>(geom::Path(start, end));
}

std::unique_ptr<geom::BaseGeom> AcadModel::ConvertCircle(const OdtEntityHeader& header,
                                                         const OdtEntityData& data) const
{
    geom::Point center(WorldX(header, data.circle.pt0[0]), data.circle.pt0[1]);
    RoundPoint(center);
    const double r = data.circle.radius;
    if (2 * r < m_SizeTolerance || (m_MinFeature && 2 * r < m_MinFeatureSize))
        return nullptr;
    return std::make_unique<geom::CircleObject>(geom::Circle(center, geom::Unit(r)));
}

std::unique_ptr<geom::BaseGeom> AcadModel::ConvertArc(const OdtEntityHeader& header,
                                                      const OdtEntityData& data) const
{
    const OdtArcData& arc = data.arc;
    double sweep = arc.endangle - arc.startangle;
    if (sweep < 0)
        sweep += geom::k_TwoPi;
    const double r = arc.radius;
    if (r * sweep < m_SizeTolerance || (m_MinFeature && r * sweep < m_MinFeatureSize))
        return nullptr;
    const geom::Point center(arc.pt0[0], arc.pt0[1]);
    geom::Point start =
        center + geom::Vector(r * std::cos(arc.startangle), r * std::sin(arc.startangle));
    geom::Point end = center + geom::Vector(r * std::cos(arc.endangle), r * std::sin(arc.endangle));
    geom::Unit height = geom::Arc(geom::Segment(start, end), geom::k_CCW, center).GetHeight();
    if (IsMirrored(header))
    {
        // The centre goes with the ends; the negated height turns the arc clockwise.
        start.m_X = -start.m_X;
        end.m_X = -end.m_X;
        height = -height;
    }
    RoundPoint(start);
    RoundPoint(end);
    return std::make_unique<geom::PathObject>(geom::Path(start, end, height));
}

std::unique_ptr<geom::BaseGeom> AcadModel::ConvertEllipse(const OdtEntityHeader& header,
                                                          const OdtEntityData& data) const
{
    const OdtEllipseData& ellipse = data.ellipse;
    // Reported as the drawing object's own check.
    static bool s_IgnoreFlatCheck = false;
    if ((ellipse.pt0[2] != 0 || ellipse.pt1offset[2] != 0) && !s_IgnoreFlatCheck &&
        !IgnoreAllAsserts_G)
        ProcessAssertFailure_G("AcadModel", __LINE__,
                               "!entity_body->ellipse.pt0[2] && !entity_body->ellipse.pt1offset[2]",
                               s_IgnoreFlatCheck);
    geom::Point center(ellipse.pt0[0], ellipse.pt0[1]);
    geom::Point axisEnd(ellipse.pt1offset[0], ellipse.pt1offset[1]);
    RoundPoint(center);
    RoundPoint(axisEnd);
    const geom::Vector major(axisEnd.m_X, axisEnd.m_Y);
    // The ratio has no unit: it is never rounded.
    double ratio = ellipse.minortomajor;
    const double size = 2 * major.GetLength().GetValue();
    if (size < m_SizeTolerance || (m_MinFeature && size < m_MinFeatureSize))
        return nullptr;
    // ELLIPSE keeps its centre and axis in world coordinates; a mirrored one only turns the
    // other way, its minor axis being the negated one.
    if (IsMirrored(header))
        ratio = -ratio;
    geom::PolyArc chain(geom::k_Open);
    geom::ApproximateEllipse_G(chain, center, major, ratio,
                               geom::Angle(geom::k_Radians, ellipse.startparam),
                               geom::Angle(geom::k_Radians, ellipse.endparam), -1);
    // A refused ellipse gives an empty chain: nothing, never an empty polygon.
    if (chain.empty())
        return nullptr;
    if (chain.GetOpenClosed() == geom::k_Closed)
        return std::make_unique<geom::PolygonObject>(geom::Polygon(chain, true));
    return std::make_unique<geom::PathObject>(geom::Path(chain));
}

std::unique_ptr<geom::BaseGeom> AcadModel::ConvertSolid(const OdtEntityHeader& header,
                                                        const OdtEntityData& data) const
{
    const OdtSolidData& solid = data.solid;
    DrawingVertexList corners;
    // The third and fourth corners are stored crosswise.
    for (const double* corner : {solid.pt0, solid.pt1, solid.pt3, solid.pt2})
        corners.emplace_back(WorldX(header, corner[0]), corner[1], corner[2]);
    return VerticesToPolygon(corners, true);
}
