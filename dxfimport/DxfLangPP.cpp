/*
 * Offers the code pages through which the drawing's layer names can be decoded and passes the
 * user's pick to the layer page at once. Opening the page looks up the drawing's own code page and
 * fills the list, and each click on the filter box fills it again. SetLayerPage has to run before
 * the page is initialised, because the list is built from the two pointers it stores.
 */
#include "DxfLangPP.h"

#include "AcadModel.h"
#include "LayerSelectionPP.h"
#include "afx/Controls.h"
#include "afx/DataExchange.h"
#include "ksframe/I18n.h"
#include "resources/Resource.h"

#include <algorithm>
#include <vector>

DxfLangPP::DxfLangPP() : CPropertyPage(IDD_DXF_LANG) {}

void DxfLangPP::SetLayerPage(LayerSelectionPP* layerPage, AcadModel* drawing)
{
    m_LayerPage = layerPage;
    m_Drawing = drawing;
}

bool DxfLangPP::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    AString name;
    if (m_Drawing && m_Drawing->GetCodePageName(name))
        m_DrawingCodePage = i18n::CStr(name);
    UpdateData(false);
    FillList(m_Filter != 0);
    return true;
}

bool DxfLangPP::OnCommand(int id, int code)
{
    if (id == IDC_FILTER_CODE_PAGES && code == BN_CLICKED)
    {
        // Until this exchange m_Filter still holds the state from before the click.
        UpdateData(true);
        FillList(m_Filter != 0);
        return true;
    }
    if (id == IDC_IMPORT_CODE_PAGE && code == CBN_SELCHANGE)
    {
        UpdateData(true);
        if (m_LayerPage)
            m_LayerPage->ApplyCodePage(i18n::AStr(m_ImportCodePage));
        return true;
    }
    return CPropertyPage::OnCommand(id, code);
}

void DxfLangPP::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DRAWING_CODE_PAGE, m_DrawingCodePage);
    DDX_CBString(pDX, IDC_IMPORT_CODE_PAGE, m_ImportCodePage);
    DDX_Check(pDX, IDC_FILTER_CODE_PAGES, m_Filter);
}

void DxfLangPP::FillList(bool filter)
{
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_IMPORT_CODE_PAGE));
    if (!list)
        return;
    list->ResetContent();
    const std::vector<AString> pages =
        m_Drawing ? m_Drawing->GetCodePageNames() : std::vector<AString>();
    const std::vector<AString> sources =
        m_LayerPage ? m_LayerPage->GetSourceLayerNames() : std::vector<AString>();
    for (const AString& page : pages)
    {
        auto decodes = [this, &page](const AString& source)
        {
            AString decoded;
            // m_Drawing needs no test here: without a drawing there are no pages to loop over.
            return m_Drawing->ConvertText(source.ASCII(), page, decoded);
        };
        // With no source names all_of is true, so the filter then drops nothing.
        if (!filter || std::all_of(sources.begin(), sources.end(), decodes))
            list->AddString(i18n::CStr(page));
    }
    int index = list->FindStringExact(-1, m_DrawingCodePage);
    // The filter may have dropped the drawing's own page, so it is added back to be selected.
    if (index == CB_ERR)
        index = list->AddString(m_DrawingCodePage);
    list->SetCurSel(index);
}
