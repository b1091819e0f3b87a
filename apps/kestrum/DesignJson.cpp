#include "DesignJson.h"

#include "dxfimport/LayerSelectionInfo.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace kestrum
{
namespace
{
// Writes the design's JSON text straight to a stream, number by number: a design of millions
// of shapes never stands in memory a second time as a JSON tree, and the numbers take the
// shortest form that reads back to the same double.
class JsonOut
{
public:
    explicit JsonOut(std::ostream& out) : m_Out(out) {}
    ~JsonOut() { Flush(); }

    JsonOut& Raw(std::string_view text)
    {
        m_Text += text;
        if (m_Text.size() >= k_FlushBytes)
            Flush();
        return *this;
    }
    JsonOut& Key(std::string_view key)
    {
        m_Text += '"';
        m_Text += key;
        return Raw("\":");
    }
    // A double always as a number with a point or an exponent; JSON has no infinities.
    JsonOut& Number(double value)
    {
        if (!std::isfinite(value))
            return Raw("null");
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer - 2, value).ptr;
        const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
        m_Text += text;
        return Raw(text.find_first_of(".e") == std::string_view::npos ? ".0" : "");
    }
    JsonOut& Integer(long long value)
    {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        return Raw(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    }
    JsonOut& Point(const geom::Point& p)
    {
        Raw("[").Number(p.GetX()).Raw(",").Number(p.GetY()).Raw("]");
        return *this;
    }
    JsonOut& String(const std::string& utf8) { return Raw(nlohmann::ordered_json(utf8).dump()); }
    void Flush()
    {
        m_Out.write(m_Text.data(), static_cast<std::streamsize>(m_Text.size()));
        m_Text.clear();
    }

private:
    static constexpr std::size_t k_FlushBytes = 1 << 20;

    std::ostream& m_Out;
    std::string m_Text; // not yet written
};

void Write(JsonOut& out, const PolygonShape& polygon)
{
    out.Raw("{").Key("kind").Raw("\"polygon\",").Key("width").Number(polygon.m_Width);
    out.Raw(",").Key("outline").Raw("[");
    const char* separator = "";
    for (const OutlineArc& arc : polygon.m_Outline)
    {
        out.Raw(separator).Raw("{").Key("start").Point(arc.m_Start);
        out.Raw(",").Key("end").Point(arc.m_End).Raw(",").Key("height").Number(arc.m_Height);
        if (arc.m_Center)
            out.Raw(",").Key("center").Point(*arc.m_Center);
        out.Raw("}");
        separator = ",";
    }
    out.Raw("]");
}

void Write(JsonOut& out, const CircleShape& circle)
{
    out.Raw("{").Key("kind").Raw("\"circle\",").Key("center").Point(circle.m_Center);
    out.Raw(",").Key("radius").Number(circle.m_Radius);
    out.Raw(",").Key("width").Number(circle.m_Width);
}

void Write(JsonOut& out, const PathShape& path)
{
    out.Raw("{").Key("kind").Raw("\"path\",").Key("width").Number(path.m_Width);
    out.Raw(",").Key("vertices").Raw("[");
    const char* separator = "";
    for (const StyledVertex& v : path.m_Vertices)
    {
        out.Raw(separator).Raw("{").Key("point").Point(v.mVertex);
        out.Raw(",").Key("height").Number(v.mChordHeight.GetValue());
        out.Raw(",").Key("start_width").Number(v.mStartWidth);
        out.Raw(",").Key("end_width").Number(v.mEndWidth);
        out.Raw(",").Key("join").Integer(v.mJoinStyle);
        out.Raw(",").Key("cap").Integer(v.mCapStyle);
        out.Raw(",").Key("fillet_radius").Number(v.mFilletRadius).Raw("}");
        separator = ",";
    }
    out.Raw("]");
}

void WriteDesign(const Design& design, std::ostream& stream)
{
    JsonOut out(stream);
    out.Raw("{").Key("units").Raw("\"meters\",").Key("layers").Raw("[");
    const char* layerSeparator = "\n";
    for (const std::unique_ptr<DesignLayer>& layer : design.GetLayers())
    {
        const LayerProperties& p = layer->GetProperties();
        out.Raw(layerSeparator).Raw("{").Key("name").String(layer->GetName().ToUtf8());
        out.Raw(",").Key("type").String(LayerTypeName_G(p.m_LayerType));
        out.Raw(",").Key("colour").String(ColourText_G(p.m_Colour));
        out.Raw(",").Key("style").Integer(p.m_Style).Raw(",").Key("material");
        if (p.m_Material.IsEmpty())
            out.Raw("null");
        else
            out.String(p.m_Material.ToUtf8());
        out.Raw(",").Key("shapes").Raw("[");
        const char* shapeSeparator = "\n";
        for (const Shape& shape : layer->GetShapes())
        {
            out.Raw(shapeSeparator);
            std::visit([&out](const auto& g) { Write(out, g); }, shape.m_Geometry);
            if (!shape.m_Name.IsEmpty())
                out.Raw(",").Key("name").String(shape.m_Name.ToUtf8());
            out.Raw("}");
            shapeSeparator = ",\n";
        }
        out.Raw("]}");
        layerSeparator = ",\n";
    }
    out.Raw("],\n").Key("view");
    if (const std::optional<ViewBox>& v = design.GetView())
    {
        out.Raw("{").Key("xmin").Number(v->m_XMin).Raw(",").Key("ymin").Number(v->m_YMin);
        out.Raw(",").Key("xmax").Number(v->m_XMax).Raw(",").Key("ymax").Number(v->m_YMax);
        out.Raw("}");
    }
    else
        out.Raw("null");
    out.Raw("}\n").Flush();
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

nlohmann::ordered_json DesignToJson_G(const Design& design)
{
    std::stringstream text;
    WriteDesign(design, text);
    return nlohmann::ordered_json::parse(text);
}

bool WriteDesignJson_G(const Design& design, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    WriteDesign(design, out);
    return static_cast<bool>(out.flush());
}
} // namespace kestrum
