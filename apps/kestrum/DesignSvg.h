// The design as an SVG picture: one group per layer in its colour, y pointing up, framed by the
// design's view box.
#pragma once

#include "Design.h"

#include <string>

namespace kestrum
{
// The picture's larger side in pixels.
inline constexpr double k_PictureSize = 1000;

// Polygons and circles are filled (and outlined at their width when it is not 0); paths are
// stroked at their widths with round joins, a tapered piece at the mean of its two widths, a
// path of width 0 one pixel wide. Arcs are true SVG arcs. Without a view box, or with an empty
// one, the picture frames the unit square at the origin.
std::string DesignToSvg_G(const Design& design);
bool WriteDesignSvg_G(const Design& design, const std::string& path);
} // namespace kestrum
