/*
 * Builds a dialog's controls from its template, runs the dialog through the front end and gives
 * its result. DoModal drops the controls of an earlier run, Create builds new ones and calls
 * OnInitDialog, which writes the members into them, and the loop runs until EndDialog has set
 * m_Ended. OnOK reads the controls back and ends the dialog only when the whole exchange
 * succeeded; OnCancel ends it without reading. The controls are kept in template order, which is
 * what defines the radio groups. Control classes not built in here come from a registry of
 * factories that all dialogs share.
 */
#include "afx/Dialog.h"

#include "afx/Controls.h"
#include "afx/DataExchange.h"
#include "afx/FrontEnd.h"

#include <map>
#include <mutex>

namespace
{
struct ControlClasses
{
    std::mutex m_Lock;
    std::map<std::string, ControlFactory> m_Factories;
};

// Never destroyed: components register from their static objects, in any order.
ControlClasses& Classes()
{
    static ControlClasses* classes = new ControlClasses;
    return *classes;
}

ControlFactory FindControlClass(const std::string& name)
{
    ControlClasses& c = Classes();
    // Held for the lookup only: MakeControl calls the factory after the lock is released, so a
    // factory may itself register a class without a deadlock.
    std::lock_guard<std::mutex> guard(c.m_Lock);
    const auto found = c.m_Factories.find(name);
    return found == c.m_Factories.end() ? nullptr : found->second;
}

bool IsOneOf(const std::string& statement, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (statement == name)
            return true;
    return false;
}

std::unique_ptr<CWnd> MakeButton(const ControlTemplate& t)
{
    const bool group = t.HasStyle("WS_GROUP");
    const bool check = IsOneOf(t.m_Statement, {"AUTOCHECKBOX", "CHECKBOX"}) ||
                       t.HasStyle("BS_AUTOCHECKBOX") || t.HasStyle("BS_CHECKBOX");
    const bool radio = IsOneOf(t.m_Statement, {"AUTORADIOBUTTON", "RADIOBUTTON"}) ||
                       t.HasStyle("BS_AUTORADIOBUTTON") || t.HasStyle("BS_RADIOBUTTON");
    // A check box style wins over a radio style, and a button with neither is a push button.
    const CButton::Kind kind = check   ? CButton::Kind::k_CheckBox
                               : radio ? CButton::Kind::k_Radio
                                       : CButton::Kind::k_Push;
    return std::make_unique<CButton>(kind, group);
}

// The control a template line describes; null for an unknown class.
std::unique_ptr<CWnd> MakeControl(const ControlTemplate& t)
{
    const std::string& s = t.m_Statement;
    const std::string& c = t.m_Class;
    if (IsOneOf(s, {"LTEXT", "RTEXT", "CTEXT", "GROUPBOX"}) || (s == "CONTROL" && c == "Static"))
        return std::make_unique<CStatic>();
    if (s == "EDITTEXT" || (s == "CONTROL" && c == "Edit"))
        return std::make_unique<CEdit>(t.HasStyle("ES_READONLY"), t.HasStyle("ES_NUMBER"));
    if (s == "COMBOBOX" || (s == "CONTROL" && c == "ComboBox"))
        return std::make_unique<CComboBox>(t.HasStyle("CBS_DROPDOWNLIST"), t.HasStyle("CBS_SORT"));
    // Any statement but CONTROL that was not matched above ends up as a button, so only a CONTROL
    // can give null. The built-in classes are tested before the registry, so a factory registered
    // as "Edit" or "Button" is not used.
    if (s != "CONTROL" || c == "Button")
        return MakeButton(t);
    if (ControlFactory factory = FindControlClass(c))
        return factory();
    return nullptr;
}
} // namespace

void AfxRegisterControlClass(const std::string& className, ControlFactory factory)
{
    ControlClasses& c = Classes();
    std::lock_guard<std::mutex> guard(c.m_Lock);
    // Registering a name again replaces its factory for controls built from then on.
    c.m_Factories[className] = factory;
}

CDialog::CDialog(int templateId, CWnd* parent) : m_Template(AfxLoadDialogTemplate(templateId))
{
    // A template that was not found still gives a usable object, with an empty rectangle;
    // CreateControls then refuses it and DoModal returns -1.
    Attach(parent, 0, m_Template ? m_Template->m_Rect : CRect());
    if (m_Template)
        CWnd::SetWindowText(m_Template->m_Caption);
}

CDialog::CDialog(DialogTemplate dialogTemplate, CWnd* parent)
    : m_Template(std::move(dialogTemplate))
{
    // Reads m_Template because the parameter has already been moved from.
    Attach(parent, 0, m_Template->m_Rect);
    CWnd::SetWindowText(m_Template->m_Caption);
}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    // Also clears m_Created, so that Create builds fresh controls and OnInitDialog runs again on
    // each call. The end state is reset before Create because OnInitDialog may already end the
    // dialog.
    DestroyControls();
    m_Ended = false;
    m_Result = 0;
    CFrontEnd* frontEnd = AfxGetFrontEnd();
    if (!frontEnd || !Create())
        return -1;
    // When OnInitDialog has called EndDialog, the loop is skipped and that result is returned.
    if (!m_Ended)
        frontEnd->RunModalLoop(*this);
    // A loop that returned without ending the dialog counts as a cancel.
    if (!m_Ended)
        EndDialog(IDCANCEL);
    return m_Result;
}

