// DxfImportPropSheet: the modal sheet "DXF/DWG Import" with its layer selection, options and
// language pages, which an interactive import shows before it converts anything.
#pragma once

#include "DXFHostInterfaces.h"
#include "DXFImportFwd.h"
#include "DxfLangPP.h"
#include "DxfOptionsPP.h"
#include "LayerSelectionInfo.h"
#include "LayerSelectionPP.h"
#include "afx/PropertySheet.h"

class DxfImportPropSheet : public CPropertySheet
{
public:
    static constexpr const char* k_Caption = "DXF/DWG Import";
    // The host's services entry and query that say whether the import method is hidden.
    static constexpr int k_ImportMethodEntry = 40501;
    static constexpr int k_HideImportMethodQuery = 6;

    // None of them is owned.
    DxfImportPropSheet(IDXFImportLayers* layers, IDXFImportTarget* target, AcadModel* drawing);
    ~DxfImportPropSheet() override;

    // A row of the layer page; its destination is the name as the drawing's code page
    // decodes it.
    void AddLayer(const AString& name, bool include, int layerType, bool paint);
    LayerSelectionMap GetLayerSelection() const { return m_LayerPage.GetLayerSelection(); }
    AString GetImportUnits() const { return m_OptionsPage.GetImportUnits(); }

    int GetAutoDetectClosed() const { return m_OptionsPage.GetAutoDetectClosed(); }
    int GetUnionOverlapping() const { return m_OptionsPage.GetUnionOverlapping(); }
    int GetSelfStitch() const { return m_OptionsPage.GetSelfStitch(); }
    int GetDefeature() const { return m_OptionsPage.GetDefeature(); }
    double GetDefeatureDistance() const { return m_OptionsPage.GetDefeatureDistance(); }
    int GetRoundCoordinates() const { return m_OptionsPage.GetRoundCoordinates(); }
    int GetRoundDigits() const { return m_OptionsPage.GetRoundDigits(); }
    int GetFilledPolygons() const { return m_OptionsPage.GetFilledPolygons(); }
    int GetSheetBodies() const { return m_OptionsPage.GetSheetBodies(); }
    // 0 Script, 1 Acis: taken from the options page when OK is pressed.
    int GetImportMethod() const { return m_ImportMethod; }

    LayerSelectionPP& GetLayerPage() { return m_LayerPage; }
    DxfOptionsPP& GetOptionsPage() { return m_OptionsPage; }
    DxfLangPP& GetLanguagePage() { return m_LangPage; }

    // Builds every page before the user acts.
    bool OnInitDialog() override;
    // OK takes the options page's data itself; a value out of range keeps the sheet open.
    bool OnCommand(int id, int code) override;

private:
    static bool HidesImportMethod(IDXFImportTarget* target);

    LayerSelectionPP m_LayerPage;
    DxfOptionsPP m_OptionsPage;
    DxfLangPP m_LangPage;
    int m_ImportMethod = 1;
};
