// DrawingVertex: one polyline vertex as the drawing gives it, and the width and merge passes
// over vertex lists.
#pragma once

#include "drawingkit/odt.h"

#include <cstdint>
#include <vector>

struct DrawingVertex
{
    // A VERTEX entity whose widths are already resolved against its POLYLINE's defaults.
    DrawingVertex(const OdtVertexData& vertex, double startWidth, double endWidth);
    // An LWPOLYLINE vertex (z 0).
    DrawingVertex(double x, double y, double startWidth, double endWidth, double bulge);
    // A corner without widths and without bulge.
    DrawingVertex(double x, double y, double z);

    // In x, y and z.
    double GetDistanceSquareTo(const DrawingVertex& other) const;

    double m_Point[3] = {0, 0, 0};
    // Before ShiftVertexWidths_G: the widths of the piece leaving this vertex. After it: the
    // width at which the incoming piece arrives (start) and the outgoing piece leaves (end).
    double m_StartWidth = 0;
    double m_EndWidth = 0;
    std::int16_t m_HasStartWidth = 0;
    std::int16_t m_HasEndWidth = 0;
    // Tangent of a quarter of the included angle of the piece leaving this vertex; positive
    // counter-clockwise.
    double m_Bulge = 0;
    // How often the minimum-feature pass merged the vertex away.
    std::uint16_t m_MergeCount = 0;
};

// Pieces run from each vertex to its successor; a closed list has one more, from the last
// vertex back to the first.
using DrawingVertexList = std::vector<DrawingVertex>;

// Moves each vertex's widths onto the ends of its pieces (see DrawingVertex).
void ShiftVertexWidths_G(DrawingVertexList& vertices);
void ResetMergeCounts_G(DrawingVertexList& vertices);
