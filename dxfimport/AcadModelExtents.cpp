// Drawing extents: rough boxes of the model-space entities, which stand in for header extents
// that do not form a box when the size tolerance is derived.
#include "AcadModel.h"

#include "math/geometry/Box.h"

#include <algorithm>
#include <cmath>

namespace
{
// The entity kinds whose coordinates stand in the entity's own system: for the extrusion
// (0, 0, -1) they are mirrored in the y axis, as the conversion places them.
double WorldX(const OdtEntityHeader& header, double x)
{
    return header.extrusion[2] < 0 ? -x : x;
}

// Circles and arcs share this square of twice the radius around the placed centre. Centre (5, 2)
// with radius 3 gives a side of 6, and for a mirrored entity the centre becomes (-5, 2).
geom::Box DiscBox(const OdtEntityHeader& header, const double* center, double radius)
{
    return geom::Box::FromCenterAndSide(geom::Point(WorldX(header, center[0]), center[1]),
                                        2 * radius);
}

// POLYLINE flags of the kinds whose vertices stand in world coordinates.
constexpr std::int16_t k_PolylineNot2D = 0x08 | 0x10 | 0x40;

// Callers pass a vertex's full pen width as the margin, although a pen reaches only half of it to
// either side, so the box errs on the large side. A margin of 0 or less leaves the bare point.
geom::Box PointBox(double x, double y, double margin)
{
    geom::Box box(geom::Point(x, y));
    if (margin > 0)
        box.Expand(geom::Unit(margin));
    return box;
}

// The box of the four corners of `box` placed by the level.
geom::Box PlacedBox(const geom::Box& box, const InsertTransform& level)
{
    // The order is scale, mirror, turn, move, as in ApplyInsertTransforms. With scales 3 and 1,
    // mirroring, no rotation and the level at (10, 0), the corner (2, 1) gets x = 6, then -6, and
    // lands on (4, 1).
    const double c = std::cos(level.m_Rotation);
    const double s = std::sin(level.m_Rotation);
    geom::Box placed;
    // GetCorner counts from 1. All four corners are needed, since after a rotation any of them can
    // be the outermost one.
    for (int i = 1; i <= 4; ++i)
    {
        const geom::Point corner = box.GetCorner(i);
        double x = corner.m_X * level.m_XScale;
        const double y = corner.m_Y * level.m_YScale;
        if (level.m_Mirror)
            x = -x;
        placed |= geom::Point(level.m_X + x * c - y * s, level.m_Y + x * s + y * c);
    }
    return placed;
}
} // namespace

// Walks the model space once and joins the boxes of the entities that have one. Returns false,
// with an empty box, when the list cannot be opened or nothing in it could be measured.
bool AcadModel::ComputeExtents(geom::Box& box)
{
    box = geom::Box();
    OdtEntityList* list = OpenModelSpace();
    if (!list)
        return false;
    // The block boxes are kept under their handles for the length of this walk only, so none from
    // an earlier walk is taken for a block of this one.
    m_BlockBoxes.clear();
    while (odtGetNextEntity(list, m_EntityHeader.get(), m_EntityData.get()))
    {
        geom::Box entityBox;
        // A POLYLINE reads its vertices from this same list, so the next turn of the loop goes on
        // behind them.
        if (GetEntityExtents(*m_EntityHeader, *m_EntityData, list, entityBox))
            box |= entityBox;
    }
    m_BlockBoxes.clear();
    return !box.IsEmpty();
}

// Returns false for an entity that adds nothing: a kind without a case here, such as REGION or
// SOLID, or one whose box came out empty. The list must be the one the entity was read from, as a
// POLYLINE reads on in it.
bool AcadModel::GetEntityExtents(const OdtEntityHeader& header, const OdtEntityData& data,
                                 OdtEntityList* list, geom::Box& box)
{
    box = geom::Box();
    switch (header.kind)
    {
    case ODT_KIND_LINE:
        return GetLineExtents(data, box);
    case ODT_KIND_CIRCLE:
        return GetCircleExtents(header, data, box);
    case ODT_KIND_ARC:
        return GetArcExtents(header, data, box);
    case ODT_KIND_ELLIPSE:
        return GetEllipseExtents(data, box);
    case ODT_KIND_INSERT:
        return GetInsertExtents(header, data, box);
    case ODT_KIND_POLYLINE:
        return GetPolylineExtents(header, data, list, box);
    default:
        break;
    }
    // The library gives this kind's number at run time for the open drawing, so it cannot be a
    // case label above.
    if (header.kind == odtGetLwPolylineType(m_Drawing))
        return GetLwPolylineExtents(header, data, box);
    return false;
}

