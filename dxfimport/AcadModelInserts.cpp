// Block references: the INSERT conversion, the placement of objects through the transform stack,
// the object transforms and the scaling of x and y apart that turns wide shapes into outlines.
//
// Terms: a block's entities are converted as in model space and placed through a stack of
// levels, one for each INSERT from the model space inwards (InsertTransform.h). An array INSERT
// places one copy per cell; a cell's offset runs along the INSERT's rotated axes in the
// coordinates the INSERT itself is placed in, so it is neither scaled nor mirrored with the block.
#include "AcadModel.h"

#include "LayerSelectionInfo.h"
#include "kscore/Assert.h"
#include "math/geometry/Angle.h"
#include "math/geometry/EllipseSampling.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/GeomObjects.h"
#include "math/geometry/Line.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/PolygonWithHoles.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using ObjectVector = std::vector<std::unique_ptr<geom::BaseGeom>>;

// How a block entity's layer is taken: the name it is recorded under and whether it is
// converted at all.
struct BlockLayer
{
    // Layers are told apart by handle. The name is the INSERT's layer if the entity's own is "0",
    // has no name or has no record.
    OdtHandle m_Handle = 0;
    bool m_Admitted = false;
    std::string m_Name;
};

// The search runs over the source names in the entries rather than the map's keys, and the first
// match counts. The result points into `selection`, and null means that the layer is not mapped.
const LayerSelectionInfo* FindMapping(const LayerSelectionMap& selection, const AString& source)
{
    for (const auto& entry : selection)
        if (entry.second.GetSource() == source)
            return &entry.second;
    return nullptr;
}

// The INSERT's point moved to the array cell (row, column) along its own rotated axes.
OdtInsertData GetCellInsert(const OdtInsertData& insert, int row, int column)
{
    // With a rotation of 90 degrees and a column spacing of 10, column 1 moves an INSERT at (5, 5)
    // to (5, 15).
    OdtInsertData cell = insert;
    const double dx = column * insert.colspacing;
    const double dy = row * insert.rowspacing;
    // Without an offset the point stays exactly as stored.
    if (dx == 0 && dy == 0)
        return cell;
    const double c = std::cos(insert.rotation);
    const double s = std::sin(insert.rotation);
    cell.pt0[0] += dx * c - dy * s;
    cell.pt0[1] += dx * s + dy * c;
    return cell;
}

// The cast is unchecked: the caller must have compared GetGeomType with the kind of Object first.
template <class Object> const Object& As(const geom::BaseGeom& object)
{
    return static_cast<const Object&>(object);
}

// Replaces each object by what the operation makes of it; objects it does not know go.
template <class Operation> void ReplaceEach(ObjectVector& objects, Operation operation)
{
    // `kept` never runs ahead of the object being read, so storing a result overwrites nothing
    // still to come. If the second of three objects gives null, the first and third stay, in their
    // order.
    std::size_t kept = 0;
    for (auto& object : objects)
        if (auto replaced = operation(*object))
            objects[kept++] = std::move(replaced);
    objects.resize(kept);
}

// The path moved into a new object: a copy would allocate its vertex list once more.
std::unique_ptr<geom::BaseGeom> NewPathObject(geom::Path&& path)
{
    auto object = std::make_unique<geom::PathObject>();
    static_cast<geom::Path&>(*object) = std::move(path);
    return object;
}

void ReportNoObject()
{
    static bool s_Ignore = false;
    if (!s_Ignore && !IgnoreAllAsserts_G)
        ProcessAssertFailure_G("AcadModel", __LINE__, "!\"No object!\"", s_Ignore);
}

// Guards the unchecked casts of the functions that scale x and y apart. A null object or one of
// another kind is reported, and the caller then returns without adding anything.
bool HasKind(const geom::BaseGeom* object, int kind)
{
    if (object && object->GetGeomType() == kind)
        return true;
    ReportNoObject();
    return false;
}
} // namespace

