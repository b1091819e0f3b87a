/*
 * Opens a drawing into an AcadModel that the translator owns, and reports the model's errors
 * through the host. The constructor first initialises units and values with the host's
 * application; OpenDrawing then stores its arguments and builds the model. ReportModelError turns
 * a model error into a desktop message and so into OpenDrawing's result. Without a host context no
 * message is posted, but the error is still returned.
 */
#include "DXFToKestrum.h"

#include "AcadModel.h"
#include "DXFToKestrumFactory.h"
#include "afx/ModuleState.h"
#include "afx/WaitCursor.h"
#include "kscore/Units.h"
#include "kscore/Value.h"
#include "ksframe/DesktopMessage.h"
#include "ksframe/MessageManagerStrings.h"
#include "ksframe/OrvaneCommandContext.h"

#include <memory>

namespace
{
// How messages of the plug-in are filed with the host.
constexpr int k_MessageSeverity = 1;
constexpr int k_MessageCategory = 0;
constexpr int k_MessageHelpContext = 9000;
constexpr int k_MessageElementType = 6;
} // namespace

DXFToKestrum::DXFToKestrum(IDXFImportTarget* target, IEditor* editor, IDXFHostContext* context)
    : m_Context(context), m_Target(target), m_Editor(editor)
{
    if (m_Context)
    {
        IOrvaneApplication* application = m_Context->GetApplication();
        Units::InitializeUnits(application);
        Value::InitializeValues(application);
    }
}

DXFToKestrum::~DXFToKestrum()
{
    delete m_Model;
}

// Returns 0 on success, -1 when the file does not exist and -2 when the model reports an error.
// After -2 the failed model stays in m_Model.
int DXFToKestrum::OpenDrawing(IProject* project, IDesign* design, const LongFileName& file)
{
    m_Project = project;
    m_Design = design;
    m_FileName = file;
    AString kitDirectory(".");
    if (!m_FileName.Exists())
        return -1;
    if (m_Context)
    {
        if (IOrvaneApplication* application = m_Context->GetApplication())
            application->GetKitDirectory(kitDirectory);
    }
    CWaitCursor wait;
    // The kit opens the very name that Exists checked.
    const std::string path = m_FileName.GetFileSystemPath();
    const std::string directory = LongFileName(kitDirectory).GetFileSystemPath();
    auto model = std::make_unique<AcadModel>(path.c_str(), directory.c_str());
    // The new model is complete before the old one goes, so an exception from its constructor
    // leaves m_Model pointing at a live object.
    delete m_Model;
    m_Model = model.release();
    return ReportModelError() ? -2 : 0;
}

void DXFToKestrum::PostDesktopMessage(int id, const AString& text)
{
    if (!m_Context)
        return;
    // Makes this module's MFC state current until the function returns, as code entered from a
    // host needs before it uses MFC resources.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    IProject* project = m_Context->GetProject();
    const AString& none = MessageManagerStrings::kNullStr;
    DesktopMessage message(k_MessageSeverity, k_MessageCategory, id, k_MessageHelpContext, project,
                           nullptr, nullptr, nullptr, k_MessageElementType, none, none, none);
    message.AddArg(text, UIArgumentManager::k_Text);
    if (IOrvaneApplication* host = GetHostApplication_G())
    {
        if (IMessageManager* messages = host->GetMessageManager())
            messages->Post(message);
    }
    OrvaneCommandContext refresh(project, nullptr, nullptr, AString());
    if (IOrvaneApplication* application = m_Context->GetApplication())
    {
        if (IDesktop* desktop = application->GetDesktop())
            desktop->Refresh(refresh);
    }
}

bool DXFToKestrum::ReportModelError()
{
    if (!m_Model || !m_Model->HasError())
        return false;
    PostDesktopMessage(k_DXFMessageId, m_Model->GetErrorMessage());
    return true;
}
