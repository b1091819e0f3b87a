// LayerSelectionPP: the import sheet's first page: the drawing's layers in the host's grid,
// whether each is imported, into which design layer and how.
#pragma once

#include "DXFHostInterfaces.h"
#include "DXFImportFwd.h"
#include "LayerSelectionInfo.h"
#include "afx/PropertySheet.h"

#include <vector>

class COrvaneGrid;

class LayerSelectionPP : public CPropertyPage
{
public:
    // Grid columns.
    static constexpr int k_NameColumn = 0;
    static constexpr int k_IncludeColumn = 1;
    static constexpr int k_DestColumn = 2;
    static constexpr int k_ExistsColumn = 3;
    static constexpr int k_TypeColumn = 4;
    static constexpr int k_PaintColumn = 5;
    static constexpr int k_ColumnCount = 6;

    LayerSelectionPP();

    // None of them is owned.
    void SetContext(IDXFImportLayers* layers, IDXFImportTarget* target, AcadModel* drawing);
    // Adds the record of one drawing layer under its name decoded through the drawing's code
    // page; a layer added again keeps its first record. A display name that another layer has
    // already taken leaves the new record under its own name (or a variant of the display
    // name), so that no layer is lost.
    void AddLayer(const AString& name, bool include, const AString& dest, int layerType,
                  bool paint);
    // The name decoded through the drawing's own code page; the name itself when it does not
    // decode.
    AString DecodeName(const AString& name) const;
    // Decodes every name through the code page of that name and re-keys the records by their
    // new display names. False when some name did not decode or some record could not take
    // its new key (it keeps its key then).
    bool ApplyCodePage(const AString& codePage);

    LayerSelectionMap GetLayerSelection() const { return m_Map; }
    // The drawing layer names, in map order.
    std::vector<AString> GetSourceLayerNames() const;
    COrvaneGrid* GetGrid() const { return m_Grid; }

    bool OnInitDialog() override;
    // The grid's click (1) and double click (3).
    void OnControlEvent(int id, int event, long row, long column) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillRow(int row, const LayerSelectionInfo& record);
    // The record shown in a row, found by the drawing layer name of its first column.
    LayerSelectionInfo* FindRowRecord(int row);

    COrvaneGrid* m_Grid = nullptr;
    IDXFImportLayers* m_Layers = nullptr;
    IDXFImportTarget* m_Target = nullptr;
    AcadModel* m_Drawing = nullptr;
    LayerSelectionMap m_Map;
};
