// The model-space walk over one layer, the result maps and the joining of paths end to end.
#include "AcadModel.h"

#include "math/geometry/AreEqual.h"
#include "math/geometry/GeomObjects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
bool IsPath(const ConvertedObject& key)
{
    return key.m_Object->GetGeomType() == geom::k_PathGeomType;
}

// The maps' owner owns the objects, so the joining may change them.
geom::Path& PathOf(const ConvertedObject& key)
{
    return *static_cast<geom::PathObject*>(key.m_Object);
}

// The layer entry of the key, searched from `from` on, which every call leaves past the entry
// found: the layer map holds the width map's objects in the same order as a rule, so the entry
// is a step or two on and the search is spared. The keys come in ascending order, and every
// entry before `from` is less than the key.
ObjectLayerMap::iterator FindLayerFrom(ObjectLayerMap& layers, ObjectLayerMap::iterator& from,
                                       const ConvertedObject& key)
{
    constexpr int k_Steps = 4;
    for (int steps = 0; from != layers.end() && from->first < key && steps < k_Steps; ++steps)
        ++from;
    if (from != layers.end() && from->first < key)
        from = layers.lower_bound(key);
    if (from == layers.end() || !(from->first == key))
        return layers.end();
    return from++;
}

// The paths of the working map with their ends in square cells of twice the join distance: an
// end closer than the distance to a point lies in the point's cell or in the neighbour on the
// side of the nearer cell edge, in x and in y, so a join's candidates are found in four cells
// around each end of the growing path instead of by a scan of every path. Each path has a
// dense number, in map order, under which its state is kept. The occupied cells sit in an
// open-addressed table, each slot holding the chain of the ends in one cell.
class PathEndIndex
{
public:
    // A path with its entries in both maps, which stay valid while it is in the working map.
    struct Candidate
    {
        ObjectWidthMap::iterator m_Entry;
        ObjectLayerMap::iterator m_LayerEntry; // the layer map's end when it has none
        bool m_Alive;                          // still in the working map
        // No end of another path lies in the cells around its ends: as it stands it can take
        // no other path.
        bool m_Alone;
        bool m_Closed; // as it stands, within the distance
    };

    // The distance is above 0 and finite.
    PathEndIndex(ObjectWidthMap& widths, ObjectLayerMap& layers, const geom::Unit& distance)
        : m_CellSize(2 * distance.GetValue())
    {
        m_Paths.reserve(widths.size());
        m_Ends.reserve(2 * widths.size());
        auto layerFrom = layers.begin();
        for (auto entry = widths.begin(); entry != widths.end(); ++entry)
        {
            const ConvertedObject& key = entry->first;
            if (!IsPath(key))
                continue;
            const geom::Path& path = PathOf(key);
            const auto id = static_cast<std::uint32_t>(m_Paths.size());
            m_Paths.push_back({entry, FindLayerFrom(layers, layerFrom, key), true, true,
                               path.IsClosed(distance)});
            // An empty path keeps its number, so that numbers follow the map, but has no ends.
            if (path.empty())
                continue;
            m_Ends.push_back(EndAt(path.front().mVertex, id));
            m_Ends.push_back(EndAt(path.back().mVertex, id));
        }
        if (m_Ends.empty())
            return;
        // At most half full, so that probes stay short.
        std::size_t slots = 1;
        while (slots < 2 * m_Ends.size())
            slots *= 2;
        m_Slots.assign(slots, k_None);
        for (std::uint32_t i = 0; i < m_Ends.size(); ++i)
        {
            std::uint32_t& head = m_Slots[SlotOf(m_Ends[i].m_Cell)];
            m_Ends[i].m_Next = head;
            head = i;
        }
        for (const End& end : m_Ends)
        {
            for (const Cell& cell : CellsAround(end))
                for (std::uint32_t i = m_Slots[SlotOf(cell)]; i != k_None; i = m_Ends[i].m_Next)
                    if (m_Ends[i].m_Id != end.m_Id)
                        m_Paths[end.m_Id].m_Alone = false;
        }
    }

    // Marks the path as gone from the working map.
    void Remove(std::uint32_t id) { m_Paths[id].m_Alive = false; }
    // Marks the working map's first path as gone, the first one still alive since both keep
    // map order, and answers it; null when no path is left.
    const Candidate* TakeFirst()
    {
        while (m_First < m_Paths.size() && !m_Paths[m_First].m_Alive)
            ++m_First;
        if (m_First == m_Paths.size())
            return nullptr;
        m_Paths[m_First].m_Alive = false;
        return &m_Paths[m_First];
    }

