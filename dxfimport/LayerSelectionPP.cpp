/*
 * Runs the property page on which the user chooses which drawing layers to import and where they
 * go. Layers are added to a map keyed by decoded name, the grid shows one row per record, and
 * clicks change the record first and then redraw its row. The context has to be set before layers
 * are added, because decoding their names uses the drawing. A change of code page decodes all
 * names again and rebuilds the map's keys; rows find their records by source name, so they do not
 * depend on the map's order.
 */
#include "LayerSelectionPP.h"

#include "AcadModel.h"
#include "afx/DataExchange.h"
#include "ksframe/I18n.h"
#include "ksframe/OrvaneGrid.h"
#include "resources/Resource.h"

#include <algorithm>

namespace
{
constexpr int k_PickLayerMode = 1;

// Puts the record under `key` when that is free, else under `fallback`, else under the first
// free "key (n)": a layer whose name another layer's reads alike must stay importable. Whether
// it got `key`.
bool InsertKeepingAll(LayerSelectionMap& map, const AString& key, const AString& fallback,
                      const LayerSelectionInfo& record)
{
    if (map.emplace(key, record).second)
        return true;
    AString free = fallback;
    // The number is added to key, not to fallback: with "TOP" taken and a fallback that is taken
    // too, the record goes under "TOP (2)", then "TOP (3)".
    for (int n = 2; map.count(free) != 0; ++n)
        free = key + AString(" (" + std::to_string(n) + ")");
    map.emplace(free, record);
    return false;
}

const char* LayerTypeText(int layerType)
{
    // Type 2 is "metalizedsignal" in LayerTypeNames; all types but 0 and 2, "undefined" included,
    // show as "other".
    switch (layerType)
    {
    case 0:
        return "signal";
    case 2:
        return "metalized signal";
    default:
        return "other";
    }
}
} // namespace

LayerSelectionPP::LayerSelectionPP() : CPropertyPage(IDD_DXF_LAYER_SELECTION) {}

void LayerSelectionPP::SetContext(IDXFImportLayers* layers, IDXFImportTarget* target,
                                  AcadModel* drawing)
{
    // Any of the three may be null: the page tests each before use and does without what it
    // offers.
    m_Layers = layers;
    m_Target = target;
    m_Drawing = drawing;
}

AString LayerSelectionPP::DecodeName(const AString& name) const
{
    AString decoded;
    // Without a drawing, or when the conversion fails, the raw name serves as display name, so a
    // layer is never lost for want of decoding.
    if (m_Drawing && m_Drawing->ConvertText(name.ASCII(), decoded))
        return decoded;
    return name;
}

void LayerSelectionPP::AddLayer(const AString& name, bool include, const AString& dest,
                                int layerType, bool paint)
{
    const AString display = DecodeName(name);
    const auto taken = m_Map.find(display);
    // The same layer added again is ignored and its record keeps its settings. A different layer
    // that decodes to the same name goes on and gets another key.
    if (taken != m_Map.end() && taken->second.GetSource() == name)
        return;
    InsertKeepingAll(m_Map, display, name,
                     LayerSelectionInfo(name, display, include, dest, layerType, paint));
}

bool LayerSelectionPP::ApplyCodePage(const AString& codePage)
{
    bool result = true;
    int row = 0;
    for (auto& [key, record] : m_Map)
    {
        AString display;
        // A name that cannot be converted falls back to its source name and the loop goes on; the
        // false result only reports it.
        if (!m_Drawing || !m_Drawing->ConvertText(record.GetSource().ASCII(), codePage, display))
        {
            display = record.GetSource();
            result = false;
        }
        record.SetDisplaySource(display);
        // A destination the user picked survives; the others follow the newly decoded name.
        if (!record.GetDestSelected())
            record.SetDest(display);
        // Rows are counted in the old map order, which is the order they were filled in, so this
        // has to happen before the map is rebuilt.
        FillRow(row++, record);
    }

    // Records already under their display names keep them; the others take theirs where
    // free. A record whose new key another has taken keeps its old key.
    LayerSelectionMap rekeyed;
    // Collected first so that no moving record takes a key from one that stays. With "a" now
    // reading "b" beside a "b" that still reads "b", "b" keeps its key and "a" stays "a". If
    // another record has meanwhile taken "a", it becomes "b (2)".
    std::vector<std::pair<AString, LayerSelectionInfo>> moving;
    for (auto& [key, record] : m_Map)
    {
        if (key == record.GetDisplaySource())
            rekeyed.emplace(key, record);
        else
            moving.emplace_back(key, record);
    }
    for (auto& [oldKey, record] : moving)
        if (!InsertKeepingAll(rekeyed, record.GetDisplaySource(), oldKey, record))
            result = false;
    m_Map = std::move(rekeyed);
    return result;
}

