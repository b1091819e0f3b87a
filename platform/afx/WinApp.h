// CWinApp: the framework's application object, one per program or library.
#pragma once

#include <string>

class AFX_MODULE_STATE;

class CWinApp
{
public:
    // Joins the module state current at construction: a library's static application object
    // is built while the library's own state is in force.
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // The framework's own start and end steps; derived applications call them from theirs.
    virtual bool InitInstance();
    virtual int ExitInstance();

    const std::string& GetAppName() const { return m_AppName; }
    AFX_MODULE_STATE* GetModuleState() const { return m_ModuleState; }

private:
    std::string m_AppName;
    AFX_MODULE_STATE* m_ModuleState;
};

// Lets the current module's dialogs hold controls of other components.
void AfxEnableControlContainer();
