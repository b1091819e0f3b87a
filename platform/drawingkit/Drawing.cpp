// The in-memory drawing: name lookup, layers made on use, and the work that needs it whole.
#include "Drawing.h"

#include <unordered_set>

namespace kit
{

// Changes just the bytes a to z, whatever the locale, and leaves bytes above 127 alone: "Wall"
// becomes "WALL".
std::string FoldName_G(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

// Tries the spelling as given in m_Exact, then its folded form in m_Folded. After Add("Wall", 3),
// Find("WALL") misses the first, gets 3 from the second and is then kept as an exact spelling.
std::int64_t NameIndex::Find(std::string_view name)
{
    if (auto exact = m_Exact.find(name); exact != m_Exact.end())
        return exact->second;
    std::string folded = FoldName_G(name);
    auto found = m_Folded.find(folded);
    // An unknown name is not remembered, since a later Add may give it an index.
    if (found == m_Folded.end())
        return -1;
    // Remember this spelling so that the next lookup of it skips the folding.
    m_Exact.emplace(std::string(name), found->second);
    return found->second;
}

// emplace keeps an entry that exists: with the folded form already present, the new spelling would
// lead to the new index and other spellings to the old one. UseLayer therefore asks Find first.
void NameIndex::Add(std::string_view name, std::uint32_t index)
{
    m_Folded.emplace(FoldName_G(name), index);
    m_Exact.emplace(std::string(name), index);
}

namespace
{

// Hands out handles above every handle of the file, skipping the ones in use.
class HandleSource
{
public:
    HandleSource(OdtHandle largest, const std::unordered_set<OdtHandle>& used)
        : m_Next(largest + 1), m_Used(used)
    {
    }

    OdtHandle Next()
    {
        // A file whose handles reach the top wraps round; 0 means none and is never given.
        while (m_Next == 0 || m_Used.count(m_Next))
            ++m_Next;
        return m_Next++;
    }

private:
    OdtHandle m_Next;
    const std::unordered_set<OdtHandle>& m_Used;
};

// The first record with a handle keeps it; records with 0 or a repeated handle get new ones in a
// second pass. Layer handles 5, 0, 5 with 9 as the file's largest become 5, 10, 11.
template <class Records>
void GiveHandles(Records& records, std::unordered_map<OdtHandle, std::uint32_t>& byHandle,
                 HandleSource& source)
{
    std::vector<std::uint32_t> without;
    for (std::uint32_t i = 0; i < records.size(); ++i)
    {
        OdtHandle handle = records[i].m_Handle;
        // A duplicate handle would make lookups ambiguous: the later record gets its own.
        if (handle == 0 || !byHandle.emplace(handle, i).second)
            without.push_back(i);
    }
    for (std::uint32_t i : without)
    {
        records[i].m_Handle = source.Next();
        byHandle.emplace(records[i].m_Handle, i);
    }
}

// Works on block indexes: target holds the block each INSERT leads to, -1 for none, and edges
// lists the INSERTs inside each block. The walk sets unwanted targets to -1, and the last loop
// writes the rest as handles. It needs m_BlockHandles filled, so it runs after GiveHandles.
void CutReferences(OdtDrawing& drawing, std::vector<PendingInsert>& inserts)
{
    const std::size_t blockCount = drawing.m_Blocks.size();
    std::vector<std::int64_t> target(inserts.size(), -1);
    std::vector<std::vector<std::uint32_t>> edges(blockCount);
    for (std::uint32_t i = 0; i < inserts.size(); ++i)
    {
        if (inserts[i].m_BlockHandle != 0)
        {
            // DWG names anonymous blocks alike ("*U"): its INSERTs find theirs by handle.
            const auto found = drawing.m_BlockHandles.find(inserts[i].m_BlockHandle);
            target[i] = found != drawing.m_BlockHandles.end()
                            ? static_cast<std::int64_t>(found->second)
                            : -1;
        }
        else
            target[i] = drawing.m_BlockNames.Find(inserts[i].m_BlockName);
        if (target[i] >= 0)
            edges[inserts[i].m_OwnerBlock].push_back(i);
    }
    // Iterative depth-first walk: a chain of many nested blocks must not exhaust the stack.
    enum : std::uint8_t
    {
        // k_Open marks the blocks on the path from the root to the current one, so meeting one
        // again means a cycle. If A inserts B and B inserts A, the walk from A cuts the INSERT in
        // B and keeps the one in A.
        k_New,
        k_Open,
        k_Done
    };
    std::vector<std::uint8_t> state(blockCount, k_New);
    std::vector<int> height(blockCount, 0);
    std::vector<std::pair<std::uint32_t, std::size_t>> stack;
    // Every block gets its turn as root, so that cycles among blocks model space does not reach
    // are cut too.
    for (std::uint32_t root = 0; root < blockCount; ++root)
    {
        if (state[root] != k_New)
            continue;
        stack.emplace_back(root, 0);
        state[root] = k_Open;
        while (!stack.empty())
        {
            auto& [block, next] = stack.back();
            if (next < edges[block].size())
            {
                // next moves on before a child is pushed: emplace_back may move the stack's
                // memory, and block and next must not be touched after it.
                const std::uint32_t edge = edges[block][next++];
                const auto child = static_cast<std::uint32_t>(target[edge]);
                if (state[child] == k_Open)
                    target[edge] = -1; // the block would insert itself
                else if (state[child] == k_New)
                {
                    state[child] = k_Open;
                    stack.emplace_back(child, 0);
                }
                continue;
            }
            // The heights of the blocks below are final here. A block without INSERTs has height
            // 1; in a plain chain the 64th block from the bottom has 64, and an INSERT of it in a
            // 65th is cut.
            int levels = 1;
            for (std::uint32_t edge : edges[block])
            {
                if (target[edge] < 0)
                    continue;
                const int below = height[static_cast<std::size_t>(target[edge])];
                if (below >= k_MaxBlockNesting)
                    target[edge] = -1;
                else if (below + 1 > levels)
                    levels = below + 1;
            }
            height[block] = levels;
            state[block] = k_Done;
            stack.pop_back();
        }
    }
    for (std::uint32_t i = 0; i < inserts.size(); ++i)
    {
        // A cut or unresolved INSERT stays in its list, with 0 as its block header.
        inserts[i].m_Entity->Data()->insert.blockheader =
            target[i] < 0 ? 0 : drawing.m_Blocks[static_cast<std::size_t>(target[i])].m_Handle;
    }
}

} // namespace

// Layer and block handles come first, because m_LayerHandleOf, the BLOCK records and CutReferences
// copy them. Entities without a handle then draw from the same source.
void FinishDrawing_G(OdtDrawing& drawing, std::vector<PendingInsert>& inserts,
                     OdtHandle largestFileHandle)
{
    std::unordered_set<OdtHandle> used;
    for (const Layer& layer : drawing.m_Layers)
        used.insert(layer.m_Handle);
    for (const Block& block : drawing.m_Blocks)
        used.insert(block.m_Handle);
    HandleSource source(largestFileHandle, used);
    GiveHandles(drawing.m_Layers, drawing.m_LayerHandles, source);
    GiveHandles(drawing.m_Blocks, drawing.m_BlockHandles, source);
    drawing.m_LayerHandleOf.clear();
    for (const Layer& layer : drawing.m_Layers)
        drawing.m_LayerHandleOf.push_back(layer.m_Handle);
    for (Block& block : drawing.m_Blocks)
    {
        // Set before the skip below, so that lists with nothing to finish get it too. It points
        // into the drawing itself, which must stay where it is from here on.
        block.m_List.m_LayerHandles = &drawing.m_LayerHandleOf;
        if (!block.m_List.m_Entities.NeedsFinish())
            continue;
        EntityStore::Cursor cursor;
        while (EntityHead* entity = block.m_List.m_Entities.Next(cursor))
        {
            if (entity->m_Handle == 0)
                entity->m_Handle = source.Next();
            if (entity->m_Kind == ODT_KIND_BLOCK)
            {
                entity->Data()->block.blockheader = block.m_Handle;
                entity->Data()->block.name = block.m_Name.c_str();
            }
        }
    }
    CutReferences(drawing, inserts);
}

// The whole record is sized first, so that its parts lie together in one chunk. No padding goes
// between them: dataSize must keep the doubles behind it aligned.
EntityHead* EntityStore::Append(Arena& arena, const KitEntity& entity, std::size_t dataSize,
                                std::size_t vertexValues)
{
    const bool extruded =
        entity.m_Extrusion[0] != 0 || entity.m_Extrusion[1] != 0 || entity.m_Extrusion[2] != 1;
    // Must agree with EntityHead::Size(), by which Next steps to the following record; 24 is three
    // doubles.
    const std::size_t size = sizeof(EntityHead) + dataSize + (extruded ? 24 : 0) +
                             (vertexValues ? EntityHead::VertexDataSize(vertexValues) : 0);
    if (m_Chunks.empty() || m_Chunks.back().m_Capacity - m_Chunks.back().m_Used < size)
    {
        // Chunks grow with the list: small blocks stay small, large lists take few chunks.
        std::size_t capacity = m_Chunks.empty() ? 512 : m_Chunks.back().m_Capacity * 2;
        // Capacities run 512, 1024 and so on up to 65536. A record of 100000 bytes gets a chunk of
        // just that size, and for small records the next chunk is back at 65536.
        if (capacity > (std::size_t(1) << 16))
            capacity = std::size_t(1) << 16;
        if (capacity < size)
            capacity = size;
        if (m_Chunks.size() == m_Chunks.capacity())
            m_Chunks.reserve(m_Chunks.empty() ? 4 : m_Chunks.size() * 2); // grows geometrically
        // When m_Chunks grows, these descriptors move but the arena's bytes do not, so the heads
        // kept in PendingInsert stay valid.
        m_Chunks.push_back({static_cast<unsigned char*>(arena.Allocate(capacity)), 0, capacity});
    }
    Chunk& chunk = m_Chunks.back();
    auto* head = reinterpret_cast<EntityHead*>(chunk.m_Begin + chunk.m_Used);
    head->m_Handle = entity.m_Handle;
    head->m_TypeName = entity.m_TypeName;
    head->m_Layer = entity.m_Layer;
    head->m_Kind = entity.m_Kind;
    head->m_Color = entity.m_Color;
    head->m_PaperSpace = entity.m_PaperSpace;
    head->m_DataSize = static_cast<std::uint16_t>(dataSize);
    head->m_Flags = static_cast<std::uint16_t>((extruded ? EntityHead::k_HasExtrusion : 0) |
                                               (vertexValues ? EntityHead::k_HasVertexData : 0));
    // Copies just the leading dataSize bytes of the union, so later writes through Data() must
    // stay within the record of the entity's kind.
    std::memcpy(head + 1, &entity.m_Data, dataSize);
    if (extruded)
        std::memcpy(reinterpret_cast<unsigned char*>(head + 1) + dataSize, entity.m_Extrusion, 24);
    if (vertexValues)
    {
        // VertexBytes finds its place from m_DataSize and m_Flags, so both must be set by now.
        auto* blob = reinterpret_cast<OdtBlobData*>(head->VertexBytes());
        blob->m_Values = reinterpret_cast<const double*>(blob + 1);
        blob->m_Count = vertexValues;
    }
    chunk.m_Used += size;
    ++m_Count;
    if (entity.m_Handle == 0 || entity.m_Kind == ODT_KIND_BLOCK)
        m_NeedsFinish = true;
    return head;
}

} // namespace kit

std::size_t OdtDrawing::DataSizeOf(int kind) const
{
    // This kind is a member, not a constant, so it cannot be a case label.
    if (kind == m_LwPolylineKind)
        return sizeof(OdtLwPolylineData);
    switch (kind)
    {
    case ODT_KIND_LINE:
        return sizeof(OdtLineData);
    case ODT_KIND_POINT:
        return sizeof(OdtPointData);
    case ODT_KIND_CIRCLE:
        return sizeof(OdtCircleData);
    case ODT_KIND_ARC:
        return sizeof(OdtArcData);
    case ODT_KIND_ELLIPSE:
        return sizeof(OdtEllipseData);
    case ODT_KIND_SOLID:
    case ODT_KIND_TRACE:
    case ODT_KIND_FACE3D:
        return sizeof(OdtSolidData);
    case ODT_KIND_POLYLINE:
        return sizeof(OdtPolylineData);
    case ODT_KIND_VERTEX:
        return sizeof(OdtVertexData);
    case ODT_KIND_INSERT:
        return sizeof(OdtInsertData);
    case ODT_KIND_BLOCK:
        return sizeof(OdtBlockData);
    default:
        return 0;
    }
}

OdtDrawing::OdtDrawing()
{
    m_Header.extmin[0] = m_Header.extmin[1] = m_Header.extmin[2] = 1e20;
    m_Header.extmax[0] = m_Header.extmax[1] = m_Header.extmax[2] = -1e20;
    m_Header.dwgcodepage = ODT_CODEPAGE_ANSI_1252;
    m_Header.acadver = "";
    // ModelSpace() and PaperSpace() take blocks 0 and 1, so these two must be added first and in
    // this order.
    m_Blocks.emplace_back().m_Name = "*Model_Space";
    m_Blocks.emplace_back().m_Name = "*Paper_Space";
    m_BlockNames.Add(m_Blocks[0].m_Name, 0);
    m_BlockNames.Add(m_Blocks[1].m_Name, 1);
}

// "WALL" after "Wall" gives the same index, and the layer keeps the first spelling. A layer made
// here has handle 0 until FinishDrawing_G.
std::uint32_t OdtDrawing::UseLayer(std::string_view name)
{
    if (name.empty())
        name = "0";
    const std::int64_t found = m_LayerNames.Find(name);
    if (found >= 0)
        return static_cast<std::uint32_t>(found);
    const auto index = static_cast<std::uint32_t>(m_Layers.size());
    m_Layers.emplace_back().m_Name = std::string(name);
    m_LayerNames.Add(name, index);
    return index;
}

const char* OdtDrawing::Intern(std::string_view text)
{
    std::string key(text);
    if (auto found = m_StringIndex.find(key); found != m_StringIndex.end())
        return found->second;
    // A deque does not move its elements when it grows at the end, so the pointer holds even for a
    // short text kept inside the string object.
    const char* kept = m_Strings.emplace_back(std::move(key)).c_str();
    m_StringIndex.emplace(m_Strings.back(), kept);
    return kept;
}
