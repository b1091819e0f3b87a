// The design as JSON: units, layers with their shapes as the host received them (metres), and
// the view box. The format is described in the README.
#pragma once

#include "Design.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kestrum
{
// The design's JSON as a tree (for small designs: the file is written without one).
nlohmann::ordered_json DesignToJson_G(const Design& design);
// "#RRGGBB" of a colour 0x00BBGGRR.
std::string ColourText_G(std::uint32_t colour);
// The layer type's name, "undefined" for a value outside the known types.
std::string LayerTypeName_G(int layerType);
// False when the file cannot be written.
bool WriteDesignJson_G(const Design& design, const std::string& path);
} // namespace kestrum
