#include "DesignJson.h"

#include "dxfimport/LayerSelectionInfo.h"

#include <cstdio>
#include <fstream>

namespace kestrum
{
namespace
{
using json = nlohmann::ordered_json;

json PointJson(const geom::Point& p)
{
    return json::array({p.GetX(), p.GetY()});
}

json ShapeJson(const PolygonShape& polygon)
{
    json outline = json::array();
    for (const OutlineArc& arc : polygon.m_Outline)
    {
        json edge = {{"start", PointJson(arc.m_Start)},
                     {"end", PointJson(arc.m_End)},
                     {"height", arc.m_Height}};
        if (arc.m_Center)
            edge["center"] = PointJson(*arc.m_Center);
        outline.push_back(std::move(edge));
    }
    return {{"kind", "polygon"}, {"width", polygon.m_Width}, {"outline", std::move(outline)}};
}

json ShapeJson(const CircleShape& circle)
{
    return {{"kind", "circle"},
            {"center", PointJson(circle.m_Center)},
            {"radius", circle.m_Radius},
            {"width", circle.m_Width}};
}

json ShapeJson(const PathShape& path)
{
    json vertices = json::array();
    for (const StyledVertex& v : path.m_Vertices)
        vertices.push_back({{"point", PointJson(v.mVertex)},
                            {"height", v.mChordHeight.GetValue()},
                            {"start_width", v.mStartWidth},
                            {"end_width", v.mEndWidth},
                            {"join", v.mJoinStyle},
                            {"cap", v.mCapStyle},
                            {"fillet_radius", v.mFilletRadius}});
    return {{"kind", "path"}, {"width", path.m_Width}, {"vertices", std::move(vertices)}};
}
} // namespace

std::string ColourText_G(std::uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

std::string LayerTypeName_G(int layerType)
{
    if (layerType < k_FirstLayerType || layerType > k_LastLayerType)
        return k_LayerTypeTexts[0];
    return k_LayerTypeTexts[layerType - k_FirstLayerType];
}

json DesignToJson_G(const Design& design)
{
    json layers = json::array();
    for (const std::unique_ptr<DesignLayer>& layer : design.GetLayers())
    {
        const LayerProperties& p = layer->GetProperties();
        json shapes = json::array();
        for (const Shape& shape : layer->GetShapes())
        {
            json item = std::visit([](const auto& g) { return ShapeJson(g); }, shape.m_Geometry);
            if (!shape.m_Name.IsEmpty())
                item["name"] = shape.m_Name.ToUtf8();
            shapes.push_back(std::move(item));
        }
        json entry = {{"name", layer->GetName().ToUtf8()},
                      {"type", LayerTypeName_G(p.m_LayerType)},
                      {"colour", ColourText_G(p.m_Colour)},
                      {"style", p.m_Style},
                      {"shapes", std::move(shapes)}};
        entry["material"] = p.m_Material.IsEmpty() ? json(nullptr) : json(p.m_Material.ToUtf8());
        layers.push_back(std::move(entry));
    }
    json view = nullptr;
    if (const std::optional<ViewBox>& v = design.GetView())
        view = {{"xmin", v->m_XMin}, {"ymin", v->m_YMin}, {"xmax", v->m_XMax}, {"ymax", v->m_YMax}};
    return {{"units", "meters"}, {"layers", std::move(layers)}, {"view", std::move(view)}};
}

bool WriteDesignJson_G(const Design& design, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out << DesignToJson_G(design).dump(1) << '\n';
    return static_cast<bool>(out);
}
} // namespace kestrum
