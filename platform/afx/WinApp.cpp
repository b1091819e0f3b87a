/*
 * Enters the application object in its module state, and gives default start and end steps that
 * report success.
 */
#include "afx/WinApp.h"

#include "afx/ModuleState.h"

CWinApp::CWinApp(const char* appName)
    : m_AppName(appName ? appName : ""), m_ModuleState(AfxGetModuleState())
{
    m_ModuleState->m_App = this;
}

CWinApp::~CWinApp()
{
    // Another application object may have taken the place since; it must stay.
    if (m_ModuleState->m_App == this)
        m_ModuleState->m_App = nullptr;
}

bool CWinApp::InitInstance()
{
    return true;
}

int CWinApp::ExitInstance()
{
    return 0;
}

void AfxEnableControlContainer()
{
    AfxGetModuleState()->m_ControlContainerEnabled = true;
}
