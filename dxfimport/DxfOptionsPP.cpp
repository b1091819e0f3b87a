/*
 * Keeps the units and clean-up choices of an import and moves them between the dialog's controls
 * and the members that the getters return. Initialisation fills the unit list and sets which
 * fields are enabled or hidden; after that, clicks on the two check boxes enable or disable the
 * number field that belongs to each. SetHideImportMethod has an effect only before the page is
 * initialised.
 */
#include "DxfOptionsPP.h"

#include "afx/Controls.h"
#include "afx/DataExchange.h"
#include "kscore/Units.h"
#include "ksframe/I18n.h"
#include "resources/Resource.h"

#include <vector>

namespace
{
constexpr double k_MaxDefeatureDistance = 999999999999.0;
constexpr unsigned k_MaxRoundDigits = 99;
} // namespace

DxfOptionsPP::DxfOptionsPP() : CPropertyPage(IDD_DXF_OPTIONS) {}

void DxfOptionsPP::SetDrawingUnits(const AString& name)
{
    m_DrawingUnits = i18n::CStr(name);
}

void DxfOptionsPP::SetHideImportMethod(bool hide)
{
    m_HideImportMethod = hide;
}

AString DxfOptionsPP::GetImportUnits() const
{
    // Preselecting a unit in OnInitDialog does not fill m_ImportUnits, so the host's default is
    // asked for until the user picks an entry.
    if (!m_ImportUnits.empty())
        return i18n::AStr(m_ImportUnits);
    if (const UnitDefinition* unit = Units::GetDefaultUnitDef(Units::k_LengthType))
        return i18n::AStr(i18n::CStr(unit->GetUnitString()));
    return AString("unknown");
}

bool DxfOptionsPP::OnInitDialog()
{
    // Must come first: its data exchange binds m_ImportUnitsList, which is tested below.
    CPropertyPage::OnInitDialog();
    // Nothing on this page enables the box again, so the user cannot change m_Union from its
    // initial 0.
    GetDlgItem(IDC_UNION)->EnableWindow(false);
    GetDlgItem(IDC_DEFEATURE_DISTANCE)->EnableWindow(m_Defeature != 0);
    GetDlgItem(IDC_ROUND_DIGITS)->EnableWindow(m_Round != 0);
    if (m_ImportUnitsList)
    {
        std::vector<AString> names;
        Units::GetTypeChoices(Units::k_LengthType, names, true);
        for (const AString& name : names)
            m_ImportUnitsList->AddString(i18n::CStr(name));
        if (const UnitDefinition* unit = Units::GetDefaultUnitDef(Units::k_LengthType))
        {
            const int index =
                m_ImportUnitsList->FindStringExact(-1, i18n::CStr(unit->GetUnitString()));
            // A default unit missing from the choices leaves the list without a selection, yet
            // GetImportUnits still returns that default.
            if (index != CB_ERR)
                m_ImportUnitsList->SetCurSel(index);
        }
    }
    // Hidden controls still take part in the exchange, so the method stays at 1 (Acis) and sheet
    // bodies at 0.
    if (m_HideImportMethod)
        for (int id : {IDC_SHEET_BODIES, IDC_IMPORT_METHOD_SCRIPT, IDC_IMPORT_METHOD_ACIS,
                       IDC_IMPORT_METHOD_LABEL})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
    return true;
}

bool DxfOptionsPP::OnCommand(int id, int code)
{
    if (id == IDC_DEFEATURE && code == BN_CLICKED)
        EnableByCheckBox(IDC_DEFEATURE, IDC_DEFEATURE_DISTANCE);
    else if (id == IDC_ROUND && code == BN_CLICKED)
        EnableByCheckBox(IDC_ROUND, IDC_ROUND_DIGITS);
    else if (id == IDC_IMPORT_UNITS && code == CBN_SELCHANGE && m_ImportUnitsList)
        m_ImportUnits = m_ImportUnitsList->GetLBText(m_ImportUnitsList->GetCurSel());
    else
        return CPropertyPage::OnCommand(id, code);
    return true;
}

void DxfOptionsPP::EnableByCheckBox(int box, int field)
{
    UpdateData(true);
    GetDlgItem(field)->EnableWindow((box == IDC_DEFEATURE ? m_Defeature : m_Round) != 0);
}

void DxfOptionsPP::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_IMPORT_UNITS, m_ImportUnitsList);
    DDX_Check(pDX, IDC_AUTO_DETECT_CLOSED, m_AutoDetectClosed);
    DDX_Text(pDX, IDC_DRAWING_UNITS, m_DrawingUnits);
    DDX_Check(pDX, IDC_UNION, m_Union);
    // Both boxes are read ahead of the range checks below: a failed check ends the exchange, and
    // EnableByCheckBox still needs their new state.
    DDX_Check(pDX, IDC_ROUND, m_Round);
    DDX_Check(pDX, IDC_DEFEATURE, m_Defeature);
    DDX_Text(pDX, IDC_DEFEATURE_DISTANCE, m_DefeatureDistance);
    DDV_MinMaxDouble(pDX, m_DefeatureDistance, 0, k_MaxDefeatureDistance);
    DDX_Text(pDX, IDC_ROUND_DIGITS, m_RoundDigits);
    DDV_MinMaxUInt(pDX, m_RoundDigits, 0, k_MaxRoundDigits);
    DDX_Check(pDX, IDC_SELF_STITCH, m_SelfStitch);
    DDX_Check(pDX, IDC_FILLED_POLYGONS, m_FilledPolygons);
    DDX_Check(pDX, IDC_SHEET_BODIES, m_SheetBodies);
    // The value counts from the group's first button, so Script must stay ahead of Acis in the
    // dialog resource.
    DDX_Radio(pDX, IDC_IMPORT_METHOD_SCRIPT, m_ImportMethod);
}