// An INSERT inside a block comes up again for each placement of that block, so a handle is warned
// about once. Handle 0 identifies no INSERT, and its warnings are all kept.
void AcadModel::WarnInsert(const OdtEntityHeader& header, const std::string& reason)
{
    if (header.handle != 0 && !m_WarnedInserts.insert(header.handle).second)
        return;
    // The handle is printed in hexadecimal; its 16 digits at most fit the buffer with room to
    // spare.
    char handle[32];
    std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(header.handle));
    m_Warnings.emplace_back(std::string("Block reference ") + handle + " skipped: " + reason);
}

// Limits the total work of block references, as nested arrays multiply: three levels of 100 by 100
// cells would place 10^12 copies. Returns false once the limit is reached, and the caller must
// then stop.
bool AcadModel::TakeInsertWork(std::uint64_t work)
{
    // The request is compared with what remains instead of being added first, so the unsigned sum
    // cannot wrap around.
    if (!m_InsertWorkExhausted && work <= k_MaxInsertWork - m_InsertWork)
    {
        m_InsertWork += work;
        return true;
    }
    if (!m_InsertWorkExhausted)
        m_Warnings.emplace_back("Block references of this layer place more than " +
                                std::to_string(k_MaxInsertWork) +
                                " entities: the rest was skipped");
    // The flag stays set, so later requests fail too, however small, and the warning is given
    // once.
    m_InsertWorkExhausted = true;
    return false;
}

