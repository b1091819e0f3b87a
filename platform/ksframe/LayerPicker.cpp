/*
 * Runs a modal dialog with one editable combo box of layer names. OnInitDialog fills the list,
 * OnOK pulls the entry into m_Name through DoDataExchange, and GetName converts it back for the
 * caller.
 */
#include "ksframe/LayerPicker.h"

#include "afx/Controls.h"
#include "afx/DataExchange.h"
#include "afx/FrontEnd.h"
#include "ksframe/I18n.h"

namespace
{
ControlTemplate Line(const char* statement, int id, const char* text,
                     std::vector<std::string> styles, CRect rect)
{
    return {statement, id, text, "", std::move(styles), rect};
}

DialogTemplate PickerTemplate()
{
    DialogTemplate t;
    t.m_Caption = CLayerPickerDlg::k_Caption;
    t.m_Rect = {0, 0, 200, 60};
    // The combo box reaches down to 87 in a dialog 60 high because its rectangle includes the
    // dropped-down list. CBS_DROPDOWN lets a new name be typed, and CBS_SORT orders the entries
    // whatever order the caller passed.
    t.m_Controls = {
        Line("LTEXT", IDC_STATIC, "Layer", {}, {7, 9, 37, 17}),
        Line("COMBOBOX", CLayerPickerDlg::k_LayerNameId, "", {"CBS_DROPDOWN", "CBS_SORT"},
             {45, 7, 193, 87}),
        Line("DEFPUSHBUTTON", IDOK, "OK", {}, {89, 39, 139, 53}),
        Line("PUSHBUTTON", IDCANCEL, "Cancel", {}, {143, 39, 193, 53}),
    };
    return t;
}
} // namespace

CLayerPickerDlg::CLayerPickerDlg(std::vector<AString> layerNames, CWnd* parent)
    : CDialog(PickerTemplate(), parent), m_LayerNames(std::move(layerNames))
{
}

AString CLayerPickerDlg::GetName() const
{
    return i18n::AStr(m_Name);
}

bool CLayerPickerDlg::OnInitDialog()
{
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(k_LayerNameId)))
        for (const AString& name : m_LayerNames)
            list->AddString(i18n::CStr(name));
    return CDialog::OnInitDialog();
}

void CLayerPickerDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Only a wholly empty entry is refused; a name of blanks passes.
    if (m_Name.empty())
    {
        AfxMessageBox(k_NoNameMessage, MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

void CLayerPickerDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, k_LayerNameId, m_Name);
}
