// The model-space walk over one layer, the result maps and the joining of paths end to end.
#include "AcadModel.h"

#include "math/geometry/AreEqual.h"
#include "math/geometry/GeomObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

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

// The ends of every path, in cells of the join distance, sorted by cell: two ends closer than
// the distance lie in the same or in neighbouring cells, so a join's candidates are found in
// the nine cells around each end of the growing path instead of by a scan of every path.
class PathEndIndex
{
public:
    PathEndIndex(const ObjectWidthMap& widths, double cellSize) : m_CellSize(cellSize)
    {
        for (const auto& [key, width] : widths)
        {
            if (!IsPath(key) || PathOf(key).empty())
                continue;
            m_Ends.push_back({CellOf(PathOf(key).front().mVertex), key});
            m_Ends.push_back({CellOf(PathOf(key).back().mVertex), key});
        }
        std::sort(m_Ends.begin(), m_Ends.end(),
                  [](const End& a, const End& b) { return a.m_Cell < b.m_Cell; });
    }

    // Every path with an end in the cells around the point; repeats are left to the caller.
    void FindNear(const geom::Point& p, std::vector<ConvertedObject>& out) const
    {
        const Cell c = CellOf(p);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
            {
                const Cell cell{c.first + dx, c.second + dy};
                auto [first, last] = std::equal_range(m_Ends.begin(), m_Ends.end(), End{cell, {}},
                                                      [](const End& a, const End& b)
                                                      { return a.m_Cell < b.m_Cell; });
                for (; first != last; ++first)
                    out.push_back(first->m_Key);
            }
    }

private:
    using Cell = std::pair<std::int64_t, std::int64_t>;
    struct End
    {
        Cell m_Cell;
        ConvertedObject m_Key;
    };

    // Clamped far inside the integers, so that neighbours stay neighbours at any coordinate.
    std::int64_t CellIndex(double x) const
    {
        constexpr double k_Bound = 4.0e18;
        const double cell = std::floor(x / m_CellSize);
        return static_cast<std::int64_t>(std::clamp(cell, -k_Bound, k_Bound));
    }
    Cell CellOf(const geom::Point& p) const { return {CellIndex(p.m_X), CellIndex(p.m_Y)}; }

    double m_CellSize;
    std::vector<End> m_Ends;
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
    const PathEndIndex index(canJoin ? widths : ObjectWidthMap(), m_SizeTolerance);
    ObjectWidthMap kept;
    ObjectWidthMap consumed;
    geom::Path current;
    double w = 0;
    AString name;
    std::vector<ConvertedObject> near;
    while (TakeNextPath_G(widths, kept, consumed, layers, current, w, name))
    {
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
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            for (const ConvertedObject& key : near)
            {
                const auto entry = widths.find(key);
                if (entry == widths.end())
                    continue;
                const auto layer = layers.find(key);
                if (layer == layers.end() || layer->second.IsEmpty() ||
                    layer->second.CompareNoCase(name) != 0 ||
                    !base::AreEqual_G(entry->second, w, m_SizeTolerance, 0))
                    continue;
                geom::Path piece(PathOf(key));
                if (!JoinAtEnds(current, piece, t))
                    continue;
                consumed.insert(widths.extract(entry));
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
