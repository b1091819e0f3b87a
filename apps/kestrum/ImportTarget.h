// The host's import target: where translators put what they import.
#pragma once

#include "dxfimport/DXFHostInterfaces.h"

namespace kestrum
{
class ImportTarget : public IDXFImportTarget
{
public:
    // The design's layer picker and services come with the design; until then the picker is
    // cancelled and no service entry exists.
    IDXFLayerPicker* PickLayer(int) override { return nullptr; }
    IDXFServices* GetServices() override { return nullptr; }
    bool HidesLayerColumns() override { return false; }
};
} // namespace kestrum
