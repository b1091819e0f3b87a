// A loaded drawing in memory: header, layers, blocks with their entity lists, vertex data.
#pragma once

#include "drawingkit/odt.h"

#include "Arena.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// One entity as the reader builds it: everything odtGetNextEntity hands out, with the layer as
// an index until the layer handles are final.
struct KitEntity
{
    OdtEntityData m_Data;
    double m_Extrusion[3];
    OdtHandle m_Handle;
    const char* m_TypeName;
    std::uint32_t m_Layer; // index into the drawing's layers
    std::int32_t m_Kind;
    std::int16_t m_Color;
    std::int16_t m_PaperSpace;
};

struct OdtBlobData
{
    const double* m_Values;
    std::size_t m_Count;
};

// One stored entity: this head, then the bytes of its kind's data record, then the extrusion
// direction when it is not the default (0, 0, 1), then, for a polyline with vertex data, that
// data (a descriptor and its doubles). Most kinds need far less than the whole data union, so a
// large drawing takes about half the memory it would otherwise; and a walk over the list reads
// one stream of memory front to back, vertex data included.
struct EntityHead
{
    OdtHandle m_Handle;
    const char* m_TypeName;
    std::uint32_t m_Layer; // index into the drawing's layers
    std::int32_t m_Kind;
    std::int16_t m_Color;
    std::int16_t m_PaperSpace;
    std::uint16_t m_DataSize; // bytes of the data record that follow
    std::uint16_t m_Flags;    // k_HasExtrusion, k_HasVertexData

    static constexpr std::uint16_t k_HasExtrusion = 1;
    static constexpr std::uint16_t k_HasVertexData = 2;

    OdtEntityData* Data() { return reinterpret_cast<OdtEntityData*>(this + 1); }
    const unsigned char* DataBytes() const
    {
        return reinterpret_cast<const unsigned char*>(this + 1);
    }
    const double* Extrusion() const
    {
        return reinterpret_cast<const double*>(DataBytes() + m_DataSize);
    }
    // Where the vertex data starts (when there is some).
    unsigned char* VertexBytes() { return reinterpret_cast<unsigned char*>(this) + OwnSize(); }
    static std::size_t VertexDataSize(std::size_t values)
    {
        return sizeof(OdtBlobData) + values * sizeof(double);
    }
    std::size_t Size() const
    {
        const std::size_t own = OwnSize();
        if (!(m_Flags & k_HasVertexData))
            return own;
        const auto* blob = reinterpret_cast<const OdtBlobData*>(
            reinterpret_cast<const unsigned char*>(this) + own);
        return own + VertexDataSize(blob->m_Count);
    }

private:
    // The head, the data record and the extrusion.
    std::size_t OwnSize() const
    {
        return sizeof(EntityHead) + m_DataSize + ((m_Flags & k_HasExtrusion) ? 24 : 0);
    }
};

struct OdtBlob
{
    const double* m_Position;
    const double* m_End;
};

namespace kit
{

// The entities of one list, in order, in chunks from the drawing's arena; read front to back.
class EntityStore
{
public:
    struct Cursor
    {
        std::size_t m_Chunk = 0;
        std::size_t m_Offset = 0;
        std::size_t m_Prefetched = 0; // the chunk's bytes up to here are asked for already
    };

    // Stores the entity in its compact form, with room for `vertexValues` doubles of vertex data
    // behind it (their descriptor is filled in, the values are the caller's to write); returns
    // its head, which stays put.
    EntityHead* Append(Arena& arena, const KitEntity& entity, std::size_t dataSize,
                       std::size_t vertexValues = 0);
    // The entity at the cursor, moving the cursor past it; null at the end.
    EntityHead* Next(Cursor& cursor) const
    {
        while (cursor.m_Chunk < m_Chunks.size())
        {
            const Chunk& chunk = m_Chunks[cursor.m_Chunk];
            if (cursor.m_Offset < chunk.m_Used)
            {
                // Records differ in size, so the processor cannot guess where the next ones
                // start: the walk asks for the memory some records ahead itself, and a walk
                // over a large list reads at the speed of memory, not of its latency.
                const std::size_t ahead =
                    std::min(cursor.m_Offset + k_PrefetchDistance, chunk.m_Used);
                for (; cursor.m_Prefetched < ahead; cursor.m_Prefetched += 64)
                    __builtin_prefetch(chunk.m_Begin + cursor.m_Prefetched);
                auto* head = reinterpret_cast<EntityHead*>(chunk.m_Begin + cursor.m_Offset);
                cursor.m_Offset += head->Size();
                return head;
            }
            ++cursor.m_Chunk;
            cursor.m_Offset = 0;
            cursor.m_Prefetched = 0;
        }
        return nullptr;
    }
    std::size_t Count() const { return m_Count; }
    // True when an entity without a handle, or a BLOCK record, is stored: the drawing's finish
    // has work in this list.
    bool NeedsFinish() const { return m_NeedsFinish; }

private:
    struct Chunk
    {
        unsigned char* m_Begin;
        std::size_t m_Used;
        std::size_t m_Capacity;
    };
    static constexpr std::size_t k_PrefetchDistance = 2048;
    std::vector<Chunk> m_Chunks;
    std::size_t m_Count = 0;
    bool m_NeedsFinish = false;
};

} // namespace kit