    // The numbers of the paths with an end in the cells around the point; repeats are left to
    // the caller.
    void FindNear(const geom::Point& p, std::vector<std::uint32_t>& out) const
    {
        if (m_Slots.empty())
            return;
        // The cells around an end at the point, whichever path's.
        for (const Cell& cell : CellsAround(EndAt(p, 0)))
        {
            for (std::uint32_t i = m_Slots[SlotOf(cell)]; i != k_None; i = m_Ends[i].m_Next)
                if (m_Paths[m_Ends[i].m_Id].m_Alive)
                    out.push_back(m_Ends[i].m_Id);
        }
    }

    const Candidate& operator[](std::uint32_t id) const { return m_Paths[id]; }

private:
    using Cell = std::pair<std::int64_t, std::int64_t>;
    static constexpr std::uint32_t k_None = 0xFFFFFFFF;
    struct End
    {
        Cell m_Cell;
        // The sides of the neighbours that are searched with the cell: -1 or +1 in x and y.
        std::int8_t m_SideX;
        std::int8_t m_SideY;
        std::uint32_t m_Id;
        std::uint32_t m_Next; // the next end in the same cell, k_None after the last
    };

    // Clamped far inside the integers, so that neighbours stay neighbours at any coordinate.
    static std::int64_t CellIndex(double scaled)
    {
        constexpr double k_Bound = 4.0e18;
        return static_cast<std::int64_t>(std::clamp(std::floor(scaled), -k_Bound, k_Bound));
    }
    // The end of the path at the point: its cell, and the sides of the nearer cell edges.
    End EndAt(const geom::Point& p, std::uint32_t id) const
    {
        const double x = p.m_X / m_CellSize;
        const double y = p.m_Y / m_CellSize;
        const std::int8_t sideX = x - std::floor(x) < 0.5 ? -1 : 1;
        const std::int8_t sideY = y - std::floor(y) < 0.5 ? -1 : 1;
        return {{CellIndex(x), CellIndex(y)}, sideX, sideY, id, k_None};
    }
    // The end's cell and its neighbours on the sides of the nearer cell edges.
    static std::array<Cell, 4> CellsAround(const End& end)
    {
        const auto [cx, cy] = end.m_Cell;
        const std::int64_t nx = cx + end.m_SideX;
        const std::int64_t ny = cy + end.m_SideY;
        return {Cell{cx, cy}, Cell{nx, cy}, Cell{cx, ny}, Cell{nx, ny}};
    }
    // The slot of the cell's chain, or the empty slot where it would go.
    std::size_t SlotOf(const Cell& cell) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(cell.first) * 0x9E3779B97F4A7C15ULL ^
                          static_cast<std::uint64_t>(cell.second);
        h ^= h >> 32;
        h *= 0xD6E8FEB86659FD93ULL;
        h ^= h >> 32;
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t slot = static_cast<std::size_t>(h) & mask;
        while (m_Slots[slot] != k_None && m_Ends[m_Slots[slot]].m_Cell != cell)
            slot = (slot + 1) & mask;
        return slot;
    }

    double m_CellSize;
    std::vector<Candidate> m_Paths;
    std::size_t m_First = 0; // no path before it is alive
    std::vector<End> m_Ends;
    std::vector<std::uint32_t> m_Slots; // a power of two of them, k_None when empty
};

// Whether an entity is on the walked layer, by its layer handle: the layer table stays as it
// is through a walk, so each handle's record is looked up and its name compared once. A handle
// without a record is asked of the kit each time, since that failure sets the kit's error.
class LayerFilter
{
public:
    // Takes every entity when there is no name.
    LayerFilter(OdtDrawing* drawing, OdtLayer& record, const char* name)
        : m_Drawing(drawing), m_Record(record), m_Name(name)
    {
    }

