// Opening a drawing file, telling its format and handing it to the reader for that format.
#pragma once

#include "DxfParser.h"

struct OdtDrawing;

namespace kit
{

enum class FileFormat
{
    k_DxfText,
    k_DxfBinary,
    k_Dwg
};

// A loaded drawing owned by the caller, or null with the failure filled.
OdtDrawing* LoadDrawing_G(const char* path, LoadFailure& failure);

// The integrity check of odtCheckFile: positive damaged or unreadable, 0 a DWG of a known
// version, negative no DWG. `failure` says why when positive.
int CheckFile_G(const char* path, LoadFailure& failure);

} // namespace kit