// Walks the block once and converts each entity once, in block coordinates, then places a copy of
// the result per array cell. Nested INSERTs come back here through ConvertEntity with the stack of
// their cell. Objects go straight into the model through RecordObject, so those recorded before a
// stop remain. Returns false if the INSERT was skipped or its walk was cut short.
bool AcadModel::ConvertInsert(const OdtEntityHeader& header, const OdtEntityData& data,
                              OdtEntityList*, ObjectWidthMap& widths, int& count,
                              const char* layerName, const InsertTransformStack& stack,
                              ObjectLayerMap& layers, const LayerSelectionMap& selection)
{
    const OdtInsertData& insert = data.insert;
    // The limit has already been reported, so the remaining INSERTs end here without warnings of
    // their own.
    if (m_InsertWorkExhausted)
        return false;
    OdtBlockHeader block{};
    if (!odtGetBlockHeaderByHandle(m_Drawing, insert.blockheader, &block) || !block.entities)
    {
        WarnInsert(header, "its block is missing, contains itself or is nested too deeply");
        return false;
    }
    // Rewinding a block that is being walked would start its walk over, without end.
    for (const OdtHandle outer : m_InsertChain)
        if (outer == block.handle)
        {
            WarnInsert(header, std::string("block \"") + (block.name ? block.name : "") +
                                   "\" contains itself");
            return false;
        }
    // The chain has one entry for each block being walked, so its size is the present nesting
    // depth.
    if (m_InsertChain.size() >= k_MaxInsertNesting)
    {
        WarnInsert(header,
                   "blocks are nested more than " + std::to_string(k_MaxInsertNesting) + " deep");
        return false;
    }
    // A scale of 0 would flatten the block to a line or a point.
    if (insert.xscale == 0 || insert.yscale == 0)
    {
        WarnInsert(header, "its scale is 0");
        return false;
    }
    // An earlier reference to the same block may have left its list at the end. This has to follow
    // the check for self-containment above.
    if (!odtRewindEntities(block.entities))
        return false;

    // Layer "0" inside the block stands for the INSERT's layer. Walking every layer at once,
    // that is the INSERT's own.
    std::string insertLayer = layerName ? layerName : "0";
    // A null layer name means that all layers are walked at once. The record is read into the
    // shared m_Layer, so the name is copied out.
    if (!layerName && odtGetLayerByHandle(m_Drawing, header.layer, m_Layer.get()))
        insertLayer = m_Layer->name ? m_Layer->name : "";

    const int rows = insert.numrows;
    const int columns = insert.numcols;
    // The stack of cell (0, 0), and how its last level's point moves per column and per row.
    InsertTransformStack cellStack;
    // The cells' points are evenly spaced, so the two differences are enough: cell (2, 3) lies two
    // row steps and three column steps from the first. Taking them from finished levels brings in
    // the rotation and any mirroring.
    double columnStep[2] = {0, 0};
    double rowStep[2] = {0, 0};
    const auto buildCells = [&](double baseX, double baseY)
    {
        const auto stackFor = [&](int row, int column)
        {
            // The outer levels are copied unchanged and this INSERT's level goes to the end, so
            // the last level is the innermost one.
            InsertTransformStack s = stack;
            InsertTransform::FromInsert(
                GetWorldInsert_G(header, GetCellInsert(insert, row, column)), baseX, baseY)
                .AppendTo(s);
            return s;
        };
        cellStack = stackFor(0, 0);
        const InsertTransform& first = cellStack.back();
        const InsertTransform nextColumn = stackFor(0, 1).back();
        const InsertTransform nextRow = stackFor(1, 0).back();
        columnStep[0] = nextColumn.m_X - first.m_X;
        columnStep[1] = nextColumn.m_Y - first.m_Y;
        rowStep[0] = nextRow.m_X - first.m_X;
        rowStep[1] = nextRow.m_Y - first.m_Y;
    };
    // The base point is taken as (0, 0) until the walk meets the BLOCK entity, which rebuilds the
    // stack and the steps.
    buildCells(0, 0);
    // The factors are widened before the product, so a large array cannot overflow int. An array
    // without rows or columns has 0 cells: its block is still walked, but nothing is placed, and
    // the divisions by `columns` below are not reached.
    const std::uint64_t cells =
        rows < 1 || columns < 1 ? 0 : std::uint64_t(rows) * std::uint64_t(columns);

    // From here to the matching pop the function is left by no return, so the chain stays
    // balanced.
    m_InsertChain.push_back(block.handle);
    // Each nesting level has its own buffers. A nested INSERT is converted again for each cell
    // from the same header and data, which the walk of its block must not overwrite.
    OdtEntityHeader entityHeader{};
    OdtEntityData entityData{};
    std::vector<BlockLayer> blockLayers;
    InsertTransformStack placedStack;
    ObjectVector placed;
    const InsertTransformStack* cellStackOf = &cellStack;
    // Cells differ only in the point of the last level; scale, mirroring and rotation are common
    // to them. Cell (0, 0) uses the prepared stack directly and needs no copy.
    const auto setCell = [&](int row, int column)
    {
        if (row == 0 && column == 0)
        {
            cellStackOf = &cellStack;
            return;
        }
        placedStack = cellStack;
        placedStack.back().m_X += column * columnStep[0] + row * rowStep[0];
        placedStack.back().m_Y += column * columnStep[1] + row * rowStep[1];
        cellStackOf = &placedStack;
    };
    bool complete = true;
    while (odtGetNextEntity(block.entities, &entityHeader, &entityData))
    {
        // Reading an entity costs one unit even if it places nothing, so nested blocks without any
        // geometry run into the limit as well.
        if (!TakeInsertWork(1))
        {
            complete = false;
            break;
        }
        // The base point places the block whatever the BLOCK entity's layer.
        if (entityHeader.kind == ODT_KIND_BLOCK)
        {
            // `cellStackOf` points to the variable, not to its contents, so it stays valid when
            // the stack is rebuilt.
            buildCells(entityData.block.pt0[0], entityData.block.pt0[1]);
            continue;
        }
        // Each layer is looked up once per walk, however many entities lie on it.
        auto known =
            std::find_if(blockLayers.begin(), blockLayers.end(),
                         [&](const BlockLayer& l) { return l.m_Handle == entityHeader.layer; });
        if (known == blockLayers.end())
        {
            BlockLayer layer{entityHeader.layer, false, insertLayer};
            const bool hasRecord =
                odtGetLayerByHandle(m_Drawing, entityHeader.layer, m_Layer.get());
            // With the INSERT on "Walls", an entity on "0" is recorded under "Walls", while one on
            // "Doors" keeps "Doors".
            if (hasRecord && m_Layer->name && std::string_view(m_Layer->name) != "0")
                layer.m_Name = m_Layer->name;
            const LayerSelectionInfo* mapping = FindMapping(selection, AString(layer.m_Name));
            // A layer needs a mapping to be converted. Its import switch is consulted only if the
            // drawing has a record for the layer; otherwise the mapping of the INSERT's layer is
            // enough.
            layer.m_Admitted = mapping && (!hasRecord || mapping->GetImport());
            // Inserting may move the vector's elements, so the iterator is taken afresh from the
            // insertion.
            known = blockLayers.insert(blockLayers.end(), layer);
        }
        // For a nested INSERT this drops all its contents, whatever layers they are on. The
        // vertices of a dropped POLYLINE are then read as entities by this loop and give no
        // object.
        if (!known->m_Admitted)
            continue;
        // Copied: the conversion below may read further layer records.
        const std::string effectiveLayer = known->m_Name;
        const AString recordedLayer(effectiveLayer);

        std::unique_ptr<geom::BaseGeom> object;
        double width = 0;
        if (entityHeader.kind == ODT_KIND_INSERT)
        {
            // A nested INSERT records its objects itself and leaves `object` null, so it is
            // converted anew with the stack of each cell. If the work runs out here, the exhausted
            // flag makes the result false at the end.
            for (std::uint64_t cell = 0; cell < cells && TakeInsertWork(1); ++cell)
            {
                setCell(int(cell / columns), int(cell % columns));
                ConvertEntity(entityHeader, entityData, block.entities, widths, count, object,
                              width, true, effectiveLayer.c_str(), *cellStackOf, layers, selection);
            }
            continue;
        }
        // Converted once, outside the loop over the cells: a POLYLINE takes its vertices from the
        // block's list, and they can be read only once per walk.
        ConvertEntity(entityHeader, entityData, block.entities, widths, count, object, width, true,
                      effectiveLayer.c_str(), cellStack, layers, selection);
        if (!object)
            continue;
        // One object in an array of 10 by 20 costs 201 units: one for reading it and 200 for its
        // copies.
        for (std::uint64_t cell = 0; cell < cells; ++cell)
        {
            if (!TakeInsertWork(1))
            {
                complete = false;
                break;
            }
            // Cells are counted row by row: with 4 columns, cell 6 is row 1, column 2.
            setCell(int(cell / columns), int(cell % columns));
            placed.clear();
            // The width starts from the converted value for each cell, because the transforms
            // change it in place.
            double placedWidth = width;
            bool scaledOut = false;
            ApplyInsertTransforms(object.get(), geom::Vector(0, 0), placedWidth, *cellStackOf,
                                  placed, scaledOut);
            // One object can come back as several, since scaling a path with x and y apart may
            // yield a number of outlines and chains. Each counts as an object of its own.
            for (auto& copy : placed)
            {
                RecordObject(std::move(copy), placedWidth, recordedLayer, widths, layers);
                ++count;
            }
        }
        if (!complete)
            break;
    }
    m_InsertChain.pop_back();
    return complete && !m_InsertWorkExhausted;
}

