#include "kscore/Units.h"

namespace
{
IOrvaneApplication* g_UnitsApplication = nullptr;
bool g_UnitsInitialized = false;
} // namespace

void Units::InitializeUnits(IOrvaneApplication* application)
{
    g_UnitsApplication = application;
    g_UnitsInitialized = true;
}

bool Units::IsInitialized()
{
    return g_UnitsInitialized;
}

IOrvaneApplication* Units::GetApplication()
{
    return g_UnitsApplication;
}