struct OdtEntityList
{
    static constexpr std::uint32_t k_Magic = 0x4B49544Cu;
    std::uint32_t m_Magic = k_Magic;
    kit::EntityStore m_Entities;
    kit::EntityStore::Cursor m_Cursor;
    // The handle of each of the drawing's layers, by index; set when the drawing is finished.
    const std::vector<OdtHandle>* m_LayerHandles = nullptr;
};

namespace kit
{

struct Layer
{
    std::string m_Name;
    std::string m_Linetype;
    OdtHandle m_Handle = 0;
    std::int16_t m_Color = 7;
    std::uint8_t m_Flags = 0;
    bool m_FromTable = false; // false for a layer made because an entity names it
};

struct Block
{
    std::string m_Name;
    OdtHandle m_Handle = 0;
    double m_Base[3] = {0, 0, 0};
    std::int16_t m_Flags = 0;
    bool m_Defined = false; // the BLOCKS section defined it
    OdtEntityList m_List;
};

// Looks names up case-insensitively (ASCII), remembering each exact spelling met.
class NameIndex
{
public:
    // The index of a name, or -1.
    std::int64_t Find(std::string_view name);
    // Adds a name that is not yet known (its folded form must be new).
    void Add(std::string_view name, std::uint32_t index);

private:
    struct Hash
    {
        using is_transparent = void;
        // FNV-1a: names are short, and this is asked once per entity.
        std::size_t operator()(std::string_view text) const
        {
            std::uint64_t hash = 0xcbf29ce484222325ull;
            for (unsigned char c : text)
                hash = (hash ^ c) * 0x100000001b3ull;
            return static_cast<std::size_t>(hash);
        }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> m_Exact;
    std::unordered_map<std::string, std::uint32_t> m_Folded;
};

std::string FoldName_G(std::string_view name);

} // namespace kit

struct OdtDrawing
{
    OdtHeader m_Header{};
    std::string m_AcadVer;
    int m_LwPolylineKind = ODT_KIND_LWPOLYLINE_DEFAULT;

    std::deque<kit::Layer> m_Layers;
    std::vector<OdtHandle> m_LayerHandleOf; // each layer's handle, by index, once finished
    kit::NameIndex m_LayerNames;
    std::unordered_map<OdtHandle, std::uint32_t> m_LayerHandles;
    // Layer handles found lately, by handle (0 is no handle): walkers ask for the layer of
    // every entity, and a drawing has few layers.
    std::array<std::pair<OdtHandle, std::uint32_t>, 64> m_LayerHandleCache{};
    std::size_t m_LayerCursor = 0;

    std::deque<kit::Block> m_Blocks; // model space first, paper space second
    kit::NameIndex m_BlockNames;
    std::unordered_map<OdtHandle, std::uint32_t> m_BlockHandles;

    kit::Arena m_Arena;                // entity records and vertex data
    std::deque<std::string> m_Strings; // type names and other texts the records point to
    std::unordered_map<std::string, const char*> m_StringIndex;

    OdtDrawing();

    kit::Block& ModelSpace() { return m_Blocks[0]; }
    kit::Block& PaperSpace() { return m_Blocks[1]; }

    // The index of the layer of that name, made (colour 7, no flags) when the drawing lacks it.
    std::uint32_t UseLayer(std::string_view name);
    // A text kept for the drawing's life.
    const char* Intern(std::string_view text);
    // Bytes of the data record an entity of that kind keeps.
    std::size_t DataSizeOf(int kind) const;
};

namespace kit
{

// Work that needs the whole drawing: handles for what has none, INSERTs tied to their block
// headers (cutting self-insertion, cycles and absurd nesting), BLOCK records completed.
struct PendingInsert
{
    EntityHead* m_Entity;
    const char* m_BlockName;
    std::uint32_t m_OwnerBlock;  // the block whose list holds the INSERT
    OdtHandle m_BlockHandle = 0; // the block header, where the file names it by handle (DWG)
};

void FinishDrawing_G(OdtDrawing& drawing, std::vector<PendingInsert>& inserts,
                     OdtHandle largestFileHandle);

// Deepest nesting of block references the kit hands out; a deeper reference is cut so that
// callers that recurse into blocks stay bounded.
inline constexpr int k_MaxBlockNesting = 64;

} // namespace kit
