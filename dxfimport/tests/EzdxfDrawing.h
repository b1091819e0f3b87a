// Test support: small drawings written by ezdxf, and a layer's converted objects.
#pragma once

#include "dxfimport/AcadModel.h"
#include "dxfimport/LayerSelectionInfo.h"
#include "kscore/testing/TempFolder.h"
#include "math/geometry/GeomObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace dxftest
{
// A drawing that a python body writes through ezdxf with `doc` (R2000) and `msp` bound; what
// the body prints (numbers, one or more per line) is kept as the expected values.
class EzdxfDrawing
{
public:
    static bool Available()
    {
        return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
    }

    explicit EzdxfDrawing(const std::string& body)
    {
        const std::string script = (m_Folder / "write.py").string();
        std::ofstream(script) << "import sys, math, ezdxf\n"
                                 "from ezdxf.math import OCS, Vec3, bulge_to_arc\n"
                                 "doc = ezdxf.new('R2000')\n"
                                 "msp = doc.modelspace()\n"
                              << body << "\ndoc.saveas(sys.argv[1])\n";
        const std::string command = "/usr/bin/python3 " + script + " " + Path() + " > " +
                                    (m_Folder / "expected.txt").string();
        m_Written = std::system(command.c_str()) == 0;
        std::ifstream expected(m_Folder / "expected.txt");
        for (double x; expected >> x;)
            m_Expected.push_back(x);
    }

    bool IsWritten() const { return m_Written; }
    std::string Path() const { return (m_Folder / "drawing.dxf").string(); }
    const std::vector<double>& Expected() const { return m_Expected; }

private:
    kstest::TempFolder m_Folder{"dxf_ezdxf"};
    bool m_Written = false;
    std::vector<double> m_Expected;
};

// One layer's result maps, whose objects go with them.
struct ConvertedLayer
{
    ObjectWidthMap m_Widths;
    ObjectLayerMap m_Layers;
    int m_Count = 0;

    ConvertedLayer() = default;
    ConvertedLayer(const ConvertedLayer&) = delete;
    ConvertedLayer& operator=(const ConvertedLayer&) = delete;
    ~ConvertedLayer() { Clear(); }
    void Clear()
    {
        DeleteConvertedObjects_G(m_Widths.begin(), m_Widths.end(), m_Layers);
        m_Widths.clear();
    }
    bool Translate(AcadModel& model, const char* layer, bool filledPolygons = false)
    {
        Clear();
        return model.TranslateLayer(AString(layer), m_Widths, m_Count, filledPolygons, m_Layers,
                                    LayerSelectionMap());
    }
    // Enters an object as the walk would, under the next ordinal of this map.
    void Add(geom::BaseGeom* object, double width, const AString& layer)
    {
        const ConvertedObject key{m_Widths.empty() ? 0 : m_Widths.rbegin()->first.m_Ordinal + 1,
                                  object};
        m_Widths.emplace(key, width);
        m_Layers.emplace(key, layer);
    }
    std::vector<const geom::BaseGeom*> Objects() const
    {
        std::vector<const geom::BaseGeom*> objects;
        for (const auto& entry : m_Widths)
            objects.push_back(entry.first.m_Object);
        return objects;
    }
};

inline const geom::Path* AsPath(const geom::BaseGeom* object)
{
    return object && object->GetGeomType() == geom::k_PathGeomType
               ? static_cast<const geom::PathObject*>(object)
               : nullptr;
}

inline const geom::Polygon* AsPolygon(const geom::BaseGeom* object)
{
    return object && object->GetGeomType() == geom::k_PolygonGeomType
               ? static_cast<const geom::PolygonObject*>(object)
               : nullptr;
}

inline std::vector<StyledVertex> VerticesOf(const geom::Path& path)
{
    std::vector<StyledVertex> vertices;
    path.GetVertices(vertices);
    return vertices;
}
} // namespace dxftest