std::vector<AString> LayerSelectionPP::GetSourceLayerNames() const
{
    std::vector<AString> names;
    // Gives the undecoded names, since the map's keys may be decoded or numbered.
    for (const auto& [key, record] : m_Map)
        names.push_back(record.GetSource());
    return names;
}

bool LayerSelectionPP::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The grid pointer is set by DoDataExchange; without it there is nothing to lay out.
    if (!m_Grid)
        return true;
    m_Grid->SetRows(static_cast<int>(m_Map.size()));
    int row = 0;
    for (const auto& [key, record] : m_Map)
        FillRow(row++, record);
    for (int column = 0; column < k_ColumnCount; ++column)
        m_Grid->EnableColumn(column, column == k_IncludeColumn || column == k_DestColumn);
    for (int column : {k_ExistsColumn, k_TypeColumn, k_PaintColumn})
        m_Grid->SetColumnLeftJustified(column, true);
    if (m_Target && m_Target->HidesLayerColumns())
        for (int column = k_DestColumn; column < k_ColumnCount; ++column)
            m_Grid->HideColumn(column, true);
    // A width of 0 (the smallest ideal width is never negative) has the grid share its room.
    int width = 0;
    for (int column = 0; column < k_ColumnCount; ++column)
        width = std::min(width, m_Grid->GetIdealColumnWidth(column, 0));
    m_Grid->FitColumnsInClientRect(k_ColumnCount, width);
    return true;
}

void LayerSelectionPP::OnControlEvent(int id, int event, long row, long column)
{
    if (id != IDC_LAYER_GRID)
        return;
    // Null when no record has the row's source name; the event is then dropped.
    LayerSelectionInfo* record = FindRowRecord(static_cast<int>(row));
    if (!record)
        return;
    if (event == CTableControl::k_ClickEvent)
    {
        if (column == k_IncludeColumn)
        {
            record->SetImport(!record->GetImport());
            FillRow(static_cast<int>(row), *record);
        }
        else if (column == k_DestColumn && m_Target)
        {
            // No picker leaves the destination as it was.
            if (IDXFLayerPicker* picker = m_Target->PickLayer(k_PickLayerMode))
            {
                AString name;
                picker->GetName(name);
                record->SetDest(name);
                // Marks the choice as the user's, so that ApplyCodePage does not overwrite it.
                record->SetDestSelected(true);
                FillRow(static_cast<int>(row), *record);
            }
        }
    }
    else if (event == CTableControl::k_DoubleClickEvent)
    {
        if (column == k_PaintColumn)
            record->SetPaint(!record->GetPaint());
        FillRow(static_cast<int>(row), *record);
    }
}

void LayerSelectionPP::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_LAYER_GRID, m_Grid);
}

void LayerSelectionPP::FillRow(int row, const LayerSelectionInfo& record)
{
    // Lets ApplyCodePage run while there is no grid; the records still change and OnInitDialog
    // fills the rows from them later.
    if (!m_Grid)
        return;
    m_Grid->SetCellText(row, k_NameColumn, i18n::CStr(record.GetSource()));
    m_Grid->SetCellCheck(row, k_IncludeColumn, record.GetImport());
    m_Grid->SetCellText(row, k_DestColumn, i18n::CStr(record.GetDest()));
    // Looked up at each fill, so the cell follows a changed destination; without a layer list it
    // reads "no".
    const bool exists = m_Layers && m_Layers->FindLayer(record.GetDest());
    m_Grid->SetCellText(row, k_ExistsColumn, exists ? "yes" : "no");
    m_Grid->SetCellText(row, k_TypeColumn, LayerTypeText(record.GetLayerType()));
    m_Grid->SetCellText(row, k_PaintColumn, record.GetPaint() ? "paint" : "scratch");
}

LayerSelectionInfo* LayerSelectionPP::FindRowRecord(int row)
{
    if (!m_Grid)
        return nullptr;
    // The row number cannot index the map, whose order may have changed since the rows were
    // filled. The name column holds the source name, which a change of code page leaves alone.
    const AString source = i18n::AStr(m_Grid->GetCellText(row, k_NameColumn));
    for (auto& [key, record] : m_Map)
        if (record.GetSource() == source)
            return &record;
    return nullptr;
}
