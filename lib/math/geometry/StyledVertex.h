// StyledVertex: one vertex of a path, with the arc and the widths of the piece ending at it.
#pragma once

#include "math/geometry/Point.h"
#include "math/geometry/Unit.h"

// The piece from vertex i to vertex i + 1 runs along the arc of height
// mChordHeight of i + 1; its width starts at mStartWidth of i and ends at
// mEndWidth of i + 1. The first vertex carries the path's starting width in
// both width fields. The host receives vectors of this record: keep the
// fields and their order.
struct StyledVertex
{
    geom::Point mVertex;
    // Signed as an arc's height: negative counter-clockwise, 0 straight and at the first vertex.
    geom::Unit mChordHeight;
    // The width at which the piece ending here ends.
    double mEndWidth = 0;
    // The width at which the piece starting here starts.
    double mStartWidth = 0;
    // Corner style code of thick lines.
    int mJoinStyle = 0;
    // End style code of thick lines; 2 is round.
    int mCapStyle = 0;
    // Carried and scaled; no path operation reads it.
    double mFilletRadius = 0;
};
