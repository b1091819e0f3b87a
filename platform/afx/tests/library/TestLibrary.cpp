// A library with an application object, for the start-up and shutdown tests.
#include "afx/ModuleState.h"
#include "afx/WinApp.h"
#include "win/DebugOutput.h"
#include "win/Export.h"

namespace
{
// Writes a line when a static is built and another when it is destroyed; the first also tells
// whether the library's own state was current at that moment.
struct Noted
{
    explicit Noted(const char* name) : m_Name(name)
    {
        OutputDebugString(AfxGetModuleState() == AfxGetStaticModuleState() ? "built in own state "
                                                                           : "built elsewhere ");
        OutputDebugString(m_Name);
        OutputDebugString("\n");
    }
    ~Noted()
    {
        OutputDebugString("gone ");
        OutputDebugString(m_Name);
        OutputDebugString("\n");
    }
    // Kept as a pointer and read again in the destructor, so the text must outlive the object; the
    // string literals used here do.
    const char* m_Name;
};

// The order of s_Before, s_App and s_After in this source fixes their construction order, which
// the tests compare.
Noted s_Before("before");

class TestApp : public CWinApp
{
public:
    TestApp() : CWinApp("TestApp") {}
    bool InitInstance() override
    {
        OutputDebugString(AfxGetApp() == this ? "InitInstance in own state\n"
                                              : "InitInstance elsewhere\n");
        // With TEST_LIBRARY_STARTS at 0 the base call is skipped and the result is false, which
        // makes the load fail.
        return TEST_LIBRARY_STARTS != 0 && CWinApp::InitInstance();
    }
    int ExitInstance() override
    {
        OutputDebugString("ExitInstance\n");
        return CWinApp::ExitInstance();
    }
};

TestApp s_App;
Noted s_After("after");
} // namespace

WIN_EXPORT int TestLibraryIsCurrent()
{
    return AfxGetModuleState() == AfxGetStaticModuleState() ? 1 : 0;
}
