/*
 * Turns a translator's calls into entries of the design. Circles and polygons are reduced to plain
 * numbers and points, layer settings are gathered into one LayerProperties, and each goes to the
 * design together with the command passed in. A zoom takes the running command instead, and a
 * command to execute goes to the same design's command stack.
 */
#include "ImportTarget.h"

#include "dxfimport/InsertDXFCommand.h"

#include "math/geometry/Arc.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Polygon.h"

namespace kestrum
{
void ImportTarget::AddPath(const double& width, IDXFImportLayer* layer,
                           const std::vector<StyledVertex>& vertices, IOrvaneCommand* command,
                           const AString& name)
{
    m_Design.AddShape(command, layer, Shape{name, PathShape{vertices, width}});
}

void ImportTarget::AddCircle(const geom::Circle& circle, const double& width,
                             IDXFImportLayer* layer, IOrvaneCommand* command, const AString& name)
{
    m_Design.AddShape(
        command, layer,
        Shape{name, CircleShape{circle.GetCenter(), circle.GetRadius().GetValue(), width}});
}

void ImportTarget::AddPolyArcShape(const geom::Polygon& polygon, const double& width,
                                   IDXFImportLayer* layer, IOrvaneCommand* command,
                                   const AString& name)
{
    // The polygon is the plug-in's for the duration of the call: keep plain values only.
    PolygonShape shape;
    // A polygon without arcs is still passed on, with this width and an empty outline.
    shape.m_Width = width;
    for (const geom::Arc& arc : polygon.GetArcs())
    {
        OutlineArc edge{arc.GetStart(), arc.GetEnd(), arc.GetHeight().GetValue(), std::nullopt};
        // Start, end and height describe an ordinary arc, but when both ends are one point they
        // leave open in which direction the centre lies. Such an edge stores its centre too,
        // provided its height is not null; other edges keep nullopt.
        if (arc.GetStart() == arc.GetEnd() && !arc.GetHeight().IsNull())
            edge.m_Center = arc.GetCenter();
        shape.m_Outline.push_back(edge);
    }
    m_Design.AddShape(command, layer, Shape{name, std::move(shape)});
}

void ImportTarget::CreateLayer(IOrvaneCommand* command, const AString& name, int layerType,
                               const AString& material, const Value& thickness,
                               const Value& elevation, int visible, int style, int colour,
                               int selectable)
{
    LayerProperties properties{layerType,
                               material,
                               thickness,
                               elevation,
                               visible,
                               style,
                               static_cast<std::uint32_t>(colour),
                               selectable};
    // The colour's cast above wraps a negative number modulo 2^32, so -1 is handed over as
    // 0xFFFFFFFF.
    m_Design.AddLayer(command, name, properties);
}

void ImportTarget::ZoomToBox(double xMin, double yMin, double xMax, double yMax, int)
{
    // The view is asked for without a command: it belongs to the command running, if any.
    m_Design.SetView(m_Design.GetCommands().GetRunning(), ViewBox{xMin, yMin, xMax, yMax});
}

void ImportTarget::ExecuteCommand(InsertDXFCommand* command)
{
    // Ownership passes here: the command must come from new, and the caller must neither delete it
    // nor hand it over twice.
    m_Design.GetCommands().Execute(std::unique_ptr<IOrvaneCommand>(command));
}
} // namespace kestrum
