// The host application: its message manager, desktop, kit directory and the open project.
#pragma once

#include "Desktop.h"
#include "MessageManager.h"
#include "afx/WinApp.h"
#include "dxfimport/DXFHostInterfaces.h"

#include <string>

namespace kestrum
{
class Project : public IProject
{
public:
    explicit Project(std::string name) : m_Name(std::move(name)) {}
    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
};

class Editor : public IEditor
{
};

// The program's application object in the framework, and the host application of plug-ins.
class HostApplication : public CWinApp, public IOrvaneApplication
{
public:
    // `kitDirectory`: where the drawing kit's data file is installed (UTF-8).
    // `showMessageIds`: messages on standard error carry their id in front.
    HostApplication(std::string kitDirectory, bool showMessageIds);

    IMessageManager* GetMessageManager() override { return &m_Messages; }
    void GetKitDirectory(AString& directory) override;
    IDesktop* GetDesktop() override { return &m_Desktop; }

    MessageManager& GetMessages() { return m_Messages; }
    Desktop& GetDesktopWindow() { return m_Desktop; }
    Project& GetProject() { return m_Project; }

private:
    MessageManager m_Messages;
    Desktop m_Desktop;
    std::string m_KitDirectory;
    Project m_Project;
};

// What the host hands each translator: the application and the current project.
class HostContext : public IDXFHostContext
{
public:
    explicit HostContext(HostApplication& application) : m_Application(application) {}

    IOrvaneApplication* GetApplication() override { return &m_Application; }
    IProject* GetProject() override { return &m_Application.GetProject(); }

private:
    HostApplication& m_Application;
};
} // namespace kestrum
