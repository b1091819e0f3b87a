// Host objects for the plug-in's tests: they record what the plug-in asks of them.
#pragma once

#include "afx/ModuleState.h"
#include "dxfimport/DXFHostInterfaces.h"
#include "ksframe/DesktopMessage.h"
#include "ksframe/OrvaneCommandContext.h"

#include <optional>
#include <string>
#include <vector>

namespace kstest
{
struct PostedMessage
{
    int m_Severity;
    int m_Category;
    int m_Id;
    int m_HelpContext;
    IProject* m_Project;
    int m_ElementType;
    std::size_t m_ArgCount;
    std::string m_Text;         // UTF-8
    HINSTANCE m_ResourceHandle; // whose resources were in force while posting
};

class FakeMessageManager : public IMessageManager
{
public:
    void Post(DesktopMessage& message) override
    {
        m_Posted.push_back({message.GetSeverity(), message.GetCategory(), message.GetId(),
                            message.GetHelpContext(), message.GetProject(),
                            message.GetElementType(), message.GetArgCount(),
                            message.GetText().ToUtf8(), AfxGetResourceHandle()});
    }
    std::vector<PostedMessage> m_Posted;
};

class FakeDesktop : public IDesktop
{
public:
    void Refresh(OrvaneCommandContext& context) override
    {
        ++m_Refreshes;
        m_LastProject = context.GetProject();
    }
    int m_Refreshes = 0;
    IProject* m_LastProject = nullptr;
};

class FakeApplication : public IOrvaneApplication
{
public:
    IMessageManager* GetMessageManager() override { return &m_Messages; }
    void GetKitDirectory(AString& directory) override
    {
        ++m_KitDirectoryAsked;
        directory = AString::FromUtf8(m_KitDirectory);
    }
    IDesktop* GetDesktop() override { return &m_Desktop; }

    FakeMessageManager m_Messages;
    FakeDesktop m_Desktop;
    std::string m_KitDirectory = KS_KIT_DIR;
    int m_KitDirectoryAsked = 0;
};

class FakeProject : public IProject
{
};

class FakeEditor : public IEditor
{
};

class FakeDesign : public IDesign
{
};

class FakeLayer : public IDXFImportLayer
{
};

// The design's layers by name.
class FakeLayers : public IDXFImportLayers
{
public:
    IDXFImportLayer* FindLayer(const AString& name) override
    {
        for (const AString& layer : m_Names)
            if (layer == name)
                return &m_Layer;
        return nullptr;
    }
    std::vector<AString> m_Names;
    FakeLayer m_Layer;
};

class FakePicker : public IDXFLayerPicker
{
public:
    void GetName(AString& name) override { name = m_Name; }
    AString m_Name;
};

// Services whose entry 40501 exists when `m_HasEntry`, answering every query with `m_Answer`.
class FakeServices : public IDXFServices, public IDXFSubService, public IDXFServiceEntry
{
public:
    IDXFSubService* GetSubService() override { return this; }
    IDXFServiceEntry* FindEntry(int entry) override
    {
        m_EntriesAsked.push_back(entry);
        return m_HasEntry ? this : nullptr;
    }
    bool Query(int query) override
    {
        m_QueriesAsked.push_back(query);
        return m_Answer;
    }
    bool m_HasEntry = false;
    bool m_Answer = false;
    std::vector<int> m_EntriesAsked;
    std::vector<int> m_QueriesAsked;
};

class FakeTarget : public IDXFImportTarget
{
public:
    // The picker answers `m_PickedName` while one is set; otherwise the user cancels it.
    IDXFLayerPicker* PickLayer(int mode) override
    {
        m_PickModes.push_back(mode);
        if (!m_PickedName)
            return nullptr;
        m_Picker.m_Name = *m_PickedName;
        return &m_Picker;
    }
    IDXFServices* GetServices() override { return &m_Services; }
    bool HidesLayerColumns() override { return m_HidesLayerColumns; }

    std::optional<AString> m_PickedName;
    FakePicker m_Picker;
    std::vector<int> m_PickModes;
    FakeServices m_Services;
    bool m_HidesLayerColumns = false;
};

class FakeContext : public IDXFHostContext
{
public:
    explicit FakeContext(IOrvaneApplication* application) : m_Application(application) {}
    IOrvaneApplication* GetApplication() override
    {
        ++m_ApplicationAsked;
        return m_Application;
    }
    IProject* GetProject() override { return &m_Project; }

    IOrvaneApplication* m_Application;
    FakeProject m_Project;
    int m_ApplicationAsked = 0;
};
} // namespace kstest
