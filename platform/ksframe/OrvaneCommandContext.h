// OrvaneCommandContext: where a command or a refresh applies: project, editor, design and name.
#pragma once

#include "kscore/AString.h"
#include "ksframe/HostInterfaces.h"

// Bundles the place a command or refresh applies to, fixed at construction. The pointers are
// neither checked nor owned, so the objects they name must outlive their use through the context.
class OrvaneCommandContext
{
public:
    // The editor comes before the design instance here, the reverse of OrvaneCommand's
    // constructor.
    OrvaneCommandContext(IProject* project, IEditor* editor, IDesignEditorInstance* designInstance,
                         const AString& name)
        : m_Project(project), m_Editor(editor), m_DesignInstance(designInstance), m_Name(name)
    {
    }

    IProject* GetProject() const { return m_Project; }
    IEditor* GetEditor() const { return m_Editor; }
    IDesignEditorInstance* GetDesignInstance() const { return m_DesignInstance; }
    const AString& GetName() const { return m_Name; }

private:
    IProject* m_Project;
    IEditor* m_Editor;
    IDesignEditorInstance* m_DesignInstance;
    AString m_Name;
};
