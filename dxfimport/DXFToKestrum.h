// DXFToKestrum: the translator that opens a drawing, imports it into the host's design and
// reports every problem to the user.
#pragma once

#include "ConvertedObjects.h"
#include "DXFHostInterfaces.h"
#include "IDXFBatchImport.h"
#include "IDXFToKestrum.h"
#include "math/geometry/Box.h"

// The view box the import asks the host to show: x and y minimum, then maximum.
struct ImportViewBox
{
    double m_XMin = 0;
    double m_YMin = 0;
    double m_XMax = 0;
    double m_YMax = 0;
};
// The view box after a layer whose shapes fill `layerBox` (not empty): the layer's box grown by a
// quarter of its size on each side, then the square of the larger side of that and the current
// view together, centred on the grown box.
ImportViewBox GrowViewBox_G(const ImportViewBox& view, const geom::Box& layerBox);

// The id with which every message of the plug-in is posted.
inline constexpr int k_DXFMessageId = 24541;

class DXFToKestrum : public IDXFToKestrum, public IDXFBatchImport
{
public:
    // Import methods.
    static constexpr int k_ImportByScript = 0;
    static constexpr int k_ImportByAcis = 1;

    // Readies the host's unit and value systems with the context's application.
    DXFToKestrum(IDXFImportTarget* target, IEditor* editor, IDXFHostContext* context);
    ~DXFToKestrum() override;
    DXFToKestrum(const DXFToKestrum&) = delete;
    DXFToKestrum& operator=(const DXFToKestrum&) = delete;

    bool ImportFromScript(IProject* project, IDesign* design, ScriptArgInfo& argument) override;
    int ImportInteractive(IProject* project, IDesign* design, const LongFileName& file,
                          bool undoable) override;
    int OpenDrawing(IProject* project, IDesign* design, const LongFileName& file) override;
    int ExecuteImport(IOrvaneCommand* command, const LayerSelectionMap& layers, double unitFactor,
                      bool unionOverlapping, bool autoDetectClosed, bool selfStitch, bool defeature,
                      double defeatureDistance, bool roundCoordinates, int roundDigits) override;

    bool ListLayers(std::vector<DrawingLayerChoice>& layers) override;
    int ImportLayers(IOrvaneCommand* command, const std::vector<AString>& displayNames,
                     double unitFactor, bool filledPolygons, bool autoDetectClosed, bool selfStitch,
                     bool defeature, double defeatureDistance, bool roundCoordinates,
                     int roundDigits) override;
    bool SubmitLayers(const std::vector<AString>& displayNames, double unitFactor,
                      bool filledPolygons, bool autoDetectClosed, bool selfStitch, bool defeature,
                      double defeatureDistance, bool roundCoordinates, int roundDigits) override;

    // Hands one layer's objects to the target, each scaled by the unit factor about the origin,
    // on the host layer its mapping names (by source name; objects of no mapping or of a missing
    // host layer are not handed over). `layerBox` becomes the box of what was handed over.
    bool EmitShapes(const ObjectWidthMap& widths, double unitFactor, geom::Box& layerBox,
                    const ObjectLayerMap& layerNames, const LayerSelectionMap& selection,
                    IDXFImportLayers* hostLayers);

    // Posts one message to the user. A translator without a host context posts nothing.
    void PostDesktopMessage(int id, const AString& text);
    // Posts the drawing object's error, when it holds one; whether it did.
    bool ReportModelError();

    IDXFHostContext* GetContext() const { return m_Context; }
    IDXFImportTarget* GetTarget() const { return m_Target; }
    IEditor* GetEditor() const { return m_Editor; }
    int GetImportMethod() const { return m_ImportMethod; }
    // Keeps the method (0 Script, 1 Acis) and passes it on to the target.
    void SetImportMethod(int method);
    bool IsUndoable() const { return m_Undoable; }
    IOrvaneCommand* GetCommand() const { return m_Command; }
    bool GetWritePolyWithWidthAsFilledPoly() const { return m_WritePolyWithWidthAsFilledPoly; }
    void SetWritePolyWithWidthAsFilledPoly(bool filled)
    {
        m_WritePolyWithWidthAsFilledPoly = filled;
    }
    AcadModel* GetModel() const { return m_Model; }
    const LongFileName& GetFileName() const { return m_FileName; }
    IProject* GetProject() const { return m_Project; }
    IDesign* GetDesign() const { return m_Design; }

private:
    // The drawing object's conversion of one source layer into the maps; false when it failed.
    bool TranslateLayer(const AString& source, ObjectWidthMap& widths, ObjectLayerMap& layerNames,
                        const LayerSelectionMap& selection);
    // The batch entries' mapping: each drawing layer of these display names to the design layer
    // of its display name.
    LayerSelectionMap BatchSelection(const std::vector<AString>& displayNames);
    // The display name of a drawing layer name, decoded through the drawing's code page.
    AString DisplayName(const AString& name) const;

    IDXFHostContext* m_Context;
    IDXFImportTarget* m_Target;
    int m_ImportMethod = k_ImportByScript;
    IProject* m_Project = nullptr;
    IDesign* m_Design = nullptr;
    IEditor* m_Editor;
    bool m_Undoable = true;
    IOrvaneCommand* m_Command = nullptr; // the command of the running import
    LongFileName m_FileName;
    AcadModel* m_Model = nullptr; // owned
    bool m_WritePolyWithWidthAsFilledPoly = false;
};