// Applies the levels from the innermost to the outermost. Each one moves the object to its point
// and then scales, mirrors and turns it about that point. At (10, 0) with scale 2 and a quarter
// turn, (1, 0) goes to (11, 0), (12, 0) and then (10, 2). The source object is left alone, so the
// caller can place it again. An empty stack yields nothing.
void AcadModel::ApplyInsertTransforms(const geom::BaseGeom* object, const geom::Vector& offset,
                                      double& width, const InsertTransformStack& stack,
                                      ObjectVector& out, bool& scaledOut) const
{
    scaledOut = false;
    if (!object || stack.empty())
        return;
    ObjectVector placed;
    for (auto level = stack.rbegin(); level != stack.rend(); ++level)
    {
        const geom::Point point(level->m_X, level->m_Y);
        // The first move makes the copies that the later steps replace. An object of an
        // unsupported kind gives none, and the remaining steps then run over an empty list.
        if (level == stack.rbegin())
        {
            if (auto moved = GetTranslatedObject(*object, point.GetVector() + offset))
                placed.push_back(std::move(moved));
        }
        else
            ReplaceEach(placed, [&](const geom::BaseGeom& o)
                        { return GetTranslatedObject(o, point.GetVector()); });
        if (level->m_XScale != 1 || level->m_YScale != 1)
        {
            // Equal factors keep the shape's kind, so a circle stays a circle and the width
            // remains a number. It grows by the absolute factor: 0.5 scaled by -2 becomes 1.
            if (level->m_XScale == level->m_YScale)
            {
                ReplaceEach(placed, [&](const geom::BaseGeom& o)
                            { return GetScaledObject(o, point, level->m_XScale); });
                width *= std::fabs(level->m_XScale);
            }
            else
            {
                ScaleObjectsXY(placed, width, point, level->m_XScale, level->m_YScale);
                // ScaleObjectsXY has taken over the width. With 0 from here on, an outer level
                // does not widen the new outlines a second time.
                width = 0;
                scaledOut = true;
            }
        }
        if (level->m_Mirror)
        {
            // The line runs through the level's point parallel to the y axis, so mirroring changes
            // x alone. It has to come before the rotation, or the block would turn the other way.
            const geom::Line line(point, geom::Point(level->m_X, geom::k_InfiniteUnit.GetValue()));
            ReplaceEach(placed,
                        [&](const geom::BaseGeom& o) { return GetMirroredObject(o, line); });
        }
        const geom::Angle angle(geom::k_Radians, level->m_Rotation);
        ReplaceEach(placed,
                    [&](const geom::BaseGeom& o) { return GetRotatedObject(o, point, angle); });
    }
    // Appends to `out` without clearing it, which is left to the caller.
    for (auto& p : placed)
        out.push_back(std::move(p));
}

