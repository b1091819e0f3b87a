// The host's import target: where translators put what they import, into the design.
#pragma once

#include "Design.h"
#include "dxfimport/DXFHostInterfaces.h"

namespace kestrum
{
class ImportTarget : public IDXFImportTarget
{
public:
    explicit ImportTarget(Design& design) : m_Design(design) {}

    // A shape on a layer that is not the design's is dropped.
    void AddPath(const double& width, IDXFImportLayer* layer,
                 const std::vector<StyledVertex>& vertices, IOrvaneCommand* command,
                 const AString& name) override;
    void AddCircle(const geom::Circle& circle, const double& width, IDXFImportLayer* layer,
                   IOrvaneCommand* command, const AString& name) override;
    void AddPolyArcShape(const geom::Polygon& polygon, const double& width, IDXFImportLayer* layer,
                         IOrvaneCommand* command, const AString& name) override;
    IDXFImportLayers* GetLayers() override { return &m_Design; }
    // A name the design has already is left as it is.
    void CreateLayer(IOrvaneCommand* command, const AString& name, int layerType,
                     const AString& material, const Value& thickness, const Value& elevation,
                     int visible, int style, int colour, int selectable) override;
    // The design's command stack runs the command and owns it from then on.
    void ExecuteCommand(InsertDXFCommand* command) override;
    void SetSheetBodies(bool sheetBodies) override { m_SheetBodies = sheetBodies; }
    // The design's layer picker and services come with the design's editor; until then the
    // picker is cancelled and no service entry exists.
    IDXFLayerPicker* PickLayer(int) override { return nullptr; }
    IDXFServices* GetServices() override { return nullptr; }
    // The box becomes the design's view; the program shows no window to redraw.
    void ZoomToBox(double xMin, double yMin, double xMax, double yMax, int redraw) override;
    bool HidesLayerColumns() override { return false; }
    void SetImportMethod(int method) override { m_ImportMethod = method; }

    bool GetSheetBodies() const { return m_SheetBodies; }
    int GetImportMethod() const { return m_ImportMethod; }

private:
    Design& m_Design;
    bool m_SheetBodies = false;
    int m_ImportMethod = 0;
};
} // namespace kestrum
