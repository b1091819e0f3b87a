// The framework's library start-up, built into each library that has an application object.
//
// Order on load: the library's module state is built first and made current (the raw start-up),
// then the library's other static objects in link order (the application object among them,
// which joins that state), and last the start-up object, which runs the application's
// InitInstance. On unload the start-up object goes first, running ExitInstance before any
// other static object is destroyed. The start-up object is therefore linked last: add this
// unit after every other source of the library.
#include "afx/ModuleState.h"
#include "win/Export.h"

namespace
{
struct LibraryState
{
    LibraryState() : m_State(true)
    {
        m_State.m_InstanceHandle = win::GetModuleHandleOf(this);
        m_State.m_ResourceHandle = m_State.m_InstanceHandle;
        m_Previous = AfxSetModuleState(&m_State);
    }

    AFX_MODULE_STATE m_State;
    AFX_MODULE_STATE* m_Previous;
};

LibraryState s_Library __attribute__((init_priority(101)));

struct LibraryStartup
{
    LibraryStartup() { AfxStartLibrary(s_Library.m_State, s_Library.m_Previous); }
    ~LibraryStartup() { AfxEndLibrary(s_Library.m_State); }
};

LibraryStartup s_Startup;
} // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    return &s_Library.m_State;
}

// Asked by the loader right after loading: 0 means the start-up failed and the library must
// be unloaded again.
WIN_EXPORT int DllStartupSucceeded()
{
    return s_Library.m_State.m_Started ? 1 : 0;
}
