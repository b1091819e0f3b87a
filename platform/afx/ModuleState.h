// Module state: whose application object and resources the framework works with, and its switch.
#pragma once

#include "win/HResult.h"
#include "win/Resources.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

class CWinApp;

// One per program and one per library that has its own resources. The framework finds
// resources, the application object and the object count through the current one.
class AFX_MODULE_STATE
{
public:
    explicit AFX_MODULE_STATE(bool isLibrary) : m_IsLibrary(isLibrary) {}
    AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
    AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

    HINSTANCE m_InstanceHandle = nullptr;
    HINSTANCE m_ResourceHandle = nullptr; // searched first for this module's resources
    CWinApp* m_App = nullptr;             // the application object built in this state
    bool m_IsLibrary;
    bool m_ControlContainerEnabled = false;
    bool m_Started = false;             // the library start-up has run and succeeded
    std::atomic<long> m_ObjectCount{0}; // objects handed out that keep the module loaded
};

// The state in force on this thread: the program's own unless a library switched to its own.
AFX_MODULE_STATE* AfxGetModuleState();
// The program's own state.
AFX_MODULE_STATE* AfxGetAppModuleState();
// Makes `state` current (null: the program's own) and returns the previous one.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);

// The calling library's own state. Each library gets its own copy of this function from the
// framework's library start-up unit, so it is never shared between modules.
__attribute__((visibility("hidden"))) AFX_MODULE_STATE* AfxGetStaticModuleState();

// Switches to a module state for the life of the guard.
class AFX_MAINTAIN_STATE
{
public:
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state) : m_Previous(AfxSetModuleState(state)) {}
    ~AFX_MAINTAIN_STATE() { AfxSetModuleState(m_Previous); }
    AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
    AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

private:
    AFX_MODULE_STATE* m_Previous;
};

#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE afxManagedState_(state)

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
CWinApp* AfxGetApp();

// The resource chain: libraries whose resources are found after the current module's.
void AfxJoinResourceChain(HINSTANCE module);
void AfxLeaveResourceChain(HINSTANCE module);

// The module that holds a resource: the current state's resources first, then the chain in
// joining order, then the program's; null when none has it.
HINSTANCE AfxFindResourceHandle(std::string_view kind, int id);
std::optional<std::string> AfxLoadString(int id);

// The object count of the current module state, and whether the module may be unloaded by it
// (S_OK when no object keeps it, else S_FALSE).
void AfxOleLockApp();
void AfxOleUnlockApp();
HRESULT AfxDllCanUnloadNow();

// The library start-up and shutdown that each library's start-up unit runs: with the library's
// state current since the raw start-up (`previous` is the state it replaced), start-up runs
// the application's InitInstance (its ExitInstance when that fails), joins the resource chain
// on success and switches back; shutdown leaves the chain and runs ExitInstance in the
// library's state. Start-up gives whether the library may stay loaded.
bool AfxStartLibrary(AFX_MODULE_STATE& state, AFX_MODULE_STATE* previous);
void AfxEndLibrary(AFX_MODULE_STATE& state);
