// The model-space walk over one layer, the result maps and the joining of paths end to end.
#include "AcadModel.h"

#include "math/geometry/AreEqual.h"
#include "math/geometry/GeomObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>

namespace
{
bool IsPath(const ConvertedObject& key)
{
    return key.m_Object->GetGeomType() == geom::k_PathGeomType;
}

const geom::Path& PathOf(const ConvertedObject& key)
{
    return *static_cast<const geom::PathObject*>(key.m_Object);
}

// The paths of the working map with their ends in square cells of twice the join distance: an
// end closer than the distance to a point lies in the point's cell or in the neighbour on the
// side of the nearer cell edge, in x and in y, so a join's candidates are found in four cells
// around each end of the growing path instead of by a scan of every path. Each path has a
// dense number, in map order, under which its state is kept.
class PathEndIndex
{
public:
    struct Candidate
    {
        ConvertedObject m_Key;
        double m_Width;
        const AString* m_Layer; // the layer map's entry, or null
        bool m_Alive;           // still in the working map
    };

    PathEndIndex(const ObjectWidthMap& widths, const ObjectLayerMap& layers, double distance)
        : m_CellSize(2 * distance)
    {
        for (const auto& [key, width] : widths)
        {
            if (!IsPath(key) || PathOf(key).empty())
                continue;
            const auto layer = layers.find(key);
            const auto id = static_cast<std::uint32_t>(m_Paths.size());
            m_Ids.emplace(key.m_Object, id);
            m_Paths.push_back({key, width, layer != layers.end() ? &layer->second : nullptr, true});
            m_Ends.push_back({CellOf(PathOf(key).front().mVertex), id});
            m_Ends.push_back({CellOf(PathOf(key).back().mVertex), id});
        }
        std::sort(m_Ends.begin(), m_Ends.end(),
                  [](const End& a, const End& b) { return a.m_Cell < b.m_Cell; });
        m_Cells.reserve(m_Ends.size());
        for (std::size_t i = 0; i < m_Ends.size(); ++i)
        {
            auto& range = m_Cells[m_Ends[i].m_Cell];
            if (range.second == 0)
                range.first = static_cast<std::uint32_t>(i);
            range.second = static_cast<std::uint32_t>(i + 1);
        }
    }

    // Marks the object as gone from the working map.
    void Remove(const geom::BaseGeom* object)
    {
        const auto id = m_Ids.find(object);
        if (id != m_Ids.end())
            m_Paths[id->second].m_Alive = false;
    }

    // The numbers of the paths with an end in the cells around the point; repeats are left to
    // the caller.
    void FindNear(const geom::Point& p, std::vector<std::uint32_t>& out) const
    {
        const double x = p.m_X / m_CellSize;
        const double y = p.m_Y / m_CellSize;
        const std::int64_t cx = CellIndex(x);
        const std::int64_t cy = CellIndex(y);
        const std::int64_t nx = x - std::floor(x) < 0.5 ? cx - 1 : cx + 1;
        const std::int64_t ny = y - std::floor(y) < 0.5 ? cy - 1 : cy + 1;
        for (const Cell& cell : {Cell{cx, cy}, Cell{nx, cy}, Cell{cx, ny}, Cell{nx, ny}})
        {
            const auto range = m_Cells.find(cell);
            if (range == m_Cells.end())
                continue;
            for (std::uint32_t i = range->second.first; i < range->second.second; ++i)
                if (m_Paths[m_Ends[i].m_Id].m_Alive)
                    out.push_back(m_Ends[i].m_Id);
        }
    }

    const Candidate& operator[](std::uint32_t id) const { return m_Paths[id]; }

private:
    using Cell = std::pair<std::int64_t, std::int64_t>;
    struct CellHash
    {
        std::size_t operator()(const Cell& c) const
        {
            return std::hash<std::int64_t>()(c.first * 0x9E3779B97F4A7C15LL ^ c.second);
        }
    };
    struct End
    {
        Cell m_Cell;
        std::uint32_t m_Id;
    };

    // Clamped far inside the integers, so that neighbours stay neighbours at any coordinate.
    static std::int64_t CellIndex(double scaled)
    {
        constexpr double k_Bound = 4.0e18;
        return static_cast<std::int64_t>(std::clamp(std::floor(scaled), -k_Bound, k_Bound));
    }
    Cell CellOf(const geom::Point& p) const
    {
        return {CellIndex(p.m_X / m_CellSize), CellIndex(p.m_Y / m_CellSize)};
    }

