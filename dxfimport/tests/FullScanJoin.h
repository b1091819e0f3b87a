// Test support: the joining as the plain scan does it, the oracle of the indexed joining and
// its old variant in the benchmark.
#pragma once

#include "dxfimport/ConvertedObjects.h"
#include "math/geometry/AreEqual.h"
#include "math/geometry/GeomObjects.h"

#include <vector>

namespace dxftest
{
// The joining as a scan of the working map from its first entry, restarted after each join,
// with Path::Join and the box test: what JoinPaths must give, path for path, in order.
// Every object of the map must be a path.
inline std::vector<std::vector<StyledVertex>> FullScanJoin_G(const ObjectWidthMap& widths,
                                                             const ObjectLayerMap& layers, double t)
{
    struct Entry
    {
        geom::Path m_Path;
        double m_Width;
        AString m_Layer;
    };
    std::vector<Entry> working;
    for (const auto& [key, width] : widths)
        working.push_back(
            {*static_cast<const geom::PathObject*>(key.m_Object), width, layers.at(key)});
    std::vector<std::vector<StyledVertex>> out;
    while (!working.empty())
    {
        Entry current = working.front();
        working.erase(working.begin());
        for (bool restart = true; restart;)
        {
            restart = false;
            for (auto q = working.begin(); q != working.end(); ++q)
            {
                geom::Path copy = q->m_Path;
                if (!base::AreEqual_G(q->m_Width, current.m_Width, t, 0) || q->m_Layer.IsEmpty() ||
                    q->m_Layer.CompareNoCase(current.m_Layer) != 0 ||
                    !current.m_Path.GetBBox().GetExpanded(t).IntersectsWith(q->m_Path.GetBBox()) ||
                    !current.m_Path.Join(copy, t))
                    continue;
                working.erase(q);
                restart = !current.m_Path.IsClosed(t);
                break;
            }
        }
        out.emplace_back(current.m_Path.begin(), current.m_Path.end());
    }
    return out;
}

} // namespace dxftest
