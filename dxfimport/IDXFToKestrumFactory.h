// The factory's interfaces: IDXFToKestrumFactory, which makes translators, and IUnusedDXF.
#pragma once

#include "DXFHostInterfaces.h"
#include "IDXFToKestrum.h"
#include "win/Unknown.h"

// The class's automation interface; it has no operations of its own.
class IUnusedDXF : public IUnknown
{
protected:
    ~IUnusedDXF() = default;
};

class IDXFToKestrumFactory : public IUnknown
{
public:
    // A new translator for the editor and import target, owned by the caller; null when the
    // editor or the target is null.
    virtual IDXFToKestrum* CreateTranslator(IEditor* editor, IDXFImportTarget* target,
                                            IDXFHostContext* context) = 0;

protected:
    ~IDXFToKestrumFactory() = default;
};

// The library's entry: the factory's interface for `iid`, with a reference for the caller,
// or null when the factory does not serve it.
extern "C" IUnknown* DllGetFactoryInterface(REFIID iid);
using DllGetFactoryInterfaceEntry = IUnknown* (*)(REFIID iid);
