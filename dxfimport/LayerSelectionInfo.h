// LayerSelectionInfo: how one drawing layer is imported, its block form, the map of such records,
// the layer type names and the colour and style pickers of new design layers.
#pragma once

#include "DXFImportFwd.h"
#include "kscore/AString.h"
#include "kscore/Block.h"
#include "kscore/Streamio.h"

#include <cstdint>

// The layer types -1 ("undefined") to 21 ("generic"), by type + 1.
inline constexpr int k_FirstLayerType = -1;
inline constexpr int k_LastLayerType = 21;
inline constexpr int k_LayerTypeCount = k_LastLayerType - k_FirstLayerType + 1;
// Their texts, for the host as well, which knows its layer types by these names.
inline constexpr const char* k_LayerTypeTexts[k_LayerTypeCount] = {
    "undefined",  "signal",      "dielectric", "metalizedsignal",
    "ground",     "etching",     "resistance", "capacitance",
    "cover",      "rat",         "error",      "symbol",
    "measures",   "voids",       "assembly",   "silkscreen",
    "soldermask", "solderpaste", "glue",       "wirebond",
    "jumper",     "user",        "generic",
};
extern const AString LayerTypeNames[k_LayerTypeCount];

class LayerSelectionInfo : public io::CStreamio_block_object
{
public:
    LayerSelectionInfo() = default;
    LayerSelectionInfo(const AString& source, const AString& displaySource, bool import,
                       const AString& dest, int layerType, bool paint);
    LayerSelectionInfo(const LayerSelectionInfo&) = default;
    LayerSelectionInfo& operator=(const LayerSelectionInfo&) = default;
    ~LayerSelectionInfo() override;

    // "LayerSelectionInfo".
    AString GetBlockName() const override;
    // Reading starts over the status word and keeps the last non-zero result of the keys.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const AString& GetSource() const { return m_Source; }
    const AString& GetDisplaySource() const { return m_DisplaySource; }
    void SetDisplaySource(const AString& displaySource) { m_DisplaySource = displaySource; }
    bool GetImport() const { return m_Import; }
    void SetImport(bool import) { m_Import = import; }
    const AString& GetDest() const { return m_Dest; }
    void SetDest(const AString& dest) { m_Dest = dest; }
    bool GetDestSelected() const { return m_DestSelected; }
    void SetDestSelected(bool destSelected) { m_DestSelected = destSelected; }
    int GetLayerType() const { return m_LayerType; }
    bool GetPaint() const { return m_Paint; }
    void SetPaint(bool paint) { m_Paint = paint; }

private:
    AString m_Source;            // the layer name as stored in the drawing
    bool m_Import = false;       // include the layer
    AString m_Dest;              // the design layer that receives the shapes
    int m_LayerType = -1;        // a LayerTypeNames value
    bool m_Paint = false;        // paint (true) or scratch (false) layer
    AString m_DisplaySource;     // the name decoded through the chosen code page; the map's key
    bool m_DestSelected = false; // picked by the user: a change of code page leaves it
};

// Reads (the map is replaced) or writes the map as the sub-block `name` of block. 0: every
// record exchanged; 1: some record or item skipped; 2: the sub-block cannot be read (the map is
// left as it was, and io::k_ReadNoBlock is thrown when `throwRequest` is 1).
int ExchangeLayerInfoBlock_G(io::CBlock& block, bool reading, const AString& name,
                             LayerSelectionMap* map, int throwRequest);

// The colour (0x00BBGGRR) and style index (2 to 20) of a new design layer: entry i of the table
// for i >= 0, else the next entry of a process-wide counter.
std::uint32_t GetNextLayerColor_G(int i);
int GetNextLayerStyle_G(int i);