// This function and the three after it handle the same five kinds and return null for others,
// which ReplaceEach then drops. A new kind has to be added to all four and to ScaleObjectsXY, or
// its objects vanish on the way through the stack.
std::unique_ptr<geom::BaseGeom> AcadModel::GetTranslatedObject(const geom::BaseGeom& object,
                                                               const geom::Vector& v)
{
    switch (object.GetGeomType())
    {
    case geom::k_ArcGeomType:
        return std::make_unique<geom::ArcObject>(As<geom::ArcObject>(object).GetTranslated(v));
    case geom::k_CircleGeomType:
        return std::make_unique<geom::CircleObject>(As<geom::CircleObject>(object) + v);
    case geom::k_PathGeomType:
        return NewPathObject(As<geom::PathObject>(object) + v);
    case geom::k_PolygonGeomType:
        return std::make_unique<geom::PolygonObject>(As<geom::PolygonObject>(object) + v);
    case geom::k_SegmentGeomType:
        return std::make_unique<geom::SegmentObject>(As<geom::SegmentObject>(object) + v);
    default:
        return nullptr;
    }
}

// One factor for both axes, so the result has the same kind as the source. Unequal factors go
// through ScaleObjectsXY.
std::unique_ptr<geom::BaseGeom> AcadModel::GetScaledObject(const geom::BaseGeom& object,
                                                           const geom::Point& center, double factor)
{
    const geom::ScalingAbout scaling(center, factor);
    switch (object.GetGeomType())
    {
    case geom::k_ArcGeomType:
        return std::make_unique<geom::ArcObject>(As<geom::ArcObject>(object).GetScaled(scaling));
    case geom::k_CircleGeomType:
        return std::make_unique<geom::CircleObject>(
            As<geom::CircleObject>(object).GetScaledAbout(center, factor));
    case geom::k_PathGeomType:
        return NewPathObject(As<geom::PathObject>(object).GetScaledAbout(center, factor));
    case geom::k_PolygonGeomType:
        return std::make_unique<geom::PolygonObject>(
            As<geom::PolygonObject>(object).GetScaledAbout(scaling));
    case geom::k_SegmentGeomType:
        return std::make_unique<geom::SegmentObject>(
            As<geom::SegmentObject>(object).GetScaledAbout(center, factor));
    default:
        return nullptr;
    }
}

