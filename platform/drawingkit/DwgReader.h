// Reading a DWG file into a drawing.
#pragma once

#include "DxfParser.h"

#include <cstdio>

struct OdtDrawing;

namespace kit
{

// Reads the whole file (its start already checked to be a DWG's) into `drawing` and finishes
// it; false with the failure filled.
bool ParseDwg_G(FILE* file, OdtDrawing& drawing, LoadFailure& failure);

} // namespace kit
