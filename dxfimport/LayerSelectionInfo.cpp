/*
 * Reads and writes the map of layer records as a sub-block of a settings block, and picks colours
 * and styles for new design layers. The exchange entry point sends the map to a reader or a
 * writer; both go record by record through the record's own exchange, and each record's block is
 * named by its map key, so that name restores the key on reading. The pickers are independent of
 * this: they index fixed ranges, directly or through process-wide atomic counters.
 */
#include "LayerSelectionInfo.h"

#include <array>
#include <atomic>

// Indexed by type + 1, so type -1 finds "undefined" at 0 and type 0 finds "signal" at 1.
const AString LayerTypeNames[k_LayerTypeCount] = {
    k_LayerTypeTexts[0],  k_LayerTypeTexts[1],  k_LayerTypeTexts[2],  k_LayerTypeTexts[3],
    k_LayerTypeTexts[4],  k_LayerTypeTexts[5],  k_LayerTypeTexts[6],  k_LayerTypeTexts[7],
    k_LayerTypeTexts[8],  k_LayerTypeTexts[9],  k_LayerTypeTexts[10], k_LayerTypeTexts[11],
    k_LayerTypeTexts[12], k_LayerTypeTexts[13], k_LayerTypeTexts[14], k_LayerTypeTexts[15],
    k_LayerTypeTexts[16], k_LayerTypeTexts[17], k_LayerTypeTexts[18], k_LayerTypeTexts[19],
    k_LayerTypeTexts[20], k_LayerTypeTexts[21], k_LayerTypeTexts[22]};

namespace
{

const AString k_BlockName("LayerSelectionInfo");

constexpr std::array<std::uint32_t, 20> k_LayerColors = {
    0x7F7F7F, 0x3F3F3F, 0x00007F, 0x007F00, 0x7F0000, 0x7F7F00, 0x7F007F,
    0x007F7F, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x00003F, 0x003F00, 0x3F0000, 0x3F3F00, 0x3F003F, 0x003F3F,
};
constexpr int k_StyleCount = 21;

// Both counters live for the process and are never reset.
std::atomic<int> s_ColorCounter{0};
std::atomic<int> s_StyleCounter{0};

// Advances counter to (counter + 1) mod period and returns the new value.
int Advance(std::atomic<int>& counter, int period)
{
    // A failed exchange reloads current, so each retry works from the newest value and concurrent
    // callers each make their own step. With period 20, a counter at 19 goes to 0.
    int current = counter.load();
    while (!counter.compare_exchange_weak(current, (current + 1) % period))
    {
    }
    return (current + 1) % period;
}

int ReadLayerInfo(const io::CBlock& block, const AString& name, LayerSelectionMap& map,
                  int throwRequest)
{
    io::CBlock sub;
    block.GetBlock(name, sub);
    if (!block.IsGood())
    {
        // Tested before the map is cleared, so a caller whose sub-block is absent keeps its
        // records.
        if (throwRequest == 1)
            throw io::k_ReadNoBlock;
        return 2;
    }
    map.clear();
    int result = 0;
    for (const io::CBlock_ptr<io::CBlock_item>& item : sub.GetItems())
    {
        // The cast below is valid only for block items; others are skipped and turn the result to
        // 1.
        if (!item->IsBlock())
        {
            result = 1;
            continue;
        }
        io::CBlock recordBlock = static_cast<const io::CBlock&>(*item);
        LayerSelectionInfo record;
        // Only a negative status rejects a record; a positive one still lets it in and leaves the
        // result alone. Writing is stricter and drops a record on any non-zero status.
        if (record.DoDataExchange(recordBlock, true) < 0)
        {
            result = 1;
            continue;
        }
        // The key is the block's name, not the display name inside the record. For a repeated name
        // emplace keeps the first record.
        map.emplace(recordBlock.GetName(), record);
    }
    return result;
}

int WriteLayerInfo(io::CBlock& block, const AString& name, const LayerSelectionMap& map)
{
    io::CBlock sub(name);
    int result = 0;
    for (const auto& [key, record] : map)
    {
        io::CBlock recordBlock(key);
        LayerSelectionInfo written = record; // the exchange sets its status word
        if (written.DoDataExchange(recordBlock, false) != 0)
        {
            result = 1;
            continue;
        }
        sub.AddBlock(recordBlock);
    }
    // Added even when no record went in, so an empty map reads back as an empty map instead of a
    // missing sub-block.
    block.AddBlock(sub);
    return result;
}

} // namespace

LayerSelectionInfo::LayerSelectionInfo(const AString& source, const AString& displaySource,
                                       bool import, const AString& dest, int layerType, bool paint)
    : m_Source(source), m_Import(import), m_Dest(dest), m_LayerType(layerType), m_Paint(paint),
      m_DisplaySource(displaySource)
{
}

LayerSelectionInfo::~LayerSelectionInfo() = default;

AString LayerSelectionInfo::GetBlockName() const
{
    return k_BlockName;
}

io::ReadError LayerSelectionInfo::DoDataExchange(io::CBlock& block, bool reading)
{
    m_Status = io::k_ReadOk;
    auto keep = [this](io::ReadError result)
    {
        if (result != io::k_ReadOk)
            m_Status = result;
    };
    // A failing key does not stop those after it, and a later success does not wipe out an earlier
    // failure.
    keep(io::DoDataExchange(block, "source", m_Source, reading));
    keep(io::DoDataExchange(block, "display_source", m_DisplaySource, reading));
    keep(io::DoDataExchange(block, "import", m_Import, reading));
    keep(io::DoDataExchange(block, "dest", m_Dest, reading));
    keep(io::DoDataExchange(block, "dest_selected", m_DestSelected, reading));
    // The table names 23 types, -1 to 21; nothing beyond 21 may index it.
    keep(io::DoDataExchangeEnum(block, "layer_type", m_LayerType, LayerTypeNames, k_FirstLayerType,
                                k_LastLayerType, reading));
    keep(io::DoDataExchange(block, "paint", m_Paint, reading));
    return m_Status;
}

int ExchangeLayerInfoBlock_G(io::CBlock& block, bool reading, const AString& name,
                             LayerSelectionMap* map, int throwRequest)
{
    // A null map gives 2 without a throw, whatever throwRequest says.
    if (!map)
        return 2;
    return reading ? ReadLayerInfo(block, name, *map, throwRequest)
                   : WriteLayerInfo(block, name, *map);
}

std::uint32_t GetNextLayerColor_G(int i)
{
    const int count = static_cast<int>(k_LayerColors.size());
    // Only a negative i moves the counter. It starts at 0 and steps before use, so the first such
    // call gets entry 1; i = 23 gets entry 3, 0x007F00.
    const int entry = i >= 0 ? i % count : Advance(s_ColorCounter, count);
    return k_LayerColors[static_cast<std::size_t>(entry)];
}

int GetNextLayerStyle_G(int i)
{
    // The counter advances on every call, also when i chooses the style.
    const int counter = Advance(s_StyleCounter, k_StyleCount);
    const int candidate = i >= 0 ? i % k_StyleCount : counter;
    // Styles 0 and 1 are replaced by 4, which keeps the result in 2 to 20: i = 21 wraps to 0 and
    // gives 4, i = 23 gives 2.
    return candidate == 0 || candidate == 1 ? 4 : candidate;
}