std::unique_ptr<geom::BaseGeom> AcadModel::GetMirroredObject(const geom::BaseGeom& object,
                                                             const geom::Line& line)
{
    switch (object.GetGeomType())
    {
    case geom::k_ArcGeomType:
        return std::make_unique<geom::ArcObject>(As<geom::ArcObject>(object).GetMirrored(line));
    case geom::k_CircleGeomType:
        return std::make_unique<geom::CircleObject>(
            As<geom::CircleObject>(object).GetMirrored(line));
    case geom::k_PathGeomType:
        return NewPathObject(As<geom::PathObject>(object).GetMirrored(line));
    case geom::k_PolygonGeomType:
        return std::make_unique<geom::PolygonObject>(
            As<geom::PolygonObject>(object).GetMirrored(line));
    case geom::k_SegmentGeomType:
        return std::make_unique<geom::SegmentObject>(
            As<geom::SegmentObject>(object).GetMirrored(line));
    default:
        return nullptr;
    }
}

std::unique_ptr<geom::BaseGeom> AcadModel::GetRotatedObject(const geom::BaseGeom& object,
                                                            const geom::Point& center,
                                                            const geom::Angle& angle)
{
    const geom::RotationAbout rotation(center, angle);
    switch (object.GetGeomType())
    {
    case geom::k_ArcGeomType:
        return std::make_unique<geom::ArcObject>(As<geom::ArcObject>(object).GetRotated(rotation));
    case geom::k_CircleGeomType:
        return std::make_unique<geom::CircleObject>(
            As<geom::CircleObject>(object).GetRotated(center, angle));
    case geom::k_PathGeomType:
        return NewPathObject(As<geom::PathObject>(object).GetRotated(center, angle));
    case geom::k_PolygonGeomType:
        return std::make_unique<geom::PolygonObject>(
            As<geom::PolygonObject>(object).GetRotated(rotation));
    case geom::k_SegmentGeomType:
        return std::make_unique<geom::SegmentObject>(
            As<geom::SegmentObject>(object).GetRotated(center, angle));
    default:
        return nullptr;
    }
}

namespace
{
// The polygon grown by half the width into the outline of a wide shape.
geom::Polygon Widened(const geom::Polygon& polygon, double width, double tolerance)
{
    // Joint type 0: round corners, as a pen of that width draws them; no repair.
    if (!(width > 0))
        return polygon;
    return polygon.Expand(geom::Unit(width / 2), geom::Unit(tolerance), false, false, 0, 0)
        .GetPolygon();
}

geom::Polygon ScaledXY(const geom::Polygon& polygon, const geom::Point& center, double xScale,
                       double yScale)
{
    return polygon.GetScaledAbout(center, xScale, yScale, geom::Unit(-1));
}
} // namespace

// An arc scaled with x and y apart is a piece of an ellipse, which no single arc can hold. Without
// a width it becomes a path along a chain of arcs, with one it becomes a polygon.
void ScaleArcObjectXY_G(const geom::BaseGeom* object, double width, const geom::Point& center,
                        double xScale, double yScale, double tolerance, ObjectVector& out)
{
    if (!HasKind(object, geom::k_ArcGeomType))
        return;
    const geom::Arc& arc = As<geom::ArcObject>(*object);
    if (width == 0)
    {
        out.push_back(std::make_unique<geom::PathObject>(
            geom::Path(arc.GetScaledToPolyArc(center, xScale, yScale, geom::Unit(-1)))));
        return;
    }
    // Widening comes before scaling, because the pen is stretched with the shape. With a width of
    // 2 and a y scale of 3, a flat stretch ends up 6 thick and an upright one keeps the x scale's
    // thickness.
    out.push_back(std::make_unique<geom::PolygonObject>(
        ScaledXY(Widened(geom::Polygon(arc), width, tolerance), center, xScale, yScale)));
}

