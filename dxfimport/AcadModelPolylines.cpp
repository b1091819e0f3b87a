// Polylines and vertex lists: POLYLINE and LWPOLYLINE into lists of drawing vertices, and
// the lists into paths with widths, arc chains and filled outlines.
#include "AcadModel.h"

#include "math/geometry/GeomObjects.h"
#include "math/geometry/PolyArc.h"

#include <algorithm>
#include <cmath>

// Terminology: a piece runs from a vertex to its successor along the arc its bulge gives
// (bulge = tan of a quarter of the included angle, 0 straight). Before the width shift a
// vertex holds the widths of the piece leaving it; after it, the width at which the incoming
// piece arrives (start) and at which the outgoing one leaves (end).

namespace
{
// POLYLINE flags: closed; and the kinds whose vertices stand in world coordinates.
constexpr std::int16_t k_PolylineClosed = 0x01;
constexpr std::int16_t k_PolylineNot2D = 0x08 | 0x10 | 0x40;

// The angle here is half the included angle, h. The radius is chord / (2 sin h) and the arc is
// radius * 2h, which leaves chord * h / sin h: bulge 1 over a chord of 2 gives h = pi/2 and length
// 3.14. Bulge 0 would divide 0 by 0, so the caller measures straight pieces by their chord.
double ArcLengthOfPiece(double chord, double bulge)
{
    const double angle = 2 * std::atan(std::fabs(bulge));
    return chord * angle / std::sin(angle);
}

// Mirrors the list in the y axis: each piece keeps its shape, turning the other way.
void MirrorVertices(DrawingVertexList& vertices)
{
    for (DrawingVertex& v : vertices)
    {
        v.m_Point[0] = -v.m_Point[0];
        v.m_Bulge = -v.m_Bulge;
    }
}

geom::Point PointOf(const DrawingVertex& v)
{
    return geom::Point(v.m_Point[0], v.m_Point[1]);
}
} // namespace

DrawingVertex::DrawingVertex(const OdtVertexData& vertex, double startWidth, double endWidth)
    : m_Point{vertex.pt0[0], vertex.pt0[1], vertex.pt0[2]}, m_StartWidth(startWidth),
      m_EndWidth(endWidth), m_HasStartWidth(1), m_HasEndWidth(1), m_Bulge(vertex.bulge)
{
}

DrawingVertex::DrawingVertex(double x, double y, double startWidth, double endWidth, double bulge)
    : m_Point{x, y, 0}, m_StartWidth(startWidth), m_EndWidth(endWidth), m_HasStartWidth(1),
      m_HasEndWidth(1), m_Bulge(bulge)
{
}

DrawingVertex::DrawingVertex(double x, double y, double z) : m_Point{x, y, z} {}

// Counts z as well, so ends that meet only in plan do not make a polyline closed; MergeShortPieces
// measures in x and y alone.
double DrawingVertex::GetDistanceSquareTo(const DrawingVertex& other) const
{
    const double dx = other.m_Point[0] - m_Point[0];
    const double dy = other.m_Point[1] - m_Point[1];
    const double dz = other.m_Point[2] - m_Point[2];
    return dx * dx + dy * dy + dz * dz;
}

// Turns widths held per piece into widths held per vertex, in place. Start and end pairs (1,2),
// (3,4), (5,6) become (1,1), (2,3), (4,5); the last 6 drops out. The walk runs backwards because
// each vertex needs its predecessor's end width before that is overwritten. An empty list must
// return first, as size() - 1 would wrap around.
void ShiftVertexWidths_G(DrawingVertexList& vertices)
{
    if (vertices.empty())
        return;
    for (std::size_t i = vertices.size() - 1; i >= 1; --i)
    {
        vertices[i].m_EndWidth = vertices[i].m_StartWidth;
        vertices[i].m_StartWidth = vertices[i - 1].m_EndWidth;
    }
    vertices[0].m_EndWidth = vertices[0].m_StartWidth;
}

void ResetMergeCounts_G(DrawingVertexList& vertices)
{
    for (DrawingVertex& v : vertices)
        v.m_MergeCount = 0;
}

