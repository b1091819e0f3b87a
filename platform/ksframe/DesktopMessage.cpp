/*
 * Carries one message's severity, source and texts, and turns its id into the text shown. The
 * constructor only stores its parameters: it registers neither the element name nor the detail as
 * a format argument, and it keeps the object pointers without owning them.
 */
#include "ksframe/DesktopMessage.h"

#include "ksstrings/KsStrings.h"

DesktopMessage::DesktopMessage(int severity, int category, int id, int helpContext,
                               IProject* project, IDesignEditorInstance* designInstance,
                               IEditor* editor, IModule* module, int elementType,
                               const AString& elementName, const AString& location,
                               const AString& detail)
    : m_Severity(severity), m_Category(category), m_Id(id), m_HelpContext(helpContext),
      m_Project(project), m_DesignInstance(designInstance), m_Editor(editor), m_Module(module),
      m_ElementType(elementType), m_ElementName(elementName), m_Location(location), m_Detail(detail)
{
}

AString DesktopMessage::GetText() const
{
    const AString format = GetUIString(m_Id);
    // An id without text falls back to the bare pattern "%1", which leaves just the first
    // argument.
    return Format(format.IsEmpty() ? AString("%1") : format);
}
