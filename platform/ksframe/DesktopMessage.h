// DesktopMessage: one message to the user, with where it comes from and its arguments.
#pragma once

#include "kscore/AString.h"
#include "ksframe/HostInterfaces.h"
#include "ksframe/UIArgumentManager.h"

class DesktopMessage : public UIArgumentManager
{
public:
    DesktopMessage(int severity, int category, int id, int helpContext, IProject* project,
                   IDesignEditorInstance* designInstance, IEditor* editor, IModule* module,
                   int elementType, const AString& elementName, const AString& location,
                   const AString& detail);

    int GetSeverity() const { return m_Severity; }
    int GetCategory() const { return m_Category; }
    int GetId() const { return m_Id; }
    int GetHelpContext() const { return m_HelpContext; }
    IProject* GetProject() const { return m_Project; }
    IDesignEditorInstance* GetDesignInstance() const { return m_DesignInstance; }
    IEditor* GetEditor() const { return m_Editor; }
    IModule* GetModule() const { return m_Module; }
    int GetElementType() const { return m_ElementType; }
    const AString& GetElementName() const { return m_ElementName; }
    const AString& GetLocation() const { return m_Location; }
    const AString& GetDetail() const { return m_Detail; }

    // The host's text for the message's id with the arguments filled in; a message whose id
    // has no text shows its first argument.
    AString GetText() const;

private:
    int m_Severity;
    int m_Category;
    int m_Id;
    int m_HelpContext;
    IProject* m_Project;
    IDesignEditorInstance* m_DesignInstance;
    IEditor* m_Editor;
    IModule* m_Module;
    int m_ElementType;
    AString m_ElementName;
    AString m_Location;
    AString m_Detail;
};
