/*
 * Assembles the import sheet from three pages and hands them the host's layers, the drawing and
 * its units before the sheet is shown. The caller then adds the layers and runs the sheet; OK
 * takes over the options page's input and closes it.
 */
#include "DxfImportPropSheet.h"

#include "AcadModel.h"
#include "win/DebugOutput.h"

DxfImportPropSheet::DxfImportPropSheet(IDXFImportLayers* layers, IDXFImportTarget* target,
                                       AcadModel* drawing)
    : CPropertySheet(k_Caption, nullptr, 0)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    AddPage(&m_LayerPage);
    AddPage(&m_OptionsPage);
    AddPage(&m_LangPage);
    m_LayerPage.SetContext(layers, target, drawing);
    if (drawing)
        m_OptionsPage.SetDrawingUnits(drawing->GetUnitsName());
    m_OptionsPage.SetHideImportMethod(HidesImportMethod(target));
    m_LangPage.SetLayerPage(&m_LayerPage, drawing);
    for (CPropertyPage* page :
         {static_cast<CPropertyPage*>(&m_LayerPage), static_cast<CPropertyPage*>(&m_OptionsPage),
          static_cast<CPropertyPage*>(&m_LangPage)})
        page->m_psp.dwFlags &= ~PSP_HASHELP;
}

DxfImportPropSheet::~DxfImportPropSheet()
{
    OutputDebugString("This is a debug string");
}

void DxfImportPropSheet::AddLayer(const AString& name, bool include, int layerType, bool paint)
{
    m_LayerPage.AddLayer(name, include, m_LayerPage.DecodeName(name), layerType, paint);
}

bool DxfImportPropSheet::OnInitDialog()
{
    const bool result = CPropertySheet::OnInitDialog();
    // A property sheet creates a page's window on first activation. Visiting all three lets
    // OnCommand read the options page even if the user never opened it; the last step returns to
    // the layer page.
    for (int page : {0, 1, 2, 0})
        SetActivePage(page);
    return result;
}

bool DxfImportPropSheet::OnCommand(int id, int code)
{
    if (id != IDOK || code != BN_CLICKED)
        return CPropertySheet::OnCommand(id, code);
    // Input that the options page refuses keeps the sheet open; true marks the click as handled.
    if (!m_OptionsPage.UpdateData(true))
        return true;
    m_ImportMethod = m_OptionsPage.GetImportMethod() != 0 ? 1 : 0;
    EndDialog(IDOK);
    return true;
}

bool DxfImportPropSheet::HidesImportMethod(IDXFImportTarget* target)
{
    IDXFServices* services = target ? target->GetServices() : nullptr;
    IDXFSubService* sub = services ? services->GetSubService() : nullptr;
    IDXFServiceEntry* entry = sub ? sub->FindEntry(k_ImportMethodEntry) : nullptr;
    // If any link of the chain is missing, the import method stays visible.
    return entry && entry->Query(k_HideImportMethodQuery);
}
