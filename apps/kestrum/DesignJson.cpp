/*
 * Streams a design as JSON text through a fixed buffer, and gets the tree form by parsing that
 * same text, so the two outputs agree. WriteDesign walks the layers and their shapes in order and
 * picks a Write overload by geometry. Each overload opens the shape's object and leaves it open,
 * so that WriteDesign can add the name and the closing brace. The buffer empties into the stream
 * whenever it passes its mark and once more at the end.
 */
#include "DesignJson.h"

#include "JsonNumber.h"

#include "dxfimport/LayerSelectionInfo.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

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
    // Between calls m_Used stays below k_FlushBytes, so a piece of up to k_Slack bytes can be
    // copied in without a check for room. A larger piece must not be written in place.
    explicit JsonOut(std::ostream& out) : m_Out(out), m_Text(k_FlushBytes + k_Slack) {}
    ~JsonOut() { Flush(); }

    JsonOut& Raw(std::string_view text)
    {
        if (text.size() > k_Slack)
        {
            // What is buffered goes out first, or the long text would overtake it in the stream.
            Flush();
            m_Out.write(text.data(), static_cast<std::streamsize>(text.size()));
            return *this;
        }
        std::memcpy(m_Text.data() + m_Used, text.data(), text.size());
        return Advance(text.size());
    }
    // A literal, copied by its known length.
    template <std::size_t N> JsonOut& Raw(const char (&text)[N])
    {
        // N counts the terminating zero, which is not copied.
        static_assert(N - 1 <= k_Slack);
        std::memcpy(m_Text.data() + m_Used, text, N - 1);
        return Advance(N - 1);
    }
    template <std::size_t N> JsonOut& Key(const char (&key)[N])
    {
        // For the key "end" N is 4: the quote, three letters, the closing quote at index 4 and the
        // colon at index 5 make N + 2 = 6 bytes. Keys are not escaped, so they must hold no quote,
        // backslash or control character.
        static_assert(N + 2 <= k_Slack);
        char* const at = m_Text.data() + m_Used;
        at[0] = '"';
        std::memcpy(at + 1, key, N - 1);
        at[N] = '"';
        at[N + 1] = ':';
        return Advance(N + 2);
    }
    // A double always as a number with a point or an exponent; JSON has no infinities.
    JsonOut& Number(double value)
    {
        if (!std::isfinite(value))
            return Raw("null");
        // The most frequent value (widths, straight edges) without the general conversion.
        if (value == 0 && !std::signbit(value))
            return Raw("0.0");
        // Negative zero also comes this way, as the shortcut above would lose its sign.
        char* const first = m_Text.data() + m_Used;
        return Advance(static_cast<std::size_t>(WriteJsonDouble_G(first, value) - first));
    }
    JsonOut& Integer(long long value)
    {
        char* const first = m_Text.data() + m_Used;
        return Advance(static_cast<std::size_t>(
            std::to_chars(first, first + k_NumberBytes, value).ptr - first));
    }
    JsonOut& Point(const geom::Point& p)
    {
        Raw("[").Number(p.GetX()).Raw(",").Number(p.GetY()).Raw("]");
        return *this;
    }
    // The library's dump adds the quotes and escapes, and throws on text that is not valid UTF-8.
    // The result can be of any length, which Raw handles.
    JsonOut& String(const std::string& utf8) { return Raw(nlohmann::ordered_json(utf8).dump()); }
    void Flush()
    {
        m_Out.write(m_Text.data(), static_cast<std::streamsize>(m_Used));
        m_Used = 0;
    }

private:
    static constexpr std::size_t k_FlushBytes = 1 << 20;
    // Room past the flush mark for any one piece written in place: a number, a key, a literal.
    static constexpr std::size_t k_Slack = 256;
    // The longest 64-bit integer takes 20 characters with its sign, so to_chars does not run out
    // of room.
    static constexpr std::size_t k_NumberBytes = 32;

    JsonOut& Advance(std::size_t bytes)
    {
        m_Used += bytes;
        // Restores the bound on m_Used after each piece; code that writes to the buffer must end
        // here.
        if (m_Used >= k_FlushBytes)
            Flush();
        return *this;
    }

    std::ostream& m_Out;
    std::vector<char> m_Text; // the first m_Used bytes not yet written
    std::size_t m_Used = 0;
};

void Write(JsonOut& out, const PolygonShape& polygon)
{
    out.Raw("{").Key("kind").Raw("\"polygon\",").Key("width").Number(polygon.m_Width);
    out.Raw(",").Key("outline").Raw("[");
    bool first = true;
    for (const OutlineArc& arc : polygon.m_Outline)
    {
        if (!first)
            out.Raw(",");
        first = false;
        out.Raw("{").Key("start").Point(arc.m_Start);
        out.Raw(",").Key("end").Point(arc.m_End).Raw(",").Key("height").Number(arc.m_Height);
        // The key is left out, not written as null, when the arc has no centre.
        if (arc.m_Center)
            out.Raw(",").Key("center").Point(*arc.m_Center);
        out.Raw("}");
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
    bool first = true;
    for (const StyledVertex& v : path.m_Vertices)
    {
        if (!first)
            out.Raw(",");
        first = false;
        out.Raw("{").Key("point").Point(v.mVertex);
        out.Raw(",").Key("height").Number(v.mChordHeight.GetValue());
        out.Raw(",").Key("start_width").Number(v.mStartWidth);
        out.Raw(",").Key("end_width").Number(v.mEndWidth);
        out.Raw(",").Key("join").Integer(v.mJoinStyle);
        out.Raw(",").Key("cap").Integer(v.mCapStyle);
        out.Raw(",").Key("fillet_radius").Number(v.mFilletRadius).Raw("}");
    }
    out.Raw("]");
}

void WriteDesign(const Design& design, std::ostream& stream)
{
    JsonOut out(stream);
    out.Raw("{").Key("units").Raw("\"meters\",").Key("layers").Raw("[");
    // The first layer is preceded by a bare line break and later ones by a comma as well, so no
    // trailing comma can arise.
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
        // Starts afresh for each layer, because each has its own array.
        const char* shapeSeparator = "\n";
        for (const Shape& shape : layer->GetShapes())
        {
            out.Raw(shapeSeparator);
            std::visit([&out](const auto& g) { Write(out, g); }, shape.m_Geometry);
            // The geometry has left its object open without a trailing comma, so the name brings
            // its own. An unnamed shape has no such key.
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
    // The destructor then finds an empty buffer and has nothing left to write.
    out.Raw("}\n").Flush();
}
} // namespace

std::string ColourText_G(std::uint32_t colour)
{
    char text[8];
    // Red is the lowest byte: 0x00112233 gives "#332211". The eight chars hold the hash, six
    // digits and the terminating zero.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

std::string LayerTypeName_G(int layerType)
{
    // Both limits are themselves valid types. The check also keeps the index below within the
    // table.
    if (layerType < k_FirstLayerType || layerType > k_LastLayerType)
        return k_LayerTypeTexts[0];
    return k_LayerTypeTexts[layerType - k_FirstLayerType];
}

nlohmann::ordered_json DesignToJson_G(const Design& design)
{
    // The whole text and then the tree stand in memory together here.
    std::stringstream text;
    WriteDesign(design, text);
    return nlohmann::ordered_json::parse(text);
}

bool WriteDesignJson_G(const Design& design, const std::string& path)
{
    // Binary mode keeps line breaks as single characters on Windows too.
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    WriteDesign(design, out);
    // Flushed before the state is read, so that a write failing late, as on a full disk, is
    // reported as false.
    return static_cast<bool>(out.flush());
}
} // namespace kestrum
