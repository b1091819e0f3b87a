/*
 * Runs a modal sheet that shows one page at a time. SetActivePage switches pages: the old page
 * moves its data into members and may refuse, the new one builds its controls on first use, and
 * only then does m_Active change. DoModal resets that state, OnInitDialog activates the start
 * page, and OnOK or OnCancel tells the built pages before the sheet ends. Pages are held as plain
 * pointers, so they must outlive the sheet's use of them.
 */
#include "afx/PropertySheet.h"

#include "afx/Controls.h"

CPropertyPage::CPropertyPage(int templateId) : CDialog(templateId) {}

CPropertySheet* CPropertyPage::GetSheet() const
{
    return dynamic_cast<CPropertySheet*>(GetParent());
}

bool CPropertyPage::OnSetActive()
{
    return true;
}

bool CPropertyPage::OnKillActive()
{
    return UpdateData(true);
}

// Empty because OnKillActive has already moved the data and the sheet ends the dialog.
void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

namespace
{
DialogTemplate SheetTemplate(const std::string& caption)
{
    DialogTemplate t;
    t.m_Caption = caption;
    return t;
}
} // namespace

CPropertySheet::CPropertySheet(const std::string& caption, CWnd* parent, int selectPage)
    : CDialog(SheetTemplate(caption), parent), m_StartPage(selectPage)
{
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    page->Attach(this, 0, page->GetWindowRect());
    m_Pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    // m_Active is -1 while no page is active, and GetActivePage relies on this range check to
    // return null then.
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_Pages[static_cast<std::size_t>(index)];
}

bool CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return false;
    // Choosing the shown page again must not run OnKillActive, which could refuse.
    if (index == m_Active)
        return true;
    if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return false;
    if (!page->Create())
        return false;
    m_Active = index;
    page->OnSetActive();
    UpdateHelpButton();
    return true;
}

int CPropertySheet::DoModal()
{
    for (CPropertyPage* page : m_Pages)
        page->DestroyControls();
    // With an old index equal to m_StartPage, SetActivePage would return early and not rebuild the
    // controls destroyed above.
    m_Active = -1;
    return CDialog::DoModal();
}

bool CPropertySheet::OnInitDialog()
{
    // Fails for a sheet without pages or a start index out of range; the run then ends with -1.
    if (!SetActivePage(m_StartPage))
        EndDialog(-1);
    return true;
}

void CPropertySheet::OnOK()
{
    if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return;
    // Pages not visited in this run have no controls, so they are passed over.
    for (CPropertyPage* page : m_Pages)
        if (page->IsCreated())
            page->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : m_Pages)
        if (page->IsCreated())
            page->OnCancel();
    EndDialog(IDCANCEL);
}

bool CPropertySheet::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return false;
    switch (id)
    {
    case IDOK:
        OnOK();
        return true;
    case IDCANCEL:
        OnCancel();
        return true;
    case ID_APPLY_NOW:
        if (CPropertyPage* active = GetActivePage())
            active->OnKillActive();
        return true;
    case IDHELP:
        return true;
    default:
        return false;
    }
}

CWnd* CPropertySheet::FindUserControl(int id) const
{
    // The sheet's own buttons win over a page control with the same id.
    if (CWnd* button = GetDlgItem(id))
        return button;
    CPropertyPage* active = GetActivePage();
    return active ? active->GetDlgItem(id) : nullptr;
}

bool CPropertySheet::CreateControls()
{
    for (CPropertyPage* page : m_Pages)
        if (!page->HasTemplate())
            return false;
    struct Button
    {
        int m_Id;
        const char* m_Text;
        bool m_Shown;
    };
    // The default flags are 0x200: 0x200 & 0x80 is 0, so Apply is shown, and so is Help.
    const Button buttons[] = {{IDOK, "OK", true},
                              {IDCANCEL, "Cancel", true},
                              {ID_APPLY_NOW, "Apply", (m_psh.dwFlags & PSH_NOAPPLYNOW) == 0},
                              {IDHELP, "Help", (m_psh.dwFlags & PSH_HASHELP) != 0}};
    for (const Button& b : buttons)
    {
        if (!b.m_Shown)
            continue;
        auto button = std::make_unique<CButton>(CButton::Kind::k_Push, false);
        button->Attach(this, b.m_Id, CRect());
        button->SetWindowText(b.m_Text);
        AddControl(std::move(button));
    }
    return true;
}

void CPropertySheet::UpdateHelpButton()
{
    CPropertyPage* active = GetActivePage();
    if (CWnd* help = GetDlgItem(IDHELP))
        help->EnableWindow(active && (active->m_psp.dwFlags & PSP_HASHELP) != 0);
}
