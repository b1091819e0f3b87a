// The translator's entries that import a file: through the import sheet, or from a recorded
// "ImportDXF" script command.
#include "AcadModel.h"
#include "DXFToKestrum.h"
#include "DrawingLayerInfo.h"
#include "DxfImportPropSheet.h"
#include "InsertDXFCommand.h"
#include "afx/ModuleState.h"
#include "kscore/Units.h"
#include "ksframe/OrvaneCommand.h"

#include <memory>

namespace
{
// The host's unit type under which the sheet's import unit is converted to SI.
constexpr int k_ImportUnitType = 15;
// The host's layer type of a drawing layer that no design layer is named like.
constexpr int k_SignalLayerType = 0;

IDesignEditorInstance* EditorInstanceOf(IDesign* design)
{
    return design ? design->GetEditorInstance() : nullptr;
}
} // namespace

void DXFToKestrum::SetImportMethod(int method)
{
    m_ImportMethod = method;
    if (m_Target)
        m_Target->SetImportMethod(method);
}

int DXFToKestrum::ImportInteractive(IProject* project, IDesign* design, const LongFileName& file,
                                    bool undoable)
{
    const int opened = OpenDrawing(project, design, file);
    m_WritePolyWithWidthAsFilledPoly = false;
    if (opened != 0)
        return opened;
    m_Undoable = undoable;
    // A list that cannot be read has posted its error; the sheet is still shown, without
    // layers, so that the user sees it and can cancel.
    const std::unique_ptr<DrawingLayerMap> drawingLayers = m_Model->GetDrawingLayers();
    ReportModelError();
    IDXFImportLayers* hostLayers = m_Target->GetLayers();
    AFX_MANAGE_STATE(AfxGetStaticModuleState());

    DxfImportPropSheet sheet(hostLayers, m_Target, m_Model);
    if (drawingLayers)
    {
        for (const auto& [name, layer] : *drawingLayers)
        {
            IDXFImportLayer* hostLayer = hostLayers ? hostLayers->FindLayer(name) : nullptr;
            const int layerType = hostLayer ? hostLayer->GetLayerType() : k_SignalLayerType;
            sheet.AddLayer(name, layer.IsOn() && layer.IsThawed(), layerType, true);
        }
    }
    if (sheet.DoModal() != IDOK)
        return 0;

    m_Target->SetSheetBodies(sheet.GetSheetBodies() != 0);
    SetImportMethod(sheet.GetImportMethod());
    const double unitFactor =
        Units::ConvertToSI(1.0, Units::GetFullUnitType(sheet.GetImportUnits(), k_ImportUnitType));
    const LayerSelectionMap layers = sheet.GetLayerSelection();
    m_WritePolyWithWidthAsFilledPoly = sheet.GetFilledPolygons() != 0;
    const bool unionOverlapping = sheet.GetUnionOverlapping() != 0;
    const bool autoDetectClosed = sheet.GetAutoDetectClosed() != 0;
    const bool selfStitch = sheet.GetSelfStitch() != 0;
    const bool defeature = sheet.GetDefeature() != 0;
    const bool roundCoordinates = sheet.GetRoundCoordinates() != 0;
    if (m_Undoable)
    {
        // The host owns the command from here on.
        m_Target->ExecuteCommand(new InsertDXFCommand(
            project, EditorInstanceOf(design), m_Editor, this, file, layers, unitFactor,
            unionOverlapping, autoDetectClosed, selfStitch, defeature, sheet.GetDefeatureDistance(),
            roundCoordinates, sheet.GetRoundDigits()));
        return 0;
    }
    InitialReadCommand command;
    return ExecuteImport(&command, layers, unitFactor, unionOverlapping, autoDetectClosed,
                         selfStitch, defeature, sheet.GetDefeatureDistance(), roundCoordinates,
                         sheet.GetRoundDigits());
}

bool DXFToKestrum::ImportFromScript(IProject* project, IDesign* design, ScriptArgInfo& argument)
{
    m_Undoable = true;
    m_Design = design;
    return ImportDXFFromScript_G(project, EditorInstanceOf(design), m_Editor, this, m_Target,
                                 argument);
}

bool DXFToKestrum::SubmitLayers(const std::vector<AString>& displayNames, double unitFactor,
                                bool filledPolygons, bool autoDetectClosed, bool selfStitch,
                                bool defeature, double defeatureDistance, bool roundCoordinates,
                                int roundDigits)
{
    if (!m_Model)
        return false;
    const LayerSelectionMap selection = BatchSelection(displayNames);
    m_WritePolyWithWidthAsFilledPoly = filledPolygons;
    m_Target->ExecuteCommand(
        new InsertDXFCommand(m_Project, EditorInstanceOf(m_Design), m_Editor, this, m_FileName,
                             selection, unitFactor, false, autoDetectClosed, selfStitch, defeature,
                             defeatureDistance, roundCoordinates, roundDigits));
    return true;
}
