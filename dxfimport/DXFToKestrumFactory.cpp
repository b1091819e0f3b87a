/*
 * Creates translators for the host and remembers, in one file-wide pointer, the application of the
 * latest context passed in, so that code without a translator at hand can reach it. The interface
 * map and the registry call serve the COM module.
 */
#include "DXFToKestrumFactory.h"

#include "DXFToKestrum.h"
#include "DXFToKestrumIds.h"
#include "resources/Resource.h"
#include "win/DebugOutput.h"

#include <new>

namespace
{
IOrvaneApplication* g_HostApplication = nullptr;

const win::InterfaceEntry_T<DXFToKestrumFactory> k_Interfaces[] = {
    {&IID_IUnusedDXF, &win::InterfaceOf_T<DXFToKestrumFactory, IUnusedDXF>},
    {&IID_IDXFToKestrumFactory, &win::InterfaceOf_T<DXFToKestrumFactory, IDXFToKestrumFactory>},
};
} // namespace

std::span<const win::InterfaceEntry_T<DXFToKestrumFactory>> DXFToKestrumFactory::GetInterfaceMap()
{
    return k_Interfaces;
}

HRESULT DXFToKestrumFactory::UpdateRegistry(win::ComModule& module, bool doRegister)
{
    return module.UpdateRegistryFromResource(IDR_DXFTOKESTRUMFACTORY, doRegister);
}

DXFToKestrumFactory::~DXFToKestrumFactory()
{
    OutputDebugString("DXFToKestrumFactory destructor called\n");
}

IDXFToKestrum* DXFToKestrumFactory::CreateTranslator(IEditor* editor, IDXFImportTarget* target,
                                                     IDXFHostContext* context)
{
    if (!editor || !target)
        return nullptr;
    // A call without a context keeps the application of an earlier call.
    if (context)
        g_HostApplication = context->GetApplication();
    // A failed allocation gives null, the same answer as a missing editor or target.
    return new (std::nothrow) DXFToKestrum(target, editor, context);
}

IOrvaneApplication* GetHostApplication_G()
{
    return g_HostApplication;
}