bool AcadModel::GetLineExtents(const OdtEntityData& data, geom::Box& box) const
{
    // LINE stands in world coordinates whatever its extrusion, so x is not mirrored here.
    box = geom::Box(geom::Point(data.line.pt0[0], data.line.pt0[1]),
                    geom::Point(data.line.pt1[0], data.line.pt1[1]));
    return !box.IsEmpty();
}

bool AcadModel::GetCircleExtents(const OdtEntityHeader& header, const OdtEntityData& data,
                                 geom::Box& box) const
{
    box = DiscBox(header, data.circle.pt0, data.circle.radius);
    return !box.IsEmpty();
}

bool AcadModel::GetArcExtents(const OdtEntityHeader& header, const OdtEntityData& data,
                              geom::Box& box) const
{
    // The whole circle's box, whatever the angles.
    box = DiscBox(header, data.arc.pt0, data.arc.radius);
    return !box.IsEmpty();
}

bool AcadModel::GetEllipseExtents(const OdtEntityData& data, geom::Box& box) const
{
    const OdtEllipseData& ellipse = data.ellipse;
    CheckFlatEllipse(ellipse);
    // The offset runs from the centre to the end of the major axis, so its length is half that
    // axis. An offset of (3, 4) gives 5 and a square with a side of 10, which holds the ellipse at
    // any angle as long as the minor axis is not the longer one.
    const double major = std::hypot(ellipse.pt1offset[0], ellipse.pt1offset[1]);
    box = geom::Box::FromCenterAndSide(geom::Point(ellipse.pt0[0], ellipse.pt0[1]), 2 * major);
    return !box.IsEmpty();
}

bool AcadModel::GetInsertExtents(const OdtEntityHeader& header, const OdtEntityData& data,
                                 geom::Box& box)
{
    box = geom::Box();
    const OdtInsertData& insert = data.insert;
    OdtBlockHeader block{};
    if (!odtGetBlockHeaderByHandle(m_Drawing, insert.blockheader, &block) || !block.entities ||
        insert.numrows < 1 || insert.numcols < 1)
        return false;
    // Each block is measured once, in its own coordinates: a block inserted many times, or
    // nested many times over, costs one walk.
    auto measured = m_BlockBoxes.find(block.handle);
    if (measured == m_BlockBoxes.end())
    {
        // A block being walked (one that contains itself) is not walked again, and nor is one
        // nested too deep.
        if (std::find(m_InsertChain.begin(), m_InsertChain.end(), block.handle) !=
                m_InsertChain.end() ||
            m_InsertChain.size() >= k_MaxInsertNesting || !odtRewindEntities(block.entities))
            return false;
        // The chain holds the blocks being walked, outermost first. It is popped right after the
        // loop, which has no other way out.
        m_InsertChain.push_back(block.handle);
        geom::Box blockBox;
        double base[2] = {0, 0};
        // The walk needs its own buffers: `header` and `insert` may refer to the model's shared
        // ones, and both are still read after the loop to place the box.
        OdtEntityHeader entityHeader{};
        OdtEntityData entityData{};
        while (odtGetNextEntity(block.entities, &entityHeader, &entityData))
        {
            // The BLOCK entity carries the base point and has no extent of its own.
            if (entityHeader.kind == ODT_KIND_BLOCK)
            {
                base[0] = entityData.block.pt0[0];
                base[1] = entityData.block.pt0[1];
                continue;
            }
            geom::Box entityBox;
            if (GetEntityExtents(entityHeader, entityData, block.entities, entityBox))
                blockBox |= entityBox;
        }
        m_InsertChain.pop_back();
        // Kept relative to the base point, which the insertion point places.
        if (!blockBox.IsEmpty())
            blockBox = blockBox.GetTranslated(geom::Vector(-base[0], -base[1]));
        // An empty box is stored as well, so a block with nothing to measure is not walked again
        // either.
        measured = m_BlockBoxes.emplace(block.handle, blockBox).first;
    }
    if (measured->second.IsEmpty() || insert.xscale == 0 || insert.yscale == 0)
        return false;
    // The cells' offsets grow linearly across the array: its corner cells span the rest.
    const int rows[2] = {0, insert.numrows - 1};
    // With a single row or column both entries are 0, and the same cell is merely joined twice.
    const int columns[2] = {0, insert.numcols - 1};
    const double c = std::cos(insert.rotation);
    const double s = std::sin(insert.rotation);
    for (const int row : rows)
        for (const int column : columns)
        {
            // The cell is shifted in the INSERT's own system, before GetWorldInsert_G mirrors it.
            // With a rotation of 90 degrees and a column spacing of 10, column 2 moves the point
            // by (0, 20).
            OdtInsertData cell = insert;
            const double dx = column * insert.colspacing;
            const double dy = row * insert.rowspacing;
            cell.pt0[0] += dx * c - dy * s;
            cell.pt0[1] += dx * s + dy * c;
            // The base point passed is (0, 0), because the measured box is already relative to it.
            box |= PlacedBox(measured->second,
                             InsertTransform::FromInsert(GetWorldInsert_G(header, cell), 0, 0));
        }
    return !box.IsEmpty();
}