// Reads entities from the list up to the SEQEND record, or until no more can be read, and builds
// the object from the vertices found. Fewer than two vertices give null and leave width untouched.
// The vertices go into m_Vertices, which ConvertLwPolyline clears and refills too, so they last
// only until the next conversion.
std::unique_ptr<geom::BaseGeom> AcadModel::ConvertPolyline(const OdtEntityHeader& header,
                                                           const OdtEntityData& data,
                                                           OdtEntityList* list, double& width)
{
    // The records may be the walk's own, which the reads below overwrite.
    const double a = data.polyline.defstartwidth;
    const double b = data.polyline.defendwidth;
    const std::int16_t flags = data.polyline.flags;
    // Vertices of a 2D polyline stand in object coordinates. Under extrusion (0,0,-1) the object x
    // axis runs along the negative world x axis, so (3,2) lies at (-3,2) in the world.
    const bool mirrored = header.extrusion[2] < 0 && (flags & k_PolylineNot2D) == 0;
    // The default widths take part in the maximum even if each vertex brings its own.
    double widest = std::max(a, b);
    DrawingVertexList& vertices = m_Vertices;
    vertices.clear();
    OdtEntityHeader vertexHeader{};
    OdtEntityData vertexData{};
    while (odtGetNextEntity(list, &vertexHeader, &vertexData))
    {
        if (vertexHeader.kind == ODT_KIND_SEQEND)
            break;
        if (vertexHeader.kind != ODT_KIND_VERTEX)
            continue;
        const OdtVertexData& v = vertexData.vertex;
        const double start = v.hasstartwidth ? v.startwidth : a;
        const double end = v.hasendwidth ? v.endwidth : b;
        widest = std::max({widest, start, end});
        vertices.emplace_back(v, start, end);
    }
    if (vertices.size() < 2)
        return nullptr;
    if (mirrored)
        MirrorVertices(vertices);
    width = widest;
    if ((flags & k_PolylineClosed) != 0 ||
        (m_ClosePolylines &&
         vertices.front().GetDistanceSquareTo(vertices.back()) < m_SizeToleranceSquared))
        return VerticesToPolygon(vertices, true);
    return VerticesToPath(vertices, false);
}

// Reads numverts records from the blob, each a point, then a bulge and two widths where the flags
// announce them. A record that fails to read adds no vertex, and a failure in the last one, or a
// count of 0, gives null. Once open, the blob has to reach odtCloseBlob, so nothing returns from
// between.
std::unique_ptr<geom::BaseGeom> AcadModel::ConvertLwPolyline(const OdtEntityHeader& header,
                                                             const OdtEntityData& data,
                                                             double& width,
                                                             bool filledPolygons) const
{
    const OdtLwPolylineData& lw = data.lwpolyline;
    width = 0;
    OdtBlob* blob = odtOpenBlob(lw.vertexdata);
    if (!blob)
        return nullptr;
    DrawingVertexList& vertices = m_Vertices;
    vertices.clear();
    bool lastRead = false;
    for (std::int32_t i = 0; i < lw.numverts; ++i)
    {
        double point[2] = {0, 0};
        double bulge = 0;
        double widths[2] = {0, 0};
        lastRead = odtReadBlobPoint(blob, point) != 0;
        // The read stands left of the && so that it happens even after the point failed.
        if (lw.flags & ODT_LWPLINE_HASBULGES)
            lastRead = odtReadBlobDouble(blob, &bulge) != 0 && lastRead;
        if (lw.flags & ODT_LWPLINE_HASWIDTHS)
            lastRead = odtReadBlobDouble(blob, &widths[0]) != 0 &&
                       odtReadBlobDouble(blob, &widths[1]) != 0 && lastRead;
        if (lw.flags & ODT_LWPLINE_CONSTWIDTH)
            widths[0] = widths[1] = lw.constwidth;
        if (!lastRead)
            continue;
        vertices.emplace_back(point[0], point[1], widths[0], widths[1], bulge);
        width = std::max({width, widths[0], widths[1]});
    }
    std::unique_ptr<geom::BaseGeom> result;
    if (lastRead && vertices.size() > 1)
    {
        if (header.extrusion[2] < 0)
            MirrorVertices(vertices);
        const bool closed = (lw.flags & ODT_LWPLINE_CLOSED) != 0 ||
                            (m_ClosePolylines && vertices.front().GetDistanceSquareTo(
                                                     vertices.back()) < m_SizeToleranceSquared);
        // One vertex with both widths nonzero is enough to keep a closed polyline a path with
        // widths, unless filledPolygons asks for the fill. A taper such as 0 to 5 does not count.
        const bool bothWidths = std::any_of(vertices.begin(), vertices.end(),
                                            [](const DrawingVertex& v)
                                            { return v.m_StartWidth != 0 && v.m_EndWidth != 0; });
        if (closed && (filledPolygons || !bothWidths))
            result = VerticesToPolygon(vertices, true);
        else
            result = VerticesToPath(vertices, closed);
    }
    odtCloseBlob(blob);
    return result;
}

