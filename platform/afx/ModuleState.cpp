/*
 * Decides whose resources, application object and object count the framework uses. Each thread has
 * its own current state, with null standing for the program's, while the chain of library
 * resources is shared by all threads under a lock. AfxStartLibrary puts a library into the chain
 * and AfxEndLibrary takes it out, with m_Started linking the two.
 */
#include "afx/ModuleState.h"

#include "afx/WinApp.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
thread_local AFX_MODULE_STATE* t_CurrentState = nullptr;

struct ResourceChain
{
    std::mutex m_Lock;
    std::vector<HINSTANCE> m_Modules;
};

// Never destroyed: libraries leave the chain from their static destructors.
ResourceChain& Chain()
{
    static ResourceChain* chain = new ResourceChain;
    return *chain;
}
} // namespace

AFX_MODULE_STATE* AfxGetAppModuleState()
{
    // Built once, on first use, even when threads race for it, and never freed, so it remains
    // usable in static destructors.
    static AFX_MODULE_STATE* state = []
    {
        auto* s = new AFX_MODULE_STATE(false);
        s->m_InstanceHandle = win::GetModuleHandleOf(nullptr);
        s->m_ResourceHandle = s->m_InstanceHandle;
        return s;
    }();
    return state;
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    return t_CurrentState ? t_CurrentState : AfxGetAppModuleState();
}

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state)
{
    // May be null, and is returned as such: handing it back later restores the program's state.
    AFX_MODULE_STATE* previous = t_CurrentState;
    t_CurrentState = state;
    return previous;
}

HINSTANCE AfxGetInstanceHandle()
{
    return AfxGetModuleState()->m_InstanceHandle;
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetModuleState()->m_ResourceHandle;
}

CWinApp* AfxGetApp()
{
    return AfxGetModuleState()->m_App;
}

void AfxJoinResourceChain(HINSTANCE module)
{
    ResourceChain& chain = Chain();
    std::lock_guard<std::mutex> guard(chain.m_Lock);
    // A module joins once; joining again keeps its place in the search order.
    if (std::find(chain.m_Modules.begin(), chain.m_Modules.end(), module) == chain.m_Modules.end())
        chain.m_Modules.push_back(module);
}

void AfxLeaveResourceChain(HINSTANCE module)
{
    ResourceChain& chain = Chain();
    std::lock_guard<std::mutex> guard(chain.m_Lock);
    chain.m_Modules.erase(std::remove(chain.m_Modules.begin(), chain.m_Modules.end(), module),
                          chain.m_Modules.end());
}

HINSTANCE AfxFindResourceHandle(std::string_view kind, int id)
{
    // The chain is copied under the lock and searched after its release, so other threads can join
    // or leave during the lookups. A module may occur twice in the list, which costs only a
    // repeated lookup.
    std::vector<HINSTANCE> order{AfxGetResourceHandle()};
    {
        ResourceChain& chain = Chain();
        std::lock_guard<std::mutex> guard(chain.m_Lock);
        order.insert(order.end(), chain.m_Modules.begin(), chain.m_Modules.end());
    }
    order.push_back(AfxGetAppModuleState()->m_ResourceHandle);
    for (HINSTANCE module : order)
    {
        if (module && win::FindResource(module, kind, id))
            return module;
    }
    return nullptr;
}

std::optional<std::string> AfxLoadString(int id)
{
    HINSTANCE module = AfxFindResourceHandle(RT_STRING, id);
    if (!module)
        return std::nullopt;
    return win::LoadString(module, id);
}

void AfxOleLockApp()
{
    // Counts in the state current at the call, so the matching unlock has to run under the same
    // state.
    ++AfxGetModuleState()->m_ObjectCount;
}

void AfxOleUnlockApp()
{
    --AfxGetModuleState()->m_ObjectCount;
}

HRESULT AfxDllCanUnloadNow()
{
    return AfxGetModuleState()->m_ObjectCount.load() == 0 ? S_OK : S_FALSE;
}

bool AfxStartLibrary(AFX_MODULE_STATE& state, AFX_MODULE_STATE* previous)
{
    // A library without an application object counts as started.
    bool started = true;
    if (CWinApp* app = state.m_App)
    {
        started = app->InitInstance();
        if (!started)
            app->ExitInstance();
    }
    if (started)
        AfxJoinResourceChain(state.m_ResourceHandle);
    state.m_Started = started;
    // Done after a failed start too, so the caller's state is back in force either way.
    AfxSetModuleState(previous);
    return started;
}

void AfxEndLibrary(AFX_MODULE_STATE& state)
{
    // Skips a library whose start failed, and makes a second call do nothing.
    if (!state.m_Started)
        return;
    // ExitInstance has to see the library's own state; the guard restores the caller's on return.
    AFX_MAINTAIN_STATE guard(&state);
    AfxLeaveResourceChain(state.m_ResourceHandle);
    if (CWinApp* app = state.m_App)
        app->ExitInstance();
    state.m_Started = false;
}