// Reads the vertices that follow the POLYLINE up to its SEQEND, which leaves the list ready for
// the caller's next entity.
bool AcadModel::GetPolylineExtents(const OdtEntityHeader& header, const OdtEntityData& data,
                                   OdtEntityList* list, geom::Box& box) const
{
    box = geom::Box();
    const bool mirrored = header.extrusion[2] < 0 && (data.polyline.flags & k_PolylineNot2D) == 0;
    OdtEntityHeader vertexHeader{};
    OdtEntityData vertexData{};
    while (odtGetNextEntity(list, &vertexHeader, &vertexData))
    {
        if (vertexHeader.kind == ODT_KIND_SEQEND)
            break;
        if (vertexHeader.kind != ODT_KIND_VERTEX)
            continue;
        const OdtVertexData& v = vertexData.vertex;
        double margin = 0;
        if (v.hasstartwidth && v.hasendwidth)
            margin = std::max(v.startwidth, v.endwidth);
        else if (v.hasstartwidth)
            margin = v.startwidth;
        else if (v.hasendwidth)
            margin = v.endwidth;
        box |= PointBox(mirrored ? -v.pt0[0] : v.pt0[0], v.pt0[1], margin);
    }
    return !box.IsEmpty();
}

// The vertices stand one after another in the blob, and the flags tell which values follow each
// point. They must be read in the order point, bulge, widths.
bool AcadModel::GetLwPolylineExtents(const OdtEntityHeader& header, const OdtEntityData& data,
                                     geom::Box& box) const
{
    box = geom::Box();
    const OdtLwPolylineData& lw = data.lwpolyline;
    OdtBlob* blob = odtOpenBlob(lw.vertexdata);
    if (!blob)
        return false;
    for (std::int32_t i = 0; i < lw.numverts; ++i)
    {
        double point[2];
        double bulge = 0;
        double widths[2] = {0, 0};
        if (!odtReadBlobPoint(blob, point))
            continue;
        // The bulge does not enter the box, but it has to be read to bring the blob to the widths
        // behind it.
        if ((lw.flags & ODT_LWPLINE_HASBULGES) != 0)
            odtReadBlobDouble(blob, &bulge);
        if ((lw.flags & ODT_LWPLINE_HASWIDTHS) != 0)
        {
            odtReadBlobDouble(blob, &widths[0]);
            odtReadBlobDouble(blob, &widths[1]);
        }
        // A constant width replaces whatever widths the vertex itself carried.
        if ((lw.flags & ODT_LWPLINE_CONSTWIDTH) != 0)
            widths[0] = widths[1] = lw.constwidth;
        box |= PointBox(WorldX(header, point[0]), point[1], std::max(widths[0], widths[1]));
    }
    odtCloseBlob(blob);
    return !box.IsEmpty();
}