// Drops pieces shorter than minSize by marking the start vertex and moving its successor back onto
// it. The next piece is then measured from the kept position, so small steps add up: with minSize
// 1 and x at 0, 0.4, 0.8, 1.2 the first two pieces go and one from 0 to 1.2 remains. Fewer than
// two vertices may be left, which the caller has to test.
bool AcadModel::MergeShortPieces(DrawingVertexList& vertices, bool closed, double minSize) const
{
    ResetMergeCounts_G(vertices);
    bool removed = false;
    std::size_t i = 0;
    // Each restart after the closing piece removes at least the last vertex, so the walk ends.
    while (vertices.size() >= 2)
    {
        const bool closing = i + 1 == vertices.size();
        if (closing && !closed)
            break;
        DrawingVertex& v = vertices[i];
        DrawingVertex& w = vertices[closing ? 0 : i + 1];
        const double dx = w.m_Point[0] - v.m_Point[0];
        const double dy = w.m_Point[1] - v.m_Point[1];
        const double chord2 = dx * dx + dy * dy;
        const bool isShort = v.m_Bulge != 0
                                 ? ArcLengthOfPiece(std::sqrt(chord2), v.m_Bulge) < minSize
                                 : chord2 < minSize * minSize;
        if (isShort)
        {
            ++v.m_MergeCount;
            w.m_Point[0] = v.m_Point[0];
            w.m_Point[1] = v.m_Point[1];
            // Moving the first vertex changes the first piece, which was measured long before. The
            // marked vertices are therefore erased at once and the walk starts over.
            if (closing)
            {
                removed = RemoveMergedVertices(vertices, 1) || removed;
                i = 0;
                continue;
            }
        }
        if (closing)
            break;
        ++i;
    }
    // The call comes before the || so that the erasing also runs when removed is already true.
    return RemoveMergedVertices(vertices, 1) || removed;
}

bool AcadModel::RemoveMergedVertices(DrawingVertexList& vertices, int count) const
{
    const std::size_t before = vertices.size();
    std::erase_if(vertices, [count](const DrawingVertex& v) { return v.m_MergeCount >= count; });
    return vertices.size() != before;
}

// The centre lies on the chord's perpendicular bisector, (length / 2) / tan(half the included
// angle) from the midpoint. From (0,0) to (2,0) with bulge 0.4142, a quarter circle, the half
// angle is 45 degrees and the centre (1,1). Above bulge 1 the tangent turns negative and puts the
// centre across the chord, as an arc of more than half a turn needs. The points must differ and
// the bulge must not be 0, since both end up in divisors.
geom::Point AcadModel::GetBulgeCenter(const geom::Point& a, const geom::Point& b,
                                      double bulge) const
{
    const geom::Segment chord(a, b);
    const geom::Vector c = b - a;
    const double length = c.GetLength().GetValue();
    // The chord's left-hand unit normal, towards the centre of a counter-clockwise piece.
    geom::Vector normal = geom::Vector(-c.m_Y, c.m_X) * (1 / length);
    if (bulge < 0)
        normal = -normal;
    geom::Point center =
        chord.GetMidPoint() + normal * ((length / 2) / std::tan(2 * std::atan(std::fabs(bulge))));
    RoundPoint(center);
    return center;
}

