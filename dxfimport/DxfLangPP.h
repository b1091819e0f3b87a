// DxfLangPP: the import sheet's language page: the drawing's code page and the one through
// which the layer names are decoded, applied to the layer page as soon as it is picked.
#pragma once

#include "DXFImportFwd.h"
#include "afx/PropertySheet.h"

#include <string>

class LayerSelectionPP;

class DxfLangPP : public CPropertyPage
{
public:
    DxfLangPP();

    // Neither is owned.
    void SetLayerPage(LayerSelectionPP* layerPage, AcadModel* drawing);

    const std::string& GetDrawingCodePage() const { return m_DrawingCodePage; }
    const std::string& GetImportCodePage() const { return m_ImportCodePage; }
    int GetFilter() const { return m_Filter; }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Lists the kit's code pages (with the filter: only those under which every layer name
    // decodes) and selects the drawing's own, which is listed in any case.
    void FillList(bool filter);

    AcadModel* m_Drawing = nullptr;
    LayerSelectionPP* m_LayerPage = nullptr;
    std::string m_DrawingCodePage;
    std::string m_ImportCodePage;
    int m_Filter = 1;
};
