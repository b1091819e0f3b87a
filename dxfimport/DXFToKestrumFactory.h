// DXFToKestrumFactory: the COM object from which the host creates translators.
#pragma once

#include "IDXFToKestrumFactory.h"
#include "win/ComObject.h"

#include <span>

class DXFToKestrumFactory : public IUnusedDXF, public IDXFToKestrumFactory
{
public:
    static std::span<const win::InterfaceEntry_T<DXFToKestrumFactory>> GetInterfaceMap();
    // Runs the class's registration script.
    static HRESULT UpdateRegistry(win::ComModule& module, bool doRegister);

    IDXFToKestrum* CreateTranslator(IEditor* editor, IDXFImportTarget* target,
                                    IDXFHostContext* context) override;

protected:
    DXFToKestrumFactory() = default;
    ~DXFToKestrumFactory();
};

// The host application that the last translator's context named; messages reach the host's
// message manager through it. Null before the first translator with a context.
IOrvaneApplication* GetHostApplication_G();