// A straight line stays straight under any scaling, so without a width the result is still a
// segment.
void ScaleSegmentObjectXY_G(const geom::BaseGeom* object, double width, const geom::Point& center,
                            double xScale, double yScale, double tolerance, ObjectVector& out)
{
    if (!HasKind(object, geom::k_SegmentGeomType))
        return;
    const geom::Segment& segment = As<geom::SegmentObject>(*object);
    if (width == 0)
    {
        out.push_back(
            std::make_unique<geom::SegmentObject>(segment.GetScaledAbout(center, xScale, yScale)));
        return;
    }
    // The segment is first made a polygon of no thickness, which Widened then grows into the
    // outline.
    out.push_back(std::make_unique<geom::PolygonObject>(
        ScaledXY(Widened(geom::Polygon(segment, geom::k_NullUnit), width, tolerance), center,
                 xScale, yScale)));
}

// No separate case for a width of 0 is needed: Widened then returns the polygon unchanged, and the
// result is a polygon either way.
void ScalePolygonObjectXY_G(const geom::BaseGeom* object, double width, const geom::Point& center,
                            double xScale, double yScale, double tolerance, ObjectVector& out)
{
    if (!HasKind(object, geom::k_PolygonGeomType))
        return;
    out.push_back(std::make_unique<geom::PolygonObject>(ScaledXY(
        Widened(As<geom::PolygonObject>(*object), width, tolerance), center, xScale, yScale)));
}

// Takes no width, unlike its siblings: Thicken does the widening and the scaling in one step. It
// fills two lists, polygons for outlines and chains that stay paths, and both are passed on.
void ScalePathObjectXY_G(const geom::BaseGeom* object, const geom::Point& center, double xScale,
                         double yScale, double tolerance, ObjectVector& out)
{
    if (!HasKind(object, geom::k_PathGeomType))
        return;
    std::vector<geom::Polygon> polygons;
    std::vector<geom::PolyArc> chains;
    // On failure nothing is added, so the path is missing from the placement.
    if (!As<geom::PathObject>(*object).Thicken(polygons, chains, center, xScale, yScale,
                                               geom::Unit(-1), geom::Unit(tolerance)))
        return;
    for (const geom::Polygon& polygon : polygons)
        out.push_back(std::make_unique<geom::PolygonObject>(polygon));
    for (const geom::PolyArc& chain : chains)
        out.push_back(std::make_unique<geom::PathObject>(geom::Path(chain)));
}

// Builds a new list and swaps it in at the end, as one object may turn into several or none. The
// width is passed by value, so the caller has to clear its own afterwards.
void AcadModel::ScaleObjectsXY(ObjectVector& objects, double width, const geom::Point& center,
                               double xScale, double yScale) const
{
    ObjectVector scaled;
    for (const auto& object : objects)
    {
        switch (object->GetGeomType())
        {
        case geom::k_CircleGeomType:
        {
            // A circle scaled this way is an ellipse, which is kept as a polygon.
            geom::Polygon outline;
            As<geom::CircleObject>(*object).GetScaledPolygon(outline, center, xScale, yScale, -1);
            scaled.push_back(std::make_unique<geom::PolygonObject>(outline));
            break;
        }
        case geom::k_PathGeomType:
            ScalePathObjectXY_G(object.get(), center, xScale, yScale, m_SizeTolerance, scaled);
            break;
        case geom::k_PolygonGeomType:
            ScalePolygonObjectXY_G(object.get(), width, center, xScale, yScale, m_SizeTolerance,
                                   scaled);
            break;
        case geom::k_ArcGeomType:
            ScaleArcObjectXY_G(object.get(), width, center, xScale, yScale, m_SizeTolerance,
                               scaled);
            break;
        case geom::k_SegmentGeomType:
            ScaleSegmentObjectXY_G(object.get(), width, center, xScale, yScale, m_SizeTolerance,
                                   scaled);
            break;
        // Objects of other kinds are not carried over and so drop out of the list.
        default:
            break;
        }
    }
    objects = std::move(scaled);
}
