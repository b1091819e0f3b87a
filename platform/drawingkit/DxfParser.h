// Reading a DXF file, text or binary, into a drawing.
#pragma once

#include "drawingkit/odt.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace kit
{

struct LoadFailure
{
    int m_Number = ODT_ERR_NONE;
    std::string m_Text;
};

// Each reads the whole file into `drawing` and finishes it; false with the failure filled.
bool ParseDxfText_G(FILE* file, OdtDrawing& drawing, LoadFailure& failure);
// `file` stands just after the binary sentinel, which ends at byte `offset`.
bool ParseDxfBinary_G(FILE* file, std::uint64_t offset, OdtDrawing& drawing, LoadFailure& failure);

} // namespace kit
