// The host's import target: where translators put what they import.
#pragma once

#include "dxfimport/DXFHostInterfaces.h"

namespace kestrum
{
class ImportTarget : public IDXFImportTarget
{
};
} // namespace kestrum