// Changes the list it is given: widths are shifted and short pieces merged in place, so a list can
// pass through here only once.
std::unique_ptr<geom::PathObject> AcadModel::VerticesToPath(DrawingVertexList& vertices,
                                                            bool closed) const
{
    // The closing piece ends at the last vertex's own end width, which the shift moves out of
    // the list.
    const double closingEndWidth = vertices.empty() ? 0 : vertices.back().m_EndWidth;
    // Shifting comes before merging so that the vertex left after a removed piece keeps that
    // piece's end width as its arriving width.
    ShiftVertexWidths_G(vertices);
    if (m_MinFeature)
        MergeShortPieces(vertices, closed, m_MinFeatureSize);
    if (vertices.size() < 2)
        return nullptr;

    StyledVertex styled;
    styled.mJoinStyle = m_JoinStyle;
    styled.mCapStyle = m_EndStyle;
    styled.mFilletRadius = m_FilletRadius;
    styled.mVertex = PointOf(vertices.front());
    RoundPoint(styled.mVertex);
    // The names cross over: a styled vertex's end width belongs to the piece arriving there, its
    // start width to the piece leaving.
    styled.mEndWidth = vertices.front().m_StartWidth;
    styled.mStartWidth = vertices.front().m_EndWidth;
    auto path = std::make_unique<geom::PathObject>();
    path->AddVertex(styled);

    // Four vertices give three pieces when open and four when closed, the fourth adding the first
    // point again as the path's end.
    const std::size_t pieces = closed ? vertices.size() : vertices.size() - 1;
    for (std::size_t i = 0; i < pieces; ++i)
    {
        const DrawingVertex& v = vertices[i];
        const bool closing = i + 1 == vertices.size();
        const DrawingVertex& w = vertices[closing ? 0 : i + 1];
        geom::Point from = PointOf(v);
        geom::Point to = PointOf(w);
        RoundPoint(from);
        RoundPoint(to);
        if (from.GetDistanceSquareTo(to).GetValue() < m_SizeToleranceSquared)
            continue;
        styled.mVertex = to;
        styled.mEndWidth = closing ? closingEndWidth : w.m_StartWidth;
        styled.mStartWidth = w.m_EndWidth;
        // The styled vertex is reused for each piece, so without this reset a straight piece would
        // keep the height of the arc before it.
        styled.mChordHeight = geom::k_NullUnit;
        if (v.m_Bulge != 0)
            styled.mChordHeight =
                geom::Arc(geom::Segment(from, to), v.m_Bulge > 0 ? geom::k_CCW : geom::k_CW,
                          GetBulgeCenter(from, to, v.m_Bulge))
                    .GetHeight();
        path->AddVertex(styled);
    }
    return path;
}

// Appends to arcs in two passes, because the last kept piece is known only after the walk and its
// end may still have to move. With B and C closer than the tolerance in A, B, C, D, the piece from
// B to C is skipped and the next one runs from B to D.
void AcadModel::VerticesToArcs(const DrawingVertexList& vertices, bool closed,
                               std::vector<geom::Arc>& arcs) const
{
    if (vertices.empty())
        return;
    // Each arc starts where the last kept one ended, and a closed chain's last arc ends on
    // the first point, so that skipping a piece shorter than the tolerance never leaves a
    // gap in the chain.
    struct Piece
    {
        geom::Point m_From;
        geom::Point m_To;
        double m_Bulge;
    };
    std::vector<Piece> kept;
    geom::Point first = PointOf(vertices.front());
    RoundPoint(first);
    geom::Point from = first;
    const std::size_t pieces = closed ? vertices.size() : vertices.size() - 1;
    for (std::size_t i = 0; i < pieces; ++i)
    {
        const DrawingVertex& v = vertices[i];
        geom::Point start = PointOf(v);
        geom::Point to = PointOf(vertices[i + 1 == vertices.size() ? 0 : i + 1]);
        RoundPoint(start);
        RoundPoint(to);
        if (start.GetDistanceSquareTo(to).GetValue() < m_SizeToleranceSquared)
            continue;
        kept.push_back({from, to, v.m_Bulge});
        from = to;
    }
    if (closed && !kept.empty())
        kept.back().m_To = first;
    for (const Piece& piece : kept)
    {
        const geom::Segment chord(piece.m_From, piece.m_To);
        // Joining the ends can leave a piece with both ends on one point. GetBulgeCenter would
        // divide by its zero length, so it is added without a centre, as a straight piece is.
        if (piece.m_Bulge == 0 || piece.m_From == piece.m_To)
            arcs.emplace_back(piece.m_From, piece.m_To);
        else
            arcs.emplace_back(chord, piece.m_Bulge > 0 ? geom::k_CCW : geom::k_CW,
                              GetBulgeCenter(piece.m_From, piece.m_To, piece.m_Bulge));
    }
}

// Works on positions and bulges alone and leaves the list unchanged; the width reaches the caller
// separately from the converters.
std::unique_ptr<geom::PolygonObject> AcadModel::VerticesToPolygon(DrawingVertexList& vertices,
                                                                  bool closed) const
{
    if (vertices.size() < 2)
        return nullptr;
    std::vector<geom::Arc> arcs;
    VerticesToArcs(vertices, closed, arcs);
    geom::PolyArc outline(geom::k_Closed, arcs);
    if (m_MinFeature)
    {
        const base::Result_T<geom::PolyArc> simplified =
            outline.GetSimplified(geom::Unit(m_MinFeatureSize));
        // If simplifying fails, the outline stays as it was built.
        if (simplified.m_Success)
            outline = simplified.m_Value;
    }
    // Tested after simplifying, so an outline that collapsed there gives null too.
    if (outline.empty() || outline.IsPoint(geom::Unit(m_SizeTolerance)))
        return nullptr;
    return std::make_unique<geom::PolygonObject>(geom::Polygon(outline, true));
}
