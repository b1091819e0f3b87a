// The library's application object, its COM module and the entries the library exports.
#include "DXFToKestrumApp.h"

#include "DXFToKestrumFactory.h"
#include "DXFToKestrumIds.h"
#include "afx/ModuleState.h"
#include "ksstrings/KsStrings.h"
#include "win/DebugOutput.h"
#include "win/DllEntries.h"
#include "win/Export.h"

namespace
{
win::ObjectMapEntry g_ObjectMap[] = {
    win::SingletonObjectEntry_T<DXFToKestrumFactory>(CLSID_DXFToKestrumFactory),
    win::k_ObjectMapEnd,
};

// The statics below are destroyed in the reverse order: the factory goes before the module
// whose lock it holds.
win::ComModule g_Module;
DXFToKestrumApp theApp;

// The factory DllGetFactoryInterface made, with the library's own reference until unload.
struct FactoryEntry
{
    ~FactoryEntry()
    {
        if (m_Factory)
            m_Factory->Release();
    }
    win::ComObject_T<DXFToKestrumFactory>* m_Factory = nullptr;
};
FactoryEntry g_FactoryEntry;
} // namespace

DXFToKestrumApp::DXFToKestrumApp() : COrvaneApp("DXFToKestrum") {}

bool DXFToKestrumApp::InitInstance()
{
    g_Module.Init(g_ObjectMap, AfxGetInstanceHandle(), &LIBID_DXFToKestrumLib);
    // The layer page hosts the host's grid control.
    AfxEnableControlContainer();
    InitKsstringsDLL(0);
    // The framework's own step: COrvaneApp's start-up is the host program's, not a plug-in's.
    return CWinApp::InitInstance();
}

int DXFToKestrumApp::ExitInstance()
{
    OutputDebugString("DXFToKestrumApp ExitInstance\n");
    g_Module.Term();
    return CWinApp::ExitInstance();
}

WIN_EXPORT IUnknown* DllGetFactoryInterface(REFIID iid)
{
    if (!g_FactoryEntry.m_Factory)
    {
        auto* factory = win::ComObject_T<DXFToKestrumFactory>::Create(g_Module);
        if (!factory)
            return nullptr;
        factory->AddRef();
        g_FactoryEntry.m_Factory = factory;
    }
    void* served = nullptr;
    if (FAILED(g_FactoryEntry.m_Factory->QueryInterface(iid, &served)))
        return nullptr;
    return static_cast<IUnknown*>(served);
}

WIN_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return g_Module.GetClassObject(clsid, iid, object);
}

WIN_EXPORT HRESULT DllCanUnloadNow()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return AfxDllCanUnloadNow() == S_OK && g_Module.GetLockCount() == 0 ? S_OK : S_FALSE;
}

WIN_EXPORT HRESULT DllRegisterServer()
{
    return g_Module.RegisterServer(true);
}

WIN_EXPORT HRESULT DllUnregisterServer()
{
    OutputDebugString("DXFToKestrumApp UnregisterServer\n");
    g_Module.UnregisterServer(true);
    return S_OK;
}