void CDialog::EndDialog(int result)
{
    // Only records the end; the controls live on, and it is the modal loop that has to notice
    // IsEnded.
    m_Ended = true;
    m_Result = result;
}

bool CDialog::UpdateData(bool saveAndValidate)
{
    // A new exchange for each call, so an earlier failure does not block the next try.
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.HasFailed();
}

CWnd* CDialog::GetDlgItem(int id) const
{
    for (const auto& control : m_Controls)
        if (control->GetDlgCtrlID() == id)
            return control.get();
    return nullptr;
}

std::vector<CButton*> CDialog::GetRadioGroup(int firstId) const
{
    std::vector<CButton*> group;
    bool inGroup = false;
    for (const auto& control : m_Controls)
    {
        auto* radio = dynamic_cast<CButton*>(control.get());
        const bool isRadio = radio && radio->GetKind() == CButton::Kind::k_Radio;
        // Skips controls up to the radio button firstId, which need not carry the group style
        // itself. The group then runs to the next control that is no radio button or that starts a
        // group: for radios 10, 11, 12 and an edit box, firstId 10 gives three buttons and 11
        // gives two. It is empty when firstId is no radio button.
        if (!inGroup)
        {
            inGroup = isRadio && radio->GetDlgCtrlID() == firstId;
            if (inGroup)
                group.push_back(radio);
            continue;
        }
        if (!isRadio || radio->StartsGroup())
            break;
        group.push_back(radio);
    }
    return group;
}

void CDialog::CheckRadioInGroup(const CButton& button)
{
    // Groups run from a radio button that starts one (or follows another control) to the
    // next such button.
    std::vector<CButton*> group;
    bool found = false;
    for (const auto& control : m_Controls)
    {
        auto* radio = dynamic_cast<CButton*>(control.get());
        const bool isRadio = radio && radio->GetKind() == CButton::Kind::k_Radio;
        if (!isRadio || radio->StartsGroup() || group.empty())
        {
            // At a boundary the run collected so far is either the one with the button, and the
            // search is over, or is thrown away. With groups 1-2 and 3-4 and button 4, the run 1-2
            // is dropped at 3 and 3-4 remains.
            if (found)
                break;
            group.clear();
        }
        if (!isRadio)
            continue;
        group.push_back(radio);
        found = found || radio == &button;
    }
    for (CButton* radio : group)
        radio->SetCheck(radio == &button ? BST_CHECKED : BST_UNCHECKED);
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    // After a failed exchange the dialog stays open, so the user can correct the value.
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

bool CDialog::OnCommand(int id, int code)
{
    if (code != BN_CLICKED || (id != IDOK && id != IDCANCEL))
        return false;
    if (id == IDOK)
        OnOK();
    else
        OnCancel();
    return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::CreateControls()
{
    if (!m_Template)
        return false;
    for (const ControlTemplate& t : m_Template->m_Controls)
    {
        std::unique_ptr<CWnd> control = MakeControl(t);
        if (!control)
            return false;
        control->Attach(this, t.m_Id, t.m_Rect);
        // Edits and combo boxes do not take the template's text; their content comes from
        // initialisation data and data exchange.
        if (!dynamic_cast<CComboBox*>(control.get()) && !dynamic_cast<CEdit*>(control.get()))
            control->SetWindowText(t.m_Text);
        if (t.HasStyle("WS_DISABLED"))
            control->EnableWindow(false);
        if (t.HasStyle("NOT WS_VISIBLE"))
            control->ShowWindow(SW_HIDE);
        const auto init = m_Template->m_InitData.find(t.m_Id);
        // A control that refuses its initialisation data fails the whole dialog, as an unknown
        // class does.
        if (init != m_Template->m_InitData.end() && !control->SetInitData(init->second))
            return false;
        AddControl(std::move(control));
    }
    return true;
}

void CDialog::AddControl(std::unique_ptr<CWnd> control)
{
    // Appending keeps template order, on which the radio groups depend.
    m_Controls.push_back(std::move(control));
}

void CDialog::DestroyControls()
{
    ClearFocusRequest();
    m_Controls.clear();
    m_Created = false;
}

bool CDialog::Create()
{
    if (m_Created)
        return true;
    if (!CreateControls())
    {
        // Removes the controls built before the failure, so a later call starts from nothing.
        DestroyControls();
        return false;
    }
    // Set before OnInitDialog, so a call of Create from an override returns at once and does not
    // build a second set.
    m_Created = true;
    OnInitDialog();
    return true;
}