    bool Takes(OdtHandle handle)
    {
        if (!m_Name)
            return true;
        if (m_HasLast && m_LastHandle == handle)
            return m_LastTakes;
        std::size_t slot = SlotOf(handle);
        if (!m_Slots[slot].m_Used)
        {
            // Byte for byte, case included; an entity without a layer record is on "0".
            if (!odtGetLayerByHandle(m_Drawing, handle, &m_Record))
                return std::strcmp("0", m_Name) == 0;
            const char* layer = m_Record.name ? m_Record.name : "";
            m_Slots[slot] = {handle, true, std::strcmp(layer, m_Name) == 0};
            if (2 * ++m_Count > m_Slots.size())
            {
                Grow();
                slot = SlotOf(handle);
            }
        }
        m_HasLast = true;
        m_LastHandle = handle;
        m_LastTakes = m_Slots[slot].m_Takes;
        return m_LastTakes;
    }

private:
    struct Slot
    {
        OdtHandle m_Handle = 0;
        bool m_Used = false;
        bool m_Takes = false; // the handle's layer is the walked one
    };

    // The handle's slot, or the free slot where it would go.
    std::size_t SlotOf(OdtHandle handle) const
    {
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t slot = static_cast<std::size_t>((handle * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
        while (m_Slots[slot].m_Used && m_Slots[slot].m_Handle != handle)
            slot = (slot + 1) & mask;
        return slot;
    }
    void Grow()
    {
        std::vector<Slot> old(2 * m_Slots.size());
        old.swap(m_Slots);
        for (const Slot& kept : old)
            if (kept.m_Used)
                m_Slots[SlotOf(kept.m_Handle)] = kept;
    }

    OdtDrawing* m_Drawing;
    OdtLayer& m_Record;
    const char* m_Name;
    // The handles whose records were found, open-addressed and at most half full.
    std::vector<Slot> m_Slots = std::vector<Slot>(64);
    std::size_t m_Count = 0;
    // The handle last asked for that has a record.
    bool m_HasLast = false;
    OdtHandle m_LastHandle = 0;
    bool m_LastTakes = false;
};

// Appends (prepends) the piece on the few vertices at that end of the long path that the
// join can touch: Append and Prepend drop at most the piece's size of them, and they recompute
// the box of the whole path they act on, which made growing one long chain quadratic. The
// vertices come out as Path::Join leaves them; the long path's cached box is left stale.
bool AppendAtTail(geom::Path& path, geom::Path& piece, double sqrDistance)
{
    const std::size_t reach = piece.size() + 1;
    if (path.size() <= reach)
        return path.Append(piece, sqrDistance);
    geom::Path tail;
    tail.splice(tail.end(), path, std::prev(path.end(), static_cast<long>(reach)), path.end());
    const bool joined = tail.Append(piece, sqrDistance);
    path.splice(path.end(), tail);
    return joined;
}

bool PrependAtHead(geom::Path& path, geom::Path& piece, double sqrDistance)
{
    const std::size_t reach = piece.size() + 1;
    if (path.size() <= reach)
        return path.Prepend(piece, sqrDistance);
    geom::Path head;
    head.splice(head.end(), path, path.begin(), std::next(path.begin(), static_cast<long>(reach)));
    const bool joined = head.Prepend(piece, sqrDistance);
    path.splice(path.begin(), head);
    return joined;
}

// geom::Path::Join: the same ends tried in the same order, through AppendAtTail and
// PrependAtHead.
bool JoinAtEnds(geom::Path& path, geom::Path& piece, const geom::Unit& distance)
{
    if (path.empty() || piece.size() < 2)
        return path.Join(piece, distance);
    const double d = distance.GetSquare().GetValue();
    const auto near = [d](const StyledVertex& a, const StyledVertex& b)
    { return a.mVertex.GetDistanceSquareTo(b.mVertex).GetValue() < d; };
    if (near(path.back(), piece.front()))
        return AppendAtTail(path, piece, d);
    if (near(path.front(), piece.back()))
        return PrependAtHead(path, piece, d);
    if (near(path.back(), piece.back()))
    {
        path.Reverse();
        return PrependAtHead(path, piece, d);
    }
    if (near(path.front(), piece.front()))
    {
        path.Reverse();
        return AppendAtTail(path, piece, d);
    }
    return false;
}

// The path of the entry once its joins are done: a closed one (`closed`) becomes a polygon
// unless it is wide and not to be filled or its outline crosses itself, and a joined one
// (`joined`) is rebuilt. A path that stays as it was keeps its object; a new object takes the
// path's place in both maps. Answers the entry.
ObjectWidthMap::iterator SettlePath(ObjectWidthMap& widths, ObjectWidthMap::iterator entry,
                                    ObjectLayerMap& layers, ObjectLayerMap::iterator layer,
                                    bool closed, bool joined, bool filledPolygons,
                                    const geom::Unit& t)
{
    // A path that neither closes nor joined is not read at all.
    std::unique_ptr<geom::BaseGeom> object;
    if (closed && (entry->second == 0 || filledPolygons))
    {
        geom::Polygon polygon;
        PathOf(entry->first).GetPolygon(polygon);
        if (!polygon.HasSelfIntersections(t))
            object = std::make_unique<geom::PolygonObject>(polygon);
    }
    if (!object && joined)
    {
        // Rebuilt through Join, which recomputes the box that the joins left stale.
        geom::Path emitted;
        emitted.Join(PathOf(entry->first), t);
        object = std::make_unique<geom::PathObject>(std::move(emitted));
    }
    if (object)
    {
        const auto next = std::next(entry);
        auto node = widths.extract(entry);
        delete node.key().m_Object;
        node.key().m_Object = object.release();
        entry = widths.insert(next, std::move(node));
        if (layer != layers.end())
        {
            const auto nextLayer = std::next(layer);
            auto layerNode = layers.extract(layer);
            layerNode.key() = entry->first;
            layers.insert(nextLayer, std::move(layerNode));
        }
    }
    if (layer == layers.end())
        layers.emplace(entry->first, AString());
    return entry;
}
} // namespace

void DeleteConvertedObjects_G(ObjectWidthMap::iterator first, ObjectWidthMap::iterator last,
                              ObjectLayerMap& layers)
{
    // The layer map holds the range's objects in the same order: after each erasure the next
    // entry is usually the next object's, which spares the search.
    auto layer = layers.end();
    for (; first != last; ++first)
    {
        if (layer == layers.end() || !(layer->first == first->first))
            layer = layers.find(first->first);
        if (layer != layers.end())
            layer = layers.erase(layer);
        delete first->first.m_Object;
    }
}

bool AcadModel::TranslateLayer(const AString& layerName, ObjectWidthMap& widths, int& count,
                               bool filledPolygons, ObjectLayerMap& layers,
                               const LayerSelectionMap& selection)
{
    const std::string name = layerName.ASCII();
    return ConvertLayerEntities(name.empty() ? nullptr : name.c_str(), widths, count,
                                filledPolygons, layers, selection);
}

bool AcadModel::ConvertLayerEntities(const char* layerName, ObjectWidthMap& widths, int& count,
                                     bool filledPolygons, ObjectLayerMap& layers,
                                     const LayerSelectionMap& selection)
{
    count = 0;
    m_InsertWork = 0;
    m_InsertWorkExhausted = false;
    OdtEntityList* list = OpenModelSpace();
    if (!list)
        return false;
    if (const OdtHeader* header = odtGetHeader(m_Drawing))
    {
        SetEndStyle(static_cast<signed char>(header->endcaps));
        SetJoinStyle(static_cast<signed char>(header->joinstyle));
        SetFilletRadius(header->filletrad);
    }
    const AString recordedName(layerName ? layerName : "");
    const InsertTransformStack noTransforms;
    LayerFilter filter(m_Drawing, *m_Layer, layerName);
    while (odtGetNextEntity(list, m_EntityHeader.get(), m_EntityData.get()))
    {
        if (!filter.Takes(m_EntityHeader->layer))
            continue;
        std::unique_ptr<geom::BaseGeom> object;
        double width = 0;
        ConvertEntity(*m_EntityHeader, *m_EntityData, list, widths, count, object, width,
                      filledPolygons, layerName, noTransforms, layers, selection);
        if (object)
        {
            RecordObject(std::move(object), width, recordedName, widths, layers);
            ++count;
        }
    }
    // A long polyline's buffer is not kept past the walk.
    m_Vertices = DrawingVertexList();
    JoinPaths(widths, layers, filledPolygons);
    return true;
}

OdtEntityList* AcadModel::OpenModelSpace()
{
    OdtHandle modelSpace = 0;
    if (!m_EntityHeader || !odtGetSpaceBlockHandle(m_Drawing, &modelSpace, ODT_MODEL_SPACE))
    {
        m_ErrorCode = k_NoModelSpace;
        SetErrorMessage(k_NoModelSpaceText, false);
        return nullptr;
    }
    OdtEntityList* list = odtGetBlockEntityList(m_Drawing, modelSpace);
    if (!list)
    {
        m_ErrorCode = k_NoEntityList;
        SetErrorMessage(k_NoEntityListText, true);
        return nullptr;
    }
    if (!odtRewindEntities(list))
    {
        m_ErrorCode = k_RewindFailed;
        SetErrorMessage(k_RewindText, true);
        return nullptr;
    }
    return list;
}

void AcadModel::RecordObject(std::unique_ptr<geom::BaseGeom> object, double width,
                             const AString& layerName, ObjectWidthMap& widths,
                             ObjectLayerMap& layers)
{
    const ConvertedObject key{m_NextOrdinal++, object.release()};
    widths.emplace_hint(widths.end(), key, width);
    layers.emplace_hint(layers.end(), key, layerName);
}

void AcadModel::JoinPaths(ObjectWidthMap& widths, ObjectLayerMap& layers, bool filledPolygons)
{
    if (!m_JoinPaths)
        return;
    const geom::Unit t(m_SizeTolerance);
    // No two ends lie closer than a distance that is not above 0: nothing can join, though a
    // path may still close.
    if (!(m_SizeTolerance > 0 && std::isfinite(m_SizeTolerance)))
    {
        for (auto entry = widths.begin(); entry != widths.end(); ++entry)
            if (IsPath(entry->first))
                entry = SettlePath(widths, entry, layers, layers.find(entry->first),
                                   PathOf(entry->first).IsClosed(t), false, filledPolygons, t);
        return;
    }
    // The paths are taken in map order, each with the paths it takes out of the map after it:
    // the map before the current path holds what is settled, the map after it is the working
    // map, and the objects that are not paths stay where they are.
    PathEndIndex index(widths, layers, t);
    std::vector<std::uint32_t> near;
    // The paths joined onto the current one, each with its layer entry.
    std::vector<std::pair<geom::BaseGeom*, ObjectLayerMap::iterator>> joinedPieces;
    while (const PathEndIndex::Candidate* first = index.TakeFirst())
    {
        const auto layer = first->m_LayerEntry;
        bool closed = first->m_Closed;
        // A path alone in the index is passed over without a look at its vertices.
        if (!first->m_Alone)
        {
            const AString noName;
            const AString& name = layer != layers.end() ? layer->second : noName;
            const double w = first->m_Entry->second;
            geom::Path& current = PathOf(first->m_Entry->first);
            // The paths that would be met first by a scan of the working map from its first
            // entry: every other path has no end within t of the current path's, so it cannot
            // join, and the scan would pass it over.
            closed = false;
            for (bool joined = true; joined && !closed;)
            {
                joined = false;
                near.clear();
                index.FindNear(current.front().mVertex, near);
                index.FindNear(current.back().mVertex, near);
                // Map order is the order of the numbers.
                std::sort(near.begin(), near.end());
                near.erase(std::unique(near.begin(), near.end()), near.end());
                for (const std::uint32_t id : near)
                {
                    const PathEndIndex::Candidate& candidate = index[id];
                    const ConvertedObject& key = candidate.m_Entry->first;
                    if (candidate.m_LayerEntry == layers.end() ||
                        candidate.m_LayerEntry->second.IsEmpty() ||
                        candidate.m_LayerEntry->second.CompareNoCase(name) != 0 ||
                        !base::AreEqual_G(candidate.m_Entry->second, w, m_SizeTolerance, 0))
                        continue;
                    // A join that fails leaves the piece as it was; one that succeeds empties
                    // it, and its object is deleted below.
                    if (!JoinAtEnds(current, PathOf(key), t))
                        continue;
                    // Kept by their entries, which spares the maps' searches.
                    joinedPieces.push_back({key.m_Object, candidate.m_LayerEntry});
                    widths.erase(candidate.m_Entry);
                    index.Remove(id);
                    joined = true;
                    closed = current.IsClosed(t);
                    break;
                }
            }
            // Closed as it stands: when nothing joined, as it was.
            if (joinedPieces.empty())
                closed = first->m_Closed;
        }
        SettlePath(widths, first->m_Entry, layers, layer, closed, !joinedPieces.empty(),
                   filledPolygons, t);
        for (const auto& [piece, pieceLayer] : joinedPieces)
        {
            if (pieceLayer != layers.end())
                layers.erase(pieceLayer);
            delete piece;
        }
        joinedPieces.clear();
    }
}