    double m_CellSize;
    std::vector<Candidate> m_Paths;
    std::unordered_map<const geom::BaseGeom*, std::uint32_t> m_Ids;
    std::vector<End> m_Ends;
    // Each occupied cell's run of m_Ends.
    std::unordered_map<Cell, std::pair<std::uint32_t, std::uint32_t>, CellHash> m_Cells;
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
} // namespace

void DeleteConvertedObjects_G(ObjectWidthMap::iterator first, ObjectWidthMap::iterator last,
                              ObjectLayerMap& layers)
{
    for (; first != last; ++first)
    {
        layers.erase(first->first);
        delete first->first.m_Object;
    }
}

bool TakeNextPath_G(ObjectWidthMap& working, ObjectWidthMap& kept, ObjectWidthMap& consumed,
                    const ObjectLayerMap& layers, geom::Path& path, double& width,
                    AString& layerName)
{
    while (!working.empty() && !IsPath(working.begin()->first))
        kept.insert(working.extract(working.begin()));
    if (working.empty())
        return false;
    const auto node = consumed.insert(working.extract(working.begin())).position;
    path = PathOf(node->first);
    width = node->second;
    const auto layer = layers.find(node->first);
    layerName = layer != layers.end() ? layer->second : AString();
    return true;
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
    OdtHandle modelSpace = 0;
    if (!m_EntityHeader || !odtGetSpaceBlockHandle(m_Drawing, &modelSpace, ODT_MODEL_SPACE))
    {
        m_ErrorCode = k_NoModelSpace;
        SetErrorMessage(k_NoModelSpaceText, false);
        return false;
    }
    OdtEntityList* list = odtGetBlockEntityList(m_Drawing, modelSpace);
    if (!list)
    {
        m_ErrorCode = k_NoEntityList;
        SetErrorMessage(k_NoEntityListText, true);
        return false;
    }
    if (!odtRewindEntities(list))
    {
        m_ErrorCode = k_RewindFailed;
        SetErrorMessage(k_RewindText, true);
        return false;
    }
    if (const OdtHeader* header = odtGetHeader(m_Drawing))
    {
        SetEndStyle(static_cast<signed char>(header->endcaps));
        SetJoinStyle(static_cast<signed char>(header->joinstyle));
        SetFilletRadius(header->filletrad);
    }
    const AString recordedName(layerName ? layerName : "");
    const InsertTransformStack noTransforms;
    while (odtGetNextEntity(list, m_EntityHeader.get(), m_EntityData.get()))
    {
        if (layerName)
        {
            // Byte for byte, case included; an entity without a layer record is on "0".
            const char* entityLayer = "0";
            if (odtGetLayerByHandle(m_Drawing, m_EntityHeader->layer, m_Layer.get()))
                entityLayer = m_Layer->name ? m_Layer->name : "";
            if (std::strcmp(entityLayer, layerName) != 0)
                continue;
        }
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
    JoinPaths(widths, layers, filledPolygons);
    return true;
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
    // No two ends lie closer than a distance that is not above 0: nothing can join.
    const bool canJoin = m_SizeTolerance > 0 && std::isfinite(m_SizeTolerance);
    PathEndIndex index(canJoin ? widths : ObjectWidthMap(), layers, m_SizeTolerance);
    ObjectWidthMap kept;
    ObjectWidthMap consumed;
    geom::Path current;
    double w = 0;
    AString name;
    std::vector<std::uint32_t> near;
    while (TakeNextPath_G(widths, kept, consumed, layers, current, w, name))
    {
        index.Remove(consumed.begin()->first.m_Object);
        // The paths that would be met first by a scan of the working map from its first
        // entry: every other path has no end within t of the current path's, so it cannot
        // join, and the scan would pass it over.
        bool closed = false;
        for (bool joined = canJoin && !current.empty(); joined && !closed;)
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
                if (!candidate.m_Layer || candidate.m_Layer->IsEmpty() ||
                    candidate.m_Layer->CompareNoCase(name) != 0 ||
                    !base::AreEqual_G(candidate.m_Width, w, m_SizeTolerance, 0))
                    continue;
                geom::Path piece(PathOf(candidate.m_Key));
                if (!JoinAtEnds(current, piece, t))
                    continue;
                consumed.insert(widths.extract(candidate.m_Key));
                index.Remove(candidate.m_Key.m_Object);
                joined = true;
                closed = current.IsClosed(t);
                break;
            }
        }

        // Rebuilt through Join, which recomputes the box that the joins above left stale.
        geom::Path emitted;
        emitted.Join(current, t);
        std::unique_ptr<geom::BaseGeom> object;
        if (emitted.IsClosed(t) && (w == 0 || filledPolygons))
        {
            geom::Polygon polygon;
            emitted.GetPolygon(polygon);
            if (!polygon.HasSelfIntersections(t))
                object = std::make_unique<geom::PolygonObject>(polygon);
        }
        if (!object)
            object = std::make_unique<geom::PathObject>(emitted);
        // In the place of the first path that went into it.
        const ConvertedObject key{consumed.begin()->first.m_Ordinal, object.release()};
        kept.emplace(key, w);
        layers.emplace(key, name);
        DeleteConvertedObjects_G(consumed.begin(), consumed.end(), layers);
        consumed.clear();
    }
    widths = std::move(kept);
}
