// Thick lines: open chains of arcs of one constant width turned into outline
// polygons, with the corners of a joint style and a cap at each end.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/Unit.h"

#include <vector>

namespace geom
{
class Polygon;

// Joint codes of paths: 0 mitre (offset joint type 2), 1 cut mitre (type 3),
// 3 corners rounded by fillets, then bevels (type 1); any other code is
// reported and taken as 0.
// Cap styles: 0 flat, 1 square (half the width beyond the end), 2 round.

// The counter-clockwise outline polygon of the chain. An unknown cap style is
// reported and taken as flat. False, with the polygon empty, only for an
// empty chain.
bool ComputeThickLinePolygonFast_G(const std::vector<Arc>& arcs, const Unit& width,
                                   const Unit& accuracy, int joint_code, int cap_style,
                                   Polygon& out);
// The outline as a closed chain, by offset joint type; type 1 fillets the
// corners first. False, with out empty, only for an empty chain.
bool ComputeThickLineOutline_G(const std::vector<Arc>& arcs, const Unit& width,
                               const Unit& accuracy, int type, int cap_style,
                               std::vector<Arc>& out);
// The closed outline: start cap, right side, end cap, left side walked back,
// from the left start point. An empty chain leaves out empty. A side whose
// offsets all collapse leaves a gap that the next piece bridges.
void AssembleThickLineOutline_G(const std::vector<Arc>& p_arcs, const Unit& width, int cap_style,
                                int type, double x, const Unit& accuracy,
                                std::vector<Arc>& arcvector);
// The cap at the start of the arc, an open chain from the left to the right
// offset point of its start; none for width 0 or an unknown style (reported).
std::vector<Arc> GetThickLineCap_G(const Unit& width, const Arc& arc, int cap_style);
} // namespace geom
