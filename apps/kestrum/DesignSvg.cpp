/*
 * Builds the whole picture as one string, which the file writer then stores. Each layer becomes a
 * group whose colour its shapes inherit, and each shape is drawn by the Draw overload for its
 * geometry. Polygons and paths share ArcTo, which turns a chord and a height into SVG path
 * commands. The view box sets the frame, the scale and the width of the thinnest line.
 */
#include "DesignSvg.h"

#include "DesignJson.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <type_traits>

namespace kestrum
{
namespace
{
// Full precision: coordinates in metres of a large board need every digit.
std::string Number(double value)
{
    // Seventeen significant digits bring back the same double when read; 0.1 is written as
    // 0.10000000000000001.
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        // The result goes into a double-quoted attribute, so the quote is replaced as well as the
        // markup characters.
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Point(const geom::Point& p)
{
    return Number(p.GetX()) + " " + Number(p.GetY());
}

// The SVG command that draws the edge from `start` to `end` of chord height `height` (negative
// counter-clockwise). Drawn in y-up coordinates, so a counter-clockwise arc has the positive
// sweep. A full circle is drawn as two halves about its centre.
std::string ArcTo(const geom::Point& start, const geom::Point& end, double height,
                  const std::optional<geom::Point>& center)
{
    // Besides being straight, a zero height would divide by zero in the radius below.
    if (height == 0)
        return "L " + Point(end) + " ";
    const std::string sweep = height < 0 ? " 0 0 1 " : " 0 0 0 ";
    if (start == end)
    {
        if (!center)
            return "";
        // SVG omits an arc whose two ends coincide, hence the stop halfway. With start (3, 0),
        // centre (1, 0) and height 4, the opposite point is (-1, 0) and the radius 2.
        const geom::Point opposite(2 * center->GetX() - start.GetX(),
                                   2 * center->GetY() - start.GetY());
        const std::string r = Number(std::fabs(height) / 2);
        return "A " + r + " " + r + sweep + Point(opposite) + " A " + r + " " + r + sweep +
               Point(end) + " ";
    }
    const double dx = end.GetX() - start.GetX();
    const double dy = end.GetY() - start.GetY();
    const double halfChordSquared = (dx * dx + dy * dy) / 4;
    const double h = std::fabs(height);
    // The radius follows from half the chord and the height. A chord of 8 with height 2 gives (16
    // + 4) / 4 = 5; with height 8 it gives (16 + 64) / 16 = 5, the larger part of the same circle.
    const std::string r = Number((halfChordSquared + h * h) / (2 * h));
    // A height above half the chord means more than a semicircle, which needs SVG's large-arc
    // flag.
    const bool big = h * h > halfChordSquared;
    return "A " + r + " " + r + " 0 " + (big ? "1" : "0") + (height < 0 ? " 1 " : " 0 ") +
           Point(end) + " ";
}

// A filled shape's outline: drawn at its width, none for width 0.
std::string Outline(double width)
{
    // The "none" is needed because the layer's group sets a stroke colour that the shape would
    // otherwise inherit.
    return width > 0 ? " stroke-width=\"" + Number(width) + "\"" : " stroke=\"none\"";
}

void Draw(std::ostream& out, const PolygonShape& polygon)
{
    if (polygon.m_Outline.empty())
        return;
    out << "<path d=\"M " << Point(polygon.m_Outline.front().m_Start) << " ";
    for (const OutlineArc& arc : polygon.m_Outline)
        out << ArcTo(arc.m_Start, arc.m_End, arc.m_Height, arc.m_Center);
    out << "Z\"" << Outline(polygon.m_Width) << "/>\n";
}

void Draw(std::ostream& out, const CircleShape& circle)
{
    out << "<circle cx=\"" << Number(circle.m_Center.GetX()) << "\" cy=\""
        << Number(circle.m_Center.GetY()) << "\" r=\"" << Number(circle.m_Radius) << "\""
        << Outline(circle.m_Width) << "/>\n";
}

// Runs of pieces of one width become one stroked SVG path, so their joints are joined. A path
// of width 0 is drawn `hairline` wide.
void Draw(std::ostream& out, const PathShape& path, double hairline)
{
    const std::vector<StyledVertex>& v = path.m_Vertices;
    if (v.size() < 2)
        return;
    // The first vertex decides the cap for the whole path.
    const char* cap = v.front().mCapStyle == 2 ? "round" : "butt";
    std::string d;
    double runWidth = -1;
    const auto flush = [&]()
    {
        if (d.empty())
            return;
        out << "<path fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"" << cap << "\"";
        out << " stroke-width=\"" << Number(runWidth > 0 ? runWidth : hairline) << "\"";
        out << " d=\"" << d << "\"/>\n";
        d.clear();
    };
    for (std::size_t i = 1; i < v.size(); ++i)
    {
        // A piece takes its start width from its first vertex and its end width and height from
        // its second. Widths 2 and 4 give a stroke of 3.
        const double width = (v[i - 1].mStartWidth + v[i].mEndWidth) / 2;
        if (width != runWidth)
        {
            // Must come before runWidth changes, since flush writes the finished run at the old
            // width.
            flush();
            runWidth = width;
        }
        // A new run starts at the vertex where the last one ended, so no gap opens.
        if (d.empty())
            d = "M " + Point(v[i - 1].mVertex) + " ";
        d += ArcTo(v[i - 1].mVertex, v[i].mVertex, v[i].mChordHeight.GetValue(), std::nullopt);
    }
    // The last run has no width change after it to write it out.
    flush();
}
} // namespace

std::string DesignToSvg_G(const Design& design)
{
    ViewBox view = design.GetView().value_or(ViewBox());
    // Written as a negation so that a NaN limit also falls back. Past this point both sides are
    // positive and the divisions below are sound.
    if (!(view.m_XMax > view.m_XMin && view.m_YMax > view.m_YMin))
        view = ViewBox{0, 0, 1, 1};
    const double w = view.m_XMax - view.m_XMin;
    const double h = view.m_YMax - view.m_YMin;
    // A view of 0.2 by 0.1 has scale 5000, a picture of 1000 by 500 pixels and a hairline of
    // 0.0002.
    const double scale = k_PictureSize / std::max(w, h);
    // One pixel of the picture.
    const double hairline = 1 / scale;
    // After the flip, y from 2 to 5 becomes -5 to -2, so the frame's top is the negated maximum.
    std::ostringstream out;
    // y points up: the picture is drawn in the design's coordinates and flipped as a whole.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Number(std::round(w * scale))
        << "\" height=\"" << Number(std::round(h * scale)) << "\" viewBox=\"" << Number(view.m_XMin)
        << " " << Number(-view.m_YMax) << " " << Number(w) << " " << Number(h) << "\">\n"
        << "<rect x=\"" << Number(view.m_XMin) << "\" y=\"" << Number(-view.m_YMax) << "\" width=\""
        << Number(w) << "\" height=\"" << Number(h) << "\" fill=\"#FFFFFF\"/>\n"
        << "<g transform=\"scale(1 -1)\">\n";
    for (const std::unique_ptr<DesignLayer>& layer : design.GetLayers())
    {
        const std::string colour = ColourText_G(layer->GetProperties().m_Colour);
        out << "<g data-layer=\"" << Escaped(layer->GetName().ToUtf8()) << "\" fill=\"" << colour
            << "\" stroke=\"" << colour << "\">\n";
        // Later shapes and layers are painted over earlier ones.
        for (const Shape& shape : layer->GetShapes())
            std::visit(
                [&out, hairline](const auto& g)
                {
                    if constexpr (std::is_same_v<std::decay_t<decltype(g)>, PathShape>)
                        Draw(out, g, hairline);
                    else
                        Draw(out, g);
                },
                shape.m_Geometry);
        out << "</g>\n";
    }
    out << "</g>\n</svg>\n";
    return out.str();
}

bool WriteDesignSvg_G(const Design& design, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out << DesignToSvg_G(design);
    return static_cast<bool>(out);
}
} // namespace kestrum
